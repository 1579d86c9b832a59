// Profile and sketch entities in configure algorithm 2. A dragged or scaled profile entity pulls
// along what is tangent to it or lies on it, the ends of a dragged edge lift what is tied to them
// as rigid groups, an arc or B-curve keeps its height between the entities that fix its ends, a
// vertex pattern follows a face pattern that changes leaf shape, and a B-curve edited through its
// points keeps the continuity that its relations ask for.

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/algorithm2/vertex_pattern_finder.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_rule.h"
#include "configure/framework/tipping_condition.h"
#include "finding/relationship_finder.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/virtual_vertex.h"
#include "model/datums/virtual_vertex_foundation.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/references/curve_point.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "session/profile_model_utils.h"
#include "solver/core/solver.h"
#include "solver/graph/help_data.h"
#include "solver/graph/user_curve_data.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {

// ---- Widening the selection around a profile entity ----

bool ConfigureManager2::AddProfileEntityData(const RefDefPair& pair,
                                             std::vector<RefDefPair>& pairs) {
  // A pair that is no profile entity is left as it is, and the answer is true on every path, so
  // the result never tells a caller whether anything was widened.
  Interaction* interaction = GetInteraction();
  if (!interaction->IsProfileEntity(pair.entity)) return true;
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<Tag> widened;

  if (utils.IsEdge(pair.entity)) {
    const Tag edge = pair.entity;
    std::vector<Tag> tangents;
    std::map<Tag, std::vector<Tag>> byVertex;
    ProfileEntityGetTangentEntities(edge, true, tangents, &byVertex);
    std::vector<Tag> visit;
    for (const auto& [vertex, entities] : byVertex) visit.push_back(vertex);
    std::vector<Tag> ends;
    utils.GetEdgeVertices(edge, ends);
    // An end where nothing tangent meets the edge is still visited, but with an empty entity list.
    // For an edge with ends 11 and 12 and a tangent entity at 11 only, the visit order is 11, 12,
    // and the call for 12 gets an empty vector.
    for (Tag end : ends) {
      if (!byVertex.count(end)) visit.push_back(end);
    }
    std::vector<std::vector<Tag>> groups;
    for (Tag vertex : visit) {
      auto at = byVertex.find(vertex);
      std::vector<Tag> group;
      ProfileEdgeEndCollectScaledEntities(
          edge, vertex, at != byVertex.end() ? at->second : std::vector<Tag>{}, group);
      // Empty groups are dropped here, so the processing below runs only when at least one end has
      // something to carry along.
      if (!group.empty()) groups.push_back(std::move(group));
    }
    if (!groups.empty()) ProcessEffectivelyScaledEntities(pair, groups, pairs);

    // What lies on the edge loses its grouping: each tag goes singly both to the caller's pairs
    // and to the list that is recorded at the end.
    std::vector<std::vector<Tag>> lyingOn;
    ProfileEdgeCollectScaledEntities(edge, tangents, lyingOn);
    for (const std::vector<Tag>& group : lyingOn) {
      for (Tag tag : group) {
        widened.push_back(tag);
        pairs.push_back({tag, nullptr});
      }
    }

    // The class walk is limited to circles that the user selected, directly or additionally, and
    // whose axis is off the rotation axis. The selection is tested before this call records its
    // own widening, so the tags gathered in `widened` cannot influence it.
    if (utils.GetGeometricClass(edge) == EntityClass::kCircle &&
        IsSelectedOrAdditionallySelectedRefDefPair(pair) && !EntityAxisIsOnRotationAxis(edge)) {
      AddTangentCirclesOfAxisClasses(pair, pairs);
    }
  } else if (utils.IsVertex(pair.entity)) {
    // For a vertex, the edges at it are recorded but not put into `pairs`, unlike the entities
    // lying on an edge. Edges that are already selected or are seeds are passed over, so that they
    // do not get a second, weaker entry.
    std::vector<Tag> edges;
    interaction->GetProfileModelUtils().ProfileVertexGetEdges(pair.entity, nullptr, &edges);
    for (Tag edge : edges) {
      const RefDefPair edgePair{edge, nullptr};
      if (!IsSelectedRefDefPair(edgePair) && !IsSeedRefDefPair(edgePair)) widened.push_back(edge);
    }
  }

  // A scale operation records the tags as effectively scaled and every other operation as
  // additionally selected. Each tag goes into exactly one of the two sets, with a null instance.
  for (Tag tag : widened) {
    if (driver_.isScaleValueOperation) {
      AddEffectivelyScaledRefDefPair({tag, nullptr});
    } else {
      AddAdditionallySelectedRefDefPair({tag, nullptr});
    }
  }
  return true;
}

// Climbs from the pair's identical class to its same-axis and same-centre parents, then down again
// to the other classes in them. Each such class offers at most one edge, and only an edge that has
// a circle or a B-curve tangent to it.
void ConfigureManager2::AddTangentCirclesOfAxisClasses(const RefDefPair& pair,
                                                       std::vector<RefDefPair>& pairs) {
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  ReferenceBase* member = nullptr;
  EquivalenceClass* identical = FindUnrelaxedIdenticalClass(pair, &member);
  if (!identical) return;
  std::vector<Tag> edges;
  std::set<Object*> met;
  for (EquivalenceClass* parent : identical->GetParents()) {
    if (parent->GetType() != EquivalenceClassTypeSameAxis &&
        parent->GetType() != EquivalenceClassTypeSameCentre) {
      continue;
    }
    for (Object* other : parent->GetMembers()) {
      // The insert into `met` stands last, so a member that is relaxed under one parent is not
      // marked and can still be taken through another. A class that shares both the axis and the
      // centre is found under two parents but looked at once.
      if (other == identical || FoundDataMember::IsMembershipRelaxed(other, parent) ||
          !met.insert(other).second) {
        continue;
      }
      auto* otherClass = dynamic_cast<EquivalenceClass*>(other);
      if (!otherClass) continue;
      for (Object* candidate : otherClass->GetMembers()) {
        auto* reference = dynamic_cast<Reference*>(candidate);
        // Relaxed references and references to something other than an edge are stepped over. The
        // first one that passes this test decides for the class, even if it turns out to have no
        // suitable tangent.
        if (!reference || FoundDataMember::IsMembershipRelaxed(reference, otherClass) ||
            !utils.IsEdge(reference->GetEntityTag())) {
          continue;
        }
        const Tag edge = reference->GetEntityTag();
        std::vector<Tag> tangents;
        ProfileEntityGetTangentEntities(edge, false, tangents);
        if (std::any_of(tangents.begin(), tangents.end(), [&](Tag t) {
              const EntityClass kind = utils.GetGeometricClass(t);
              return kind == EntityClass::kCircle || kind == EntityClass::kBCurve;
            })) {
          edges.push_back(edge);
        }
        break;  // Only the first reference of the member speaks for it.
      }
    }
  }
  // All edges go in as one group rather than one group each, so they are handled together.
  if (!edges.empty()) ProcessEffectivelyScaledEntities(pair, {edges}, pairs);
}

// ---- Heights of profile arcs and B-curves ----

void ConfigureManager2::AddProfileCurveHeightData(Tag edge) {
  // The edge is marked before either test, so an edge that fits neither case is not looked at
  // again. When both tests would accept an edge, the arc rule wins, because the B-curve
  // construction is only the alternative.
  if (!profiles_.profileBcurveHeightEntities.insert(edge).second) return;
  if (ShouldAddDetachedEntity(edge)) {
    AddProfileArcHeightRule(edge);
  } else if (ShouldAddProfileBcurveHeightConstruction(edge)) {
    AddProfileBcurveHeightConstruction(edge);
  }
}

void ConfigureManager2::AddProfileArcHeightRule(Tag edge) {
  if (!GetInteraction()->GetSLBUtils().IsEdge(edge)) return;
  std::vector<Tag> ends;
  // The rule needs both ends: a false answer means that there are not exactly two, and then
  // ends[0] and ends[1] could not be read. An end may be the tag of a virtual point instead of a
  // real vertex, which is why dependent virtual vertices are processed before the rule is made.
  if (!ComputeDefiningEndsForProfileEdge(edge, ends)) return;
  ProcessDependentVirtualVertices(edge, ends);
  const ConfigureRule rule =
      ConfigureRule::CreateKeepCurveHeightRule({edge, nullptr}, ends[0], ends[1]);
  if (AddRule(rule)) AddRuleToSolver(rule);
}

bool ConfigureManager2::AddProfileBcurveHeightConstruction(Tag edge) {
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  if (!utils.IsEdge(edge)) return true;
  std::vector<Tag> ends;
  // The result is ignored on purpose of the flow below: a B-curve is recorded as height locked
  // with zero, one or two ends, whereas an arc without two ends gets no rule at all.
  ComputeDefiningEndsForProfileEdge(edge, ends);
  std::vector<Tag> locked{edge};
  // An end is locked with the curve if it is no vertex (a virtual point, say), if the single-edge
  // query accepts it, or if it expands as pure. The tests run in that order, and the purity
  // manager is asked only when the first two have failed. With ends 5 and 6, where only 5 passes,
  // `locked` becomes {edge, 5}.
  for (Tag end : ends) {
    Tag single = kNullTag;
    if (!utils.IsVertex(end) || utils.VertexGetSingleEdge(end, &single) ||
        GetPurityManager().ExpandPureAndGetResult(end)) {
      locked.push_back(end);
    }
  }
  GetBehaviourGraph()->AddTopological(edge, locked);
  AddFoundDataThenAddToSolver(
      ConfigureFoundData(ConfigureFoundDataTypeHeightLockedBcurve, locked, false, 0));
  ProcessDependentVirtualVertices(edge, ends);

  std::vector<Tag> tangents;
  std::map<Tag, std::vector<Tag>> byVertex;
  ProfileEntityGetTangentEntities(edge, false, tangents, &byVertex);
  // The size test comes first because both conditions read ends[0] and ends[1]. Tipping is set up
  // as soon as one of the two ends has a tangent neighbour, and it then names both ends, each in a
  // condition of its own with the edge as seed.
  if (ends.size() == 2 && (byVertex.count(ends[0]) || byVertex.count(ends[1]))) {
    const RefDefPair seed{edge, nullptr};
    ProcessDualConditionTipping(seed,
                                TippingCondition::CreateTippingCondition(seed, ends[0], false),
                                TippingCondition::CreateTippingCondition(seed, ends[1], false));
  }
  return true;
}

// ---- Vertex patterns and curve continuity ----

void ConfigureManager2::AddVertexPatternsForFacePattern(Pattern* pattern,
                                                        const std::vector<Reference*>& faces, int,
                                                        std::vector<std::vector<Tag>>& groups) {
  // The first face stands for the whole pattern: its edge supplies the vertices from which the
  // vertex patterns are sought. A pattern with structure parents, another behaviour, no faces or a
  // first face that is no profile or sketch edge adds nothing.
  Interaction* interaction = GetInteraction();
  if (!pattern->GetStructureObjectParents().empty() ||
      pattern->GetStructureObjectBehaviour().first != StructureObjectBehaviourTypeChangeLeafShape ||
      faces.empty() || !faces.front() ||
      !interaction->EntityIsProfileOrSketchEdge(faces.front()->GetEntityTag())) {
    return;
  }
  const SLBUtils& utils = interaction->GetSLBUtils();
  ProfileModelUtils& profiles = interaction->GetProfileModelUtils();
  // The set is kept per pattern between calls, so a vertex that has already been tried for this
  // pattern is skipped when the pattern is met again.
  std::set<Tag>& used = profiles_.profileVertexPatterns[pattern];
  std::vector<Tag> vertices;
  utils.GetEdgeVertices(faces.front()->GetEntityTag(), vertices);
  for (Tag vertex : vertices) {
    if (vertex == kNullTag || !used.insert(vertex).second) continue;
    VertexPatternFinder finder(this, vertex, &GetPurityManager());
    std::vector<Tag> found;
    if (pattern->GetMemberObjectType() == MemberObjectType::kReferenceMember) {
      finder.FindVertexPatternForReferencePattern(pattern, found);
    } else if (pattern->GetMemberObjectType() == MemberObjectType::kStructureObjectMember) {
      finder.FindVertexPatternForParentPattern(pattern, found);
    }
    // A vertex pattern must have exactly one vertex per face. The vertex has been marked as used
    // by now, so a search that falls short is not repeated for this pattern.
    if (found.size() != faces.size()) continue;
    std::vector<Tag> group;
    if (profiles.ProfileVertexIsOpenEnd(vertex)) {
      group = found;
    } else {
      // A vertex that is not an open end is replaced by the first entity coincident with it. At
      // the seed, index 0, all its coincident entities are marked as used, so that none of them
      // starts the same pattern again. If found is {v1, v2} with coincident lists {c1, d1} and
      // {c2, d2}, then c1 and d1 become used and the group is {c1, c2}.
      for (std::size_t i = 0; i < found.size(); ++i) {
        std::vector<Tag> coincident;
        profiles.ProfileEntityGetCoincidentEntities(found[i], coincident);
        if (i == 0) used.insert(coincident.begin(), coincident.end());
        if (!coincident.empty()) group.push_back(coincident.front());
      }
    }
    // The group is handed to the caller whether or not the record was taken by the solver, since
    // the result of the call is not looked at.
    AddFoundDataThenAddToSolver(ConfigureFoundData(pattern, group));
    groups.push_back(group);
  }
}

void ConfigureManager2::AddG1G2IndicesFromCurvePoint(ReferenceBase* owner, ReferenceBase* point,
                                                     int index, DimSysUserCurveData& data) {
  // Both kinds of curve point come through here, and they differ only in the index they pass. A
  // point without an owner or without a reference constrains nothing.
  if (!owner || !point) return;
  for (Relation* relation : point->GetUsers<Relation>()) {
    HelpData help;
    // The help data itself is not used; asking for it is the test that the relation also refers to
    // the owning curve. A relation between the point and some other entity therefore sets no
    // index.
    if (IsRelationRelaxed(relation) || !relation->GetReferenceHelpData(owner, help)) continue;
    // Each relation type marks only its own list. An equal curvature adds a G2 index but no G1
    // index here, unless an equal direction is present as well.
    if (relation->GetType() == RelationTypeEqualDirection) data.AddG1ConstrainedIndex(index);
    if (relation->GetType() == RelationTypeEqualCurvature) data.AddG2ConstrainedIndex(index);
  }
}

// A control point is counted by its U index, an interpolation point by its plain index; these are
// the positions that the curve data receives.
void ConfigureManager2::AddG1G2IndicesFromControlPoint(ControlPoint* point,
                                                       DimSysUserCurveData& data) {
  AddG1G2IndicesFromCurvePoint(point->GetOwnerEntityReference(), point->GetPointReference(),
                               point->GetUIndex(), data);
}

void ConfigureManager2::AddG1G2IndicesFromInterpolationPoint(InterpolationPoint* point,
                                                             DimSysUserCurveData& data) {
  AddG1G2IndicesFromCurvePoint(point->GetOwnerEntityReference(), point->GetPointReference(),
                               point->GetIndex(), data);
}

// ---- Collections for heights, pivots and rigid features ----

void ConfigureManager2::CollectAndPassProfileBcurveHeightEdges(
    const std::vector<RefDefPair>& seeds) {
  Interaction* interaction = GetInteraction();
  if (interaction->GetProfiles().empty()) return;
  const SLBUtils& utils = interaction->GetSLBUtils();
  // The seeds are copied so that the selected and scaled pairs can join them without touching the
  // caller's list. A pair that appears in both is looked at once, thanks to `seen`.
  std::vector<RefDefPair> candidates = seeds;
  GetEffectivelySelectedAndScaledRefDefPairs(candidates);
  RefDefPairSet seen;
  std::set<Tag> accepted;
  // Every way of reaching an edge passes through this one test. As `accepted` is a set, an edge
  // reached both as a candidate and as the tangent of another is passed on once.
  auto offer = [&](Tag edge) {
    if (ShouldAddProfileBcurveHeightConstruction(edge)) accepted.insert(edge);
  };
  for (const RefDefPair& candidate : candidates) {
    if (!seen.insert(candidate).second) continue;
    const Tag tag = candidate.entity;
    switch (utils.GetEntityClass(tag)) {
      case EntityClass::kEdge: {
        offer(tag);
        std::vector<Tag> tangents;
        ProfileEntityGetTangentEntities(tag, true, tangents);
        for (Tag tangent : tangents) offer(tangent);
        break;
      }
      case EntityClass::kVertex: {
        std::vector<Tag> edges;
        utils.VertexGetBCurveEdges(tag, edges);
        for (Tag edge : edges) offer(edge);
        break;
      }
      case EntityClass::kPoint: {
        Reference* reference = interaction->FindInReferenceMap(tag, nullptr);
        if (!reference) break;
        // A point counts only where it is the virtual vertex's own point. A virtual vertex that
        // uses the reference in another role, for example as one of its defining references, is
        // skipped. The entities that define the vertex are then offered as edges.
        for (VirtualVertex* vertex : reference->GetUsers<VirtualVertex>()) {
          if (vertex->GetPointReference() != reference) continue;
          for (Reference* defining : vertex->GetDefiningReferences())
            offer(defining->GetEntityTag());
        }
        break;
      }
      default:
        break;
    }
  }
  // With nothing accepted the solver is not called, so an empty set is never sent to it.
  if (!accepted.empty() && GetSolver()) GetSolver()->SetProfileBcurveHeightEdges(accepted);
}

bool ConfigureManager2::ComputeDefiningEndsForProfileEdge(Tag edge, std::vector<Tag>& ends) {
  std::map<Tag, std::vector<Tag>>& cache = profiles_.definingEndsForProfileEdge;
  // Answers are kept per edge, short ones included. An edge with one usable end stores that one
  // end and answers false on each later call without a new search. A caller that ignores the
  // result still gets the partial list.
  if (auto known = cache.find(edge); known != cache.end()) {
    ends = known->second;
    return ends.size() == 2;
  }
  ends.clear();
  Interaction* interaction = GetInteraction();
  std::vector<Tag> tangents;
  std::map<Tag, std::vector<Tag>> byVertex;
  ProfileEntityGetTangentEntities(edge, false, tangents, &byVertex);
  std::vector<Tag> vertices;
  interaction->GetSLBUtils().GetEdgeVertices(edge, vertices);
  for (Tag vertex : vertices) {
    // A vertex with a tangent neighbour defines its end itself. Only where there is none is a
    // pivot sought, and a vertex without a usable pivot contributes no end, which can leave the
    // list shorter than two.
    if (byVertex.count(vertex)) {
      ends.push_back(vertex);
      continue;
    }
    PivotVertexData pivot;
    bool usable = false;
    if (!VirtualVertexFoundation::s_findVirtualVertexDataForUnstableVertex(
            interaction, &GetPurityManager(), {vertex}, edge, true, true, pivot, usable) ||
        !usable) {
      continue;
    }
    if (!pivot.isVirtual) {
      ends.push_back(pivot.vertex);
      continue;
    }
    // A virtual pivot has no vertex of its own to name, so a virtual vertex is set up for it and
    // the tag of its virtual point becomes the end. A failed setup leaves the end out.
    int pivotVertex = kNullTag;
    VirtualVertex* virtualVertex = nullptr;
    std::vector<RefDefPair> outside;
    ResultType result = ResultTypeOk;
    SetupRotationPointVertex(pivot, {edge}, false, pivotVertex, virtualVertex, outside, result);
    if (result == ResultTypeOk && virtualVertex) {
      ends.push_back(virtualVertex->GetVirtualPointEntityTag());
    }
  }
  cache[edge] = ends;
  return ends.size() == 2;
}

void ConfigureManager2::CollectAdditionalAttachedEntitiesForPivotVertex(
    PivotVertexData& pivot, const std::set<Tag>& leaveOut) {
  Interaction* interaction = GetInteraction();
  // Only a real profile or sketch vertex with an unrelaxed identical class is extended. In all
  // other cases the adjacent entities stay as the caller gave them.
  if (pivot.isVirtual || !interaction->IsProfileOrSketchEntity(pivot.vertex)) return;
  ReferenceBase* member = nullptr;
  if (!FindUnrelaxedIdenticalClass({pivot.vertex, nullptr}, &member)) return;
  ProfileModelUtils& profiles = interaction->GetProfileModelUtils();
  std::vector<Tag> edges;
  profiles.ProfileVertexGetEdges(pivot.vertex, nullptr, &edges);
  for (Tag edge : edges) {
    // `leaveOut` filters the edges only. The head entities of related classes that are added below
    // are not compared with it, nor with what the list already holds.
    if (!leaveOut.count(edge)) pivot.adjacentEntities.push_back(edge);
  }
  std::vector<Tag> related;
  std::vector<EquivalenceClass*> classes;
  profiles.ProfileEntityGetGeometricallyRelatedEntities(pivot.vertex, related, &classes);
  for (EquivalenceClass* related_class : classes) {
    if (related_class && related_class->GetHeadReference()) {
      pivot.adjacentEntities.push_back(related_class->GetHeadReference()->GetEntityTag());
    }
  }
}

void ConfigureManager2::CollectAllRPFEntities(Tag feature, std::vector<RefDefPair>& pairs) {
  // A feature is expanded once. A later call for the same feature adds no pairs, so a caller must
  // not read an empty addition as a feature without entities.
  if (!features_.processedFeatureEntities.insert(feature).second) return;
  Interaction* interaction = GetInteraction();
  std::vector<Tag> listed;
  ToolkitFeatAskFirstTopols(feature, interaction->GetFeatureMultipleBodyParameters(feature),
                            listed);
  if (CoordinateSystem* system = interaction->FindCoordinateSystem(feature)) {
    system->AppendReferenceEntities(listed);
    system->AppendAuxiliaryBodyFaces(listed);
  }
  for (Tag tag : listed) pairs.push_back({tag, nullptr});
}

// ---- Rigid groups at the ends of a dragged profile edge ----

bool ConfigureManager2::AddAdaptiveLiftInitialChecks(const RefDefPair& pair) {
  // The edge must itself be selected or a seed; one that was merely pulled along starts no lift.
  // The last test wants at least one vertex, so a closed edge without vertices is refused.
  if (!IsSelectedRefDefPair(pair) && !IsSeedRefDefPair(pair)) return false;
  Interaction* interaction = GetInteraction();
  if (!interaction->EntityIsProfileOrSketchEdge(pair.entity)) return false;
  std::vector<Tag> vertices;
  return interaction->GetSLBUtils().GetEdgeVertices(pair.entity, vertices) > 0;
}

bool ConfigureManager2::AddAdaptiveLiftRigidGroups(const RefDefPair& pair,
                                                   std::vector<RefDefPair>& out) {
  if (!AddAdaptiveLiftInitialChecks(pair)) return true;
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<std::vector<Tag>> groups;
  // Outside adaptive lift mode the rigid groups come from dimensions alone. Inside it they are
  // built vertex by vertex: from the tangent entities met there, from the bare vertex, or from a
  // rotation point.
  if (!interaction->GetAdaptiveLiftMode()) {
    GetRigidEntitiesBasedOnDimensions(pair, groups);
  } else {
    const Tag edge = pair.entity;
    std::vector<Tag> vertices;
    utils.GetEdgeVertices(edge, vertices);
    std::vector<Tag> connected;
    std::map<Tag, std::vector<Tag>> byVertex;
    ProfileEntityGetTangentEntities(edge, true, connected, &byVertex);
    const std::set<Tag> connectedSet(connected.begin(), connected.end());
    for (Tag vertex : vertices) {
      auto at = byVertex.find(vertex);
      if (at != byVertex.end()) {
        // The entities met at the vertex, by identical class in class order.
        TaggedMap<EquivalenceClass, std::vector<Tag>> byClass;
        // An entity without an unrelaxed identical class falls out here, and the remaining ones
        // are treated class by class. Each class can therefore give its own group at the same
        // vertex.
        for (Tag entity : at->second) {
          if (EquivalenceClass* identical = FindUnrelaxedIdenticalClass({entity, nullptr})) {
            byClass[identical].push_back(entity);
          }
        }
        for (const auto& [identical, entities] : byClass) {
          std::vector<Tag> group;
          ProcessTangentCircles(edge, vertex, entities, group);
          if (!group.empty()) groups.push_back(std::move(group));
        }
        continue;
      }
      std::vector<Tag> others;
      utils.VertexGetOtherEdges(edge, vertex, others);
      // A vertex that no other edge shares forms a group by itself. Otherwise the first of the
      // other edges is used to find a rotation point, unless the dragged edge is a reblend, and a
      // null tag from that search adds no group.
      if (others.empty()) {
        groups.push_back({vertex});
      } else if (!IsReblend(edge)) {
        if (const Tag entity =
                ProcessLiftRotationPoint(edge, others.front(), vertex, connectedSet)) {
          groups.push_back({entity});
        }
      }
    }
  }
  if (!groups.empty()) ProcessEffectivelyScaledEntities(pair, groups, out);
  return true;
}

// ---- Rigid entities implied by dimensions ----

void ConfigureManager2::GetRigidEntitiesBasedOnDimensions(const RefDefPair& seed,
                                                          std::vector<std::vector<Tag>>& groups) {
  std::vector<RefDefPair> seeds;
  GetInitialSeeds(seeds);
  OperationsManager* operations = GetOperationsManager();
  const bool drag = operations->HasOperationOfType(OperationTypeDragLinear) ||
                    operations->HasOperationOfType(OperationTypeDragPlanar) ||
                    operations->HasOperationOfType(OperationTypeDragRotate);
  // Dimensions imply rigid groups only while a single seed is dragged, whether linearly, in a
  // plane or by rotation. The three searches below run from the most direct source to the least,
  // and the first that succeeds ends the search.
  if (seeds.size() != 1 || !drag) return;
  if (GetRigidEntitiesFromEdgeVertices(seed, groups)) return;
  if (GetRigidEntitiesFromConnectedProfileEntities(seed, groups)) return;
  GetRigidEntitiesFromVirtualVertices(seed, groups);
}

// The simplest case: a distance relation between the edge's two vertices holds them at a fixed
// spacing, so they form one group. An edge with one vertex or none cannot qualify, and the next
// search gets its turn.
bool ConfigureManager2::GetRigidEntitiesFromEdgeVertices(const RefDefPair& seed,
                                                         std::vector<std::vector<Tag>>& groups) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  if (!utils.IsEdge(seed.entity)) return false;
  std::vector<Tag> vertices;
  if (utils.GetEdgeVertices(seed.entity, vertices) != 2) return false;
  Reference* first = interaction->FindInReferenceMap(vertices[0], seed.instance);
  Reference* second = interaction->FindInReferenceMap(vertices[1], seed.instance);
  if (!first || !second || !ReferencesShareDistanceRelation(first, second)) return false;
  groups.push_back({vertices[0], vertices[1]});
  return true;
}

bool ConfigureManager2::GetRigidEntitiesFromConnectedProfileEntities(
    const RefDefPair& seed, std::vector<std::vector<Tag>>& groups) {
  Interaction* interaction = GetInteraction();
  std::vector<Tag> connected;
  std::map<Tag, std::vector<Tag>> byVertex;
  ProfileEntityGetTangentEntities(seed.entity, true, connected, &byVertex);
  // The search applies to exactly two neighbours. They are tied either by a distance between
  // themselves or by a dimension between points coincident with them, and one of the two is
  // enough.
  if (connected.size() != 2) return false;
  Reference* first = interaction->FindInReferenceMap(connected[0], seed.instance);
  Reference* second = interaction->FindInReferenceMap(connected[1], seed.instance);
  if (!first || !second) return false;
  if (!ReferencesShareDistanceRelation(first, second) &&
      !ReferencesShareDimensionedCoincidentPoints(first, second)) {
    return false;
  }
  // The two entities, then what meets them at the seed's vertices, in ascending order.
  std::set<Tag> met;
  for (const auto& [vertex, entities] : byVertex) met.insert(entities.begin(), entities.end());
  // The set removes repeats among the entities met at different vertices, but it is not compared
  // with the two leading ones. With connected {30, 20} and 20, 30 and 40 met at the vertices, the
  // group reads 30, 20, 20, 30, 40.
  std::vector<Tag> group{connected[0], connected[1]};
  group.insert(group.end(), met.begin(), met.end());
  groups.push_back(std::move(group));
  return true;
}

bool ConfigureManager2::GetRigidEntitiesFromVirtualVertices(const RefDefPair& seed,
                                                            std::vector<std::vector<Tag>>& groups) {
  Interaction* interaction = GetInteraction();
  Reference* reference = interaction->FindInReferenceMap(seed.entity, seed.instance);
  if (!reference) return false;
  std::vector<VirtualVertex*> vertices;
  reference->GetVirtualVertices(vertices);
  if (vertices.size() < 2) return false;
  // Each unordered pair of virtual vertices is tried once, and the first with a distance between
  // its points gives the only group. With three vertices the order is 0-1, 0-2, 1-2. A vertex
  // without a point reference is passed over.
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    for (std::size_t j = i + 1; j < vertices.size(); ++j) {
      Reference* a = vertices[i]->GetPointReference();
      Reference* b = vertices[j]->GetPointReference();
      if (!a || !b || !ReferencesShareDistanceRelation(a, b)) continue;
      groups.push_back({a->GetEntityTag(), b->GetEntityTag()});
      return true;
    }
  }
  return false;
}

}  // namespace ZELMOUNIT017
