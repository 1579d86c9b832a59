/*
 * Builds a label for a chamfer, along with labels for the chamfers it depends on, and sets or
 * removes them through the toolkit. The labels form a tree: the constructor and CreateForChamfer
 * fill `dependents_`, and applying, removing and mapping all walk it recursively. When the
 * entities are profile edges, they must be mapped to their swept faces before the labels are
 * applied to faces.
 */
#include "options/chamfer_label_data.h"

#include <ranges>

#include "cache/chamfer_data_unit.h"
#include "features/identify_chamfers_options.h"
#include "session/interaction.h"
#include "toolkit/blends.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

constexpr std::size_t kSides = 2;
constexpr std::size_t kVertexChamferSides = 3;

TemporaryChamferLabelData LabelOf(Interaction* interaction, const ChamferDataUnit& chamfer) {
  return {interaction,
          chamfer.GetChamferEntity(),
          {.unders = chamfer.GetUnders(),
           .orientations = chamfer.GetGYXOrientations(),
           .parameter_type = chamfer.GetGYXChamferType(),
           .parameters = chamfer.GetParams()}};
}

// Leaves the entity untouched when it is not a profile edge.
bool MapToSweptFace(const UpdateManager& update, Tag& entity) {
  Tag face = kNullTag;
  if (!update.EntityIsProfileEdge(entity, &face)) return false;
  entity = face;
  return true;
}

}  // namespace

TemporaryChamferLabelData::TemporaryChamferLabelData(Interaction* interaction, Tag chamfer,
                                                     GYX_chamfer_data_s data)
    : version_(interaction->GetVersion()), chamfer_(chamfer), data_(std::move(data)) {
  // Orientations are kept only as a pair, one for each side; any other number is dropped as a
  // whole.
  if (data_.orientations.size() != kSides) data_.orientations.clear();
  // Three sides and no parameter type mark a chamfer at a vertex, whose sides may be chamfers
  // themselves and then need labels as well.
  if (data_.parameter_type == GYX_parameter_none_c && data_.unders.size() == kVertexChamferSides) {
    IdentifySideChamfers(interaction);
  }
}

TemporaryChamferLabelData TemporaryChamferLabelData::CreateForChamfer(
    Interaction* interaction, const ChamferDataUnit& chamfer) {
  using Role = ChamferDataUnit::OffsetChamferConfigurationType;
  Role role = Role::kNone;
  Tag partnerEntity = kNullTag;
  const ChamferDataUnit* partner = nullptr;
  chamfer.GetOffsetChamferConfigurationData(role, partnerEntity, &partner);

  TemporaryChamferLabelData label = LabelOf(interaction, chamfer);
  // Only the dependent one of an offset pair brings its partner along, so the two do not keep
  // adding each other.
  if (role == Role::kDependent && partner) {
    label.dependents_.push_back(LabelOf(interaction, *partner));
  }
  return label;
}

void TemporaryChamferLabelData::IdentifySideChamfers(Interaction* interaction) {
  const auto options = interaction->GetDefaultEntityIdentifyChamfersOptions();
  for (const std::vector<Tag>& side : data_.unders) {
    std::vector<std::vector<ChamferDataUnit>> chains;
    ResultType result = ResultTypeOk;
    interaction->EntityIdentifyChamfers(side, ChamferIdentifyTypeWithin, options, nullptr, &chains,
                                        &result);
    // Gives up quietly, and keeps the dependents found so far.
    if (result) return;
    for (const ChamferDataUnit& chamfer : chains | std::views::join) {
      dependents_.push_back(CreateForChamfer(interaction, chamfer));
    }
  }
}

void TemporaryChamferLabelData::ApplyLabels(ResultType& result) const {
  // Dependents come first, so this chamfer is labelled only once they are. The result is read as
  // well as written: it must be Ok on entry, and after one failure the remaining calls do nothing.
  for (const TemporaryChamferLabelData& dependent : dependents_) dependent.ApplyLabels(result);
  if (result) return;
  ToolkitFaceSetChamfer(version_, chamfer_, data_, &result);
  // The same chamfer can turn up more than once in the tree, so a label that is already there is
  // no failure.
  if (result == ResultTypeLabelAlreadyApplied) result = ResultTypeOk;
}

void TemporaryChamferLabelData::RemoveLabels(ResultType& result) const {
  for (const TemporaryChamferLabelData& dependent : dependents_) dependent.RemoveLabels(result);
  if (!result) ToolkitFaceUnsetChamfers(version_, {chamfer_}, &result);
}

bool TemporaryChamferLabelData::MapToSweptFacesIfEntitiesAreProfileEdges(UpdateManager& update) {
  bool mapped = MapToSweptFace(update, chamfer_);
  std::vector<std::vector<Tag>> sweptSides;
  for (std::vector<Tag>& side : data_.unders) {
    // Each side gets an entry even if nothing in it maps, which keeps the count equal to the
    // number of sides. Unders that are not profile edges stay in the label but are left out here.
    std::vector<Tag>& swept = sweptSides.emplace_back();
    for (Tag& under : side) {
      if (MapToSweptFace(update, under)) swept.push_back(under);
    }
    mapped |= !swept.empty();
  }

  // Which way a swept face looks depends on the way its edge ran.
  if (mapped && sweptSides.size() == kSides && !data_.orientations.empty()) {
    std::vector<ChamferOrientationType> sides;
    std::vector<GYX_orientation> orientations;
    ResultType result = ResultTypeOk;
    // Uses `chamfer_` after it has been mapped. If this fails, the old orientations stay and the
    // mapping still counts.
    if (update.GetChamferEditSides(chamfer_, sweptSides, sides, orientations, result)) {
      data_.orientations = orientations;
    }
  }

  for (TemporaryChamferLabelData& dependent : dependents_) {
    // `|=` makes the call for every dependent; a short-circuiting `||` would skip the rest after
    // the first success.
    mapped |= dependent.MapToSweptFacesIfEntitiesAreProfileEdges(update);
  }
  return mapped;
}

}  // namespace ZELMOUNIT017
