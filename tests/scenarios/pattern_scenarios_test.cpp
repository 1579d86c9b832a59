// Patterns of holes found through the API, from the holes that the hole finder reports: a grid with
// a hole left out, holes round a disc, a square read both as a grid and as a circle, and rows in
// step read as one row with gaps or, asked for patterns of patterns, as a row of rows, radial rows
// round a disc as a circle of rows, little squares round a disc, or holes round bosses on it, as
// a circle of circles, and rings of holes round a hub's arms as a radial circle of radial ones.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "support/engine/api_test.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

using namespace Enums;

constexpr double kPlateX = 100;
constexpr double kPlateY = 60;
constexpr double kPlateZ = 10;
constexpr double kDiscRadius = 40;
constexpr double kBoltCircle = 25;
constexpr double kPi = std::numbers::pi;
constexpr double kLength = 1e-8;

struct At {
  double x, y;
};

int Missing(const PatternData& pattern) {
  return static_cast<int>(std::ranges::count(pattern.GetOccurrences().AsVector(), -1));
}

class PatternScenarioTest : public ApiTest {
 protected:
  // Through holes of `radius` in the 100 x 60 x 10 plate.
  SLB_tag Plate(const std::vector<At>& holes, double radius) {
    std::vector<Inset> insets;
    for (const At& at : holes) insets.push_back(RoundInset(at.x, at.y, radius));
    return MakeBlockWith(kPlateX, kPlateY, kPlateZ, insets);
  }

  // Through holes of radius 2 in a disc of radius 40 about the z axis, 10 thick.
  SLB_tag Disc(int holes, double firstAngle) {
    SLB_tag disc = MakeCylinder(kDiscRadius, kPlateZ);
    for (int k = 0; k < holes; ++k) {
      const double angle = firstAngle + 2 * kPi * k / holes;
      disc = DrillHole(disc,
                       {kBoltCircle * std::cos(angle), kBoltCircle * std::sin(angle), kPlateZ + 1},
                       2, kPlateZ + 2);
    }
    return disc;
  }

  Array<FeatureData> FoundHoles(SLB_tag body, int expected) {
    const int options = Ok(api.CreateFindGeometricHoleFeaturesOptions());
    Array<HoleFeatureData> holes;
    EXPECT_EQ(Ok(api.FindGeometricHoleFeatures(options, {body}, holes)), expected);
    Array<FeatureData> features;
    for (const HoleFeatureData& hole : holes) features.Add(hole);
    return features;
  }

  Array<PatternData> Patterns(const Array<FeatureData>& holes, bool ofPatterns = false) {
    int options = 0;
    if (ofPatterns) {
      options = Ok(api.CreateFindGeometricFeaturePatternsOptions());
      Ok(api.FindGeometricFeaturePatternsOptionsSetFindPatternsOfPatterns(options, true));
    }
    Array<PatternData> patterns;
    const int found = Ok(api.FindGeometricFeaturePatterns(options, holes, patterns));
    EXPECT_EQ(found, patterns.GetSize());
    return patterns;
  }
};

TEST_F(PatternScenarioTest, AGridWithAHoleLeftOutIsOneGridWithOneMissingCell) {
  std::vector<At> holes;
  for (double y : {15, 30, 45}) {
    for (double x : {20, 40, 60, 80}) {
      if (x != 40 || y != 30) holes.push_back({x, y});
    }
  }
  const Array<PatternData> patterns = Patterns(FoundHoles(Plate(holes, 2), 11));
  ASSERT_EQ(patterns.GetSize(), 1);
  const PatternData& grid = patterns[0];
  EXPECT_EQ(grid.GetType(), PatternDataTypeRectangular);
  EXPECT_EQ(grid.GetShape(), PatternShapeRectangular);
  EXPECT_EQ(grid.GetXCount(), 4);
  EXPECT_EQ(grid.GetYCount(), 3);
  EXPECT_NEAR(grid.GetXSpacing(), 20, kLength);
  EXPECT_NEAR(grid.GetYSpacing(), 15, kLength);
  EXPECT_EQ(grid.GetOccurrences().GetSize(), 12);
  EXPECT_EQ(Missing(grid), 1);
  // The missing cell is the one at (40, 30), whichever corner the grid starts from.
  const auto& occurrences = grid.GetOccurrences();
  const int gap = static_cast<int>(std::ranges::find(occurrences.AsVector(), -1) -
                                   occurrences.AsVector().begin());
  const Position& origin = grid.GetOrigin();
  const Direction& x = grid.GetXDirection();
  const Direction& y = grid.GetYDirection();
  const double i = 20.0 * (gap % 4);
  const double j = 15.0 * (gap / 4);
  EXPECT_NEAR(origin.x + i * x.x + j * y.x, 40, 1e-6);
  EXPECT_NEAR(origin.y + i * x.y + j * y.y, 30, 1e-6);
}

// Large enough that each hole's neighbours are read from the cells about it, not from every hole.
TEST_F(PatternScenarioTest, AWideGridOfHolesIsOneGridOfEveryCell) {
  constexpr int kSide = 12;
  const Array<PatternData> patterns =
      Patterns(FoundHoles(MakePlateWithHoles(kSide, kSide), kSide * kSide));
  ASSERT_EQ(patterns.GetSize(), 1);
  EXPECT_EQ(patterns[0].GetShape(), PatternShapeRectangular);
  EXPECT_EQ(patterns[0].GetXCount(), kSide);
  EXPECT_EQ(patterns[0].GetYCount(), kSide);
  EXPECT_NEAR(patterns[0].GetXSpacing(), kPlateCell, kLength);
  EXPECT_NEAR(patterns[0].GetYSpacing(), kPlateCell, kLength);
  EXPECT_EQ(Missing(patterns[0]), 0);
}

TEST_F(PatternScenarioTest, SixHolesRoundADiscCloseTheCircle) {
  const Array<PatternData> patterns = Patterns(FoundHoles(Disc(6, 0), 6));
  ASSERT_EQ(patterns.GetSize(), 1);
  const PatternData& circle = patterns[0];
  EXPECT_EQ(circle.GetType(), PatternDataTypeCircular);
  EXPECT_EQ(circle.GetShape(), PatternShapeCircular);
  EXPECT_EQ(circle.GetCount(), 6);
  EXPECT_NEAR(circle.GetSpacing(), kPi / 3, 1e-11);
  EXPECT_EQ(circle.GetSpacingType(), CircularPatternSpacingTypeFullCircle);
  EXPECT_NEAR(circle.GetRadius(), kBoltCircle, kLength);
  EXPECT_NEAR(std::hypot(circle.GetCentre().x, circle.GetCentre().y), 0, kLength);
  EXPECT_EQ(Missing(circle), 0);
}

// Three holes a third of a turn apart need a cylinder on their circle's axis: the disc's rim.
TEST_F(PatternScenarioTest, ThreeHolesAThirdOfATurnApartArePatternedOnlyAboutACylinder) {
  const Array<PatternData> onDisc = Patterns(FoundHoles(Disc(3, kPi / 2), 3));
  ASSERT_EQ(onDisc.GetSize(), 1);
  EXPECT_EQ(onDisc[0].GetType(), PatternDataTypeCircular);
  EXPECT_EQ(onDisc[0].GetCount(), 3);
  EXPECT_NEAR(onDisc[0].GetSpacing(), 2 * kPi / 3, 1e-11);
  EXPECT_EQ(onDisc[0].GetSpacingType(), CircularPatternSpacingTypeFullCircle);
  EXPECT_EQ(Missing(onDisc[0]), 0);

  std::vector<At> onPlate;
  for (int k = 0; k < 3; ++k) {
    const double angle = kPi / 2 + 2 * kPi * k / 3;
    onPlate.push_back({50 + 20 * std::cos(angle), 30 + 20 * std::sin(angle)});
  }
  EXPECT_EQ(Patterns(FoundHoles(Plate(onPlate, 2), 3)).GetSize(), 0);
}

TEST_F(PatternScenarioTest, FourHolesOnASquareAreAGridAndACircleOnAnOblongAGridOnly) {
  const Array<PatternData> square =
      Patterns(FoundHoles(Plate({{40, 20}, {60, 20}, {40, 40}, {60, 40}}, 2), 4));
  ASSERT_EQ(square.GetSize(), 2);
  int grids = 0;
  for (const PatternData& pattern : square) {
    if (pattern.GetType() == PatternDataTypeRectangular) {
      ++grids;
      EXPECT_EQ(pattern.GetXCount() * pattern.GetYCount(), 4);
      EXPECT_NEAR(pattern.GetXSpacing(), 20, kLength);
      EXPECT_NEAR(pattern.GetYSpacing(), 20, kLength);
    } else {
      EXPECT_EQ(pattern.GetCount(), 4);
      EXPECT_NEAR(pattern.GetSpacing(), kPi / 2, 1e-11);
      EXPECT_NEAR(pattern.GetRadius(), 10 * std::numbers::sqrt2, kLength);
      EXPECT_NEAR(pattern.GetCentre().x, 50, kLength);
      EXPECT_NEAR(pattern.GetCentre().y, 30, kLength);
    }
    EXPECT_EQ(Missing(pattern), 0);
  }
  EXPECT_EQ(grids, 1);

  const Array<PatternData> oblong =
      Patterns(FoundHoles(Plate({{35, 15}, {55, 15}, {35, 45}, {55, 45}}, 2), 4));
  ASSERT_EQ(oblong.GetSize(), 1);
  EXPECT_EQ(oblong[0].GetType(), PatternDataTypeRectangular);
  EXPECT_EQ(oblong[0].GetShape(), PatternShapeRectangular);
  EXPECT_NEAR(oblong[0].GetXSpacing() * oblong[0].GetYSpacing(), 20 * 30, 1e-6);
}

// Three rows of three at a spacing of 5, the rows 30 apart.
class RowsInStepTest : public PatternScenarioTest {
 protected:
  void SetUp() override {
    std::vector<At> holes;
    for (double x : {5, 10, 15, 35, 40, 45, 65, 70, 75}) holes.push_back({x, 30});
    features = FoundHoles(Plate(holes, 1), 9);
  }

  Array<FeatureData> features;
};

TEST_F(RowsInStepTest, AreOneRowWithGaps) {
  const Array<PatternData> patterns = Patterns(features);
  ASSERT_EQ(patterns.GetSize(), 1);
  const PatternData& row = patterns[0];
  EXPECT_EQ(row.GetShape(), PatternShapeLinear);
  EXPECT_EQ(row.GetXCount() * row.GetYCount(), 15);
  EXPECT_NEAR(row.GetXSpacing(), 5, kLength);
  EXPECT_EQ(Missing(row), 6);
  // Cells 3 to 5 and 9 to 11 are the gaps, read from either end.
  for (int cell : {3, 4, 5, 9, 10, 11}) EXPECT_EQ(row.GetOccurrences()[cell], -1) << cell;
}

TEST_F(RowsInStepTest, AreARowOfRowsWhenPatternsOfPatternsAreAsked) {
  const Array<PatternData> patterns = Patterns(features, true);
  ASSERT_EQ(patterns.GetSize(), 4);
  std::vector<int> ofRows;
  for (int k = 0; k < 3; ++k) {
    const PatternData& row = patterns[k];
    EXPECT_EQ(row.GetShape(), PatternShapeLinear) << k;
    EXPECT_EQ(row.GetXCount() * row.GetYCount(), 3) << k;
    EXPECT_NEAR(row.GetXSpacing(), 5, kLength) << k;
    EXPECT_EQ(Missing(row), 0) << k;
    for (int place : row.GetOccurrences()) EXPECT_LT(place, 9);
  }
  const PatternData& outer = patterns[3];
  EXPECT_EQ(outer.GetShape(), PatternShapeLinear);
  EXPECT_NEAR(outer.GetXSpacing(), 30, kLength);
  std::vector<int> places = outer.GetOccurrences().AsVector();
  std::ranges::sort(places);
  EXPECT_EQ(places, (std::vector<int>{9, 10, 11}));
}

// Four rows of three holes, 12, 20 and 28 from the middle of the disc and a quarter turn apart,
// asked for patterns of patterns: four rows 8 apart, and one circle of the four rows round the
// disc.
TEST_F(PatternScenarioTest, RadialRowsRoundADiscAreACircleOfRows) {
  SLB_tag disc = MakeCylinder(kDiscRadius, kPlateZ);
  for (int k = 0; k < 4; ++k) {
    const double angle = kPi / 2 * k;
    for (const double radius : {12, 20, 28}) {
      disc = DrillHole(disc, {radius * std::cos(angle), radius * std::sin(angle), kPlateZ + 1}, 2,
                       kPlateZ + 2);
    }
  }
  const Array<PatternData> patterns = Patterns(FoundHoles(disc, 12), true);
  ASSERT_EQ(patterns.GetSize(), 5);
  std::vector<int> holes;
  for (int k = 0; k < 4; ++k) {
    const PatternData& row = patterns[k];
    EXPECT_EQ(row.GetShape(), PatternShapeLinear) << k;
    EXPECT_EQ(row.GetXCount() * row.GetYCount(), 3) << k;
    EXPECT_NEAR(row.GetXSpacing(), 8, kLength) << k;
    // Along one of the disc's radii, which lie on the x and y axes.
    const Direction& along = row.GetXDirection();
    EXPECT_NEAR(std::abs(along.x) + std::abs(along.y), 1, kLength) << k;
    EXPECT_NEAR(along.z, 0, kLength) << k;
    holes.insert(holes.end(), row.GetOccurrences().begin(), row.GetOccurrences().end());
  }
  std::ranges::sort(holes);
  EXPECT_EQ(holes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  const PatternData& circle = patterns[4];
  EXPECT_EQ(circle.GetType(), PatternDataTypeCircular);
  EXPECT_EQ(circle.GetShape(), PatternShapeCircular);
  std::vector<int> rows = circle.GetOccurrences().AsVector();
  std::ranges::sort(rows);
  EXPECT_EQ(rows, (std::vector<int>{12, 13, 14, 15}));
}

// The circle of four circles among the patterns of 16 holes: about the disc's axis at radius 25,
// a quarter turn apart, each circle of the radius and shape given. Its axis is theirs, and turned
// about it by one spacing each circle's centre lands on the next one's.
void ExpectCircleOfCircles(const Array<PatternData>& patterns, double radius, PatternShape shape) {
  // Occurrences of a pattern of patterns count the 16 holes first, then the patterns.
  const auto child = [&](int occurrence) -> const PatternData& {
    return patterns[occurrence - 16];
  };
  const PatternData* outer = nullptr;
  for (const PatternData& pattern : patterns) {
    if (pattern.GetType() == PatternDataTypeCircular && pattern.GetOccurrences()[0] >= 16) {
      outer = &pattern;
    }
  }
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->GetShape(), PatternShapeCircular);
  EXPECT_EQ(outer->GetCount(), 4);
  EXPECT_NEAR(outer->GetSpacing(), kPi / 2, 1e-11);
  EXPECT_NEAR(outer->GetRadius(), 25, 1e-6);
  EXPECT_NEAR(std::hypot(outer->GetCentre().x, outer->GetCentre().y), 0, 1e-6);
  const Direction& axis = outer->GetAxis();
  ASSERT_NEAR(std::abs(axis.z), 1, kLength);
  for (int k = 0; k < 4; ++k) {
    const PatternData& circle = child(outer->GetOccurrences()[k]);
    ASSERT_EQ(circle.GetType(), PatternDataTypeCircular) << k;
    EXPECT_EQ(circle.GetShape(), shape) << k;
    EXPECT_NEAR(circle.GetRadius(), radius, 1e-6) << k;
    EXPECT_NEAR(circle.GetAxis().z, axis.z, kLength) << k;
    const Position& from = circle.GetCentre();
    const Position& to = child(outer->GetOccurrences()[(k + 1) % 4]).GetCentre();
    EXPECT_NEAR(to.x, -axis.z * from.y, 1e-6) << k;
    EXPECT_NEAR(to.y, axis.z * from.x, 1e-6) << k;
  }
}

// Four little squares of holes, a quarter turn apart round the disc, each turned with its place:
// each square is a grid and a circle of its own, and the four circles are one circle of circles.
TEST_F(PatternScenarioTest, SquaresOfHolesRoundADiscAreACircleOfCircles) {
  struct Layout {
    double u, v;    // a hole of the square, in the frame of its place: out from the disc, round it
    double radius;  // of the square's circle
  };
  for (const Layout& layout : {Layout{5 / std::numbers::sqrt2, 5 / std::numbers::sqrt2, 5},
                               Layout{3, 3, 3 * std::numbers::sqrt2}}) {
    SCOPED_TRACE(layout.radius);
    SLB_tag disc = MakeCylinder(kDiscRadius, kPlateZ);
    for (int k = 0; k < 4; ++k) {
      const double angle = kPi / 2 * k;
      const double c = std::cos(angle);
      const double s = std::sin(angle);
      for (const double u : {-layout.u, layout.u}) {
        for (const double v : {-layout.v, layout.v}) {
          disc = DrillHole(disc, {(25 + u) * c - v * s, (25 + u) * s + v * c, kPlateZ + 1}, 1,
                           kPlateZ + 2);
        }
      }
    }
    ExpectCircleOfCircles(Patterns(FoundHoles(disc, 16), true), layout.radius,
                          PatternShapeCircular);
  }
}

// Four bosses of radius 6 round the disc, each with four holes drilled into its side a quarter
// turn apart: each boss's holes are a radial circle about its axis, and the four radial circles
// one circle about the disc's.
TEST_F(PatternScenarioTest, HolesRoundBossesRoundADiscAreACircleOfRadialCircles) {
  SLB_tag disc = MakeCylinder(kDiscRadius, kPlateZ);
  for (int k = 0; k < 4; ++k) {
    const double angle = kPi / 2 * k;
    disc = AddBoss(disc, {25 * std::cos(angle), 25 * std::sin(angle), kPlateZ}, 6, 10);
  }
  for (int k = 0; k < 4; ++k) {
    const double angle = kPi / 2 * k;
    for (int j = 0; j < 4; ++j) {
      const double out = angle + kPi / 2 * j + kPi / 4;
      const SLB_vector_s along = {std::cos(out), std::sin(out), 0};
      disc = DrillHole(disc,
                       {25 * std::cos(angle) + 7 * along.x, 25 * std::sin(angle) + 7 * along.y, 15},
                       1, 4, {-along.x, -along.y, 0});
    }
  }
  ExpectCircleOfCircles(Patterns(FoundHoles(disc, 16), true), 6, PatternShapeRadialCircular);
}

// A hub with four arms of radius 4 standing out along the x and y axes, each with a ring of four
// holes drilled into it 20 from the hub's axis: each ring is a radial circle about its arm, and
// the four rings one radial circle about the hub. Whether the arms were built outward or inward,
// every ring's axis points away from the hub, and the rings follow each other round its axis.
TEST_F(PatternScenarioTest, RingsOfHolesRoundTheArmsOfAHubAreARadialCircleOfRadialCircles) {
  for (const bool inward : {false, true}) {
    SCOPED_TRACE(inward);
    SLB_tag hub = MakeCylinder(10, 20);
    for (int k = 0; k < 4; ++k) {
      const double angle = kPi / 2 * k;
      const SLB_vector_s out = {std::cos(angle), std::sin(angle), 0};
      const double foot = inward ? 31 : 9;
      const double sense = inward ? -1 : 1;
      hub =
          AddBoss(hub, {foot * out.x, foot * out.y, 10}, 4, 22, {sense * out.x, sense * out.y, 0});
      for (int j = 0; j < 4; ++j) {
        const double turn = kPi / 4 + kPi / 2 * j;
        const SLB_vector_s d = {-std::cos(turn) * out.y, std::cos(turn) * out.x, std::sin(turn)};
        hub = DrillHole(hub, {20 * out.x + 5 * d.x, 20 * out.y + 5 * d.y, 10 + 5 * d.z}, 1, 3,
                        {-d.x, -d.y, -d.z});
      }
    }
    const Array<PatternData> patterns = Patterns(FoundHoles(hub, 16), true);
    ASSERT_EQ(patterns.GetSize(), 5);
    const PatternData& outer = patterns[4];
    ASSERT_EQ(outer.GetType(), PatternDataTypeCircular);
    EXPECT_EQ(outer.GetShape(), PatternShapeRadialCircular);
    EXPECT_EQ(outer.GetCount(), 4);
    EXPECT_NEAR(outer.GetSpacing(), kPi / 2, 1e-11);
    EXPECT_NEAR(outer.GetRadius(), 20, 1e-6);
    EXPECT_NEAR(outer.GetCentre().z, 10, 1e-6);
    const double turn = outer.GetAxis().z;
    ASSERT_NEAR(std::abs(turn), 1, kLength);
    for (int k = 0; k < 4; ++k) {
      const PatternData& ring = patterns[outer.GetOccurrences()[k] - 16];
      EXPECT_EQ(ring.GetShape(), PatternShapeRadialCircular) << k;
      EXPECT_NEAR(ring.GetRadius(), 4, 1e-6) << k;
      const Position& centre = ring.GetCentre();
      EXPECT_NEAR(std::hypot(centre.x, centre.y), 20, 1e-6) << k;
      EXPECT_NEAR(ring.GetAxis().x, centre.x / 20, kLength) << k;
      EXPECT_NEAR(ring.GetAxis().y, centre.y / 20, kLength) << k;
      const Position& next = patterns[outer.GetOccurrences()[(k + 1) % 4] - 16].GetCentre();
      EXPECT_NEAR(next.x, -turn * centre.y, 1e-6) << k;
      EXPECT_NEAR(next.y, turn * centre.x, 1e-6) << k;
    }
  }
}

}  // namespace
}  // namespace ZELMO
