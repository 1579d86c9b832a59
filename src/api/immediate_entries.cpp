// Immediate drags, which change the model at every step without an operation to configure and
// start, and the checks of an interaction's objects and of the items on its bodies.

#include <algorithm>

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "foundation/api_geometry.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"

namespace ZELMOUNIT017 {

using ZELMO::Direction;
using ZELMO::Double4x4;
using ZELMO::Position;

namespace {

// Starts or ends a drag: the interaction's code is the call's.
template <typename Call>
void Answer(EntryFrame& frame, ResultType& result, Call call) {
  if (frame) result = call(*frame.Get());
}

}  // namespace

// ---- Immediate drags ----

void Implementation::DragLinearStart(const Handle& handle, const Position& linePoint,
                                     const Direction& direction, const Position& start,
                                     ResultType& result) {
  EntryFrame frame(handle, result);
  Answer(frame, result, [&](Interaction& interaction) {
    return interaction.DragLinearStart(ToVec(linePoint), ToVec(direction), ToVec(start));
  });
}

void Implementation::DragPlanarStart(const Handle& handle, const Position& planePoint,
                                     const Direction& normal, const Position& start,
                                     ResultType& result) {
  EntryFrame frame(handle, result);
  Answer(frame, result, [&](Interaction& interaction) {
    return interaction.DragPlanarStart(ToVec(planePoint), ToVec(normal), ToVec(start));
  });
}

UpdateStatus Implementation::DragLinearStep(const Handle& handle, const Position& position,
                                            ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? frame->DragLinearStep(ToVec(position), result) : UpdateStatusSolveFailed;
}

void Implementation::DragLinearEnd(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  Answer(frame, result, [](Interaction& interaction) { return interaction.DragLinearEnd(); });
}

void Implementation::DragPlanarEnd(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  Answer(frame, result, [](Interaction& interaction) { return interaction.DragPlanarEnd(); });
}

void Implementation::DragByTransformStart(const Handle& handle, int reference, ResultType& result) {
  EntryFrame frame(handle, result);
  Reference* about = nullptr;
  if (!frame.FindOptional(reference, about)) return;
  result = about ? frame->DragByTransformStartWithReference(about) : frame->DragByTransformStart();
}

UpdateStatus Implementation::DragByTransformStep(const Handle& handle, const Double4x4& transform,
                                                 ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? frame->DragByTransformStep(ToMatrix(transform), result) : UpdateStatusSolveFailed;
}

void Implementation::DragByTransformEnd(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  Answer(frame, result, [](Interaction& interaction) { return interaction.DragByTransformEnd(); });
}

void Implementation::DragRelationValueStart(const Handle& handle, int relation,
                                            ResultType& result) {
  EntryFrame frame(handle, result);
  if (Relation* driven = frame.Find<Relation>(relation)) {
    result = frame->DragRelationValueStart(driven);
  }
}

UpdateStatus Implementation::DragRelationValue(const Handle& handle, double value,
                                               ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? frame->DragRelationValue(value, result) : UpdateStatusSolveFailed;
}

void Implementation::DragRelationValueEnd(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  Answer(frame, result,
         [](Interaction& interaction) { return interaction.DragRelationValueEnd(); });
}

// ---- Checks ----

bool Implementation::CheckInteraction(const Handle& handle, Array<int>& objects,
                                      Array<ZELMO::InvalidityType>& reasons, ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return false;
  std::vector<TaggedEntity*> invalid;
  std::vector<InvalidityType> why;
  const bool valid = frame->CheckValidity(invalid, why);
  objects = TagsOf(invalid);
  reasons = Array<ZELMO::InvalidityType>(why);
  return valid;
}

bool Implementation::AreRelationsSatisfied(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  return frame && frame->AreRelationsSatisfied();
}

int Implementation::CheckItems(const Handle& handle, const Array<int>& tags,
                               const Array<CheckItemType>& kinds, Array<int>& faulty,
                               Array<ZELMO::InvalidityType>& faults, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(tags);
  // A tag of nothing has no items; with no kinds to look for, nothing else would say so.
  const auto isKnown = [&](Tag tag) {
    return frame->GetSLBUtils().IsEntity(tag) || frame->FindTaggedEntityFromTag(tag);
  };
  const auto isNamed = [](CheckItemType kind) {
    return kind >= CheckItemTypePlate && kind <= CheckItemTypeLoop;
  };
  if (!frame) return 0;
  if (!frame.Require(std::all_of(tags.begin(), tags.end(), isKnown) &&
                         std::all_of(kinds.begin(), kinds.end(), isNamed),
                     ResultTypeBadInput)) {
    return 0;
  }
  CheckItemSet items;
  frame->FindItemsToCheck(tags.AsVector(), kinds.AsVector(), items, result);
  if (result != ResultTypeOk) return 0;
  std::vector<Tag> where;
  std::vector<InvalidityType> what;
  const int count = frame->CheckItems(items, where, what);
  faulty = Array<int>(where);
  faults = Array<ZELMO::InvalidityType>(what);
  return count;
}

}  // namespace ZELMOUNIT017
