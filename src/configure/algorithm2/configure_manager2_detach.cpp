// Detach mode in configure algorithm 2. The user pulls vertices of a profile or sketch away from
// what they are attached to: each detached vertex takes its selection edges with it, while what
// lies at the far end of each selection edge stays, fixed or tipping about a tangent edge. The
// mode forces geometric finding and ortho-locking off for the rest of the configure; the options
// come back when the configure manager goes.

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "cache/operation_detach_data_unit.h"
#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_options.h"
#include "finding/geometry_data.h"
#include "finding/relationship_finder.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/virtual_vertex.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/curve_point.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {

namespace {

bool Contains(const std::vector<Tag>& tags, Tag tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// The find geometry type under which the edge's geometry is looked up in the find levels.
GeometricFindGeometryType FindGeometryTypeOf(Tag edge) {
  const GeometryData data(RefDefPair{edge, nullptr});
  switch (data.gType) {
    case DimSysGTypePoint:
      return GeometricFindGeometryTypePoint;
    case DimSysGTypeLine:
      return GeometricFindGeometryTypeLine;
    case DimSysGTypePlane:
      return GeometricFindGeometryTypePlane;
    // Circles, curves and other kinds have no fixed mapping here and are looked up under the
    // geometry type that the data itself reports.
    default:
      return data.geometryType;
  }
}

// The other end of the edge from `vertex`; the first end when `vertex` is not one.
Tag FarEnd(const SLBUtils& utils, Tag edge, Tag vertex) {
  std::vector<Tag> vertices;
  utils.GetEdgeVertices(edge, vertices);
  if (vertices.empty()) return kNullTag;
  // For an edge with vertices A and B, A gives B and B gives A. A closed edge that has a single
  // vertex gives that same vertex back, and an edge without vertices gives kNullTag.
  return vertices[0] == vertex && vertices.size() > 1 ? vertices[1] : vertices[0];
}

}  // namespace

// ---- Checks of the selection ----

bool ConfigureManager2::GetAndValidateDetachSelectionEdges(Tag vertex, const std::set<Tag>& edges,
                                                           std::vector<Tag>& out) {
  // The selection is copied to the output before it is checked, so the output may hold edges even
  // when the result is false.
  out.clear();
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<Tag> atVertex;
  utils.VertexGetOrientedEdges(vertex, atVertex);
  const bool edgeDetached = std::any_of(atVertex.begin(), atVertex.end(),
                                        [&](Tag edge) { return edges.count(edge) > 0; });
  interaction->GetOperationDetachData().GetSelectionEdges(vertex, out);
  auto refuse = [&](ResultType code) {
    SetConfigureResult(code);
    return false;
  };
  // A vertex whose own edge is detached goes with that edge and names no selection of its own.
  if (edgeDetached) return out.empty() ? true : refuse(ResultTypeBadSelectionEdges);
  if (out.empty()) return refuse(ResultTypeNoDetachEdge);
  // At least one edge must stay behind at a shared vertex, or there would be nothing to detach
  // from. With three edges, one or two may be selected but not all three; a vertex with a single
  // edge may select that edge.
  if (atVertex.size() >= 2 && out.size() == atVertex.size()) {
    return refuse(ResultTypeBadSelectionEdges);
  }
  for (Tag edge : out) {
    if (!Contains(atVertex, edge)) return refuse(ResultTypeBadSelectionEdges);
    if (utils.IsZeroLengthEdge(edge)) return refuse(ResultTypeNotSupported);
  }
  return true;
}

// False is returned only when the search itself reports an error. Finding no tangency is a normal
// result, so the caller must look at the tangent tag, which is kNullTag in that case.
bool ConfigureManager2::FindDetachModeTangentEdge(Tag edge, Tag farVertex, Relation*& relation,
                                                  Tag& tangent) {
  relation = nullptr;
  tangent = kNullTag;
  Interaction* interaction = GetInteraction();
  std::vector<Tag> others;
  interaction->GetSLBUtils().VertexGetOtherEdges(edge, farVertex, others);
  // Only a far end with exactly one other edge offers a clear partner to be tangent to.
  if (others.size() != 1) return true;
  const Tag other = others.front();

  // The tangency is looked for as the find options stood before detach mode turned them off.
  const GeometricFindOptions* options = interaction->GetGeometricFindOptions();
  // The algorithm must come from the restorer, because AddDetachModeData has already set the live
  // option to none and reading it here would rule out each search. The find levels are not changed
  // by detach mode and are read from the live options; both edges need a non-zero level.
  const bool findTangents =
      optionsRestorer_.findAlgorithm == GeometricFindAlgorithmEquivalenceClassBased &&
      options->GetFindLevel(GeometricFindRelationshipTypeTangentAtEdge, FindGeometryTypeOf(edge)) !=
          0 &&
      options->GetFindLevel(GeometricFindRelationshipTypeTangentAtEdge,
                            FindGeometryTypeOf(other)) != 0;
  if (!findTangents) return true;
  ResultType result = ResultTypeOk;
  interaction->GetRelationshipFinder().FindTangentAtEdgeRelationForDetachMode(
      {edge, nullptr}, {other, nullptr}, relation, result);
  if (result != ResultTypeOk) {
    SetConfigureResult(result);
    return false;
  }
  if (!relation) return true;
  tangent = other;
  std::vector<EquivalenceClass*> classes;
  relation->IsBetweenEquivalenceClasses(&classes);
  // The classes joined by the relation are reported to the purity manager before the relaxation
  // test, so this happens even if the relation is then dropped.
  for (EquivalenceClass* joined : classes) {
    GetPurityManager().AddConfigureConnectionIdenticalEquivalenceClass(joined);
  }
  // A relaxed relation constrains nothing, so it is treated as no tangency, and the caller fixes
  // the far vertex instead of the tangent edge.
  if (IsRelationRelaxed(relation)) {
    relation = nullptr;
    tangent = kNullTag;
  }
  return true;
}

// ---- Collecting the detach data ----

bool ConfigureManager2::IsPointOnEdgeCentre(Tag point, Tag edge, Relation*& relation) {
  relation = nullptr;
  const EntityClass kind = GetInteraction()->GetSLBUtils().GetGeometryClassOfTopol(edge);
  // Only circles and ellipses are taken to have a centre, so other edges are rejected before the
  // relations are searched.
  if (kind != EntityClass::kCircle && kind != EntityClass::kEllipse) return false;
  TaggedSet<Relation> relations;
  Relation::FindRelationsConnectingRefDefPairs(
      GetInteraction(), {{point, nullptr}, {edge, nullptr}}, nullptr, &relations);
  for (Relation* candidate : relations) {
    const RelationSubtype subtype = candidate->GetRelationSubtype(edge);
    // The same fact can be stored in two ways: as a coincidence with the centre of the edge, or as
    // a concentricity with its boundary. Either will do, and the first match is returned.
    if ((candidate->GetType() == RelationTypeCoincident && subtype == RelationSubtypeCentre) ||
        (candidate->GetType() == RelationTypeConcentric && subtype == RelationSubtypeBoundary)) {
      relation = candidate;
      return true;
    }
  }
  return false;
}

// A point that a virtual vertex, coordinate system or curve point uses cannot be detached.
bool ConfigureManager2::IsDetachPointFreeOfUsers(Tag point) {
  Reference* reference = GetInteraction()->FindInReferenceMap(point, nullptr);
  // A point without a reference in the map has no users to find, and it passes.
  if (reference && (!reference->GetUsers<VirtualVertex>().empty() ||
                    !reference->GetUsers<CoordinateSystem>().empty() ||
                    !reference->GetUsers<ControlPoint>().empty() ||
                    !reference->GetUsers<InterpolationPoint>().empty())) {
    SetConfigureResult(ResultTypeNotSupported);
    return false;
  }
  return true;
}

// The edges chosen to detach at a point, each of which the point must sit at the centre of;
// they and their centre relations are added only when all of them pass.
bool ConfigureManager2::CollectDetachPointEdges(Tag point, std::vector<Relation*>& relations,
                                                std::set<Tag>& edges) {
  Interaction* interaction = GetInteraction();
  SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<Tag> selection;
  if (!interaction->GetOperationDetachData().GetSelectionEdges(point, selection) ||
      selection.empty()) {
    SetConfigureResult(ResultTypeNoDetachEdge);
    return false;
  }
  // The relations are gathered locally first, so a failure at the third edge leaves nothing of the
  // first two in the caller's lists.
  std::vector<Relation*> pointRelations;
  for (Tag edge : selection) {
    Relation* relation = nullptr;
    if (!IsPointOnEdgeCentre(point, edge, relation)) {
      SetConfigureResult(ResultTypeNoDetachEdge);
      return false;
    }
    if (utils.IsZeroLengthEdge(edge)) {
      SetConfigureResult(ResultTypeNotSupported);
      return false;
    }
    pointRelations.push_back(relation);
  }
  relations.insert(relations.end(), pointRelations.begin(), pointRelations.end());
  edges.insert(selection.begin(), selection.end());
  return true;
}

bool ConfigureManager2::CollectAndValidateDetachModeData(
    std::vector<Tag>& vertices, std::vector<Relation*>& relations, std::set<Tag>& edges,
    std::map<Tag, std::set<Tag>>& detachEdges, std::set<Tag>& curveEdges,
    std::set<Tag>& offsetBaseEdges, std::vector<Tag>& offsetLinkedEdges) {
  Interaction* interaction = GetInteraction();
  SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<RefDefPair> selected;
  GetOperationsManager()->GetOperationRigidGroupPairs(selected);
  if (selected.empty()) {
    SetConfigureResult(ResultTypeNotSupported);
    return false;
  }
  // Two kinds of failure are kept apart. An entity that cannot be handled ends the walk and sets
  // its code afterwards; a failing point lets the walk go on, its code having been set by the
  // check that refused it.
  bool result = true;
  bool valid = true;
  bool walkFailed = false;
  std::vector<Tag> selectedVertices;

  for (const RefDefPair& pair : selected) {
    const Tag entity = pair.entity;
    if (!interaction->IsProfileEntity(entity)) {
      walkFailed = true;
      break;
    }
    const EntityClass kind = utils.GetEntityClass(entity);
    if (kind == EntityClass::kEdge) {
      if (utils.IsZeroLengthEdge(entity)) {
        walkFailed = true;
        break;
      }
      edges.insert(entity);
    } else if (kind == EntityClass::kVertex) {
      // Vertices are only put aside here. Their check asks whether one of their own edges is
      // detached, and an edge may come later in the selection than its vertex, so the edge set
      // must be complete first.
      selectedVertices.push_back(entity);
    } else if (kind == EntityClass::kPoint) {
      // Once a point has failed, the later ones are still checked for users but add no edges.
      if (!IsDetachPointFreeOfUsers(entity)) valid = false;
      if (valid && !CollectDetachPointEdges(entity, relations, edges)) valid = false;
    } else {
      walkFailed = true;
      break;
    }
  }

  if (walkFailed) {
    // This is set after the walk and replaces a code that an earlier point may have left.
    SetConfigureResult(ResultTypeNotSupported);
    result = false;
  } else if (!valid) {
    result = false;
  } else {
    for (Tag vertex : selectedVertices) {
      std::vector<Tag> vertexEdges;
      if (!GetAndValidateDetachSelectionEdges(vertex, edges, vertexEdges)) {
        result = false;
        // The remaining vertices are still checked and collected, although the result is already
        // false.
        continue;
      }
      // An empty list after a successful check means that the vertex travels with its own detached
      // edge and needs no data of its own.
      if (vertexEdges.empty()) continue;
      vertices.push_back(vertex);
      Tag single = kNullTag;
      // The map entry leads to the vertex being parted, which makes sense only where several edges
      // meet; a vertex with a single edge is left out of it.
      if (!utils.VertexGetSingleEdge(vertex, &single)) {
        detachEdges[vertex].insert(vertexEdges.begin(), vertexEdges.end());
      }
      for (Tag edge : vertexEdges) {
        // B-curves without interpolation data are kept apart because AddDetachModeData passes them
        // to the solver as a set of their own.
        if (utils.GetGeometryClassOfTopol(edge) == EntityClass::kBCurve &&
            !utils.BCurveHasInterpolationData(utils.EdgeGetCurve(edge))) {
          curveEdges.insert(edge);
        }
        CollectOffsetCurvePartnerEdges(utils, edge, edges, offsetBaseEdges, offsetLinkedEdges);
      }
    }
  }

  // Where the detached wireframe meets the rest.
  for (Tag edge : edges) {
    std::vector<Tag> ends;
    utils.GetEdgeVertices(edge, ends);
    // An edge that closes at one vertex has no separate ends, so it adds no meeting point here.
    if (ends.size() == 2 && ends[0] == ends[1]) ends.clear();
    for (Tag end : ends) {
      std::vector<Tag> others;
      utils.VertexGetOtherEdges(edge, end, others);
      // An entry is needed only where some edge stays behind. If detached edges a and b meet a
      // remaining edge c at V, both passes together give V the set {a, b}; where a and b meet only
      // each other, V gets no entry from this loop.
      if (std::any_of(others.begin(), others.end(), [&](Tag o) { return !edges.count(o); })) {
        detachEdges[end].insert(edge);
      }
    }
    CollectOffsetCurvePartnerEdges(utils, edge, edges, offsetBaseEdges, offsetLinkedEdges);
  }
  // Set on failure too: the flag says that the collection has run, not that it succeeded.
  profiles_.detachModeDataCollected = true;
  return result;
}

// ---- Building the detach behaviour ----

bool ConfigureManager2::AddDetachModeData() {
  Interaction* interaction = GetInteraction();
  GeometricFindOptions* findOptions = interaction->GetGeometricFindOptions();
  ConfigureOptions* configureOptions = interaction->GetConfigureOptions();
  // The old values must be saved before the two setters below overwrite them. They serve both for
  // restoring the options and for FindDetachModeTangentEdge, which needs the original algorithm.
  optionsRestorer_.findAlgorithm = findOptions->GetGeometricFindAlgorithm();
  optionsRestorer_.orthoLockingMode = configureOptions->GetOrthoLockingMode();
  optionsRestorer_.changed = true;
  findOptions->SetGeometricFindAlgorithm(GeometricFindAlgorithmNone);
  configureOptions->SetOrthoLockingMode(OrthoLockingModeOff);

  std::vector<Tag> vertices;
  std::vector<Relation*> relations;
  std::set<Tag> curves;
  std::map<Tag, std::set<Tag>> vertexEdges;
  std::set<Tag> bcurveEdges;
  std::set<Tag> offsetBases;
  std::vector<Tag> offsetLinked;
  if (!CollectAndValidateDetachModeData(vertices, relations, curves, vertexEdges, bcurveEdges,
                                        offsetBases, offsetLinked)) {
    return false;
  }
  // The solver gets the offset and B-curve sets before the vertex and curve data below starts
  // adding entities to it.
  if (Solver* solver = GetSolver()) {
    solver->SetDetachModeData(offsetBases, offsetLinked);
    if (!bcurveEdges.empty()) solver->SetDetachModeEntitySet(bcurveEdges);
  }
  // Where the detached edges meet the rest of the profile, the update parts the vertex: it keeps
  // only these edges, and the others come away onto a vertex of their own.
  std::map<Tag, std::vector<Tag>>& splitting = GetSplittingVertexToAssociatedEdgesMap();
  for (const auto& [vertex, edges] : vertexEdges) {
    profiles_.detachEdges[vertex].insert(edges.begin(), edges.end());
    std::vector<Tag>& associated = splitting[vertex];
    for (const Tag edge : edges) {
      // The map may already hold edges for this vertex, so each edge is looked for first to keep
      // the list free of duplicates while preserving its order.
      if (std::find(associated.begin(), associated.end(), edge) == associated.end()) {
        associated.push_back(edge);
      }
    }
  }
  for (Tag vertex : vertices) {
    if (!AddDetachModeVertexData(vertex, curves, vertexEdges)) return false;
  }
  for (Tag curve : curves) AddDetachModeCurveData(curve);
  for (Relation* relation : relations) {
    if (!ProcessRelationData(relation, nullptr)) return false;
  }
  bool aborted = false;
  // Depths depend on the links between nodes, so they are completed only after the vertex, curve
  // and relation data has been added.
  GetBehaviourGraph()->CompleteGraphDepthsWithBFS(aborted);
  return true;
}

// Each selection edge is given a far end that does one of three things: it moves along with the
// vertex, stays as a fixed point, or tips about a fixed tangent edge. The choice decides whether
// the vertex and edge are tied rigidly or only topologically.
bool ConfigureManager2::AddDetachModeVertexData(Tag vertex, const std::set<Tag>&,
                                                const std::map<Tag, std::set<Tag>>& detachEdges) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<Tag> selection;
  interaction->GetOperationDetachData().GetSelectionEdges(vertex, selection);
  auto fixEntity = [&](Tag entity) {
    AddFoundDataThenAddToSolver(
        ConfigureFoundData(ConfigureFoundDataTypeFixedEntity, entity, false, 0));
  };
  // Every selection edge is worked; one that fails fails the vertex.
  bool result = true;
  for (Tag edge : selection) {
    // For a closed edge with one vertex, this is the detached vertex itself.
    const Tag far = FarEnd(utils, edge, vertex);
    bool held = false;
    VirtualVertex* virtualVertex = nullptr;
    Tag tangent = kNullTag;
    bool edgeOk = true;

    // An entry for the far end means that it is a place where the profile is parted, so fixing the
    // vertex directly is not an option in this branch.
    if (auto farEdges = detachEdges.find(far); farEdges != detachEdges.end()) {
      // Both ends are detached with this same edge, so the edge moves as a whole.
      if (IsSelectedRefDefPair({far, nullptr}) && farEdges->second.count(edge)) {
        held = true;
      } else {
        // The far end stays where it is, as a fixed point on the edge.
        Reference* edgeReference = Reference::Create(interaction, edge);
        // The position is read from the far vertex as it is now, and the virtual vertex built
        // there on the edge takes over as the point that stays.
        const Vec position = utils.VertexGetPoint(far);
        ResultType error = ResultTypeOk;
        virtualVertex = edgeReference
                            ? VirtualVertex::Create(interaction, {edgeReference}, position, error)
                            : nullptr;
        if (!virtualVertex) {
          SetConfigureResult(error != ResultTypeOk ? error : ResultTypeFailure);
          return false;
        }
        // The new virtual vertex is registered as a non-persistent object before it is processed
        // and its point is fixed.
        interaction->GetNonPersistentObjectManager().AddCreatedObject(virtualVertex);
        ProcessVirtualVertex(virtualVertex, true);
        fixEntity(virtualVertex->GetVirtualPointEntityTag());
      }
    } else {
      Relation* relation = nullptr;
      edgeOk = FindDetachModeTangentEdge(edge, far, relation, tangent);
      // Without a tangent edge the far vertex is tied to the edge and fixed. This also runs when
      // the tangency search failed; the edge is then reported as failed further down.
      if (tangent == kNullTag) {
        AddFoundDataThenAddToSolver(
            ConfigureFoundData(ConfigureFoundDataTypeTopological, {far, edge}, false, 0));
        GetBehaviourGraph()->AddTopological(far, {far, edge});
        fixEntity(far);
      } else {
        std::vector<Tag> tangentSelection;
        // A tangent edge that has selection edges of its own in the detach data is not fixed, and
        // the current edge is then treated as held.
        if (interaction->GetOperationDetachData().GetSelectionEdges(tangent, tangentSelection) &&
            !tangentSelection.empty()) {
          held = true;
        } else {
          if (relation) ProcessRelationData(relation, nullptr);
          // The tangent edge is fixed, not the far vertex, so that end of the edge can slide along
          // it while the relation keeps the two tangent.
          fixEntity(tangent);
        }
      }
    }
    // The failure is remembered and the other selection edges are still worked, unlike a failed
    // virtual vertex, which returns at once.
    if (!edgeOk) {
      result = false;
      continue;
    }
    // A held edge forms a rigid group with the vertex and keeps its shape. Otherwise the two are
    // only linked, so the edge can change as the vertex is pulled while its far end stays.
    if (held) {
      AddFoundDataThenAddToSolver(
          ConfigureFoundData(ConfigureFoundDataTypeRigidGroup, {vertex, edge}, false, 0));
      const std::set<Tag> marked{vertex, edge};
      GetBehaviourGraph()->AddTopological(vertex, {vertex, edge}, &marked);
    } else {
      AddFoundDataThenAddToSolver(
          ConfigureFoundData(ConfigureFoundDataTypeTopological, {vertex, edge}, false, 0));
      GetBehaviourGraph()->AddTopological(vertex, {vertex, edge});
      // The defining ends are needed only for an edge that can change; a held edge moves rigidly
      // and gets none here.
      AddCircleOrBcurveDefiningEnds(vertex, edge, far, virtualVertex, tangent);
    }
    AddDetachModeCurveData(edge);
  }
  return result;
}

bool ConfigureManager2::AddDetachModeCurveData(Tag entity) {
  Interaction* interaction = GetInteraction();
  // The reference is only looked up, not created: a curve without one has no control or
  // interpolation points to report to the purity manager.
  if (Reference* reference = interaction->FindInReferenceMap(entity, nullptr)) {
    for (ControlPoint* point : reference->GetUsers<ControlPoint>()) {
      GetPurityManager().AddConfigureConnectionControlPoint(point);
    }
    for (InterpolationPoint* point : reference->GetUsers<InterpolationPoint>()) {
      GetPurityManager().AddConfigureConnectionInterpolationPoint(point);
    }
  }
  // An offset curve has its geometry added to the solver explicitly, provided there is a solver.
  if (interaction->GetSLBUtils().HasOffsetCurveData(entity) && GetSolver()) {
    GetSolver()->AddGeometryOfEntity(entity);
  }
  // No step here reports a failure, which is why the callers can ignore the result.
  return true;
}

void ConfigureManager2::AddCircleOrBcurveDefiningEnds(Tag vertex, Tag edge, Tag farVertex,
                                                      VirtualVertex* virtualVertex,
                                                      Tag tangentEdge) {
  const EntityClass kind = GetInteraction()->GetSLBUtils().GetGeometryClassOfTopol(edge);
  // An ellipse is handled by a construction that keeps its shape, and no defining ends or height
  // data are recorded for it.
  if (kind == EntityClass::kEllipse) {
    AddConnectedEllipseKeepShapeConstruction(edge);
    return;
  }
  // Straight lines and other kinds need no more than their ends and stop here.
  if (kind != EntityClass::kCircle && kind != EntityClass::kBCurve) return;
  // The ends recorded first stay: the height constructions read them as the edge's own.
  profiles_.definingEndsForProfileEdge.emplace(
      edge, std::vector<Tag>{
                vertex, virtualVertex ? virtualVertex->GetVirtualPointEntityTag() : farVertex});
  // This comes after the ends are recorded, since the height data relies on them.
  AddProfileCurveHeightData(edge);
  // In the tangent case only the tangent edge was fixed, and the far vertex was not linked to
  // anything. If the curve gets a construction that uses this end, the vertex has to be tied to
  // the tangent edge, or it would be free to leave it.
  if (tangentEdge != kNullTag &&
      (ShouldAddDetachedEntity(edge) || ShouldAddProfileBcurveHeightConstruction(edge))) {
    AddFoundDataThenAddToSolver(
        ConfigureFoundData(ConfigureFoundDataTypeTopological, {farVertex, tangentEdge}, false, 0));
  }
}

}  // namespace ZELMOUNIT017
