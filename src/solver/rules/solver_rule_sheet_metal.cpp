// Rules that hold sheet-metal constructions: a plate held by its construction geometry at a
// connector, thickness faces kept rigid with their plate or with a wrap cut's flattened space, a
// wrap cut's bend axis kept with its copy, the plane of a general-corner row kept from turning, a
// slotdog's connector lines kept parallel, and a face kept at its distance from a bend end cap.

#include "foundation/tag_manager.h"
#include "kernel/slb_utils.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction.h"
#include "solver/constructions/plate.h"
#include "solver/constructions/solver_slotdog.h"
#include "solver/constructions/solver_wrap_cut.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"
#include "solver/rules/solver_rule.h"
#include "toolkit/items.h"

namespace ZELMOUNIT017 {

namespace {

// Turns what a rule refers to into solver geometry and appends it, with a rule type, to the
// caller's components. The lookups go through solver_, and a builder returns false when a piece it
// needs cannot be found. The coincidence rules pair a geometry with its copy or its flattened
// counterpart, so that the two stay together; the bend end cap rule first makes a plane of its own
// to measure from. Both wrap-cut rules start here, going from the rule's tag to the model's wrap
// cut and on to the solver's, with null when a step fails.
SolverWrapCut* FindWrapCutOfRule(Solver& solver, const RuleData& rule) {
  if (!rule.GetConnector() || !rule.GetWrapCut()) return nullptr;
  TagManager* tags = solver.GetInteraction()->GetTagManager();
  // The cast also gives null when the tag belongs to an entity of another kind, so the solver is
  // asked only about a real wrap cut.
  auto* wrapCut =
      tags ? dynamic_cast<WrapCut*>(tags->FindTaggedEntityFromTag(rule.GetWrapCut())) : nullptr;
  return wrapCut ? solver.FindSolverWrapCut(wrapCut) : nullptr;
}

}  // namespace

bool SolverRule::BuildConnectorPlaneRule(const RuleData& rule, Components& components) {
  if (!solver_ || !solver_->GetInteraction()) return false;
  const RuleData::Entries& entries = rule.GetRefDefPairs();
  // Type and direction are handed to the gathering call and then on to Append, so both must be set
  // before that call.
  DimSysRuleType type = DimSysRuleTypeDoNotMove;
  Vec direction = rule.GetTranslateDirOrAxis();
  GNodeList nodes;
  const bool result = GatherConstructionRuleNodes(rule, type, direction, nodes);
  if (!result) return false;
  Plate* plate = solver_->FindPlate(entries[0].first.entity);
  // With a single entry the joint stays the null tag, and the gathered nodes are used as they are.
  const Tag joint = entries.size() > 1 ? entries[1].first.entity : kNullTag;
  if (plate && !nodes.empty() && ToolkitIsJoint(solver_->GetInterfaceVersion(), joint)) {
    if (GeometryBase* construction = plate->GetConnectorConstructionGeometry(joint)) {
      // Only the first node gives way to the plate's construction geometry at this joint; further
      // nodes keep their places. Without such a geometry the gathered node stays.
      nodes[0] = construction;
    }
  }
  components.Append(std::move(nodes), type, direction);
  return true;
}

bool SolverRule::BuildThicknessFaceRigidToPlateRule(const RuleData& rule, Components& components) {
  if (rule.GetRefDefPairs().empty()) return false;
  Interaction* interaction = solver_->GetInteraction();
  for (const RuleData::Entry& entry : rule.GetRefDefPairs()) {
    const Tag face = entry.first.entity;
    // Other faces are passed over and do not make the rule fail. Of three entries with one
    // thickness face, one pair is appended.
    if (!interaction->FaceIsThicknessFace(face)) continue;
    Plate* plate = solver_->FindPlate(interaction->FaceGetPlate(face));
    GeometryBase* faceGeometry = nullptr;
    GeometryBase* copy = nullptr;
    // A plate may answer without the face's geometry or copy; a rule node cannot hold nothing.
    if (!plate || !plate->GetThicknessFaceAndCopyGeometries(face, faceGeometry, copy) ||
        !faceGeometry || !copy) {
      return false;
    }
    components.Append({faceGeometry, copy}, DimSysRuleTypeKeepCoincident,
                      rule.GetTranslateDirOrAxis());
  }
  return true;
}

bool SolverRule::BuildGeneralCornerRowPlaneRule(const RuleData& rule, Components& components) {
  const RuleData::Entries& entries = rule.GetRefDefPairs();
  if (entries.size() < 2) return false;
  // The plane is looked up by the first two connectors together, so neither is enough alone; later
  // entries play no part.
  GeometryBase* plane = solver_->FindPlaneForGeneralCornerRowConnectors(
      {entries[0].first.entity, entries[1].first.entity});
  if (!plane) return false;
  components.Append({plane}, DimSysRuleTypeDoNotRotate, rule.GetTranslateDirOrAxis());
  return true;
}

bool SolverRule::BuildSlotdogConnectorsParallelRule(const RuleData& rule, Components& components) {
  std::vector<GeometryBase*> lines;
  // Without a slotdog the list stays empty and the rule still counts as built.
  if (SolverSlotdog* slotdog = rule.GetSlotdog()) slotdog->GetTangentEndLines(lines);
  components.Append(GNodeList(lines.begin(), lines.end()), DimSysRuleTypeKeepParallel, Vec());
  return true;
}

bool SolverRule::BuildThicknessFaceRigidToConnectorRule(const RuleData& rule,
                                                        Components& components) {
  if (rule.GetRefDefPairs().size() != 1) return false;
  SolverWrapCut* wrapCut = FindWrapCutOfRule(*solver_, rule);
  if (!wrapCut) return false;
  const Tag face = rule.GetRefDefPairs()[0].first.entity;
  GeometryBase* faceGeometry = nullptr;
  GeometryBase* copy = nullptr;
  if (!wrapCut->GetThicknessFaceAndCopyGeometries(face, faceGeometry, copy)) return false;
  // The face's own geometry is an input here, so it has to be fetched first. The rule then ties
  // the face to its counterpart in flattened space.
  GeometryBase* flattened =
      wrapCut->GetOrMakeGeometryForSLBEntityInFlattenedSpace(face, faceGeometry);
  if (!flattened) return false;
  components.Append({faceGeometry, flattened}, DimSysRuleTypeKeepCoincident,
                    rule.GetTranslateDirOrAxis());
  return true;
}

bool SolverRule::BuildWrapCutRigidToConnectorRule(const RuleData& rule, Components& components) {
  SolverWrapCut* wrapCut = FindWrapCutOfRule(*solver_, rule);
  if (!wrapCut) return false;
  GeometryBase* axis = nullptr;
  GeometryBase* copy = nullptr;
  if (!wrapCut->GetBehaviourSetAxisAndCopyForConnector(rule.GetConnector(), axis, copy) || !axis ||
      !copy) {
    return false;
  }
  components.Append({axis, copy}, DimSysRuleTypeKeepCoincident, rule.GetTranslateDirOrAxis());
  return true;
}

bool SolverRule::BuildBendEndCapRule(const RuleData& rule, Components& components) {
  const RuleData::Entries& entries = rule.GetRefDefPairs();
  if (entries.size() < 2) return false;
  const SLBUtils& kernel = solver_->GetInteraction()->GetSLBUtils();
  Tag face = kNullTag;
  Tag edge = kNullTag;
  // The two entries may come in either order. Only the first is tested, and the second is taken to
  // be the other kind.
  if (kernel.IsFace(entries[0].first.entity)) {
    face = entries[0].first.entity;
    edge = entries[1].first.entity;
  } else if (kernel.IsEdge(entries[0].first.entity)) {
    edge = entries[0].first.entity;
    face = entries[1].first.entity;
  } else {
    // The rule is made only for a face and an edge.
    return false;
  }
  Geometry* faceNode = solver_->GetOrMakeGeometry({face, nullptr}, true, false);
  GeometryBase* line = solver_->FindConstructionLineForBendEndCapIntersectionEdge(edge);
  if (!faceNode || !line) return false;
  faceNode->AddToGaltor();
  Vec location;
  Dir normal;
  if (!line->GetLocation(location, true)) return false;
  kernel.GetGeometryData(face, {.direction = &normal});
  // The plane takes its position from the construction line and its normal from the face, so it is
  // parallel to the face. For a face at z = 0 with normal (0, 0, 1) and a line located at z = 5,
  // the plane lies at z = 5.
  GPlane* plane = GPlane::Create(solver_->GetDimSys(), location, normal);
  if (!plane) return false;
  plane->AddToGaltor();
  // Ties the plane to the line; without this bond the distance rule below would hold the face to a
  // plane that has no link to the bend end cap.
  AddBond(DimSysDTypeCoincident, {plane, line});
  components.Append({faceNode, plane}, DimSysRuleTypeKeepDistance, Vec());
  return true;
}

}  // namespace ZELMOUNIT017
