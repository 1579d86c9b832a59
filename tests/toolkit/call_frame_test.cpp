/*
 * Tests the layer between callers and the toolkit: picking a behaviour version, translating error
 * codes and enumeration tokens, journalling, and asking about items, offsets and walls. The
 * version, error and token tests need no body. The others share a fixture with one block that has
 * a round hole, and some of them switch on process-wide settings or add offsets to that block as
 * they go. Output arguments are often given wrong starting values, so a passing check shows that
 * the call wrote them.
 */
#include "toolkit/call_frame.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "corvane/call.h"
#include "kernel/kernel_report.h"
#include "support/scratch.h"
#include "support/solids.h"
#include "toolkit/items.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"
#include "toolkit/reports.h"
#include "toolkit/shell_like_faces.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using ZELMO::StaticData;

constexpr int kVersion = 1703;

TEST(ToolkitVersionTest, FollowsTheReleasesAtTheirBorders) {
  const std::pair<int, int> cases[] = {{1703, 300104}, {1699, 300004}, {1602, 300000},
                                       {1502, 300004}, {1400, 290000}, {1399, 290100},
                                       {702, 60001},   {200, 10200},   {0, 0}};
  // The numbers do not rise steadily with the version: 1400 gives 290000 while 1399 gives 290100,
  // so a border cannot be checked by order alone.
  for (const auto& [version, behaviour] : cases) {
    EXPECT_EQ(GetToolkitVersion(version), behaviour) << version;
  }
}

TEST(ToolkitVersionDeathTest, TheEnvironmentOverridesItAndIsReadOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // A new process, which has not read it yet.
  // Runs in the child process and reports through its exit code. The variable is set before the
  // first call and gone before the second, so 290000 for version 1 can only come from the value
  // kept by the first call.
  const auto askTwice = [] {
    setenv("ZELMO_DEBUG_GYX_VERSION", "290000", 1);
    const int first = GetToolkitVersion(kVersion);
    unsetenv("ZELMO_DEBUG_GYX_VERSION");
    std::exit(first == 290000 && GetToolkitVersion(1) == 290000 ? 0 : 1);
  };
  EXPECT_EXIT(askTwice(), testing::ExitedWithCode(0), "");
}

TEST(ToolkitErrorTest, KeepsTheNumbersThatApplicationsSee) {
  const std::pair<int, int> cases[] = {
      {0, 0},       {18001, 80}, {18026, 78}, {18027, 67}, {18028, 70},  {18034, 68}, {18035, 173},
      {18036, 73},  {18037, 74}, {18039, 75}, {18047, 50}, {18048, 137}, {18061, 44}, {18062, 89},
      {18066, 100}, {18068, 99}, {18500, 64}, {18502, 55}, {18505, 52},  {18507, 81}, {18508, 69},
      {18509, 76},  {18510, 71}, {18511, 97}, {18515, 95}, {18519, 63},  {18520, 65}, {18521, 79},
      {18522, 77},  {18523, 72}, {18524, 61}, {18525, 66}, {18531, 62},  {18555, 96}, {18558, 170},
      {18550, 5},   {-1, 5}};
  // 18550 and -1 share result 5; the other numbers in the table each have a result of their own.
  for (const auto& [error, result] : cases) EXPECT_EQ(ToolkitErrorToResult(error), result) << error;
}

TEST(OffsetTokenTest, ConvertsKnownValuesAndRefusesOrDefaultsTheRest) {
  // 7 is taken as a value outside the enumeration. The plain conversion falls back to opposed,
  // while the checked one returns false and leaves its output alone.
  const auto notAType = static_cast<AlignmentType>(7);
  EXPECT_EQ(ToToolkitOffsetType(AlignmentTypeAligned), GYX_offset_aligned_c);
  EXPECT_EQ(ToToolkitOffsetType(notAType), GYX_offset_opposed_c);
  GYX_offset_type token = GYX_offset_aligned_c;
  EXPECT_TRUE(ToToolkitOffsetTypeChecked(AlignmentTypeOpposed, token));
  EXPECT_EQ(token, GYX_offset_opposed_c);
  EXPECT_FALSE(ToToolkitOffsetTypeChecked(notAType, token));
  EXPECT_EQ(token, GYX_offset_opposed_c);

  AlignmentType alignment = AlignmentTypeCurrent;
  EXPECT_TRUE(FromToolkitOffsetType(GYX_offset_aligned_c, alignment));
  EXPECT_EQ(alignment, AlignmentTypeAligned);
  // Refusal is told apart from the fallback here: alignment keeps aligned from the call before,
  // whereas the conversion below turns the same token into opposed.
  EXPECT_FALSE(FromToolkitOffsetType(static_cast<GYX_offset_type>(51119), alignment));
  EXPECT_EQ(alignment, AlignmentTypeAligned);
  EXPECT_EQ(FromToolkitOffsetTypeOrZero(static_cast<GYX_offset_type>(51119)), AlignmentTypeOpposed);

  const std::pair<int, OffsetDominanceType> relations[] = {
      {50499, OffsetDominanceTypeNone},      {50500, OffsetDominanceTypeNone},
      {50501, OffsetDominanceTypeFirst},     {50502, OffsetDominanceTypeSecond},
      {50503, OffsetDominanceTypeSymmetric}, {50504, OffsetDominanceTypeNone}};
  for (const auto& [token, dominance] : relations) {
    EXPECT_EQ(FromToolkitOffsetRelationType(static_cast<GYX_dominance>(token)), dominance) << token;
  }
}

// The toolkit numbers the offset axis types apart from the plain ones, so the two orders differ.
TEST(JointAxisTokenTest, ConvertsEachWayAndRefusesWhatHasNoCounterpart) {
  const std::pair<int, int> cases[] = {{0, 50660}, {1, 50661}, {2, 50664}, {3, 50662}, {4, 50665}};
  for (const auto& [api, token] : cases) {
    ResultType result = ResultTypeFailure;
    EXPECT_EQ(ToToolkitJointAxisType(static_cast<ConnectorAxisType>(api), &result), token) << api;
    EXPECT_EQ(result, ResultTypeOk);
    result = ResultTypeFailure;
    EXPECT_EQ(FromToolkitJointAxisType(static_cast<GYX_joint_axis>(token), &result), api) << token;
    EXPECT_EQ(result, ResultTypeOk);
  }
  // 50663 lies between tokens that do convert, so a check of the range's ends would not be enough
  // to refuse it.
  for (const int token : {50663, 50666, 0}) {
    ResultType result = ResultTypeOk;
    EXPECT_EQ(FromToolkitJointAxisType(static_cast<GYX_joint_axis>(token), &result),
              ConnectorAxisTypeDefault)
        << token;
    EXPECT_EQ(result, ResultTypeBadInput);
  }
  ResultType result = ResultTypeOk;
  EXPECT_EQ(ToToolkitJointAxisType(static_cast<ConnectorAxisType>(5), &result),
            GYX_joint_axis_unknown_c);
  EXPECT_EQ(result, ResultTypeBadInput);
}

class ToolkitCallTest : public KernelTest {
 protected:
  // Cases switch on journalling in settings that outlive the test object, so they are reset here;
  // otherwise later tests in the process would journal too.
  ~ToolkitCallTest() override { StaticData::Reset(); }

  const Tag body_ = MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10)});
  // The inset is centred on x 50 with radius 10, so x 60 lies on the wall of the hole. The face is
  // looked up on body_, which therefore has to be declared first.
  const Tag hole_ = FaceAt(body_, {60, 30, 20});
};

TEST_F(ToolkitCallTest, EditsAreJournalledAndEnquiriesOnlyOnRequest) {
  const ScratchFile folder("toolkit_journal");
  std::filesystem::create_directory(folder.Path());
  auto& settings = StaticData::Settings();
  settings.journalling = settings.corvaneJournalling = true;
  settings.corvaneJournalPrefix = folder.Path() + std::string("/");

  // Of the three calls two leave a file: the edit takes 0000 and the enquiry after the switch
  // 0001, so the enquiry before it used up no number. The set sorts by name, which puts ask before
  // remove.
  ToolkitFaceRemoveCoiRelns(kVersion, {hole_});
  ToolkitFaceAskCoincident(kVersion, hole_, nullptr);
  settings.verbodyGYXJournalling = true;
  ToolkitFaceAskCoincident(kVersion, hole_, nullptr);

  std::set<std::string> names;
  for (const auto& file : std::filesystem::directory_iterator(folder.Path())) {
    names.insert(file.path().filename());
  }
  EXPECT_THAT(
      names, ElementsAre("GYX_FACE_ask_coincident_0001.xml", "GYX_FACE_remove_coi_relns_0000.xml"));
}

TEST_F(ToolkitCallTest, TheReportCanBeReadInEverySession) {
  KernelReport report;
  EXPECT_TRUE(ToolkitReportClear());
  EXPECT_TRUE(ToolkitReportCopy(report));
  EXPECT_EQ(report.name, "GYX");
}

TEST_F(ToolkitCallTest, ItemsAndKernelEntitiesAreToldApart) {
  const Tag cref = ToolkitEntityMakeCref(kVersion, {hole_}, 1001, 5);
  EXPECT_EQ(ToolkitItemEntityClass(kVersion, cref), EntityClass::kCref);
  EXPECT_EQ(ToolkitItemEntityClass(kVersion, hole_), EntityClass::kFace);
  EXPECT_TRUE(ToolkitIsToolkitOwnedItem(kVersion, cref));
  EXPECT_FALSE(ToolkitIsToolkitOwnedItem(kVersion, hole_));

  ResultType result = ResultTypeOk;
  ToolkitEntityDelete(kVersion, cref, &result);
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_FALSE(ToolkitIsItem(kVersion, cref));
  ToolkitEntityDelete(kVersion, cref, &result);
  EXPECT_EQ(result, ResultTypeFailure);
}

TEST_F(ToolkitCallTest, OffsetsAreAskedTypeByTypeAndReportedInStoredOrder) {
  const Tag top = FaceAt(body_, {20, 20, 40}), bottom = FaceAt(body_, {20, 20, 0});
  MustSucceed(
      ToolkitBodyMakeOffset(kVersion, body_, {{{top}, {bottom}, 40, GYX_dominance_first_c}}, {}));

  // The outputs start with values that the answer must clear: no relation on the hole means empty
  // lists, distance 0 and no dominance, yet result ok.
  std::vector<Tag> first = {hole_}, second = {hole_};
  double distance = 1;
  GYX_dominance dominance = GYX_dominance_second_c;
  ResultType result = ResultTypeFailure;
  EXPECT_FALSE(ToolkitFaceFindOffsetRelations(kVersion, hole_, GYX_offset_opposed_c, &first,
                                              &second, &distance, &dominance, &result));
  EXPECT_TRUE(first.empty() && second.empty());
  EXPECT_EQ(distance, 0);
  EXPECT_EQ(dominance, GYX_dominance_none_c);
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_TRUE(ToolkitFaceFindOffsetRelations(kVersion, bottom, GYX_offset_opposed_c, &first,
                                             &second, &distance, &dominance));
  EXPECT_THAT(first, ElementsAre(top));
  EXPECT_THAT(second, ElementsAre(bottom));
  EXPECT_EQ(distance, 40);
  EXPECT_EQ(dominance, GYX_dominance_first_c);
  EXPECT_FALSE(
      ToolkitFaceFindOffsetRelations(kVersion, bottom, GYX_offset_aligned_c, &first, &second));
  // False alone does not say why. An unknown tag also sets the result to failure, while a face
  // without the relation leaves it ok; null outputs are accepted.
  EXPECT_FALSE(ToolkitFaceFindOffsetRelations(kVersion, 999999, GYX_offset_opposed_c, nullptr,
                                              nullptr, nullptr, nullptr, &result));
  EXPECT_EQ(result, ResultTypeFailure);

  std::vector<GYXOffsetData> offsets;
  ASSERT_EQ(ToolkitFaceGetOffsetData(kVersion, top, &offsets, &result), 1);
  EXPECT_EQ(offsets.front().type, GYX_offset_opposed_c);
  EXPECT_THAT(offsets.front().secondFaces, ElementsAre(bottom));

  // Collected faces go in front of what the list held, in tag order.
  std::vector<Tag> none, collected = {hole_};
  EXPECT_FALSE(ToolkitFaceCollectCoincident(kVersion, top, none, false, false));
  EXPECT_TRUE(ToolkitFaceCollectCoincident(kVersion, bottom, collected, true, false));
  EXPECT_THAT(collected, ElementsAre(std::min(top, bottom), std::max(top, bottom), hole_));

  // Faces treated together: an offset's faces, or the face alone, or whatever the tag names.
  std::vector<Tag> together = {hole_};
  for (const auto& [face, expected] : {std::pair(bottom, std::set{top, bottom}),
                                       std::pair(hole_, std::set{hole_}),
                                       std::pair(body_, std::set{body_})}) {
    ToolkitFaceCollectOffsetAndBorderFaces(kVersion, face, together);
    EXPECT_EQ(std::set(together.begin(), together.end()), expected) << face;
    EXPECT_TRUE(std::ranges::is_sorted(together));
  }
}

TEST_F(ToolkitCallTest, AWallHasMaterialBetweenItsFaces) {
  const Tag pocketed = MakeBlockWith(100, 60, 40, {RectangularInset(3, 10, 20, 20, 30)});
  const Tag outside = FaceAt(pocketed, {0, 15, 35}), inside = FaceAt(pocketed, {3, 15, 35});
  const Tag across = FaceAt(pocketed, {20, 15, 35});
  // Each shaft is a separate solid on the axis of the hole, so the two cylinders are compared as
  // faces of different bodies.
  const auto shaft = [](double radius) {
    return FaceAt(MakeCylinder(radius, 40, {50, 30, 0}), {50 + radius, 30, 20});
  };
  double thickness = 0;
  EXPECT_TRUE(FacesAreShellLike(outside, inside, thickness));
  EXPECT_DOUBLE_EQ(thickness, 3);
  // The hole has material outside radius 10 and a shaft of 12 has it inside, so the 2 between is
  // solid. With a shaft of 8 the gap from 8 to 10 is empty.
  EXPECT_TRUE(FacesAreShellLike(hole_, shaft(12), thickness));
  EXPECT_DOUBLE_EQ(thickness, 2);

  // These two look at each other across the pocket, from x 3 to x 20, with nothing between them.
  EXPECT_FALSE(FacesAreShellLike(inside, across, thickness));
  EXPECT_FALSE(FacesAreShellLike(hole_, shaft(8), thickness));
  EXPECT_FALSE(FacesAreShellLike(shaft(10), shaft(12), thickness));
  EXPECT_FALSE(FacesAreShellLike(hole_, inside, thickness));
}

TEST_F(ToolkitCallTest, OfTwoConesTheInnerMustLookInwards) {
  // The radius grows from 10 to 20 over a height of 10, a slope of 45 degrees, which puts the apex
  // 10 below the base, at apexHeight.
  const auto cone = [](double apexHeight, bool inwards) {
    const Tag face =
        FaceAt(MakeCone(10, 20, 10, {0, 0, apexHeight + 10}), {15, 0, apexHeight + 15});
    if (inwards) MustSucceed(corvane::Edit([&](auto& editor) { editor.ReverseFace(face); }));
    return face;
  };
  double thickness = 0;
  EXPECT_TRUE(FacesAreShellLike(cone(4, true), cone(0, false), thickness));
  // Apexes 4 apart on a 45 degree cone give a wall of 4 * sin 45 = sqrt(8), about 2.83. The cone
  // with the higher apex is the narrower one at a given height, hence the inner.
  EXPECT_NEAR(thickness, std::sqrt(8.0), 1e-12);
  EXPECT_FALSE(FacesAreShellLike(cone(0, true), cone(4, false), thickness));
}

}  // namespace
}  // namespace ZELMOUNIT017
