#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "foundation/curve_data.h"
#include "foundation/tag.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

// Intermediate results of one interaction, which tests read back through UnitAccess. They are not
// part of the undo state.
class UnitAccessData {
 public:
  // Each with the object or the solver node that it belongs to, or 0.
  using EntityRecords = std::vector<std::pair<Tag, int>>;
  using PointRecords = std::vector<std::pair<Vec, int>>;
  using TagPairs = std::vector<std::pair<Tag, Tag>>;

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

  // ---- From the solver ----

  PointRecords adaptiveLiftTippingPoints;
  EntityRecords adaptiveLiftNeighbourEntities;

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

  // ---- From comparing interactions ----

  TagPairs bodyCompareUnmatchedEntityPairs;
};

}  // namespace ZELMOUNIT017
