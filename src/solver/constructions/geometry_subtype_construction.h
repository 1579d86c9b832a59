#pragma once

// Construction geometry that stands for a component of an entity: the centre of a circle, sphere
// or torus, the axis of anything round, the apex of a cone, the plane of a circle or of a torus's
// spine. Each component is a point, line, plane or circle node bonded to the entity's node, so that
// it follows the entity in every solve and never pushes it.
//
// The solver keeps the constructions, and a map from (ref-def pair, subtype) to the geometry made,
// so that each component is made once per solve.
//
// What each subtype gives, by the type of the entity's node:
//   centre:  circle, ellipse - centre point, with the circle's plane
//            cylinder        - axis line
//            sphere          - centre point
//            torus           - centre point, with the spine circle and the spine plane
//            cone            - apex point, with the axis line
//   axis:    anything round  - axis line
//   plane:   circle          - the circle's plane
//            torus           - spine plane, with the spine circle
// Anything else has no construction.

#include <vector>

#include "finding/geometry_data.h"
#include "solver/constructions/solver_construction.h"

namespace ZELMOUNIT017 {

class GeometrySubtypeConstruction final : public SolverConstruction {
 public:
  using Geometries = std::vector<GeometryBase*>;

  // Null for a type and subtype without construction, or when the base node's data cannot be read.
  static GeometrySubtypeConstruction* Create(Solver* solver, GeometryBase* base,
                                             GeometrySubtype subtype);

  // Both forward to the base node.
  bool AddSupports(GNode* node) override;
  bool AddDirectConditions(GNode* node) override;

  GeometryBase* GetBaseGeometry() const { return base_; }
  GeometrySubtype GetSubtype() const { return subtype_; }
  GeometryBase* GetMainGeometry() const { return main_; }
  const Geometries& GetOtherGeometries() const { return others_; }

  // ---- The makers. Each adds its nodes to the solver as it makes them, and appends the further
  // nodes to `others`. Nodes and bonds made before a failure stay in the graph.

  static bool MakeAxisLine(Solver* solver, GeometryBase* base, GeometryBase*& main,
                           Geometries& others);
  // `plane` is the circle's plane when the caller has one; else one is made.
  static bool MakeCircleCentre(Solver* solver, GeometryBase* base, GeometryBase*& main,
                               Geometries& others, GeometryBase* plane = nullptr);
  static bool MakeCirclePlane(Solver* solver, GeometryBase* base, GeometryBase*& main,
                              Geometries& others);
  static bool MakeConeApex(Solver* solver, GeometryBase* base, GeometryBase*& main,
                           Geometries& others);
  static bool MakeSphereCentre(Solver* solver, GeometryBase* base, GeometryBase*& main,
                               Geometries& others);
  static bool MakeTorusCentre(Solver* solver, GeometryBase* base, GeometryBase*& main,
                              Geometries& others);
  static bool MakeTorusPlane(Solver* solver, GeometryBase* base, GeometryBase*& main,
                             Geometries& others);

 private:
  GeometrySubtypeConstruction(Solver* solver, GeometryBase* base, GeometrySubtype subtype,
                              GeometryBase* main, Geometries others);

  GeometryBase* base_;
  GeometrySubtype subtype_;
  GeometryBase* main_;
  Geometries others_;
};

}  // namespace ZELMOUNIT017
