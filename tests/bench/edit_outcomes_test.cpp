/*
 * Checks how the lines and exit statuses of child processes become one outcome for each edit of a
 * part, without starting a child. Text lines and made-up wait statuses go into a PartRun through
 * Hear and Ended, its Reports come out, and a Tally turns them into counts, a verdict and a
 * summary line. The functions that word a refusal, compare faces and weigh two opinions of a body
 * are tested on plain values. Order matters: "edits N" comes before the lines of the edits, and
 * Ended closes one child before the next is heard.
 */
#include "engine/edit_outcomes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

constexpr int kEstimate = 5;  // The edits that a part that is not read is given.

// How one child ended: what it wrote, then its status, or killed when it outlived the limit.
struct Child {
  std::vector<std::string> lines;
  // A raw wait status, not an exit code; left at 0 it means a clean exit with code 0.
  int status = 0;
  bool timedOut = false;
};

// W_EXITCODE puts the exit code in the high byte and the signal in the low one, as wait reports
// them: Exited(4) is 0x0400 and Signalled(SIGSEGV) is 0x000b.
int Exited(int code) { return W_EXITCODE(code, 0); }
int Signalled(int signal) { return W_EXITCODE(0, signal); }

// An "end" line holds the edit's index, the number of its outcome, two more figures, the
// milliseconds of the edit and of its checks, and the reason, where "-" stands for none. Here edit
// 0 succeeded in 1.5 ms and was checked in 4.0 ms. A detail may follow the reason.
const std::string kOk = "end 0 0 6 6 1.5 4.0 -";

// The part as the children told it, one after another while another is wanted.
PartRun Hear(const std::vector<Child>& children, int estimate = kEstimate) {
  PartRun run("part", [estimate] { return estimate; });
  for (const Child& child : children) {
    // Asked before each child and once more after the last, so a case must list exactly as many
    // children as the run wants: one too many fails here, one too few fails after the loop.
    EXPECT_TRUE(run.WantsChild());
    for (const std::string& line : child.lines) run.Hear(line, false);
    // Comes after the child's lines, because they decide what the status means: SIGABRT after
    // "begin 0" is a crash of edit 0, but with no "edits" line before it the part counts as
    // unread.
    run.Ended(child.status, child.timedOut);
  }
  EXPECT_FALSE(run.WantsChild());
  return run;
}

std::vector<Outcome> OutcomesOf(const PartRun& run) {
  std::vector<Outcome> outcomes;
  for (const Report& r : run.Reports()) outcomes.push_back(r.outcome);
  return outcomes;
}

Tally TallyOf(const std::vector<Outcome>& outcomes) {
  Tally tally;
  // Sets the outcome alone and leaves the other members at their defaults, so such a tally is good
  // for counts and for passing, not for reasons or sums of time.
  for (Outcome o : outcomes) tally.Add({.outcome = o});
  return tally;
}

struct Case {
  const char* what;
  // In the order they run; a later child takes up the edits that the one before it left.
  std::vector<Child> children;
  std::vector<Outcome> outcomes;
  const char* fault;   // Part of it; empty when every edit was tried.
  const char* reason;  // Of the last report.
  int estimate = kEstimate;
};

using enum Outcome;

// How far a child got decides the outcomes. In the crash case the first child ends edit 0, begins
// edit 1 and dies, so edit 1 is kCrashed and another child is wanted; that one exits with 4 before
// beginning anything, so edit 2 is kStopped and "1 of 3 edits left" is the fault. A child that
// ends before beginning any edit is not followed by another. Without an "edits" line the estimate
// gives the number of kUnread reports, and an estimate of 0 still gives one.
const Case kCases[] = {
    {"every edit runs",
     {{{"edits 2", kOk, "end 1 1 6 6 2.0 4.0 no-way"}}},
     {kSucceeded, kRefused},
     "",
     "no-way"},
    {"the engine cannot be had once the part is read",
     {{{"edits 3"}, Exited(4)}},
     {kStopped, kStopped, kStopped},
     "stopped before its edits: exit-4",
     "exit-4"},
    {"a signal before the first edit",
     {{{"edits 2"}, Signalled(SIGSEGV)}},
     {kStopped, kStopped},
     "stopped before its edits: signal-11",
     "signal-11"},
    {"a hang before the first edit",
     {{{"edits 2"}, Signalled(SIGKILL), true}},
     {kStopped, kStopped},
     "stopped before its edits: time-limit",
     "time-limit"},
    {"a clean end with edits left",
     {{{"edits 3", kOk}}},
     {kSucceeded, kStopped, kStopped},
     "stopped with 2 of 3 edits left: exit-0",
     "exit-0"},
    {"the next child stops after a crash, keeping what was done",
     {{{"edits 3", "begin 0 drag", kOk, "begin 1 drag"}, Signalled(SIGSEGV)},
      {{"edits 3"}, Exited(4)}},
     {kSucceeded, kCrashed, kStopped},
     "stopped with 1 of 3 edits left: exit-4",
     "exit-4"},
    {"a crash and a hang, each followed by the next edit",
     {{{"edits 3", "begin 0 drag"}, Signalled(SIGABRT)},
      {{"edits 3", "begin 1 drag"}, Signalled(SIGKILL), true},
      {{"edits 3", "end 2 0 6 6 1.0 4.0 -"}}},
     {kCrashed, kHung, kSucceeded},
     "",
     ""},
    {"a part that is not one solid",
     {{{"unread 2 solids"}}},
     std::vector<Outcome>(kEstimate, kUnread),
     "not read: 2 solids",
     ""},
    {"an end before the part is read",
     {{{}, Signalled(SIGABRT)}},
     std::vector<Outcome>(kEstimate, kUnread),
     "not read: stopped reading with signal-6",
     ""},
    {"a part not read whose file shows nothing to edit",
     {{{"unread no solid"}}},
     {kUnread},
     "not read: no solid",
     "",
     0},
    {"a part with nothing to edit", {{{"edits 0"}}}, {}, "", ""},
};

TEST(PartRunTest, CountsEachEditOnceHoweverItsChildEnded) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const PartRun run = Hear(c.children, c.estimate);
    EXPECT_THAT(OutcomesOf(run), ElementsAreArray(c.outcomes));
    // An empty fault is compared for equality in the other branch, since HasSubstr("") would match
    // any text.
    if (*c.fault) {
      EXPECT_THAT(run.Fault(), HasSubstr(c.fault));
      EXPECT_GT(TallyOf(OutcomesOf(run)).Faults(), 0);  // So the algorithm cannot pass.
    } else {
      EXPECT_EQ(run.Fault(), "");
    }
    // A part with no edits has no reports, and back() on an empty vector is undefined.
    if (!run.Reports().empty()) {
      EXPECT_EQ(run.Reports().back().reason, c.reason);
    }
  }
}

// A child that goes on after a hang reads the part and judges it whole again before its first
// edit: it has the time of reading until it has said its edits, not that of an edit.
TEST(PartRunTest, GivesEachChildItsReadingBeforeTheTimeOfAnEdit) {
  PartRun run("part", [] { return kEstimate; });
  EXPECT_FALSE(run.ChildHasRead());
  run.Hear("edits 3", false);
  EXPECT_TRUE(run.ChildHasRead());
  run.Hear("begin 0 drag", false);
  run.Ended(Signalled(SIGKILL), true);
  // What is known of the part outlives the child that told it, while ChildHasRead starts again at
  // false for the next child.
  EXPECT_TRUE(run.KnowsItsEdits());
  EXPECT_FALSE(run.ChildHasRead());
  run.Hear("edits 3", false);
  EXPECT_TRUE(run.ChildHasRead());
}

// The refused edit counts as well as the one that succeeded: 1.5 + 2.0 = 3.5 ms of editing and
// 20.0 + 30.5 = 50.5 ms of checks. Edit 2 hung without an "end" line, so it adds nothing to either
// sum.
TEST(PartRunTest, AddsUpTheTimesOfTheEditsAndOfTheirChecks) {
  const PartRun run =
      Hear({{{"edits 3", "end 0 0 6 6 1.5 20.0 -", "end 1 1 6 6 2.0 30.5 no-way", "begin 2 drag"},
             Signalled(SIGKILL),
             true}});
  Tally tally;
  for (const Report& r : run.Reports()) tally.Add(r);
  EXPECT_DOUBLE_EQ(tally.editMilliseconds, 3.5);
  EXPECT_DOUBLE_EQ(tally.checkMilliseconds, 50.5);
}

TEST(PartRunTest, NextChildBeginsAfterTheEditThatCrashed) {
  PartRun run("part", [] { return kEstimate; });
  for (const char* line : {"edits 4", "begin 0 drag", "end 0 0 6 6 1.0 4.0 -", "begin 1 drag"}) {
    run.Hear(line, false);
  }
  // Ended returns the text to print for the edit that was begun and not ended, as Hear does for
  // one that ended.
  EXPECT_THAT(run.Ended(Signalled(SIGSEGV), false), HasSubstr("crashed signal-11"));
  EXPECT_TRUE(run.WantsChild());
  // Edit 0 is done and edit 1 crashed, so the next child skips both; trying edit 1 again could
  // crash each child in turn and never reach edits 2 and 3.
  EXPECT_EQ(run.First(), 2);
}

// Before any child has told the number of edits, the estimate stands in for it: 5 gives five
// stopped reports, and 0 still gives one, so the part does not vanish from the totals.
TEST(PartRunTest, CannotStartStopsWhatIsLeftOrTheEstimate) {
  PartRun before("part", [] { return kEstimate; });
  before.CannotStart("no-pipe");
  EXPECT_EQ(OutcomesOf(before), std::vector<Outcome>(kEstimate, kStopped));
  PartRun noEstimate("part", [] { return 0; });
  noEstimate.CannotStart("no-pipe");
  EXPECT_THAT(OutcomesOf(noEstimate), ElementsAreArray({kStopped}));

  PartRun after("part", [] { return kEstimate; });
  for (const char* line : {"edits 3", "end 0 0 6 6 1.0 4.0 -", "begin 1 drag"})
    after.Hear(line, false);
  after.Ended(Signalled(SIGSEGV), false);
  // Edits 0 and 1 keep the outcomes they already have; only edit 2, which no child has begun,
  // becomes kStopped.
  after.CannotStart("no-process");
  EXPECT_THAT(OutcomesOf(after), ElementsAreArray({kSucceeded, kCrashed, kStopped}));
  EXPECT_THAT(after.Fault(), HasSubstr("no-process"));
  EXPECT_FALSE(after.WantsChild());
}

// The edit's line keeps the words that runs are compared on; the numbers that make the edit
// exactly, where the child gives them, follow on a line of their own, for a crash as well.
TEST(PartRunTest, GivesTheNumbersThatMakeAnEditExactlyOnALineOfTheirOwn) {
  PartRun run("part", [] { return kEstimate; });
  run.Hear("edits 3", false);
  // A tab parts the words of the edit from its exact numbers. The first number is the next double
  // above 1, which the rounded "1" in the words would lose.
  run.Hear("begin 0 drag out of face 7 at 1 2 3 by 0.1 0 0\t1.0000000000000002 2 3 0.1 0 0", false);
  EXPECT_EQ(run.Hear("end 0 1 6 6 2.0 4.0 no-way", true),
            "  part, drag out of face 7 at 1 2 3 by 0.1 0 0: refused no-way, 2.0 ms\n"
            "\texactly: 1.0000000000000002 2 3 0.1 0 0");
  // With no tab there are no exact numbers, and the text returned for the edit has no second line.
  run.Hear("begin 1 narrow hole of face 8 at 1 2 3 by 0.05 0 0", false);
  EXPECT_EQ(run.Hear("end 1 0 6 6 1.0 4.0 -", true),
            "  part, narrow hole of face 8 at 1 2 3 by 0.05 0 0: ok , 1.0 ms");
  run.Hear("begin 2 drag in of face 7 at 1 2 3 by -0.1 0 0\t1 2 3 -0.1 0 0", false);
  // The words and numbers come from the "begin" line, so they are there although the child died
  // before an "end" line. No time is printed, as none was told.
  EXPECT_EQ(run.Ended(Signalled(SIGSEGV), false),
            "  part, drag in of face 7 at 1 2 3 by -0.1 0 0: crashed signal-11\n"
            "\texactly: 1 2 3 -0.1 0 0");
}

// The reason is the single word after the two times, and whatever follows its first space is the
// detail. Only the reason is counted in the summary, so refusals that differ in their faces alone
// still fall together.
TEST(PartRunTest, KeepsTheDetailOfARefusalApartFromItsReason) {
  PartRun run("part", [] { return kEstimate; });
  run.Hear("edits 2", false);
  run.Hear("begin 0 drag", false);
  const std::string said = run.Hear(
      "end 0 1 6 6 2.0 4.0 update-UpdateFailed-Ok+lumps:cut-failed cut faces 7 9: cut-failed",
      true);
  run.Hear("end 1 1 6 6 2.0 4.0 configure-Failure", false);
  ASSERT_EQ(run.Reports().size(), 2u);
  EXPECT_EQ(run.Reports()[0].reason, "update-UpdateFailed-Ok+lumps:cut-failed");
  EXPECT_EQ(run.Reports()[0].detail, "cut faces 7 9: cut-failed");
  EXPECT_THAT(said, HasSubstr("refused update-UpdateFailed-Ok+lumps:cut-failed (cut faces 7 9: "
                              "cut-failed), 2.0 ms"));
  EXPECT_EQ(run.Reports()[1].detail, "");
  Tally tally;
  for (const Report& r : run.Reports()) tally.Add(r);
  EXPECT_EQ(tally.Summary(1),
            "algorithm 1: 0.0% succeed; refusals: configure-Failure x 1 "
            "update-UpdateFailed-Ok+lumps:cut-failed x 1");
}

// Builds a lump from pairs, which keeps the two arrays the API takes equally long and in step:
// entry i of the results belongs to entry i of the methods. An empty list gives a lump for which
// nothing was tried.
ZELMO::LumpUpdateInformation Lump(
    std::vector<int> faces,
    std::vector<std::pair<ZELMO::AppliedUpdateMethod, ZELMO::AppliedUpdateMethodResult>> tried) {
  ZELMO::LumpUpdateInformation lump;
  lump.SetOriginalFaces(std::move(faces));
  std::vector<ZELMO::AppliedUpdateMethod> methods;
  std::vector<ZELMO::AppliedUpdateMethodResult> results;
  for (const auto& [method, result] : tried) {
    methods.push_back(method);
    results.push_back(result);
  }
  lump.SetAppliedUpdateMethodArray(std::move(methods));
  lump.SetAppliedUpdateMethodResultArray(std::move(results));
  return lump;
}

TEST(RefusalTest, NamesTheStageAndWhatTheApiAnswered) {
  using namespace ZELMO;
  EXPECT_EQ(RefusedAt("configure", ResultTypeFailure).reason, "configure-Failure");
  EXPECT_EQ(RefusedAt("select", ResultTypeBadReference).reason, "select-BadReference");
  // A value the enum does not name is printed as its number, so an unknown answer still gives a
  // reason of its own.
  EXPECT_EQ(RefusedAt("step", static_cast<ResultType>(9999)).reason, "step-9999");
  // Information without lumps leaves the "+lumps:" part out of the reason, and the detail says
  // "nothing cut".
  const Refusal solve = RefusedUpdate(UpdateStatusSolveFailed, ResultTypeFailure, {});
  EXPECT_EQ(solve.reason, "update-SolveFailed-Failure");
  EXPECT_EQ(solve.detail, "nothing cut");
  // A solve that ran but found no place for the selection says so, not only that nothing was cut.
  const Refusal unmoved = RefusedUpdate(UpdateStatusNothingToApply, ResultTypeOk, {});
  EXPECT_EQ(unmoved.reason, "update-NothingToApply-Ok");
  EXPECT_EQ(unmoved.detail, "no solution moves the selection, nothing cut");
  EXPECT_EQ(RefusedUpdate(UpdateStatusUpdateFailed, ResultTypeOk, {}).reason,
            "update-UpdateFailed-Ok");
}

// Alike lumps give alike reasons whatever their faces, which only the detail names.
TEST(RefusalTest, CountsHowEachLumpEndedAndNamesItsFacesInTheDetail) {
  using namespace ZELMO;
  UpdateInformation information;
  information.SetLumpUpdateInformationArray(std::vector<LumpUpdateInformation>{
      Lump({12, 14}, {{AppliedUpdateMethodCut, AppliedUpdateMethodResultSucceeded},
                      {AppliedUpdateMethodFaceChange, AppliedUpdateMethodResultFailed},
                      {AppliedUpdateMethodCut, AppliedUpdateMethodResultFailed}}),
      Lump({20}, {{AppliedUpdateMethodCut, AppliedUpdateMethodResultSucceeded},
                  {AppliedUpdateMethodFaceChange, AppliedUpdateMethodResultSucceeded},
                  {AppliedUpdateMethodPaste, AppliedUpdateMethodResultBlendCheckFailed}}),
      Lump({30}, {{AppliedUpdateMethodCut, AppliedUpdateMethodResultFailed}}), Lump({31}, {})});
  // The reason takes how each lump ended, once per kind: the lumps of faces 12 14 and of 30 both
  // end in a failed cut and share one "cut-failed", so four lumps give three entries. The detail
  // lists every attempt of every lump in order.
  const Refusal refusal = RefusedUpdate(UpdateStatusUpdateFailed, ResultTypeOk, information);
  EXPECT_EQ(refusal.reason,
            "update-UpdateFailed-Ok+lumps:cut-failed,paste-blend-check-failed,untried");
  EXPECT_EQ(refusal.detail,
            "cut faces 12 14: cut-ok, change-failed, cut-failed; "
            "cut faces 20: cut-ok, change-ok, paste-blend-check-failed; "
            "cut faces 30: cut-failed; cut faces 31: untried");
  // The reason travels as one word of an "end" line; a space in it would push the rest into the
  // detail.
  EXPECT_EQ(refusal.reason.find(' '), std::string::npos);
}

// The number of faces decides which answer is given. From four faces to five, the edit added
// faces: 20 and 21 are named as made, and the loss of 14 is not told. With four faces or fewer, a
// missing 14 is named as lost, and a new 20 in its place is not listed as made. The part's faces
// come unsorted, yet both lists are expected in ascending order.
TEST(FacesKeptTest, AnEditAddsFacesOrNamesThoseOfThePartThatAreGone) {
  const std::vector<int> part = {14, 7, 9, 12};
  const struct {
    const char* what;
    std::vector<int> after;
    bool added;
    std::vector<int> made;
    const char* lost;
  } cases[] = {
      {"the same faces in another order", {7, 9, 12, 14}, false, {}, ""},
      {"one face more", {7, 9, 12, 14, 20}, true, {20}, ""},
      {"one face more for one gone", {21, 7, 9, 12, 20}, true, {20, 21}, ""},
      {"two faces merged", {7, 9, 12}, false, {}, "faces lost: 14"},
      {"two faces run over", {9, 12}, false, {}, "faces lost: 7 14"},
      {"a new face in place of one gone", {7, 9, 12, 20}, false, {}, "faces lost: 14"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FacesKept kept = FacesKeptBy(part, c.after);
    EXPECT_EQ(kept.added, c.added);
    EXPECT_EQ(kept.made, c.made);
    EXPECT_EQ(kept.lost, c.lost);
  }
}

TEST(PartRunTest, ASuccessThatLostFacesNamesThemAndTheTotalsCountIt) {
  PartRun run("part", [] { return kEstimate; });
  run.Hear("edits 2", false);
  run.Hear("begin 0 drag", false);
  // The "-" says there is no reason, so "faces lost: 9" is read as the detail, and outcome 0 keeps
  // the edit a success.
  const std::string said = run.Hear("end 0 0 6 5 2.0 4.0 - faces lost: 9", true);
  run.Hear("begin 1 drag", false);
  run.Hear("end 1 0 6 6 2.0 4.0 -", true);
  ASSERT_EQ(run.Reports().size(), 2u);
  EXPECT_EQ(run.Reports()[0].outcome, kSucceeded);
  EXPECT_EQ(run.Reports()[0].detail, "faces lost: 9");
  EXPECT_THAT(said, HasSubstr("drag: ok  (faces lost: 9), 2.0 ms"));
  Tally tally;
  for (const Report& r : run.Reports()) tally.Add(r);
  EXPECT_EQ(tally.Count(kSucceeded), 2);
  EXPECT_TRUE(tally.Passes());
  // Both edits count towards the 100%; the loss shows only in the brackets and does not stop the
  // tally from passing.
  EXPECT_EQ(tally.Summary(1), "algorithm 1: 100.0% succeed (1 with faces lost); refusals:");
}

TEST(TallyTest, PassesOnlyWhenEditsWereMadeAndNoneWentWrong) {
  // With one more outcome added the share of successes is 99 in 100, high enough to pass, so a row
  // that fails does so because of the kind of outcome, not the share. One refusal or one added
  // face is let through.
  const std::vector<Outcome> manyOk(99, kSucceeded);
  const auto with = [&](Outcome o) {
    // Copies the list, so that each row gets the 99 successes and its own outcome, not those of
    // the rows before.
    std::vector<Outcome> outcomes = manyOk;
    outcomes.push_back(o);
    return outcomes;
  };
  const struct {
    std::vector<Outcome> outcomes;
    bool passes;
  } cases[] = {
      {manyOk, true},
      {with(kRefused), true},
      {with(kFaceAdded), true},
      {with(kStopped), false},
      {with(kUnread), false},
      {with(kCrashed), false},
      {with(kHung), false},
      {with(kInvalid), false},
      {with(kInvalidInMemory), false},
      {with(kInvalidInFile), false},
      {with(kUnmoved), false},
      {with(kNotUndone), false},
      {{kSucceeded, kRefused}, false},  // Half succeed.
      {{}, false},
  };
  for (const auto& c : cases) {
    const Tally tally = TallyOf(c.outcomes);
    // The rows have no names, so the summary tells which one failed.
    SCOPED_TRACE(tally.Summary(1));
    EXPECT_EQ(tally.Passes(), c.passes);
  }
}

TEST(TallyTest, SaysSoWhenNoEditWasMade) {
  // An empty tally must not divide by its count of zero.
  EXPECT_EQ(Tally().Share(), 0);
  EXPECT_EQ(Tally().Summary(2), "algorithm 2: no edit was made");
  // Stopped edits are counted, so the summary gives 0.0% instead of saying that no edit was made,
  // but they record no time and are not listed among the refusals.
  const Tally stopped = TallyOf({kStopped, kStopped});
  EXPECT_EQ(stopped.Count(kStopped), 2);
  EXPECT_EQ(stopped.Summary(1), "algorithm 1: 0.0% succeed; refusals:");
  EXPECT_TRUE(stopped.milliseconds.empty());
}

// Both opinions pass, both fail, or one does: each disagreement has its own outcome, and keeps
// the fault of the side that failed as its reason.
TEST(VerdictTest, TellsWhichOpinionAloneRejectsTheBody) {
  const struct {
    const char* inMemory;
    const char* inFile;
    Outcome outcome;
    const char* reason;
  } cases[] = {
      {"", "", kSucceeded, ""},
      {"open-cascade-volume", "", kInvalidInMemory, "open-cascade-volume"},
      {"", "file-volume", kInvalidInFile, "file-volume"},
      {"open-cascade", "file-invalid", kInvalid, "open-cascade+file-invalid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // Each opinion is given as its fault, empty when it passes. Two faults are joined with "+",
    // and the file's figures become the detail unless both pass.
    const Verdict verdict = JudgedWithFile(c.inMemory, c.inFile, "file: 1 solid");
    EXPECT_EQ(verdict.outcome, c.outcome);
    EXPECT_EQ(verdict.reason, c.reason);
    EXPECT_EQ(verdict.detail, c.outcome == kSucceeded ? "" : "file: 1 solid");
  }
}

// While a child reads back the file of an edit's body it has the time of reading; a hang there is
// told apart. Each disagreement is printed with its figures, and counted in its own column.
TEST(PartRunTest, TimesAReadBackApartAndCountsEachDisagreement) {
  PartRun run("part", [] { return kEstimate; });
  run.Hear("edits 3", false);
  run.Hear("begin 0 drag", false);
  run.Hear("reading-back 0", false);
  EXPECT_TRUE(run.ChildIsReadingBack());
  // Outcome 5 is the disagreement in memory, 6 the one in the file. The text comes back although
  // false is passed here, where the tests of successes and refusals pass true to get theirs.
  const std::string said = run.Hear(
      "end 0 5 6 6 2.0 300.0 open-cascade-volume file: 1 solid, valid, 2010.778 mm3", false);
  // The "end" line closes the reading back, so the next edit is not timed as a read.
  EXPECT_FALSE(run.ChildIsReadingBack());
  EXPECT_THAT(said, HasSubstr("drag: in-mem open-cascade-volume (file: 1 solid, valid, "
                              "2010.778 mm3), 2.0 ms"));
  run.Hear("begin 1 drag", false);
  run.Hear("end 1 6 6 6 2.0 300.0 file-solids-2 file: 2 solids", false);
  run.Hear("begin 2 drag", false);
  run.Hear("reading-back 2", false);
  // The same kill without a "reading-back" line before it gives the plain reason "time-limit".
  EXPECT_THAT(run.Ended(Signalled(SIGKILL), true), HasSubstr("hung time-limit-reading-back"));
  // Ended clears the state too, since a child that hung in the read never sends its "end" line.
  EXPECT_FALSE(run.ChildIsReadingBack());
  EXPECT_THAT(OutcomesOf(run), ElementsAreArray({kInvalidInMemory, kInvalidInFile, kHung}));
  EXPECT_EQ(run.Reports()[1].reason, "file-solids-2");
  const Tally tally = TallyOf(OutcomesOf(run));
  EXPECT_EQ(tally.Count(kInvalidInMemory), 1);
  EXPECT_EQ(tally.Count(kInvalidInFile), 1);
}

}  // namespace
