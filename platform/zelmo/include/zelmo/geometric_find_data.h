#pragma once

#include "zelmo/enums.h"

namespace ZELMO {

// How much to find, for every relationship type on every type of geometry. A new record finds
// nothing. The types must lie below their enumerations' Max.
class GeometricFindData {
 public:
  GeometricFindLevel GetFindLevel(GeometricFindRelationshipType relationship,
                                  GeometricFindGeometryType geometry) const {
    return levels_[relationship][geometry];
  }
  void SetFindLevel(GeometricFindRelationshipType relationship, GeometricFindGeometryType geometry,
                    GeometricFindLevel level) {
    levels_[relationship][geometry] = level;
  }

  bool operator==(const GeometricFindData&) const = default;

 private:
  GeometricFindLevel levels_[GeometricFindRelationshipTypeMax][GeometricFindGeometryTypeMax] = {};
};

}  // namespace ZELMO
