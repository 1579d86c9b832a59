/*
 * Tests the labels that the toolkit puts on chamfers, blends and offset faces, on small solids
 * whose dimensions are worked out by hand. Each test builds a body, picks its faces by points, and
 * checks what the toolkit reports before and after a label is set or a face is moved. The steps
 * within a test build on each other, since a label set by one call changes what later calls
 * answer. The fixtures give each test a kernel session of its own, so no body or label is carried
 * over.
 */
#include "toolkit/blends.h"

#include <gmock/gmock.h>

#include <numbers>

#include "corvane/call.h"
#include "support/solids.h"
#include "toolkit/bodies.h"
#include "toolkit/offsets.h"

namespace ZELMOUNIT017 {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using Tags = std::vector<Tag>;
using BlendWrapperTest = KernelTest;
using OffsetWrapperTest = KernelTest;

constexpr int kVersion = 1703;

TEST_F(BlendWrapperTest, AChamferIsKnownByItsOneLabel) {
  const Tag body = MakeChamferedBlock(100, 60, 40, 4);
  // The slope runs from (100, 36) to (96, 40) in x and z, and this is its middle.
  const Tag chamfer = FaceAt(body, {98, 30, 38});
  const GYX_chamfer_data_s label{{{FaceAt(body, {50, 30, 40})}, {FaceAt(body, {100, 30, 20})}},
                                 {GYX_orientation_behind_c, GYX_orientation_behind_c},
                                 GYX_parameter_face_offset_c,
                                 {4, 4}};
  // The shape alone is not enough: the same face is known as a chamfer only once it is labelled.
  EXPECT_FALSE(ToolkitFaceIdentifyChamfers(kVersion, chamfer));
  ResultType result = ResultTypeFailure;
  // The same label is set twice. The second time it is reported as already there, not as a fresh
  // success.
  for (ResultType expected : {ResultTypeOk, ResultTypeLabelAlreadyApplied}) {
    ToolkitFaceSetChamfer(kVersion, chamfer, label, &result);
    EXPECT_EQ(result, expected);
  }

  GYX_chamfer_data_s read;
  ASSERT_TRUE(ToolkitFaceIdentifyChamferDetails(kVersion, chamfer, read.unders, read.orientations,
                                                read.parameter_type, read.parameters));
  EXPECT_EQ(read.unders, label.unders);
  EXPECT_THAT(read.parameters, ElementsAre(DoubleNear(4, 1e-9), DoubleNear(4, 1e-9)));
  ToolkitFaceUnsetChamfers(kVersion, {chamfer});
  EXPECT_FALSE(ToolkitIsLabelledChamferBody(kVersion, body));
}

// A step from z = 20 up to z = 24 by two arcs of radius 4 that run into each other.
TEST_F(BlendWrapperTest, OfTwoBlendsOnEachOtherOnlyALabelledOneIsAccepted) {
  constexpr double kSixth = std::numbers::pi / 3;
  // Each arc turns through 60 degrees, so it runs 4 sin 60 = 3.464 along x and rises 4 - 4 cos 60
  // = 2. The two together climb from 20 through 22 to 24.
  const double run = 4 * std::sin(kSixth);
  const Tag body = MakeProfiledBar({{0, 0},
                                    {60, 0},
                                    {60, 20},
                                    {30 + run, 20, -kSixth},
                                    {30, 22, kSixth},
                                    {30 - run, 24},
                                    {0, 24}},
                                   20);
  // The height of an arc's middle above its flat end: 4 - 4 cos 30 = 0.536, at 4 sin 30 = 2 along
  // x. That puts the picking points at about (31.464, 20.536) and (28.536, 23.464) in x and z.
  const double rise = 4 - 4 * std::cos(kSixth / 2);
  const Tag hollow = FaceAt(body, {30 + run - 2, 10, 20 + rise});
  const Tag round = FaceAt(body, {30 - run + 2, 10, 24 - rise});
  const auto accepted = [&](bool includeMutual) {
    Tags faces;
    ToolkitFaceIdentifyBlends(
        {.version = kVersion, .includeMutuallyDependentBlends = includeMutual}, {hollow, round},
        GYX_identify_within_c, nullptr, &faces);
    return faces;
  };
  EXPECT_THAT(accepted(true), UnorderedElementsAre(hollow, round));
  // Each arc rests on the other, so with mutual dependence ruled out neither is accepted.
  EXPECT_THAT(accepted(false), IsEmpty());
  Tags through;
  EXPECT_TRUE(ToolkitFaceIsInCoincidentBlendChain({.version = kVersion}, round, &through));
  EXPECT_THAT(through, ElementsAre(hollow));

  // The blend is first identified with mutual dependence allowed, to get the data that its label
  // is then made from.
  IdentifiedBlendsRecord record;
  ToolkitFaceIdentifyBlends({.version = kVersion, .includeMutuallyDependentBlends = true}, {round},
                            GYX_identify_within_c, &record);
  ResultType result = ResultTypeFailure;
  // Has to stop the test on failure, because the data is dereferenced next.
  ASSERT_TRUE(record.GetFaceBlendData(round));
  ToolkitFaceSetBlend(kVersion, round, *record.GetFaceBlendData(round), result);
  EXPECT_EQ(result, ResultTypeOk);
  // The label vouches for the round alone, so the hollow is still left out.
  EXPECT_THAT(accepted(false), ElementsAre(round));
}

TEST_F(OffsetWrapperTest, AFaceThatJustMissesTheDistanceIsMovedOnToIt) {
  const Tag body = MakeBlock(10, 10, 4);
  const Tag bottom = FaceAt(body, {5, 5, 0}), top = FaceAt(body, {5, 5, 4});
  const auto makeOffset = [&](double distance) {
    return ToolkitErrorToResult(
        ToolkitBodyMakeOffset(kVersion, body, {{{bottom}, {top}, distance}}, {}));
  };
  // A gap of 4 against a distance of 4.1 is refused, and the refusal must leave no label behind.
  EXPECT_EQ(makeOffset(4.1), ResultTypeFacesNotOffset);
  EXPECT_FALSE(ToolkitIsOffsetBody(kVersion, body));
  EXPECT_EQ(makeOffset(4.000005), ResultTypeOk);
  // The top has moved by 0.000005, which adds 0.0005 to the volume. The volume check allows only
  // about 0.0000004 here, so a top that stayed at 4 would fail.
  EXPECT_TRUE(IsValidSolid(body, 400.0005));
  // The same tag is found at the new height, so the face was moved and not replaced. The pick
  // allows 0.000001, too little to reach a top still at 4.
  EXPECT_EQ(FaceAt(body, {5, 5, 4.000005}), top);
}

// The top's plane moves up by one through a modelling call that tells the toolkit nothing: only the
// face whose relation is measured again is flagged, and the result is left as it was.
TEST_F(OffsetWrapperTest, ARepairFlagsEachEntityWhoseRelationItMeasuredAgain) {
  const Tag body = MakeBlock(10, 10, 4);
  const Tag bottom = FaceAt(body, {5, 5, 0}), top = FaceAt(body, {5, 5, 4}),
            side = FaceAt(body, {0, 5, 2});
  ASSERT_EQ(ToolkitBodyMakeOffset(kVersion, body, {{{bottom}, {top}, 4}}, {}), GYX_ERROR_none_c);
  MustSucceed(corvane::Edit([&](corvane::Editor& editor) {
    editor.SetSurface(top, corvane::Plane{corvane::Frame::About({0, 0, 5}, {0, 0, 1})}, true);
  }));

  std::vector<int> repaired;
  // Starts at a value that the repair would hardly report, so that the check below can tell that
  // it was not written to.
  ResultType result = ResultTypeAborted;
  EXPECT_TRUE(ToolkitEntityRepairRelations(kVersion, {side, top, bottom}, repaired, result));
  // The flags stand in the order of the entities passed in, so the middle one is the top.
  EXPECT_THAT(repaired, ElementsAre(0, 1, 0));
  EXPECT_EQ(result, ResultTypeAborted);
  double distance = 0.0;
  EXPECT_TRUE(ToolkitFaceFindOffsetRelations(kVersion, bottom, GYX_offset_opposed_c, nullptr,
                                             nullptr, &distance));
  // The relation now holds the measured gap of 5, not the 4 it was made with.
  EXPECT_NEAR(distance, 5, 1e-12);

  // The relation is up to date by now, so a second repair finds nothing to do and says so by
  // returning false.
  EXPECT_FALSE(ToolkitEntityRepairRelations(kVersion, {side, bottom}, repaired, result));
  EXPECT_THAT(repaired, ElementsAre(0, 0));
  // An empty list is bad input, and here the result is written.
  EXPECT_FALSE(ToolkitEntityRepairRelations(kVersion, {}, repaired, result));
  EXPECT_EQ(result, ResultTypeBadInput);
}

}  // namespace
}  // namespace ZELMOUNIT017
