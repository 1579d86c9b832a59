// Sheet-metal objects made through the API on real bent sheets: what is refused leaves nothing
// behind, and what is made names the faces it was given.

#include "scenarios/scenario_test.h"
#include "support/engine/sheet_metal.h"

namespace ZELMO {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class SheetMetalScenarioTest : public ScenarioTest {
 protected:
  std::vector<int> Objects(ObjectType type) {
    Array<int> objects;
    Ok(api.GetObjectsOfType(type, &objects));
    return objects.AsVector();
  }

  Array<int> Refs(const std::vector<int>& faces) {
    Array<int> references;
    for (int face : faces) references.Add(Ref(face));
    return references;
  }
};

// The tray's two walls as a contour flange of two columns on one base, and the corner between
// their ends.
class TrayScenarioTest : public SheetMetalScenarioTest {
 protected:
  ZELMOUNIT017::SheetMetalTray tray;
};

TEST_F(TrayScenarioTest, ATrayIsAFlangeOfTwoColumnsAndOneIsNone) {
  const Result<int> single = api.CreateContourFlange(
      {Refs({tray.xWallInside})}, {Refs({tray.xWallTop})}, Refs({tray.baseTop}), true);
  EXPECT_EQ(single.code, ResultTypeBadInput);
  EXPECT_THAT(Objects(ObjectTypeContourFlange), IsEmpty());

  const int flange = Ok(api.CreateContourFlange(
      {Refs({tray.xWallInside}), Refs({tray.yWallInside})},
      {Refs({tray.xWallTop}), Refs({tray.yWallTop})}, Refs({tray.baseTop}), true));
  EXPECT_THAT(Objects(ObjectTypeContourFlange), ElementsAre(flange));
  EXPECT_TRUE(Ok(api.ContourFlangeIsOpen(flange)));
  EXPECT_EQ(Ok(api.ContourFlangeGetColumns(flange)).GetSize(), 2);
}

TEST_F(TrayScenarioTest, ACornerNamesTheEndsOfBothWalls) {
  const int base = Ref(tray.baseTop);
  const int corner = Ok(api.CreateCorner({Array<int>{tray.xWallEnd}}, {Array<int>{tray.yWallEnd}},
                                         base, base, CornerTypeFixedGapSize));
  EXPECT_EQ(Ok(api.CornerGetType(corner)), CornerTypeFixedGapSize);
  Array<Array<int>> side1, side2;
  Ok(api.CornerGetThicknessFaces(corner, side1, side2));
  ASSERT_EQ(side1.GetSize(), 1);
  ASSERT_EQ(side2.GetSize(), 1);
  EXPECT_THAT(side1[0].AsVector(), ElementsAre(tray.xWallEnd));
  EXPECT_THAT(side2[0].AsVector(), ElementsAre(tray.yWallEnd));
}

// The bracket with a slot across its bend.
class SlotScenarioTest : public SheetMetalScenarioTest {
 protected:
  ZELMOUNIT017::SheetMetalSlottedBracket bracket;
};

TEST_F(SlotScenarioTest, AWrapCutSpansTheSlotAndNeedsItsBendsNeutralFactor) {
  EXPECT_EQ(api.ConnectorGetNeutralFactor(bracket.joint).code, ResultTypeNoNeutralFactor);
  Ok(api.ConnectorSetNeutralFactor(bracket.joint, 0.44));
  EXPECT_DOUBLE_EQ(Ok(api.ConnectorGetNeutralFactor(bracket.joint)), 0.44);

  const Array<int> sides =
      Refs({bracket.footSide1, bracket.wallSide1, bracket.footSide2, bracket.wallSide2});
  const int wrapCut = Ok(api.CreateWrapCut(sides));
  EXPECT_EQ(Ok(api.WrapCutGetFaces(wrapCut)).AsVector(), sides.AsVector());
  EXPECT_THAT(Ok(api.ConnectorGetWrapCuts(bracket.joint)).AsVector(), ElementsAre(wrapCut));

  // Faces of one plate span no bend: refused, and nothing is made.
  EXPECT_EQ(api.CreateWrapCut(Refs({bracket.footSide1, bracket.footSide2})).code,
            ResultTypeBadInput);
  EXPECT_THAT(Objects(ObjectTypeWrapCut), ElementsAre(wrapCut));
}

}  // namespace
}  // namespace ZELMO
