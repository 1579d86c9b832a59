// What an interaction holds: objects, lists, marks, partitions, references, and the geometry and
// instances it works with.

#include <algorithm>
#include <functional>

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "foundation/api_geometry.h"
#include "foundation/enum_names.h"
#include "foundation/rollback_manager.h"
#include "foundation/tag_manager.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/equivalence/equivalence_class.h"
#include "model/parts/part.h"
#include "model/parts/zelmo_part.h"
#include "model/references/curve_point.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/selection_manager.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/rectangular_pattern.h"
#include "model/structures/user_defined_pattern.h"
#include "update/section.h"

namespace ZELMOUNIT017 {

using ZELMO::Double4x4;
using ZELMO::Position;

namespace {

// The tag of entry `index` of a list of `count`; a bad index, or a null entry, gives `refusal`.
int TagAt(EntryFrame& frame, int index, int count,
          const std::function<const TaggedEntity*(int)>& entry, ResultType refusal) {
  // Leaves before the callback can run, because the callbacks passed in reach through the frame to
  // the interaction, which is null here. The result already holds the code that the frame wrote.
  if (!frame) return kNullTag;
  // The range test comes first, so the callback only ever sees 0 to count - 1. With a count of 3,
  // an index of 3 or -1 gives null without a call.
  const TaggedEntity* found = index >= 0 && index < count ? entry(index) : nullptr;
  // Require writes the result only when the test fails, so a successful lookup leaves in it
  // whatever the caller had there.
  return frame.Require(found != nullptr, refusal) ? found->GetTag() : kNullTag;
}

// The count is taken from the list itself. The list is held by reference only until TagAt returns,
// so a list returned by value in the caller's argument lives long enough.
template <typename Object>
int TagIn(EntryFrame& frame, int index, const std::vector<Object*>& list,
          ResultType refusal = ResultTypeFailure) {
  return TagAt(
      frame, index, static_cast<int>(list.size()), [&](int i) { return list[i]; }, refusal);
}

// Empties the array, when one is given, and fills it with the tags in order.
template <typename Objects>
int Report(const Objects& objects, Array<int>* tags) {
  // A null array asks for the count alone; the return value is the same either way.
  if (tags) {
    tags->RemoveAll();
    tags->Reserve(static_cast<int>(objects.size()));
    for (const auto* object : objects) tags->Add(TagOf(object));
  }
  return static_cast<int>(objects.size());
}

// An interaction can be without a rollback manager; that counts as having no marks and is not a
// failure.
int MarkCount(const Interaction& interaction) {
  const RollbackManager* marks = interaction.GetRollbackManager();
  return marks ? marks->GetMarkCount() : 0;
}

}  // namespace

// ---- Objects by tag, type and id ----

int Implementation::GetAllObjects(const Handle& handle, Array<int>* objects, ResultType& result) {
  EntryFrame frame(handle, result);
  // When no interaction is found, Report does not run, so the caller's array keeps its old
  // contents and only the result tells of the failure.
  return frame ? Report(frame->GetTagManager()->GetTaggedEntities(), objects) : 0;
}

int Implementation::GetObjectsOfType(const Handle& handle, ObjectType type, Array<int>* objects,
                                     ResultType& result) {
  EntryFrame frame(handle, result);
  // Require is also false without an interaction, so this one test guards the dereferences below
  // and keeps the code that the frame wrote. An unnamed type leaves the array as it was, while a
  // named type with no objects empties it and gives 0.
  if (!frame.Require(IsNamedValue(type), ResultTypeBadInput)) return 0;
  std::vector<TaggedEntity*> ofType;
  for (TaggedEntity* object : frame->GetTagManager()->GetTaggedEntities()) {
    if (object->GetObjectType() == type) ofType.push_back(object);
  }
  return Report(ofType, objects);
}

ObjectType Implementation::GetObjectType(const Handle& handle, int tag, ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return ObjectTypeUnknown;
  // The interaction's own tag is answered here, before the lookup among the objects it holds.
  if (tag == frame->GetTag()) return ObjectTypeInteraction;
  const TaggedEntity* object = frame->FindTaggedEntityFromTag(tag);
  // A tag that names nothing is an ordinary answer: the unknown type goes back and the result is
  // not written.
  return object ? object->GetObjectType() : ObjectTypeUnknown;
}

int Implementation::GetTagFromId(const Handle& handle, int id, ResultType& result) {
  // A handle that names no interaction and an id that names no object both end in
  // ResultTypeBadInput, the first written by the frame and the second by Require.
  EntryFrame frame(handle, result, BadInputWhenNotFound());
  const TaggedEntity* object = frame ? frame->GetTagManager()->FindTaggedEntityById(id) : nullptr;
  return frame.Require(object != nullptr, ResultTypeBadInput) ? object->GetTag() : kNullTag;
}

bool Implementation::SetTaggedEntityId(const Handle& handle, int object, int id,
                                       ResultType& result) {
  EntryFrame frame(handle, result, BadInputWhenNotFound());
  auto* found = frame.Find<TaggedEntity>(object, ResultTypeBadInput);
  if (!found) return false;
  // The counter is only ever raised below: with a last id of 40, setting 55 asks for an update,
  // while setting 12 leaves the counter alone.
  found->SetId(id);
  // Ids given later must stay above every id in use.
  if (id > frame->GetLastEntityId()) frame->UpdateNextEntityId(id, false);
  return true;
}

int Implementation::InterpolationPointGetIndex(const Handle& handle, int point,
                                               ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<InterpolationPoint>(point, ResultTypeFailure);
  // Failure gives -1 here, not the null tag that the calls returning a tag use.
  return found ? found->GetIndex() : -1;
}

// ---- Lists ----

int Implementation::GetCircularPattern(const Handle& handle, int index, ResultType& result) {
  EntryFrame frame(handle, result);
  // The count is worked out before TagAt gets to test the frame, so it needs a guard of its own.
  // The callback needs none, since TagAt runs it only when there is an interaction.
  return TagAt(
      frame, index, frame ? frame->CountCircularPatterns() : 0,
      [&](int i) { return frame->GetCircularPattern(i); }, ResultTypeFailure);
}

int Implementation::GetCircularPatternCount(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  // A 0 can mean an interaction without patterns or no interaction at all; the result tells the
  // two apart.
  return frame ? frame->CountCircularPatterns() : 0;
}

int Implementation::GetRectangularPattern(const Handle& handle, int index, ResultType& result) {
  EntryFrame frame(handle, result);
  return TagAt(
      frame, index, frame ? frame->CountRectangularPatterns() : 0,
      [&](int i) { return frame->GetRectangularPattern(i); }, ResultTypeFailure);
}

int Implementation::GetRectangularPatternCount(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? frame->CountRectangularPatterns() : 0;
}

int Implementation::GetUserDefinedPattern(const Handle& handle, int index, ResultType& result) {
  EntryFrame frame(handle, result);
  // An index outside the count and a null entry within it both come back as the null tag with
  // ResultTypeFailure.
  return TagAt(
      frame, index, frame ? frame->CountUserDefinedPatterns() : 0,
      [&](int i) { return frame->GetUserDefinedPattern(i); }, ResultTypeFailure);
}

int Implementation::GetUserDefinedPatternCount(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? frame->CountUserDefinedPatterns() : 0;
}

int Implementation::GetInstance(const Handle& handle, int index, ResultType& result) {
  EntryFrame frame(handle, result);
  // The frame is tested before TagIn is entered, because the list is fetched through the
  // interaction while the arguments are evaluated. The same holds for the relation, section,
  // equivalence class and selection lists below.
  return frame ? TagIn(frame, index, frame->GetInstances()) : kNullTag;
}

int Implementation::GetInstanceCount(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? static_cast<int>(frame->GetInstances().size()) : 0;
}

int Implementation::GetRelation(const Handle& handle, int index, ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? TagIn(frame, index, frame->GetRelations()) : kNullTag;
}

int Implementation::GetRelationCount(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? static_cast<int>(frame->GetRelations().size()) : 0;
}

int Implementation::GetSection(const Handle& handle, int index, ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? TagIn(frame, index, frame->GetSections()) : kNullTag;
}

int Implementation::GetSectionCount(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? static_cast<int>(frame->GetSections().size()) : 0;
}

int Implementation::GetEquivalenceClass(const Handle& handle, int index, ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? TagIn(frame, index, frame->GetEquivalenceClasses()) : kNullTag;
}

int Implementation::GetEquivalenceClassCount(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? static_cast<int>(frame->GetEquivalenceClasses().size()) : 0;
}

int Implementation::GetSelectedReference(const Handle& handle, int index, ResultType& result) {
  EntryFrame frame(handle, result);
  // A bad index is answered with ResultTypeBadInput here, where the other indexed lists answer
  // with ResultTypeFailure.
  return frame ? TagIn(frame, index, frame->GetSelectionManager().GetSelectedReferences(),
                       ResultTypeBadInput)
               : kNullTag;
}

int Implementation::GetSelectedReferenceCount(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? static_cast<int>(frame->GetSelectionManager().GetSelectedReferences().size()) : 0;
}

int Implementation::GetMark(const Handle& handle, int index, ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return kNullTag;
  // MarkCount gives 0 when there is no rollback manager, so no index passes the test in that case.
  // An index that does pass therefore proves that the manager can be dereferenced.
  const RollbackState* mark = index >= 0 && index < MarkCount(*frame.Get())
                                  ? frame->GetRollbackManager()->GetMark(index)
                                  : nullptr;
  return frame.Require(mark != nullptr, ResultTypeFailure) ? mark->GetTag() : kNullTag;
}

int Implementation::GetMarkCount(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? MarkCount(*frame.Get()) : 0;
}

// ---- Marks and ids ----

int Implementation::GetCurrentMark(const Handle& handle, bool* atMark, ResultType& result) {
  EntryFrame frame(handle, result);
  const RollbackManager* marks = frame ? frame->GetRollbackManager() : nullptr;
  // The flag goes through a local so that the caller may pass null for it. Without a rollback
  // manager the caller's flag is left untouched.
  bool isAtMark = false;
  const Tag mark = marks ? marks->GetCurrentMark(isAtMark) : kNullTag;
  if (marks && atMark) *atMark = isAtMark;
  // Having no manager and having no current mark both arrive here as the null tag and give
  // ResultTypeBadInput. In the second case the caller's flag has already been written.
  return frame.Require(mark != kNullTag, ResultTypeBadInput) ? mark : kNullTag;
}

int Implementation::GetNextEntityId(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? frame->GetNextEntityId() : 0;
}

// ---- References ----

int Implementation::GetReference(const Handle& handle, int entity, int instance,
                                 ResultType& result) {
  EntryFrame frame(handle, result);
  // May stand before the test of the frame, since processing does nothing without an interaction.
  // It also does nothing for a query.
  frame.ProcessInputs(entity);
  if (!frame) return kNullTag;
  // A tag of anything but an instance names none.
  auto* placement = dynamic_cast<Instance*>(frame->FindTaggedEntityFromTag(instance));
  std::vector<Reference*> references;
  frame->FindInReferenceMap(entity, placement, references);
  // Finding no reference is an ordinary answer, given as the null tag with the result untouched.
  // Two or more are ambiguous, so the test below turns them into ResultTypeFailure instead of
  // picking one.
  if (references.empty()) return kNullTag;
  return frame.Require(references.size() == 1, ResultTypeFailure) ? TagOf(references.front())
                                                                  : kNullTag;
}

int Implementation::GetReferences(const Handle& handle, Array<int>* references,
                                  ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return 0;
  TaggedSet<Reference> all;
  frame->GetAllReferences(all);
  return Report(all, references);
}

bool Implementation::IsInstanceOfSection(const Handle& handle, int instance, ResultType& result) {
  EntryFrame frame(handle, result);
  auto* placement = frame.Find<Instance>(instance, ResultTypeFailure);
  // False is both the plain answer and the failure answer. Only a tag that names no instance, or a
  // missing interaction, also writes the result.
  if (!placement) return false;
  // A copy: a section's enquiry may change the list.
  const std::vector<Section*> sections = frame->GetSections();
  // Stops at the first section that claims the instance, so later sections may not be asked.
  return std::ranges::any_of(
      sections, [&](const Section* section) { return section->IsASectionInstance(placement); });
}

// ---- Kernel partitions ----

int Implementation::GetInteractionPartitions(const Handle& handle, Array<int>& partitions,
                                             ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return 0;
  std::vector<Tag> found;
  frame->GetPartitions(found);
  // Unlike Report, this call appends to what the array already holds, so the reserve counts both.
  // With 2 entries held and 3 partitions found, room is made for 5 and the return value is 3.
  if (!found.empty()) partitions.Reserve(partitions.GetSize() + static_cast<int>(found.size()));
  for (Tag partition : found) partitions.Add(partition);
  // Written outright, so that a code left in the result from before the call does not survive a
  // success, even one that finds no partitions.
  result = ResultTypeOk;
  return static_cast<int>(found.size());
}

int Implementation::GetZELMOPartition(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result, BadInputWhenNotFound());
  if (!frame) return kNullTag;
  const Tag partition = frame->GetZELMOPartition(true);
  // Both outcomes write the result. A null partition gives ResultTypeValueOutOfRange, while a
  // handle that names no interaction gives ResultTypeBadInput, so the caller can tell them apart.
  result = partition != kNullTag ? ResultTypeOk : ResultTypeValueOutOfRange;
  return partition;
}

void Implementation::InteractionSetObjectAttributes(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  // Leaving early keeps the frame's failure code from being overwritten with ResultTypeOk below.
  if (!frame) return;
  frame->AttachInterfaceToReferences();
  result = ResultTypeOk;
}

// ---- Geometry and instances ----

bool Implementation::GeometryAttachToBody(const Handle& handle, int geometry, int body,
                                          ResultType& result) {
  EntryFrame frame(handle, result);
  // Comes before the move, so that the partitions of both entities are under rollback when the
  // change is made.
  frame.ProcessInputs(geometry, body);
  if (!frame) return false;
  // Looked up before the move, while the geometry still belongs to its old body; afterwards the
  // same question would concern the new one.
  ZELMOBody owner = GetOwningBody(geometry);
  const bool moved = frame->GetSLBUtils().GeomMoveToBody(geometry, ZELMOBody(body), &owner, true);
  result = moved ? ResultTypeOk : ResultTypeFailure;
  return moved;
}

void Implementation::GeometryDelete(const Handle& handle, int geometry, ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return;
  const SLBUtils& utils = frame->GetSLBUtils();
  // Free geometry only, unless the interaction made it and so knows what holds it. A geometry that
  // is gone is none, even where the interaction still counts it as made.
  const bool mayDelete = utils.IsGeom(geometry) && (frame->IsCreatedGeometry(geometry) ||
                                                    !utils.GeomGetTopology(geometry, nullptr));
  // The refusal comes before anything is changed. Geometry attached to topology is refused with
  // this code unless the interaction made it, and so is a tag that is no geometry.
  if (!frame.Require(mayDelete, ResultTypeUnsuitableGeometry)) return;
  utils.EntityDelete(geometry);
  // Takes the tag off the interaction's record, so that a deleted geometry is not still counted as
  // made. The call is also reached for free geometry that the interaction did not make.
  frame->RemoveCreatedGeometry(geometry);
}

int Implementation::GetBodyOfEntity(const Handle& handle, int entity, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(entity);
  if (!frame) return kNullTag;
  // An entity that no body owns gives a null body here, which the next line turns into
  // ResultTypeBadInput.
  const ZELMOBody body = GetOwningBody(entity);
  return frame.Require(!body.IsNull(), ResultTypeBadInput) ? body.GetTag() : kNullTag;
}

int Implementation::InstanceGetBody(const Handle& handle, int instance, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<Instance>(instance);
  if (!found) return kNullTag;
  const ZELMOPart& part = found->GetZELMOPart();
  // Only an instance with no part and exactly one parent body has an answer. An instance of a
  // part, or one with two bodies, gives the null tag without a failure code; for the former,
  // InstanceGetPart gives the part.
  const bool isBareBody = !part.GetPart() && part.GetParentBodies().size() == 1;
  return isBareBody ? part.GetParentBodies().front().GetTag() : kNullTag;
}

int Implementation::InstanceGetPart(const Handle& handle, int instance, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<Instance>(instance);
  // An instance without a part gives the null tag through TagOf and leaves the result alone, so
  // only the result separates it from a tag that names no instance.
  return found ? TagOf(found->GetZELMOPart().GetPart()) : kNullTag;
}

Double4x4 Implementation::InstanceGetTransform(const Handle& handle, int instance,
                                               ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<Instance>(instance);
  // Something has to be returned on failure too, and that is the transform of a default Xform. The
  // caller must read the result to know whether it belongs to the instance.
  return ToApiTransform(found ? found->GetXform() : Xform());
}

void Implementation::InstanceSetTransform(const Handle& handle, int instance,
                                          const Double4x4& transform, ResultType& result) {
  EntryFrame frame(handle, result);
  // Find writes ResultTypeFailure for a tag that names no instance, and the transform is then
  // neither converted nor set.
  if (auto* found = frame.Find<Instance>(instance)) found->SetXform(ToXform(transform));
}

}  // namespace ZELMOUNIT017
