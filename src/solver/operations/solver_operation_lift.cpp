// The rigid group of the selection, and the adaptive lift: each planar face of the group may tip
// off its neighbours about one fixed point, the candidate farthest from the lines along which it
// meets them.

#include <cstdio>
#include <string>

#include "foundation/kernel_entity_text.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/selection_manager.h"
#include "session/interaction.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/geometry.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/typed_bond.h"
#include "solver/operations/solver_operation.h"

namespace ZELMOUNIT017 {
namespace {

using TagLists = std::vector<std::vector<Tag>>;

// Two lists of one face each: the unders of a simple blend or chamfer.
bool AreTwoSingleUnders(const TagLists& unders) {
  return unders.size() == 2 && unders[0].size() == 1 && unders[1].size() == 1;
}

// Answers whether the face's geometry is a plane, and passes the outputs for its point and normal.
// Callers chain it with && ahead of IntersectPlanes, so that values from a face of another class
// never enter the intersection.
bool GetPlane(const SLBUtils& kernel, Tag face, Vec& point, Dir& normal) {
  return kernel.GetGeometryData(face, {.position = &point, .direction = &normal}) ==
         EntityClass::kPlane;
}

std::string PointLabel(const Vec& point) {
  // snprintf bounds the text to this buffer, so coordinates with very many digits shorten the
  // label instead of overrunning it.
  char text[128];
  std::snprintf(text, sizeof text, "Adaptive Lift tipping point (%lf, %lf, %lf)", point.x, point.y,
                point.z);
  return text;
}

// The face's node, made through the body stars when it has none yet.
GeometryBase* FindOrMakeFaceGeometry(Solver* solver, Tag face) {
  GeometryBase* geometry = solver->FindGeometry(RefDefPair{face, nullptr});
  // The call answers only whether the entity was added, so the node has to be looked up a second
  // time. The result can still be null, and both callers test for that.
  if (!geometry && solver->AddEntityToBodyStar(face)) {
    geometry = solver->FindGeometry(RefDefPair{face, nullptr});
  }
  return geometry;
}

TypedBond* MakeCoincidence(Solver* solver, GeometryBase* first, GeometryBase* second,
                           const std::string& label) {
  TypedBond* bond = TypedBond::Create(solver->GetDimSys(), DimSysDTypeCoincident, {first, second});
  bond->SetInfoString(label);
  solver->AddBondToGLR(bond);
  return bond;
}

}  // namespace

// Builds one group from the selected references and the notch blend unders, then lifts it if the
// mode is on and there are no profiles. The answer depends only on whether the group was made.
bool SolverOperation::MakeRigidGroupFromSelection(Solver* solver) {
  SelectionManager& selection = interaction_->GetSelectionManager();
  const std::vector<Reference*>& selected = selection.GetFilteredSelectedReferences();
  std::vector<RefDefBehaviourPair> pairs;
  Reference::GetRefDefBehaviourPairs(
      std::vector<ReferenceBase*>(selected.begin(), selected.end()), pairs);
  std::vector<RigidGroupEntry> entries(pairs.begin(), pairs.end());
  // These unders arrive without a behaviour and enter as modelling entries.
  // AddAdaptiveLiftConstructions skips positioning entries, so this choice keeps them open to the
  // lift.
  for (const RefDefPair& pair : selection.GetNotchBlendUndersToBeIncludedInSelection()) {
    entries.emplace_back(pair, ReferenceBehaviourModelling);
  }
  rigidGroup_ = solver->MakeRigidGroupFromList(entries, nullptr);

  if (rigidGroup_ && UseAdaptiveLiftMode() && interaction_->GetProfiles().empty()) {
    // LiftRigidGroup only adds tipping points and lifted pairs. Results of an earlier run must go
    // first, or AppendLiftedPairs would hand out stale faces.
    interaction_->ClearAdaptiveLiftTippingPoints();
    adaptiveLift_.liftedPairs.clear();
    // What the lift answers changes nothing here: the group stands either way.
    if (!interaction_->IsSelectionEmpty()) LiftRigidGroup(solver, rigidGroup_);
  }
  return rigidGroup_ != nullptr;
}

// Makes one group per list and leaves out lists that yield none. It returns true when no group was
// made or the lift does not apply, and false only when lifting a group fails.
bool SolverOperation::MakeMultipleRigidGroups(Solver* solver, const ReferenceGroups& groups) {
  multipleRigidGroups_.clear();
  multipleRigidGroupEntities_.clear();
  for (const std::vector<ReferenceBase*>& references : groups) {
    RigidGroup* group = solver->MakeRigidGroup(references, nullptr);
    if (!group) continue;
    multipleRigidGroups_.push_back(group);
    Pairs pairs;
    group->AppendRefDefPairs(pairs);
    // The entities of all groups are gathered before the first lift.
    // IsSelectedOrInMultipleRigidGroups reads this set, so a face of a later group is not taken
    // for a free neighbour of an earlier one.
    for (const RefDefPair& pair : pairs) multipleRigidGroupEntities_.insert(pair.entity);
  }
  if (multipleRigidGroups_.empty() || !UseAdaptiveLiftMode() ||
      !interaction_->GetProfiles().empty()) {
    return true;
  }
  interaction_->ClearAdaptiveLiftTippingPoints();
  adaptiveLift_.liftedPairs.clear();
  bool lifted = true;
  // The first failure ends the loop. Groups lifted before it keep their lines, bonds and tipping
  // points, as nothing is undone here.
  for (RigidGroup* group : multipleRigidGroups_) {
    lifted = LiftRigidGroup(solver, group);
    if (!lifted) break;
  }
  return lifted;
}

// Works in two stages: the lines for the whole group come first, then one tipping choice per key.
// The keys are the faces next to the group, not the group's own faces, so it is the neighbour that
// gets a fixed point to turn about. All lines of a neighbour must be known before its candidates
// can be compared.
bool SolverOperation::LiftRigidGroup(Solver* solver, RigidGroup* group) {
  LiftConstructions constructions;
  AddAdaptiveLiftConstructions(constructions, solver, group);
  for (const auto& [face, lines] : constructions) {
    GeometryBase* faceGeometry = solver->FindGeometry(RefDefPair{face, nullptr});
    std::vector<TippingCandidate> candidates;
    BlendVertices blendVertices;
    BlendUnders blendUnders;
    if (AddVertexTippingCandidates(face, candidates, blendVertices, blendUnders)) {
      AddBlendTippingCandidates(blendVertices, blendUnders, face, faceGeometry, candidates);
    }
    // A face without candidates is passed over and the lift goes on, unlike the case below where
    // candidates exist but none is usable.
    if (candidates.empty()) continue;

    double best = 0.0;
    int choice = -1;
    for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
      // Each candidate is measured against each line and the largest single distance wins. With
      // distances 2 and 7 for the first candidate and 5 and 1 for the second, the first is chosen
      // with 7. A tie keeps the earlier candidate, because the comparison is strict.
      for (GeometryBase* line : lines) {
        Vec location;
        // If the construction gives no direction, the distance is taken to its location as a
        // point.
        line->GetLocation(location, true);
        Dir direction;
        const double distance = line->GetDirection(direction, true)
                                    ? DistancePointToLine(candidates[i].point, location, direction)
                                    : (candidates[i].point - location).Length();
        if (distance > best) {
          best = distance;
          choice = i;
        }
      }
    }
    // Reached when no distance exceeds zero, so the candidates lie on the lines themselves. A
    // fixed point on a line leaves a plane through that line free to turn about it.
    if (choice < 0) return false;
    AddAdaptiveLiftTippingPoint(candidates, choice, face, faceGeometry, solver);
  }
  return true;
}

// Visits the planar faces of the group that are not positioning entries and have a body-level set
// for their instance. A neighbour that is a blend or chamfer gives at most one line, for the face
// on its far side; another neighbour gives one line per straight common edge.
void SolverOperation::AddAdaptiveLiftConstructions(LiftConstructions& constructions,
                                                   Solver* solver, RigidGroup* group) {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  for (const auto& [pair, behaviour] : group->GetEntries()) {
    if (interaction_->TopolHasAssociatedNonVariationalComplexFeature(pair.entity)) continue;
    Set* set = group->GetBodyLevelSet(pair.instance);
    if (!set) continue;
    if (behaviour == ReferenceBehaviourPositioning || !kernel.IsFace(pair.entity) ||
        !kernel.IsPlanarFace(pair.entity)) {
      continue;
    }
    std::vector<Tag> neighbours;
    kernel.FaceGetAdjacentFaces(pair.entity, neighbours);
    for (const Tag neighbour : neighbours) {
      if (IsSelectedOrInMultipleRigidGroups(neighbour) ||
          interaction_->TopolHasAssociatedNonVariationalComplexFeature(neighbour)) {
        continue;
      }
      TagLists unders;
      if (interaction_->FindTerminalUndersOfBlendOrChamfer(neighbour, 3, unders)) {
        if (!AreTwoSingleUnders(unders)) continue;
        const Tag first = unders[0][0];
        const Tag second = unders[1][0];
        // The blend must run off this group face. One that merely touches it, with both unders
        // elsewhere, says nothing about where this face meets another.
        if ((first != pair.entity && second != pair.entity) ||
            interaction_->TopolHasAssociatedNonVariationalComplexFeature(first) ||
            interaction_->TopolHasAssociatedNonVariationalComplexFeature(second)) {
          continue;
        }
        GeometryBase* line = MakeLiftLineOfBlendOrChamfer(pair.entity, first, second, solver);
        if (!line) continue;
        line->SetInfoString("Adaptive Lift Construction (blend/chamfer)");
        // The far under takes the blend's place as the neighbour: it receives the line and is
        // recorded as lifted.
        const Tag other = first == pair.entity ? second : first;
        AddAdaptiveLiftConstruction(line, other, set, constructions, solver);
        adaptiveLift_.liftedPairs.push_back({other, nullptr});
        continue;
      }
      const EntityClass neighbourClass = kernel.GetGeometryData(neighbour);
      if (neighbourClass != EntityClass::kPlane && neighbourClass != EntityClass::kLine) continue;
      // Recorded once per visit, before the edges are examined, so several common edges do not
      // repeat it. A neighbour of two group faces is still listed twice.
      adaptiveLift_.liftedPairs.push_back({neighbour, nullptr});
      std::vector<Tag> edges;
      kernel.FaceFindEdgesCommon(neighbour, pair.entity, edges);
      for (const Tag edge : edges) {
        Vec point;
        Dir direction;
        if (kernel.GetGeometryData(edge, {.position = &point, .direction = &direction}) !=
            EntityClass::kLine) {
          continue;
        }
        GLine* line = GLine::Create(solver->GetDimSys(), point, direction);
        line->SetInfoString("Adaptive Lift Construction (edge) " + KernelEntityToString(edge));
        AddAdaptiveLiftConstruction(line, neighbour, set, constructions, solver);
      }
    }
  }
}

// Links group and neighbour through the line: the line joins the group's set and is made
// coincident with the neighbouring face. Without the bond the line would not constrain that face.
void SolverOperation::AddAdaptiveLiftConstruction(GeometryBase* construction, Tag face, Set* set,
                                                  LiftConstructions& constructions,
                                                  Solver* solver) {
  adaptiveLift_.constructions.insert(construction);
  construction->AddToGaltor();
  solver->UnionGeometryWithSet(set, construction);

  GeometryBase* faceGeometry = FindOrMakeFaceGeometry(solver, face);
  // With no node for the face, the line stays in the set but gets no entry in constructions, so no
  // tipping point is sought for that face.
  if (!faceGeometry) return;
  faceGeometry->AddToGaltor();
  interaction_->AddAdaptiveLiftNeighbourEntity(face, nullptr);
  constructions[face].push_back(construction);
  adaptiveLift_.constructionBonds.insert(
      MakeCoincidence(solver, construction, faceGeometry, "Adaptive Lift construction coi"));
}

// Gives the line where the planes of the two unders would meet without the blend. For planes z = 0
// and x = 0 that is the y axis. The result is null if either under is not planar or the planes do
// not intersect in a line.
GeometryBase* SolverOperation::MakeLiftLineOfBlendOrChamfer(Tag, Tag under1, Tag under2,
                                                            Solver* solver) {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  Vec point1, point2, linePoint;
  Dir normal1, normal2, lineDirection;
  if (!GetPlane(kernel, under1, point1, normal1) || !GetPlane(kernel, under2, point2, normal2) ||
      !IntersectPlanes(point1, normal1, point2, normal2, &linePoint, &lineDirection)) {
    return nullptr;
  }
  return GLine::Create(solver->GetDimSys(), linePoint, lineDirection);
}

// Collects the face's usable vertices and, through IsTippingVertex, the blends around the others.
// False means only that the face has no vertices; true can come with an empty candidate list.
bool SolverOperation::AddVertexTippingCandidates(Tag face,
                                                 std::vector<TippingCandidate>& candidates,
                                                 BlendVertices& blendVertices,
                                                 BlendUnders& blendUnders) {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  std::vector<Tag> vertices;
  kernel.FaceGetVertices(face, vertices);
  if (vertices.empty()) return false;
  for (const Tag vertex : vertices) {
    // Reset for each vertex, so a cylinder found at one vertex is not carried over to the next.
    Tag faceToFix = kNullTag;
    Vec position;
    if (IsTippingVertex(vertex, face, blendVertices, blendUnders, faceToFix) &&
        kernel.VertexGetPosition(vertex, position)) {
      candidates.push_back({.point = position, .face = faceToFix});
    }
  }
  return true;
}

bool SolverOperation::IsTippingVertex(Tag vertex, Tag face, BlendVertices& blendVertices,
                                      BlendUnders& blendUnders, Tag& faceToFix) {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  std::vector<Tag> faces;
  kernel.VertexGetFaces(vertex, faces);
  // This pass finishes before anything is recorded. A vertex that touches the group is rejected
  // without leaving entries in the blend maps.
  for (const Tag around : faces) {
    if (IsSelectedOrInMultipleRigidGroups(around) ||
        interaction_->TopolHasAssociatedNonVariationalComplexFeature(around)) {
      return false;
    }
  }
  bool isTipping = true;
  for (const Tag around : faces) {
    if (around == face) continue;
    TagLists unders;
    if (interaction_->FindTerminalUndersOfBlendOrChamfer(around, 3, unders)) {
      // The loop goes on after a blend is found, because each blend around the vertex has to be
      // recorded. AddBlendTippingCandidates later derives a sharp corner in place of this vertex.
      isTipping = false;
      blendVertices[around].insert(vertex);
      blendUnders[around] = unders;
    } else if (kernel.GetGeometryData(around) == EntityClass::kCylinder &&
               kernel.FacesShareSmoothEdgeAtVertex(vertex, face, around)) {
      // The cylinder runs smoothly into the face at this vertex, so it is the cylinder that will
      // be held instead of a point. If several qualify, the last one wins.
      faceToFix = around;
    }
  }
  return isTipping;
}

// Replaces rejected blend vertices by points on the line where the blend's two unders would meet.
// Blends without two single planar unders, or with an under in the group, give none.
void SolverOperation::AddBlendTippingCandidates(const BlendVertices& blendVertices,
                                                const BlendUnders& blendUnders, Tag face,
                                                GeometryBase* faceGeometry,
                                                std::vector<TippingCandidate>& candidates) {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  for (const auto& [blend, vertices] : blendVertices) {
    const auto unders = blendUnders.find(blend);
    if (unders == blendUnders.end() || !AreTwoSingleUnders(unders->second)) continue;
    const Tag first = unders->second[0][0];
    const Tag second = unders->second[1][0];
    if (IsSelectedOrInMultipleRigidGroups(first) || IsSelectedOrInMultipleRigidGroups(second)) {
      continue;
    }
    Vec point1, point2, linePoint;
    Dir normal1, normal2, lineDirection;
    if (!GetPlane(kernel, first, point1, normal1) || !GetPlane(kernel, second, point2, normal2) ||
        !IntersectPlanes(point1, normal1, point2, normal2, &linePoint, &lineDirection)) {
      continue;
    }
    // The face is one side of the blend, so the sharp line lies in its plane. Each vertex moves to
    // its foot on that line: (3, 4, 5) on the x axis becomes (3, 0, 0).
    if (face == first || face == second) {
      for (const Tag vertex : vertices) {
        Vec position;
        if (!kernel.VertexGetPosition(vertex, position)) continue;
        TippingCandidate candidate;
        ProjectPointOnLine(candidate.point, position, linePoint, lineDirection);
        candidates.push_back(candidate);
      }
      continue;
    }
    Dir normal;
    Vec location;
    if (!faceGeometry || !faceGeometry->GetNormal(normal, true) ||
        !faceGeometry->GetLocation(location, true)) {
      continue;
    }
    // The blend runs between two other faces and ends at this one. Their line pierces the face's
    // plane at the sharp corner: planes x = 0 and y = 0 with a face at z = 2 give (0, 0, 2).
    TippingCandidate candidate;
    if (IntersectLineWithPlane(linePoint, lineDirection, location, normal, &candidate.point)) {
      candidates.push_back(candidate);
    }
  }
}

void SolverOperation::AddAdaptiveLiftTippingPoint(const std::vector<TippingCandidate>& candidates,
                                                  int index, Tag face,
                                                  GeometryBase* faceGeometry, Solver* solver) {
  const TippingCandidate& candidate = candidates[index];
  // Without a face to hold, a fixed point is created and bonded to the tipping face, which can
  // then turn only about that point. The point is also reported to the interaction.
  if (candidate.face == kNullTag) {
    interaction_->AddAdaptiveLiftTippingPoint(candidate.point, nullptr);
    GPoint* point = GPoint::Create(solver->GetDimSys(), candidate.point);
    adaptiveLift_.tippingPoints.insert(point);
    point->SetInfoString(PointLabel(candidate.point));
    point->AddToGaltor();
    point->Fix(true);
    if (faceGeometry) {
      adaptiveLift_.tippingPointBonds.insert(
          MakeCoincidence(solver, point, faceGeometry, "Adaptive Lift tipping point coi"));
    }
    potentialTippingFaces_.insert({face, nullptr});
    return;
  }
  // Here the whole neighbouring face is fixed instead. No point is made, and the tipping face is
  // not entered in potentialTippingFaces_.
  GeometryBase* fixed = FindOrMakeFaceGeometry(solver, candidate.face);
  if (!fixed) return;
  fixed->AddToGaltor();
  fixed->Fix(true);
  adaptiveLift_.fixedFaces.insert(fixed);
}

bool SolverOperation::IsSelectedOrInMultipleRigidGroups(Tag entity) const {
  return interaction_->GetSelectionManager().IsSelectedEntity(entity) ||
         multipleRigidGroupEntities_.contains(entity);
}

// Appends without removing duplicates. Outside lift mode the list stays untouched, even if pairs
// remain from an earlier run.
void SolverOperation::AppendLiftedPairs(Pairs& pairs) {
  if (!UseAdaptiveLiftMode()) return;
  pairs.insert(pairs.end(), adaptiveLift_.liftedPairs.begin(), adaptiveLift_.liftedPairs.end());
}

}  // namespace ZELMOUNIT017
