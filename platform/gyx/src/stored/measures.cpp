/*
 * Works out from the geometry the sizes that relations and labels record: offsets between faces,
 * ball radii and contacts, chamfer sizes and edge offsets. OrientedSurface underlies most of it,
 * joining a surface with the sense of its face so that normals and signed distances refer to the
 * face's outward side. The functions only read the model, and those that measure return nothing
 * when the geometry does not fit the relation within the tolerance. Distances are taken at sample
 * points, so further points or a comparison of whole surfaces confirm them where one point could
 * mislead.
 */
#include "stored/measures.h"

#include <algorithm>
#include <cmath>

namespace gyx {
namespace {

// Below this sine two directions in a section are too nearly parallel to be intersected.
constexpr double kLeastSine = 1e-9;

Arc ArcOf(Tag edge) { return {CurveOf(edge), EdgeRange(edge)}; }

// Measured at a point of `from`, which may fail where the reverse does not: near a cone's apex.
std::optional<double> OutwardDistance(Tag from, Tag to, GYX_offset_type type, double tolerance) {
  const OrientedSurface source = OrientedSurface::Of(from), target = OrientedSurface::Of(to);
  const SurfaceFoot start = source.Project(PointOnFace(from));
  // Signed along the source's outward normal, so it is negative when the target lies behind the
  // source.
  const double distance =
      Dot(target.Project(start.position).position - start.position, start.normal);
  // One point gives the distance, but the whole surface moved by it must coincide with the target.
  // Opposed faces look in opposite directions, hence the reversal before the comparison.
  const std::optional<OrientedSurface> moved = source.Offset(distance);
  if (!moved) return {};
  const OrientedSurface expected = type == GYX_offset_aligned_c ? *moved : moved->Reversed();
  return expected.Matches(target, tolerance) ? std::optional(distance) : std::nullopt;
}

// An edge of the chamfer on one side, and the under there.
struct ChamferSide {
  Arc edge;
  OrientedSurface under;
};

// Takes the first edge of the chamfer that borders one of the unders; nothing if the chamfer no
// longer touches that side.
std::optional<ChamferSide> FindSide(Tag chamfer, SLB_tags unders) {
  for (Tag edge : EdgesOf(chamfer)) {
    const Tag other = OtherFace(edge, chamfer);
    if (std::ranges::count(unders, other)) {
      return ChamferSide{ArcOf(edge), OrientedSurface::Of(other)};
    }
  }
  return {};
}

// Where two lines meet that lie in a plane with the given normal.
std::optional<Vec3> Meet(const Line& a, const Line& b, const Vec3& normal) {
  // With unit directions this is the sine of the angle between the lines. For a line from (0,0)
  // along x and one from (3,-2) along y it is 1, the other determinant is 3, and the lines meet at
  // (3,0).
  const double sine = Determinant(a.direction, b.direction, normal);
  if (std::abs(sine) < kLeastSine) return {};
  return a.origin + Determinant(b.origin - a.origin, b.direction, normal) / sine * a.direction;
}

}  // namespace

// A bare surface has no face to turn it, so its own normal counts as outward.
OrientedSurface OrientedSurface::Of(Tag faceOrSurface) {
  return {SurfaceOf(faceOrSurface),
          ClassOf(faceOrSurface) != SLB_CLASS_face || GetFace(faceOrSurface).sense};
}

SurfaceFoot OrientedSurface::Project(const Vec3& point) const {
  SurfaceFoot foot = surface.Project(point);
  // Normal and distance turn together, so a positive distance still means the side to which the
  // normal points.
  if (!sense) {
    foot.normal = -foot.normal;
    foot.distance = -foot.distance;
  }
  return foot;
}

std::optional<OrientedSurface> OrientedSurface::Offset(double distance) const {
  if (distance == 0) return *this;
  // The surface knows only its own normal, so on a reversed face an outward move is a negative
  // one.
  const std::optional<Surface> moved = surface.Offset(sense ? distance : -distance);
  return moved ? std::optional(OrientedSurface{*moved, sense}) : std::nullopt;
}

bool OrientedSurface::Matches(const OrientedSurface& other, double tolerance) const {
  // If the surfaces' own normals disagree, the senses must disagree too for the faces to look the
  // same way.
  return AreCoincident(surface, other.surface, tolerance) &&
         HaveSameSense(surface, other.surface) == (sense == other.sense);
}

// The middle of an edge is on the face, while the middle of the surface's range may be trimmed
// away. That range serves only for a face without edges.
Vec3 PointOnFace(Tag face) {
  const Tags edges = EdgesOf(face);
  if (!edges.empty()) return ArcOf(edges.front()).At(0.5);
  const Surface& surface = SurfaceOf(face);
  return surface.Position({surface.Range().u.At(0.5), surface.Range().v.At(0.5)});
}

std::optional<double> MeasureOffset(Tag first, Tag second, GYX_offset_type type, double tolerance) {
  if (const auto forwards = OutwardDistance(first, second, type, tolerance)) {
    // For opposed faces the sign is turned: two sides of a slab 3 thick, each looking outwards,
    // are at -3 along the first normal and give 3. Aligned faces give 2 when the second lies 2 in
    // front of the first, and measuring backwards yields the same after its own change of sign.
    return type == GYX_offset_aligned_c ? *forwards : -*forwards;
  }
  if (const auto backwards = OutwardDistance(second, first, type, tolerance)) return -*backwards;
  return {};
}

std::optional<double> BallRadiusOf(const Surface& surface) {
  if (const auto* cylinder = surface.As<Cylinder>()) return cylinder->radius;
  if (const auto* sphere = surface.As<Sphere>()) return sphere->radius;
  if (const auto* torus = surface.As<Torus>()) return torus->minorRadius;
  if (const auto* pipe = surface.As<PipeSurface>()) return pipe->radius;
  return {};
}

// The direction in which the ball's centre travels. A sphere gives nothing, since its ball stays
// in place.
std::optional<Vec3> SpineDirectionOf(const Surface& surface, const Vec3& point) {
  if (const auto* cylinder = surface.As<Cylinder>()) return cylinder->frame.axis;
  if (const auto* torus = surface.As<Torus>()) {
    // The tangent of the torus's centre circle. The point must lie off the axis, where this
    // product would vanish.
    return Unit(Cross(torus->frame.axis, point - torus->frame.origin));
  }
  if (const auto* pipe = surface.As<PipeSurface>()) {
    return pipe->spine.Tangent(pipe->spine.Project(point).parameter);
  }
  return {};
}

std::optional<GYX_orientation> MeasureBallContact(Tag blend, Tag under, double tolerance) {
  const Surface& surface = SurfaceOf(blend);
  const std::optional<double> radius = BallRadiusOf(surface);
  if (!radius) return {};
  const OrientedSurface support = OrientedSurface::Of(under);
  const auto heightOfBallAt = [&](const Vec3& point) {
    const SurfaceFoot foot = surface.Project(point);
    // Stepping back from the surface by the radius gives the ball's centre, whose height over the
    // support is wanted.
    return support.Project(foot.position - *radius * foot.normal).distance;
  };

  // The corners show a spine that has tilted; one point alone might be where it still touches.
  const double height = heightOfBallAt(PointOnFace(blend));
  // The ball touches the support when its centre is one radius away on either side: for radius 5,
  // heights 5 and -5 pass and 4 does not.
  if (std::abs(std::abs(height) - *radius) > tolerance) return {};
  for (Tag vertex : VerticesOf(blend)) {
    if (std::abs(heightOfBallAt(PositionOf(vertex)) - height) > tolerance) return {};
  }
  return height > 0 ? GYX_orientation_in_front_c : GYX_orientation_behind_c;
}

std::optional<std::vector<double>> MeasureChamfer(Tag chamfer, SLB_tags firstSide,
                                                  SLB_tags secondSide, GYX_parameter_type type) {
  const auto first = FindSide(chamfer, firstSide), second = FindSide(chamfer, secondSide);
  if (!first || !second || type == GYX_parameter_none_c) return {};

  // All is measured in the section through the middle of the first edge.
  const Vec3 along = first->edge.curve.Tangent(first->edge.range.At(0.5));
  const Vec3 a = first->edge.At(0.5), b = second->edge.curve.Project(a).position;
  const Vec3 aNormal = first->under.Project(a).normal, bNormal = second->under.Project(b).normal;

  if (type == GYX_parameter_face_offset_c) {
    // Lines along the two normals meet at the spine, and the distances from there are the offsets
    // of the faces.
    const std::optional<Vec3> spine = Meet({a, aNormal}, {b, bNormal}, along);
    if (!spine) return {};
    return std::vector{Distance(*spine, a), Distance(*spine, b)};
  }
  // Lines in the section, tangent to each under, meet where the sharp edge would be. On curved
  // unders that point may lie off the surfaces, so it counts only if both contain it.
  const auto corner = Meet({a, Cross(along, aNormal)}, {b, Cross(along, bNormal)}, along);
  if (!corner || !first->under.surface.Contains(*corner, kStoredTolerance) ||
      !second->under.surface.Contains(*corner, kStoredTolerance)) {
    return {};
  }
  // With the corner 3 from one edge and 4 from the other at a right angle, this is 4, or about 53
  // degrees when an angle is asked for.
  const double other =
      type == GYX_parameter_edge_angle_c ? Angle(*corner - a, b - a) : Distance(*corner, b);
  return std::vector{Distance(*corner, a), other};
}

std::optional<double> MeasureEdgeOffset(Tag edge, Tag faceOrSurface) {
  const OrientedSurface reference = OrientedSurface::Of(faceOrSurface);
  const Arc arc = ArcOf(edge);
  const double offset = reference.Project(arc.At(0.5)).distance;
  // The ends and quarters must agree with the middle, or the edge has no single offset from the
  // reference.
  for (double fraction : {0.0, 0.25, 0.75, 1.0}) {
    if (std::abs(reference.Project(arc.At(fraction)).distance - offset) > kStoredTolerance)
      return {};
  }
  return offset;
}

// The edge must have a fin, and the first one decides which face is the sheet.
bool PointsOutOfSheet(Tag edge, Tag faceOrSurface) {
  const Tag fin = FinsOf(edge).front();
  const Arc arc = ArcOf(edge);
  const Vec3 point = arc.At(0.5), tangent = arc.curve.Tangent(arc.range.At(0.5));
  // The curve's tangent is turned to run the way the fin does. Its product with the face's normal
  // then points away from the face across the edge.
  const Vec3 alongFin = GetFin(fin).positive == GetEdge(edge).sense ? tangent : -tangent;
  const Vec3 outwards = Cross(alongFin, OrientedSurface::Of(FaceOfFin(fin)).Project(point).normal);
  return Dot(outwards, OrientedSurface::Of(faceOrSurface).Project(point).normal) >= 0;
}

}  // namespace gyx
