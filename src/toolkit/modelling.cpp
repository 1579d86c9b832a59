/*
 * Runs the toolkit's long operations on bodies and faces so that they can be aborted. Each public
 * function wraps its toolkit call in a lambda and passes it to CallAbortably, which takes the
 * heavyweight lock, offers an abort, makes the call and offers an abort again. The positions
 * reported to StaticData along the way follow the real order of these steps, so a step that moves
 * must take its position with it.
 */
#include "toolkit/modelling.h"

#include <functional>

#include "toolkit/wrapper_support.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using wrapping::ForVersion;
using ZELMO::StaticData;

// Holds the heavyweight mutex, if it was free.
class HeavyweightLock {
 public:
  // Tries once and does not wait. The outcome is kept because the destructor may unlock only a
  // mutex that this object locked.
  HeavyweightLock() : held_(StaticData::TryLockHeavyweightMutex()) {}
  // A copy would unlock the same mutex a second time.
  HeavyweightLock(const HeavyweightLock&) = delete;
  HeavyweightLock& operator=(const HeavyweightLock&) = delete;
  ~HeavyweightLock() {
    if (!held_) return;
    StaticData::UnlockHeavyweightMutex();
    // Reported between the unlock and the wait for the abort mutex, so a thread held up in that
    // wait shows this position.
    StaticData::SetCodePositionReached(CodePositionAfterHeavyweightUnlock);
    // Waits for a thread that is in the middle of asking for an abort.
    StaticData::LockAbortMutex();
    StaticData::SetCodePositionReached(CodePositionAbortMutexHeld);
    StaticData::UnlockAbortMutex();
  }

  bool IsHeld() const { return held_; }

 private:
  bool held_;
};

// Invokes `call` at most once, which is what allows the lambdas below to move their options out.
// When the lock is not free or the first abort is granted, `call` does not run at all.
GYX_error CallAbortably(const char* name, const std::function<GYX_error()>& call) {
  const KernelJournalGuard journal(name);
  StaticData::SetCodePositionReached(CodePositionBeforeHeavyweightLock);
  // Declared after the journal guard and therefore destroyed before it, on each way out, early
  // returns included.
  const HeavyweightLock lock;
  if (!lock.IsHeld()) return GYX_ERROR_interrupted_c;

  bool aborted = false;
  StaticData::SetAbortableCodePositionReached(CodePositionBeforeToolkitCall, aborted);
  if (aborted) return GYX_ERROR_interrupted_c;

  const GYX_error error = call();
  // Reports whether the toolkit itself stopped early, and offers the second abort in either case.
  StaticData::SetAbortableCodePositionReached(error == GYX_ERROR_interrupted_c
                                                  ? CodePositionAfterAbortedToolkitCall
                                                  : CodePositionAfterToolkitCall,
                                              aborted);
  // A granted abort hides the toolkit's own answer: both a success and some other error become
  // GYX_ERROR_interrupted_c here.
  return aborted ? GYX_ERROR_interrupted_c : error;
}

}  // namespace

GYX_error ToolkitBodyHollow(int version, Tag body, double outward, double inward, double tolerance,
                            GYX_BODY_hollow_o_s options, GYX_ENTITY_track_r_s* tracking) {
  // Capturing by reference is enough, since CallAbortably has finished with the lambda before the
  // parameters go out of scope.
  return CallAbortably("GYX_BODY_hollow", [&] {
    return GYX_BODY_hollow(body, outward, inward, tolerance,
                           ForVersion(std::move(options), version), tracking);
  });
}

GYX_error ToolkitBodyPaste(int version, Tag target, Tag tool, Tag transform,
                           GYX_BODY_paste_o_s options, GYX_ENTITY_track_r_s* tracking) {
  return CallAbortably("GYX_BODY_paste", [&] {
    return GYX_BODY_paste(target, tool, transform, ForVersion(options, version), tracking);
  });
}

GYX_error ToolkitFaceChange(int version, const std::vector<Tag>& faces,
                            const std::vector<int>& changeIndices,
                            const std::vector<GYX_FACE_change_s>& changes, double tolerance,
                            GYX_FACE_change_o_s options, GYX_ENTITY_track_r_s* tracking) {
  return CallAbortably("GYX_FACE_change", [&] {
    return GYX_FACE_change(faces, changeIndices, changes, tolerance,
                           ForVersion(std::move(options), version), tracking);
  });
}

GYX_error ToolkitFaceCopy(int version, const std::vector<Tag>& faces, GYX_FACE_copy_o_s options,
                          Tag& tool, GYX_ENTITY_track_r_s* tracking) {
  // `tool` is not written when the call is interrupted before it starts, but may be when the abort
  // comes afterwards, so it means something only without an error.
  return CallAbortably("GYX_FACE_copy", [&] {
    return GYX_FACE_copy(faces, ForVersion(options, version), &tool, tracking);
  });
}

GYX_error ToolkitFaceCut(int version, const std::vector<Tag>& faces, GYX_FACE_cut_o_s options,
                         Tag& tool, GYX_ENTITY_track_r_s* tracking) {
  return CallAbortably("GYX_FACE_cut", [&] {
    return GYX_FACE_cut(faces, ForVersion(std::move(options), version), &tool, tracking);
  });
}

GYX_error ToolkitFaceDelete(int version, const std::vector<Tag>& faces, GYX_FACE_delete_o_s options,
                            GYX_ENTITY_track_r_s* tracking) {
  return CallAbortably("GYX_FACE_delete", [&] {
    return GYX_FACE_delete(faces, ForVersion(std::move(options), version), tracking);
  });
}

GYX_error ToolkitFaceReorderBlends(int version, const std::vector<Tag>& overs,
                                   const std::vector<Tag>& unders,
                                   GYX_FACE_reorder_blends_o_s options,
                                   GYX_ENTITY_track_r_s* tracking) {
  // `tracking` goes straight to the toolkit and stays untouched when the call never starts.
  return CallAbortably("GYX_FACE_reorder_blends", [&] {
    return GYX_FACE_reorder_blends(overs, unders, ForVersion(options, version), tracking);
  });
}

}  // namespace ZELMOUNIT017
