// Small requests that keep the solver's maps in step with the model between builds: entities that
// now stand where others stood, relations taken out again, sets handed over by configure, and the
// answers that callers read from the solver's equivalence classes and held constructions.
//
// None of these solves. Absent keys and refused tag changes leave everything as it was.

#include <optional>

#include "configure/algorithm2/configure_callback_handler.h"
#include "configure/framework/configure_rule.h"
#include "foundation/assertion.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "solver/constructions/rigid_group.h"
#include "solver/constructions/solver_height_locked_bcurve.h"
#include "solver/core/qzh_emulator.h"
#include "solver/core/solver.h"
#include "solver/core/solver_equivalence_class.h"
#include "solver/core/solver_kernel.h"
#include "solver/core/solver_relation.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/late_geometry.h"
#include "solver/graph/loop_nodes.h"
#include "solver/graph/set.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/solver_evaluate.h"
#include "solver/rules/solver_rule.h"

namespace ZELMOUNIT017 {

// ---- Entities that now stand where others stood

void Solver::NotifyReferenceEntitySwapped(Tag oldEntity, Reference* reference) {
  // The new pair is read from the reference, so the reference must already name the new entity
  // when this is called. Every early return leaves the map untouched.
  if (!reference || geometries_.empty()) return;
  const RefDefPair newPair = reference->GetRefDefPair();
  // A swap changes the entity but not the instance, so the old key is rebuilt from the old entity
  // and the instance that the reference names now.
  const RefDefPair oldPair{oldEntity, newPair.instance};
  auto old = geometries_.find(oldPair);
  if (old == geometries_.end() || !old->second) return;
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  Geometry* node = old->second;
  // The key and the node's own tag can differ. Unless the old entity is a vertex, a node that
  // carries another tag does not stand for that entity and is left alone.
  if (node->GetEntityTag() != oldEntity && !kernel.IsVertex(oldEntity)) return;
  if (auto existing = geometries_.find(newPair);
      existing != geometries_.end() && existing->second) {
    // An entry under the new key counts only if its node carries the new entity's tag or the
    // entity is a vertex. Any other entry there is overwritten by the last line.
    if (existing->second->GetEntityTag() == newPair.entity || kernel.IsVertex(newPair.entity)) {
      return;  // The new entity has a node of its own already.
    }
  }
  auto* late = dynamic_cast<LateGeometry*>(node);
  // The order of the tests matters: SwapEntityTag changes the node, so it runs only once the node
  // is known to be a LateGeometry that carries the old tag. If it refuses, the old key still leads
  // to the node.
  if (!late || late->GetEntityTag() != oldEntity ||
      !late->SwapEntityTag(reference->GetEntityTag())) {
    ZELMO_ASSERT(!"a swapped entity's node cannot follow it");
    return;
  }
  // Only the map entry goes; the node lives on under its new key. The iterator is used up before
  // the map is written again.
  geometries_.erase(old);
  geometries_[newPair] = node;
}

// Ties a newly made bend face to the cylinder node that was waiting for it. The entity is matched
// against the construction's inner reference, then its outer one, and the matching cylinder of the
// connector takes the tag.
void Solver::NotifyCallbackBendConstructionEntityCreated(Tag entity,
                                                         BendConstruction* construction) {
  if (!construction) return;
  auto found = connectors_.find(construction->GetConnector());
  if (found == connectors_.end() || !found->second) return;
  Connector& connector = *found->second;
  GeometryBase* cylinder = nullptr;
  ReferenceBase* inner = construction->GetInnerGeometry();
  ReferenceBase* outer = construction->GetOuterGeometry();
  if (inner && inner->GetEntityTag() == entity) {
    cylinder = connector.GetInnerCylinderGeometry();
  } else if (outer && outer->GetEntityTag() == entity) {
    cylinder = connector.GetOuterCylinderGeometry();
  } else {
    return;
  }
  // A cylinder that already has a tag keeps it, so a second notice for the same bend changes
  // nothing.
  if (!cylinder || cylinder->GetFrustumGeomTag() != kNullTag) return;
  auto* late = dynamic_cast<LateGeometry*>(cylinder);
  if (!late) return;
  if (!late->SetEntityTag(entity)) {
    ZELMO_ASSERT(!"a bend cylinder refused its new face");
    return;
  }
  // Filed only after the node has accepted the tag, so that key and node agree. The key has no
  // instance, which is how later lookups by face tag alone find the cylinder.
  geometries_[RefDefPair{entity, nullptr}] = late;
}

// Moves an entry that has no instance to a new tag. With old tag 12 and new tag 40, the node under
// {12, null} ends up under {40, null}, and whatever stood there before is replaced. Entries for 12
// inside an instance are not touched.
void Solver::ReplaceGeometryEntity(Tag oldEntity, Tag newEntity) {
  if (oldEntity == newEntity) return;
  auto old = geometries_.find(RefDefPair{oldEntity, nullptr});
  if (old == geometries_.end()) return;
  Geometry* node = old->second;
  // An entry with a null node still moves to the new key; there is just no node to tell.
  if (node) node->ReplaceEntityTag(newEntity);
  geometries_.erase(old);
  geometries_[RefDefPair{newEntity, nullptr}] = node;
}

// ---- Taking relations out again

bool Solver::RemoveRelation(Relation* relation) {
  // A relation the solver does not hold counts as already removed, so calling this twice succeeds
  // both times.
  auto found = solverRelations_.find(relation);
  if (found == solverRelations_.end()) return true;
  if (found->second) {
    // The loop walks its own vector of bonds, so it does not depend on the relation's list staying
    // unchanged while bonds are taken out. The bonds are reached through the map entry, which is
    // why the entry is erased last.
    const std::vector<Bond*> bonds = found->second->GetBonds();
    for (Bond* bond : bonds) {
      if (bond) bond->RemoveFromGaltor();
    }
  }
  solverRelations_.erase(found);  // The bonds stay with the dimension system.
  return true;
}

// Turns the relation-to-groups map round. A group listed by several relations ends up with the one
// visited last, since each assignment replaces the one before.
void Solver::GetRigidGroupToRelationMap(std::map<RigidGroup*, Relation*>& groups) const {
  groups.clear();
  for (const auto& [relation, solverRelation] : solverRelations_) {
    if (!solverRelation) continue;
    for (RigidGroup* group : solverRelation->GetRigidGroups()) groups[group] = relation;
  }
}

// ---- The configure algorithm's callbacks, passed on

RuleNode* Solver::NextRule() {
  // Without a handler this asserts, and where assertions are disabled it returns null. The two
  // assessment calls below pass over an absent handler silently.
  ZELMO_ASSERT(callbackHandler_ && "rules are asked for only while configure runs");
  return callbackHandler_ ? callbackHandler_->NextRule() : nullptr;
}

void Solver::RuleAssessmentBegin() {
  if (callbackHandler_) callbackHandler_->RuleAssessmentBegin();
}

void Solver::RuleAssessmentEnd() {
  if (callbackHandler_) callbackHandler_->RuleAssessmentEnd();
}

// Each call starts with a fresh emulator and lets go of the one held before, so nothing gathered
// in the old one carries over.
void Solver::CreateConfigureEmulator() { emulator_ = std::make_unique<QZHEmulator>(); }

// ---- Sets handed over by configure

void Solver::SetExcludedEntities(const std::set<Tag>& entities) {
  // The new set replaces the old one rather than adding to it, so an empty set clears the
  // exclusions. The address test skips the copy when the caller hands back the member itself.
  if (&entities != &excludedEntities_) excludedEntities_ = entities;
}

void Solver::SetPlatesChangingRadius(const std::set<Tag>& plates) {
  if (&plates != &platesChangingRadius_) platesChangingRadius_ = plates;
}

void Solver::SetDetachModeData(const std::set<Tag>& baseCurves, const std::vector<Tag>& entities) {
  // Base curves accumulate while the entity list is replaced. After calls with {5, 7} and then {7,
  // 9} the map has keys 5, 7 and 9, and a curve named again has its stored value reset to null.
  for (Tag curve : baseCurves) offsetCurveBases_[curve] = nullptr;
  updateEntityList_ = entities;
}

void Solver::SetDetachModeEntitySet(const std::set<Tag>& entities) {
  if (&entities != &configureGivenEntities_) configureGivenEntities_ = entities;
}

// Records the edges handed in. GetHeightLockedBcurveEdges does not read this set; it lists the
// keys of heightLockedBcurves_.
void Solver::SetProfileBcurveHeightEdges(const std::set<Tag>& edges) {
  if (&edges != &heightLockedBcurveEdges_) heightLockedBcurveEdges_ = edges;
}

void Solver::GetHeightLockedBcurveEdges(std::vector<Tag>& edges) const {
  edges.clear();
  for (const auto& entry : heightLockedBcurves_) edges.push_back(entry.first);
}

// Replaces the columns of this one flange and leaves other flanges alone. An empty set is kept as
// an entry, not treated as a removal.
void Solver::SetContourFlangeColumnSet(ContourFlange* flange, const std::set<int>& columns) {
  contourFlangeColumnsToFix_[flange] = columns;
}

void Solver::CollectFaceCentreEntities(OperationsData* operations) {
  if (!operations) return;
  // The kernel reference may be bound to this local object, so it has to be declared first and
  // outlive every use of the reference.
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  for (int index = 0; index < operations->Count(); ++index) {
    // Only a change of relation values; the edits built on it name no relations of their own.
    auto* evaluate = dynamic_cast<SolverEvaluate*>(operations->GetOperation(index));
    // The cast also accepts classes derived from SolverEvaluate, so the type is compared as well
    // to keep those out.
    if (!evaluate || evaluate->GetType() != OperationTypeEvaluate) continue;
    for (Relation* relation : evaluate->GetOperationRelations()) {
      if (!relation) continue;
      for (ReferenceBase* reference : relation->GetReferences()) {
        if (!reference) continue;
        const Tag entity = reference->GetRefDefPair().entity;
        // Faces are added to what earlier calls collected; nothing here clears the set, and a face
        // named by several relations is held once.
        if (entity != kNullTag && kernel.IsFace(entity)) faceCentreEntities_.insert(entity);
      }
    }
  }
}

// Returns 1 when the axis was handed to the drag set and 0 when any link in the chain from cut to
// connector or from interaction to drag set is absent.
int Solver::AddWrapCutConnectorAxisToDragSet(WrapCut* wrapCut) {
  if (!wrapCut) return 0;
  std::vector<Tag> connectorTags;
  wrapCut->GetConnectors(connectorTags);
  ZELMO_ASSERT(!connectorTags.empty() && "a wrap cut lies on a connector");
  if (connectorTags.empty()) return 0;
  // Only the first connector of the cut is considered; further tags in the list are ignored.
  const auto found = connectors_.find(connectorTags.front());
  if (found == connectors_.end() || !found->second || !found->second->GetAxis()) return 0;
  SolverOperation* operation = interaction_ ? interaction_->GetOperation() : nullptr;
  RigidGroup* group = operation ? operation->GetRigidGroup() : nullptr;
  Set* dragSet = group ? group->GetDragSet() : nullptr;
  if (!dragSet) return 0;
  dragSet->AddGeometry(found->second->GetAxis());
  return 1;
}

void Solver::CollectConfiguredAndMovableEntities(std::set<RefDefPair>& configured,
                                                 std::set<RefDefPair>& movable) {
  configured.clear();
  movable.clear();
  // Keeps movable a subset of configured: whatever can move is entered in both sets, even if its
  // node did not report itself configured.
  auto enter = [&](const RefDefPair& pair, bool canMove, bool isConfigured) {
    if (canMove) {
      movable.insert(pair);
      configured.insert(pair);
    } else if (isConfigured) {
      configured.insert(pair);
    }
  };
  for (const auto& [pair, node] : geometries_) {
    if (!node) continue;
    bool isConfigured = false;
    const bool canMove = node->IsAbleToMove(&isConfigured);
    enter(pair, canMove, isConfigured);
  }
  for (const auto& [pair, groups] : rigidGroupsByPair_) {
    // A pair that has an entry in geometries_ belongs to the first loop, so its rigid groups are
    // not asked.
    if (geometries_.contains(pair)) continue;
    bool canMove = false;
    bool isConfigured = false;
    for (RigidGroup* group : groups) {
      // The answers of the groups are joined by "or", so once both are true no further group can
      // change them. If one group is only configured and another only moves, the pair counts as
      // both.
      if (canMove && isConfigured) break;
      if (!group) continue;
      // Fresh flags for each group, so that one group's answer cannot leak into the next one's.
      bool groupMoves = false;
      bool groupConfigured = false;
      const bool answered = group->IsAbleToMove(groupMoves, &groupConfigured);
      ZELMO_ASSERT(answered && "a rigid group could not tell whether it moves");
      canMove = canMove || groupMoves;
      isConfigured = isConfigured || groupConfigured;
    }
    enter(pair, canMove, isConfigured);
  }
}

// ---- Loop edges

bool Solver::CompareEdgeWithLoopEdgeNode(Tag edge, bool& matches) {
  // Shared nodes are refused here. Without a node of its own that has a loop edge, the method
  // returns false and leaves matches as the caller set it.
  const Geometry* node = FindGeometry(RefDefPair{edge, nullptr}, /*acceptShared=*/false);
  const LoopEdgeNode* loopEdge = node ? node->GetLoopEdge() : nullptr;
  if (!loopEdge) return false;

  const SLBUtils own;
  std::vector<Tag> vertices;
  KernelOf(interaction_, own).GetEdgeVertices(edge, vertices);
  // An edge may report fewer than two vertices, as a closed one can. Padding makes both indexes
  // below valid: {8} becomes {8, kNullTag}.
  vertices.resize(2, kNullTag);
  const auto nodeOf = [this](Tag vertex) -> GeometryBase* {
    // Looks up with find, since operator[] would add an empty entry for every unknown vertex.
    const auto at = geometries_.find({vertex, nullptr});
    return at == geometries_.end() ? nullptr : at->second;
  };
  const GeometryBase* first = nodeOf(vertices[0]);
  const GeometryBase* second = nodeOf(vertices[1]);

  bool inOrder = true;
  bool ends = true;
  // If both ends are the same geometry, this branch wins and the edge counts as running forwards.
  if (first == loopEdge->GetStartGeometry() && second == loopEdge->GetEndGeometry()) {
    inOrder = true;
  } else if (second == loopEdge->GetStartGeometry() && first == loopEdge->GetEndGeometry()) {
    inOrder = false;
  } else {
    ZELMO_ASSERT(!"an edge's vertices are the ends of its loop edge");
    ends = false;
  }
  // Two reversals cancel out: an edge that runs against its node, with a loop edge sense of false,
  // gives a match. The value means something only when the method returns true, because a failed
  // end test leaves inOrder at true.
  matches = inOrder == GetDimSys()->EnquireLoopEdgeSense(loopEdge);
  return ends;
}

// ---- What the equivalence classes hold

void Solver::SetEquivalenceClassGeometry(EquivalenceClass* equivalenceClass,
                                         GeometryBase* geometry) {
  // Filed by the class's tag, not its address. A later call replaces the geometry, and a null
  // geometry is stored like any other.
  if (equivalenceClass) equivalenceClassGeometries_[equivalenceClass->GetTag()] = geometry;
}

// The result points into the solver's own class object, so it must not be kept beyond that
// object's life. Null means the class is not held, which differs from an empty list.
const std::vector<Bond*>* Solver::GetEquivalenceClassBonds(
    EquivalenceClass* equivalenceClass) const {
  const SolverEquivalenceClass* found = FindSolverEquivalenceClass(equivalenceClass);
  return found ? &found->GetBonds() : nullptr;
}

const std::vector<GeometryBase*>* Solver::GetEquivalenceClassMemberGeoms(
    EquivalenceClass* equivalenceClass) const {
  const SolverEquivalenceClass* found = FindSolverEquivalenceClass(equivalenceClass);
  return found ? &found->GetMemberGeometries() : nullptr;
}

Bond* Solver::GetEquivalenceClassBond(EquivalenceClass* equivalenceClass, int index) const {
  const std::vector<Bond*>* bonds = GetEquivalenceClassBonds(equivalenceClass);
  // With three bonds, indexes 0 to 2 are answered and 3 or -1 gives null, as does a class that is
  // not held.
  if (!bonds || index < 0 || static_cast<size_t>(index) >= bonds->size()) return nullptr;
  return (*bonds)[static_cast<size_t>(index)];
}

void Solver::GetEquivalenceClassDefinition(EquivalenceClass* equivalenceClass,
                                           EquivalenceClassDefinition& definition) const {
  // For a class that is not held the definition keeps its old contents, and no return value tells
  // the caller so.
  if (const SolverEquivalenceClass* found = FindSolverEquivalenceClass(equivalenceClass)) {
    definition = found->GetDefinition();
  }
}

bool Solver::GetEquivalenceClassDefiningEntity(EquivalenceClass* equivalenceClass,
                                               EquivalenceClassDefiningEntity& entity) const {
  const SolverEquivalenceClass* found = FindSolverEquivalenceClass(equivalenceClass);
  if (!found) return false;
  const EquivalenceClassDefinition& definition = found->GetDefinition();
  if (definition.kind != EquivalenceClassDefinition::KindEntity) return false;
  // Filled in even when the entity is null, in which case the return value is false. For a class
  // not held, or defined by something other than an entity, the output is not written at all.
  entity = {definition.entity, definition.instance, definition.subtype};
  return definition.entity != kNullTag;
}

bool Solver::GetSoftEquivalenceGroups(EquivalenceClass* equivalenceClass,
                                      std::vector<std::vector<Object*>>& groups) const {
  groups.clear();
  const SolverEquivalenceClass* found = FindSolverEquivalenceClass(equivalenceClass);
  if (!found) return false;
  // Group i stands for bond i: a soft rule finds its bond again by that index. Only a class stood
  // for by a proxy knows which member each geometry is; the others report no groups.
  if (found->GetBondMemberLists(groups)) return true;
  // Drops anything the failed call may have left, so false always comes with an empty list.
  groups.clear();
  return false;
}

bool Solver::CollectEquivalenceClassBondGeometries(
    EquivalenceClass* equivalenceClass, std::vector<std::vector<GeometryBase*>>& geometries) {
  const SolverEquivalenceClass* found = FindSolverEquivalenceClass(equivalenceClass);
  // The output is not cleared here, and it is left as it was when the class is not held.
  return found && found->CollectBondGeometries(geometries);
}

// ---- The geometry that stands for a reference, a class or a class reference

namespace {

// Where an object's geometry comes from: the pair, the part of its geometry, its behaviour, and
// for a class the class's own representation.
struct ObjectGeometrySource {
  // The pair keeps its initial value for a class that is not defined by an entity, so readers must
  // look at the definition's kind as well.
  RefDefPair pair{};
  GeometrySubtype subtype = GeometrySubtype::kWhole;
  ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
  EquivalenceClassDefinition definition{};
};

// The class behind a class or a class reference, with the instance that a class reference names;
// null for any other object.
EquivalenceClass* ClassOfObject(Object* object, Instance*& instance) {
  instance = nullptr;
  if (auto* equivalenceClass = dynamic_cast<EquivalenceClass*>(object)) return equivalenceClass;
  if (auto* reference = dynamic_cast<EquivalenceClassReference*>(object)) {
    instance = reference->GetInstance();
    return reference->GetEquivalenceClass();
  }
  return nullptr;
}

// False for an object that is neither a reference nor a class the solver can represent.
bool FindObjectGeometrySource(Solver& solver, Interaction* interaction, Object* object,
                              ObjectGeometrySource& source) {
  if (auto* reference = dynamic_cast<Reference*>(object)) {
    const RefDefBehaviourPair pair = reference->GetRefDefBehaviourPair();
    source.pair = pair.first;
    source.behaviour = pair.second;
    source.definition.entity = source.pair.entity;
    return true;
  }
  Instance* instance = nullptr;
  EquivalenceClass* equivalenceClass = ClassOfObject(object, instance);
  if (!equivalenceClass) return false;
  // The class is added before it is looked up, so merely asking for its geometry can make the
  // solver take it in.
  solver.AddEquivalenceClass(equivalenceClass, /*headReferenceOnly=*/false);
  const SolverEquivalenceClass* found = solver.FindSolverEquivalenceClass(equivalenceClass);
  if (!found) return false;
  source.definition = found->GetDefinition();
  if (source.definition.kind == EquivalenceClassDefinition::KindEntity) {
    const bool byReference = dynamic_cast<EquivalenceClassReference*>(object) != nullptr;
    // A class reference supplies its own instance, even a null one; the definition's instance is
    // used only when the class itself was passed.
    source.pair = {source.definition.entity, byReference ? instance : source.definition.instance};
    source.subtype = source.definition.subtype;
    Reference::FindBehaviourForEntity(interaction, source.pair.entity, source.behaviour);
  }
  return true;
}

// A modelled entity of a body gets its node made; anything else is only looked up, after the
// body star has been told of it.
GeometryBase* GeometryOfObject(Solver& solver, Interaction* interaction, Object* object) {
  ObjectGeometrySource source;
  if (!object || !FindObjectGeometrySource(solver, interaction, object, source)) return nullptr;
  // All four conditions must hold before a node may be made. An entity inside an instance, or one
  // without an owning body, takes the lookup path below.
  if (source.behaviour == ReferenceBehaviourModelling && !source.pair.instance &&
      source.pair.entity != kNullTag && GetOwningBodyTag(source.pair.entity) != kNullTag) {
    Geometry* node = solver.FindGeometry(source.pair, /*acceptShared=*/true);
    if (!node) {
      node = solver.GetOrMakeGeometry(source.pair, /*addOffsetConstruction=*/true,
                                      /*acceptAnyClass=*/false);
    }
    // A part of the geometry, such as a centre, is preferred when it can be had; otherwise the
    // node of the whole entity is the answer.
    if (node && source.subtype != GeometrySubtype::kWhole) {
      if (GeometryBase* construction =
              solver.GetOrMakeSubtypeConstruction(source.pair, source.subtype)) {
        return construction;
      }
    }
    return node;
  }
  // A proxy carries its geometry in the definition and has no entity pair to look up, so this must
  // come before the searches by pair.
  if (source.definition.kind == EquivalenceClassDefinition::KindProxy) {
    return source.definition.proxyGeometry;
  }
  if (!solver.FindGeometry(source.pair, /*acceptShared=*/true)) {
    solver.AddToBodyStarMap(source.pair, source.behaviour, source.subtype);
  }
  // Looked up again because the body star call may have brought the node into being. A
  // construction for the requested subtype takes precedence over it.
  GeometryBase* answer = solver.FindGeometry(source.pair);
  if (GeometryBase* construction = solver.GetConstructionGeometry(source.pair, source.subtype)) {
    answer = construction;
  }
  return answer;
}

}  // namespace

GeometryBase* Solver::GetOrMakeGeometryForReferenceBase(Object* reference) {
  return GeometryOfObject(*this, interaction_, reference);
}

GeometryBase* Solver::GetOrMakeEquivalenceClassMemberGeometry(EquivalenceClassType type,
                                                              Object* member) {
  GeometryBase* node = GeometryOfObject(*this, interaction_, member);
  if (!node) return nullptr;
  DimSysGType gtype{};
  if (!node->GetGType(gtype)) {
    ZELMO_ASSERT(!"a member's node has no geometry type");
    return nullptr;
  }
  // An entity of a profile stands for itself in a same-centre class, so it leaves before a centre
  // construction is chosen for it.
  if (type == EquivalenceClassTypeSameCentre && interaction_ &&
      !interaction_->GetProfiles().empty()) {
    if (auto* geometry = dynamic_cast<Geometry*>(node);
        geometry && interaction_->IsProfileEntity(geometry->GetEntityTag())) {
      return node;
    }
  }
  std::optional<GeometrySubtype> subtype;
  // A circle gives its plane in a same-plane class and its centre in a same-centre class. Points
  // and spheres need no centre construction, and other class types use the node as it is.
  if (type == EquivalenceClassTypeSamePlane &&
      (gtype == DimSysGTypeCircle || gtype == DimSysGTypeTorus)) {
    subtype = GeometrySubtype::kPlane;
  } else if (type == EquivalenceClassTypeSameCentre && gtype != DimSysGTypePoint &&
             gtype != DimSysGTypeSphere) {
    subtype = GeometrySubtype::kCentre;
  }
  if (!subtype) return node;
  std::vector<GeometryBase*> made;
  if (!MakeConstructionGeometryBasedonGeometrySubtype(node, *subtype, made)) return nullptr;
  // Success with nothing made means that the node itself serves; only a failed call gives null. If
  // several constructions were made, the first is used.
  return made.empty() ? node : made.front();
}

// Unlike the calls above, this makes no node for the member: it prefers an existing construction
// and otherwise reads the map, asserting if the pair is absent.
GeometryBase* Solver::TestGetEquivalenceClassGeom(Object* member) {
  ObjectGeometrySource source;
  if (!member || !FindObjectGeometrySource(*this, interaction_, member, source)) return nullptr;
  if (GeometryBase* construction = GetConstructionGeometry(source.pair, source.subtype)) {
    return construction;
  }
  const auto at = geometries_.find(source.pair);
  ZELMO_ASSERT(at != geometries_.end() && "a class member has no node");
  return at == geometries_.end() ? nullptr : at->second;
}

}  // namespace ZELMOUNIT017
