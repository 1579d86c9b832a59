/*
 * Tests the constructions that a session keeps for sheet metal, heal planes for plates and inner
 * and outer cylinders for bends, and the checks of plates and bends. Most tests build a Bracket,
 * ask for a construction by the tag of a plate or connector, and let it create its geometry on
 * demand; destroying the construction deletes that geometry. The placement tests cover two steps:
 * computing target planes from a corner level, and turning such planes into recorded face changes.
 * The last tests carry constructions through undo and through a snapshot and back.
 */
#include <numbers>

#include "foundation/line_plane_geometry.h"
#include "io/snapshot_xml_io.h"
#include "model/references/reference.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/corner_thickness_faces.h"
#include "model/sheet_metal/plate_construction.h"
#include "session/interaction.h"
#include "support/engine/session_test.h"
#include "support/vec_matchers.h"
#include "toolkit/bent_sheet.h"
#include "toolkit/items.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {
namespace {

using SheetMetalConstructionTest = SessionTest;

struct Plane {
  Vec point;
  Dir normal;
};

Plane PlaneOf(const Reference* reference) {
  Plane plane;
  SLBUtils().GetGeometryData(reference->GetEntityTag(),
                             {.position = &plane.point, .direction = &plane.normal});
  return plane;
}

TEST_F(SheetMetalConstructionTest, APlateGetsOneHealPlaneWhereItsLayerMeetsTheBend) {
  const Bracket bracket;
  PlateConstruction* foot = PlateConstruction::Create(session, bracket.foot);
  EXPECT_EQ(PlateConstruction::Create(session, bracket.foot), foot);

  ResultType status = ResultTypeFailure;
  Reference* healPlane = foot->GetOrCreateHealPlane(bracket.joint, &status);
  ASSERT_TRUE(healPlane);
  EXPECT_EQ(status, ResultTypeOk);
  // The foot's outer layer, z = 0, leaves the bend's outer cylinder (radius 5 about x = z = 5)
  // along the line x = 5; the plane stands across the foot there.
  const Plane plane = PlaneOf(healPlane);
  EXPECT_TRUE(plane.normal.IsParallel(Dir::XAxis()));
  EXPECT_TRUE(IsPointOnPlane({5, 0, 0}, plane.point, plane.normal));

  EXPECT_EQ(foot->GetOrCreateHealPlane(bracket.joint), healPlane);
  EXPECT_EQ(foot->GetHealPlanes(), std::vector{healPlane});
  EXPECT_EQ(foot->GetHealPlaneConnectors(), std::vector{bracket.joint});
  EXPECT_EQ(foot->GetConnectorForHealPlaneRDP(healPlane->GetRefDefPair()), bracket.joint);
  // The lookup goes by the tag, so a pair with a null second part finds the connector too.
  EXPECT_EQ(foot->GetConnectorForHealPlaneRDP({healPlane->GetEntityTag(), nullptr}), bracket.joint);

  PlateConstruction* wall = PlateConstruction::Create(session, bracket.wall);
  const Plane wallPlane = PlaneOf(wall->GetOrCreateHealPlane(bracket.joint));
  EXPECT_TRUE(wallPlane.normal.IsParallel(Dir::ZAxis()));
  EXPECT_TRUE(IsPointOnPlane({0, 0, 5}, wallPlane.point, wallPlane.normal));
}

TEST_F(SheetMetalConstructionTest, AHealPlaneIsRefusedForAConnectorOfOtherPlates) {
  Bracket bracket;
  // This plate is on the same body as the foot, but the joint does not connect it. Sharing the
  // body is not enough, and the refusal leaves no plane behind.
  const Tag other = MakePlate(bracket.body, {20, 10, 0}, {20, 10, 2}, 7);
  PlateConstruction* construction = PlateConstruction::Create(session, other);
  ResultType status = ResultTypeOk;
  EXPECT_FALSE(construction->GetOrCreateHealPlane(bracket.joint, &status));
  EXPECT_EQ(status, ResultTypeBadInput);
  EXPECT_TRUE(construction->GetHealPlanes().empty());
}

TEST_F(SheetMetalConstructionTest, DestroyingAPlateConstructionDeletesItsHealPlanes) {
  const Bracket bracket;
  PlateConstruction* foot = PlateConstruction::Create(session, bracket.foot);
  // Only the tag is kept, since the reference cannot be relied on once the construction has
  // deleted its plane.
  const Tag plane = foot->GetOrCreateHealPlane(bracket.joint)->GetEntityTag();
  ASSERT_TRUE(utils.IsEntity(plane));
  foot->Destroy();
  EXPECT_FALSE(utils.IsEntity(plane));
  EXPECT_FALSE(session->FindPlateConstruction(bracket.foot));
}

// Once its connector is gone, a bend construction goes, and a plate construction keeps only the
// heal planes of connectors that are still there. A construction whose item lives is left alone.
TEST_F(SheetMetalConstructionTest, ConstructionsOfAVanishedConnectorAreCleared) {
  // Clearing has two forms: with a list it is told which items are gone, and with null it looks
  // through every construction. Both must come to the same result.
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "the connector named" : "every construction");
    const Bracket bracket;
    PlateConstruction* foot = PlateConstruction::Create(session, bracket.foot);
    ASSERT_TRUE(foot->GetOrCreateHealPlane(bracket.joint));
    ASSERT_TRUE(BendConstruction::Create(session, bracket.joint));

    session->DestroyStaleConstructions();
    EXPECT_TRUE(session->FindBendConstruction(bracket.joint));
    EXPECT_EQ(foot->GetHealPlaneConnectors(), std::vector{bracket.joint});

    // Only the connector goes; the plate stays, which is why its construction survives further
    // down with an empty list of planes.
    ToolkitEntityDelete(session->GetVersion(), bracket.joint);
    ASSERT_FALSE(ToolkitIsItem(session->GetVersion(), bracket.joint));
    const std::vector<Tag> gone = {bracket.joint};
    session->DestroyStaleConstructions(named ? &gone : nullptr);
    EXPECT_FALSE(session->FindBendConstruction(bracket.joint));
    EXPECT_EQ(session->FindPlateConstruction(bracket.foot), foot);
    EXPECT_TRUE(foot->GetHealPlanes().empty());
  }
}

TEST_F(SheetMetalConstructionTest, ABendKeepsCopiesOfItsInnerAndOuterCylinders) {
  const Bracket bracket;
  BendConstruction* bend = BendConstruction::Create(session, bracket.joint);
  EXPECT_EQ(BendConstruction::Create(session, bracket.joint), bend);
  EXPECT_EQ(bend->DetermineCPF(), kNullTag);

  Reference* inner = bend->GetOrCreateInnerGeometry();
  Reference* outer = bend->GetOrCreateOuterGeometry();
  ASSERT_TRUE(inner && outer);
  EXPECT_EQ(bend->GetOrCreateInnerGeometry(), inner);
  // Both cylinders are rolled about the line x = z = 5, and their radii 3 and 5 differ by the
  // sheet's thickness of 2.
  for (const auto& [reference, expected] : {std::pair{inner, 3.0}, std::pair{outer, 5.0}}) {
    Vec point;
    Dir axis;
    double radius = 0;
    EXPECT_EQ(utils.GetGeometryData(reference->GetEntityTag(),
                                    {.position = &point, .direction = &axis, .radius = &radius}),
              EntityClass::kCylinder);
    EXPECT_DOUBLE_EQ(radius, expected);
    EXPECT_TRUE(AreLinesCoincident(point, axis, {5, 0, 5}, Dir::YAxis()));
  }

  const Tag innerSurface = inner->GetEntityTag();
  const Tag outerSurface = outer->GetEntityTag();
  bend->Destroy();
  EXPECT_FALSE(utils.IsEntity(innerSurface));
  EXPECT_FALSE(utils.IsEntity(outerSurface));
}

TEST_F(SheetMetalConstructionTest, ARemovedReferenceIsForgottenAndAStrangerChangesNothing) {
  const Bracket bracket;
  BendConstruction* bend = BendConstruction::Create(session, bracket.joint);
  Reference* inner = bend->GetOrCreateInnerGeometry();
  // The top face's reference is none of the bend's own, so removing it must not disturb the inner
  // one.
  bend->RemoveReference(Ref(top));
  EXPECT_EQ(bend->GetInnerGeometry(), inner);
  bend->RemoveReference(inner);
  // Read with the plain getter: GetOrCreateInnerGeometry would make a new cylinder and hide the
  // loss.
  EXPECT_FALSE(bend->GetInnerGeometry());
}

TEST_F(SheetMetalConstructionTest, ATrueBendFeatureIsSatisfied) {
  Bracket bracket;
  const Tag feature = bracket.MakeBendFeature();
  int faults = 0;
  ResultType status = ResultTypeFailure;
  EXPECT_TRUE(BendConstruction::IsBendCPFSatisfied(session, feature, bracket.parameters, &faults,
                                                   nullptr, nullptr, &status));
  EXPECT_EQ(faults, 0);
  EXPECT_EQ(status, ResultTypeOk);
}

// With only its inner cylinder the feature touches two plate sides, not four: the test does not
// judge it, records no fault, and still answers by the count it was given.
TEST_F(SheetMetalConstructionTest, AHalfBendIsNotJudged) {
  Bracket bracket;
  const Tag feature = ToolkitTopolMakeFeat(bracket.parameters, {bracket.inner}, {1}, 1, 30,
                                           {.unders = {bracket.footBottom, bracket.wallOutside},
                                            .under_labels = {1, 2},
                                            .type = GYX_feat_complex_c});
  ASSERT_NE(feature, kNullTag);
  // From 0 the answer is true and from 1 it is false, with no change to the count, so a caller
  // must read the status to tell an unjudged bend from a good one.
  for (const int given : {0, 1}) {
    int faults = given;
    std::vector<InvalidityType> reasons;
    ResultType status = ResultTypeOk;
    EXPECT_EQ(BendConstruction::IsBendCPFSatisfied(session, feature, bracket.parameters, &faults,
                                                   nullptr, &reasons, &status),
              given == 0);
    EXPECT_EQ(status, ResultTypeNotSupported);
    EXPECT_EQ(faults, given);
    EXPECT_TRUE(reasons.empty());
  }
}

// A bracket whose outer bend cylinder has radius 5.5 about x = 5.5, z = 5: it still rolls onto the
// wall's outside, x = 0, but cuts into the foot's bottom, z = 0, at an angle.
TEST_F(SheetMetalConstructionTest, AnOuterCylinderCuttingIntoItsLayerIsNoBend) {
  constexpr double kRadius = 5.5, kAxis = 5;
  // The cylinder's axis is 5 above z = 0 but its radius is 5.5, so it crosses the bottom at x =
  // 5.5 - sqrt(30.25 - 25), about 3.21. It would touch without crossing only if the two were
  // equal.
  const double meet = kRadius - std::sqrt(kRadius * kRadius - kAxis * kAxis);
  // The arc from (0, 5) to (3.21, 0) has a chord of about 5.94, and the sweep is twice the arcsine
  // of half the chord over the radius: about 1.14 radians, or 65 degrees instead of a full
  // quarter.
  const double sweep = 2 * std::asin(std::hypot(meet, kAxis) / (2 * kRadius));
  // The outline runs anticlockwise. A third number bends the side that starts at that corner:
  // negative for the inner arc, which turns clockwise from (5, 2) to (2, 5), and positive for the
  // outer one, which closes the outline back to (3.21, 0).
  const Tag body = MakeProfiledBar({{meet, 0},
                                    {40, 0},
                                    {40, 2},
                                    {5, 2, -Bracket::kQuarter},
                                    {2, 5},
                                    {2, 30},
                                    {0, 30},
                                    {0, kAxis, sweep}},
                                   20);
  MakePlate(body, {20, 10, 0}, {20, 10, 2}, 1);
  MakePlate(body, {0, 10, 20}, {2, 10, 20}, 2);
  // At 45 degrees the inner arc of radius 3 about (5, 5) passes through 5 - 2.12 = 2.88 in x and
  // z. The outer point is found the same way from its own axis, at about (1.61, 1.11).
  const double inset = 5 - 3 * std::numbers::sqrt2 / 2;
  const Tag inner = FaceAt(body, {inset, 10, inset});
  const Tag outer = FaceAt(body, {kRadius - kRadius * std::numbers::sqrt2 / 2, 10,
                                  kAxis - kRadius * std::numbers::sqrt2 / 2});
  FeatureMultipleBodyParameters parameters = SingleBodyParameters(kVersion, body);
  const Tag feature =
      ToolkitTopolMakeFeat(parameters, {outer, inner}, {1, 1}, 1, 30,
                           {.unders = {FaceAt(body, {20, 10, 0}), FaceAt(body, {0, 10, 20})},
                            .under_labels = {1, 2},
                            .type = GYX_feat_complex_c});
  int faults = 0;
  std::vector<Tag> tags;
  std::vector<InvalidityType> reasons;
  ResultType status = ResultTypeFailure;
  EXPECT_FALSE(BendConstruction::IsBendCPFSatisfied(session, feature, parameters, &faults, &tags,
                                                    &reasons, &status));
  EXPECT_EQ(status, ResultTypeOk);
  // One fault and not two: on the wall the axis at x = 5.5 is exactly one radius from x = 0, so
  // that side is tangent, and the inner cylinder touches both of its layers.
  EXPECT_EQ(faults, 1);
  EXPECT_THAT(tags, testing::ElementsAre(feature));
  EXPECT_THAT(reasons, testing::ElementsAre(InvalidityTypeBendNotTangent));
}

TEST_F(SheetMetalConstructionTest, ABracketsPlatesAreValidAndACountPassedInStays) {
  const Bracket bracket;
  int faults = 0;
  std::vector<Tag> tags;
  EXPECT_TRUE(IsPlateValid(session, bracket.foot, faults, &tags, nullptr));
  EXPECT_TRUE(IsPlateValid(session, bracket.wall, faults, nullptr, nullptr));
  EXPECT_TRUE(tags.empty());
  // The foot is still valid. The false answer comes only from the count passed in, so checks can
  // be chained on one counter, but each answer then covers the earlier ones too.
  faults = 1;
  EXPECT_FALSE(IsPlateValid(session, bracket.foot, faults, nullptr, nullptr));
  EXPECT_EQ(faults, 1);
}

// A plate whose end leans against its layers reports that end, and only it, among its border
// faces.
TEST_F(SheetMetalConstructionTest, APlateWithALeaningEndIsInvalidAtThatEnd) {
  // The far end runs from (40, 0) to (38, 2), 45 degrees off upright, while the near end at x = 0
  // is square to the layers.
  const Tag leaning = MakeProfiledBar({{0, 0}, {40, 0}, {38, 2}, {0, 2}}, 20);
  const Tag sheet = MakePlate(leaning, {20, 10, 0}, {20, 10, 2}, 2);
  const Tag end = FaceAt(leaning, {39, 10, 1});
  ToolkitPlateAddBorderFaces(kVersion, sheet, {FaceAt(leaning, {0, 10, 1}), end});
  int faults = 0;
  std::vector<Tag> tags;
  std::vector<InvalidityType> reasons;
  EXPECT_FALSE(IsPlateValid(session, sheet, faults, &tags, &reasons));
  EXPECT_EQ(faults, 1);
  EXPECT_THAT(tags, testing::ElementsAre(end));
  EXPECT_THAT(reasons, testing::ElementsAre(InvalidityTypePlateBadBorderFace));
}

// ---- Thickness-face placement

// A level whose near faces stand at `angle` to the symmetry plane x = 0, the far face 2 beyond.
CornerLevelData LevelAt(double angle) {
  CornerLevelData level;
  level.symmetryPoint = {0, 0, 0};
  level.symmetryNormal = Dir::XAxis();
  // At angle 0 the normal is z and the near face is the plane z = 0; growing angles tilt the
  // normal towards x.
  const Dir normal(Vec(std::sin(angle), 0, std::cos(angle)));
  level.nearPoints[0] = {0, 0, 0};
  level.nearNormals[0] = normal;
  level.farPoints[0] = Vec(0, 0, 0) - 2.0 * Vec(normal);
  level.farNormals[0] = normal;
  level.nearPlaneKnown[0] = level.farPlaneKnown[0] = true;
  return level;
}

TEST(ThicknessFacePlacementTest, ASquareCornerPutsTheGapEvenlyAboutTheSymmetryPlane) {
  ThicknessFacePlacement placement;
  ComputeThicknessFacePlacement(placement, LevelAt(0), 1,
                                {.thickness = 2, .distance = 0.5, .overlapRatio = -1});
  EXPECT_DOUBLE_EQ(placement.angle, 0);
  // Halfway between the near face at z = 0 and the far face at z = -2. The two target planes stand
  // 0.5 to either side of it, with normals that mirror each other.
  EXPECT_THAT(placement.middle, IsNear(Vec(0, 0, -1)));
  EXPECT_THAT(placement.targetPlane1.point, IsNear(Vec(-0.5, 0, -1)));
  EXPECT_TRUE(placement.targetPlane1.normal.IsParallel(Dir::XAxis()));
  EXPECT_THAT(placement.targetPlane2.point, IsNear(Vec(0.5, 0, -1)));
  EXPECT_NEAR(placement.targetPlane2.normal.x, -1, 1e-12);
  EXPECT_DOUBLE_EQ(placement.overlapOffset, -1);
  EXPECT_DOUBLE_EQ(placement.previousAngle, -1);
}

TEST(ThicknessFacePlacementTest, AGapAlongATiltedFaceLosesItsCosine) {
  const double angle = 0.3;
  for (const bool alongFace : {false, true}) {
    ThicknessFacePlacement placement;
    ComputeThicknessFacePlacement(placement, LevelAt(angle), 1,
                                  {.thickness = 2, .distance = 0.5, .alongFace = alongFace});
    EXPECT_NEAR(placement.angle, angle, 1e-12);
    // For an angle of 0.3 the gap counts as 0.5 when taken along the face and as 0.5 / 0.955 =
    // 0.523 otherwise. Over half the thickness the tilt adds tan(0.3) * 1 = 0.309, which makes
    // offsets of about 0.809 and 0.833.
    const double across = alongFace ? 0.5 : 0.5 / std::cos(angle);
    const double offset = across + std::tan(angle) * 2 / 2;
    // The first target plane lies `offset` behind the middle along its own normal.
    EXPECT_NEAR(Vec(placement.middle - placement.targetPlane1.point)
                    .Dot(Vec(placement.targetPlane1.normal)),
                offset, 1e-12)
        << alongFace;
    // The second plane is the mirror image of the first in the symmetry plane.
    EXPECT_THAT(Vec(placement.targetPlane2.normal),
                IsNear(Vec(placement.targetPlane1.normal.Reflect(Dir::XAxis()))));
  }
}

TEST_F(SheetMetalConstructionTest, AGroupAlreadyOnItsPlaneCountsAsPlacedWithoutAChange) {
  ThicknessFacePlacement placement;
  placement.targetPlane1 = {{10, 0, 0}, Dir::XAxis()};  // Where `side` is.
  placement.targetPlane2 = {{5, 0, 0}, Dir::XAxis()};
  std::set<Tag> placed;
  EntityChangesForUpdate changes;
  // The first group goes to the first plane and the second group to the second. The side needs no
  // move, so it enters the placed set but gets no change.
  EXPECT_EQ(ApplyThicknessFacePlacement(placement, session, {side}, {top}, {}, placed, changes),
            ResultTypeOk);
  EXPECT_EQ(placed, (std::set{top, side}));
  EXPECT_FALSE(changes.EntityHasAChange(block, side));
  GeometryChangeForUpdate change;
  ASSERT_TRUE(changes.EntityHasAChange(block, top, &change));
  EXPECT_THAT(change.GetNewPos(), IsNear(Vec(5, 0, 0)));
  // The face changer moves the face by the change's transform: it lays the top onto x = 5.
  const Xform onto = change.GetXform();
  EXPECT_NEAR(onto.TransformedPoint({5, 3, 4}).x, 5, 1e-12);
  // This point starts at x = 1 and so shows the move; the one before has x = 5 already.
  EXPECT_NEAR(onto.TransformedPoint({1, 0, 4}).x, 5, 1e-12);
  EXPECT_TRUE(onto.TransformDirection(Dir::ZAxis()).IsParallel(Dir::XAxis()));
}

TEST_F(SheetMetalConstructionTest, APlacedFaceMovedElsewhereAcross45DegreesIsAConflict) {
  // A level below 45 degrees places the side at x = 12, and the top at z = 6.
  const auto at = [](double x, double angle, double previousAngle) {
    ThicknessFacePlacement placement;
    placement.targetPlane1 = {{x, 0, 0}, Dir::XAxis()};
    placement.targetPlane2 = {{0, 0, 6}, Dir::ZAxis()};
    placement.angle = angle;
    placement.previousAngle = previousAngle;
    return placement;
  };
  // Both are carried through all three calls: a conflict can only be seen against what the earlier
  // calls placed.
  std::set<Tag> placed;
  EntityChangesForUpdate changes;
  ASSERT_EQ(ApplyThicknessFacePlacement(at(12, 0.2, -1), session, {side}, {top}, {}, placed,
                                        changes),
            ResultTypeOk);
  const auto sideAt = [&] {
    GeometryChangeForUpdate change;
    EXPECT_TRUE(changes.EntityHasAChange(block, side, &change));
    return change.GetNewPos().x;
  };

  // On the same side of 45 degrees as before, the later placement simply wins.
  EXPECT_EQ(ApplyThicknessFacePlacement(at(13, 0.2, 0.1), session, {side}, {top}, {}, placed,
                                        changes),
            ResultTypeOk);
  EXPECT_DOUBLE_EQ(sideAt(), 13);

  // A corner that was steeper than 45 degrees before the update would need two planes for the
  // side: the new plane still replaces the old, and the second group is left alone.
  EXPECT_EQ(ApplyThicknessFacePlacement(at(14, 0.2, 1.0), session, {side}, {bottom}, {}, placed,
                                        changes),
            ResultTypeCornerFaceNeedsTwoPlanes);
  // 45 degrees is about 0.785, so 0.2 after 1.0 has crossed it, while 0.2 after 0.1 has not. The
  // bottom was not placed before, so its absence below shows that the second group was not
  // touched.
  EXPECT_DOUBLE_EQ(sideAt(), 14);
  EXPECT_FALSE(changes.EntityHasAChange(block, bottom));
  EXPECT_FALSE(placed.contains(bottom));
}

// Bend and plate constructions as a snapshot writes them: kernel entities by their place in the
// body, references by id.
class ConstructionSnapshotTest : public SessionTest {
 protected:
  std::string Written(SerializableObject* object) const {
    SnapshotXMLIO io("Root", false, false);
    // The body is entered first so that its items can be written by their place in it. A reader
    // needs the same entry before it reads, or the places lead nowhere.
    io.AddTagEntry(bracket.body, 1, 0, false);
    EXPECT_TRUE(object->DoIO(io));
    std::string text;
    io.GetXMLString(text);
    return text;
  }

  const Bracket bracket;
  SnapshotXMLIO reader{"Root", /*journal=*/true, false};
};

TEST_F(ConstructionSnapshotTest, ABendConstructionSurvivesUndoAndASnapshot) {
  BendConstruction* bend = BendConstruction::Create(session, bracket.joint);
  Reference* inner = bend->GetOrCreateInnerGeometry();
  ASSERT_TRUE(inner);
  // The mark lies between the two cylinders, so rolling back takes away the outer one and leaves
  // the inner.
  const Tag mark = session->CreateMark();
  Reference* outer = bend->GetOrCreateOuterGeometry();
  ASSERT_TRUE(outer);
  session->RollToMark(mark);
  EXPECT_EQ(bend->GetInnerGeometry(), inner);
  EXPECT_EQ(bend->GetOuterGeometry(), nullptr);

  const std::string text = Written(bend);
  ASSERT_TRUE(reader.LoadNodeFromString(text.c_str(), "BendConstruction"));
  reader.AddTagEntry(bracket.body, 1, 0, false);
  // The original is still alive, so the id in the text leads to the very same inner reference,
  // while the missing outer one is read as none.
  BendConstruction* read = BendConstruction::CreateFromXML(session, reader);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetConnector(), bracket.joint);
  EXPECT_EQ(read->GetInnerGeometry(), inner);
  EXPECT_EQ(read->GetOuterGeometry(), nullptr);
}

TEST_F(ConstructionSnapshotTest, AReferenceIdThatNamesAnotherObjectFailsTheRead) {
  BendConstruction* bend = BendConstruction::Create(session, bracket.joint);
  ASSERT_TRUE(bend->GetOrCreateInnerGeometry());
  std::string text = Written(bend);
  // Point the inner geometry at the construction itself.
  const std::string inner = "InnerGeometryRef=\"";
  const std::size_t at = text.find(inner);
  ASSERT_NE(at, std::string::npos);
  const std::size_t end = text.find('"', at + inner.size());
  text.replace(at + inner.size(), end - at - inner.size(), std::to_string(bend->GetId()));
  // Counted so that a failed read can be shown to leave no half-read construction in the session.
  const std::size_t before = session->GetBendConstructions().size();
  ASSERT_TRUE(reader.LoadNodeFromString(text.c_str(), "BendConstruction"));
  reader.AddTagEntry(bracket.body, 1, 0, false);
  EXPECT_EQ(BendConstruction::CreateFromXML(session, reader), nullptr);
  EXPECT_EQ(session->GetBendConstructions().size(), before);
}

TEST_F(ConstructionSnapshotTest, APlateConstructionSurvivesUndoAndASnapshot) {
  PlateConstruction* foot = PlateConstruction::Create(session, bracket.foot);
  // Set after the construction and before its heal plane, so the roll-back at the end removes the
  // plane but keeps the construction.
  const Tag mark = session->CreateMark();
  Reference* healPlane = foot->GetOrCreateHealPlane(bracket.joint);
  ASSERT_TRUE(healPlane);
  const std::string text = Written(foot);
  ASSERT_TRUE(reader.LoadNodeFromString(text.c_str(), "PlateConstruction"));
  reader.AddTagEntry(bracket.body, 1, 0, false);
  PlateConstruction* read = PlateConstruction::CreateFromXML(session, reader);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetPlate(), bracket.foot);
  EXPECT_EQ(read->GetHealPlane(bracket.joint), healPlane);
  EXPECT_EQ(Written(read), text);

  session->RollToMark(mark);
  EXPECT_EQ(foot->GetHealPlane(bracket.joint), nullptr);
  EXPECT_TRUE(foot->GetHealPlanes().empty());
}

// An element whose first entry names the live heal plane and whose second names an object that is
// no reference: the read fails, and the construction it leaves destroys none of what it had read.
TEST_F(ConstructionSnapshotTest, AFailedPlateReadLeavesTheHealPlanesItNamedAlone) {
  PlateConstruction* foot = PlateConstruction::Create(session, bracket.foot);
  Reference* healPlane = foot->GetOrCreateHealPlane(bracket.joint);
  ASSERT_TRUE(healPlane);
  const Tag plane = healPlane->GetEntityTag();
  std::string text = Written(foot);
  const std::size_t begin = text.find("<HealPlaneMapEntry");
  const std::string closing = "</HealPlaneMapEntry>";
  const std::size_t end = text.find(closing, begin);
  ASSERT_NE(end, std::string::npos);
  // Copies the whole first entry. The position found above is where the closing tag starts, so the
  // tag's own length is added to take it in.
  std::string second = text.substr(begin, end + closing.size() - begin);
  const std::string id = "HealPlaneRef=\"id" + std::to_string(healPlane->GetId()) + "\"";
  const std::size_t at = second.find(id);
  ASSERT_NE(at, std::string::npos) << second;
  // The foot's construction is a live object with an id, but no reference, so the second entry
  // names something that exists and is of the wrong kind.
  second.replace(at, id.size(), "HealPlaneRef=\"id" + std::to_string(foot->GetId()) + "\"");
  // Placed after the good entry, so that the read has already taken in the heal plane when it
  // fails.
  text.insert(end + closing.size(), second);

  const std::size_t before = session->GetPlateConstructions().size();
  ASSERT_TRUE(reader.LoadNodeFromString(text.c_str(), "PlateConstruction"));
  reader.AddTagEntry(bracket.body, 1, 0, false);
  EXPECT_EQ(PlateConstruction::CreateFromXML(session, reader), nullptr);
  EXPECT_EQ(session->GetPlateConstructions().size(), before);
  // Destroying a plate construction normally deletes its heal planes. The failed one must not,
  // because the plane still belongs to the foot's construction.
  EXPECT_EQ(foot->GetHealPlane(bracket.joint), healPlane);
  EXPECT_TRUE(session->GetSLBUtils().IsEntity(plane));
  EXPECT_EQ(session->FindInReferenceMap(plane), healPlane);
}

}  // namespace
}  // namespace ZELMOUNIT017
