#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/curve_data.h"
#include "foundation/tag.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

// How far an entity lies from the seeds in the behaviour graph.
struct BehaviourGraphEntityDepthStruct_s {
  Tag entityTag = kNullTag;
  Tag instanceTag = kNullTag;
  int largestDepthFromSeed = 0;
  int minDepthFromSeed = 0;
};

// Intermediate results of one interaction. The code that computes one writes its field here, and
// tests read it back through UnitAccess. They are not part of the undo state.
class UnitAccessData {
 public:
  // Each with the object or the solver node that it belongs to, or 0.
  using EntityRecords = std::vector<std::pair<Tag, int>>;
  using PointRecords = std::vector<std::pair<Vec, int>>;
  using TagPairs = std::vector<std::pair<Tag, Tag>>;
  using CloneMatches = std::vector<std::pair<std::pair<Tag, Tag>, std::pair<Tag, Tag>>>;

  void Clear() { *this = {}; }

  // ---- From the selection and from configure ----

  EntityRecords boundaryBlendEntities;
  std::vector<Tag> fixedPlates;
  std::set<Tag> rigidThicknessFaces;
  std::set<Tag> nonRigidThicknessFaces;
  std::map<Tag, bool> rigidIfPossibleThicknessFaces;
  std::map<Tag, bool> rigidIfPossibleWrapCutFaces;
  std::vector<Tag> hardOrtholockedFaces;
  PointRecords planarAngleRelationRotationPoints;
  std::vector<BehaviourGraphEntityDepthStruct_s> behaviourGraphEntityDepths;

  // ---- From the solver ----

  PointRecords adaptiveLiftTippingPoints;
  EntityRecords adaptiveLiftNeighbourEntities;
  EntityRecords adaptiveLiftBoundaryEntities;  // Stays empty.

  // ---- From the update ----

  std::vector<Tag> foundDataAffectedByAutoRelax;
  std::vector<Tag> sweptProfileEdges;
  std::vector<Tag> reblendEntities;
  std::vector<Tag> rechamferEntities;
  std::map<Tag, BcurveData> profileBcurveChangeData;
  std::set<Tag> edgesWithEdgeGeomData;
  // The input of the last face change: each face with the index of its change, and each change's
  // type.
  std::vector<Tag> faceChangeFaces;
  std::vector<int> faceChangeIndices;
  std::vector<int> faceChangeTypes;

  // ---- For the search for clone features. The pointers lead into the test, and may be null. ----

  bool cloneFindingIsDebugged = false;
  TagPairs cloneDebugEntities;
  TagPairs cloneExactMatchEdges;
  CloneMatches* cloneMatches = nullptr;
  std::string* cloneMatchError = nullptr;

  // ---- From comparing interactions ----

  TagPairs bodyCompareUnmatchedEntityPairs;
};

}  // namespace ZELMOUNIT017
