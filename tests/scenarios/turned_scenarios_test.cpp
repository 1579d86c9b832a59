// The edits of the other scenario files once more, on solids turned about a skew axis, so that no
// face, axis or motion lines up with the axes of the model. Each row builds its solid in its own
// frame, turns it, and gives every point and direction of the edit through the same turn.

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "corvane/geometry.h"
#include "scenarios/scenario_test.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

using std::numbers::pi;

// Runs a table of edits, each on a solid turned out of line with the model's axes, and checks the
// body that results. A row builds or takes its solid, turns it, and only then looks up faces and
// edges, giving their coordinates in the unturned frame and letting the fixture's helpers turn
// them. It sets up an operation through the fixture's api, runs it, and compares the volume and
// often the identity of a face. Turning leaves volume alone, so the expected figures are plain
// arithmetic on a block 10 by 6 by 4, of volume 240.
class TurnedScenarioTest;

// The row takes the fixture by reference while the fixture has the row as its parameter type, so
// one of them has to be declared ahead of the other.
struct TurnedRow {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold only
  // characters that GoogleTest allows in a name.
  const char* name;
  // Returns nothing, which the ASSERT macros need. A failed ASSERT leaves this function only, and
  // nothing is left to run after it in the test's body.
  std::function<void(TurnedScenarioTest&)> run;
};

// GoogleTest builds a fresh fixture for each row, so rows may change the block, the options and
// the relations without undoing it for the next one.
class TurnedScenarioTest : public ScenarioTest, public testing::WithParamInterface<TurnedRow> {
 public:
  // Static because the parameters are made before any fixture exists, and public because the
  // instantiation calls it from outside. The rows' functions are written inside this member so
  // that they can reach the protected helpers.
  static std::vector<TurnedRow> Rows();

 protected:
  // Takes a point in the solid's own frame. Points and directions go through the same Skewed,
  // which works only for a turn about an axis through the origin: a shift would be added to
  // directions too.
  static Position At(const SLB_vector_s& point) {
    const SLB_vector_s turned = Skewed(point);
    return {turned.x, turned.y, turned.z};
  }
  // Keeps the length as well as turning, so {0, 0, 2} comes out as a motion of 2 and not as a unit
  // vector. Rows rely on this for translations.
  static Direction Along(const SLB_vector_s& direction) {
    const SLB_vector_s turned = Skewed(direction);
    return {turned.x, turned.y, turned.z};
  }
  // Looks the face up by a point on it as the body stands now. After an edit the point must be
  // where the face has gone, so comparing the result with a tag taken earlier shows both that it
  // moved and that it kept its identity.
  static int Face(int body, const SLB_vector_s& point) { return FaceAt(body, Skewed(point)); }
  static int Edge(int body, const SLB_vector_s& point) { return EdgeAt(body, Skewed(point)); }

  // A linear drag of the referenced face at `from`, along the turned +z, to the height `to`.
  Result<UpdateStatus> Raise(int reference, const SLB_vector_s& from, double to) {
    // Here `to` is a height in the unturned frame and not a distance: from z = 4, a value of 5
    // moves the face by 1. The x and y of `from` are kept, so the drag is purely along the turned
    // z.
    Ok(api.AddSelectedReference(reference));
    Ok(api.OperationSetDragLinear(At(from), Along({0, 0, 1}), At(from)));
    return Run([&] { Ok(api.OperationStepDragLinear(At({from.x, from.y, to}))); });
  }
  // Turns the block, then drags its top from z = 4 to 5 and leaves the operation running.
  bool StartRaisingTheTurnedTop() {
    // Goes through configure, start, step and update by hand and does not end the operation, so
    // that the caller can abort it or step again. It returns a bool because ASSERT macros can't be
    // used in a function with a result; callers assert on it. True means that the block now
    // measures 10 * 6 * 5 = 300.
    TurnSkew(block);
    Ok(api.AddSelectedReference(Ref(top)));
    Ok(api.OperationSetDragLinear(At({5, 3, 4}), Along({0, 0, 1}), At({5, 3, 4})));
    if (!Ok(api.OperationConfigure())) return false;
    Ok(api.OperationStart());
    Ok(api.OperationStepDragLinear(At({5, 3, 5})));
    ExpectUpdated(api.OperationUpdate());
    return IsValidSolid(block, 300);
  }
  int Relate(RelationType type, std::initializer_list<int> references) {
    return Ok(api.CreateRelation(type, Array<int>(references)));
  }
};

// The plane z = 4 + x / 5 of the unturned block, turned with it.
int TurnedSlope() {
  // A rise of 1 in 5 along x. The normal (-sin, 0, cos) and the direction (cos, 0, sin) have a
  // zero dot product, as a plane's basis needs, and the normal points up out of the block.
  const double slope = std::atan(0.2);
  const SLB_vector_s axis = Skewed({-std::sin(slope), 0, std::cos(slope)});
  const SLB_vector_s along = Skewed({std::cos(slope), 0, std::sin(slope)});
  SLB_tag plane = SLB_null_tag;
  MustSucceed(SLB_PLANE_create(
      {.basis = {.location = Skewed({0, 0, 4}), .axis = axis, .ref_direction = along}}, &plane));
  return plane;
}

std::vector<TurnedRow> TurnedScenarioTest::Rows() {
  return {
      {"ACoplanarFindTakesTheOtherTopOfASlotAlong",
       [](TurnedScenarioTest& t) {
         // The slot spans x from 4 to 6 through the whole depth and goes down to z = 2, taking 2 *
         // 6 * 2 = 24 and leaving 216. It parts the top into two coplanar faces of 4 by 6.
         const int slotted = TurnSkew(CutPocket(t.block, {4, -1, 2}, {6, 7, 5}));
         const int right = t.Face(slotted, {8, 3, 4});
         Ok(t.api.SetFindRelationGeometryOption(FindRelationTypeCoPlanar, FindGeometryTypePlane,
                                                FindGeometryTypePlane, 1));
         t.ExpectUpdated(t.Raise(t.Ref(t.Face(slotted, {2, 3, 4})), {2, 3, 4}, 5));
         // Both tops rise by 1: 216 + 2 * 24 = 264. Had the right one stayed, it would be 240.
         EXPECT_TRUE(IsValidSolid(slotted, 264));
         EXPECT_EQ(t.Face(slotted, {8, 3, 5}), right);
       }},
      {"TheRelationFinderOptionTakesNothingAlongUnderTheSecondAlgorithm",
       [](TurnedScenarioTest& t) {
         const int slotted = TurnSkew(CutPocket(t.block, {4, -1, 2}, {6, 7, 5}));
         const int right = t.Face(slotted, {8, 3, 4});
         // The same option and drag as the row before, with only the algorithm changed, so the
         // difference in the answer comes from that.
         Ok(t.api.SetConfigureAlgorithm(ConfigureAlgorithm2));
         Ok(t.api.SetFindRelationGeometryOption(FindRelationTypeCoPlanar, FindGeometryTypePlane,
                                                FindGeometryTypePlane, 1));
         t.ExpectUpdated(t.Raise(t.Ref(t.Face(slotted, {2, 3, 4})), {2, 3, 4}, 5));
         // Only the left top rises: 216 + 24 = 240. That this is also the volume of the uncut
         // block is chance, so the right top is looked up at its old height as well.
         EXPECT_TRUE(IsValidSolid(slotted, 240));
         EXPECT_EQ(t.Face(slotted, {8, 3, 4}), right);
       }},
      {"ARelaxedCoplanarRelationNoLongerTakesTheOtherTop",
       [](TurnedScenarioTest& t) {
         const int slotted = TurnSkew(CutPocket(t.block, {4, -1, 2}, {6, 7, 5}));
         const int right = t.Face(slotted, {8, 3, 4});
         Ok(t.api.SetFindRelationGeometryOption(FindRelationTypeCoPlanar, FindGeometryTypePlane,
                                                FindGeometryTypePlane, 1));
         Ok(t.api.AddSelectedReference(t.Ref(t.Face(slotted, {2, 3, 4}))));
         Ok(t.api.OperationSetDragLinear(At({2, 3, 4}), Along({0, 0, 1}), At({2, 3, 4})));
         ASSERT_TRUE(Ok(t.api.OperationConfigure()));
         Array<int> found;
         // Found data is read once configure has run the find, and relaxed before the step, so
         // that the coplanar relation no longer holds the right top to the left one when the body
         // is solved.
         Ok(t.api.GetObjectsOfType(ObjectTypeFoundData, &found));
         for (int data : found.AsVector()) {
           if (Ok(t.api.FoundDataGetType(data)) == FoundDataTypeRelation) {
             Ok(t.api.FoundDataSetState(data, FoundDataStateRelax));
           }
         }
         t.ExpectUpdated(t.Run([&] { Ok(t.api.OperationStepDragLinear(At({2, 3, 5}))); }));
         EXPECT_TRUE(IsValidSolid(slotted, 240));
         EXPECT_EQ(t.Face(slotted, {8, 3, 4}), right);
       }},
      {"AHalfRelaxedInItsClassStaysWhereItIs",
       [](TurnedScenarioTest& t) {
         const int slotted = TurnSkew(CutPocket(t.block, {4, -1, 2}, {6, 7, 5}));
         const int left = t.Face(slotted, {2, 3, 4});
         const int right = t.Face(slotted, {8, 3, 4});
         Ok(t.api.SetConfigureAlgorithm(ConfigureAlgorithm2));
         Ok(t.api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
         GeometricFindData levels;
         // Read first, then written back with one level changed, so that the other levels keep
         // their values.
         Ok(t.api.GetGeometricFindData(levels));
         levels.SetFindLevel(GeometricFindRelationshipTypeIdentical, GeometricFindGeometryTypePlane,
                             GeometricFindLevelAll);
         Ok(t.api.SetGeometricFindData(levels));
         Ok(t.api.AddSelectedReference(t.Ref(left)));
         Ok(t.api.OperationSetDragLinear(At({2, 3, 4}), Along({0, 0, 1}), At({2, 3, 4})));
         ASSERT_TRUE(Ok(t.api.OperationConfigure()));
         Array<int> found;
         Ok(t.api.GetObjectsOfType(ObjectTypeFoundData, &found));
         std::vector<int> classes;
         for (int data : found.AsVector()) {
           if (Ok(t.api.FoundDataGetType(data)) == FoundDataTypeEquivalenceClass) {
             classes.push_back(data);
           }
         }
         // The two tops fall in a single class. The calls below index its first entry, so the row
         // stops here if there is none.
         ASSERT_EQ(classes.size(), 1u);
         // Relaxes one member only. The class itself still reads as applied, which the next line
         // checks: a member's state is separate from that of its class.
         Ok(t.api.FoundDataSetMemberState(classes[0], t.Ref(right), 0, FoundDataStateRelax));
         EXPECT_EQ(Ok(t.api.FoundDataGetState(classes[0])), FoundDataStateApply);
         t.ExpectUpdated(t.Run([&] { Ok(t.api.OperationStepDragLinear(At({2, 3, 4.5}))); }));
         // The left top of 4 by 6 rises by 0.5, adding 12 to the slotted 216, for 228.
         EXPECT_TRUE(IsValidSolid(slotted, 216 + 0.5 * 4 * 6));
         EXPECT_EQ(t.Face(slotted, {2, 3, 4.5}), left);
         EXPECT_EQ(t.Face(slotted, {8, 3, 4}), right);
       }},
      {"InstancesOfOneBodyAreModelledOrPositioned",
       [](TurnedScenarioTest& t) {
         TurnSkew(t.block);
         for (const ReferenceBehaviour behaviour :
              {ReferenceBehaviourModelling, ReferenceBehaviourPositioning}) {
           SCOPED_TRACE(behaviour);
           // Both turns of the loop start from the same turned block: the mark is set before the
           // part and its instances exist, and rolling back to it undoes them along with the edit.
           const int mark = Ok(t.api.CreateMark());
           const int part = Ok(t.api.CreatePart({t.block}, {}, {}));
           Double4x4 apart;
           // Translation sits in the last column. The block's diagonal is about 12.3, so 20 keeps
           // the two instances apart whichever way the block is turned.
           apart.matrix[0][3] = 20;
           const int first = Ok(t.api.CreateInstance(part, {}));
           Ok(t.api.CreateInstance(part, apart));
           const int face = t.Ref(t.top, first);
           Ok(t.api.ReferenceSetBehaviour(face, behaviour));
           t.ExpectUpdated(t.Raise(face, {5, 3, 4}, 5));
           const bool modelled = behaviour == ReferenceBehaviourModelling;
           // Modelling changes the shared body, to 300, and leaves the instance in place.
           // Positioning leaves the body at 240 and moves the instance by 1 along the turned z,
           // which the placement below must show.
           EXPECT_TRUE(IsValidSolid(t.block, modelled ? 300 : 240));
           const Double4x4 placement = Ok(t.api.InstanceGetTransform(first));
           const Direction moved = Along({0, 0, modelled ? 0.0 : 1.0});
           EXPECT_NEAR(placement.matrix[0][3], moved.x, 1e-9);
           EXPECT_NEAR(placement.matrix[1][3], moved.y, 1e-9);
           EXPECT_NEAR(placement.matrix[2][3], moved.z, 1e-9);
           // The operation is cleared before the roll, so that it does not carry over into the
           // next behaviour.
           Ok(t.api.OperationClear());
           Ok(t.api.RollToMark(mark));
         }
       }},
      {"ADragByTransformMovesTheTop",
       [](TurnedScenarioTest& t) {
         TurnSkew(t.block);
         Ok(t.api.AddSelectedReference(t.Ref(t.top)));
         Ok(t.api.OperationSetDragByTransform());
         // The matrix is in the model's frame, so the motion has to be turned before it goes into
         // the translation column. A rise of 2 gives 10 * 6 * 6 = 360.
         const Direction up = TurnedScenarioTest::Along({0, 0, 2});
         Double4x4 motion;
         motion.matrix[0][3] = up.x;
         motion.matrix[1][3] = up.y;
         motion.matrix[2][3] = up.z;
         t.ExpectUpdated(t.Run([&] { Ok(t.api.OperationStepDragByTransform(motion)); }));
         EXPECT_TRUE(IsValidSolid(t.block, 360));
         EXPECT_EQ(t.Face(t.block, {5, 3, 6}), t.top);
       }},
      {"ABlendTakesANewRadius",
       [](TurnedScenarioTest& t) {
         const int blended = TurnSkew(MakeBlendedBlock(10, 6, 4, 1));
         // The point half way round the blend: its axis runs along y at x = 9, z = 3, and the
         // radius is 1, so the point lies sqrt(0.5) out along both x and z.
         const int blend = t.Face(blended, {9 + std::sqrt(0.5), 3, 3 + std::sqrt(0.5)});
         Ok(t.api.OperationSetDragBlendRadius({blend}));
         t.ExpectUpdated(t.Run([&] { Ok(t.api.OperationStepDragBlendRadius(2)); }));
         // A blend of radius r takes r * r * (1 - pi / 4) off the edge's section. With r = 2 along
         // a length of 6 that makes 24 * (1 - pi / 4).
         EXPECT_TRUE(IsValidSolid(blended, 240 - 24 * (1 - pi / 4)));
       }},
      {"ANewRadiusWidensAHole",
       [](TurnedScenarioTest& t) {
         const int holed = TurnSkew(MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1)}));
         const int hole = t.Face(holed, {4, 3, 2});
         const int radius = t.Relate(RelationTypeRadius, {t.Ref(hole)});
         // No face is selected: the value of the radius relation is what is dragged, and the hole
         // follows it. At 1.5 the hole takes pi * 2.25 * 4 = 9 * pi.
         Ok(t.api.OperationSetDragRelationValue(radius));
         t.ExpectUpdated(t.Run([&] { Ok(t.api.OperationStepDragRelationValue(radius, 1.5)); }));
         EXPECT_TRUE(IsValidSolid(holed, 240 - 9 * pi));
         EXPECT_EQ(t.Face(holed, {4.5, 3, 2}), hole);
       }},
      {"ANewCoplanarRelationBringsTheFreeTopToTheFixedOne",
       [](TurnedScenarioTest& t) {
         const int stepped = TurnSkew(CutPocket(t.block, {5, -1, 3}, {11, 7, 5}));
         const int high = t.Ref(t.Face(stepped, {2, 3, 4}));
         const int low = t.Ref(t.Face(stepped, {8, 3, 3}));
         // With the high top fixed, only the low one is free to satisfy the new relation. It rises
         // from 3 to 4 and fills the step, 210 + 5 * 6 * 1 = 240; without this, either face could
         // move.
         t.Relate(RelationTypeFixed, {high});
         Ok(t.api.OperationSetNewRelation(t.Relate(RelationTypeCoPlanar, {high, low})));
         t.ExpectUpdated(t.Run([] {}));
         EXPECT_TRUE(IsValidSolid(stepped, 240));
       }},
      {"AnOffsetOfAHoleNarrowsIt",
       [](TurnedScenarioTest& t) {
         const int holed = TurnSkew(MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1)}));
         const int hole = t.Face(holed, {4, 3, 2});
         Ok(t.api.OperationSetDragOffsetValues({hole}, 0));
         // A hole's outward normal points at its axis, away from the material, so a positive
         // offset narrows it: the radius goes from 1 to 0.75, and the face is then found at x =
         // 3.75.
         t.ExpectUpdated(t.Run([&] { Ok(t.api.OperationStepDragOffsetValues({0.25})); }));
         EXPECT_TRUE(IsValidSolid(holed, 240 - 4 * pi * 0.75 * 0.75));
         EXPECT_EQ(t.Face(holed, {3.75, 3, 2}), hole);
       }},
      {"AReplaceLaysTheTopOnAnotherSurface",
       [](TurnedScenarioTest& t) {
         TurnSkew(t.block);
         Ok(t.api.OperationSetReplace({t.top}, {TurnedSlope()}, {1}, 0));
         t.ExpectUpdated(t.Run([] {}));
         // The slope's height runs from 4 at x = 0 to 6 at x = 10, a mean of 5 over the base of
         // 60, hence 300.
         EXPECT_TRUE(IsValidSolid(t.block, 300));
         EXPECT_EQ(t.Face(t.block, {5, 3, 5}), t.top);
       }},
      {"ATaperTurnsAnEndAboutItsBottomEdge",
       [](TurnedScenarioTest& t) {
         TurnSkew(t.block);
         const int bottomEdge = t.Edge(t.block, {10, 3, 0});
         Ok(t.api.OperationSetTaper({t.side}, {{bottomEdge}}, {std::atan(0.25)},
                                    TurnedScenarioTest::Along({0, 0, 1}), 0));
         t.ExpectUpdated(t.Run([] {}));
         const double volume = BodyVolume(t.block);
         // Over a height of 4 the top edge shifts by 4 * 0.25 = 1, a wedge of 1 * 4 / 2 * 6 = 12.
         // The row accepts leaning in or out, but nothing between; the bottom edge has to stay put
         // either way.
         EXPECT_TRUE(std::abs(volume - 228) < 1e-6 || std::abs(volume - 252) < 1e-6) << volume;
         EXPECT_TRUE(IsValidSolid(t.block, volume));
         EXPECT_EQ(t.Edge(t.block, {10, 3, 0}), bottomEdge);
       }},
      {"ACreatedOffsetWidensASlot",
       [](TurnedScenarioTest& t) {
         const int slotted = TurnSkew(CutPocket(t.block, {4, -1, 2}, {6, 7, 5}));
         const int near = t.Face(slotted, {4, 3, 3});
         const int far = t.Face(slotted, {6, 3, 3});
         // The slot becomes 3 wide by moving the far wall from x = 6 to 7 while the near one stays
         // at 4. It then takes 3 * 6 * 2 = 36 from 240, leaving 204.
         Ok(t.api.OperationSetCreateOffset({{far}}, {{near}}, {3}, 0));
         t.ExpectUpdated(t.Run([] {}));
         EXPECT_TRUE(IsValidSolid(slotted, 204));
         EXPECT_EQ(t.Face(slotted, {7, 3, 3}), far);
       }},
      {"AnEditedChamferTakesItsNewSize",
       [](TurnedScenarioTest& t) {
         const int chamfered = TurnSkew(MakeChamferedBlock(10, 6, 4, 1));
         const int chamfer = t.Face(chamfered, {9.5, 3, 3.5});
         ChamferData edit;
         edit.SetChamferFace(chamfer);
         // The two faces that the chamfer runs between, each picked at a point well clear of it.
         edit.SetUnders({{t.Face(chamfered, {4, 3, 4})}, {t.Face(chamfered, {10, 3, 1})}});
         edit.SetOrientations({ChamferOrientationTypeBehind, ChamferOrientationTypeBehind});
         edit.SetParams({2, 2});
         Ok(t.api.OperationSetEditChamfers({{edit}}, 0));
         t.ExpectUpdated(t.Run([] {}));
         // Setbacks of 2 on both faces cut off 2 * 2 / 2 * 6 = 12, leaving 228, and the middle of
         // the chamfer moves from (9.5, 3.5) to (9, 3) in x and z.
         EXPECT_TRUE(IsValidSolid(chamfered, 228));
         EXPECT_EQ(t.Face(chamfered, {9, 3, 3}), chamfer);
       }},
      {"AScaleAboutTheAxisWidensAHole",
       [](TurnedScenarioTest& t) {
         const int holed = TurnSkew(MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1)}));
         const int hole = t.Face(holed, {4, 3, 2});
         // The centre lies on the hole's axis, so scaling changes the radius without shifting the
         // hole.
         Ok(t.api.OperationSetDragScaleValue({hole}, TurnedScenarioTest::At({3, 3, 0})));
         t.ExpectUpdated(t.Run([&] { Ok(t.api.OperationStepDragScaleValue(1.5)); }));
         EXPECT_TRUE(IsValidSolid(holed, 240 - 9 * pi));
         EXPECT_EQ(t.Face(holed, {4.5, 3, 2}), hole);
       }},
      {"EntityChangesThatMoveNothingLeaveTheBlock",
       [](TurnedScenarioTest& t) {
         TurnSkew(t.block);
         Ok(t.api.OperationSetEntityChanges({t.top}, {EntityChange()}));
         // The status is not checked, unlike in the other rows: what counts is that the block and
         // its top are as they were.
         t.Run([] {});
         EXPECT_TRUE(IsValidSolid(t.block, 240));
         EXPECT_EQ(t.Face(t.block, {5, 3, 4}), t.top);
       }},
      {"ALinearDragOfTheTopChangesTheHeightOfTheBlock",
       [](TurnedScenarioTest& t) {
         TurnSkew(t.block);
         // Made before any of the marks, so that rolling back to them leaves it usable for each
         // drag in the loops.
         const int reference = t.Ref(t.top);
         for (const bool exact : {true, false}) {
           Ok(t.api.SetExactDragging(exact));
           // Up, further up, and down from the starting height of 4; the volume is 60 times the
           // height. Each drag is rolled back, so none starts from the result of another.
           for (const auto& [height, volume] :
                {std::pair{5.0, 300.0}, {7.0, 420.0}, {3.0, 180.0}}) {
             SCOPED_TRACE(testing::Message() << "exact " << exact << ", height " << height);
             const int mark = Ok(t.api.CreateMark());
             t.ExpectUpdated(t.Raise(reference, {5, 3, 4}, height));
             EXPECT_TRUE(IsValidSolid(t.block, volume));
             EXPECT_EQ(t.Face(t.block, {5, 3, height}), t.top);
             EXPECT_EQ(t.Face(t.block, {5, 3, 0}), t.bottom);
             Ok(t.api.OperationClear());
             Ok(t.api.RollToMark(mark));
           }
         }
       }},
      {"AbortReturnsToTheStart",
       [](TurnedScenarioTest& t) {
         ASSERT_TRUE(t.StartRaisingTheTurnedTop());
         // Goes back to the block before the operation, 240, and not to the body of the last
         // update, 300.
         Ok(t.api.OperationAbort());
         EXPECT_TRUE(IsValidSolid(t.block, 240));
         EXPECT_EQ(t.Face(t.block, {5, 3, 4}), t.top);
       }},
      {"AStepAbortedWhileItRunsLeavesTheLastBody",
       [](TurnedScenarioTest& t) {
         ASSERT_TRUE(t.StartRaisingTheTurnedTop());
         // The observer is a setting shared by the whole process. It asks for an abort before each
         // toolkit call, so it is taken off straight after the update, ahead of the checks; left
         // in place, it would abort later rows too.
         StaticData::Settings().codePositionObserver = [](CodePosition position) {
           if (position == CodePositionBeforeToolkitCall) StaticData::RequestAbort();
         };
         Ok(t.api.OperationStepDragLinear(TurnedScenarioTest::At({5, 3, 7})));
         const Result<UpdateStatus> aborted = t.api.OperationUpdate();
         StaticData::Settings().codePositionObserver = nullptr;
         EXPECT_EQ(aborted.code, ResultTypeAborted);
         EXPECT_EQ(aborted.value, UpdateStatusSolveFailed);
         // The last completed step, to z = 5, survives. This differs from aborting the operation,
         // which returns to 240.
         EXPECT_TRUE(IsValidSolid(t.block, 300));
         EXPECT_EQ(t.Face(t.block, {5, 3, 5}), t.top);
       }},
      {"AFailedStepKeepsTheLastGoodBody",
       [](TurnedScenarioTest& t) {
         TurnSkew(t.block);
         const int reference = t.Ref(t.top);
         Ok(t.api.AddSelectedReference(reference));
         Ok(t.api.OperationSetDragLinear(TurnedScenarioTest::At({5, 3, 4}),
                                         TurnedScenarioTest::Along({0, 0, 1}),
                                         TurnedScenarioTest::At({5, 3, 4})));
         ASSERT_TRUE(Ok(t.api.OperationConfigure()));
         Ok(t.api.OperationStart());
         // Returns the update's result unchecked, since one of the steps is meant to fail.
         const auto stepTo = [&](double height) {
           Ok(t.api.OperationStepDragLinear(TurnedScenarioTest::At({5, 3, height})));
           return t.api.OperationUpdate();
         };
         t.ExpectUpdated(stepTo(5));
         // The bottom lies at z = 0, so a top at -1 would turn the block inside out. The call
         // itself succeeds; the failure is reported in the status.
         const Result<UpdateStatus> inverted = stepTo(-1);
         EXPECT_EQ(inverted.code, ResultTypeOk);
         EXPECT_EQ(inverted.value, UpdateStatusUpdateFailed);
         EXPECT_TRUE(IsValidSolid(t.block, 300));
         EXPECT_EQ(Ok(t.api.ReferenceGetEntity(reference)), t.top);
         // The operation is still usable after the failure. Heights are measured from the start of
         // the drag, so this gives 60 * 6 = 360 whatever the failed step asked for.
         t.ExpectUpdated(stepTo(6));
         EXPECT_TRUE(IsValidSolid(t.block, 360));
         Ok(t.api.OperationEnd());
       }},
      {"AFixedTopStaysWhereItIsWhenDragged",
       [](TurnedScenarioTest& t) {
         TurnSkew(t.block);
         const int reference = t.Ref(t.top);
         t.Relate(RelationTypeFixed, {reference});
         const Result<UpdateStatus> update = t.Raise(reference, {5, 3, 4}, 5);
         EXPECT_EQ(update.code, ResultTypeOk);
         // The conflict between the fixed relation and the drag is no error here: the run
         // completes and reports that there was nothing to apply.
         EXPECT_EQ(update.value, UpdateStatusNothingToApply);
         EXPECT_TRUE(IsValidSolid(t.block, 240));
         EXPECT_EQ(t.Face(t.block, {5, 3, 4}), t.top);
       }},
      {"AFixedTopCannotBeConfiguredForADragWhenStatusesAreChecked",
       [](TurnedScenarioTest& t) {
         TurnSkew(t.block);
         const int reference = t.Ref(t.top);
         t.Relate(RelationTypeFixed, {reference});
         // Must be set before configuring. With it on, the same conflict already shows as a false
         // result from configure, so no step is tried.
         Ok(t.api.SetBetweenStatusChecking(true));
         Ok(t.api.AddSelectedReference(reference));
         Ok(t.api.OperationSetDragLinear(TurnedScenarioTest::At({5, 3, 4}),
                                         TurnedScenarioTest::Along({0, 0, 1}),
                                         TurnedScenarioTest::At({5, 3, 4})));
         EXPECT_FALSE(t.api.OperationConfigure().value);
         EXPECT_TRUE(IsValidSolid(t.block, 240));
       }},
  };
}

// One body serves all rows; what is expected stands in the row's own function.
TEST_P(TurnedScenarioTest, GivesTheAnswerOfTheUnturnedEdit) { GetParam().run(*this); }

INSTANTIATE_TEST_SUITE_P(Rows, TurnedScenarioTest, testing::ValuesIn(TurnedScenarioTest::Rows()),
                         [](const testing::TestParamInfo<TurnedRow>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace ZELMO
