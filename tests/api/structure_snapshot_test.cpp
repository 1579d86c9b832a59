// Patterns and mirrors of every shape the application can build, saved and loaded again, and the
// shapes a structure cannot take, refused where they are built.

#include "corvane/geometry.h"
#include "corvane/topology.h"
#include "support/engine/api_test.h"

namespace {

using namespace ZELMO;

// A plate of three columns and two rows of holes. The plane across its middle column mirrors the
// first column onto the last, and the plane between its rows mirrors the rows onto each other.
class StructureShapesTest : public ApiTest {
 protected:
  // Finds a hole's face by a point on its wall: the centre of the cell, moved by the radius along
  // x, at half the thickness to stay clear of the rims. Hole(2, 1) looks at 2.5 cells plus the
  // radius along x and 1.5 cells along y.
  int Hole(int x, int y) {
    return Ref(FaceAt(plate, {(x + 0.5) * kPlateCell + kPlateHoleRadius, (y + 0.5) * kPlateCell,
                              kPlateThickness / 2}));
  }

  // Makes a plane that is part of no body and gives a reference to it. The callers here pass an
  // along at right angles to the normal.
  int FreePlane(const SLB_vector_s& point, const SLB_vector_s& normal, const SLB_vector_s& along) {
    SLB_PLANE_sf_s form;
    form.basis = {point, normal, along};
    SLB_tag plane = 0;
    MustSucceed(SLB_PLANE_create(form, &plane));
    return Ref(plane);
  }

  // Gives a reference to the curve under an edge, which the patterns take as their direction.
  int CurveOf(SLB_tag edge) {
    SLB_tag curve = 0;
    MustSucceed(SLB_EDGE_ask_curve(edge, &curve));
    return Ref(curve);
  }

  // The holes of row y, as a pattern along the plate.
  int Row(int y) {
    // Each hole is an occurrence of its own, a list with one member. With a count of 1 the second
    // direction is unused, so its spacing and its curve are 0.
    Array<Array<int>> holes;
    for (int x = 0; x < 3; ++x) holes.Add({Hole(x, y)});
    return Ok(api.CreateRectangularFacePattern(holes, 3, 1, kPlateCell, 0, alongX, 0));
  }

  // The holes of column x, as a pattern across the plate.
  int Column(int x) {
    return Ok(api.CreateRectangularFacePattern({{Hole(x, 0)}, {Hole(x, 1)}}, 1, 2, 0, kPlateCell, 0,
                                               alongY));
  }

  // The call returns the number of objects as well as filling the list, and only the number is
  // used.
  static int Count(Interface& session, ObjectType type) {
    Array<int> objects;
    return Ok(session.GetObjectsOfType(type, &objects));
  }

  // Saves the session and loads it again: the copy holds as many structures of each kind and
  // compares equal.
  void ExpectLoadsAsAnEqual() {
    SnapshotRepresentation snapshot;
    ASSERT_TRUE(Ok(api.GetSnapshot(snapshot)));
    Interface& copy = *Ok(CreateInteractionFromSnapshot(snapshot));
    EXPECT_EQ(Unit::InteractionCompare(api.GetTag(), copy.GetTag(), InteractionCompareTypeAll).code,
              ResultTypeOk)
        << StaticData::GetComparisonError();
    for (const ObjectType type : kStructureTypes) {
      EXPECT_EQ(Count(copy, type), Count(api, type)) << type;
    }
    Ok(copy.Destroy());
  }

  // Both the counting after a load and Structures below go through this list, so a kind left out
  // of it is looked at by neither.
  static constexpr ObjectType kStructureTypes[] = {
      ObjectTypeMirror, ObjectTypeRectangularFacePattern, ObjectTypeCircularFacePattern,
      ObjectTypeUserDefinedFacePattern};

  // Has to stay ahead of the members below. Members are initialised in the order of their
  // declaration, and the two curves are looked up on this plate's edges.
  const int plate = MakePlateWithHoles(3, 2);
  // The point has y and z at 0, so it lies on the bottom edge that runs along x. The next line
  // does the same for y.
  const int alongX = CurveOf(EdgeAt(plate, {15, 0, 0}));
  const int alongY = CurveOf(EdgeAt(plate, {0, 10, 0}));
  // Column centres lie at 0.5, 1.5 and 2.5 cells, so a plane at 1.5 maps column 0 onto column 2.
  const int acrossColumns = FreePlane({1.5 * kPlateCell, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // Row centres lie at 0.5 and 1.5 cells, so the plane between them is at exactly one cell.
  const int betweenRows = FreePlane({0, kPlateCell, 0}, {0, 1, 0}, {0, 0, 1});
};

// Declared ahead because Shape holds a pointer to one of its methods, while the class itself takes
// Shape as its parameter.
class SavedShapeTest;

struct Shape {
  const char* name;
  void (SavedShapeTest::*build)();
};

// GoogleTest finds this by its name and prints the shape's name in place of its raw bytes.
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

// Each shape is built as an application may, with its arguments checked unless it says otherwise.
class SavedShapeTest : public StructureShapesTest, public testing::WithParamInterface<Shape> {
 public:
  void MirrorOfFacesWithAGap() {
    // The 0 is a gap: it keeps both sides two entries long, so Hole(2, 1) stands without a
    // partner.
    Ok(api.CreateMirror(acrossColumns, {Hole(0, 0), 0}, {Hole(2, 0), Hole(2, 1)}));
  }

  void MirrorOfMirrors() {
    const int front = Ok(api.CreateMirror(acrossColumns, {Hole(0, 0)}, {Hole(2, 0)}));
    const int back = Ok(api.CreateMirror(acrossColumns, {Hole(0, 1)}, {Hole(2, 1)}));
    Ok(api.CreateMirror(betweenRows, {front}, {back}));
  }

  // The middle mirror is made before the two it is given, so its members are younger than it is. A
  // load that relies on members coming before their holder would fail on this.
  void MirrorGivenMirrorsLater() {
    const int middle = Ok(api.CreateMirror(betweenRows, {Hole(1, 0)}, {Hole(1, 1)}));
    const int front = Ok(api.CreateMirror(acrossColumns, {Hole(0, 0)}, {Hole(2, 0)}));
    const int back = Ok(api.CreateMirror(acrossColumns, {Hole(0, 1)}, {Hole(2, 1)}));
    Ok(api.MirrorAddObjects(middle, {front}, {back}));
  }

  void GridOfFaces() {
    Array<Array<int>> holes;
    // Columns run fastest, so the hole at (x, y) is occurrence y * 3 + x; Hole(1, 1) is number 4.
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) holes.Add({Hole(x, y)});
    }
    Ok(api.CreateRectangularFacePattern(holes, 3, 2, kPlateCell, kPlateCell, alongX, alongY));
  }

  // The first and last holes of row 1 are then in the grid and in the mirror at the same time.
  void GridWithAMirrorOfItsFaces() {
    GridOfFaces();
    Ok(api.CreateMirror(acrossColumns, {Hole(0, 1)}, {Hole(2, 1)}));
  }

  void PlacedFaces() {
    const int placed = Ok(api.CreateUserDefinedFacePattern({Hole(0, 0)}));
    // The last column of the matrix holds the translation: two cells along x and one along y,
    // which leads from Hole(0, 0) to Hole(2, 1).
    Double4x4 shift;
    shift.matrix[0][3] = 2 * kPlateCell;
    shift.matrix[1][3] = kPlateCell;
    Ok(api.UserDefinedPatternAddOccurrence(placed, {Hole(2, 1)}, shift));
  }

  void PatternOfRows() {
    Ok(api.CreateRectangularFacePattern({{Row(0)}, {Row(1)}}, 1, 2, 0, kPlateCell, 0, alongY));
  }

  // Argument checking refuses a third level; the entry point makes it, and it is kept.
  void PatternOfAPatternOfRows() {
    const int rows =
        Ok(api.CreateRectangularFacePattern({{Row(0)}, {Row(1)}}, 1, 2, 0, kPlateCell, 0, alongY));
    // Switched off only now, so the two lower levels are still built with their arguments checked.
    api.SetCheckArguments(false);
    Ok(api.CreateRectangularFacePattern({{rows}}, 1, 1, 0, 0, 0, 0));
  }

  void PatternGivenAYoungerRow() {
    // The pattern has room for two occurrences but is given one. The second place is filled
    // afterwards with a row made later than the pattern.
    const int rows =
        Ok(api.CreateRectangularFacePattern({{Row(0)}}, 1, 2, 0, kPlateCell, 0, alongY));
    Ok(api.RectangularFacePatternSetOccurrence(rows, 0, 1, {Row(1)}));
  }
};

// The printed name comes from the method's own name, so the two cannot drift apart.
#define ROW(name) \
  { #name, &SavedShapeTest::name }
const Shape kShapes[] = {
    ROW(MirrorOfFacesWithAGap), ROW(MirrorOfMirrors),           ROW(MirrorGivenMirrorsLater),
    ROW(GridOfFaces),           ROW(GridWithAMirrorOfItsFaces), ROW(PlacedFaces),
    ROW(PatternOfRows),         ROW(PatternGivenAYoungerRow),   ROW(PatternOfAPatternOfRows),
};
#undef ROW

TEST_P(SavedShapeTest, LoadsAsAnEqualSession) {
  (this->*GetParam().build)();
  ExpectLoadsAsAnEqual();
}

INSTANTIATE_TEST_SUITE_P(Shapes, SavedShapeTest, testing::ValuesIn(kShapes));

class RefusedShapeTest;

using Call = std::function<ResultType()>;

struct Refusal {
  const char* name;
  // Builds what the call needs, and gives the call that must be refused.
  Call (RefusedShapeTest::*attempt)();
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class RefusedShapeTest : public StructureShapesTest,
                         public testing::WithParamInterface<std::tuple<Refusal, bool>> {
 public:
  // Like the methods after it, this builds its objects at once and returns only the call to be
  // refused. The tags are captured by value, because the locals are gone by the time the test
  // makes the call.
  Call MirrorOfColumns() {
    const int left = Column(0);
    const int right = Column(2);
    return [=, this] { return api.CreateMirror(acrossColumns, {left}, {right}).code; };
  }

  // Two faces face one. An uneven side has to be filled up with a 0, as in MirrorOfFacesWithAGap.
  Call MirrorOfUnequalSides() {
    const int left = Hole(0, 0);
    const int right = Hole(2, 0);
    const int more = Hole(0, 1);
    return [=, this] { return api.CreateMirror(acrossColumns, {left, more}, {right}).code; };
  }

  Call MirrorGivenColumns() {
    const int mirror = Ok(api.CreateMirror(betweenRows, {Hole(1, 0)}, {Hole(1, 1)}));
    const int left = Column(0);
    const int right = Column(2);
    return [=, this] { return api.MirrorAddObjects(mirror, {left}, {right}).code; };
  }

  // The options object is a valid object of the session but neither a face nor a structure, so
  // looking up the tag is not enough to refuse it.
  Call MirrorOfAnOptionsObject() {
    const int options = Ok(api.CreateCopyOptions());
    const int left = Hole(0, 0);
    return [=, this] { return api.CreateMirror(acrossColumns, {left}, {options}).code; };
  }

  Call MirrorGivenItsParent() {
    const int front = Ok(api.CreateMirror(acrossColumns, {Hole(0, 0)}, {Hole(2, 0)}));
    const int back = Ok(api.CreateMirror(acrossColumns, {Hole(0, 1)}, {Hole(2, 1)}));
    const int outer = Ok(api.CreateMirror(betweenRows, {front}, {back}));
    // The outer mirror already holds the front one, so accepting this would make each the parent
    // of the other.
    return [=, this] { return api.MirrorAddObjects(front, {outer}, {0}).code; };
  }

  // A mirror may hold these two mirrors, as MirrorOfMirrors shows, but a pattern may not.
  Call GridOfMirrors() {
    const int front = Ok(api.CreateMirror(acrossColumns, {Hole(0, 0)}, {Hole(2, 0)}));
    const int back = Ok(api.CreateMirror(acrossColumns, {Hole(0, 1)}, {Hole(2, 1)}));
    return [=, this] {
      return api.CreateRectangularFacePattern({{front}, {back}}, 1, 2, 0, kPlateCell, 0, alongY)
          .code;
    };
  }

  Call TurnOfMirrors() {
    const int front = Ok(api.CreateMirror(acrossColumns, {Hole(0, 0)}, {Hole(2, 0)}));
    const int back = Ok(api.CreateMirror(acrossColumns, {Hole(0, 1)}, {Hole(2, 1)}));
    return [=, this] {
      return api.CreateCircularFacePattern({{front}, {back}}, 2, true, 0, alongY).code;
    };
  }

  Call PatternOfRowsGivenAMirror() {
    const int rows =
        Ok(api.CreateRectangularFacePattern({{Row(0)}}, 1, 2, 0, kPlateCell, 0, alongY));
    const int back = Ok(api.CreateMirror(acrossColumns, {Hole(0, 1)}, {Hole(2, 1)}));
    // Place (0, 1) is still empty, and PatternGivenAYoungerRow fills it with a row, so it is the
    // mirror that is refused and not the place.
    return [=, this] { return api.RectangularFacePatternSetOccurrence(rows, 0, 1, {back}).code; };
  }

  Call PatternOfRowsGivenTwoInOne() {
    const int rows =
        Ok(api.CreateRectangularFacePattern({{Row(0)}}, 1, 2, 0, kPlateCell, 0, alongY));
    const int row = Row(1);
    const int column = Column(1);
    return [=, this] {
      // A single row is accepted in this place, but two patterns in one occurrence are not.
      return api.RectangularFacePatternSetOccurrence(rows, 0, 1, {row, column}).code;
    };
  }

  // The shortest possible loop: the pattern would be its own occurrence.
  Call PatternOfRowsGivenItself() {
    const int rows =
        Ok(api.CreateRectangularFacePattern({{Row(0)}}, 1, 2, 0, kPlateCell, 0, alongY));
    return [=, this] { return api.RectangularFacePatternSetOccurrence(rows, 0, 1, {rows}).code; };
  }

  Call GridOfFacesGivenARow() {
    Array<Array<int>> holes;
    for (int x = 0; x < 3; ++x) holes.Add({Hole(x, 0)});
    // Three of the six occurrences are given, all in the first row, so place (1, 1) is free when
    // the row is offered. A pattern that holds faces does not take a pattern.
    const int grid =
        Ok(api.CreateRectangularFacePattern(holes, 3, 2, kPlateCell, kPlateCell, alongX, alongY));
    const int row = Row(1);
    return [=, this] { return api.RectangularFacePatternSetOccurrence(grid, 1, 1, {row}).code; };
  }

  // The same mixture as above, but refused at creation, where there is no earlier kind of member
  // to compare with.
  Call FacesAndARowInOnePattern() {
    const int hole = Hole(0, 0);
    const int row = Row(1);
    return [=, this] {
      return api.CreateRectangularFacePattern({{hole}, {row}}, 1, 2, 0, kPlateCell, 0, alongY).code;
    };
  }

  // A rectangular pattern takes rows as members, but a user-defined one does not.
  Call PlacedRow() {
    const int row = Row(0);
    return [=, this] { return api.CreateUserDefinedFacePattern({row}).code; };
  }

  Call PlacedFacesGivenAMirror() {
    const int placed = Ok(api.CreateUserDefinedFacePattern({Hole(0, 0)}));
    const int mirror = Ok(api.CreateMirror(acrossColumns, {Hole(0, 1)}, {Hole(2, 1)}));
    return [=, this] {
      return api.UserDefinedPatternAddOccurrence(placed, {mirror}, Double4x4()).code;
    };
  }

 protected:
  // Every structure of the session, by kind, with its members side by side or occurrence by
  // occurrence, each list closed by a -1.
  std::vector<int> Structures() {
    // The closing -1 keeps the grouping visible: without it, members {a, b} and {c} would read the
    // same as {a} and {b, c}.
    std::vector<int> all;
    Array<int> objects;
    for (const ObjectType type : kStructureTypes) {
      Ok(api.GetObjectsOfType(type, &objects));
      for (const int structure : objects) {
        all.push_back(structure);
        const bool isMirror = type == ObjectTypeMirror;
        const int lists = isMirror ? 2 : Ok(api.PatternGetOccurrenceCount(structure));
        for (int i = 0; i < lists; ++i) {
          // The sides of a mirror are numbered from 1 and the occurrences of a pattern from 0,
          // hence the i + 1 for mirrors alone.
          const Array<int> members = isMirror ? Ok(api.MirrorGetSide(structure, i + 1))
                                              : Ok(api.PatternGetOccurrence(structure, i));
          all.insert(all.end(), members.begin(), members.end());
          all.push_back(-1);
        }
      }
    }
    return all;
  }
};

#define ROW(name) \
  { #name, &RefusedShapeTest::name }
const Refusal kRefusals[] = {
    ROW(MirrorOfColumns),
    ROW(MirrorOfUnequalSides),
    ROW(MirrorGivenColumns),
    ROW(MirrorOfAnOptionsObject),
    ROW(MirrorGivenItsParent),
    ROW(GridOfMirrors),
    ROW(TurnOfMirrors),
    ROW(PatternOfRowsGivenAMirror),
    ROW(PatternOfRowsGivenTwoInOne),
    ROW(PatternOfRowsGivenItself),
    ROW(GridOfFacesGivenARow),
    ROW(FacesAndARowInOnePattern),
    ROW(PlacedRow),
    ROW(PlacedFacesGivenAMirror),
};
#undef ROW

// Whether or not its arguments are checked, the call is refused and changes no structure; what the
// session holds still loads as an equal.
TEST_P(RefusedShapeTest, IsRefusedAndChangesNothing) {
  const auto& [refusal, checked] = GetParam();
  // The set-up comes before the checking is switched, so it runs the same way for both settings.
  // It also comes before the list is taken, so any difference found later is due to the refused
  // call alone.
  const Call call = (this->*refusal.attempt)();
  api.SetCheckArguments(checked);
  const std::vector<int> before = Structures();
  EXPECT_EQ(call(), ResultTypeBadInput);
  EXPECT_EQ(Structures(), before);
  // Equal lists do not show everything the session holds, so it is also saved and loaded to catch
  // anything the refused call left behind.
  ExpectLoadsAsAnEqual();
}

// Every refusal runs twice, with argument checking off and on, so the entry points have to refuse
// by themselves too.
INSTANTIATE_TEST_SUITE_P(Shapes, RefusedShapeTest,
                         testing::Combine(testing::ValuesIn(kRefusals), testing::Bool()));

}  // namespace
