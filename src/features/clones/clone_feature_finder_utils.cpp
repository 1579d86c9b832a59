/*
 * Builds rigid transforms from pairs of frames and answers questions about edges as seen from a
 * face. An edge has its own direction, and a face's loop may run along it either way, so the
 * direction, start point and vertex lookups first ask whether the face's fin agrees with the edge,
 * then swap ends or signs if not. The remaining helpers sort edges by their neighbouring faces and
 * reorder or thin out lists. They keep no state between calls, and several leave their output
 * untouched when the kernel has no answer.
 */
#include "features/clones/clone_feature_finder_utils.h"

#include <algorithm>

#include "foundation/assertion.h"
#include "foundation/kernel_entity_text.h"
#include "foundation/text.h"
#include "foundation/xform.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

// x is the first direction, z the unit cross of the two, y completes the right-handed frame.
Xform FrameOf(const Vec& origin, const Dir& first, const Dir& second) {
  const Dir z = Dir::Cross(first, second);
  const Dir y = Dir::Cross(z, first);
  Xform frame;
  frame.SetFromFrame(origin, first, y, z);
  return frame;
}

// Whether the fin of the edge in the face runs with the edge; false when the face has none.
bool FinRunsWithEdge(Tag face, Tag edge) {
  // When an edge has two fins in the same face, the first one listed decides the answer.
  const SLBUtils utils;
  std::vector<Tag> fins;
  utils.EdgeGetFins(edge, fins);
  const auto fin = std::ranges::find_if(fins, [&](Tag f) { return utils.FinGetFace(f) == face; });
  return fin != fins.end() && utils.FinIsPositive(*fin);
}

}  // namespace

bool CloneFeatureFinderUtils::CalculateTransform(Xform& transform, const Vec& fromOrigin,
                                                 const Vec& toOrigin, const Dir& fromFirst,
                                                 const Dir& toFirst, const Dir& fromSecond,
                                                 const Dir& toSecond) {
  if (fromFirst.IsParallel(fromSecond)) return false;
  // The inverse takes the from-frame to the standard axes and the other factor takes those to the
  // to-frame, so origin and first direction land by construction. The second direction lands only
  // if both pairs enclose the same angle: with 90 degrees on one side and 60 on the other it ends
  // 30 degrees off, and the last check returns false.
  transform =
      FrameOf(toOrigin, toFirst, toSecond) * FrameOf(fromOrigin, fromFirst, fromSecond).Inverse();
  // Directions take the rotation alone; applying the whole transform would add the translation to
  // them.
  const Vec movedFirst = transform.rotation * Vec(fromFirst);
  const Vec movedSecond = transform.rotation * Vec(fromSecond);
  return transform.TransformedPoint(fromOrigin).IsCoincident(toOrigin) &&
         movedFirst.IsCoincident(toFirst) && movedSecond.IsCoincident(toSecond);
}

void CloneFeatureFinderUtils::CycleEdgeArrayToBeginWithEdge(Tag edge, std::vector<Tag>& edges,
                                                            bool keepEdge) {
  const auto at = std::ranges::find(edges, edge);
  ZELMO_ASSERT(at != edges.end());
  if (at == edges.end()) return;
  // With edges {a, b, c, d} and edge c, this gives {c, d, a, b} when the edge is kept and {d, a,
  // b} when it is not.
  std::vector<Tag> cycled;
  cycled.reserve(edges.size());
  if (keepEdge) cycled.push_back(edge);
  cycled.insert(cycled.end(), at + 1, edges.end());
  cycled.insert(cycled.end(), edges.begin(), at);
  edges = std::move(cycled);
}

void CloneFeatureFinderUtils::EdgeGetOrientedDirection(Tag face, Tag edge, Tag vertex,
                                                       Dir& direction) {
  const SLBUtils utils;
  Dir start;
  Dir end;
  if (!utils.EdgeFindEndTangents(edge, start, end)) return;
  std::vector<Tag> vertices;
  utils.GetEdgeVertices(edge, vertices);
  // A vertex that is not the edge's first counts as its end. On a closed edge that lists one
  // vertex for both ends, the start tangent is taken.
  const bool atStart = !vertices.empty() && vertices.front() == vertex;
  direction = atStart ? start : end;
  if (!FinRunsWithEdge(face, edge)) direction = -direction;
}

void CloneFeatureFinderUtils::EdgeGetStartingVertexPosition(Tag face, Tag edge, Vec& position) {
  const bool forward = FinRunsWithEdge(face, edge);
  std::vector<Vec> points;
  SLBUtils().EdgeGetVertexPoints(edge, points);
  ZELMO_ASSERT(points.size() >= 2);
  if (points.size() < 2) return;
  position = forward ? points[0] : points[1];
}

Tag CloneFeatureFinderUtils::GetCandidateEquivalentVertex(Tag sampleFace, Tag sampleEdge,
                                                          int sampleEnd, Tag candidateFace,
                                                          Tag candidateEdge) {
  std::vector<Tag> vertices;
  SLBUtils().GetEdgeVertices(candidateEdge, vertices);
  if (vertices.size() != 2 || vertices[0] == kNullTag || vertices[1] == kNullTag) return kNullTag;
  const bool sameSense =
      FinRunsWithEdge(sampleFace, sampleEdge) == FinRunsWithEdge(candidateFace, candidateEdge);
  // If the sample end is 0, the sample's fin runs with its edge and the candidate's runs against,
  // then sameSense is false and index 1 - 0 = 1 is used: the candidate's end vertex plays the part
  // of the sample's start.
  const int sampleIndex = sampleEnd != 0 ? 1 : 0;
  return vertices[sameSense ? sampleIndex : 1 - sampleIndex];
}

std::string CloneFeatureFinderUtils::GetDebugStringForPair(const CloneEntityPair& entity) {
  return KernelEntityToString(entity.first) + FormatString("(instance index: %d)", entity.second);
}

void CloneFeatureFinderUtils::IdentifyInternalAndBoundaryEdges(
    const std::pair<int, std::vector<Tag>>& instanceFaces, CloneEntityPairSet& internal,
    CloneEntityPairSet& boundary) {
  const SLBUtils utils;
  const auto& [instance, faces] = instanceFaces;
  const std::set<Tag> faceSet(faces.begin(), faces.end());
  // An edge between two listed faces is met once from each of them; the set keeps a single entry
  // for it.
  for (Tag face : faces) {
    std::vector<Tag> edges;
    utils.FaceGetEdges(face, edges);
    for (Tag edge : edges) {
      const Tag other = utils.EdgeGetOtherFace(face, edge);
      (faceSet.contains(other) ? internal : boundary).emplace(edge, instance);
    }
  }
}

std::vector<int> CloneFeatureFinderUtils::RemoveMinusOnesFromArray(const std::vector<int>& values) {
  std::vector<int> kept;
  // Zero is kept, being a valid index: {-1, 0, 3} becomes {0, 3}. Order is preserved.
  std::ranges::copy_if(values, std::back_inserter(kept), [](int v) { return v != -1; });
  return kept;
}

std::vector<int> CloneFeatureFinderUtils::RemoveZerosFromArray(const std::vector<int>& values) {
  std::vector<int> kept;
  // Here -1 is kept and only zeros go: {0, 2, 0, -1} becomes {2, -1}.
  std::ranges::copy_if(values, std::back_inserter(kept), [](int v) { return v != 0; });
  return kept;
}

}  // namespace ZELMOUNIT017
