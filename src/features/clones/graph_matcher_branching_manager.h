#pragma once

// Brings geometry into the otherwise topological graph match of one candidate. It builds the
// candidate's coordinate system (from the candidate's face and edge, or, for the multi-region and
// two-circle methods, from the images of the sample's reference entities under the current match),
// gives the candidate-to-sample transforms of a solution, and proposes where in the searched bodies
// the next disconnected region of the sample may start.
//
// Under the ellipse method every transform request reverses the kept candidate x, so the solutions
// of one candidate get the same two transforms in alternating order.

#include <utility>
#include <vector>

#include "features/clones/clone_entity_pair.h"
#include "foundation/vec.h"
#include "foundation/xform.h"

struct AlignedBox;

namespace ZELMOUNIT017 {

class BodyInstanceManager;
class CloneFeatureFindingEnvironment;
class CloneSampleFeatureCsysManager;

class GraphMatcherBranchingManager {
 public:
  // A candidate start: its face pair and its edge pair.
  using Start = std::pair<CloneEntityPair, CloneEntityPair>;

  // None is owned; all must outlive the manager.
  GraphMatcherBranchingManager(const CloneSampleFeatureCsysManager& csys,
                               const BodyInstanceManager& bodies,
                               const CloneFeatureFindingEnvironment& environment);

  // Forgets the candidate frame.
  void ConfigureBranchingManagerForCandidate(CloneEntityPair face, CloneEntityPair edge);

  // Appends the transforms of one solution; false when the candidate frame cannot be made.
  bool GetCandidateTransforms(std::vector<Xform>& transforms, const CloneEntityPairMap& faces,
                              const CloneEntityPairMap& edges);
  // The candidate starts of a region branch that begins at the sample face and edge.
  bool GetNextRegionCandidates(CloneEntityPair sampleFace, CloneEntityPair sampleEdge,
                               std::vector<Start>& starts, const CloneEntityPairMap& faces,
                               const CloneEntityPairMap& edges);
  // Makes the candidate frame when needed; the maps may be null. Whether the frame is valid.
  bool EnsureCandidateCoordinateSystem(const CloneEntityPairMap* faces,
                                       const CloneEntityPairMap* edges);
  // Whether the current maps hold what the next region needs to be placed.
  bool IsRegionReady(const CloneEntityPairMap& faces, const CloneEntityPairMap& edges) const;
  // Keeps, in order, the starts whose face and edge have the geometry classes of these.
  void FilterCandidatesByGeometryClass(Tag face, Tag edge, std::vector<Start>& starts) const;

 private:
  bool FrameDependsOnMatch() const;
  bool GetStartsInTargetBox(const AlignedBox& target, std::vector<Start>& starts) const;
  bool GetStartsAtReferenceDistance(CloneEntityPair sampleFace, CloneEntityPair sampleEdge,
                                    std::vector<Start>& starts,
                                    const CloneEntityPairMap& edges) const;
  std::vector<Start> GetAllStarts() const;

  const CloneSampleFeatureCsysManager& csys_;
  const CloneFeatureFindingEnvironment& environment_;
  const BodyInstanceManager& bodies_;
  CloneEntityPair candidateFace_{};
  CloneEntityPair candidateEdge_{};
  bool frameValid_ = false;
  Vec origin_;
  Dir x_;
  Dir y_;
  Dir z_;
};

}  // namespace ZELMOUNIT017
