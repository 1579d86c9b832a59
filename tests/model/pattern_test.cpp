/*
 * Tests patterns, which repeat a group of references as numbered occurrences around an axis, over
 * a two-way grid or at listed transforms. A shared fixture supplies the direction lines, the hole
 * references and short builders, so a test mostly states a layout and the index, transform or face
 * list it must give. Many expectations rest on one numbering: the hole of cell n is usually put at
 * occurrence n, and a grid counts along its columns first. Later tests nest patterns inside
 * patterns, roll the session back and forward, and write patterns as text to be read again.
 * Several steps within a test depend on the state that the lines before them left.
 */
#include <numbers>

#include "model/parts/profile.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/pattern_position.h"
#include "model/structures/rectangular_pattern.h"
#include "model/structures/user_defined_pattern.h"
#include "model/structures_test.h"
#include "options/geometric_find_options.h"
#include "support/shaping.h"
#include "toolkit/feature_edits.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

constexpr auto kKeep = EditFacePatternActionTypeKeep;
constexpr auto kRemove = EditFacePatternActionTypeRemove;
constexpr auto kAdd = EditFacePatternActionTypeAdd;
constexpr auto kAllRigid = StructureObjectBehaviourTypeAllRigid;
constexpr auto kChangeLeafShape = StructureObjectBehaviourTypeChangeLeafShape;
constexpr auto kChangeSpacing = StructureObjectBehaviourTypeChangeSpacing;
// Element names under which the snapshot tests read a pattern back; the hand-written texts below
// use them as both opening and closing tag.
constexpr char kCircular[] = "CircularFacePattern";
constexpr char kRectangular[] = "RectangularFacePattern";
constexpr char kUserDefined[] = "UserDefinedFacePattern";

// Builders hand back raw pointers to patterns made in the session. Their checks use EXPECT rather
// than ASSERT, since they return a value, so a failed step is reported but the caller carries on
// with what was built.
class PatternTest : public StructuresTest {
 protected:
  // Closes the ring over exactly as many steps as there are occurrences: four give quarter turns,
  // two give half turns. The list must not be empty, as its first entry seeds the pattern. An
  // empty entry is still passed to SetOccurrence, which must accept it, and leaves a gap at that
  // index.
  CircularPattern* Ring(const Occurrences& occurrences) {
    const int count = static_cast<int>(occurrences.size());
    auto* ring = CircularPattern::CreateClosed(session, occurrences[0], count, axis);
    for (int i = 1; i < count; ++i) EXPECT_TRUE(ring->SetOccurrence(occurrences[i], i));
    return ring;
  }

  // Steps 10 along x and 5 along y. Member i goes to column i % columns and row i / columns, so
  // with four columns member 5 lands in column 1, row 1. Fewer members than cells leave the
  // remaining cells empty, but the first member is required.
  RectangularPattern* Grid(int columns, int rows, const Members& members) {
    auto* grid =
        RectangularPattern::Create(session, {members[0]}, columns, rows, 10, 5, xDir, yDir);
    for (int i = 1; i < std::ssize(members); ++i) {
      EXPECT_TRUE(grid->SetOccurrence({members[i]}, i % columns, i / columns));
    }
    return grid;
  }

  // Fills four columns by three rows so that cell, occurrence index and hole number agree; tests
  // rely on this when they compare an index with a cell.
  RectangularPattern* AllHoles() {
    Members holes;
    for (int cell = 0; cell < 12; ++cell) holes.push_back(Hole(cell));
    return Grid(4, 3, holes);
  }

  // Gives -1 when the face is in no occurrence or is one the pattern ignores. In a pattern of
  // patterns the index counts the leaves, not the children.
  int OccurrenceOf(const Pattern* pattern, int cell) {
    return pattern->FindOccurrenceFromTag(HoleFace(cell), nullptr, /*includeIgnored=*/false);
  }

  // Moves the point by the transform that takes one occurrence to the other, so the order of from
  // and to decides the sign of the step.
  static Vec Carried(const Pattern* pattern, int from, int to, const Vec& point) {
    Xform transform;
    EXPECT_TRUE(pattern->GetTransformBetweenOccurrences(from, to, transform));
    return transform.TransformedPoint(point);
  }

  // Leaves out ignored faces, so an occurrence can yield fewer entities than it has members.
  static std::vector<Tag> EntitiesAt(const PatternPosition& position) {
    std::vector<Tag> entities;
    PatternPosition::GetEntitiesOfPosition(position, entities, /*includeIgnored=*/false);
    return entities;
  }

  // The base fixture is constructed before these initialisers run, and a new fixture is built for
  // each test, so no test sees another's lines or holes. The axis stands at x = 1, not at the
  // origin, which is why ring expectations turn about (1, 0, 0).
  Reference* const axis = Line({1, 0, 0}, Dir::ZAxis());
  Reference* const xDir = Line({}, Dir::XAxis());
  Reference* const yDir = Line({}, Dir::YAxis());
  // The short names stand for cells 0 to 3: a test that names HoleFace(1) means the face behind b.
  Reference* const a = Hole(0);
  Reference* const b = Hole(1);
  Reference* const c = Hole(2);
  Reference* const d = Hole(3);
};

TEST_F(PatternTest, TransformsCarryOneOccurrenceOntoAnother) {
  CircularPattern* ring = Ring({{a}, {b}, {c}, {d}});
  // One quarter turn about x = 1 takes the offset (1, 0) to (0, 1), hence (1, 1). Going from 3 to
  // 2 turns the other way and gives (1, -1), with the height of 7 untouched.
  EXPECT_THAT(Carried(ring, 0, 1, {2, 0, 0}), IsNear(Vec(1, 1, 0)));
  EXPECT_THAT(Carried(ring, 3, 2, {2, 0, 7}), IsNear(Vec(1, -1, 7)));

  RectangularPattern* grid = AllHoles();
  // Occurrence 5 is column 1, row 1 and occurrence 2 is column 2, row 0: one step forward in x and
  // one back in y, so (10, -5).
  EXPECT_THAT(Carried(grid, 5, 2, {}), IsNear(Vec(10, -5, 0)));
  Xform transform;
  // Twelve occurrences end at index 11, so 12 is the first index that must be refused.
  EXPECT_FALSE(grid->GetTransformBetweenOccurrences(0, 12, transform));
}

// A leaf of a ring of rings is reached by the parent's step and then the child's, from the child
// occurrence it starts at: a star whose first leaf is missing is centred on a later one.
TEST_F(PatternTest, ANestedTransformStartsFromTheChildOccurrenceItIsGiven) {
  CircularPattern* first = Ring({{Hole(0)}, {Hole(1)}, {Hole(2)}, {Hole(3)}});
  CircularPattern* second = Ring({{Hole(4)}, {Hole(5)}, {Hole(6)}, {Hole(7)}});
  // Two children make the parent's step a half turn, while four leaves make each child's step a
  // quarter turn.
  CircularPattern* parent = Ring({{first}, {second}});
  // Each path names the child first and then the leaf within it. From {0, 0} to {1, 1} is a half
  // turn plus a quarter, 270 degrees, which takes (2, 0, 0) to (1, -1, 0). From {0, 3} to {0, 1}
  // the parent stands still and the child turns back by two quarters, giving (0, 0, 0).
  const struct {
    std::vector<int> from, to;
    Vec carried;  // Of (2, 0, 0), one away from the axis through (1, 0, 0).
  } kCases[] = {{{0, 0}, {1, 1}, {1, -1, 0}},
                {{0, 1}, {1, 2}, {1, -1, 0}},
                {{0, 3}, {0, 1}, {0, 0, 0}},
                {{1, 2}, {0, 2}, {0, 0, 0}}};
  for (const auto& each : kCases) {
    Xform transform;
    ASSERT_TRUE(parent->GetTransformBetweenOccurrencePaths(each.from, each.to, transform));
    EXPECT_THAT(transform.TransformedPoint({2, 0, 0}), IsNear(each.carried))
        << each.from[1] << " to " << each.to[1];
  }
}

// The lines' senses are the application's choice; the occurrences decide which way the grid steps.
TEST_F(PatternTest, TransformsFollowTheOccurrencesWhicheverWayTheDirectionLinesPoint) {
  Reference* const westward = Line({}, -Dir::XAxis());
  Reference* const southward = Line({}, -Dir::YAxis());
  const struct {
    Reference* x;
    Reference* y;
    int xSense, ySense;
  } kCases[] = {{xDir, yDir, 1, 1}, {westward, yDir, -1, 1}, {westward, southward, -1, -1}};
  for (const auto& each : kCases) {
    auto* grid = RectangularPattern::Create(session, {Hole(0)}, 4, 3, 10, 10, each.x, each.y);
    // The holes run towards positive x and y whatever the lines say, so a reversed line must come
    // out with sense -1.
    for (int cell = 1; cell < 12; ++cell) grid->SetOccurrence({Hole(cell)}, cell % 4, cell / 4);
    EXPECT_EQ(grid->GetReferenceSense(each.x), each.xSense);
    EXPECT_EQ(grid->GetReferenceSense(each.y), each.ySense);
    // The answer is the same for all three cases; only the senses differ. Both spacings are 10
    // here, unlike in Grid, so one row back is -10.
    EXPECT_THAT(Carried(grid, 5, 2, {}), IsNear(Vec(10, -10, 0)));
    Dir x;
    ASSERT_TRUE(grid->GetXDir(x));
    // The grid's own x direction already has the sense applied: it is +x even when the line given
    // points to -x.
    EXPECT_THAT(Vec(x), IsNear(Vec(1, 0, 0)));
  }
}

// The same lookup is asked before the edit, after it, after rolling back and after rolling
// forward, so an answer left over from an earlier state would show.
TEST_F(PatternTest, LookupsFollowEditsUndoAndRedo) {
  RectangularPattern* grid = AllHoles();
  EXPECT_EQ(OccurrenceOf(grid, 10), 10);
  const Tag before = session->CreateMark();

  // Two column actions for four columns, and none for the rows, are refused. The grid must stay as
  // it was, because the next edit counts on all twelve cells.
  EXPECT_FALSE(grid->ApplyEditActions({kKeep, kKeep}, {}));
  // Add puts in a new column without using up an old one; the other four actions go to columns 0
  // to 3 in turn. What remains is an empty column followed by old columns 0 and 2, in old rows 0
  // and 2.
  ASSERT_TRUE(
      grid->ApplyEditActions({kAdd, kKeep, kRemove, kKeep, kRemove}, {kKeep, kRemove, kKeep}));
  const Tag after = session->CreateMark();
  const Occurrences edited = {{}, {a}, {c}, {}, {Hole(8)}, {Hole(10)}};
  EXPECT_EQ(grid->GetOccurrences(), edited);
  // Hole 10 was in column 2, row 2. It is now in column 2 of three and row 1, so its index is 1 *
  // 3 + 2 = 5.
  EXPECT_EQ(OccurrenceOf(grid, 10), 5);
  // Cell 1 was in a removed column, so the hole must no longer count the grid among its patterns;
  // the roll back brings that link back.
  EXPECT_EQ(b->GetPatternCount(), 0);
  EXPECT_FALSE(grid->IsSupportedForSparseSolving(true, false));

  session->RollToMark(before);
  EXPECT_EQ(OccurrenceOf(grid, 10), 10);
  EXPECT_EQ(grid->GetPatternedFaceInOccurrence(HoleFace(1), 7), HoleFace(7));
  EXPECT_EQ(b->GetPatternCount(), 1);
  EXPECT_TRUE(grid->IsSupportedForSparseSolving(true, false));

  session->RollToMark(after);
  EXPECT_EQ(OccurrenceOf(grid, 10), 5);
  EXPECT_THAT(FaultsOf(grid), IsEmpty());
}

TEST_F(PatternTest, RemovingEveryOccurrenceDestroysThePatternUntilUndone) {
  // Two occurrences and two Remove actions: nothing is left to hold, so the edit succeeds by
  // taking the pattern itself away.
  CircularPattern* ring = Ring({{a}, {b}});
  const Tag mark = session->CreateMark();
  EXPECT_TRUE(ring->ApplyEditActions({kRemove, kRemove}));
  EXPECT_THAT(session->GetPatterns(), IsEmpty());
  // Neither count can be negative, so a sum of zero shows that both the axis and the member were
  // let go.
  EXPECT_EQ(axis->GetObjectCount() + a->GetObjectCount(), 0);

  session->RollToMark(mark);
  // The old pointer is compared on purpose: rolling back must restore the same object, along with
  // its lookups and its link to the axis.
  EXPECT_THAT(session->GetPatterns(), ElementsAre(ring));
  EXPECT_EQ(OccurrenceOf(ring, 1), 1);
  EXPECT_EQ(axis->GetPatternCount(), 1);
}

TEST_F(PatternTest, LosingADirectionCollapsesThePattern) {
  CircularPattern* ring = Ring({{a}, {b}, {c}});
  RectangularPattern* grid = AllHoles();
  axis->Destroy();
  // Without an axis there is no step between occurrences, so only the first is kept, and a spacing
  // can no longer be set.
  EXPECT_EQ(ring->GetOccurrences(), (Occurrences{{a}}));
  EXPECT_FALSE(ring->SetSpacing(1));

  xDir->Destroy();
  // With no x direction the four columns shrink to the first, leaving cells 0, 4 and 8. The y
  // direction still works: from 0 to 2 is two rows of 5.
  EXPECT_EQ(grid->GetOccurrences(), (Occurrences{{a}, {Hole(4)}, {Hole(8)}}));
  EXPECT_THAT(Carried(grid, 0, 2, {}), IsNear(Vec(0, 10, 0)));
  // Hole 1 was dropped by the ring and by the grid, so nothing may still refer to it.
  EXPECT_EQ(b->GetObjectCount(), 0);

  a->Destroy();
  // Losing a member is unlike losing a direction: the occurrence stays as a gap and the count
  // remains 3.
  EXPECT_TRUE(grid->IsOccurrenceMissing(0));
  EXPECT_EQ(grid->GetOccurrenceCount(), 3);
}

TEST_F(PatternTest, AUserDefinedPatternClosesUpAndStartsFromItsNewFirstOccurrence) {
  auto* pattern = UserDefinedPattern::Create(session, {a});
  Rot quarterTurn;
  quarterTurn.SetAxisAngle(Dir::ZAxis(), std::numbers::pi / 2);
  ASSERT_TRUE(pattern->AddOccurrence({b}, {quarterTurn, {10, 0, 0}}));
  EXPECT_EQ(OccurrenceOf(pattern, 1), 1);
  ASSERT_TRUE(pattern->AddOccurrence({c}, {Rot(), {20, 0, 0}}));
  EXPECT_EQ(OccurrenceOf(pattern, 2), 2);
  // The pattern has one member per occurrence, so an occurrence of two is refused.
  EXPECT_FALSE(pattern->AddOccurrence({d, Hole(4)}, {}));

  // Removing the first occurrence moves the others down by one, and the new first one must get the
  // identity. The remaining transform is therefore restated relative to it rather than kept.
  EXPECT_EQ(pattern->RemoveOccurrence(0), ResultTypeOk);
  EXPECT_EQ(OccurrenceOf(pattern, 2), 1);
  EXPECT_TRUE(pattern->GetOccurrenceXform(0)->IsIdentity());
  // Undoing b's placement takes (10, 1, 0) to (0, 1, 0) and, after turning back a quarter, to (1,
  // 0, 0); c's shift of 20 then gives (21, 0, 0).
  EXPECT_THAT(Carried(pattern, 0, 1, {10, 1, 0}), IsNear(Vec(21, 0, 0)));

  c->Destroy();
  EXPECT_EQ(pattern->GetOccurrenceXform(1), nullptr);
  // In two dimensions a transform must keep to the plane: a shift along z is refused, while a turn
  // about z with a shift along x is accepted.
  session->SetProfileSolverType(ProfileSolverType2D);
  EXPECT_FALSE(pattern->AddOccurrence({d}, {Rot(), {0, 0, 1}}));
  EXPECT_TRUE(pattern->AddOccurrence({d}, {quarterTurn, {5, 0, 0}}));
}

TEST_F(PatternTest, ABlendToTheSurroundingsIsIgnored) {
  const Tag part = BlendEdgesAt(AddBoss(MakeBlock(100, 60, 40), {50, 30, 40}, 10, 20),
                                {{60, 30, 40}, {60, 30, 60}}, 2);
  // Half way round a fillet of radius 2 the surface lies 2 - sqrt(2), about 0.59, from the sharp
  // corner in each direction. The rim curves inwards from the corner at (60, 60), and the foot
  // outwards from (60, 40), hence the opposite signs.
  const double inset = 2 - std::numbers::sqrt2;
  Reference* wall = Ref(FaceAt(part, {60, 30, 50}));
  Reference* cap = Ref(FaceAt(part, {50, 30, 60}));
  Reference* rim = Ref(FaceAt(part, {60 - inset, 30, 60 - inset}));
  Reference* foot = Ref(FaceAt(part, {60 + inset, 30, 40 + inset}));
  // The foot, which runs into the block around the boss, sits second in its occurrence. The hole
  // in second place of the other occurrence, b, is therefore ignored with it.
  CircularPattern* ring = Ring({{wall, foot, cap, rim}, {a, b, c, d}});

  std::vector<Reference*> faces;
  ring->GetFilteredFaces(faces);
  EXPECT_THAT(faces, ElementsAre(wall, cap, rim, a, c, d));
  int faceIndex = 0;
  EXPECT_FALSE(ring->GetPatternedFaces(HoleFace(1), faceIndex, faces, false));
  // Both lookups concern the same face: it is not found while ignored faces are left out, and is
  // in occurrence 1 once they are included.
  EXPECT_EQ(OccurrenceOf(ring, 1), -1);
  EXPECT_EQ(ring->FindOccurrenceFromTag(HoleFace(1), &faceIndex, /*includeIgnored=*/true), 1);
  EXPECT_THAT(EntitiesAt({ring, 1, -1}), ElementsAre(HoleFace(0), HoleFace(2), HoleFace(3)));

  // A face to ignore does not count its pattern among its own; the others do.
  std::vector<Pattern*> patterns;
  foot->GetFilteredFacePatterns(patterns);
  EXPECT_THAT(patterns, IsEmpty());
  foot->GetUnfilteredFacePatterns(patterns);
  EXPECT_THAT(patterns, ElementsAre(ring));
  // Without this the ring left by the previous call could satisfy the next check by itself.
  patterns.clear();
  wall->GetFilteredFacePatterns(patterns);
  EXPECT_THAT(patterns, ElementsAre(ring));
}

TEST_F(PatternTest, GapsDecideWhichOccurrenceSpeaksForTheOthers) {
  // Two members per occurrence. Occurrences 1 and 4 are complete, 0 and 3 lack one member and 2
  // has none.
  CircularPattern* ring = Ring({{nullptr, a}, {b, c}, {}, {d, nullptr}, {Hole(4), Hole(5)}});
  std::vector<Reference*> faces;
  int faceIndex = 0;
  ring->GetPatternedFaces(HoleFace(2), faceIndex, faces, /*includeMissing=*/true);
  // One entry for each occurrence, taken from the second place where c stands, with null for both
  // the empty occurrence and the one that lacks that member.
  EXPECT_THAT(faces, ElementsAre(a, c, nullptr, nullptr, Hole(5)));

  // Hole 0 is in an incomplete occurrence, so the first complete one, 1, answers for it. Hole 5 is
  // already in a complete occurrence and keeps its own, 4. With no complete occurrence the answer
  // is -1.
  EXPECT_EQ(ring->GetMostCompleteOccurrence(HoleFace(0)), 1);
  EXPECT_EQ(ring->GetMostCompleteOccurrence(HoleFace(5)), 4);
  EXPECT_EQ(Ring({{a, nullptr}, {nullptr, b}})->GetMostCompleteOccurrence(kNullTag), -1);

  std::set<Tag> sparse;
  ring->InsertRedundantRuleFaces(true, sparse);
  // Only c and hole 5 are redundant, the faces that share a's place. The first occurrence has
  // nothing in the other place, so b, d and hole 4 all stay.
  EXPECT_THAT(sparse, UnorderedElementsAre(HoleFace(2), HoleFace(5)));
  std::set<Tag> full;
  Pattern::RPFToPattern owners;
  Pattern::PatternRPFs features;
  ring->InsertRedundantData(false, full, owners, features);
  // Here every face outside occurrence 1, the first complete one, is redundant, and b and c alone
  // remain.
  EXPECT_THAT(full, UnorderedElementsAre(HoleFace(0), HoleFace(3), HoleFace(4), HoleFace(5)));
  EXPECT_THAT(owners, IsEmpty());
}

TEST_F(PatternTest, RigidFeaturesOnTheSameFaceAreRedundantBeyondTheFirstTwo) {
  const Tag lid = FaceAt(plate, {1, 1, kPlateThickness});
  const Tag base = FaceAt(plate, {1, 1, 0});
  std::vector<Tag> holes;
  for (int cell = 0; cell < 4; ++cell) {
    // Each hole gets a rigid feature placed on the lid, except cell 2, whose feature sits on the
    // base.
    holes.push_back(ToolkitTopolMakeFeat(
        session->GetFeatureMultipleBodyParameters(lid), {HoleFace(cell)}, {1}, cell + 1, 1,
        {.unders = {cell == 2 ? base : lid}, .under_labels = {1}, .type = GYX_feat_rigid_c}));
  }
  CircularPattern* ring = Ring({{a}, {b}, {c}, {d}});
  CircularPattern* astray = Ring({{a}, {c}, {b}});

  std::set<Tag> faces;
  Pattern::RPFToPattern owners;
  Pattern::PatternRPFs features;
  for (Pattern* each : {ring, astray}) each->InsertRedundantData(false, faces, owners, features);
  // In the first ring, cells 0, 1 and 3 share the lid, so the third of them is redundant. The
  // second ring has just two features on the lid and adds nothing.
  EXPECT_EQ(owners, (Pattern::RPFToPattern{{holes[3], ring}}));
  EXPECT_THAT(features[ring], ElementsAre(std::pair(holes[3], 3)));
}

TEST_F(PatternTest, OnlyAClosedWireMeetsTwoByTwo) {
  const std::vector<Tag> lines = {
      utils.LineCreate({}, Dir::XAxis()), utils.LineCreate({3, 0, 0}, Dir::YAxis()),
      utils.LineCreate({3, 3, 0}, -Dir::XAxis()), utils.LineCreate({0, 3, 0}, -Dir::YAxis())};
  std::vector<Tag> edges;
  const Tag square =
      utils.CurvesMakeWireBody(lines, {{0, 3}, {0, 3}, {0, 3}, {0, 3}}, false, &edges);
  Profile::Create(session, {ZELMOBody(square)}, {}, Dir::ZAxis(), Dir::XAxis());
  CircularPattern* ring = Ring({{Ref(edges[0])}, {Ref(edges[1])}, {Ref(edges[2])}, {}});
  // Three edges and a gap still form a pattern of wire edges, but the square is not closed until
  // the fourth is set; then each edge meets the next at a corner, the last with the first.
  EXPECT_TRUE(ring->IsWireBodyEdgePattern());
  EXPECT_FALSE(ring->IsWireBodyLVertexPattern());
  ring->SetOccurrence({Ref(edges[3])}, 3);
  EXPECT_TRUE(ring->IsWireBodyLVertexPattern());
  EXPECT_FALSE(Ring({{a}})->IsWireBodyEdgePattern());
}

TEST_F(PatternTest, AGapAtTheEndOfTheFirstOccurrenceDoesNotMakeAParent) {
  // The null member must not be taken for a child pattern.
  EXPECT_FALSE(Ring({{a, nullptr}})->IsParentPattern());
}

TEST_F(PatternTest, AGridIsSearchedAndMeasuredAcrossBothDirections) {
  RectangularPattern* grid = Grid(3, 3, {a});
  session->GetGeometricFindOptions()->SetFindRectangularPatternOccurrencesType(
      FindRectangularPatternOccurrencesTypeCornersAndCentre);
  std::vector<int> chosen;
  grid->GetOccurrencesToFind(chosen);
  // In a grid of three by three the corners are 0, 2, 6 and 8 and the centre is 4. Both corners of
  // the first column come before those of the last, and the centre comes last.
  EXPECT_THAT(chosen, ElementsAre(0, 6, 2, 8, 4));

  // A rigid grid wants one neighbour along each direction, 1 and 3. When leaf shapes change, two
  // occurrences must differ in both column and row: 0 and 4 do, and in {0, 1, 6} only 6 and 1 do.
  // A single row offers no such pair, so nothing is chosen.
  const struct {
    StructureObjectBehaviourType behaviour;
    std::vector<int> full, expected;
  } cases[] = {{kAllRigid, {0, 1, 2, 3, 4}, {1, 3}},
               {kChangeLeafShape, {0, 1, 2, 3, 4}, {0, 4}},
               {kChangeLeafShape, {0, 1, 6}, {6, 1}},
               {kChangeLeafShape, {0, 3, 4}, {0, 4}},
               {kChangeLeafShape, {0, 1, 2}, {}}};
  for (const auto& [behaviour, full, expected] : cases) {
    grid->SetStructureObjectBehaviourType(behaviour, kNoSpacingLevel);
    chosen.clear();
    grid->SelectReferenceOccurrences({{1, full}}, 1, chosen);
    EXPECT_EQ(chosen, expected);
  }
}

TEST_F(PatternTest, AChildBehavesAsItsParentSays) {
  CircularPattern* child = Ring({{a}, {b}});
  RectangularPattern* parent = Grid(2, 1, {child, Ring({{c}, {d}})});
  // The spacing level says which pattern may change its spacing. At child level only the children
  // are rigid and respaced; at parent level the children are rigid but keep their spacing, while
  // the parent is respaced.
  const struct {
    StructureObjectBehaviourType type;
    int level;
    bool childRigid, childSpaces, parentRigid, parentSpaces;
  } cases[] = {{kChangeLeafShape, kNoSpacingLevel, false, false, false, false},
               {kChangeSpacing, kChildSpacingLevel, true, true, false, false},
               {kChangeSpacing, kParentSpacingLevel, true, false, true, true},
               {kAllRigid, kNoSpacingLevel, true, false, true, false}};
  for (const auto& each : cases) {
    parent->SetStructureObjectBehaviourType(each.type, each.level);
    constexpr auto kChange = FacePatternSpacingBehaviourTypeChange;
    EXPECT_EQ(child->GetRigidOccurrences(), each.childRigid);
    EXPECT_EQ(child->GetSpacingBehaviour() == kChange, each.childSpaces);
    EXPECT_EQ(parent->GetRigidOccurrences(), each.parentRigid);
    EXPECT_EQ(parent->GetSpacingBehaviour() == kChange, each.parentSpaces);
    // Of the four behaviours only the wholly rigid one rules out sparse solving, and the child
    // takes this from its parent.
    EXPECT_EQ(session->IsStructureSupportedForSparseSolving(child), each.type != kAllRigid);
  }
  // The parent's x line counts as a direction of the child too, although the child itself is a
  // ring.
  EXPECT_TRUE(child->IsDirectionEntity(xDir->GetEntityTag()));
}

// Only an edit that adds or removes occurrences changes the pattern's shape, and then every
// occurrence must be there to be solved one by one; an edit that only spaces the pattern anew
// needs no more than a spacing drag does.
TEST_F(PatternTest, OnlyAnEditWithActionsNeedsEveryOccurrenceToSolveSparsely) {
  CircularPattern* ring = Ring({{a}, {b}, {c}, {d}});
  // The gap is the point of the test: it does no harm until an edit with actions is pending.
  ASSERT_TRUE(ring->SetOccurrence({nullptr}, 2));
  ASSERT_TRUE(session->IsStructureSupportedForSparseSolving(ring));
  const double spacing = 1.0;
  const struct {
    const char* edit;
    std::vector<EditFacePatternActionType> actions;
    bool sparse;
  } cases[] = {{"spacing only", {}, true},
               {"an occurrence removed",
                {EditFacePatternActionTypeKeep, EditFacePatternActionTypeRemove},
                false}};
  for (const auto& [edit, actions, sparse] : cases) {
    SCOPED_TRACE(edit);
    ASSERT_EQ(session->OperationSetEditCircularFacePattern(ring, actions, &spacing), ResultTypeOk);
    EXPECT_EQ(session->IsStructureSupportedForSparseSolving(ring), sparse);
    // Ends the pending edit so that the next case starts without one.
    ASSERT_EQ(session->OperationClear(), ResultTypeOk);
  }
}

TEST_F(PatternTest, AnAxisPlacesThePatternsAboveItsRingButIsNoneOfTheirFaces) {
  CircularPattern* first = Ring({{a}, {b}});
  CircularPattern* second = Ring({{c}, {d}});
  RectangularPattern* parent = Grid(2, 1, {first, second});
  const Tag axisLine = axis->GetEntityTag();
  // The two queries look opposite ways. A parent finds its child's axis only as a direction
  // reference, whereas a child finds its parent's x line only as a direction entity.
  EXPECT_TRUE(parent->IsDirectionReferenceEntity(axisLine));
  EXPECT_FALSE(parent->IsDirectionEntity(axisLine));
  EXPECT_FALSE(first->IsDirectionReferenceEntity(xDir->GetEntityTag()));
  EXPECT_TRUE(first->IsDirectionEntity(xDir->GetEntityTag()));

  // Starts with a pattern in the list to show that the search replaces what it is given, even when
  // it finds nothing.
  std::vector<Pattern*> patterns = {parent};
  EXPECT_EQ(session->FindPatternsContainingEntity(axisLine, patterns), 0);
  EXPECT_THAT(patterns, IsEmpty());
  EXPECT_EQ(session->FindPatternsContainingEntity(HoleFace(2), patterns), 1);
  // The hole belongs to the inner ring, and the parent that holds that ring is not listed.
  EXPECT_THAT(patterns, ElementsAre(second));

  // Each kind is counted apart, in the order the patterns were made.
  EXPECT_EQ(session->GetCircularPattern(1), second);
  EXPECT_EQ(session->GetCircularPattern(2), nullptr);
  EXPECT_EQ(session->GetRectangularPattern(0), parent);
  EXPECT_EQ(session->GetUserDefinedPattern(0), nullptr);
}

TEST_F(PatternTest, FacesLieInOneOccurrenceOnlyOfARegularPatternAndAreRigidOnlyWhenItIs) {
  UserDefinedPattern::Create(session, {c});
  CircularPattern* ring = Ring({{a}, {b}});
  Pattern* found = nullptr;
  int occurrence = -1;
  EXPECT_TRUE(session->AreFacesInPatternOccurrence({HoleFace(1)}, &found, occurrence));
  EXPECT_EQ(found, ring);
  EXPECT_EQ(occurrence, 1);
  // The first occurrence is told by the true answer alone: the caller's index is kept.
  occurrence = -1;
  EXPECT_TRUE(session->AreFacesInPatternOccurrence({HoleFace(0)}, &found, occurrence));
  EXPECT_EQ(occurrence, -1);
  EXPECT_FALSE(
      session->AreFacesInPatternOccurrence({HoleFace(0), HoleFace(1)}, &found, occurrence));
  EXPECT_FALSE(session->AreFacesInPatternOccurrence({HoleFace(2)}, nullptr, occurrence))
      << "Only rectangular and circular patterns are asked";
  EXPECT_FALSE(session->AreFacesInPatternOccurrence({}, nullptr, occurrence));

  EXPECT_FALSE(session->AreFacesInRigidPatternOccurrence({HoleFace(1)}));
  ring->SetStructureObjectBehaviourType(kAllRigid, kNoSpacingLevel);
  ASSERT_TRUE(ring->GetRigidOccurrences());
  EXPECT_TRUE(session->AreFacesInRigidPatternOccurrence({HoleFace(1)}));
  EXPECT_FALSE(session->AreFacesInRigidPatternOccurrence({HoleFace(0), HoleFace(1)}));
  EXPECT_FALSE(session->AreFacesInRigidPatternOccurrence({}));
}

TEST_F(PatternTest, AParentKeepsUpWithItsChildren) {
  CircularPattern* first = Ring({{a}, {b}});
  CircularPattern* second = Ring({{c}, {d}});
  RectangularPattern* parent = Grid(3, 1, {first, second});
  // Each child has two leaves, so d, leaf 1 of child 1, has index 1 * 2 + 1 = 3.
  EXPECT_EQ(OccurrenceOf(parent, 3), 3);
  std::vector<Reference*> faces;
  int faceIndex = 0;
  parent->GetPatternedFaces(HoleFace(1), faceIndex, faces, /*includeMissing=*/true);
  // The same leaf of each child, with null for the third column, which has no child.
  EXPECT_THAT(faces, ElementsAre(b, d, nullptr));
  parent->ExpandPatternedFacesFromChildren(0, faces, /*includeMissing=*/true);
  EXPECT_THAT(faces, ElementsAre(a, b, c, d, nullptr, nullptr));

  second->ApplyEditActions({kAdd, kKeep, kKeep});
  // The second child now holds a gap, c and d. A child therefore spans three leaves, and d moves
  // to 1 * 3 + 2 = 5. The first child still has two, and this mismatch is what makes the parent
  // faulty.
  EXPECT_EQ(OccurrenceOf(parent, 3), 5);
  EXPECT_THAT(FaultsOf(parent), ElementsAre(InvalidityTypeBadObject));

  // No link outlives either of its ends.
  parent->SetOccurrence({}, 1, 0);
  EXPECT_THAT(second->GetStructureObjectParents(), IsEmpty());
  RectangularPattern* grandparent = Grid(1, 1, {parent});
  parent->Destroy();
  EXPECT_THAT(first->GetStructureObjectParents(), IsEmpty());
  // Destroying the parent clears the link in both directions: its child forgets it, and the
  // pattern above is left with a gap.
  EXPECT_TRUE(grandparent->HasMissingMember());
}

TEST_F(PatternTest, PositionsInAParentAreReadByItsBehaviour) {
  RectangularPattern* parent = Grid(2, 1, {Grid(1, 2, {a, b}), Grid(1, 2, {c, d})});
  const PatternPosition leaf(parent, 3, 0);
  // By default the first number counts leaves across all children, so 3 is the second leaf of the
  // second child.
  EXPECT_THAT(EntitiesAt(leaf), ElementsAre(HoleFace(3)));
  Xform transform;
  ASSERT_TRUE(leaf.GetTransformFrom(0, transform));
  EXPECT_THAT(transform.translation, IsNear(Vec(10, 5, 0)));
  ASSERT_TRUE(parent->GetTransformBetweenOccurrencePaths({1, 0}, {0, 1}, transform));
  // Back one column of the parent and forward one row of the child.
  EXPECT_THAT(transform.translation, IsNear(Vec(-10, 5, 0)));
  EXPECT_FALSE(leaf.IsAtEnd());
  EXPECT_TRUE(PatternPosition(parent, 1, 0).IsAtEnd());

  parent->SetStructureObjectBehaviourType(kChangeSpacing, kChildSpacingLevel);
  // The first number now selects the child, so the same pair that would have meant hole 1 means
  // hole 2.
  EXPECT_THAT(EntitiesAt({parent, 1, 0}), ElementsAre(HoleFace(2)));
  // Only the first child holds ends: its own, or none that stands for an entity of the pattern.
  EXPECT_TRUE(PatternPosition(parent, 0, PatternPosition::kNotAnAxis).IsAtEnd());
  EXPECT_FALSE(PatternPosition(parent, 1, PatternPosition::kNotAnAxis).IsAtEnd());
  parent->SetStructureObjectBehaviourType(kChangeSpacing, kParentSpacingLevel);
  // When the parent is respaced the position takes in the whole child, together with the lines
  // that give its directions.
  EXPECT_THAT(EntitiesAt({parent, 1, 0}),
              ElementsAre(HoleFace(2), HoleFace(3), xDir->GetEntityTag(), yDir->GetEntityTag()));

  const auto direction = PatternPosition::MakeAxisPosition(yDir->GetEntityTag(), parent);
  EXPECT_THAT(EntitiesAt(direction), ElementsAre(yDir->GetEntityTag()));
  EXPECT_THAT(direction.ToString(), testing::EndsWith(", -4, -1 (y-axis)]"));
}

TEST_F(PatternTest, InARigidGridAnOccurrenceFollowsTheStartOfItsRow) {
  RectangularPattern* grid = AllHoles();
  grid->SetStructureObjectBehaviourType(kAllRigid, kNoSpacingLevel);
  PatternPosition master;
  // Only the first pair spells out its type, because the list's element type cannot be deduced
  // from bare braces. Occurrence 6 follows 4, the start of its row, which in turn follows 0.
  for (const auto& [occurrence, expected] : {std::pair{6, 4}, {4, 0}, {2, 0}}) {
    ASSERT_TRUE(PatternPosition(grid, occurrence, 0).GetMasterPosition(master));
    EXPECT_EQ(master, PatternPosition(grid, expected, PatternPosition::kWholeOccurrence));
  }
  // The very first occurrence follows nothing.
  EXPECT_FALSE(PatternPosition(grid, 0, 0).GetMasterPosition(master));
  // The row's start, 4, is left out, but the occurrence asked about is included.
  EXPECT_THAT(PatternPosition(grid, 6, 0).GetOtherOccurrencesInRow(), ElementsAre(5, 6, 7));
}

TEST_F(PatternTest, AVertexHasAPositionOnlyWithinOneOccurrence) {
  const auto edge = [&](const SLB_vector_s& at) { return Ref(EdgeAt(block.GetTag(), at)); };
  // The four top edges of the block, named by their midpoints and taken in pairs around the ring.
  CircularPattern* ring =
      Ring({{edge({5, 0, 4}), edge({10, 3, 4})}, {edge({5, 6, 4}), edge({0, 3, 4})}});
  const Tag corner = VertexAt(block.GetTag(), {0, 6, 4});
  const PatternPosition position(ring, corner);
  // The corner at (0, 6) joins two edges of occurrence 1. The one at (10, 6) joins an edge from
  // each occurrence, so it gets the default, empty position.
  EXPECT_EQ(position.occurrence, 1);
  EXPECT_THAT(EntitiesAt(position), ElementsAre(corner));
  EXPECT_EQ(PatternPosition(ring, VertexAt(block.GetTag(), {10, 6, 4})), PatternPosition());
}

TEST_F(PatternTest, ForeignMembersAndDirectionsAreReported) {
  // The vector is built first, so all three damaged patterns exist together, yet each must report
  // exactly one bad link.
  for (Pattern* pattern : std::vector<Pattern*>{
           CircularPattern::CreateInvalid(session, CircularPattern::Damage::kAxis),
           RectangularPattern::CreateInvalid(session, RectangularPattern::Damage::kYDirection),
           UserDefinedPattern::CreateInvalid(session)}) {
    EXPECT_THAT(FaultsOf(pattern), ElementsAre(InvalidityTypeBadLink));
    pattern->DestroyInvalid();
  }
}

// ---- Snapshots

TEST_F(PatternTest, EachKindComesBackAsItWasWritten) {
  // A failed ASSERT leaves only this lambda, so the remaining kinds are still tried. Each original
  // must contain c, because the lookup and the link check both use it.
  const auto expectSame = [&]<typename T>(T* original, const char* element) {
    T* copy = Read<T>(Written(original), element);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Compare(original, TaggedEntity::CompareMode::kTypeAndId), 0);
    EXPECT_EQ(copy->GetOccurrences(), original->GetOccurrences());
    EXPECT_EQ(Written(copy), Written(original));
    EXPECT_EQ(OccurrenceOf(copy, 2), OccurrenceOf(original, 2));
    EXPECT_THAT(c->GetUsers<Pattern>(), testing::Contains(copy));
    // The copy was read with the original's id; a fresh one keeps the two apart in the session.
    copy->SetId(session->GetNextEntityId());
  };
  CircularPattern* ring = Ring({{a, b}, {}, {nullptr, c}});
  ring->SetStructureObjectBehaviourType(kAllRigid, kNoSpacingLevel);
  expectSame(ring, kCircular);
  // The original and its copy both hang on the same axis.
  EXPECT_EQ(axis->GetPatternCount(), 2);

  RectangularPattern* grid = AllHoles();
  grid->SetYStaggerType(StaggerTypeDimensionedOffset);
  grid->SetYStaggerDimensionValue(1.5);
  grid->SetSpacingBehaviour(FacePatternSpacingBehaviourTypeChange);
  expectSame(grid, kRectangular);

  auto* listed = UserDefinedPattern::Create(session, {a});
  listed->AddOccurrence({c}, {Rot(), {20, 0, 0}});
  expectSame(listed, kUserDefined);
}

TEST_F(PatternTest, AParentMayBeReadBeforeItsChildren) {
  CircularPattern* first = Ring({{a}, {b}});
  CircularPattern* second = Ring({{c}, {d}});
  RectangularPattern* parent = Grid(1, 2, {first, second});
  const std::string texts[] = {Written(first), Written(parent), Written(second)};
  // Walks over a copy, because destroying a pattern takes it off the session's own list.
  for (Pattern* pattern : std::vector(session->GetPatterns())) pattern->Destroy();

  first = Read<CircularPattern>(texts[0], kCircular);
  // The first child is already there, but the second is known only by its id, so its link stays
  // pending until that child is read.
  parent = Read<RectangularPattern>(texts[1], kRectangular);
  EXPECT_TRUE(reader.HasPendingIdLinks());
  second = Read<CircularPattern>(texts[2], kCircular);
  ASSERT_TRUE(first && parent && second);
  EXPECT_FALSE(reader.HasPendingIdLinks());
  EXPECT_EQ(parent->GetOccurrences(), (Occurrences{{first}, {second}}));
  EXPECT_THAT(second->GetStructureObjectParents(), ElementsAre(parent));
  EXPECT_EQ(OccurrenceOf(parent, 2), 2);
}

TEST_F(PatternTest, OlderSnapshotsGetTheBehaviourTheyMeant) {
  using Behaviour = std::pair<StructureObjectBehaviourType, int>;
  // Expected pairs of behaviour and spacing level.
  const Behaviour leaves = {kChangeLeafShape, -1}, spacing = {kChangeSpacing, 1};
  const Behaviour rigid = {kAllRigid, -1};
  // The leading space separates these attributes from any that a case puts in front of them.
  const std::string allRigid =
      R"( structureObjectBehaviourType="AllRigid" changeSpacingLevel="-1")";
  // When rigidOccurrences is present it wins over the behaviour attribute: false gives leaves and
  // true gives spacing, in either letter case. A fixed spacingBehaviour turns that into rigid for
  // the grid, while the ring still reads as spacing.
  const struct {
    std::string attributes;
    Behaviour circular, rectangular;
  } cases[] = {{"", leaves, leaves},
               {allRigid, rigid, rigid},
               {R"(rigidOccurrences="TRUE")", spacing, spacing},
               {R"(rigidOccurrences="false")" + allRigid, leaves, leaves},
               {R"(rigidOccurrences="true")" + allRigid, spacing, spacing},
               {R"(rigidOccurrences="true" spacingBehaviour="Fixed")" + allRigid, spacing, rigid}};
  for (const auto& [attributes, circular, rectangular] : cases) {
    const auto text = [&](const std::string& name) {
      // One text serves both kinds, so it carries the ring's count as well as the grid's.
      return "<" + name + R"( id="id900" occurrenceCount="1" xCount="1" yCount="1" )" + attributes +
             "><Occurrence/></" + name + ">";
    };
    Pattern* ring = Read<CircularPattern>(text(kCircular), kCircular);
    Pattern* grid = Read<RectangularPattern>(text(kRectangular), kRectangular);
    ASSERT_TRUE(ring && grid);
    EXPECT_EQ(ring->GetStructureObjectBehaviour(), circular) << attributes;
    EXPECT_EQ(grid->GetStructureObjectBehaviour(), rectangular) << attributes;
  }
}

TEST_F(PatternTest, ABrokenElementLeavesNothingBehind) {
  const std::string member = R"(<OccRef referenceRef="id)" + std::to_string(a->GetId()) + R"("/>)";
  const std::string good = "<Occurrence>" + member + "</Occurrence>";
  const auto text = [](const std::string& name, const std::string& rest) {
    return "<" + name + R"( id="id900" )" + rest + "</" + name + ">";
  };
  // Counts that are negative or far beyond the content, an axis or member whose id does not exist,
  // and a pattern that names itself, id900, as its own member.
  for (const std::string& rest :
       {R"(occurrenceCount="-1">)" + good, R"(occurrenceCount="2000000000">)" + good,
        R"(occurrenceCount="1" axisRef="id777">)" + good,
        R"(occurrenceCount="2">)" + good +
            R"(<Occurrence><OccRef referenceRef="id777"/></Occurrence>)",
        R"(occurrenceCount="2">)" + good +
            R"(<Occurrence><OccObject memberObject="id900"/></Occurrence>)"}) {
    EXPECT_EQ(Read<CircularPattern>(text(kCircular, rest), kCircular), nullptr) << rest;
  }
  // The products are the trap: 65536 * 65536 is 0 in 32 bits, and -1 * -1 is 1, which would match
  // the single occurrence. In the last case column 2 is outside a grid of two columns.
  for (const std::string& rest :
       {R"(xCount="65536" yCount="65536">)" + good, R"(xCount="-1" yCount="-1">)" + good,
        R"(xCount="2" yCount="1">)" + good + R"(<Occurrence xIndex="2"/>)"}) {
    EXPECT_EQ(Read<RectangularPattern>(text(kRectangular, rest), kRectangular), nullptr) << rest;
  }
  // A negative count, and a second occurrence with two members where the first has one.
  for (const std::string& rest :
       {R"(occcurrenceCount="-3">)" + good,
        R"(occcurrenceCount="2">)" + good + "<Occurrence>" + member + member + "</Occurrence>"}) {
    EXPECT_EQ(Read<UserDefinedPattern>(text(kUserDefined, rest), kUserDefined), nullptr) << rest;
  }
  EXPECT_THAT(session->GetPatterns(), IsEmpty());
  // Most of these texts name a validly before the faulty part, so a failed read must also undo
  // links already made.
  EXPECT_EQ(a->GetObjectCount(), 0);
}

}  // namespace
}  // namespace ZELMOUNIT017
