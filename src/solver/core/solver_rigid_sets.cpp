// Rigid sets, which grow by merging: a geometry that already belongs to one set and is put into
// another makes the two sets one. Also the rigid groups made from entities or references, and the
// fixing of geometry.

#include <algorithm>

#include "configure/framework/configure_rule.h"
#include "finding/geometry_data.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/references/reference.h"
#include "model/references/reference_base.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/constructions/rigid_feature_csys.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/core/solver_kernel.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {

namespace {

// A rule rebuilt on a merged set keeps its place in the order of rules.
constexpr double kNoPriority = 0.0;

// Each set keeps one copy of a profile's plane: the kept set takes the copies that it lacks, and
// the others are left behind. Copies are recorded by the set's creation id and the profile's tag.
template <typename Copies>
void MoveProfilePlaneCopies(Copies& copies, Set* kept, Set* absorbed) {
  const int keptId = static_cast<int>(kept->GetCreationId());
  const int absorbedId = static_cast<int>(absorbed->GetCreationId());
  // The loop relies on the map being ordered by set id and then by tag. Starting at the null tag
  // reaches the first copy of the absorbed set, provided that this tag sorts before the recorded
  // ones.
  auto at = copies.lower_bound({absorbedId, kNullTag});
  while (at != copies.end() && at->first.first == absorbedId) {
    const Tag profile = at->first.second;
    GeometryBase* copy = at->second;
    // With kept id 3, absorbed id 7 and entries {3,a}, {7,a} and {7,b}, the copy for a is dropped,
    // the copy for b is moved and recorded as {3,b}, and both entries of set 7 go.
    if (copies.contains({keptId, profile})) {
      absorbed->RemoveGeometry(copy);
    } else {
      kept->AddGeometry(copy);
      copies.emplace(std::pair{keptId, profile}, copy);
    }
    at = copies.erase(at);
  }
}

}  // namespace

// Callers go on with the kept set; the absorbed one loses its users and rules but is not deleted
// here. A null set, or a set merged with itself, changes nothing.
void Solver::UnionSets(Set* kept, Set* absorbed) {
  if (!kept || !absorbed || kept == absorbed) return;
  if (absorbed->IsFixed()) kept->Fix(true);

  // Must come before the member list is read: a duplicate plane copy has to leave the absorbed set
  // first, or the loop below would carry it into the kept set beside the copy already there.
  MoveProfilePlaneCopies(profilePlaneCopies_, kept, absorbed);

  // The loop walks a copy of the list, so it holds even if adding to the kept set alters the
  // absorbed one.
  const Set::Members members = absorbed->GetGeometry();
  for (GeometryBase* member : members) kept->AddGeometry(member);

  const std::vector<DimSysGNodeUser*>& keptUsers = kept->GetUsers();
  const std::vector<DimSysGNodeUser*> absorbedUsers = absorbed->GetUsers();
  for (DimSysGNodeUser* user : absorbedUsers) {
    if (std::find(keptUsers.begin(), keptUsers.end(), user) == keptUsers.end()) {
      kept->AddUserPointer(user);
    }
  }
  absorbed->RemoveUsers();

  // A rule built on the absorbed set must be rebuilt on the merged one.
  const auto registered = rulesOnSets_.find(absorbed);
  if (registered == rulesOnSets_.end()) return;
  // The rules are moved out and their entry erased before any rebuild, so that a rule registered
  // on a set during a rebuild cannot change the vector that the loop walks.
  const std::vector<RuleData> rules = std::move(registered->second);
  rulesOnSets_.erase(registered);
  for (const RuleData& rule : rules) AddOrUpdateRule(rule, kNoPriority, RuleUpdateBehaviourRebuild);
}

// The old set is read first, because after AddGeometry the geometry can answer with the new one.
// If g and h are in A and g is put into B, the merge brings h into B too.
void Solver::UnionGeometryWithSet(Set* set, GeometryBase* geometry) {
  Set* previous = geometry->GetSet();
  set->AddGeometry(geometry);
  if (previous) UnionSets(set, previous);
}

Set* Solver::JoinRigidSetOfPair(const RefDefPair& pair, Geometry* geometry) {
  const auto at = rigidGroupsByPair_.find(pair);
  if (at == rigidGroupsByPair_.end() || at->second.empty()) return nullptr;
  RigidGroup* group = at->second.front();
  geometry->AddToGaltor();
  Set* target = nullptr;
  // An entity with an owning body but no instance is placed at body level. The global set serves
  // the rest, and stands in when the body-level set is null.
  if (!pair.instance && !GetOwningBody(pair.entity).IsNull()) {
    target = group->GetBodyLevelSetForEnt(pair.entity);
  }
  if (!target) target = group->GetGlobalSet();
  if (target && geometry->GetSet() != target) UnionGeometryWithSet(target, geometry);
  return target;
}

// UnionSets replays these registrations when the set is absorbed. Equal rules are not filtered
// out, so one registered twice is rebuilt twice.
void Solver::RegisterRuleOnSet(const RuleData& rule, Set* set) {
  rulesOnSets_[set].push_back(rule);
}

// ---- Rigid groups

RigidGroup* Solver::MakeRigidGroup(const std::vector<Tag>& entities, ResultType* result) {
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  std::vector<RigidGroupEntry> entries;
  for (Tag entity : entities) {
    // One entity that the kernel does not know, or that has no owning body, refuses the whole
    // group and leaves result as it was.
    if (!kernel.IsEntity(entity) || GetOwningBody(entity).IsNull()) return nullptr;
    ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
    Reference::FindBehaviourForEntity(interaction_, entity, behaviour);
    entries.push_back({{entity, nullptr}, behaviour});
  }
  return MakeRigidGroupFromList(entries, result);
}

RigidGroup* Solver::MakeRigidGroup(const std::vector<Reference*>& references, ResultType* result) {
  if (references.empty()) return nullptr;
  std::vector<ReferenceBase*> bases(references.begin(), references.end());
  std::vector<RefDefBehaviourPair> pairs;
  Reference::GetRefDefBehaviourPairs(bases, pairs);
  return MakeRigidGroupFromList({pairs.begin(), pairs.end()}, result);
}

RigidGroup* Solver::MakeRigidGroup(const std::vector<ReferenceBase*>& references,
                                   ResultType* result) {
  if (references.empty()) return nullptr;
  std::vector<RigidGroupEntry> entries;
  for (const ReferenceBase* reference : references) {
    // The references are checked before a group is created, so a refusal leaves no partial group
    // behind.
    if (!reference->IsFEVGReference()) {
      solverResult_ = ResultTypeNotSupported;
      if (result) *result = ResultTypeNotSupported;
      return nullptr;
    }
    entries.push_back(reference->GetRefDefBehaviourPair());
  }
  return MakeRigidGroupFromList(entries, result);
}

// The group is returned whatever the code says, so a non-null pointer alone does not show success;
// result does.
RigidGroup* Solver::MakeRigidGroupFromList(const std::vector<RigidGroupEntry>& entries,
                                           ResultType* result) {
  ResultType code = ResultTypeOk;
  RigidGroup* group = RigidGroup::CreateRigidGroup(interaction_, this, entries, &code);
  std::set<Tag> visited;
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  for (const auto& [pair, behaviour] : entries) {
    if (code != ResultTypeOk) break;
    // Entities are told apart by tag alone, since the construction is made without an instance.
    // Entries {F,i1}, {F,i2} and {E,i1} lead to one visit of F and one of E.
    if (!visited.insert(pair.entity).second) continue;
    const bool profileEdge =
        kernel.IsEdge(pair.entity) && interaction_ && interaction_->IsProfileEntity(pair.entity);
    if (kernel.IsFace(pair.entity) || profileEdge) AddOffsetConstruction(pair.entity, &code);
  }
  if (result) *result = code;
  return group;
}

RigidGroup* Solver::MakeConstructionGeometryRigidGroup(GeometryBase* geometry) {
  RigidGroup* group =
      RigidGroup::CreateConstructionGeometryRigidGroup(interaction_, this, geometry);
  if (group) constructionGeometryRigidGroups_.emplace_back(group);
  return group;
}

// ---- Fixing

bool Solver::EffectivelyFixEntity(Tag entity) {
  // Planes and cylinders already handled are remembered, because a second pass would create
  // another fixed copy and another bond.
  if (effectivelyFixedEntities_.contains(entity)) return true;

  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  Vec position;
  Dir direction;
  double radius = 0.0;
  const EntityClass surfaceClass = kernel.GetGeometryData(
      entity, {.position = &position, .direction = &direction, .radius = &radius});
  const bool general = RigidFeatureCSys::IsGeneralSurfaceUnderType(surfaceClass);
  if (surfaceClass != EntityClass::kPlane && surfaceClass != EntityClass::kCylinder && !general) {
    return true;
  }

  Geometry* node = GetOrMakeGeometry({entity, nullptr}, /*addOffsetConstruction=*/true,
                                     /*acceptAnyClass=*/true);
  GeometryBase* copy = nullptr;
  // A plane or cylinder is held by a fixed copy at its present position, tied to the node by a
  // coincident bond. A general surface gets no copy: its own node is fixed, and the function
  // returns before the bond.
  if (surfaceClass == EntityClass::kPlane) {
    copy = GPlane::Create(GetDimSys(), position, direction);
  } else if (surfaceClass == EntityClass::kCylinder) {
    copy = GCylinder::Create(GetDimSys(), position, direction, radius);
  } else {
    copy = node;
  }
  if (!node || !copy) return false;

  node->AddToGaltor();
  copy->AddToGaltor();
  copy->Fix(true);
  if (copy == node) return true;

  if (TypedBond* bond = TypedBond::Create(GetDimSys(), DimSysDTypeCoincident, {node, copy})) {
    bond->AddToGaltor();
  }
  effectivelyFixedEntities_.insert(entity);
  return true;
}

bool Solver::FixReferences(const std::vector<ReferenceBase*>& references, Relation* relation) {
  bool fixed = true;
  for (ReferenceBase* reference : references) {
    fixed = FixReference(reference, relation);
    // The first refusal ends the loop, but references handled before it stay fixed. An empty list
    // counts as success.
    if (!fixed) break;
  }
  return fixed;
}

bool Solver::FixReference(ReferenceBase* reference, Relation* relation) {
  if (!reference || !reference->IsFEVGReference()) {
    solverResult_ = ResultTypeNotSupported;
    return false;
  }
  const GeometrySubtype subtype =
      relation ? RelationSubtypeToGeometrySubtype(relation->GetRelationSubtype(reference))
               : GeometrySubtype::kWhole;
  AddToBodyStarMap(reference, subtype);

  const RefDefPair pair = reference->GetRefDefPair();
  GeometryBase* construction = GetConstructionGeometryForReference({reference, subtype});
  // The construction geometry of the subtype takes precedence over the node of the pair. When
  // neither exists, nothing is fixed here and the walk below still runs.
  GeometryBase* node = construction ? construction : FindGeometry(pair, /*acceptShared=*/false);
  if (node) {
    node->AddToGaltor();
    node->Fix(true);
  }

  // An offset curve holds still only when the curves that it is offset from do.
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  Tag curve = pair.entity;
  Tag base = kNullTag;
  // If c2 is offset from c1 and c1 from c0, the walk fixes c1 and then c0. A base without a node
  // is passed over but still followed.
  while (kernel.GetOffsetCurveData(curve, &base) && base && base != curve) {
    if (Geometry* baseNode = FindGeometry({base, pair.instance}, /*acceptShared=*/false)) {
      baseNode->AddToGaltor();
      baseNode->Fix(true);
    }
    curve = base;
  }
  return true;
}

}  // namespace ZELMOUNIT017
