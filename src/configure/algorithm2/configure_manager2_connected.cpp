// The data that hangs on one expanded pair besides its relations: the topology tied to it, its
// virtual vertices, loops and scaled points, the height constructions of profile edges and
// stretchable cylinders, the reblends around it, the chamfers that an edit changes, the groups of
// coincident feature unders, the offsets that pure propagation found, and its section clusters and
// slotdogs. Each goes to the solver and the behaviour graph at most once per configure.

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/algorithm2/vertex_pattern_finder.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/reblend_chain.h"
#include "configure/framework/rigid_collections.h"
#include "finding/relationship_finder.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/references/instance.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "session/profile_model_utils.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "solver/operations/edit_value_ops.h"
#include "solver/operations/operations_manager.h"
#include "update/section.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

namespace {

// The pair's one reference; null for none or several.
Reference* OnlyReference(Interaction* interaction, const RefDefPair& pair) {
  std::vector<Reference*> references;
  interaction->FindInReferenceMap(pair.entity, pair.instance, references);
  // Several references count like none, because no single one can speak for the pair. Both callers
  // below then stop for that pair.
  return references.size() == 1 ? references.front() : nullptr;
}

// cos 20 degrees: a blend between planes this close to parallel may lose its free radius.
constexpr double kNearlyParallelPlanesCosine = 0.9396926207859084;

}  // namespace

// ---- Topology ----

void ConfigureManager2::AddConnectedTopologicalData(Tag entity) {
  // Dispatches on the class of the entity: a vertex is tied itself, a model edge is tied itself
  // and sometimes at its ends, a profile edge only at its ends, and a face only through its
  // boundary. Other classes add nothing.
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  const ZELMOBody body = GetOwningBody(entity);
  // A null owning body does not block the entity. Only a known body for which BodyHasGeomCategory
  // answers true ends the work here, before anything is marked as processed.
  if (!body.IsNull() && utils.BodyHasGeomCategory(body.GetTag())) return;
  std::set<Tag>& processed = expansion_.processedTopologicalEntities;
  std::vector<Tag> vertices;
  switch (utils.GetEntityClass(entity)) {
    case EntityClass::kVertex:
      AddConnectedTopologicalDataFromEdgeOrVertex(entity);
      return;
    case EntityClass::kEdge:
      if (!interaction->IsProfileOrSketchEntity(entity)) {
        // The helper marks the edge as processed itself. Inserting it into the set here first
        // would make the helper's own insert fail, and the edge would lose its tie.
        AddConnectedTopologicalDataFromEdgeOrVertex(entity);
        // A model edge passes on to its end vertices only when it is not laminar and drives or
        // hinges a stretchable cylinder. A repeated call can get past this line again, but the
        // vertices are then stopped by their own marks.
        if (utils.EdgeIsLaminar(entity) || !IsEdgeOfStretchableCylinder(entity)) return;
      } else if (!processed.insert(entity).second) {
        return;
      }
      utils.GetEdgeVertices(entity, vertices);
      for (const Tag vertex : vertices) {
        // Null tags are dropped so that they do not enter the processed set as if they were
        // entities.
        if (vertex != kNullTag) AddConnectedTopologicalDataFromEdgeOrVertex(vertex);
      }
      return;
    case EntityClass::kFace: {
      // Marks the face alone. Its edges and vertices are marked one by one in the helper, so an
      // edge shared by two faces is still tied once, whichever face comes first.
      if (!processed.insert(entity).second) return;
      std::vector<Tag> boundary;
      utils.FaceGetEdgesAndVertices(entity, boundary);
      for (const Tag member : boundary) AddConnectedTopologicalDataFromEdgeOrVertex(member);
      return;
    }
    default:
      return;
  }
}

// Whether one of the edge's faces is a stretchable cylinder driven or hinged by the edge.
bool ConfigureManager2::IsEdgeOfStretchableCylinder(Tag edge) {
  std::vector<Tag> faces;
  GetInteraction()->GetSLBUtils().EdgeGetFaces(edge, faces);
  for (const Tag face : faces) {
    Tag driving = kNullTag;
    Tag hinge = kNullTag;
    // Bordering a stretchable cylinder is not enough: the edge must be the very one that the
    // cylinder reports as driving or as hinge. The height vertices are not needed for this, hence
    // the null argument.
    if (IsKnownStretchableCylinder(face, &driving, &hinge, nullptr) &&
        (driving == edge || hinge == edge)) {
      return true;
    }
  }
  return false;
}

// Builds one topological record, the entity followed by what it must move with, and gives the same
// list to the solver and to the behaviour graph. Profile vertices are tied to their edges; other
// vertices and edges are tied to their faces.
void ConfigureManager2::AddConnectedTopologicalDataFromEdgeOrVertex(Tag entity) {
  // The mark is set before the tests below, so an entity that one of them turns down is not
  // examined a second time.
  if (!expansion_.processedTopologicalEntities.insert(entity).second) return;
  if (!GetPurityManager().IsEdgeOrVertexImpure(entity)) return;
  Interaction* interaction = GetInteraction();
  // Outside the initial seeds, an entity in a body coordinate system needs exactly one reference,
  // and that reference must have relations reaching beyond the coordinate system's body. Otherwise
  // it gets no tie.
  if (!IsInitialSeedEntity(entity) && GetBodyCoordinateSystemOfEntity(entity)) {
    Reference* reference = OnlyReference(interaction, {entity, nullptr});
    if (!reference || IsEntityOnlyRelatedWithinCoordinateSystemBody(reference)) return;
  }
  // The entity has to come first and be present from the start: the size test further down reads a
  // list of one as "nothing to tie".
  std::vector<Tag> tied{entity};
  const bool profileVertex =
      interaction->GetSLBUtils().IsVertex(entity) && interaction->IsProfileOrSketchEntity(entity);
  if (!profileVertex) {
    AppendTopologyTiedToEntity(entity, tied);
  } else if (!AppendEdgesTiedToProfileVertex(entity, tied)) {
    return;
  }
  // At a vertex with three faces, one of them a reblend that the purity manager refuses, and no
  // laminar edges, the list holds the vertex and two faces. Its size is 3, so the record is made.
  if (tied.size() < 2) return;
  AddFoundDataThenAddToSolver(
      ConfigureFoundData(ConfigureFoundDataTypeTopological, tied, false, 0));
  GetBehaviourGraph()->AddTopological(entity, tied);
}

// The faces at the entity that are not pure reblends, and for a vertex its laminar edges.
void ConfigureManager2::AppendTopologyTiedToEntity(Tag entity, std::vector<Tag>& tied) {
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  std::vector<Tag> faces;
  utils.GetAdjacentFaces(entity, faces);
  for (const Tag face : faces) {
    // The purity expansion runs only for faces that are reblends, since the first half of the test
    // already accepts every other face.
    if (!IsReblend(face) || GetPurityManager().ExpandPureAndGetResult(face)) tied.push_back(face);
  }
  // An edge is done once its faces are listed. Laminar edges are added only at a vertex.
  if (!utils.IsVertex(entity)) return;
  std::vector<Tag> laminar;
  utils.VertexGetLaminarEdges(entity, &laminar);
  tied.insert(tied.end(), laminar.begin(), laminar.end());
}

// The edges of a profile vertex that it must take along; false when the vertex only copies a
// pattern master and adds nothing.
bool ConfigureManager2::AppendEdgesTiedToProfileVertex(Tag vertex, std::vector<Tag>& tied) {
  Interaction* interaction = GetInteraction();
  // An initial seed skips the pattern test and keeps its ties even if it is a copy in its
  // patterns. The finder is not even built for it.
  if (!IsInitialSeedEntity(vertex) &&
      VertexPatternFinder(this, vertex, &GetPurityManager()).IsNonMasterInAllVertexPatterns()) {
    return false;
  }
  const bool scaled = IsEffectivelyScaledRefDefPair({vertex, nullptr});
  std::vector<Tag> edges;
  interaction->GetSLBUtils().VertexGetOrientedEdges(vertex, edges);
  for (const Tag edge : edges) {
    if (IsHeldRigidWithProfileVertex(vertex, edge)) continue;
    // A scaled vertex is not tied to an edge that is itself a seed. An unscaled vertex still is.
    if (scaled && IsSeedRefDefPair({edge, nullptr})) continue;
    // Edges in a loop are left to AddConnectedLoopData, which records the loop as a whole.
    if (interaction->EntityIsInALoop(edge)) continue;
    if (IsReblend(edge) && !GetPurityManager().ExpandPureAndGetResult(edge)) continue;
    tied.push_back(edge);
  }
  // The rule is made with the first oriented edge, whether or not the loop above tied that edge.
  // The test for an empty list must stay in front, because front() on an empty vector is
  // undefined.
  if (!edges.empty() && ShouldMakeProfileVertexRigidToEdge(vertex, edges.front(), true)) {
    const ConfigureRule rule =
        ConfigureRule::CreateKeepProfileVertexRigidToEdgeRule(vertex, edges.front());
    // AddRule decides only whether the solver gets the rule. The cluster is defined in either
    // case.
    if (AddRule(rule)) AddRuleToSolver(rule);
    DefineRuleCluster(new ConfigureRuleClusterProfileVertexRigidity(rule));
  }
  // The answer is true even when no edge was appended. The caller's size test then drops the lone
  // vertex.
  return true;
}

// Whether a rigid collection already holds the edge to the vertex, so that a tie adds nothing.
// The edges at a dragged vertex are widened into the selection and so share its collection, but
// the drag's rigid group in the solver holds the vertex alone: they still need their tie, or
// they never follow it.
bool ConfigureManager2::IsHeldRigidWithProfileVertex(Tag vertex, Tag edge) {
  if (!expansion_.rigidCollections.AreEntitiesInSameRigidCollection(vertex, edge, nullptr)) {
    return false;
  }
  const RefDefPair vertexPair{vertex, nullptr};
  const RefDefPair edgePair{edge, nullptr};
  // All three conditions are needed. With a selected vertex, an edge that is only additionally
  // selected counts as widened and keeps its tie, while an edge that is also selected in its own
  // right counts as held and is skipped by the caller.
  const bool widenedFromVertex = IsSelectedRefDefPair(vertexPair) &&
                                 IsAdditionallySelectedRefDefPair(edgePair) &&
                                 !IsSelectedRefDefPair(edgePair);
  return !widenedFromVertex;
}

// ---- Virtual vertices, loops and points ----

void ConfigureManager2::AddConnectedVirtualVertexData(const RefDefPair& pair) {
  // Placed before the lookup so that virtual vertices made here can already be among those the
  // reference returns. It also runs for a pair that has no single reference.
  MakeVirtualVerticesForConicBlendUnders(pair);
  Reference* reference = OnlyReference(GetInteraction(), pair);
  if (!reference) return;
  std::vector<VirtualVertex*> vertices;
  reference->GetVirtualVertices(vertices);
  for (VirtualVertex* vertex : vertices) ProcessVirtualVertex(vertex, true);
}

// Reaches loops through edges: an edge stands for itself and a vertex for its oriented edges. Any
// other entity leaves the list empty and adds nothing.
void ConfigureManager2::AddConnectedLoopData(const RefDefPair& pair) {
  Interaction* interaction = GetInteraction();
  if (interaction->GetLoops().empty()) return;
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<Tag> edges;
  if (utils.IsEdge(pair.entity)) {
    edges.push_back(pair.entity);
  } else if (utils.IsVertex(pair.entity)) {
    utils.VertexGetOrientedEdges(pair.entity, edges);
  }
  for (const Tag edge : edges) {
    Reference* reference = interaction->FindInReferenceMap(edge, nullptr);
    Loop* loop = reference ? reference->GetLoop() : nullptr;
    // The loop is marked only once it is known to exist. Two edges of one loop that meet at the
    // vertex therefore give a single record, as the second finds the loop already marked.
    if (!loop || !MarkObjectProcessed(loop)) continue;
    AddFoundDataThenAddToSolver(
        ConfigureFoundData(ConfigureFoundDataTypeLoop, loop, false, 0, kNullTag));
    GetBehaviourGraph()->AddLoop(loop);
  }
}

// Records a scaled edge or vertex, after filtering out points already seen, points that are not
// effectively scaled, vertices away from any seed, and points whose identical class is already
// represented.
void ConfigureManager2::AddConnectedPointData(Tag point) {
  if (!expansion_.processedPoints.insert(point).second) return;
  const RefDefPair pair{point, nullptr};
  if (!IsEffectivelyScaledRefDefPair(pair)) return;
  Interaction* interaction = GetInteraction();
  if (interaction->GetSLBUtils().IsVertex(point)) {
    std::vector<Tag> connected;
    interaction->GetProfileModelUtils().ProfileEntityGetConnectedEntities(point, connected);
    const bool nextToSeed = std::any_of(connected.begin(), connected.end(), [this](Tag entity) {
      return IsSeedRefDefPair({entity, nullptr});
    });
    // Applies to vertices only: at least one connected profile entity must be a seed. A point that
    // is not a vertex goes straight on to the class test.
    if (!nextToSeed) return;
  }
  EquivalenceClass* identical = RefDefPairGetUsingIdenticalClass(pair);
  // One member stands for its whole identical class. If P and Q share a class and P is recorded
  // first, Q stops here. The class is marked only after the tests above, so a point they reject
  // does not use up the class's turn.
  if (identical && !expansion_.processedPointClasses.insert(identical).second) return;
  AddFoundDataThenAddToSolver(
      ConfigureFoundData(ConfigureFoundDataTypeScaledEdgeOrVertex, point, false, 0));
}

// ---- Profile edges, cylinders and ellipses ----

void ConfigureManager2::AddConnectedProfileEdgeHeightConstruction(Tag entity) {
  Interaction* interaction = GetInteraction();
  if (interaction->GetProfiles().empty() && interaction->GetSketches().empty()) return;
  const SLBUtils& utils = interaction->GetSLBUtils();
  if (utils.IsEdge(entity)) {
    AddProfileCurveHeightData(entity);
    return;
  }
  if (utils.IsVertex(entity)) {
    std::vector<Tag> connected;
    interaction->GetProfileModelUtils().ProfileEntityGetConnectedEntities(entity, connected);
    // A vertex has no height of its own, so the request is passed to the profile entities
    // connected to it.
    for (const Tag edge : connected) AddProfileCurveHeightData(edge);
    return;
  }
  Reference* reference = interaction->FindInReferenceMap(entity, nullptr);
  std::vector<VirtualVertex*> vertices;
  // What is neither edge nor vertex can still be the point of one or more virtual vertices. The
  // curves are then found through the references that define those vertices.
  if (!reference || !reference->IsVirtualVertexPointReference(vertices)) return;
  for (const VirtualVertex* vertex : vertices) {
    for (const ReferenceBase* defining : vertex->GetDefiningReferences()) {
      AddProfileCurveHeightData(defining->GetEntityTag());
    }
  }
}

void ConfigureManager2::AddConnectedCylinderHeightConstruction(Tag entity) {
  Interaction* interaction = GetInteraction();
  // This is the reverse of the opening test in AddConnectedProfileEdgeHeightConstruction, so for a
  // given state of the interaction at most one of the two methods does any work.
  if (!interaction->GetProfiles().empty() || !interaction->GetSketches().empty()) return;
  const ConfigureOptions* options = interaction->GetConfigureOptions();
  // Missing options are treated like a stretch mode that is off.
  if (!options || options->GetGeometryStretchMode(GeometryTypeCylinder) == GeometryStretchModeOff) {
    return;
  }
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<Tag> faces;
  if (utils.IsEdge(entity)) {
    utils.EdgeGetFaces(entity, faces);
  } else if (utils.IsFace(entity)) {
    faces.push_back(entity);
  }
  // An edge offers each of its faces as a candidate, a face only itself. Any other entity leaves
  // the list empty.
  for (const Tag face : faces) {
    Tag driving = kNullTag;
    Tag hinge = kNullTag;
    std::vector<Tag> heightVertices;
    if (IsKnownStretchableCylinder(face, &driving, &hinge, &heightVertices)) {
      AddCylinderHeightConstruction(face, driving, hinge, heightVertices);
    }
  }
}

// Gives a cylinder one rule between its first two height vertices: the height-locked mode keeps
// the height, the scaled mode scales the cylinder. The driving and hinge tags play no part in the
// rule.
void ConfigureManager2::AddCylinderHeightConstruction(Tag face, Tag, Tag,
                                                      const std::vector<Tag>& heightVertices) {
  // The insert is evaluated first, so a face with fewer than two height vertices is marked as well
  // and not tried again. The size test protects the accesses to elements 0 and 1 below.
  if (!expansion_.processedHeightCylinders.insert(face).second || heightVertices.size() < 2) {
    return;
  }
  const ConfigureOptions* options = GetInteraction()->GetConfigureOptions();
  const GeometryStretchMode mode =
      options ? options->GetGeometryStretchMode(GeometryTypeCylinder) : GeometryStretchModeOff;
  const RefDefPair pair{face, nullptr};
  // Any mode other than these two ends here without a rule, with the face already marked. The
  // choice below can therefore treat "not height-locked" as "scaled".
  if (mode != GeometryStretchModeHeightLocked && mode != GeometryStretchModeScaled) return;
  const ConfigureRule rule =
      mode == GeometryStretchModeHeightLocked
          ? ConfigureRule::CreateKeepCylinderHeightRule(pair, heightVertices[0], heightVertices[1])
          : ConfigureRule::CreateScaleCylinderRule(pair, heightVertices[0], heightVertices[1]);
  if (AddRule(rule)) AddRuleToSolver(rule);
}

// Keeps the shape of an elliptical edge whose radius nothing else determines. It needs a profile
// or a sketch in the interaction.
void ConfigureManager2::AddConnectedEllipseKeepShapeConstruction(Tag entity) {
  Interaction* interaction = GetInteraction();
  if (interaction->GetProfiles().empty() && interaction->GetSketches().empty()) return;
  const SLBUtils& utils = interaction->GetSLBUtils();
  if (!utils.IsEdge(entity) || utils.GetGeometryData(entity) != EntityClass::kEllipse) return;
  bool fixed = false;
  // The call fills `fixed` before the right-hand side reads it, so the order of the two operands
  // matters. An ellipse that is constrained or fixed needs no shape rule.
  if (TestGetEntitiesWithImpliedRadiusCache().IsRadiusConstrained(entity, &fixed) || fixed) return;
  const ConfigureRule rule = ConfigureRule::CreateKeepEllipseShapeRule({entity, nullptr});
  if (AddRule(rule)) AddRuleToSolver(rule);
  DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassEllipseKeepRadiusRatio, rule));
}

// ---- Blends ----

void ConfigureManager2::AddConnectedBlendData(Tag entity) {
  UpdateManager* update = GetUpdateManager();
  // Neither an entity in a body coordinate system nor one that the update is replacing contributes
  // blends, and its dependent blends are not looked at either.
  if (GetBodyCoordinateSystemOfEntity(entity) ||
      (update && update->IsEntityBeingReplaced(entity))) {
    return;
  }
  std::vector<std::pair<Tag, double>> blends;
  double radius = 0.0;
  // Two kinds of blend part here: an operation blend goes directly to the graph, while a reblend
  // is queued with its radius for the common loop at the end. A seed reblend is queued without
  // asking for its purity.
  if (!IsOperationBlendFace(entity)) {
    if (IsReblend(entity, &radius) &&
        (IsInitialSeedEntity(entity) || GetPurityManager().ExpandPureAndGetResult(entity))) {
      blends.emplace_back(entity, radius);
    }
  } else if (GetPurityManager().ExpandPureAndGetResult(entity)) {
    AddOperationBlendToGraph(entity);
  }
  ConfigureConnectionArray::Connections dependents;
  // The purity manager's connections name further blends that depend on this entity. They join the
  // same queue, each with its own radius.
  GetPurityManager().GetConfigureConnectionArray().GetDependentObjectsOfType(
      entity, ConfigureConnectionTypeDependentBlend, &dependents);
  for (const ConfigureConnection* connection : dependents) {
    const Tag face = static_cast<const ReblendFace*>(connection)->GetFace();
    if (face == entity || connection->IsUsedInConfigurePropagation()) continue;
    if (!IsReblend(face, &radius)) continue;
    // The connection is used up only after its face has proved to be a reblend. One that was
    // passed over above stays available for a later call.
    connection->SetUsedInConfigurePropagation(true);
    blends.emplace_back(face, radius);
  }
  for (const auto& [face, blendRadius] : blends) {
    // A face can be queued twice, or may have been handled for another entity, so the check is
    // repeated for each entry. Of two entries for one face, the first supplies the radius.
    if (expansion_.processedBlends.count(face) || (update && update->IsEntityBeingReplaced(face))) {
      continue;
    }
    expansion_.processedBlends.insert(face);
    AddReblendData(face, blendRadius);
  }
}

// An operation blend that is not pure takes its supports from the blend-radius edit.
void ConfigureManager2::AddOperationBlendToGraph(Tag blend) {
  std::vector<Tag> supports;
  // The supports stay empty unless an operation that drags a blend radius is pending. The blend is
  // marked and given to the graph in both cases.
  if (OperationsManager* operations = GetOperationsManager();
      operations && operations->HasOperationOfType(OperationTypeDragBlendRadius)) {
    std::vector<Tag> undersToFix;
    operations->AddBlendRadiusSolverData(GetSolver(), blend, supports, undersToFix);
  }
  expansion_.processedBlends.insert(blend);
  GetBehaviourGraph()->AddBlend(blend, supports);
}

// Gathers the blend's filtered unders, decides whether its radius may vary, and records both for
// the solver. The graph gets the blend even when the solver gets nothing.
void ConfigureManager2::AddReblendData(Tag blend, double radius) {
  Interaction* interaction = GetInteraction();
  std::vector<Tag> unders;
  interaction->EntityGetBlendUnders(blend, unders);
  FilterBlendUnders(blend, unders);
  bool freeRadius = !TestGetEntitiesWithImpliedRadiusCache().IsRadiusConstrained(blend);
  const ConfigureOptions* options = interaction->GetConfigureOptions();
  // Axis locking takes the freedom away from a lone blend outside profiles and sketches. The
  // lone-blend test comes last because it can start a search for equivalence classes and
  // relations.
  if (freeRadius && options && options->GetAxisLockingMode() == AxisLockingModeOn &&
      !interaction->IsProfileOrSketchEntity(blend) && IsLoneBlendWithLockableAxis(blend)) {
    freeRadius = false;
  }
  // With no unders and a radius that is not free, the record would give the solver nothing to hold
  // or to vary, so it is left out. Either one alone is reason enough to make it.
  if (!unders.empty() || freeRadius) {
    AddFoundDataThenAddToSolver(ConfigureFoundData(
        ConfigureFoundDataTypeReblend, ReblendData(blend, unders, radius, freeRadius), false, 0));
  }
  GetBehaviourGraph()->AddBlend(blend, unders);
}

// A blend alone in its chain, on a cylinder between two nearly parallel planes, whose axis an axis
// lock can hold.
bool ConfigureManager2::IsLoneBlendWithLockableAxis(Tag blend) {
  Interaction* interaction = GetInteraction();
  std::vector<Tag> chain;
  interaction->EntityGetBlendIncChain(blend, chain);
  // A chain with any other member rules the blend out at once, before the search below is started.
  if (chain.size() != 1 || chain.front() != blend) return false;
  FindEquivalenceClassesAndRelations({{blend, nullptr}}, false);
  const SLBUtils& utils = interaction->GetSLBUtils();
  if (utils.GetGeometryData(blend) != EntityClass::kCylinder) return false;
  Interaction::TagLists sides;
  // Both sides must name at least one under. The size test has to come before the indexing, and
  // the emptiness tests protect the front() calls below. Only the first under of each side is
  // examined.
  if (!interaction->EntityGetBlendUnders(blend, sides) || sides.size() < 2 || sides[0].empty() ||
      sides[1].empty()) {
    return false;
  }
  Dir first;
  Dir second;
  if (utils.GetGeometryData(sides[0].front(), {.direction = &first}) != EntityClass::kPlane ||
      utils.GetGeometryData(sides[1].front(), {.direction = &second}) != EntityClass::kPlane) {
    return false;
  }
  // The absolute value lets planes with opposite normals count as parallel. Planes 10 degrees
  // apart give about 0.985 and pass; planes 30 degrees apart give about 0.866 and fail. The second
  // comparison also admits values a tolerance below the limit.
  const double cosine = std::abs(first.Dot(second));
  const bool nearlyParallel = cosine >= kNearlyParallelPlanesCosine ||
                              std::abs(cosine - kNearlyParallelPlanesCosine) < LinearTolerance;
  return nearlyParallel && EntityAxisIsLockable(blend);
}

// ---- Chamfers, coincident unders and offsets ----

bool ConfigureManager2::AddConnectedChamferData(Tag entity) {
  // A true result means that the configure may go on, whether or not data was added. Each false
  // result comes with a configure result that gives the reason.
  OperationsManager* operations = GetOperationsManager();
  if (!operations || operations->GetFirstOperationType() != OperationTypeEditChamfers ||
      !IsInitialSeedEntity(entity)) {
    return true;
  }
  // A seed chamfer that pure propagation accepts cannot be handled by this edit, so the configure
  // stops as not supported.
  if (GetPurityManager().ExpandPureAndGetResult(entity)) {
    SetConfigureResult(ResultTypeNotSupported);
    return false;
  }
  // The cast relies on the type test above, which has already established that the first operation
  // edits chamfers.
  auto* edit = static_cast<SolverEditChamfers*>(operations->GetFirstOperation());
  std::vector<ChamferDataUnit*> units;
  if (!edit->GetChainChamferDataUnits(entity, units) || units.empty()) {
    // The edit seeded the chamfer, so a missing record is the engine's own failure.
    SetConfigureResult(ResultTypeFailure);
    return false;
  }
  std::vector<ChamferDataUnit> copies;
  // The units are copied by value, so the record does not depend on the pointers handed out by the
  // edit.
  for (const ChamferDataUnit* unit : units) copies.push_back(*unit);
  AddFoundData(
      ConfigureFoundData(ConfigureFoundDataTypeChamferChain, copies, false, 0, false, false));
  return true;
}

// Records faces that coincide as feature unders and, when the caller gives a list, reports the
// members so that they can be followed too.
void ConfigureManager2::AddConnectedCoiUnderData(Tag entity, bool rigid,
                                                 std::vector<RefDefPair>* pairs) {
  if (GetBodyCoordinateSystemOfEntity(entity)) return;
  // In rigid mode an entity with a constrainable geometry class is passed over.
  if (rigid && Geometry::FindConstrainableGeomClassFromEntity(entity)) return;
  std::set<Tag> group;
  FindCoincidentUnders(entity, &group);
  if (group.size() < 2) return;
  // Going through a set leaves each member once and in sorted order, so the record does not depend
  // on the order in which the search met them.
  AddFoundDataThenAddToSolver(ConfigureFoundData(ConfigureFoundDataTypeCoincidentFeatureUnders,
                                                 std::vector<Tag>(group.begin(), group.end()),
                                                 false, 0));
  if (!pairs) return;
  for (const Tag member : group) pairs->push_back({member, nullptr});
}

// Matches the offset connections found by the purity manager with the offset records of the same
// entity by their alignment. A match that is not yet rigid becomes an offset cluster in the graph
// and goes to the solver as impure.
void ConfigureManager2::AddConnectedOffsetData(Tag entity) {
  Interaction* interaction = GetInteraction();
  if (GetBodyCoordinateSystemOfEntity(entity)) return;
  ConfigureConnectionArray::Connections offsets;
  GetPurityManager().GetConfigureConnectionArray().GetDependentObjectsOfType(
      entity, ConfigureConnectionTypeOffset, &offsets);
  if (offsets.empty() || interaction->FaceIsLayerFace(entity)) return;
  std::vector<ConfigureFoundData*> records;
  GetFoundData().FindOffsetData(entity, &records);
  for (const ConfigureConnection* connection : offsets) {
    if (connection->IsUsedInConfigurePropagation()) continue;
    const auto* offset = static_cast<const OffsetData*>(connection);
    for (ConfigureFoundData* record : records) {
      if (record->GetOffsetData().GetAlignment() != offset->GetAlignment()) continue;
      // Marked before the rigidity test, so a connection whose faces are already rigid together is
      // used up as well, although it adds no cluster.
      connection->SetUsedInConfigurePropagation(true);
      std::vector<Tag> faces;
      offset->GetAllFaces(faces);
      std::vector<RefDefPair> facePairs;
      for (const Tag face : faces) facePairs.push_back({face, nullptr});
      if (AreReferencesRigid(facePairs, false)) continue;
      GetBehaviourGraph()->AddOffsetCluster(offset->GetSide1Faces(), offset->GetSide2Faces(),
                                            offset->GetAlignment());
      // The flag has to change before the next line, since the solver is given this record. The
      // record is already among the found data, so it goes to the solver directly instead of being
      // added again.
      record->SetIsPure(false);
      if (GetSolver()) GetSolver()->AddFoundData(*record, nullptr);
    }
  }
}

// ---- Sections ----

bool ConfigureManager2::AddConnectedSectionData(const RefDefPair& pair, bool rigid,
                                                std::vector<RefDefPair>* pairs) {
  // The entity class selects the route: edges, vertices and points lead to a section that refers
  // to them, faces to the sections they are a source of, planes to the sections of their
  // reference. Finding no section is not a failure, so the answer is then true.
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  const Tag entity = pair.entity;
  const EntityClass entityClass = utils.GetEntityClass(entity);
  if (entityClass == EntityClass::kEdge || entityClass == EntityClass::kVertex ||
      entityClass == EntityClass::kPoint) {
    Section* section = nullptr;
    if (!interaction->FindSectionReferringToSections(pair, section)) return true;
    return AddConnectedSectionEntityData(pair, section, rigid, pairs);
  }
  std::vector<Section*> sections;
  if (entityClass == EntityClass::kFace) {
    if (!interaction->IsASourceEntityForSection(entity, &sections)) return true;
    return AddConnectedSectionSourceFaceData(pair, sections, rigid, pairs);
  }
  if (entityClass == EntityClass::kPlane) {
    if (!interaction->GetSectionsOfReference(pair, sections)) return true;
    return AddConnectedSectionPlaneData(pair, sections, rigid, pairs);
  }
  return true;
}

bool ConfigureManager2::AddConnectedSectionEntityData(const RefDefPair& pair, Section* section,
                                                      bool rigidOnly,
                                                      std::vector<RefDefPair>* next) {
  // The cut instance is looked up by the pair's instance if it has one, otherwise by the entity
  // itself.
  Instance* cut =
      pair.instance ? section->GetCutInstance(pair.instance) : section->GetCutInstance(pair.entity);
  return HandOverSectionClusters({SectionClusterData(section, cut, pair.entity)},
                                 SectionClusterSource::kEntity, kNullTag, rigidOnly, next);
}

bool ConfigureManager2::AddConnectedSectionSourceFaceData(const RefDefPair& pair,
                                                          const std::vector<Section*>& sections,
                                                          bool rigidOnly,
                                                          std::vector<RefDefPair>* next) {
  std::vector<SectionClusterData> records;
  for (Section* section : sections) {
    Instance* cut = nullptr;
    Instance* sectionInstance = nullptr;
    std::vector<Tag> entities;
    section->CollectSectionEntities(pair, cut, sectionInstance, entities);
    // Makes one record per entity that a section yields for the face: two sections yielding three
    // and one entities give four records, in section order.
    for (const Tag entity : entities) records.emplace_back(section, cut, entity);
  }
  // The face is passed along because the solver's query for dependent blends needs it. The other
  // two routes pass a null tag.
  return HandOverSectionClusters(records, SectionClusterSource::kSourceFace, pair.entity, rigidOnly,
                                 next);
}

bool ConfigureManager2::AddConnectedSectionPlaneData(const RefDefPair&,
                                                     const std::vector<Section*>& sections,
                                                     bool rigidOnly,
                                                     std::vector<RefDefPair>* next) {
  std::vector<SectionClusterData> records;
  GetSectionClusterData(sections, records);
  return HandOverSectionClusters(records, SectionClusterSource::kPlane, kNullTag, rigidOnly, next);
}

// Hands the records over in order until one fails. In rigid mode only a record that the solver
// holds rigid is handed over, and the pairs held rigid with it are collected.
bool ConfigureManager2::HandOverSectionClusters(const std::vector<SectionClusterData>& records,
                                                SectionClusterSource source, Tag sourceFace,
                                                bool rigidOnly, std::vector<RefDefPair>* next) {
  Solver* solver = GetSolver();
  const auto askRigid = [&](const SectionClusterData& data, RigidSectionMembers& members) {
    // Without a solver nothing can be shown to be rigid, so rigid mode then hands over no record
    // at all.
    if (!solver) return false;
    switch (source) {
      case SectionClusterSource::kEntity:
        return solver->CollectSectionEdgeDataIfSupported(data.GetEntity(), data.GetCutInstance(),
                                                         data.GetSection(), &members.first,
                                                         &members.second);
      case SectionClusterSource::kSourceFace:
        return solver->CollectSectionEdgeDataFromDependentBlends(
            data.GetEntity(), sourceFace, data.GetCutInstance(), data.GetSection(), &members.first,
            &members.second);
      case SectionClusterSource::kPlane:
        return solver->CollectSectionEdgeDataFromSources(data.GetEntity(), data.GetCutInstance(),
                                                         data.GetSection(), &members.first,
                                                         &members.second);
    }
    return false;
  };
  bool result = true;
  for (const SectionClusterData& record : records) {
    // Created anew for each record, so that members of one do not leak into the next. Outside
    // rigid mode the query is not made, the members stay empty, and `next` receives nothing.
    RigidSectionMembers members;
    if (rigidOnly && !askRigid(record, members)) continue;
    bool added = false;
    result = AddSectionClusterFoundData(record, added);
    // `added` is also true for a record accepted on an earlier call, so its rigid members are
    // still collected although the solver and graph are not given it twice.
    if (added && next) {
      for (const auto& [member, behaviour] : members.first) next->push_back(member);
      next->insert(next->end(), members.second.begin(), members.second.end());
    }
    if (!result) return false;
  }
  return result;
}

// Hands one section cluster over and remembers under its data whether it was accepted. The return
// value says whether the configure can go on, which is separate from acceptance.
bool ConfigureManager2::AddSectionClusterFoundData(const SectionClusterData& data, bool& accepted) {
  accepted = false;
  auto& known = expansion_.sectionClusterFoundData;
  const auto found = known.find(data);
  if (found != known.end()) {
    accepted = found->second;
    return true;
  }
  const Tag entity = data.GetEntity();
  bool answer = true;
  // A record whose entity is neither pure nor an initial seed or an offset of one is remembered as
  // not accepted, and the answer stays true.
  if (GetPurityManager().ExpandPureAndGetResult(entity) ||
      IsInitialSeedOrOffsetOfInitialSeed(entity, false, true)) {
    accepted = AddFoundDataThenAddToSolver(
        ConfigureFoundData(ConfigureFoundDataTypeSectionCluster, data, false, 0));
    // A refusal alone is no failure. It counts as one only if the configure result is no longer
    // OK; otherwise the graph still receives the cluster.
    if (!accepted && GetConfigureResult() != ResultTypeOk) {
      answer = false;
    } else {
      GetBehaviourGraph()->AddSectionCluster(data);
    }
  }
  known.emplace(data, accepted);
  return answer;
}

// ---- Slotdogs ----

void ConfigureManager2::AddConnectedSlotdogData(const RefDefPair& pair,
                                                std::vector<RefDefPair>* pairs) {
  std::vector<Slotdog> slotdogs;
  if (GetInteraction()->FaceFindSlotdogs(pair.entity, slotdogs) == 0) return;
  const RigidCollections& collections = expansion_.rigidCollections;
  for (const Slotdog& slotdog : slotdogs) {
    if (expansion_.processedSlotdogs.count(slotdog.GetId())) continue;
    std::vector<Tag> faces;
    slotdog.GetAllFaces(faces);
    // Faces that already share a rigid collection, taken without an instance or with the pair's
    // own, need no slotdog data. Such a slotdog is not marked as processed, so a later call
    // examines it again.
    if (!faces.empty() &&
        (collections.AreEntitiesInSameRigidCollection(faces, nullptr) ||
         (pair.instance && collections.AreEntitiesInSameRigidCollection(faces, pair.instance)))) {
      continue;
    }
    if (pairs) {
      // The faces are reported with the instance of the pair that led here, so the expansion stays
      // in the same occurrence.
      for (const Tag face : faces) pairs->push_back({face, pair.instance});
    }
    AddFoundDataThenAddToSolver(ConfigureFoundData(slotdog));
    GetBehaviourGraph()->AddSlotdog(slotdog);
    GenerateSlotdogRules(slotdog);
    expansion_.processedSlotdogs.insert(slotdog.GetId());
  }
}

}  // namespace ZELMOUNIT017
