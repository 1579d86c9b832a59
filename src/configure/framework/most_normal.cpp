/*
 * Finds, for each end of a directed-distance relation, the one face or axis that best carries the
 * distance along the relation's direction. End data on the relation decides alone if it is
 * present. Otherwise the end is recognised as a virtual vertex, a construction point or a vertex,
 * its neighbouring faces and axes are collected into maps of directions, and these are scored
 * against the relation's direction. The best candidate counts only if no other ties with it. The
 * tester class at the end exposes the single steps.
 */
#include "configure/framework/most_normal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/tolerance.h"
#include "kernel/entity_class.h"
#include "kernel/slb_utils.h"
#include "model/datums/virtual_vertex.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/bend_construction.h"
#include "session/interaction.h"
#include "toolkit/plate_pairs.h"

namespace ZELMOUNIT017 {

namespace {

// Dereferences the reference, so callers must have ruled out null before they come here.
const SLBUtils& KernelOf(const ReferenceBase* reference) {
  return reference->GetInteraction()->GetSLBUtils();
}

Vec PositionOf(const SLBUtils& kernel, Tag entity) {
  Vec position;
  kernel.GetGeometryData(entity, {.position = &position});
  return position;
}

// The records of the end: the references that its data names, with the relation's subtype for
// each.
std::vector<ReferenceAndSubtype> EndRecords(const Relation* relation, const ReferenceBase* end) {
  std::vector<ReferenceAndSubtype> records;
  const Relation::EndData* data = relation ? relation->GetEndData(end) : nullptr;
  if (!data) return records;
  // The subtype is asked of the relation for each reference; the behaviour stored beside it is not
  // read. Null references are dropped, so data that names nothing usable counts as no data.
  for (const auto& [reference, behaviour] : data->supportingBehaviours) {
    if (reference) records.emplace_back(reference, relation->GetRelationSubtype(reference));
  }
  return records;
}

}  // namespace

bool MostNormal::GetMostNormalFaces(Relation* relation, RefDefPair& end0, RefDefPair& mostNormal0,
                                    RefDefPair& end1, RefDefPair& mostNormal1) {
  if (!relation || relation->GetType() != RelationTypeDirectedDistance) return false;
  const std::vector<ReferenceBase*>& references = relation->GetReferences();
  // The first two references are the ends and the third gives the direction, so fewer than three
  // cannot be answered.
  if (references.size() < 3) return false;
  const bool first =
      GetMostNormalFaceAtRelationEnd(relation, references[0], references[2], mostNormal0);
  const bool second =
      GetMostNormalFaceAtRelationEnd(relation, references[1], references[2], mostNormal1);
  // Both ends are worked out before this test. If end 0 resolves and end 1 is a tie, the answer is
  // false, mostNormal0 has already been written, and end0 and end1 are untouched. Callers must go
  // by the return value.
  if (!first || !second) return false;
  end0 = references[0]->GetRefDefPair();
  end1 = references[1]->GetRefDefPair();
  return true;
}

bool MostNormal::GetMostNormalFaceAtRelationEnd(Relation* relation, ReferenceBase* end,
                                                ReferenceBase* direction, RefDefPair& out) {
  if (!relation || !end || !direction) return false;
  // What the application says defines the end decides alone.
  if (RelationEndDataPresentForEndReference(relation, end)) {
    std::vector<ReferenceBase*> boundary;
    std::vector<ReferenceBase*> axis;
    // Ambiguous end data is a final no: the geometry of the end is not consulted as a substitute.
    if (!CanFindMostNormalBehaviourFromRelationEndData(relation, end, boundary, axis)) return false;
    // Both lists started empty and exactly one reference was added, so whichever list is chosen
    // here has a front.
    out = (boundary.empty() ? axis.front() : boundary.front())->GetRefDefPair();
    return true;
  }
  Dir reference;
  if (!RelationEndGetDefiningDirection(direction, reference)) return false;
  DirectionMap normals;
  DirectionMap axes;
  bool filled = false;
  // The order matters for an end that fits more than one test: the first that matches is the only
  // one tried, even if it then fails to collect faces. Only a construction point can supply axes.
  if (RelationEndIsVirtualVertex(end)) {
    filled = RelationEndVirtualVertexGetDefiningFaces(end, normals);
  } else if (RelationEndIsConstructionPoint(end)) {
    filled = RelationEndConstructionPointGetDefiningFaces(end, normals, axes);
  } else if (RelationEndIsVertex(end)) {
    filled = RelationEndVertexGetDefiningFaces(end, normals);
  }
  return filled && MostNormalRDPToReferenceDir(reference, normals, axes, out);
}

bool MostNormal::RelationEndDataPresentForEndReference(Relation* relation, ReferenceBase* end) {
  return relation && end && !EndRecords(relation, end).empty();
}

// Sorts the end's references into boundary and axis ones and succeeds only if there is exactly one
// in total. One boundary with one of another subtype gives 1 and passes; one boundary with one
// axis gives 2 and fails. The lists are appended to in either case.
bool MostNormal::CanFindMostNormalBehaviourFromRelationEndData(
    Relation* relation, ReferenceBase* end, std::vector<ReferenceBase*>& boundary,
    std::vector<ReferenceBase*>& axis) {
  // Counted apart from the list sizes, because the caller's lists need not be empty.
  int appended = 0;
  for (const auto& [reference, subtype] : EndRecords(relation, end)) {
    if (subtype == RelationSubtypeBoundary) {
      boundary.push_back(reference);
      ++appended;
    } else if (subtype == RelationSubtypeAxis) {
      axis.push_back(reference);
      ++appended;
    }
  }
  return appended == 1;
}

bool MostNormal::RelationEndGetDefiningDirection(ReferenceBase* reference, Dir& direction) {
  if (!reference) return false;
  const SLBUtils& kernel = KernelOf(reference);
  // A tag that the kernel does not know leaves the direction unset and answers false.
  if (!kernel.IsEntity(reference->GetEntityTag())) return false;
  kernel.GetGeometryData(reference->GetEntityTag(), {.direction = &direction});
  return true;
}

bool MostNormal::RelationEndIsVertex(ReferenceBase* reference) {
  return reference &&
         KernelOf(reference).GetEntityClass(reference->GetEntityTag()) == EntityClass::kVertex;
}

bool MostNormal::RelationEndIsVirtualVertex(ReferenceBase* reference) {
  // The call needs a list to fill, but only its yes or no matters here.
  std::vector<VirtualVertex*> vertices;
  return reference && reference->IsVirtualVertexPointReference(vertices);
}

bool MostNormal::RelationEndIsConstructionPoint(ReferenceBase* reference) {
  std::vector<Relation*> coincident;
  return RelationEndIsConstructionPoint(reference, coincident);
}

bool MostNormal::RelationEndIsConstructionPoint(ReferenceBase* reference,
                                                std::vector<Relation*>& coincident) {
  if (!reference ||
      KernelOf(reference).GetEntityClass(reference->GetEntityTag()) != EntityClass::kPoint) {
    return false;
  }
  // A point without a coincident relation is not a construction point in this sense, as nothing
  // would define faces or axes for it. The relations found are handed back so that callers need
  // not search again.
  return reference->GetRelationsOfType(RelationTypeCoincident, coincident) > 0;
}

bool MostNormal::RelationEndVertexGetDefiningFaces(ReferenceBase* end, DirectionMap& normals) {
  if (!RelationEndIsVertex(end)) return false;
  const SLBUtils& kernel = KernelOf(end);
  const Vec point = PositionOf(kernel, end->GetEntityTag());
  std::vector<Tag> faces;
  kernel.VertexGetFaces(end->GetEntityTag(), faces);
  // One face without a normal at the vertex fails the whole end, since the best of an incomplete
  // set could be the wrong face. The normals found so far stay in the map, so it is meaningful
  // only when the answer is true.
  bool all = true;
  for (const Tag face : faces) {
    Dir normal;
    if (kernel.SurfaceNormalAtPoint(face, point, normal)) {
      // The face takes over the instance of the end, so that the resulting pair names it in the
      // same occurrence as the vertex.
      normals[{face, end->GetRefDefPair().instance}] = normal;
    } else {
      all = false;
    }
  }
  return all && !normals.empty();
}

bool MostNormal::RelationEndVirtualVertexGetDefiningFaces(ReferenceBase* end,
                                                          DirectionMap& normals) {
  std::vector<VirtualVertex*> vertices;
  if (!end || !end->IsVirtualVertexPointReference(vertices) || vertices.empty()) return false;
  const SLBUtils& kernel = KernelOf(end);
  const Vec point = PositionOf(kernel, end->GetEntityTag());
  bool all = true;
  // An end can belong to several virtual vertices, and the defining references of all of them are
  // pooled. A reference that occurs twice is kept once, because the map is keyed by its pair.
  for (const VirtualVertex* vertex : vertices) {
    for (const Reference* defining : vertex->GetDefiningReferences()) {
      Dir normal;
      const Tag geometry = defining ? kernel.GetGeometry(defining->GetEntityTag()) : kNullTag;
      // A defining reference that is null, is not on a surface or has no normal at the point fails
      // the whole end, as for a real vertex.
      if (defining && kernel.IsSurf(geometry) &&
          kernel.SurfaceNormalAtPoint(defining->GetEntityTag(), point, normal)) {
        normals[defining->GetRefDefPair()] = normal;
      } else {
        all = false;
      }
    }
  }
  return all && !normals.empty();
}

bool MostNormal::RelationEndConstructionPointGetDefiningFaces(ReferenceBase* end,
                                                              DirectionMap& normals,
                                                              DirectionMap& axes) {
  std::vector<Relation*> coincident;
  if (!RelationEndIsConstructionPoint(end, coincident)) return false;
  const SLBUtils& kernel = KernelOf(end);
  const Vec point = PositionOf(kernel, end->GetEntityTag());

  std::vector<RefDefPair> bendFaces;
  // Once the point lies on bend geometry, the faces beside the bend replace the coincident
  // references altogether, even if none of them turns out usable.
  if (RelationEndConstructionPointIsCoiToBendGeom(end, coincident, bendFaces)) {
    for (const RefDefPair& face : bendFaces) {
      if (!kernel.IsFace(face.entity)) continue;
      Dir normal;
      if (!kernel.SurfaceNormalAtPoint(face.entity, point, normal)) {
        // A plane has the same normal everywhere, so its centre can stand in when the point itself
        // gives none. For a curved face that would be a different normal, so the face is skipped.
        // Unlike in the branch below, a skipped face does not fail the end.
        if (!kernel.IsPlanarFace(face.entity)) continue;
        Vec centre;
        kernel.FaceEvalNormalAtUVCentre(face.entity, centre, normal);
      }
      normals[{face.entity, nullptr}] = normal;
    }
  } else {
    bool failed = false;
    for (const Relation* relation : coincident) {
      for (ReferenceBase* reference : relation->GetReferences()) {
        if (!reference || reference == end) continue;
        const RefDefPair pair = reference->GetRefDefPair();
        // The part that the reference plays in the relation decides what it contributes: its axis
        // direction or its surface normal. Other subtypes are passed over without failing the end.
        switch (relation->GetRelationSubtype(reference)) {
          case RelationSubtypeAxis: {
            Dir axis;
            kernel.GetGeometryData(pair.entity, {.direction = &axis});
            axes[pair] = axis;
            break;
          }
          case RelationSubtypeBoundary: {
            Dir normal;
            if ((kernel.IsFace(pair.entity) || kernel.IsSurf(pair.entity)) &&
                kernel.SurfaceNormalAtPoint(pair.entity, point, normal)) {
              normals[pair] = normal;
            } else {
              // The loop goes on after a failure, but the result is rejected once all the
              // relations have been read.
              failed = true;
            }
            break;
          }
          default:
            break;
        }
      }
    }
    if (failed) return false;
  }
  // The bend branch can arrive here with nothing collected, which also counts as failure.
  return !normals.empty() || !axes.empty();
}

// Looks among the coincident references for the inner or outer geometry of a bend, then gathers
// the layer faces next to the bend face on that same side. The answer tells whether such geometry
// was found, so it can be true while bendFaces stays empty.
bool MostNormal::RelationEndConstructionPointIsCoiToBendGeom(
    ReferenceBase* end, const std::vector<Relation*>& coincident,
    std::vector<RefDefPair>& bendFaces) {
  if (!end || coincident.empty()) return false;
  Interaction* interaction = end->GetInteraction();
  const SLBUtils& kernel = interaction->GetSLBUtils();
  bool matched = false;
  for (const Relation* relation : coincident) {
    for (ReferenceBase* reference : relation->GetReferences()) {
      if (!reference || reference == end || reference->GetBendConstructionCount() == 0) continue;
      std::vector<BendConstruction*> constructions;
      reference->GetBendConstructions(constructions);
      const BendConstruction* match = nullptr;
      bool inner = false;
      // There is no early exit, so the last construction that has the reference as its inner or
      // outer geometry is the one used.
      for (const BendConstruction* construction : constructions) {
        if (construction->GetInnerGeometry() == reference) {
          match = construction;
          inner = true;
        } else if (construction->GetOuterGeometry() == reference) {
          match = construction;
          inner = false;
        }
      }
      if (!match) continue;
      matched = true;
      Tag innerFace = kNullTag;
      Tag outerFace = kNullTag;
      std::vector<Tag> sharedEdges;
      ToolkitJointBendFaces(interaction->GetInterfaceVersion(), match->GetConnector(), innerFace,
                            outerFace, sharedEdges);
      std::vector<Tag> adjacent;
      // Staying on the matched side matters: a point on the inner geometry must not pick up
      // neighbours of the outer bend face.
      kernel.FacesGetAdjacentFaces({inner ? innerFace : outerFace}, adjacent);
      for (const Tag face : adjacent) {
        if (interaction->FaceIsLayerFace(face)) bendFaces.push_back({face, nullptr});
      }
    }
  }
  return matched;
}

// Lower scores win. With normals at 0.3, 0.3 and 0.1 radians from the direction, the second ties
// with the first and clears unique, then the third beats both and sets it again, so the third is
// the answer. Without the third there is none. On failure, out is not written.
bool MostNormal::MostNormalRDPToReferenceDir(const Dir& direction, const DirectionMap& normals,
                                             const DirectionMap& axes, RefDefPair& out) {
  bool seen = false;
  bool unique = false;
  double bestScore = 0.0;
  RefDefPair best;
  const auto consider = [&](const RefDefPair& pair, double score, bool angular) {
    if (!seen) {
      seen = unique = true;
      bestScore = score;
      best = pair;
      return;
    }
    if (angular ? IsAngularEqual(score, bestScore) : IsLinearEqual(score, bestScore)) {
      // The earlier score and pair stay as the mark to beat, so a later candidate that is clearly
      // better can still resolve the tie.
      unique = false;
    } else if (score < bestScore) {
      bestScore = score;
      best = pair;
      unique = true;
    }
  };
  // A face carries the distance best when its normal lies along the direction, an axis when it
  // lies across it.
  for (const auto& [pair, normal] : normals) {
    consider(pair, AbsoluteMinRadAngleBetweenDirs(normal, direction), true);
  }
  for (const auto& [pair, axis] : axes) {
    // Subtracting from a right angle puts axes on the scale of the normals: an axis square to the
    // direction scores 0, as does a normal parallel to it, and an axis along the direction scores
    // pi/2. Faces and axes therefore compete in one ranking.
    consider(pair, std::numbers::pi / 2 - AbsoluteMinRadAngleBetweenDirs(axis, direction), false);
  }
  if (!seen || !unique) return false;
  out = best;
  return true;
}

double MostNormal::AbsoluteMinRadAngleBetweenDirs(const Dir& a, const Dir& b) {
  // Both directions are taken as lines without a sense, so a normal pointing against the direction
  // scores like one pointing along it. Two opposite faces square to the direction therefore tie.
  return a.AngleBetweenLines(b);
}

// ---- Tests ----

bool MostNormalTester::TestRelationEndDataPresentForEndReference(Relation* relation,
                                                                 ReferenceBase* end) {
  // The tester methods pass their arguments straight on, so null handling and the state of the
  // output lists on failure are those of the tested method.
  return MostNormal::RelationEndDataPresentForEndReference(relation, end);
}

bool MostNormalTester::TestCanFindMostNormalBehaviourFromRelationEndData(
    Relation* relation, ReferenceBase* end, std::vector<ReferenceBase*>& boundary,
    std::vector<ReferenceBase*>& axis) {
  return MostNormal::CanFindMostNormalBehaviourFromRelationEndData(relation, end, boundary, axis);
}

bool MostNormalTester::TestRelationEndGetDefiningDirection(ReferenceBase* reference,
                                                           Dir& direction) {
  return MostNormal::RelationEndGetDefiningDirection(reference, direction);
}

bool MostNormalTester::TestRelationEndIsVertex(ReferenceBase* reference) {
  return MostNormal::RelationEndIsVertex(reference);
}

bool MostNormalTester::TestRelationEndIsVirtualVertex(ReferenceBase* reference) {
  return MostNormal::RelationEndIsVirtualVertex(reference);
}

bool MostNormalTester::TestRelationEndIsConstructionPoint(ReferenceBase* reference) {
  return MostNormal::RelationEndIsConstructionPoint(reference);
}

bool MostNormalTester::TestRelationEndIsConstructionPoint(ReferenceBase* reference,
                                                          std::vector<Relation*>& coincident) {
  // This overload also hands back the coincident relations, which the collecting step takes as its
  // input.
  return MostNormal::RelationEndIsConstructionPoint(reference, coincident);
}

bool MostNormalTester::TestRelationEndVertexGetDefiningFaces(ReferenceBase* end,
                                                             MostNormal::DirectionMap& normals) {
  return MostNormal::RelationEndVertexGetDefiningFaces(end, normals);
}

bool MostNormalTester::TestRelationEndVirtualVertexGetDefiningFaces(
    ReferenceBase* end, MostNormal::DirectionMap& normals) {
  return MostNormal::RelationEndVirtualVertexGetDefiningFaces(end, normals);
}

bool MostNormalTester::TestRelationEndConstructionPointGetDefiningFaces(
    ReferenceBase* end, MostNormal::DirectionMap& normals, MostNormal::DirectionMap& axes) {
  return MostNormal::RelationEndConstructionPointGetDefiningFaces(end, normals, axes);
}

bool MostNormalTester::TestRelationEndConstructionPointIsCoiToBendGeom(
    ReferenceBase* end, const std::vector<Relation*>& coincident,
    std::vector<RefDefPair>& bendFaces) {
  return MostNormal::RelationEndConstructionPointIsCoiToBendGeom(end, coincident, bendFaces);
}

bool MostNormalTester::TestMostNormalRDPToReferenceDir(const Dir& direction,
                                                       const MostNormal::DirectionMap& normals,
                                                       const MostNormal::DirectionMap& axes,
                                                       RefDefPair& out) {
  return MostNormal::MostNormalRDPToReferenceDir(direction, normals, axes, out);
}

double MostNormalTester::TestAbsoluteMinRadAngleBetweenDirs(const Dir& a, const Dir& b) {
  // Calls the Dir method directly, as MostNormal's own function does, so a change to the angle
  // rule there has to be repeated here.
  return a.AngleBetweenLines(b);
}

}  // namespace ZELMOUNIT017
