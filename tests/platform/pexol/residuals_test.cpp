// One table of conditions, each in a position where it holds. It pins what every form means, and
// holds every derivative against finite differences.

#include <gtest/gtest.h>

#include <random>

#include "platform/pexol/client.h"
#include "solving/binding.h"

namespace PEXOL160000::test {
namespace {

using enum Relation;

// The first constructor is implicit on purpose: it lets the table list plain shapes among the
// operands.
struct Given {
  Given(const Shape& shape) : shape(shape) {}  // NOLINT
  Given(const Shape& shape, std::vector<Vec3> points) : shape(shape), points(std::move(points)) {}

  Shape shape;
  std::vector<Vec3> points;  // Of a rational Bezier curve, or of a quadratic patch.
};

Shape At(GType type, const Vec3& at, const Vec3& z, double first = 0, double second = 0) {
  // The direction may have any length, so the table can write {1, 0, -1}. The x axis is not chosen
  // by the caller, which is why shapes that depend on it take a whole frame.
  return MakeShape(type, FrameAbout(at, Unit(z)), first, second);
}
Shape Point(const Vec3& at) { return At(GType::kPoint, at, kZ); }
Shape Line(const Vec3& at, const Vec3& z) { return At(GType::kLine, at, z); }
Shape Plane(const Vec3& at, const Vec3& z) { return At(GType::kPlane, at, z); }
Shape Sphere(const Vec3& at, double r) { return At(GType::kSphere, at, kZ, r); }
Shape Circle(const Vec3& at, const Vec3& z, double r) { return At(GType::kCircle, at, z, r); }
Shape Cylinder(const Vec3& at, const Vec3& z, double r) { return At(GType::kCylinder, at, z, r); }
Shape Torus(const Vec3& at, const Vec3& z, double major, double minor) {
  return At(GType::kTorus, at, z, major, minor);
}

// Its slope is 3 in 4.
const double kSlope = std::atan2(3, 4);
// r is the radius at the given point. With r = 3 at z = 0, the radius is 6 at z = 4, and the apex
// lies at z = -4.
Shape Cone(const Vec3& at, const Vec3& z, double r) { return At(GType::kCone, at, z, r, kSlope); }

Shape Ellipse(const Frame& frame, double major, double minor) {
  return MakeShape(GType::kEllipse, frame, major, minor);
}

// A quarter of the unit circle about z, from (1, 0) to (0, 1), scaled and placed.
Given Arc(const Frame& frame = {}, double r = 1) {
  // These are the control points only. The middle one, at the corner (r, r), is not on the arc;
  // its weight is added in AddOperand.
  return {MakeShape(GType::kSplineCurve, frame),
          {frame.Point({r, 0, 0}), frame.Point({r, r, 0}), frame.Point({0, r, 0})}};
}

// z = 1 - (x x + y y) / 2 over [-1, 1] squared.
Given Dome(const Vec3& at = {}) {
  Given dome(MakeShape(GType::kSplineSurface, {at + kZ}));
  for (int i : {-1, 0, 1}) {
    // Over [-1, 1] the control values of x x are 1, -1, 1, which makes the height 2 - i i - j j.
    // The middle control point is at 2 although the surface there is at 1, and the corners are at
    // 0.
    for (int j : {-1, 0, 1}) dome.points.push_back(at + Vec3(i, j, 2 - i * i - j * j));
  }
  return dome;
}

// A row of the table: a relation, operands in a position where it already holds, and what the
// tests expect of it there.
struct Case {
  const char* name;
  Relation relation;
  std::vector<Given> operands;
  double value = 0;
  size_t rank = 0;  // How many freedoms it takes, less those that its help parameters bring.
  // Where the condition starts on each of the first two operands, as a curve parameter. Empty if
  // the row gives none.
  std::array<std::optional<double>, 2> help;
  bool alongCurve = false;
};

const Vec3 kO;
// Along a line on the cone the radius grows by 0.6 for each 0.8 of height. The normal is square to
// that, as 0.6 * 0.8 - 0.8 * 0.6 = 0, and points outwards.
const Vec3 kRuling(0.6, 0, 0.8), kConeNormal(0.8, 0, -0.6);
// It takes x to y, so a quarter arc that is turned by it begins where the unturned one ends.
const Frame kQuarterTurn = Motion({}, kZ, kPi / 2);

// The rank depends on the position as well as on the relation. An angle of 0.75 pi takes one
// freedom, but a flat one takes two, since the normals must then be opposite and a tilt either way
// breaks it. Sizes count too: two equal cylinders take four freedoms for the axis and one for the
// radii. A new row needs operands that meet the condition exactly, and a name of its own.
std::vector<Case> Cases() {
  // The ring has a spine of radius 5 and a tube of radius 1, the cone a radius of 3 at z = 0, the
  // ellipse half axes 5 and 3. Many positions below are worked out from these.
  const Shape ring = Torus(kO, kZ, 5, 1), cone = Cone(kO, kZ, 3), ellipse = Ellipse({}, 5, 3);
  // Values are those of the nearest approach, less the radii. The ball by a ring is 5 from the
  // spine at (5, 0, 0), and 5 - 2 - 1 = 2. The leaning circle has its centre at 9 and reaches down
  // by 5 * 0.6, which leaves 6. The hollow cone has radii 3 and 8 at the same height, but the gap
  // is measured square to the wall, 5 * 0.8 = 4. The ellipse has curvature 5 / 9 at the end of its
  // long axis, the same as an arc of radius 1.8.
  return {
      {"parallel", kParallel, {Plane(kO, kZ), Line(kX, -kZ)}, 0, 2},
      {"perpendicular", kPerpendicular, {Plane(kO, kZ), Line(kZ, kX)}, 0, 1},
      {"angle", kAngle, {Plane(kO, kZ), Plane(kX, {1, 0, -1})}, 0.75 * kPi, 1},
      {"flat angle", kAngle, {Plane(kO, kZ), Plane(kX, -kZ)}, kPi, 2},
      {"planar angle", kPlanarAngle, {Line(kO, kX), Line(kO, -kY), Plane(kO, kZ)}, 1.5 * kPi, 1},
      {"coaxial", kConcentric, {ring, Cone(kZ, -kZ, 1)}, 0, 4},
      {"centre on axis", kConcentric, {Sphere(kZ, 1), ring}, 0, 2},
      {"one centre", kConcentric, {Sphere(kZ, 1), Point(kZ)}, 0, 3},

      {"same points", kCoincident, {Point(kX), Point(kX)}, 0, 3},
      {"same lines", kCoincident, {Line(kX, kZ), Line(kX + kZ, -kZ)}, 0, 4},
      {"same planes", kCoincident, {Plane(kX, kZ), Plane(kY, -kZ)}, 0, 3},
      {"same circles", kCoincident, {Circle(kX, kZ, 2), Circle(kX, -kZ, 2)}, 0, 6},
      {"same cylinders", kCoincident, {Cylinder(kO, kZ, 2), Cylinder(kZ, -kZ, 2)}, 0, 5},
      {"same cones", kCoincident, {cone, Cone(kZ * 4, kZ, 6)}, 0, 6},
      {"same tori", kCoincident, {ring, Torus(kO, -kZ, 5, 1)}, 0, 7},
      {"same ellipses", kCoincident, {ellipse, Ellipse(Motion({}, kY, kPi), 5, 3)}, 0, 8},
      {"same splines", kCoincident, {Arc(), Arc(Motion({}, {1, 1, 0}, kPi))}, 0, 9},
      {"same patches", kCoincident, {Dome(), Dome()}, 0, 6},

      {"point on line", kCoincident, {Point(kZ), Line(kO, kZ)}, 0, 2},
      {"point on plane", kCoincident, {Point(kX), Plane(kO, kZ)}, 0, 1},
      {"point on circle", kCoincident, {Point({3, 4, 0}), Circle(kO, kZ, 5)}, 0, 2},
      {"point on sphere", kCoincident, {Point({3, 4, 0}), Sphere(kO, 5)}, 0, 1},
      {"point on cylinder", kCoincident, {Point({3, 4, 1}), Cylinder(kO, kZ, 5)}, 0, 1},
      {"point on cone", kCoincident, {Point({0, 6, 4}), cone}, 0, 1},
      {"point at apex", kCoincident, {Point(kZ * -4), cone}, 0, 3},
      {"point on torus", kCoincident, {Point({0, 5.6, 0.8}), ring}, 0, 1},
      {"point on ellipse", kCoincident, {Point({4, 1.8, 0}), ellipse}, 0, 2},
      {"point on spline", kCoincident, {Point({0.6, 0.8, 0}), Arc()}, 0, 2},
      {"point on patch", kCoincident, {Point({0.4, 0.2, 0.9}), Dome()}, 0, 1},
      {"line in plane", kCoincident, {Line(kY, kX), Plane(kO, kZ)}, 0, 2},
      {"line on cylinder", kCoincident, {Line({3, 4, 0}, kZ), Cylinder(kO, kZ, 5)}, 0, 3},
      {"line on cone", kCoincident, {Line(kX * -3, {-3, 0, 4}), cone}, 0, 3},
      {"line meets circle", kCoincident, {Line({3, 4, 0}, {1, 0, 1}), Circle(kO, kZ, 5)}, 0, 1},
      {"circle in plane", kCoincident, {Circle(kX, kZ, 1), Plane(kO, -kZ)}, 0, 3},
      {"circle on cylinder", kCoincident, {Circle(kZ, kZ, 2), Cylinder(kO, kZ, 2)}, 0, 5},
      {"circle on sphere", kCoincident, {Circle(kZ * 4, kZ, 3), Sphere(kO, 5)}, 0, 3},
      {"circle on cone", kCoincident, {Circle(kZ * 4, -kZ, 6), cone}, 0, 5},
      {"circle on torus", kCoincident, {Circle(kZ * 0.8, kZ, 4.4), ring}, 0, 5},
      {"circle round spine", kAroundSpine, {Circle(kX * 5, kY, 1), ring}, 0, 5},
      {"ellipse in plane", kCoincident, {ellipse, Plane(kX, kZ)}, 0, 3},
      {"ellipse on cylinder", kCoincident, {ellipse, Cylinder(kO, {4, 0, 3}, 3)}, 0, 5},
      {"spline in plane", kCoincident, {Arc(), Plane(kX, kZ)}, 0, 3},

      {"points apart", kDistance, {Point(kO), Point({3, 4, 0})}, 5, 1},
      {"planes apart", kDistance, {Plane(kO, kZ), Plane({1, 1, -2}, kZ)}, 2, 3},
      {"parallel lines", kDistance, {Line(kO, kZ), Line({3, 4, 1}, kZ)}, 5, 3},
      {"skew cylinders", kDistance, {Cylinder(kO, kX, 1), Cylinder(kZ * -6, {1, 1, 0}, 2)}, 3, 1},
      {"tube", kDistance, {Cylinder(kO, kZ, 1), Cylinder(kZ, kZ, 3)}, 2, 5},
      {"hollow ball", kDistance, {Sphere(kO, 3), Sphere(kO, 1)}, 2, 4},
      {"hollow cone", kDistance, {cone, Cone(kO, kZ, 8)}, 4, 6},
      {"hollow ring", kDistance, {ring, Torus(kO, kZ, 5, 3)}, 2, 7},
      {"annulus", kDistance, {Circle(kO, kZ, 5), Circle(kO, kZ, 3)}, 2, 6},
      {"circle and line", kDistance, {Circle(kO, kZ, 2), Line(kY * -5, kX)}, 3, 3},
      {"leaning circle", kDistance, {Plane(kO, kZ), Circle(kZ * 9, kRuling, 5)}, 6, 1},
      {"leaning ellipse", kDistance, {Plane(kY * 7, kY), ellipse}, 4, 1},
      {"ball by a ring", kDistance, {Sphere({8, 0, 4}, 2), ring}, 2, 1},
      {"post by a ring", kDistance, {Cylinder(kX * 10, {0, 1, 2}, 1), ring}, 3, 1},
      {"point over patch", kDistance, {Point(kZ * 4), Dome()}, 3, 1},
      {"directed", kDirectedDistance, {Point(kO), Sphere({-4, 9, 9}, 1), Line(kZ, kX)}, 3, 1},
      {"lines offset", kOffsetInPlane, {Line(kO, kX), Line(kY * -2, kX), Plane(kO, kZ)}, 2, 4},
      {"circles offset",
       kOffsetInPlane,
       {Circle(kO, kZ, 1), Circle(kO, kZ, 3), Plane(kO, kZ)},
       2,
       6},

      {"cylinder on plane", kTangent, {Cylinder(kZ * -2, kX, 2), Plane(kO, kZ)}, 0, 2},
      {"cone on plane", kTangent, {cone, Plane(kX * 3, kConeNormal)}, 0, 2},
      {"torus on plane", kTangent, {ring, Plane(kZ, kZ)}, 0, 3},
      {"cylinder in cylinder", kTangent, {Cylinder(kO, kZ, 3), Cylinder(kX, kZ, 2)}, 0, 3},
      {"ball in cylinder", kTangent, {Sphere(kZ, 2), Cylinder(kO, kZ, 2)}, 0, 3},
      {"ball in cone", kTangent, {Sphere(kZ, 3), cone}, 0, 3},
      {"ball in ring", kTangent, {Sphere(kO, 4), ring}, 0, 3},
      {"ball round spine", kTangent, {Sphere({3, 4, 0}, 1), ring}, 0, 3},
      {"cylinder through ring", kTangent, {Cylinder(kO, kZ, 4), ring}, 0, 5},
      {"cylinder round spine", kTangent, {Cylinder({5, 2, 0}, kY, 1), ring}, 0, 4},
      {"ring on cone", kTangent, {Torus(kZ * -0.6, kZ, 3.8, 1), cone}, 0, 5},
      {"ring on ring", kTangent, {Torus(kZ * 2.4, kZ, 6.8, 2), ring}, 0, 5},
      {"rings round spines", kTangent, {Torus({5, 0, 2}, kX, 2, 1), ring}, 0, 4, {}, true},
      {"cylinder along cone", kTangent, {Cylinder(kX * 3 + kConeNormal, kRuling, 1), cone}, 0, 3},
      {"cone along cone", kTangent, {Cone(kZ * -4, Turned(kZ, kY, 2 * kSlope), 0), cone}, 0, 3},
      {"rod across cone", kTangent, {Cylinder(kX * 3 + kConeNormal, kY, 1), cone}, 0, 1},
      {"line and circle", kTangent, {Line(kY * 2, kX), Circle(kO, kZ, 2)}, 0, 3},
      {"two circles", kTangent, {Circle(kX, kZ, 1), Circle(kO, kZ, 2)}, 0, 4},
      {"line and ellipse", kTangent, {Line({1, 3, 0}, kX), ellipse}, 0, 3},
      {"two splines", kTangent, {Arc(), Arc(Motion({1.2, 1.6, 0}, kZ, kPi))}, 0, 3},
      {"plane on patch", kTangent, {Plane(kZ, kZ), Dome()}, 0, 1},
      {"ball on patch", kTangent, {Sphere(kZ * 3, 2), Dome()}, 0, 1},

      {"touch of curves", kTouchAt, {Line(kY * 2, kX), Circle(kO, kZ, 2), Point(kY * 2)}, 0, 2},
      {"touch of surfaces",
       kTouchAt,
       {Torus(kZ * -0.6, kZ, 3.8, 1), cone, Circle(kO, kZ, 3)},
       0,
       2},
      {"midpoint", kMidpoint, {Point(kX), Point(-kX), Point({0, 2, 3})}, 0, 1},
      {"mid-plane", kMidpoint, {Plane(kX, kX), Plane(-kX, -kX), Point(kY)}, 0, 1},
      {"between lines", kMidpoint, {Line(kX, kZ), Line(-kX, kZ), Point(kY)}, 0, 1},
      {"mirrored",
       kSymmetric,
       {Cone(kX, kRuling, 1), Cone(-kX, {-3, 0, 4}, 1), Plane(kY, kX)},
       0,
       6},
      {"about a line", kSymmetric, {Circle(kX, kZ, 1), Circle(-kX, kZ, 1), Line(kO, kY)}, 0, 6},
      {"shifted", kShifted, {Line(kO, kZ), Line(kX * 3, kZ), Line(kY, kX)}, 3, 4},
      {"revolved", kRevolved, {Plane(kX, kX), Plane(kY, kY), Line(kO, kZ)}, kPi / 2, 3},
      {"transformed",
       kTransformed,
       {Arc(SkewWorld().Localise({})), Arc(kQuarterTurn), MakeShape(GType::kSet, kQuarterTurn)},
       0,
       9},
      {"attached", kAttached, {ellipse, Line(kX, kRuling)}, 0, 4},
      {"radius", kSize, {ring}, 5, 1},
      {"equal radii", kEqualSize, {ring, Sphere(kX, 5)}, 0, 1},
      {"arc length", kCurveLength, {Arc({}, 2)}, kPi, 1},
      {"perimeter", kCurveLength, {ellipse}, 25.526998863398128, 1},
      {"one direction", kEqualDirection, {Arc(), Line(kZ, kX)}, 0, 1, {1}},
      {"one curvature", kEqualCurvature, {Arc({}, 1.8), ellipse}, 0, 0, {0.5, 0}},
      {"curvature vectors", kEqualCurvatureVector, {Arc(), Arc(kQuarterTurn)}, 0, 1, {1, 0}},
      {"first derivatives", kEqualFirstDerivative, {Arc(), Arc(kQuarterTurn)}, 0, 1, {1, 0}},
      {"second derivatives", kEqualSecondDerivative, {Arc(), Arc({kZ})}, 0, 1, {0.3, 0.3}},
      {"stays", kStays, {cone, cone}, 0, 6},
      {"slides", kSlidesAlong, {Line(kO, kZ), Line(kO, kZ), Line(kO, kRuling)}, 0, 3},
      {"dragged", kDragged, {ellipse, ellipse}, 0, 6},
  };
}

// Every operand gets a body of its own, with all its freedoms.
int AddOperand(System& system, const Given& given, const Frame& world) {
  const GType type = given.shape.type;
  const Shape shape{world.Place(given.shape), type, given.shape.sizes};
  // A spline curve gets no freedoms of its own, because its control points are added as bodies
  // below and carry them all.
  const int element =
      system.bodies[system.AddBody(shape, type == GType::kSplineCurve ? 0 : FreedomsOf(type))]
          .element;
  // The second size of a cone is an angle where the first is a length, so it takes its scale from
  // the size of the system.
  if (type == GType::kCone) system.bodies.back().sizeScales[1] = system.size;

  // There is room for the nine points of a patch; an arc fills the first nine numbers. Triple
  // knots at both ends make a single Bezier piece of degree 2, and the middle weight, the cosine
  // of 45 degrees, makes it an exact circle.
  double knots[] = {0, 0, 0, 1, 1, 1}, weights[] = {1, std::sqrt(0.5), 1}, coordinates[27];
  for (size_t i = 0; i < given.points.size(); ++i)
    CopyTo(world.Point(given.points[i]), coordinates + 3 * i);
  if (type == GType::kSplineSurface) {
    auto surface = std::make_shared<SplineSurface>();
    surface->Define({kBsSurfaceBasics, {}, {}, {}, {}, 2, 2, 3, 3, knots, knots, coordinates});
    Body& body = system.bodies.back();
    // The points are already in world coordinates, so the patch takes its origin from the shape
    // but keeps the axes of the world. All three copies are set together, so that the body starts
    // out unmoved.
    body.now = body.start = system.elements[element].start = MakeShape(type, {shape.origin});
    system.elements[element].patch = surface;
  } else if (type == GType::kSplineCurve) {
    auto spline = std::make_shared<SplineCurve>();
    spline->Define({.mask = ~0,
                    .rationality = PEXOL_GLR3_bs_rationality::kRational,
                    .degree = 2,
                    .n_control_points = 3,
                    .knots = knots,
                    .control_points = coordinates,
                    .weights = weights});
    system.elements[element].spline = spline;
    for (const Vec3& point : spline->points()) {
      const int control = system.bodies[system.AddBody(Point(point), kSlides)].element;
      // The element is looked up afresh each time, since each body added brings an element too,
      // and a reference kept across that could dangle.
      system.elements[element].controlPoints.push_back(control);
    }
  }
  return element;
}

class Residual : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const Case& given = GetParam();
    // This comes before the operands, because AddOperand reads it for the cones.
    system.size = 7;
    constraint = {.condition = {given.relation}, .targetValue = given.value};
    constraint.condition.screw = std::make_shared<Screw>(Screw{kX, kRuling, 2, kY, 3});
    for (const Given& operand : given.operands) {
      // The order counts: for many relations the last operand is the plane, line or point that the
      // others are measured against.
      constraint.operands.push_back({AddOperand(system, operand, SkewWorld())});
    }
    // A row without a parameter hands over an empty HelpData and leaves the choice to Bind. The
    // second number is 0, as the rows only give places on curves.
    const auto help = [&](int i) {
      return given.help[i] ? HelpData{.parameters = std::array{*given.help[i], 0.0}} : HelpData();
    };
    // A failure here ends the setup, and the test itself is then not run.
    ASSERT_TRUE(
        Bind(system, constraint, {.demand = {.alongCurve = given.alongCurve}, .help = help}));
    // The columns are counted after Bind, because help parameters are bodies as well and need
    // columns of their own.
    for (int body = 0; body < std::ssize(system.bodies); ++body) {
      columns.Add(body, system.bodies[body].ColumnCount());
    }
  }

  Rows Evaluate() {
    Rows rows;
    system.Evaluate(constraint, 1, &columns, rows);
    return rows;
  }

  // The steps hold one number for each column and a last one for the goal value, so the vector
  // must be one longer than the columns.
  void Advance(const std::vector<double>& steps, double scale) {
    for (int body = 0; body < std::ssize(system.bodies); ++body) {
      // A body without freedoms, such as that of a spline curve, has no first column to index
      // with.
      if (columns.FirstOf(body) != kNone)
        system.Advance(body, &steps[columns.FirstOf(body)], scale);
    }
    constraint.goalValue += steps.back() * scale;
  }

  System system;
  Constraint constraint;
  Columns columns;
};

// At the solution the rows must be independent enough to take the listed number of freedoms. Fewer
// would mean that a derivative vanishes just where the condition holds.
TEST_P(Residual, HoldsAndIsRegularWhereItShould) {
  EXPECT_FALSE(constraint.fades);
  // Nothing in the setup gives startValue, so it comes out of Bind. It is compared exactly, even
  // though the operands went through a skewed world and picked up rounding on the way.
  EXPECT_EQ(constraint.startValue, constraint.targetValue);

  const Rows rows = Evaluate();
  Elimination elimination;
  elimination.AddUnknowns(columns.size());
  // Dependent rows do not raise the rank, so a condition may be written with more rows than the
  // freedoms it takes.
  for (const Rows::Row& row : rows.rows) elimination.Add(rows.TermsOf(row));
  int helpCount = 0;
  for (const Operand& operand : constraint.operands) {
    if (operand.help != kNone) helpCount += system.bodies[operand.help].ColumnCount();
  }
  // A help parameter brings a freedom that the condition uses up again, so it is taken off. A rank
  // of 1 with two help columns would give -1, which is raised to 0, as the table has it for one
  // curvature.
  EXPECT_EQ(std::max(0, elimination.rank() - helpCount), GetParam().rank);
}

TEST_P(Residual, HasTheDerivativesOfItsFiniteDifferences) {
  constexpr double kStep = 1e-6;
  // The seed is fixed, so a failure comes back with the same numbers on the next run.
  std::mt19937 random(7);
  std::vector<double> steps(columns.size() + 1);
  for (double& step : steps) step = std::uniform_real_distribution(-1.0, 1.0)(random);
  // At the solution a wrong term could be multiplied by zero and go unnoticed. The derivatives are
  // therefore taken a little way off, where the condition no longer holds.
  Advance(steps, 0.05);  // Off the solution, where no term vanishes.

  const Rows rows = Evaluate();
  // The bound is included on purpose: the last round moves the goal value instead of a body.
  for (int column = 0; column <= columns.size(); ++column) {
    std::ranges::fill(steps, 0);
    steps[column] = 1;
    Advance(steps, kStep);
    const Rows above = Evaluate();
    // Twice the step goes from one side of the middle to the other, and the third call comes back
    // to it. Without that return each column would be measured at a different place than the rows
    // above.
    Advance(steps, -2 * kStep);
    const Rows below = Evaluate();
    Advance(steps, kStep);
    // The three evaluations are compared row by row, so a condition must give the same rows in the
    // same order on both sides of the middle.
    for (size_t i = 0; i < rows.rows.size(); ++i) {
      // The change by the goal value is kept apart from the terms, in byValue, since that value is
      // not a column.
      double derivative = column == columns.size() ? rows.rows[i].byValue : 0;
      for (const Term& term : rows.TermsOf(rows.rows[i])) {
        // A row may name the same column more than once, so the terms are summed.
        if (term.column == column) derivative += term.coefficient;
      }
      // The error of a central difference falls with the square of the step, about 1e-12 here, and
      // rounding adds more. The margin grows with the derivative: 2e-6 for a derivative of 1,
      // 1.1e-5 for one of 10.
      EXPECT_NEAR(derivative, (above.rows[i].value - below.rows[i].value) / (2 * kStep),
                  1e-6 * (1 + std::abs(derivative)))
          << "row " << i << ", column " << column;
    }
  }
}

// Test names may hold only letters, digits and underscores, so "mid-plane" becomes "mid_plane".
// They must also be unique, so two rows may not differ in spaces and punctuation alone.
INSTANTIATE_TEST_SUITE_P(Every, Residual, testing::ValuesIn(Cases()), [](const auto& info) {
  std::string name = info.param.name;
  std::ranges::replace_if(
      name, [](char c) { return !std::isalnum(c); }, '_');
  return name;
});

}  // namespace
}  // namespace PEXOL160000::test
