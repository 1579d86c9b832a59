// The curves that the kernel cannot hold, and what becomes of their labels.

#include "corvane/memory.h"
#include "foundation/curve_data.h"
#include "kernel/label_fields.h"
#include "kernel/part_files.h"
#include "kernel_access_test.h"
#include "support/scratch.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;

class LabelledGeometryTest : public KernelAccessTest {
 protected:
  Tag MakeConic(ZELMOBody body = {}) const {
    return utils.ConicCreate(ConicDataUnit({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, 0.75), body);
  }

  Tag MakeInterpolated(ZELMOBody body = {}) const {
    BcurveData data(utils.BCurveCreateSpline({{0, 0, 0}, {1, 1, 0}, {3, 0, 0}}, false));
    data.interpolation = {.parameters = {0, 1},
                          .points = {{0, 0, 0}, {3, 0, 0}},
                          .firstDerivativeDirections = {{1, x}},
                          .firstDerivativeMagnitudes = {{0, 2.0}},
                          .secondDerivatives = {{1, {0, 4, 0}}}};
    return utils.BCurveCreate(data, body);
  }

  // Everything that the engine can tell of a curve, once it is placed.
  std::string Describe(Tag curve) const {
    std::string text = std::to_string(static_cast<int>(utils.GetEntityClass(curve)));
    utils.GetGeometryData(curve, {.text = &text});
    utils.GetState().GetConicData(curve, nullptr, nullptr, &text);
    std::string spline;
    utils.BCurveAsk(curve, {.text = &spline});
    double distance = 0.0;
    utils.GetOffsetCurveData(curve, nullptr, &distance);
    return text + spline + std::to_string(distance);
  }
};

TEST_F(LabelledGeometryTest, AZeroRadiusCircleIsItsCentre) {
  const Vec centre(1, 2, 3);
  const Tag circle = utils.CircleCreate(centre, z, 0);
  double radius = 1.0, parameter = 1.0;
  std::string text;
  EXPECT_EQ(utils.GetGeometryData(circle, {.radius = &radius, .text = &text}),
            EntityClass::kCircle);
  EXPECT_EQ(radius, 0);
  EXPECT_THAT(text, testing::EndsWith("    radius:    0 (SLB radius 1e-06)\n"));
  EXPECT_EQ(PointAt(circle, 2.0), centre);
  EXPECT_TRUE(utils.CurveParameteriseVector(circle, centre, &parameter));
  EXPECT_EQ(parameter, 0);
  EXPECT_FALSE(utils.IsZeroRadiusCircle(utils.CircleCreate(centre, z, 2e-8)));

  ASSERT_TRUE(utils.GeomTransform(circle, utils.TransfCreateTranslation({1, 0, 0})));
  EXPECT_TRUE(utils.IsZeroRadiusCircle(circle));
  ASSERT_TRUE(utils.GeomTransform(circle, utils.TransfCreateEqualScaleForCurve(circle, 4)));
  utils.GetGeometryData(circle, {.radius = &radius});
  EXPECT_NEAR(radius, 4, 1e-12);
}

TEST_F(LabelledGeometryTest, ACircleThatIsShrunkToNothingIsLabelledAndHeld) {
  const Tag circle = utils.CircleCreate({1, 2, 3}, z, 2);
  ASSERT_TRUE(utils.GeomTransform(circle, utils.TransfCreateEqualScaleForCurve(circle, -2)));
  ASSERT_TRUE(utils.CircleMakeZeroRadius(circle));
  EXPECT_THAT(PointAt(circle, 1), IsNear(Vec(1, 2, 3)));
  EXPECT_EQ(PartCount(), 1);
  utils.EntityDelete(circle);
  EXPECT_EQ(PartCount(), 0);
}

TEST_F(LabelledGeometryTest, AnEllipseKeepsItsAxesAndParametersWhateverItsRadii) {
  for (const auto& [first, second] : {std::pair(3.0, 1.0), {1.0, 3.0}, {2.0, 2.0}}) {
    const Tag ellipse = utils.EllipseCreate({}, z, x, first, second);
    EllipseGeometryData data;
    EXPECT_EQ(utils.GetEntityClass(ellipse), EntityClass::kEllipse);
    ASSERT_TRUE(utils.EllipseGetGeometryData(ellipse, data));
    EXPECT_EQ(data.majorRadius, first);
    EXPECT_EQ(data.minorRadius, second);
    EXPECT_THAT(data.referenceDirection, IsNear(Vec(x)));
    for (double t : {0.3, 2.0, 6.0}) {
      const Vec point(first * std::cos(t), second * std::sin(t), 0);
      double parameter = 0.0;
      EXPECT_THAT(PointAt(ellipse, t), IsNear(point));
      EXPECT_TRUE(utils.CurveParameteriseVector(ellipse, point, &parameter));
      EXPECT_NEAR(parameter, t, 1e-12);
    }
  }
}

TEST_F(LabelledGeometryTest, AConicPassesRhoOfTheWayToItsControlPoint) {
  const Tag conic = MakeConic();
  EXPECT_EQ(utils.GetEntityClass(conic), EntityClass::kConic);
  EXPECT_THAT(PointAt(conic, 0.5), IsNear(Vec(1, 1.5, 0)));
  const ConicDataUnit read(conic);
  EXPECT_EQ(read.rho, 0.75);
  EXPECT_THAT(read.points[1], IsNear(Vec(1, 2, 0)));
  EXPECT_TRUE(utils.CurveParameterIsAtEnd(1.0, conic));
}

TEST_F(LabelledGeometryTest, LabelsRefineTheClassOfACurveButNotItsKernelClass) {
  using enum EntityClass;
  const Tag roundEllipse = utils.EllipseCreate({}, z, x, 2, 2);
  const Tag conic = MakeConic();
  const Tag plain = utils.BCurveCreateSpline({{0, 0, 0}, {1, 1, 0}, {3, 0, 0}}, false);
  // A conic that is also labelled as an offset is still a conic.
  utils.SetOffsetCurveData(conic, 1.0, 1, false);
  const std::tuple<Tag, EntityClass, SLB_class> cases[] = {
      {roundEllipse, kEllipse, SLB_CLASS_circle},
      {conic, kConic, SLB_CLASS_bcurve},
      {plain, kBCurve, SLB_CLASS_bcurve}};
  for (const auto& [curve, entityClass, token] : cases) {
    EXPECT_EQ(utils.GetEntityClass(curve), entityClass);
    EXPECT_EQ(utils.GetClassToken(curve), token);
    EXPECT_EQ(utils.GetGeometryClassToken(curve), token);
  }
}

TEST_F(LabelledGeometryTest, AHelperSeesLabelsThatAnotherDefinedAfterItFirstLooked) {
  ASSERT_EQ(utils.GetEntityClass(utils.CircleCreate({}, z, 1)), EntityClass::kCircle);
  EXPECT_EQ(utils.GetEntityClass(SLBUtils().EllipseCreate({}, z, x, 1, 1)), EntityClass::kEllipse);
}

TEST_F(LabelledGeometryTest, AHolderBodyLivesOnlyAsLongAsItHoldsItsCurve) {
  const ZELMOBody block(MakeBlock(1, 1, 1));
  const Tag deleted = MakeConic(), moved = MakeConic(), freed = MakeConic();
  EXPECT_EQ(utils.ConicCreate(ConicDataUnit({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, 1.0)), kNullTag);
  EXPECT_EQ(PartCount(), 4);
  EXPECT_TRUE(utils.EntityDelete(deleted));
  EXPECT_TRUE(utils.GeomMoveToBody(moved, block));
  EXPECT_TRUE(utils.PartRemoveGeom(GetOwningBodyTag(freed), freed));
  EXPECT_EQ(PartCount(), 1);
  EXPECT_EQ(utils.GetEntityClass(moved), EntityClass::kConic);
  EXPECT_EQ(utils.GetEntityClass(freed), EntityClass::kConic);
}

TEST_F(LabelledGeometryTest, LabelsSurviveCopiesAndPartFiles) {
  const ZELMOBody body(MakeBlock(1, 1, 1));
  const Tag ellipse = utils.EllipseCreate({}, z, x, 1, 3, body);
  const Tag offset = utils.OffsetCurveCreate(ellipse, 0.1, 1);
  const Tag curves[] = {ellipse, offset, utils.CircleCreate({}, z, 0, nullptr, body),
                        MakeConic(body), MakeInterpolated(body)};

  std::string bytes;
  std::vector<Tag> twins = {body.Copy(kVersion).GetTag()};
  ASSERT_TRUE(TransmitBodyToMemory(body, bytes));
  ReceivePartFromMemory({.size = bytes.size(), .bytes = bytes.data()}, twins);
  for (const char* name : {"labels.cv_t", "labels.cv_b"}) {
    const ScratchFile file(name);
    TransmitBodyToFile(body, kVersion, file.Path());
    ReceivePartFileWithRetries(file.Path(), twins, nullptr, 1);
  }
  ASSERT_EQ(twins.size(), 4u);

  double distance = 0.0;
  int side = 0;
  for (Tag twin : twins) {
    const auto counterpart = [&](Tag curve) {
      return ZELMOBody(twin).FindEntityByIdentifier(utils.GetEntityClass(curve),
                                                    utils.EntityGetIdentifier(curve));
    };
    for (Tag curve : curves) EXPECT_EQ(Describe(counterpart(curve)), Describe(curve));
    EXPECT_TRUE(utils.IsOffsetCurveOf(counterpart(ellipse), counterpart(offset), distance, side));
  }
  for (Tag curve : curves) {
    EXPECT_EQ(Describe(utils.GeomCopy(curve)), Describe(curve));
    EXPECT_EQ(Describe(utils.EntityCopy(curve)), Describe(curve));
  }
  EXPECT_TRUE(utils.IsOffsetCurveOf(utils.EntityCopy(offset), ellipse, distance, side));
}

TEST_F(LabelledGeometryTest, LabelsSurviveEveryWayOfMoving) {
  const Xform motion = [&] {
    Xform turn(Rot(), {1, 2, 3});
    turn.rotation.SetAxisAngle(z, 0.7);
    return turn;
  }();
  const Tag transform = utils.TransfCreateFromXform(motion);
  const ZELMOBody body(MakeBlock(1, 1, 1));
  const Tag ellipse = utils.EllipseCreate({}, z, x, 1, 3, body);
  const Tag offset = utils.OffsetCurveCreate(ellipse, 0.1, 1);
  const std::vector<Tag> curves = {ellipse, offset, MakeConic(body),
                                   utils.CircleCreate({4, 5, 6}, z, 0, nullptr, body)};

  // A lost label would change the class, or the point at a parameter.
  std::vector<std::pair<EntityClass, Vec>> expected;
  for (Tag curve : curves) expected.emplace_back(utils.GetEntityClass(curve), PointAt(curve, 0.3));
  const auto move = [&] {
    for (auto& [curveClass, point] : expected) point = motion.TransformedPoint(point);
  };
  const auto check = [&](const std::vector<Tag>& moved) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(utils.GetEntityClass(moved[i]), expected[i].first);
      EXPECT_THAT(PointAt(moved[i], 0.3), IsNear(expected[i].second));
    }
  };

  std::vector<Tag> copies;
  ASSERT_TRUE(utils.GeomsTransformToCopies(curves, transform, copies));
  ASSERT_TRUE(body.Transform(transform, 1e-6));
  move();
  check(copies);
  check(curves);
  ASSERT_TRUE(utils.GeomsTransform(curves, transform));
  move();
  check(curves);
  EXPECT_TRUE(utils.OffsetCurveMatchesDefinition(offset, 0));
}

TEST_F(LabelledGeometryTest, ConicsAgreeInTheirDataOnlyWhenTheyAreTheSame) {
  const Tag flatter = utils.ConicCreate(ConicDataUnit({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, 0.25));
  EXPECT_TRUE(utils.GeomDataIsCoincident(MakeConic(), MakeConic(), true));
  EXPECT_FALSE(utils.GeomDataIsCoincident(MakeConic(), flatter, true));
}

TEST_F(LabelledGeometryTest, InterpolationConditionsFollowTheirCurve) {
  Xform turn;
  turn.rotation.SetAxisAngle(z, kPi / 2);
  turn.translation = {0, 0, 1};
  const Tag transform = utils.TransfTransform(utils.TransfCreateFromXform(turn),
                                              utils.TransfCreateEqualScale(2, {0, 0, 3}));
  const Tag inPlace = MakeInterpolated();
  const Tag inBody = MakeInterpolated(ZELMOBody(MakeBlock(1, 1, 1)));
  std::vector<Tag> copies;
  ASSERT_TRUE(utils.GeomsTransformToCopies({inPlace}, transform, copies));
  ASSERT_TRUE(utils.GeomTransform(inPlace, transform));
  ASSERT_TRUE(GetOwningBody(inBody).Transform(transform, 1e-6));

  for (Tag curve : {inPlace, inBody, copies[0]}) {
    const BcurveInterpolationData conditions = BcurveData(curve).interpolation;
    EXPECT_THAT(conditions.points, ElementsAre(IsNear(PointAt(curve, 0)), IsNear(Vec(0, 6, -1))));
    EXPECT_THAT(conditions.firstDerivativeDirections.at(1), IsNear(Vec(y)));
    EXPECT_NEAR(conditions.firstDerivativeMagnitudes.at(0), 4, 1e-12);
    EXPECT_THAT(conditions.secondDerivatives.at(1), IsNear(Vec(-8, 0, 0)));
  }

  // When the curves stay where they are, so do their labels.
  const std::string before = Describe(inPlace);
  EXPECT_FALSE(utils.GeomsTransform({inPlace, kNullTag}, transform));
  EXPECT_EQ(Describe(inPlace), before);
}

TEST_F(LabelledGeometryTest, ADamagedLabelIsRefusedAndAShortOneIsRead) {
  const Tag curve = MakeInterpolated();
  const Tag label = utils.GetState().GetBCurveDataAttrib(curve);
  BcurveData data;
  utils.AttribSetInts(label, kLabelIntegersField, {2, 2});
  ASSERT_TRUE(utils.GetState().GetBCurveDataLabel(curve, data));
  EXPECT_EQ(data.interpolation.points.size(), 2u);
  EXPECT_TRUE(data.interpolation.secondDerivatives.empty());

  for (const std::vector<int>& counts : {std::vector{2, 2000000000}, {2, 2, 5, 1}, {}}) {
    utils.AttribSetInts(label, kLabelIntegersField, counts);
    EXPECT_FALSE(utils.GetState().GetBCurveDataLabel(curve, data));
  }
}

// ---- Offset curves

TEST_F(LabelledGeometryTest, AnOffsetCurveLiesAtItsDistanceOnItsSide) {
  const Tag closed = utils.BCurveCreateSpline({{3, 0, 0}, {0, 2, 0}, {-3, 0, 0}, {0, -2, 0}}, true);
  for (Tag base : {utils.EllipseCreate({}, z, x, 3, 2), utils.EllipseCreate({}, z, x, 2, 3),
                   MakeConic(), closed}) {
    const Tag right = utils.OffsetCurveCreate(base, 0.1, 1);
    const Tag farRight = utils.OffsetCurveCreate(right, 0.05, 1);
    const Tag left = utils.OffsetCurveCreate(right, 0.15, 0);
    SLB_interval_s interval;
    utils.CurveGetInterval(base, interval);
    for (const auto& [offset, toTheRight] :
         {std::pair(right, 0.1), {farRight, 0.15}, {left, -0.05}}) {
      ASSERT_EQ(utils.GetEntityClass(offset), EntityClass::kOffsetCurve);
      for (double share : {0.0, 0.41, 0.99}) {
        const double t = std::lerp(interval.low, interval.high, share);
        Vec point, tangent;
        utils.CurveEvalWithCurvature(base, t, &point, &tangent);
        const Vec expected = point + toTheRight * Dir(tangent.Cross(z));
        EXPECT_LT(PointAt(offset, t).DistanceTo(expected), 5e-3) << share;
      }
    }

    Tag root = kNullTag;
    double distance = 0.0;
    std::vector<Tag> family;
    ASSERT_TRUE(utils.GetOffsetCurveDefinition(left, root, &distance));
    EXPECT_EQ(root, base);
    EXPECT_NEAR(distance, 0.05, 1e-15);
    utils.GetOffsetFamily(left, family);
    EXPECT_THAT(family, ElementsAre(base, right, farRight, left));
  }
}

// The offset of a line is the line moved across it, to the left of its travel on side 0 and to
// the right on side 1. A free base is given a part of its own, a minimum body at the origin, which
// then holds the offset too. Given a B-curve, the offset is that curve, with nothing sampled, and
// its record says so.
TEST_F(LabelledGeometryTest, AnOffsetIsBuiltBesideItsBaseOrTakenAsGiven) {
  for (const auto& [side, across] : {std::pair{0, 2.0}, std::pair{1, -2.0}}) {
    Vec point;
    utils.GetState().OffsetPointAtParameter(utils.LineCreate({}, Dir::XAxis()), 2, side, 3, point);
    EXPECT_THAT(point, IsNear(Vec(3, across, 0))) << side;
  }

  const Tag base = utils.BCurveCreateSpline({{0, 0, 0}, {1, 1, 0}, {3, 0, 0}}, false);
  ASSERT_TRUE(GetOwningBody(base).IsNull());
  const Tag offset = utils.OffsetCurveCreate(base, 0.5, 0);
  ASSERT_NE(offset, kNullTag);
  const ZELMOBody home = GetOwningBody(base);
  ASSERT_TRUE(home.IsNotNull());
  EXPECT_EQ(GetOwningBody(offset), home);
  const std::vector<Tag> vertices = BodyVertices(home.GetTag());
  ASSERT_EQ(vertices.size(), 1u);
  Vec corner(1, 1, 1);
  utils.GetGeometryData(vertices.front(), {.position = &corner});
  EXPECT_THAT(corner, IsNear(Vec::Origin()));

  const BcurveData given(utils.BCurveCreateSpline({{0, 1, 0}, {1, 2, 0}, {3, 1, 0}}, false));
  const Tag taken = utils.OffsetCurveCreate(base, 0.5, 0, &given, home);
  bool fixed = false;
  ASSERT_TRUE(utils.GetOffsetCurveData(taken, nullptr, nullptr, nullptr, &fixed));
  EXPECT_TRUE(fixed);
  const BcurveData made(taken);
  ASSERT_EQ(made.vertices.size(), given.vertices.size());
  for (std::size_t i = 0; i < made.vertices.size(); ++i) {
    EXPECT_THAT(made.vertices[i], IsNear(given.vertices[i])) << i;
  }
}

TEST_F(LabelledGeometryTest, TheOffsetOfAZeroRadiusCircleGoesRoundItsCentre) {
  const Tag offset = utils.OffsetCurveCreate(utils.CircleCreate({1, 1, 0}, z, 0, &x), 2, 1);
  ASSERT_EQ(utils.GetEntityClass(offset), EntityClass::kOffsetCurve);
  for (double t : {0.0, 0.4, 3.0, 6.1}) {
    EXPECT_LT(PointAt(offset, t).DistanceTo({1 + 2 * std::cos(t), 1 + 2 * std::sin(t), 0}), 1e-3);
  }
}

TEST_F(LabelledGeometryTest, ARefittedOffsetIsExactWhereItIsAskedToBe) {
  const Tag base = MakeConic();
  const Tag offset = utils.OffsetCurveCreate(base, 0.1, 0);
  EXPECT_EQ(utils.OffsetCurveRebuildForInterval(offset, {0, 1}), kNullTag);
  const Tag refit = utils.OffsetCurveRebuildForInterval(offset, {0.123, 1});
  Vec exact;
  utils.GetState().OffsetPointAtParameter(base, 0.1, 0, 0.123, exact);
  EXPECT_THAT(PointAt(refit, 0.123), IsNear(exact));
}

TEST_F(LabelledGeometryTest, AnOffsetFamilyMovesTogether) {
  const Tag base = MakeConic();
  const Tag offset = utils.OffsetCurveCreate(base, 0.1, 0);
  const ZELMOBody block(MakeBlock(1, 1, 1));
  ZELMOBody holder = GetOwningBody(base);
  EXPECT_FALSE(utils.MakeOffsetCurveGroup(MakeConic(block), offset));

  ASSERT_TRUE(utils.GeomMoveToBody(offset, block, &holder));
  EXPECT_TRUE(holder.IsNull());
  EXPECT_EQ(GetOwningBody(base), block);
  Tag found = kNullTag;
  EXPECT_TRUE(utils.GetOffsetCurveBase(offset, found));
  EXPECT_EQ(found, base);
  // Only the offset's side of the group can dissolve it.
  utils.DissolveOffsetCurveGroups(base);
  EXPECT_TRUE(utils.GetOffsetGroupEntities(base, nullptr));

  utils.RemoveOffsetCurveData(offset);
  EXPECT_EQ(utils.GetEntityClass(offset), EntityClass::kBCurve);
  EXPECT_FALSE(utils.GetOffsetGroupEntities(base, nullptr));
}

TEST_F(LabelledGeometryTest, AMoveFailsWhenAnyOfTheFamilyCannotMove) {
  const Tag cylinder = MakeCylinder(2, 1);
  const Tag offset =
      utils.OffsetCurveCreate(utils.GetGeometry(EdgeAt(cylinder, {2, 0, 0})), 0.1, 0);
  ASSERT_EQ(utils.GetEntityClass(offset), EntityClass::kOffsetCurve);
  EXPECT_FALSE(utils.GeomMoveToBody(offset, ZELMOBody(MakeBlock(1, 1, 1))));
}

}  // namespace
}  // namespace ZELMOUNIT017
