#include "options/geometric_find_options.h"

#include <algorithm>

namespace ZELMOUNIT017 {
namespace {

// A set of geometry types, one bit for each.
using Types = unsigned;

template <typename... Type>
constexpr Types Of(Type... types) {
  return ((1u << types) | ...);
}

bool Has(Types types, int type) { return (types & Of(type)) != 0; }

FindLevelTable MakeDefaultFindLevels() {
  constexpr Types plane = Of(GeometricFindGeometryTypePlane);
  constexpr Types cylinderCone =
      Of(GeometricFindGeometryTypeCylinder, GeometricFindGeometryTypeCone);
  constexpr Types torus = Of(GeometricFindGeometryTypeTorus);
  constexpr Types sphere = Of(GeometricFindGeometryTypeSphere);
  constexpr Types line = Of(GeometricFindGeometryTypeLine);
  constexpr Types point = Of(GeometricFindGeometryTypePoint);
  constexpr Types bcurve = Of(GeometricFindGeometryTypeBCurve);
  constexpr Types splines = bcurve | Of(GeometricFindGeometryTypeConic);
  constexpr Types otherCurves = splines | Of(GeometricFindGeometryTypeEllipse);
  constexpr std::pair<GeometricFindRelationshipType, Types> kNotSupported[] = {
      {GeometricFindRelationshipTypeSamePlane, cylinderCone | sphere | line | point | otherCurves},
      {GeometricFindRelationshipTypeSameAxis, plane | sphere | point | splines},
      {GeometricFindRelationshipTypeSameCentre, plane | cylinderCone | line | splines},
      {GeometricFindRelationshipTypeSameDirection, sphere | point | otherCurves},
      {GeometricFindRelationshipTypeSameShape, plane | line | point | otherCurves},
      {GeometricFindRelationshipTypePerpendicular, sphere | point | otherCurves},
      {GeometricFindRelationshipTypeLiesOnPlane, otherCurves},
      {GeometricFindRelationshipTypeLiesOnAxis, plane | otherCurves},
      {GeometricFindRelationshipTypeCoplaxis, plane | sphere | point | otherCurves},
      {GeometricFindRelationshipTypeSymmetric, splines},
      {GeometricFindRelationshipTypeTangent, point | otherCurves},
      {GeometricFindRelationshipTypeTangentAtEdge, point},
      {GeometricFindRelationshipTypeOffset, point | otherCurves},
      {GeometricFindRelationshipTypeLiesOnEdge, plane | cylinderCone | torus | sphere | bcurve},
  };

  FindLevelTable table;
  for (auto& row : table) row.fill(GeometricFindLevelNone);
  for (const auto& [relationship, types] : kNotSupported) {
    for (int type = 0; type < GeometricFindGeometryTypeMax; ++type) {
      if (Has(types, type)) table[relationship][type] = GeometricFindLevelNotSupported;
    }
  }
  return table;
}

RelationGeometryTable MakeDefaultRelationGeometryLevels() {
  constexpr Types any = ~0u;
  constexpr Types plane = Of(FindGeometryTypePlane);
  constexpr Types cylinder = Of(FindGeometryTypeCylinderFull, FindGeometryTypeCylinderPartial);
  constexpr Types cone = Of(FindGeometryTypeConeFull, FindGeometryTypeConePartial);
  constexpr Types major = Of(FindGeometryTypeTorusMajorFull, FindGeometryTypeTorusMajorPartial);
  constexpr Types minor = Of(FindGeometryTypeTorusMinorFull, FindGeometryTypeTorusMinorPartial);
  constexpr Types sphere = Of(FindGeometryTypeSphereFull, FindGeometryTypeSpherePartial);
  constexpr Types line = Of(FindGeometryTypeLinearEdge);
  constexpr Types circle = Of(FindGeometryTypeCircularEdge);
  constexpr Types revolved = cylinder | cone | major;
  constexpr Types axial = revolved | line | circle;

  RelationGeometryTable table;
  for (auto& relation : table) {
    for (auto& row : relation) row.fill(kNoSuchRelationGeometry);
  }
  const auto allow = [&table](FindRelationType relation, Types fromTypes, Types toTypes) {
    for (int from = 0; from < FindGeometryTypeMax; ++from) {
      for (int to = 0; to < FindGeometryTypeMax; ++to) {
        if (Has(fromTypes, from) && Has(toTypes, to)) table[relation][from][to] = 0;
      }
    }
  };
  allow(FindRelationTypeCoPlanar, plane | minor, any);
  allow(FindRelationTypeConcentric, axial, axial);
  allow(FindRelationTypeParallel, plane, plane | axial);
  allow(FindRelationTypePerpendicular, plane, plane | axial);
  allow(FindRelationTypeCoPlaxis, axial, any);
  allow(FindRelationTypeTangent, plane | revolved | sphere, ~minor);
  allow(FindRelationTypeTangentAtEdge, plane | sphere, revolved);
  allow(FindRelationTypeTangentAtEdge, revolved, plane | revolved | sphere);
  for (Types types : {plane, cylinder, cone, major, line, circle, sphere}) {
    allow(FindRelationTypeSymmetric, types, types);
  }
  for (Types types : {cylinder, cone, major, sphere}) allow(FindRelationTypeSimilar, types, types);
  return table;
}

template <typename Key>
std::map<Key, bool> AllOff(std::initializer_list<Key> keys) {
  std::map<Key, bool> switches;
  for (Key key : keys) switches[key] = false;
  return switches;
}

bool IsBelow(int index, int end) { return 0 <= index && index < end; }

}  // namespace

const FindLevelTable& DefaultFindLevels() {
  static const FindLevelTable table = MakeDefaultFindLevels();
  return table;
}

const RelationGeometryTable& DefaultRelationGeometryLevels() {
  static const RelationGeometryTable table = MakeDefaultRelationGeometryLevels();
  return table;
}

const std::map<RelationType, bool>& DefaultRelationTypeSwitches() {
  static const auto switches =
      AllOff({RelationTypeDistance, RelationTypeAngle, RelationTypeHalfAngle, RelationTypeRadius,
              RelationTypeMinorRadius, RelationTypeEqualRadius, RelationTypeParallel,
              RelationTypePerpendicular, RelationTypeCoincident, RelationTypeConcentric,
              RelationTypeTangent, RelationTypeFixed});
  return switches;
}

const std::map<EntityClass, bool>& DefaultGeometryTypeSwitches() {
  using enum EntityClass;
  static const auto switches =
      AllOff({kPlane, kCylinder, kCone, kSphere, kTorus, kLine, kCircle, kEllipse, kPoint});
  return switches;
}

void GeometricFindOptions::CopyTo(GeometricFindOptions* target) const {
  if (target) target->fields_ = fields_;
}

bool GeometricFindOptions::SetFindLevel(GeometricFindRelationshipType relationship,
                                        GeometricFindGeometryType geometry,
                                        GeometricFindLevel level) {
  if (GetFindLevel(relationship, geometry) == GeometricFindLevelNotSupported) return true;
  if (level == GeometricFindLevelNotSupported) return false;
  Modify().findLevels[relationship][geometry] = level;
  return true;
}

bool GeometricFindOptions::IsRelationshipTypeDesired(
    GeometricFindRelationshipType relationship) const {
  return std::ranges::any_of(fields_.findLevels[relationship], [](GeometricFindLevel level) {
    return level != GeometricFindLevelNone && level != GeometricFindLevelNotSupported;
  });
}

int GeometricFindOptions::GetRelationGeometryOption(FindRelationType relation,
                                                    FindGeometryType from,
                                                    FindGeometryType to) const {
  const bool inTable = IsBelow(relation, FindRelationTypeMax) &&
                       IsBelow(from, FindGeometryTypeMax) && IsBelow(to, FindGeometryTypeMax);
  return inTable ? fields_.relationGeometryLevels[relation][from][to] : kNoSuchRelationGeometry;
}

int GeometricFindOptions::SetRelationGeometryOption(FindRelationType relation,
                                                    FindGeometryType from, FindGeometryType to,
                                                    int level) {
  // Storing that value would take the combination out of the table for good.
  if (level == kNoSuchRelationGeometry ||
      GetRelationGeometryOption(relation, from, to) == kNoSuchRelationGeometry) {
    return kNoSuchRelationGeometry;
  }
  return Modify().relationGeometryLevels[relation][from][to] = level;
}

void GeometricFindOptions::ResetAllRelationGeometryOptions() {
  Fields& fields = Modify();
  fields.relationGeometryLevels = DefaultRelationGeometryLevels();
  fields.relationTypeSwitches = DefaultRelationTypeSwitches();
  fields.geometryTypeSwitches = DefaultGeometryTypeSwitches();
}

void GeometricFindOptions::RemoveReference(Reference* reference) {
  for (auto list : {&Fields::symmetryPlanes, &Fields::coplaxisReferences,
                    &Fields::localVirtualGeoms, &Fields::globalVirtualGeoms}) {
    if (std::ranges::count(fields_.*list, reference) > 0) std::erase(Modify().*list, reference);
  }
}

}  // namespace ZELMOUNIT017
