// References, instances, parts and the selection.

#include <algorithm>

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "foundation/api_geometry.h"
#include "model/parts/part.h"
#include "model/parts/profile.h"
#include "model/parts/three_d_sketch.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/selection_manager.h"

namespace ZELMOUNIT017 {
namespace {

// As if the reference were being made for the entity.
ResultType CheckReplacement(const Reference& reference, Tag entity) {
  Interaction* interaction = reference.GetInteraction();
  Instance* instance = reference.GetInstance();
  ResultType refusal = ResultTypeOk;
  // The entity is put to this test first, so its part is asked for only once it is known to be one
  // that can be referenced. The refusal code set here goes back to the caller unchanged.
  if (!Reference::CanReferenceEntity(interaction, entity, refusal)) return refusal;
  // A replacement may not move a placed reference to another part: the new entity must give the
  // same part as the instance the reference already has. A reference without an instance skips
  // this test.
  if (instance && instance->GetZELMOPart() != ZELMOPart(interaction, entity)) {
    return ResultTypeBadInput;
  }
  // Entity and instance are looked up together. If one reference stands for entity 40 in instance
  // 7, a second reference in instance 7 cannot be changed from 41 to 40, and the answer is
  // ResultTypeDuplicate.
  return interaction->FindInReferenceMap(entity, instance) ? ResultTypeDuplicate : ResultTypeOk;
}

// Serves profiles and sketches alike, since both offer GetPart. An empty list passes. The pointers
// are followed without a test, so the list must hold no null.
template <typename Wireframe>
bool AreInNoPart(const std::vector<Wireframe*>& wireframes) {
  return std::ranges::none_of(wireframes, &Wireframe::GetPart);
}

}  // namespace

// ---- References ----

int Implementation::CreateReference(const Handle& handle, int entity, int instance,
                                    ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(entity);
  Instance* placement = nullptr;
  if (!frame.FindOptional(instance, placement)) return kNullTag;
  // Create receives the result as well, so it can report its own reason for a refusal.
  return TagOf(Reference::Create(frame.Get(), entity, placement, &result));
}

int Implementation::ReferenceGetEntity(const Handle& handle, int reference, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<Reference>(reference);
  return found ? found->GetEntityTag() : kNullTag;
}

int Implementation::ReferenceGetInstance(const Handle& handle, int reference, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<ReferenceBase>(reference);
  return found ? TagOf(found->GetInstance()) : kNullTag;
}

void Implementation::ReferenceReplaceEntity(const Handle& handle, int reference, int entity,
                                            ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(entity);
  auto* found = frame.Find<Reference>(reference);
  // Replacing an entity by itself ends here as a success. Further on, the duplicate lookup would
  // search for the very pair that this reference already stands for.
  if (!found || found->GetEntityTag() == entity) return;
  // The code is assigned directly because the check tells several refusals apart, where Require
  // takes one fixed code. Any refusal leaves the reference as it was.
  result = CheckReplacement(*found, entity);
  if (result == ResultTypeOk) found->ReplaceEntityTag(entity);
}

ReferenceBehaviour Implementation::ReferenceGetBehaviour(const Handle& handle, int reference,
                                                         ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<ReferenceBase>(reference);
  // A failed lookup still returns a behaviour, the value-initialised one, so callers must read the
  // result code to notice the failure.
  return found ? found->GetBehaviour() : ReferenceBehaviour{};
}

void Implementation::ReferenceSetBehaviour(const Handle& handle, int reference,
                                           ReferenceBehaviour behaviour, ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = frame.Find<Reference>(reference);
  const bool isKnown =
      behaviour == ReferenceBehaviourModelling || behaviour == ReferenceBehaviourPositioning;
  // A behaviour other than the two named above is refused and the old one stays. Testing found
  // first keeps the code of a failed lookup from being followed by a second complaint.
  if (found && frame.Require(isKnown, ResultTypeBadInput)) found->SetBehaviour(behaviour);
}

Array<int> Implementation::ReferenceGetUsingFeatures(const Handle& handle, int reference,
                                                     ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<ReferenceBase>(reference);
  return found ? found->GetUsingFeaturesGYXIdentifiers() : Array<int>();
}

void Implementation::ReferenceSetUsingFeatures(const Handle& handle, int reference,
                                               const Array<int>& identifiers, ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = frame.Find<ReferenceBase>(reference);
  if (found) found->SetUsingFeaturesGYXIdentifiers(identifiers.AsVector());
}

// ---- Instances and parts ----

int Implementation::CreateInstance(const Handle& handle, int bodyOrPart,
                                   const ZELMO::Double4x4& transform, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(bodyOrPart);
  // One argument carries either kind of tag. It is tried as a body first, and only a tag that is
  // not a body goes on to the part lookup below.
  if (const ZELMOBody body(bodyOrPart); frame && body.IsBody()) {
    return TagOf(Instance::Create(frame.Get(), body, ToXform(transform)));
  }
  Part* part = frame.Find<Part>(bodyOrPart);
  return part ? TagOf(Instance::Create(frame.Get(), part, ToXform(transform))) : kNullTag;
}

// Everything is looked up and tested before the part is made, so a refusal leaves no half-filled
// part behind.
int Implementation::CreatePart(const Handle& handle, const Array<int>& bodies,
                               const Array<int>& profiles, const Array<int>& sketches,
                               ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(bodies);
  std::vector<Profile*> foundProfiles;
  std::vector<ThreeDSketch*> foundSketches;
  if (!frame.FindAll(profiles, foundProfiles) || !frame.FindAll(sketches, foundSketches)) {
    return kNullTag;
  }
  const std::vector<ZELMOBody> handles(bodies.begin(), bodies.end());
  // IsBody comes first so that GetPart is asked only about real bodies. With no bodies given,
  // all_of is true and the profiles and sketches decide.
  const auto isFree = [&](const ZELMOBody& body) { return body.IsBody() && !frame->GetPart(body); };
  const bool areFree = std::ranges::all_of(handles, isFree) && AreInNoPart(foundProfiles) &&
                       AreInNoPart(foundSketches);
  // A member that is already taken and a Create that returns null both end as a null part, which
  // the one Require below turns into ResultTypeBadInput. For bodies 12 and 15 with 15 already in a
  // part, areFree is false and Create is not called.
  Part* part = areFree ? Part::Create(frame.Get(), handles, foundProfiles, foundSketches) : nullptr;
  frame.Require(part != nullptr, ResultTypeBadInput);
  return TagOf(part);
}

Array<int> Implementation::PartGetBodies(const Handle& handle, int part, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<Part>(part);
  return found ? BodyTags(found->GetParentBodies()) : Array<int>();
}

Array<int> Implementation::PartGetInstances(const Handle& handle, int part, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<Part>(part);
  return found ? TagsOf(found->GetInstances()) : Array<int>();
}

Array<int> Implementation::PartGetProfiles(const Handle& handle, int part, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<Part>(part);
  return found ? TagsOf(found->GetProfiles()) : Array<int>();
}

Array<int> Implementation::PartGetSketches(const Handle& handle, int part, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<Part>(part);
  return found ? TagsOf(found->GetSketches()) : Array<int>();
}

// ---- The selection ----

void Implementation::AddSelectedReference(const Handle& handle, int reference, ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = frame.Find<Reference>(reference);
  if (found) frame->GetSelectionManager().AddSelectedReference(found, &result);
}

void Implementation::RemoveSelectedReference(const Handle& handle, int reference,
                                             ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = frame.Find<Reference>(reference);
  if (found) frame->GetSelectionManager().RemoveSelectedReference(found, &result);
}

void Implementation::ClearSelections(const Handle& handle, ResultType& result) {
  const EntryFrame frame(handle, result);
  // No object is looked up here, so the frame itself has to be tested before the interaction is
  // reached through it.
  if (frame) frame->ClearSelections(&result);
}

}  // namespace ZELMOUNIT017
