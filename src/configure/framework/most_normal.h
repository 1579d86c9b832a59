#pragma once

// The face at each end of a directed distance whose orientation best matches the distance's
// direction: the face that carries the distance when a point-like end (a vertex, a virtual vertex
// or a construction point) moves. The application's end data decides when it names exactly one
// defining entity; otherwise the faces around the end are scored by the angle between their
// normal (or axis) and the direction, and only a unique best score answers.
//
// Static members only; nothing is kept between calls. Every failure is a false answer.

#include <map>
#include <vector>

#include "foundation/ref_def_pair.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

class ReferenceBase;
class Relation;

class MostNormal {
 public:
  using DirectionMap = std::map<RefDefPair, Dir, RefDefPairLessThan>;

  // True only for a directed distance with a most-normal face at both ends; then the ends are the
  // pairs of references 0 and 1. Each most-normal output is written as soon as its own end
  // succeeds, even when the other fails; the ends only on success.
  static bool GetMostNormalFaces(Relation* relation, RefDefPair& end0, RefDefPair& mostNormal0,
                                 RefDefPair& end1, RefDefPair& mostNormal1);

 private:
  friend class MostNormalTester;

  static bool GetMostNormalFaceAtRelationEnd(Relation* relation, ReferenceBase* end,
                                             ReferenceBase* direction, RefDefPair& out);
  static bool RelationEndDataPresentForEndReference(Relation* relation, ReferenceBase* end);
  // Appends the boundary and axis records of the end; true when exactly one was appended.
  static bool CanFindMostNormalBehaviourFromRelationEndData(Relation* relation, ReferenceBase* end,
                                                            std::vector<ReferenceBase*>& boundary,
                                                            std::vector<ReferenceBase*>& axis);
  static bool RelationEndGetDefiningDirection(ReferenceBase* reference, Dir& direction);
  static bool RelationEndIsVertex(ReferenceBase* reference);
  static bool RelationEndIsVirtualVertex(ReferenceBase* reference);
  static bool RelationEndIsConstructionPoint(ReferenceBase* reference);
  static bool RelationEndIsConstructionPoint(ReferenceBase* reference,
                                             std::vector<Relation*>& coincident);
  static bool RelationEndVertexGetDefiningFaces(ReferenceBase* end, DirectionMap& normals);
  static bool RelationEndVirtualVertexGetDefiningFaces(ReferenceBase* end, DirectionMap& normals);
  static bool RelationEndConstructionPointGetDefiningFaces(ReferenceBase* end,
                                                           DirectionMap& normals,
                                                           DirectionMap& axes);
  static bool RelationEndConstructionPointIsCoiToBendGeom(ReferenceBase* end,
                                                          const std::vector<Relation*>& coincident,
                                                          std::vector<RefDefPair>& bendFaces);
  static bool MostNormalRDPToReferenceDir(const Dir& direction, const DirectionMap& normals,
                                          const DirectionMap& axes, RefDefPair& out);
  // The angle between the two directions taken as lines, in [0, pi/2].
  static double AbsoluteMinRadAngleBetweenDirs(const Dir& a, const Dir& b);
};

// The private steps of MostNormal, for tests.
class MostNormalTester {
 public:
  static bool TestRelationEndDataPresentForEndReference(Relation* relation, ReferenceBase* end);
  static bool TestCanFindMostNormalBehaviourFromRelationEndData(
      Relation* relation, ReferenceBase* end, std::vector<ReferenceBase*>& boundary,
      std::vector<ReferenceBase*>& axis);
  static bool TestRelationEndGetDefiningDirection(ReferenceBase* reference, Dir& direction);
  static bool TestRelationEndIsVertex(ReferenceBase* reference);
  static bool TestRelationEndIsVirtualVertex(ReferenceBase* reference);
  static bool TestRelationEndIsConstructionPoint(ReferenceBase* reference);
  static bool TestRelationEndIsConstructionPoint(ReferenceBase* reference,
                                                 std::vector<Relation*>& coincident);
  static bool TestRelationEndVertexGetDefiningFaces(ReferenceBase* end,
                                                    MostNormal::DirectionMap& normals);
  static bool TestRelationEndVirtualVertexGetDefiningFaces(ReferenceBase* end,
                                                           MostNormal::DirectionMap& normals);
  static bool TestRelationEndConstructionPointGetDefiningFaces(ReferenceBase* end,
                                                               MostNormal::DirectionMap& normals,
                                                               MostNormal::DirectionMap& axes);
  static bool TestRelationEndConstructionPointIsCoiToBendGeom(
      ReferenceBase* end, const std::vector<Relation*>& coincident,
      std::vector<RefDefPair>& bendFaces);
  static bool TestMostNormalRDPToReferenceDir(const Dir& direction,
                                              const MostNormal::DirectionMap& normals,
                                              const MostNormal::DirectionMap& axes,
                                              RefDefPair& out);
  static double TestAbsoluteMinRadAngleBetweenDirs(const Dir& a, const Dir& b);
};

}  // namespace ZELMOUNIT017
