/*
 * Runs the pattern search on holes drilled in a real plate, then tries its parts one at a time on
 * records built without a solid: alignment, division, choice between patterns, signatures,
 * grouping and growth on a lattice. A pattern names its occurrences by their place in the feature
 * list, with a negative entry for an empty place, and most checks read those indices. Fixtures own
 * the features and pass raw pointers to them, so the owners have to outlive each search. Pieces,
 * indicators and pattern features handed back to a test are deleted by that test, while the
 * patterns of a full search stay with the finder.
 */
#include "features/patterns/feature_pattern_finder.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "features/clones/clone_feature_data_unit.h"
#include "features/hole_feature_data_unit.h"
#include "features/patterns/pattern_data_unit.h"
#include "features/patterns/pattern_feature_data_unit.h"
#include "features/patterns/pattern_indicator.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

constexpr double kThickness = 5;
// Less than the thickness, so the holes stay blind. Their walls run from z = 2 to z = 5, which is
// why Drill can look for them at z = 4.
constexpr double kDepth = 3;

// Blind holes drilled into the top of a 100 x 100 plate, recorded as the hole finder records
// them: the origin on the top face, the axis into the material, the top face as the one under.
class FeaturePatternFinderTest : public SessionTest {
 protected:
  struct Hole {
    double x, y, radius;
  };

  // Cuts all the holes before it looks up any face, because each cut assigns plate anew and the
  // tags have to belong to the finished solid. Feature i is then hole i of the list, which is what
  // the expected indices in the tests refer to.
  void Drill(const std::vector<Hole>& holes) {
    for (const Hole& hole : holes) {
      plate = DrillHole(plate, {hole.x, hole.y, kThickness}, hole.radius, kDepth);
    }
    // A point near the corner, clear of the holes that the tests drill, so it lies on the top face
    // and not over an opening.
    const Tag top = FaceAt(plate, {0.5, 0.5, kThickness});
    for (const Hole& hole : holes) {
      // One radius from the axis along x and 1 below the top: for a hole at (30, 50) of radius 2
      // this is (32, 50, 4).
      const Tag wall = FaceAt(plate, {hole.x + hole.radius, hole.y, kThickness - 1});
      HoleSignatureUnit signature({HoleSignatureComponentUnit(
          HoleSignatureComponentTypeCylinder, kDepth, hole.radius, 0, 0, {wall}, kDepth, true)});
      records.push_back(std::make_unique<HoleFeatureDataUnit>(
          HoleFeatureTypeBlind, Vec(hole.x, hole.y, kThickness), Dir(0, 0, -1), Dir(1, 0, 0),
          FeatureDataUnit::Tags{top}, FeatureDataUnit::Tags{wall}, 0, std::move(signature), 0, 0,
          Vec(), 0));
      // The raw pointer stays valid while records grows, since the vector moves its unique
      // pointers and not the holes themselves.
      features.push_back(records.back().get());
    }
  }

  // Reads features anew on each call, so a test can shorten the list or change an option of the
  // finder and search again.
  std::size_t Find() {
    return finder.FindPatterns(features, PatternGroupTypeAll,
                               FeaturePatternFinder::PatternIndicatorTypeAll);
  }

  // Drops the negative entries that mark empty places and keeps the rest in the order of the
  // pattern. Tests that do not care about the direction of a row sort the result or compare it
  // unordered.
  std::vector<int> Present(const PatternDataUnit& pattern) const {
    std::vector<int> present;
    for (int index : pattern.GetIndices()) {
      if (index >= 0) present.push_back(index);
    }
    return present;
  }

  SLB_tag plate = MakeBlock(100, 100, kThickness);
  // Owns the holes that features points to. Taking an entry off features leaves its hole alive
  // here.
  std::vector<std::unique_ptr<HoleFeatureDataUnit>> records;
  FeaturePatternFinder::Features features;
  FeaturePatternFinder finder{session};
};

TEST_F(FeaturePatternFinderTest, HolesInARowMakeOneLinearPatternOfTheirSpacing) {
  Drill({{30, 50, 2}, {10, 50, 2}, {40, 50, 2}, {20, 50, 2}});
  ASSERT_EQ(Find(), 1u);
  const auto& pattern =
      static_cast<const RectangularPatternDataUnit&>(*finder.GetFoundPatterns()[0]);
  EXPECT_EQ(pattern.GetPatternShape(), PatternShapeLinear);
  EXPECT_EQ(pattern.GetXCount(), 4);
  EXPECT_NEAR(pattern.GetXSpacing(), 10, 1e-9);
  EXPECT_TRUE(pattern.GetXDirection().IsParallel(Dir::XAxis()));
  // Occurrences in order along the row, named by their place in the input.
  const std::vector<int> forward{1, 3, 0, 2};
  // By x the row reads 10, 20, 30, 40, which are the inputs 1, 3, 0 and 2. A row may run either
  // way, so the reverse order is accepted too.
  std::vector<int> backward(forward.rbegin(), forward.rend());
  EXPECT_TRUE(pattern.GetIndices() == forward || pattern.GetIndices() == backward);
  // Empty although all four holes lie in the pattern, so this list is not the list of a pattern's
  // members.
  EXPECT_TRUE(finder.GetUsedFeatures().empty());
}

TEST_F(FeaturePatternFinderTest, HolesOnACircleMakeAFullCircularPatternAboutItsCentre) {
  std::vector<Hole> holes;
  for (int k = 0; k < 6; ++k) {
    const double angle = k * std::numbers::pi / 3;
    holes.push_back({50 + 20 * std::cos(angle), 50 + 20 * std::sin(angle), 2});
  }
  Drill(holes);
  ASSERT_EQ(Find(), 1u);
  ASSERT_EQ(finder.GetFoundPatterns()[0]->GetType(), PatternDataTypeCircular);
  const auto& circle = static_cast<const CircularPatternDataUnit&>(*finder.GetFoundPatterns()[0]);
  EXPECT_EQ(circle.GetPatternShape(), PatternShapeCircular);
  EXPECT_EQ(circle.GetCount(), 6);
  // Angular spacings are in radians: a full turn over six holes is pi / 3.
  EXPECT_NEAR(circle.GetSpacing(), std::numbers::pi / 3, 1e-9);
  EXPECT_NEAR(circle.GetRadius(), 20, 1e-9);
  EXPECT_TRUE(circle.GetCentre().IsCoincident(Vec(50, 50, kThickness)));
  EXPECT_TRUE(circle.GetAxisDirection().IsParallel(Dir::ZAxis()));
  EXPECT_EQ(circle.GetCircularPatternSpacingType(), CircularPatternSpacingTypeFullCircle);
  EXPECT_THAT(Present(circle), UnorderedElementsAre(0, 1, 2, 3, 4, 5));
  // Each occurrence is the one before turned by the spacing about the axis.
  const auto& order = circle.GetIndices();
  const Vec centre = circle.GetCentre();
  // The circle is full, so no entry is negative and each can index features directly. The loop
  // ends one short of the last entry because it looks at k + 1; the closing step from the last
  // hole to the first is not compared.
  for (std::size_t k = 0; k + 1 < order.size(); ++k) {
    Rot turn;
    turn.SetAxisAngle(circle.GetAxisDirection(), circle.GetSpacing());
    const Vec next = centre + turn * (features[order[k]]->GetOrigin() - centre);
    EXPECT_TRUE(next.IsCoincident(features[order[k + 1]]->GetOrigin())) << k;
  }
}

TEST_F(FeaturePatternFinderTest, AGridOfHolesMakesOneRectangularPatternAndNoRows) {
  Drill({{10, 10, 2}, {20, 10, 2}, {30, 10, 2}, {10, 20, 2}, {20, 20, 2}, {30, 20, 2}});
  ASSERT_EQ(Find(), 1u);
  const auto& grid = static_cast<const RectangularPatternDataUnit&>(*finder.GetFoundPatterns()[0]);
  EXPECT_EQ(grid.GetPatternShape(), PatternShapeRectangular);
  // Either direction may be taken as x, so 3 x 2 and 2 x 3 both pass. The product and the smaller
  // count together pin the shape down: 1 x 6 would have the right product but a smaller count of
  // 1.
  EXPECT_EQ(grid.GetXCount() * grid.GetYCount(), 6);
  EXPECT_EQ(std::min(grid.GetXCount(), grid.GetYCount()), 2);
  EXPECT_NEAR(grid.GetXSpacing(), 10, 1e-9);
  EXPECT_NEAR(grid.GetYSpacing(), 10, 1e-9);
  EXPECT_THAT(Present(grid), UnorderedElementsAre(0, 1, 2, 3, 4, 5));
  // The cells lie where the grid puts them.
  for (int j = 0; j < grid.GetYCount(); ++j) {
    for (int i = 0; i < grid.GetXCount(); ++i) {
      const Vec expected = grid.GetOrigin() + Vec(grid.GetXDirection()) * (i * 10.0) +
                           Vec(grid.GetYDirection()) * (j * 10.0);
      // Cells are stored row by row along x. In a 3 x 2 grid, cell (2, 1) is entry 1 * 3 + 2 = 5.
      const int index = grid.GetIndices()[j * grid.GetXCount() + i];
      EXPECT_TRUE(features[index]->GetOrigin().IsCoincident(expected)) << i << "," << j;
    }
  }
}

TEST_F(FeaturePatternFinderTest, ASquareOfHolesIsAlsoReadAsFourQuarterTurns) {
  Drill({{30, 30, 2}, {50, 30, 2}, {30, 50, 2}, {50, 50, 2}});
  ASSERT_EQ(Find(), 2u);
  const auto& patterns = finder.GetFoundPatterns();
  // Both types are asserted before the cast below, which does no check of its own. The grid comes
  // first in the list and the circle second.
  ASSERT_EQ(patterns[0]->GetType(), PatternDataTypeRectangular);
  ASSERT_EQ(patterns[1]->GetType(), PatternDataTypeCircular);
  const auto& circle = static_cast<const CircularPatternDataUnit&>(*patterns[1]);
  EXPECT_EQ(circle.GetCount(), 4);
  EXPECT_NEAR(circle.GetSpacing(), std::numbers::pi / 2, 1e-12);
  // Half the diagonal of a square of side 20: 20 * sqrt(2) / 2, about 14.14.
  EXPECT_NEAR(circle.GetRadius(), 10 * std::sqrt(2.0), 1e-9);
  EXPECT_TRUE(circle.GetCentre().IsCoincident(Vec(40, 40, kThickness)));
  // Along the sides of the square: neighbours in the list are one side apart.
  const auto& order = circle.GetIndices();
  // The modulus closes the ring, so the last hole is compared with the first as well. An order
  // that jumped across the square would show a distance of about 28.28 in place of 20.
  for (std::size_t k = 0; k < order.size(); ++k) {
    const Vec a = features[order[k]]->GetOrigin();
    const Vec b = features[order[(k + 1) % order.size()]]->GetOrigin();
    EXPECT_NEAR((a - b).Length(), 20, 1e-9) << k;
  }
}

TEST_F(FeaturePatternFinderTest, HolesOfDifferentSizesNeverShareAPattern) {
  // The two sizes stand at the same x values, on y = 20 and y = 60. By position alone the six
  // holes would make a 3 x 2 grid, so only the radius keeps them apart.
  Drill({{10, 20, 2}, {10, 60, 3}, {20, 20, 2}, {20, 60, 3}, {30, 20, 2}, {30, 60, 3}});
  ASSERT_EQ(Find(), 2u);
  std::vector<std::vector<int>> present;
  for (const PatternDataUnit* pattern : finder.GetFoundPatterns()) {
    EXPECT_EQ(pattern->GetPatternShape(), PatternShapeLinear);
    auto own = Present(*pattern);
    // Sorted because a row may run in either direction; the rows themselves may also come in
    // either order, hence the unordered comparison below.
    std::sort(own.begin(), own.end());
    present.push_back(own);
  }
  EXPECT_THAT(present, UnorderedElementsAre(ElementsAre(0, 2, 4), ElementsAre(1, 3, 5)));
}

TEST_F(FeaturePatternFinderTest, ASecondFindReplacesTheFirstFindsPatterns) {
  Drill({{10, 50, 2}, {20, 50, 2}, {30, 50, 2}});
  ASSERT_EQ(Find(), 1u);
  // Two holes are left, too few for a row. The search has to return zero and also empty the list
  // that still held the first result.
  features.pop_back();
  EXPECT_EQ(Find(), 0u);
  EXPECT_TRUE(finder.GetFoundPatterns().empty());
}

TEST_F(FeaturePatternFinderTest, AlignmentFramesARowByThePlateUnderIt) {
  Drill({{10, 50, 2}, {20, 50, 2}, {30, 50, 2}});
  ASSERT_EQ(Find(), 1u);
  // Copies the list of pointers but not the patterns, so the alignment below works on the finder's
  // own records and row sees the result.
  std::vector<PatternDataUnit*> patterns(finder.GetFoundPatterns());
  std::vector<PatternDataUnit*> none;
  std::vector<PatternFeatureDataUnit*> noFeatures;
  PatternDataUnit::AlignPatterns(none, patterns, noFeatures, features);
  const auto& row = static_cast<const RectangularPatternDataUnit&>(*patterns[0]);
  Dir x, y, z;
  ASSERT_TRUE(row.GetPatternDirections(x, y, z, features));
  // A row by itself fixes one direction only. The normal comes from the top face recorded as the
  // one under each hole.
  EXPECT_TRUE(z.IsParallel(Dir::ZAxis()));
  // The first occurrence is the one the direction of the row starts from.
  const Vec first = features[row.GetIndices().front()]->GetOrigin();
  EXPECT_TRUE(first.IsCoincident(row.GetOrigin()));
  // The row may start at either end, which is hole 0 at x = 10 or hole 2 at x = 30, but not in the
  // middle.
  EXPECT_TRUE(row.GetIndices().front() == 0 || row.GetIndices().front() == 2);
  EXPECT_TRUE(row.GetOrientationIndices().empty());  // Holes carry none.
}

TEST_F(FeaturePatternFinderTest, AGridWithAHoleLeftOutKeepsItsPlaceAsMissing) {
  std::vector<Hole> holes;
  for (double y : {15.0, 30.0, 45.0}) {
    for (double x : {20.0, 40.0, 60.0, 80.0}) {
      // Skips the place at (40, 30), in the second column and second row, so the gap lies inside
      // the grid and does not shorten any of its sides.
      if (x != 40 || y != 30) holes.push_back({x, y, 2});
    }
  }
  Drill(holes);
  ASSERT_EQ(Find(), 1u);
  const auto& grid = static_cast<const RectangularPatternDataUnit&>(*finder.GetFoundPatterns()[0]);
  EXPECT_EQ(grid.GetPatternShape(), PatternShapeRectangular);
  // Eleven holes fill twelve cells: the empty one is counted in the grid and kept as a missing
  // entry.
  EXPECT_EQ(grid.GetXCount() * grid.GetYCount(), 12);
  EXPECT_EQ(grid.GetNumberOfMissingOccurrences(), 1u);
  EXPECT_THAT(Present(grid), UnorderedElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
}

TEST_F(FeaturePatternFinderTest, RowsWithGapsAreOneRowOrItsBlocksWhenDivided) {
  std::vector<Hole> holes;
  for (double x : {5, 10, 15, 35, 40, 45, 65, 70, 75}) holes.push_back({x, 30, 1});
  Drill(holes);
  ASSERT_EQ(Find(), 1u);
  const auto& row = static_cast<const RectangularPatternDataUnit&>(*finder.GetFoundPatterns()[0]);
  EXPECT_EQ(row.GetPatternShape(), PatternShapeLinear);
  // From 5 to 75 in steps of 5 there are 15 places. Nine are drilled, and 20, 25, 30, 50, 55 and
  // 60 stay empty.
  EXPECT_EQ(row.GetIndices().size(), 15u);
  EXPECT_EQ(row.GetNumberOfMissingOccurrences(), 6u);
  EXPECT_NEAR(row.GetXSpacing(), 5, 1e-9);

  // The option takes effect at the next search. From here on row is not read again, because that
  // search replaces the patterns it refers to.
  finder.SetDivideFoundPatternsOption(true);
  ASSERT_EQ(Find(), 3u);
  std::vector<std::vector<int>> blocks;
  for (const PatternDataUnit* block : finder.GetFoundPatterns()) {
    // Each block is a row of its own, without the empty places that parted it from the next.
    EXPECT_EQ(block->GetIndices().size(), 3u);
    auto own = Present(*block);
    std::sort(own.begin(), own.end());
    blocks.push_back(own);
  }
  EXPECT_THAT(blocks, UnorderedElementsAre(ElementsAre(0, 1, 2), ElementsAre(3, 4, 5),
                                           ElementsAre(6, 7, 8)));
}

TEST_F(FeaturePatternFinderTest, PatternsBecomeFeaturesOnlyWhenEveryOneCan) {
  Drill({{10, 50, 2}, {20, 50, 2}, {30, 50, 2}});
  ASSERT_EQ(Find(), 1u);
  std::vector<PatternFeatureDataUnit*> made;
  ASSERT_TRUE(FeaturePatternFinder::PatternDataUnitToFeatureDataUnit(finder.GetFoundPatterns(),
                                                                     features, made));
  ASSERT_EQ(made.size(), 1u);
  // The feature sits at the middle of the row, halfway between x = 10 and x = 30, and not at its
  // first hole.
  EXPECT_TRUE(made[0]->GetOrigin().IsCoincident(Vec(20, 50, kThickness)));
  EXPECT_TRUE(made[0]->GetZAxis().IsParallel(Dir::ZAxis()));  // The plate under the row.
  // A skewed grid gives no feature; the lists would no longer run in step.
  RectangularPatternDataUnit skewed(PatternShapeSkewedRectangular, {0, 1, 2, -1}, 2, 2,
                                    Dir::XAxis(), Dir(1, 1, 0), 10, 10, Vec());
  FeaturePatternFinder::Patterns both{finder.GetFoundPatterns()[0], &skewed};
  std::vector<PatternFeatureDataUnit*> more;
  // The first pattern converts by itself, as shown above, but the skewed one beside it makes the
  // whole call fail. A caller must not pair the output with its patterns after a false answer.
  EXPECT_FALSE(FeaturePatternFinder::PatternDataUnitToFeatureDataUnit(both, features, more));
  for (auto* feature : made) delete feature;
  // Frees whatever the failed call put in the list; if that is nothing, the loop does nothing.
  for (auto* feature : more) delete feature;
}

// ---- The pieces a pattern is made of, apart from any solid

Dir X() { return Dir::XAxis(); }
Dir Y() { return Dir::YAxis(); }

TEST(PatternRecordTest, SimilarityComparesGridsDirectlyOrCrosswise) {
  const RectangularPatternDataUnit a(PatternShapeRectangular, std::vector<int>(6, 0), 2, 3, X(),
                                     Y(), 10, 20, Vec());
  const RectangularPatternDataUnit crosswise(PatternShapeRectangular, std::vector<int>(6, 0), 3, 2,
                                             X(), Y(), 20, 10, Vec());
  const RectangularPatternDataUnit wrongSpacing(PatternShapeRectangular, std::vector<int>(6, 0), 3,
                                                2, X(), Y(), 10, 20, Vec());
  const RectangularPatternDataUnit otherCounts(PatternShapeRectangular, std::vector<int>(12, 0), 2,
                                               6, X(), Y(), 10, 20, Vec());
  const RectangularPatternDataUnit b(PatternShapeRectangular, std::vector<int>(12, 0), 3, 4, X(),
                                     Y(), 10, 20, Vec());
  EXPECT_TRUE(a.IsSimilar(crosswise));
  // The counts 2 x 3 and 3 x 2 agree crosswise, but the spacings 10 and 20 were not swapped with
  // them, so the two grids have different outlines.
  EXPECT_FALSE(a.IsSimilar(wrongSpacing));
  // Both grids have 12 cells and the same spacings, so a comparison of the total number alone
  // would take 2 x 6 and 3 x 4 for the same.
  EXPECT_FALSE(otherCounts.IsSimilar(b));
}

TEST(PatternRecordTest, SpacingLengthIsTheStepOrTheDiameterOfAQuarterTurn) {
  const CircularPatternDataUnit quarter(PatternShapeCircular, {0, 1, 2, 3}, 4, Dir::ZAxis(),
                                        std::numbers::pi / 2, Vec(), 5,
                                        CircularPatternSpacingTypeFullCircle);
  const CircularPatternDataUnit sixth(PatternShapeCircular, {0, 1, 2, 3, 4, 5}, 6, Dir::ZAxis(),
                                      std::numbers::pi / 3, Vec(), 5,
                                      CircularPatternSpacingTypeFullCircle);
  const RectangularPatternDataUnit row(PatternShapeLinear, {0, 1, 2}, 3, 1, X(), X(), 7, 0, Vec());
  // For a quarter turn the length is the diameter, 2 * 5 = 10, and not the arc of 5 * pi / 2,
  // about 7.85.
  EXPECT_DOUBLE_EQ(quarter.GetSpacingLength(), 10);
  // Any finer step shown here uses the arc, radius times angle: 5 * pi / 3 is about 5.24.
  EXPECT_DOUBLE_EQ(sixth.GetSpacingLength(), 5 * std::numbers::pi / 3);
  EXPECT_DOUBLE_EQ(row.GetSpacingLength(), 7);
}

TEST(PatternRecordTest, AGridTurnedOntoItsOtherAxisIsTransposed) {
  // 2 columns, 3 rows; aligning x with the old y axis swaps them.
  RectangularPatternDataUnit grid(PatternShapeRectangular, {0, 1, 2, 3, 4, 5}, 2, 3, X(), Y(), 10,
                                  20, Vec());
  // The new x runs along the old y and the new y against the old x. Counts and spacings have to
  // change places with the directions, and the origin moves to the corner from which both new
  // directions lead into the grid.
  grid.AlignGridWithDirections(Y(), -X());
  EXPECT_EQ(grid.GetXCount(), 3);
  EXPECT_EQ(grid.GetYCount(), 2);
  EXPECT_DOUBLE_EQ(grid.GetXSpacing(), 20);
  EXPECT_TRUE(grid.GetYDirection().IsEqual(-X()));
  // The new origin is the old cell (1, 0), and each cell still lies where the grid says.
  EXPECT_TRUE(grid.GetOrigin().IsCoincident(Vec(10, 0, 0)));
  // The old rows were 0 1, 2 3 and 4 5. The first new row climbs the old second column, giving 1,
  // 3, 5, and the next one climbs the first column, giving 0, 2, 4.
  EXPECT_EQ(grid.GetIndices(), (std::vector<int>{1, 3, 5, 0, 2, 4}));
}

TEST(PatternRecordTest, DebugTextsNameTheLatticeOfPatternsAndIndicators) {
  std::string text;
  const CircularPatternDataUnit circle(PatternShapeCircular, {0, 1, -1, 2}, 4, Dir::ZAxis(),
                                       std::numbers::pi / 2, Vec(1, 2, 3), 5,
                                       CircularPatternSpacingTypeFullCircle);
  circle.ToString(text);
  // Three of four places are filled, since -1 marks a gap. The spacing is held in radians but
  // printed in degrees with three decimals.
  EXPECT_EQ(text, "PatternShapeCircular (3/4) spacing=90.000 center=[1,2,3]");
  const RectangularPatternDataUnit grid(PatternShapeRectangular, {0, 1, 2, -1, 4, 5}, 3, 2, X(),
                                        Y(), 10, 20, Vec(0, 0, 7));
  // The same string is used again, so each call has to overwrite it; text added to the old would
  // fail the comparison.
  grid.ToString(text);
  EXPECT_EQ(text,
            "PatternShapeRectangular 3x2 (5/6) x.sp=10 y.sp=20 xdir=[1,0,0] ydir=[0,1,0] "
            "origin=[0,0,7]");

  RectangularPatternIndicator(Vec(0, 0, 7), X(), Y(), 10, 20).ToString(text);
  EXPECT_EQ(text,
            "Indicator Type: Rectangular\nOrigin: [0, 0, 7]\nX Direction: [1, 0, 0], X Spacing: "
            "10\nY Direction: [0, 1, 0], Y Spacing: 20\n");
  // Unlike the text of a circular pattern, that of an indicator gives the angle in radians: pi / 2
  // prints as 1.5708.
  CircularPatternIndicator(Vec(6, 2, 3), Vec(1, 2, 3), Dir::ZAxis(), std::numbers::pi / 2, 4, 1)
      .ToString(text);
  EXPECT_EQ(text,
            "Indicator Type: Circular\nCircle Origin: [1, 2, 3]\nCircle Direction: [0, 0, 1]\n"
            "Angular Spacing: 1.5708\n");
  // No angle is passed here. The spacing follows from the kind of indicator, three occurrences on
  // a circle: 2 * pi / 3, printed as 2.0944.
  CircularThreeOccWithCenterPatternIndicator(Vec(6, 2, 3), Vec(1, 2, 3), Dir::ZAxis(), 5)
      .ToString(text);
  EXPECT_EQ(text,
            "Indicator Type: CircularThreeOccWithCenter\nOrigin: [1, 2, 3]\nCircle Direction: "
            "[0, 0, 1]\nAngular Spacing: 2.0944\n");
}

// A through hole read from its other end matches a group's first through hole once turned, and
// stays turned; one that matches neither way is turned back.
TEST(PatternSignatureDivisionTest, AThroughHoleJoinsItsGroupTurnedEndForEnd) {
  using Component = HoleSignatureComponentUnit;
  // Records both ends of a through hole 4 long: the entry at origin with face 11 under it, and the
  // far end 4 further along z with face tag 12. Both are needed to turn the hole end for end.
  const auto through = [](std::vector<Component> components, const Vec& origin, const Dir& z) {
    return std::make_unique<HoleFeatureDataUnit>(
        HoleFeatureTypeThrough, origin, z, X(), FeatureDataUnit::Tags{11}, FeatureDataUnit::Tags{},
        0, HoleSignatureUnit(std::move(components)), 0, 0, origin + Vec(z) * 4, 12);
  };
  // A countersink 1 deep over a bore 3 long, and the same hole entered from the bore's end.
  const auto first =
      through({Component(HoleSignatureComponentTypeCone, 1, 0, 0.5, 0, {}, 1, true),
               Component(HoleSignatureComponentTypeCylinder, 4, 2, 0, 0, {}, 3, true)},
              Vec(0, 0, 4), Dir(0, 0, -1));
  // In these components the second argument is the depth reached from the entry and the seventh
  // the component's own length. Here the bore ends at 3 and the cone, 1 long, at 4; in the first
  // hole the cone ends at 1 and the bore, 3 long, at 4.
  const auto reversed =
      through({Component(HoleSignatureComponentTypeCylinder, 3, 2, 0, 0, {}, 3, true),
               Component(HoleSignatureComponentTypeReversedCone, 4, 0, 0.5, 0, {}, 1, true)},
              Vec(10, 0, 0), Dir(0, 0, 1));
  // Differs from the reversed hole in its bore radius, 3 in place of 2, so it fits the group in
  // neither direction.
  const auto wider =
      through({Component(HoleSignatureComponentTypeCylinder, 3, 3, 0, 0, {}, 3, true),
               Component(HoleSignatureComponentTypeReversedCone, 4, 0, 0.5, 0, {}, 1, true)},
              Vec(20, 0, 0), Dir(0, 0, 1));
  FeaturePatternFinder finder(nullptr);
  FeaturePatternFinder::Groups groups;
  finder.TestDivideFeaturesBySignature({first.get(), reversed.get(), wider.get()}, groups);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_THAT(groups[0], ElementsAre(first.get(), reversed.get()));
  EXPECT_THAT(groups[1], ElementsAre(wider.get()));
  EXPECT_TRUE(reversed->GetZAxis().IsEqual(Dir(0, 0, -1)));
  // The entry moved to the far end: from (10, 0, 0) by 4 along the old axis to (10, 0, 4), with
  // the axis reversed to match.
  EXPECT_TRUE(reversed->GetOrigin().IsCoincident(Vec(10, 0, 4)));
  EXPECT_TRUE(wider->GetZAxis().IsEqual(Dir(0, 0, 1)));
  // The face under the entry has to be restored together with the axis; a hole turned back only in
  // part would be recorded at the wrong end.
  EXPECT_EQ(wider->GetUnder(), 11);
}

// Rows of three square pockets, each row a quarter turn on from the one before about the z axis:
// the four x directions of every pocket start from its row's own turn.
class CloneRowsOnACircleTest : public testing::Test {
 protected:
  // Builds nine clones in three rows. The positions are all left at zero, since only the x
  // directions and the indices matter to the orientation test.
  CloneRowsOnACircleTest() {
    for (int row = 0; row < kRows; ++row) {
      std::vector<Dir> xDirections;
      // Row 0 offers the turns 0, 90, 180 and 270 degrees, row 1 starts at 90 and row 2 at 180.
      // Entry k therefore means a different direction in each row.
      for (int k = 0; k < kTurns; ++k) xDirections.push_back(Turned(X(), row + k));
      for (int k = 0; k < kPerRow; ++k) {
        // The directions, the index lists and the transforms each have kTurns entries and must
        // stay the same length, as they describe the same four orientations.
        clones.push_back(std::make_unique<CloneFeatureDataUnit>(
            std::vector<CloneFeatureDataUnit::FacePair>{}, Vec(), Dir::ZAxis(), xDirections.front(),
            new CloneSignatureUnit(1), xDirections, std::vector<std::vector<int>>(kTurns),
            std::vector<Xform>(kTurns, Xform::Identity())));
        features.push_back(clones.back().get());
      }
      const int first = row * kPerRow;
      // Rows name their clones by place in features: 0 to 2, 3 to 5 and 6 to 8. The clones have to
      // be appended row by row for this to hold.
      rows.push_back(std::make_unique<RectangularPatternDataUnit>(
          PatternShapeLinear, std::vector<int>{first, first + 1, first + 2}, kPerRow, 1, X(), X(),
          10, 0, Vec()));
      patterns.push_back(rows.back().get());
    }
  }

  static Dir Turned(const Dir& d, int quarters) {
    Rot turn;
    turn.SetAxisAngle(Dir::ZAxis(), quarters * std::numbers::pi / 2);
    return turn * d;
  }

  static constexpr int kRows = 3;
  static constexpr int kPerRow = 3;
  static constexpr int kTurns = 4;
  std::vector<std::unique_ptr<CloneFeatureDataUnit>> clones;
  PatternFeatures features;
  std::vector<std::unique_ptr<RectangularPatternDataUnit>> rows;
  std::vector<PatternDataUnit*> patterns;
};

// The first place of the circle of rows is empty: the reference direction stands for the first
// row that is there, so it must not be turned for the place before it.
TEST_F(CloneRowsOnACircleTest, OrientationsOfAPatternOfPatternsStartAtItsFirstPresentRow) {
  // The entries of this circle name rows in patterns and not single clones. Its first place is -1,
  // and rows 0, 1 and 2 follow a quarter turn apart.
  CircularPatternDataUnit circle(PatternShapeCircular, {-1, 0, 1, 2}, 4, Dir::ZAxis(),
                                 std::numbers::pi / 2, Vec(), 20,
                                 CircularPatternSpacingTypeFullCircle);
  std::vector<PatternDataUnit*> outer{&circle};
  std::vector<PatternFeatureDataUnit*> none;
  PatternDataUnit::AlignPatternOfPatternCloneOrientations(outer, patterns, features, none);
  for (const PatternDataUnit* row : patterns) {
    // Row 0 sets the reference X, and each further row expects it one quarter on, which is that
    // row's entry 0. If the empty place were counted as a turn, row 0 would be asked for Y and all
    // entries would be 1.
    EXPECT_EQ(row->GetOrientationIndices(), (std::vector<int>{0, 0, 0}));
  }
}

TEST(PatternRegionTest, AnEmptyColumnDividesAGridIntoItsBlocks) {
  FeaturePatternFinder finder(nullptr);
  finder.SetDivideFoundPatternsOption(true);
  // 5 columns, 3 rows, column 2 empty.
  std::vector<int> indices;
  for (int j = 0; j < 3; ++j) {
    // A filled cell holds its own cell number, so the indices of a piece show directly which cells
    // it took.
    for (int i = 0; i < 5; ++i) indices.push_back(i == 2 ? -1 : j * 5 + i);
  }
  auto* grid = new RectangularPatternDataUnit(PatternShapeRectangular, indices, 5, 3, X(), Y(), 10,
                                              10, Vec());
  FeaturePatternFinder::Patterns pieces;
  ASSERT_TRUE(finder.DivideFoundPattern(grid, pieces));
  // The caller keeps the divided pattern and can delete it before the pieces are read, so they
  // must not refer back to it.
  delete grid;
  ASSERT_EQ(pieces.size(), 2u);
  const auto* second = static_cast<RectangularPatternDataUnit*>(pieces[1]);
  EXPECT_EQ(second->GetXCount(), 2);
  EXPECT_EQ(second->GetYCount(), 3);
  // The second block starts at column 3, so its origin lies 3 * 10 along x from that of the grid.
  EXPECT_TRUE(second->GetOrigin().IsCoincident(Vec(30, 0, 0)));
  EXPECT_EQ(second->GetIndices(), (std::vector<int>{3, 4, 8, 9, 13, 14}));
  for (PatternDataUnit* piece : pieces) delete piece;
}

// Each block is cut down to the rows and columns that hold something before it becomes a piece;
// a block of fewer than three cells is dropped, and an empty band gives nothing.
TEST(PatternRegionTest, BlocksAreCutDownToWhatTheyHoldAndSmallOnesDropped) {
  FeaturePatternFinder finder(nullptr);
  finder.SetDivideFoundPatternsOption(true);
  // 4 columns, 3 rows: row 1 is empty and so is the first cell of row 2.
  RectangularPatternDataUnit grid(PatternShapeRectangular, {0, 1, 2, 3, -1, -1, -1, -1, -1, 4, 5, 6},
                                  4, 3, X(), Y(), 10, 20, Vec());
  FeaturePatternFinder::Patterns pieces;
  ASSERT_TRUE(finder.DivideFoundPattern(&grid, pieces));
  ASSERT_EQ(pieces.size(), 2u);
  const auto* lower = static_cast<RectangularPatternDataUnit*>(pieces[0]);
  const auto* upper = static_cast<RectangularPatternDataUnit*>(pieces[1]);
  EXPECT_EQ(lower->GetIndices(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(upper->GetIndices(), (std::vector<int>{4, 5, 6}));
  for (const RectangularPatternDataUnit* piece : {lower, upper}) {
    // What is left of each block is a single row, so the piece is marked linear although it was
    // cut from a rectangular pattern.
    EXPECT_EQ(piece->GetPatternShape(), PatternShapeLinear);
    EXPECT_EQ(piece->GetYCount(), 1);
  }
  // Row 2 lost its empty first cell, which moves the origin by one column and two rows: (1 * 10, 2
  // * 20).
  EXPECT_TRUE(upper->GetOrigin().IsCoincident(Vec(10, 40, 0)));
  for (PatternDataUnit* piece : pieces) delete piece;

  // Row 0 empty: its band holds nothing. Two cells between empty columns: too few.
  RectangularPatternDataUnit low(PatternShapeRectangular, {-1, -1, -1, 0, 1, 2}, 3, 2, X(), Y(), 10,
                                 20, Vec());
  // The list still holds the two pointers deleted above. The call has to replace them without
  // reading through them, and the size of 1 confirms that nothing was kept.
  ASSERT_TRUE(finder.DivideFoundPattern(&low, pieces));
  ASSERT_EQ(pieces.size(), 1u);
  // The remaining band is row 1, so the origin moves up by one y spacing of 20.
  EXPECT_TRUE(static_cast<RectangularPatternDataUnit*>(pieces[0])->GetOrigin().IsCoincident(
      Vec(0, 20, 0)));
  delete pieces[0];
  RectangularPatternDataUnit row(PatternShapeLinear, {0, 1, -1, 2, -1}, 5, 1, X(), X(), 10, 0,
                                 Vec());
  // The answer is true even though no piece remains. It tells that the pattern was divided, so a
  // caller has to look at the list to learn whether anything came of it. The blocks hold two cells
  // and one.
  EXPECT_TRUE(finder.DivideFoundPattern(&row, pieces));
  EXPECT_TRUE(pieces.empty());
}

TEST(PatternRegionTest, OnlyRectangularAndLinearGridsAreDividedAndOnlyWhenAsked) {
  // In three columns this reads 0 - 1 over 2 - 3, with the middle column empty. The grids thus
  // have a gap at which they could be divided, and a refusal comes from the option or the shape.
  const std::vector<int> gapped = {0, -1, 1, 2, -1, 3};
  RectangularPatternDataUnit grid(PatternShapeRectangular, gapped, 3, 2, X(), Y(), 10, 10, Vec());
  RectangularPatternDataUnit skewed(PatternShapeSkewedRectangular, gapped, 3, 2, X(), Y(), 10, 10,
                                    Vec());
  CircularPatternDataUnit circle(PatternShapeCircular, {0, -1, 1, 2}, 4, Dir::ZAxis(),
                                 std::numbers::pi / 2, Vec(), 20,
                                 CircularPatternSpacingTypeFullCircle);
  FeaturePatternFinder finder(nullptr);
  FeaturePatternFinder::Patterns pieces;
  EXPECT_FALSE(finder.DivideFoundPattern(&grid, pieces));
  // When nothing is divided the list holds the very pattern passed in and not a copy. The caller
  // must not free it as a piece; here it lives on the stack.
  EXPECT_EQ(pieces, (FeaturePatternFinder::Patterns{&grid}));
  finder.SetDivideFoundPatternsOption(true);
  // With the option on, the skewed grid and the circle are still handed back whole, which leaves
  // the shape as the reason.
  for (PatternDataUnit* pattern : std::initializer_list<PatternDataUnit*>{&skewed, &circle}) {
    EXPECT_FALSE(finder.DivideFoundPattern(pattern, pieces));
    EXPECT_EQ(pieces, (FeaturePatternFinder::Patterns{pattern}));
  }
}

TEST(PatternChoiceTest, ARowInsideAChosenGridIsDroppedBeforeTheChoice) {
  FeaturePatternFinder finder(nullptr);
  FeaturePatternFinder::CandidateSets candidates(2);
  candidates[0].patterns = {
      new RectangularPatternDataUnit(PatternShapeLinear, {0, 1, 2}, 3, 1, X(), X(), 10, 0, Vec())};
  // The grid holds features 0 to 8 and so covers the whole row 0, 1, 2 of the other set.
  candidates[1].patterns = {new RectangularPatternDataUnit(
      PatternShapeRectangular, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 3, 3, X(), Y(), 10, 10, Vec())};
  PatternDataUnitsInfo best;
  finder.TestFindBestPatternsInfoArray(candidates, best);
  // The set that held only the row is removed altogether once the row is dropped, so places in
  // candidates change during the call.
  ASSERT_EQ(candidates.size(), 1u);
  ASSERT_EQ(best.patterns.size(), 1u);
  EXPECT_EQ(best.patterns[0]->GetPatternShape(), PatternShapeRectangular);
  EXPECT_EQ(best.coverage, 9u);
  delete best.patterns[0];
}

TEST(PatternChoiceTest, TheNearerSquareWinsBetweenGridsOfEqualCount) {
  const RectangularPatternDataUnit near(PatternShapeRectangular, {0, 1, 2, 3}, 2, 2, X(), Y(), 10,
                                        10, Vec());
  const RectangularPatternDataUnit far(PatternShapeRectangular, {4, 5, 6, 7}, 2, 2, X(), Y(), 10,
                                       30, Vec());
  const CircularPatternDataUnit circle(PatternShapeCircular, {4, 5, 6, 7}, 4, Dir::ZAxis(),
                                       std::numbers::pi / 2, Vec(), 1,
                                       CircularPatternSpacingTypeFullCircle);
  // Left empty, so the answers below have to follow from the patterns alone.
  const PatternDataUnitsInfo::LowestFaceTags tags;
  EXPECT_TRUE(FeaturePatternFinder::IsCurrentPatternDataUnitPreferable(tags, &near, &far));
  // Asked both ways round, so that an answer which ignored the order of the arguments could not
  // pass. Both grids hold four features, but the steps are 10 by 10 in one and 10 by 30 in the
  // other.
  EXPECT_FALSE(FeaturePatternFinder::IsCurrentPatternDataUnitPreferable(tags, &far, &near));
  // The same four features read as a grid or as a circle: the grid is preferred even when it is
  // far from square.
  EXPECT_TRUE(FeaturePatternFinder::IsCurrentPatternDataUnitPreferable(tags, &far, &circle));
  // A value that names none of the shapes gets 999, a number the caller can still compare.
  EXPECT_EQ(FeaturePatternFinder::PatternShapeToInt(static_cast<PatternShape>(9)), 999);
}

TEST(PatternChoiceTest, SharedFeaturesStayWithThePatternOfTheLowerFaceTag) {
  RectangularPatternDataUnit a(PatternShapeLinear, {0, 1, 2}, 3, 1, X(), X(), 10, 0, Vec());
  RectangularPatternDataUnit b(PatternShapeLinear, {2, 3, 4}, 3, 1, X(), X(), 10, 0, Vec());
  const PatternDataUnitsInfo::LowestFaceTags tags{{0, 50}, {1, 60}, {2, 10}, {3, 20}, {4, 30}};
  // Feature 2 is in both rows with tag 10, so it cannot tell them apart. Of the rest, the lowest
  // tag is 50 in a and 20 in b, so b keeps the feature. In a its place becomes -1 and the row
  // keeps its length, which leaves the other entries where they were.
  PatternDataUnitsInfo::EliminateFeatureSharingBetween(a, b, tags);
  EXPECT_EQ(a.GetIndices(), (std::vector<int>{0, 1, -1}));
  EXPECT_EQ(b.GetIndices(), (std::vector<int>{2, 3, 4}));
}

// ---- Signatures of patterns handed on as features, and the groups and lattices of a search

// A blind hole of radius 2 standing on its origin, its axis along `z`; no solid is needed.
std::unique_ptr<HoleFeatureDataUnit> LooseHole(const Vec& origin, const Dir& z,
                                               HoleFeatureType type = HoleFeatureTypeBlind) {
  // The same signature for every loose hole, so in the tests below only the origin and the axis
  // can set two of them apart.
  HoleSignatureUnit signature({HoleSignatureComponentUnit(HoleSignatureComponentTypeCylinder,
                                                          kDepth, 2, 0, 0, {}, kDepth, true)});
  return std::make_unique<HoleFeatureDataUnit>(type, origin, z, X(), FeatureDataUnit::Tags{},
                                               FeatureDataUnit::Tags{}, 0, std::move(signature), 0,
                                               0, Vec(), 0);
}

// Public, so that the table's plain functions can build their signatures.
class PatternSignatureTest : public testing::Test {
 public:
  PatternSignatureTest()
      : hole(LooseHole(Vec(), -Dir::ZAxis())),
        upHole(LooseHole(Vec(), Dir::ZAxis())),
        clone(std::vector<CloneFeatureDataUnit::FacePair>{}, Vec(), -Dir::ZAxis(), X(),
              new CloneSignatureUnit(1), std::vector<Dir>{}, std::vector<std::vector<int>>{},
              std::vector<Xform>{}) {}

  LinearPatternSignatureUnit Row(const FeatureDataUnit* exemplar, double spacing, int count = 4,
                                 const Vec& start = Vec()) const {
    return {PatternDataTypeRectangular, PatternShapeLinear, exemplar, start, spacing, count, X()};
  }
  // Takes the counts before the spacings, while the signature is filled with the spacings before
  // the counts. The two pairs must not be mixed up when this is changed.
  RectangularPatternSignatureUnit Grid(int xCount, int yCount, double xSpacing, double ySpacing,
                                       const Vec& origin = Vec()) const {
    return {PatternDataTypeRectangular,
            PatternShapeRectangular,
            hole.get(),
            origin,
            xSpacing,
            ySpacing,
            xCount,
            yCount,
            X(),
            Y()};
  }
  // The step is always a full turn over the count, 60 degrees for six, also for an open arc. An
  // arc and a full circle made here differ in nothing but the flag.
  CircularPatternSignatureUnit Circle(bool open, int count = 6) const {
    return {PatternDataTypeCircular,      PatternShapeCircular, hole.get(), open, Vec(), 10, count,
            2 * std::numbers::pi / count, Dir::ZAxis(),         X()};
  }
  // A turn about the z axis through the origin, without a shift; the circles built above have
  // their centre there.
  static Xform Turn(double degrees) {
    Rot turn;
    turn.SetAxisAngle(Dir::ZAxis(), degrees * std::numbers::pi / 180);
    return Xform(turn, Vec());
  }
  static Xform Shift(const Vec& by) { return Xform(Xform::Identity().rotation, by); }

  std::unique_ptr<HoleFeatureDataUnit> hole, upHole;
  CloneFeatureDataUnit clone;
};

TEST_F(PatternSignatureTest, AlikePatternsShareKindGridAndExemplar) {
  const struct {
    const char* what;
    bool alike;
    // A plain function pointer, so the table's lambdas capture nothing and are given the fixture
    // as an argument.
    bool (*match)(const PatternSignatureTest&);
  } cases[] = {
      {"rows within tolerance", true,
       [](const auto& t) {
         return t.Row(t.hole.get(), 10).MatchForPatternRecognition(t.Row(t.hole.get(), 10 + 1e-9));
       }},
      {"rows of other spacings", false,
       [](const auto& t) {
         return t.Row(t.hole.get(), 10).MatchForPatternRecognition(t.Row(t.hole.get(), 10.1));
       }},
      {"rows of other counts", false,
       [](const auto& t) {
         return t.Row(t.hole.get(), 10).MatchForPatternRecognition(t.Row(t.hole.get(), 10, 5));
       }},
      {"a row of holes and one of clones", false,
       [](const auto& t) {
         return t.Row(t.hole.get(), 10).MatchForPatternRecognition(t.Row(&t.clone, 10));
       }},
      {"grids read crosswise", true,
       [](const auto& t) {
         // Swapped counts match when the spacings are swapped with them: 3 at 10 by 2 at 20 is 2
         // at 20 by 3 at 10.
         return t.Grid(3, 2, 10, 20).MatchForPatternRecognition(t.Grid(2, 3, 20, 10));
       }},
      {"grids turned without their spacings", false,
       [](const auto& t) {
         return t.Grid(3, 2, 10, 20).MatchForPatternRecognition(t.Grid(2, 3, 10, 20));
       }},
      {"a grid and a row", false,
       [](const auto& t) {
         return t.Grid(3, 2, 10, 20).MatchForPatternRecognition(t.Row(t.hole.get(), 10));
       }},
      {"full circles", true,
       [](const auto& t) { return t.Circle(false).MatchForPatternRecognition(t.Circle(false)); }},
      {"a full circle and an arc", false,
       [](const auto& t) { return t.Circle(false).MatchForPatternRecognition(t.Circle(true)); }},
  };
  for (const auto& c : cases) EXPECT_EQ(c.match(*this), c.alike) << c.what;
}

TEST_F(PatternSignatureTest, AMovedPatternMustFallOnTheOthersGrid) {
  // A closed circle of six matches itself turned by any multiple of its step.
  EXPECT_TRUE(Circle(false).MatchTransformedPatternGrid(Circle(false), Turn(120)));
  // The step is 60 degrees. A turn of 120 is two steps, while 45 falls between two places.
  EXPECT_FALSE(Circle(false).MatchTransformedPatternGrid(Circle(false), Turn(45)));
  // An arc must bring its two ends onto the other's.
  EXPECT_TRUE(Circle(true).MatchTransformedPatternGrid(Circle(true), Turn(0)));
  // One step would carry the six places of a full circle onto each other. The arc's start,
  // however, moves from 0 to 60 degrees and its end from 300 to 0, so its ends no longer lie on
  // those of the other.
  EXPECT_FALSE(Circle(true).MatchTransformedPatternGrid(Circle(true), Turn(60)));
  // A grid's four corners, and a row's ends with its features' axes.
  EXPECT_TRUE(
      Grid(3, 2, 10, 20)
          .MatchTransformedPatternGrid(Grid(3, 2, 10, 20, Vec(0, 50, 0)), Shift(Vec(0, 50, 0))));
  // One short of the distance of 50 between the grids, so each corner misses its counterpart by 1
  // in y.
  EXPECT_FALSE(
      Grid(3, 2, 10, 20)
          .MatchTransformedPatternGrid(Grid(3, 2, 10, 20, Vec(0, 50, 0)), Shift(Vec(0, 49, 0))));
  const Vec along(0, 30, 0);
  EXPECT_TRUE(
      Row(hole.get(), 10).MatchTransformedPatternGrid(Row(hole.get(), 10, 4, along), Shift(along)));
  // The positions agree as in the row before, but the holes point the opposite way, and a row
  // compares axes as well as places.
  EXPECT_FALSE(Row(hole.get(), 10)
                   .MatchTransformedPatternGrid(Row(upHole.get(), 10, 4, along), Shift(along)));
  // Four by one at a spacing of 10 puts the features on the same points as the row. They still do
  // not match, because the signatures are of different kinds.
  EXPECT_FALSE(Row(hole.get(), 10).MatchTransformedPatternGrid(Grid(4, 1, 10, 0), Shift(Vec())));
  // Position tests need no features beyond their coordinates.
  EXPECT_TRUE(CircularPatternSignatureUnit::MatchPositionOnClosedCircularPatternGrid(
      Vec(10, 0, 0), Vec(-5, 5 * std::sqrt(3.0), 0), Turn(0), Vec(), 6));
  // Lists of different lengths do not match, even though the one position on the left occurs on
  // the right.
  EXPECT_FALSE(PatternSignatureUnit::MatchAllPositions({Vec()}, {Vec(), Vec()}, Turn(0)));
}

TEST_F(PatternSignatureTest, APatternFeatureConfirmsOnlyAgainstPatternFeatures) {
  const PatternFeatureDataUnit bare({}, Vec(), Dir::ZAxis(), X(), nullptr);
  const PatternFeatureDataUnit turned({}, Vec(), Dir::ZAxis(), X(),
                                      new CircularPatternSignatureUnit(Circle(false)));
  const PatternFeatureDataUnit other({}, Vec(), Dir::ZAxis(), X(),
                                     new CircularPatternSignatureUnit(Circle(false)));
  // Without a signature of its own there is no grid to compare, so even a turn of 45 degrees is
  // confirmed as long as the other is a pattern feature.
  EXPECT_TRUE(bare.ConfirmOrientation(Turn(45), &other));
  // A hole is not a pattern feature, so it is refused although nothing is turned.
  EXPECT_FALSE(bare.ConfirmOrientation(Turn(0), hole.get()));
  // Six places stand 60 degrees apart, so this turn moves the circle on by one place, while the 30
  // degrees below end halfway between two.
  EXPECT_TRUE(turned.ConfirmOrientation(Turn(60), &other));
  EXPECT_FALSE(turned.ConfirmOrientation(Turn(30), &other));
}

class PatternGroupingTest : public testing::Test {
 protected:
  // Keeps the hole alive in holes and lists it in features, so that places in both agree. The
  // pointer holds until holes is cleared.
  FeatureDataUnit* Add(std::unique_ptr<HoleFeatureDataUnit> hole) {
    holes.push_back(std::move(hole));
    features.push_back(holes.back().get());
    return features.back();
  }
  // A hole drilled towards the z axis from radius 10 at `degrees` about it, at height `z`.
  FeatureDataUnit* Radial(double degrees, double z) {
    const double a = degrees * std::numbers::pi / 180;
    const Vec origin(10 * std::cos(a), 10 * std::sin(a), z);
    // The axis is the origin's radial part reversed, without a z component: a hole at (10, 0, 5)
    // points along -x and meets the z axis at height 5.
    return Add(LooseHole(origin, Dir(-origin.x, -origin.y, 0)));
  }

  FeaturePatternFinder finder{nullptr};
  std::vector<std::unique_ptr<HoleFeatureDataUnit>> holes;
  FeaturePatternFinder::Features features;
};

TEST_F(PatternGroupingTest, RadialHolesGroupByCrossSectionAndDistance) {
  for (int k = 0; k < 6; ++k) Radial(60 * k, 0);
  // The same hole at the same distance of 10 from the axis, so only the height of 5 keeps these
  // three out of the first group.
  for (int k = 0; k < 3; ++k) Radial(30 + 120 * k, 5);
  FeaturePatternFinder::Groups groups;
  ASSERT_EQ(finder.TestGroupFeatures(features, groups, PatternGroupTypeRadial), 2u);
  EXPECT_THAT(groups[0], UnorderedElementsAreArray(features.begin(), features.begin() + 6));
  EXPECT_THAT(groups[1], UnorderedElementsAreArray(features.begin() + 6, features.end()));
}

TEST_F(PatternGroupingTest, CoplanarHolesMustShareTheSenseOfTheirAxes) {
  for (int k = 0; k < 3; ++k) Add(LooseHole(Vec(10 * k, 0, 0), -Dir::ZAxis()));
  for (int k = 0; k < 3; ++k) Add(LooseHole(Vec(10 * k, 20, 0), Dir::ZAxis()));
  Add(LooseHole(Vec(0, 40, 1), -Dir::ZAxis()));  // Off the plane of the first three.
  FeaturePatternFinder::Groups groups;
  // The second three lie in the plane of the first and are parted from them by their axis alone.
  // The seventh hole, at z = 1, is alone in its plane and appears in no group.
  ASSERT_EQ(finder.TestGroupFeatures(features, groups, PatternGroupTypeCoplanar), 2u);
  EXPECT_THAT(groups[0], ElementsAre(features[0], features[1], features[2]));
  EXPECT_THAT(groups[1], ElementsAre(features[3], features[4], features[5]));
}

TEST_F(PatternGroupingTest, RepeatedGeneralGroupsAndThoseOfOtherKindsGo) {
  for (int k = 0; k < 9; ++k) Add(LooseHole(Vec(10 * k, 0, 0), -Dir::ZAxis()));
  const FeaturePatternFinder::Features a(features.begin(), features.begin() + 3);
  const FeaturePatternFinder::Features b(features.begin() + 3, features.begin() + 6);
  const FeaturePatternFinder::Features c(features.begin() + 6, features.end());
  // The same holes in the opposite order count as the same group, so this copy has to go along
  // with the second b.
  FeaturePatternFinder::Features aReversed(a.rbegin(), a.rend());
  FeaturePatternFinder::Groups general{a, b, b, aReversed, c};
  finder.TestEliminateDuplicateGroups(general, {}, {});
  EXPECT_THAT(general, ElementsAre(a, b, c));
  // The group b is now known from one of the other kinds, passed in the last argument, and is
  // therefore taken out of the general ones.
  finder.TestEliminateDuplicateGroups(general, {}, {b});
  EXPECT_THAT(general, ElementsAre(a, c));
}

// Three holes, the middle one at the origin with its two nearest neighbours at distance 10 and at
// the given angle to each other: the circular indicator that the angle suggests, if any.
TEST_F(PatternGroupingTest, TheAngleAtAFeatureSetsTheStepOfItsCircle) {
  // Walking round a circle, the step is 180 degrees less the angle at the middle hole. An angle of
  // 120 gives 60 and six places that close; 100 gives 80, and 360 / 80 = 4.5 becomes five places
  // that do not close. An angle of 180 is a straight line with no circle, and 60 would ask for
  // steps of 120, which are not made here.
  const struct {
    double degrees;
    PatternGroupType groupType;
    bool made;
    double spacingDegrees;
    int count;
    int fullCircle;
  } cases[] = {
      {120, PatternGroupTypeCoplanar, true, 60, 6, 1},
      {100, PatternGroupTypeCoplanar, true, 80, 5, 0},
      {90, PatternGroupTypeCoplanar, false, 0, 0, 0},  // Holes leave squares to the grids.
      {90, PatternGroupTypeGeneral, true, 90, 4, 1},
      {60, PatternGroupTypeCoplanar, false, 0, 0, 0},
      {180, PatternGroupTypeCoplanar, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    holes.clear();
    // Cleared together with holes, because its pointers refer to holes that were just destroyed.
    features.clear();
    const double a = c.degrees * std::numbers::pi / 180;
    Add(LooseHole(Vec(), -Dir::ZAxis()));
    Add(LooseHole(Vec(10, 0, 0), -Dir::ZAxis()));
    Add(LooseHole(Vec(10 * std::cos(a), 10 * std::sin(a), 0), -Dir::ZAxis()));
    FeaturePatternFinder::FoundIndicators found;
    finder.TestFindPatternIndicatorsInGroup(
        c.groupType, features, FeaturePatternFinder::PatternIndicatorTypeCircular, found);
    // Stops the test on a wrong number, so the checks in the loop below do not run on indicators
    // that should not be there.
    ASSERT_EQ(found.size(), c.made ? 1u : 0u) << c.degrees;
    for (const auto& [count, indicator] : found) {
      const auto* circle = dynamic_cast<const CircularPatternIndicator*>(indicator);
      ASSERT_NE(circle, nullptr);
      EXPECT_NEAR(circle->GetSpacing() * 180 / std::numbers::pi, c.spacingDegrees, 1e-9);
      EXPECT_EQ(circle->GetCount(), c.count) << c.degrees;
      EXPECT_EQ(circle->GetFullCircle(), c.fullCircle) << c.degrees;
      // The indicators come back as raw pointers and are freed one by one after their checks.
      delete indicator;
    }
  }
}

TEST(PatternLatticeTest, TheFinerOfTwoRowsInStepTakesTheOthersPlace) {
  const RectangularPatternIndicator coarse(Vec(), X(), X(), 20, 0);
  const RectangularPatternIndicator fine(Vec(10, 0, 0), X(), X(), 10, 0);
  LatticePosition position{0, 0};
  bool replace = false;
  ASSERT_TRUE(coarse.IsSameIndicator(fine, position, replace));
  // The fine row has places at 0, 10, 20 and so on, which include all those of the coarse row, so
  // it should stand for both.
  EXPECT_TRUE(replace);
  // The coarse row starts at 0, one step of 10 before the start of the fine row at 10. The
  // position thus counts steps of the finer lattice.
  EXPECT_EQ(position, LatticePosition(-1, 0));
  ASSERT_TRUE(fine.IsSameIndicator(coarse, position, replace));
  EXPECT_FALSE(replace);
  const RectangularPatternIndicator offStep(Vec(5, 0, 0), X(), X(), 10, 0);
  // Places at 5, 15, 25 never meet those at 0, 20, 40, although the directions agree and one step
  // is a multiple of the other.
  EXPECT_FALSE(coarse.IsSameIndicator(offStep, position, replace));
  // Steps about a circle count in the axis' sense, from the reference point.
  const CircularPatternIndicator circle(Vec(10, 0, 0), Vec(), Dir::ZAxis(), std::numbers::pi / 3, 6,
                                        1);
  const double h = 5 * std::sqrt(3.0);
  EXPECT_TRUE(circle.GetPositionOfPoint(Vec(-5, h, 0), position));
  EXPECT_EQ(position, LatticePosition(2, 0));
  // This point stands at 300 degrees. It counts as five steps forward and not as one back, so
  // positions on the circle run from 0 to 5.
  EXPECT_TRUE(circle.GetPositionOfPoint(Vec(5, -h, 0), position));
  EXPECT_EQ(position, LatticePosition(5, 0));
  // On the line to the reference point but at distance 9, so off the circle of radius 10.
  EXPECT_FALSE(circle.GetPositionOfPoint(Vec(9, 0, 0), position));
  // At the right distance but at 90 degrees, which is one and a half steps of 60.
  EXPECT_FALSE(circle.GetPositionOfPoint(Vec(0, 10, 0), position));
}

// Holes in one block of memory, so that the turned one, recorded after the hole at the origin,
// lies at the lower address. Which recorded feature the others are confirmed from must follow the
// order of recording, not where the records happen to lie.
class RecordOrderTest : public testing::Test {
 protected:
  // Fills the pool before any pointer into it is taken, since a growing vector may move its
  // records. Listed by group index, the holes are the origin, the turned one at x = 10, the one at
  // x = 20, and then the three of the row at y = 20.
  RecordOrderTest() {
    pool.reserve(6);
    pool.push_back(*LooseHole(Vec(10, 0, 0), Dir::ZAxis()));
    for (const Vec& at :
         {Vec(0, 0, 0), Vec(20, 0, 0), Vec(0, 20, 0), Vec(10, 20, 0), Vec(20, 20, 0)}) {
      pool.push_back(*LooseHole(at, -Dir::ZAxis()));
    }
    turned = &pool[0];
    origin = &pool[1];
    group = {origin, turned, &pool[2], &pool[3], &pool[4], &pool[5]};
    // The inverse of group. Growth reports features by these numbers, so expected entries such as
    // 0, 1, 2 are places in group and not in pool.
    for (int k = 0; k < static_cast<int>(group.size()); ++k) groupIndex[group[k]] = k;
  }

  // The present and missing entries of the pattern grown over the group; none without one.
  std::vector<int> Grow(const PatternIndicator& indicator) const {
    // The pattern belongs to this function and is freed on return; the indices are copied out
    // before that.
    const std::unique_ptr<PatternDataUnit> pattern(
        indicator.MakePattern(PatternGroupTypeCoplanar, group, {}, groupIndex, {}));
    return pattern ? pattern->GetIndices() : std::vector<int>{};
  }

  std::vector<HoleFeatureDataUnit> pool;
  FeatureDataUnit* turned = nullptr;
  FeatureDataUnit* origin = nullptr;
  PatternIndicator::Features group;
  PatternIndicator::FeatureIndex groupIndex;
};

TEST_F(RecordOrderTest, GrowthConfirmsFromTheFeatureRecordedFirst) {
  // States what the test depends on: anything that ordered the records by address would visit the
  // turned hole first.
  ASSERT_LT(turned, origin);
  RectangularPatternIndicator row(Vec(), X(), X(), 10, 0);
  // Recorded first although it lies at the higher address. The turned hole is recorded next and
  // keeps its place in the row, so growth has to add only the hole at x = 20.
  row.RecordFeature(origin, {0, 0});
  row.RecordFeature(turned, {1, 0});
  // The hole at 20 is confirmed from the one at the origin; from the turned one it would not be.
  EXPECT_THAT(Grow(row), ElementsAre(0, 1, 2));
}

TEST_F(RecordOrderTest, ACombinedGridStartsFromTheFirstRecordedFeatureOfItsReferenceRow) {
  ASSERT_LT(turned, origin);
  auto* lowerRow = new RectangularPatternIndicator(Vec(), X(), X(), 10, 0);
  lowerRow->RecordFeature(origin, {0, 0});
  lowerRow->RecordFeature(turned, {1, 0});
  auto* upperRow = new RectangularPatternIndicator(Vec(0, 20, 0), X(), X(), 10, 0);
  // Only one hole of the upper row is recorded. The holes at (10, 20) and (20, 20) have to be
  // found when the combined grid grows.
  upperRow->RecordFeature(&pool[3], {0, 0});
  FeaturePatternFinder::FoundIndicators found{{1, lowerRow}, {1, upperRow}};
  FeaturePatternFinder finder{nullptr};
  // On success the combined indicator is appended to found behind the two rows, which stay in the
  // list, so the new size is 3.
  const bool combined = finder.MakeRectangularIndicatorFromLinearGroup({lowerRow, upperRow}, found);
  std::vector<int> grown;
  if (combined && found.size() == 3) grown = Grow(*found.back().second);
  // The indicators are freed before the assertion below, because a failed assertion leaves the
  // test at once and would skip the deletion.
  for (const auto& [count, indicator] : found) delete indicator;
  ASSERT_TRUE(combined);
  // The turned hole is not confirmed from the hole at the origin, so its cell stays missing. The
  // sense of the columns is that of the last offset between the rows that was measured.
  EXPECT_THAT(grown, UnorderedElementsAre(0, -1, 2, 3, 4, 5));
}
}  // namespace
}  // namespace ZELMOUNIT017
