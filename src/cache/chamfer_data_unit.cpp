/*
 * Fills chamfer records from API or toolkit data, compares, reorders and merges them, and writes
 * them back in either form. Sides, parameters and orientations lie in separate lists, and
 * SwapUnderSides is the one place where two sides change position and take parameters with them.
 * Two token tables serve both reading and writing, which keeps the directions in step. The static
 * helpers at the end work on lists of chains, where a chamfer is recognised by its entity tag
 * alone and not by full equality.
 */
#include "cache/chamfer_data_unit.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <ranges>
#include <set>

#include "cache/tag_lists.h"
#include "foundation/text.h"
#include "foundation/tolerance.h"
#include "gyx/face_change.h"
#include "kernel/slb_utils.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using namespace tag_lists;

constexpr std::size_t kSides = 2;
constexpr std::size_t kVertexChamferSides = 3;

// Read in both directions, so a type or a token may stand here only once. GYX_parameter_none_c is
// paired with the vertex chamfer, and data that arrives with that token is therefore read as one.
constexpr std::pair<ChamferType, GYX_parameter_type> kTypeTokens[] = {
    {ChamferTypeFaceOffset, GYX_parameter_face_offset_c},
    {ChamferTypeEdgeOffset, GYX_parameter_edge_offset_c},
    {ChamferTypeEdgeAngle, GYX_parameter_edge_angle_c},
    {ChamferTypeVertex, GYX_parameter_none_c},
};

constexpr std::pair<ChamferOrientationType, GYX_orientation> kOrientationTokens[] = {
    {ChamferOrientationTypeInFront, GYX_orientation_in_front_c},
    {ChamferOrientationTypeBehind, GYX_orientation_behind_c},
    {ChamferOrientationTypeUnknown, GYX_orientation_unknown_c},
};

GYX_orientation ToToolkit(ChamferOrientationType orientation) {
  for (const auto& [value, token] : kOrientationTokens) {
    if (value == orientation) return token;
  }
  return GYX_orientation_unknown_c;
}

// The start value must stay 0.0: with a plain 0 the sum would be kept as an int and lose its
// fractions at each step.
double AreaOf(const SLBUtils& utils, const Tags& faces) {
  std::vector<double> areas;
  utils.FacesGetAreas(faces, areas);
  return std::accumulate(areas.begin(), areas.end(), 0.0);
}

// The side must be one straight edge.
bool GetSideLength(const SLBUtils& utils, const Tags& side, double& length) {
  return side.size() == 1 && utils.IsEdge(side[0]) &&
         utils.GetGeometricClass(side[0]) == EntityClass::kLine &&
         utils.LinearEdgeGetLength(side[0], length);
}

// Goes through a set, so the side ends up sorted by tag and without duplicates: {7, 3} united with
// {5, 3} gives {3, 5, 7}. The entity that came first may no longer do so afterwards.
void Unite(Tags& side, const Tags& more) {
  std::set<Tag> all = ToSet(side);
  all.insert(more.begin(), more.end());
  side.assign(all.begin(), all.end());
}

std::size_t OtherSide(std::size_t side) { return side == 0 ? 1 : 0; }

}  // namespace

ChamferDataUnit::ChamferDataUnit(Tag entity, const GYX_chamfer_data_s& data) {
  PopulateChamferDataUnit(entity, data);
}

ChamferDataUnit::ChamferDataUnit(Tag entity, const GYX_blend_data_s& data,
                                 ChamferEntityType entityType)
    : entityType_(entityType) {
  PopulateChamferDataUnit(entity,
                          {data.unders, data.orientations, data.parameter_type, data.parameters});
}

bool ChamferDataUnit::operator==(const ChamferDataUnit& other) const {
  return this == &other || (entity_ == other.entity_ && type_ == other.type_ &&
                            orientations_ == other.orientations_ && params_ == other.params_ &&
                            unders_ == other.unders_);
}

std::string ChamferDataUnit::ToString() const {
  const SLBUtils utils;
  std::string text = FormatString("Chamfer E(%u)[%u]", entity_, utils.EntityGetIdentifier(entity_));
  if (params_.size() == kSides)
    text += FormatString(" Params{%0.3f,%0.3f}", params_[0], params_[1]);
  if (unders_.size() != kSides && unders_.size() != kVertexChamferSides) return text;

  const char* separator = " Unders [";
  for (Tag under : FirstOfEach(unders_)) {
    text += FormatString("%s(%u)%u", separator, under, utils.EntityGetIdentifier(under));
    separator = ", ";
  }
  return text + "]";
}

// ---- Sides ----

void ChamferDataUnit::SetSingleFaceUnders(const Tags& unders) {
  TagLists sides;
  for (Tag under : unders) sides.push_back({under});
  unders_ = std::move(sides);
}

int ChamferDataUnit::GetFlatUnders(Tags& unders) const {
  unders = Flatten(unders_);
  return static_cast<int>(unders.size());
}

void ChamferDataUnit::SwapUnderSides(int first, int second, std::vector<double>& values) {
  // The indices turn unsigned here, so a negative one becomes huge and fails the range test below
  // like any other that is too large.
  const std::size_t i = first, j = second;
  if (i == j || std::max(i, j) >= unders_.size() || values.size() != unders_.size()) return;
  std::swap(unders_[i], unders_[j]);
  std::swap(values[i], values[j]);
  // Both indices must lie below 2. Swapping sides 0 and 2 of a vertex chamfer moves the unders and
  // the values, while the parameters stay put.
  if (params_.size() >= kSides && std::max(i, j) < kSides) std::swap(params_[i], params_[j]);
}

void ChamferDataUnit::SortUnderSidesByArea() {
  const SLBUtils utils;
  std::vector<double> areas;
  for (const Tags& side : unders_) areas.push_back(AreaOf(utils, side));
  // A selection sort. SwapUnderSides exchanges the areas together with the sides, so `areas` still
  // matches unders_ in the next round. Areas {2, 5, 3} become {5, 2, 3} and then {5, 3, 2}; the
  // first swap takes the parameters along, the second does not, as it involves side 2.
  for (int side = 0; side + 1 < std::ssize(areas); ++side) {
    const int largest = std::max_element(areas.begin() + side, areas.end()) - areas.begin();
    if (!IsLinearEqual(areas[side], areas[largest])) SwapUnderSides(side, largest, areas);
  }
}

void ChamferDataUnit::OrderEdgeUnderSides() {
  const SLBUtils utils;
  std::vector<double> lengths(kSides);
  if (unders_.size() != kSides || !GetSideLength(utils, unders_[0], lengths[0]) ||
      !GetSideLength(utils, unders_[1], lengths[1])) {
    return;
  }
  // Between lengths within tolerance the order would hang on rounding, so the identifiers decide.
  // Lengths 4 and 9 put the second side first, and so do two lengths of 9 with identifiers 12 and
  // 30.
  const bool secondComesFirst =
      IsLinearEqual(lengths[0], lengths[1])
          ? utils.EntityGetIdentifier(unders_[0][0]) < utils.EntityGetIdentifier(unders_[1][0])
          : lengths[0] < lengths[1];
  if (secondComesFirst) SwapUnderSides(0, 1, lengths);
}

// The other piece may list its sides the other way round.
bool ChamferDataUnit::HasSizeOf(const ChamferDataUnit& other) const {
  const std::vector<double>&p = params_, &q = other.params_;
  if (p.size() < kSides || q.size() < kSides) return false;
  return (IsLinearEqual(p[0], q[0]) && IsLinearEqual(p[1], q[1])) || IsLinearEqual(p[0], q[1]) ||
         IsLinearEqual(p[1], q[0]);
}

bool ChamferDataUnit::Merge(const ChamferDataUnit& other) {
  if (entityType_ != other.entityType_ || type_ != other.type_ ||
      orientations_ != other.orientations_ || !HasSizeOf(other) || unders_.size() < kSides ||
      other.unders_.size() < kSides) {
    return false;
  }
  const SLBUtils utils;
  const Tags own = FirstOfEach(unders_);
  const Tags others = FirstOfEach(other.unders_);
  // One pair of sides on the same geometry fixes how the two records line up. If side 0 here
  // matches side 1 there, then side 1 here takes in side 0 there without being compared itself.
  // The first match ends the search, so the sides are united once at most.
  for (std::size_t a = 0; a < own.size(); ++a) {
    for (std::size_t b = 0; b < others.size(); ++b) {
      if (!utils.GeomIsCoincident(own[a], others[b])) continue;
      Unite(unders_[a], other.unders_[b]);
      Unite(unders_[OtherSide(a)], other.unders_[OtherSide(b)]);
      return true;
    }
  }
  return false;
}

// ---- Size ----

double ChamferDataUnit::GetParamSum() const {
  // Gives 5 for {2, 3}, and 0 for a record without parameters.
  return std::accumulate(params_.begin(), params_.end(), 0.0);
}

bool ChamferDataUnit::IsEqualDistance() const {
  return unders_.size() == kSides && params_.size() == kSides && !IsLinearZero(params_[0]) &&
         IsLinearEqual(params_[0], params_[1]);
}

// ---- Offset pairs and labels ----

void ChamferDataUnit::SetOffsetChamferConfiguration(OffsetChamferConfigurationType type,
                                                    Tag partnerEntity,
                                                    const ChamferDataUnit* partner) {
  pairing_ = type;
  partnerEntity_ = partnerEntity;
  if (partner) partner_ = Chain{*partner};
}

void ChamferDataUnit::GetOffsetChamferConfigurationData(OffsetChamferConfigurationType& type,
                                                        Tag& partnerEntity,
                                                        const ChamferDataUnit** partner) const {
  type = pairing_;
  partnerEntity = partnerEntity_;
  // The pointer leads into this record, so it is good only until the record is destroyed or given
  // another partner.
  if (partner && !partner_.empty()) *partner = &partner_.front();
}

void ChamferDataUnit::CreateTemporaryChamferLabelData(Interaction* interaction) {
  label_ = TemporaryChamferLabelData::CreateForChamfer(interaction, *this);
}

void ChamferDataUnit::CreateTemporaryChamferLabelData(Interaction* interaction, Tag chamfer,
                                                      const GYX_chamfer_data_s& data) {
  label_ = TemporaryChamferLabelData(interaction, chamfer, data);
}

bool ChamferDataUnit::MapToSweptFacesIfEntitiesAreProfileEdges(UpdateManager& update) {
  bool mapped = update.MapToSweptFaceIfEntityIsProfileEdge(entity_);
  for (Tag& under : unders_ | std::views::join) {
    // `&=` evaluates its right side in any case, so the remaining unders are still mapped after
    // one that was no profile edge. One such under leaves `mapped` false, and only a mapped
    // partner entity can make it true again.
    mapped &= update.MapToSweptFaceIfEntityIsProfileEdge(under);
  }
  if (partnerEntity_ != kNullTag) {
    mapped |= update.MapToSweptFaceIfEntityIsProfileEdge(partnerEntity_);
    // The stored copy has tags of its own that need mapping too. Its result is dropped, since the
    // partner's entity has already decided above.
    for (ChamferDataUnit& partner : partner_)
      partner.MapToSweptFacesIfEntitiesAreProfileEdges(update);
  }
  if (mapped && label_) label_->MapToSweptFacesIfEntitiesAreProfileEdges(update);
  return mapped;
}

// ---- Conversions ----

GYX_parameter_type ChamferDataUnit::ChamferTypeToGYXChamferType(ChamferType type) {
  for (const auto& [value, token] : kTypeTokens) {
    if (value == type) return token;
  }
  return GYX_parameter_none_c;
}

std::vector<GYX_orientation> ChamferDataUnit::GetGYXOrientations() const {
  std::vector<GYX_orientation> tokens;
  for (ChamferOrientationType side : orientations_) {
    // PopulateGYXChamferStruct passes an unknown side on as unknown, but here it is replaced
    // before ToToolkit sees it: {behind, unknown} comes out as {behind, in front}.
    const bool isUnknown = side == ChamferOrientationTypeUnknown;
    tokens.push_back(isUnknown ? GYX_orientation_in_front_c : ToToolkit(side));
  }
  return tokens;
}

void ChamferDataUnit::PopulateChamferDataUnit(const ZELMO::ChamferData& data) {
  entity_ = data.GetChamferFace();
  type_ = data.GetChamferType();
  unders_ = FromApi(data.GetUnders());
  params_ = data.GetParams().AsVector();
  orientations_ = data.GetOrientations().AsVector();
}

void ChamferDataUnit::PopulateChamferDataUnit(Tag entity, const GYX_chamfer_data_s& data) {
  entity_ = entity;
  unders_ = data.unders;
  params_ = data.parameters;
  // A token that the table lacks matches nothing, and type_ then keeps its previous value.
  for (const auto& [value, token] : kTypeTokens) {
    if (token == data.parameter_type) type_ = value;
  }
  orientations_.clear();
  for (GYX_orientation side : data.orientations) {
    for (const auto& [value, token] : kOrientationTokens) {
      if (token == side) orientations_.push_back(value);
    }
  }
}

void ChamferDataUnit::PopulateChamferData(ZELMO::ChamferData& data) const {
  data.SetChamferFace(entity_);
  data.SetUnders(ToApi(unders_));
  data.SetParams(params_);
  data.SetOrientations(orientations_);
  data.SetChamferType(type_);
}

void ChamferDataUnit::PopulateGYXChamferStruct(GYX_chamfer_data_s& data) const {
  // The assignment replaces the whole struct. The orientations are not named in it and so start
  // empty, which lets the loop append without meeting old entries.
  data = {.unders = unders_, .parameter_type = GetGYXChamferType(), .parameters = params_};
  for (ChamferOrientationType side : orientations_) data.orientations.push_back(ToToolkit(side));
}

bool ChamferDataUnit::GetGYXBlendOptions(GYX_FACE_change_blend_o_s& options) const {
  // Without parameters the type is sent as none, whatever type_ says. The result is true in every
  // case.
  options = {.unders = FirstOfEach(unders_),
             .orientations = GetGYXOrientations(),
             .section = GYX_section_chamfer_c,
             .parameter_type = params_.empty() ? GYX_parameter_none_c : GetGYXChamferType(),
             .parameters = params_};
  return true;
}

// ---- Chains ----

void ChamferDataUnit::CollectChamferEntities(const Chains& chains, Tags& entities) {
  for (const ChamferDataUnit& chamfer : chains | std::views::join) {
    entities.push_back(chamfer.entity_);
  }
}

void ChamferDataUnit::ChamferDataUnitPtrArrayToChamferDataUnitArray(
    const std::vector<ChamferDataUnit*>& pointers, Chain& chain) {
  for (const ChamferDataUnit* chamfer : pointers) chain.push_back(*chamfer);
}

void ChamferDataUnit::ChamferDataUnitPtrArrayArrayToChamferDataUnitArrayArray(
    const std::vector<std::vector<ChamferDataUnit*>>& pointers, Chains& chains) {
  for (const std::vector<ChamferDataUnit*>& chain : pointers) {
    ChamferDataUnitPtrArrayToChamferDataUnitArray(chain, chains.emplace_back());
  }
}

void ChamferDataUnit::ChamferDataArrayToChamferDataUnitArray(
    const ZELMO::Array<ZELMO::ChamferData>& array, Chain& chain) {
  for (const ZELMO::ChamferData& data : array) chain.emplace_back(data);
}

void ChamferDataUnit::ChamferDataArrayArrayToChamferDataUnitArrayArray(
    const ZELMO::Array<ZELMO::Array<ZELMO::ChamferData>>& arrays, Chains& chains) {
  for (const ZELMO::Array<ZELMO::ChamferData>& array : arrays) {
    ChamferDataArrayToChamferDataUnitArray(array, chains.emplace_back());
  }
}

void ChamferDataUnit::ChamferDataUnitArrayArrayToChamferDataArrayArray(
    const Chains& chains, ZELMO::Array<ZELMO::Array<ZELMO::ChamferData>>& arrays) {
  arrays.RemoveAll();
  for (const Chain& chain : chains) {
    std::vector<ZELMO::ChamferData> records(chain.size());
    for (std::size_t i = 0; i < chain.size(); ++i) chain[i].PopulateChamferData(records[i]);
    arrays.Add(std::move(records));
  }
}

void ChamferDataUnit::MergeChamferChainArrays(const Chains& first, Chains second, Chains* merged) {
  if (!merged) return;
  if (first.empty() && second.empty()) return merged->clear();
  if (first.empty()) return Append(*merged, second);

  // Maps an entity to the chains of `second` that hold it. The pointers stay good because the
  // outer list of `second` is not resized below; absorbed chains are emptied and not erased for
  // that reason.
  std::map<Tag, std::vector<Chain*>> holders;
  for (Chain& chain : second) {
    for (const ChamferDataUnit& chamfer : chain) holders[chamfer.entity_].push_back(&chain);
  }
  for (const Chain& chain : first) {
    Chain& spliced = merged->emplace_back();
    // Filled with the whole chain before any splicing, so that an absorbed chain cannot insert a
    // chamfer that is still to come. From {A, B} and {A, B, C} this gives A, C, B; filled step by
    // step it would give A, B, C, B.
    std::set<Tag> held;
    for (const ChamferDataUnit& chamfer : chain) held.insert(chamfer.entity_);
    for (const ChamferDataUnit& chamfer : chain) {
      spliced.push_back(chamfer);
      // Spliced members are not looked up in turn, so a chain of `second` that meets only them
      // stays separate.
      for (Chain* absorbed : holders[chamfer.entity_]) {
        for (const ChamferDataUnit& member : *absorbed) {
          if (held.insert(member.entity_).second) spliced.push_back(member);
        }
        // An emptied chain is spent: a later chamfer that finds it in `holders` adds nothing from
        // it, and the last loop passes over it.
        absorbed->clear();
      }
    }
  }
  for (Chain& chain : second) {
    if (!chain.empty()) merged->push_back(std::move(chain));
  }
}

bool ChamferDataUnit::RemoveChamferFromWithinChainArray(Tag chamfer, Chains& chains) {
  // any_of stops at the first chain that reports success, so further records of the same chamfer
  // in other chains remain.
  const bool removed = std::ranges::any_of(chains, [chamfer](Chain& chain) {
    const auto record = std::ranges::find(chain, chamfer, &ChamferDataUnit::entity_);
    if (record == chain.end()) return false;
    chain.erase(record);
    return true;
  });
  // Waits until the search is over, since erasing a chain during it would disturb the iteration.
  // It also runs when nothing was removed.
  std::erase_if(chains, [](const Chain& chain) { return chain.empty(); });
  return removed;
}

}  // namespace ZELMOUNIT017
