// The kernel identifies the holes of a body and classifies each one into a stack of sections
// along its axis; this file turns that stack into a hole record, keeps the holes the find is
// about, and chooses for each through hole the end its origin stands at.

#include "features/hole_feature_finder.h"

#include <optional>

#include "features/hole_feature_data_unit.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "options/feature_find_options.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

// The kinds of detail the finder asks for, and those it keeps of what comes back.
const std::vector<SLB_detail_kind> kWantedDetails = {SLB_detail_hole_c};

bool IsHoleDetail(SLB_detail_kind kind) {
  return kind == SLB_detail_hole_c || kind == SLB_detail_through_hole_c ||
         kind == SLB_detail_blind_hole_c;
}

// A section kind from the kernel's token; tokens run in the order of the kinds.
std::optional<HoleSignatureComponentType> SectionType(SLB_hole_component_type token) {
  if (token < SLB_hole_cylinder_c || token > SLB_hole_step_widening_c) return std::nullopt;
  return static_cast<HoleSignatureComponentType>(token - SLB_hole_cylinder_c);
}

Vec VecOf(const SLB_vector_s& v) { return Vec(v.x, v.y, v.z); }

// Builds a hole from the kernel's account of it. The result becomes 5 when the kernel could not
// classify a section; the hole then keeps an empty signature.
class HoleBuilder {
 public:
  HoleBuilder(const SLB_hole_s& details, HoleFeatureDataUnit& hole, ResultType& result)
      : details_(details), hole_(hole), result_(result) {}

  void Build() {
    hole_.SetHoleType(HoleFeatureTypeBlind);
    hole_.SetOrigin(VecOf(details_.origin));
    hole_.SetXAxis(Dir(VecOf(details_.ref_direction)));
    hole_.SetZAxis(Dir(VecOf(details_.axis)));
    if (BuildSignature()) hole_.SetHoleSignature(HoleSignatureUnit(components_));
    std::vector<Tag> faces;
    for (const HoleSignatureComponentUnit& component : components_) {
      faces.insert(faces.end(), component.GetFaces().begin(), component.GetFaces().end());
    }
    hole_.SetFaces(faces);
    SetProfile();
  }

 private:
  bool BuildSignature() {
    for (int position = 0; position < details_.component_count && result_ == ResultTypeOk;
         ++position) {
      AddComponent(details_.components[position], position);
    }
    if (result_ != ResultTypeOk) return false;
    SetLengthsAndEnds();
    return true;
  }

  void AddComponent(const SLB_hole_component_s& entry, int position) {
    HoleSignatureComponentUnit component;
    component.SetDepth(entry.depth);
    if (entry.type == SLB_hole_end_face_c) {
      AddEndFace(entry.entity, position);
      return;
    }
    component.SetSurfaceAndFaces(entry.entity);
    switch (entry.type) {
      case SLB_hole_cylinder_c:
        component.SetType(HoleSignatureComponentTypeCylinder);
        component.SetRadius(entry.value);
        break;
      case SLB_hole_cone_narrowing_c:
      case SLB_hole_cone_widening_c:
        component.SetType(*SectionType(entry.type));
        component.SetAngle(entry.value);
        break;
      case SLB_hole_convex_narrowing_c:
      case SLB_hole_convex_widening_c:
      case SLB_hole_concave_narrowing_c:
      case SLB_hole_concave_widening_c:
        // A blend at the entrance belongs to the origin, not to the hole's sections.
        if (position == 1) {
          hole_.SetOriginBlendRadius(entry.value);
          return;
        }
        component.SetType(*SectionType(entry.type));
        component.SetRadius(entry.value);
        break;
      case SLB_hole_step_narrowing_c:
      case SLB_hole_step_widening_c:
        component.SetType(*SectionType(entry.type));
        break;
      case SLB_hole_flat_bottom_c:
        if (component.GetSurface() == kNullTag ||
            SLBUtils().GetGeometricClass(component.GetSurface()) != EntityClass::kPlane) {
          return;
        }
        component.SetType(HoleSignatureComponentTypePlane);
        break;
      case SLB_hole_unknown_c:
        result_ = ResultTypeFailure;
        return;
      default:
        component.SetType(HoleSignatureComponentTypeCylinder);
        break;
    }
    components_.push_back(std::move(component));
  }

  // The face the hole opens in: the origin's under at the start, the open end's elsewhere.
  void AddEndFace(Tag face, int position) {
    if (position == 0) {
      hole_.SetUnders({face});
      return;
    }
    hole_.SetHoleType(HoleFeatureTypeThrough);
    hole_.SetOpenEndUnder(face);
    if (!components_.empty() && HoleSignatureComponentUnit::IsBlend(components_.back().GetType())) {
      hole_.SetOpenEndBlendRadius(components_.back().GetRadius());
      components_.pop_back();
    }
    hole_.SetOpenEndOrigin(hole_.GetOrigin() + details_.depth * Vec(hole_.GetZAxis()));
    if (!components_.empty()) components_.back().SetDepth(details_.depth);
  }

  void SetLengthsAndEnds() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
      const double before = i == 0 ? 0.0 : components_[i - 1].GetDepth();
      components_[i].SetLength(components_[i].GetDepth() - before);
      components_[i].SetIsEndingComponent(i == 0);
    }
    if (hole_.GetHoleType() == HoleFeatureTypeThrough && !components_.empty()) {
      components_.back().SetIsEndingComponent(true);
    }
  }

  // A profile drawn without the blends would not be the hole's; it is dropped.
  void SetProfile() {
    Tag profile = details_.profile;
    const bool hasBlend = hole_.GetOriginBlendRadius() != 0 || hole_.GetOpenEndBlendRadius() != 0;
    if (hasBlend && profile != kNullTag && SLBUtils().EntityDelete(profile)) profile = kNullTag;
    hole_.SetProfile(profile);
  }

  const SLB_hole_s& details_;
  HoleFeatureDataUnit& hole_;
  ResultType& result_;
  std::vector<HoleSignatureComponentUnit> components_;
};

// Frees the kernel's classification when it goes out of scope.
class ClassificationGuard {
 public:
  explicit ClassificationGuard(SLB_FACE_classify_details_r_s& details) : details_(details) {}
  ~ClassificationGuard() { SLBUtils::FaceClassifyDetailsFree(&details_); }
  ClassificationGuard(const ClassificationGuard&) = delete;
  ClassificationGuard& operator=(const ClassificationGuard&) = delete;

 private:
  SLB_FACE_classify_details_r_s& details_;
};

}  // namespace

HoleFeatureFinder::HoleFeatureFinder(Interaction* interaction) : interaction_(interaction) {}

HoleFeatureFinder::~HoleFeatureFinder() = default;

const std::vector<HoleFeatureDataUnit*>& HoleFeatureFinder::GetFoundHoles() const { return found_; }

int HoleFeatureFinder::FindHoles(const std::vector<ZELMOBody>& bodies,
                                 const FindGeometricHoleFeaturesOptions* options,
                                 ResultType& result) {
  if (!interaction_) {
    result = ResultTypeFailure;
    return -1;
  }
  found_.clear();
  holes_.clear();
  if (!options) {
    result = ResultTypeBadInput;
    return 0;
  }
  identifyOptions_.tolerance = options->GetTolerance();
  identifyOptions_.angular_tolerance = options->GetAngularTolerance();
  classifyOptions_.create_profile = options->GetCreateProifile();
  seedFaces_ = std::set<Tag>(options->GetSeedFaces().begin(), options->GetSeedFaces().end());
  seedUnders_ = std::set<Tag>(options->GetSeedUnders().begin(), options->GetSeedUnders().end());

  InfoCollector& collector = interaction_->GetInfoCollector();
  int count = 0;
  for (const ZELMOBody& body : bodies) {
    const ScopedTimer timer(collector, InfoCollectorType::kFindHolesOnBody);
    count += std::max(FindHolesOnBody(body, result), 0);
  }
  {
    const ScopedTimer timer(collector, InfoCollectorType::kMakeUndersConsistent);
    MakeUndersConsistent();
  }
  return count;
}

int HoleFeatureFinder::FindHolesOnBody(const ZELMOBody& body, ResultType& result) {
  if (!interaction_) {
    result = ResultTypeFailure;
    return -1;
  }
  InfoCollector& collector = interaction_->GetInfoCollector();
  const SLBUtils utils;
  std::vector<std::vector<Tag>> faceSets;
  std::vector<SLB_detail_kind> kinds;
  bool identified = false;
  {
    const ScopedTimer timer(collector, InfoCollectorType::kSLBBodyIdentifyDetails);
    identified =
        utils.BodyIdentifyDetails(body.GetTag(), kWantedDetails, identifyOptions_, faceSets, kinds);
  }
  if (!identified) {
    result = ResultTypeFailure;
    return 0;
  }
  std::vector<std::vector<Tag>> holeSets;
  std::vector<SLB_detail_kind> holeKinds;
  for (std::size_t i = 0; i < faceSets.size() && i < kinds.size(); ++i) {
    if (!IsHoleDetail(kinds[i])) continue;
    holeSets.push_back(std::move(faceSets[i]));
    holeKinds.push_back(kinds[i]);
  }
  if (holeSets.empty()) return 0;

  SLB_FACE_classify_details_r_s details;
  const bool classified = utils.FaceClassifyDetails(holeSets, holeKinds, classifyOptions_, details);
  // The timer is made first so that it stops only after the classification is released.
  const ScopedTimer timer(collector, InfoCollectorType::kProcessSLBResults);
  const ClassificationGuard release(details);
  if (!classified) {
    result = ResultTypeFailure;
    return 0;
  }
  int count = 0;
  for (int i = 0; i < details.count && result == ResultTypeOk; ++i) {
    const SLB_hole_s* entry = details.details[i].hole;
    if (!entry) continue;
    auto hole = std::make_unique<HoleFeatureDataUnit>();
    HoleBuilder(*entry, *hole, result).Build();
    if (!PassesSeeds(*hole)) continue;
    if (hole->GetHoleType() == HoleFeatureTypeThrough &&
        hole->ShouldThroughHoleBeFlipped(seedUnders_)) {
      hole->Flip();
    }
    found_.push_back(hole.get());
    holes_.push_back(std::move(hole));
    ++count;
  }
  return count;
}

bool HoleFeatureFinder::PassesSeeds(const HoleFeatureDataUnit& hole) const {
  if (!seedFaces_.empty() &&
      std::ranges::none_of(hole.GetFaces(), [&](Tag face) { return seedFaces_.contains(face); })) {
    return false;
  }
  if (seedUnders_.empty()) return true;
  const bool isThrough = hole.GetHoleType() == HoleFeatureTypeThrough;
  return std::ranges::any_of(hole.GetUnders(), [&](Tag under) {
    return seedUnders_.contains(under) ||
           (isThrough && seedUnders_.contains(hole.GetOpenEndUnder()));
  });
}

void HoleFeatureFinder::MakeUndersConsistent() {
  // Through holes between the same two faces, in either order, in the order found.
  std::vector<std::vector<HoleFeatureDataUnit*>> groups;
  for (HoleFeatureDataUnit* hole : found_) {
    if (hole->GetHoleType() == HoleFeatureTypeBlind) continue;
    const auto sameEnds = [&](const std::vector<HoleFeatureDataUnit*>& group) {
      const HoleFeatureDataUnit& first = *group.front();
      const Tag a = hole->GetUnder();
      const Tag b = hole->GetOpenEndUnder();
      return (a == first.GetUnder() && b == first.GetOpenEndUnder()) ||
             (a == first.GetOpenEndUnder() && b == first.GetUnder());
    };
    const auto group = std::ranges::find_if(groups, sameEnds);
    if (group == groups.end()) {
      groups.push_back({hole});
    } else {
      group->push_back(hole);
    }
  }
  for (const std::vector<HoleFeatureDataUnit*>& group : groups) {
    if (group.size() == 1 && seedUnders_.empty()) continue;
    const HoleFeatureDataUnit& reference = *group.front();
    // Holes that may not be turned vote for the end they already have.
    int voters = 0;
    int matching = 0;
    for (const HoleFeatureDataUnit* hole : group) {
      if (hole->MayThroughHoleBeFlipped(seedUnders_)) continue;
      ++voters;
      if (hole->GetUnder() == reference.GetUnder()) ++matching;
    }
    const Tag chosen =
        voters > 0 && matching < voters / 2 ? reference.GetOpenEndUnder() : reference.GetUnder();
    for (HoleFeatureDataUnit* hole : group) {
      if (hole->MayThroughHoleBeFlipped(seedUnders_) && hole->GetUnder() != chosen) hole->Flip();
    }
  }
}

}  // namespace ZELMOUNIT017
