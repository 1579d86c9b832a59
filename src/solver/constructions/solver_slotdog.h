#pragma once

// A slotdog that configure keeps, in the solver: the faces on both sides of each tangent edge stay
// tangent to each other, and a tangent end line at two of the edges stays perpendicular to the
// faces on both sides, so that the slotdog's rule can keep the end lines parallel.

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/ordering.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "solver/constructions/solver_construction.h"

namespace ZELMOUNIT017 {

class Slotdog;

class SolverSlotdog final : public SolverConstruction {
 public:
  using ConstructionGeometries = std::set<GeometryBase*, NodePtrLessThan>;

  // A tangent edge with fewer than two faces, or end data of fewer than three entries, throws the
  // standard out-of-range error.
  static SolverSlotdog* Create(Solver* solver, const Slotdog& slotdog);
  ~SolverSlotdog() override;

  bool AddSupports(GNode*) override { return true; }
  bool AddDirectConditions(GNode*) override { return true; }

  // Appends the end lines in edge-tag order.
  void GetTangentEndLines(std::vector<GeometryBase*>& lines) const;
  int GetSlotdogKey() const { return key_; }
  const std::list<Bond*>& TestGetBonds() const { return bonds_; }

  bool MakeTangentBonds(const Slotdog& slotdog);
  bool MakeTangentEndLines(const Slotdog& slotdog);
  bool MakeTangentEndLine(Tag edge, const Vec& point, const Dir& direction);

 private:
  explicit SolverSlotdog(Solver* solver) : SolverConstruction(solver) {}

  // A bond that adds itself to the solver, listed.
  void AddBond(DimSysDType type, GeometryBase* first, GeometryBase* second,
               const std::string& label);

  std::list<Bond*> bonds_;
  std::map<Tag, GeometryBase*> tangentEndLines_;
  ConstructionGeometries constructionGeoms_;
  int key_ = 0;
};

}  // namespace ZELMOUNIT017
