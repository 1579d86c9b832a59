/*
 * Builds the list of entity pairs for one match, then decides for a given transform whether their
 * geometry coincides. CreateFromMaps gathers the face and edge pairs and hands them to
 * AddComparison, which reads the geometry classes and stores them with the pair.
 * PerformExactMatchTestComparisonsForXform only reads that list, so it can be asked about many
 * transforms without classifying anything again. The geometric verdict on a pair comes from
 * Coincide, which looks up the placements in the BodyInstanceManager. The object keeps a bare
 * pointer to that manager, so the manager must outlive it.
 */
#include "features/clones/clone_sample_comparisons.h"

#include "features/clones/body_instance_manager.h"
#include "features/clones/clone_sample_feature.h"
#include "features/clones/edge_element.h"
#include "features/clones/face_edge_graph_chain.h"
#include "features/clones/face_element.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

std::unique_ptr<CloneSampleComparisons> CloneSampleComparisons::CreateFromMaps(
    const CloneEntityPairMap& faces, const CloneEntityPairMap& edges,
    const BodyInstanceManager& bodies, bool exactBoundary,
    const std::vector<CloneEntityPair>& boundaryEdges, bool tooFewFaces,
    const FaceEdgeGraphChain& sampleChain, const CloneEntityPairSet& internalEdges) {
  std::unique_ptr<CloneSampleComparisons> comparisons(new CloneSampleComparisons(bodies));
  std::vector<std::pair<CloneEntityPair, CloneEntityPair>> edgePairs;
  const auto addEdge = [&](const CloneEntityPair& edge) {
    const auto image = edges.find(edge);
    // An edge with no image in the match is dropped: it adds neither a comparison nor an entry in
    // exactMatchEdges_.
    if (image != edges.end()) edgePairs.emplace_back(edge, image->second);
  };
  if (exactBoundary) {
    for (const CloneEntityPair& edge : boundaryEdges) addEdge(edge);
  } else if (tooFewFaces) {
    // The faces kept whole are matched by their whole loops, so their edges must coincide too.
    // An edge met from two such faces is compared twice.
    for (const auto& [face, image] : faces) {
      FaceElement* element = sampleChain.GetFaceElement(face);
      if (!element || !element->IsMoreInternal()) continue;
      for (const Tag edge : element->GetConnectedEdgeTags()) addEdge({edge, face.second});
    }
  }
  // A closed ring meets no vertex, so nothing else pins it down.
  SLBUtils kernel;
  for (const CloneEntityPair& edge : internalEdges) {
    if (kernel.EdgeCountVertices(edge.first) == 0) addEdge(edge);
  }

  for (const auto& [face, image] : faces) {
    comparisons->AddComparison(face, image, CloneSampleComparison::Kind::kFace);
  }
  for (const auto& [edge, image] : edgePairs) {
    // Edges follow the faces and stay in step with this list: with 4 faces and 2 edges,
    // exactMatchEdges_[0] belongs to comparisons_[4].
    comparisons->exactMatchEdges_.push_back(edge);
    comparisons->AddComparison(edge, image, CloneSampleComparison::Kind::kEdge);
  }
  return comparisons;
}

void CloneSampleComparisons::AddComparison(CloneEntityPair sample, CloneEntityPair candidate,
                                           CloneSampleComparison::Kind kind) {
  SLBUtils kernel;
  const EntityClass sampleClass = kernel.GetGeometricClass(sample.first);
  comparisons_.push_back(
      {.sample = sample,
       .candidate = candidate,
       .kind = kind,
       .sampleClass = sampleClass,
       .sameClass = kernel.GetGeometricClass(candidate.first) == sampleClass,
       .analytic = CloneSampleFeature::IsSupportedAnalyticGeometryType(sampleClass)});
}

bool CloneSampleComparisons::Coincide(const CloneSampleComparison& comparison,
                                      const Xform& xform) const {
  // From the candidate body's own coordinates into the sample body's.
  const Xform* candidatePlacement = bodies_->GetTransform(comparison.candidate);
  const Xform* samplePlacement = bodies_->GetTransform(comparison.sample);
  // Applied right to left: candidate body to common frame, candidate to sample, common frame to
  // sample body. A null placement counts as the identity.
  const Xform toSampleBody = (samplePlacement ? samplePlacement->Inverse() : Xform::Identity()) *
                             xform * (candidatePlacement ? *candidatePlacement : Xform::Identity());
  bool coincident = false;
  // A pair that cannot be compared leaves the verdict as it stands.
  if (!SLBUtils().GeomIsCoincidentUnderXform(comparison.sample.first, comparison.candidate.first,
                                             toSampleBody, coincident)) {
    return true;
  }
  return coincident;
}

bool CloneSampleComparisons::PerformExactMatchTestComparisonsForXform(Xform xform) const {
  // A class mismatch refuses the match whatever the transform, so it is looked for before the
  // kernel compares any geometry.
  for (const CloneSampleComparison& comparison : comparisons_) {
    if (!comparison.sameClass) return false;
  }
  for (const bool analyticPass : {true, false}) {
    for (const CloneSampleComparison& comparison : comparisons_) {
      if (comparison.analytic != analyticPass) continue;
      if (!Coincide(comparison, xform)) return false;
    }
  }
  // An empty list also ends here and counts as a match.
  return true;
}

}  // namespace ZELMOUNIT017
