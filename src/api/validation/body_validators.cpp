// Checks that the entities and objects of a call belong together: faces of one body, entities of
// one body, lists of bodies and geometries, a section's added geometry, instances of one part, and
// pairs of tag groups.

#include <set>

#include "api/validation/validator_frame.h"
#include "kernel/slb_utils.h"
#include "model/parts/zelmo_part.h"
#include "model/references/instance.h"
#include "options/entity_handle.h"
#include "session/interaction.h"
#include "update/section_options.h"

namespace ZELMOUNIT017 {
namespace {

// Whether every entity has the parent body of the first, which must be a body. A query that the
// toolkit cannot answer writes its code.
bool HaveOneParentBody(ValidatorFrame& frame, int version, const Array<int>& entities) {
  // The list must not be empty, since its first entry is read at once. Both callers make sure of
  // that beforehand.
  const ZELMOBody first = GetOwningParentBody(version, entities[0], nullptr, &frame.Result());
  if (first.IsNull()) return false;
  for (Tag entity : entities) {
    // A null body from a failed query differs from the first body, so the loop ends there. The
    // code written by the query stays in the frame's result for the caller to find.
    if (GetOwningParentBody(version, entity, nullptr, &frame.Result()) != first) return false;
  }
  return true;
}

// Returns a set of its own, so that membership can be tested by count for each entity without
// walking the part's bodies again.
std::set<ZELMOBody> BodiesOfPart(const Instance& instance) {
  const auto& bodies = instance.GetZELMOPart().GetParentBodies();
  return {bodies.begin(), bodies.end()};
}

}  // namespace

void Implementation::ValidateManyFacesOneBody(const Interface& interface, const Array<int>& faces,
                                              int reserved, ResultType& result) {
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  // The result is kept from the caller, so a failure that is already in it ends the check before
  // anything else is tested.
  if (!frame || !frame.Passed()) return;
  // One face alone is too few. Repeats are not looked for: {7, 7} counts as two faces.
  if (!frame.Check(reserved == 0 && faces.GetSize() >= 2, ResultTypeBadInput)) return;
  for (Tag face : faces) {
    if (!frame.Check(frame.Utils().IsFace(face), ResultTypeBadInput)) return;
  }
  const bool oneBody = HaveOneParentBody(frame, frame.OwnVersion(), faces);
  // If a body query failed, its own code is already in the result. ResultTypeBadInput is meant
  // only for faces that were all answered but lie in different bodies.
  if (frame.Passed()) frame.Check(oneBody, ResultTypeBadInput);
}

void Implementation::ValidateMappedEntities(const Interface& interface, const Array<int>& entities,
                                            int type, int identifier, int reserved,
                                            ResultType& result) {
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (!frame || !frame.Passed()) return;
  // The list must have an entry here because HaveOneParentBody reads the first one. One entity is
  // enough, unlike the two that the face check asks for.
  if (!frame.Check(reserved == 0 && EntityHandle::IsValidCustomerIdentifier(identifier) &&
                       EntityHandle::IsValidCustomerType(type) && !entities.IsEmpty(),
                   ResultTypeBadInput)) {
    return;
  }
  // All tags are confirmed as entities before any parent body is asked for.
  for (Tag entity : entities) {
    if (!frame.Check(frame.Utils().IsEntity(entity), ResultTypeBadInput)) return;
  }
  const bool oneBody = HaveOneParentBody(frame, frame.CallVersion(), entities);
  // As with the faces, a code from the body query takes precedence over the general one.
  if (frame.Passed()) frame.Check(oneBody, ResultTypeBadInput);
}

void Implementation::ValidatePartitionLists(const Interface& interface,
                                            const Array<Array<int>>& lists, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const SLBUtils& utils = frame.Utils();
  // Tells whether a tag may stand after the leading 0 of a list. A construction body is not turned
  // down by the first test; it falls through to the remaining ones.
  const auto isMember = [&](Tag tag) {
    if (utils.GetEntityClass(tag) == EntityClass::kBody &&
        !ZELMOBody(tag).IsConstruction(frame.CallVersion())) {
      return true;
    }
    // The unused test applies to geometry only, so it is reached only once IsGeom has accepted the
    // tag.
    return utils.HasKnownClass(tag) || (utils.IsGeom(tag) && utils.IsUnusedGeom(tag, true));
  };
  for (const Array<int>& list : lists) {
    // Each list starts with a 0 and needs at least one member after it. {0, 12} passes if 12 is a
    // member, while {0} and {12, 13} fail. The size is tested first, so an empty list is never
    // indexed.
    bool valid = list.GetSize() >= 2 && list[0] == kNullTag;
    // The loop starts past the leading 0 and stops at the first tag that is no member.
    for (int i = 1; valid && i < list.GetSize(); ++i) valid = isMember(list[i]);
    if (!frame.Check(valid, ResultTypeBadInput)) return;
  }
}

void Implementation::ValidateSectionAddGeometry(const Interface& interface, int section,
                                                int firstInstance, int secondInstance,
                                                const Array<int>& firstEntities,
                                                const Array<int>& secondEntities, int options,
                                                ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // The casts give null both for a missing object and for one of another class, so one check below
  // covers the two instances and the section.
  const auto* first = dynamic_cast<Instance*>(frame.FindObject(firstInstance, ObjectTypeInstance));
  const auto* second =
      dynamic_cast<Instance*>(frame.FindObject(secondInstance, ObjectTypeInstance));
  if (!frame.Check(frame.FindObject(section, ObjectTypeSection) && first && second,
                   ResultTypeBadInput)) {
    return;
  }
  // Stays null when no options are given, and the first entities may then come from any body of
  // the first part.
  const SectionGenerateGeometryOptions* geometry = nullptr;
  if (options != kNullTag) {
    ValidateTypedTag(interface, ObjectTypeSectionAddGeometryOptions, options, result);
    if (!frame.Passed()) return;
    geometry = frame.Find<SectionGenerateGeometryOptions>(options);
  }
  const SLBUtils& utils = frame.Utils();
  // The two lists are read side by side by index below, so their sizes have to agree before the
  // loop starts.
  bool valid = !firstEntities.IsEmpty() && firstEntities.GetSize() == secondEntities.GetSize();
  for (int i = 0; valid && i < firstEntities.GetSize(); ++i) {
    valid = utils.HasKnownClass(firstEntities[i]) && utils.HasKnownClass(secondEntities[i]);
  }
  if (!frame.Check(valid, ResultTypeBadInput)) return;

  // The faces and bodies named in the options must themselves belong to the first instance's part.
  // The first entities are then measured against those choices.
  const std::set<ZELMOBody> firstBodies = BodiesOfPart(*first);
  std::set<Tag> faces;
  std::set<ZELMOBody> partBodies;
  if (geometry) {
    for (Tag face : geometry->GetFaces()) {
      if (!frame.Check(firstBodies.count(frame->EntityGetParentBody(face)), ResultTypeBadInput)) {
        return;
      }
      faces.insert(face);
    }
    for (const ZELMOBody& body : geometry->GetPartBodies()) {
      if (!frame.Check(firstBodies.count(body), ResultTypeBadInput)) return;
      partBodies.insert(body);
    }
  }
  // The default applies only when the options name neither faces nor bodies. If they name face 21
  // and no body, partBodies stays empty: entity 21 passes and entity 22 fails, even when both lie
  // in the same body.
  if (faces.empty() && partBodies.empty()) partBodies = firstBodies;
  for (Tag entity : firstEntities) {
    // An entity that is itself a chosen face passes at once, and the others must lie in a chosen
    // body.
    if (!faces.count(entity) &&
        !frame.Check(partBodies.count(frame->EntityGetParentBody(entity)), ResultTypeBadInput)) {
      return;
    }
  }
  // The options do not narrow the second side: any body of the second instance's part will do.
  const std::set<ZELMOBody> secondBodies = BodiesOfPart(*second);
  for (Tag entity : secondEntities) {
    if (!frame.Check(secondBodies.count(frame->EntityGetParentBody(entity)), ResultTypeBadInput)) {
      return;
    }
  }
}

void Implementation::ValidateSharedInstancePart(const Interface& interface, int first, int second,
                                                ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const auto* firstInstance = frame.Find<Instance>(first);
  const auto* secondInstance = frame.Find<Instance>(second);
  // A tag that is no instance gives ResultTypeBadInput, which keeps ResultTypeDifferentParts for
  // two real instances.
  if (!frame.Check(firstInstance && secondInstance, ResultTypeBadInput)) return;
  // The parts are compared through the bodies: each body of the second part is turned back into a
  // part and must equal the first one. A second part without bodies has nothing to compare and
  // passes.
  for (const ZELMOBody& body : secondInstance->GetZELMOPart().GetParentBodies()) {
    if (!frame.Check(ZELMOPart(&*frame, body) == firstInstance->GetZELMOPart(),
                     ResultTypeDifferentParts)) {
      return;
    }
  }
}

void Implementation::ValidateSizedGroupPairs(const Interface& interface,
                                             const Array<Array<int>>& first,
                                             const Array<Array<int>>& second, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame ||
      !frame.Check(!first.IsEmpty() && first.GetSize() == second.GetSize(), ResultTypeBadInput)) {
    return;
  }
  const auto hasNull = [](const Array<int>& group) {
    return std::find(group.begin(), group.end(), kNullTag) != group.end();
  };
  // Groups are paired by index. One side of a pair may be empty but not both, and a 0 may stand
  // nowhere. {3} with {} passes, {} with {} fails, and {3, 0} with {4} fails.
  for (int i = 0; i < first.GetSize(); ++i) {
    if (!frame.Check(!(first[i].IsEmpty() && second[i].IsEmpty()) && !hasNull(first[i]) &&
                         !hasNull(second[i]),
                     ResultTypeBadInput)) {
      return;
    }
  }
}

}  // namespace ZELMOUNIT017
