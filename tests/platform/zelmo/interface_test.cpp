// The API library on its own: the slots are filled by the tests, in place of an engine.

#include <gmock/gmock.h>

#include <thread>

#include "zelmo/zelmo.h"

namespace ZELMO {
namespace {

using testing::HasSubstr;

constexpr int kTag = 41;

// Finds out by reporting a position of its own, so a position observer, if one is set, runs during
// this call as well.
bool IsAbortRequested() {
  bool abort = false;
  StaticData::SetAbortableCodePositionReached(CodePositionAfterSolve, abort);
  return abort;
}

class InterfaceTest : public testing::Test {
 protected:
  void SetUp() override {
    dispatch = {};
    dispatch.CreateInteraction = [](Version version, ResultType& result) {
      if (version > Version_17_03) result = ResultTypeVersionNotSupported;
      return result ? 0 : kTag;
    };
    dispatch.DestroyInteraction = [](const Handle& handle, ResultType& result) {
      if (handle.tag != kTag) result = ResultTypeFailure;
    };
  }

  void TearDown() override {
    InterfaceManager::UnregisterInterface(kTag);
    StaticData::Reset();
    dispatch = {};
  }

  // Refers to the shared table itself, not a copy, so a slot left filled would outlast the test;
  // hence both SetUp and TearDown empty it.
  Dispatch& dispatch = GetDispatch();
};

TEST_F(InterfaceTest, LoadsTheEngineAndLearnsItsName) {
  EXPECT_EQ(Unit::GetUnitName().code, ResultTypeFailure);
  const LoadResult loaded = LoadUnit();
  ASSERT_EQ(loaded.code, ResultTypeOk) << loaded.message;
  EXPECT_STREQ(Unit::GetUnitName().value, "ZELMOUNIT017");
}

TEST_F(InterfaceTest, AFailedLoadSaysWhyAndKeepsTheLoadedEngine) {
  ASSERT_EQ(LoadUnit().code, ResultTypeOk);

  const LoadResult missing = LoadUnit("no/such/engine.so");
  EXPECT_EQ(missing.code, ResultTypeFailure);
  EXPECT_THAT(missing.message, HasSubstr("no/such/engine.so"));

  // A real library that opens but lacks the entry point gets BadInput, where a file that cannot be
  // opened gets Failure.
  const LoadResult foreign = LoadUnit("libm.so.6");
  EXPECT_EQ(foreign.code, ResultTypeBadInput);
  EXPECT_THAT(foreign.message, HasSubstr("does not export RegisterImplementation"));

  EXPECT_STREQ(Unit::GetUnitName().value, "ZELMOUNIT017");
}

TEST_F(InterfaceTest, ADestroyedInterfaceFailsSafelyAndItsAddressIsNotReused) {
  EXPECT_EQ(CreateInteraction(static_cast<Version>(1800)).value, nullptr);

  Interface* first = CreateInteraction(Version_16_00).value;
  EXPECT_EQ(first->GetVersion(), Version_16_00);
  EXPECT_EQ(InterfaceManager::FindInterface(kTag), first);
  EXPECT_TRUE(InterfaceManager::IsInterfacePointer(first));

  EXPECT_EQ(first->Destroy().code, ResultTypeOk);
  EXPECT_EQ(InterfaceManager::FindInterface(kTag), nullptr);
  // The new interface has tag 41 again, so only a different address lets the next line tell the
  // stale pointer from the live one.
  EXPECT_NE(CreateInteraction().value, first);
  EXPECT_FALSE(InterfaceManager::IsInterfacePointer(first));
  EXPECT_EQ(first->Destroy().code, ResultTypeFailure);
}

TEST_F(InterfaceTest, AQueryKeepsTrackingAndPassesItsValidatorFirst) {
  // Answers true only for the right tag and flags, so the value of each query below shows how its
  // handle was filled.
  dispatch.IsSeenBody = [](const Handle& handle, int, ResultType&) {
    return handle.tag == kTag && handle.keepTracking && !handle.trackCall;
  };
  dispatch.validators.IsSeenBody = [](const Interface&, int body, ResultType& result) {
    if (body == 0) result = ResultTypeBadInput;
  };
  EXPECT_FALSE(InterfaceManager::IsSeenBody(7));
  Interface& session = *CreateInteraction().value;
  EXPECT_TRUE(InterfaceManager::IsSeenBody(7));

  EXPECT_EQ(session.IsSeenBody(0).code, ResultTypeBadInput);
  EXPECT_FALSE(session.IsSeenBody(0).value);
  // With checking off, body 0 skips the validator and reaches the slot, which ignores the number
  // and answers true.
  session.SetCheckArguments(false);
  EXPECT_TRUE(session.IsSeenBody(0).value);
}

TEST_F(InterfaceTest, AnAbortFromAnotherThreadOutlivesNestedCallsButNotTheOutermost) {
  // Depth 2 calls 1, which calls 0, where the joined thread makes the request. Inner answers are
  // dropped, so the final true is read by the outermost call after both nested ones have returned.
  dispatch.IsSeenBody = [](const Handle& handle, int depth, ResultType&) {
    if (depth == 0) {
      std::thread(StaticData::RequestAbort).join();
    } else {
      InterfaceManager::FindInterface(handle.tag)->IsSeenBody(depth - 1);
    }
    return IsAbortRequested();
  };
  EXPECT_TRUE(CreateInteraction().value->IsSeenBody(2).value);
  EXPECT_FALSE(IsAbortRequested());
}

TEST_F(InterfaceTest, AnObserverAbortsAtTheVeryPositionItSees) {
  StaticData::Settings().codePositionObserver = [](CodePosition position) {
    if (position == CodePositionAfterSolve) StaticData::RequestAbort();
  };
  // Starts true so that the false expected below must have been written by the call.
  bool abort = true;
  StaticData::SetAbortableCodePositionReached(CodePositionAfterConfigure, abort);
  EXPECT_FALSE(abort);
  // The observer runs before the request is read, so the same report already sees it.
  EXPECT_TRUE(IsAbortRequested());
}

}  // namespace
}  // namespace ZELMO
