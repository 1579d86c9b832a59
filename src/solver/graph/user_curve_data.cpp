/*
 * Links the points that define a curve, known by index and entity, to the geometries that stand
 * for them in the solver. Geometries are recorded by index, and the lookups join them to the
 * control and interpolation points.
 */
#include "solver/graph/user_curve_data.h"

#include "solver/graph/geometry.h"

namespace ZELMOUNIT017 {

const RefDefPair* DimSysUserCurveData::FindPoint(int index) const {
  // Control points are searched first, so they win if both maps use an index.
  for (const Points* points : {&controlPoints_, &interpolationPoints_}) {
    if (const auto found = points->find(index); found != points->end()) return &found->second;
  }
  return nullptr;
}

void DimSysUserCurveData::SetPointGeom(const RefDefPair& entity, int index,
                                       GeometryBase* geometry) {
  const RefDefPair* point = FindPoint(index);
  // A mismatched entity is ignored, which keeps a geometry from being tied to another point's
  // index.
  if (point && *point == entity) pointGeoms_[index] = geometry;
}

GeometryBase* DimSysUserCurveData::GetPointGeomForIndex(int index) const {
  const auto found = pointGeoms_.find(index);
  return found == pointGeoms_.end() ? nullptr : found->second;
}

DimSysUserCurveData::PointGeoms DimSysUserCurveData::GeomsOf(const Points& points) const {
  PointGeoms geometries;
  for (const auto& [index, entity] : points) {
    if (GeometryBase* geometry = GetPointGeomForIndex(index)) geometries[index] = geometry;
  }
  return geometries;
}

std::map<RefDefPair, Geometry*, RefDefPairLessThan> DimSysUserCurveData::GetReferencedPointGeoms()
    const {
  std::map<RefDefPair, Geometry*, RefDefPairLessThan> geometries;
  for (const auto& [index, node] : pointGeoms_) {
    const RefDefPair* point = FindPoint(index);
    auto* geometry = dynamic_cast<Geometry*>(node);
    // Points sharing one entity collapse to a single entry, and the highest index wins.
    if (point && geometry) geometries[*point] = geometry;
  }
  return geometries;
}

}  // namespace ZELMOUNIT017
