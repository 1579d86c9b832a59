#pragma once

// A profile edge or vertex that scales about the scale centre of a drag-scale-value operation.
//
// Every distance or radius that grows with the scale is a non-rigid bond whose value a linear
// equation holds at its value at scale 1 times the solver's one scale-value variable; fixed
// construction lines through the scale centre keep edges parallel to themselves and vertices on
// their ray from the centre. Setting the scale value then moves everything at once.

#include <list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ordering.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "solver/constructions/solver_construction.h"

namespace ZELMOUNIT017 {

class Profile;

class SolverScaledEntity final : public SolverConstruction {
 public:
  enum SolverScaledEntityType : int {
    SolverScaledEntityTypeLinearEdge = 0,
    SolverScaledEntityTypeCircularEdge = 1,
    SolverScaledEntityTypeVertex = 2,
    SolverScaledEntityTypeBcurveEdge = 3,
  };
  using ConstructionGeometries = std::set<GeometryBase*, NodePtrLessThan>;

  // Null for an entity that is not a line, circle, point or B-curve.
  static SolverScaledEntity* Create(Solver* solver, Tag entity, const Vec& scaleCentre);
  // Builds at once.
  SolverScaledEntity(Solver* solver, SolverScaledEntityType type, Tag entity,
                     const Vec& scaleCentre);
  ~SolverScaledEntity() override;

  // For its construction lines, those of the scaled entity; true for any other node.
  bool AddSupports(GNode* node) override;
  bool AddDirectConditions(GNode* node) override;

  // Appends the bonds whose value follows the scale, and returns how many. These are the bonds
  // that the solver checks after configure and watches for the between status.
  int GetScaledBonds(std::vector<Bond*>& bonds) const;

  Tag TestGetScaledEntity() const { return entity_; }
  SolverScaledEntityType TestGetScaledEntityType() const { return type_; }
  // Every bond of the construction, in the order made.
  const std::list<Bond*>& TestGetBonds() const { return bonds_; }
  const ConstructionGeometries& TestGetConstructionGeometries() const { return constructionGeoms_; }

  // ---- Steps of the build

  // The bond's value becomes `valueAtScaleOne` times the scale value.
  void TieBondToScaleValue(Bond* bond, double valueAtScaleOne);
  void ScaleLinearEdge(GeometryBase* line, bool linked);
  void ScaleVertex(GeometryBase* point, bool linked);
  void ScaleCircularEdge();

 private:
  void Build();
  // Fixed, through a point along a direction.
  GeometryBase* MakeConstructionLine(const Vec& position, const Dir& direction,
                                     const std::string& label);
  // Hands the bond to the solver and lists it; null when it cannot be made.
  Bond* AddBond(DimSysDType type, const std::vector<GeometryBase*>& geometries, double value,
                bool rigid, const std::string& label);
  // A non-rigid bond whose value the scale value drives.
  void AddScaledBond(DimSysDType type, const std::vector<GeometryBase*>& geometries,
                     double valueAtScaleOne, const std::string& label);

  Tag entity_;
  std::vector<std::pair<Bond*, double>> scaledBonds_;
  std::list<Bond*> bonds_;
  SolverScaledEntityType type_;
  Profile* profile_ = nullptr;
  Vec scaleCentre_;
  ConstructionGeometries constructionGeoms_;
};

}  // namespace ZELMOUNIT017
