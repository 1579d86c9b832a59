// One operation from its setting to its clearing, on a block: what each call of the life cycle
// keeps, rolls back or refuses, and what configure and the solve can tell on the way.

#include <cmath>

#include "cache/model_data_cache.h"
#include "configure/framework/configure_options.h"
#include "finding/geometric_relationship_data_unit.h"
#include "finding/missed_relationship_data_unit.h"
#include "finding/missed_relationships_options.h"
#include "finding/relation_finder_info.h"
#include "foundation/timer.h"
#include "io/info_collector.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "options/geometric_find_options.h"
#include "options/offset_faces.h"
#include "solver/operations/operations_manager.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "toolkit/feature_parameters.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using testing::Contains;
using testing::IsEmpty;
using testing::Not;

// Drives a session through set, configure, start, step, update and then end or abort, and judges
// each call by its returned code and by the volume it leaves. The tests share two helpers: SetLift
// sets the drag, and LiftTo takes it from configure to the first update, so LiftTo needs an
// operation that is set and not yet configured. LiftTo leaves the operation started, and the test
// itself chooses between end, abort and a snap. Calls that report through an out-parameter write
// to the fixture's `result`, which each later call overwrites, so it has to be read straight after
// the call it belongs to.
class OperationLifeTest : public SessionTest {
 protected:
  // Sets a drag of the top straight up.
  ResultType SetLift() { return session->OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}); }

  // Configures, starts and takes the top to `height`; the status of the update.
  UpdateStatus LiftTo(double height) {
    // These are EXPECTs because the fatal ASSERT macros return without a value and do not compile
    // in a function that returns a status. After a failed configure the remaining calls therefore
    // still run, and one cause can show up as several failures.
    EXPECT_TRUE(session->OperationConfigure(result)) << result;
    EXPECT_EQ(session->OperationStart(), ResultTypeOk);
    // The step names the point the drag goes to, not a distance: from the grip at z = 4, a height
    // of 5 lifts the top by 1.
    EXPECT_EQ(session->OperationStepDragLinear({5, 3, height}), ResultTypeOk);
    return session->OperationUpdate(result);
  }

  // The block is 10 by 6 by 4, so it starts at 240 and each unit of lift adds 60: a top at 5 gives
  // 300, at 6 gives 360.
  double Volume() const { return BodyVolume(block.GetTag()); }

  // The code with which the session refuses an option change, or Ok when it allows it.
  ResultType OptionRefusal() const {
    // The out-parameter starts as Ok, but the returned flag decides: a code left behind by a call
    // that does not refuse is dropped.
    ResultType refusal = ResultTypeOk;
    return session->IsOptionChangeRefusedByUpdateState(refusal) ? refusal : ResultTypeOk;
  }
};

TEST_F(OperationLifeTest, TheSolverTimeCountsWhatTheSolverTookSinceConfigureBegan) {
  Select(top);
  ASSERT_EQ(SetLift(), ResultTypeOk);
  // Read after the set and before LiftTo, whose first call is the configure, so the difference
  // below spans configure, start, step and update.
  const double before = Timer::GetSolverTime();
  ASSERT_EQ(LiftTo(5), UpdateStatusUpdated) << result;
  EXPECT_GT(UpdateManager::GetPexolTime(), 0.0);
  // Compared for exact equality, so solver work between the reading above and the start of
  // configure, or between the update and this line, would break the test.
  EXPECT_EQ(UpdateManager::GetPexolTime(), Timer::GetSolverTime() - before);
}

// The operation and the model have separate lives here: end and abort decide what becomes of the
// model and leave the operation set, while clear removes the operation and leaves the model as it
// is.
TEST_F(OperationLifeTest, EndKeepsTheModelAbortRollsItBackAndOnlyClearRemovesTheOperation) {
  Select(top);
  ASSERT_EQ(SetLift(), ResultTypeOk);
  // The second set is of another kind, a rotation, so the type read next shows that the refused
  // call did not replace the linear drag.
  EXPECT_EQ(session->OperationSetDragRotate({}, {0, 0, 1}), ResultTypeOperationAlreadySet);
  EXPECT_EQ(session->GetOperationType(), OperationTypeDragLinear);
  EXPECT_EQ(OptionRefusal(), ResultTypeOk);

  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  // From configure on, options are locked. The lock is checked again after the end and after the
  // clear, to show which of the two lifts it.
  EXPECT_EQ(OptionRefusal(), ResultTypeConfigureAlreadyAttempted);
  EXPECT_EQ(session->OperationStepDragLinear({5, 3, 5}), ResultTypeOperationNotStarted);
  ASSERT_EQ(session->OperationStart(), ResultTypeOk);
  EXPECT_EQ(session->OperationStart(), ResultTypeOperationAlreadyStarted);
  EXPECT_EQ(session->Update(nullptr), UpdateStatusNothingToApply);
  EXPECT_TRUE(session->OperationStarted()) << "a one-shot update keeps the started operation";
  EXPECT_FALSE(session->OperationConfigure(result));
  EXPECT_EQ(result, ResultTypeOperationAlreadyStarted);
  // A started operation has to be ended or aborted before it can be cleared.
  EXPECT_EQ(session->OperationClear(), ResultTypeOperationAlreadyStarted);
  EXPECT_EQ(session->OperationStepDragPlanar({5, 3, 5}), ResultTypeNoOperationSet)
      << "a planar step needs a planar drag";

  ASSERT_EQ(session->OperationStepDragLinear({5, 3, 5}), ResultTypeOk);
  ASSERT_EQ(session->OperationUpdate(result), UpdateStatusUpdated) << result;
  EXPECT_NEAR(Volume(), 300, 1e-6);
  EXPECT_EQ(session->OperationAbort(), ResultTypeOk);
  EXPECT_NEAR(Volume(), 240, 1e-6) << "abort returns to the model before the start";
  // The face found at the old height carries the same tag as before the start, so the abort brings
  // back the face itself and not just its shape. The selection and later drags of `top` rely on
  // that.
  EXPECT_EQ(FaceAt(block.GetTag(), {5, 3, 4}), top);
  EXPECT_TRUE(session->IsOperationSet());
  // The abort takes the configure away too, so a start straight after it is refused and the next
  // run has to configure first.
  EXPECT_EQ(session->OperationStart(), ResultTypeOperationNotConfigured);

  // The same operation, reset by the abort, configures and runs again.
  ASSERT_EQ(LiftTo(6), UpdateStatusUpdated) << result;
  // The lift ran from the restored height of 4 to 6, so the end keeps 10 * 6 * 6 = 360. Had the
  // abort left the top at 5, the volume before this run would have been 300.
  ASSERT_EQ(session->OperationEnd(), ResultTypeOk);
  EXPECT_NEAR(Volume(), 360, 1e-6);
  EXPECT_TRUE(session->IsOperationSet());
  EXPECT_EQ(SetLift(), ResultTypeOperationAlreadySet);
  EXPECT_EQ(OptionRefusal(), ResultTypeConfigureAlreadyAttempted)
      << "the configure mark outlives the end";

  ASSERT_EQ(session->OperationClear(), ResultTypeOk);
  EXPECT_FALSE(session->IsOperationSet());
  EXPECT_EQ(OptionRefusal(), ResultTypeOk);
  EXPECT_NEAR(Volume(), 360, 1e-6) << "clearing rolls nothing back";
  // Setting the same drag was refused just before the clear, so its success here comes from the
  // clear and not from the end.
  EXPECT_EQ(SetLift(), ResultTypeOk);
}

TEST_F(OperationLifeTest, ResetConfigureReturnsToTheSetOperation) {
  Select(top);
  ASSERT_EQ(SetLift(), ResultTypeOk);
  // An operation is set, so the refusal is "not configured". With neither an operation nor a
  // propagation the same call answers ResultTypeNoOperationSet, as the propagation test shows.
  EXPECT_EQ(session->OperationResetConfigure(), ResultTypeOperationNotConfigured)
      << "there is no update yet";
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  ASSERT_EQ(session->OperationResetConfigure(), ResultTypeOk);
  EXPECT_FALSE(session->OperationConfigured());
  EXPECT_EQ(OptionRefusal(), ResultTypeOk) << "the configure mark has gone";
  EXPECT_EQ(session->OperationStart(), ResultTypeOperationNotConfigured);
  EXPECT_EQ(LiftTo(5), UpdateStatusUpdated) << result;
  EXPECT_NEAR(Volume(), 300, 1e-6);
}

TEST_F(OperationLifeTest, SolveInformationAndConfiguredEntitiesFollowTheConfigure) {
  // The rule gives the test an entity whose solve status can be asked for by tag. It has to exist
  // before configure, since the solver's answers are read from there on.
  Rule* stay = Rule::Create(session, {Ref(side)}, RuleTypeDoNotRotate, RuleStateApply, {}, false,
                            true, result);
  ASSERT_NE(stay, nullptr) << result;
  // Begins as a value other than the expected one, so the check below proves that the call writes
  // the status even when it returns ResultTypeNoSolveInformation.
  SolveStatus status = SolveStatusUndecided;
  EXPECT_EQ(session->OperationGetSolveInformation(kNullTag, status), ResultTypeNoSolveInformation);
  EXPECT_EQ(status, SolveStatusSolved) << "set before any test";

  Select(side);
  ASSERT_EQ(session->OperationSetDragLinear({10, 3, 2}, {1, 0, 0}, {10, 3, 2}), ResultTypeOk);
  EXPECT_FALSE(session->OperationGetSolveInformationAvailable());
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  ASSERT_TRUE(session->OperationGetSolveInformationAvailable());

  // Asked before the start, the solver solves on demand.
  EXPECT_EQ(session->OperationGetSolveInformation(stay->GetTag(), status), ResultTypeOk);
  EXPECT_EQ(session->OperationGetSolveInformation(kNullTag, status), ResultTypeOk);
  EXPECT_EQ(session->OperationGetSolveInformation(Ref(top)->GetTag(), status),
            ResultTypeNoSolveInformation)
      << "a reference has no solve status";

  std::set<RefDefPair> engineOnly, configured, notConfigured;
  session->GetConfiguredEntities(engineOnly, configured, notConfigured);
  EXPECT_THAT(configured, Contains(RefDefPair{side}));
  // The two sets are disjoint: an entity reported as configured must not be reported as not
  // configured as well.
  for (const RefDefPair& pair : configured) EXPECT_THAT(notConfigured, Not(Contains(pair)));
  // The default algorithm hands over what it reached and left free to move, the dragged face too.
  EXPECT_THAT(session->GetUpdateManager()->GetNotFixedReferencesProcessedByConfigureManager(),
              Contains(RefDefPair{side}));

  // The start withdraws the information that was available after configure. It takes an update to
  // have a solve to report on again.
  ASSERT_EQ(session->OperationStart(), ResultTypeOk);
  EXPECT_FALSE(session->OperationGetSolveInformationAvailable()) << "started, not solved";
  ASSERT_EQ(session->OperationStepDragLinear({11, 3, 2}), ResultTypeOk);
  ASSERT_EQ(session->OperationUpdate(result), UpdateStatusUpdated) << result;
  // The side is 6 by 4, so moving it from x = 10 to x = 11 adds 24 to the 240.
  EXPECT_NEAR(BodyVolume(block.GetTag()), 264, 1e-6);
  EXPECT_EQ(session->OperationGetSolveInformation(kNullTag, status), ResultTypeOk);
  EXPECT_EQ(session->OperationAbort(), ResultTypeOk);
  EXPECT_EQ(session->OperationClear(), ResultTypeOk);
  // `configured` still holds the side from the earlier call, so finding it empty shows that the
  // call clears what it is handed before filling it.
  session->GetConfiguredEntities(engineOnly, configured, notConfigured);
  EXPECT_THAT(configured, IsEmpty()) << "without a solver nothing is configured";
}

// The refusals are met in order: first the algorithm, then an operation standing in the way, then
// an earlier propagation. Each one has to be removed before the next can be seen.
TEST_F(OperationLifeTest, PropagationIsRefusedOutOfTurnAndOnlyOnce) {
  session->OperationPropagate({Ref(top)}, result);
  EXPECT_EQ(result, ResultTypeNotSupported) << "the first configure algorithm does not propagate";
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  Select(top);
  ASSERT_EQ(SetLift(), ResultTypeOk);
  session->OperationPropagate({Ref(top)}, result);
  EXPECT_EQ(result, ResultTypeIncompatibleInput) << "seeds and an operation together";
  ASSERT_EQ(session->OperationClear(), ResultTypeOk);

  session->OperationPropagate({Ref(top)}, result);
  ASSERT_EQ(result, ResultTypeOk);
  // A propagation locks the options as configure does, but under its own code, so the caller can
  // tell which of the two has to be reset.
  EXPECT_EQ(OptionRefusal(), ResultTypeAlreadyPropagated);
  session->OperationPropagate({Ref(top)}, result);
  EXPECT_EQ(result, ResultTypeAlreadyPropagated);
  std::vector<GeometricRelationshipDataUnit> original;
  EXPECT_EQ(session->OperationGetOriginalFoundRelationships(original), ResultTypeOk)
      << "what a propagation from seeds found is there to ask for without an operation";
  // The reset takes back a propagation although no operation is set. The second reset finds
  // nothing left and is refused, and the relationships found go with the first.
  ASSERT_EQ(session->OperationResetConfigure(), ResultTypeOk);
  EXPECT_EQ(session->OperationResetConfigure(), ResultTypeNoOperationSet);
  EXPECT_EQ(session->OperationGetOriginalFoundRelationships(original), ResultTypeNoOperationSet);
  session->OperationPropagate({Ref(top)}, result);
  EXPECT_EQ(result, ResultTypeOk) << "a reset propagation may run again";
}

TEST_F(OperationLifeTest, EveryUpdateNotesTheSiblingFeatureTimeAlsoWhenItIsRefused) {
  InfoCollector& timers = session->GetInfoCollector();
  const auto noted = [&] {
    double seconds = 0;
    int count = 0;
    timers.GetGenericTimer(InfoCollectorType::kGYXUtilsFindRPFSiblingFeatures, seconds, count);
    return seconds;
  };
  // No elapsed time is negative, so a timer that no longer reads -1 was written by the call under
  // test. Zero would not do, as the noted time may itself be zero.
  constexpr double kUnset = -1;

  timers.SetGenericTimer(InfoCollectorType::kGYXUtilsFindRPFSiblingFeatures, kUnset);
  EXPECT_EQ(session->OperationUpdate(result), UpdateStatusSolveFailed);
  EXPECT_EQ(result, ResultTypeNoOperationSet);
  EXPECT_EQ(noted(), GetFeatureResolutionSeconds());

  timers.SetGenericTimer(InfoCollectorType::kGYXUtilsFindRPFSiblingFeatures, kUnset);
  // Without an operation the snap reports ResultTypeModelNotUpdated, where the plain update
  // reports ResultTypeNoOperationSet. The time is noted on both refusals.
  EXPECT_EQ(session->OperationSnapUpdate({}, nullptr, result), UpdateStatusSolveFailed);
  EXPECT_EQ(result, ResultTypeModelNotUpdated);
  EXPECT_EQ(noted(), GetFeatureResolutionSeconds());

  Select(top);
  ASSERT_EQ(SetLift(), ResultTypeOk);
  // Reset after the set, so the time noted has to come from within LiftTo.
  timers.SetGenericTimer(InfoCollectorType::kGYXUtilsFindRPFSiblingFeatures, kUnset);
  ASSERT_EQ(LiftTo(5), UpdateStatusUpdated) << result;
  EXPECT_EQ(noted(), GetFeatureResolutionSeconds());
}

TEST_F(OperationLifeTest, AStartedOperationRefusesTheFindOfGeometricRelationsAndKeepsItsMarks) {
  // Builds fresh inputs for each call, so the find after the clear does not depend on anything the
  // refused one left in them.
  const auto find = [&] {
    RelationFinderInputData from(session);
    from.AddEntity(nullptr, top);
    RelationFinderInputData to(session);
    to.AddEntity(nullptr, block.GetTag());
    return session->FindGeometricRelations(from, to);
  };
  Select(top);
  ASSERT_EQ(SetLift(), ResultTypeOk);
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  ASSERT_EQ(session->OperationStart(), ResultTypeOk);
  EXPECT_EQ(find(), ResultTypeNotSupported);

  // The refused find must leave the operation usable in both directions: forward by a step and an
  // update, and back to the start by the abort.
  ASSERT_EQ(session->OperationStepDragLinear({5, 3, 5}), ResultTypeOk);
  ASSERT_EQ(session->OperationUpdate(result), UpdateStatusUpdated) << result;
  EXPECT_NEAR(Volume(), 300, 1e-6);
  ASSERT_EQ(session->OperationAbort(), ResultTypeOk);
  EXPECT_NEAR(Volume(), 240, 1e-6) << "the abort still has the start to go back to";

  ASSERT_EQ(session->OperationClear(), ResultTypeOk);
  EXPECT_EQ(find(), ResultTypeOk) << "without an operation the find runs";
}

TEST_F(OperationLifeTest, TheOptionsOfAnOperationAreNamedByItsIndexWhileTheyLive) {
  EXPECT_EQ(session->OperationGetOptionsId(0, &result), kNullTag);
  EXPECT_EQ(result, ResultTypeNoOperationSet);

  auto* options = new OffsetFacesOptions(session);
  ASSERT_EQ(session->OperationSetDragOffsetValues({top}, options), ResultTypeOk);
  EXPECT_EQ(session->OperationGetOptionsId(0, &result), options->GetTag());
  EXPECT_EQ(result, ResultTypeOk);
  // With one operation set, 0 is the sole valid index, and -1 and 1 are its nearest neighbours on
  // either side.
  for (const int outside : {-1, 1}) {
    // Set back to Ok each time round, so that the second pass cannot succeed on the
    // ResultTypeBadInput left by the first.
    result = ResultTypeOk;
    EXPECT_EQ(session->OperationGetOptionsId(outside, &result), kNullTag) << outside;
    EXPECT_EQ(result, ResultTypeBadInput) << outside;
  }

  // The operation stays set after its options are destroyed, so index 0 is still valid: the answer
  // is a null tag with Ok, not ResultTypeBadInput. The pointer must not be used from here on.
  options->Destroy();
  EXPECT_EQ(session->OperationGetOptionsId(0, &result), kNullTag);
  EXPECT_EQ(result, ResultTypeOk) << "options that are gone are none";
}

TEST_F(OperationLifeTest, AnImmediateDragEndsOnlyAsTheKindItIs) {
  Relation* height = Relation::CreateBinary(session, RelationTypeDistance, Ref(top), Ref(bottom));
  EXPECT_EQ(session->DragRelationValueEnd(), ResultTypeNoImmediateDrag);
  ASSERT_EQ(session->DragRelationValueStart(height), ResultTypeOk);
  EXPECT_EQ(session->DragRelationValueStart(height), ResultTypeOperationInProgress);
  // A drag is under way but of another kind, hence ResultTypeFailure and not
  // ResultTypeNoImmediateDrag. The refused end leaves the drag in place.
  EXPECT_EQ(session->DragLinearEnd(), ResultTypeFailure);
  EXPECT_TRUE(session->IsOperationSet());

  // A second evaluation joins the first; two operations cannot end as one drag.
  Relation* wall = Relation::CreateBinary(session, RelationTypeDistance, Ref(side),
                                          Ref(FaceAt(block.GetTag(), {0, 3, 2})));
  ASSERT_EQ(session->OperationSetNewRelation(wall), ResultTypeOk);
  // The kind is right this time, and the end is refused because of the count: the wall's
  // evaluation has joined, so there are two operations. Both are still there afterwards.
  EXPECT_EQ(session->DragRelationValueEnd(), ResultTypeFailure);
  EXPECT_EQ(session->GetOperationsManager()->Count(), 2);
  EXPECT_EQ(session->Update(nullptr), UpdateStatusNothingToApply)
      << "a one-shot update leaves a set operation alone";
  EXPECT_EQ(session->GetOperationsManager()->Count(), 2);
}

// A drag by transform and a planar drag change the model at every step: the planar one steps by
// position, as a linear drag does. Each ends only as its own kind, and no step is taken after.
TEST_F(OperationLifeTest, ImmediateDragsByTransformAndInAPlaneMoveTheTopAtEveryStep) {
  Select(top);
  ASSERT_EQ(session->DragByTransformStart(), ResultTypeOk);
  EXPECT_EQ(session->DragByTransformStart(), ResultTypeOperationInProgress);
  TransformMatrix up = kIdentityMatrix;
  // Index 11 is the z translation of a matrix stored by rows, the fourth entry of the third row.
  // The top therefore goes from 4 to 6 and the volume to 360.
  up[11] = 2;
  EXPECT_EQ(session->DragByTransformStep(up, result), UpdateStatusUpdated) << result;
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_TRUE(IsValidSolid(block.GetTag(), 360));
  EXPECT_EQ(FaceAt(block.GetTag(), {5, 3, 6}), top);
  EXPECT_EQ(session->DragLinearEnd(), ResultTypeFailure);
  EXPECT_TRUE(session->IsOperationSet());
  ASSERT_EQ(session->DragByTransformEnd(), ResultTypeOk);
  EXPECT_FALSE(session->IsOperationSet());
  // A step without a drag fails twice over: the status says the solve failed, and `result` gives
  // the reason.
  EXPECT_EQ(session->DragByTransformStep(up, result), UpdateStatusSolveFailed);
  EXPECT_EQ(result, ResultTypeNoImmediateDrag);
  EXPECT_EQ(session->DragByTransformEnd(), ResultTypeNoImmediateDrag);

  // In the upright plane through the top's middle, the top follows the dragged point down.
  ASSERT_EQ(session->DragPlanarStart({5, 3, 6}, {1, 0, 0}, {5, 3, 6}), ResultTypeOk);
  // The planar drag takes up the model that the transform drag left, with the top at 6. Dragging
  // the point to z = 5 brings the volume from 360 down to 300.
  EXPECT_EQ(session->DragLinearStep({5, 3, 5}, result), UpdateStatusUpdated) << result;
  EXPECT_TRUE(IsValidSolid(block.GetTag(), 300));
  EXPECT_EQ(FaceAt(block.GetTag(), {5, 3, 5}), top);
  EXPECT_EQ(session->DragByTransformEnd(), ResultTypeFailure);
  EXPECT_EQ(session->DragLinearEnd(), ResultTypeFailure);
  EXPECT_EQ(session->DragPlanarEnd(), ResultTypeOk);
  EXPECT_EQ(session->DragLinearStep({5, 3, 6}, result), UpdateStatusSolveFailed);
  EXPECT_EQ(result, ResultTypeNoImmediateDrag);
  EXPECT_TRUE(IsValidSolid(block.GetTag(), 300));
}

TEST_F(OperationLifeTest, TheCurrentCacheTakesTheEditedFacesForPlainFacesAsOperationsJoin) {
  // The blend has radius 1 along the edge at x = 10, z = 4, so its axis runs at x = 9, z = 3. The
  // middle of its arc lies sqrt(0.5) out from the axis in both directions, at about (9.707,
  // 3.707), which is 0.293 in from each side.
  const double inset = 1 - std::sqrt(0.5);
  const Tag blended = MakeBlendedBlock(10, 6, 4, 1);
  const Tag blend = FaceAt(blended, {10 - inset, 3, 4 - inset});
  // With both its unders, the blend is offset as a face of its own.
  const std::vector<Tag> faces = {blend, FaceAt(blended, {5, 3, 4}), FaceAt(blended, {10, 3, 2})};
  ASSERT_EQ(session->OperationSetDragOffsetValues(faces, nullptr), ResultTypeOk);
  // Made after the operation was set, and primed with it at once: the count is 1 before anything
  // has been asked of the cache.
  ModelDataCache* current = session->MakeModelDataCache(/*makeCurrent=*/true);
  EXPECT_EQ(current->GetPrimedOperationCount(), 1);
  EXPECT_FALSE(session->EntityIsBlend(blend)) << "an offset face is edited as the face it is";

  Relation* height = Relation::CreateBinary(session, RelationTypeDistance, Ref(top), Ref(bottom));
  ASSERT_EQ(session->OperationSetNewRelation(height), ResultTypeOk);
  // The joining operation is added to the cache already in use, so the pointer stays the same
  // while the count goes from 1 to 2.
  EXPECT_EQ(session->GetModelDataCache(), current);
  EXPECT_EQ(current->GetPrimedOperationCount(), 2);

  ModelDataCache* other = session->MakeModelDataCache(/*makeCurrent=*/false);
  EXPECT_EQ(session->GetModelDataCache(), current);
  // Deleting a cache that is not the current one must leave the current one in place. A session
  // that forgot its current cache on every delete would fail the next line.
  session->DeleteModelDataCache(other);
  EXPECT_EQ(session->GetModelDataCache(), current);
  session->DeleteModelDataCache(current);
  EXPECT_EQ(session->GetModelDataCache(), nullptr) << "a deleted cache is current no more";
  EXPECT_FALSE(session->EntityIsBlend(blend)) << "a cache made for one question is primed too";
  ASSERT_EQ(session->OperationClear(), ResultTypeOk);
  // With the operation gone the same face counts as a blend again, so the earlier answers came
  // from the offset and not from a blend that was not recognised.
  EXPECT_TRUE(session->EntityIsBlend(blend));
}

TEST_F(OperationLifeTest, OneCacheServesTheWholeSearchForMissedRelationships) {
  session->GetGeometricFindOptions()->SetGeometricFindAlgorithm(
      GeometricFindAlgorithmEquivalenceClassBased);
  const Tag blended = MakeBlendedBlock(10, 6, 4, 1);
  Select(FaceAt(blended, {5, 3, 4}));
  ASSERT_EQ(session->OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}), ResultTypeOk);
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  // The search must start without a current cache. Otherwise it could use that one, and the count
  // below would say nothing about the caches it makes itself.
  ASSERT_EQ(session->GetModelDataCache(), nullptr);

  const auto* options = new MissedRelationshipsOptions(session);  // The session owns it.
  std::vector<MissedRelationshipDataUnit> missed;
  const int deleted = session->TestGetModelDataCacheResetCount();
  session->OperationGetMissedRelationships(options, missed, result);
  EXPECT_EQ(result, ResultTypeOk);
  // Exactly one more deletion: a cache made and dropped for each question within the search would
  // raise the count further.
  EXPECT_EQ(session->TestGetModelDataCacheResetCount(), deleted + 1);
  EXPECT_EQ(session->GetModelDataCache(), nullptr) << "the search's cache goes with it";
}

// A snap may state its condition on geometry made for it after the step: the top takes the distance
// from the point, and the point goes with the condition, no longer counted among what the session
// made.
TEST_F(OperationLifeTest, GeometryMadeOnlyForASnapGoesWithIt) {
  Select(top);
  ASSERT_EQ(SetLift(), ResultTypeOk);
  ASSERT_EQ(LiftTo(5), UpdateStatusUpdated) << result;
  const Tag point = session->CreatePoint({5, 3, 7}, result);
  ASSERT_NE(point, kNullTag) << result;
  ASSERT_TRUE(session->IsCreatedGeometry(point));
  // A relation holds within one part.
  ZELMOBody owner = GetOwningBody(point);
  // The move has to come before the relation is created, since the relation ties the point to the
  // block's top. `owner` names the body that the point leaves.
  ASSERT_TRUE(utils.GeomMoveToBody(point, block, &owner, true));
  Relation* distance = Relation::Create(session, RelationTypeDistance,
                                        std::vector<ReferenceBase*>{Ref(top), Ref(point)}, &result);
  ASSERT_NE(distance, nullptr) << result;
  // The top stands at 5 and the point at 7, 2 apart. Asking for 1 makes the snap lift the top to
  // 6, which gives the 360 checked below.
  distance->SetValue(1);
  std::vector<SnappingConditionStatus> statuses;
  EXPECT_EQ(session->OperationSnapUpdate({distance}, &statuses, result), UpdateStatusUpdated)
      << result;
  EXPECT_THAT(statuses, testing::ElementsAre(SnappingConditionStatusSnapped));
  EXPECT_NEAR(Volume(), 360, 1e-6);
  // After the snap the point's tag names no entity, so it serves for queries like these two and
  // not for further modelling.
  EXPECT_FALSE(utils.IsEntity(point));
  EXPECT_FALSE(session->IsCreatedGeometry(point));
}

}  // namespace
}  // namespace ZELMOUNIT017
