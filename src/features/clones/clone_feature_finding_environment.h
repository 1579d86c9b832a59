#pragma once

// Where a clone search looks: a list of placed bodies (the finder's search) or a list of faces
// (the sample's search for its own symmetries). It turns those into candidates, the face-edge
// pairs at which the sample's graph matching may start.

#include <vector>

#include "features/clones/clone_entity_pair.h"
#include "features/clones/clone_feature_candidate.h"
#include "foundation/api_enums.h"

struct AlignedBox;

namespace ZELMOUNIT017 {

class BodyInstanceManager;
class CloneSampleFeature;
class Interaction;
struct CloneFeatureFinderDebugData;

class CloneFeatureFindingEnvironment {
 public:
  enum class Mode { kNotConfigured = 0, kBodies = 1, kFaces = 2 };

  explicit CloneFeatureFindingEnvironment(Interaction* interaction);

  // Searches every body of the manager.
  void ConfigureEnvironmentUsingBodyTagArray(const BodyInstanceManager& manager);
  void ConfigureEnvironmentUsingBodyTagArray(const BodyInstanceManager& manager,
                                             const std::vector<int>& bodyIndices);
  void ConfigureEnvironmentUsingFaces(const BodyInstanceManager& manager,
                                      const std::vector<CloneEntityPair>& faces);

  Mode GetMode() const { return mode_; }
  const BodyInstanceManager* GetBodyInstanceManager() const { return manager_; }

  // Appends the candidates of a search over bodies: one for each edge of each face of the seed
  // face's geometry class. Result 5 unless configured with bodies. In matching mode the debug
  // data's forced candidate is the only one.
  void GetCandidates(const CloneFeatureFinderDebugData* debug, const CloneSampleFeature& sample,
                     std::vector<CloneFeatureCandidate>& candidates, ResultType& result) const;
  // Every face searched, in the kernel's order, body by body.
  void GetAllCandidates(std::vector<CloneEntityPair>& faces) const;
  // Keeps the faces of the class of the sample's root face, one candidate per edge.
  void FilterCandidates(const CloneSampleFeature& sample, const std::vector<CloneEntityPair>& faces,
                        std::vector<CloneFeatureCandidate>& candidates) const;
  // One candidate per edge of each listed face; result 5 unless configured with faces.
  void GetCandidatesFromFaces(std::vector<CloneFeatureCandidate>& candidates,
                              ResultType& result) const;
  // A candidate for every edge of every face searched, whatever its class.
  void GetAllFaceEdgeCandidates(std::vector<CloneFeatureCandidate>& candidates) const;
  // The entity's kernel box carried into the common frame. False when the kernel has none.
  bool GetEntityGlobalBox(const CloneEntityPair& entity, AlignedBox& box) const;

 private:
  Interaction* interaction_;
  Mode mode_ = Mode::kNotConfigured;
  const BodyInstanceManager* manager_ = nullptr;
  std::vector<int> bodyIndices_;
  std::vector<CloneEntityPair> faces_;
};

}  // namespace ZELMOUNIT017
