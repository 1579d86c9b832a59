#include <gmock/gmock.h>

#include <numbers>

#include "configure/framework/configure_options.h"
#include "corvane/sheet.h"
#include "corvane/splines.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/references/reference.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner_update_helpers.h"
#include "solver/constructions/connector.h"
#include "solver/core/solver.h"
#include "support/engine/session_test.h"
#include "support/engine/sheet_metal.h"
#include "toolkit/feature_edits.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"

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

// The middle column of a three-walled tray, and a bend that stands where its wall would turn
// inwards into a lip: a quarter about the line x = 47, z = 40, inside radius 3, made as a tool body
// is, so that its end caps are ruled and lie on the tray's mitre planes x + y = 47 and x = y. Its
// walls reach 20 down and 17 across.
class PlacedBendTest : public SessionTest {
 protected:
  static constexpr int kToolkitVersion = 1703;
  static constexpr int kSolverVersion = 530002;
  static constexpr double kAxisX = 47, kAxisZ = 40;

  void SetUp() override {
    SessionTest::SetUp();
    std::vector<std::vector<Reference*>> columns, tops;
    for (const Tag wall : {tray.nearWallInside, tray.xWallInside, tray.yWallInside}) {
      columns.push_back(Refs({wall}));
    }
    for (const Tag top : {tray.nearWallTop, tray.xWallTop, tray.yWallTop}) {
      tops.push_back(Refs({top}));
    }
    flange = ContourFlange::Create(session, columns, tops, Refs({tray.baseTop}), true, result);
    ASSERT_TRUE(flange) << result;
    ASSERT_TRUE(flange->CalculateColumnXform(1, toColumn));
    MakeBend();
    session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
    session->SetAllowCallbackBendConstructions(true);  // So the connector has both cylinders.
    connector.reset(Connector::CreateConnector(joint, &solver, session, wall, lip));
    ASSERT_TRUE(connector && connector->GetInnerCylinderGeometry() &&
                connector->GetOuterCylinderGeometry());
  }

  void MakeBend() {
    const double s = std::numbers::sqrt2 / 2;
    const Tag bar = MakeProfiledBar({{52, 20},
                                     {52, kAxisZ, std::numbers::pi / 2},
                                     {kAxisX, 45},
                                     {30, 45},
                                     {30, 43},
                                     {kAxisX, 43, -std::numbers::pi / 2},
                                     {50, kAxisZ},
                                     {50, 20}},
                                    60);
    MoveBody(bar, {0, -8, 0});
    const SLBUtils kernel;
    for (const auto& [point, normal] :
         {std::pair{Vec(47, 0, 0), Dir(1, 1, 0)}, std::pair{Vec(0, 0, 0), Dir(1, -1, 0)}}) {
      const Tag plane = kernel.PlaneCreate(point, normal);
      ZELMOBody(bar).ImprintPlane(plane);
      kernel.EntityDelete(plane);
    }
    // The inside of the L between the mitres, thickened outwards.
    std::vector<Tag> sheets;
    ASSERT_TRUE(FaceMakeSheetBodies(
        {FaceAt(bar, {50, 23.5, 30}), FaceAt(bar, {kAxisX + 3 * s, 23.5, kAxisZ + 3 * s}),
         FaceAt(bar, {40, 23.5, 43})},
        SLB_FACE_make_sheet_bodies_o_s{.allow_disjoint = false}, nullptr, sheets));
    ASSERT_EQ(sheets.size(), 1u);
    bend = sheets.front();
    ZELMOBody(bar).Delete(kToolkitVersion);
    ASSERT_TRUE(ZELMOBody(bend).Thicken(0, kSheetThickness, 1e-8));
    ASSERT_TRUE(IsValidBody(bend));

    const auto plate = [&](const SLB_vector_s& first, const SLB_vector_s& second, int id) {
      const std::vector<Tag> a = {FaceAt(bend, first)}, b = {FaceAt(bend, second)};
      EXPECT_FALSE(ToolkitBodyMakeOffset(kToolkitVersion, bend, {{a, b, kSheetThickness}}, {}));
      return ToolkitFaceMakePlate(kToolkitVersion, a, b, id, {});
    };
    wall = plate({52, 23.5, 30}, {50, 23.5, 30}, 11);
    lip = plate({40, 23.5, 45}, {40, 23.5, 43}, 12);
    joint = ToolkitPlateMakeJoint(kToolkitVersion, wall, lip, 13,
                                  {.has_radius = true,
                                   .radius = kSheetBendRadius,
                                   .axis_type = GYX_joint_axis_inside_offset_c});
    std::vector<Tag> members = {FaceAt(bend, {kAxisX + 5 * s, 23.5, kAxisZ + 5 * s}),
                                FaceAt(bend, {kAxisX + 3 * s, 23.5, kAxisZ + 3 * s})};
    for (const Tag face : BodyFaces(bend)) {
      if (SLBUtils().GetGeometricClass(face) == EntityClass::kBSurface) members.push_back(face);
    }
    ASSERT_EQ(members.size(), 4u);
    FeatureMultipleBodyParameters parameters = SingleBodyParameters(kToolkitVersion, bend);
    ToolkitTopolMakeFeat(parameters, members, std::vector(members.size(), 1), 1, 50,
                         {.unders = {FaceAt(bend, {52, 23.5, 30}), FaceAt(bend, {40, 23.5, 45})},
                          .under_labels = {1, 2},
                          .type = GYX_feat_complex_c});
    modelFaces = members;
  }

  // The bend as it stands, in the master column, and after the solve raised by `rise` in the
  // middle column.
  Positioner::MasterColumnBendData Data(double rise) const {
    Positioner::MasterColumnBendData data(connector.get());
    const Xform toMaster = toColumn.Inverse();
    const auto point = [&](const Vec& p) { return toMaster.TransformedPoint(p); };
    const auto direction = [&](const Dir& d) { return toMaster.TransformDirection(d); };
    const Vec axis(kAxisX, 0, kAxisZ), up(0, 0, rise);
    const std::array<Dir, 2> heal = {Dir::ZAxis(), Dir::XAxis()};
    const std::array<Vec, 2> near = {Vec(50, 0, 30), Vec(40, 0, 43)};
    const std::array<Dir, 2> nearNormals = {Dir(-1, 0, 0), Dir(0, 0, -1)};
    for (int i = 0; i < 2; ++i) {
      data.healPlaneLocationsBefore[i] = point(axis);
      data.healPlaneNormalsBefore[i] = direction(heal[i]);
      data.healPlaneLocationsAfter[i] = point(axis + up);
      data.healPlaneNormalsAfter[i] = direction(heal[i]);
      data.cylinderLocationsBefore[i] = point(axis);
      data.cylinderLocationsAfter[i] = point(axis + up);
      data.cylinderAxesBefore[i] = data.cylinderAxesAfter[i] = direction(Dir::YAxis());
      data.nearFaceLocationsBefore[i] = point(near[i]);
      data.nearFaceLocationsAfter[i] = point(near[i] + up);
      data.nearFaceNormalsBefore[i] = data.nearFaceNormalsAfter[i] = direction(nearNormals[i]);
    }
    data.radiiBefore = data.radiiAfter = {kSheetBendRadius, kSheetBendRadius + kSheetThickness};
    return data;
  }

  SheetMetalTray tray{/*withNearWall=*/true};
  ContourFlange* flange = nullptr;
  Xform toColumn;
  Tag bend = kNullTag, wall = kNullTag, lip = kNullTag, joint = kNullTag;
  std::vector<Tag> modelFaces;
  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
  std::unique_ptr<Connector> connector;
};

TEST_F(PlacedBendTest, ARaisedBendIsRebuiltOnItsNewAxisFaceForFaceAndEdgeForEdge) {
  constexpr double kRise = 2;
  Positioner positioner(flange, 1, 1, joint, Data(kRise), {0, 0});
  EXPECT_EQ(positioner.GetReplacementType(), Type::EndCapsWholeBeforeAndAfter);
  ASSERT_TRUE(positioner.DetermineReplacementTopols());
  const ZELMOBody tool = positioner.GetHighPlateToolBody();
  ASSERT_TRUE(tool.IsNotNull());
  EXPECT_EQ(positioner.GetLowPlateToolBody().GetTag(), tool.GetTag());
  EXPECT_TRUE(IsValidBody(tool.GetTag()));

  // Every face of the bend has its place on the tool: the cylinders on the raised axis at their
  // radii, the end caps still on the mitre planes.
  const SLBUtils kernel;
  std::vector<Tag> keys;
  for (const auto& [old, replacement] : positioner.GetReplacementFaces()) {
    keys.push_back(old);
    EXPECT_EQ(GetOwningBodyTag(replacement), tool.GetTag());
    EXPECT_EQ(kernel.GetGeometricClass(replacement), kernel.GetGeometricClass(old));
    if (kernel.GetGeometricClass(old) != EntityClass::kCylinder) continue;
    Vec point;
    Dir axis;
    double radius = 0;
    kernel.GetGeometryData(replacement,
                           {.position = &point, .direction = &axis, .radius = &radius});
    EXPECT_NEAR(radius, kernel.GetRadius(old), 1e-9);
    EXPECT_TRUE(axis.IsParallel(Dir::YAxis()));
    EXPECT_NEAR(point.x, kAxisX, 1e-9);
    EXPECT_NEAR(point.z, kAxisZ + kRise, 1e-9);
  }
  EXPECT_THAT(keys, testing::UnorderedElementsAreArray(modelFaces));
  // Two straight edges along the axis and two across it in each heal plane, and the four elliptic
  // edges where the caps meet the cylinders: each raised by the rise, and an elliptic one said to
  // be reversed exactly when its new start lies where the old one ended.
  const Positioner::EdgeReplacements& edges = positioner.GetReplacementEdgesAndReversals();
  EXPECT_EQ(edges.size(), 12u);
  for (const auto& [old, replacement] : edges) {
    EXPECT_EQ(GetOwningBodyTag(replacement.first), tool.GetTag());
    const EntityClass curve = kernel.GetGeometricClass(old);
    EXPECT_EQ(kernel.GetGeometricClass(replacement.first), curve);
    std::vector<Vec> from, to;
    kernel.EdgeGetVertexPoints(old, from);
    kernel.EdgeGetVertexPoints(replacement.first, to);
    ASSERT_EQ(from.size(), 2u);
    ASSERT_EQ(to.size(), 2u);
    const Vec up(0, 0, kRise);
    const bool along =
        (from[0] + up - to[0]).Length() < 1e-6 && (from[1] + up - to[1]).Length() < 1e-6;
    const bool against =
        (from[0] + up - to[1]).Length() < 1e-6 && (from[1] + up - to[0]).Length() < 1e-6;
    EXPECT_TRUE(along || against);
    if (curve == EntityClass::kEllipse) {
      EXPECT_EQ(replacement.second, against);
    } else {
      EXPECT_FALSE(replacement.second);
    }
  }
  EXPECT_TRUE(positioner.GetReplacementVertices().empty());
  EXPECT_EQ(positioner.GetTargetBSurfEndCapIntersectionEdge(0), kNullTag);
}

TEST_F(PlacedBendTest, AForcedFailureDoesTheWorkAndLeavesNothingBehind) {
  std::vector<Tag> parts;
  const int before = GetSessionParts(session->GetInterfaceVersion(), parts);
  const std::vector<Tag> faces = BodyFaces(bend);
  {
    Positioner positioner(flange, 1, 1, joint, Data(0), {0, 0});
    positioner.TestForceFailure();
    EXPECT_FALSE(positioner.DetermineReplacementTopols());
    EXPECT_TRUE(positioner.GetReplacementFaces().empty());
    EXPECT_TRUE(positioner.GetReplacementEdgesAndReversals().empty());
    EXPECT_TRUE(positioner.GetHighPlateToolBody().IsNull());
    EXPECT_TRUE(positioner.GetLowPlateToolBody().IsNull());
  }
  parts.clear();
  EXPECT_EQ(GetSessionParts(session->GetInterfaceVersion(), parts), before);
  EXPECT_EQ(BodyFaces(bend), faces);
  // A success leaves the cylinder it cut and its tool body to the positioner, which deletes them.
  {
    Positioner positioner(flange, 1, 1, joint, Data(0), {0, 0});
    ASSERT_TRUE(positioner.DetermineReplacementTopols());
    parts.clear();
    EXPECT_EQ(GetSessionParts(session->GetInterfaceVersion(), parts), before + 2);
  }
  parts.clear();
  EXPECT_EQ(GetSessionParts(session->GetInterfaceVersion(), parts), before);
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
