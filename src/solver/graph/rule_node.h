#pragma once

#include <vector>

#include "solver/graph/node.h"

namespace ZELMOUNIT017 {

class Bond;
struct DimSysRuleData;

// A wish that the solver grants unless it would block a driver. One with several components is
// composite, and is imposed whole or not at all.
class RuleNode final : public Node {
 public:
  using GNodeArrays = std::vector<std::vector<GNode*>>;

  // The three lists have an entry for each component. A direction counts only for a translation
  // or a relative angle. Autodefine takes the lowest priority first.
  static RuleNode* Create(DimSys* dimSys, const GNodeArrays& geometries,
                          const std::vector<DimSysRuleType>& types,
                          const std::vector<Vec>& directions, double priority);

  // Adds the geometries to the solver, and describes one component.
  static DimSysRuleData GetDimSysRuleData(const std::vector<GNode*>& geometries,
                                          DimSysRuleType type, const Vec& direction);

  DimSysNodeType GetDimSysNodeType() const override { return DimSysNodeTypeRule; }
  bool AddToGaltor() override;
  // All the geometry of at least one component is.
  bool IsConfigured() const override;
  std::string ToString() const override;

  bool IsCompositeRuleNode() const { return types_.size() > 1; }
  const GNodeArrays& GetGNodeArrays() const { return geometries_; }
  const std::vector<DimSysRuleType>& GetTypeArray() const { return types_; }
  const std::vector<Vec>& GetTranslateDirOrAxisArray() const { return directions_; }

  double GetC1Priority() const { return priority_; }
  void SetC1Priority(double priority);

  // A rule that is not composite holds only the last bond.
  void AddBond(Bond* bond);
  const std::vector<Bond*>& GetBondArray() const { return bonds_; }
  // Adds the rule as a wish for its bonds, which the 3D system refuses.
  bool AddBondRuleToGaltor();

  DimSysRuleStatus GetImposedStatus() const;
  std::string GetAbbreviatedStatusString() const;
  DimSysDNodeStatus GetDStatus() const;
  // Folds the rule into a solve status. Unlike a bond, one without a status counts as taking part,
  // though the answer is false.
  bool UpdateInputStatus(SolveStatus& status) const;
  // Whether the drivers have reached all the geometry of at least one component.
  bool HasOnlyExcitedGeometry() const;

 private:
  using Node::Node;

  GNodeArrays geometries_;
  std::vector<DimSysRuleType> types_;
  std::vector<Vec> directions_;
  std::vector<Bond*> bonds_;
  double priority_ = 0.0;
};

}  // namespace ZELMOUNIT017
