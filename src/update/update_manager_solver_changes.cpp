// Reading the solution: the change of every geometry node that the solve drove becomes an entry of
// the collections that the later steps apply. Nothing here changes the model.
//
// A change is taken when it changes anything at all: a bare identity transform is never taken,
// while a change of radius, B-curve, conic or offset always is.

#include <algorithm>
#include <set>

#include "configure/framework/configure_connection.h"
#include "configure/framework/single_fact_connections.h"
#include "foundation/tolerance.h"
#include "foundation/xform.h"
#include "kernel/slb_utils.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/constructions/rigid_group.h"
#include "solver/constructions/solver_height_locked_bcurve.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/operations/edit_value_ops.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/solution_change_data.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

// Both tests are needed: a zero change code means that the solver reported nothing for the node,
// and a nonzero code can still come with a transform that moves nothing.
bool IsTaken(GeometryChangeForUpdate& change, UpdateManager* update) {
  return change.GetChange() != 0 && !change.IsSLBTransformIdentity(update);
}

bool IsTopology(EntityClass entityClass) {
  return entityClass == EntityClass::kFace || entityClass == EntityClass::kEdge ||
         entityClass == EntityClass::kVertex;
}

// The change seen in the mirror of a mirror pair; false, with the change as it was, when the pair
// has no plane that makes a reflection.
bool MirrorChange(const ConfigureConnection& connection, GeometryChangeForUpdate& change) {
  const auto& pair = static_cast<const ConfigureConnectionMirrorSymmetryPair&>(connection);
  Vec point;
  Dir normal;
  Xform reflection;
  if (!pair.GetMirrorPlane(point, normal) || !reflection.MakeReflection(point, normal)) {
    return false;
  }
  // Reflect, apply the change, reflect back. With the mirror plane x = 0, a move by (3, 0, 0)
  // becomes (-3, 0, 0), while a move by (0, 5, 0) lies along the plane and stays as it is.
  change.SetTransform(reflection * change.GetXform() * reflection.Inverse());
  return true;
}

// Carries no transform from the solver, just the mark that the entity has to follow the offset
// curve relation it is tied into.
GeometryChangeForUpdate OffsetParentChange() {
  GeometryChangeForUpdate change;
  change.SetOffsetParentChange();
  return change;
}

}  // namespace

// Returns the change code, where 0 stands for no change. A caller that needs just the code may
// pass null, and the result then goes to a local that is dropped. The solver must exist, as it is
// used without a test.
int UpdateManager::GetGeometryTransformFromSolver(GNode* node, GeometryChangeForUpdate* change) {
  GeometryChangeForUpdate local;
  GeometryChangeForUpdate& target = change ? *change : local;
  solver_->GetDimSysTransform(node, &target);
  return target.GetChange();
}

int UpdateManager::GetGeometryTransformFromSolver(GeometryBase* node,
                                                  GeometryChangeForUpdate* change) {
  // Set before the solver is asked, so that the change already knows its geometry node while it is
  // being filled.
  if (change) change->SetSolverGeom(node);
  // The cast picks the overload for GNode. Without it the call would resolve to this same function
  // and recurse without end.
  return GetGeometryTransformFromSolver(static_cast<GNode*>(node), change);
}

// Reads transformBodies, so the bodies that move as a whole must be entered there before any of
// the steps below run. An entity of such a body needs no entry of its own, since the body's
// transform carries it.
bool UpdateManager::IsBodyMoving(const SolverChanges& changes, Tag entity) const {
  return changes.transformBodies.contains(interaction_->EntityGetParentBody(entity));
}

// Must run before the edges are read, because HasChangedFace looks up the faces that are marked
// here.
void UpdateManager::GetFaceTransformsFromSolver(const std::vector<Geometry*>& nodes,
                                                SolverChanges& changes) {
  for (Geometry* node : nodes) {
    if (node->GetInstance()) continue;
    GeometryChangeForUpdate change;
    GetGeometryTransformFromSolver(node, &change);
    if (!IsTaken(change, this)) continue;
    for (Tag face : node->GetEquivalentEntityTags()) {
      // The mark is set before the test for a moving body, so a face carried by its body counts as
      // transformed too, though it gets no entry. A face reached a second time through another
      // node keeps its first change.
      if (!changes.transformedEntities.insert(face).second) continue;
      if (IsBodyMoving(changes, face)) continue;
      changes.entityChanges.AddOrUpdateEntityChange(interaction_->EntityGetParentBody(face), face,
                                                    change);
    }
  }
}

void UpdateManager::GetEdgeTransformsFromSolver(const std::vector<Geometry*>& nodes,
                                                SolverChanges& changes) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (Geometry* node : nodes) {
    if (node->GetInstance()) continue;
    const Tag own = node->GetEntityTag();
    // Decided once, on the node's own edge, for all the edges that share the node. An edge that is
    // neither laminar nor part of a profile or sketch is passed over here.
    if (!utils.EdgeIsLaminar(own) && !interaction_->EntityIsProfileOrSketchEdge(own)) continue;
    GeometryChangeForUpdate change;
    GetGeometryTransformFromSolver(node, &change);
    const bool taken = IsTaken(change, this);
    for (Tag edge : node->GetEquivalentEntityTags()) {
      if (IsBodyMoving(changes, edge)) continue;
      const ZELMOBody body = interaction_->EntityGetParentBody(edge);
      if (!interaction_->IsProfileOrSketchBody(body)) {
        // An edge whose own change is not taken still gets an entry when a face next to it
        // changed. These edges are not put into transformedEntities, unlike the profile edges
        // below.
        if (taken || HasChangedFace(changes, edge)) {
          changes.entityChanges.AddOrUpdateEntityChange(body, edge, change);
        }
        continue;
      }
      AddProfileEdgeChange(changes, edge, change, taken);
    }
  }
}

bool UpdateManager::HasChangedFace(const SolverChanges& changes, Tag edge) const {
  std::vector<Tag> faces;
  interaction_->GetSLBUtils().EdgeGetFaces(edge, faces);
  return std::ranges::any_of(faces,
                             [&](Tag face) { return changes.transformedEntities.contains(face); });
}

// Files the change of one profile or sketch edge in two steps: first the edge's own change with
// the offsets tied to it, then, for an offset curve made during the solve, the change of its base.
// The second step runs even when the edge was already marked or its change was not taken.
void UpdateManager::AddProfileEdgeChange(SolverChanges& changes, Tag edge,
                                         const GeometryChangeForUpdate& change, bool taken) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const ZELMOBody body = interaction_->EntityGetParentBody(edge);
  const bool offsetCurve = utils.HasOffsetCurveData(edge);
  if (!taken) {
    // An offset curve is entered even when its change is not taken, whereas an ordinary edge is
    // left out.
    if (offsetCurve) changes.entityChanges.AddOrUpdateEntityChange(body, edge, change);
  } else if (changes.transformedEntities.insert(edge).second) {
    changes.entityChanges.AddOrUpdateEntityChange(body, edge, change);
    Tags members;
    GetOffsetGroupEntitiesRecursive(edge, members);
    for (Tag member : members) {
      // The members are not marked in transformedEntities, so a member that has a node of its own
      // can still have its own change filed when that node is read.
      changes.entityChanges.AddOrUpdateEntityChange(body, member, OffsetParentChange());
    }
    changes.changedEntities.insert(edge);
  }
  // From here on the edge is an offset curve that the solver holds among its late geometries. Its
  // base may have changed without being among the nodes read, so the solver is asked for the base
  // directly.
  if (!offsetCurve || !IsMadeForSolve(edge)) return;
  Tag base = kNullTag;
  if (!utils.GetOffsetCurveBase(edge, base)) return;
  GeometryBase* baseNode = solver_->FindGeometry(RefDefPair{base, nullptr});
  if (!baseNode) return;
  GeometryChangeForUpdate baseChange;
  if (GetGeometryTransformFromSolver(baseNode, &baseChange) == 0) return;
  changes.entityChanges.AddOrUpdateEntityChange(body, base, baseChange);
  // Entered after the change of the base, and under the same body, so the edge is marked as
  // following its base. If the base has no node or no change, this point is not reached and the
  // edge keeps what the first step gave it.
  changes.entityChanges.AddOrUpdateEntityChange(body, edge, OffsetParentChange());
}

// Unlike faces and edges, a vertex is entered even when its change is empty or an identity. The
// exception is the end of a B-curve under a scale drag, handled below.
void UpdateManager::GetVertexTransformsFromSolver(const std::vector<Geometry*>& nodes,
                                                  const VertexOfGeometry& vertexOfGeometry,
                                                  SolverChanges& changes) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const std::set<RefDefPair> scaleSeeds = GetScaleDragSeeds();
  for (Geometry* node : nodes) {
    std::vector<Tag> vertices;
    // A vertex named in the map takes the place of the node's equivalent entities, and it is used
    // even for a node with an instance, which would otherwise be skipped.
    if (const auto found = vertexOfGeometry.find(node); found != vertexOfGeometry.end()) {
      vertices.push_back(found->second);
    } else if (node->GetInstance()) {
      continue;
    } else {
      vertices.assign(node->GetEquivalentEntityTags().begin(),
                      node->GetEquivalentEntityTags().end());
    }
    for (Tag vertex : vertices) {
      if (IsBodyMoving(changes, vertex)) continue;
      GeometryChangeForUpdate change;
      GetGeometryTransformFromSolver(node, &change);
      const bool identity = change.IsSLBTransformIdentity(this);
      const ZELMOBody body = interaction_->EntityGetParentBody(vertex);
      if (!interaction_->IsProfileOrSketchBody(body)) continue;
      std::vector<Tag> edges;
      utils.VertexGetOrientedEdges(vertex, edges);
      Tag firstBcurve = kNullTag;
      for (Tag edge : edges) {
        if (utils.GetGeometricClass(edge) == EntityClass::kBCurve) {
          firstBcurve = edge;
          break;
        }
      }
      // A vertex that stays put on a B-curve that is itself the seed of a scale drag gets no
      // entry. If the vertex does move, it is entered in spite of the drag.
      if (firstBcurve != kNullTag && (change.GetChange() == 0 || identity) &&
          scaleSeeds.contains(RefDefPair{firstBcurve, nullptr})) {
        continue;
      }
      changes.entityChanges.AddOrUpdateEntityChange(body, vertex, change);
      // The vertex is the free end of a single edge, so that edge is listed as changed. A closed
      // edge is left out by the test for two different ends: a circle with one vertex at its seam
      // does not pass it. Where two or more edges meet, none is listed here.
      if (edges.size() == 1) {
        std::vector<Tag> ends;
        utils.GetEdgeVertices(edges.front(), ends);
        if (ends.size() == 2 && ends[0] != ends[1]) changes.changedEntities.insert(edges.front());
      }
    }
  }
}

// Sorts the changes of geometry nodes into two collections: geometry without a body goes to
// virtualGeometryChangesA, and geometry with a body goes to virtualGeometryChangesB, from which
// PropagateWireframeChangesThroughConnections later starts.
void UpdateManager::GetGeometryTransformsFromSolver(const std::vector<Geometry*>& nodes,
                                                    SolverChanges& changes) {
  for (Geometry* node : nodes) {
    if (node->GetInstance()) continue;
    GeometryChangeForUpdate change;
    GetGeometryTransformFromSolver(node, &change);
    if (!IsTaken(change, this)) continue;
    const Tag geometry = node->GetEntityTag();
    const ZELMOBody body = interaction_->EntityGetParentBody(geometry);
    if (body == ZELMOBody()) {
      changes.virtualGeometryChangesA[geometry] = change;
      continue;
    }
    // The body's own transform will carry this geometry too, so just the remainder is kept. If the
    // body moves by (10, 0, 0) and the solver moved the geometry by (12, 0, 0), then (2, 0, 0) is
    // stored. The faces are not visited in this case.
    if (const auto moving = changes.transformBodies.find(body);
        moving != changes.transformBodies.end()) {
      // Relative to the moved body.
      change.SetTransform(change.GetXform() * moving->second.Inverse());
    } else {
      // Several faces can be bound late to one geometry, hence the range. A face that already has
      // a change from its own node keeps it.
      const auto [first, last] = geomToFaceLateBinding_.equal_range(geometry);
      for (auto bound = first; bound != last; ++bound) {
        if (changes.transformedEntities.insert(bound->second).second) {
          changes.entityChanges.AddOrUpdateEntityChange(body, bound->second, change);
        }
      }
      TakeChangeForSharingFaces(*node, change, changes);
    }
    changes.virtualGeometryChangesB[geometry] = change;
    Tags members;
    GetOffsetGroupEntitiesRecursive(geometry, members);
    for (Tag member : members) changes.virtualGeometryChangesB[member] = OffsetParentChange();
  }
}

// A face that shares the node of another geometry, such as the head of its identical class, is
// that geometry for the solver, so it changes as the node does.
void UpdateManager::TakeChangeForSharingFaces(const Geometry& node,
                                              const GeometryChangeForUpdate& change,
                                              SolverChanges& changes) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (Tag face : node.GetEquivalentEntityTags()) {
    // The node's own entity is skipped because the caller files it, and tags that are not faces
    // are ignored.
    if (face == node.GetEntityTag() || !utils.IsFace(face)) continue;
    // The insertion comes first on purpose of order: a face on a moving body is marked as
    // transformed even though no entry follows.
    if (!changes.transformedEntities.insert(face).second || IsBodyMoving(changes, face)) continue;
    changes.entityChanges.AddOrUpdateEntityChange(interaction_->EntityGetParentBody(face), face,
                                                  change);
  }
}

// Collects everything tied to the entity through offset groups, directly or through other members,
// without the entity itself. If base B has offsets P and Q, and P is in turn the base of R, then
// starting from B gives P and Q first and R after them. Earlier content of the output is dropped.
void UpdateManager::GetOffsetGroupEntitiesRecursive(Tag entity, Tags& members) const {
  members.clear();
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const bool detached = interaction_->GetOperationDetachMode() != OperationDetachModeOff;
  // Groups are meant to form no cycle; the set makes sure that a damaged one cannot loop.
  std::set<Tag> seen = {entity};
  // A group ties an offset to its base: an offset reaches its base, and a base its offsets.
  const auto addMembersOf = [&](Tag curve) {
    std::vector<Tag> tied;
    OffsetCurveGroupMembers group;
    if (utils.GetOffsetCurveGroupMembers(curve, group)) tied = {group.base, group.offset};
    utils.GetOffsetGroupEntities(curve, &tied);
    for (Tag member : tied) {
      if (member == kNullTag || !seen.insert(member).second) continue;
      // In a detach mode, curves made for the solve are left out. As they never enter the list,
      // nothing is reached through them either.
      if (detached && IsMadeForSolve(member)) continue;
      members.push_back(member);
    }
  };
  addMembersOf(entity);
  // The list is also the queue and grows while it is walked, so it is indexed rather than
  // iterated, and its size is read anew on each pass. The tag is passed by value because a push
  // can move the storage of the list.
  for (size_t next = 0; next < members.size(); ++next) addMembersOf(members[next]);
}

// Without a solver the answer is false, so the offset groups can also be collected when no solve
// is under way. Each call scans the whole list of late geometries.
bool UpdateManager::IsMadeForSolve(Tag entity) const {
  if (!solver_) return false;
  return std::ranges::any_of(solver_->TestGetLateGeometries(), [entity](GeometryBase* made) {
    const auto* geometry = dynamic_cast<const Geometry*>(made);
    return geometry && geometry->GetEntityTag() == entity;
  });
}

// Merges the seeds of all scale drags of the running operations. Without an operations manager the
// set is empty, and no B-curve is then treated as being dragged.
std::set<RefDefPair> UpdateManager::GetScaleDragSeeds() const {
  std::set<RefDefPair> seeds;
  OperationsManager* operations = interaction_->GetOperationsManager();
  if (!operations) return seeds;
  for (int index = 0; index < operations->Count(); ++index) {
    SolverOperation* operation = operations->GetOperation(index);
    if (operation->GetType() != OperationTypeDragScaleValue) continue;
    SolverOperation::Pairs pairs;
    operation->GetSeedData(pairs);
    seeds.insert(pairs.begin(), pairs.end());
  }
  return seeds;
}

// ---- Rigid groups, wireframe connections and height-locked B-curves ----

void UpdateManager::GetRigidGroupTransforms(SolverChanges& changes, SolutionChangeData* solution) {
  const Solver::RigidGroupsByPair& groups = solver_->GetRigidGroups();
  if (groups.empty()) return;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::map<RigidGroup*, Relation*> objectOfGroup;
  solver_->GetRigidGroupToRelationMap(objectOfGroup);
  std::set<RigidGroup*> met;
  for (const auto& [pair, list] : groups) {
    if (list.empty()) continue;
    // The first group in the list supplies the change for the entity. The other groups matter just
    // for the object transforms at the end of the loop.
    RigidGroup* group = list.front();
    const Tag entity = pair.entity;
    const EntityClass entityClass = utils.GetEntityClass(entity);
    if (entityClass == EntityClass::kNone) continue;
    // Without an instance, a tag that is no entity or has no owner cannot be filed under a body.
    // It takes the change of the group's global set, and that is stored even when the change code
    // is 0.
    if (!pair.instance && (!utils.IsEntity(entity) || utils.EntityGetOwner(entity) == kNullTag)) {
      if (!changes.virtualGeometryChangesA.contains(entity)) {
        GeometryChangeForUpdate change;
        GetGeometryTransformFromSolver(group->GetGlobalSet(), &change);
        changes.virtualGeometryChangesA[entity] = change;
      }
      continue;
    }
    if (IsBodyMoving(changes, entity)) continue;
    const ZELMOBody body = interaction_->EntityGetParentBody(entity);
    GeometryChangeForUpdate change;
    // Construction geometry inside a body, as opposed to its faces, edges and vertices. It is read
    // from the body-level set and kept only if something changed.
    if (utils.IsGeom(entity) && !utils.IsFaceEdgeOrVertex(entity)) {
      if (!changes.virtualGeometryChangesB.contains(entity) &&
          GetGeometryTransformFromSolver(group->GetBodyLevelSetForEnt(entity), &change) != 0) {
        changes.virtualGeometryChangesB[entity] = change;
      }
      continue;
    }
    if (entityClass != EntityClass::kFace && !interaction_->EntityIsProfileOrSketchEdge(entity)) {
      continue;
    }
    if (GetGeometryTransformFromSolver(group->GetBodyLevelSetForEnt(entity), &change) == 0) {
      continue;
    }
    // An entity that already has a change keeps it, but an edge is still listed in changedEntities
    // below.
    if (!changes.transformedEntities.contains(entity)) {
      changes.entityChanges.AddOrUpdateEntityChange(body, entity, change);
    }
    if (IsTopology(entityClass)) changes.transformedEntities.insert(entity);
    if (entityClass == EntityClass::kEdge) changes.changedEntities.insert(entity);
    for (RigidGroup* holder : list) {
      // Each group is reported at most once. The first entity that reaches this point with a
      // nonzero change supplies the transform for the group's object.
      if (!met.insert(holder).second || !solution) continue;
      if (const auto made = objectOfGroup.find(holder); made != objectOfGroup.end()) {
        solution->AddObjectTransform(made->second, change.GetTransform());
      }
    }
  }
}

// Walks from each changed geometry through offset, identical and mirror connections and gives the
// geometry tied to it a change as well. Needs virtualGeometryChangesB to be filled first, and does
// nothing when it is empty.
void UpdateManager::PropagateWireframeChangesThroughConnections(SolverChanges& changes) {
  if (changes.virtualGeometryChangesB.empty()) return;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // A copy, since the loop writes to the collection it starts from. Geometry that gains a change
  // on the way is followed through the work list, not as a new origin.
  const GeometryChanges start = changes.virtualGeometryChangesB;
  // Both sets are shared by all origins. They end the walk on cyclic connections, and an entity
  // expanded for one origin is not expanded again for a later one.
  std::set<Tag> visited;
  std::set<const ConfigureConnection*> used;
  for (const auto& [origin, change] : start) {
    std::vector<Tag> work = {origin};
    for (size_t next = 0; next < work.size(); ++next) {
      const Tag entity = work[next];
      if (!visited.insert(entity).second) continue;
      ConfigureConnectionArray::Connections connections;
      GetConfigureConnections().GetDependentObjects(entity, &connections);
      for (const ConfigureConnection* connection : connections) {
        const ConfigureConnectionType type = connection->GetConfigureConnectionType();
        if (type != ConfigureConnectionTypeOffsetRelation &&
            type != ConfigureConnectionTypeIdenticalEC &&
            type != ConfigureConnectionTypeMirrorSymmetryPair) {
          continue;
        }
        if (!used.insert(connection).second || !connection->IsPure()) continue;
        std::vector<Tag> tied;
        connection->GetConnectionEntities(tied);
        for (Tag other : tied) {
          if (other == entity || !utils.IsGeom(other)) continue;
          if (type != ConfigureConnectionTypeMirrorSymmetryPair) {
            changes.virtualGeometryChangesB[other] = change;
          } else if (GeometryChangeForUpdate mirrored = change;
                     MirrorChange(*connection, mirrored)) {
            changes.virtualGeometryChangesB[other] = mirrored;
          }
          work.push_back(other);
        }
      }
    }
  }
  // Has to come after the walk, so that a head which gained its change through a connection passes
  // it on to its members too.
  GiveClassMembersTheChangeOfTheirHead(changes);
}

// A face or edge of an identical class changes as the class's head geometry does. The head is
// geometry outside any body, so each member's change is filed under the member's own body.
void UpdateManager::GiveClassMembersTheChangeOfTheirHead(SolverChanges& changes) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (const auto& [head, change] : changes.virtualGeometryChangesB) {
    if (!interaction_->IsEntityReferencedAsEquivalenceClassHead(head)) continue;
    ConfigureConnectionArray::Connections connections;
    // Asking for this one type is what makes the static cast below valid.
    GetConfigureConnections().GetDependentObjectsOfType(head, ConfigureConnectionTypeIdenticalEC,
                                                        &connections);
    for (const ConfigureConnection* connection : connections) {
      if (!connection->IsPure()) continue;
      const auto* identical = static_cast<const ConfigureConnectionIdenticalEC*>(connection);
      for (Tag member : identical->GetMemberEntities()) {
        if (!changes.transformedEntities.insert(member).second) continue;
        if (!utils.IsFace(member) && !utils.IsEdge(member)) continue;
        // A body that moves as one piece carries its faces along already.
        if (IsBodyMoving(changes, member)) continue;
        changes.changedEntities.insert(member);
        // The head's body is used if it has one, and the member's body stands in when it is null.
        ZELMOBody body = interaction_->EntityGetParentBody(head);
        if (body.IsNull()) body = interaction_->EntityGetParentBody(member);
        changes.entityChanges.AddOrUpdateEntityChange(body, member, change);
      }
    }
  }
}

// Belongs after the edges have been read: a curve already marked as transformed is passed over,
// and the others are marked here even if they end up without an entry.
void UpdateManager::GetHeightLockedBcurveChanges(SolverChanges& changes) {
  if (solver_->TestGetSolverHeightLockedBcurveMap().empty()) return;
  std::vector<SolverHeightLockedBcurve*> curves;
  solver_->GetConfiguredSolverHeightLockedBcurves(curves);
  if (curves.empty()) return;
  const std::set<RefDefPair> scaleSeeds = GetScaleDragSeeds();
  for (SolverHeightLockedBcurve* curve : curves) {
    const Tag entity = curve->GetEdge();
    if (!changes.transformedEntities.insert(entity).second) continue;
    if (IsBodyMoving(changes, entity)) continue;
    // A curve that is the seed of a scale drag is taken just when the preview mode is
    // PreviewModeAlways and the solution data mode is not on. In any other combination it is
    // skipped.
    if (scaleSeeds.contains(RefDefPair{entity, nullptr}) &&
        (interaction_->GetPreviewMode() != PreviewModeAlways ||
         interaction_->GetSolutionDataMode() == SolutionDataModeOn)) {
      continue;
    }
    const ZELMOBody body = interaction_->EntityGetParentBody(entity);
    GeometryChangeForUpdate change;
    // The mark in transformedEntities does not cover every entry. An edge entered as a member of
    // an offset group has a change without being marked, and this second test keeps that change
    // from being replaced.
    if (curve->SetupGeometryChangeForGYX(change) &&
        !changes.entityChanges.EntityHasAChange(body, entity)) {
      changes.entityChanges.AddOrUpdateEntityChange(body, entity, change);
      changes.changedEntities.insert(entity);
    }
  }
}

}  // namespace ZELMOUNIT017
