#pragma once

// The finding settings under which a drag carries along what an application expects to follow:
// coplanar faces, coaxial cylinders and faces tangent along an edge.

#include "zelmo/zelmo.h"

// Coplanar, coaxial and tangent faces follow, under either algorithm.
inline void FindWhatFollows(ZELMO::Interface& api, ZELMO::ConfigureAlgorithm algorithm) {
  using namespace ZELMO;
  api.SetConfigureAlgorithm(algorithm);
  if (algorithm == ConfigureAlgorithm2) {
    api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased);
    GeometricFindData levels;
    api.GetGeometricFindData(levels);
    levels.SetFindLevel(GeometricFindRelationshipTypeIdentical, GeometricFindGeometryTypePlane,
                        GeometricFindLevelAll);
    levels.SetFindLevel(GeometricFindRelationshipTypeSameAxis, GeometricFindGeometryTypeCylinder,
                        GeometricFindLevelAll);
    for (GeometricFindGeometryType type :
         {GeometricFindGeometryTypePlane, GeometricFindGeometryTypeCylinder}) {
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
  api.SetFindRelationGeometryOption(FindRelationTypeTangentAtEdge, FindGeometryTypePlane,
                                    FindGeometryTypeCylinderPartial, 1);
}
