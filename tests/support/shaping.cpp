/*
 * Builds test solids by running booleans, blends and surface edits on simpler bodies. The feature
 * calls make a tool solid and hand it to the boolean wrappers; the calls on edges, faces and
 * vertices find them by points in space. Such a point has to match the body as it stands at that
 * step, so the longer pieces work out later points from what earlier blends have left.
 */
#include "support/shaping.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "corvane/boolean.h"
#include "corvane/convert.h"
#include "corvane/editor.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/model.h"

using namespace corvane;

namespace {

// Already of unit length, as 4 + 9 + 36 = 49.
constexpr Vec3 kSkewAxis{2.0 / 7, 3.0 / 7, 6.0 / 7};
constexpr double kSkewAngle = 0.83;

SLB_tag MakeBox(const SLB_vector_s& low, const SLB_vector_s& high) {
  return MakeBlock(high.x - low.x, high.y - low.y, high.z - low.z, low);
}

// Finds all the edges before the caller changes the body, since a blend may leave nothing at a
// later point.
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
    // The block's face y = 0 becomes the cutting plane: a quarter of pi about z turns its outward
    // normal to (-1, 1, 0), leaving the block on the side of larger x - y. It reaches 200 from
    // `point` along the plane, in depth, and up and down, so the body has to fit within that.
    const SLB_tag box = MakeBlock(400, 200, 400, {-200, -200, -200});
    TurnBody(box, {}, {0, 0, 1}, std::numbers::pi / 4);
    MoveBody(box, point);
    return box;
  };
  // `make` runs twice because each boolean changes its target, and so does `beyond` because each
  // uses up its tool. `make` must therefore give the same body both times.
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
  // The prism stands on z = 0, so it is lowered by `depth` to bring its top level with `entry`: an
  // entry at z = 40 and a depth of 10 cut from 30 to 40.
  const SLB_tag tool = MakePrism(SlotInset(0, length, 0, radius).corners, depth);
  MoveBody(tool, {entry.x, entry.y, entry.z - depth});
  return SubtractBody(body, tool);
}

SLB_tag BlendEdgesAt(SLB_tag body, const std::vector<SLB_vector_s>& points, double radius) {
  MustSucceed(SLB_EDGE_make_blends(EdgesAt(body, points), radius));
  return body;
}

SLB_tag ChamferEdgesAt(SLB_tag body, const std::vector<SLB_vector_s>& points, double range) {
  // The same range on both faces makes the chamfer symmetrical.
  MustSucceed(SLB_EDGE_make_chamfers(EdgesAt(body, points), range, range));
  return body;
}

SLB_tag BlendAllEdges(SLB_tag body, double radius) {
  MustSucceed(SLB_EDGE_make_blends(EdgesOf(body), radius));
  return body;
}

SLB_tag FitFace(SLB_tag face, double tolerance) {
  Editor editor;
  // Only the part of the surface under the face is fitted, and the face's sense is passed on so
  // that it still points the same way.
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
  // The wall is square to the radius at the touch point, so it moves out by across / along for
  // each unit down. With the touch point at (28.88, 9.15), the drop of 13.15 to y = -4 puts the
  // foot at x = 39.56, and mirroring about the crest puts the other at 10.44. Ending at y = -4
  // carries the tool clear through the mouth at y = 1.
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
  // The first round has taken kCornerRoundRadius off the top of this upright edge, so its middle
  // is that of the shortened edge: for z from 0 to 60 it is at 20, not 30.
  BlendEdgesAt(block, {{high.x, low.y, (low.z + high.z - kCornerRoundRadius) / 2}},
               kCornerBlendRadius);
  const SLB_tag patch = FaceAt(block, BlendedCornerPatchPoint(low, high));
  // A ball rolling round the first round sweeps a torus, so any other surface means that the blend
  // took another form or the point missed the patch.
  if (!SurfaceOf(patch).As<Torus>()) throw std::runtime_error("No corner patch");
  FitFace(patch, 1e-9);
  return block;
}

SLB_vector_s BlendedCornerPatchPoint(const SLB_vector_s& low, const SLB_vector_s& high) {
  // Half way round the first round, and half way across the section of the ball there.
  const double spine = kCornerRoundRadius - kCornerBlendRadius, half = std::sqrt(0.5);
  // With radii 20 and 10, `spine` is 10 and `out` 7.07, which puts the point 2.93 in from high x
  // and 7.93 in from both low y and high z.
  const double out = kCornerBlendRadius * half;
  return {high.x - kCornerBlendRadius + out,
          low.y + kCornerRoundRadius - (spine + out) * half,
          high.z - kCornerRoundRadius + (spine + out) * half};
}

SLB_tag MakeCappedShortRound(double precision) {
  const SLB_tag block = MakeBlock(6, 6, kCappedRoundHeight);
  // This order matters: a first round of radius 2 leaves the upright edge only 0.1 tall, and the
  // second blend picks it up at half that height.
  BlendEdgesAt(block, {{3, 0, kCappedRoundHeight}}, kCappedRoundHeight - kCappedRoundFoot);
  BlendEdgesAt(block, {{6, 0, kCappedRoundFoot / 2}}, kCappedRoundRadius);
  const SLB_tag round = FaceAt(block, OnCappedShortRound());
  FitFace(FaceAt(block, InCappingPatch()), 1e-9);
  const corvane::Vec3 middle = corvane::ReadVector(OnCappedShortRound());
  // The pivot is a point of the round itself, so `OnCappedShortRound` stays on the surface. Half
  // the height, 0.05, times the turn of 0.002 moves the surface about 1e-4 at its top and bottom,
  // a gap that `precision` has to cover.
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

SLB_tag ShiftVerticesLoosely(SLB_tag body, const std::vector<SLB_vector_s>& points,
                             const SLB_vector_s& offset, double precision) {
  Tags vertices;
  // All are found before any is moved, as a moved vertex may no longer be found at its point.
  for (const SLB_vector_s& point : points) vertices.push_back(VertexAt(body, point));
  Editor editor;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    editor.SetPosition(vertices[i], ReadVector(points[i]) + ReadVector(offset));
    editor.SetTolerance(vertices[i], precision);
  }
  editor.Commit();
  return body;
}

SLB_tag TurnSkew(SLB_tag body) {
  TurnBody(body, {}, ToRecord(kSkewAxis), kSkewAngle);
  return body;
}

SLB_vector_s Skewed(const SLB_vector_s& vector) {
  // Must use the same axis, angle and origin as `TurnSkew`, or points would miss the turned body.
  // A point on the axis, such as (2, 3, 6), stays where it is.
  return ToRecord(Transform::Rotation({}, kSkewAxis, kSkewAngle).Point(ReadVector(vector)));
}
