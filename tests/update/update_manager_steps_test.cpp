// The steps of an update round that work without a solve: moving bodies, free geometry and the
// members of a pattern occurrence, regenerating sections, the shape of a profile B-curve whose ends
// moved, the check of wrap cuts, and the surface-extension repair: its filters, its offers to the
// application and the application's replacements.

#include <numbers>

#include "configure/framework/configure_connection.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/single_fact_connections.h"
#include "corvane/entity.h"
#include "corvane/session.h"
#include "corvane/splines.h"
#include "io/info_collector.h"
#include "io/unit_access_data.h"
#include "kernel/kernel_guards.h"
#include "model/equivalence/equivalence_class.h"
#include "model/parts/profile.h"
#include "model/references/instance.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/wrap_cut.h"
#include "model/structures/mirror.h"
#include "options/blend_options.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/solution_change_data.h"
#include "support/engine/sheet_metal.h"
#include "support/vec_matchers.h"
#include "update/bcurve_reshaping.h"
#include "update/model_test.h"
#include "update/offset_curve_change_store.h"
#include "update/profile_sweep_manager.h"
#include "update/section.h"
#include "update/update_manager.h"
#include "zelmo/array.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using std::numbers::pi;
using testing::ElementsAre;
using testing::IsEmpty;

GeometryChangeForUpdate Translation(const Vec& by) {
  GeometryChangeForUpdate change;
  change.SetChange(kChangeTransform);
  change.SetTransform(Xform(Rot(), by));
  return change;
}

class UpdateStepsTest : public ModelTest {
 protected:
  double RadiusOf(Tag curve) const {
    double radius = 0.0;
    utils.GetGeometryData(curve, {.radius = &radius});
    return radius;
  }
  Vec PositionOf(Tag geometry) const {
    Vec position;
    utils.GetGeometryData(geometry, {.position = &position});
    return position;
  }

  UpdateManager update{session};
};

// ---- Bodies and free geometry

TEST_F(UpdateStepsTest, ABodyMovesAsOnePieceAndThePreviewOnlyRecordsIt) {
  session->EnableRollback();
  const std::map<ZELMOBody, Xform> moves = {{block, Xform(Rot(), {0, 0, 2})}};
  SolutionChangeData recorded;
  ASSERT_TRUE(update.ApplyBodyTransforms(session, moves, &recorded));
  EXPECT_TRUE(IsValidSolid(block.GetTag(), 240));
  EXPECT_EQ(FaceAt(block.GetTag(), {5, 3, 6}), top);
  EXPECT_FALSE(recorded.IsEntityTransformed(top, nullptr));  // Nothing asked for the record.

  session->SetPreviewMode(PreviewModeAlways);
  ASSERT_TRUE(update.ApplyBodyTransforms(session, moves, &recorded));
  EXPECT_EQ(FaceAt(block.GetTag(), {5, 3, 6}), top);  // Not moved again.
  TransformMatrix matrix = kIdentityMatrix;
  ASSERT_TRUE(recorded.IsEntityTransformed(top, &matrix));
  EXPECT_DOUBLE_EQ(matrix[11], 2.0);
}

TEST_F(UpdateStepsTest, FreeGeometryTakesItsTransformOrIsRemadeWithItsNewRadii) {
  session->EnableRollback();
  const Tag circle = utils.CircleCreate({1, 2, 3}, Dir(0, 0, 1), 2.0);
  GeometryChangeForUpdate scaledAndMoved = Translation({0, 0, 5});
  scaledAndMoved.SetChange(kChangeTransform | kChangeRadius);
  scaledAndMoved.SetRadius(0.5);

  const Tag torus = utils.GeomCreate(
      EntityClass::kTorus, kNullTag, ZELMOBody(),
      {.position = Vec(0, 0, 0), .axis = Dir(0, 0, 1), .radius = 5.0, .minorRadius = 2.0});
  ASSERT_NE(torus, kNullTag);
  const Reference* onTorus = Ref(torus);
  GeometryChangeForUpdate thicker;
  thicker.SetChange(kChangeMinorRadius);
  thicker.SetRadiusMinor(0.5);

  // A cone whose half angle would reach a right angle cannot be made; it stays as it was.
  const Tag cone = utils.GeomCreate(
      EntityClass::kCone, kNullTag, ZELMOBody(),
      {.position = Vec(0, 0, 0), .axis = Dir(0, 0, 1), .radius = 1.0, .halfAngle = pi / 4});
  GeometryChangeForUpdate flattened;
  flattened.SetChange(kChangeHalfAngle);
  flattened.SetRadius(pi / 4);

  session->SetSolutionDataMode(SolutionDataModeOn);
  GeometryChanges changes = {{circle, scaledAndMoved}, {torus, thicker}, {cone, flattened}};
  SolutionChangeData recorded;
  ASSERT_TRUE(update.TransformVirtualGeom(session, changes, &recorded));

  // The scale is taken about the circle's own centre, before the move.
  EXPECT_NEAR(RadiusOf(circle), 2.5, 1e-9);
  EXPECT_THAT(PositionOf(circle), IsNear(Vec(1, 2, 8)));
  EXPECT_TRUE(recorded.IsEntityTransformed(circle, nullptr));
  EXPECT_TRUE(recorded.IsEntityMajorRadiusChanged(circle, nullptr));

  // The torus is replaced: its reference names the new one.
  EXPECT_FALSE(utils.IsEntity(torus));
  double minor = 0.0;
  utils.GetGeometryData(onTorus->GetEntityTag(), {.minorRadius = &minor});
  EXPECT_NEAR(minor, 2.5, 1e-9);
  // The record answers the radius that the change led to.
  double recordedMinor = 0.0;
  EXPECT_TRUE(recorded.IsEntityMinorRadiusChanged(torus, &recordedMinor));
  EXPECT_NEAR(recordedMinor, 2.5, 1e-9);

  EXPECT_TRUE(utils.IsEntity(cone));
}

// An update that does not carry on a stepped series of solves records its changes afresh: what an
// earlier one recorded is not reported again.
TEST_F(UpdateStepsTest, ARoundStartsItsRecordOfChangesAfresh) {
  session->SetSolutionDataMode(SolutionDataModeOn);
  SolutionChangeData earlier;
  earlier.AddEntityTransform(top, kIdentityMatrix);
  session->SetCachedSolutionChangeData(earlier);
  update.TestCreateSolver();
  ASSERT_EQ(update.GetSolver()->SolveSystem(false, nullptr), SolvedStatusSolved);
  OperationsManager operations;
  ResultType result = ResultTypeFailure;
  ASSERT_TRUE(update.TestPostSolverOperation(operations, result));
  SolutionChangeData cached;
  ASSERT_TRUE(session->GetCopyOfCachedSolutionChangeData(cached));
  EXPECT_FALSE(cached.IsEntityTransformed(top, nullptr));
}

TEST_F(UpdateStepsTest, AMarkedEntityIsLeftAloneAndEmptyChangesChangeNothing) {
  GeometryChanges none;
  EXPECT_TRUE(update.TransformVirtualGeom(session, none, nullptr));
  const Tag circle = utils.CircleCreate({0, 0, 0}, Dir(0, 0, 1), 1.0);
  update.MarkVirtualEntity(circle);
  GeometryChanges changes = {{circle, Translation({3, 0, 0})}};
  EXPECT_TRUE(update.TransformVirtualGeom(session, changes, nullptr));
  EXPECT_THAT(PositionOf(circle), IsNear(Vec(0, 0, 0)));
}

// Of the changed edges, only those that the solve flagged to lose their length, or that have none,
// go to the zero-length change; a preview applies none of it.
TEST_F(UpdateStepsTest, OnlyAnEdgeFlaggedToVanishLosesItsLength) {
  session->EnableRollback();
  const struct {
    const char* name;
    int change;
    PreviewMode preview;
    bool vanishes;
  } cases[] = {
      {"flagged", kChangeFlagged, PreviewModeOff, true},
      {"moved only", kChangeTransform, PreviewModeOff, false},
      {"flagged, in a preview", kChangeFlagged, PreviewModeAlways, false},
  };
  for (const auto& [name, bits, preview, vanishes] : cases) {
    SCOPED_TRACE(name);
    session->SetPreviewMode(preview);
    std::vector<Tag> edges;
    const ZELMOBody line(utils.CurvesMakeWireBody({utils.LineCreate({0, 20, 0}, Dir::XAxis())},
                                                  {{0, 5}}, true, &edges));
    const Reference* edge = Ref(edges.at(0));
    GeometryChangeForUpdate change = Translation({0, 0, 1});
    change.SetChange(bits);
    EntityChangesForUpdate changes;
    changes.AddOrUpdateEntityChange(line, edges[0], change);
    ResultType applied = ResultTypeFailure;
    ASSERT_TRUE(update.ApplyZeroLengthEdgeChanges(session, {edges[0]}, changes, nullptr, applied));
    EXPECT_EQ(utils.IsZeroLengthEdge(edge->GetEntityTag()), vanishes);
    if (!vanishes) {
      EXPECT_EQ(EdgeAt(line.GetTag(), {2, 20, 0}), edge->GetEntityTag()) << "it did not move";
    }
  }
}

// A change of radius is applied as a scale that the step makes for itself, in a preview too; it
// must not outlive the step.
TEST_F(UpdateStepsTest, TheScaleOfAChangeOfRadiusGoesWithTheStep) {
  const auto liveTransforms = [] {
    SLB_tag highest = SLB_null_tag;
    EXPECT_EQ(SLB_SESSION_ask_tag_highest(&highest), SLB_ERROR_none_c);
    int count = 0;
    for (SLB_tag tag = 1; tag <= highest; ++tag) {
      SLB_class kind = SLB_CLASS_null;
      if (SLB_ENTITY_ask_class(tag, &kind) == SLB_ERROR_none_c && kind == SLB_CLASS_transf) ++count;
    }
    return count;
  };
  GeometryChangeForUpdate wider;
  wider.SetChange(kChangeRadius);
  wider.SetRadius(0.5);
  session->EnableRollback();
  for (const PreviewMode preview : {PreviewModeOff, PreviewModeAlways}) {
    SCOPED_TRACE(preview == PreviewModeOff ? "applied" : "in a preview");
    session->SetPreviewMode(preview);
    const Tag circle = utils.CircleCreate({0, 0, 0}, Dir(0, 0, 1), 1.0);
    GeometryChanges free = {{circle, wider}};
    int before = liveTransforms();
    ASSERT_TRUE(update.TransformVirtualGeom(session, free, nullptr));
    EXPECT_EQ(liveTransforms(), before) << "free geometry";

    std::vector<Tag> edges;
    const ZELMOBody ring(utils.CurvesMakeWireBody(
        {utils.CircleCreate({0, 20, 0}, Dir(0, 0, 1), 1.0)}, {{0, 2 * pi}}, true, &edges));
    GeometryChangeForUpdate vanishing = wider;
    vanishing.SetChange(kChangeFlagged | kChangeRadius);
    vanishing.SetRadius(-1.0);
    EntityChangesForUpdate changes;
    changes.AddOrUpdateEntityChange(ring, edges.at(0), vanishing);
    ResultType applied = ResultTypeFailure;
    before = liveTransforms();
    ASSERT_TRUE(update.ApplyZeroLengthEdgeChanges(session, {edges[0]}, changes, nullptr, applied));
    EXPECT_EQ(liveTransforms(), before) << "an edge that loses its length";
  }
}

// A preview changes nothing in the model, but what would change is recorded all the same.
TEST_F(UpdateStepsTest, APreviewRecordsTheChangesOfFreeGeometryAndAppliesNone) {
  session->SetPreviewMode(PreviewModeAlways);
  const Tag circle = utils.CircleCreate({1, 2, 3}, Dir(0, 0, 1), 2.0);
  const Tag torus = utils.GeomCreate(
      EntityClass::kTorus, kNullTag, ZELMOBody(),
      {.position = Vec(0, 0, 0), .axis = Dir(0, 0, 1), .radius = 5.0, .minorRadius = 2.0});
  const Reference* onTorus = Ref(torus);
  GeometryChangeForUpdate thicker;
  thicker.SetChange(kChangeMinorRadius);
  thicker.SetRadiusMinor(0.5);
  GeometryChanges changes = {{circle, Translation({0, 0, 5})}, {torus, thicker}};
  SolutionChangeData recorded;
  ASSERT_TRUE(update.TransformVirtualGeom(session, changes, &recorded));
  EXPECT_THAT(PositionOf(circle), IsNear(Vec(1, 2, 3)));
  EXPECT_EQ(onTorus->GetEntityTag(), torus);
  TransformMatrix matrix = kIdentityMatrix;
  ASSERT_TRUE(recorded.IsEntityTransformed(circle, &matrix));
  EXPECT_DOUBLE_EQ(matrix[11], 5.0);
  EXPECT_TRUE(recorded.IsEntityMinorRadiusChanged(torus, nullptr));
}

// The application's alternate of free geometry moves with it, and goes when it is replaced: its
// references then name the new geometry.
TEST_F(UpdateStepsTest, AnAlternateOfFreeGeometryFollowsItAndGoesWhenItIsReplaced) {
  session->EnableRollback();
  static std::map<int, int> alternateOf;
  const Tag circle = utils.CircleCreate({0, 0, 0}, Dir(0, 0, 1), 1.0);
  const Tag twin = utils.CircleCreate({0, 0, 0}, Dir(0, 0, 1), 1.0);
  const auto makeTorus = [&] {
    return utils.GeomCreate(
        EntityClass::kTorus, kNullTag, ZELMOBody(),
        {.position = Vec(0, 0, 0), .axis = Dir(0, 0, 1), .radius = 5.0, .minorRadius = 2.0});
  };
  const Tag torus = makeTorus();
  const Tag torusTwin = makeTorus();
  const Reference* onTwin = Ref(torusTwin);
  alternateOf = {{circle, twin}, {torus, torusTwin}};
  ZELMO::StaticData::Settings().getAlternateEntities = [](int entity, int, ZELMO::Array<int>& out) {
    if (const auto found = alternateOf.find(entity); found != alternateOf.end()) {
      out.Add(found->second);
    }
  };
  GeometryChangeForUpdate thicker;
  thicker.SetChange(kChangeMinorRadius);
  thicker.SetRadiusMinor(0.5);
  GeometryChanges changes = {{circle, Translation({0, 0, 2})}, {torus, thicker}};
  ASSERT_TRUE(update.TransformVirtualGeom(session, changes, nullptr));
  EXPECT_THAT(PositionOf(circle), IsNear(Vec(0, 0, 2)));
  EXPECT_THAT(PositionOf(twin), IsNear(Vec(0, 0, 2)));
  EXPECT_FALSE(utils.IsEntity(torus));
  EXPECT_FALSE(utils.IsEntity(torusTwin));
  double minor = 0.0;
  utils.GetGeometryData(onTwin->GetEntityTag(), {.minorRadius = &minor});
  EXPECT_NEAR(minor, 2.5, 1e-9);
}

// Two free lines are mirror images in the plane x = 5. The partner of a line that moved takes the
// mirror image of the move; without a mirror plane it keeps what it had.
TEST_F(UpdateStepsTest, AMirrorPartnerOfWireframeGeometryTakesTheMirroredChange) {
  const Tag mirrorPlane = utils.PlaneCreate({5, 0, 0}, Dir(1, 0, 0));
  const struct {
    const char* name;
    bool withPlane;
  } cases[] = {{"with its plane", true}, {"without a plane", false}};
  for (const auto& [name, withPlane] : cases) {
    SCOPED_TRACE(name);
    UpdateManager manager(session);
    const Tag left = utils.LineCreate({2, 0, 0}, Dir(0, 0, 1));
    const Tag right = utils.LineCreate({8, 0, 0}, Dir(0, 0, 1));
    Mirror* mirror =
        Mirror::Create(session, withPlane ? Ref(mirrorPlane) : nullptr, {Ref(left)}, {Ref(right)});
    auto* pair = new ConfigureConnectionMirrorSymmetryPair({mirror, {Ref(left), Ref(right)}});
    pair->SetPurity(true);
    manager.GetConfigureConnections().AddConfigureConnectionMirrorSymmetryPair(pair);

    SolverChanges changes;
    changes.virtualGeometryChangesB[left] = Translation({1, 0, 2});
    manager.PropagateWireframeChangesThroughConnections(changes);
    const auto partner = changes.virtualGeometryChangesB.find(right);
    if (!withPlane) {
      EXPECT_EQ(partner, changes.virtualGeometryChangesB.end());
      continue;
    }
    ASSERT_NE(partner, changes.virtualGeometryChangesB.end());
    EXPECT_EQ(partner->second.GetChange(), kChangeTransform);
    EXPECT_THAT(partner->second.GetXform().TransformedPoint({8, 0, 0}), IsNear(Vec(7, 0, 2)));
    // The moved line's own change is as it was.
    EXPECT_THAT(changes.virtualGeometryChangesB.at(left).GetXform().TransformedPoint({2, 0, 0}),
                IsNear(Vec(3, 0, 2)));
  }
}

// The head of an identical class of the top and the bottom stands in for them. When the head
// geometry moves, each member face takes its change, once; a member that has a change already
// keeps it, an impure connection hands nothing on, and a body that moves as one piece carries its
// faces itself.
TEST_F(UpdateStepsTest, TheMemberFacesOfAnIdenticalClassTakeTheChangeOfItsHead) {
  ResultType made = ResultTypeFailure;
  EquivalenceClass* tops = EquivalenceClass::Create(session, {Ref(top), Ref(bottom)}, made);
  ASSERT_EQ(made, ResultTypeOk);
  const Tag head = tops->GetOrMakeHeadReference()->GetEntityTag();
  const struct {
    const char* name;
    bool pure;
    bool bodyMoves;
    bool changed;
  } cases[] = {{"pure", true, false, true},
               {"impure", false, false, false},
               {"on a moving body", true, true, false}};
  for (const auto& [name, pure, bodyMoves, changed] : cases) {
    SCOPED_TRACE(name);
    UpdateManager manager(session);
    auto* connection = new ConfigureConnectionIdenticalEC(tops);
    connection->SetPurity(pure);
    manager.GetConfigureConnections().AddConfigureConnectionIdenticalEquivalenceClass(connection);
    SolverChanges changes;
    changes.virtualGeometryChangesB[head] = Translation({0, 0, 1});
    changes.transformedEntities.insert(bottom);
    if (bodyMoves) changes.transformBodies[block] = Xform(Rot(), {0, 0, 1});
    manager.PropagateWireframeChangesThroughConnections(changes);
    EXPECT_EQ(changes.entityChanges.EntityHasAChange(block, top), changed);
    EXPECT_EQ(changes.changedEntities.contains(top), changed);
    EXPECT_EQ(changes.transformedEntities.contains(top), pure);
    EXPECT_FALSE(changes.entityChanges.EntityHasAChange(block, bottom));
    EXPECT_FALSE(changes.changedEntities.contains(bottom));
  }
}

class UpdateSectionsTest : public UpdateStepsTest {
 protected:
  // The length of the section of the block that the section's geometry holds.
  double SectionLength() const {
    double length = 0.0;
    for (const Tag edge :
         BodyEdges(section->GetSectionInstance(cut)->TestGetFirstBody().GetTag())) {
      double edgeLength = 0.0;
      utils.EdgeGetLength(edge, edgeLength);
      length += edgeLength;
    }
    return length;
  }

  Instance* cut = Instance::Create(session, block);
  const Tag plane = utils.PlaneCreate({0, 3, 0}, Dir(0, 1, 0));
  Reference* onPlane = Ref(plane);
  Section* section = Section::Create(session, onPlane);
  OperationsManager operations;
};

TEST_F(UpdateSectionsTest, SectionsOfAChangedBodyFollowIt) {
  session->EnableRollback();
  section->GenerateSectionGeometry(cut);
  ASSERT_EQ(Move({top}, {0, 0, 1}), 0);
  EntityChangesForUpdate changes;
  update.RegenerateSections(changes, {}, {}, operations, {});
  EXPECT_NEAR(SectionLength(), 28.0, 1e-9) << "nothing changed";
  changes.AddOrUpdateEntityChange(block, top, Translation({0, 0, 1}));
  update.RegenerateSections(changes, {}, {}, operations, {});
  EXPECT_NEAR(SectionLength(), 30.0, 1e-9);
}

// A section whose plane the solve moved is cut again though no body changed.
TEST_F(UpdateSectionsTest, ASectionFollowsItsMovedPlane) {
  session->EnableRollback();
  section->GenerateSectionGeometry(cut);
  update.CreateSolver();
  ASSERT_NE(update.GetSolver()->GetOrMakeGeometry(onPlane), nullptr);
  // The plane turns a quarter about the block's vertical middle line, to cut across x.
  Xform turn;
  turn.rotation.SetAxisAngle(Dir(0, 0, 1), pi / 2);
  turn.translation = Vec(5, 3, 0) - turn.rotation * Vec(5, 3, 0);
  ASSERT_TRUE(utils.GeomTransform(plane, utils.TransfCreateFromXform(turn)));
  GeometryChangeForUpdate turned;
  turned.SetChange(kChangeTransform);
  turned.SetTransform(turn);
  update.RegenerateSections(EntityChangesForUpdate(), {{plane, turned}}, {}, operations, {});
  EXPECT_NEAR(SectionLength(), 20.0, 1e-9);
}

// The solver knows a plane that an instance places only with that instance, as the change's node
// tells.
TEST_F(UpdateSectionsTest, ASectionFollowsItsPlaneMovedInAnInstance) {
  session->EnableRollback();
  section->GenerateSectionGeometry(cut);
  update.CreateSolver();
  Geometry* placed = update.GetSolver()->GetOrMakeGeometry({plane, cut}, false, true);
  ASSERT_NE(placed, nullptr);
  ASSERT_EQ(update.GetSolver()->FindGeometry(RefDefPair{plane, nullptr}), nullptr);
  Xform turn;
  turn.rotation.SetAxisAngle(Dir(0, 0, 1), pi / 2);
  turn.translation = Vec(5, 3, 0) - turn.rotation * Vec(5, 3, 0);
  ASSERT_TRUE(utils.GeomTransform(plane, utils.TransfCreateFromXform(turn)));
  GeometryChangeForUpdate turned;
  turned.SetChange(kChangeTransform);
  turned.SetTransform(turn);
  turned.SetSolverGeom(placed);
  update.RegenerateSections(EntityChangesForUpdate(), {}, {{plane, turned}}, operations, {});
  EXPECT_NEAR(SectionLength(), 20.0, 1e-9);
}

// The regeneration is timed in every round, whether or not there is a section to regenerate.
TEST_F(UpdateStepsTest, SectionRegenerationIsTimedWithoutSections) {
  ASSERT_TRUE(session->GetSections().empty());
  OperationsManager operations;
  double seconds = 0.0;
  int before = 0, after = 0;
  session->GetInfoCollector().GetGenericTimer(InfoCollectorType::kRegenerateSections, seconds,
                                              before);
  update.RegenerateSections(EntityChangesForUpdate(), {}, {}, operations, {});
  session->GetInfoCollector().GetGenericTimer(InfoCollectorType::kRegenerateSections, seconds,
                                              after);
  EXPECT_EQ(after, before + 1);
}

TEST_F(UpdateStepsTest, AnOffsetChainAddsUpAlongItsSides) {
  const Tag circle = utils.CircleCreate({0, 0, 0}, Dir(0, 0, 1), 5.0);
  const Tag outer = utils.OffsetCurveCreate(circle, 3.0, OffsetCurveSideLeft);
  const Tag back = utils.OffsetCurveCreate(outer, 1.0, OffsetCurveSideRight);
  ASSERT_EQ(utils.GetGeometricClass(back), EntityClass::kOffsetCurve);
  const GeometryChanges none;
  const GLRChangeStoreForVirtualOffsetCurves store(&none);
  OffsetCurveSide side = OffsetCurveSideLeft;
  double distance = 0.0;
  ASSERT_TRUE(update.AccumulateOffsetCurveDistance(back, store, side, distance));
  EXPECT_EQ(side, OffsetCurveSideLeft);
  EXPECT_NEAR(distance, 2.0, 1e-12);

  // A solved offset ends the walk where it is found.
  GeometryChangeForUpdate solved;
  solved.SetSolvedOffsetCurveData(OffsetCurveSideRight, 4.0);
  const GeometryChanges changes = {{back, solved}};
  GLRChangeStoreForVirtualOffsetCurves virtualStore(&changes);
  side = OffsetCurveSideLeft;
  distance = 0.0;
  update.AccumulateOffsetCurveDistance(back, virtualStore, side, distance);
  EXPECT_EQ(side, OffsetCurveSideRight);
  EXPECT_NEAR(distance, 4.0, 1e-12);
  // Once handled, the curve's change is no longer answered.
  virtualStore.RegisterProcessed(back);
  EXPECT_EQ(virtualStore.GetChange(back), nullptr);
}

TEST_F(UpdateStepsTest, AnOffsetCurveIsRemadeFromItsMovedBaseWithItsOwnLabel) {
  const Tag circle = utils.CircleCreate({0, 0, 0}, Dir(0, 0, 1), 5.0);
  const Tag offset = utils.OffsetCurveCreate(circle, 2.0, OffsetCurveSideLeft);
  const GeometryChanges changes = {{circle, Translation({0, 0, 3})}};
  const GLRChangeStoreForVirtualOffsetCurves store(&changes);
  OffsetCurveSide side = OffsetCurveSideRight;
  double distance = 0.0;
  const Tag remade =
      update.CreateChangedOffsetCurve(offset, GeometryChangeForUpdate(), store, side, distance);
  ASSERT_NE(remade, kNullTag);
  EXPECT_EQ(side, OffsetCurveSideLeft);
  EXPECT_DOUBLE_EQ(distance, 2.0);
  SLB_interval_s interval;
  ASSERT_TRUE(utils.CurveGetInterval(remade, interval));
  Vec point;
  ASSERT_TRUE(utils.CurveEvalWithCurvature(remade, interval.low, &point));
  EXPECT_NEAR(point.z, 3.0, 1e-9);
  // At the same distance from the axis as the offset it replaces.
  ASSERT_TRUE(utils.CurveGetInterval(offset, interval));
  Vec before;
  ASSERT_TRUE(utils.CurveEvalWithCurvature(offset, interval.low, &before));
  EXPECT_NEAR(std::hypot(point.x, point.y), std::hypot(before.x, before.y), 1e-6);
}

// A solved offset is the whole offset from the start of the chain, but the new curve's label
// says how far it lies from its own base.
TEST_F(UpdateStepsTest, ASolvedOffsetIsLabelledFromTheCurvesOwnBase) {
  const Tag circle = utils.CircleCreate({0, 0, 0}, Dir(0, 0, 1), 5.0);
  const Tag middle = utils.OffsetCurveCreate(circle, 3.0, OffsetCurveSideLeft);
  const Tag outer = utils.OffsetCurveCreate(middle, 1.0, OffsetCurveSideRight);
  GeometryChangeForUpdate solved;
  solved.SetSolvedOffsetCurveData(OffsetCurveSideLeft, 5.0);
  const GeometryChanges changes = {{outer, solved}};
  const GLRChangeStoreForVirtualOffsetCurves store(&changes);
  OffsetCurveSide side = OffsetCurveSideRight;
  double distance = 0.0;
  const Tag remade = update.CreateChangedOffsetCurve(outer, solved, store, side, distance);
  ASSERT_NE(remade, kNullTag);
  EXPECT_EQ(side, OffsetCurveSideLeft);
  EXPECT_NEAR(distance, 2.0, 1e-12);
  // It lies where the circle's own offset by 5 on that side does.
  const Tag expected = utils.OffsetCurveCreate(circle, 5.0, OffsetCurveSideLeft);
  const auto radiusOf = [&](Tag curve) {
    SLB_interval_s interval;
    Vec point;
    EXPECT_TRUE(utils.CurveGetInterval(curve, interval));
    EXPECT_TRUE(utils.CurveEvalWithCurvature(curve, interval.low, &point));
    return std::hypot(point.x, point.y);
  };
  EXPECT_NEAR(radiusOf(remade), radiusOf(expected), 1e-6);
}

TEST_F(UpdateStepsTest, AJournalThatTakesOverTheRemovalHearsOfItBeforeAndAfter) {
  session->EnableRollback();
  static std::vector<bool> calls;
  calls.clear();
  ZELMO::StaticData::Settings().journalFeatureRemove = [](int, bool removed) {
    calls.push_back(removed);
    return true;
  };
  EXPECT_EQ(update.RemoveFeaturesForUpdate(), ResultTypeOk);
  EXPECT_THAT(calls, ElementsAre(false, true));
  // The operation can go back to before the removal.
  EXPECT_EQ(update.Abort(), ResultTypeOk);
}

// ---- Faces, a group of bodies at a time

// The top moves with the face change of its body's group. With small changes reported, the faces
// are measured before they change, and that measuring is timed.
TEST_F(UpdateStepsTest, AFaceMovesWithItsBodysGroupAndIsMeasuredForSmallChanges) {
  session->EnableRollback();
  session->SetSmallChangeReportingFlag(true);
  const auto measured = [&] {
    double seconds = 0.0;
    int count = 0;
    session->GetInfoCollector().GetGenericTimer(InfoCollectorType::kSmallChangesRecordEntityData,
                                                seconds, count);
    return count;
  };
  const int before = measured();
  EntityChangesForUpdate changes;
  changes.AddOrUpdateEntityChange(block, top, Translation({0, 0, 1}));
  OperationsManager operations;
  ResultType result = ResultTypeOk;
  ASSERT_TRUE(
      update.ApplyFaceChangesPerBodyGroup(session, &operations, changes, nullptr, result, nullptr));
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_EQ(FaceAt(block.GetTag(), {5, 3, 5}), top);
  EXPECT_TRUE(IsValidSolid(block.GetTag(), 300));
  EXPECT_EQ(measured(), before + 1);
}

// A drag of the top of a plain block has no profile, no edge without length and no body that moves
// as one piece; each of those steps is still timed in the round.
TEST_F(UpdateStepsTest, EveryStepOfARoundIsTimedEvenWithNothingToDo) {
  const InfoCollectorType steps[] = {
      InfoCollectorType::kPostSolverOperation,        InfoCollectorType::kPrepareProfilesForUpdate,
      InfoCollectorType::kApplyZeroLengthEdgeChanges, InfoCollectorType::kApplyFaceTransforms,
      InfoCollectorType::kApplyBodyTransforms,        InfoCollectorType::kRevertSweptProfiles};
  const auto counts = [&] {
    std::vector<int> counted;
    for (const InfoCollectorType step : steps) {
      double seconds = 0.0;
      int count = 0;
      session->GetInfoCollector().GetGenericTimer(step, seconds, count);
      counted.push_back(count);
    }
    return counted;
  };
  const std::vector<int> before = counts();
  Select(top);
  ASSERT_EQ(session->OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}), ResultTypeOk);
  ResultType result = ResultTypeOk;
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  ASSERT_EQ(session->OperationStart(), ResultTypeOk);
  ASSERT_EQ(session->OperationStepDragLinear({5, 3, 5}), ResultTypeOk);
  ASSERT_EQ(session->OperationUpdate(result), UpdateStatusUpdated) << result;
  EXPECT_EQ(FaceAt(block.GetTag(), {5, 3, 5}), top);
  const std::vector<int> after = counts();
  for (size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i] - before[i], 1);
  }
}

// A new radius for one round of a blended block is a reblend of that face, which the update notes
// for the interaction; nothing is noted as rechamfered.
TEST_F(UpdateStepsTest, AFaceGivenANewBlendRadiusIsNotedAsReblended) {
  const Tag blended = MakeBlendedBlock(10, 6, 4, 1);
  const Tag round = FaceAt(blended, {10 - 1 + std::sqrt(0.5), 3, 3 + std::sqrt(0.5)});
  ResultType result = ResultTypeFailure;
  ASSERT_EQ(DoChangeBlendRadius(session, {round}, 0.5, result), UpdateStatusUpdated) << result;
  EXPECT_TRUE(IsValidSolid(blended, 240 - 6 * (1 - pi / 4) * 0.25));
  const UnitAccessData& records = session->GetUnitAccessData();
  EXPECT_THAT(records.reblendEntities, testing::Contains(round));
  EXPECT_THAT(records.rechamferEntities, IsEmpty());
}

// What one round records of the entities it reblended, rechamfered or reshaped as profile B-curves
// belongs to that round: the next round of a drag starts from empty records, whatever it finds.
TEST_F(UpdateStepsTest, EachRoundStartsWithoutTheReshapedAndReblendedEntitiesOfTheLast) {
  UnitAccessData& records = session->GetUnitAccessData();
  Select(top);
  ASSERT_EQ(session->OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}), ResultTypeOk);
  ResultType result = ResultTypeOk;
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  ASSERT_EQ(session->OperationStart(), ResultTypeOk);
  // As an earlier round would have left them, on entities this round does not touch.
  records.reblendEntities = {side};
  records.rechamferEntities = {bottom};
  session->SetProfileEdgeBcurveData(side, BcurveData());
  ASSERT_EQ(session->OperationStepDragLinear({5, 3, 5}), ResultTypeOk);
  ASSERT_EQ(session->OperationUpdate(result), UpdateStatusUpdated) << result;
  EXPECT_EQ(FaceAt(block.GetTag(), {5, 3, 5}), top);
  EXPECT_THAT(records.reblendEntities, IsEmpty());
  EXPECT_THAT(records.rechamferEntities, IsEmpty());
  EXPECT_EQ(records.profileBcurveChangeData.size(), 0u);
}

// ---- The polygon of a profile B-curve whose ends moved

TEST_F(UpdateStepsTest, APolygonStretchesAlongItsChordAndItsLegsTakeTheTangents) {
  const std::vector<Vec> polygon = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}};
  const Dir normal(0, 0, 1);
  std::vector<Vec> points = polygon;
  ASSERT_TRUE(ReshapeControlPolygon(points, normal, 0, 3, {0, 0, 0}, {6, 0, 0}, nullptr, nullptr));
  EXPECT_THAT(points, ElementsAre(IsNear(Vec(0, 0, 0)), IsNear(Vec(2, 1, 0)), IsNear(Vec(4, 1, 0)),
                                  IsNear(Vec(6, 0, 0))));

  // With tangents the legs next to the ends keep their lengths and turn.
  points = polygon;
  const Dir up(0, 1, 0);
  const Dir back(-1, 0, 0);
  ASSERT_TRUE(ReshapeControlPolygon(points, normal, 0, 3, {0, 0, 0}, {6, 0, 0}, &up, &back));
  EXPECT_THAT(points[1], IsNear(Vec(0, std::sqrt(2.0), 0)));
  EXPECT_THAT(points[2], IsNear(Vec(6 - std::sqrt(2.0), 0, 0)));

  // Bad or equal indices, and coincident old ends, are refused.
  points = polygon;
  EXPECT_FALSE(ReshapeControlPolygon(points, normal, 1, 1, {}, {}, nullptr, nullptr));
  EXPECT_FALSE(ReshapeControlPolygon(points, normal, 0, 4, {}, {}, nullptr, nullptr));
  std::vector<Vec> loop = {{0, 0, 0}, {1, 1, 0}, {0, 0, 0}};
  EXPECT_FALSE(ReshapeControlPolygon(loop, normal, 0, 2, {}, {1, 0, 0}, nullptr, nullptr));
}

TEST_F(UpdateStepsTest, OnePointBetweenTheEndsGoesWhereTheTangentsMeet) {
  const Dir normal(0, 0, 1);
  const Dir rising(Vec(1, 1, 0));
  const Dir falling(Vec(-1, 1, 0));
  std::vector<Vec> points = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  ASSERT_TRUE(ReshapeControlPolygon(points, normal, 0, 2, {0, 0, 0}, {4, 0, 0}, &rising, &falling));
  EXPECT_THAT(points[1], IsNear(Vec(2, 2, 0)));

  // Tangents that never meet leave no place for it.
  const Dir parallel(Vec(1, 1, 0));
  const Dir skew(0, 0, 1);
  points = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  EXPECT_FALSE(ReshapeControlPolygon(points, normal, 0, 2, {0, 0, 0}, {4, 0, 0}, &parallel, &skew));
}

TEST_F(UpdateStepsTest, SolvedBcurveDataIsTakenAsItStands) {
  GeometryChangeForUpdate change;
  BcurveData solved;
  solved.degree = 1;
  solved.vertices = {{0, 0, 0}, {1, 0, 0}};
  solved.knots = {0, 0, 1, 1};
  change.SetSolvedBcurveData(solved);
  change.SetBcurveEndEntityTransform(VertexAt(block.GetTag(), {0, 0, 0}), {5, 5, 5});
  BcurveData out;
  ASSERT_TRUE(update.BcurveDataForChangedProfileEdge(kNullTag, nullptr,
                                                     change.GetBcurveChangedData(), out));
  EXPECT_TRUE(out.IsEqual(solved));
  // Without a solved curve, one end alone cannot place the polygon.
  EXPECT_FALSE(update.BcurveDataForChangedProfileEdge(
      EdgeAt(block.GetTag(), {5, 0, 0}), nullptr, GeometryChangeForUpdate().GetBcurveChangedData(),
      out));
}

// ---- Pattern occurrences

// An occurrence's transform, seen from the occurrence's placement: here a quarter turn about the
// line x = 1, y = 0, as the placement carries the turn there from the z axis. It replaces a
// member's earlier change rather than adding to it; free geometry takes it among the changes of
// geometry that no face uses. A transform that moves nothing records nothing, but its members are
// still counted as changed.
TEST_F(UpdateStepsTest, AnOccurrencesTransformReplacesTheChangesOfItsMembers) {
  const Xform out(Rot(), {1, 0, 0});
  const Xform back(Rot(), {-1, 0, 0});
  Xform quarter;
  quarter.rotation.SetAxisAngle(Dir::ZAxis(), pi / 2);
  const Tag free = utils.PlaneCreate({0, 0, 9}, Dir(0, 0, 1));
  SolverChanges changes;
  changes.entityChanges.AddOrUpdateEntityChange(block, top, Translation({0, 0, 5}));
  update.TransformPatternOccurrenceFaces({top, free}, out, back, quarter, false, changes);
  GeometryChangeForUpdate change;
  ASSERT_TRUE(changes.entityChanges.EntityHasAChange(block, top, &change));
  EXPECT_THAT(change.GetXform().TransformedPoint({1, 0, 0}), IsNear(Vec(1, 0, 0)));
  EXPECT_THAT(change.GetXform().TransformedPoint({2, 0, 0}), IsNear(Vec(1, 1, 0)));
  ASSERT_TRUE(changes.virtualGeometryChangesB.contains(free));
  EXPECT_THAT(changes.virtualGeometryChangesB.at(free).GetXform().TransformedPoint({1, 0, 7}),
              IsNear(Vec(1, 0, 7)));
  EXPECT_THAT(changes.changedEntities, testing::UnorderedElementsAre(top, free));

  SolverChanges still;
  update.TransformPatternOccurrenceFaces({side}, out, back, Xform::Identity(), false, still);
  EXPECT_FALSE(still.entityChanges.BodyHasChanges(block));
  EXPECT_THAT(still.changedEntities, ElementsAre(side));
}

// A profile edge that uses the middle half of its B-curve: its ends lie on no control point, so
// the polygon of that stretch is reshaped, and the copy made for it goes again.
TEST_F(UpdateStepsTest, AnEdgeOnPartOfItsCurveIsReshapedFromThatPartAlone) {
  const Tag curve = utils.BCurveCreateSpline({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}, false);
  SLB_interval_s whole;
  ASSERT_TRUE(utils.CurveGetInterval(curve, whole));
  const double quarter = (whole.high - whole.low) / 4;
  std::vector<Tag> edges;
  const ZELMOBody wire(utils.CurvesMakeWireBody(
      {curve}, {{whole.low + quarter, whole.high - quarter}}, false, &edges));
  ASSERT_THAT(edges, testing::SizeIs(1));
  Profile* profile = Profile::Create(session, {wire}, {}, Dir::ZAxis(), Dir::XAxis());
  ASSERT_NE(profile, nullptr);
  std::vector<Tag> ends;
  utils.GetEdgeVertices(edges[0], ends);
  ASSERT_THAT(ends, testing::SizeIs(2));
  GeometryChangeForUpdate change;
  for (const Tag end : ends) change.SetBcurveEndEntityTransform(end, {0, 1, 0});
  const auto freeGeometries = [&] {
    std::vector<Tag> geometries;
    EXPECT_TRUE(utils.PartitionGetGeoms(utils.EntityGetPartition(curve), geometries));
    return geometries;
  };
  const std::vector<Tag> before = freeGeometries();

  BcurveData out;
  ASSERT_TRUE(update.BcurveDataForChangedProfileEdge(edges[0], profile,
                                                     change.GetBcurveChangedData(), out));
  // Both ends moved alike, so the stretch moves whole: its polygon starts and ends at the ends.
  ASSERT_FALSE(out.vertices.empty());
  std::vector<Vec> moved;
  for (const Tag end : ends) moved.push_back(PositionOf(end) + Vec(0, 1, 0));
  EXPECT_THAT((std::vector{out.vertices.front(), out.vertices.back()}),
              testing::UnorderedElementsAre(IsNear(moved[0]), IsNear(moved[1])));
  EXPECT_EQ(freeGeometries(), before);
}

// ---- Profiles, without any

TEST_F(UpdateStepsTest, WithoutProfilesNothingIsSweptAndNothingIsAProfileEntity) {
  ProfileSweepManager sweeps(session);
  ResultType swept = ResultTypeFailure;
  EXPECT_TRUE(sweeps.PrepareProfilesForUpdate({top}, EntityChangesForUpdate(), false, swept));
  EXPECT_EQ(swept, ResultTypeOk);
  EXPECT_TRUE(sweeps.GetProfileMappingData().IsEmpty());
  EXPECT_TRUE(sweeps.IsEmpty());
  EXPECT_TRUE(sweeps.RevertSweptProfiles());
  EXPECT_FALSE(update.EntityIsProfileEdge(EdgeAt(block.GetTag(), {5, 0, 0})));
  // With the 3D profile solver no vertices are merged.
  EXPECT_TRUE(update.MergeCoincidentProfileVertices(EntityChangesForUpdate()));
}

// ---- The surface-extension repair's filters

TEST_F(UpdateStepsTest, SurfacesOfBlendsAndOfOffsetPartnersAfterTheFirstAreNotOffered) {
  const Tag blended = MakeBlendedBlock(10, 6, 4, 1);
  const Tag blend = FaceAt(blended, {10 - (1 - std::sqrt(0.5)), 3, 4 - (1 - std::sqrt(0.5))});
  const Tag free = utils.PlaneCreate({0, 0, 9}, Dir(0, 0, 1));
  const Tag topSurface = utils.GetGeometry(top);
  const Tag blendSurface = utils.GetGeometry(blend);

  EXPECT_THAT(
      update.TestSurfaceExtensionFilterSurfacesReported({topSurface, blendSurface, free}, {}),
      ElementsAre(topSurface));
  // A surface without faces goes only where it may be extended without them.
  const Tag other = utils.PlaneCreate({0, 0, 11}, Dir(0, 0, 1));
  EXPECT_THAT(update.TestSurfaceExtensionFilterSurfacesReported({other}, {other}),
              ElementsAre(other));
  // What was rejected once is not offered again.
  EXPECT_THAT(update.RemoveSurfacesNotToExtend({topSurface, blendSurface, free, other}),
              ElementsAre(topSurface, other));
}

TEST_F(UpdateStepsTest, TheApplicationsAnswerMustNameOneLiveSurfaceOrNoneForEachOffered) {
  const Tag offered = utils.GetGeometry(top);
  const Tag second = utils.GetGeometry(side);
  const Tag replacement = utils.PlaneCreate({0, 0, 4}, Dir(0, 0, 1), nullptr, block);
  int answered = 0;
  int zeros = 0;
  ZELMO::Array<int> answer;
  EXPECT_TRUE(
      update.CheckSurfaceExtensionCallbackOutput({offered, second}, answer, 2, answered, zeros));
  EXPECT_EQ(answered, 0);
  answer.Add(replacement);
  EXPECT_FALSE(
      update.CheckSurfaceExtensionCallbackOutput({offered, second}, answer, 2, answered, zeros));
  answer.Add(0);
  EXPECT_TRUE(
      update.CheckSurfaceExtensionCallbackOutput({offered, second}, answer, 2, answered, zeros));
  EXPECT_EQ(zeros, 1);
  ZELMO::Array<int> face;
  face.Add(top);
  face.Add(0);
  EXPECT_FALSE(
      update.CheckSurfaceExtensionCallbackOutput({offered, second}, face, 2, answered, zeros));
}

// ---- The surface-extension repair

// The application's side of the surface-extension repair: what it was offered, and its answer.
struct ExtensionApplication {
  static inline int calls = 0;
  static inline std::vector<ZELMO::SurfaceChangeData> offered;
  static inline std::vector<int> answer;
  static inline ZELMO::SurfaceExtensionCallbackStatus status =
      ZELMO::SurfaceExtensionCallbackStatusOk;

  static ZELMO::SurfaceExtensionCallbackStatus Answer(
      int, const ZELMO::Array<ZELMO::SurfaceChangeData>& surfaces, int,
      ZELMO::Array<int>& replacements) {
    ++calls;
    offered = surfaces.AsVector();
    for (const int replacement : answer) replacements.Add(replacement);
    return status;
  }
  static void Reset(std::vector<int> replies, ZELMO::SurfaceExtensionCallbackStatus reply =
                                                  ZELMO::SurfaceExtensionCallbackStatusOk) {
    calls = 0;
    offered.clear();
    answer = std::move(replies);
    status = reply;
  }
};

class SurfaceExtensionTest : public UpdateStepsTest {
 protected:
  // The top's surface, grown by 2 at its low first parameter and by a hair (2e-11) at its high
  // second one; the side's, grown by less than the angular tolerance.
  SurfaceExtensionTest() {
    extensions[topSurface] = {{0, 10, 0, 6, -2, 10, 0, 6 + 2e-11}, {top}};
    extensions[sideSurface] = {{0, 4, 0, 6, 0, 4 + 1e-12, 0, 6}, {side}};
  }

  const Tag topSurface = utils.GetGeometry(top);
  const Tag sideSurface = utils.GetGeometry(side);
  std::map<Tag, UpdateManager::SurfaceExtensionData> extensions;
};

TEST_F(SurfaceExtensionTest, TheApplicationIsOfferedEachSurfaceWithWhatChangedAndMayDeclineAll) {
  ExtensionApplication::Reset({});
  update.ReplaceExtendedSurfaces(extensions, {topSurface, sideSurface}, nullptr, result);
  EXPECT_EQ(ExtensionApplication::calls, 0);  // No callback: nothing offered or remembered.
  EXPECT_THAT(update.RemoveSurfacesNotToExtend({topSurface, sideSurface}),
              ElementsAre(topSurface, sideSurface));

  session->SetSurfaceExtensionCallback(&ExtensionApplication::Answer);
  update.ReplaceExtendedSurfaces(extensions, {topSurface, sideSurface}, nullptr, result);
  EXPECT_EQ(result, ResultTypeOk);
  ASSERT_EQ(ExtensionApplication::calls, 1);
  const std::vector<ZELMO::SurfaceChangeData>& offered = ExtensionApplication::offered;
  ASSERT_THAT(offered, testing::SizeIs(2));
  EXPECT_EQ(offered[0].surface, topSurface);
  EXPECT_THAT(offered[0].changes,
              ElementsAre(ZELMO::ParameterChangeTypeChanged, ZELMO::ParameterChangeTypeUnchanged,
                          ZELMO::ParameterChangeTypeUnchanged, ZELMO::ParameterChangeTypeChanged));
  EXPECT_EQ(offered[0].newBounds[0], -2);
  EXPECT_EQ(offered[1].surface, sideSurface);
  EXPECT_THAT(offered[1].changes, testing::Each(ZELMO::ParameterChangeTypeUnchanged));

  // An empty answer declines every surface, and a declined surface is not offered again.
  EXPECT_THAT(update.RemoveSurfacesNotToExtend({topSurface, sideSurface}), IsEmpty());
  update.ReplaceExtendedSurfaces(extensions, {topSurface, sideSurface}, nullptr, result);
  EXPECT_EQ(ExtensionApplication::calls, 1);
  EXPECT_NEAR(BodyVolume(block.GetTag()), 240, 1e-9);
}

// The faces of an answered surface go onto the application's own surface and stay where they are,
// their boundary edges with them; a surface answered with 0 is remembered as declined.
TEST_F(SurfaceExtensionTest, TheFacesOfAReplacedSurfaceTakeTheApplicationsSurface) {
  session->SetSurfaceExtensionCallback(&ExtensionApplication::Answer);
  const Tag own = utils.PlaneCreate({5, 3, 4}, Dir(0, 0, 1), nullptr, block);
  ExtensionApplication::Reset({own, 0});
  update.ReplaceExtendedSurfaces(extensions, {topSurface, sideSurface}, nullptr, result);
  EXPECT_EQ(result, ResultTypeOk);
  ASSERT_TRUE(utils.IsEntity(top));
  EXPECT_NEAR(PositionOf(utils.GetGeometry(top)).z, 4, 1e-12);
  EXPECT_NEAR(BodyVolume(block.GetTag()), 240, 1e-9);
  EXPECT_TRUE(IsValidBody(block.GetTag()));
  EXPECT_THAT(update.RemoveSurfacesNotToExtend({topSurface, sideSurface}), ElementsAre(topSurface));
}

TEST_F(SurfaceExtensionTest, AFailedOrUnusableAnswerIsReportedAndChangesNothing) {
  session->SetSurfaceExtensionCallback(&ExtensionApplication::Answer);
  const Tag raised = utils.PlaneCreate({0, 0, 4}, Dir(0, 0, 1), nullptr, block);
  const Tag higher = utils.PlaneCreate({0, 0, 5}, Dir(0, 0, 1), nullptr, block);
  const Tag elsewhere =
      utils.GeomCreate(EntityClass::kPlane, utils.PartitionCreateEmpty(), ZELMOBody(),
                       {.position = Vec(0, 0, 4), .axis = Dir(0, 0, 1)});
  const ZELMOBody gone{MakeBlock(1, 1, 1)};
  const Tag goneFace = FaceAt(gone.GetTag(), {0.5, 0.5, 1});
  ASSERT_TRUE(utils.EntityDelete(gone.GetTag()));
  struct Case {
    const char* what;
    std::vector<int> answer;
    ZELMO::SurfaceExtensionCallbackStatus status;
    Tags faces;
    ResultType expected;
  };
  const Case cases[] = {
      {"the callback failed",
       {raised, 0},
       ZELMO::SurfaceExtensionCallbackStatusFailed,
       {top},
       ResultTypeSurfaceExtensionCallbackFailed},
      {"one answer for two",
       {raised},
       ZELMO::SurfaceExtensionCallbackStatusOk,
       {top},
       ResultTypeRepairFailed},
      {"a face for a surface",
       {top, 0},
       ZELMO::SurfaceExtensionCallbackStatusOk,
       {top},
       ResultTypeRepairFailed},
      {"a surface of another partition",
       {elsewhere, 0},
       ZELMO::SurfaceExtensionCallbackStatusOk,
       {top},
       ResultTypeRepairFailed},
      {"a face that is gone",
       {raised, 0},
       ZELMO::SurfaceExtensionCallbackStatusOk,
       {goneFace},
       ResultTypeEntityNotFound},
      // The boundary edges keep their curves, which a plane above the face cannot hold.
      {"a surface off the face's edges",
       {higher, 0},
       ZELMO::SurfaceExtensionCallbackStatusOk,
       {top},
       ResultTypeExtendedSurfacesNotApplied},
  };
  for (const Case& c : cases) {
    UpdateManager fresh{session};
    ExtensionApplication::Reset(c.answer, c.status);
    extensions[topSurface].faces = c.faces;
    ResultType outcome = ResultTypeOk;
    fresh.ReplaceExtendedSurfaces(extensions, {topSurface, sideSurface}, nullptr, outcome);
    EXPECT_EQ(outcome, c.expected) << c.what;
    EXPECT_EQ(utils.GetGeometry(top), topSurface) << c.what;
  }
  EXPECT_NEAR(BodyVolume(block.GetTag()), 240, 1e-9);
}

// An answered surface that the pending replace operation was given as a surface is the
// operation's to take, and no face moves for it. One that only stands for a face the operation
// replaces with cannot be taken, and the round is refused.
TEST_F(SurfaceExtensionTest, AReplaceInputIsTakenByTheReplaceOrRefusedWhenGivenAsAFace) {
  session->SetSurfaceExtensionCallback(&ExtensionApplication::Answer);
  const Tag plane = utils.PlaneCreate({0, 0, 5}, Dir::ZAxis());
  const ZELMOBody other{MakeBlock(1, 1, 1, {20, 0, 0})};
  const Tag otherFace = FaceAt(other.GetTag(), {21, 0.5, 0.5});
  const Tag otherSurface = utils.GetGeometry(otherFace);
  OperationsManager operations;
  operations.CreateSolverReplace(session, {top, side},
                                 {{plane, ZELMOBody()}, {otherFace, ZELMOBody()}}, {1, 1}, nullptr);
  extensions[plane] = {{0, 1, 0, 1, -1, 1, 0, 1}, {}};
  extensions[otherSurface] = {{0, 1, 0, 1, -1, 1, 0, 1}, {otherFace}};
  const Tag grownPlane = utils.PlaneCreate({0, 0, 5}, Dir::ZAxis());
  const Tag grownOther = utils.PlaneCreate({21, 0, 0}, Dir::XAxis(), nullptr, other);

  ExtensionApplication::Reset({grownPlane, 0});
  update.ReplaceExtendedSurfaces(extensions, {plane, otherSurface}, &operations, result);
  EXPECT_EQ(result, ResultTypeOk);
  SolverOperation::TagSet all;
  SolverOperation::TagSet own;
  operations.GetReplaceSurfaceInputParameters(all, own);
  EXPECT_EQ(own, SolverOperation::TagSet{grownPlane});
  EXPECT_EQ(utils.GetGeometry(top), topSurface);

  UpdateManager fresh{session};
  ExtensionApplication::Reset({grownOther});
  ResultType refused = ResultTypeOk;
  fresh.ReplaceExtendedSurfaces(extensions, {otherSurface}, &operations, refused);
  EXPECT_EQ(refused, ResultTypeNotSupported);
  EXPECT_EQ(utils.GetGeometry(otherFace), otherSurface);
}

// The application answers a B-surface that covers only part of the top, which the toolkit must
// grow to hold the top's far edges: the report lists it again, so the round is refused.
TEST_F(SurfaceExtensionTest, AReplacementThatHadToGrowIsStillTooSmall) {
  session->SetSurfaceExtensionCallback(&ExtensionApplication::Answer);
  Tag patch = kNullTag;
  {
    const CurrentPartitionGuard inBlock(utils.EntityGetPartition(block.GetTag()));
    double vertices[] = {0, 0, 4, 0, 6, 4, 8, 0, 4, 8, 6, 4};
    double knots[] = {0, 1};
    int multiplicities[] = {2, 2};
    ASSERT_EQ(SLB_BSURF_create({.u = {1, 2, 2, multiplicities, knots},
                                .v = {1, 2, 2, multiplicities, knots},
                                .vertices = vertices},
                               &patch),
              SLB_ERROR_none_c);
  }
  ExtensionApplication::Reset({patch, 0});
  update.ReplaceExtendedSurfaces(extensions, {topSurface, sideSurface}, nullptr, result);
  EXPECT_EQ(result, ResultTypeSurfacesStillTooSmall);
  EXPECT_NE(utils.GetGeometry(top), topSurface);
  EXPECT_NEAR(BodyVolume(block.GetTag()), 240, 1e-6);
}

// ---- Wrap cuts

// Two slotted brackets, one with its slot carried straight over the bend and one with its wall
// side leaning off its partner; each slot is a wrap cut whose first sides are held coincident.
class WrapCutCheckTest : public SessionTest {
 protected:
  void MakeWrapCut(const SheetMetalSlottedBracket& slotted) {
    session->ConnectorSetNeutralFactor(slotted.joint, 0.44, result);
    ASSERT_EQ(result, ResultTypeOk);
    made = WrapCut::Create(
        session, Refs({slotted.footSide1, slotted.wallSide1, slotted.footSide2, slotted.wallSide2}),
        result);
    ASSERT_TRUE(made);
    ASSERT_TRUE(Relation::CreateBinary(session, RelationTypeCoincident, Ref(slotted.footSide1),
                                       Ref(slotted.wallSide1)));
  }

  SheetMetalSlottedBracket straight;
  SheetMetalSlottedBracket leaning{0.02};
  WrapCut* made = nullptr;  // The last one.
  UpdateManager update{session};
};

TEST_F(WrapCutCheckTest, TheWrapCutsAreSatisfiedUntilOneOfThemIsNot) {
  MakeWrapCut(straight);
  EXPECT_TRUE(update.SheetMetalWrapCutRelationsSatisfied(false));
  MakeWrapCut(leaning);
  EXPECT_FALSE(update.SheetMetalWrapCutRelationsSatisfied(false));
  // Without a solve the solver has built no wrap cuts of its own.
  EXPECT_TRUE(update.SheetMetalWrapCutRelationsSatisfied(true));
}

// The solver keeps a wrap cut whose construction it could not build, with nothing built for it.
// There is nothing of the solver's to check then, though the wrap cut itself breaks its relation.
TEST_F(WrapCutCheckTest, AWrapCutThatTheSolverCouldNotBuildIsNotChecked) {
  MakeWrapCut(leaning);
  update.TestCreateSolver();
  ResultType built = ResultTypeOk;
  update.GetSolver()->AddWrapCut(made, {}, built);
  std::vector<SolverWrapCut*> kept;
  ASSERT_EQ(update.GetSolver()->GetSolverWrapCuts(kept), 1);
  ASSERT_EQ(kept.front(), nullptr) << built;
  EXPECT_TRUE(update.SheetMetalWrapCutRelationsSatisfied(true));
  EXPECT_FALSE(update.SheetMetalWrapCutRelationsSatisfied(false));
}

// With its own wrap cuts asked for, the check reads those that the solver built over their plates
// and joints, and not the interaction's.
TEST_F(WrapCutCheckTest, TheSolversOwnWrapCutsAreCheckedAsTheyStand) {
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  session->SetAllowCallbackBendConstructions(true);
  update.TestCreateSolver();
  Solver* solver = update.GetSolver();
  const auto build = [&](const SheetMetalSlottedBracket& slotted) {
    solver->AddPlate2(slotted.foot, nullptr);
    solver->AddPlate2(slotted.wall, nullptr);
    solver->AddConnector(slotted.joint, nullptr);
    ResultType built = ResultTypeFailure;
    solver->AddWrapCut(made, {}, built);
    return built;
  };
  MakeWrapCut(straight);
  ASSERT_EQ(build(straight), ResultTypeOk);
  MakeWrapCut(leaning);
  EXPECT_TRUE(update.SheetMetalWrapCutRelationsSatisfied(true));
  EXPECT_FALSE(update.SheetMetalWrapCutRelationsSatisfied(false));
  ASSERT_EQ(build(leaning), ResultTypeOk);
  EXPECT_FALSE(update.SheetMetalWrapCutRelationsSatisfied(true));
}

// After a solve, the cut faces that configure paired across each bend must still meet there; the
// relations of the wrap cuts are not what decides.
TEST_F(WrapCutCheckTest, ASolveFailsWhenTheCutFacesPairedAcrossABendNoLongerMeet) {
  MakeWrapCut(straight);
  MakeWrapCut(leaning);
  update.TestCreateSolver();
  ASSERT_EQ(update.GetSolver()->SolveSystem(false, nullptr), SolvedStatusSolved);
  OperationsManager operations;
  const auto partners = [](const SheetMetalSlottedBracket& slotted) {
    return std::map<Tag, Tags>{{slotted.footSide1, {slotted.wallSide1}},
                               {slotted.wallSide1, {slotted.footSide1}}};
  };
  ResultType result = ResultTypeFailure;
  update.TestSetWrapCutBendPartnerData(partners(straight));
  EXPECT_TRUE(update.TestPostSolverOperation(operations, result));
  EXPECT_EQ(result, ResultTypeOk);
  update.TestSetWrapCutBendPartnerData(partners(leaning));
  EXPECT_FALSE(update.TestPostSolverOperation(operations, result));
  EXPECT_EQ(result, ResultTypeWrapCutNotContinuous);
}

TEST_F(UpdateStepsTest, NoWrapCutsAndNoConnectorMeanNothingToCheckOrReplace) {
  EXPECT_TRUE(update.SheetMetalWrapCutRelationsSatisfied(false));
  std::map<Tag, std::vector<std::pair<Tag, Tag>>> replacements;
  update.MakeThicknessFaceEdgeReplacementsForBendlessConnector(block, top, nullptr, replacements);
  EXPECT_THAT(replacements, IsEmpty());
  Xform transform;
  EXPECT_FALSE(update.GetOccurrenceTransform(nullptr, 0, transform));
}

}  // namespace
}  // namespace ZELMOUNIT017
