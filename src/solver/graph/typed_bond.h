#pragma once

#include <map>
#include <vector>

#include "foundation/ordering.h"
#include "solver/graph/geometry_base.h"
#include "solver/graph/help_data.h"

namespace ZELMOUNIT017 {

class DimSys;

// A dimension or a constraint of one type between geometries.
class TypedBond : public Node {
 public:
  using HelpDataMap = std::map<GeometryBase*, HelpData, NodePtrLessThan>;

  // The bond is not in the solver yet.
  static TypedBond* Create(DimSys* dimSys, DimSysDType type,
                           const std::vector<GeometryBase*>& geometries, double value,
                           const Vec* helpPoint = nullptr, void* galtorNode = nullptr);

  bool AddToGaltor() override;

  // Replaces the help data when `clear` is set, else adds to it.
  void SetHelpData(const HelpDataMap& helpData, bool clear);
  // False for an index outside the bond's geometries.
  bool SetDimToComponentForGeom(int index, DimSysDimensionTo component);
};

}  // namespace ZELMOUNIT017
