// Profiles in the update: sweeping their wire bodies into sheets and back, and where their
// vertices land after the curves at them move.

#include <numbers>

#include "cache/offset_data_units.h"
#include "configure/framework/configure_connection.h"
#include "model/parts/profile.h"
#include "options/face_change_options.h"
#include "support/engine/session_test.h"
#include "support/vec_matchers.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"
#include "update/geometry_change.h"
#include "update/profile_sweep_manager.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using testing::SizeIs;

class UpdateProfilesTest : public SessionTest {
 protected:
  // Two lines from the origin, along x for 3 and along `second` for 4.
  void MakeProfile(const Dir& second) {
    const std::vector<Tag> lines = {utils.LineCreate({}, Dir::XAxis()),
                                    utils.LineCreate({}, second)};
    wire = ZELMOBody(utils.CurvesMakeWireBody(lines, {{0, 3}, {0, 4}}, false, &edges));
    profile = Profile::Create(session, {wire}, {}, Dir::ZAxis(), Dir::XAxis());
    update.TestInitialiseProfileData();
  }
  Tag Corner() const { return VertexAt(wire.GetTag(), {0, 0, 0}); }

  UpdateManager update{session};
  ZELMOBody wire;
  std::vector<Tag> edges;
  Profile* profile = nullptr;
};

TEST_F(UpdateProfilesTest, AVertexIsAmbiguousOnlyWhereItsTwoLinesLieOnOneAnother) {
  MakeProfile(Dir::YAxis());
  ASSERT_TRUE(update.EntityIsProfileEdge(edges[0]));
  EXPECT_FALSE(update.VertexPositionIsAmbiguousAfterEdgeTransform(Corner(), nullptr, false));
  // The end of one line alone has a single profile edge.
  EXPECT_FALSE(update.VertexPositionIsAmbiguousAfterEdgeTransform(
      VertexAt(wire.GetTag(), {3, 0, 0}), nullptr, false));
}

TEST_F(UpdateProfilesTest, TwoLinesInLineLeaveTheirCommonVertexFree) {
  MakeProfile(Dir(-1, 0, 0));
  EXPECT_TRUE(update.VertexPositionIsAmbiguousAfterEdgeTransform(Corner(), nullptr, false));
  // Moved apart sideways, they no longer lie on one another.
  GeometryChangeForUpdate aside;
  aside.SetChange(kChangeTransform);
  aside.SetTransform(Xform(Rot(), {0, 1, 0}));
  const GeometryChanges changes = {{edges[1], aside}};
  EXPECT_FALSE(update.VertexPositionIsAmbiguousAfterEdgeTransform(Corner(), &changes, false));
}

// A line that touches an arc meets it in one place; moved off it, or with the arc's radius
// changed, it cuts or misses the circle and the common vertex has no one place.
TEST_F(UpdateProfilesTest, ALineAndAnArcMeetAmbiguouslyUnlessTheLineTouchesTheCircle) {
  const std::vector<Tag> curves = {utils.CircleCreate({}, Dir::ZAxis(), 2),
                                   utils.LineCreate({0, 2, 0}, Dir(-1, 0, 0))};
  wire = ZELMOBody(
      utils.CurvesMakeWireBody(curves, {{0, std::numbers::pi / 2}, {0, 3}}, false, &edges));
  profile = Profile::Create(session, {wire}, {}, Dir::ZAxis(), Dir::XAxis());
  update.TestInitialiseProfileData();
  const Tag touching = VertexAt(wire.GetTag(), {0, 2, 0});

  const auto shifted = [](double y) {
    GeometryChangeForUpdate change;
    change.SetChange(kChangeTransform);
    change.SetTransform(Xform(Rot(), {0, y, 0}));
    return change;
  };
  const auto grown = [](double radius) {
    GeometryChangeForUpdate change;
    change.SetChange(kChangeRadius);
    change.SetRadius(radius);
    return change;
  };
  struct Case {
    const char* what;
    GeometryChanges changes;
    bool ambiguous;
  };
  const Case cases[] = {
      {"unchanged, tangent", {}, false},
      {"line moved off the circle", {{edges[1], shifted(1)}}, true},
      {"arc grown under the line", {{edges[0], grown(0.5)}}, true},
      {"both, tangent again", {{edges[0], grown(1)}, {edges[1], shifted(1)}}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(update.VertexPositionIsAmbiguousAfterEdgeTransform(touching, &c.changes, false),
              c.ambiguous)
        << c.what;
  }
  // The far end of the arc has one profile edge only.
  EXPECT_FALSE(update.VertexPositionIsAmbiguousAfterEdgeTransform(
      VertexAt(wire.GetTag(), {2, 0, 0}), nullptr, false));
}

TEST_F(UpdateProfilesTest, AProfileIsSweptIntoASheetAndRevertedToItsWire) {
  MakeProfile(Dir::YAxis());
  ProfileSweepManager* sweeps = update.TestGetProfileSweepManager();
  ASSERT_NE(sweeps, nullptr);
  ResultType swept = ResultTypeFailure;
  ASSERT_TRUE(update.TestPrepareProfilesForUpdate({edges[0]}, swept));
  EXPECT_EQ(swept, ResultTypeOk);
  const ProfileMappingData& mapping = sweeps->GetProfileMappingData();
  ASSERT_THAT(mapping.GetEdgeToFace(), SizeIs(2));
  for (const Tag edge : edges) {
    Tag face = kNullTag;
    ASSERT_TRUE(update.EntityIsProfileEdge(edge, &face));
    // The opposite edge of the face lies a tenth along the profile's normal.
    const Tag opposite = mapping.GetEdgeToOppositeEdge().at(edge);
    std::vector<Vec> ends;
    utils.EdgeGetEndPoints(opposite, ends);
    for (const Vec& end : ends) EXPECT_NEAR(end.z, 0.1, 1e-9);
    EXPECT_EQ(update.GetProfileEdgeForSweptFace(face), edge);
  }
  EXPECT_FALSE(sweeps->IsEmpty());  // The sweep is marked for the next step.

  ASSERT_TRUE(sweeps->RevertSweptProfiles());
  EXPECT_TRUE(sweeps->GetProfileMappingData().IsEmpty());
  EXPECT_TRUE(wire.IsWire());
  EXPECT_THAT(BodyEdges(wire.GetTag()), SizeIs(2));

  // The same entities again: the marked sweep is taken up instead of sweeping anew.
  const std::vector<Tag> marks = sweeps->TestGetSweptPMarks();
  ASSERT_TRUE(update.TestPrepareProfilesForUpdate({edges[0]}, swept));
  EXPECT_EQ(sweeps->TestGetSweptPMarks(), marks);
  EXPECT_THAT(sweeps->GetProfileMappingData().GetEdgeToFace(), SizeIs(2));
  EXPECT_TRUE(sweeps->RevertSweptProfiles());
}

// A step that names one more profile entity sweeps anew; one whose marked sweep can no longer
// be reached fails, and says so, instead of going on from the body as it stands.
TEST_F(UpdateProfilesTest, TheMarkedSweepIsTakenUpOnlyWhileItServesAndCanBeReached) {
  MakeProfile(Dir::YAxis());
  ProfileSweepManager* sweeps = update.TestGetProfileSweepManager();
  ResultType swept = ResultTypeFailure;
  ASSERT_TRUE(update.TestPrepareProfilesForUpdate({edges[0]}, swept));
  const std::vector<Tag> first = sweeps->TestGetSweptPMarks();
  ASSERT_TRUE(sweeps->RevertSweptProfiles());

  ASSERT_TRUE(update.TestPrepareProfilesForUpdate({edges[0], edges[1]}, swept));
  const std::vector<Tag> second = sweeps->TestGetSweptPMarks();
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second, first);
  ASSERT_TRUE(sweeps->RevertSweptProfiles());

  for (const Tag mark : second) ASSERT_TRUE(utils.PMarkDelete(mark));
  EXPECT_FALSE(sweeps->TestCheckPMarks());
  EXPECT_FALSE(update.TestPrepareProfilesForUpdate({edges[0]}, swept));
  EXPECT_EQ(swept, ResultTypeFailure);
  EXPECT_TRUE(sweeps->GetProfileMappingData().IsEmpty());
}

// Stepping without undo continues from the last step, so no swept state is worth keeping.
TEST_F(UpdateProfilesTest, WithoutMarksEveryStepSweepsAnewAndNothingIsKept) {
  MakeProfile(Dir::YAxis());
  ProfileSweepManager* sweeps = update.TestGetProfileSweepManager();
  std::vector<Tag> faces;
  for (int step = 0; step < 2; ++step) {
    ResultType swept = ResultTypeFailure;
    ASSERT_TRUE(
        sweeps->PrepareProfilesForUpdate({edges[0]}, EntityChangesForUpdate(), true, swept));
    EXPECT_EQ(swept, ResultTypeOk);
    ASSERT_TRUE(update.EntityIsProfileEdge(edges[0], &faces.emplace_back()));
    EXPECT_TRUE(sweeps->IsEmpty());
    EXPECT_TRUE(sweeps->TestGetBackupProfileMappingData().IsEmpty());
    ASSERT_TRUE(sweeps->RevertSweptProfiles());
    EXPECT_TRUE(wire.IsWire());
  }
  EXPECT_NE(faces[0], faces[1]);
}

// A held edge, here one whose change the solver marked, is left out of the sweep: the other edge
// goes into a body of its own, and the held one stays a profile edge without a swept face. A new
// held set sweeps again even with the same entities.
TEST_F(UpdateProfilesTest, AHeldEdgeStaysOnTheWireAndChangesWhatIsSwept) {
  MakeProfile(Dir::YAxis());
  ProfileSweepManager* sweeps = update.TestGetProfileSweepManager();
  ResultType swept = ResultTypeFailure;
  ASSERT_TRUE(update.TestPrepareProfilesForUpdate({edges[0], edges[1]}, swept));
  const std::vector<Tag> unheld = sweeps->TestGetSweptPMarks();
  ASSERT_TRUE(sweeps->RevertSweptProfiles());

  EntityChangesForUpdate changes;
  GeometryChangeForUpdate flagged;
  flagged.SetChange(kChangeFlagged);
  changes.AddOrUpdateEntityChange(wire, edges[1], flagged);
  ASSERT_TRUE(sweeps->PrepareProfilesForUpdate({edges[0], edges[1]}, changes, false, swept));
  EXPECT_EQ(swept, ResultTypeOk);
  EXPECT_NE(sweeps->TestGetSweptPMarks(), unheld);
  EXPECT_THAT(sweeps->GetHeldEntities(), testing::ElementsAre(edges[1]));
  EXPECT_THAT(sweeps->GetProfileMappingData().GetWireEdges(), testing::ElementsAre(edges[0]));
  Tag face = kNullTag;
  EXPECT_TRUE(update.EntityIsProfileEdge(edges[1], &face));
  EXPECT_EQ(face, kNullTag);
  Tag owner = edges[1];
  EXPECT_FALSE(update.GetOwningProfileOrSelf(edges[1], owner));
  EXPECT_EQ(owner, kNullTag);
  EXPECT_TRUE(update.GetOwningProfileOrSelf(top, owner));
  EXPECT_EQ(owner, top);

  ASSERT_TRUE(sweeps->RevertSweptProfiles());
  EXPECT_TRUE(wire.IsWire());
  EXPECT_THAT(BodyEdges(wire.GetTag()), SizeIs(2));
}

// Where configure split a vertex, the edges that do not belong with it go to a vertex of their
// own before the sweep. A split that fails fails the sweep.
TEST_F(UpdateProfilesTest, ASplittingVertexIsSplitAgainBeforeTheSweepOrTheSweepFails) {
  MakeProfile(Dir::YAxis());
  ProfileSweepManager* sweeps = update.TestGetProfileSweepManager();
  const Tag corner = Corner();
  sweeps->SetSplittingVertexToAssociatedEdgesMap({{corner, {edges[0]}}});
  ResultType swept = ResultTypeFailure;
  ASSERT_TRUE(update.TestPrepareProfilesForUpdate({edges[0]}, swept));
  EXPECT_EQ(swept, ResultTypeOk);
  const std::map<Tag, Tag>& split = sweeps->TestGetSplitVertexToNewVertexMap();
  ASSERT_TRUE(split.contains(corner));
  ASSERT_TRUE(sweeps->RevertSweptProfiles());
  std::vector<Tag> atCorner;
  utils.VertexGetOrientedEdges(corner, atCorner);
  EXPECT_THAT(atCorner, testing::ElementsAre(edges[0]));
  std::vector<Tag> atSplit;
  utils.VertexGetOrientedEdges(split.at(corner), atSplit);
  EXPECT_THAT(atSplit, testing::ElementsAre(edges[1]));

  // The far end of the first line has one edge, which cannot be taken off it.
  const Tag end = VertexAt(wire.GetTag(), {3, 0, 0});
  sweeps->SetSplittingVertexToAssociatedEdgesMap({{end, {}}});
  EXPECT_FALSE(sweeps->PrepareProfilesForUpdate({edges[0]}, EntityChangesForUpdate(), true, swept));
  EXPECT_EQ(swept, ResultTypeFailure);
}

// A face swept from a profile edge tells the toolkit how the edge follows it, once for each edge.
TEST_F(UpdateProfilesTest, AMovedSweptFaceTakesItsProfileEdgeAlongOnItsOwnCurve) {
  MakeProfile(Dir::YAxis());
  ResultType swept = ResultTypeFailure;
  ASSERT_TRUE(update.TestPrepareProfilesForUpdate({edges[0]}, swept));
  Tag alongX = kNullTag, alongY = kNullTag;
  ASSERT_TRUE(update.EntityIsProfileEdge(edges[0], &alongX));
  ASSERT_TRUE(update.EntityIsProfileEdge(edges[1], &alongY));

  ConfigureConnectionArray connections;
  const LaminarEdgeControlDataUnitArray noControls;
  FaceChanger changer(session, {}, connections, noControls, FaceChanger::Settings{});
  changer.SetUpdateManager(&update);
  GYXFaceChangeOperationData* shift = changer.CreateRecord();
  changer.SetTransformOperation(*shift, utils.TransfCreateTranslation(Vec(0, 1, 0)), StepFaceOff);
  GYXFaceChangeOperationData* replace = changer.CreateRecord();
  replace->GetChange().kind = GYX_FACE_change_replace_s{
      .data = {.surface = utils.PlaneCreate(Vec(0, 1, 0), Dir::YAxis()), .sense = true}};

  FaceChangeOptions options;
  changer.AddEdgeGeometryData(top, *shift, options);  // Not swept from a profile.
  changer.AddEdgeGeometryData(alongX, *shift, options);
  changer.AddEdgeGeometryData(alongX, *replace, options);  // The edge has its entry already.
  changer.AddEdgeGeometryData(alongY, *replace, options);  // A line has no rule for a replace.
  EXPECT_TRUE(options.HasEdgeChange(edges[0]));
  EXPECT_FALSE(options.HasEdgeChange(edges[1]));

  const std::vector<GYX_edge_change_s>& entries = options.GetGYXOptions().edge_changes;
  ASSERT_THAT(entries, SizeIs(1));
  const GYX_edge_change_s& entry = entries.front();
  EXPECT_THAT(entry.edges, testing::ElementsAre(edges[0]));
  EXPECT_EQ(entry.entity, utils.GetGeometry(edges[0]));
  EXPECT_FALSE(entry.reversed);
  TransformMatrix matrix;
  ASSERT_TRUE(utils.TransfGetMatrix(entry.transform, matrix));
  EXPECT_DOUBLE_EQ(matrix[7], 1.0);
  EXPECT_TRUE(update.TestGetProfileSweepManager()->RevertSweptProfiles());
}

// Scaled about the circle's centre, the arc's swept face gives its edge a circle of the new
// radius about the same axis.
TEST_F(UpdateProfilesTest, AScaledSweptFaceGivesItsArcACircleOfTheScaledRadius) {
  const std::vector<Tag> curves = {utils.CircleCreate({}, Dir::ZAxis(), 2),
                                   utils.LineCreate({0, 2, 0}, Dir(-1, 0, 0))};
  wire = ZELMOBody(
      utils.CurvesMakeWireBody(curves, {{0, std::numbers::pi / 2}, {0, 3}}, false, &edges));
  profile = Profile::Create(session, {wire}, {}, Dir::ZAxis(), Dir::XAxis());
  update.TestInitialiseProfileData();
  ResultType swept = ResultTypeFailure;
  ASSERT_TRUE(update.TestPrepareProfilesForUpdate({edges[0]}, swept));
  Tag arcFace = kNullTag;
  ASSERT_TRUE(update.EntityIsProfileEdge(edges[0], &arcFace));

  ConfigureConnectionArray connections;
  const LaminarEdgeControlDataUnitArray noControls;
  FaceChanger changer(session, {}, connections, noControls, FaceChanger::Settings{});
  changer.SetUpdateManager(&update);
  GYXFaceChangeOperationData* scale = changer.CreateRecord();
  changer.SetTransformOperation(*scale, utils.TransfCreateEqualScale(1.5, Vec()), StepFaceOff);
  FaceChangeOptions options;
  changer.AddEdgeGeometryData(arcFace, *scale, options);

  const std::vector<GYX_edge_change_s>& entries = options.GetGYXOptions().edge_changes;
  ASSERT_THAT(entries, SizeIs(1));
  EXPECT_EQ(entries.front().transform, SLB_null_tag);
  Vec centre;
  Dir axis;
  double radius = 0;
  ASSERT_EQ(utils.GetGeometryData(entries.front().entity,
                                  {.position = &centre, .direction = &axis, .radius = &radius}),
            EntityClass::kCircle);
  EXPECT_NEAR(radius, 3, 1e-9);
  EXPECT_NEAR(centre.Length(), 0, 1e-9);
  EXPECT_NEAR(std::abs(axis.z), 1, 1e-12);
  EXPECT_TRUE(update.TestGetProfileSweepManager()->RevertSweptProfiles());
}

}  // namespace
}  // namespace ZELMOUNIT017
