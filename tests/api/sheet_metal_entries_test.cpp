// Sheet-metal objects made and read through the API, on parts bent by the real toolkit.

#include <cmath>
#include <functional>
#include <limits>

#include "corvane/geometry.h"
#include "support/engine/api_test.h"
#include "support/engine/sheet_metal.h"

namespace ZELMO {
namespace {

using ZELMOUNIT017::SheetMetalBracket;
using ZELMOUNIT017::SheetMetalChannel;

// Runs sheet-metal calls of the API against a bent bracket and a channel held by the fixture, and
// checks what a call gives as well as the code it refuses with. The tests turn entities of the
// parts into references, create an object from them, read it back, and then hand the same calls
// something of the wrong kind. Ok unwraps a result that has to succeed, while an expected refusal
// is read from the code. Several tests set a mark before they change anything and roll back to it.
// The rolled plate has a fixture of its own, run once unturned and once turned.
class SheetMetalEntriesTest : public ApiTest {
 protected:
  // Gives one reference per entity, in the order given. The order matters, since the tests compare
  // these lists directly with what the getters return.
  Array<int> Refs(const std::vector<int>& entities) {
    Array<int> references;
    for (int entity : entities) references.Add(Ref(entity));
    return references;
  }

  SheetMetalBracket bracket;
  SheetMetalChannel channel;
};

TEST_F(SheetMetalEntriesTest, AWrapCutIsFoundFromItsConnectorAndItsFaces) {
  const Array<int> faces = Refs({bracket.wallTop, bracket.footEnd});
  const int wrapCut = Ok(api.CreateWrapCut(faces));
  EXPECT_EQ(Ok(api.WrapCutGetFaces(wrapCut)), faces);
  // The joint was not an argument of CreateWrapCut, so this link has to be worked out from the two
  // faces.
  EXPECT_EQ(Ok(api.ConnectorGetWrapCuts(bracket.joint)), Array<int>{wrapCut});
  EXPECT_EQ(Ok(api.FaceGetWrapCuts(bracket.footEnd)), Array<int>{wrapCut});
  EXPECT_TRUE(Ok(api.FaceGetWrapCuts(bracket.footTop)).IsEmpty());

  // A layer face is no cut face.
  EXPECT_EQ(api.CreateWrapCut(Refs({bracket.footEnd, bracket.footTop})).code, ResultTypeBadInput);
  // The refused call shares footEnd with the cut that exists, so a half-made second cut would show
  // up in this list.
  EXPECT_EQ(Ok(api.ConnectorGetWrapCuts(bracket.joint)), Array<int>{wrapCut});
}

TEST_F(SheetMetalEntriesTest, AContourFlangeReadsBackItsGridAndRollsBack) {
  const int before = Ok(api.CreateMark());
  // Columns and tops run in step: entry 0 of each belongs to the left wall, entry 1 to the right.
  const Array<Array<int>> columns{Refs({channel.leftInside}), Refs({channel.rightInside})};
  const Array<Array<int>> tops{Refs({channel.leftTop}), Refs({channel.rightTop})};
  const Array<int> base = Refs({channel.baseTop});
  const int flange = Ok(api.CreateContourFlange(columns, tops, base, true));
  EXPECT_EQ(Ok(api.ContourFlangeGetColumns(flange)), columns);
  EXPECT_EQ(Ok(api.ContourFlangeGetTopRowThicknessFaces(flange)), tops);
  EXPECT_EQ(Ok(api.ContourFlangeGetBaseFaces(flange)), base);
  EXPECT_TRUE(Ok(api.ContourFlangeIsOpen(flange)));
  // Every column is checked, the last too.
  EXPECT_EQ(api.ValidateContourFlange(columns, tops, base, true).code, ResultTypeOk);
  // The first column stays good and only the last is spoilt, so a check that stops after the first
  // column would let these through. The spoilt entry is first a reference to a face that is not on
  // the channel, then a flange where a face reference is due.
  for (const bool open : {true, false}) {
    EXPECT_EQ(api.ValidateContourFlange({columns[0], {Ref(top)}}, tops, base, open).code,
              ResultTypeBadInput);
    EXPECT_EQ(api.ValidateContourFlange({columns[0], {flange}}, tops, base, open).code,
              ResultTypeBadInput);
  }
  // One column is no contour flange.
  api.SetCheckArguments(false);
  // With argument checking off the creation itself has to refuse. Only success is ruled out here;
  // which failure code comes back is left open.
  EXPECT_NE(api.CreateContourFlange({columns[0]}, {tops[0]}, base, true).code, ResultTypeOk);

  // The mark is older than the flange, so rolling back removes it, and its tag is then refused
  // like any other that names no flange.
  Ok(api.RollToMark(before));
  EXPECT_EQ(api.ContourFlangeGetColumns(flange).code, ResultTypeBadInput);
}

// Objects are related to a flange only before it has columns, on one of its base faces. A flange is
// made with its columns and loses its base faces with them, so every flange fails one of the two,
// whatever the base face argument names.
TEST_F(SheetMetalEntriesTest, RelatingToAContourFlangeNeedsAFlangeWithoutColumnsOnItsOwnBase) {
  const Array<Array<int>> columns{Refs({channel.leftInside}), Refs({channel.rightInside})};
  const Array<Array<int>> tops{Refs({channel.leftTop}), Refs({channel.rightTop})};
  const int base = Ref(channel.baseTop);
  const int flange = Ok(api.CreateContourFlange(columns, tops, {base}, true));
  struct Row {
    const char* what;
    int baseFace;
  };
  const Row rows[] = {
      {"its own base face", base},
      {"a thickness face of a wall", tops[0][0]},
      {"no tag", 0},
      {"a face, not its reference", channel.baseTop},
      {"the flange itself", flange},
  };
  // Only the base face varies between calls. The flange and the thickness face stay the same, so a
  // different code in the second loop can only come from what happened to the flange in between.
  const auto relate = [&](int baseFace) {
    return api.ValidateRelateContourFlange(flange, baseFace, {}, {tops[0][0]}).code;
  };
  // While the flange has columns the base face argument makes no difference: even a zero tag gives
  // the same code as the right base.
  for (const Row& row : rows) EXPECT_EQ(relate(row.baseFace), ResultTypeNotSupported) << row.what;

  // Losing a wall dissolves the flange: no columns, and no base faces either.
  Ok(api.DestroyObject(columns[0][0]));
  // The loop below expects the code of a flange without columns, so there is no point in going on
  // if they are still there.
  ASSERT_TRUE(Ok(api.ContourFlangeGetColumns(flange)).IsEmpty());
  // The flange now has no columns but has no base faces left either, so even the reference that
  // was its base no longer matches.
  for (const Row& row : rows) EXPECT_EQ(relate(row.baseFace), ResultTypeBadReference) << row.what;

  // Here the first argument is a face reference and no flange at all, which gives a third code,
  // apart from the two above.
  EXPECT_EQ(api.ValidateRelateContourFlange(base, base, {}, {}).code, ResultTypeBadInput);
}

// An object that has lost a face it cannot do without stays in the session, emptied, and a snapshot
// of the session must bring it back as it is.
TEST_F(SheetMetalEntriesTest, AnObjectEmptiedByALostFaceComesBackFromASnapshot) {
  struct Row {
    const char* what;
    // Kept as a function so that the object is made inside the loop, after that row's mark. Made
    // along with the table, all the objects would sit in the session together, the two flanges
    // among them, and the count of one per kind would fail.
    std::function<int()> makeAndEmpty;  // Gives the emptied object.
  };
  const Row rows[] = {
      {"a contour flange that lost a wall",
       [&] {
         const Array<Array<int>> columns{Refs({channel.leftInside}), Refs({channel.rightInside})};
         const int flange = Ok(
             api.CreateContourFlange(columns, {Refs({channel.leftTop}), Refs({channel.rightTop})},
                                     Refs({channel.baseTop}), true));
         // What is destroyed is the reference to the right wall's inside face; the flange then
         // empties itself and keeps its tag.
         Ok(api.DestroyObject(columns[1][0]));
         return flange;
       }},
      {"a contour flange that lost its base face",
       [&] {
         const Array<int> base = Refs({channel.baseTop});
         // This flange has no thickness faces. The list still needs one entry per column, so it
         // holds two empty lists and is not itself empty.
         const int flange = Ok(api.CreateContourFlange(
             {Refs({channel.leftInside}), Refs({channel.rightInside})}, {{}, {}}, base, false));
         Ok(api.DestroyObject(base[0]));
         return flange;
       }},
      {"a corner that lost its base face",
       [&] {
         const int base = Ref(channel.baseTop);
         // One base reference serves both sides of the corner, so destroying it once takes the
         // base from both.
         const int corner = Ok(api.CreateCorner({{channel.leftTop}}, {{channel.rightTop}}, base,
                                                base, CornerTypeFixedGapSize));
         Ok(api.DestroyObject(base));
         return corner;
       }},
      {"a wrap cut that lost a face",
       [&] {
         const Array<int> faces = Refs({bracket.wallTop, bracket.footEnd});
         const int wrapCut = Ok(api.CreateWrapCut(faces));
         Ok(api.DestroyObject(faces[0]));
         return wrapCut;
       }},
      {"a bend construction that lost its cylinders",
       [&] {
         const int bend = Ok(api.CreateBendConstruction(bracket.joint));
         // A bend construction has two cylinders, an inner and an outer. Each is asked for and
         // destroyed in turn, so that neither is left.
         Ok(api.DestroyObject(Ok(api.BendConstructionGetGeometry(bend, true))));
         Ok(api.DestroyObject(Ok(api.BendConstructionGetGeometry(bend, false))));
         return bend;
       }},
      {"a plate construction that lost its heal plane",
       [&] {
         const int plate = Ok(api.CreatePlateConstruction(bracket.foot));
         // The getter gives the plane for this joint, and destroying what it returned takes the
         // plane from the construction.
         Ok(api.DestroyObject(Ok(api.PlateConstructionGetHealPlane(plate, bracket.joint))));
         return plate;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const int mark = Ok(api.CreateMark());
    const int emptied = row.makeAndEmpty();
    SnapshotRepresentation snapshot;
    ASSERT_TRUE(Ok(api.GetSnapshot(snapshot)));
    const Result<Interface*> loaded = CreateInteractionFromSnapshot(snapshot);
    EXPECT_EQ(loaded.code, ResultTypeOk);
    // A failed load is reported but does not end the test, so the rollback below still runs and
    // the next row starts from a clean session.
    if (loaded.code == ResultTypeOk) {
      Interface& copy = *loaded.value;
      EXPECT_EQ(
          Unit::InteractionCompare(api.GetTag(), copy.GetTag(), InteractionCompareTypeAll).code,
          ResultTypeOk)
          << StaticData::GetComparisonError();
      // Tags are new in the copy; the object is known by its kind.
      const ObjectType type = Ok(api.GetObjectType(emptied));
      Array<int> saved, read;
      EXPECT_EQ(Ok(copy.GetObjectsOfType(type, &read)), Ok(api.GetObjectsOfType(type, &saved)));
      // Equal counts alone would also hold if both sessions had none, so the copy must hold
      // exactly one object of the kind.
      EXPECT_EQ(read.GetSize(), 1);
      Ok(copy.Destroy());
    }
    Ok(api.RollToMark(mark));
  }
}

TEST_F(SheetMetalEntriesTest, ACornerKeepsTheThicknessFacesOfItsSides) {
  const int base = Ref(channel.baseTop);
  // The thickness faces are given as the faces themselves, while both base arguments are
  // references. The same face given directly as a base is refused further down.
  const int corner = Ok(api.CreateCorner({{channel.leftTop}}, {{channel.rightTop}}, base, base,
                                         CornerTypeFixedGapSize));
  EXPECT_EQ(Ok(api.CornerGetType(corner)), CornerTypeFixedGapSize);
  Array<Array<int>> side1;
  Array<Array<int>> side2;
  Ok(api.CornerGetThicknessFaces(corner, side1, side2));
  // The faces come back as they went in, one inner list per group, and the two sides are not
  // swapped.
  EXPECT_EQ(side1, (Array<Array<int>>{{channel.leftTop}}));
  EXPECT_EQ(side2, (Array<Array<int>>{{channel.rightTop}}));
  EXPECT_EQ(api.CreateCorner({{channel.leftTop}}, {{channel.rightTop}}, channel.baseTop, base,
                             CornerTypeFixedGapSize)
                .code,
            ResultTypeBadInput);
  EXPECT_EQ(api.CornerGetType(base).code, ResultTypeBadInput);
}

TEST_F(SheetMetalEntriesTest, ACornersGapAndOverlapAreSetRefusedAndUndone) {
  const int base = Ref(channel.baseTop);
  const int corner = Ok(api.CreateCorner({{channel.leftTop}}, {{channel.rightTop}}, base, base,
                                         CornerTypeFixedGapSizeWithOverlap));
  const double firstGap = Ok(api.CornerGetGapSize(corner));
  // A new corner starts with a gap of ten times the modelling tolerance. The expected value is
  // computed from the session's own tolerance, so the test holds whatever that is.
  EXPECT_DOUBLE_EQ(firstGap, 10 * Ok(api.GetModellingTolerance()));
  EXPECT_DOUBLE_EQ(Ok(api.CornerGetOverlapRatio(corner)), 0);

  // Set after the corner is made, so rolling back undoes the two values and keeps the corner.
  const int mark = Ok(api.CreateMark());
  Ok(api.CornerSetGapSize(corner, 0.5));
  Ok(api.CornerSetOverlapRatio(corner, 0.25));
  // NaN needs its own case because every ordered comparison with it is false: a check written as
  // gap < 0 would let it pass.
  for (const double gap :
       {-0.1, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(api.CornerSetGapSize(corner, gap).code, ResultTypeBadInput) << gap;
  }
  EXPECT_EQ(api.CornerSetOverlapRatio(corner, std::numeric_limits<double>::infinity()).code,
            ResultTypeBadInput);
  // The refused calls must leave the last accepted values, 0.5 and 0.25, and not a partly stored
  // one.
  EXPECT_DOUBLE_EQ(Ok(api.CornerGetGapSize(corner)), 0.5);
  EXPECT_DOUBLE_EQ(Ok(api.CornerGetOverlapRatio(corner)), 0.25);
  EXPECT_EQ(api.CornerSetGapSize(base, 0.5).code, ResultTypeBadInput);

  Ok(api.RollToMark(mark));
  EXPECT_DOUBLE_EQ(Ok(api.CornerGetGapSize(corner)), firstGap);
  EXPECT_DOUBLE_EQ(Ok(api.CornerGetOverlapRatio(corner)), 0);
}

TEST_F(SheetMetalEntriesTest, ConstructionsOfABendAndAPlateMakeTheirGeometryOnce) {
  const int bend = Ok(api.CreateBendConstruction(bracket.joint));
  // A second request for the same joint gives the construction that exists. A new one each time
  // would leave several for one bend.
  EXPECT_EQ(Ok(api.CreateBendConstruction(bracket.joint)), bend);
  const int inner = Ok(api.BendConstructionGetGeometry(bend, true));
  const int outer = Ok(api.BendConstructionGetGeometry(bend, false));
  EXPECT_NE(inner, 0);
  EXPECT_NE(outer, inner);
  EXPECT_EQ(Ok(api.BendConstructionGetGeometry(bend, true)), inner);
  EXPECT_EQ(api.CreateBendConstruction(bracket.footTop).code, ResultTypeBadInput);

  const int plate = Ok(api.CreatePlateConstruction(bracket.foot));
  const int heal = Ok(api.PlateConstructionGetHealPlane(plate, bracket.joint));
  EXPECT_NE(heal, 0);
  EXPECT_EQ(Ok(api.PlateConstructionGetHealPlane(plate, bracket.joint)), heal);
  // The plane was asked for twice by now, yet the list holds it once.
  EXPECT_EQ(Ok(api.PlateConstructionGetHealPlanes(plate)), Array<int>{heal});
  EXPECT_EQ(api.CreatePlateConstruction(bracket.joint).code, ResultTypeBadInput);
}

// Where a flat plate runs on into a rolled one without a bend, each plate's heal plane at the joint
// is the plane on which they meet, x = 20 through the roll's axis; the two face opposite ways, each
// along its own plate. So it is upright and turned about a skew axis.
class RolledPlateHealPlaneTest : public ApiTest, public testing::WithParamInterface<bool> {
 protected:
  // How far the point lies along x from the origin, both given unturned.
  double AlongX(const SLB_vector_s& point) const {
    const SLB_vector_s x = rolled.Placed({1, 0, 0});
    const SLB_vector_s origin = rolled.Placed({0, 0, 0});
    return (point.x - origin.x) * x.x + (point.y - origin.y) * x.y + (point.z - origin.z) * x.z;
  }
  // Subtracting the placed origin leaves the direction of the part's own x axis. For a unit
  // direction the result is the cosine of the angle between them, so 1 or -1 means parallel.
  double DirectionAlongX(const SLB_vector_s& direction) const {
    const SLB_vector_s x = rolled.Placed({1, 0, 0});
    const SLB_vector_s origin = rolled.Placed({0, 0, 0});
    return direction.x * (x.x - origin.x) + direction.y * (x.y - origin.y) +
           direction.z * (x.z - origin.z);
  }

  // Base classes are constructed before members, so the constructor of ApiTest has run by the time
  // this part is built.
  const ZELMOUNIT017::SheetMetalRolledPlate rolled{GetParam()};
};

TEST_P(RolledPlateHealPlaneTest, BothPlatesHealOnThePlaneWhereTheyMeet) {
  std::vector<double> normals;
  for (const int plate : {rolled.flat, rolled.roll}) {
    SCOPED_TRACE(plate);
    const int heal =
        Ok(api.PlateConstructionGetHealPlane(Ok(api.CreatePlateConstruction(plate)), rolled.joint));
    SLB_PLANE_sf_s form;
    ASSERT_EQ(SLB_PLANE_ask(Ok(api.ReferenceGetEntity(heal)), &form), SLB_ERROR_none_c);
    // Either sign is accepted here, as each plate's normal points its own way. The signs are
    // compared after the loop.
    EXPECT_NEAR(std::abs(DirectionAlongX(form.basis.axis)), 1, 1e-9);
    EXPECT_NEAR(AlongX(form.basis.location), ZELMOUNIT017::SheetMetalRolledPlate::kFlatEnd, 1e-9);
    normals.push_back(DirectionAlongX(form.basis.axis));
  }
  ASSERT_EQ(normals.size(), 2u);
  // Both values are already known to be 1 or -1, so this demands opposite signs: 1 and -1 pass,
  // while 1 and 1 would compare 1 with -1 and fail.
  EXPECT_NEAR(normals[0], -normals[1], 1e-9);
}

INSTANTIATE_TEST_SUITE_P(UprightAndTurned, RolledPlateHealPlaneTest, testing::Bool());

TEST_F(SheetMetalEntriesTest, AConnectorKeepsTheNeutralFactorItIsGiven) {
  // A connector without a factor has its own code, so a caller can tell it from a tag that is no
  // connector, which gives ResultTypeBadInput below.
  EXPECT_EQ(api.ConnectorGetNeutralFactor(bracket.joint).code, ResultTypeNoNeutralFactor);
  Ok(api.ConnectorSetNeutralFactor(bracket.joint, 0.4));
  // Compared exactly, because the factor is handed back as it was set and not computed.
  EXPECT_EQ(Ok(api.ConnectorGetNeutralFactor(bracket.joint)), 0.4);
  // The operation's factor is a separate value, which setting the connector's own does not touch.
  EXPECT_EQ(Ok(api.ConnectorGetOperationNeutralFactor(bracket.joint)), 0.0);
  const Result<double> face = api.ConnectorGetNeutralFactor(bracket.footTop);
  EXPECT_EQ(face.code, ResultTypeBadInput);
  EXPECT_EQ(face.value, 0.0);
  EXPECT_EQ(api.ConnectorSetNeutralFactor(bracket.footTop, 0.4).code, ResultTypeBadInput);
}

}  // namespace
}  // namespace ZELMO
