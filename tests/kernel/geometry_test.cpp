// Making, transforming and comparing plain geometry.

#include "corvane/intersections.h"
#include "foundation/curve_data.h"
#include "kernel_access_test.h"

namespace ZELMOUNIT017 {
namespace {

using GeometryTest = KernelAccessTest;

// Checks the making, moving, comparing and evaluating of plain geometry, mostly through the utils
// object that the fixture supplies. Geometry lives in a partition as loose items until something
// owns it, so several tests end by listing the current partition to prove that a refused or
// temporary piece left nothing behind. Expected values follow from simple shapes, and limits are
// pinned by a pair of values, one just inside and one just outside. Outputs often start with a
// wrong value, which shows whether a call wrote them, cleared them or left them alone.
TEST_F(GeometryTest, IsMadeInTheBodysPartitionAndOnlyFromEnoughValues) {
  const Tag home = utils.SessionGetCurrentPartition();
  const Tag elsewhere = utils.PartitionCreateEmpty();
  // The guard makes the other partition current just while the block is built. It ends with the
  // lambda, so home is current again when the geometry is made.
  const ZELMOBody body = [&] {
    const CurrentPartitionGuard guard(elsewhere);
    return ZELMOBody(MakeBlock(1, 1, 1));
  }();
  // One list serves all nine classes. The values go by position, for instance the half angle
  // fourth and the minor radius fifth, and a class passes over those it has no use for.
  const GeometryValues all = {Vec(1, 2, 3), z, 2.0, 0.3, 1.0, y};

  using enum EntityClass;
  for (EntityClass wanted :
       {kPoint, kLine, kCircle, kEllipse, kPlane, kCylinder, kCone, kSphere, kTorus}) {
    // No partition is named, so the body decides: the geometry becomes the body's own. The checks
    // below also show that the current partition is home again after the call.
    const Tag geometry = utils.GeomCreate(wanted, kNullTag, body, all);
    Vec position;
    EXPECT_EQ(utils.GetGeometryData(geometry, {.position = &position}), wanted);
    EXPECT_THAT(position, IsNear(Vec(1, 2, 3)));
    EXPECT_EQ(GetOwningBody(geometry), body);
    EXPECT_EQ(utils.SessionGetCurrentPartition(), home);
  }
  // Three values are too few for an ellipse, a cone or a torus, which need a second radius or an
  // angle. A group is no geometry that can be made this way.
  for (EntityClass refused : {kEllipse, kCone, kTorus, kGroup}) {
    EXPECT_EQ(utils.GeomCreate(refused, elsewhere, {}, {Vec(), z, 2.0}), kNullTag);
  }

  std::vector<Tag> free;
  { EXPECT_NE(TemporaryGeometry(kPlane, {}, z).GetTag(), kNullTag); }
  // The body named here cannot take the plane, so the call gives no tag. The list below shows that
  // no plane is left loose either.
  EXPECT_EQ(utils.PlaneCreate({}, z, nullptr, ZELMOBody(123456)), kNullTag);
  // Home must be empty: the nine pieces went to the body in the other partition, and the temporary
  // plane is gone at the end of its statement.
  utils.PartitionGetGeoms(home, free);
  EXPECT_THAT(free, testing::IsEmpty());
}

// A sphere's pole is the axis given, else square to the reference given, else z; its reference is
// the one given, else square to the pole.
TEST_F(GeometryTest, ASpheresFrameComesFromWhatIsGiven) {
  // Lies in the yz plane, so x is square to it: 0*1 + 1*0 + 1*0 = 0. That is why x can serve as
  // its reference in the second and fourth cases.
  const Dir tilted(Vec(0, 1, 1));
  // A null pointer means that the direction was not given. In the third case the pole is x
  // although z is square to y as well, so the default z does not apply once a reference is given.
  const struct {
    const Dir* axis;
    const Dir* reference;
    Dir pole, zero;
  } cases[] = {{nullptr, nullptr, z, x},
               {&tilted, nullptr, tilted, x},
               {nullptr, &y, x, y},
               {&tilted, &x, tilted, x}};
  for (const auto& [axis, reference, pole, zero] : cases) {
    Dir direction, referenceDirection;
    EXPECT_EQ(
        utils.GetGeometryData(utils.SphereCreate({1, 2, 3}, 2, axis, reference),
                              {.direction = &direction, .referenceDirection = &referenceDirection}),
        EntityClass::kSphere);
    EXPECT_THAT(direction, IsNear(Vec(pole)));
    EXPECT_THAT(referenceDirection, IsNear(Vec(zero)));
  }
}

TEST_F(GeometryTest, AConePastARightAngleIsFoldedBack) {
  // The radius grows from 2 to 4 over a height of 2, so it is 3 at height 1 and the point lies on
  // the slanted side.
  const Tag face = FaceAt(MakeCone(2, 4, 2), {3, 0, 1});
  bool aligned = false;
  Dir axis;
  double halfAngle = 0.0;
  // An angle of 2.0 is past pi / 2, about 1.571. The same surface is made with pi - 2.0, about
  // 1.142, and the axis turned over, and aligned reports the turn with false.
  const Tag cone = utils.ConeCreateWithAngle(face, 2.0, kNullTag, aligned);
  ASSERT_TRUE(utils.ConeGetData(cone, {.direction = &axis, .halfAngle = &halfAngle}));
  EXPECT_NEAR(halfAngle, kPi - 2.0, 1e-15);
  EXPECT_THAT(axis, IsNear(Vec(-z)));
  EXPECT_FALSE(aligned);

  // A surface that could not be moved is not handed out as if it had been.
  utils.EntityDelete(cone);
  // A face is passed where a transform is expected, so the move fails after valid cone data was
  // given. The new cone must then be gone, not returned unmoved.
  EXPECT_EQ(utils.ConeCreateWithAngle(face, 0.3, /*transform=*/face, aligned), kNullTag);
  std::vector<Tag> free;
  utils.PartitionGetGeoms(utils.SessionGetCurrentPartition(), free);
  EXPECT_THAT(free, testing::IsEmpty());
}

TEST_F(GeometryTest, AMirroredMotionTurnsTheOtherWay) {
  Xform motion;
  motion.rotation.SetAxisAngle(z, 0.3);
  motion.translation = {1, 2, 3};
  Xform expected;
  // The mirror is the plane x = 0. Mirroring, moving and mirroring back negates the angle about z
  // and the x part of the translation; the result is still a rotation with a shift, so an Xform
  // can hold it.
  expected.rotation.SetAxisAngle(z, -0.3);
  expected.translation = {-1, 2, 3};

  TransformMatrix matrix, reflected;
  motion.GetTransform(matrix);
  // The same reflection is asked for as a matrix and as an Xform, and both must give the expected
  // motion.
  ASSERT_TRUE(utils.MatrixReflected(matrix, {}, x, reflected));
  EXPECT_TRUE(Xform(reflected).IsEqual(expected));
  EXPECT_TRUE(motion.Reflected({}, x).IsEqual(expected));
  Tag none = kNullTag;
  EXPECT_FALSE(utils.TransfReflected(kNullTag, {}, x, none));
}

TEST_F(GeometryTest, OnlyTheLastElementOfAMatrixTellsAScale) {
  // A change is added to one element of the identity. The limit for identity lies between 1e-8,
  // still accepted, and 2e-8. Past it, element 15 makes a scale, while elements 5 and 11 spoil the
  // identity without making one.
  const struct {
    int element;
    double change;
    bool identity;
    bool scaled;
  } cases[] = {
      {0, 1e-8, true, false},  {3, -1e-8, true, false}, {15, 1e-12, true, false},
      {15, 2e-8, false, true}, {15, 0.5, false, true},  {5, 2e-8, false, false},
      {11, 1.0, false, false},
  };
  for (const auto& [element, change, identity, scaled] : cases) {
    SCOPED_TRACE(element);
    TransformMatrix matrix = kIdentityMatrix;
    matrix[element] += change;
    EXPECT_EQ(SLBUtils::MatrixIsIdentity(matrix), identity) << change;
    EXPECT_EQ(SLBUtils::MatrixHasScale(matrix), scaled) << change;
    // The transform built from the matrix must give the same answer as the matrix, so either form
    // can be asked.
    EXPECT_EQ(utils.TransfHasScale(utils.TransfCreateFromMatrix(matrix)), scaled) << change;
  }
  double scale = 1.0;
  EXPECT_FALSE(utils.TransfGetScale(utils.PlaneCreate({}, z), scale));
  // A plane is no transform, so the call fails, and it also sets the scale to 0. A caller cannot
  // rely on its old value being kept.
  EXPECT_EQ(scale, 0.0);
}

TEST_F(GeometryTest, ScalesChangeRadiiAndMovePlanes) {
  const Tag circle = utils.CircleCreate({1, 1, 5}, z, 2);
  // The second argument is added to the radius: 2 - 3 = -1 is no circle, so no transform is made.
  EXPECT_EQ(utils.TransfCreateEqualScaleForCurve(circle, -3), kNullTag);
  const Tag grow = utils.TransfCreateEqualScaleForCurve(circle, 1);
  double scale = 0.0;
  EXPECT_TRUE(utils.TransfHasScale(grow));
  EXPECT_TRUE(utils.TransfGetScale(grow, scale));
  // A radius of 2 grown by 1 is 3, and 3 / 2 = 1.5.
  EXPECT_NEAR(scale, 1.5, 1e-15);
  EXPECT_FALSE(utils.GeomIsInvariantUnderTransf(grow, circle));
  // The scale is centred on the circle's centre, which lies in the plane z = 5. Scaling about a
  // point of a plane maps that plane to itself, though the circle in it grows.
  EXPECT_TRUE(utils.GeomIsInvariantUnderTransf(grow, utils.PlaneCreate({0, 0, 5}, z)));

  Tag shift = kNullTag;
  // Scaling by 3 about (7, 8, 1) takes the centre (1, 1, 5) to (-11, -13, 13), a shift of (-12,
  // -14, 8). Just the part along the circle's normal z is kept, which is (0, 0, 8).
  ASSERT_TRUE(utils.TransfCreateTranslationForCurve(utils.TransfCreateEqualScale(3, {7, 8, 1}), 3,
                                                    circle, shift));
  EXPECT_THAT(Xform(shift).translation, IsNear(Vec(0, 0, 8)));
}

// A scale may stand in the 3x3 block with 1 as the last element, as the update's changes carry it;
// the transform is classified, so it is still taken for a scale, given as a transform or a matrix.
TEST_F(GeometryTest, AScaleInTheRotationBlockIsNoMotion) {
  TransformMatrix grow = kIdentityMatrix;
  // Elements 0, 5 and 10 are the diagonal of the 3x3 block, so lengths double while the last
  // element stays 1. A look at the last element alone would miss this scale.
  for (const int diagonal : {0, 5, 10}) grow[diagonal] = 2;
  const Tag transform = utils.TransfCreateFromMatrix(grow);
  ASSERT_NE(transform, kNullTag);
  // The radius would go from 1 to 2, so the cylinder is not kept, and neither is the sphere. The
  // plane passes through the centre of the scale and is.
  EXPECT_FALSE(utils.GeomIsInvariantUnderTransf(transform, utils.CylinderCreate({}, z, 1)));
  EXPECT_FALSE(utils.GeomIsInvariantUnderTransf(transform, utils.SphereCreate({}, 1)));
  EXPECT_TRUE(utils.GeomIsInvariantUnderTransf(transform, utils.PlaneCreate({}, z)));
  EXPECT_FALSE(utils.GeomIsInvariantUnderMatrix(grow, utils.CylinderCreate({}, z, 1)));
  EXPECT_FALSE(utils.GeomIsInvariantUnderMatrix(grow, utils.SphereCreate({}, 1)));
  EXPECT_TRUE(utils.GeomIsInvariantUnderMatrix(grow, utils.PlaneCreate({}, z)));
  Xform turn;
  turn.rotation.SetAxisAngle(z, kPi / 3);
  TransformMatrix turning;
  turn.GetTransform(turning);
  // The counterpart: a turn about the cylinder's own axis is a true motion and keeps it.
  EXPECT_TRUE(utils.GeomIsInvariantUnderMatrix(turning, utils.CylinderCreate({}, z, 1)));
  // A factor of 1 changes nothing, so a transform made as a scale must not be refused for that
  // alone.
  EXPECT_TRUE(utils.GeomIsInvariantUnderTransf(utils.TransfCreateEqualScale(1, {}),
                                               utils.CylinderCreate({}, z, 1)));
}

TEST_F(GeometryTest, ComparesUnderAMotionAndLeavesNoCopyBehind) {
  Xform turn;
  turn.rotation.SetAxisAngle(z, kPi / 2);
  // The motion is applied to the second argument, so the order matters. The return value of the
  // call says that the comparison could be made; the answer itself is in the flag.
  const auto coincide = [&](Tag a, Tag b) {
    bool coincident = false;
    EXPECT_TRUE(utils.GeomIsCoincidentUnderXform(a, b, turn, coincident));
    return coincident;
  };
  // The quarter turn takes (5, 0) to (0, 5), where the first axis runs. The 9 along the axis does
  // not count, as a cylinder has no end. In the swapped case below, (0, 5) goes to (-5, 0) and
  // misses (5, 0).
  EXPECT_TRUE(
      coincide(utils.CylinderCreate({0, 5, 0}, z, 1), utils.CylinderCreate({5, 0, 9}, z, 1)));
  EXPECT_FALSE(
      coincide(utils.CylinderCreate({5, 0, 0}, z, 1), utils.CylinderCreate({0, 5, 0}, z, 1)));
  EXPECT_FALSE(coincide(utils.PlaneCreate({}, z), utils.CylinderCreate({}, z, 1)));

  // The radii follow the reference direction: 1 along x and 3 along y here, and the other way
  // round in the next line. A quarter turn takes one into the other but not into itself.
  const Tag alongY = utils.EllipseCreate({}, z, x, 1, 3);
  const Tag alongX = utils.EllipseCreate({}, z, y, 1, 3);
  // Taken after both ellipses exist, so a change in the count can come just from the comparisons.
  const int parts = PartCount();
  EXPECT_TRUE(coincide(alongY, alongX));
  EXPECT_FALSE(coincide(alongY, alongY));
  EXPECT_EQ(PartCount(), parts);

  // The fourth value, the half angle, is left at its default because a torus does not use it; the
  // minor radius has to stand fifth.
  const auto torus = [&](double minorRadius) {
    return utils.GeomCreate(EntityClass::kTorus, kNullTag, {}, {Vec(), z, 5.0, {}, minorRadius});
  };
  EXPECT_TRUE(utils.GeomDataIsCoincident(torus(1), torus(1), true));
  EXPECT_FALSE(utils.GeomDataIsCoincident(torus(1), torus(2), true));
  const auto cone = [&](double halfAngle) {
    return utils.GeomCreate(EntityClass::kCone, kNullTag, {}, {Vec(), z, 5.0, halfAngle});
  };
  // A half angle off by 1e-12 still coincides and one off by 1e-10 does not, so the limit lies
  // between the two.
  EXPECT_TRUE(utils.GeomDataIsCoincident(cone(0.3), cone(0.3 + 1e-12), true));
  EXPECT_FALSE(utils.GeomDataIsCoincident(cone(0.3), cone(0.3 + 1e-10), true));
}

TEST_F(GeometryTest, IntersectsAndEvaluates) {
  const Tag cylinder = utils.CylinderCreate({}, z, 2, &x);
  // Holds a null tag at first, so a size of 1 after the call means that the list was replaced and
  // not added to.
  std::vector<Tag> curves = {kNullTag};
  std::vector<SLB_interval_s> intervals;
  ASSERT_TRUE(
      utils.SurfIntersectSurf(cylinder, utils.PlaneCreate({0, 0, 1}, z), curves, intervals));
  ASSERT_EQ(curves.size(), 1u);

  std::vector<Vec> points;
  // The line meets the circle of radius 2 at y = 2 and y = -2. The line's range starts at 0, which
  // drops the hit at -2; the null range leaves the circle whole.
  const SLB_interval_s forward = {0, 10};
  ASSERT_TRUE(utils.CurveIntersectCurve(curves[0], utils.LineCreate({0, 0, 1}, y), nullptr,
                                        &forward, &points));
  EXPECT_THAT(points, testing::ElementsAre(IsNear(Vec(0, 2, 1))));

  // Derivatives up to order 2 give 1 + 2 + 3 = 6 vectors. With (2cos u, 2sin u, v) the second
  // derivative in u at u = 0 is (-2, 0, 0), and it stands at index 2, before those that involve v.
  ASSERT_TRUE(utils.SurfEval(cylinder, {0, 3}, 2, points));
  ASSERT_EQ(points.size(), 6u);
  EXPECT_THAT(points[2], IsNear(Vec(-2, 0, 0)));

  double u = 0.0, v = 0.0;
  // The point is 5 from the axis and the radius is 2, so it lies off the surface and is refused.
  // The last argument, true, accepts it and gives the parameters of the surface point below it.
  EXPECT_FALSE(utils.ParameteriseVector(cylinder, {0, 5, 7}, &u, &v));
  ASSERT_TRUE(utils.ParameteriseVector(cylinder, {0, 5, 7}, &u, &v, true));
  // The angle is counted from x, the reference given to the cylinder, so the y direction is at pi
  // / 2; v is the height, 7.
  EXPECT_NEAR(u, kPi / 2, 1e-12);
  EXPECT_NEAR(v, 7, 1e-12);
}

TEST_F(GeometryTest, SurfacesTellTheirPeriodsSweepsAndFaces) {
  const Tag plane = utils.PlaneCreate({}, z);
  const Tag cylinder = utils.CylinderCreate({}, z, 2, &x);
  SLB_interval_s u, v;
  // Both start as true, so the plane's answer has to be written and cannot be what was there
  // before.
  bool uPeriodic = true, vPeriodic = true;
  ASSERT_TRUE(utils.SurfGetParams(plane, u, v, uPeriodic, vPeriodic));
  EXPECT_FALSE(uPeriodic || vPeriodic);
  ASSERT_TRUE(utils.SurfGetParams(cylinder, u, v, uPeriodic, vPeriodic));
  EXPECT_TRUE(uPeriodic);
  EXPECT_FALSE(vPeriodic);
  std::vector<double> uBreaks, vBreaks;
  // A cylinder has no breaks and the call says false. The offset surface further down says true
  // with empty lists, so the return value alone does not tell whether there are breaks.
  EXPECT_FALSE(utils.SurfFindDiscontinuities(cylinder, uBreaks, vBreaks));
  std::vector<Vec> points;
  ASSERT_TRUE(utils.SurfEval(cylinder, {0, 3}, 0, points));
  EXPECT_THAT(points, testing::ElementsAre(IsNear(Vec(2, 0, 3))));

  // Parallel planes meet nowhere, and what the lists held before is gone.
  std::vector<Tag> curves = {cylinder};
  std::vector<SLB_interval_s> intervals(2);
  ASSERT_TRUE(utils.SurfIntersectSurf(plane, utils.PlaneCreate({0, 0, 1}, z), curves, intervals));
  EXPECT_TRUE(curves.empty() && intervals.empty());

  // A line across the cylinder meets it twice, and the hits are appended.
  const Tag across = utils.LineCreate({-5, 0, 1}, x);
  std::vector<SLB_uv_s> parameters;
  int count = 0;
  // Drops the point left by the evaluation above. The loop checks the running size, 2 and then 4,
  // so the list has to start empty.
  points.clear();
  for (int call = 1; call <= 2; ++call) {
    ASSERT_TRUE(utils.SurfIntersectCurve(across, cylinder, {0, 10}, count, points, parameters));
    // The count covers one call, not the list: it stays 2 when the list has grown to 4.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(points.size(), 2u * call);
  }
  EXPECT_THAT(points, testing::Contains(IsNear(Vec(-2, 0, 1))));
  // A failed intersection leaves every output as it was, the count included.
  EXPECT_FALSE(utils.SurfIntersectCurve(kNullTag, cylinder, {0, 10}, count, points, parameters));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(points.size(), 4u);

  // An offset surface is not searched for breaks: it has none, and the lists are emptied.
  const Tag offset = utils.OffsetSurfAskOrCreate(cylinder, 1);
  ASSERT_EQ(utils.GetEntityClass(offset), EntityClass::kOffsetSurface);
  std::vector<double> uOffsetBreaks = {1}, vOffsetBreaks = {2};
  EXPECT_TRUE(utils.SurfFindDiscontinuities(offset, uOffsetBreaks, vOffsetBreaks));
  EXPECT_TRUE(uOffsetBreaks.empty() && vOffsetBreaks.empty());

  Dir direction;
  Tag profile = kNullTag;
  // The direction was given with length 3 and comes back as the unit vector z.
  utils.SweptGetDirection(utils.SweptCreate(across, Dir(0, 0, 3)), direction, profile);
  EXPECT_THAT(direction, IsNear(Vec(z)));
  EXPECT_EQ(utils.GetEntityClass(profile), EntityClass::kLine);

  const Tag top = FaceAt(MakeBlock(1, 1, 1), {0.5, 0.5, 1});
  std::vector<Tag> faces, topology;
  // The plane under the block's top belongs to that one face, and its topology is the face. The
  // loose plane below has no topology, so the same query fails there.
  EXPECT_EQ(utils.SurfGetFaces(utils.GetGeometry(top), &faces), 1);
  EXPECT_TRUE(utils.GeomGetTopology(utils.GetGeometry(top), &topology));
  EXPECT_THAT(topology, testing::ElementsAre(top));
  EXPECT_FALSE(utils.GeomGetTopology(plane, &topology));
  EXPECT_TRUE(utils.FacesAreCoincident(top, top, 1e-6));
}

// Which curves have ends, repeat themselves or break, each as the engine sees it.
TEST_F(GeometryTest, CurvesTellTheirEndsPeriodsAndBreaks) {
  // Two straight legs that meet at a right angle. Three vertices of degree 1 need 3 + 1 + 1 = 5
  // knots, and the knot 1 in the middle is where the corner lies.
  BcurveData polyline;
  polyline.degree = 1;
  polyline.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  polyline.knots = {0, 0, 1, 2, 2};
  const Tag circle = utils.CircleCreate({}, z, 2);
  // The polyline is entry 5 and is fetched by that index after the loop, so a row put in before it
  // would change which curve is checked there.
  const struct {
    const char* name;
    Tag curve;
    bool hasEnds;
    bool periodic;
    bool breaks;
  } cases[] = {
      {"line", utils.LineCreate({}, x), false, false, false},
      {"circle", circle, false, true, false},
      {"ellipse given minor first", utils.EllipseCreate({}, z, x, 1, 3), false, true, false},
      {"open spline", utils.BCurveCreateSpline({{0, 0, 0}, {1, 1, 0}, {3, 0, 0}}, false), true,
       false, false},
      {"closed spline",
       utils.BCurveCreateSpline({{0, 0, 0}, {1, 1, 0}, {3, 0, 0}, {1, -1, 0}}, true), false, true,
       false},
      {"polyline", utils.BCurveCreate(polyline), true, false, true},
      // Offsets are fitted B-curves, labelled: they have ends as their bases do.
      {"offset of a circle", utils.OffsetCurveCreate(utils.CircleCreate({}, z, 2), 1.0, 0), false,
       true, false},
      {"offset of a closed spline",
       utils.OffsetCurveCreate(
           utils.BCurveCreateSpline({{0, 0, 0}, {1, 1, 0}, {3, 0, 0}, {1, -1, 0}}, true), 0.1, 0),
       false, true, false},
      {"offset of an open spline",
       utils.OffsetCurveCreate(utils.BCurveCreateSpline({{0, 0, 0}, {1, 1, 0}, {3, 0, 0}}, false),
                               0.1, 0),
       true, false, false},
  };
  for (const auto& [name, curve, hasEnds, periodic, breaks] : cases) {
    SCOPED_TRACE(name);
    ASSERT_NE(curve, kNullTag);
    SLB_interval_s range;
    // Starts as the opposite of what is expected, so a flag that the call does not write fails the
    // check.
    bool kernelPeriodic = !periodic;
    ASSERT_TRUE(utils.CurveGetParam(curve, range, &kernelPeriodic));
    EXPECT_EQ(utils.CurveHasEnds(curve), hasEnds);
    EXPECT_EQ(utils.CurveIsPeriodic(curve), periodic);
    EXPECT_EQ(kernelPeriodic, periodic);
    // Lines, circles and ellipses answer that they are smooth without asking the kernel.
    using enum EntityClass;
    const EntityClass curveClass = utils.GetEntityClass(curve);
    const bool conicSection =
        curveClass == kLine || curveClass == kCircle || curveClass == kEllipse;
    std::vector<double> found = {-1.0};
    // True has two meanings here: breaks were found, or the curve is a line, circle or ellipse.
    // Smooth splines give false. Callers have to look at the list to tell whether there is a
    // break.
    EXPECT_EQ(utils.CurveFindDiscontinuities(curve, found), breaks || conicSection);
    // The list starts with -1.0 and must end up empty for a smooth curve, even when the call
    // returns false.
    EXPECT_EQ(found.empty(), !breaks);
    EXPECT_EQ(utils.CurveHasNoDiscontinuity(curve, nullptr, nullptr), !breaks);
  }
  std::vector<double> corners;
  utils.CurveFindDiscontinuities(cases[5].curve, corners);
  // The corner (1, 0, 0) is the second vertex, reached at the knot 1. The ends at 0 and 2 are no
  // breaks.
  EXPECT_THAT(corners, testing::ElementsAre(testing::DoubleNear(1.0, 1e-12)));
}

// A line and a circle measure the stretch, a circle of no radius its angle; a periodic curve that
// goes more than a tenth of its way round is no point, though its ends meet.
TEST_F(GeometryTest, AStretchHasNoLengthByItsCurvesOwnMeasure) {
  const Tag line = utils.LineCreate({}, x);
  const Tag circle = utils.CircleCreate({}, z, 2);
  // With radius 0 the arc length is 0 for any angle, so length could not tell a stretch from
  // nothing. The angle is used instead: 5e-12 counts as nothing, 1e-9 does not.
  const Tag point = utils.CircleCreate({}, z, 0);
  const Tag ellipse = utils.EllipseCreate({}, z, x, 3, 1);
  // For the circle of radius 2 the angle doubles: 4e-9 is a length of 8e-9 and passes, 8e-9 is
  // 1.6e-8 and does not. That fits the line, where 5e-9 passes and 2e-8 does not. The ellipse's
  // whole turn has ends that meet, and still it has length.
  const struct {
    Tag curve;
    double start, end;
    bool noLength;
  } cases[] = {
      {line, 1, 1 + 5e-9, true},    {line, 1, 1 + 2e-8, false},   {circle, 1, 1 + 4e-9, true},
      {circle, 1, 1 + 8e-9, false}, {point, 0, 5e-12, true},      {point, 0, 1e-9, false},
      {ellipse, 2, 2, true},        {ellipse, 0, 2 * kPi, false}, {ellipse, 0, 0.2 * kPi, false},
  };
  for (const auto& [curve, start, end, noLength] : cases) {
    SCOPED_TRACE(testing::Message() << curve << ": " << start << " to " << end);
    EXPECT_EQ(utils.CurveIsZeroLengthBetween(curve, start, end), noLength);
  }
}

// The samples and the nearest points of an ellipse whose kernel curve starts a quarter turn on
// are given at the engine's parameters.
TEST_F(GeometryTest, SamplesAndNearestPointsOfAShiftedEllipseAreAtItsOwnParameters) {
  // The smaller radius, 1, is given first and along x. At the engine's parameters the curve is
  // then at (1, 0, 0) for 0 and at (0, 3, 0) for pi / 2.
  const Tag ellipse = utils.EllipseCreate({}, z, x, 1, 3);
  SLB_interval_s whole;
  ASSERT_TRUE(utils.CurveGetInterval(ellipse, whole));
  EXPECT_NEAR(whole.low, 0.0, 1e-12);
  EXPECT_NEAR(whole.high, 2 * kPi, 1e-12);

  std::vector<Vec> points;
  std::vector<double> parameters;
  const SLB_interval_s quarter = {0.0, kPi / 2};
  const int count =
      utils.CurveOutputVectors(ellipse, {.chordLength = 0.2}, &quarter, points, &parameters);
  ASSERT_GT(count, 3);
  ASSERT_EQ(parameters.size(), points.size());
  // A quarter counted from the kernel's own start would begin at the other axis, so the first and
  // last points show whether the range was converted on the way in.
  EXPECT_THAT(points.front(), IsNear(Vec(1, 0, 0)));
  EXPECT_THAT(points.back(), IsNear(Vec(0, 3, 0)));
  // Evaluating at the returned parameters must give back the returned points. This checks the
  // conversion on the way out, sample by sample.
  for (int i = 0; i < count; ++i) EXPECT_THAT(PointAt(ellipse, parameters[i]), IsNear(points[i]));

  double parameter = -1.0, distance = -1.0;
  // From (0, 5, 0) the nearest point is the tip (0, 3, 0), at parameter pi / 2 and 5 - 3 = 2 away.
  ASSERT_TRUE(utils.CurveRangeParameter(ellipse, {0, 5, 0}, &parameter));
  EXPECT_NEAR(parameter, kPi / 2, 1e-9);
  ASSERT_TRUE(utils.CurveRangeLocalVector(ellipse, {0, 5, 0}, distance));
  EXPECT_NEAR(distance, 2.0, 1e-9);
}

TEST_F(GeometryTest, ATrimmedBCurveFollowsTheOriginal) {
  // A loop, so that the curve passes one place twice.
  BcurveData data;
  data.degree = 3;
  data.rational = true;
  // The first and last vertices are equal, so the parameters 0 and 1 give the same point. A trim
  // that looked up its ends by position could not tell them apart.
  data.vertices = {{0, 0, 0}, {4, 3, 0}, {2, 5, 1}, {-3, 3, 0}, {0, 0, 0}};
  data.weights = {1, 2, 0.5, 1, 1};
  data.knots = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  const Tag curve = utils.BCurveCreate(data);

  using End = std::optional<double>;
  // An empty end stands for the curve's own end: {0.5, {}} runs from 0.5 to 1, and {{}, 0.5} from
  // 0 to 0.5.
  for (const auto& [start, end] :
       {std::pair<End, End>(0.25, 0.75), {0.5, {}}, {{}, 0.5}, {0.6, 0.7}, {0.1, 1.0}}) {
    const Tag piece = utils.BCurveCreateTrimmed(curve, start, end);
    SLB_interval_s interval;
    ASSERT_TRUE(utils.CurveGetInterval(piece, interval));
    // The piece keeps the parameters of the original and is not rescaled to 0 to 1; the match is
    // exact, with no tolerance.
    EXPECT_EQ(interval.low, start.value_or(0));
    EXPECT_EQ(interval.high, end.value_or(1));
    for (double share : {0.0, 0.3, 1.0}) {
      // The same parameter is used on both curves. For 0.25 to 0.75 a share of 0.3 gives 0.25 +
      // 0.3 * 0.5 = 0.4.
      const double t = std::lerp(interval.low, interval.high, share);
      EXPECT_THAT(PointAt(piece, t), IsNear(PointAt(curve, t)));
    }
    // Deleted in the loop so that the list at the end can demand that just the original is left.
    utils.EntityDelete(piece);
  }
  // Refused are ends in the wrong order, an end outside 0 to 1, and a trim with neither end given,
  // which would cut nothing off.
  EXPECT_EQ(utils.BCurveCreateTrimmed(curve, 0.6, 0.4), kNullTag);
  EXPECT_EQ(utils.BCurveCreateTrimmed(curve, 0.5, 1.5), kNullTag);
  EXPECT_EQ(utils.BCurveCreateTrimmed(curve, {}, {}), kNullTag);

  std::vector<Tag> free;
  utils.PartitionGetGeoms(utils.SessionGetCurrentPartition(), free);
  EXPECT_THAT(free, testing::ElementsAre(curve));
  // The curve read back is marked closed, since its ends meet, though the data it was made from
  // did not say so. In all else it must equal the input, which shows that trimming left the
  // original as it was.
  data.closed = true;
  EXPECT_TRUE(BcurveData(curve).IsEqual(data));
}

TEST_F(GeometryTest, ExtraPointsJoinTheStretchBetweenSamplesThatTheyFallIn) {
  const Tag circle = utils.CircleCreate({}, z, 1.0, &x);
  // The first stretch runs across the start of the turn, and the last one closes the polygon.
  std::vector<double> parameters = {6.0, 0.2, 1.5, 3.0, 4.5};
  std::vector<Vec> samples;
  for (double t : parameters) samples.push_back(PointAt(circle, t));
  // Of two points in one stretch the later is kept, and a point on a sample adds nothing.
  std::vector<Vec> extra;
  // The points 6.1 and 0.1 both fall in the stretch from 6.0 to 0.2, and 2.0 and 2.5 in the one
  // from 1.5 to 3.0, so 0.1 and 2.5 stay. 1.0 is alone in its stretch, and 3.0 is a sample
  // already.
  for (double t : {6.1, 0.1, 1.0, 3.0, 2.0, 2.5}) extra.push_back(PointAt(circle, t));

  // The extra points come without parameters, which have to be found on the circle. Samples and
  // parameters are changed together, from 5 entries to 5 + 3 = 8, and must keep matching by index.
  utils.CurveInsertPointsByParameter(circle, samples, parameters, extra);
  EXPECT_THAT(parameters, testing::Pointwise(testing::DoubleNear(1e-12),
                                             std::vector{6.0, 0.1, 0.2, 1.0, 1.5, 2.5, 3.0, 4.5}));
  ASSERT_EQ(samples.size(), parameters.size());
  // The parameters alone could be right while the points sit in the wrong places, so each pair is
  // checked against the circle.
  for (std::size_t i = 0; i < samples.size(); ++i) {
    EXPECT_THAT(samples[i], IsNear(PointAt(circle, parameters[i]))) << i;
  }
}

TEST_F(GeometryTest, DescribesABCurveWithItsStoredWeights) {
  BcurveData data;
  data.degree = 1;
  data.rational = true;
  data.vertices = {{0, 0, 0}, {1, 2, 3}};
  // The text shows the vertices as stored, multiplied by their weight: (1, 2, 3) with weight 2 is
  // printed as 2 4 6. The control points asked for in the same call come back divided out, as they
  // were given.
  data.weights = {1, 2};
  data.knots = {0, 0, 1, 1};
  // Set for the second vertex alone, so the der1_mag entry must appear on that vertex's line and
  // not on the first.
  data.interpolation.firstDerivativeMagnitudes[1] = 7;
  std::vector<Vec> points;
  std::string text;
  ASSERT_TRUE(utils.BCurveAsk(utils.BCurveCreate(data), {.controlPoints = &points, .text = &text}));
  EXPECT_EQ(points, data.vertices);
  // The text is compared in full, so the spacing and the order of the lines are fixed too. A
  // change to the layout has to be made here as well.
  EXPECT_EQ(text,
            "    degree:  1\n"
            "    is_rational:  true\n"
            "    is_periodic:  false\n"
            "    is_closed:    false\n"
            "    ctrl_points[2]:  \n"
            "        0    0    0    [w:1]\n"
            "        2    4    6    [w:2];    der1_mag=    7\n"
            "    knots[4]:      \n"
            "        0    0    1    1\n");
}

}  // namespace
}  // namespace ZELMOUNIT017
