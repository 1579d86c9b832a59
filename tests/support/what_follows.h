#pragma once

// The finding settings under which a drag carries along what an application expects to follow:
// coplanar faces, coaxial cylinders, and faces that meet tangentially along an edge: planes with
// cylinders, cones and tori; cones with cones; cylinders with tori; and spheres that run on from
// round faces.
//
// The second algorithm always finds them by classes. The first finds them through its table of
// relation options, or by classes as the second does when ZELMO_FIND_BY_CLASSES is set to a
// number other than 0, so that a run of real parts or random sessions can try either finder.

#include <cstdlib>
#include <limits>

#include "zelmo/zelmo.h"

// The level of a relation option that is looked for about every face a drag reaches.
inline constexpr int kEveryLevel = std::numeric_limits<int>::max();

// True when the environment asks the first algorithm to find by classes.
inline bool FindByClassesUnderEitherAlgorithm() {
  const char* text = std::getenv("ZELMO_FIND_BY_CLASSES");
  return text && *text && std::atoi(text) != 0;
}

// Coplanar, coaxial and tangent faces follow, under either algorithm.
inline void FindWhatFollows(ZELMO::Interface& api, ZELMO::ConfigureAlgorithm algorithm) {
  using namespace ZELMO;
  api.SetConfigureAlgorithm(algorithm);
  if (algorithm == ConfigureAlgorithm2 || FindByClassesUnderEitherAlgorithm()) {
    api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased);
    GeometricFindData levels;
    api.GetGeometricFindData(levels);
    levels.SetFindLevel(GeometricFindRelationshipTypeIdentical, GeometricFindGeometryTypePlane,
                        GeometricFindLevelAll);
    levels.SetFindLevel(GeometricFindRelationshipTypeSameAxis, GeometricFindGeometryTypeCylinder,
                        GeometricFindLevelAll);
    // A level is for every pair that the type takes part in. A torus or a ball that is a blend is
    // not tied to the faces it joins: the finder leaves its tangency aside, and it is made again
    // from them.
    for (GeometricFindGeometryType type :
         {GeometricFindGeometryTypePlane, GeometricFindGeometryTypeCylinder,
          GeometricFindGeometryTypeCone, GeometricFindGeometryTypeTorus,
          GeometricFindGeometryTypeSphere}) {
      levels.SetFindLevel(GeometricFindRelationshipTypeTangentAtEdge, type, GeometricFindLevelAll);
    }
    api.SetGeometricFindData(levels);
    return;
  }
  api.SetFindRelationGeometryOption(FindRelationTypeCoPlanar, FindGeometryTypePlane,
                                    FindGeometryTypePlane, 1);
  for (FindGeometryType cylinder :
       {FindGeometryTypeCylinderFull, FindGeometryTypeCylinderPartial}) {
    api.SetFindRelationGeometryOption(FindRelationTypeConcentric, cylinder, cylinder, 1);
  }
  // A plane meets a cylinder, a cone or a torus tangentially along an edge, whether the round face
  // goes only part of the way round or all of it: a bore that opens into a slot as wide as itself
  // is closed round beyond the slot, and still runs smoothly into the slot's walls. A plane touches
  // a sphere at a point, never along an edge.
  for (FindGeometryType round :
       {FindGeometryTypeCylinderFull, FindGeometryTypeCylinderPartial, FindGeometryTypeConeFull,
        FindGeometryTypeConePartial, FindGeometryTypeTorusMajorFull,
        FindGeometryTypeTorusMajorPartial}) {
    api.SetFindRelationGeometryOption(FindRelationTypeTangentAtEdge, FindGeometryTypePlane, round,
                                      1);
  }
  // Two cones meet smoothly along a ruling where a wall's rounds that run into each other are
  // chamfered: the chamfer on one round then keeps touching the chamfer on the next.
  for (FindGeometryType cone : {FindGeometryTypeConeFull, FindGeometryTypeConePartial}) {
    for (FindGeometryType other : {FindGeometryTypeConeFull, FindGeometryTypeConePartial}) {
      api.SetFindRelationGeometryOption(FindRelationTypeTangentAtEdge, cone, other, 1);
    }
  }
  // A round that turns a corner runs on smoothly into the rounds of the sides, a torus into each
  // cylinder along a circle of its tube. Found so, the corner goes with the sides as one: held one
  // by one, each face at a foot of its own, a torus could not keep to both of its cylinders.
  for (FindGeometryType torus :
       {FindGeometryTypeTorusMajorFull, FindGeometryTypeTorusMajorPartial}) {
    for (FindGeometryType cylinder :
         {FindGeometryTypeCylinderFull, FindGeometryTypeCylinderPartial}) {
      api.SetFindRelationGeometryOption(FindRelationTypeTangentAtEdge, cylinder, torus, 1);
    }
  }
  // A sphere that runs on from a round face is asked for at every level: the round end of a bore,
  // or a dome, goes with the face that it closes wherever that face is found to follow, as when it
  // is coaxial with the dragged one.
  for (FindGeometryType round :
       {FindGeometryTypeCylinderFull, FindGeometryTypeCylinderPartial, FindGeometryTypeConeFull,
        FindGeometryTypeConePartial, FindGeometryTypeTorusMajorFull,
        FindGeometryTypeTorusMajorPartial}) {
    for (FindGeometryType sphere : {FindGeometryTypeSphereFull, FindGeometryTypeSpherePartial}) {
      api.SetFindRelationGeometryOption(FindRelationTypeTangentAtEdge, round, sphere, kEveryLevel);
    }
  }
}
