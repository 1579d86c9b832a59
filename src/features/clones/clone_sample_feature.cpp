// The clone sample's construction: filtering, the checks that refuse a sample, the topology and
// the shape flags (single face, axial, swept, too few faces), and the sample's own record.

#include "features/clones/clone_sample_feature.h"

#include <algorithm>
#include <optional>

#include "features/clones/body_instance_manager.h"
#include "features/clones/clone_feature_data_unit.h"
#include "features/clones/clone_feature_finder_utils.h"
#include "features/clones/clone_internal_symmetry_feature_data.h"
#include "features/clones/clone_normalisation_data.h"
#include "features/clones/clone_sample_feature_csys_manager.h"
#include "features/clones/face_edge_graph.h"
#include "features/clones/face_edge_graph_chain.h"
#include "features/identify_chamfers_options.h"
#include "foundation/line_plane_geometry.h"
#include "io/info_collector.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "options/feature_find_options.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

using enum EntityClass;

// A face with more loops than this is not matched.
constexpr int kMostLoops = 5;

// True only when the list straddles the set. With faces {A, B}, unders {A, C} give true, while {A,
// B}, {C} and an empty list give false.
bool HasMemberInAndOut(const std::vector<Tag>& unders, const std::set<Tag>& faces) {
  const bool in = std::ranges::any_of(unders, [&](Tag f) { return faces.contains(f); });
  const bool out = std::ranges::any_of(unders, [&](Tag f) { return !faces.contains(f); });
  return in && out;
}

// The blends and chamfers among `faces` that rest partly on them and partly elsewhere.
std::set<Tag> FacesHalfOnTheSample(Interaction& interaction, const std::vector<Tag>& faces) {
  // Membership is tested against the unfiltered faces of one instance, so marking one face does
  // not change the answer for the next.
  const std::set<Tag> sample(faces.begin(), faces.end());
  std::set<Tag> marked;
  for (Tag face : faces) {
    std::vector<Tag> unders;
    if (interaction.EntityGetBlendUndersWithMutuallyDependent(face, unders) &&
        HasMemberInAndOut(unders, sample)) {
      marked.insert(face);
    }
  }
  // Chamfers are looked up for the whole face list at once, unlike blends, which are asked about
  // face by face above.
  std::vector<Tag> chamfers;
  interaction.EntityIdentifyChamfers(faces, ChamferIdentifyTypeWithin,
                                     CloneSampleFeature::LabelledChamferOptions(interaction),
                                     &chamfers, nullptr);
  for (Tag chamfer : chamfers) {
    std::vector<Tag> unders;
    ResultType read = ResultTypeOk;
    // A chamfer is judged only if the call returns non-zero and the read status is good; otherwise
    // it stays unmarked and so remains in the sample.
    if (interaction.EntityGetChamferUnders(chamfer, &unders, nullptr, &read) != 0 &&
        read == ResultTypeOk && HasMemberInAndOut(unders, sample)) {
      marked.insert(chamfer);
    }
  }
  return marked;
}

// These are the classes SetAxialFlag tests by both a direction and a position on the axis. Planes
// and spheres are left out because it tests them by one of the two alone.
bool IsAxisLike(EntityClass geometryClass) {
  return geometryClass == kCylinder || geometryClass == kCone || geometryClass == kTorus ||
         geometryClass == kSpunSurface;
}

// Face of a single-face sample that may be matched on its own.
bool IsSupportedSingleFace(const SLBUtils& utils, Tag face, bool exact) {
  switch (utils.GetGeometricClass(face)) {
    case kPlane:
      // Under automatic matching a lone plane is refused here. The constructor then retries with
      // exact boundaries, where isSingleFace_ is false and this function is not reached.
      return exact;
    case kCylinder:
    case kCone:
    case kTorus:
      return true;
    case kSphere: {
      std::vector<Tag> edges;
      utils.FaceGetEdges(face, edges);
      // A sphere face without edges is the full sphere, which has no boundary to match, so it is
      // refused.
      return !edges.empty();
    }
    default:
      return false;
  }
}

// Up to two perpendicular directions of the sample's distinct planes, with their plane counts.
class PlaneDirections {
 public:
  // False when the plane faces a third way, or a way not perpendicular to the first.
  bool Add(const Dir& normal) {
    // A known direction only raises its count, so it is accepted even when both slots are taken.
    // Normals X, X, Y leave counts of 2 and 1; a following Z is refused because two directions are
    // already held.
    for (std::size_t i = 0; i < directions_.size(); ++i) {
      if (directions_[i].IsParallel(normal)) {
        ++counts_[i];
        return true;
      }
    }
    if (directions_.size() == 2) return false;
    if (directions_.size() == 1 && !directions_[0].IsPerpendicular(normal)) return false;
    directions_.push_back(normal);
    counts_.push_back(1);
    return true;
  }
  // The caller feeds distinct planes only, so the counts are numbers of planes, not faces. Normals
  // X, Y, X give 2 and 1, which is false; one more Y gives 2 and 2, which is true.
  bool BothHeldTwice() const {
    constexpr int kPlanesEach = 2;
    return counts_.size() == 2 && counts_[0] >= kPlanesEach && counts_[1] >= kPlanesEach;
  }

 private:
  std::vector<Dir> directions_;
  std::vector<int> counts_;
};

}  // namespace

// ---- Construction ----

EntityIdentifyChamfersOptions CloneSampleFeature::LabelledChamferOptions(
    const Interaction& interaction) {
  // Starts from the session defaults and restricts the search to chamfers that carry a label, so
  // flat faces that merely look like chamfers are not filtered out of the sample.
  EntityIdentifyChamfersOptions options = interaction.GetDefaultEntityIdentifyChamfersOptions();
  options.findGeometricChamfers = false;
  options.identifyUnlabelledChamfers = false;
  options.identifyLabelledChamfers = true;
  options.keepChains = true;
  return options;
}

// Sets up no more than the graph chain and the manager. The full constructor delegates here, and
// TestSampleFacesSatisfyTooFewCasesCriteria uses it directly; csysManager_ is not created at this
// stage.
CloneSampleFeature::CloneSampleFeature(const BodyInstanceManager& manager)
    : graphChain_(std::make_unique<FaceEdgeGraphChain>()), manager_(manager) {}

CloneSampleFeature::CloneSampleFeature(Interaction& interaction,
                                       const CloneFeatureFinderDebugData* debug,
                                       const BodyInstanceManager& manager,
                                       const std::vector<CloneEntityPair>& sample, int signature,
                                       const FindGeometricCloneFeaturesOptions* options,
                                       CloneInternalSymmetryType symmetry, ResultType& result)
    : CloneSampleFeature(manager) {
  // From here the work runs in a fixed order: filter, analyse, apply the debug override, build the
  // graph, look for rotational symmetry, then refuse unsuitable coordinate systems. `result` is
  // read as well as written, so it must be good on entry for the filtering and analysis to run.
  signature_ = signature;
  if (options) boundaryMatchType_ = options->GetBoundaryMatchType();
  csysManager_ = std::make_unique<CloneSampleFeatureCsysManager>(manager);
  InfoCollector& collector = interaction.GetInfoCollector();
  {
    const ScopedTimer timer(collector, InfoCollectorType::kInitProperties);
    FacesOfInstance grouped;
    for (const auto& [face, instance] : sample) grouped[instance].push_back(face);
    if (CloneFeatureFinderUtils::ResultOk(result)) FilterSample(interaction, grouped, result);
    // A sample refused under automatic boundary matching may still match exactly.
    if (CloneFeatureFinderUtils::ResultOk(result) && !Analyse(result) &&
        !IsBoundaryMatchTypeExact()) {
      // The second run repeats the whole analysis on the same filtered faces, since exact matching
      // changes the single-face flag and the checks. The earlier refusal is cleared first because
      // the checks write `result` only when they refuse.
      boundaryMatchType_ = BoundaryMatchTypeExact;
      result = ResultTypeOk;
      Analyse(result);
    }
    // The override may replace the root face, so it has to come before the region holding that
    // face is moved to the front, and both before the graph is built.
    ApplyDebugOverride(debug);
    topology_.MoveRegionToFront(graphChain_->GetRootFace());
  }
  if (!CloneFeatureFinderUtils::ResultOk(result)) return;
  // Must be known before the graph is built, because Build takes it as an argument.
  tooFewFaces_ = SampleFacesSatisfyTooFewFacesCriteria(filteredSample_);
  {
    const ScopedTimer timer(collector, InfoCollectorType::kMakeFeatureGraph);
    graphChain_->Build(&interaction, topology_.GetRegionFaces(), boundaryMatchType_, tooFewFaces_);
  }
  {
    const ScopedTimer timer(collector, InfoCollectorType::kIdentifyRotationalSymmetry);
    IdentifyRotationalSymmetry(interaction, symmetry, result);
  }
  if (!CloneFeatureFinderUtils::ResultOk(result)) return;
  const CloneCSysConstructionMethod method = csysManager_->GetCSysConstructionMethod();
  const bool severalRegions = topology_.GetNumRegions() > 1;
  // Several regions are refused when the sample is axial without exact boundaries, or when an
  // ellipse edge is all the coordinate system rests on. An axial sample of two regions with exact
  // boundaries can still pass.
  if (method == CloneCSysConstructionMethod::kNone ||
      (severalRegions && ((isAxial_ && !IsBoundaryMatchTypeExact()) ||
                          method == CloneCSysConstructionMethod::kEllipseEdgeOnly))) {
    result = ResultTypeNotSupported;
  }
}

CloneSampleFeature::~CloneSampleFeature() = default;

void CloneSampleFeature::FilterSample(Interaction& interaction, const FacesOfInstance& grouped,
                                      ResultType& result) {
  for (const auto& [instance, faces] : grouped) {
    std::vector<Tag>& kept = filteredSample_[instance];
    // A lone face is kept without the blend and chamfer test, so a sample of one blend face is not
    // emptied by the filter.
    if (faces.size() == 1) {
      kept = faces;
      continue;
    }
    const std::set<Tag> marked = FacesHalfOnTheSample(interaction, faces);
    std::ranges::copy_if(faces, std::back_inserter(kept),
                         [&](Tag face) { return !marked.contains(face); });
    // One instance left with no faces refuses the whole sample, and the remaining instances are
    // not filtered.
    if (kept.empty()) {
      result = ResultTypeUnsupportedGeometry;
      return;
    }
  }
}

// Needs filteredSample_ to be complete, because the flattened list is cached on first use. It can
// run twice for one sample, so the flags are cleared first: an early return must not leave values
// from the previous run.
bool CloneSampleFeature::Analyse(ResultType& result) {
  isAxial_ = false;
  isSwept_ = false;
  const bool exact = IsBoundaryMatchTypeExact();
  const std::vector<CloneEntityPair>& entities = GetFlattenedFilteredSampleEntities();
  // A lone face under exact matching is not flagged, so it goes through the general face and loop
  // checks instead of the single-face class list.
  isSingleFace_ = entities.size() == 1 && !exact;
  CheckSampleEntitiesAreSupported({isSingleFace_, exact}, entities, result);
  if (!CloneFeatureFinderUtils::ResultOk(result)) return false;
  topology_.Analyse(filteredSample_);
  const auto& regions = topology_.GetRegionFaces();
  const bool loneFaceRegion =
      std::ranges::any_of(regions, [](const CloneEntityPairSet& r) { return r.size() == 1; });
  // Regions of 4 faces and 1 face are refused under automatic matching, which makes the
  // constructor try again with exact boundaries, where this test does not apply.
  if (regions.size() >= 2 && !exact && loneFaceRegion) {
    result = ResultTypeNotSupported;
    return false;
  }
  SetAxialFlag();
  SetSweptFlag();
  ChooseCoordinateSystemConstructionMethod(result);
  return CloneFeatureFinderUtils::ResultOk(result);
}

void CloneSampleFeature::ApplyDebugOverride(const CloneFeatureFinderDebugData* debug) {
  constexpr std::size_t kRootEntities = 2;
  // The first two entities serve as root face and zero edge, so a shorter list is ignored. The
  // coordinate system manager receives the whole list.
  if (!debug || !debug->debugging || debug->entities.size() < kRootEntities) return;
  SetRoot(debug->entities[0], debug->entities[1]);
  csysManager_->SetSampleReferenceEntities(debug->entities);
}

void CloneSampleFeature::SetRoot(const CloneEntityPair& face, const CloneEntityPair& edge) {
  graphChain_->SetRootFaceAndZeroEdge(face, edge);
}

// ---- Checks ----

void CloneSampleFeature::CheckSampleEntitiesAreSupported(
    const std::pair<bool, bool>& flags, const std::vector<CloneEntityPair>& entities,
    ResultType& result) {
  // Writes `result` only to refuse, leaving it untouched on success. The first offending entity
  // decides the code, and a lone flagged face is judged by its class without counting loops.
  const auto [singleFace, exact] = flags;
  const SLBUtils utils;
  if (entities.empty()) {
    result = ResultTypeUnsupportedGeometry;
    return;
  }
  if (entities.size() == 1 && singleFace) {
    if (!IsSupportedSingleFace(utils, entities.front().first, exact)) {
      result = ResultTypeUnsupportedGeometry;
    }
    return;
  }
  if (entities.size() == 1 && !exact) return;
  for (const CloneEntityPair& entity : entities) {
    if (!utils.IsFace(entity.first)) {
      result = ResultTypeBadInput;
      return;
    }
    // Five loops still pass; six are refused.
    if (utils.FaceGetLoops(entity.first, nullptr) > kMostLoops) {
      result = ResultTypeUnsupportedGeometry;
      return;
    }
  }
}

// CloneSampleComparisons uses this to pick the pairs it compares in its first pass. Changing the
// answer changes the order of the comparisons, not their combined verdict.
bool CloneSampleFeature::IsSupportedAnalyticGeometryType(EntityClass geometryClass) {
  return IsAnalyticSurfaceClass(geometryClass);
}

// Holds for three or more faces, all planar, whose distinct planes face at most two perpendicular
// ways, without two or more planes in both. A floor with two parallel walls gives counts 1 and 2
// and satisfies it; adding a ceiling gives 2 and 2 and does not.
bool CloneSampleFeature::SampleFacesSatisfyTooFewFacesCriteria(const FacesOfInstance& faces) const {
  constexpr std::size_t kFewestFaces = 3;
  std::size_t total = 0;
  for (const auto& [instance, tags] : faces) total += tags.size();
  // This counts faces, not planes: three coplanar faces reach the minimum and pass with a single
  // distinct plane.
  if (total < kFewestFaces) return false;
  const SLBUtils utils;
  std::vector<std::pair<Vec, Dir>> planes;
  PlaneDirections directions;
  for (const auto& [instance, tags] : faces) {
    const Xform* placement = manager_.GetInstanceTransform(instance);
    for (Tag face : tags) {
      Vec point;
      Dir normal;
      if (utils.GetGeometryData(face, {.position = &point, .direction = &normal}) != kPlane) {
        return false;
      }
      // Planes from different instances can be compared only in the common frame. The normal takes
      // the rotation alone, as a translation does not turn a direction.
      if (placement) {
        placement->TransformPoint(point);
        normal = placement->rotation * normal;
      }
      const bool seen = std::ranges::any_of(planes, [&](const auto& plane) {
        return ArePlanesCoincident(point, normal, plane.first, plane.second);
      });
      // Coplanar faces count as one plane; otherwise a wall split in two would look like two
      // parallel walls.
      if (seen) continue;
      planes.emplace_back(point, normal);
      if (!directions.Add(normal) || directions.BothHeldTwice()) return false;
    }
  }
  return true;
}

// ---- Shape flags ----

void CloneSampleFeature::SetAxialFlag() {
  // A sample flagged as a single face is axial without further tests. Otherwise the flag is now
  // false, and every early return below leaves it so.
  isAxial_ = isSingleFace_;
  if (isAxial_) return;
  CloneEntityPairSet edges;
  if (CollectCandidateEdges(edges) == 0) return;
  Vec centre;
  Dir axis;
  bool first = true;
  for (const CloneEntityPair& edge : edges) {
    Vec c;
    Dir a;
    // One edge that is not a circle is enough to rule out an axial sample.
    if (manager_.GetGlobalGeometryData(edge, {.position = &c, .direction = &a}) != kCircle) return;
    // The first circle fixes the axis; each later one must have its centre on that line and a
    // parallel direction. Radii are not compared, so the steps of a stepped hole agree.
    if (first) {
      centre = c;
      axis = a;
      first = false;
    } else if (!IsPointOnLine(c, centre, axis) || !a.IsParallel(axis)) {
      return;
    }
  }
  for (const CloneEntityPair& face : GetFlattenedFilteredSampleEntities()) {
    Vec position;
    Dir direction;
    const EntityClass geometryClass =
        manager_.GetGlobalGeometryData(face, {.position = &position, .direction = &direction});
    // A plane must be square to the axis, a sphere needs only its centre on it, and axis-like
    // faces must share the line itself. A blind hole fits with its cylinder and flat bottom; a
    // slanted bottom does not.
    const bool fits = geometryClass == kPlane ? direction.IsParallel(axis)
                      : IsAxisLike(geometryClass)
                          ? direction.IsParallel(axis) && IsPointOnLine(position, centre, axis)
                      : geometryClass == kSphere ? IsPointOnLine(position, centre, axis)
                                                 : false;
    if (!fits) return;
  }
  isAxial_ = true;
}

void CloneSampleFeature::SetSweptFlag() {
  isSwept_ = false;
  const SLBUtils utils;
  // A lone face offers no second normal to cross with, so of single faces only a cylinder, which
  // brings its own direction, goes on.
  if (filteredSample_.size() == 1 && filteredSample_.begin()->second.size() == 1 &&
      utils.GetGeometricClass(filteredSample_.begin()->second.front()) != kCylinder) {
    return;
  }
  const std::vector<CloneEntityPair>& faces = GetFlattenedFilteredSampleEntities();
  const auto directionOf = [&](const CloneEntityPair& face, Dir& direction) {
    Tag geometry = kNullTag;
    return manager_.GetGlobalGeometryData(face, {.geometry = &geometry, .direction = &direction});
  };
  // The search stops at the first face that settles a direction. A cylinder or swept surface gives
  // its own; two planes give the cross product of their normals, so X and Y give Z. Planes that
  // are all parallel leave it empty, and the sample is not swept.
  std::optional<Dir> sweep;
  std::optional<Dir> firstNormal;
  for (const CloneEntityPair& face : faces) {
    Dir direction;
    const EntityClass geometryClass = directionOf(face, direction);
    if (geometryClass == kCylinder || geometryClass == kSweptSurface) {
      sweep = direction;
    } else if (geometryClass != kPlane) {
      return;
    } else if (!firstNormal) {
      firstNormal = direction;
    } else if (!direction.IsParallel(*firstNormal)) {
      sweep = Dir::Cross(*firstNormal, direction);
    }
    if (sweep) break;
  }
  if (!sweep) return;
  // The search may have stopped early, so all faces are checked again, including those already
  // seen. With sweep Z, a plane with normal X fits, but an end cap with normal Z does not.
  for (const CloneEntityPair& face : faces) {
    Dir direction;
    const EntityClass geometryClass = directionOf(face, direction);
    const bool fits = geometryClass == kPlane ? direction.IsPerpendicular(*sweep)
                      : geometryClass == kCylinder || geometryClass == kSweptSurface
                          ? direction.IsParallel(*sweep)
                          : false;
    if (!fits) return;
  }
  isSwept_ = true;
  // Written only on success, so it describes this sample only while isSwept_ is true.
  sweepDirection_ = *sweep;
}

// ---- What the finder reads ----

const std::vector<CloneEntityPair>& CloneSampleFeature::GetFlattenedFilteredSampleEntities() const {
  // Built once and never refreshed here, so calling this before FilterSample has finished would
  // freeze an incomplete list. The reference returned is to the member itself.
  if (!flattenedBuilt_) {
    for (const auto& [instance, faces] : filteredSample_) {
      for (Tag face : faces) flattened_.emplace_back(face, instance);
    }
    flattenedBuilt_ = true;
  }
  return flattened_;
}

// False as long as no normalisation data exists.
bool CloneSampleFeature::GetIsReversible() const {
  return normalisation_ && normalisation_->reversible;
}

// The origin counts only for a swept sample, even when the normalisation data allows it.
bool CloneSampleFeature::GetOriginCouldBeNormalised() const {
  return isSwept_ && normalisation_ && normalisation_->originCanBeNormalised;
}

// Reversibility is enough by itself, so a sample that is not swept can still qualify.
bool CloneSampleFeature::GetCloneCouldBeNormalised() const {
  return GetOriginCouldBeNormalised() || GetIsReversible();
}

void CloneSampleFeature::CreateFeatureDataUnitForSampleFeature(CloneFeatureDataUnit** record,
                                                               ResultType& /*result*/) const {
  *record = nullptr;
  // Without symmetry data the record stays null and `result` is not changed, so callers must check
  // the pointer.
  if (!featureData_) return;
  const CloneInternalSymmetryFeatureData& data = *featureData_;
  *record = new CloneFeatureDataUnit(data.sampleEntities, data.preferredOrigin, data.preferredZAxis,
                                     data.preferredXAxis, new CloneSignatureUnit(signature_),
                                     data.preferredZDirections, data.preferredXDirections,
                                     data.preferredFaceMappings, data.preferredTransforms);
}

// ---- For tests ----

void CloneSampleFeature::TestCheckSampleEntitiesAreSupported(const std::vector<Tag>& faces,
                                                             ResultType& result) {
  std::vector<CloneEntityPair> pairs;
  // Bare tags are paired with instance 0.
  for (Tag face : faces) pairs.emplace_back(face, 0);
  CheckSampleEntitiesAreSupported({faces.size() == 1, false}, pairs, result);
}

bool CloneSampleFeature::TestSampleFacesSatisfyTooFewCasesCriteria(const std::vector<Tag>& faces) {
  // The manager is built from the body of the first face, so the faces are expected to share that
  // body; an empty list gives a null tag.
  const BodyInstanceManager manager(faces.empty() ? kNullTag : GetOwningBodyTag(faces.front()));
  const CloneSampleFeature sample(manager);
  // No filtering or analysis has run on this sample; the criteria need just the faces passed in
  // and the manager's placements.
  return sample.SampleFacesSatisfyTooFewFacesCriteria({{0, faces}});
}

bool CloneSampleFeature::TestCalculateAndSetCoordSystemForNonRotationalSample(
    Dir& zDirection, std::vector<Dir>& xDirections, ResultType& /*unused*/) const {
  Dir x;
  Dir z;
  const bool ok =
      CalculateAndSetCoordSystemForNonRotationalSample(GetFlattenedFilteredSampleEntities(), x, z);
  // Both outputs are written even when the calculation fails, so the return value must be checked.
  // The z direction is replaced, while x is appended to what the caller already has.
  zDirection = z;
  xDirections.push_back(x);
  return ok;
}

void CloneSampleFeature::TestGetFeatureData(Dir& xAxis, Dir& zAxis, std::vector<Dir>& xDirections,
                                            std::vector<Dir>& zDirections,
                                            std::vector<std::vector<int>>& mappings,
                                            std::vector<Xform>& transforms) const {
  // Without symmetry data the outputs keep the caller's values, so unchanged arguments do not mean
  // a computed result.
  if (!featureData_) return;
  xAxis = featureData_->preferredXAxis;
  zAxis = featureData_->preferredZAxis;
  xDirections = featureData_->preferredXDirections;
  zDirections = featureData_->preferredZDirections;
  mappings = featureData_->preferredFaceMappings;
  transforms = featureData_->preferredTransforms;
}

const FaceEdgeGraph* CloneSampleFeature::TestGetGraph() const {
  return graphChain_->GetFirstGraph();
}

// ---- Test arguments ----

TestSampleFeatureConstructorArgs::TestSampleFeatureConstructorArgs(const ZELMOBody& body,
                                                                   const std::vector<Tag>& faces)
    : manager_(std::make_unique<BodyInstanceManager>(body.GetTag())) {
  // Instance 0 is used for every face here; the other constructor keeps the instances given in its
  // pairs.
  for (Tag face : faces) faces_.emplace_back(face, 0);
}

TestSampleFeatureConstructorArgs::TestSampleFeatureConstructorArgs(
    const ZELMOBody& body, const std::vector<CloneEntityPair>& faces)
    : manager_(std::make_unique<BodyInstanceManager>(body.GetTag())), faces_(faces) {}

TestSampleFeatureConstructorArgs::~TestSampleFeatureConstructorArgs() = default;

}  // namespace ZELMOUNIT017
