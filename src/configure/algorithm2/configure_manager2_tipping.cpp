// Tipping: a face or an edge that a change would otherwise slide may tip about a support
// instead. For each seed this file collects the ways it rests on its neighbours (tipping
// conditions), turns each into the rules that hold it, finds the rotation points it tips about,
// and registers the rules with the priorities that order them. Solid entities tip about the
// faces they are tangent to; profile entities about their vertices, their tangent partners and
// the curves they are offset from.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/behaviour_graph/tipping_rule_priority.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/rigid_collections.h"
#include "configure/framework/tipping_condition.h"
#include "configure/framework/tipping_data.h"
#include "configure/framework/tipping_point_data.h"
#include "finding/found_relationship.h"
#include "finding/geometric_finder.h"
#include "finding/relationship_finder.h"
#include "foundation/timer.h"
#include "io/info_collector.h"
#include "io/unit_access_data.h"
#include "kernel/slb_utils.h"
#include "model/datums/virtual_vertex.h"
#include "model/datums/virtual_vertex_foundation.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "model/structures/pattern.h"
#include "model/structures/user_defined_pattern.h"
#include "session/interaction.h"
#include "session/profile_model_utils.h"
#include "solver/core/solver.h"
#include "solver/graph/equations.h"
#include "solver/operations/operations_manager.h"
#include "zelmo/callback_records.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// Weights for two conditions that compete over a profile curve, in falling order: a support that
// is itself one of the reference entities, then a line, then a circle, then anything else.
// ComputeDualConditionTippingWeights assigns them, so their order matters more than their size.
constexpr double kDualWeightFull = 1.0;
constexpr double kDualWeightLine = 0.9;
constexpr double kDualWeightCircle = 0.8;
constexpr double kDualWeightOther = 0.0;
// A cylindrical blend's axis may be locked when its planar unders are within 20 degrees of
// parallel: the cosine of that angle.
constexpr double kCosineOfLockableBlendAngle = 0.9396926207859084;
// A directed distance picks the plane whose normal is nearest its direction, below this angle.
constexpr double kDirectedDistanceAngleLimit = std::numbers::pi / 4.0 - AngularTolerance;

// Wraps plain tags as pairs with a null instance and keeps their order.
std::vector<RefDefPair> WithoutInstance(const std::vector<Tag>& entities) {
  std::vector<RefDefPair> pairs;
  pairs.reserve(entities.size());
  for (const Tag entity : entities) pairs.push_back({entity, nullptr});
  return pairs;
}

// Matches a pair with a null instance only. The same entity placed in an instance does not count,
// which suits the lists that hold pairs built without one.
bool ContainsEntity(const std::vector<RefDefPair>& pairs, Tag entity) {
  return std::ranges::any_of(pairs, [&](const RefDefPair& pair) {
    return pair.entity == entity && pair.instance == nullptr;
  });
}

// The one reference of the pair; null for none or several.
Reference* FindOnlyReference(Interaction* interaction, const RefDefPair& pair) {
  std::vector<Reference*> references;
  interaction->FindInReferenceMap(pair.entity, pair.instance, references);
  return references.size() == 1 ? references.front() : nullptr;
}

bool IsAbortedAt(CodePosition position) {
  // The flag stays false unless the call sets it, so a code position that nobody acts on does not
  // abort.
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(position, abort);
  return abort;
}

// A do-not-move rule on one pair, as the tipping rules hold their supports.
ConfigureRule MakeHoldingRule(const RefDefPair& pair) {
  return ConfigureRule(pair, RuleTypeDoNotMove, Vec(), -1);
}

bool IsKnownTippingPoint(Solver& solver, const PivotVertexData& pivot) {
  // A pivot is known either by its own vertex or by the set of entities around it. A pivot without
  // a vertex, as a virtual one may be, skips the first test and can be recognised by its
  // surroundings alone.
  if (pivot.vertex != kNullTag && !solver.GetTippingPointDataForVertex(pivot.vertex).empty()) {
    return true;
  }
  return solver.HasTippingPointsForVertexSet(pivot.adjacentEntities);
}

// The touching entity of `first` that a walk of `second` meets first: the shared edge of two faces,
// or the shared vertex, or else a vertex of one on the other, of two edges.
Tag FindContact(const SLBUtils& utils, Tag first, Tag second) {
  if (utils.IsFace(first) && utils.IsFace(second)) return utils.FacesGetCommonEdge(second, first);
  // A face paired with an edge, or anything that is neither, has no contact here. Past this line
  // both entities are edges.
  if (!utils.IsEdge(first) || !utils.IsEdge(second)) return kNullTag;
  if (const Tag common = utils.EdgesGetCommonVertex(second, first); common != kNullTag) {
    return common;
  }
  // This is asked only when the edges share no vertex: an edge may end in the middle of another,
  // and the first vertex found that way stands for the contact.
  std::vector<Tag> onEdge;
  utils.EdgeGetVerticesOnEdge(first, second, onEdge);
  return onEdge.empty() ? kNullTag : onEdge.front();
}

// Whether a pure connection moves the entity, which the solver then does not hold: the change
// reaches it outside the solve, so no rule of the solve may keep it where it is.
bool IsMovedOutsideSolver(PurityManager& purity, const Solver* solver, Tag entity) {
  // An entity the solver holds is answered at once, whatever its connections say. With a null
  // solver the connections alone decide.
  if (solver && solver->IsEffectivelyInSolver(RefDefPair{entity, nullptr})) return false;
  ConfigureConnectionArray::Connections connections;
  purity.GetConfigureConnectionArray().GetDependentObjects(entity, &connections);
  // Redundant connections are passed over even when they are pure. One connection that is pure and
  // not redundant is enough.
  return std::ranges::any_of(connections, [](const ConfigureConnection* connection) {
    return connection->IsPure() && !connection->IsRedundant();
  });
}

}  // namespace

// ---- The identical class of a seed

EquivalenceClass* ConfigureManager2::FindTippingIdenticalClass(const RefDefPair& pair) {
  // The class comes from one of two places: the class that owns the pair as a redundant member, or
  // else the class of the pair's own reference, provided that class is of identical type. The
  // result is null when neither applies or when the membership does not hold.
  EquivalenceClass* identical = nullptr;
  const Object* member = nullptr;
  if (EquivalenceClass* owning =
          interaction_->GetRelationshipFinder().RedundantRefDefPairGetOwningEC(pair)) {
    identical = owning;
    member = owning->GetTrueMember(pair);
  } else if (Reference* reference = interaction_->FindInReferenceMap(pair)) {
    EquivalenceClass* own = reference->GetEquivalenceClass();
    if (own && own->GetType() == EquivalenceClassTypeIdentical) {
      identical = own;
      member = reference;
    }
  }
  if (!identical) return nullptr;
  // The head is accepted without looking at its membership. Any other member must exist and must
  // not have been relaxed out of the class, since a relaxed member no longer has to follow the
  // others and tipping it with them would be wrong.
  const bool isHead = member && member == identical->GetHeadReference();
  if (!isHead && (!member || FoundDataMember::IsMembershipRelaxed(member, identical))) {
    return nullptr;
  }
  return identical;
}

// ---- Collection

void ConfigureManager2::CollectTippingConditions(const RefDefPair& seed,
                                                 std::vector<TippingCondition>& conditions) {
  // The list is rebuilt from nothing on each call, so a caller cannot gather the conditions of
  // several seeds in one vector.
  conditions.clear();
  if (interaction_->IsProfileOrSketchEntity(seed.entity)) {
    CollectTippingConditionsForProfileEntity(seed, conditions);
  } else {
    CollectTippingConditionsForModelEntity(seed, conditions);
  }
}

void ConfigureManager2::CollectTippingConditionsForModelEntity(
    const RefDefPair& seed, std::vector<TippingCondition>& conditions) {
  const EquivalenceClass* identical = FindTippingIdenticalClass(seed);
  const Reference* own = interaction_->FindInReferenceMap(seed);
  // Requires an own reference as well as a class. Without that check, a class with a null head
  // would match a seed with a null reference. The answer goes to CollectTangentGroups as the
  // choice to keep analytic relations.
  const bool isHead = identical && own && identical->GetHeadReference() == own;

  std::vector<Relation*> directed;
  Tag first = kNullTag;
  Tag second = kNullTag;
  // Three cases in order of precedence: the end of a directed distance when that option is on, an
  // ordinary entity that tips on its tangent groups, and a known stretchable cylinder. The test in
  // the second case also fills first and second, which the third case reads.
  if (interaction_->GetGenerateTippingRulesOnDirectedDistanceEnds() &&
      EntityIsPointWithDirectedDistance(seed, &directed)) {
    CollectTippingConditionsForDirectedDistanceEnd(seed, directed, conditions);
  } else if (!IsKnownStretchableCylinder(seed.entity, &first, &second)) {
    std::vector<std::vector<RefDefPair>> groups;
    std::vector<std::vector<RefDefPair>> edgeGroups;
    CollectTangentGroups(seed, isHead, groups, edgeGroups);
    // Each tangent group makes one condition. The tangent-at-edge groups that come back in the
    // second list make none for a model entity; the profile edge path does use them.
    for (const std::vector<RefDefPair>& group : groups) {
      conditions.push_back(TippingCondition::CreateTippingCondition(seed, group));
    }
  } else {
    const SLBUtils& utils = interaction_->GetSLBUtils();
    std::vector<Tag> vertices;
    // A support recorded in the entity map for this seed and second entity takes precedence and
    // becomes a tangent condition. Otherwise an edge with exactly two vertices gives a condition
    // at its first vertex. An edge with fewer vertices leaves the list empty.
    if (const auto at = tipping_.entityMap.find({seed.entity, second});
        at != tipping_.entityMap.end()) {
      conditions.push_back(TippingCondition::CreateTippingCondition(
          seed, std::vector<RefDefPair>{{at->second, nullptr}}));
    } else if (utils.IsEdge(second) && utils.GetEdgeVertices(second, vertices) == 2) {
      conditions.push_back(TippingCondition::CreateTippingCondition(seed, vertices.front()));
    }
  }

  // The whole identical class is marked as processed, even when no condition was found, so that
  // its other members are not taken up as seeds for the same geometry.
  std::vector<RefDefPair> identicalPairs;
  RefDefPairGetIdenticalRefDefPairs(seed, identicalPairs);
  for (const RefDefPair& pair : identicalPairs) tipping_.processedEntities.insert(pair.entity);
}

void ConfigureManager2::CollectTippingConditionsForDirectedDistanceEnd(
    const RefDefPair& seed, const std::vector<Relation*>& relations,
    std::vector<TippingCondition>& conditions) {
  Reference* reference = interaction_->FindInReferenceMap(seed);
  if (!reference || relations.empty()) return;
  const SLBUtils& utils = interaction_->GetSLBUtils();

  // The planes the point could tip on: for a real vertex the faces around it, for a virtual vertex
  // the entities that define it. A seed that is neither leaves the list empty, and no condition
  // results.
  std::vector<RefDefPair> candidates;
  std::vector<VirtualVertex*> vertices;
  if (utils.IsVertex(seed.entity)) {
    std::vector<Tag> faces;
    utils.VertexGetFaces(seed.entity, faces);
    for (const Tag face : faces) candidates.push_back({face, seed.instance});
  } else if (reference->IsVirtualVertexPointReference(vertices)) {
    for (const VirtualVertex* vertex : vertices) {
      for (const ReferenceBase* defining : vertex->GetDefiningReferenceArray()) {
        RefDefPair pair = defining->GetRefDefPair();
        // The instance of the seed replaces that of the defining reference, so the normals
        // measured below are placed like the seed. The duplicate test comes after this, on the
        // final pair.
        if (seed.instance) pair.instance = seed.instance;
        if (std::ranges::find(candidates, pair) == candidates.end()) candidates.push_back(pair);
      }
    }
  }

  // Reads the direction of an entity as its instance places it and returns the geometry class.
  // Callers use that class both to notice failure (kNone) and to insist on a plane.
  const auto placedDirection = [&](Tag entity, const Instance* instance, Dir& direction) {
    const Xform* transform = instance ? &instance->GetXform() : nullptr;
    GeometryQuery query;
    query.direction = &direction;
    query.transform = transform;
    return utils.GetGeometryData(entity, query);
  };
  for (const Relation* relation : relations) {
    const ReferenceBase* directionReference = relation->GetReference(2);
    // The reference at index 2 gives the direction of the distance. A relation without it, or one
    // that holds end data for this reference, takes no part.
    if (relation->GetEndData(reference) || !directionReference) continue;
    const RefDefPair directionPair = directionReference->GetRefDefPair();
    Dir direction;
    if (placedDirection(directionPair.entity, directionPair.instance, direction) ==
        EntityClass::kNone) {
      continue;
    }
    const RefDefPair* chosen = nullptr;
    // Starting from the limit makes one comparison do two jobs: it rejects planes that are too far
    // off and keeps the nearest of the rest. With normals 30 and 60 degrees from the direction,
    // the first is chosen; with two at 45 degrees, neither is. An exact tie keeps the earlier
    // candidate, because the comparison is strict.
    double smallest = kDirectedDistanceAngleLimit;
    for (const RefDefPair& candidate : candidates) {
      Dir normal;
      if (placedDirection(candidate.entity, candidate.instance, normal) != EntityClass::kPlane) {
        continue;
      }
      const double angle = normal.AngleBetweenLines(direction);
      if (angle < smallest) {
        smallest = angle;
        // Points into candidates, which must not grow while this pointer is in use.
        chosen = &candidate;
      }
    }
    if (chosen)
      conditions.push_back(TippingCondition::CreateTippingCondition(seed, chosen->entity));
  }

  if (conditions.empty()) return;
  std::vector<RefDefPair> directions;
  // The directions are taken from all directed distances that the operations change, not just
  // those at the seed. Every condition receives the same list, which matters because two
  // conditions are weighed against each other only when their reference entities are equal.
  for (const Relation* relation : operations_->GetRelationsToChange()) {
    if (relation->GetType() != RelationTypeDirectedDistance) continue;
    if (const ReferenceBase* direction = relation->GetReference(2)) {
      directions.push_back(direction->GetRefDefPair());
    }
  }
  for (TippingCondition& condition : conditions) condition.SetReferenceEntities(directions);
}

void ConfigureManager2::CollectTippingConditionsForProfileEntity(
    const RefDefPair& seed, std::vector<TippingCondition>& conditions) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // A seed in an identical class is handled through that class, which stands for all coincident
  // members. The vertex, edge and virtual vertex cases below apply to a seed that has no such
  // class.
  if (EquivalenceClass* identical = FindTippingIdenticalClass(seed)) {
    if (identical->GetGeometryDefinition() == EntityClass::kPoint) {
      CollectTippingConditionsForProfileVertexClass(seed, identical, conditions);
    } else {
      CollectTippingConditionsForProfileEdgeClass(seed, identical, conditions);
    }
    std::vector<RefDefPair> identicalPairs;
    RefDefPairGetIdenticalRefDefPairs(seed, identicalPairs);
    for (const RefDefPair& pair : identicalPairs) tipping_.processedEntities.insert(pair.entity);
    // The head is marked separately, so it counts as processed even if the list of identical pairs
    // does not contain it.
    if (const Reference* head = identical->GetHeadReference()) {
      tipping_.processedEntities.insert(head->GetEntityTag());
    }
  } else if (utils.IsVertex(seed.entity)) {
    CollectTippingConditionsForProfileVertex(seed, conditions);
  } else if (utils.IsEdge(seed.entity)) {
    CollectTippingConditionsForProfileEdge(seed, conditions);
  } else if (const Reference* reference = interaction_->FindInReferenceMap(seed)) {
    std::vector<VirtualVertex*> vertices;
    if (reference->IsVirtualVertexPointReference(vertices)) {
      CollectTippingConditionsForProfileVirtualVertex(seed, conditions);
    }
  }
  // This runs after all the branches, so none of them has to watch for edges of zero length, which
  // offer no usable support.
  RemoveZeroLengthEdgeTippingConditions(conditions);
}

void ConfigureManager2::CollectTippingConditionsForProfileVertex(
    const RefDefPair& seed, std::vector<TippingCondition>& conditions) {
  // Whether the vertex joins tangent entities is a property of the vertex, so it is asked once and
  // handed to the test of each edge.
  const bool joinsTangents = ProfileVertexGetTangentEntities(seed.entity);
  std::vector<Tag> edges;
  interaction_->GetSLBUtils().VertexGetOrientedEdges(seed.entity, edges);
  for (const Tag edge : edges) {
    if (ShouldTipAtFarTangentVertex(seed.entity, edge, joinsTangents)) {
      conditions.push_back(TippingCondition::CreateTippingCondition(seed, edge));
    }
  }
}

void ConfigureManager2::CollectTippingConditionsForProfileVirtualVertex(
    const RefDefPair& seed, std::vector<TippingCondition>& conditions) {
  const Reference* reference = interaction_->FindInReferenceMap(seed);
  std::vector<VirtualVertex*> vertices;
  // The caller has already made this test; it is repeated because it also fetches the virtual
  // vertices.
  if (!reference || !reference->IsVirtualVertexPointReference(vertices)) return;
  for (const VirtualVertex* vertex : vertices) {
    // Each defining reference of each virtual vertex gives a condition of its own. Definers that
    // two virtual vertices share are not merged.
    for (const ReferenceBase* defining : vertex->GetDefiningReferenceArray()) {
      conditions.push_back(TippingCondition::CreateTippingCondition(reference->GetRefDefPair(),
                                                                    defining->GetEntityTag()));
    }
  }
}

void ConfigureManager2::CollectTippingConditionsForProfileEdge(
    const RefDefPair& seed, std::vector<TippingCondition>& conditions) {
  std::vector<std::vector<RefDefPair>> groups;
  std::vector<std::vector<RefDefPair>> edgeGroups;
  CollectTangentGroups(seed, false, groups, edgeGroups);

  // Vertices where a tangent neighbour already meets the edge. They are left out as separate
  // supports below, because the neighbour covers that end.
  std::set<Tag> contacts;
  std::vector<TippingCondition> atEdge;
  for (const std::vector<RefDefPair>& group : groups) {
    conditions.push_back(TippingCondition::CreateTippingCondition(seed, group));
    FindEdgeContactVertices(interaction_, {seed}, group, contacts);
  }
  for (const std::vector<RefDefPair>& group : edgeGroups) {
    // Tangent-at-edge groups are set aside instead of joining the conditions, but their contact
    // vertices still count. An end they touch is therefore not offered as a plain vertex.
    atEdge.push_back(TippingCondition::CreateTippingCondition(seed, group));
    FindEdgeContactVertices(interaction_, {seed}, group, contacts);
  }

  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::vector<Tag> vertices;
  utils.GetEdgeVertices(seed.entity, vertices);
  for (const Tag vertex : vertices) {
    // Drops ends that are not entities, such as a null tag where the edge has no vertex.
    if (utils.IsEntity(vertex) && !contacts.contains(vertex)) {
      conditions.push_back(TippingCondition::CreateTippingCondition(seed, vertex));
    }
  }
  // A lone tangent-at-edge neighbour is the support to try first.
  if (conditions.size() == 1 && atEdge.size() == 1) {
    // Take an edge with ends V1 and V2 and a tangent-at-edge neighbour at V1. V1 is a contact, so
    // only V2 became a condition, and this insert yields the pair {neighbour, V2}. With two
    // conditions, none, or several such neighbours, the list stays as it is.
    conditions.insert(conditions.begin(), atEdge.front());
  }
}

void ConfigureManager2::CollectTippingConditionsForProfileVertexClass(
    const RefDefPair& seed, EquivalenceClass* identical,
    std::vector<TippingCondition>& conditions) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const bool joinsTangents = ProfileVertexGetTangentEntities(seed.entity);

  std::vector<RefDefPair> identicalPairs;
  RefDefPairGetIdenticalRefDefPairs(seed, identicalPairs);
  // Shared by all vertices of the class, so that coincident edges met from different vertices are
  // examined once.
  std::set<Tag> covered;
  for (const RefDefPair& pair : identicalPairs) {
    tipping_.processedEntities.insert(pair.entity);
    if (!utils.IsVertex(pair.entity)) continue;
    std::vector<Tag> edges;
    utils.VertexGetOrientedEdges(pair.entity, edges);
    for (const Tag edge : edges) {
      if (covered.contains(edge)) continue;
      // The equivalence classes of the edge have to be found before the query below can report
      // them. An edge that still has none stands for itself.
      FindEquivalenceClassesAndRelations({{edge, nullptr}}, true);
      std::vector<RefDefPair> members;
      if (!RefDefPairGetUsingIdenticalClass({edge, nullptr}, nullptr, &members)) {
        members = {{edge, nullptr}};
      }
      // The edge and its class are marked before the test that follows. If E1 at one vertex and E2
      // at a coincident one are identical, E1 is tested and E2 is skipped, even when E1 was
      // refused.
      covered.insert(edge);
      for (const RefDefPair& member : members) covered.insert(member.entity);
      if (ShouldTipAtFarTangentVertex(pair.entity, edge, joinsTangents)) {
        conditions.push_back(TippingCondition::CreateTippingCondition(seed, edge));
      }
    }
  }

  // The related classes are added only when the class has a head and the vertex joins no tangents.
  // In the other cases the edges found above are all the supports there are.
  if (!identical->GetHeadReference() || joinsTangents) return;
  std::vector<Tag> related;
  std::vector<EquivalenceClass*> classes;
  interaction_->GetProfileModelUtils().ProfileEntityGetGeometricallyRelatedEntities(
      seed.entity, related, &classes);
  std::vector<RefDefPair> heads;
  for (const EquivalenceClass* relatedClass : classes) {
    // The list of classes may hold nulls, and a class may lack a head; both are skipped.
    const Reference* head = relatedClass ? relatedClass->GetHeadReference() : nullptr;
    if (!head) continue;
    conditions.push_back(TippingCondition::CreateTippingCondition(seed, head->GetEntityTag()));
    heads.push_back(head->GetRefDefPair());
  }
  // The heads go to all the conditions, including those made from edges above. Equal, non-empty
  // reference lists are what the dual weighting asks for before it compares two conditions.
  for (TippingCondition& condition : conditions) condition.SetReferenceEntities(heads);
}

// ---- Profile curves that several profiles share, and their offset partners

void ConfigureManager2::CollectTippingConditionsOfCurveClass(
    const RefDefPair& seed, EquivalenceClass* identical, std::vector<TippingCondition>& conditions,
    bool& meetsOffsetChamfer) {
  // Collects for one side of an offset, the seed or its partner. A null class is allowed: the
  // tangent part is then skipped and the end vertices alone provide conditions. The conditions are
  // appended to the caller's list, and meetsOffsetChamfer is set to true when needed but not
  // reset.
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const EntityClass classGeometry =
      identical ? identical->GetGeometryDefinition() : EntityClass::kNone;
  std::vector<RefDefPair> identicalPairs;
  RefDefPairGetIdenticalRefDefPairs(seed, identicalPairs);

  // Filled by the coincident class query below: for each identical pair, the entities it lies on.
  // It is used twice, merged for the tangent conditions and pair by pair for the vertex
  // conditions.
  std::map<RefDefPair, std::vector<Tag>> lyingOn;
  std::set<Tag> contacts;
  std::vector<TippingCondition> atEdge;
  bool circleMeetsLine = false;
  const Reference* head = identical ? identical->GetHeadReference() : nullptr;
  if (head) {
    std::vector<EquivalenceClass*> classes;
    interaction_->GetProfileModelUtils().ProfileLoopGetCoincidentClasses(kNullTag, identical,
                                                                         classes, &lyingOn);
    std::vector<RefDefPair> references;
    for (const RefDefPair& pair : identicalPairs) {
      const auto at = lyingOn.find(pair);
      if (!utils.IsEdge(pair.entity) || at == lyingOn.end()) continue;
      // Merges the entities of all the pairs into one list without repeats, in the order they are
      // met.
      for (const Tag entity : at->second) {
        if (!ContainsEntity(references, entity)) references.push_back({entity, nullptr});
      }
    }

    std::vector<std::vector<RefDefPair>> groups;
    std::vector<std::vector<RefDefPair>> edgeGroups;
    // The groups are sought from the head of the class with analytic relations kept, but the
    // conditions made from them belong to the seed.
    CollectTangentGroups(head->GetRefDefPair(), true, groups, edgeGroups);
    // Run for both kinds of group. It gathers the contact vertices and remembers whether a circle
    // meets a line, judged by the first entity of the group, which decides below about open ends.
    const auto note = [&](const std::vector<RefDefPair>& group) {
      if (classGeometry == EntityClass::kCircle && !group.empty() &&
          utils.GetGeometricClass(group.front().entity) == EntityClass::kLine) {
        circleMeetsLine = true;
      }
      FindEdgeContactVertices(interaction_, identicalPairs, group, contacts);
    };
    for (const std::vector<RefDefPair>& group : groups) {
      TippingCondition condition = TippingCondition::CreateTippingCondition(seed, group);
      condition.SetReferenceEntities(references);
      conditions.push_back(std::move(condition));
      note(group);
    }
    for (const std::vector<RefDefPair>& group : edgeGroups) {
      TippingCondition condition = TippingCondition::CreateTippingCondition(seed, group);
      condition.SetReferenceEntities(references);
      atEdge.push_back(std::move(condition));
      note(group);
    }
  }

  // Vertices that have been dealt with, accepted or refused. Coincident vertices are added along
  // with the one examined, so one point shared by several profiles gives at most one condition.
  std::set<Tag> handled;
  for (const RefDefPair& pair : identicalPairs) {
    if (!utils.IsEdge(pair.entity)) continue;
    std::vector<Tag> vertices;
    utils.GetEdgeVertices(pair.entity, vertices);
    for (const Tag vertex : vertices) {
      if (contacts.contains(vertex) || handled.contains(vertex)) continue;
      std::vector<Tag> coincident;
      std::vector<Tag> edgesAtPoint;
      interaction_->GetProfileModelUtils().ProfileVertexGetEdges(vertex, &coincident,
                                                                 &edgesAtPoint);
      // An edge at the point that a pure connection moves, say an offset partner of the seeds,
      // takes the point along: held there, the curve would tip about a point that cannot stay.
      if (std::ranges::any_of(edgesAtPoint, [&](Tag edge) {
            return IsMovedOutsideSolver(GetPurityManager(), GetSolver(), edge);
          })) {
        // The point is refused for the vertices that coincide with it too; otherwise another
        // profile of the class would offer the same point again.
        handled.insert(vertex);
        handled.insert(coincident.begin(), coincident.end());
        continue;
      }
      TippingCondition condition = TippingCondition::CreateTippingCondition(seed, vertex);
      std::vector<Tag> others;
      utils.VertexGetOtherEdges(pair.entity, vertex, others);
      // With several other edges at the vertex, the chamfer type on the condition is that of the
      // last one. The flag for the caller, by contrast, stays true once a partner chamfer has been
      // met.
      for (const Tag other : others) {
        const auto chamferType = static_cast<ChamferDataUnit::OffsetChamferConfigurationType>(
            GetOffsetChamferConfigurationOfFace(other));
        condition.SetOffsetChamferType(chamferType);
        if (chamferType == ChamferDataUnit::OffsetChamferConfigurationType::kPartner) {
          meetsOffsetChamfer = true;
        }
        if (interaction_->EntityIsBlend(other)) condition.SetBlendEntity(other);
      }
      // Where a circle already rests on a line, the open end of a profile is no support. The
      // vertex is not marked as handled, so a coincident vertex that is not an open end can still
      // take its place.
      if (circleMeetsLine && interaction_->GetProfileModelUtils().ProfileVertexIsOpenEnd(vertex)) {
        continue;
      }
      handled.insert(vertex);
      handled.insert(coincident.begin(), coincident.end());
      // Vertex conditions carry just the entities their own pair lies on, not the merged list that
      // the tangent conditions carry.
      if (const auto at = lyingOn.find(pair); at != lyingOn.end() && !at->second.empty()) {
        condition.SetReferenceEntities(WithoutInstance(at->second));
      }
      conditions.push_back(std::move(condition));
    }
  }
  // The same rule as for a single profile edge: one condition and one tangent-at-edge neighbour
  // make a pair, with the neighbour first.
  if (conditions.size() == 1 && atEdge.size() == 1) {
    conditions.insert(conditions.begin(), atEdge.front());
  }
}

void ConfigureManager2::CollectTippingConditionsForProfileEdgeClass(
    const RefDefPair& seed, EquivalenceClass* identical,
    std::vector<TippingCondition>& conditions) {
  bool ownChamfer = false;
  // The conditions of the curve itself come first. The offsets that follow are judged by comparing
  // them with those of each partner.
  CollectTippingConditionsOfCurveClass(seed, identical, conditions, ownChamfer);

  std::vector<Relation*> offsets;
  ProfileEntityGetOffsetRelations(seed, identical, offsets);
  const Reference* own = interaction_->FindInReferenceMap(seed);
  const Reference* head = identical->GetHeadReference();
  // Offsets may be attached to the head and not to the seed. They are merged without repeats, so
  // each relation is visited once here.
  if (head && head != own) {
    std::vector<Relation*> headOffsets;
    head->GetRelationsOfType(RelationTypeOffset, headOffsets);
    for (Relation* relation : headOffsets) {
      if (std::ranges::find(offsets, relation) == offsets.end()) offsets.push_back(relation);
    }
  }

  for (Relation* relation : offsets) {
    // The insert both tests and marks. An offset links two curves, and without this mark it would
    // be worked through again when the partner becomes the seed.
    if (!tipping_.processedEntityPairs.insert(relation).second) continue;
    const ReferenceBase* first = relation->GetReference(0);
    const ReferenceBase* second = relation->GetReference(1);
    // The partner is the end that is neither the seed's reference nor the head. When the first
    // reference is not ours, it is taken as the partner.
    const bool seedFirst = first && (first == own || first == head);
    const ReferenceBase* partnerReference = seedFirst ? second : first;
    if (!partnerReference) continue;
    const RefDefPair partner = partnerReference->GetRefDefPair();

    EquivalenceClass* headed = nullptr;
    const Reference* only = FindOnlyReference(interaction_, partner);
    // This is true only when the partner has exactly one reference and that reference heads an
    // identical class.
    const bool headsIdentical = only && only->IsEquivalenceClassHeadReference(&headed) && headed &&
                                headed->IsIdenticalClass();
    // The order counts. A partner that should not get tipping rules is turned away before the
    // insert, so it is not marked as processed. A partner that passes is marked by the insert, and
    // one marked earlier is skipped.
    if (!ShouldGenerateTippingRule(partner, headsIdentical) ||
        !tipping_.processedEntities.insert(partner.entity).second) {
      continue;
    }

    std::vector<TippingCondition> partnerConditions;
    bool partnerChamfer = false;
    CollectTippingConditionsOfCurveClass(partner, FindTippingIdenticalClass(partner),
                                         partnerConditions, partnerChamfer);
    // The conditions were collected with the partner as seed, because its ends and neighbours are
    // what counts. They are then assigned to the original seed, under which the rules are made.
    for (TippingCondition& condition : partnerConditions) condition.SetSeedRefDefPair(seed);
    SetOffsetBlendTypesForConcentricBlends(partnerConditions, conditions, partnerChamfer,
                                           ownChamfer);

    const auto touches = [&](const std::vector<TippingCondition>& list) {
      return std::ranges::any_of(list, [&](const TippingCondition& condition) {
        return TippingConditionTouchesSelection(condition);
      });
    };
    const bool ownTouches = touches(conditions);
    const bool partnerTouches = touches(partnerConditions);
    // When both sides touch the selection, or neither does, the selection gives no reason to
    // prefer one. The partner's conditions are dropped and our own stay unchanged.
    if (ownTouches == partnerTouches) continue;

    if (!ownChamfer && !partnerChamfer) {
      // The side away from the selection is held. If our condition C1 touches the selection and
      // the partner has P1 and P2, the result is C1 to attempt, with P1 and P2 marked not to
      // attempt. They stay in the list because a condition so marked leads to a rule that is
      // prevented from tipping.
      std::vector<TippingCondition>& held = ownTouches ? partnerConditions : conditions;
      for (TippingCondition& condition : held) condition.SetIntentIsNotToAttempt();
      conditions.insert(conditions.end(), partnerConditions.begin(), partnerConditions.end());
    } else {
      // With a chamfer on either side, the choice is made per condition, over the joined list,
      // instead of per side.
      conditions.insert(conditions.end(), partnerConditions.begin(), partnerConditions.end());
      using ChamferType = ChamferDataUnit::OffsetChamferConfigurationType;
      for (TippingCondition& condition : conditions) {
        if (!condition.IntentIsToAttempt()) continue;
        const bool firstBlend = condition.GetOffsetBlendType() == OffsetBlendConfigurationTypeFirst;
        const bool firstChamfer = condition.GetOffsetChamferType() == ChamferType::kPartner;
        const bool secondKind =
            condition.GetOffsetBlendType() == OffsetBlendConfigurationTypeSecond ||
            condition.GetOffsetChamferType() == ChamferType::kDependent;
        // A condition stays to be attempted when it is not of the first or partner kind and it
        // either touches the selection or is of the second or dependent kind. Conditions already
        // marked not to attempt are passed over, so nothing is turned back on.
        if (firstBlend || firstChamfer ||
            (!TippingConditionTouchesSelection(condition) && !secondKind)) {
          condition.SetIntentIsNotToAttempt();
        }
      }
    }

    // Classes are found first so that the query sees them. The curves identical to the partner are
    // then marked too, or one of them could start the same offset pair again as a seed.
    FindEquivalenceClassesAndRelations({partner}, true);
    std::vector<RefDefPair> members;
    if (!RefDefPairGetUsingIdenticalClass(partner, nullptr, &members)) members = {partner};
    for (const RefDefPair& member : members) tipping_.processedEntities.insert(member.entity);
  }
}

bool ConfigureManager2::TippingConditionTouchesSelection(const TippingCondition& condition) {
  const RefDefPair support = condition.GetSupportingRefDef();
  const Reference* reference = interaction_->FindInReferenceMap(support);
  // A support without a reference does not touch the selection, and its connected topology is not
  // consulted.
  if (!reference) return false;
  // The selection is tested on the entity with a null instance, so it does not matter in which
  // instance the support lies.
  const auto touches = [&](Tag entity) {
    return IsInitialSeedEntity(entity) ||
           IsSelectedOrAdditionallySelectedRefDefPair({entity, nullptr});
  };
  std::vector<RefDefPair> identicalPairs;
  RefDefPairGetIdenticalRefDefPairs(support, identicalPairs);
  for (const RefDefPair& pair : identicalPairs) {
    if (touches(pair.entity)) return true;
    const Reference* pairReference = interaction_->FindInReferenceMap(pair);
    std::vector<VirtualVertex*> vertices;
    // The support may be selected through a virtual point that depends on it, so the points of its
    // virtual vertices are tested as well as the entity.
    if (pairReference) pairReference->GetVirtualVertices(vertices);
    for (const VirtualVertex* vertex : vertices) {
      if (touches(vertex->GetVirtualPointEntityTag())) return true;
    }
  }
  // The topology that the support is connected to is the last resort, after all the identical
  // pairs.
  return touches(condition.GetConnectedTopol());
}

// ---- Tangent groups

void ConfigureManager2::CollectTangentRelations(const RefDefPair& pair,
                                                std::vector<Relation*>& relations,
                                                bool keepAnalytic) {
  // The relations are read only when the pair has exactly one reference. None, or several, adds
  // nothing.
  const Reference* reference = FindOnlyReference(interaction_, pair);
  if (!reference) return;
  std::vector<Relation*> own;
  reference->GetRelations(own);
  // The filter runs on the local list before the append, so relations the caller had already
  // gathered are not filtered a second time under a different setting.
  FilterTangentRelations(own, keepAnalytic);
  relations.insert(relations.end(), own.begin(), own.end());
}

void ConfigureManager2::CollectTangentGroups(const RefDefPair& seed, bool keepAnalytic,
                                             std::vector<std::vector<RefDefPair>>& groups,
                                             std::vector<std::vector<RefDefPair>>& edgeGroups) {
  std::vector<Relation*> relations;
  CollectTangentRelations(seed, relations, keepAnalytic);
  // The class is needed only to tell the two ends of a relation apart, so the query is skipped
  // when there are no relations.
  EquivalenceClass* identical =
      relations.empty() ? nullptr : RefDefPairGetUsingIdenticalClass(seed, nullptr, nullptr);
  const Reference* own = interaction_->FindInReferenceMap(seed);
  for (const Relation* relation : relations) {
    std::vector<RefDefPair> group;
    std::vector<EquivalenceClass*> classes;
    if (relation->IsBetweenEquivalenceClasses(&classes) && classes.size() == 2) {
      // The far class is the one that is not ours. Its head is put in front of the members because
      // CreateTippingConditionRules holds the first entity of a group. The head may appear again
      // among the members, which later code has to tolerate.
      EquivalenceClass* far = classes[0] == identical ? classes[1] : classes[0];
      if (const Reference* head = far->GetHeadReference()) group.push_back(head->GetRefDefPair());
      far->GetMembersIncludingRedundantForIdenticalECOnly(group);
    } else {
      // For a relation between plain references, the group is just the other end. The first
      // reference is taken unless it is the seed's own.
      const ReferenceBase* first = relation->GetReference(0);
      const ReferenceBase* other = first == own ? relation->GetReference(1) : first;
      if (other) group.push_back(other->GetRefDefPair());
    }
    if (!IsTangentGroupFixedByRigidEntity(group, seed, identical)) {
      groups.push_back(std::move(group));
    }
  }

  const GeometricFinder* geometricFinder =
      interaction_->GetRelationshipFinder().GetGeometricFinder();
  // The relationship mask has one bit per relationship type, so the enumerator is used as a shift.
  // The geometric search below runs only with the class-based algorithm and a finder that looks
  // for this type; otherwise edgeGroups stays as it was passed in.
  constexpr FindRelationshipTypes kTangentAtEdgeBit = 1u
                                                      << GeometricFindRelationshipTypeTangentAtEdge;
  if (GetGeometricFindAlgorithm() != GeometricFindAlgorithmEquivalenceClassBased ||
      !geometricFinder || (geometricFinder->GetRelationshipTypeMask() & kTangentAtEdgeBit) == 0) {
    return;
  }
  std::vector<RefDefPair> identicalPairs;
  RefDefPairGetIdenticalRefDefPairs(seed, identicalPairs);
  // Pairs already covered by an earlier search. One search reports the whole identical set, so if
  // pairs A and B are identical, the search for A makes the one for B unnecessary.
  RefDefPairSet looked;
  RelationshipFinder& finder = interaction_->GetRelationshipFinder();
  for (const RefDefPair& pair : identicalPairs) {
    if (looked.contains(pair)) continue;
    std::vector<FoundRelationship*> found;
    // Started just before the search and read just after, so the recorded time leaves out the
    // evaluation of the results.
    Timer timer;
    finder.FindGeometricRelationships(pair, IsInitialSeedEntity(pair.entity), found);
    interaction_->GetInfoCollector().IncrementC2GeometricFindTime(timer.GetElapsedSeconds());

    const auto identicalFind = std::ranges::find_if(found, [](const FoundRelationship* record) {
      return record->GetType() == GeometricFindRelationshipTypeIdentical;
    });
    // The identical record tells which side of a tangent record is ours. Without it the two sides
    // cannot be told apart, so the pair is skipped.
    if (identicalFind == found.end()) continue;
    const FoundRelationship* identicalRecord = *identicalFind;
    std::vector<RefDefPair> members;
    identicalRecord->GetMembers(members);
    looked.insert(members.begin(), members.end());

    for (const FoundRelationship* record : found) {
      // Only redundant tangent-at-edge records are taken, and they need two members because both
      // sides are indexed below.
      if (record->GetType() != GeometricFindRelationshipTypeTangentAtEdge ||
          !record->IsRedundant() || record->GetMembers().size() < 2) {
        continue;
      }
      const std::vector<FoundRelationshipMember>& recordMembers = record->GetMembers();
      // If the first member is our identical record, the neighbours are in the second, and the
      // other way round.
      const bool firstIsOwn = recordMembers[0].GetMemberRelationship() == identicalRecord;
      std::vector<RefDefPair> group;
      recordMembers[firstIsOwn ? 1 : 0].GetRefDefPairs(group);
      const SLBUtils& utils = interaction_->GetSLBUtils();
      // One usable entity keeps the whole group. It has to be topology, and a blend also has to be
      // one the purity manager can expand purely.
      const bool usable = std::ranges::any_of(group, [&](const RefDefPair& member) {
        if (!utils.IsTopol(member.entity)) return false;
        return !IsReblend(member.entity) ||
               GetPurityManager().ExpandPureAndGetResult(member.entity);
      });
      if (usable) edgeGroups.push_back(std::move(group));
    }
  }
}

bool ConfigureManager2::IsTangentGroupFixedByRigidEntity(const std::vector<RefDefPair>& group,
                                                         const RefDefPair& seed,
                                                         EquivalenceClass* identical) {
  // A known stretchable cylinder already fixes the position, so tipping on the tangency would
  // compete with it. The seed, the entities of the group and the references of the identical class
  // are tested in that order, from the cheapest to the one that needs a query.
  const auto holdsHeight = [&](Tag entity) { return IsKnownStretchableCylinder(entity); };
  if (holdsHeight(seed.entity)) return true;
  if (std::ranges::any_of(group,
                          [&](const RefDefPair& pair) { return holdsHeight(pair.entity); })) {
    return true;
  }
  if (!identical) return false;
  std::vector<RefDefPair> references;
  identical->GetAllReferences(references, false);
  return std::ranges::any_of(references,
                             [&](const RefDefPair& pair) { return holdsHeight(pair.entity); });
}

// ---- Dual conditions

bool ConfigureManager2::ComputeDualConditionTippingWeights(Interaction* interaction,
                                                           const TippingCondition& a,
                                                           const TippingCondition& b, int, int,
                                                           double& weightA, double& weightB) {
  // Two conditions are comparable only when they rest on the same reference entities and the first
  // of these belongs to a profile or sketch. On a false answer neither weight has been written.
  const std::vector<RefDefPair>& references = a.GetReferenceEntities();
  if (references.empty() || references != b.GetReferenceEntities() ||
      !interaction->IsProfileOrSketchEntity(references.front().entity)) {
    return false;
  }
  const SLBUtils& utils = interaction->GetSLBUtils();
  const Tag reference = references.front().entity;
  if (utils.GetGeometricClass(reference) != EntityClass::kPoint) {
    const Tag topologyA = a.GetConnectedTopol();
    const Tag topologyB = b.GetConnectedTopol();
    const bool aIsReference = ContainsEntity(references, topologyA);
    const bool bIsReference = ContainsEntity(references, topologyB);
    // When both supports are reference entities they would tie at the full weight, so no weights
    // are given.
    if (aIsReference && bIsReference) return false;
    const auto weightOf = [&](Tag topology, bool isReference) {
      if (isReference) return kDualWeightFull;
      switch (utils.GetGeometricClass(topology)) {
        case EntityClass::kLine:
          return kDualWeightLine;
        case EntityClass::kCircle:
          return kDualWeightCircle;
        default:
          return kDualWeightOther;
      }
    };
    // For example, a support that is a reference entity against a circle gives 1.0 and 0.8, and a
    // line against a circle gives 0.9 and 0.8.
    weightA = weightOf(topologyA, aIsReference);
    weightB = weightOf(topologyB, bIsReference);
    return true;
  }

  // For a reference point the weights are distances from that point, so there must be exactly one.
  // These weights are lengths and do not share a scale with the fixed ones above.
  if (references.size() != 1) return false;
  Vec point;
  GeometryQuery query;
  query.position = &point;
  utils.GetGeometryData(reference, query);
  // Measures to the connected topology, or for a tangent condition to the first entity of its
  // group. An empty group gives no distance.
  const auto distanceTo = [&](const TippingCondition& condition, double& distance) {
    Tag topology = condition.GetConnectedTopol();
    if (condition.GetType() == TippingConditionTypeTangentTopols) {
      if (condition.GetTangentTopols().empty()) return false;
      topology = condition.GetTangentTopols().front().entity;
    }
    return utils.GeomRangeVector(utils.GetGeometry(topology), point, distance);
  };
  double distanceA = 0.0;
  double distanceB = 0.0;
  // Both distances go to locals first, so that a failure on the second does not leave the caller
  // with one weight set.
  if (!distanceTo(a, distanceA) || !distanceTo(b, distanceB)) return false;
  weightA = distanceA;
  weightB = distanceB;
  return true;
}

bool ConfigureManager2::TippingEntitiesAreParallel(Tag seed, Tag a, Tag b) {
  const SLBUtils utils;
  const auto directionOf = [&](Tag entity, EntityClass wanted, Dir& direction) {
    GeometryQuery query;
    query.direction = &direction;
    return utils.GetGeometryData(entity, query) == wanted;
  };
  // The supports have to be of the kind that is tangent to the seed: planes for a cylinder, lines
  // for a circle. A seed of any other geometry answers false.
  EntityClass wanted = EntityClass::kNone;
  switch (utils.GetGeometricClass(seed)) {
    case EntityClass::kCylinder:
      wanted = EntityClass::kPlane;
      break;
    case EntityClass::kCircle:
      wanted = EntityClass::kLine;
      break;
    default:
      return false;
  }
  Dir first;
  Dir second;
  // Each support must be of the wanted class before the directions are compared, because a
  // direction read from another kind of geometry would mean something else. For planes it is the
  // normals that are compared.
  return directionOf(a, wanted, first) && directionOf(b, wanted, second) &&
         first.IsParallel(second);
}

void ConfigureManager2::UpdateTippingData(TippingUpdateInterface& update) {
  Timer timer;
  GetTippingRulePriority()->UpdateTippingData(update);
  InfoCollector* collector = nullptr;
  // The update is timed in any case; the time is recorded only when the interface supplies a
  // collector.
  if (update.GetInfoCollector(collector) && collector) {
    collector->IncrementUpdateTippingDataTime(timer.GetElapsedSeconds());
  }
}

// ---- Whether the neighbours let an entity tip

bool ConfigureManager2::AllowsTippingByNeighbourRigidity(const RefDefPair& pair) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // The entities whose rigidity decides: for an edge, the other edges at its ends, for a vertex,
  // the edges that meet there. Any other entity leaves the list empty and may tip.
  std::vector<Tag> neighbours;
  if (utils.IsEdge(pair.entity)) {
    std::vector<RefDefPair> identicalPairs;
    RefDefPairGetIdenticalRefDefPairs(pair, identicalPairs);
    // An edge does not tip when it, or an edge identical to it, is selected.
    if (std::ranges::any_of(identicalPairs,
                            [&](const RefDefPair& p) { return IsSelectedRefDefPair(p); })) {
      return false;
    }
    std::vector<Tag> vertices;
    utils.GetEdgeVertices(pair.entity, vertices);
    for (const Tag vertex : vertices) {
      if (vertex == kNullTag) continue;
      std::vector<Tag> others;
      // With neighbours at one end and none at the other, the list is emptied and the loop left,
      // so the test below answers true. Without the clear, the neighbours of the first end would
      // still count.
      if (utils.VertexGetOtherEdges(pair.entity, vertex, others) == 0) {
        // A free end lets the edge tip whatever holds the other end.
        neighbours.clear();
        break;
      }
      neighbours.insert(neighbours.end(), others.begin(), others.end());
    }
  } else if (utils.IsVertex(pair.entity)) {
    utils.VertexGetOrientedEdges(pair.entity, neighbours);
  }
  if (neighbours.empty()) return true;
  // Only neighbours that are rigid as a whole block tipping.
  if (AreReferencesRigid(WithoutInstance(neighbours), false)) return false;
  // A vertex may also be held by a rigid collection that the direct test does not see, so profile
  // and sketch vertices go through a second check.
  if (interaction_->EntityIsProfileOrSketchVertex(pair.entity)) {
    return AllowsTippingInRigidCollections(pair);
  }
  return true;
}

bool ConfigureManager2::AllowsTippingInRigidCollections(const RefDefPair& pair) {
  std::vector<Tag> connected;
  interaction_->GetProfileModelUtils().ProfileEntityGetConnectedEntities(pair.entity, connected);
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // Edges that meet share their vertices; the set keeps each one once.
  std::set<Tag> ends;
  for (const Tag entity : connected) {
    std::vector<Tag> vertices;
    utils.GetEdgeVertices(entity, vertices);
    ends.insert(vertices.begin(), vertices.end());
  }
  std::vector<Tag> entities = connected;
  entities.insert(entities.end(), ends.begin(), ends.end());
  // Tipping is blocked only when the connected entities and their ends all lie in one rigid
  // collection. If a single one lies outside, there is still something to tip against.
  return !expansion_.rigidCollections.AreEntitiesInSameRigidCollection(entities, nullptr);
}

bool ConfigureManager2::AllowsTippingInPatterns(const RefDefPair& pair) {
  std::vector<Reference*> references;
  Reference::FindInteractionReferences(interaction_, pair.entity, references);
  // The patterns are read from the entity's one reference. With none or several, no pattern
  // restricts it.
  if (references.size() != 1) return true;
  const std::vector<UserDefinedPattern*> userPatterns =
      references.front()->GetUsers<UserDefinedPattern>();
  if (userPatterns.size() == 1 && !userPatterns.front()->GetRigidOccurrences()) {
    const UserDefinedPattern* pattern = userPatterns.front();
    int occurrence = -1;
    pattern->GetOccurrenceIndex(pair.entity, occurrence);
    // In a pattern whose occurrences are not rigid, an entity of occurrence 1 or later that has a
    // counterpart in occurrence 0 does not tip by itself. An index still at -1, or occurrence 0
    // itself, passes on to the next test.
    if (occurrence >= 1 && pattern->GetPatternedFaceInOccurrence(pair.entity, 0) != kNullTag) {
      return false;
    }
  }
  const std::vector<Pattern*> patterns = references.front()->GetUsers<Pattern>();
  // A single pattern with rigid occurrences is enough to refuse, since tipping one occurrence
  // would deform it.
  return std::ranges::none_of(
      patterns, [](const Pattern* pattern) { return pattern->GetRigidOccurrences(); });
}

bool ConfigureManager2::AllowsTippingForOperationSeeds(const RefDefPair& pair, bool useClass) {
  // Without the class the entity itself is tested against both operation types. With it, the
  // members of the identical class are tested, and against type 10 alone.
  if (!useClass) {
    return !operations_->IsSeedOfOperationType10(pair.entity) &&
           !operations_->IsSeedOfOperationType11(pair.entity);
  }
  const Reference* reference = interaction_->FindInReferenceMap(pair);
  EquivalenceClass* headed = nullptr;
  // The class is examined only from its head. Any other entity is allowed, so a caller has to pass
  // the head to have the members checked.
  if (!reference || !reference->IsEquivalenceClassHeadReference(&headed) || !headed ||
      !headed->IsIdenticalClass()) {
    return true;
  }
  std::vector<Object*> members;
  headed->GetAllMembers(members);
  for (const Object* member : members) {
    // The type test has to come before the cast below, because a class can hold objects that are
    // not references. Relaxed members are skipped, as they no longer belong to the identical set.
    if (member->GetObjectType() != ObjectTypeReference ||
        FoundDataMember::IsMembershipRelaxed(member, headed)) {
      continue;
    }
    const auto* memberReference = static_cast<const Reference*>(member);
    if (operations_->IsSeedOfOperationType10(memberReference->GetEntityTag())) return false;
  }
  return true;
}

// ---- Candidate filters

void ConfigureManager2::RemoveZeroLengthEdgeTippingConditions(
    std::vector<TippingCondition>& conditions) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const auto isZeroLengthEdge = [&](Tag entity) {
    return utils.IsEdge(entity) && utils.IsZeroLengthEdge(entity);
  };
  const auto touchesZeroLengthEdge = [&](const TippingCondition& condition) {
    // A condition keeps its support in one of two places depending on its type. For a tangent
    // group, one edge of zero length is enough to drop the whole condition.
    if (condition.GetType() == TippingConditionTypeConnectedTopol) {
      return isZeroLengthEdge(condition.GetConnectedTopol());
    }
    return std::ranges::any_of(condition.GetTangentTopols(), [&](const RefDefPair& pair) {
      return isZeroLengthEdge(pair.entity);
    });
  };
  // In the usual case nothing is found and the list is left as it is, without a copy.
  if (!std::ranges::any_of(conditions, touchesZeroLengthEdge)) return;
  std::vector<TippingCondition> kept;
  for (const TippingCondition& condition : conditions) {
    if (!touchesZeroLengthEdge(condition)) kept.push_back(condition);
  }
  conditions = std::move(kept);
}

void ConfigureManager2::FindEdgeContactVertices(Interaction* interaction,
                                                const std::vector<RefDefPair>& first,
                                                const std::vector<RefDefPair>& second,
                                                std::set<Tag>& vertices) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  for (const RefDefPair& a : first) {
    if (!utils.IsEdge(a.entity)) continue;
    for (const RefDefPair& b : second) {
      if (!utils.IsEdge(b.entity)) continue;
      // A shared vertex settles the contact. Only without one are vertices of one edge lying on
      // the other looked for, so edges that share an end do not also report other points.
      if (const Tag common = utils.EdgesGetCommonVertex(a.entity, b.entity); common != kNullTag) {
        vertices.insert(common);
        continue;
      }
      std::vector<Tag> onEdge;
      utils.EdgeGetVerticesOnEdge(a.entity, b.entity, onEdge);
      vertices.insert(onEdge.begin(), onEdge.end());
    }
  }
}

bool ConfigureManager2::PreferPivotsWithTippingPoints(Solver* solver,
                                                      std::vector<PivotVertexData>& pivots) {
  if (pivots.empty() || !solver) return true;
  // Ties are measured from the front pivot, so the list is expected to start with the nearest.
  // With distances 2, 2, 2 and 5 and the second and third known, the third and fourth remain; with
  // just the second known, the second, third and fourth do. A known pivot at distance 5 changes
  // nothing. The first entry of the result is the one used later.
  const double closest = pivots.front().distance;
  std::vector<PivotVertexData> preferred;
  for (PivotVertexData& pivot : pivots) {
    // The last tied pivot that the solver already holds goes first; the tied ones before it go.
    if (IsLinearEqual(pivot.distance, closest) && IsKnownTippingPoint(*solver, pivot)) {
      preferred.clear();
    }
    // The move has to come after the test above, which still reads the pivot's vertex and adjacent
    // entities.
    preferred.push_back(std::move(pivot));
  }
  pivots = std::move(preferred);
  return true;
}

bool ConfigureManager2::RemovePivotsOnReplacedFaces(OperationsManager* operations,
                                                    std::vector<PivotVertexData>& pivots) {
  OperationsManager::Tags replacedFeatures;
  OperationsManager::Tags replacedFaces;
  OperationsManager::Replacements replacements;
  const bool answer = operations->GetReplacementData(replacedFeatures, replacedFaces, replacements);
  const std::set<Tag> replaced(replacedFaces.begin(), replacedFaces.end());
  // One replaced face next to a pivot is enough to drop it, because the geometry the pivot was
  // found on is about to go. The removal happens whatever the query answered, and that answer is
  // returned for the caller to act on.
  std::erase_if(pivots, [&](const PivotVertexData& pivot) {
    return std::ranges::any_of(pivot.adjacentEntities,
                               [&](Tag face) { return replaced.contains(face); });
  });
  return answer;
}

RefDefPair& ConfigureManager2::FindIdenticalClassRepresentative(RefDefPair& representative,
                                                                const RefDefPair& pair) {
  // Set at the start so that each way out leaves a valid pair: an entity without an identical
  // class represents itself. The returned reference is the caller's own variable, so it lives as
  // long as that does.
  representative = pair;
  bool isHead = false;
  std::vector<RefDefPair> members;
  if (!RefDefPairGetUsingIdenticalClass(pair, &isHead, &members)) return representative;
  const ConfigureRuleArray& rules = GetRules();
  // The first choice is a member that already has a holding rule. Using it again avoids holding
  // one geometry twice through two members of the class.
  for (const RefDefPair& member : members) {
    const ConfigureRule holding = MakeHoldingRule(member);
    int position = -1;
    // The position is used as an index only after the lookup has succeeded. The comparison through
    // RuleData looks at the base part of the rules alone.
    if (rules.GetRulePosition(holding, position) &&
        static_cast<const RuleData&>(rules.GetRuleVector()[position]) ==
            static_cast<const RuleData&>(holding)) {
      return representative = member;
    }
  }
  // Only the head is replaced by a member. Any other pair without an existing rule represents
  // itself.
  if (!isHead || members.empty()) return representative;
  Solver* solver = GetSolver();
  // Next comes a member whose geometry the solver already holds, and after that the first member.
  for (const RefDefPair& member : members) {
    if (solver && solver->FindGeometry(member)) return representative = member;
  }
  return representative = members.front();
}

// ---- Rotation points

void ConfigureManager2::SetupRotationPointVertex(PivotVertexData& pivot,
                                                 const std::set<Tag>& inside, bool unrecorded,
                                                 int& vertex, VirtualVertex*& virtualVertex,
                                                 std::vector<RefDefPair>& outsidePairs,
                                                 ResultType& result) {
  // A real vertex is used as it is, and the adjacent entities that are not on the side that tips
  // are reported as its supports. The virtualVertex argument is left alone.
  if (!pivot.isVirtual) {
    vertex = pivot.vertex;
    for (const Tag entity : pivot.adjacentEntities) {
      if (!inside.contains(entity)) outsidePairs.push_back({entity, nullptr});
    }
    return;
  }

  std::vector<Reference*> all;
  std::vector<Reference*> outside;
  bool insideSeen = false;
  // A virtual vertex is defined by references, so one is made for each adjacent entity. Entities
  // for which that fails drop out of the definition.
  for (const Tag entity : pivot.adjacentEntities) {
    Reference* reference = Reference::Create(interaction_, entity);
    if (!reference) continue;
    all.push_back(reference);
    if (inside.contains(entity)) {
      insideSeen = true;
    } else {
      outside.push_back(reference);
    }
  }
  // A point that none of the tipping entities touches cannot be their rotation point. The outputs
  // then keep the values the caller gave them, so callers start with a null vertex.
  if (!insideSeen) return;

  NonPersistentObjectManager& objects = interaction_->GetNonPersistentObjectManager();
  const std::vector<ReferenceBase*> bases(all.begin(), all.end());
  // An existing virtual vertex on the same references at the same position is preferred. Creating
  // another would give one point two identities, and rules on one would not hold the other.
  VirtualVertex* found = interaction_->FindExistingVirtualVertex(bases, &pivot.position);
  if (!found) {
    found = VirtualVertex::Create(interaction_, all, pivot.position, result);
    if (found) objects.AddFoundObject(found, 0);
  }
  if (!found) return;

  vertex = found->GetVirtualPointEntityTag();
  // For a created object only, the vertex is added to the object manager, and unless the caller
  // asked for it to go unrecorded it also joins the rotation point set.
  if (objects.IsCreatedObject(found)) {
    objects.AddObject(found, 0);
    if (!unrecorded) tipping_.rotationPointVirtualVertices.insert(found);
  }
  virtualVertex = found;
  for (const Reference* reference : outside) outsidePairs.push_back(reference->GetRefDefPair());
}

bool ConfigureManager2::SetupRotationPointBetweenEntities(
    RefDefPair, const std::vector<Tag>& first, const std::vector<Tag>& second, int& vertex,
    std::vector<RefDefPair>& outsidePairs, VirtualVertex*& virtualVertex, ResultType& result) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // Pairs of a contact and the first-side entity it belongs to. The break below keeps one contact
  // per entity: the first found along the second list.
  std::vector<TagPair> contacts;
  for (const Tag a : first) {
    for (const Tag b : second) {
      if (const Tag contact = FindContact(utils, a, b); contact != kNullTag) {
        contacts.emplace_back(contact, a);
        break;
      }
    }
  }
  // False means that the two sides do not touch, and the outputs are untouched. True does not
  // promise a point: the vertex can still be null, and the caller has to test it.
  if (contacts.empty()) return false;

  std::vector<PivotVertexData> pivots;
  bool ok = VirtualVertexFoundation::s_findPivotPoints(interaction_, &GetPurityManager(), contacts,
                                                       pivots);
  // The filters depend on this order. Pivots on replaced faces go first, so the preference for
  // known tipping points cannot settle on one of them. A failed step skips the rest.
  if (ok) ok = RemovePivotsOnReplacedFaces(operations_, pivots);
  if (ok) ok = PreferPivotsWithTippingPoints(GetSolver(), pivots);

  const std::set<Tag> inside(first.begin(), first.end());
  // The outputs are reset before the abort test, so an aborted call returns true with a null
  // vertex and the aborted result.
  vertex = kNullTag;
  outsidePairs.clear();
  virtualVertex = nullptr;
  if (IsAbortedAt(CodePositionPivotPoints)) {
    result = ResultTypeAborted;
    return true;
  }
  if (ok && !pivots.empty()) {
    // The first pivot left by the filters is the one used. It is copied because the setup takes it
    // by non-const reference.
    PivotVertexData pivot = pivots.front();
    SetupRotationPointVertex(pivot, inside, true, vertex, virtualVertex, outsidePairs, result);
  }
  return true;
}

// ---- Rules of one tipping condition

void ConfigureManager2::AddTippingHoldingRule(const RefDefPair& pair,
                                              std::vector<ConfigureRule>& rules) {
  const ConfigureRule rule = MakeHoldingRule(pair);
  // The rule is listed for the caller even when it already existed, since the condition depends on
  // it either way. Only a rule that AddRule accepts as new goes on to the solver.
  rules.push_back(rule);
  if (AddRule(rule)) AddRuleToSolver(rule);
}

void ConfigureManager2::CreateTippingConditionRules(TippingCondition* condition,
                                                    std::vector<ConfigureRule>& rules) {
  rules.clear();
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const Tag topology = condition->GetConnectedTopol();
  // A face is held directly. Other entities are held through the representative of their identical
  // class, so that coincident edges and vertices share one rule.
  const auto holdOnTopology = [&](Tag entity) {
    const RefDefPair own{entity, nullptr};
    RefDefPair chosen;
    AddTippingHoldingRule(
        utils.IsFace(entity) ? own : FindIdenticalClassRepresentative(chosen, own), rules);
  };

  const RefDefPair support = condition->GetSupportingRefDef();
  // There are three cases: a tangent group is held by its first entity, a point is held by the
  // topology it connects to, and any other support gets a rule at a vertex, worked out below.
  if (condition->GetType() == TippingConditionTypeTangentTopols) {
    if (!condition->GetTangentTopols().empty()) {
      RefDefPair chosen;
      FindIdenticalClassRepresentative(chosen, condition->GetTangentTopols().front());
      AddTippingHoldingRule(chosen, rules);
    }
  } else if (utils.GetGeometricClass(support.entity) == EntityClass::kPoint) {
    holdOnTopology(topology);
  } else {
    // Starts as the connected topology and is replaced when that is a vertex which may not survive
    // the change.
    Tag entity = topology;
    VirtualVertex* virtualVertex = nullptr;
    std::vector<RefDefPair> supports;
    if (utils.IsVertex(topology)) {
      PivotVertexData pivot;
      bool usable = false;
      if (VirtualVertexFoundation::s_findVirtualVertexDataForUnstableVertex(
              interaction_, &GetPurityManager(), {topology}, support.entity,
              condition->GetFindVirtualVertexForUnstableVertex(), false, pivot, usable)) {
        std::vector<RefDefPair> identical;
        RefDefPairGetIdenticalRefDefPairs(support, identical);
        std::set<Tag> inside;
        for (const RefDefPair& pair : identical) inside.insert(pair.entity);
        // The entities attached to the pivot are added to the identical ones before the split, so
        // that they count as part of what tips and not as supports.
        CollectAdditionalAttachedEntitiesForPivotVertex(pivot, inside);
        ResultType result = ResultTypeOk;
        // Cleared before the setup, which writes it only when it finds a point. If it stays null,
        // no rule is made, and the unstable vertex is not used in its place.
        entity = kNullTag;
        SetupRotationPointVertex(pivot, inside, true, entity, virtualVertex, supports, result);
      }
    }
    if (entity != kNullTag) {
      Tag blend = kNullTag;
      // A vertex that takes part in a height construction and lies on a blend is not held itself;
      // the blend is held instead. This applies only when no virtual vertex has replaced it.
      if (!virtualVertex && cylinders_.verticesUsedInHeightConstruction.contains(topology) &&
          VirtualVertexFoundation::s_findVertexBlendOrChamfer(interaction_, &GetPurityManager(),
                                                              topology, blend) &&
          interaction_->EntityIsBlend(blend)) {
        holdOnTopology(blend);
      } else {
        CreateVertexTippingRule(support, entity, virtualVertex, supports, rules);
      }
    }
  }
  // Stored on the condition so that ProcessDualConditionTipping, which looks for created rules
  // first, does not make them again.
  if (!rules.empty()) condition->SetCreatedRules(rules);
}

void ConfigureManager2::CreateVertexTippingRule(const RefDefPair& support, Tag entity,
                                                VirtualVertex* virtualVertex,
                                                const std::vector<RefDefPair>& supports,
                                                std::vector<ConfigureRule>& rules) {
  std::vector<RefDefPair> identical;
  RefDefPairGetIdenticalRefDefPairs({entity, nullptr}, identical);
  // If an identical vertex already has tipping data, it is used instead. The records of one point
  // then gather under one tag, and the same rule is found again.
  for (const RefDefPair& pair : identical) {
    if (tipping_.foundData.contains(pair.entity)) {
      entity = pair.entity;
      break;
    }
  }

  rules.clear();
  // The rules are left empty when the user has relaxed this very rule or there is no entity.
  // Callers take an empty list as a sign that there is no tipping here.
  const ConfigureRule rule = ConfigureRule::CreateDNMEntityForVertexTippingRule(entity);
  if (const Rule* existing = FindExistingRule(rule);
      (existing && existing->GetState() == RuleStateRelax) || entity == kNullTag) {
    return;
  }
  // The virtual vertex is processed before the graph, the tipping point and the rule refer to its
  // tag.
  if (virtualVertex) ProcessVirtualVertex(virtualVertex, false);

  std::vector<Tag> faces;
  // The vertex lies in the instance of what it supports.
  const bool supported = ShouldTipAtProfileVertex(support, entity, support.instance);
  // Only a supported vertex passes its faces on and is linked in the behaviour graph, to those
  // faces and to the representative of the support. Otherwise the tipping point below gets an
  // empty list of faces.
  if (supported) {
    for (const RefDefPair& pair : supports) faces.push_back(pair.entity);
    std::vector<Tag> related = faces;
    RefDefPair chosen;
    related.push_back(FindIdenticalClassRepresentative(chosen, support).entity);
    GetBehaviourGraph()->AddTopological(entity, related);
  }

  // The tipping point reaches the solver before the rule that holds it, so the rule refers to
  // something the solver already knows.
  const TippingPointData point(entity, support.entity, faces, virtualVertex, true, supported,
                               supported);
  AddFoundDataThenAddToSolver(
      ConfigureFoundData(ConfigureFoundDataTypeTippingPoint, point, false, 0));

  const bool added = AddRule(rule);
  if (added) AddRuleToSolver(rule);
  int position = -1;
  GetRules().GetRulePosition(rule, position);
  // A rule that was already there is defined afresh in the solver, because the tipping point just
  // added may have changed what it depends on. A new rule was handled by the line above the
  // lookup.
  if (position >= 0 && !added) RedefineRuleInSolver(rule);

  const SLBUtils& utils = interaction_->GetSLBUtils();
  // Remembers which supports this rule belongs to. Edges are left out.
  for (const RefDefPair& pair : supports) {
    if (!utils.IsEdge(pair.entity)) tipping_.vertexTippingRules.emplace_back(pair.entity, rule);
  }
  // Links the vertex, its virtual vertex and the position of the rule, so that
  // TidyUnusedTippingVirtualVertices can later see whether the rule was solved. A rule without a
  // position is not recorded.
  if (position >= 0) {
    TippingData record;
    record.SetEntity(entity);
    record.SetVirtualVertex(virtualVertex);
    record.SetRuleIndex(position);
    tipping_.foundData[entity].push_back(record);
  }
  rules.push_back(rule);
}

// ---- Tipping rules handed to the rule order

void ConfigureManager2::RegisterTippingRule(const ConfigureRule& rule, const RefDefPair& depthPair,
                                            int kind) {
  // The cluster is defined before the priority. The priority step returns the position under which
  // the depth dependency and the kind are then registered. The depth pair is the seed for a single
  // condition and the vertex itself for vertex tipping.
  DefineTippingRuleCluster(rule);
  const int position = DefineTippingRulePriority(rule);
  TippingRulePriority* priority = GetTippingRulePriority();
  priority->RegisterDepthDependencyForRule(position, depthPair);
  priority->RegisterTippingClusterTypeForRule(
      position, static_cast<TippingRulePriority::TippingConditionType>(kind));
}

void ConfigureManager2::ProcessSingleConditionTipping(const RefDefPair& seed,
                                                      const TippingCondition& condition) {
  // A model entity with tangent neighbours tips about a vertex between them, which is a path of
  // its own. Profile entities and known stretchable cylinders stay here and are held by a rule on
  // the support.
  if (!interaction_->IsProfileOrSketchEntity(seed.entity) &&
      !condition.GetTangentTopols().empty() && !IsKnownStretchableCylinder(seed.entity)) {
    ProcessTangentVertexTipping(seed, condition);
    return;
  }
  // A copy, because making the rules also stores them on the condition, and the one passed in is
  // const.
  TippingCondition made = condition;
  std::vector<ConfigureRule> rules;
  CreateTippingConditionRules(&made, rules);
  if (rules.empty()) return;
  const ConfigureRule& rule = rules.front();
  // A rule the user has relaxed must not come back as a tipping rule.
  if (const Rule* existing = FindExistingRule(rule);
      existing && existing->GetState() == RuleStateRelax) {
    return;
  }
  // Making the condition's rules normally added this rule already. The test on AddRule keeps it
  // from being handed to the solver again.
  if (AddRule(rule)) AddRuleToSolver(rule);
  // The rule is either prevented or registered, not both: a condition marked not to attempt gets
  // no tipping cluster and no priority here.
  if (condition.IntentIsNotToAttempt()) {
    PreventTippingBehaviour(rule);
  } else {
    RegisterTippingRule(rule, seed, TippingRulePriority::TippingConditionTypeSingleCondition);
  }
}

void ConfigureManager2::ProcessDualConditionTipping(const RefDefPair& seed,
                                                    const TippingCondition& first,
                                                    const TippingCondition& second) {
  TippingCondition a = first;
  TippingCondition b = second;
  // Works on the copies and makes rules only for a condition that has none, so conditions that
  // were prepared earlier keep theirs.
  for (TippingCondition* condition : {&a, &b}) {
    if (condition->GetCreatedRules().empty()) {
      std::vector<ConfigureRule> made;
      CreateTippingConditionRules(condition, made);
    }
  }
  // A dual condition needs a rule on both sides, because each is given a priority relative to the
  // other.
  if (a.GetCreatedRules().empty() || b.GetCreatedRules().empty()) return;
  const ConfigureRule ruleA = a.GetCreatedRules().front();
  const ConfigureRule ruleB = b.GetCreatedRules().front();
  int positionA = -1;
  int positionB = -1;
  GetRules().GetRulePosition(ruleA, positionA);
  GetRules().GetRulePosition(ruleB, positionB);

  double weightA = 0.0;
  double weightB = 0.0;
  // The weights are stored by rule position and just when the two conditions are comparable.
  // Without them the rules are still offered below, with no weight registered here.
  if (ComputeDualConditionTippingWeights(interaction_, a, b, positionA, positionB, weightA,
                                         weightB)) {
    GetTippingRulePriority()->RegisterWeightForDualConditionTipping(positionA, weightA);
    GetTippingRulePriority()->RegisterWeightForDualConditionTipping(positionB, weightB);
  }

  // Offers one side as a tipping rule, or prevents it. A rule on something selected, scaled or
  // itself a seed is prevented, since the change already decides where that entity goes.
  const auto offer = [&](const TippingCondition& condition, const ConfigureRule& rule,
                         const ConfigureRule& partner) {
    const RefDefPair pair = rule.GetRefDefPair();
    if (condition.IntentIsToAttempt() && !IsSelectedOrAdditionallySelectedRefDefPair(pair) &&
        !IsSeedOrEffectivelyScaledRefDefPair(pair)) {
      DefineTippingRuleCluster(rule);
      DefineDualConditionTippingRulePriority(rule, seed.entity, partner);
    } else {
      PreventTippingBehaviour(rule);
    }
  };
  // The sides are judged separately, each with the other as partner. One may be offered while the
  // other is prevented.
  offer(a, ruleA, ruleB);
  offer(b, ruleB, ruleA);
}

void ConfigureManager2::ProcessTangentVertexTipping(const RefDefPair& seed,
                                                    const TippingCondition& condition) {
  std::vector<RefDefPair> identical;
  RefDefPairGetIdenticalRefDefPairs(seed, identical);
  if (identical.empty() || condition.GetTangentTopols().empty()) return;
  // The first side is the seed with everything identical to it, the second the tangent neighbours.
  // The rotation point is sought where the two touch.
  std::vector<Tag> first;
  for (const RefDefPair& pair : identical) first.push_back(pair.entity);
  std::vector<Tag> second;
  for (const RefDefPair& pair : condition.GetTangentTopols()) second.push_back(pair.entity);

  int vertex = kNullTag;
  std::vector<RefDefPair> outside;
  VirtualVertex* virtualVertex = nullptr;
  ResultType result = ResultTypeOk;
  // The returned flag is not needed: when the sides do not touch, the vertex keeps its null value
  // and the test below ends the method.
  SetupRotationPointBetweenEntities(seed, first, second, vertex, outside, virtualVertex, result);
  // An abort met while the point was sought ends the configure, not just this condition.
  if (result == ResultTypeAborted) SetConfigureResult(result);
  if (result != ResultTypeOk || vertex == kNullTag) return;

  std::vector<ConfigureRule> rules;
  CreateVertexTippingRule(seed, vertex, virtualVertex, outside, rules);
  if (rules.empty()) return;
  // The depth depends on the vertex found, not on the seed as in single condition tipping.
  RegisterTippingRule(rules.front(), {vertex, nullptr},
                      TippingRulePriority::TippingConditionTypeVertex);
}

Tag ConfigureManager2::ProcessLiftRotationPoint(Tag seed, Tag face, Tag fallback,
                                                const std::set<Tag>& handled) {
  // Decides at which entity a lifted face turns. A null result means no rotation point. Selected
  // or scaled entities are ruled out because the change places them itself.
  const auto selectedOrScaled = [&](Tag entity) {
    const RefDefPair pair{entity, nullptr};
    return IsSelectedOrAdditionallySelectedRefDefPair(pair) ||
           IsSeedOrEffectivelyScaledRefDefPair(pair);
  };
  // A blend or chamfer normally lies between two faces, and this gives the one that is not the
  // seed. With any other number the result is null and the test on the other face is skipped.
  const auto otherThanSeed = [&](const std::vector<Tag>& faces) {
    if (faces.size() != 2) return kNullTag;
    return faces[0] == seed ? faces[1] : faces[0];
  };
  const bool seedScaled = IsSeedRefDefPair({seed, nullptr});

  if (selectedOrScaled(face)) return kNullTag;
  std::vector<Tag> faces;
  if (IsChamfer(face, &faces)) {
    const Tag other = otherThanSeed(faces);
    if (other != kNullTag && selectedOrScaled(other)) return kNullTag;
  } else if (IsReblend(face, nullptr, &faces)) {
    const Tag other = otherThanSeed(faces);
    if (other != kNullTag && selectedOrScaled(other)) return kNullTag;
    // A blend that can be expanded purely needs no virtual vertex. It is the point itself, unless
    // the seed is scaled, when the fallback is used.
    if (GetPurityManager().ExpandPureAndGetResult(face)) return seedScaled ? fallback : face;
  } else {
    // A plain face uses the fallback, but only if it has not been handled before.
    return handled.contains(face) ? kNullTag : fallback;
  }

  PivotVertexData pivot;
  bool usable = false;
  // Reached by chamfers and by blends that do not expand purely. The vertex at the fallback may
  // vanish with them, so a virtual one is sought to replace it, and it has to be usable.
  if (VirtualVertexFoundation::s_findVirtualVertexDataForUnstableVertex(
          interaction_, &GetPurityManager(), {fallback}, seed, false, true, pivot, usable) &&
      usable) {
    Tag vertex = kNullTag;
    VirtualVertex* virtualVertex = nullptr;
    std::vector<RefDefPair> outside;
    ResultType result = ResultTypeOk;
    SetupRotationPointVertex(pivot, {seed}, false, vertex, virtualVertex, outside, result);
    // Only a virtual vertex is accepted. A pivot that turned out to be a real vertex leads to the
    // last line, as does a failed search.
    if (virtualVertex) return virtualVertex->GetVirtualPointEntityTag();
  }
  return seedScaled ? fallback : kNullTag;
}

void ConfigureManager2::ProcessTangentCircles(Tag seed, Tag entity, const std::vector<Tag>& circles,
                                              std::vector<Tag>& out) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  EquivalenceClass* common = nullptr;
  // All circles have to be unselected and of one identical class. The first that is not ends the
  // method with out unchanged, so a caller's earlier result survives.
  for (const Tag circle : circles) {
    if (utils.GetGeometricClass(circle) != EntityClass::kCircle ||
        IsSelectedOrAdditionallySelectedRefDefPair({circle, nullptr})) {
      return;
    }
    EquivalenceClass* own = FindTippingIdenticalClass({circle, nullptr});
    if (!common) {
      common = own;
    } else if (own != common) {
      return;
    }
  }

  const EquivalenceClass* seedClass = FindTippingIdenticalClass({seed, nullptr});
  bool touchesOutside = false;
  for (const Tag circle : circles) {
    std::vector<Tag> tangents;
    ProfileEntityGetTangentEntities(circle, false, tangents);
    for (const Tag tangent : tangents) {
      const EquivalenceClass* tangentClass = FindTippingIdenticalClass({tangent, nullptr});
      // A tangent curve counts only when it has an identical class and that class is not the
      // seed's. Curves without a class are ignored.
      if (tangentClass && tangentClass != seedClass) {
        touchesOutside = true;
        break;
      }
    }
    if (touchesOutside) break;
  }
  if (!touchesOutside) return;
  // Only now is the previous content replaced, by the entity followed by the circles in the order
  // given. An empty list of circles does not get this far.
  out.clear();
  out.push_back(entity);
  out.insert(out.end(), circles.begin(), circles.end());
}

// ---- After the solver's configure

void ConfigureManager2::TidyUnusedTippingVirtualVertices() {
  for (auto& [entity, records] : tipping_.foundData) {
    if (records.empty()) continue;
    // Only the first record of an entity decides.
    const TippingData& record = records.front();
    // A record without a rule position counts as not solved. Its virtual vertex has no rule to
    // serve and is removed as well.
    bool solved = false;
    if (record.GetRuleIndex() >= 0) {
      const ConfigureRule& rule = GetRules().GetRuleVector()[record.GetRuleIndex()];
      solved = HasRuleBeenSolved(rule, IsRuleConfigured(rule));
    }
    // A virtual vertex made for tipping is kept only if its rule was solved. Records without a
    // virtual vertex need nothing.
    if (!solved && record.GetVirtualVertex()) RemoveFoundVirtualVertex(record.GetVirtualVertex());
  }
}

void ConfigureManager2::UpdateRigidThicknessFaceResults() {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  UnitAccessData& records = interaction_->GetUnitAccessData();
  // Reports whether thickness faces stayed rigid. Only rules of type keep-rigid that were
  // configured are reported. When several of them name the same face, the last one in the array
  // sets the result.
  for (const ConfigureRule& rule : GetRules().GetRuleVector()) {
    if (rule.GetType() != RuleTypeKeepRigid) continue;
    for (const auto& [pair, subtype] : rule.GetRefDefPairs()) {
      if (!utils.IsFace(pair.entity) || !interaction_->FaceIsThicknessFace(pair.entity) ||
          !IsRuleConfigured(rule)) {
        continue;
      }
      const bool solved = rule.WasSolved(GetSolver());
      // The internal type separates the two records: rigidity to a connector goes to the wrap cut
      // faces, everything else to the thickness faces.
      if (rule.GetInternalRuleType() ==
          RuleData::InternalRuleTypeKeepThicknessFaceRigidToConnector) {
        records.rigidIfPossibleWrapCutFaces[pair.entity] = solved;
      } else {
        records.rigidIfPossibleThicknessFaces[pair.entity] = solved;
      }
    }
  }
}

bool ConfigureManager2::UpdateRelationEquationData(
    const ZELMO::Array<ZELMO::Array<ZELMO::IntegerDoublePair>>& equations) {
  for (const ZELMO::Array<ZELMO::IntegerDoublePair>& equation : equations.AsVector()) {
    auto record = std::make_unique<EquationDataForRelation>();
    for (const ZELMO::IntegerDoublePair& term : equation.AsVector()) {
      Relation* relation = nullptr;
      // A null tag makes a term without a relation; its value is added with a null relation and is
      // left out of the index below.
      if (term.integer != kNullTag) {
        relation = interaction_->FindRelationFromTag(term.integer);
        // The relation has to exist, must not be matched by an evaluate operation and must be of a
        // type that carries a value. A failure sets the configure result and stops. Equations
        // before this one are already stored, while the current one is discarded.
        if (!relation || operations_->IsMatchedByEvaluateOperation(relation) ||
            !Relation::IsValueType(relation->GetType())) {
          SetConfigureResult(ResultTypeBadEquationRelation);
          return false;
        }
      }
      record->AddTerm(relation, term.value);
    }
    // Taken before the push, so it is the index the record is about to receive: with three
    // equations stored, the new one is number 3. Moving the push above this line would shift each
    // index by one.
    const int index = static_cast<int>(tipping_.relationEquationData.size());
    for (const auto& [relation, coefficient] : record->GetTerms()) {
      if (relation) rules_.relationEquations[relation].push_back(index);
    }
    // Has to come after the loop above, which still reads the terms through this pointer.
    tipping_.relationEquationData.push_back(std::move(record));
  }
  return true;
}

bool ConfigureManager2::UseAxisLockingForBlend(Tag blend, std::vector<Tag>* unders) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // The lock concerns a cylinder axis, so a blend of any other geometry is refused before its
  // unders are looked at.
  if (utils.GetGeometricClass(blend) != EntityClass::kCylinder) return false;
  // The first under of each of the blend's first two sides.
  std::vector<Tag> sides;
  if (unders) {
    sides = *unders;
  } else {
    Interaction::TagLists lists;
    interaction_->EntityGetBlendUnders(blend, lists);
    for (const std::vector<Tag>& side : lists) {
      // Stops at the first empty side instead of skipping it, so that a later side cannot take the
      // place of one of the first two.
      if (side.empty()) break;
      sides.push_back(side.front());
    }
  }
  // A blend without two planar unders has nothing to compare; its axis is not locked for them.
  if (sides.size() < 2 || utils.GetGeometricClass(sides[0]) != EntityClass::kPlane ||
      utils.GetGeometricClass(sides[1]) != EntityClass::kPlane) {
    return false;
  }
  // The absolute value makes opposite normals count as parallel. At 10 degrees the cosine is about
  // 0.985 and the blend passes, as it does at 170 degrees; at 30 degrees it is about 0.866 and the
  // blend is refused.
  const double cosine = std::abs(utils.PlaneGetNormal(utils.GetGeometry(sides[0]))
                                     .Dot(utils.PlaneGetNormal(utils.GetGeometry(sides[1]))));
  // The equality with tolerance keeps an angle of exactly 20 degrees on the accepted side despite
  // rounding.
  const bool nearlyParallel =
      IsLinearEqual(cosine, kCosineOfLockableBlendAngle) || cosine > kCosineOfLockableBlendAngle;
  return nearlyParallel && EntityAxisIsLockable(blend);
}

bool ConfigureManager2::VertexGetEdgesWithLengthRelations(Tag vertex, std::vector<Tag>& edges) {
  std::vector<Tag> atVertex;
  interaction_->GetSLBUtils().VertexGetOrientedEdges(vertex, atVertex);
  bool found = false;
  for (const Tag edge : atVertex) {
    const Reference* reference = interaction_->FindInReferenceMap(edge, nullptr);
    std::vector<Relation*> lengths;
    if (reference && reference->GetRelationsOfType(RelationTypeLength, lengths) > 0) {
      // Appends without clearing, so a caller can gather the edges of several vertices. The
      // returned flag speaks for this vertex alone.
      edges.push_back(edge);
      found = true;
    }
  }
  return found;
}

bool ConfigureManager2::VirtualVerticesGetDistanceRelatedPair(
    const RefDefPair& pair, std::vector<std::vector<Tag>>& groups) {
  const Reference* reference = interaction_->FindInReferenceMap(pair);
  if (!reference) return false;
  std::vector<VirtualVertex*> vertices;
  reference->GetVirtualVertices(vertices);
  // Each pair of virtual vertices is tested once, because the inner loop starts after the outer
  // index: three vertices give the pairs 0-1, 0-2 and 1-2. Vertices without a point reference
  // cannot carry a relation and are skipped.
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    Reference* first = vertices[i]->GetPointReference();
    if (!first) continue;
    for (std::size_t j = i + 1; j < vertices.size(); ++j) {
      Reference* second = vertices[j]->GetPointReference();
      if (second && ReferencesShareDistanceRelation(first, second)) {
        // The first related pair ends the search, so a call appends at most one group. Groups the
        // caller already had are kept.
        groups.push_back(
            {vertices[i]->GetVirtualPointEntityTag(), vertices[j]->GetVirtualPointEntityTag()});
        return true;
      }
    }
  }
  return false;
}

}  // namespace ZELMOUNIT017
