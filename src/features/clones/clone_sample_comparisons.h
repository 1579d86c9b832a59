#pragma once

// The exact test of one graph match. The matcher pairs the sample's faces and edges with a
// candidate's by topology; the candidate is a clone only if, under one of the candidate-to-sample
// transforms, the geometry of every paired face and of the selected paired edges coincides with the
// sample's. The list of pairs is made once for a match, with the geometry classes read then, and
// asked once for every transform of the match. Analytic pairs are compared first: they are cheap
// and most likely to refuse.

#include <memory>
#include <vector>

#include "features/clones/clone_entity_pair.h"
#include "foundation/xform.h"
#include "kernel/entity_class.h"

namespace ZELMOUNIT017 {

class BodyInstanceManager;
class FaceEdgeGraphChain;

// One pair of entities to compare.
struct CloneSampleComparison {
  enum class Kind : int { kFace = 0, kEdge = 1 };

  CloneEntityPair sample;
  CloneEntityPair candidate;
  Kind kind = Kind::kFace;
  EntityClass sampleClass = EntityClass::kNone;
  // The candidate's geometry is of the sample's class.
  bool sameClass = false;
  // Plane, cylinder, cone, sphere or torus.
  bool analytic = false;
};

class CloneSampleComparisons {
 public:
  // The faces of the match in map order, then its edges: the boundary edges when boundaries are
  // matched exactly; else, for too few faces, the edges of the faces that were kept whole; and in
  // every case the internal ring edges (closed edges without vertices).
  static std::unique_ptr<CloneSampleComparisons> CreateFromMaps(
      const CloneEntityPairMap& faces, const CloneEntityPairMap& edges,
      const BodyInstanceManager& bodies, bool exactBoundary,
      const std::vector<CloneEntityPair>& boundaryEdges, bool tooFewFaces,
      const FaceEdgeGraphChain& sampleChain, const CloneEntityPairSet& internalEdges);

  // Whether every pair coincides with the candidate moved by `xform`, a candidate-to-sample
  // transform in the common frame. A pair whose geometry cannot be compared is passed over.
  bool PerformExactMatchTestComparisonsForXform(Xform xform) const;

  // The sample edges compared, in the order of their comparisons.
  const std::vector<CloneEntityPair>& GetExactMatchEdges() const { return exactMatchEdges_; }
  const std::vector<CloneSampleComparison>& GetComparisons() const { return comparisons_; }

 private:
  explicit CloneSampleComparisons(const BodyInstanceManager& bodies) : bodies_(&bodies) {}

  void AddComparison(CloneEntityPair sample, CloneEntityPair candidate,
                     CloneSampleComparison::Kind kind);
  bool Coincide(const CloneSampleComparison& comparison, const Xform& xform) const;

  std::vector<CloneEntityPair> exactMatchEdges_;
  std::vector<CloneSampleComparison> comparisons_;
  const BodyInstanceManager* bodies_;
};

}  // namespace ZELMOUNIT017
