// Splines, ellipses and surfaces that the application evaluates.

#include "platform/pexol/solver_test.h"

namespace PEXOL160000::test {
namespace {

using enum DType;

IN_BOTH_WORLDS(FreeForm);

// In two passes, as the engine asks.
std::vector<Vec3> ControlPoints(const Client& model, Geo* spline) {
  PEXOL_GLR3_bs_data data{.mask = kBsDegree | kBsControlPointCount | kBsRationality};
  EXPECT_EQ(model.solver.enquire_spline(spline->node, &data), PEXOL_GLR3_bs_status::kOk);
  std::vector<double> coordinates(3 * data.n_control_points);
  data.mask |= kBsControlPoints;
  data.control_points = coordinates.data();
  EXPECT_EQ(model.solver.enquire_spline(spline->node, &data), PEXOL_GLR3_bs_status::kOk);
  std::vector<Vec3> points;
  for (size_t i = 0; i < coordinates.size(); i += 3)
    points.push_back(model.world().LocalPoint(Vec3(&coordinates[i])));
  return points;
}

TEST_P(FreeForm, ASplineBendsThroughItsControlPointsToStayTangent) {
  Geo *start = Point({}), *middle = Point({2, 0, 0}), *end = Point({4, 2, 0});
  Geo *spline = Bezier({start, middle, end}), *line = Line({}, kX);
  Dim* tangent = Join({.type = kTangent, .ends = {spline, line}, .help = {0.0}});
  auto* parameter = solver.parameter_node(this, spline->node, tangent->d);
  solver.fix(parameter);
  EXPECT_TRUE(IsNear(ControlPoints(*this, spline)[2], {4, 2, 0}));

  ASSERT_TRUE(Solve(DragAlong(Set({line}), kY), -1));
  EXPECT_EQ(solver.status(parameter), PEXOL_GLR3_g_node_status::kFixed);
  EXPECT_TRUE(IsNear(ControlPoints(*this, spline)[0], {0, -1, 0}));
  EXPECT_TRUE(IsShifted(*this, middle, -kY) && IsStill(*this, end));
}

TEST_P(FreeForm, APointSlidesAlongAFixedSplineButNotOffItsEnd) {
  Geo* parabola = Fixed(Bezier({Point({}), Point({1, 0, 0}), Point({2, 4, 0})}));
  Geo *bead = Point({0.5, 0.25, 0}), *pusher = Plane({0.5, 0, 0}, kX),
      *rod = Line({0.5, 0.25, 0}, {1, 1, 0});
  Dim *on = Join(kCoincident, {bead, parabola}), *driver = DragAlong(Set({pusher}), kX);
  Join(kCoincident, {bead, pusher});

  // The rod takes the curve's direction at the bead.
  Dim* along = Join(kEqualDirection, {parabola, rod});
  solver.add_d(Join(kEqualParameter, {}), solver.parameter_node(this, parabola->node, on->d),
               solver.parameter_node(this, parabola->node, along->d));
  ASSERT_TRUE(Solve(driver, 1));
  EXPECT_TRUE(IsNear(After(bead).origin, {1.5, 2.25, 0}));
  EXPECT_TRUE(IsNear(After(rod).z, Unit(Vec3(1, 3, 0))));
  EXPECT_NEAR(solver.help_parameter(parabola->node, on->d), 0.75, kNear);
  double point[3];
  solver.help_point(parabola->node, on->d, point);
  EXPECT_TRUE(IsNear(world().LocalPoint(Vec3(point)), {1.5, 2.25, 0}));
  EXPECT_FALSE(Solve(driver, 2));
}

TEST_P(FreeForm, ASplineInASetCarriesItsControlPoints) {
  Geo *end = Point({4, 2, 0}), *spline = Bezier({Point({}), Point({2, 0, 0}), end});
  ASSERT_TRUE(Solve(DragAbout(Set({spline}), {}, kZ), kPi / 2));
  EXPECT_TRUE(IsNear(After(end).origin, {-2, 4, 0}));
  EXPECT_TRUE(IsNear(ControlPoints(*this, spline)[1], {0, 2, 0}));
}

TEST_P(FreeForm, ABeadGoesRoundAPeriodicSplineThatIsReplacedUnderIt) {
  Geo *loop = Fixed(Bezier({Point({}), Point(kX)})), *bead = Point({1.5, 0, 0}),
      *arm = Plane({}, kY);
  Join(kCoincident, {bead, loop});
  Join(kCoincident, {bead, arm});

  // A uniform quadratic on a diamond. It passes the axes at three quarters of the corners.
  double knots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8}, points[18];
  for (int i = 0; i < 6; ++i)
    CopyTo(world().Point(Turned(kX * 2, kZ, i * kPi / 2)), points + 3 * i);
  const PEXOL_GLR3_bs_data data{.mask = ~kBsControlPointNodes,
                                .periodicity = PEXOL_GLR3_bs_periodicity::kPeriodic,
                                .degree = 2,
                                .n_control_points = 6,
                                .knots = knots,
                                .control_points = points};
  ASSERT_EQ(solver.update_spline(loop->node, &data), PEXOL_GLR3_bs_status::kOk);
  ASSERT_TRUE(Solve(DragAbout(Set({arm}), {}, kZ), 2.5 * kPi));
  EXPECT_TRUE(IsNear(After(bead).origin, {0, 1.5, 0}));
}

TEST_P(FreeForm, AWallRidesOnATurningEllipse) {
  Geo *cam = Add(GType::kEllipse, Frame(), 5, 3), *wall = Plane({5, 0, 0}, kX);
  Join(kTangent, {cam, wall});
  Rule(RuleType::kDoNotRotate, {wall});
  ASSERT_TRUE(Solve(DragAbout(Set({cam}), {}, kZ), kPi / 4));
  EXPECT_TRUE(IsShifted(*this, wall, kX * (std::sqrt(17) - 5)));
}

// Both surfaces are z = x x in the frame of their node: one swept along y, one parametric.
void RegisterTroughs(Client& model) {
  PEXOL_GLR3_frustum_functions table;
  model.solver.enquire_frustum_functions(&table);
  using Type = PEXOL_GLR3_parametric_type;
  static constexpr auto kProfile = [](double* p, double* first, double* second, void* node,
                                      double t) {
    const Frame& frame = static_cast<Geo*>(node)->shape;
    CopyTo(frame.Point({t, 0, t * t}), p);
    CopyTo(frame.Direction({1, 0, 2 * t}), first);
    CopyTo(frame.Direction({0, 0, 2}), second);
  };
  table.sweep_evaluator = kProfile;
  table.sweep_direction = [](double* out, void* node) {
    CopyTo(static_cast<Geo*>(node)->shape.y, out);
  };
  table.sweep_limits = [](double* low, double* high, void*) {
    return *low = -3, *high = 3, Type::kNonPeriodic;
  };
  table.parametric_surface_limits = [](Type* u, double* u0, double* u1, Type* v, double* v0,
                                       double* v1, void*) {
    *u = *v = Type::kNonPeriodic;
    *u0 = *v0 = -3;
    *u1 = *v1 = 3;
  };
  table.parametric_surface_evaluator = [](double* p, double* du, double* dv, double* duu, double*,
                                          double*, void* node, double u, double v) {
    kProfile(p, du, duu, node, u);
    CopyTo(static_cast<Geo*>(node)->shape.y, dv);
    CopyTo(Vec3(p) + Vec3(dv) * v, p);
  };
  model.solver.register_frustum_functions(&table);
}

TEST_P(FreeForm, APointAndABallFollowSurfacesThatTheApplicationEvaluates) {
  for (GType type : {GType::kSweepSurface, GType::kParametricSurface}) {
    Client model(world());
    RegisterTroughs(model);
    Geo *trough = model.Fixed(model.Add(type, Frame())), *pusher = model.Plane({}, kX);
    Geo *point = model.Point({0, 2, 0}), *ball = model.Add(GType::kSphere, {0, 1, -1}, kZ, 1);
    model.Join(kCoincident, {point, trough});
    model.Join(kCoincident, {point, pusher});
    model.Join(kTangent, {ball, trough});
    model.Driver(kDistance, {model.Fixed(model.Plane(kX * -9, kX)), ball}, 8 + 0.375 + 0.6);
    ASSERT_TRUE(model.Solve(model.DragAlong(model.Set({pusher}), kX), 1.5));
    EXPECT_TRUE(IsNear(model.After(point).origin, {1.5, 2, 2.25}));
    EXPECT_TRUE(IsNear(model.After(ball).origin, {0.975, 1, 0.375 * 0.375 - 0.8}));
  }
}

TEST_P(FreeForm, AHelpPointChoosesWhichSideOfAnEllipseIsTouched) {
  for (double side : {1, -1}) {
    Client model(world());
    Geo* cam = model.Fixed(model.Add(GType::kEllipse, Frame(), 5, 3));
    Geo* wall = model.Plane({0.5, 0, 0}, kX);
    model.Join(kParallel, {wall, model.Fixed(model.Plane({}, kX))});
    model.Join(
        {.type = kTangent, .ends = {cam, wall}, .helpPoints = {world().Point({6 * side, 1, 0})}});
    ASSERT_TRUE(model.Solve());
    EXPECT_TRUE(IsShifted(model, wall, kX * (5 * side - 0.5)));
  }
}

TEST_P(FreeForm, APointRidesOnARationalSplineSurfaceThatIsDragged) {
  // A quarter of the cylinder of radius 2 about y.
  const Vec3 arc[] = {{2, 0, 0}, {2, 0, 2}, {0, 0, 2}};
  double uKnots[] = {0, 0, 0, 1, 1, 1}, vKnots[] = {0, 0, 1, 1}, points[18], weights[6];
  for (int i = 0; i < 6; ++i) {
    CopyTo(world().Point(arc[i / 2] + kY * (i % 2 * 4)), points + 3 * i);
    weights[i] = i / 2 == 1 ? std::sqrt(0.5) : 1;
  }
  const PEXOL_GLR3_bs_surface_data data{.mask = kBsSurfaceBasics | kBsSurfaceWeights,
                                        .rationality = PEXOL_GLR3_bs_rationality::kRational,
                                        .u_degree = 2,
                                        .v_degree = 1,
                                        .n_u_control_points = 3,
                                        .n_v_control_points = 2,
                                        .u_knots = uKnots,
                                        .v_knots = vKnots,
                                        .control_points = points,
                                        .weights = weights};
  Geo *roof = Keep(GType::kSplineSurface, {}), *point = Point({1.2, 1, 1.6});
  roof->node = solver.add_spline_surface_g(roof, &data, nullptr);
  ASSERT_TRUE(roof->node);
  EXPECT_EQ(Satisfied(Join(kCoincident, {point, roof})), 3);
  Join(kCoincident, {point, Fixed(Line({1.2, 1, 0}, kZ))});

  Dim* driver = DragAlong(Set({roof}), kX);
  ASSERT_TRUE(Solve(driver, -0.4));
  EXPECT_TRUE(IsShifted(*this, point, kZ * -0.4));
  EXPECT_FALSE(Solve(driver, 1.5));
}

// The troughs have a crease at x = 0, where only the one-sided callbacks answer.
TEST_P(FreeForm, ASurfaceIsAskedFromOneSideAtADiscontinuity) {
  for (GType type : {GType::kSweepSurface, GType::kParametricSurface}) {
    Client model(world());
    RegisterTroughs(model);
    PEXOL_GLR3_frustum_functions table;
    model.solver.enquire_frustum_functions(&table);
    static PEXOL_GLR3_frustum_functions smooth;
    smooth = table;
    table.sweep_n_discons = [](void*) { return 1; };
    table.sweep_discon_values = [](void*, double* t) { *t = 0; };
    table.psurf_n_discons = [](void*, int* u, int* v) { *u = 1, *v = 0; };
    table.psurf_discon_values = [](void*, double* u, double*) { *u = 0; };
    table.sweep_evaluator = [](double* p, double* first, double* second, void* node, double t) {
      EXPECT_NE(t, 0);
      smooth.sweep_evaluator(p, first, second, node, t);
    };
    table.sweep_discon_data = [](double* p, double* first, double* second, void* node, int index,
                                 double t, auto) {
      EXPECT_EQ(index, 0);
      smooth.sweep_evaluator(p, first, second, node, t);
    };
    table.parametric_surface_evaluator = [](double* p, double* du, double* dv, double* duu,
                                            double* duv, double* dvv, void* node, double u,
                                            double v) {
      EXPECT_NE(u, 0);
      smooth.parametric_surface_evaluator(p, du, dv, duu, duv, dvv, node, u, v);
    };
    table.psurf_discon_data = [](double* p, double* du, double* dv, double* duu, double* dvv,
                                 double* duv, void* node, int uIndex, int vIndex, double u,
                                 double v, auto, auto) {
      EXPECT_EQ(std::pair(uIndex, vIndex), std::pair(0, -1));
      smooth.parametric_surface_evaluator(p, du, dv, duu, duv, dvv, node, u, v);
    };
    model.solver.register_frustum_functions(&table);

    Geo *point = model.Point({0, 2, 0}), *pusher = model.Plane({}, kX);
    model.Join(kCoincident, {point, model.Fixed(model.Add(type, Frame()))});
    model.Join(kCoincident, {point, pusher});
    ASSERT_TRUE(model.Solve(model.DragAlong(model.Set({pusher}), kX), -1));
    EXPECT_TRUE(IsNear(model.After(point).origin, {-1, 2, 1}));
  }
}

}  // namespace
}  // namespace PEXOL160000::test
