#pragma once

// Small geometric and list helpers shared by the steps of clone finding.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "features/clones/clone_entity_pair.h"
#include "foundation/api_enums.h"

struct Dir;
struct Vec;
struct Xform;

namespace ZELMOUNIT017 {

class CloneFeatureFinderUtils {
 public:
  // The transform that carries the frame (fromOrigin, fromFirst, fromSecond) onto the frame
  // (toOrigin, toFirst, toSecond); each frame's x is its first direction and its z the unit
  // cross of the two. False, with `transform` untouched, when the from-directions are parallel;
  // false, with `transform` set, when it does not carry all three onto their partners (the two
  // pairs enclose different angles).
  static bool CalculateTransform(Xform& transform, const Vec& fromOrigin, const Vec& toOrigin,
                                 const Dir& fromFirst, const Dir& toFirst, const Dir& fromSecond,
                                 const Dir& toSecond);
  // Rotates `edges` to start after the first occurrence of `edge`, which must be present; with
  // `keepEdge` the edge itself leads.
  static void CycleEdgeArrayToBeginWithEdge(Tag edge, std::vector<Tag>& edges, bool keepEdge);
  // The direction in which the edge leaves `vertex` as the face's loop runs. `direction` is left
  // alone when the kernel gives no tangents.
  static void EdgeGetOrientedDirection(Tag face, Tag edge, Tag vertex, Dir& direction);
  // Where the edge starts as the face's loop runs.
  static void EdgeGetStartingVertexPosition(Tag face, Tag edge, Vec& position);
  // The vertex of the candidate edge that corresponds to the sample edge's vertex at `sampleEnd`
  // (0 start, 1 end), taking both fins' senses into account; 0 for an edge without two vertices.
  static Tag GetCandidateEquivalentVertex(Tag sampleFace, Tag sampleEdge, int sampleEnd,
                                          Tag candidateFace, Tag candidateEdge);
  static std::string GetDebugStringForPair(const CloneEntityPair& entity);
  // Sorts the edges of the faces (all of one placement): an edge whose other face is one of them
  // is internal, any other edge a boundary edge.
  static void IdentifyInternalAndBoundaryEdges(
      const std::pair<int, std::vector<Tag>>& instanceFaces, CloneEntityPairSet& internal,
      CloneEntityPairSet& boundary);
  static std::vector<int> RemoveMinusOnesFromArray(const std::vector<int>& values);
  static std::vector<int> RemoveZerosFromArray(const std::vector<int>& values);
  static bool ResultOk(ResultType result) { return result == ResultTypeOk; }
};

}  // namespace ZELMOUNIT017
