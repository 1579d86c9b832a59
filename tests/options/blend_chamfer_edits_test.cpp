// Blends and chamfers remade on convex and concave edges: each edit that succeeds still has its
// blend or chamfer, of the size asked for, and each that cannot have one is refused and leaves the
// body as it was.

#include <algorithm>
#include <functional>
#include <numbers>

#include "cache/blend_data_unit.h"
#include "cache/chamfer_data_unit.h"
#include "options/blend_options.h"
#include "options/chamfer_options.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"

namespace ZELMOUNIT017 {
namespace {

using std::numbers::pi;

constexpr double kLength = 6;  // Of every edge blended or chamfered here.
constexpr double kRound = 1;   // The radius, or the set-back, as built.

// The block 10 x 6 x 4 with its top edge at x = 10 rounded, and the bar of the same length whose
// step, 2 high, meets a wall 6 high at x = 4, filleted there.
double RoundedBlockVolume(double r) { return 240 - kLength * (1 - pi / 4) * r * r; }
double FilletedBarVolume(double r) { return 216 + kLength * (1 - pi / 4) * r * r; }
// The same edges chamfered: a triangle of sides a and b taken off or put on along the edge.
double ChamferedBlockVolume(double a, double b) { return 240 - kLength * a * b / 2; }
double ChamferedBarVolume(double a, double b) { return 216 + kLength * a * b / 2; }

Tag SteppedBar() {
  return MakeProfiledBar({{0, 0}, {10, 0}, {10, 2}, {4, 2}, {4, 6}, {0, 6}}, kLength);
}
Tag RoundedBlock() { return MakeBlendedBlock(10, 6, 4, kRound); }
Tag FilletedBar() { return BlendEdgesAt(SteppedBar(), {{4, 3, 2}}, kRound); }
Tag ChamferedBlock() { return MakeChamferedBlock(10, 6, 4, kRound); }
Tag ChamferedBar() { return ChamferEdgesAt(SteppedBar(), {{4, 3, 2}}, kRound); }

// The feature of each body, and its two unders: the top or floor first.
struct Feature {
  SLB_vector_s face, first, second;
};
const Feature kOnBlock{{9.6, 3, 3.8}, {5, 3, 4}, {10, 3, 1}};
const Feature kOnBar{{4.4, 3, 2.2}, {7, 3, 2}, {4, 3, 4}};
const Feature kChamferOnBlock{{9.5, 3, 3.5}, {5, 3, 4}, {10, 3, 1}};
const Feature kChamferOnBar{{4.5, 3, 2.5}, {7, 3, 2}, {4, 3, 4}};

constexpr BlendOrientationType kBehind = BlendOrientationTypeBehind;
constexpr BlendOrientationType kInFront = BlendOrientationTypeInFront;

using Run = std::function<ResultType(Interaction*, Tag body)>;

Run Reblend(const Feature& at, BlendConvexityType convexity,
            std::vector<BlendOrientationType> sides, double radius) {
  return [=](Interaction* session, Tag body) {
    BlendDataUnit blend;
    blend.SetBlendFace(FaceAt(body, at.face));
    blend.SetBlendUnders({{FaceAt(body, at.first)}, {FaceAt(body, at.second)}});
    blend.SetBlendOrientationTypes(sides);
    blend.SetBlendConvexityType(convexity);
    blend.SetBlendParameterType(BlendParameterTypeFaceOffset);
    blend.SetBlendParameters(radius);
    return DoCreateBlends(session, {blend});
  };
}

Run NewRadius(const Feature& at, double radius) {
  return [=](Interaction* session, Tag body) {
    ResultType result = ResultTypeOk;
    DoChangeBlendRadius(session, {FaceAt(body, at.face)}, radius, result);
    return result;
  };
}

Run Rechamfer(const Feature& at, ChamferOrientationType side, double first, double second) {
  return [=](Interaction* session, Tag body) {
    ChamferDataUnit chamfer;
    chamfer.SetChamferEntity(FaceAt(body, at.face));
    chamfer.SetUnders({{FaceAt(body, at.first)}, {FaceAt(body, at.second)}});
    chamfer.SetOrientation(side);
    chamfer.SetParams({first, second});
    return DoEditChamfers(session, {{chamfer}}, EditChamfersOptions(nullptr));
  };
}

struct Case {
  const char* name;
  std::function<Tag()> makeBody;
  double volumeBefore;
  Run edit;
  bool made;           // Or else refused.
  double volumeAfter;  // Of an edit that is made.
};

const Case kCases[] = {
    {"RoundBehind", RoundedBlock, RoundedBlockVolume(1),
     Reblend(kOnBlock, BlendConvexityTypeConvex, {kBehind, kBehind}, 0.5), true,
     RoundedBlockVolume(0.5)},
    {"RoundOfUnknownSides", RoundedBlock, RoundedBlockVolume(1),
     Reblend(kOnBlock, BlendConvexityTypeAny,
             {BlendOrientationTypeUnknown, BlendOrientationTypeUnknown}, 0.5),
     true, RoundedBlockVolume(0.5)},
    {"RoundKeepingItsRadius", RoundedBlock, RoundedBlockVolume(1),
     Reblend(kOnBlock, BlendConvexityTypeConvex, {kBehind, kBehind}, 0), true,
     RoundedBlockVolume(1)},
    {"RoundInFront", RoundedBlock, RoundedBlockVolume(1),
     Reblend(kOnBlock, BlendConvexityTypeConvex, {kInFront, kInFront}, 0.5), false, 0},
    {"RoundInFrontOfOneSide", RoundedBlock, RoundedBlockVolume(1),
     Reblend(kOnBlock, BlendConvexityTypeConvex, {kBehind, kInFront}, 0.5), false, 0},
    {"RoundWithANewRadius", RoundedBlock, RoundedBlockVolume(1), NewRadius(kOnBlock, 2), true,
     RoundedBlockVolume(2)},
    {"FilletInFront", FilletedBar, FilletedBarVolume(1),
     Reblend(kOnBar, BlendConvexityTypeConcave, {kInFront, kInFront}, 0.5), true,
     FilletedBarVolume(0.5)},
    {"FilletBehind", FilletedBar, FilletedBarVolume(1),
     Reblend(kOnBar, BlendConvexityTypeConcave, {kBehind, kBehind}, 0.5), false, 0},
    {"FilletWithANewRadius", FilletedBar, FilletedBarVolume(1), NewRadius(kOnBar, 2), true,
     FilletedBarVolume(2)},
    {"ChamferBehind", ChamferedBlock, ChamferedBlockVolume(1, 1),
     Rechamfer(kChamferOnBlock, ChamferOrientationTypeBehind, 2, 2), true,
     ChamferedBlockVolume(2, 2)},
    {"UnevenChamferBehind", ChamferedBlock, ChamferedBlockVolume(1, 1),
     Rechamfer(kChamferOnBlock, ChamferOrientationTypeBehind, 1, 2), true,
     ChamferedBlockVolume(1, 2)},
    {"ChamferInFront", ChamferedBlock, ChamferedBlockVolume(1, 1),
     Rechamfer(kChamferOnBlock, ChamferOrientationTypeInFront, 2, 2), false, 0},
    {"InnerChamferInFront", ChamferedBar, ChamferedBarVolume(1, 1),
     Rechamfer(kChamferOnBar, ChamferOrientationTypeInFront, 2, 2), true, ChamferedBarVolume(2, 2)},
    {"InnerChamferBehind", ChamferedBar, ChamferedBarVolume(1, 1),
     Rechamfer(kChamferOnBar, ChamferOrientationTypeBehind, 2, 2), false, 0},
};

class BlendAndChamferEdits : public SessionTest, public testing::WithParamInterface<Case> {
 protected:
  static std::vector<Tag> SortedFaces(Tag body) {
    std::vector<Tag> faces = BodyFaces(body);
    std::ranges::sort(faces);
    return faces;
  }
};

TEST_P(BlendAndChamferEdits, KeepTheirFeatureOrAreRefused) {
  const Case& c = GetParam();
  const Tag body = c.makeBody();
  ASSERT_TRUE(IsValidSolid(body, c.volumeBefore));
  const std::vector<Tag> faces = SortedFaces(body);
  const ResultType result = c.edit(session, body);
  if (c.made) {
    EXPECT_EQ(result, ResultTypeOk);
    EXPECT_TRUE(IsValidSolid(body, c.volumeAfter));
  } else {
    EXPECT_NE(result, ResultTypeOk);
    EXPECT_TRUE(IsValidSolid(body, c.volumeBefore));
  }
  // The feature is there, on the tag it had, whatever the outcome.
  EXPECT_EQ(SortedFaces(body), faces);
}

INSTANTIATE_TEST_SUITE_P(, BlendAndChamferEdits, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ZELMOUNIT017
