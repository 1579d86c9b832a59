#include "support/shaping.h"

#include <cmath>
#include <numbers>
#include <span>
#include <stdexcept>

#include "corvane/boolean.h"
#include "corvane/convert.h"
#include "corvane/editor.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/model.h"
#include "corvane/section.h"

using namespace corvane;

namespace {

constexpr Vec3 kSkewAxis{2.0 / 7, 3.0 / 7, 6.0 / 7};
constexpr double kSkewAngle = 0.83;

SLB_tag MakeBox(const SLB_vector_s& low, const SLB_vector_s& high) {
  return MakeBlock(high.x - low.x, high.y - low.y, high.z - low.z, low);
}

Tags EdgesAt(SLB_tag body, const std::vector<SLB_vector_s>& points) {
  Tags edges;
  for (const SLB_vector_s& point : points) edges.push_back(EdgeAt(body, point));
  return edges;
}

}  // namespace

SLB_tag UniteBodies(SLB_tag target, SLB_tag tool) {
  MustSucceed(SLB_BODY_unite(target, {&tool, 1}));
  return target;
}

SLB_tag SubtractBody(SLB_tag target, SLB_tag tool) {
  MustSucceed(SLB_BODY_subtract(target, {&tool, 1}));
  return target;
}

SLB_tag IntersectBodies(SLB_tag target, SLB_tag tool) {
  MustSucceed(SLB_BODY_intersect(target, {&tool, 1}));
  return target;
}

SLB_tag MakeWithFacesInTwo(const std::function<SLB_tag()>& make, const SLB_vector_s& point) {
  // Everything on the side of the plane where x - y is larger than at `point`.
  const auto beyond = [&] {
    const SLB_tag box = MakeBlock(400, 200, 400, {-200, -200, -200});
    TurnBody(box, {}, {0, 0, 1}, std::numbers::pi / 4);
    MoveBody(box, point);
    return box;
  };
  const SLB_tag near = IntersectBodies(make(), beyond());
  SLB_tag far = SubtractBody(make(), beyond());
  MustSucceed(SLB_BODY_unite(near, {&far, 1}, {.merge_faces = false}));
  return near;
}

SLB_tag DrillHole(SLB_tag body, const SLB_vector_s& entry, double radius, double depth,
                  const SLB_vector_s& direction) {
  return SubtractBody(body, MakeCylinder(radius, depth, entry, direction));
}

SLB_tag AddBoss(SLB_tag body, const SLB_vector_s& foot, double radius, double height,
                const SLB_vector_s& direction) {
  return UniteBodies(body, MakeCylinder(radius, height, foot, direction));
}

SLB_tag CutPocket(SLB_tag body, const SLB_vector_s& low, const SLB_vector_s& high) {
  return SubtractBody(body, MakeBox(low, high));
}

SLB_tag AddPad(SLB_tag body, const SLB_vector_s& low, const SLB_vector_s& high) {
  return UniteBodies(body, MakeBox(low, high));
}

SLB_tag CutSlot(SLB_tag body, const SLB_vector_s& entry, double length, double radius,
                double depth) {
  const SLB_tag tool = MakePrism(SlotInset(0, length, 0, radius).corners, depth);
  MoveBody(tool, {entry.x, entry.y, entry.z - depth});
  return SubtractBody(body, tool);
}

SLB_tag BlendEdgesAt(SLB_tag body, const std::vector<SLB_vector_s>& points, double radius) {
  MustSucceed(SLB_EDGE_make_blends(EdgesAt(body, points), radius));
  return body;
}

SLB_tag ChamferEdgesAt(SLB_tag body, const std::vector<SLB_vector_s>& points, double range) {
  MustSucceed(SLB_EDGE_make_chamfers(EdgesAt(body, points), range, range));
  return body;
}

SLB_tag BlendAllEdges(SLB_tag body, double radius) {
  MustSucceed(SLB_EDGE_make_blends(EdgesOf(body), radius));
  return body;
}

SLB_tag FitFace(SLB_tag face, double tolerance) {
  Editor editor;
  editor.SetSurface(face, Approximate(SurfaceOf(face), ShapeOfFace(face).ParameterBox(), tolerance),
                    GetFace(face).sense);
  editor.Commit();
  return face;
}

SLB_tag MakeGroovedBlade() {
  const double radius = kBladeGrooveRadius, crest = kBladeGrooveCrest;
  const double slope = std::atan2(0.6303, 0.7763), along = std::cos(slope),
               across = std::sin(slope);
  // The groove's outline in x and y: down its two walls from where they leave the round.
  const double touchX = radius * along, touchY = 1 + radius + radius * across;
  const double foot = crest + touchX + (touchY + 4) / along * across;
  const Corners groove{{2 * crest - foot, -4},
                       {foot, -4},
                       {crest + touchX, touchY, 2 * std::atan2(along, across)},
                       {crest - touchX, touchY}};
  return SubtractBody(MakeBlock(60, 23, 120, {0, 1, -10}), MakePrism(groove, 100));
}

SLB_tag MakeBlendedCorner(const SLB_vector_s& low, const SLB_vector_s& high) {
  const SLB_tag block =
      MakeBlock(high.x - low.x, high.y - low.y, high.z - low.z, {low.x, low.y, low.z});
  BlendEdgesAt(block, {{(low.x + high.x) / 2, low.y, high.z}}, kCornerRoundRadius);
  BlendEdgesAt(block, {{high.x, low.y, (low.z + high.z - kCornerRoundRadius) / 2}},
               kCornerBlendRadius);
  const SLB_tag patch = FaceAt(block, BlendedCornerPatchPoint(low, high));
  if (!SurfaceOf(patch).As<Torus>()) throw std::runtime_error("No corner patch");
  FitFace(patch, 1e-9);
  return block;
}

SLB_vector_s BlendedCornerPatchPoint(const SLB_vector_s& low, const SLB_vector_s& high) {
  // Half way round the first round, and half way across the section of the ball there.
  const double spine = kCornerRoundRadius - kCornerBlendRadius, half = std::sqrt(0.5);
  const double out = kCornerBlendRadius * half;
  return {high.x - kCornerBlendRadius + out,
          low.y + kCornerRoundRadius - (spine + out) * half,
          high.z - kCornerRoundRadius + (spine + out) * half};
}

SLB_tag MakeCappedShortRound(double precision) {
  const SLB_tag block = MakeBlock(6, 6, kCappedRoundHeight);
  BlendEdgesAt(block, {{3, 0, kCappedRoundHeight}}, kCappedRoundHeight - kCappedRoundFoot);
  BlendEdgesAt(block, {{6, 0, kCappedRoundFoot / 2}}, kCappedRoundRadius);
  const SLB_tag round = FaceAt(block, OnCappedShortRound());
  FitFace(FaceAt(block, InCappingPatch()), 1e-9);
  const corvane::Vec3 middle = corvane::ReadVector(OnCappedShortRound());
  const corvane::Transform turn = corvane::Transform::Rotation(
      middle, corvane::Unit(corvane::Vec3{-1, -1, 0}), kCappedRoundTurn);
  Editor editor;
  editor.SetSurface(
      round,
      Approximate(SurfaceOf(round).Transformed(turn), ShapeOfFace(round).ParameterBox(), 1e-10),
      GetFace(round).sense);
  editor.Commit();
  for (SLB_tag edge : EdgesOf(round)) MustSucceed(SLB_EDGE_set_precision(edge, precision));
  return block;
}

SLB_vector_s OnCappedShortRound() {
  const double out = kCappedRoundRadius * std::sqrt(0.5);
  return {6 - kCappedRoundRadius + out, kCappedRoundRadius - out, kCappedRoundFoot / 2};
}

SLB_vector_s InCappingPatch() {
  // Half way round the top round, whose axis the ball's centre passes at the difference of their
  // radii, on the middle of the ball's section there.
  const double half = std::sqrt(0.5), out = kCappedRoundRadius * half;
  const double top = kCappedRoundHeight - kCappedRoundFoot, spine = top - kCappedRoundRadius;
  return {6 - kCappedRoundRadius + out, top - (spine + out) * half,
          kCappedRoundFoot + (spine + out) * half};
}

SLB_tag TurnSkew(SLB_tag body) {
  TurnBody(body, {}, ToRecord(kSkewAxis), kSkewAngle);
  return body;
}

SLB_vector_s Skewed(const SLB_vector_s& vector) {
  return ToRecord(Transform::Rotation({}, kSkewAxis, kSkewAngle).Point(ReadVector(vector)));
}

namespace {

constexpr double kMm = 1e-3;

// The bump's axis, and where the round's ball sits on it and on the wall.
struct RingLayout {
  double half = std::asin(5 / (kRingRadius / kMm));  // Of the bump's arc, which spans 10 mm.
  Vec3 axis{15 * kMm, 0, 5 * kMm - std::cos(half) * kRingRadius};
  double ballX = kRingWallX + kRingRoundRadius;
  Vec3 ball{ballX, 0,
            axis.z + std::sqrt(Square(kRingRadius + kRingRoundRadius) - Square(axis.x - ballX))};
  Vec3 onBump = axis + kRingRadius * Unit(ball - axis);

  Vec3 At(const Vec3& point, double y) const { return {point.x, y, point.z}; }
};

// The polar form of (x - c)^2 (e - x) in the cubic B-spline basis: the control values that give
// that cubic exactly.
double CubicWithDoubleRoot(std::span<const double> knots, double c, double e) {
  const double a = knots[0], b = knots[1], d = knots[2];
  return ((a - c) * (b - c) * (e - d) + (a - c) * (d - c) * (e - b) + (b - c) * (d - c) * (e - a)) /
         3;
}

// Bends a piece of the bump off its cylinder along -`outwards`, by a cubic in each parameter with a
// double root where the piece touches the round (across) and where it meets the middle piece
// (along), and a single one at its other border each way, so that every edge stays on it.
void Bend(SLB_tag piece, const Vec3& contact, double yJoin, double yFar, const Vec3& outwards) {
  const Surface& cylinder = SurfaceOf(piece);
  BSurface spline = Approximate(cylinder, ShapeOfFace(piece).ParameterBox(), 1e-11);
  if (!spline.weights.empty() || spline.u.degree != 3 || spline.v.degree != 3) {
    throw std::runtime_error("Not a plain bicubic");
  }
  const Surface fitted{spline};
  const UVBox box = ShapeOfFace(piece).ParameterBox();
  const UV atJoin = fitted.Project({contact.x, yJoin, contact.z}).uv;
  const UV atFar = fitted.Project({contact.x, yFar, contact.z}).uv;
  const bool alongU = std::abs(atFar.u - atJoin.u) > std::abs(atFar.v - atJoin.v);
  const double across = alongU ? atJoin.v : atJoin.u;
  const Interval& acrossRange = alongU ? box.v : box.u;
  const double acrossEnd = std::abs(acrossRange.low - across) > std::abs(acrossRange.high - across)
                               ? acrossRange.low
                               : acrossRange.high;
  const double along = alongU ? atJoin.u : atJoin.v, alongEnd = alongU ? atFar.u : atFar.v;
  // Each cubic is largest, at 4/27 of its span cubed, two thirds of the way from its double root.
  const double peak = 4.0 / 27 * std::pow(std::abs(acrossEnd - across), 3) * 4.0 / 27 *
                      std::pow(std::abs(alongEnd - along), 3);
  const auto values = [](const BSurface::Direction& direction, double c, double e) {
    std::vector<double> result;
    for (int i = 0; i < direction.Count(); ++i) {
      result.push_back(CubicWithDoubleRoot(
          std::span(direction.knots).subspan(static_cast<std::size_t>(i) + 1, 3), c, e));
    }
    return result;
  };
  const std::vector<double> inU =
      alongU ? values(spline.u, along, alongEnd) : values(spline.u, across, acrossEnd);
  const std::vector<double> inV =
      alongU ? values(spline.v, across, acrossEnd) : values(spline.v, along, alongEnd);
  for (int i = 0; i < spline.u.Count(); ++i) {
    for (int j = 0; j < spline.v.Count(); ++j) {
      spline.points[static_cast<std::size_t>(i * spline.v.Count() + j)] -=
          std::abs(kRingBend * inU[static_cast<std::size_t>(i)] * inV[static_cast<std::size_t>(j)] /
                   peak) *
          outwards;
    }
  }
  Editor editor;
  editor.SetSurface(piece, Surface{spline}, GetFace(piece).sense);
  editor.Commit();
}

}  // namespace

SLB_tag MakeRoundOnABentRing() {
  const RingLayout ring;
  const double mm = kMm;
  const SLB_tag bar = MakeProfiledBar({{0, 0},
                                       {30 * mm, 0},
                                       {30 * mm, 5 * mm},
                                       {20 * mm, 5 * mm, 2 * ring.half},
                                       {kRingWallX, 5 * mm},
                                       {kRingWallX, 20 * mm},
                                       {0, 20 * mm}},
                                      kRingLength);
  BlendEdgesAt(bar, {{kRingWallX, kRingLength / 2, 5 * mm}}, kRingRoundRadius);
  const Vec3 top{ring.axis.x, 0, ring.axis.z + kRingRadius};
  const SLB_tag bump = FaceAt(bar, ToRecord(ring.At(top, kRingLength / 2)));
  const Surface& cylinder = SurfaceOf(bump);
  const UV low = cylinder.Project(ring.At(top, kRingOuter)).uv;
  const UV high = cylinder.Project(ring.At(top, kRingOuter + kRingMiddle)).uv;
  const UV far = cylinder.Project(ring.At(top, 0)).uv;
  const bool alongU = std::abs(far.u - low.u) > std::abs(far.v - low.v);
  // The piece that reaches the far end holds each place in turn.
  for (const UV& at : {low, high}) {
    MustSucceed(SLB_FACE_split_at_param(
        FaceAt(bar, ToRecord(ring.At(top, kRingLength - kRingOuter / 2))), alongU ? at.u : at.v,
        alongU ? SLB_param_u_c : SLB_param_v_c, nullptr, nullptr, nullptr, nullptr));
  }
  const Vec3 outwards = Unit(ring.onBump - ring.axis);
  Bend(FaceAt(bar, ToRecord(ring.At(top, kRingOuter / 2))), ring.onBump, kRingOuter, 0, outwards);
  Bend(FaceAt(bar, ToRecord(ring.At(top, kRingLength - kRingOuter / 2))), ring.onBump,
       kRingOuter + kRingMiddle, kRingLength, outwards);
  return bar;
}

SLB_vector_s OnRoundOnABentRing() {
  const RingLayout ring;
  const Vec3 onWall{kRingWallX, 0, ring.ball.z};
  const Vec3 middle =
      ring.ball + kRingRoundRadius * Unit(Unit(onWall - ring.ball) + Unit(ring.onBump - ring.ball));
  return ToRecord(ring.At(middle, kRingLength / 2));
}

std::vector<SLB_vector_s> OnBentRingPieces() {
  // Just past the round's edge, where the pieces have barely left the cylinder.
  const RingLayout ring;
  const double turn = 1e-3;
  const Vec3 from = ring.onBump - ring.axis;
  const Vec3 top = ring.axis + Vec3{from.x * std::cos(turn) + from.z * std::sin(turn), 0,
                                    from.z * std::cos(turn) - from.x * std::sin(turn)};
  return {ToRecord(ring.At(top, kRingOuter / 2)),
          ToRecord(ring.At(top, kRingOuter + kRingMiddle / 2)),
          ToRecord(ring.At(top, kRingLength - kRingOuter / 2))};
}
