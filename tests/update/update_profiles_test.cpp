// Profiles in the update: sweeping their wire bodies into sheets and back, the one change that the
// halves of a split vertex share, where vertices land after the curves at them move, and the
// control points that go when their curve changes shape.

#include <numbers>
#include <optional>

#include "cache/offset_data_units.h"
#include "foundation/curve_data.h"
#include "configure/framework/configure_connection.h"
#include "io/info_collector.h"
#include "model/parts/profile.h"
#include "model/references/curve_point.h"
#include "model/references/reference.h"
#include "options/face_change_options.h"
#include "support/engine/session_test.h"
#include "support/vec_matchers.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"
#include "update/geometry_change.h"
#include "update/offset_curve_change_store.h"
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
// held set sweeps again even with the same entities. Only the split into a body of its own is
// timed as a split.
TEST_F(UpdateProfilesTest, AHeldEdgeStaysOnTheWireAndChangesWhatIsSwept) {
  MakeProfile(Dir::YAxis());
  ProfileSweepManager* sweeps = update.TestGetProfileSweepManager();
  const auto splits = [&] {
    double seconds = 0.0;
    int count = 0;
    session->GetInfoCollector().GetGenericTimer(InfoCollectorType::kWireBodyEdgeSplitToNewBodies,
                                                seconds, count);
    return count;
  };
  const int before = splits();
  ResultType swept = ResultTypeFailure;
  ASSERT_TRUE(update.TestPrepareProfilesForUpdate({edges[0], edges[1]}, swept));
  const std::vector<Tag> unheld = sweeps->TestGetSweptPMarks();
  ASSERT_TRUE(sweeps->RevertSweptProfiles());
  EXPECT_EQ(splits(), before);

  EntityChangesForUpdate changes;
  GeometryChangeForUpdate flagged;
  flagged.SetChange(kChangeFlagged);
  changes.AddOrUpdateEntityChange(wire, edges[1], flagged);
  ASSERT_TRUE(sweeps->PrepareProfilesForUpdate({edges[0], edges[1]}, changes, false, swept));
  EXPECT_EQ(swept, ResultTypeOk);
  EXPECT_EQ(splits(), before + 1);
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

GeometryChangeForUpdate Lift(double by) {
  GeometryChangeForUpdate change;
  change.SetChange(kChangeTransform);
  change.SetTransform(Xform(Rot(), {0, 0, by}));
  return change;
}

// The rise of the entity's change; 0 for a change that changes nothing, none for no change.
std::optional<double> RiseOf(Interaction* session, const EntityChangesForUpdate& changes,
                             Tag entity) {
  GeometryChangeForUpdate change;
  if (!changes.EntityHasAChange(session->EntityGetParentBody(entity), entity, &change)) {
    return std::nullopt;
  }
  return change.GetChange() == 0 ? 0.0 : change.GetXform().translation.z;
}

// The face changer's store answers a profile edge's change as that of the face swept from it.
TEST_F(UpdateProfilesTest, ASweptStoreAnswersAnEdgeByItsSweptFace) {
  MakeProfile(Dir::YAxis());
  ResultType swept = ResultTypeFailure;
  ASSERT_TRUE(update.TestPrepareProfilesForUpdate({edges[0]}, swept));
  const ProfileMappingData& mapping = update.TestGetProfileSweepManager()->GetProfileMappingData();
  const Tag face = mapping.GetEdgeToFace().at(edges[0]);
  const GeometryChanges changes = {{face, Lift(1)}};
  const GLRChangeStoreForSweptOffsetCurves store(&changes, &mapping);
  ASSERT_NE(store.GetChange(edges[0]), nullptr);
  EXPECT_EQ(store.GetChange(edges[0])->GetXform().translation.z, 1);
  EXPECT_EQ(store.GetChange(edges[1]), nullptr) << "its swept face has no change";
  EXPECT_EQ(store.GetChange(face), nullptr) << "a face is no profile edge";
  ASSERT_TRUE(update.TestGetProfileSweepManager()->RevertSweptProfiles());
}

// Where configure split a vertex, the edges that stay with it take its change.
TEST_F(UpdateProfilesTest, TheEdgesOfASplittingVertexTakeItsChange) {
  MakeProfile(Dir::YAxis());
  ProfileSweepManager* sweeps = update.TestGetProfileSweepManager();
  sweeps->SetSplittingVertexToAssociatedEdgesMap({{Corner(), {edges[0]}}});
  EntityChangesForUpdate changes;
  sweeps->ShareChangesOfSplitVerticesAndKnitPairs(changes);
  EXPECT_EQ(RiseOf(session, changes, edges[0]), std::nullopt) << "the corner has no change";
  changes.AddOrUpdateEntityChange(wire, Corner(), Lift(1));
  sweeps->ShareChangesOfSplitVerticesAndKnitPairs(changes);
  EXPECT_EQ(RiseOf(session, changes, edges[0]), 1);
  EXPECT_EQ(RiseOf(session, changes, edges[1]), std::nullopt);
}

// Three lines meet at the origin, so the sweep splits the vertex there and knits it again on
// revert. The two halves take one change: the first's when it changes anything, else the second's.
TEST_F(UpdateProfilesTest, TheHalvesOfAVertexThatTheSweepSplitShareOneChange) {
  const std::vector<Tag> lines = {utils.LineCreate({}, Dir::XAxis()),
                                  utils.LineCreate({}, Dir::YAxis()),
                                  utils.LineCreate({}, -Dir::XAxis())};
  wire = ZELMOBody(utils.CurvesMakeWireBody(lines, {{0, 3}, {0, 4}, {0, 2}}, true, &edges));
  profile = Profile::Create(session, {wire}, {}, Dir::ZAxis(), Dir::XAxis());
  update.TestInitialiseProfileData();
  ProfileSweepManager* sweeps = update.TestGetProfileSweepManager();
  ResultType swept = ResultTypeFailure;
  ASSERT_TRUE(update.TestPrepareProfilesForUpdate({edges[0]}, swept));
  const auto& knitPairs = sweeps->GetProfileMappingData().GetSweptBodies().at(wire);
  ASSERT_THAT(knitPairs, SizeIs(2));  // The origin keeps one edge and gives one to each half.
  const auto [first, second] = knitPairs.front();

  const struct {
    const char* name;
    std::optional<GeometryChangeForUpdate> ofFirst, ofSecond;
    std::optional<double> first, second;
  } cases[] = {
      {"both moved", Lift(1), Lift(2), 1, 1},
      {"only the second changes anything", GeometryChangeForUpdate(), Lift(2), 2, 2},
      {"only the second has a change", std::nullopt, Lift(2), 2, 2},
      {"neither changes anything", GeometryChangeForUpdate(), std::nullopt, 0, std::nullopt},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EntityChangesForUpdate changes;
    if (row.ofFirst) changes.AddOrUpdateEntityChange(wire, first, *row.ofFirst);
    if (row.ofSecond) {
      changes.AddOrUpdateEntityChange(session->EntityGetParentBody(second), second, *row.ofSecond);
    }
    sweeps->ShareChangesOfSplitVerticesAndKnitPairs(changes);
    EXPECT_EQ(RiseOf(session, changes, first), row.first);
    EXPECT_EQ(RiseOf(session, changes, second), row.second);
  }
  ASSERT_TRUE(sweeps->RevertSweptProfiles());
  EXPECT_THAT(BodyEdges(wire.GetTag()), SizeIs(3));
}

// Each curve that carries control points is recorded once, in the order its first point is met;
// after the change, the points of a curve whose shape changed go and the others stay.
TEST_F(UpdateProfilesTest, ControlPointsGoWithTheShapeOfTheirCurveAndOnlyThen) {
  Reference* bent = Ref(utils.BCurveCreateSpline({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, false));
  Reference* kept = Ref(utils.BCurveCreateSpline({{0, 5, 0}, {1, 6, 0}, {2, 5, 0}}, false));
  ControlPoint* first = ControlPoint::Create(session, bent, 0, 0, &result);
  ControlPoint* other = ControlPoint::Create(session, kept, 1, 0, &result);
  ControlPoint* last = ControlPoint::Create(session, bent, 2, 0, &result);
  ASSERT_TRUE(first && other && last) << result;
  UpdateManager::ControlPointCurves curves;
  update.RecordControlPointCurves(curves);
  ASSERT_THAT(curves, SizeIs(2));
  EXPECT_EQ(curves[0].first, bent);
  EXPECT_EQ(curves[1].first, kept);
  EXPECT_TRUE(curves[0].second.IsEqual(BcurveData(bent->GetEntityTag())));

  const Tag curve = bent->GetEntityTag();
  ASSERT_TRUE(utils.GeomTransform(curve, utils.TransfCreateTranslation({0, 0, 1})));
  EXPECT_TRUE(update.DestroyStaleControlPoints(curves));
  EXPECT_TRUE(bent->GetUsers<ControlPoint>().empty());
  EXPECT_THAT(kept->GetUsers<ControlPoint>(), testing::ElementsAre(other));
}

// What a partition mark reports of a profile edit: the sheet's own faces and edges never show, and
// with vertices mapped each edge swept from a vertex stands for that vertex. Without a sweep the
// lists stand as they are.
TEST_F(UpdateProfilesTest, TheSheetsFacesAndEdgesAreKeptOutOfWhatTheTrackingReports) {
  MakeProfile(Dir::YAxis());
  ResultType swept = ResultTypeFailure;
  ASSERT_TRUE(update.TestPrepareProfilesForUpdate({edges[0]}, swept));
  const ProfileMappingData& mapping = update.TestGetProfileSweepManager()->GetProfileMappingData();
  std::vector<Tag> sheet;
  std::set<Tag> vertices;
  for (const auto& [edge, face] : mapping.GetEdgeToFace()) sheet.push_back(face);
  for (const auto& [edge, opposite] : mapping.GetEdgeToOppositeEdge()) sheet.push_back(opposite);
  for (const auto& [vertex, far] : mapping.GetVertexToOppositeVertex()) sheet.push_back(far);
  for (const auto& [vertex, lateral] : mapping.GetVertexToEdge()) {
    sheet.push_back(lateral);
    vertices.insert(vertex);
  }
  ASSERT_THAT(vertices, SizeIs(3));
  for (const bool mapVertices : {false, true}) {
    SCOPED_TRACE(mapVertices);
    std::vector<Tag> created;
    std::vector<Tag> modified;
    std::vector<Tag> deleted = sheet;
    deleted.push_back(edges[0]);
    update.ProcessTrackingDataEntitiesForProfileEdit(created, modified, deleted, mapVertices);
    std::set<Tag> expected = {edges[0]};
    if (mapVertices) expected.insert(vertices.begin(), vertices.end());
    EXPECT_EQ(std::set<Tag>(deleted.begin(), deleted.end()), expected);
  }
  ASSERT_TRUE(update.TestGetProfileSweepManager()->RevertSweptProfiles());
  std::vector<Tag> created;
  std::vector<Tag> modified = {edges[1]};
  std::vector<Tag> deleted = sheet;
  update.ProcessTrackingDataEntitiesForProfileEdit(created, modified, deleted, true);
  EXPECT_EQ(deleted, sheet);
  EXPECT_THAT(modified, testing::ElementsAre(edges[1]));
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

// A face swept from a profile curve that the solve changed is replaced by a record on a new swept
// surface that also names the edge's new curve. Both are the face changer's own: the application's
// curves never hold them, and they go with the changer, here without the change ever being applied,
// so that the partition and the profile's body hold what they held before.
enum class ProfileCurveChange { kReshapedSpline, kSplineToConic, kWidenedEllipse };

class ChangedProfileCurveTest : public UpdateProfilesTest,
                                public testing::WithParamInterface<ProfileCurveChange> {};

TEST_P(ChangedProfileCurveTest, TheNewCurveAndSurfaceGoWithTheFaceChanger) {
  const bool ellipse = GetParam() == ProfileCurveChange::kWidenedEllipse;
  const Tag made =
      ellipse ? utils.EllipseCreate({}, Dir::ZAxis(), Dir::XAxis(), 3, 2)
              : utils.BCurveCreateSpline({{0, 0, 0}, {2, 1, 0}, {4, 0, 0}}, false);
  SLB_interval_s range;
  ASSERT_TRUE(utils.CurveGetInterval(made, range));
  if (ellipse) range = {0, std::numbers::pi / 2};
  wire = ZELMOBody(utils.CurvesMakeWireBody({made}, {{range.low, range.high}}, false, &edges));
  profile = Profile::Create(session, {wire}, {}, Dir::ZAxis(), Dir::XAxis());
  update.TestInitialiseProfileData();
  ResultType swept = ResultTypeFailure;
  ASSERT_TRUE(update.TestPrepareProfilesForUpdate({edges[0]}, swept));
  Tag face = kNullTag;
  ASSERT_TRUE(update.EntityIsProfileEdge(edges[0], &face));

  GeometryChangeForUpdate change;
  switch (GetParam()) {
    case ProfileCurveChange::kReshapedSpline: {
      BcurveData shape(edges[0], &utils);
      for (Vec& vertex : shape.vertices) vertex.y += 0.5;
      change.SetChange(kChangeBcurve);
      change.SetSolvedBcurveData(shape);
      break;
    }
    case ProfileCurveChange::kSplineToConic:
      change.SetChange(kChangeConic);
      change.SetSolvedConicData({{0, 0, 0}, {2, 1.5, 0}, {4, 0, 0}}, 0.5);
      break;
    case ProfileCurveChange::kWidenedEllipse:
      change.SetChange(kChangeRadius);
      change.SetRadius(0.5);
      break;
  }
  const Tag partition = utils.EntityGetPartition(edges[0]);
  const auto kernelItems = [&] {
    std::vector<Tag> loose, inBody;
    EXPECT_TRUE(utils.PartitionGetGeoms(partition, loose));
    EXPECT_TRUE(utils.PartGetGeoms(wire.GetTag(), inBody));
    return std::pair{loose, inBody};
  };
  const auto before = kernelItems();
  const std::vector<Tag> applications = session->GetCreatedGeometries();
  Tag curve = kNullTag, surface = kNullTag;
  {
    ConfigureConnectionArray connections;
    const LaminarEdgeControlDataUnitArray noControls;
    FaceChanger changer(session, {}, connections, noControls, FaceChanger::Settings{});
    changer.SetUpdateManager(&update);
    FaceChanger::Tags faces;
    FaceChanger::Records records;
    GeometryChanges changes;
    ASSERT_TRUE(changer.BuildSweptFaceOperation(face, edges[0], change, faces, records, changes));
    ASSERT_THAT(records, SizeIs(1));
    ASSERT_THAT(records.front()->GetEdgeGeometry(), SizeIs(1));
    curve = records.front()->GetEdgeGeometry().front().entity;
    surface = std::get<GYX_FACE_change_replace_s>(records.front()->GetChange().kind).data.surface;
    EXPECT_TRUE(utils.IsCurve(curve));
    EXPECT_TRUE(utils.IsSurf(surface));
    EXPECT_EQ(session->GetCreatedGeometries(), applications);
  }
  EXPECT_FALSE(utils.IsEntity(curve));
  EXPECT_FALSE(utils.IsEntity(surface));
  EXPECT_EQ(kernelItems(), before);
  EXPECT_TRUE(update.TestGetProfileSweepManager()->RevertSweptProfiles());
}

INSTANTIATE_TEST_SUITE_P(, ChangedProfileCurveTest,
                         testing::Values(ProfileCurveChange::kReshapedSpline,
                                         ProfileCurveChange::kSplineToConic,
                                         ProfileCurveChange::kWidenedEllipse));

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
