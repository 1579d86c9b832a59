/*
 * Opens a tracking scope round an API call and closes it again. The frame's constructor looks up
 * the interaction by the handle's tag and begins the scope, or writes the not-found code; its
 * destructor ends the scope. Between the two, inputs are processed only when the call is not a
 * query. A MainFunctionTimer works inside such a frame and needs its interaction.
 */
#include "api/entry_frame.h"

#include "foundation/assertion_dialog.h"
#include "foundation/tag_manager.h"
#include "kernel/slb_utils.h"
#include "update/tracking_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

EntryFrame::EntryFrame(const Handle& handle, ResultType& result, EntryOptions options,
                       std::source_location where)
    : interaction_(TagManager::FindInteractionFromTag(handle.tag)),
      result_(result),
      isQuery_(handle.keepTracking),
      sourceFile_(where.file_name()) {
  if (interaction_) {
    ZELMO::StaticData::SetCodePositionReached(CodePositionEntryPoint);
    interaction_->GetTrackingManager()->BeginOperationScope(!handle.keepTracking, handle.trackCall);
  } else {
    result_ = options.whenNotFound;
  }
  if (options.reportedName) ZELMO::StaticData::ReportOperationCalledInTest(options.reportedName);
}

EntryFrame::~EntryFrame() {
  if (interaction_) interaction_->GetTrackingManager()->EndOperationScope();
  AssertionDialogNotes::NoteOnce(sourceFile_);
}

bool EntryFrame::IsNested() const {
  // This frame's own scope makes the depth 1, so 2 or more means that an outer call is still open.
  return interaction_ && interaction_->GetTrackingManager()->GetScopeDepth() > 1;
}

bool EntryFrame::Require(bool holds, ResultType refusal) {
  if (interaction_ && !holds) result_ = refusal;
  return interaction_ && holds;
}

// The pointer is cleared before the interaction is destroyed, so the destructor does not end a
// scope on a dead object. The frame must still have an interaction.
void EntryFrame::DestroyInteraction() { std::exchange(interaction_, nullptr)->Destroy(); }

void EntryFrame::ProcessInput(Tag entity) {
  if (interaction_ && !isQuery_ && interaction_->GetSLBUtils().IsEntity(entity)) {
    interaction_->ProcessInputTag(entity);
  }
}

bool EntryFrame::AreEntities(Tag entity) const {
  return interaction_ && interaction_->GetSLBUtils().IsEntity(entity);
}

MainFunctionTimer::MainFunctionTimer(const EntryFrame& frame, InfocollectorMainFunctions function)
    : collector_(frame->GetInfoCollector()),
      function_(function),
      isCollecting_(collector_.StartInfoCollectionForFunction(function)) {}

MainFunctionTimer::~MainFunctionTimer() {
  // A call from a callback must not end the collection of the call that is running.
  if (!isCollecting_) return;
  collector_.StopInfoCollectionForFunction(function_, timer_.GetElapsedSeconds());
  collector_.ExportZELMODiagnostics();
}

}  // namespace ZELMOUNIT017
