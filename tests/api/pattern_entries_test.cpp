// Face patterns and mirrors that the application makes, fills and reads through the API.

#include <numbers>

#include "api/implementation.h"
#include "corvane/geometry.h"
#include "corvane/topology.h"
#include "foundation/tag_manager.h"
#include "model/references/reference.h"
#include "model/structures/mirror.h"
#include "model/structures/rectangular_pattern.h"
#include "session/interaction.h"
#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

// Every test built on this fixture works on its own plate of three columns and two rows of holes.
// The helpers turn points and edges into reference tags, which the tests pass to the API and then
// compare with what the API gives back.
class PatternEntriesTest : public ApiTest {
 protected:
  // The wall of the hole in column x and row y of the plate.
  int Hole(int x, int y) {
    // The point looked up is on the wall at the +x side of the hole, halfway through the plate:
    // Hole(2, 1) looks 2.5 cells plus the radius along x and 1.5 cells along y. Tests call this
    // again for the same cell and compare the result with an earlier tag, so repeated calls must
    // give the same reference.
    return Ref(FaceAt(plate, {(x + 0.5) * kPlateCell + kPlateHoleRadius, (y + 0.5) * kPlateCell,
                              kPlateThickness / 2}));
  }

  // Makes a line that belongs to no body and returns a reference to it, for a test of an axis that
  // the body does not own.
  int FreeLine(const SLB_vector_s& position, const SLB_vector_s& direction) {
    SLB_LINE_sf_s form;
    form.axis = {position, direction};
    SLB_tag line = 0;
    MustSucceed(SLB_LINE_create(form, &line));
    return Ref(line);
  }

  // The reference is to the curve under the edge, not to the edge, because the pattern calls here
  // take their directions and axes as curves.
  int CurveOf(SLB_tag edge) {
    SLB_tag curve = 0;
    MustSucceed(SLB_EDGE_ask_curve(edge, &curve));
    return Ref(curve);
  }

  // The faces that a pattern's occurrences hold, read through their references.
  std::vector<std::vector<int>> FacesOfOccurrences(Interface& session, int pattern) {
    // The session is a parameter so that a copy restored from a snapshot can be read in the same
    // way. An empty occurrence gives an empty inner list, so positions in the result still match
    // occurrence numbers, and a 0 in an occurrence stays 0 instead of being looked up.
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < Ok(session.PatternGetOccurrenceCount(pattern)); ++i) {
      std::vector<int>& occurrence = faces.emplace_back();
      for (const int reference : Ok(session.PatternGetOccurrence(pattern, i))) {
        occurrence.push_back(reference ? Ok(session.ReferenceGetEntity(reference)) : 0);
      }
    }
    return faces;
  }

  // The two curves below are initialized from this member, and members are initialized in the
  // order they are declared, so the plate must stay first.
  const int plate = MakePlateWithHoles(3, 2);
  // The grid runs along the lines of two edges of the plate.
  const int alongX = CurveOf(EdgeAt(plate, {15, 0, 0}));
  const int alongY = CurveOf(EdgeAt(plate, {0, 10, 0}));
};

TEST_F(PatternEntriesTest, ARectangularPatternNumbersItsOccurrencesRowByRow) {
  Array<Array<int>> holes;
  // The column runs fastest, so the hole in column x and row y is occurrence y * 3 + x: Hole(0, 1)
  // is number 3 and Hole(2, 1) is number 5. The API numbers the grid in the same way.
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) holes.Add({Hole(x, y)});
  }
  EXPECT_EQ(api.ValidateRectangularPatternDefinition(holes, 3, 2, alongX, alongY).code,
            ResultTypeOk);
  const int pattern =
      Ok(api.CreateRectangularFacePattern(holes, 3, 2, kPlateCell, kPlateCell, alongX, alongY));
  EXPECT_EQ(Ok(api.GetRectangularPatternCount()), 1);
  EXPECT_EQ(api.ValidateFacePattern(pattern).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateStructure(pattern).code, ResultTypeOk);
  EXPECT_EQ(Ok(api.PatternGetOccurrenceCount(pattern)), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Ok(api.PatternGetOccurrence(pattern, i)), holes[i]);

  // Emptying column 1 of row 1, then filling it again.
  Ok(api.RectangularFacePatternSetOccurrence(pattern, 1, 1, {0}));
  // Column 1 of row 1 is occurrence 1 * 3 + 1 = 4. The list {0} that was set reads back as an
  // empty list, not as a list holding a 0.
  EXPECT_TRUE(Ok(api.PatternGetOccurrence(pattern, 4)).IsEmpty());
  Ok(api.RectangularFacePatternSetOccurrence(pattern, 1, 1, holes[4]));
  EXPECT_EQ(Ok(api.PatternGetOccurrence(pattern, 4)), holes[4]);
  // Column 3 of row 0 would flatten to 3, which is a real occurrence (column 0 of row 1), so the
  // column has to be checked by itself and not through the flattened number.
  EXPECT_EQ(api.RectangularFacePatternSetOccurrence(pattern, 3, 0, holes[4]).code,
            ResultTypeBadInput);
  EXPECT_EQ(api.PatternGetOccurrence(pattern, 6).code, ResultTypeBadInput);
}

TEST_F(PatternEntriesTest, AStructureShowsItsMembersByOccurrenceAndLeadsItsOwnSpacing) {
  Array<Array<int>> holes;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) holes.Add({Hole(x, y)});
  }
  const int pattern =
      Ok(api.CreateRectangularFacePattern(holes, 3, 2, kPlateCell, kPlateCell, alongX, alongY));
  // An empty occurrence keeps its place in the table, as wide as the widest.
  Ok(api.RectangularFacePatternSetOccurrence(pattern, 1, 1, {0}));
  Array<int> table;
  Ok(api.StructureGetMemberTable(pattern, table));
  EXPECT_EQ(table,
            (Array<int>{holes[0][0], holes[1][0], holes[2][0], holes[3][0], 0, holes[5][0]}));

  // Reads the spacing behaviour from the engine's own pattern object, since the API call reports
  // only the structure behaviour. If the tag does not name a rectangular pattern, the cast gives
  // null and the lambda returns -1 instead of following the pointer.
  const auto spacing = [&] {
    const auto* engine = dynamic_cast<const ZELMOUNIT017::RectangularPattern*>(
        ZELMOUNIT017::TagManager::FindInteractionFromTag(api.GetTag())
            ->FindTaggedEntityFromTag(pattern));
    return engine ? engine->GetLoneSpacingBehaviour() : FacePatternSpacingBehaviourType(-1);
  };
  struct Case {
    int leader;
    StructureObjectBehaviourType behaviour;
    FacePatternSpacingBehaviourType spacing;
  };
  // A pattern of references leads whatever it does itself, whoever is named to lead.
  const Case cases[] = {
      {0, StructureObjectBehaviourTypeChangeSpacing, FacePatternSpacingBehaviourTypeChange},
      {holes[2][0], StructureObjectBehaviourTypeChangeSpacing,
       FacePatternSpacingBehaviourTypeChange},
      {pattern, StructureObjectBehaviourTypeChangeLeafShape, FacePatternSpacingBehaviourTypeFixed},
      {0, StructureObjectBehaviourTypeAllRigid, FacePatternSpacingBehaviourTypeFixed},
  };
  // The cases run one after another on the same pattern with nothing reset between them, so the
  // third one also shows the spacing going from changeable back to fixed.
  for (const Case& each : cases) {
    SCOPED_TRACE(each.behaviour);
    Ok(api.StructureSetBehaviour(pattern, each.leader, each.behaviour));
    // Starting from 0 shows that the call fills in the leader: the pattern's tag is expected even
    // where 0 or one of the hole references was named.
    int leader = 0;
    EXPECT_EQ(Ok(api.StructureGetBehaviour(pattern, leader)), each.behaviour);
    EXPECT_EQ(leader, pattern);
    EXPECT_EQ(spacing(), each.spacing);
  }
}

TEST_F(PatternEntriesTest, RowPatternsArePatternedOnlyWhenTheyAreAlike) {
  // Makes a pattern of one row, with a spacing and a direction along x and 0 for both along y,
  // where there is nothing to repeat.
  const auto row = [this](int y, int count) {
    Array<Array<int>> holes;
    for (int x = 0; x < count; ++x) holes.Add({Hole(x, y)});
    return Ok(api.CreateRectangularFacePattern(holes, count, 1, kPlateCell, 0, alongX, 0));
  };
  const int first = row(0, 3);
  const int second = row(1, 3);
  int body = 0;
  // Each inner list is one occurrence of the outer pattern and holds the tag of a row pattern. On
  // success the body that carries the faces is written to the last argument.
  EXPECT_EQ(api.ValidateChosenFacePatterns({{first}, {second}}, 0, 0, body).code, ResultTypeOk);
  EXPECT_EQ(body, plate);
  // A row of another length is not an occurrence of the same kind.
  Array<Array<int>> pair;
  for (int x = 0; x < 2; ++x) pair.Add({Hole(x, 1)});
  // These two holes are already held by the second row pattern. Creating this one still succeeds,
  // so a hole may be in more than one pattern, and the refusal below comes from the differing
  // lengths of 3 and 2.
  const int shorter =
      Ok(api.CreateRectangularFacePattern(pair, 2, 1, kPlateCell, 0, alongX, 0));
  body = 0;
  EXPECT_EQ(api.ValidateChosenFacePatterns({{first}, {shorter}}, 0, 0, body).code,
            ResultTypeBadInput);
  // Equal length is not enough: the same pattern named twice is refused as well.
  EXPECT_EQ(api.ValidateChosenFacePatterns({{first}, {first}}, 0, 0, body).code,
            ResultTypeBadInput);
}

TEST_F(PatternEntriesTest, ARectangularEditIsCheckedAgainstThePattern) {
  Array<Array<int>> holes;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) holes.Add({Hole(x, y)});
  }
  const int pattern =
      Ok(api.CreateRectangularFacePattern(holes, 3, 2, kPlateCell, kPlateCell, alongX, alongY));
  EditRectangularFacePatternData wider;
  wider.SetNewXDirectionSpacing(2 * kPlateCell);
  EXPECT_EQ(api.ValidateEditRectangularFacePatternData(pattern, wider, 0).code, ResultTypeOk);
  // The pattern and the edit are the ones just accepted with 0, so the last argument alone causes
  // this refusal. The next check keeps the 0 and passes a hole's reference where a pattern is
  // expected.
  EXPECT_EQ(api.ValidateEditRectangularFacePatternData(pattern, wider, 1).code, ResultTypeBadInput);
  EXPECT_EQ(api.ValidateEditRectangularFacePatternData(holes[0][0], wider, 0).code,
            ResultTypeBadInput);
}

TEST_F(PatternEntriesTest, AFaultyPatternDefinitionMakesNothing) {
  const int hole = Hole(0, 0);
  struct Case {
    const char* what;
    Array<Array<int>> occurrences;
    int xCount;
    int direction;
  };
  const Case cases[] = {
      {"no occurrence", {}, 2, alongX},
      {"more occurrences than the grid holds", {{hole}, {Hole(1, 0)}, {Hole(2, 0)}}, 2, alongX},
      {"a member that is no object", {{hole}, {plate}}, 2, alongX},
      {"a direction that is no reference", {{hole}}, 2, plate},
      {"no columns", {{hole}}, 0, 0},
  };
  // Argument checking would catch some of them first; the entry points must stand alone.
  api.SetCheckArguments(false);
  // Each row goes through both entry points. The count serves as the number of columns or as the
  // number of places around the axis, and the direction serves as the x direction or as the axis.
  // In the second row, three occurrences meet a grid of 2 * 1 = 2 places.
  for (const Case& c : cases) {
    EXPECT_EQ(
        api.CreateRectangularFacePattern(c.occurrences, c.xCount, 1, 10, 0, c.direction, 0).code,
        ResultTypeBadInput)
        << c.what;
    EXPECT_EQ(api.CreateCircularFacePattern(c.occurrences, c.xCount, false, 1, c.direction).code,
              ResultTypeBadInput)
        << c.what;
  }
  // The counts are read after all the refusals, so a pattern that was partly made and left behind
  // would show here.
  EXPECT_EQ(Ok(api.GetRectangularPatternCount()), 0);
  EXPECT_EQ(Ok(api.GetCircularPatternCount()), 0);
}

// An L of three cells about the vertical edge at its inner corner, a hole in each: the holes
// stand a quarter turn apart about that edge, where a fourth would stand in the missing cell.
class CircularPatternTest : public PatternEntriesTest {
 protected:
  // Half the thickness of 4 gives the height of 2. The point is on the hole's wall only while
  // kPlateHoleRadius agrees with the radius of 2 given to the insets below.
  int LHole(double x, double y) { return Ref(FaceAt(ell, {x + kPlateHoleRadius, y, 2})); }

  const int ell = MakePrism({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, 4,
                            {RoundInset(5, 5, 2), RoundInset(15, 5, 2), RoundInset(5, 15, 2)});
  // The vertical edge at the inner corner (10, 10). It is read from the body above and the holes
  // below are too, so the body has to be declared before both.
  const int axis = CurveOf(EdgeAt(ell, {10, 10, 2}));
  // The order follows quarter turns about (10, 10): from (5, 5) to (15, 5), then to (15, 15),
  // where there is no material, then to (5, 15). The {0} keeps the third place, without which the
  // last hole would stand at half a turn instead of three quarters.
  const Array<Array<int>> holes{{LHole(5, 5)}, {LHole(15, 5)}, {0}, {LHole(5, 15)}};
};

TEST_F(CircularPatternTest, AnOpenPatternKeepsTheOccurrenceThatIsMissing) {
  // Argument checking is on: the definition has passed its check.
  const int pattern =
      Ok(api.CreateCircularFacePattern(holes, 4, false, std::numbers::pi / 2, axis));
  EXPECT_EQ(Ok(api.PatternGetOccurrenceCount(pattern)), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Ok(api.PatternGetOccurrence(pattern, i)), i == 2 ? Array<int>{} : holes[i]) << i;
  }
  EXPECT_EQ(api.ValidateStructure(pattern).code, ResultTypeOk);
  EXPECT_EQ(api.ValidateFacePattern(pattern).code, ResultTypeOk);

  // A pattern chosen about no axis passes; an axis that names no reference is refused.
  int body = 0;
  EXPECT_EQ(api.ValidateChosenFacePatterns({{pattern}}, 0, std::numbers::pi / 2, body).code,
            ResultTypeOk);
  EXPECT_EQ(body, ell);
  // This is the tag of a live object, so it is refused for its kind and not because nothing has
  // that tag.
  const int notAnAxis = Ok(api.CreateCopyOptions());
  EXPECT_EQ(api.ValidateChosenFacePatterns({{pattern}}, notAnAxis, std::numbers::pi / 2, body).code,
            ResultTypeBadInput);
}

TEST_F(CircularPatternTest, ACircularDefinitionIsCheckedAgainstItsAxisAndTurn) {
  const double quarter = std::numbers::pi / 2;
  EXPECT_EQ(api.ValidateCircularPatternDefinition(holes, 4, false, quarter, axis).code,
            ResultTypeOk);
  // A closed definition passes with one occurrence for four places and a spacing of 0, because the
  // spacing follows from the count.
  EXPECT_EQ(api.ValidateCircularPatternDefinition({holes[0]}, 4, true, 0, axis).code, ResultTypeOk);
  const int part = Ok(api.CreatePart({ell}, {}, {}));
  EXPECT_EQ(api.ValidateCircularPatternDefinition({holes[0], {part}}, 4, false, quarter, axis).code,
            ResultTypeBadInput);
  // The axis here is a genuine reference, but to the wall of a hole. Being a reference is not
  // enough to serve as an axis.
  EXPECT_EQ(api.ValidateCircularPatternDefinition(holes, 4, false, quarter, holes[0][0]).code,
            ResultTypeBadInput);
}

TEST_F(CircularPatternTest, AClosedPatternIsFilledOccurrenceByOccurrenceAndRollsBack) {
  // The mark is taken before the pattern exists, so rolling back to it at the end has to remove
  // the pattern itself as well as its later occurrences.
  const int before = Ok(api.CreateMark());
  // One occurrence is given for four places. The other three exist from the start and are empty,
  // which is why reading number 1 succeeds and numbers 1 and 3 can be filled afterwards. Number 4
  // is past the end.
  const int pattern = Ok(api.CreateCircularFacePattern({holes[0]}, 4, true, 0, axis));
  EXPECT_TRUE(Ok(api.PatternGetOccurrence(pattern, 1)).IsEmpty());
  Ok(api.CircularFacePatternSetOccurrence(pattern, 1, holes[1]));
  Ok(api.CircularFacePatternSetOccurrence(pattern, 3, holes[3]));
  EXPECT_EQ(api.CircularFacePatternSetOccurrence(pattern, 4, holes[3]).code, ResultTypeBadInput);
  EXPECT_EQ(Ok(api.PatternGetOccurrence(pattern, 3)), holes[3]);
  // A closed pattern shares the turn by its count, so no new spacing can be given it.
  EditCircularFacePatternData edit;
  edit.SetNewSpacing(1);
  EXPECT_EQ(api.ValidateEditCircularFacePatternData(pattern, edit, 0).code, ResultTypeBadInput);

  Ok(api.RollToMark(before));
  EXPECT_EQ(Ok(api.GetCircularPatternCount()), 0);
  // After the roll back the old tag names nothing, and using it gives an error code.
  EXPECT_EQ(api.PatternGetOccurrenceCount(pattern).code, ResultTypeBadInput);
}

TEST_F(CircularPatternTest, ArgumentCheckingRefusesAnAxisThatIsNoCircleOrLineOfTheBody) {
  // The line runs through the inner corner along z, just where the accepted axis runs. It differs
  // in not belonging to the body, and that is what argument checking refuses. With checking off,
  // the same call makes a pattern.
  const int free = FreeLine({10, 10, 0}, {0, 0, 1});
  EXPECT_EQ(api.CreateCircularFacePattern(holes, 4, false, std::numbers::pi / 2, free).code,
            ResultTypeBadInput);
  EXPECT_EQ(Ok(api.GetCircularPatternCount()), 0);
  api.SetCheckArguments(false);
  EXPECT_NE(Ok(api.CreateCircularFacePattern(holes, 4, false, std::numbers::pi / 2, free)), 0);
}

TEST_F(PatternEntriesTest, AUserDefinedPatternTakesOccurrencesOfTheFirstsLength) {
  const int pattern = Ok(api.CreateUserDefinedFacePattern({Hole(0, 0)}));
  Double4x4 shift;
  shift.matrix[0][3] = kPlateCell * 2;
  Ok(api.UserDefinedPatternAddOccurrence(pattern, {Hole(2, 1)}, shift));
  EXPECT_EQ(api.UserDefinedPatternAddOccurrence(pattern, {Hole(1, 0), Hole(1, 1)}, shift).code,
            ResultTypeBadInput);
  // The refused occurrence of two faces left nothing behind: the count is the first occurrence and
  // the one added.
  EXPECT_EQ(Ok(api.PatternGetOccurrenceCount(pattern)), 2);
  // The transform from occurrence 0 to occurrence 1 gives back the shift that was passed when
  // occurrence 1 was added.
  EXPECT_EQ(Ok(api.UserDefinedPatternGetRelativeTransform(pattern, 0, 1)).matrix[0][3],
            kPlateCell * 2);
  EXPECT_EQ(api.ValidateFacePattern(pattern).code, ResultTypeOk);
}

TEST_F(PatternEntriesTest, AMirrorGrowsPairByPairAndReadsBackItsSides) {
  SLB_tag middle = 0;
  SLB_PLANE_sf_s form;
  form.basis = {{15, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  MustSucceed(SLB_PLANE_create(form, &middle));
  const int plane = Ref(middle);
  const int mirror = Ok(api.CreateMirror(plane, {Hole(0, 0)}, {Hole(2, 0)}));
  const int left = Hole(0, 1);
  const int right = Hole(2, 1);
  // Two pairs are added: the holes of row 1, and a pair with 0 on both sides. The empty pair
  // counts too, so the mirror goes from one pair to three, and index 2 of a side reads 0.
  Ok(api.MirrorAddObjects(mirror, {left, 0}, {right, 0}));
  EXPECT_EQ(Ok(api.MirrorGetPairCount(mirror)), 3);
  EXPECT_EQ(Ok(api.MirrorGetPlane(mirror)), plane);
  EXPECT_EQ(Ok(api.MirrorGetSide(mirror, 1)).GetAt(1), left);
  EXPECT_EQ(Ok(api.MirrorGetSide(mirror, 2)).GetAt(1), right);
  EXPECT_EQ(Ok(api.MirrorGetSide(mirror, 2)).GetAt(2), 0);
  // The sides are numbered 1 and 2, not from 0.
  EXPECT_EQ(api.MirrorGetSide(mirror, 3).code, ResultTypeBadInput);

  // A pair the mirror holds already, and lists that pair nothing, add nothing.
  EXPECT_EQ(api.MirrorAddObjects(mirror, {left}, {Hole(1, 1)}).code, ResultTypeBadInput);
  EXPECT_EQ(api.MirrorAddObjects(mirror, {Hole(1, 1)}, {}).code, ResultTypeBadInput);
  // Neither refused call changed the mirror. In the first, the left hole was already on side 1,
  // and offering it with a new partner did not help. In the second, one object faced an empty
  // list.
  EXPECT_EQ(Ok(api.MirrorGetPairCount(mirror)), 3);
}

// Flattened side by side, the first mirror holds a gap where the second holds a hole; the next
// place holds holes in both, and that is the pair. Mirrors of different lengths pair nothing.
TEST_F(PatternEntriesTest, TwoMirrorsArePairedAtTheFirstPlaceWhereBothHoldReferences) {
  SLB_tag middle = 0;
  SLB_PLANE_sf_s form;
  form.basis = {{1.5 * kPlateCell, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  MustSucceed(SLB_PLANE_create(form, &middle));
  const int plane = Ref(middle);
  api.SetCheckArguments(false);
  // The plane cuts through column 1, so Hole(1, 1) and Hole(2, 1) are not mirror images about it.
  // These mirrors are made with argument checking off.
  const int gapped = Ok(api.CreateMirror(plane, {0, Hole(1, 1)}, {Hole(1, 0), Hole(2, 1)}));
  const int full = Ok(api.CreateMirror(plane, {Hole(0, 0), Hole(0, 1)}, {Hole(2, 0), Hole(2, 1)}));
  const int single = Ok(api.CreateMirror(plane, {Hole(0, 0)}, {Hole(2, 0)}));
  auto* interaction = ZELMOUNIT017::TagManager::FindInteractionFromTag(api.GetTag());
  // The result of the cast is dereferenced at once, so this may be given nothing but the tag of a
  // mirror.
  const auto mirror = [&](int tag) -> const ZELMOUNIT017::Mirror& {
    return *dynamic_cast<ZELMOUNIT017::Mirror*>(interaction->FindTaggedEntityFromTag(tag));
  };
  const auto tags = [](const std::vector<ZELMOUNIT017::Reference*>& references) {
    std::vector<int> found;
    for (const auto* reference : references) found.push_back(reference->GetTag());
    return found;
  };
  using ZELMOUNIT017::Implementation;
  std::vector<ZELMOUNIT017::Reference*> pair;
  // Side 1 followed by side 2 gives {0, Hole(1, 1), Hole(1, 0), Hole(2, 1)} against {Hole(0, 0),
  // Hole(0, 1), Hole(2, 0), Hole(2, 1)}. Place 0 is passed over for the gap, and place 1 gives the
  // pair.
  EXPECT_EQ(Implementation::GetPrimaryMirrorReferences(mirror(gapped), mirror(full), pair), 1);
  EXPECT_EQ(tags(pair), (std::vector<int>{Hole(1, 1), Hole(0, 1)}));
  EXPECT_EQ(Implementation::GetPrimaryMirrorReferences(mirror(full), mirror(single), pair), 0);
  // The list still held the pair from the call before, so this shows that finding nothing clears
  // it.
  EXPECT_TRUE(pair.empty());
}

TEST_F(PatternEntriesTest, PatternsAndMirrorsSurviveAnUndoAndASnapshot) {
  Array<Array<int>> holes;
  for (int x = 0; x < 3; ++x) holes.Add({Hole(x, 0)});
  // Three holes for six places fill row 0 and leave row 1 empty. Setting column 1 of row 1 then
  // fills number 4, with 3 and 5 still empty on either side of it.
  const int grid =
      Ok(api.CreateRectangularFacePattern(holes, 3, 2, kPlateCell, kPlateCell, alongX, alongY));
  Ok(api.RectangularFacePatternSetOccurrence(grid, 1, 1, {Hole(1, 1)}));
  SLB_tag middle = 0;
  SLB_PLANE_sf_s form;
  form.basis = {{1.5 * kPlateCell, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  MustSucceed(SLB_PLANE_create(form, &middle));
  const int mirror = Ok(api.CreateMirror(Ref(middle), {Hole(0, 1)}, {Hole(2, 1)}));
  const auto grownFaces = FacesOfOccurrences(api, grid);
  ASSERT_EQ(grownFaces.size(), 6);
  EXPECT_EQ(grownFaces[4], std::vector<int>{Ok(api.ReferenceGetEntity(Hole(1, 1)))});
  EXPECT_TRUE(grownFaces[3].empty() && grownFaces[5].empty());

  // An undo takes back the later changes and keeps the earlier ones.
  const int mark = Ok(api.CreateMark());
  Ok(api.RectangularFacePatternSetOccurrence(grid, 1, 1, {0}));
  Ok(api.MirrorAddObjects(mirror, {Hole(0, 0)}, {Hole(2, 0)}));
  // Without this check, the comparison after the roll back would also pass if the changes had
  // never taken effect.
  EXPECT_NE(FacesOfOccurrences(api, grid), grownFaces);
  Ok(api.RollToMark(mark));
  EXPECT_EQ(FacesOfOccurrences(api, grid), grownFaces);
  EXPECT_EQ(Ok(api.MirrorGetPairCount(mirror)), 1);

  SnapshotRepresentation snapshot;
  ASSERT_TRUE(Ok(api.GetSnapshot(snapshot)));
  // The copy is a second session beside the first, and the test ends it itself with Destroy once
  // the reading is done.
  Interface& copy = *Ok(CreateInteractionFromSnapshot(snapshot));
  EXPECT_EQ(Unit::InteractionCompare(api.GetTag(), copy.GetTag(), InteractionCompareTypeAll).code,
            ResultTypeOk);
  ASSERT_EQ(Ok(copy.GetRectangularPatternCount()), 1);
  const int copiedGrid = Ok(copy.GetRectangularPattern(0));
  // The copy holds faces of its own copy of the plate, in the same places of the grid.
  const auto copiedFaces = FacesOfOccurrences(copy, copiedGrid);
  ASSERT_EQ(copiedFaces.size(), grownFaces.size());
  for (std::size_t i = 0; i < copiedFaces.size(); ++i) {
    // Sizes are compared and not tags, since the faces belong to different bodies. The size check
    // also covers the empty occurrences, for which the check that no face is 0 passes trivially.
    EXPECT_EQ(copiedFaces[i].size(), grownFaces[i].size()) << i;
    EXPECT_THAT(copiedFaces[i], testing::Each(testing::Ne(0))) << i;
  }
  EXPECT_EQ(copy.ValidateFacePattern(copiedGrid).code, ResultTypeOk);
  Ok(copy.Destroy());
}

// The holes of a plate of three columns and two rows, as the hole finder reports them.
class FeaturePatternTest : public PatternEntriesTest {
 protected:
  Array<FeatureData> FoundHoles() {
    const int options = Ok(api.CreateFindGeometricHoleFeaturesOptions());
    Array<HoleFeatureData> holes;
    Ok(api.FindGeometricHoleFeatures(options, {plate}, holes));
    Array<FeatureData> features;
    // Adding a hole converts it to the general feature type, and its hole record goes with it, as
    // the grid test checks before it searches.
    for (const HoleFeatureData& hole : holes) features.Add(hole);
    return features;
  }
};

TEST_F(FeaturePatternTest, TheHolesOfAPlateFormOneGridOfItsCells) {
  const Array<FeatureData> holes = FoundHoles();
  ASSERT_EQ(holes.GetSize(), 6);
  ASSERT_NE(holes[0].GetHoleFeatureData(), nullptr);
  // The list starts with a leftover entry. A size of 1 afterwards shows that the search replaces
  // the contents, since appending would give 2.
  Array<PatternData> patterns{PatternData()};
  EXPECT_EQ(Ok(api.FindGeometricFeaturePatterns(0, holes, patterns)), 1);
  ASSERT_EQ(patterns.GetSize(), 1);
  const PatternData& grid = patterns[0];
  EXPECT_EQ(grid.GetType(), PatternDataTypeRectangular);
  EXPECT_EQ(grid.GetShape(), PatternShapeRectangular);
  // The product is checked because either direction of the plate may be reported as x: 3 by 2 and
  // 2 by 3 both pass.
  EXPECT_EQ(grid.GetXCount() * grid.GetYCount(), 6);
  EXPECT_NEAR(grid.GetXSpacing(), kPlateCell, 1e-8);
  EXPECT_NEAR(grid.GetYSpacing(), kPlateCell, 1e-8);
  // Every hole stands in the grid once, at the cell its centre lies in.
  Array<int> places = grid.GetOccurrences();
  ASSERT_EQ(places.GetSize(), 6);
  // A sorted copy shows that each hole index occurs once. The original order is kept, because the
  // loop below reads the cells from it.
  std::vector<int> sorted = places.AsVector();
  std::ranges::sort(sorted);
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  const Position& origin = grid.GetOrigin();
  for (int j = 0; j < grid.GetYCount(); ++j) {
    for (int i = 0; i < grid.GetXCount(); ++i) {
      // The entry at j * columns + i is an index into the list of holes. Its centre must be the
      // origin plus i cells along the grid's x direction and j cells along its y direction, so the
      // check holds whichever way the grid is turned.
      const Array<double>& centre = holes[places[j * grid.GetXCount() + i]].GetOrigin();
      const Direction& x = grid.GetXDirection();
      const Direction& y = grid.GetYDirection();
      const double step[] = {i * kPlateCell, j * kPlateCell};
      EXPECT_NEAR(centre[0], origin.x + step[0] * x.x + step[1] * y.x, 1e-6);
      EXPECT_NEAR(centre[1], origin.y + step[0] * x.y + step[1] * y.y, 1e-6);
    }
  }
}

TEST_F(FeaturePatternTest, AFeatureOfAnotherKindOrMissingOptionsFindNothing) {
  Array<FeatureData> features = FoundHoles();
  Array<PatternData> patterns{PatternData()};
  EXPECT_EQ(api.FindGeometricFeaturePatterns(Ref(plate), features, patterns).code,
            ResultTypeFailure);
  // The output is cleared even when the options are refused.
  EXPECT_TRUE(patterns.IsEmpty());
  // A hole that came without its whole record cannot be converted, nor can a custom feature.
  FeatureData bare = features[0];
  // The cast to the base type selects the conversion that does not carry the hole record, unlike
  // the plain Add in FoundHoles. Six sound holes stand before this one, and the call still reports
  // no patterns.
  features.Add(FeatureData(static_cast<const FeatureData&>(HoleFeatureData())));
  const Result<int> found = api.FindGeometricFeaturePatterns(0, features, patterns);
  EXPECT_EQ(found.code, ResultTypeBadInput);
  EXPECT_EQ(found.value, 0);
  EXPECT_TRUE(patterns.IsEmpty());
  // This copy was taken from a sound hole before the bad entry was added, so the changed type is
  // what causes the refusal.
  bare.SetType(FindGeometricFeatureTypeCustom);
  EXPECT_EQ(api.FindGeometricFeaturePatterns(0, {bare}, patterns).code, ResultTypeBadInput);
}

}  // namespace
}  // namespace ZELMO
