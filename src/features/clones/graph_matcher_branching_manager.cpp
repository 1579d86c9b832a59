#include "features/clones/graph_matcher_branching_manager.h"

#include <cmath>

#include "features/clones/body_instance_manager.h"
#include "features/clones/clone_feature_candidate.h"
#include "features/clones/clone_feature_finding_environment.h"
#include "features/clones/clone_sample_feature_csys_manager.h"
#include "foundation/aligned_box.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

using Method = CloneCSysConstructionMethod;

// A flat or thin edge box is widened to this, so that it can be placed in another frame.
constexpr double kMinimumRegionBoxSize = 100 * LinearTolerance;
// Without exact reference points a region start may lie this share of the distance off.
constexpr double kReferenceDistanceShare = 0.25;
constexpr std::size_t kRegionReference = 1;

struct ReferencePoint {
  Vec position;
  bool exact = false;
};

// A point that cannot be given counts as the origin.
ReferencePoint EdgeReferencePoint(const BodyInstanceManager& bodies, CloneEntityPair edge) {
  ReferencePoint point;
  EntityClass curveClass = EntityClass::kNone;
  if (!bodies.GetEdgeReferencePoint(edge, point.position, point.exact, curveClass)) {
    return ReferencePoint{};
  }
  return point;
}

}  // namespace

GraphMatcherBranchingManager::GraphMatcherBranchingManager(
    const CloneSampleFeatureCsysManager& csys, const BodyInstanceManager& bodies,
    const CloneFeatureFindingEnvironment& environment)
    : csys_(csys), environment_(environment), bodies_(bodies) {}

void GraphMatcherBranchingManager::ConfigureBranchingManagerForCandidate(CloneEntityPair face,
                                                                         CloneEntityPair edge) {
  candidateFace_ = face;
  candidateEdge_ = edge;
  frameValid_ = false;
}

bool GraphMatcherBranchingManager::FrameDependsOnMatch() const {
  const Method method = csys_.GetCSysConstructionMethod();
  return method == Method::kTwoCircles || method == Method::kMultiRegionOrientableSurface ||
         method == Method::kMultiRegionOrientableCurve;
}

bool GraphMatcherBranchingManager::EnsureCandidateCoordinateSystem(
    const CloneEntityPairMap* faces, const CloneEntityPairMap* edges) {
  const bool dependsOnMatch = FrameDependsOnMatch();
  if (frameValid_ && !dependsOnMatch) return true;
  std::vector<CloneEntityPair> entities = {candidateFace_, candidateEdge_};
  if (faces && edges && dependsOnMatch &&
      !csys_.GetCandidateReferenceEntities(*faces, *edges, entities)) {
    frameValid_ = false;
    return false;
  }
  frameValid_ = csys_.GenerateCandidateCoordinateSystem(entities, origin_, z_, x_);
  if (frameValid_) y_ = Dir::Cross(x_, z_);
  return frameValid_;
}

bool GraphMatcherBranchingManager::GetCandidateTransforms(std::vector<Xform>& transforms,
                                                          const CloneEntityPairMap& faces,
                                                          const CloneEntityPairMap& edges) {
  if (!EnsureCandidateCoordinateSystem(&faces, &edges)) return false;
  // Under the ellipse method this reverses the kept x, so the next solution gets the other order.
  return csys_.GetCandidateTransformUsingCandidateCsys(origin_, z_, x_, transforms);
}

bool GraphMatcherBranchingManager::IsRegionReady(const CloneEntityPairMap& faces,
                                                 const CloneEntityPairMap& edges) const {
  if (csys_.GetCSysConstructionMethod() != Method::kTwoCircles) return true;
  return csys_.AreSampleReferenceEntitiesMapped(faces, edges);
}

void GraphMatcherBranchingManager::FilterCandidatesByGeometryClass(
    Tag face, Tag edge, std::vector<Start>& starts) const {
  SLBUtils kernel;
  const EntityClass faceClass = kernel.GetGeometricClass(face);
  const EntityClass edgeClass = kernel.GetGeometricClass(edge);
  std::erase_if(starts, [&](const Start& start) {
    return kernel.GetGeometricClass(start.first.first) != faceClass ||
           kernel.GetGeometricClass(start.second.first) != edgeClass;
  });
}

std::vector<GraphMatcherBranchingManager::Start> GraphMatcherBranchingManager::GetAllStarts()
    const {
  std::vector<CloneFeatureCandidate> candidates;
  environment_.GetAllFaceEdgeCandidates(candidates);
  std::vector<Start> starts;
  for (const CloneFeatureCandidate& c : candidates) {
    starts.push_back({{c.faceTag, c.faceInstance}, {c.edgeTag, c.edgeInstance}});
  }
  return starts;
}

bool GraphMatcherBranchingManager::GetNextRegionCandidates(CloneEntityPair sampleFace,
                                                           CloneEntityPair sampleEdge,
                                                           std::vector<Start>& starts,
                                                           const CloneEntityPairMap& faces,
                                                           const CloneEntityPairMap& edges) {
  Vec origin;
  Dir x;
  Dir y;
  Dir z;
  if (!csys_.GetSampleCoordinateSystem(origin, x, y, z)) return false;
  if (EnsureCandidateCoordinateSystem(&faces, &edges)) {
    AlignedBox target;
    if (!environment_.GetEntityGlobalBox(sampleEdge, target)) return false;
    target.EnsureMinimumSize(kMinimumRegionBoxSize);
    target.TransformBetweenFrames(origin, x, y, z, origin_, x_, y_, z_);
    return GetStartsInTargetBox(target, starts);
  }
  const Method method = csys_.GetCSysConstructionMethod();
  if (method != Method::kMultiRegionOrientableSurface &&
      method != Method::kMultiRegionOrientableCurve) {
    return false;
  }
  return GetStartsAtReferenceDistance(sampleFace, sampleEdge, starts, edges);
}

// Where the sample's region start lands when the sample frame is laid on the candidate's.
bool GraphMatcherBranchingManager::GetStartsInTargetBox(const AlignedBox& target,
                                                        std::vector<Start>& starts) const {
  for (const Start& start : GetAllStarts()) {
    AlignedBox box;  // An edge without a box counts as the origin.
    environment_.GetEntityGlobalBox(start.second, box);
    if (target.Intersects(box)) starts.push_back(start);
  }
  return true;
}

// Before the candidate frame can be made: starts as far from the mapped reference edge as the
// sample's region start is from the sample's.
bool GraphMatcherBranchingManager::GetStartsAtReferenceDistance(
    CloneEntityPair sampleFace, CloneEntityPair sampleEdge, std::vector<Start>& starts,
    const CloneEntityPairMap& edges) const {
  const CloneEntityPair reference = csys_.TestGetSampleReferenceEntities().at(kRegionReference);
  const auto image = edges.find(reference);
  if (image == edges.end() || !SLBUtils().IsEdge(image->second.first)) return false;
  const ReferencePoint a = EdgeReferencePoint(bodies_, reference);
  const ReferencePoint b = EdgeReferencePoint(bodies_, sampleEdge);
  const double sampleDistance = a.position.DistanceTo(b.position);
  const bool bothExact = a.exact && b.exact;
  std::vector<Start> candidates = GetAllStarts();
  FilterCandidatesByGeometryClass(sampleFace.first, sampleEdge.first, candidates);
  const Vec mapped = EdgeReferencePoint(bodies_, image->second).position;
  for (const Start& start : candidates) {
    const double distance = mapped.DistanceTo(EdgeReferencePoint(bodies_, start.second).position);
    const bool kept =
        bothExact ? IsLinearEqual(distance, sampleDistance)
                  : std::abs(distance - sampleDistance) < kReferenceDistanceShare * sampleDistance;
    if (kept) starts.push_back(start);
  }
  return true;
}

}  // namespace ZELMOUNIT017
