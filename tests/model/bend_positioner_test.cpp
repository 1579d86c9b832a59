#include <gmock/gmock.h>

#include <numbers>

#include "corvane/splines.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/references/reference.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner_update_helpers.h"
#include "support/engine/session_test.h"
#include "support/engine/sheet_metal.h"

namespace ZELMOUNIT017 {
namespace {

using Positioner = ContourFlangeBendPositioner;
using Type = Positioner::ContourFlangeBendEndCapReplacementType;

constexpr double kInner = 3;
constexpr double kOuter = 5;

class BendPositionerTest : public SessionTest {
 protected:
  ContourFlange* MakeChannelFlange() {
    std::vector<std::vector<Reference*>> grid = {Refs({channel.leftInside}),
                                                 Refs({channel.rightInside})};
    std::vector<std::vector<Reference*>> tops = {Refs({channel.leftTop}), Refs({channel.rightTop})};
    return ContourFlange::Create(session, grid, tops, Refs({channel.baseTop}), /*isOpen=*/true,
                                 result);
  }

  // A bend about the y axis whose near-side faces lie at the given distances from it, before and
  // after. Their normals stand oblique to every bend plane that the flange can give.
  static Positioner::MasterColumnBendData Bend(std::array<double, 2> before,
                                               std::array<double, 2> after) {
    Positioner::MasterColumnBendData data(nullptr);
    const std::array<Dir, 2> normals = {Dir(1, 0, 1), Dir(1, 0, -1)};
    for (int side = 0; side < 2; ++side) {
      data.cylinderAxesBefore[side] = data.cylinderAxesAfter[side] = Dir::YAxis();
      data.nearFaceNormalsBefore[side] = data.nearFaceNormalsAfter[side] = normals[side];
      data.nearFaceLocationsBefore[side] = before[side] * Vec(normals[side]);
      data.nearFaceLocationsAfter[side] = after[side] * Vec(normals[side]);
    }
    data.radiiBefore = data.radiiAfter = {kInner, kOuter};
    return data;
  }

  SheetMetalChannel channel;
};

TEST_F(BendPositionerTest, TheEndCapsSplitWhereTheNearSidesTouchDifferentCylinders) {
  ContourFlange* flange = MakeChannelFlange();
  ASSERT_TRUE(flange);
  struct Case {
    std::array<double, 2> before, after;
    Type expected;
  };
  const Case cases[] = {
      {{kInner, kInner}, {kInner, kInner}, Type::EndCapsWholeBeforeAndAfter},
      {{kOuter, kOuter}, {kInner, kOuter}, Type::EndCapsSplitAfterOnly},
      {{kInner, kOuter}, {kOuter, kOuter}, Type::EndCapsSplitBeforeOnly},
      {{kOuter, kInner}, {kInner, kOuter}, Type::EndCapsSplitBeforeAndAfter},
  };
  for (const Case& each : cases) {
    const Positioner positioner(flange, 0, 1, channel.leftJoint, Bend(each.before, each.after),
                                {0, 0});
    EXPECT_EQ(positioner.GetReplacementType(), each.expected);
    EXPECT_EQ(positioner.GetTargetBSurfEndCapIntersectionEdge(-1), kNullTag);
    EXPECT_EQ(positioner.GetTargetBSurfEndCapIntersectionEdge(2), kNullTag);
  }
}

TEST_F(BendPositionerTest, ABendThatCannotBeRebuiltLeavesTheModelAsItWas) {
  ContourFlange* flange = MakeChannelFlange();
  ASSERT_TRUE(flange);
  const std::vector<Tag> faces = BodyFaces(channel.body);
  std::vector<Tag> parts;
  const int before = GetSessionParts(session->GetInterfaceVersion(), parts);
  // Row 0 stands on the base and is never rebuilt; the channel's one column pair gives no
  // column between two symmetry planes for a row above it.
  for (const int row : {0, 1}) {
    Positioner positioner(flange, 0, row, channel.leftJoint,
                          Bend({kInner, kInner}, {kInner, kInner}), {0, 0});
    EXPECT_FALSE(positioner.DetermineReplacementTopols());
    EXPECT_TRUE(positioner.GetReplacementFaces().empty());
    EXPECT_TRUE(positioner.GetReplacementEdgesAndReversals().empty());
    EXPECT_TRUE(positioner.GetHighPlateToolBody().IsNull());
  }
  parts.clear();
  EXPECT_EQ(GetSessionParts(session->GetInterfaceVersion(), parts), before);
  EXPECT_EQ(BodyFaces(channel.body), faces);
  EXPECT_TRUE(IsValidBody(channel.body));
}

// A quarter of a bend, 2 thick between radii 3 and 5 about the y axis, cut square at y = 0 and
// obliquely near y = 20, made as the positioner makes its tool bodies: so its end caps are ruled.
class BendEndCapTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    const SLBUtils kernel;
    ZELMOBody cylinder =
        CreateSolidCylinderBody({0, -10, 0}, Dir::YAxis(), Dir::XAxis(), kOuter, 40);
    const auto imprint = [&](const Vec& point, const Dir& normal) {
      const Tag plane = kernel.PlaneCreate(point, normal);
      ASSERT_TRUE(cylinder.ImprintPlane(plane));
      kernel.EntityDelete(plane);
    };
    imprint({0, 0, 0}, Dir::XAxis());
    imprint({0, 0, 0}, Dir::ZAxis());
    imprint({0, 0, 0}, Dir(0, 1, 0.2));
    imprint({0, 20, 0}, Dir(0.2, 1, 0));
    const Tag face = FaceAt(cylinder.GetTag(), Onto(10));
    ASSERT_NE(face, kNullTag);
    body = FaceMakeSheetBody(face);
    ASSERT_TRUE(body.IsNotNull());
    ASSERT_TRUE(body.Thicken(0, kOuter - kInner, 1e-8));
    cylinder.Delete(session->GetInterfaceVersion());
    for (const Tag each : BodyFaces(body.GetTag())) {
      if (SLBUtils().GetGeometricClass(each) == EntityClass::kBSurface) caps.push_back(each);
    }
  }

  // Half way round the quarter, on the outer cylinder, at the height.
  static SLB_vector_s Onto(double y) {
    const double inset = kOuter * std::numbers::sqrt2 / 2;
    return {inset, y, inset};
  }

  ZELMOBody body;
  std::vector<Tag> caps;
};

TEST_F(BendEndCapTest, ARuledEndCapIsSplitFromOneCylinderToTheOther) {
  ASSERT_EQ(caps.size(), 2u);
  const SLBUtils kernel;
  const std::size_t faces = BodyFaces(body.GetTag()).size();
  for (const Tag cap : caps) {
    SLB_BSURF_form form{};
    ASSERT_TRUE(kernel.BSurfGetForm(kernel.GetGeometry(cap), form));
    EXPECT_EQ(form, SLB_BSURF_form_ruled_c);
    Tag edge = kNullTag;
    ASSERT_TRUE(Positioner::SplitContourFlangeBendRuledEndCapUsingParamMethod(
        cap, {kInner, kOuter}, {0, 0, 0}, Dir::YAxis(), edge));
    ASSERT_NE(edge, kNullTag);
    // The new edge runs across the cap, from radius 3 to radius 5.
    std::vector<Vec> ends;
    kernel.EdgeGetVertexPoints(edge, ends);
    ASSERT_EQ(ends.size(), 2u);
    std::array<double, 2> radii{};
    for (int i = 0; i < 2; ++i) radii[i] = std::hypot(ends[i].x, ends[i].z);
    std::ranges::sort(radii);
    EXPECT_NEAR(radii[0], kInner, 1e-6);
    EXPECT_NEAR(radii[1], kOuter, 1e-6);
  }
  EXPECT_EQ(BodyFaces(body.GetTag()).size(), faces + 2);
  EXPECT_TRUE(IsValidBody(body.GetTag()));
}

TEST_F(BendEndCapTest, AProjectedLineSplitsAnEndCapBetweenTheMiddlesOfItsEllipses) {
  ASSERT_EQ(caps.size(), 2u);
  const std::size_t faces = BodyFaces(body.GetTag()).size();
  Tag edge = kNullTag;
  ASSERT_TRUE(
      Positioner::SplitContourFlangeBendEndCapUsingCurveProjectMethod(body, caps.back(), edge));
  EXPECT_NE(edge, kNullTag);
  EXPECT_EQ(BodyFaces(body.GetTag()).size(), faces + 1);
  EXPECT_TRUE(IsValidBody(body.GetTag()));
  // A face without two elliptic edges is not split.
  const Tag square = FaceAt(body.GetTag(), {0, 10, 4});
  EXPECT_FALSE(Positioner::SplitContourFlangeBendEndCapUsingCurveProjectMethod(body, square, edge));
  EXPECT_EQ(edge, kNullTag);
}

}  // namespace
}  // namespace ZELMOUNIT017
