// Checks of one tag, or a list of tags, against the kind of object or entity a call needs.

#include "api/validation/validator_frame.h"
#include "foundation/tag_manager.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/corner.h"
#include "session/interaction.h"
#include "update/tracking_manager.h"

namespace ZELMOUNIT017 {
namespace {

// Answers one yes-or-no question per validator about a tag, a list of tags or a plain value, and
// reports the answer through the result reference. A validator opens a ValidatorFrame on the
// interface and result, stops when the frame gives no interaction, then looks the tag up in the
// session or asks the kernel about it. Some write a failure first, open the frame with kKeep so
// that it stands, and turn it to Ok on success; others let the frame start the result and record
// failures through Check. List validators stop at the first bad element, so the result tells of
// that one.
bool IsOneOf(ObjectType type, std::initializer_list<ObjectType> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

// A tag that names no object gives false here, not an error, so callers choose the failure code
// themselves.
bool IsObjectOfTypes(const ValidatorFrame& frame, Tag tag,
                     std::initializer_list<ObjectType> types) {
  const TaggedEntity* object = frame.FindObject(tag);
  return object && IsOneOf(object->GetObjectType(), types);
}

// The entity of a reference named by the tag, or null.
Reference* FindReference(const ValidatorFrame& frame, Tag tag) {
  return tag == kNullTag ? nullptr : frame->FindReferenceFromTag(tag);
}

// The order matters: IsUnusedGeom is asked only about entities that IsGeom has accepted, so a face
// or an edge gives false without reaching it.
bool IsUnusedGeometry(const SLBUtils& utils, Tag entity) {
  return utils.IsGeom(entity) && utils.IsUnusedGeom(entity, true);
}

// Runs the check of one tag on each tag in turn, up to the first failure.
template <typename Check>
void CheckEach(const Array<int>& tags, Check check) {
  for (Tag tag : tags) {
    if (!check(tag)) return;
  }
}

}  // namespace

// The failure is written before the frame opens, and kKeep lets it stand, so a return without an
// interaction and a failed lookup both end as BadInput.
void Implementation::ValidateTypedTag(const Interface& interface, ObjectType type, int tag,
                                      ResultType& result) {
  result = ResultTypeBadInput;
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (!frame) return;
  // Interactions are looked up through TagManager rather than among the frame's objects, so this
  // type needs its own branch. The frame's interaction must still be present, even when the tag
  // names a different one.
  const bool found = type == ObjectTypeInteraction
                         ? TagManager::FindInteractionFromTag(tag) != nullptr
                         : frame.FindObject(tag, type) != nullptr;
  if (found) result = ResultTypeOk;
}

// An empty list passes, as the loop then leaves the result the frame started with.
void Implementation::ValidateTypedTags(const Interface& interface, ObjectType type,
                                       const Array<int>& tags, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  for (Tag tag : tags) {
    // The call overwrites the result for each tag, so the loop has to stop at the first failure;
    // going on would let a later good tag hide it.
    ValidateTypedTag(interface, type, tag, result);
    if (result != ResultTypeOk) return;
  }
}

void Implementation::ValidateTag(const Interface& interface, int tag, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // The interaction's own tag is accepted besides the tags of its objects, and it is compared
  // first because it is no lookup among those objects.
  frame.Check(tag == frame->GetTag() || frame.FindObject(tag), ResultTypeBadInput);
}

void Implementation::ValidateObject(const Interface& interface, int object, ResultType& result) {
  result = ResultTypeBadInput;
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (frame && frame.Find<Object>(object)) result = ResultTypeOk;
}

// The kernel is asked first. Only a tag it does not know goes on to ValidateObject, which then
// writes the whole verdict itself.
void Implementation::ValidateKernelEntityOrObject(const Interface& interface, int tag,
                                                  ResultType& result) {
  result = ResultTypeBadInput;
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (!frame) return;
  if (SLBUtils().IsEntity(tag)) {
    result = ResultTypeOk;
  } else {
    ValidateObject(interface, tag, result);
  }
}

void Implementation::ValidateMovableObject(const Interface& interface, int object,
                                           ResultType& result) {
  ValidateObject(interface, object, result);
  if (result != ResultTypeOk) return;
  // This frame is used without being tested: ValidateObject gives Ok only when its own frame on
  // the same interface held an interaction, and the return above covers the other cases.
  ValidatorFrame frame(interface, result);
  frame.Check(IsObjectOfTypes(frame, object,
                              {ObjectTypeReference, ObjectTypeUserDefinedFacePattern,
                               ObjectTypeRectangularFacePattern, ObjectTypeCircularFacePattern,
                               ObjectTypeMirror}),
              ResultTypeBadInput);
}

// The accepted types are those of ValidateMovableObject without the reference, so a plain
// reference can be moved but does not count as a structure.
void Implementation::ValidateStructure(const Interface& interface, int structure,
                                       ResultType& result) {
  result = ResultTypeBadInput;
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (frame && IsObjectOfTypes(frame, structure,
                               {ObjectTypeUserDefinedFacePattern, ObjectTypeRectangularFacePattern,
                                ObjectTypeCircularFacePattern, ObjectTypeMirror})) {
    result = ResultTypeOk;
  }
}

// Relations and equivalence classes are found by their C++ class here, while
// ValidateMutableGroupingObject goes by the stored object type and answers a mismatch with
// NotSupported instead of BadInput.
void Implementation::ValidateGroupingObject(const Interface& interface, int object,
                                            ResultType& result) {
  result = ResultTypeBadInput;
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (frame && (frame.Find<Relation>(object) || frame.Find<EquivalenceClass>(object))) {
    result = ResultTypeOk;
  }
}

void Implementation::ValidateMutableGroupingObject(const Interface& interface, int object,
                                                   ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  frame.Check(IsObjectOfTypes(frame, object, {ObjectTypeRelation, ObjectTypeEquivalenceClass}),
              ResultTypeNotSupported);
}

// A null object is allowed, and mirrors and plain references are not. The reserved argument counts
// as much as the object: a null object with reserved 0 passes, and the same object with reserved 1
// stays BadInput.
void Implementation::ValidateSolverObject(const Interface& interface, int object, int reserved,
                                          ResultType& result) {
  result = ResultTypeBadInput;
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (!frame) return;
  const bool known =
      object == kNullTag ||
      IsObjectOfTypes(
          frame, object,
          {ObjectTypeRelation, ObjectTypeUserDefinedFacePattern, ObjectTypeRectangularFacePattern,
           ObjectTypeCircularFacePattern, ObjectTypeRule, ObjectTypeEquivalenceClass});
  if (known && reserved == 0) result = ResultTypeOk;
}

void Implementation::ValidateInstancedReference(const Interface& interface, int reference,
                                                bool withoutInstance, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const Reference* found = FindReference(frame, reference);
  // The flag chooses which of the two states is wanted. With withoutInstance false, a reference
  // that has an instance gives false == false and passes, while one without gives true == false
  // and fails.
  frame.Check(found && (found->GetInstance() == nullptr) == withoutInstance, ResultTypeBadInput);
}

// References for which IsFEVGReference holds pass under both settings. Loop references pass only
// while the flag is false, and any other kind fails.
void Implementation::ValidateReferenceKind(const Interface& interface, int reference,
                                           bool facesEdgesVerticesGeometriesOnly,
                                           ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const auto* found = frame.Find<ReferenceBase>(reference);
  frame.Check(found && (found->IsFEVGReference() ||
                        (!facesEdgesVerticesGeometriesOnly && found->IsLoopReference())),
              ResultTypeBadInput);
}

// Mode 1 turns the check off and leaves the result as the frame started it. Otherwise the codes
// tell the causes apart: NotOnBody for a missing object or a live entity without a body,
// NotSupported for profile entities and loop references, and Failure for objects of other kinds.
void Implementation::ValidateReferenceBody(const Interface& interface, int reference, int mode,
                                           ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || mode == 1) return;
  const TaggedEntity* object = frame.FindObject(reference);
  if (!frame.Check(object != nullptr, ResultTypeNotOnBody)) return;
  const auto* found = dynamic_cast<const ReferenceBase*>(object);
  if (found && found->IsFEVGReference()) {
    const Tag entity = found->GetEntityTag();
    const bool live = frame.Utils().IsEntity(entity);
    // A reference with an instance is let off the body test, and so is one whose entity the kernel
    // no longer knows. Both still go on to the profile test below.
    if (live && !found->GetInstance() && GetOwningBody(entity).IsNull()) {
      result = ResultTypeNotOnBody;
    } else if (frame->IsProfileEntity(entity)) {
      result = ResultTypeNotSupported;
    }
    // The return keeps the verdict above, Ok included, from being overwritten by the last
    // assignment, which is for objects that are not FEVG references.
    return;
  }
  result = found && found->IsLoopReference() ? ResultTypeNotSupported : ResultTypeFailure;
}

// The tag may come from two places. A kernel entity must have a known class or be unused geometry;
// a tag the kernel does not know must name a loop object.
void Implementation::ValidateReferenceEntity(const Interface& interface, int entity,
                                             ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const SLBUtils& utils = frame.Utils();
  if (utils.IsEntity(entity)) {
    frame.Check(IsUnusedGeometry(utils, entity) || utils.HasKnownClass(entity), ResultTypeBadInput);
  } else {
    frame.Check(frame.FindObject(entity, ObjectTypeLoop) != nullptr, ResultTypeBadInput);
  }
}

// The frame keeps the incoming result, and a good tag returns without writing it, so the caller
// must have set it before the call.
void Implementation::ValidateSolverEntity(const Interface& interface, int tag, ResultType& result) {
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (!frame) return;
  const SLBUtils& utils = frame.Utils();
  if (utils.IsEntity(tag) && (utils.HasKnownClass(tag) || IsUnusedGeometry(utils, tag))) return;
  // This is reached by tags the kernel does not know and also by kernel entities that failed the
  // test above. Only a rigid relation is then accepted; the null tag is kept away from the lookup.
  const Relation* relation = tag == kNullTag ? nullptr : frame->FindRelationFromTag(tag);
  frame.Check(relation && relation->GetType() == RelationTypeRigid, ResultTypeBadInput);
}

// The entity itself must be a plane. A planar face is refused here but passes
// ValidatePlanarReferences.
void Implementation::ValidatePlaneReferences(const Interface& interface,
                                             const Array<int>& references, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  CheckEach(references, [&](Tag tag) {
    const Reference* found = FindReference(frame, tag);
    return frame.Check(
        found && frame.Utils().GetEntityClass(found->GetEntityTag()) == EntityClass::kPlane,
        ResultTypeBadInput);
  });
}

void Implementation::ValidatePlanarReferences(const Interface& interface,
                                              const Array<int>& references, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  CheckEach(references, [&](Tag tag) {
    const Reference* found = FindReference(frame, tag);
    // The two failures have different codes: BadInput when the tag names no reference, and
    // BadReference when the reference exists but its entity is neither a plane nor a planar face.
    if (!frame.Check(found != nullptr, ResultTypeBadInput)) return false;
    const Tag entity = found->GetEntityTag();
    return frame.Check(frame.Utils().GetEntityClass(entity) == EntityClass::kPlane ||
                           frame.Utils().IsPlanarFace(entity),
                       ResultTypeBadReference);
  });
}

void Implementation::ValidateSingleFreePlane(const Interface& interface, int reference,
                                             ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // The lookup may find nothing, so the entity is compared with the null tag before the kernel is
  // asked about it.
  const Tag entity = EntityOfObject(frame.FindObject(reference, ObjectTypeReference));
  const SLBUtils& utils = frame.Utils();
  frame.Check(entity != kNullTag && IsUnusedGeometry(utils, entity) &&
                  utils.GetGeometryData(entity) == EntityClass::kPlane,
              ResultTypeBadInput);
}

void Implementation::ValidateUnusedGeometryReferences(const Interface& interface,
                                                      const Array<int>& references,
                                                      ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  CheckEach(references, [&](Tag tag) {
    const Reference* found = FindReference(frame, tag);
    return frame.Check(found && IsUnusedGeometry(frame.Utils(), found->GetEntityTag()),
                       ResultTypeBadInput);
  });
}

void Implementation::ValidateRelationGeometries(const Interface& interface,
                                                const Array<int>& geometries, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(!geometries.IsEmpty(), ResultTypeBadInput)) return;
  // Null tags may stand in the list, but the list itself may not be empty: two null tags pass, no
  // tags at all fail.
  CheckEach(geometries, [&](Tag tag) {
    return frame.Check(tag == kNullTag || frame.Utils().IsGeom(tag), ResultTypeBadInput);
  });
}

void Implementation::ValidateLegalEdgeOrFace(const Interface& interface, int entity,
                                             ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  frame.Check(frame.Utils().IsEdge(entity) || frame.Utils().IsFace(entity), ResultTypeBadInput);
}

// Unlike ValidateTypedTags, an empty list is refused here, before the loop could let it through.
void Implementation::ValidateLegalEdgesOrFaces(const Interface& interface,
                                               const Array<int>& entities, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(!entities.IsEmpty(), ResultTypeBadInput)) return;
  for (Tag entity : entities) {
    ValidateLegalEdgeOrFace(interface, entity, result);
    if (result != ResultTypeOk) return;
  }
}

void Implementation::ValidateOperationEditCorners(const Interface& interface,
                                                  const Array<int>& corners, int reserved,
                                                  ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(!corners.IsEmpty(), ResultTypeBadInput)) return;
  for (Tag tag : corners) {
    const Corner* corner = frame.Find<Corner>(tag);
    // A tag that is no corner and a flared corner fail alike; the null test comes first so that
    // the corner type is read only from a corner that was found.
    if (!frame.Check(corner && corner->GetCornerType() != CornerTypeFlared, ResultTypeBadInput)) {
      return;
    }
  }
  // Reserved is looked at after the corners, but all failures here share one code, so the order
  // does not show in the result.
  frame.Check(reserved == 0, ResultTypeBadInput);
}

void Implementation::ValidateOffsetDominanceTypes(const Interface& interface,
                                                  const Array<OffsetDominanceType>& types,
                                                  ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  for (OffsetDominanceType type : types) {
    if (!frame.Check(type != OffsetDominanceTypeFirst && type != OffsetDominanceTypeSecond,
                     ResultTypeBadInput)) {
      return;
    }
  }
}

void Implementation::ValidateRequestedType(const Interface& interface, int type,
                                           ResultType& result) {
  // The two values name no kind of object that a call can ask for.
  constexpr int kRefusedTypes[] = {8, 13};
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // This is a list of refusals, not of accepted types, so a number that matches neither entry
  // passes, whether or not it names a type.
  frame.Check(type != kRefusedTypes[0] && type != kRefusedTypes[1], ResultTypeBadInput);
}

// No flag is accepted: a single set bit makes the value nonzero and fails. When flags is 0 the
// result keeps what the caller put in it.
void Implementation::ValidateOperationFlags(const Interface& interface, int flags,
                                            ResultType& result) {
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (frame) frame.Check(flags == 0, ResultTypeBadInput);
}

void Implementation::ValidatePresentInteraction(const Interface& interface, ResultType& result) {
  // The frame is not idle: making it is the whole check, since its constructor writes the result.
  // Removing the variable would leave the result unset.
  const ValidatorFrame frame(interface, result);
}

// Marks are looked up by the interaction itself, not among the objects that FindObject searches.
void Implementation::ValidateMark(const Interface& interface, int mark, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (frame) frame.Check(frame->GetMarkByTag(mark) != nullptr, ResultTypeBadInput);
}

// The frame keeps the incoming result and a found tag writes nothing, so this check can follow
// others on the same result without resetting it.
void Implementation::ValidateTrackingData(const Interface& interface, int tag, ResultType& result) {
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (frame) {
    frame.Check(frame->GetTrackingManager()->FindTrackingDataFromTag(tag) != nullptr,
                ResultTypeBadInput);
  }
}

}  // namespace ZELMOUNIT017
