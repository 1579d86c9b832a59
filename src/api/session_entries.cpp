// The life of an interaction, and its marks.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "finding/relation_finder.h"
#include "foundation/tag_manager.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "options/geometric_find_options.h"
#include "update/model.h"
#include "zelmo/interface_manager.h"

namespace ZELMOUNIT017 {
namespace {

// An operation holds marks of its own, and so does any call that has called the application back.
bool RequireIdle(EntryFrame& frame) {
  // The frame is tested before it is dereferenced; a failed one gives false with no further code
  // written here.
  return frame && frame.Require(!frame->IsOperationSet() && !frame.IsNested(),
                                ResultTypeOperationInProgress);
}

// The mark is looked up only once the interaction is idle, so a busy interaction answers
// ResultTypeOperationInProgress even for an unknown mark.
bool RequireMark(EntryFrame& frame, Tag mark) {
  return RequireIdle(frame) && frame.Require(frame->GetMarkByTag(mark), ResultTypeFailure);
}

}  // namespace

// The first failing condition decides the code: with no session started, a version that is too new
// still answers ResultTypeNoKernelSession. A version equal to the current one passes.
ResultType CheckCanCreateInteraction(Version version) {
  const SLBUtils utils;
  if (!utils.SessionIsStarted()) return ResultTypeNoKernelSession;
  if (!utils.SessionIsRollbackOn()) return ResultTypeKernelRollbackOff;
  return version > ZELMO::InterfaceManager::GetCurrentVersion() ? ResultTypeVersionNotSupported
                                                                : ResultTypeOk;
}

int Implementation::CreateInteraction(Version version, ResultType& result) {
  result = CheckCanCreateInteraction(version);
  if (result != ResultTypeOk) return kNullTag;
  auto* interaction = new Interaction(version);
  // The tag is copied out first, so it can still be returned after the interaction has been
  // destroyed. On that path it is the null tag, together with ResultTypeFailure.
  const Tag tag = interaction->GetTag();
  if (tag == kNullTag) {
    interaction->Destroy();
    result = ResultTypeFailure;
  }
  return tag;
}

void Implementation::DestroyInteraction(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  // A call made from inside another call on the same interaction must not destroy it, as the outer
  // call still uses it.
  if (frame.Require(!frame.IsNested(), ResultTypeOperationInProgress)) frame.DestroyInteraction();
}

void Implementation::ResetUnit(ResultType& /*result*/) {
  // The interactions are gathered into a local list so that their tags can be unregistered before
  // the unit's own list is cleared. The result is left as it was passed in.
  std::vector<Interaction*> interactions;
  TagManager::GetThisUnitInteractions(interactions);
  for (const Interaction* each : interactions) {
    ZELMO::InterfaceManager::UnregisterInterface(each->GetTag());
  }
  TagManager::ClearThisUnitInteractions();
  Model::ClearStaticData();
}

bool Implementation::IsSeenBody(const Handle& handle, int body, ResultType& result) {
  const EntryFrame frame(handle, result);
  // When in doubt, the application must take the body to be in use.
  return !frame || frame->IsSeenBody(ZELMOBody(body));
}

void Implementation::ClearAndDestroyFoundRelationships(const Handle& handle, bool destroy,
                                                       ResultType& result) {
  const EntryFrame frame(handle, result);
  if (!frame) return;
  // The algorithm in force now picks which finder's results are cleared. Under any other algorithm
  // nothing is cleared and no code is written here.
  const GeometricFindAlgorithm algorithm =
      frame->GetGeometricFindOptions()->GetGeometricFindAlgorithm();
  if (algorithm == GeometricFindAlgorithmRelationBased) {
    frame->GetRelationFinder().Clear(destroy);
  } else if (algorithm == GeometricFindAlgorithmEquivalenceClassBased) {
    frame->ClearAndDestroyFoundRelationships(destroy);
  }
}

int Implementation::CreateMark(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  // A refusal returns the null tag, with the reason left in the result.
  return RequireIdle(frame) ? frame->CreateMark() : kNullTag;
}

void Implementation::RollToMark(const Handle& handle, int mark, ResultType& result) {
  EntryFrame frame(handle, result);
  // RequireMark has already tested the frame and the mark, so neither needs testing again here or
  // in DeleteMark.
  if (RequireMark(frame, mark)) frame->RollToMark(mark);
}

void Implementation::DeleteMark(const Handle& handle, int mark, ResultType& result) {
  EntryFrame frame(handle, result);
  if (RequireMark(frame, mark)) frame->DeleteMark(mark);
}

}  // namespace ZELMOUNIT017
