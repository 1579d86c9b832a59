// The long modelling calls, made as the engine makes them: through Model, under its marks.

#include <functional>
#include <thread>

#include "corvane/entity.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "toolkit/body_snapshot.h"
#include "toolkit/call_frame.h"
#include "update/model.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using ZELMO::StaticData;

// A block with a boss, and a call that can be done to it.
class ModellingCall : public SessionTest {
 public:
  // Gives side the one entry of changes: indices runs parallel to faces, and its 0 selects
  // changes[0], the offset by 1.
  GYX_error Change() {
    std::vector<Tag> faces = {side};
    std::vector<int> indices = {0};
    std::vector<GYX_FACE_change_s> changes = {{GYX_FACE_change_offset_s{{1}}}};
    return Model::FaceChange(session, faces, indices, {block}, changes, {}, tracking_);
  }
  GYX_error Delete() { return Model::FaceDelete(session, boss_, {}, tracking_); }
  GYX_error Copy() { return Model::FaceCopy(session, boss_, {}, tool_, tracking_); }
  GYX_error Cut() { return Model::FaceCut(session, boss_, {}, tool_, tracking_); }
  GYX_error Hollow() { return Model::BodyHollow(session, block, 0, 0.25, 1e-6, {}, tracking_); }
  GYX_error Paste() {
    return Model::BodyPaste(session, block, ZELMOBody(cube_), kNullTag, {}, tracking_);
  }
  GYX_error ReorderBlends() {
    return Model::FaceReorderBlends(session, {side}, {bottom}, {}, tracking_);
  }

 protected:
  // The boss is already on the block here, because member initialisers run before this body. The
  // copy in original_ therefore includes it and can serve as the reference for an unchanged block.
  ModellingCall() {
    Ref(side);
    MustSucceed(SLB_ENTITY_copy(block.GetTag(), &original_));
    StaticData::Settings().codePositionObserver = [this](CodePosition position) {
      // Later positions are dropped, so the exact lists in the tests cover the sequence only up to
      // this one.
      if (position > CodePositionAbortMutexHeld) return;
      positions_.push_back(position);
      if (position == abortAt_) StaticData::RequestAbort();
    };
  }

  // Compares face tags in order as well as content, so a block rebuilt with new faces would fail
  // even if its shape were the same. cube_ must outlive a failed Paste, and a failed Copy or Cut
  // must leave no body in tool_.
  void ExpectNothingChanged() {
    EXPECT_EQ(BodyFaces(block.GetTag()), faces_);
    EXPECT_TRUE(ToolkitBodiesEqual(Version_17_03, block, ZELMOBody(original_)));
    EXPECT_TRUE(utils.IsBody(cube_));
    EXPECT_FALSE(utils.IsBody(tool_));
  }

  // Must stay declared before boss_: this initialiser adds the boss that FaceAt looks for. With
  // radius 1 and height 2 from (5, 3, 4), the side passes through (6, 3, 5) and the top through
  // (5, 3, 6).
  const std::vector<Tag> faces_ = BodyFaces(AddBoss(block.GetTag(), {5, 3, 4}, 1, 2));
  const std::vector<Tag> boss_ = {FaceAt(block.GetTag(), {6, 3, 5}),
                                  FaceAt(block.GetTag(), {5, 3, 6})};
  const Tag cube_ = MakeBlock(2, 2, 2, {1, 1, 3});
  Tag original_ = kNullTag;
  Tag tool_ = kNullTag;
  GYX_ENTITY_track_r_s tracking_;
  std::vector<int> positions_;
  // 0 is none of the positions the tests expect, so it requests no abort.
  int abortAt_ = 0;
};

struct NamedCall {
  const char* name;
  GYX_error (ModellingCall::*call)();
};

class EveryModellingCall : public ModellingCall, public testing::WithParamInterface<NamedCall> {
 protected:
  // Clears the record first, so that the positions belong to this call alone.
  GYX_error Call() {
    positions_.clear();
    return std::invoke(GetParam().call, this);
  }
};

// Reordering blends is left out where the call must succeed: the block has none.
constexpr NamedCall kCalls[] = {{"Change", &ModellingCall::Change},
                                {"Delete", &ModellingCall::Delete},
                                {"Copy", &ModellingCall::Copy},
                                {"Cut", &ModellingCall::Cut},
                                {"Hollow", &ModellingCall::Hollow},
                                {"Paste", &ModellingCall::Paste},
                                {"ReorderBlends", &ModellingCall::ReorderBlends}};

// A fixture of its own lets these tests run over all of kCalls, while the base fixture takes a
// shorter list.
class EveryLongCall : public EveryModellingCall {};

TEST_P(EveryLongCall, DoesNotRunWhileTheMutexIsHeld) {
  ASSERT_TRUE(StaticData::TryLockHeavyweightMutex());
  GYX_error error = GYX_ERROR_none_c;
  // The call runs on another thread, so it meets a lock that its own thread does not hold. Joining
  // comes before error and positions_ are read.
  std::thread([&] { error = Call(); }).join();
  StaticData::UnlockHeavyweightMutex();

  EXPECT_EQ(error, GYX_ERROR_interrupted_c);
  EXPECT_EQ(ToolkitErrorToResult(error), ResultTypeFailure);
  EXPECT_THAT(positions_, ElementsAre(1));
  ExpectNothingChanged();
}

TEST_P(EveryModellingCall, LeavesNoTraceOfAnAbortAndWorksAfterwards) {
  // Position 4 appears only in the second list: an abort before the toolkit call skips it, yet 5
  // and 6 are still passed on the way out.
  const std::pair<CodePosition, std::vector<int>> aborts[] = {
      {CodePositionBeforeToolkitCall, {1, 2, 5, 6}},
      {CodePositionAfterToolkitCall, {1, 2, 4, 5, 6}}};
  for (const auto& [position, expected] : aborts) {
    abortAt_ = position;
    EXPECT_EQ(Call(), GYX_ERROR_interrupted_c);
    EXPECT_EQ(positions_, expected);
    // Cleared before the checks and the next call, so that neither runs with a request pending.
    StaticData::ClearAbortRequest();
    ExpectNothingChanged();
  }

  abortAt_ = 0;
  ASSERT_EQ(Call(), GYX_ERROR_none_c);
  EXPECT_TRUE(IsValidBody(block.GetTag()));
  // Proves that the successful call did something: Copy leaves the block alone but fills tool_,
  // while the others must alter the block.
  EXPECT_TRUE(utils.IsBody(tool_) ||
              !ToolkitBodiesEqual(Version_17_03, block, ZELMOBody(original_)));
}

const auto kCallName = [](const auto& row) { return std::string(row.param.name); };
INSTANTIATE_TEST_SUITE_P(, EveryLongCall, testing::ValuesIn(kCalls), kCallName);
// Drops the last row, so ReorderBlends must stay at the end of kCalls.
INSTANTIATE_TEST_SUITE_P(, EveryModellingCall,
                         testing::ValuesIn(std::begin(kCalls), std::end(kCalls) - 1), kCallName);

TEST_F(ModellingCall, AToolkitFailureGivesItsOwnResultAndChangesNothing) {
  EXPECT_EQ(ToolkitErrorToResult(Model::FaceDelete(session, {side}, {}, tracking_)),
            ResultTypeCannotHeal);
  // A failing toolkit call still passes position 4, unlike an abort before it. This is checked
  // before ReorderBlends, which is called directly here and would add to the same record.
  EXPECT_THAT(positions_, ElementsAre(1, 2, 4, 5, 6));
  EXPECT_EQ(ToolkitErrorToResult(ReorderBlends()), ResultTypeNotABlend);
  ExpectNothingChanged();
}

}  // namespace
}  // namespace ZELMOUNIT017
