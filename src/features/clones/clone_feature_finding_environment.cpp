/*
 * Turns the place to be searched into starting points for graph matching, each a face together
 * with one of its edges. One of the configure calls must come first: it sets the mode, and the
 * candidate getters check that mode before they read the body indices or the listed faces. A
 * search over bodies gathers the faces of each chosen body, keeps those of the root face's
 * geometry class and expands them into edges; a search over faces expands its list directly. The
 * body manager is held by pointer and must outlive the searches.
 */
#include "features/clones/clone_feature_finding_environment.h"

#include "features/clones/body_instance_manager.h"
#include "features/clones/clone_feature_finder.h"
#include "features/clones/clone_sample_feature.h"
#include "features/clones/face_edge_graph_chain.h"
#include "foundation/aligned_box.h"
#include "foundation/assertion.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

// One candidate for each edge of the face, in the kernel's order.
void AddFaceEdgeCandidates(const CloneEntityPair& face,
                           std::vector<CloneFeatureCandidate>& candidates) {
  // A face without edges, such as a complete sphere, yields no candidate here. Face and edge carry
  // the same instance index because both belong to one placed body.
  std::vector<Tag> edges;
  SLBUtils().FaceGetEdges(face.first, edges);
  for (Tag edge : edges) candidates.push_back({face.first, face.second, edge, face.second});
}

}  // namespace

CloneFeatureFindingEnvironment::CloneFeatureFindingEnvironment(Interaction* interaction)
    : interaction_(interaction) {}

void CloneFeatureFindingEnvironment::ConfigureEnvironmentUsingBodyTagArray(
    const BodyInstanceManager& manager) {
  mode_ = Mode::kBodies;
  manager_ = &manager;
  manager.GetAllBodyIndices(bodyIndices_);
}

void CloneFeatureFindingEnvironment::ConfigureEnvironmentUsingBodyTagArray(
    const BodyInstanceManager& manager, const std::vector<int>& bodyIndices) {
  mode_ = Mode::kBodies;
  manager_ = &manager;
  bodyIndices_ = bodyIndices;
}

void CloneFeatureFindingEnvironment::ConfigureEnvironmentUsingFaces(
    const BodyInstanceManager& manager, const std::vector<CloneEntityPair>& faces) {
  mode_ = Mode::kFaces;
  manager_ = &manager;
  faces_ = faces;
}

void CloneFeatureFindingEnvironment::GetCandidates(const CloneFeatureFinderDebugData* debug,
                                                   const CloneSampleFeature& sample,
                                                   std::vector<CloneFeatureCandidate>& candidates,
                                                   ResultType& result) const {
  if (mode_ != Mode::kBodies) {
    result = ResultTypeFailure;
    return;
  }
  // A forced candidate bypasses both gathering and the class filter, so it is tested even if its
  // face is of another class than the root face.
  if (debug && debug->matchingMode) {
    candidates.push_back(debug->forcedCandidate);
    return;
  }
  std::vector<CloneEntityPair> faces;
  {
    // The inner block ends this timer before the next one starts, so gathering and filtering are
    // measured apart. Both timers are reached through the interaction, which this path therefore
    // needs.
    const ScopedTimer timer(interaction_->GetInfoCollector(), InfoCollectorType::kGetAllCandidates);
    GetAllCandidates(faces);
  }
  const ScopedTimer timer(interaction_->GetInfoCollector(), InfoCollectorType::kFilterCandidates);
  FilterCandidates(sample, faces, candidates);
}

void CloneFeatureFindingEnvironment::GetAllCandidates(std::vector<CloneEntityPair>& faces) const {
  if (mode_ != Mode::kBodies) {
    ZELMO_ASSERT(false);
    faces.insert(faces.end(), faces_.begin(), faces_.end());
    return;
  }
  // Without an interaction the faces are requested at interface version 0.
  const int version = interaction_ ? interaction_->GetInterfaceVersion() : 0;
  for (int index : bodyIndices_) {
    std::vector<Tag> bodyFaces;
    ZELMOBody(manager_->GetBody(index)).GetFaces(version, &bodyFaces, /*ownOnly=*/false);
    // The body index goes with each face, so a body placed twice contributes its faces twice: 6
    // faces at indices 0 and 2 give 12 distinct pairs.
    for (Tag face : bodyFaces) faces.emplace_back(face, index);
  }
}

void CloneFeatureFindingEnvironment::FilterCandidates(
    const CloneSampleFeature& sample, const std::vector<CloneEntityPair>& faces,
    std::vector<CloneFeatureCandidate>& candidates) const {
  const SLBUtils utils;
  const EntityClass seedClass = utils.GetGeometricClass(sample.GetGraphChain().GetRootFace().first);
  for (const CloneEntityPair& face : faces) {
    // Faces of another class are dropped before the costlier graph matching. For a planar root
    // face, a plain block passes all 6 faces with 4 edges each, so 24 candidates: each of its 12
    // edges appears once from either side.
    if (utils.GetGeometricClass(face.first) == seedClass) AddFaceEdgeCandidates(face, candidates);
  }
}

void CloneFeatureFindingEnvironment::GetCandidatesFromFaces(
    std::vector<CloneFeatureCandidate>& candidates, ResultType& result) const {
  if (mode_ != Mode::kFaces) {
    result = ResultTypeFailure;
    return;
  }
  // No class filter applies here; the listed faces are expanded as given.
  for (const CloneEntityPair& face : faces_) AddFaceEdgeCandidates(face, candidates);
}

void CloneFeatureFindingEnvironment::GetAllFaceEdgeCandidates(
    std::vector<CloneFeatureCandidate>& candidates) const {
  std::vector<CloneEntityPair> faces;
  GetAllCandidates(faces);
  for (const CloneEntityPair& face : faces) AddFaceEdgeCandidates(face, candidates);
}

bool CloneFeatureFindingEnvironment::GetEntityGlobalBox(const CloneEntityPair& entity,
                                                        AlignedBox& box) const {
  if (!SLBUtils().TopolFindBox(entity.first, box)) return false;
  // The kernel's box is in the body's own space. A null transform leaves it there, otherwise the
  // instance's placement is applied.
  if (const Xform* transform = manager_->GetTransform(entity)) box.Transform(*transform);
  return true;
}

}  // namespace ZELMOUNIT017
