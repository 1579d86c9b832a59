#pragma once

// The star of a contour flange: one element per column, tied to the flange's base, so that the
// plates of one column move together and the columns follow one another.

#include "foundation/ref_def_pair.h"
#include "solver/constructions/solver_construction.h"

namespace ZELMOUNIT017 {

class ContourFlange;
class Solver;

class ContourFlangeStar final : public Star {
 public:
  ContourFlangeStar(Solver* solver, ContourFlange* flange);
  ~ContourFlangeStar() override;

  StarElement* GetStarCentre() const override;
  // Adds the plate at that position; the row count of the flange stands for its base.
  void AddPosition(int column, int row);
  // Makes both nodes and ties the non-master's to the master's within the column's element.
  void AddLinkedEntityPair(const RefDefPair& master, const RefDefPair& nonMaster, int column);
  void AddNonMasterEntity(const RefDefPair& master, const RefDefPair& nonMaster, int column);
};

}  // namespace ZELMOUNIT017
