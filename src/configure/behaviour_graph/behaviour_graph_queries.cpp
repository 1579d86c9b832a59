// What objects and clusters ask of the configure manager, its solver and the interaction, asked
// through the graph, which is all they know.

#include <string>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/framework/configure_rule.h"
#include "foundation/enum_names.h"
#include "foundation/text.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/dim_sys_utils.h"
#include "zelmo/interface_manager.h"

namespace ZELMOUNIT017 {
namespace {

// Answers questions about rules, the model and the solver by forwarding them to the configure
// manager in owner_, or to the solver or interaction reached through it. A graph without an owner,
// or an owner without a solver, is a normal case: the methods then return false, zero, an unknown
// status or another neutral value. Many answers come in two parts, a return value and a reference
// argument, and the argument may be left untouched on failure, so callers set it first. Vertices
// need special care, because tipping points can hold them in the solver.
bool IsVertexEntity(const BehaviourGraph& graph, Tag entity) {
  const Interaction* interaction = graph.GetInteraction();
  return interaction && interaction->GetSLBUtils().IsVertex(entity);
}

}  // namespace

// ---- Rules ----

int BehaviourGraph::GetRuleCreationOrderID(const ConfigureRule& rule) const {
  // The creation order id is the rule's position in the manager's rule list, the same index that
  // FindRuleInArrayFromCreationOrderID takes; -1 means no owner or a rule the manager does not
  // hold.
  int position = -1;
  if (!owner_ || !owner_->GetRules().GetRulePosition(rule, position)) return -1;
  return position;
}

bool BehaviourGraph::FindRuleInArrayFromCreationOrderID(int position, ConfigureRule*& rule) const {
  if (!owner_ || position < 0) return false;
  std::vector<ConfigureRule>& rules = owner_->GetRules().GetRuleVector();
  if (position >= static_cast<int>(rules.size())) return false;
  // Points into the manager's own vector, so the pointer is good only until that vector grows or
  // is rearranged. When the method returns false, rule is not changed.
  rule = &rules[position];
  return true;
}

DimSysRuleStatus BehaviourGraph::GetRuleImposedStatus(const ConfigureRule& rule) const {
  return owner_ ? owner_->GetRuleImposedStatus(rule) : DimSysRuleStatusUnknown;
}

DimSysRuleStatus BehaviourGraph::GetRuleImposedStatusFromCreationOrderID(int position) const {
  ConfigureRule* rule = nullptr;
  // A position out of range, such as the -1 of an unknown rule, ends here as an unknown status.
  if (!FindRuleInArrayFromCreationOrderID(position, rule)) return DimSysRuleStatusUnknown;
  return GetRuleImposedStatus(*rule);
}

bool BehaviourGraph::IsRuleAttemptedInSolver(const ConfigureRule& rule, bool& attempted) const {
  // The answer is in attempted; the return value is true in either case. Without an owner the rule
  // counts as not attempted.
  attempted = owner_ && owner_->RuleHasOnlyExcitedGeometry(rule);
  return true;
}

bool BehaviourGraph::IsRuleAttemptedAndNotImposed(const ConfigureRule& rule) const {
  // A rule the configure manager does not hold has no status to speak of.
  if (GetRuleCreationOrderID(rule) < 0) return false;
  bool attempted = false;
  IsRuleAttemptedInSolver(rule, attempted);
  // An unknown status alone could also mean that the rule was not tried yet, so both conditions
  // are needed.
  return attempted && GetRuleImposedStatus(rule) == DimSysRuleStatusUnknown;
}

int BehaviourGraph::GetDroppedRuleNodeCount() const {
  const Solver* solver = owner_ ? owner_->GetSolver() : nullptr;
  return solver ? solver->GetDroppedRuleNodeCount() : 0;
}

std::string BehaviourGraph::GetRuleDebugString(int position) const {
  ConfigureRule* rule = nullptr;
  if (!FindRuleInArrayFromCreationOrderID(position, rule)) return {};
  // No check of owner_ is needed, because the lookup above succeeds only when there is one. The
  // solver can still be null.
  const Solver* solver = owner_->GetSolver();
  const DimSysRuleStatus status =
      solver ? solver->GetRuleImposedStatus(*rule) : DimSysRuleStatusUnknown;
  const std::string statusText = DimSysUtils::DimSysTypeToString(status, false);
  return FormatString("Rule %u\n%s\n(%s)", static_cast<unsigned>(GetRuleCreationOrderID(*rule)),
                      EnumToString(rule->GetType()), statusText.c_str());
}

// ---- The model ----

Interaction* BehaviourGraph::GetInteraction() const {
  return owner_ ? owner_->GetInteraction() : nullptr;
}

int BehaviourGraph::GetInterfaceVersion() const {
  const Interaction* interaction = GetInteraction();
  // Without an interaction there is no version of its own to ask for, so the interface manager's
  // current one stands in.
  return interaction ? interaction->GetInterfaceVersion()
                     : ZELMO::InterfaceManager::GetCurrentVersion();
}

bool BehaviourGraph::IsModellingPart(const ZELMOPart& part) const {
  return owner_ && owner_->IsModellingZELMOPart(part);
}

bool BehaviourGraph::IsRelationInEquation(Relation* relation) const {
  return owner_ && relation && owner_->IsRelationInEquation(relation);
}

bool BehaviourGraph::IsLeftOutAsUpdateFound(EquivalenceClass* equivalenceClass) const {
  // Once the manager reports reach, nothing is left out on this ground, whatever the object; the
  // same test guards the overload for relations.
  return owner_ && !owner_->IsReachReported() && owner_->IsUpdateFoundObject(equivalenceClass);
}

bool BehaviourGraph::IsLeftOutAsUpdateFound(Relation* relation) const {
  return owner_ && !owner_->IsReachReported() && owner_->IsUpdateCreatedRelation(relation);
}

// ---- The solver ----

bool BehaviourGraph::IsConfigured(const RefDefPair& pair, bool& configured) const {
  Solver* solver = owner_ ? owner_->GetSolver() : nullptr;
  // Here configured keeps the caller's value, so the return value must be checked or the variable
  // set beforehand.
  if (!solver) return false;
  // A vertex that tipping points hold is in the solver through them.
  if (IsVertexEntity(*this, pair.entity) &&
      !solver->GetTippingPointDataForVertex(pair.entity).empty()) {
    configured = true;
    return true;
  }
  return solver->IsConfigured(pair, configured);
}

bool BehaviourGraph::IsAbleToMove(BehaviourNode* node, bool& able) const {
  Solver* solver = owner_ ? owner_->GetSolver() : nullptr;
  if (!solver) return false;
  const RefDefPair& pair = node->GetOwningRefDefPair();
  const bool result = solver->IsAbleToMove(pair, able);
  // Two cases end here: the solver gave no answer, or it already said yes. Only a definite no goes
  // on to the rigid group.
  if (!result || able) return result;
  // A pair that cannot move by itself may still move with its rigid group; outside any group this
  // call leaves able false.
  IsRigidGroupAbleToMove(pair, able);
  if (able) return result;
  if (!IsVertexEntity(*this, pair.entity)) return false;
  bool answer = false;
  for (const TippingPointData& data : solver->GetTippingPointDataForVertex(pair.entity)) {
    answer = solver->IsTippingPointGeometryAbleToMove(data, able);
  }
  return answer;
}

bool BehaviourGraph::IsAbleToMove(const RefDefPair& pair, bool& able) const {
  Solver* solver = owner_ ? owner_->GetSolver() : nullptr;
  return solver && solver->IsAbleToMove(pair, able);
}

bool BehaviourGraph::IsAbleToMove(Tag entity, bool& able) const {
  Solver* solver = owner_ ? owner_->GetSolver() : nullptr;
  return solver && solver->IsAbleToMove(entity, able);
}

bool BehaviourGraph::IsRigidGroupAbleToMove(const RefDefPair& pair, bool& able) const {
  Solver* solver = owner_ ? owner_->GetSolver() : nullptr;
  if (!solver) return false;
  bool inRigidGroup = false;
  bool groupAble = false;
  const bool result = solver->IsRigidGroupAbleToMove(pair, inRigidGroup, groupAble);
  // able is written only for a pair in a rigid group, so a caller's earlier answer survives
  // otherwise. Inside a group the group's answer replaces it, even a true by a false.
  if (inRigidGroup) able = groupAble;
  return result;
}

int BehaviourGraph::GetFacePlateStatus(Tag face, Tag& plate) const {
  Solver* solver = owner_ ? owner_->GetSolver() : nullptr;
  return solver && solver->IsLayerFaceGovernedByPlate(face, plate) ? 1 : 0;
}

}  // namespace ZELMOUNIT017
