// The life of a session, its undo state and its settings.

#include "configure/framework/configure_options.h"
#include "foundation/tag_manager.h"
#include "io/info_collector.h"
#include "io/unit_access_data.h"
#include "kernel/kernel_guards.h"
#include "model/parts/part.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "model/selection_manager.h"
#include "options/geometric_find_options.h"
#include "support/engine/session_test.h"
#include "support/scratch.h"
#include "toolkit/feature_parameters.h"
#include "zelmo/geometric_find_data.h"
#include "zelmo/interface_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

// Adds two helpers to the session fixture: one reads the groups on a body, which show whether
// sessions have left records there, and one makes a rule that any test can use as an extra object.
class InteractionTest : public SessionTest {
 protected:
  std::vector<Tag> GroupsOf(const ZELMOBody& body) {
    std::vector<Tag> groups;
    body.GetGroups(groups);
    return groups;
  }
  // The outcome goes into the fixture's result, so a call overwrites what an earlier one left
  // there.
  Rule* HoldStill(Tag face) {
    return Rule::Create(session, {Ref(face)}, RuleTypeDoNotMove, RuleStateApply, {}, false, true,
                        result);
  }
};

TEST_F(InteractionTest, LeavesNothingBehindAndSparesAnotherSessionOnTheSameBody) {
  // The second session refers to the same face, so clearing up after the first must tell its own
  // records on the body from those of the other.
  auto* other = new Interaction(Version_17_03);
  Reference* theirs = Reference::Create(other, top);
  Instance* instance = Instance::Create(session, Part::Create(session, {block}));
  const Tag mark = session->CreateMark();
  // Tags are noted while the objects live, because the pointers are of no use after the session
  // has gone. They cover one of each kind: session, mark, reference, relation and rule.
  const Tag tags[] = {
      session->GetTag(), mark, Ref(top, instance)->GetTag(),
      Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom))->GetTag(),
      HoldStill(side)->GetTag()};
  Select(top);
  Ref(side)->Destroy();  // Only the history still holds it.
  EXPECT_THAT(FaultsOf(session), IsEmpty());
  const Tag partition = session->GetZELMOPartition();

  // The fixture's pointer is set to null before the object is destroyed, so nothing can reach the
  // dead session through it.
  std::exchange(session, nullptr)->Destroy();

  for (Tag tag : tags) EXPECT_FALSE(utils.AppItemIs(tag));
  // The tag must be forgotten in both registries, or a later lookup would return a pointer to a
  // destroyed session.
  EXPECT_EQ(TagManager::FindInteractionFromTag(tags[0]), nullptr);
  EXPECT_EQ(ZELMO::InterfaceManager::FindInterface(tags[0]), nullptr);
  // Deleting the partition fails because it has already gone with its session.
  EXPECT_FALSE(utils.PartitionDelete(partition));
  // The group that is left belongs to the other session, and it goes when that session does.
  EXPECT_THAT(GroupsOf(block), SizeIs(1));
  EXPECT_THAT(FaultsOf(theirs), IsEmpty());
  other->Destroy();
  EXPECT_THAT(GroupsOf(block), IsEmpty());
}

// Uses a plain test instead of the fixture, so no kernel is started. A session must still be
// constructed and destroyed, but it gets no tag and is not counted.
TEST(InteractionWithoutKernel, HasNoTagAndIsNotRegistered) {
  auto* session = new Interaction(Version_17_03);
  EXPECT_EQ(session->GetTag(), kNullTag);
  EXPECT_EQ(TagManager::GetThisUnitInteractionCount(), 0);
  session->Destroy();
}

TEST_F(InteractionTest, UndoAndRedoTakeListsSelectionIdsAndKernelRecordsTogether) {
  Reference* kept = Ref(bottom);
  // Ids are given out from 1, so the first reference shows where the counter must return after the
  // undo.
  EXPECT_EQ(kept->GetId(), 1);
  const Tag before = session->CreateMark();
  Relation* relation = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), kept);
  Select(top);
  const int lastId = session->GetLastEntityId();
  const Tag after = session->CreateMark();
  HoldStill(side);  // Never marked, so lost with the first roll.

  // One roll has to take back every kind of state together: the reference to top, the relation,
  // the selection, the id counter and the kernel's records. The group of the kept reference
  // remains.
  session->RollToMark(before);
  EXPECT_THAT(session->GetReferencesInMapOrder(), ElementsAre(kept));
  EXPECT_THAT(session->GetRelations(), IsEmpty());
  EXPECT_TRUE(session->IsSelectionEmpty());
  EXPECT_EQ(session->GetLastEntityId(), 1);
  EXPECT_THAT(GroupsOf(block), SizeIs(1));
  EXPECT_THAT(FaultsOf(session), IsEmpty());

  // Rolling to a later mark is the redo. The comparison is by pointer, so the relation that
  // returns is the same object and pointers held from before the undo are good again.
  session->RollToMark(after);
  EXPECT_THAT(session->GetRelations(), ElementsAre(relation));
  EXPECT_THAT(session->GetRules(), IsEmpty());
  EXPECT_TRUE(session->GetSelectionManager().IsSelectedEntity(top));
  // The counter must move forward again too, or a new object could be given an id that a restored
  // one already has.
  EXPECT_EQ(session->GetLastEntityId(), lastId);
  EXPECT_THAT(FaultsOf(session), IsEmpty());
}

// The debug records are not undoable: an undo copy holds an empty one, and rolling to a mark
// neither brings back nor empties the session's own.
TEST_F(InteractionTest, TheDebugRecordsStayOutOfTheUndoCopyAndOutlastARoll) {
  // The reference is taken once and read again after the roll, so the records must also stay at
  // the same address.
  UnitAccessData& records = session->GetUnitAccessData();
  records.fixedPlates = {top};
  const Tag mark = session->CreateMark();
  records.fixedPlates.push_back(side);
  // A value other than the one it holds, so that the roll has the session to restore.
  session->SetMergeFaces(!session->GetMergeFaces());
  // The copy belongs to the caller, so the smart pointer deletes it at the end of the test.
  const std::unique_ptr<RollableEntity> copy(session->CreateRollbackCopy());
  const auto* held = dynamic_cast<Interaction*>(copy.get());
  ASSERT_NE(held, nullptr);
  EXPECT_THAT(held->GetUnitAccessData().fixedPlates, IsEmpty());
  session->RollToMark(mark);
  EXPECT_THAT(records.fixedPlates, ElementsAre(top, side));
}

TEST_F(InteractionTest, SettingsCallbacksAndOptionsRollButThePlainOnesDoNot) {
  // The callback does nothing; it only gives the session a non-null pointer that the roll must
  // take away.
  const auto callback = [](int, int, int, int&, int&, ResultType&) {};
  const Tag mark = session->CreateMark();
  session->SetMergeFaces(true);
  EXPECT_EQ(session->SetConnectorAxisType(ConnectorAxisTypeDefault), ResultTypeBadInput);
  bool isAtMark = false;
  // The session counts as being at the mark for as long as nothing has changed since, which is how
  // the two calls above are shown to have left no trace.
  session->GetCurrentMark(isAtMark);
  EXPECT_TRUE(isAtMark) << "Neither an equal value nor a refused one is a change";
  session->ResetObjectActionReceived();
  // Setting the value it already has is a report here, unlike the merge setting above, so the flag
  // is no proof that a value differs.
  EXPECT_EQ(session->SetStepFaceType(session->GetStepFaceType()), ResultTypeOk);
  EXPECT_TRUE(session->GetObjectActionReceived())
      << "the general step face type is told to the undo history on every call";

  session->SetModellingTolerance(1e-5);
  session->SetFeatureProcedureCallback(callback);
  // The value is stored, but the getter answers true only once the second algorithm is chosen as
  // well. This is why the same question gives false and then true without another call to the
  // setter.
  session->SetAutoRelaxOverdefined(true);
  EXPECT_FALSE(session->GetAutoRelaxOverdefined());
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  EXPECT_TRUE(session->GetAutoRelaxOverdefined());
  // These two settings are held outside the undo state: both are set after the mark and both are
  // still false after the roll.
  session->SetSolverOverDefinedRegionsUsingAPI(false);
  session->TrackingSetTrackChanges(false);

  session->RollToMark(mark);
  // The tolerance returns to the session's starting value of 1e-6, and the callback and the
  // algorithm go back with it.
  EXPECT_EQ(session->GetModellingTolerance(), 1e-6);
  EXPECT_EQ(session->GetFeatureProcedureCallback(), nullptr);
  EXPECT_EQ(session->GetConfigureOptions()->GetConfigureAlgorithm(), ConfigureAlgorithm1);
  EXPECT_FALSE(session->IsSolverOverdefinedRegionsUsingAPI());
  EXPECT_FALSE(session->TrackingGetTrackChanges());
}

TEST_F(InteractionTest, FindLevelsAreCopiedUpToTheFirstThatIsRefused) {
  constexpr auto kPlane = GeometricFindGeometryTypePlane;
  ZELMO::GeometricFindData data;
  data.SetFindLevel(GeometricFindRelationshipTypeIdentical, kPlane, GeometricFindLevelAll);
  data.SetFindLevel(GeometricFindRelationshipTypeSameAxis, kPlane, GeometricFindLevelAll);
  // One level in the middle is marked as not supported, with a valid one after it, to see how far
  // the copying gets.
  data.SetFindLevel(GeometricFindRelationshipTypeTangent, kPlane, GeometricFindLevelNotSupported);
  data.SetFindLevel(GeometricFindRelationshipTypeOffset, kPlane, GeometricFindLevelAll);
  session->SetGeometricFindData(data, result);
  EXPECT_EQ(result, ResultTypeFailure);

  // The same object is overwritten with the session's own levels, so the checks below read what
  // the session accepted and not what was asked for.
  session->CopyFindLevelsToData(data, result);
  EXPECT_EQ(data.GetFindLevel(GeometricFindRelationshipTypeIdentical, kPlane),
            GeometricFindLevelAll);
  EXPECT_EQ(data.GetFindLevel(GeometricFindRelationshipTypeSameAxis, kPlane),
            GeometricFindLevelNotSupported);
  // Offset was asked for in full but is still at none. A failed call can thus leave some levels
  // set and others not, and a caller must not take failure to mean that nothing changed.
  EXPECT_EQ(data.GetFindLevel(GeometricFindRelationshipTypeOffset, kPlane), GeometricFindLevelNone);
}

TEST_F(InteractionTest, ADestroyedReferenceIsForgottenEverywhereUntilUndone) {
  Reference* plane = Ref(session->CreatePlane({}, Dir::ZAxis(), result));
  session->GetGeometricFindOptions()->SetSymmetryPlanes({plane});
  // The plane is listed twice, so removing just the first match would leave an entry behind.
  session->GetConfigureOptions()->SetPrinciplePlanes({plane, plane});
  session->AddCallbackCreatedObject(plane);
  Select(plane->GetEntityTag());
  const Tag mark = session->CreateMark();

  // The reference is held in four places: two sets of options, the list of objects made in
  // callbacks, and the selection. Each must let go of it now.
  plane->Destroy();
  EXPECT_THAT(session->GetGeometricFindOptions()->GetSymmetryPlanes(), IsEmpty());
  EXPECT_THAT(session->GetConfigureOptions()->GetPrinciplePlanes(), IsEmpty());
  EXPECT_TRUE(session->IsSelectionEmpty());
  // The list of callback objects must have dropped the plane as well, or this call would destroy
  // it a second time.
  session->DestroyCallbackCreatedObjects();

  session->RollToMark(mark);
  // The pointer may be used again because the undo revives the same object, and the options refer
  // to it once more.
  EXPECT_TRUE(session->IsFindOptionsReferenceEntity(plane->GetEntityTag()));
  EXPECT_FALSE(session->IsSelectionEmpty());
}

TEST_F(InteractionTest, BulkDestructionPassesOverWhatHasGoneWithAnEarlierObject) {
  session->DisableRollback();  // So that the objects die at once.
  Instance* instance = Instance::Create(session, block);
  Reference* placed = Ref(top, instance);
  // Read now, because the reference will be deleted together with its instance.
  const Tag placedTag = placed->GetTag();
  // Destroying the instance takes its reference with it, so the second and third pointers are both
  // dead when their turn comes. The call has to recognise this without reading through them.
  std::vector<TaggedEntity*> objects = {instance, placed, instance};
  session->DestroyObjects(objects);
  EXPECT_EQ(session->GetTagManager()->GetNumTaggedEnts(), 0);
  EXPECT_FALSE(utils.AppItemIs(placedTag));
}

TEST_F(InteractionTest, FreeGeometryIsMadeOutsideTheOwnPartitionAndRollsBack) {
  {
    // While the guard lives the session's own partition is current, and free geometry is refused
    // there. The scope ends before the line is made, which brings back the partition that was
    // current before.
    const CurrentPartitionGuard own(session->GetZELMOPartition());
    EXPECT_EQ(session->CreatePoint({}, result), kNullTag);
    EXPECT_EQ(result, ResultTypeWrongPartition);
  }
  const Tag line = session->CreateLine({}, Dir::XAxis(), result);
  const Tag mark = session->CreateMark();
  const Tag point = session->CreatePoint({1, 2, 3}, result);
  // The new line takes the old one's place in the list after the mark, so the roll must put the
  // original back and not merely shorten the list.
  session->ReplaceCreatedGeometry(line, session->CreateLine({}, Dir::YAxis(), result));

  session->RollToMark(mark);
  EXPECT_FALSE(utils.IsEntity(point));
  EXPECT_THAT(session->GetCreatedGeometries(), ElementsAre(line));

  std::vector<Tag> bodies, edges;
  // The interval from 1 to 4 along the line gives one edge of length 3.
  ASSERT_TRUE(session->CreateWireBodies({line}, {{1, 4}}, nullptr, bodies, edges));
  double length = 0;
  utils.EdgeGetLength(edges.at(0), length);
  EXPECT_DOUBLE_EQ(length, 3);
  // Geometry that has gone into a wire body no longer counts as free, so it leaves the session's
  // list.
  EXPECT_THAT(session->GetCreatedGeometries(), IsEmpty());
}

TEST_F(InteractionTest, WithoutAnOperationEachCallOfTheLifeCycleSaysSo) {
  EXPECT_FALSE(session->OperationConfigure(result));
  EXPECT_EQ(result, ResultTypeNoOperationSet);
  // Even a refused update tells the timers how long features took to resolve.
  constexpr auto kFeatures = InfoCollectorType::kGYXUtilsFindRPFSiblingFeatures;
  // Reads the timer's total anew at each call, so it shows what the latest update has written.
  const auto featureSeconds = [&] {
    double seconds = 0;
    int count = 0;
    session->GetInfoCollector().GetGenericTimer(kFeatures, seconds, count);
    return seconds;
  };
  for (const bool snap : {false, true}) {
    // A false reading is planted first, so the check below fails unless the update writes the
    // timer itself.
    session->GetInfoCollector().SetGenericTimer(kFeatures, 123);
    EXPECT_EQ(snap ? session->OperationSnapUpdate({}, nullptr, result)
                   : session->OperationUpdate(result),
              UpdateStatusSolveFailed);
    // Both kinds of update report a failed solve, but their result codes differ: only the plain
    // update says that no operation is set.
    EXPECT_EQ(result, snap ? ResultTypeModelNotUpdated : ResultTypeNoOperationSet);
    EXPECT_EQ(featureSeconds(), GetFeatureResolutionSeconds()) << snap;
  }
  Vec direction;
  // The braces run the five calls from left to right before the loop begins, and each must fail by
  // itself without setting up an operation for the next.
  for (ResultType code :
       {session->OperationStart(), session->OperationAbort(), session->OperationResetConfigure(),
        session->OperationStepDragLinear({}), session->OperationGetDragDirection(direction)}) {
    EXPECT_EQ(code, ResultTypeNoOperationSet);
  }
  session->OperationPropagate({Ref(top)}, result);
  EXPECT_EQ(result, ResultTypeNotSupported) << "Algorithm 1 does not propagate";
  EXPECT_EQ(session->DragLinearEnd(), ResultTypeNoImmediateDrag);
  // Nothing is selected in this test, and a drag needs something to move.
  EXPECT_EQ(session->DragPlanarStart({}, {0, 0, 1}, {}), ResultTypeEmptySelection);
  EXPECT_EQ(session->OperationSetNewRelation(nullptr), ResultTypeFailure);
  // None of the refused calls may leave a half-made operation behind.
  EXPECT_FALSE(session->IsOperationSet());
}

TEST_F(InteractionTest, ClearingDestroysWhatConfigureMadeButNotTheApplicationsRules) {
  Rule* own = HoldStill(top);
  // Taking away the application's mark makes this rule count as one that configuring made, so it
  // should be cleared while the other stays.
  HoldStill(bottom)->SetIsApplicationDefined(false);
  session->AddCallbackCreatedObject(Relation::CreateUnary(session, RelationTypeFixed, Ref(side)));
  // Clearing succeeds although no operation was ever set, and it still removes the leftovers.
  EXPECT_EQ(session->OperationClear(), ResultTypeOk);
  EXPECT_THAT(session->GetRules(), ElementsAre(own));
  EXPECT_THAT(session->GetRelations(), IsEmpty());
}

TEST_F(InteractionTest, ALateRuleIsListedApartAndStillLeavesItsListWhenDestroyed) {
  Rule* early = HoldStill(bottom);
  Select(top);
  // The late rule needs a configured operation to join, so a drag of the selected top face is set
  // and configured first.
  ASSERT_EQ(session->OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}), ResultTypeOk);
  ASSERT_TRUE(session->OperationConfigure(result));
  Rule* late = Rule::CreateLateRule(session, {Ref(side)}, RuleTypeDoNotMove, {}, result);
  ASSERT_TRUE(late);
  EXPECT_THAT(session->GetLateRules(), ElementsAre(late));
  // The late rule must not show among the ordinary ones; code that walks only that list will not
  // see it.
  EXPECT_THAT(session->GetRules(), ElementsAre(early));

  // Destroying it has to search the late list, and the early rule must not be touched by that.
  late->Destroy();
  EXPECT_THAT(session->GetLateRules(), IsEmpty());
  EXPECT_THAT(session->GetRules(), ElementsAre(early));
  // Ends the operation, so that the test does not finish with one still set.
  session->OperationClear();
}

TEST_F(InteractionTest, AFileThatHoldsNoSessionMakesNone) {
  const ScratchFile file("empty_journal.xml");
  // The file is well formed and has the expected root element, but no session inside, so the
  // failure comes from the missing content and not from the reading.
  file.Write("<ZELMOJournal></ZELMOJournal>");
  // The count is taken before any load and compared at the end, so a session begun and given up on
  // the way would show.
  const int live = TagManager::GetThisUnitInteractionCount();
  std::vector<Interaction*> all;
  Interaction::CreateMultipleFromFile(Version_17_03, file.Path(), all, result);
  EXPECT_EQ(result, ResultTypeFailure);
  EXPECT_THAT(all, IsEmpty());
  // What the caller held already is no success of this load.
  all.push_back(session);
  // Success must be judged by what this load adds, not by whether the list is empty. The caller's
  // own entry is also left in place.
  Interaction::CreateMultipleFromFile(Version_17_03, file.Path(), all, result);
  EXPECT_EQ(result, ResultTypeFailure);
  EXPECT_THAT(all, ElementsAre(session));
  EXPECT_EQ(Interaction::CreateFromFile(Version_17_03, file.Path(), result), nullptr);
  EXPECT_EQ(result, ResultTypeFailure);
  EXPECT_EQ(TagManager::GetThisUnitInteractionCount(), live);
}

TEST_F(InteractionTest, TestAttributesAreWrittenWhenTheLastNamedSessionGoes) {
  const ScratchFile file("attributes.xml");
  ZELMO::StaticSettings& settings = ZELMO::StaticData::Settings();
  // The file name and the test name are set before the two sessions are made, because a session
  // takes its hold on the collector when it is created.
  settings.testAttributeExportFilename = file.Path();
  settings.currentTestName = "Named";
  auto* first = new Interaction(Version_17_03);
  auto* second = new Interaction(Version_17_03);
  // The repeated "a" is dropped, so the list is written as a,b in the order of first appearance.
  for (const char* text : {"a", "b", "a"}) Interaction::InsertListTestAttribute("Kinds", text);

  std::exchange(session, nullptr)->Destroy();  // Older than the collector, so it has no hold.
  first->Destroy();
  // The second session still holds the collector, so nothing has been written yet.
  EXPECT_FALSE(file.Exists());
  second->Destroy();

  const std::string text = file.Read();
  // The count is 2, not 3: the fixture's session was made before the test had a name.
  EXPECT_THAT(text, HasSubstr(R"(<Attribute Label="InteractionCount" DataType="int">2</)"));
  EXPECT_THAT(text, HasSubstr(R"(<Attribute Label="Kinds" DataType="list">a,b</)"));
  EXPECT_FALSE(Interaction::IsTestAttributeCollectorActive());
}

// A label holds the kind of its last value: an increment of another kind changes nothing, an
// insert replaces whatever was there. Each value is written in its kind's own form.
TEST_F(InteractionTest, TestAttributesKeepTheKindOfTheirLastValueAndAreWrittenInItsForm) {
  EXPECT_EQ(Interaction::IncrementTestAttribute("Count"), 0);  // No test named, no collector.
  EXPECT_FALSE(Interaction::IsTestAttributeCollectorActive());

  const ScratchFile file("kinds.xml");
  ZELMO::StaticSettings& settings = ZELMO::StaticData::Settings();
  settings.testAttributeExportFilename = file.Path();
  settings.currentTestName = "Kinds";
  // Passing is set to false, which the file reports the other way round, as Failing with the value
  // true.
  settings.currentTestIsPassing = false;
  auto* named = new Interaction(Version_17_03);
  EXPECT_EQ(Interaction::IncrementTestAttribute("Count"), 1);
  EXPECT_EQ(Interaction::IncrementTestAttribute("Count"), 2);
  // The insert turns the number 2 into a text. The increment that follows returns 0 and leaves the
  // text alone, as the file shows further down.
  Interaction::InsertTestAttribute("Count", "many");
  EXPECT_EQ(Interaction::IncrementTestAttribute("Count"), 0);
  // A new label starts from zero, so the first increment returns its own amount. Both 0.5 and 0.25
  // are exact in binary, so the sum is exactly 0.75.
  EXPECT_DOUBLE_EQ(Interaction::IncrementTestAttribute("Share", 0.5), 0.5);
  EXPECT_DOUBLE_EQ(Interaction::IncrementTestAttribute("Share", 0.25), 0.75);
  Interaction::InsertTestAttribute("Big", 1234567.0);
  Interaction::InsertTestAttribute("Flag", false);
  // Adding to a list under a label that holds a truth value drops that value and starts a new list
  // with this one entry.
  Interaction::InsertListTestAttribute("Flag", "a");
  named->Destroy();

  const std::string text = file.Read();
  EXPECT_THAT(text, HasSubstr(R"(<TestData TestName="Kinds")"));
  EXPECT_THAT(text, HasSubstr(R"(<Attribute Label="Failing" DataType="bool">true</)"));
  EXPECT_THAT(text, HasSubstr(R"(<Attribute Label="Count" DataType="String">many</)"));
  EXPECT_THAT(text, HasSubstr(R"(<Attribute Label="Share" DataType="double">0.75</)"));
  // Numbers are written with six significant digits, so 1234567 loses its last digit and appears
  // in exponent form.
  EXPECT_THAT(text, HasSubstr(R"(<Attribute Label="Big" DataType="double">1.23457e+06</)"));
  EXPECT_THAT(text, HasSubstr(R"(<Attribute Label="Flag" DataType="list">a</)"));
  // Failing stands before Big although it comes later in the alphabet, so the labels are not
  // simply sorted: the test's own outcome comes ahead of this collected value.
  EXPECT_LT(text.find(R"(Label="Failing")"), text.find(R"(Label="Big")"));
}

}  // namespace
}  // namespace ZELMOUNIT017
