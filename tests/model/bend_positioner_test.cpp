#include <gmock/gmock.h>

#include <algorithm>
#include <array>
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
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

class ContourFlangeBendPositionerTester {
 public:
  static bool SplitEllipseEdgesAtVertex(const ContourFlangeBendPositioner& positioner, Tag vertex,
                                        std::array<Tag, 2>& edges) {
    return positioner.GetSplitEllipseEdgesAtVertex(vertex, edges);
  }
};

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

// A bend about the line x = 47, z = 40 along y, inside radius 3, made as a tool body is, so that
// its end caps are ruled and lie on the mitre planes x + y = 47 and x = y of a three-walled tray's
// middle column. Its plates are given by an outline across y and by points on their layers.
struct BendShape {
  Corners outline;                      // In (x, z).
  std::array<SLB_vector_s, 3> inside;   // Plate 0's inner layer, the inner cylinder, plate 1's.
  std::array<SLB_vector_s, 2> outside;  // The plates' outer layers.
  SLB_vector_s outerCylinder;
  std::array<Dir, 2> healNormals;  // Into the bend.
  std::array<Dir, 2> insideNormals, outsideNormals;
};

constexpr double kAxisX = 47, kAxisZ = 40, kAcross = 23.5;
constexpr double kHalfRoot2 = std::numbers::sqrt2 / 2;

// A quarter from a wall (x 50 to 52, down to z = 20) up and over into a lip (z 43 to 45, in to
// x = 30), as where the tray's middle wall would turn inwards.
BendShape LipShape() {
  const double s = kHalfRoot2;
  return {
      .outline = {{52, 20},
                  {52, kAxisZ, std::numbers::pi / 2},
                  {kAxisX, 45},
                  {30, 45},
                  {30, 43},
                  {kAxisX, 43, -std::numbers::pi / 2},
                  {50, kAxisZ},
                  {50, 20}},
      .inside = {{{50, kAcross, 30}, {kAxisX + 3 * s, kAcross, kAxisZ + 3 * s}, {40, kAcross, 43}}},
      .outside = {{{52, kAcross, 30}, {40, kAcross, 45}}},
      .outerCylinder = {kAxisX + 5 * s, kAcross, kAxisZ + 5 * s},
      .healNormals = {Dir::ZAxis(), Dir::XAxis()},
      .insideNormals = {Dir(-1, 0, 0), Dir(0, 0, -1)},
      .outsideNormals = {Dir(1, 0, 0), Dir(0, 0, 1)}};
}

// A quarter over the top of the axis, from 45 to 135 degrees, with a plate sloping down on either
// side: a ridge, whose top the plane of a split end cap touches.
BendShape RidgeShape() {
  const double s = kHalfRoot2, run = 15;
  const auto at = [&](double radius, double angle, double along) {
    const double c = std::cos(angle), n = std::sin(angle);
    const double side = angle < std::numbers::pi / 2 ? 1 : -1;
    // Along the plate: the tangent that leaves the bend.
    return SLB_vector_s{kAxisX + radius * c + along * n * side, kAcross,
                        kAxisZ + radius * n - along * std::abs(c)};
  };
  const double right = std::numbers::pi / 4, left = 3 * std::numbers::pi / 4;
  const auto corner = [](const SLB_vector_s& point, double sweep = 0) {
    return SLB_outline_corner_s{point.x, point.z, sweep};
  };
  return {.outline = {corner(at(3, right, run)), corner(at(5, right, run)),
                      corner(at(5, right, 0), std::numbers::pi / 2), corner(at(5, left, 0)),
                      corner(at(5, left, run)), corner(at(3, left, run)),
                      corner(at(3, left, 0), -std::numbers::pi / 2), corner(at(3, right, 0))},
          .inside = {{at(3, right, run / 2), {kAxisX, kAcross, kAxisZ + 3}, at(3, left, run / 2)}},
          .outside = {{at(5, right, run / 2), at(5, left, run / 2)}},
          .outerCylinder = {kAxisX, kAcross, kAxisZ + 5},
          .healNormals = {Dir(-s, 0, s), Dir(s, 0, s)},
          .insideNormals = {Dir(-s, 0, -s), Dir(s, 0, -s)},
          .outsideNormals = {Dir(s, 0, s), Dir(-s, 0, s)}};
}

class PlacedBendTest : public SessionTest {
 protected:
  static constexpr int kToolkitVersion = 1703;
  static constexpr int kSolverVersion = 530002;

  explicit PlacedBendTest(BendShape bendShape = LipShape()) : shape(std::move(bendShape)) {}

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
    const Tag bar = MakeProfiledBar(shape.outline, 60);
    MoveBody(bar, {0, -8, 0});
    const SLBUtils kernel;
    for (const auto& [point, normal] :
         {std::pair{Vec(47, 0, 0), Dir(1, 1, 0)}, std::pair{Vec(0, 0, 0), Dir(1, -1, 0)}}) {
      const Tag plane = kernel.PlaneCreate(point, normal);
      ZELMOBody(bar).ImprintPlane(plane);
      kernel.EntityDelete(plane);
    }
    // The inside of the bend and its plates between the mitres, thickened outwards.
    std::vector<Tag> sheets;
    ASSERT_TRUE(FaceMakeSheetBodies(
        {FaceAt(bar, shape.inside[0]), FaceAt(bar, shape.inside[1]), FaceAt(bar, shape.inside[2])},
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
    wall = plate(shape.outside[0], shape.inside[0], 11);
    lip = plate(shape.outside[1], shape.inside[2], 12);
    joint = ToolkitPlateMakeJoint(kToolkitVersion, wall, lip, 13,
                                  {.has_radius = true,
                                   .radius = kSheetBendRadius,
                                   .axis_type = GYX_joint_axis_inside_offset_c});
    std::vector<Tag> members = {FaceAt(bend, shape.outerCylinder), FaceAt(bend, shape.inside[1])};
    for (const Tag face : BodyFaces(bend)) {
      if (SLBUtils().GetGeometricClass(face) == EntityClass::kBSurface) members.push_back(face);
    }
    ASSERT_EQ(members.size(), 4u);
    FeatureMultipleBodyParameters parameters = SingleBodyParameters(kToolkitVersion, bend);
    ToolkitTopolMakeFeat(
        parameters, members, std::vector(members.size(), 1), 1, 50,
        {.unders = {FaceAt(bend, shape.outside[0]), FaceAt(bend, shape.outside[1])},
         .under_labels = {1, 2},
         .type = GYX_feat_complex_c});
    modelFaces = members;
  }

  // The bend as it stands, in the master column, and after the solve raised by `rise` in the
  // middle column. After the solve, a plate's near side may be its outer layer.
  Positioner::MasterColumnBendData Data(double rise, std::array<bool, 2> outerAfter = {},
                                        std::array<bool, 2> outerBefore = {}) const {
    Positioner::MasterColumnBendData data(connector.get());
    const Xform toMaster = toColumn.Inverse();
    const auto point = [&](const Vec& p) { return toMaster.TransformedPoint(p); };
    const auto direction = [&](const Dir& d) { return toMaster.TransformDirection(d); };
    const auto at = [](const SLB_vector_s& p) { return Vec(p.x, p.y, p.z); };
    const Vec axis(kAxisX, 0, kAxisZ), up(0, 0, rise);
    const std::array<Vec, 2> inside = {at(shape.inside[0]), at(shape.inside[2])};
    const std::array<Vec, 2> outside = {at(shape.outside[0]), at(shape.outside[1])};
    for (int i = 0; i < 2; ++i) {
      data.healPlaneLocationsBefore[i] = point(axis);
      data.healPlaneNormalsBefore[i] = direction(shape.healNormals[i]);
      data.healPlaneLocationsAfter[i] = point(axis + up);
      data.healPlaneNormalsAfter[i] = direction(shape.healNormals[i]);
      data.cylinderLocationsBefore[i] = point(axis);
      data.cylinderLocationsAfter[i] = point(axis + up);
      data.cylinderAxesBefore[i] = data.cylinderAxesAfter[i] = direction(Dir::YAxis());
      data.nearFaceLocationsBefore[i] = point(outerBefore[i] ? outside[i] : inside[i]);
      data.nearFaceNormalsBefore[i] =
          direction(outerBefore[i] ? shape.outsideNormals[i] : shape.insideNormals[i]);
      data.nearFaceLocationsAfter[i] = point((outerAfter[i] ? outside[i] : inside[i]) + up);
      data.nearFaceNormalsAfter[i] =
          direction(outerAfter[i] ? shape.outsideNormals[i] : shape.insideNormals[i]);
    }
    data.radiiBefore = data.radiiAfter = {kSheetBendRadius, kSheetBendRadius + kSheetThickness};
    return data;
  }

  BendShape shape;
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

// The application's alternates of the bend's body and of its entities: the body has one, and
// every entity its own number moved on, except one that stands for nothing.
struct AlternateEntities {
  static constexpr int kAlternateBody = 900001;
  static constexpr int kShift = 100000;
  static inline int missing = 0;
  static void Body(int, int& alternate) { alternate = kAlternateBody; }
  static void Entities(int entity, int entityClass, ZELMO::Array<int>& alternates) {
    if (entityClass == SLB_CLASS_body) {
      alternates.Add(kAlternateBody);
    } else if (entity != missing) {
      alternates.Add(entity + kShift);
    }
  }
};

// With the application's alternate callbacks the answers name the alternate body's entities; one
// entity without an alternate fails the whole call and leaves nothing behind.
TEST_F(PlacedBendTest, TheReplacementsAreKeyedByTheAlternatesOfTheBendsEntities) {
  auto& settings = ZELMO::StaticData::Settings();
  settings.getAlternateBody = &AlternateEntities::Body;
  settings.getAlternateEntities = &AlternateEntities::Entities;
  struct Reset {
    ~Reset() {
      ZELMO::StaticData::Settings().getAlternateBody = nullptr;
      ZELMO::StaticData::Settings().getAlternateEntities = nullptr;
    }
  } reset;

  std::vector<Tag> keys;
  {
    AlternateEntities::missing = 0;
    Positioner positioner(flange, 1, 1, joint, Data(0), {0, 0});
    ASSERT_TRUE(positioner.DetermineReplacementTopols());
    for (const auto& [old, replacement] : positioner.GetReplacementFaces()) keys.push_back(old);
    for (const auto& [old, replacement] : positioner.GetReplacementEdgesAndReversals()) {
      EXPECT_THAT(BodyEdges(bend), testing::Contains(old - AlternateEntities::kShift));
    }
  }
  std::vector<Tag> alternates;
  for (const Tag face : modelFaces) alternates.push_back(face + AlternateEntities::kShift);
  EXPECT_THAT(keys, testing::UnorderedElementsAreArray(alternates));

  std::vector<Tag> parts;
  const int before = GetSessionParts(session->GetInterfaceVersion(), parts);
  AlternateEntities::missing = modelFaces.back();
  Positioner positioner(flange, 1, 1, joint, Data(0), {0, 0});
  EXPECT_FALSE(positioner.DetermineReplacementTopols());
  EXPECT_TRUE(positioner.GetReplacementFaces().empty());
  EXPECT_TRUE(positioner.GetReplacementEdgesAndReversals().empty());
  EXPECT_TRUE(positioner.GetHighPlateToolBody().IsNull());
  parts.clear();
  EXPECT_EQ(GetSessionParts(session->GetInterfaceVersion(), parts), before);
}

class RidgeBendTest : public PlacedBendTest {
 protected:
  RidgeBendTest() : PlacedBendTest(RidgeShape()) {}
};

// When one plate's near side turns from its inner to its outer layer, each end cap must be split
// where the two plates' halves of the bend meet: the cap is split first, and each half of the bend
// is rebuilt on a tool body of its own.
TEST_F(RidgeBendTest, AnEndCapSplitByTheSolveIsSplitNowAndRebuiltInTwoHalves) {
  Positioner positioner(flange, 1, 1, joint, Data(0, {false, true}), {0, 0});
  EXPECT_EQ(positioner.GetReplacementType(), Type::EndCapsSplitAfterOnly);
  ASSERT_TRUE(positioner.DetermineReplacementTopols());
  const ZELMOBody low = positioner.GetLowPlateToolBody(), high = positioner.GetHighPlateToolBody();
  ASSERT_TRUE(low.IsNotNull() && high.IsNotNull());
  EXPECT_NE(low.GetTag(), high.GetTag());
  EXPECT_TRUE(IsValidBody(low.GetTag()));
  EXPECT_TRUE(IsValidBody(high.GetTag()));
  // The bend's caps are now split in two, and the split edges are the targets.
  std::vector<Tag> caps;
  for (const Tag face : BodyFaces(bend)) {
    if (SLBUtils().GetGeometricClass(face) == EntityClass::kBSurface) caps.push_back(face);
  }
  EXPECT_EQ(caps.size(), 4u);
  EXPECT_NE(positioner.GetTargetBSurfEndCapIntersectionEdge(0), kNullTag);
  EXPECT_NE(positioner.GetTargetBSurfEndCapIntersectionEdge(1), kNullTag);
  // Two cylinders and four cap halves; the split edges' ends are paired too.
  EXPECT_EQ(positioner.GetReplacementFaces().size(), 6u);
  EXPECT_EQ(positioner.GetReplacementVertices().size(), 4u);
  // Along and across each heal plane, the split edges, and both halves of each elliptic edge.
  EXPECT_EQ(positioner.GetReplacementEdgesAndReversals().size(), 4u + 4u + 2u + 8u);
  const SLBUtils kernel;
  for (const auto& [old, replacement] : positioner.GetReplacementVertices()) {
    Vec from, to;
    kernel.VertexGetPosition(old, from);
    kernel.VertexGetPosition(replacement, to);
    EXPECT_LT((from - to).Length(), 1e-6);
  }
}

// With its caps split already, the ridge is rebuilt whole on one tool body when the solve joins its
// near sides on one cylinder, and in two halves when it keeps them apart.
TEST_F(RidgeBendTest, EndCapsSplitAlreadyAreMatchedHalfByHalf) {
  const SLBUtils kernel;
  std::vector<Tag> caps;
  for (const Tag face : BodyFaces(bend)) {
    if (kernel.GetGeometricClass(face) == EntityClass::kBSurface) caps.push_back(face);
  }
  ASSERT_EQ(caps.size(), 2u);
  for (const Tag cap : caps) {
    Tag edge = kNullTag;
    ASSERT_TRUE(Positioner::SplitContourFlangeBendRuledEndCapUsingParamMethod(
        cap, {kSheetBendRadius, kSheetBendRadius + kSheetThickness}, {kAxisX, 0, kAxisZ},
        Dir::YAxis(), edge));
  }
  struct Case {
    std::array<bool, 2> outerAfter;
    Type type;
    std::size_t faces, edges, vertices;
  };
  const Case cases[] = {
      {{false, false}, Type::EndCapsSplitBeforeOnly, 6, 4 + 4 + 8, 0},
      {{false, true}, Type::EndCapsSplitBeforeAndAfter, 6, 4 + 4 + 2 + 8, 4},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(static_cast<int>(each.type));
    Positioner positioner(flange, 1, 1, joint, Data(0, each.outerAfter, {false, true}), {0, 0});
    EXPECT_EQ(positioner.GetReplacementType(), each.type);
    ASSERT_TRUE(positioner.DetermineReplacementTopols());
    EXPECT_EQ(positioner.GetReplacementFaces().size(), each.faces);
    EXPECT_EQ(positioner.GetReplacementEdgesAndReversals().size(), each.edges);
    EXPECT_EQ(positioner.GetReplacementVertices().size(), each.vertices);
    // Nothing moved: the edges of a tool built, as the bend was, from its inner cylinder end where
    // theirs did, but for the halves of an elliptic edge, which each take the whole edge of an
    // unsplit tool cap. (A tool built from the outer cylinder has its inner cap edges elsewhere.)
    const Tag fromInner = positioner.GetLowPlateToolBody().GetTag();
    for (const auto& [old, replacement] : positioner.GetReplacementEdgesAndReversals()) {
      if (GetOwningBodyTag(replacement.first) != fromInner ||
          (each.type == Type::EndCapsSplitBeforeOnly &&
           kernel.GetGeometricClass(old) == EntityClass::kEllipse)) {
        continue;
      }
      std::vector<Vec> from, to;
      kernel.EdgeGetVertexPoints(old, from);
      kernel.EdgeGetVertexPoints(replacement.first, to);
      ASSERT_EQ(from.size(), 2u);
      ASSERT_EQ(to.size(), 2u);
      const bool along = (from[0] - to[0]).Length() < 1e-6 && (from[1] - to[1]).Length() < 1e-6;
      const bool against = (from[0] - to[1]).Length() < 1e-6 && (from[1] - to[0]).Length() < 1e-6;
      EXPECT_TRUE(along || against);
    }
  }
}

// Where a cap is split, the bend's elliptic edge is split too: the vertex has the two halves and
// the split edge. On a copy of the cylinder face alone the same point has only the two halves, and
// is no such vertex.
TEST_F(RidgeBendTest, OnlyAVertexOfThreeEdgesIsWhereACapIsSplit) {
  const SLBUtils kernel;
  std::vector<Tag> caps, splits;
  for (const Tag face : BodyFaces(bend)) {
    if (kernel.GetGeometricClass(face) == EntityClass::kBSurface) caps.push_back(face);
  }
  for (const Tag cap : caps) {
    Tag edge = kNullTag;
    ASSERT_TRUE(Positioner::SplitContourFlangeBendRuledEndCapUsingParamMethod(
        cap, {kSheetBendRadius, kSheetBendRadius + kSheetThickness}, {kAxisX, 0, kAxisZ},
        Dir::YAxis(), edge));
    splits.push_back(edge);
  }
  Positioner positioner(flange, 1, 1, joint, Data(0, {false, false}, {false, true}), {0, 0});
  ASSERT_TRUE(positioner.DetermineReplacementTopols());

  std::vector<Tag> ends, faces;
  ASSERT_EQ(kernel.GetEdgeVertices(splits.front(), ends), 2);
  const Tag vertex = ends.front();
  kernel.VertexGetFaces(vertex, faces);
  const auto cylinder = std::ranges::find_if(
      faces, [&](Tag face) { return kernel.GetGeometricClass(face) == EntityClass::kCylinder; });
  ASSERT_NE(cylinder, faces.end());
  std::vector<Tag> sheets;
  ASSERT_TRUE(FaceMakeSheetBodies({*cylinder}, SLB_FACE_make_sheet_bodies_o_s{}, nullptr, sheets));
  ASSERT_EQ(sheets.size(), 1u);
  Vec at;
  kernel.VertexGetPosition(vertex, at);
  Tag copy = kNullTag;
  for (const Tag face : BodyFaces(sheets.front())) {
    std::vector<Tag> vertices;
    kernel.FaceGetVertices(face, vertices);
    for (const Tag each : vertices) {
      Vec point;
      kernel.VertexGetPosition(each, point);
      if ((point - at).Length() < 1e-6) copy = each;
    }
  }
  ASSERT_NE(copy, kNullTag);

  std::array<Tag, 2> halves{};
  EXPECT_TRUE(
      ContourFlangeBendPositionerTester::SplitEllipseEdgesAtVertex(positioner, vertex, halves));
  EXPECT_NE(halves[0], halves[1]);
  EXPECT_FALSE(
      ContourFlangeBendPositionerTester::SplitEllipseEdgesAtVertex(positioner, copy, halves));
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
