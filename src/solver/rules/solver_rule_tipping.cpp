// Tipping rules. A vertex that rests on other geometry may tip over an edge or stay on its
// supporting face; the configure's tipping analysis records what holds it. These rules turn those
// records into soft do-not-move wishes, so that the solver may keep the vertex and the geometry
// around it where they stand, or let them go when that would block the drive.

#include <set>

#include "configure/framework/tipping_point_data.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "solver/constructions/rigid_group.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/rules/solver_rule.h"

namespace ZELMOUNIT017 {

namespace {

// The entity of an identical class's head stands for the entity; the last such class wins.
RefDefPair HeadOfIdenticalClass(const Interaction& interaction, const RefDefPair& pair) {
  std::vector<Reference*> references;
  interaction.FindInReferenceMap(pair.entity, pair.instance, references);
  RefDefPair result = pair;
  for (const Reference* reference : references) {
    EquivalenceClass* equivalenceClass = reference->GetEquivalenceClass();
    if (!equivalenceClass || equivalenceClass->GetType() != EquivalenceClassTypeIdentical) continue;
    if (const Reference* head = equivalenceClass->GetHeadReference()) {
      result = head->GetRefDefPair();
    }
  }
  return result;
}

}  // namespace

bool SolverRule::AddTippingPointComponents(std::vector<TippingPointData>& points,
                                           const Vec& direction, Components& components) {
  std::set<GNode*, NodePtrLessThan> held;
  std::set<Tag> supportingFaces;
  std::set<Tag> adjacent;
  for (TippingPointData& point : points) {
    if (Geometry* made = point.GetCreatedGeometry(); made && held.insert(made).second) {
      components.Append({made}, DimSysRuleTypeDoNotMove, direction);
    }
    supportingFaces.insert(point.GetSupportingFace());
    adjacent.insert(point.GetAdjacentEntities().begin(), point.GetAdjacentEntities().end());
  }

  const Interaction& interaction = *solver_->GetInteraction();
  for (Tag entity : adjacent) {
    if (supportingFaces.contains(entity)) continue;
    const RefDefPair pair{entity, nullptr};
    if (!solver_->FindGeometry(pair, /*acceptShared=*/true)) {
      if (Set* set = FindRigidGroupSetOfPair(pair)) {
        components.Append({set}, DimSysRuleTypeDoNotMove, direction);
      }
      continue;
    }
    const RefDefPair standIn = HeadOfIdenticalClass(interaction, pair);
    if (supportingFaces.contains(standIn.entity)) continue;
    if (solver_->IsRigidGroupMemberWithoutGeometry(standIn)) return false;
    Geometry* node = solver_->FindGeometry(standIn, /*acceptShared=*/true);
    if (node && held.insert(node).second) {
      components.Append({node}, DimSysRuleTypeDoNotMove, direction);
    }
  }
  return true;
}

bool SolverRule::BuildVertexTippingRule(const RuleData& rule, Components& components) {
  if (rule.GetRefDefPairs().empty()) return false;
  std::vector<TippingPointData>& points =
      solver_->GetTippingPointDataForVertex(rule.GetRefDefPairs()[0].first.entity);
  Components own;
  if (!AddTippingPointComponents(points, rule.GetTranslateDirOrAxis(), own) ||
      !own.IsConsistent()) {
    return false;
  }
  components.Append(own);
  return true;
}

// How single vertices combine is left open; a vertex with records decides the outcome so far, so
// a later vertex with records can make it good again. Nothing is kept unless it ends good.
bool SolverRule::BuildTippingCompositeRule(const RuleData& rule, Components& components) {
  const Vec& direction = rule.GetTranslateDirOrAxis();
  Components own;
  bool result = true;
  for (const RuleData::Entry& entry : rule.GetRefDefPairs()) {
    std::vector<TippingPointData>& points =
        solver_->GetTippingPointDataForVertex(entry.first.entity);
    if (points.empty()) {
      if (Geometry* node = solver_->FindGeometry(entry.first, /*acceptShared=*/false)) {
        own.Append({node}, DimSysRuleTypeDoNotMove, direction);
      } else {
        result = false;
      }
      continue;
    }
    Components ofVertex;
    result = AddTippingPointComponents(points, direction, ofVertex);
    if (result) own.Append(ofVertex);
  }
  if (!result || !own.IsConsistent()) return false;
  components.Append(own);
  return true;
}

}  // namespace ZELMOUNIT017
