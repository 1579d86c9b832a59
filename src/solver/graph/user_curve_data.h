#pragma once

#include <map>
#include <set>

#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class Geometry;
class GeometryBase;

// How the user built a B-curve or a conic: which entities are its control or interpolation points,
// which nodes stand for those, and where it is held tangent (G1) or curvature (G2) continuous.
// Everything is keyed by the index of the point.
class DimSysUserCurveData {
 public:
  using Points = std::map<int, RefDefPair>;
  using PointGeoms = std::map<int, GeometryBase*>;

  const Points& GetControlPoints() const { return controlPoints_; }
  const Points& GetInterpolationPoints() const { return interpolationPoints_; }
  void AddControlPoint(const RefDefPair& entity, int index) { controlPoints_[index] = entity; }
  void AddInterpolationPoint(const RefDefPair& entity, int index) {
    interpolationPoints_[index] = entity;
  }

  const std::set<int>& GetG1ConstrainedIndices() const { return g1Indices_; }
  const std::set<int>& GetG2ConstrainedIndices() const { return g2Indices_; }
  void AddG1ConstrainedIndex(int index) { g1Indices_.insert(index); }
  void AddG2ConstrainedIndex(int index) { g2Indices_.insert(index); }

  // Does nothing unless `entity` is the point of that index. A control point hides an
  // interpolation point.
  void SetPointGeom(const RefDefPair& entity, int index, GeometryBase* geometry);
  // For a point that no entity stands for.
  void SetConstructionPointGeom(int index, GeometryBase* geometry) {
    pointGeoms_[index] = geometry;
  }

  const PointGeoms& GetAllPointGeoms() const { return pointGeoms_; }
  GeometryBase* GetPointGeomForIndex(int index) const;
  // Points that have no node are left out.
  PointGeoms GetControlPointGeoms() const { return GeomsOf(controlPoints_); }
  PointGeoms GetInterpolationPointGeoms() const { return GeomsOf(interpolationPoints_); }
  // The nodes of the points that are entities.
  std::map<RefDefPair, Geometry*, RefDefPairLessThan> GetReferencedPointGeoms() const;

 private:
  const RefDefPair* FindPoint(int index) const;
  PointGeoms GeomsOf(const Points& points) const;

  Points controlPoints_;
  Points interpolationPoints_;
  PointGeoms pointGeoms_;
  std::set<int> g1Indices_;
  std::set<int> g2Indices_;
};

}  // namespace ZELMOUNIT017
