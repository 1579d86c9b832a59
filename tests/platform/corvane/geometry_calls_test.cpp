/*
 * Checks the SLB calls for geometry and measurement by building small shapes whose answers can be
 * worked out by hand and comparing what the calls report. Curves and surfaces come either from
 * Make, which commits a kernel handle through an Editor, or from the SLB create calls. Bodies come
 * from the sample shape helpers. The resulting tags go to SLB calls, mostly through Ask, and the
 * answers are compared with known numbers or with the kernel's own view from SurfaceOf and
 * CurveOf. Calls that return arrays are made directly with a count and data pointer, and refusals
 * are checked by comparing error codes.
 */
#include "corvane/convert.h"
#include "corvane/editor.h"
#include "corvane/entity.h"
#include "corvane/geometry.h"
#include "corvane/intersections.h"
#include "corvane/measures.h"
#include "corvane/memory.h"
#include "corvane/partition.h"
#include "corvane/ranges.h"
#include "corvane/splines.h"
#include "corvane/transform.h"
#include "platform/corvane/geom/sample_shapes.h"
#include "support/shaping.h"

namespace corvane {
namespace {

using GeometryCalls = KernelTest;
using MeasureCalls = KernelTest;

// Handle is deduced for a ready Curve or Surface. A concrete shape needs it spelled out, as in
// Make<Surface>(Cylinder{...}), so that the argument is converted to the handle before
// MakeGeometry sees it.
template <class Handle>
Tag Make(const Handle& shape) {
  // The tag is handed out only after the commit, so callers can pass it straight to SLB calls.
  Editor editor;
  const Tag tag = editor.MakeGeometry(shape);
  editor.Commit();
  return tag;
}

// The one output of a call that must succeed.
template <class Output, class Call, class... Inputs>
Output Ask(Call call, const Inputs&... inputs) {
  // The output goes last, after all inputs. Because the call arrives as a function pointer, its
  // default arguments are lost and every input has to be passed. Records must also be named by
  // type, as in SLB_interval_s{0, 1}, since a bare braced list cannot be deduced.
  Output output{};
  MustSucceed(call(inputs..., &output));
  return output;
}

TEST_F(GeometryCalls, RefuseBadNumbersAndWrongEntities) {
  // Not perpendicular to the default axis (0, 0, 1): their dot product is 0.1, so the plane below
  // must be refused.
  const SLB_basis_s askew{.ref_direction = {1, 0, 0.1}};
  // A tiny but positive radius is still valid, and a null output is accepted. The refusals below
  // are therefore due to the numbers and not to the missing output.
  EXPECT_EQ(SLB_CIRCLE_create({{}, 2e-8}, nullptr), SLB_ERROR_none_c);
  // Each entry has one kind of bad value, such as a zero radius, a minor radius larger than the
  // major one, a cone with no opening angle, or a coordinate that is not finite.
  for (SLB_error error :
       {SLB_CIRCLE_create({{}, 0}, nullptr), SLB_CYL_create({{}, std::nan("")}, nullptr),
        SLB_ELLIPSE_create({{}, 1, 2}, nullptr), SLB_PLANE_create({askew}, nullptr),
        SLB_CONE_create({{}, 1, 0}, nullptr), SLB_TORUS_create({{}, -2, 1}, nullptr),
        SLB_POINT_create({{0, kInfinity, 0}}, nullptr), SLB_BCURVE_create({}, nullptr)}) {
    EXPECT_EQ(error, SLB_ERROR_bad_value_c);
  }
  const Tag body = MakeCylinder(1, 2), wall = FaceAt(body, {1, 0, 1}), surface = GeometryOf(wall);
  EXPECT_EQ(SLB_CYL_ask(wall, nullptr), SLB_ERROR_wrong_class_c);
  EXPECT_EQ(SLB_PLANE_ask(surface, nullptr), SLB_ERROR_wrong_class_c);
  EXPECT_EQ(SLB_PLINE_ask(surface, nullptr), SLB_ERROR_wrong_class_c);
  EXPECT_EQ(SLB_FACE_find_uvbox(wall + 1000, nullptr), SLB_ERROR_dead_tag_c);
  // The cylinder has radius 1, so this point lies 1e-6 off the surface, which is already too far
  // to be given parameters.
  EXPECT_EQ(SLB_SURF_parameterise_vector(surface, {1 + 1e-6, 0, 0}, nullptr), 915);
  // Comparing a surface with the geometry of one of its edges is a valid question with the answer
  // false, not an error.
  EXPECT_FALSE(Ask<bool>(SLB_GEOM_is_coincident, surface, GeometryOf(EdgesOf(wall)[0])));
}

// A negative half angle is stored as a positive one with the axis turned round, so -kPi / 4 along
// +z reads back with the axis along -z.
TEST_F(GeometryCalls, AConeAlwaysWidensAlongItsAxis) {
  const Tag cone = Ask<Tag>(SLB_CONE_create, SLB_CONE_sf_s{{}, 3, -kPi / 4});
  EXPECT_EQ(Ask<SLB_CONE_sf_s>(SLB_CONE_ask, cone).basis.axis, (SLB_vector_s{0, 0, -1}));
  SLB_vector_s p[6];
  MustSucceed(SLB_SURF_eval(cone, {0, -1}, 2, p));
  // The order is P, Pu, Puu, Pv, Puv, Pvv, with u derivatives running fastest. At v = -1 the
  // radius is 3 - 1 = 2 and, with the axis along -z, the height is +1. The turned axis also
  // reverses the sense of u, which makes Pu point along -y.
  const Vec3 expected[] = {{2, 0, 1}, {0, -2, 0}, {-2, 0, 0}, {1, 0, -1}, {0, -1, 0}, {}};
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(IsAt(ReadVector(p[i]), expected[i])) << i;
}

TEST_F(GeometryCalls, DerivedSurfacesHaveTheirCurvaturesAndTellWhatTheyAreMadeFrom) {
  // The ellipse lies in the xz plane, centred 10 from the z axis. Sweeping along y then leaves one
  // direction straight, and spinning about z gives a torus-like surface.
  const Tag ellipse = Make(Curve(Ellipse{{{10, 0, 0}, -kYAxis, kXAxis}, 2, 1}));
  const Tag swept = Ask<Tag>(SLB_SWEPT_create, SLB_SWEPT_sf_s{ellipse, {0, 1, 0}});
  const Tag spun = Ask<Tag>(SLB_SPUN_create, SLB_SPUN_sf_s{ellipse, {{}, {0, 0, 1}}});
  const Tag offset = Ask<Tag>(SLB_OFFSET_create, SLB_OFFSET_sf_s{spun, 0.25});

  // At the outer tip of the ellipse, whose radius of curvature there is 1/2.
  const Vec3 tip{12, 0, 0};
  // The sign of the spun surface's normal decides whether the offset grows or shrinks the tube, so
  // it is read from the surface. If the normal points along +x, the radii become 12.25 and 0.75.
  const double outwards = 0.25 * SurfaceOf(spun).Project(tip).normal.x;
  const std::tuple<Tag, Vec3, double, double> cases[] = {
      {swept, tip, 0, 2},
      {spun, tip, 1.0 / 12, 2},
      {offset, tip + outwards * kXAxis, 1 / (12 + outwards), 1 / (0.5 + outwards)}};
  for (const auto& [surface, point, least, greatest] : cases) {
    const auto uv = Ask<SLB_uv_s>(SLB_SURF_parameterise_vector, surface, ToRecord(point));
    const auto bend = Ask<SLB_SURF_curvature_s>(SLB_SURF_eval_curvature, surface, uv);
    // Multiplying by -normal.x makes the curvatures positive whichever way the normal points. The
    // braces matter: this form of minmax returns values, while the two-argument form would return
    // references to expired temporaries.
    const auto [low, high] =
        std::minmax({-bend.normal.x * bend.curvatures[0], -bend.normal.x * bend.curvatures[1]});
    EXPECT_NEAR(low, least, 1e-6);
    EXPECT_NEAR(high, greatest, 1e-6);
  }
  // At parameter 0 the ellipse is at its major tip, where the curvature is 2 / 1² = 2.
  EXPECT_NEAR(Ask<SLB_CURVE_curvature_s>(SLB_CURVE_eval_curvature, ellipse, 0.0).curvature, 2,
              1e-12);

  // Asking is no change, although it names entities that were not there.
  Tag mark = SLB_null_tag;
  MustSucceed(SLB_PARTITION_make_pmark(CurrentPartition(), &mark));
  // The tags told need not equal the tags given, so the origins are compared as geometry.
  const std::pair<Tag, Tag> origins[] = {
      {Ask<SLB_SWEPT_sf_s>(SLB_SWEPT_ask, swept).curve, ellipse},
      {Ask<SLB_SPUN_sf_s>(SLB_SPUN_ask, spun).curve, ellipse},
      {Ask<SLB_OFFSET_sf_s>(SLB_OFFSET_ask, offset).surface, spun}};
  for (const auto& [told, given] : origins)
    EXPECT_TRUE(Ask<bool>(SLB_GEOM_is_coincident, told, given));
  EXPECT_TRUE(Ask<bool>(SLB_PARTITION_ask_pmark, CurrentPartition(), nullptr));
}

TEST_F(GeometryCalls, ARationalSurfaceThatIsPeriodicAndPointedIsAnExactCone) {
  std::vector<double> vertices;
  // Vertices are stored multiplied by their weight. For i = 1 the true pole is (1, 1, 0) with
  // weight 0.707, stored as (0.707, 0.707, 0, 0.707). Each pole of the unit circle is followed by
  // its apex pole, so v runs fastest.
  for (int i = 0; i < 9; ++i) {
    const double weight = i % 2 ? std::sqrt(0.5) : 1;
    vertices.insert(vertices.end(), {std::cos(i * kPi / 4), std::sin(i * kPi / 4), 0, weight});
    vertices.insert(vertices.end(), {0, 0, weight, weight});
  }
  double uKnots[] = {0, 1, 2, 3, 4}, vKnots[] = {0, 1};
  // Each sum must be the number of poles plus the degree plus one: 9 + 2 + 1 = 12 in u and 2 + 1 +
  // 1 = 4 in v.
  int uCounts[] = {3, 2, 2, 2, 3}, vCounts[] = {2, 2};
  const SLB_BSURF_sf_s form{
      {2, 9, 5, uCounts, uKnots, true}, {1, 2, 2, vCounts, vKnots}, 4, true, vertices.data()};
  const Tag cone = Ask<Tag>(SLB_BSURF_create, form);
  // An ordinary point, one on the seam, the apex where every u gives the same point, and one just
  // beside the apex.
  for (const Vec3& point :
       {Vec3{0.3, -0.4, 0.5}, Vec3{1, 0, 0}, Vec3{0, 0, 1}, Vec3{-1e-3, 0, 0.999}}) {
    const auto uv = Ask<SLB_uv_s>(SLB_SURF_parameterise_vector, cone, ToRecord(point));
    EXPECT_TRUE(AreCoincident(SurfaceOf(cone).Position({uv.u, uv.v}), point));
  }

  const auto told = Ask<SLB_BSURF_sf_s>(SLB_BSURF_ask, cone);
  EXPECT_EQ(told.form, SLB_BSURF_form_ruled_c);
  EXPECT_TRUE(told.u.is_periodic);
  for (size_t i = 0; i < vertices.size(); ++i) EXPECT_NEAR(told.vertices[i], vertices[i], 1e-15);
  // The ask call hands over five separate arrays, which the caller has to free.
  for (void* array : std::initializer_list<void*>{told.vertices, told.u.knots, told.v.knots,
                                                  told.u.multiplicities, told.v.multiplicities}) {
    SLB_MEMORY_free(array);
  }

  // The form still points into this vector, so changing the y of the first apex pole is enough to
  // spoil it.
  vertices[5] = std::nan("");
  EXPECT_EQ(SLB_BSURF_create(form, nullptr), SLB_ERROR_bad_value_c);
}

// The squared distance from (0, 0.5, 0) is stationary at (0, 2, 0), (0, -2, 0) and two points near
// the long ends. Those last two are maxima and must not be listed, which leaves 1.5 and 2.5.
TEST_F(GeometryCalls, LocalRangesListEveryMinimumNearestFirst) {
  const Tag ellipse = Make(Curve(Ellipse{Frame(), 5, 2}));
  Owned<SLB_range_vector_r_s> toPoint;
  MustSucceed(SLB_GEOM_range_local_vector(ellipse, {0, 0.5, 0}, &toPoint.count, &toPoint.data));
  ASSERT_EQ(toPoint.count, 2);
  EXPECT_NEAR(toPoint.data[0].distance, 1.5, 1e-12);
  EXPECT_NEAR(toPoint.data[1].distance, 2.5, 1e-12);
  EXPECT_FALSE(toPoint.data[0].end.at_boundary);

  Owned<SLB_range_r_s> toLine;
  // The line crosses the ellipse's plane at the same point as before, so the same two minima are
  // expected. ends[0] belongs to the first entity, the ellipse.
  MustSucceed(SLB_GEOM_range_local(ellipse, Make(Curve(Line{{0, 0.5, 0}, kZAxis})), &toLine.count,
                                   &toLine.data));
  ASSERT_EQ(toLine.count, 2);
  EXPECT_NEAR(toLine.data[0].ends[0].position.y, 2, 1e-9);
  EXPECT_NEAR(toLine.data[1].distance, 2.5, 1e-9);
}

TEST_F(MeasureCalls, ASaddleIsNotPlanarAndItsBlendKnowsItsRadii) {
  const Tag shaft = UniteBodies(MakeCylinder(5, 40, {-20, 0, 0}, {1, 0, 0}), MakeCylinder(3, 10));
  bool planar = false;
  Tag plane = SLB_null_tag;
  // The top rim lies in z = 10. The edge where the cylinders meet satisfies both x² + y² = 9 and
  // y² + z² = 25, so its height varies between 4 and 5 and no plane holds it.
  MustSucceed(SLB_EDGE_is_planar(EdgeAt(shaft, {3, 0, 10}), &planar, &plane));
  EXPECT_TRUE(planar && SurfaceOf(plane).Contains({7, 8, 10}));
  MustSucceed(SLB_EDGE_is_planar(EdgeAt(shaft, {3, 0, 5}), &planar, nullptr));
  EXPECT_FALSE(planar);

  // In the section y = 0 the blend is an arc of radius 1 about (4, 0, 6). Its point nearest the
  // old corner (3, 0, 5) is 1 - 0.707 = 0.293 away in both x and z, which is where the face is
  // picked.
  const double inset = 1 - std::sqrt(0.5);
  const Tag blend = FaceAt(BlendEdgesAt(shaft, {{3, 0, 5}}, 1), {3 + inset, 0, 5 + inset});
  // The radii may carry a sign, so only their size is compared.
  for (double radius : Ask<SLB_BLENDSF_sf_s>(SLB_BLENDSF_ask, GeometryOf(blend)).radii) {
    EXPECT_EQ(std::abs(radius), 1);
  }
}

TEST_F(GeometryCalls, ARationalCurveKeepsItsFormAndShapeThroughKnotInsertion) {
  const double w = std::sqrt(0.5);
  // A quarter circle of radius 2, with its middle pole (2, 2, 0) stored multiplied by w. Its
  // length is therefore kPi.
  double vertices[] = {2, 0, 0, 1, 2 * w, 2 * w, 0, w, 0, 2, 0, 1}, knots[] = {0, 1};
  int multiplicities[] = {3, 3};
  const SLB_BCURVE_sf_s given{
      2, 3, 4, true, vertices, SLB_BCURVE_form_elliptic_c, 2, multiplicities, knots};
  const Tag curve = Ask<Tag>(SLB_BCURVE_create, given);
  // Knots 1e-9 apart count as the same one, so the three insertions raise 0.25 to multiplicity 3,
  // the degree plus one. A fourth is refused.
  for (int i = 0; i < 3; ++i) MustSucceed(SLB_BCURVE_add_knot(curve, 0.25 + i * 1e-9));
  EXPECT_EQ(SLB_BCURVE_add_knot(curve, 0.25), SLB_ERROR_bad_value_c);
  EXPECT_NEAR(Ask<double>(SLB_CURVE_find_length, curve, SLB_interval_s{0, 1}), kPi, 1e-12);

  const auto form = Ask<SLB_BCURVE_sf_s>(SLB_BCURVE_ask, curve);
  EXPECT_EQ(form.form, SLB_BCURVE_form_elliptic_c);
  EXPECT_EQ(form.n_vertices, 6);
  EXPECT_EQ(std::vector(form.multiplicities, form.multiplicities + form.n_knots),
            (std::vector{3, 3, 3}));
  // The form that was told must be good enough to build the same curve again. This has to come
  // before its arrays are freed.
  EXPECT_TRUE(CurveOf(Ask<Tag>(SLB_BCURVE_create, form)) == CurveOf(curve));
  for (const void* array : {(void*)form.vertices, (void*)form.knots, (void*)form.multiplicities}) {
    SLB_MEMORY_free(array);
  }
}

TEST_F(GeometryCalls, ASplinePassesItsPointsAtTheParametersGiven) {
  const SLB_vector_s points[] = {{0, 0, 0}, {1, 0, 0}, {1, 3, 0}, {-2, 2, 1}};
  const int indices[] = {2};
  // Only point 2 is given a parameter. Point 1 gets its own in proportion to the chords: they are
  // 1 and 3 long between parameters 2 and 6, so it falls at 2 + 4 * 1 / 4 = 3.
  const double parameters[] = {6};
  for (bool periodic : {false, true}) {
    SLB_BCURVE_spline_r_s result;
    MustSucceed(
        SLB_BCURVE_create_spline_2(points, {periodic, {2, 9}, indices, parameters}, &result));
    // The curve's tag is read from the result before the result is released.
    const Curve curve = CurveOf(result.curves[0]);
    SLB_BCURVE_spline_r_f(&result);
    EXPECT_TRUE(IsAt(curve.Position(3), {1, 0, 0}));
    EXPECT_TRUE(IsAt(curve.Position(6), {1, 3, 0}));
    // An open spline ends at its last point, while a periodic one has come back to its first.
    EXPECT_TRUE(IsAt(curve.Position(9), ReadVector(points[periodic ? 0 : 3])));
  }
}

TEST_F(GeometryCalls, DiscontinuitiesAreOfTheKindAskedFor) {
  // The speed jumps at 1, and the direction at 2.
  const Curve polyline =
      BCurve{1, {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {3, 1, 0}}, {}, {0, 0, 1, 2, 3, 3}};
  const Tag curve = Make(polyline);
  const auto find = [&](const SLB_CURVE_find_discontinuity_o_s& options) {
    Owned<double> found;
    MustSucceed(SLB_CURVE_find_discontinuity(curve, options, &found.count, &found.data));
    return found.ToVector();
  };
  EXPECT_EQ(find({}), (std::vector{1.0, 2.0}));
  EXPECT_EQ(find({SLB_continuity_tangent_c}), (std::vector{2.0}));
  // Breaks at the ends of the interval are not reported, so the one at 2 drops out.
  EXPECT_EQ(find({.have_interval = true, .interval = {0, 2}}), (std::vector{1.0}));
  SLB_vector_s below[2];
  // At the corner the two sides differ. From below, the derivative is that of the piece from (1,
  // 0, 0) to (3, 0, 0), covered in one unit of parameter.
  MustSucceed(SLB_CURVE_eval_handed(curve, 2, 1, SLB_hand_below_c, below));
  EXPECT_EQ(below[1], (SLB_vector_s{2, 0, 0}));

  const Tag swept = Ask<Tag>(SLB_SWEPT_create, SLB_SWEPT_sf_s{curve});
  Owned<SLB_SURF_discontinuity_s> creases;
  MustSucceed(
      SLB_SURF_find_discontinuity(swept, SLB_continuity_tangent_c, &creases.count, &creases.data));
  ASSERT_EQ(creases.count, 1);
  EXPECT_EQ(creases[0].direction, SLB_param_u_c);
  EXPECT_TRUE(CurveOf(Ask<SLB_SWEPT_sf_s>(SLB_SWEPT_ask, swept).curve) == polyline);
}

TEST_F(GeometryCalls, PolylinesKeepToEachLimit) {
  for (const auto& [name, curve] : SampleCurves()) {
    SCOPED_TRACE(name);
    // Lines are cut to 0..9, and the other samples are followed over their own range.
    const Interval range = curve.As<Line>() ? Interval{0, 9} : curve.Range();
    // One limit is set at a time, and zero leaves the others out of force.
    for (const SLB_CURVE_output_o_s& limits :
         {SLB_CURVE_output_o_s{1e-3, 0, 0}, {0, 0.02, 0}, {0, 0, 0.1}}) {
      Owned<double> t;
      MustSucceed(SLB_CURVE_output_vectors(Make(curve), ToRecord(range), limits, &t.count, nullptr,
                                           &t.data));
      EXPECT_EQ((Interval{t[0], t[t.count - 1]}), range);
      for (int i = 1; i < t.count; ++i) {
        const Vec3 from = curve.Position(t[i - 1]), chord = curve.Position(t[i]) - from;
        const Vec3 bulge = Reject(curve.Position((t[i - 1] + t[i]) / 2) - from, Unit(chord));
        // Each piece is measured against the limit in force: the distance of the mid-parameter
        // point from the chord, the angle between the chord and the tangent at its far end, or the
        // chord's length. Dividing by the limit makes 1 the bound in all three cases.
        ASSERT_LE(limits.chord_tolerance > 0 ? Length(bulge) / limits.chord_tolerance
                  : limits.angle_tolerance > 0
                      ? Angle(chord, curve.Tangent(t[i])) / limits.angle_tolerance
                      : Length(chord) / limits.max_chord_length,
                  1 + 1e-6);
      }
    }
  }
}

TEST_F(GeometryCalls, IntersectionsAndRangesSpeakOfTheEntitiesGiven) {
  const Tag wall = Make<Surface>(Cylinder{Frame(), 5}), floor = Make<Surface>(Plane{{{0, 0, 2}}});
  Owned<SLB_SURF_intersection_curve_s> curves;
  MustSucceed(SLB_SURF_intersect_surf(wall, floor, nullptr, nullptr, &curves.count, &curves.data));
  ASSERT_EQ(curves.count, 1);
  const Tag rim = curves[0].curve, line = Make<Curve>(Line{{0, 3, 2}});
  EXPECT_EQ(Ask<SLB_CIRCLE_sf_s>(SLB_CIRCLE_ask, rim).radius, 5);

  Owned<SLB_CURVE_intersection_s> crossings;
  // The line runs along x at y = 3 and meets the radius 5 circle at x = ±4, since 3² + 4² = 5².
  // The interval from 0 keeps only t = 4, whereas the wider one below finds both.
  MustSucceed(SLB_CURVE_intersect_curve(line, {0, 1000}, rim, curves[0].interval, &crossings.count,
                                        &crossings.data));
  ASSERT_EQ(crossings.count, 1);
  EXPECT_NEAR(crossings[0].t_first, 4, 1e-12);
  Owned<SLB_SURF_curve_intersection_s> piercings;
  MustSucceed(SLB_SURF_intersect_curve(wall, line, {-500, 500}, &piercings.count, &piercings.data));
  ASSERT_EQ(piercings.count, 2);
  EXPECT_NEAR(piercings[1].uv.u, std::asin(0.6), 1e-12);

  // A quarter of the wall, well above the floor.
  const SLB_GEOM_range_o_s quarter{{false, true}, {{}, {{0, kHalfPi}, {6, 9}}}};
  const auto range = Ask<SLB_range_r_s>(SLB_GEOM_range, floor, wall, quarter);
  EXPECT_NEAR(range.distance, 4, 1e-12);
  EXPECT_NEAR(range.ends[1].parameters[1], 6, 1e-12);
  const Tag arc = Make<Curve>(RationalArc());
  // The nearest point is inside the arc for the first query and at one of its ends for the second.
  EXPECT_FALSE(
      Ask<SLB_range_vector_r_s>(SLB_GEOM_range_vector, arc, SLB_vector_s{3, 4, 0}).end.at_boundary);
  EXPECT_TRUE(Ask<SLB_range_vector_r_s>(SLB_GEOM_range_vector, arc, SLB_vector_s{3, -4, 0})
                  .end.at_boundary);
}

TEST_F(GeometryCalls, NonAlignedBoxesFitTheShape) {
  const Frame frame = SkewFrame();
  // Half a circle of radius 2 spans -2..2 by 0..2 in its frame, so the box is flat and centred at
  // (0, 1, 0). The half cylinder below adds the height 1..7, and its sizes are listed in ascending
  // order.
  const auto box = Ask<SLB_non_aligned_box_s>(
      SLB_CURVE_find_non_aligned_box, Make<Curve>(Circle{frame, 2}), SLB_interval_s{0, kPi});
  EXPECT_EQ(box.dimension, 2);
  EXPECT_TRUE(IsAt(ReadVector(box.centre), frame.ToWorld({0, 1, 0})));
  const auto tube =
      Ask<SLB_non_aligned_box_s>(SLB_SURF_find_non_aligned_box, Make<Surface>(Cylinder{frame, 2}),
                                 SLB_uvbox_s{{0, kPi}, {1, 7}});
  EXPECT_TRUE(IsAt({tube.sizes[0], tube.sizes[1], tube.sizes[2]}, {2, 4, 6}));
  EXPECT_TRUE(IsAt(ReadVector(tube.centre), frame.ToWorld({0, 1, 4})));
}

TEST_F(MeasureCalls, EdgesKnowHowTheirFacesMeet) {
  const Tag body = MakeBlockWith(100, 60, 40, {SlotInset(30, 70, 30, 5, 30)});
  const Tag blended = MakeBlendedBlock(100, 60, 40, 10);
  const std::tuple<Tag, SLB_vector_s, SLB_EDGE_convexity> cases[] = {
      {body, {50, 0, 40}, SLB_EDGE_convexity_convex_c},
      {body, {75, 30, 40}, SLB_EDGE_convexity_convex_c},
      {body, {75, 30, 30}, SLB_EDGE_convexity_concave_c},
      {body, {70, 35, 35}, SLB_EDGE_convexity_smooth_concave_c},
      {blended, {90, 30, 40}, SLB_EDGE_convexity_smooth_convex_c}};
  for (const auto& [owner, point, expected] : cases) {
    const Tag edge = EdgeAt(owner, point);
    // Reversing an edge swaps its ends but must not change how its faces meet. The second pass
    // repeats the checks on the reversed edge and then turns it back.
    for (int reversals = 0; reversals < 2; ++reversals) {
      EXPECT_EQ(Ask<SLB_EDGE_convexity>(SLB_EDGE_ask_convexity, edge, SLB_EDGE_ask_convexity_o_s{}),
                expected);
      // This relies on the order of the enumeration, in which both smooth kinds come before the
      // convex one.
      EXPECT_EQ(Ask<bool>(SLB_EDGE_is_smooth, edge, 1e-11), expected < SLB_EDGE_convexity_convex_c);
      const auto ends = Ask<SLB_EDGE_ends_s>(SLB_EDGE_find_end_tangents, edge);
      EXPECT_EQ(Ask<Tag>(SLB_EDGE_contains_vector, edge, ends.start), GetEdge(edge).start);
      EXPECT_GT(Dot(ReadVector(ends.start_tangent), ReadVector(point) - ReadVector(ends.start)), 0);
      Editor editor;
      editor.ReverseEdge(edge);
      editor.Commit();
    }
  }
}

TEST_F(MeasureCalls, FacesKnowTheirLoopsAndWhatAPointIsOn) {
  const Tag body = MakeBlockWith(100, 60, 40, {RoundInset(20, 30, 10), SlotInset(50, 80, 30, 5)});
  const Tag top = FaceAt(body, {1, 1, 40}), bore = FaceAt(body, {30, 30, 20});
  // A multiset keeps two loops of the same type apart and makes the order of the loops irrelevant.
  const auto typesOf = [](Tag face) {
    std::multiset<int> types;
    for (Tag loop : LoopsOf(face)) types.insert(Ask<SLB_LOOP_type>(SLB_LOOP_ask_type, loop));
    return types;
  };
  EXPECT_EQ(typesOf(top), (std::multiset{5412, 5413, 5413}));
  EXPECT_EQ(typesOf(bore), (std::multiset{5416, 5416}));
  EXPECT_EQ(typesOf(FaceAt(MakeCone(2, 0, 2), {1, 0, 1})), (std::multiset{5410, 5416}));
  // Neither rim of the bore encloses the other, so there is no outer loop to name.
  EXPECT_EQ(Ask<Tag>(SLB_FACE_find_outer_loop, bore), SLB_null_tag);
  for (const auto& [face, expected] :
       {std::pair(bore, 18021), {FaceAt(body, {85, 30, 20}), 18020}}) {
    SLB_periodicity u;
    MustSucceed(SLB_FACE_is_periodic(face, &u, nullptr));
    EXPECT_EQ(u, expected);
  }

  // In turn: within the top face, on the rim of the bore, at a corner of the block, and over the
  // middle of the bore. The answer names the smallest entity that holds the point, or the null
  // tag.
  const SLB_vector_s points[] = {{1, 1, 40}, {30, 30, 40}, {0, 0, 40}, {20, 30, 40}};
  std::vector<Tag> found(4);
  MustSucceed(SLB_FACE_contains_vectors(top, points, found.data()));
  EXPECT_EQ(found, (Tags{top, EdgeAt(body, points[1]), VertexAt(body, points[2]), SLB_null_tag}));
  EXPECT_EQ(Ask<SLB_containment>(SLB_BODY_contains_vector, body, SLB_vector_s{20, 30, 20}),
            SLB_containment_outside_c);
  EXPECT_EQ(Ask<SLB_containment>(SLB_BODY_contains_vector, body, SLB_vector_s{40, 30, 20}),
            SLB_containment_inside_c);

  // The underside of the lid covers the same region as the plain top but faces the other way. The
  // top with insets lies in the same plane and still does not coincide, because its region has
  // holes.
  const Tag lid = FaceAt(MakeBlock(100, 60, 5, {0, 0, 40}), {1, 1, 40});
  const Tag plainTop = FaceAt(MakeBlock(100, 60, 40), {1, 1, 40});
  EXPECT_EQ(Ask<SLB_FACE_coincidence>(SLB_FACE_is_coincident, lid, plainTop, 1e-6),
            SLB_FACE_coincident_reversed_c);
  EXPECT_EQ(Ask<SLB_FACE_coincidence>(SLB_FACE_is_coincident, plainTop, top, 1e-6),
            SLB_FACE_not_coincident_c);
}

TEST_F(MeasureCalls, BoxesMassesAndRangesAreExact) {
  const Tag cone = MakeCone(3, 0, 4), ball = MakeSphere(1, {3, 0, 8});
  const auto props = Ask<SLB_mass_props_s>(SLB_TOPOL_eval_mass_props, SLB_tags(&cone, 1));
  // The slant height is 5, so the area is kPi * 3 * 5 for the side plus kPi * 3² for the base. The
  // centre of gravity lies a quarter of the way up the height of 4.
  EXPECT_NEAR(props.periphery, 24 * kPi, 1e-11);
  EXPECT_TRUE(IsAt(ReadVector(props.centre_of_gravity), {0, 0, 1}));

  SLB_tag doubling;
  MustSucceed(SLB_TRANSF_create_equal_scale(2, {0, 0, 4}, &doubling));
  // Doubling about the apex leaves it at z = 4 and moves the base to z = -4 with radius 6. The box
  // is given in the basis, whose first direction is world z and whose third is world x measured
  // from 1, which turns -6..6 into -7..5.
  const auto box = Ask<SLB_box_s>(SLB_TOPOL_find_nabox, SLB_tags(&cone, 1), doubling,
                                  SLB_basis_s{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  EXPECT_TRUE(IsAt(ReadVector(box.low), {-4, -6, -7}));
  EXPECT_TRUE(IsAt(ReadVector(box.high), {4, 6, 5}));

  // The apex is 5 from the ball's centre (a 3, 4, 5 triangle), less the radius 1. The query from
  // below meets the rim at (3, 0, 0) by another such triangle. In both cases sub_entity names the
  // vertex or edge touched and not the whole body.
  const auto range =
      Ask<SLB_range_r_s>(SLB_TOPOL_range_array, SLB_tags(&cone, 1), SLB_tags(&ball, 1));
  EXPECT_NEAR(range.distance, 4, 1e-12);
  EXPECT_EQ(range.ends[0].sub_entity, VertexAt(cone, {0, 0, 4}));
  const auto fromBelow =
      Ask<SLB_range_vector_r_s>(SLB_TOPOL_range_vector, cone, SLB_vector_s{6, 0, -4});
  EXPECT_NEAR(fromBelow.distance, 5, 1e-12);
  EXPECT_EQ(fromBelow.end.sub_entity, EdgeAt(cone, {3, 0, 0}));
}

}  // namespace
}  // namespace corvane
