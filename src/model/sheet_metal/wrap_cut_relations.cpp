/*
 * Decides whether the relations and identical classes attached to a wrap cut's faces still hold.
 * CheckWrapCutRelationsSatisfied gathers them from the cut's face references, runs each through
 * the test for its kind, and stops at the first that fails. Both tests end in the same comparison
 * of two faces, which moves the geometry of the first by the transform between their plates before
 * comparing. No state is kept between calls: answers go back through return values and output
 * parameters.
 */
#include <algorithm>
#include <vector>

#include "finding/geometry_comparisons.h"
#include "finding/geometry_data.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction.h"
#include "toolkit/plates.h"

// Relations and identical classes between a wrap cut's thickness faces cannot be judged where the
// faces lie, on two plates of a bent part: they are judged after unbending the first face onto the
// second's plate.

namespace ZELMOUNIT017 {
namespace {

// The face test comes first, so FaceIsThicknessFace is asked only about tags that are faces.
bool IsThicknessFace(Interaction* interaction, Tag face) {
  return interaction->GetSLBUtils().IsFace(face) && interaction->FaceIsThicknessFace(face);
}

// The search is linear, and items stay in the order in which they first came.
template <typename T>
void AppendOnce(std::vector<T*>& list, T* item) {
  if (std::ranges::find(list, item) == list.end()) list.push_back(item);
}

}  // namespace

bool WrapCut::WrapCutRelationBetweenFacesIsSatisfied(Interaction* interaction, Tag face1,
                                                     Tag face2, RelationType type,
                                                     ResultType* result, RelationSubtype,
                                                     RelationSubtype, double) {
  // The code is collected in a local because `result` may be null, as it is from both callers
  // here. It is handed on before the early return, so it is also available when no transform is
  // found.
  Xform transform;
  ResultType code = ResultTypeOk;
  const bool found = FacesGetTransformBetweenPlateSpace(interaction, face1, face2, transform, code);
  if (result) *result = code;
  if (!found) return false;
  // Only the first face is moved, so the two faces must keep the order in which they were given to
  // the transform call.
  const GeometryData first = GeometryData(RefDefPair{face1, nullptr}).Transform(transform);
  const GeometryData second{RefDefPair{face2, nullptr}};
  switch (type) {
    // Equal geometry is not enough: two faces on the same plane whose orientation flags differ do
    // not count as coincident.
    case RelationTypeCoincident: {
      const SLBUtils& kernel = interaction->GetSLBUtils();
      bool aligned1 = true, aligned2 = true;
      kernel.GetOrientedGeometry(face1, aligned1);
      kernel.GetOrientedGeometry(face2, aligned2);
      return CompareGeometryData(first, second) && aligned1 == aligned2;
    }
    case RelationTypeConcentric:
      return AreGeometryAxesCoincident(first, second);
    case RelationTypeParallel:
      return AreGeometryDirectionsParallel(first, second);
    case RelationTypePerpendicular:
      return AreGeometryDirectionsPerpendicular(first, second);
    // Any other type counts as unsatisfied, so a further type needs its own case before it can
    // pass.
    default:
      return false;
  }
}

bool WrapCut::WrapCutRelationIsSatisfied(Interaction* interaction, Relation* relation) {
  const std::vector<ReferenceBase*>& references = relation->GetReferences();
  // Exactly two references are needed: a relation with three fails here.
  if (references.size() != 2) return false;
  Tag face1 = references[0]->GetEntityTag(), face2 = references[1]->GetEntityTag();
  CheckForAlternateBodyEntity(face1);
  CheckForAlternateBodyEntity(face2);
  if (!IsThicknessFace(interaction, face1) || !IsThicknessFace(interaction, face2)) return false;
  return WrapCutRelationBetweenFacesIsSatisfied(
      interaction, face1, face2, relation->GetType(), nullptr,
      relation->GetRelationSubtype(references[0]), relation->GetRelationSubtype(references[1]),
      relation->GetValue());
}

bool WrapCut::IdenticalECWrapCutFacesIsSatisfied(Interaction* interaction,
                                                 EquivalenceClass* equivalenceClass) {
  std::vector<RefDefPair> pairs;
  equivalenceClass->GetAllReferences(pairs, /*includeHeadReferences=*/false);
  const int version = interaction->GetInterfaceVersion();
  // Each unordered pair is taken once: three references give (0,1), (0,2) and (1,2). One failing
  // pair fails the class. Skipped pairs count neither way, so a class with no comparable pair is
  // satisfied.
  for (size_t i = 0; i < pairs.size(); ++i) {
    for (size_t j = i + 1; j < pairs.size(); ++j) {
      Tag face1 = pairs[i].entity, face2 = pairs[j].entity;
      CheckForAlternateBodyEntity(face1);
      CheckForAlternateBodyEntity(face2);
      // A face that is not a thickness face is only skipped here, whereas in
      // WrapCutRelationIsSatisfied it fails the relation.
      if (!IsThicknessFace(interaction, face1) || !IsThicknessFace(interaction, face2)) continue;
      const Tag plate1 = interaction->FaceGetPlate(face1);
      const Tag plate2 = interaction->FaceGetPlate(face2);
      const bool onePlate = plate1 != kNullTag && plate1 == plate2;
      // Faces on different plates are compared only where a joint is found between the plates. If
      // A joins B and B joins C, but no joint is found for A and C, that last pair is left out.
      if (!onePlate && ToolkitPlatesAskJoint(version, plate1, plate2) == kNullTag) continue;
      if (!WrapCutRelationBetweenFacesIsSatisfied(interaction, face1, face2,
                                                  RelationTypeCoincident, nullptr,
                                                  RelationSubtypeBoundary,
                                                  RelationSubtypeBoundary, 0)) {
        return false;
      }
    }
  }
  return true;
}

bool WrapCut::GetWrapCutRelations(WrapCut* wrapCut, std::vector<Relation*>& relations,
                                  std::vector<EquivalenceClass*>& classes) {
  for (const Reference* reference : wrapCut->GetCutFaceRefs()) {
    if (!reference) continue;
    // A relation between two faces of the same cut is a user of both references and is met twice,
    // hence AppendOnce.
    for (Relation* relation : reference->GetUsers<Relation>()) {
      if (relation->IsWrapCutRelation()) AppendOnce(relations, relation);
    }
    for (EquivalenceClass* equivalenceClass : reference->GetUsers<EquivalenceClass>()) {
      if (equivalenceClass->GetWrapCut()) AppendOnce(classes, equivalenceClass);
    }
  }
  // The lists are not cleared on entry, so whatever the caller left in them counts towards the
  // answer.
  return !relations.empty() || !classes.empty();
}

bool CheckWrapCutRelationsSatisfied(WrapCut* wrapCut) {
  std::vector<Relation*> relations;
  std::vector<EquivalenceClass*> classes;
  if (!WrapCut::GetWrapCutRelations(wrapCut, relations, classes)) return true;
  Interaction* interaction = wrapCut->GetInteraction();
  for (Relation* relation : relations) {
    // Dangling relations and those with fewer than two references are passed over; they do not
    // fail the cut.
    if (relation->GetIsDangling() || relation->GetReferences().size() < 2) continue;
    if (!WrapCut::WrapCutRelationIsSatisfied(interaction, relation)) return false;
  }
  for (EquivalenceClass* equivalenceClass : classes) {
    // A class of any type but identical fails the cut without its faces being looked at.
    if (equivalenceClass->GetType() != EquivalenceClassTypeIdentical ||
        !WrapCut::IdenticalECWrapCutFacesIsSatisfied(interaction, equivalenceClass)) {
      return false;
    }
  }
  return true;
}

}  // namespace ZELMOUNIT017
