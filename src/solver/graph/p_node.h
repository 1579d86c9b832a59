#pragma once

#include "solver/graph/node.h"

namespace ZELMOUNIT017 {

class Bond;
class GeometryBase;

// The parameter at which a bond meets a curve or a free-form surface, as a node: so that it can be
// fixed, or made equal to another.
class PNode final : public Node {
 public:
  DimSysNodeType GetDimSysNodeType() const override { return DimSysNodeTypePNode; }
  bool AddToGaltor() override;
  std::string ToString() const override { return "PNode"; }

  GeometryBase* GetPNodeGeom() const { return geometry_; }
  Bond* GetPNodeBond() const { return bond_; }

  void Fix(bool fix);
  bool IsFixed() const;
  // False, with the status unknown, for a node that is not in the solver.
  bool GetGStatus(DimSysGNodeStatus& status) const;
  std::string GetAbbreviatedStatusString() const;  // Five characters.

 private:
  friend class EqualParameterConstraint;
  friend class TypedBond;

  // Null unless the geometry has parameters and is one of the bond's.
  static PNode* Create(DimSys* dimSys, GeometryBase* geometry, Bond* bond);
  PNode(DimSys* dimSys, GeometryBase* geometry, Bond* bond)
      : Node(dimSys), geometry_(geometry), bond_(bond) {}

  GeometryBase* geometry_;
  Bond* bond_;
};

}  // namespace ZELMOUNIT017
