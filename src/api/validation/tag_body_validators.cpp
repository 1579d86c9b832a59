// Checks of tags of anything the interaction knows, of bodies that are to be gathered into parts,
// profiles or sketches, and of where an entity lies.

#include <algorithm>
#include <cmath>
#include <set>

#include "api/validation/validator_frame.h"
#include "corvane/topology.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "model/parts/part.h"
#include "model/parts/profile.h"
#include "model/parts/three_d_sketch.h"
#include "model/parts/zelmo_part.h"
#include "model/references/instance.h"
#include "options/entity_handle.h"
#include "session/interaction.h"
#include "toolkit/items.h"
#include "update/tracking_manager.h"
#include "zelmo/interface_manager.h"

namespace ZELMOUNIT017 {
namespace {

// Every profile lies in the plane of the first, and so does the first vertex of every body.
ResultType CheckProfilePlanes(const ValidatorFrame& frame, const std::vector<Profile*>& profiles,
                              const std::vector<ZELMOBody>& bodies) {
  // Taking the front needs at least one profile, which the caller makes sure of before it calls.
  const Profile& first = *profiles.front();
  // Every profile is compared with every other, in both orders, and not just with the first.
  // Agreement is thus never inferred through a third plane; three profiles make nine comparisons.
  for (const Profile* a : profiles) {
    for (const Profile* b : profiles) {
      if (!ArePlanesCoincident(a->GetPlanePosition(), a->GetPlaneNormal(), b->GetPlanePosition(),
                               b->GetPlaneNormal())) {
        return ResultTypeBadInput;
      }
    }
  }
  for (const ZELMOBody& body : bodies) {
    std::vector<Tag> vertices;
    // The type is settled before the vertices are asked for: a body that is not of minimum type is
    // a bad wire body even if it lies in the plane.
    if (body.GetType() != SLB_BODY_type_minimum_c) return ResultTypeBadWireBody;
    body.GetVertices(frame.OwnVersion(), &vertices);
    Vec position;
    // The order matters: the list must be known to have a vertex before its front is read, and the
    // position must be filled before it is tested against the plane. A body without vertices is
    // refused.
    if (vertices.empty() || !frame.Utils().VertexGetPosition(vertices.front(), position) ||
        !IsPointOnPlane(position, first.GetPlanePosition(), first.GetPlaneNormal())) {
      return ResultTypeBadWireBody;
    }
  }
  return ResultTypeOk;
}

}  // namespace

void Implementation::ValidateAnyTag(const Interface& interface, int tag, ResultType& result) {
  // Failure is the starting value and has to be set before the frame, which is told to keep it.
  // Only a match further down turns it into ok.
  result = ResultTypeBadInput;
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (!frame) return;
  // A tag counts as known if it is the interaction's own or that of an object, a mark or tracking
  // data. The search stops at the first hit.
  if (tag == frame->GetTag() || frame.FindObject(tag) || frame->GetMarkByTag(tag) ||
      frame->GetTrackingManager()->FindTrackingDataFromTag(tag)) {
    result = ResultTypeOk;
  }
}

void Implementation::ValidateBodiesAndProfiles(const Interface& interface, const Array<int>& tags,
                                               ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(!tags.IsEmpty(), ResultTypeBadInput)) return;
  std::vector<Profile*> profiles;
  std::vector<ZELMOBody> bodies;
  for (Tag tag : tags) {
    // Each tag is tried as a body, then as a profile, then as a sketch. One that is none of these
    // leaves a null sketch and fails as bad input.
    if (!frame.Utils().IsBody(tag)) {
      if (auto* profile = dynamic_cast<Profile*>(frame.FindObject(tag, ObjectTypeProfile))) {
        // A profile that already belongs to a part cannot be gathered again; the same holds for
        // sketches below.
        if (!frame.Check(!profile->GetPart(), ResultTypeBadInput)) return;
        profiles.push_back(profile);
      } else {
        // Sketches are checked but not collected, so they take no part in the comparison of
        // planes.
        const auto* sketch =
            dynamic_cast<ThreeDSketch*>(frame.FindObject(tag, ObjectTypeThreeDSketch));
        if (!frame.Check(sketch && !sketch->GetPart(), ResultTypeBadInput)) return;
      }
    } else {
      const ZELMOBody body(tag);
      if (!frame.Check(IsUsableBareBody(*frame, body), ResultTypeBadInput)) return;
      bodies.push_back(body);
    }
  }
  // Planes are compared only if there is a profile to set one. Two bodies alone pass without it,
  // while a profile and a body must share the profile's plane.
  if (!profiles.empty()) frame.Take(CheckProfilePlanes(frame, profiles, bodies));
}

void Implementation::ValidateBodiesWire(const Interface& interface, const Array<int>& bodies,
                                        ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(!bodies.IsEmpty(), ResultTypeBadInput)) return;
  for (Tag tag : bodies) {
    const ZELMOBody body(tag);
    // The order decides which error is seen: a tag that is no body gives bad input, while a body
    // that is not a wire, or is not usable, gives bad wire body. The first failing tag ends the
    // loop.
    if (!frame.Check(frame.Utils().IsBody(tag), ResultTypeBadInput) ||
        !frame.Check(body.GetType() == SLB_BODY_type_wire_c, ResultTypeBadWireBody) ||
        !frame.Check(IsUsableBareBody(*frame, body), ResultTypeBadWireBody)) {
      return;
    }
  }
}

void Implementation::ValidateBodiesWireOther(const Interface& interface, const Array<int>& bodies,
                                             ResultType& result) {
  // The rules and results are exactly those of ValidateBodiesWire, so a change there applies here
  // as well.
  ValidateBodiesWire(interface, bodies, result);
}

void Implementation::ValidateBodyAndObject(const Interface& interface, int body, int object,
                                           ResultType& result) {
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (!frame) return;
  // Both halves share one result, so the caller cannot tell a construction body from an unknown
  // object.
  frame.Check(!ZELMOBody(body).IsConstruction(frame.OwnVersion()) && frame.FindObject(object),
              ResultTypeBadInput);
}

void Implementation::ValidateBodyIdentifier(const Interface& interface, int body, int identifier,
                                            int reserved, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // An identifier of 0 is let through without the test for customer identifiers; any other value
  // must pass it. The reserved argument must be 0.
  frame.Check(reserved == 0 &&
                  (identifier == 0 || EntityHandle::IsValidCustomerIdentifier(identifier)) &&
                  ZELMOBody(body).IsBody(),
              ResultTypeBadInput);
}

void Implementation::ValidateBodyOrPart(const Interface& interface, int bodyOrPart,
                                        ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  if (frame.Utils().IsBody(bodyOrPart)) {
    // The body is traced to its parent first, and it is the parent that must belong to neither a
    // profile nor a sketch.
    const ZELMOBody parent = frame->GetParentBody(ZELMOBody(bodyOrPart));
    frame.Check(!frame->GetProfile(parent) && !frame->GetSketch(parent), ResultTypeBadInput);
    return;
  }
  const Part* part = frame.Find<Part>(bodyOrPart);
  // A part is held to the matching rule: it may contain no profiles and no sketches.
  frame.Check(part && part->GetProfiles().empty() && part->GetSketches().empty(),
              ResultTypeBadInput);
}

void Implementation::ValidateBooleans(const Interface& interface, const Array<int>& values,
                                      int count, ResultType& result) {
  ValidatorFrame frame(interface, result);
  // The stated count must agree with the array. A count of 0 with an empty array passes, as the
  // loop then has nothing to test.
  if (!frame || !frame.Check(count >= 0 && values.GetSize() == count, ResultTypeBadInput)) return;
  for (int value : values) {
    // Stricter than the language, where any nonzero number is true: 2 and -1 are refused.
    if (!frame.Check(value == 0 || value == 1, ResultTypeBadInput)) return;
  }
}

void Implementation::ValidateCleanBody(const Interface& interface, int body, int reserved,
                                       ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  frame.Check(!ZELMO::InterfaceManager::IsSeenBody(body) && reserved == 0, ResultTypeBadInput);
}

void Implementation::ValidateEntityInBodyOrPart(const Interface& interface, int entity, int holder,
                                                ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // Stays false when the holder is neither a body, an instance nor a part, so such a holder ends
  // as bad input.
  bool holds = false;
  if (frame.Utils().GetEntityClass(holder) == EntityClass::kBody) {
    // For a body the entity's owning parent body must be the holder itself. The other two branches
    // compare the parts that entity and holder resolve to.
    holds = GetOwningParentBody(frame.CallVersion(), entity) == ZELMOBody(holder);
  } else if (const auto* instance = frame.Find<Instance>(holder)) {
    holds = ZELMOPart(&*frame, entity) == instance->GetZELMOPart();
  } else if (auto* part = frame.Find<Part>(holder)) {
    holds = ZELMOPart(&*frame, entity) == ZELMOPart(part);
  }
  frame.Check(holds, ResultTypeBadInput);
}

void Implementation::ValidateFiniteNumbers(const Interface& interface, const Array<double>& numbers,
                                           ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // Infinities and NaN fail. An empty array passes, because all_of is true for an empty range.
  frame.Check(
      std::all_of(numbers.begin(), numbers.end(), [](double n) { return std::isfinite(n); }),
      ResultTypeBadInput);
}

void Implementation::ValidateEntitySetsOfHolders(const Interface& interface,
                                                 const Array<Array<int>>& sets,
                                                 ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  for (const Array<int>& set : sets) {
    // The first element of a set is its holder and the rest are entities: 40, 7, 9 asks whether 7
    // and 9 lie in 40. An empty set has no holder, so it is refused before set[0] is read.
    if (!frame.Check(!set.IsEmpty(), ResultTypeBadInput)) return;
    // A holder of 0 leaves the entities where their bodies are.
    const Tag holder = set[0];
    if (!frame.Check(holder == kNullTag ||
                         frame.Utils().GetEntityClass(holder) == EntityClass::kBody ||
                         frame.Find<Instance>(holder) || frame.Find<Part>(holder),
                     ResultTypeBadInput)) {
      return;
    }
    // Starts at 1 to skip the holder. A set with a valid holder and no entities passes.
    for (int i = 1; i < set.GetSize(); ++i) {
      if (!frame.Check(frame.Utils().IsEntity(set[i]), ResultTypeBadInput)) return;
      // Without a holder it is enough that the tag is an entity; where it lies is not asked.
      if (holder == kNullTag) continue;
      ValidateEntityInBodyOrPart(interface, set[i], holder, result);
      // The nested call reports into the same result, so it must be tested before the next entity
      // is handed over with it.
      if (!frame.Passed()) return;
    }
  }
}

void Implementation::ValidateEntityIsHandle(const Interface& interface, int handle,
                                            ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const int version = frame.OwnVersion();
  // The conditions run from general to particular. Identifier and type are read from the handle
  // only once it is known to be an item of the right class.
  frame.Check(
      ToolkitIsItem(version, handle) &&
          ToolkitItemIsOfEntityClass(version, handle, EntityClass::kCref) &&
          EntityHandle::IsValidCustomerIdentifier(
              EntityHandle::DoEntityHandleGetIdentifier(version, handle)) &&
          EntityHandle::IsValidCustomerType(EntityHandle::DoEntityHandleGetType(version, handle)),
      ResultTypeBadInput);
}

}  // namespace ZELMOUNIT017
