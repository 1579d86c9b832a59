#include "change/taper_surfaces.h"

#include <algorithm>

#include "change/contact.h"
#include "change/ruled_surface.h"
#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"

namespace gyx {
namespace {

struct Pivot {
  Arc arc;
  Tag across = SLB_null_tag;  // The face on the other side, if there is one.
};

std::vector<Pivot> PivotsOf(Tag face, const GYX_tag_list& references) {
  const Surface& surface = SurfaceOf(face);
  std::vector<Pivot> pivots;
  for (Tag reference : references) {
    if (IsA(reference, SLB_CLASS_edge)) {
      const Arc arc = ArcOfEdge(reference);
      const Tags faces = FacesOf(reference);
      if (std::ranges::count(faces, face)) {
        pivots.push_back({arc, OtherFace(reference, face)});
      } else if (LiesOn(arc.curve, arc.range, surface)) {
        pivots.push_back({arc});
      }
      continue;
    }
    const bool isFace = IsA(reference, SLB_CLASS_face);
    Require(isFace || IsA(reference, SLB_CLASS_surf), GYX_ERROR_bad_references_c);
    const Box3 bounds = BoundsOfTopology(face);
    const SurfaceIntersection meeting =
        Intersect(surface, SurfaceOf(reference), bounds.Inflated(bounds.Diagonal()));
    if (const IntersectionBranch* branch = NearestBranch(meeting, PointOnFace(face))) {
      Arc arc = branch->arc;
      if (arc.curve.As<Line>()) {
        const double middle = arc.Project(bounds.Centre()).parameter;
        arc.range = {middle - bounds.Diagonal() / 2, middle + bounds.Diagonal() / 2};
      }
      pivots.push_back({arc, isFace ? reference : SLB_null_tag});
    }
  }
  return pivots;
}

// Faces behind the parting sheet are drawn the other way.
bool IsBeyondParting(Tag face, const Vec3& direction, Tag partingBody) {
  const std::optional<SurfaceFoot> inside = ShapeOfFace(face).InteriorPoint();
  if (partingBody == SLB_null_tag || !inside) return false;
  RequireA(partingBody, SLB_CLASS_body);
  FaceFoot nearest;
  for (Tag sheetFace : FacesOf(partingBody)) {
    const FaceFoot foot = ShapeOfFace(sheetFace).Nearest(inside->position);
    if (foot.distance < nearest.distance) nearest = foot;
  }
  return Dot(inside->position - nearest.position, direction) < 0;
}

// Rolls the tapered surface round a tube across the pivot, until it touches that.
OrientedSurface TangentTo(const OrientedSurface& across, const OrientedSurface& tapered,
                          const Vec3& point) {
  const std::optional<Tube> tube = TubeOf(across.surface);
  if (!tube) return tapered;
  const double height = tapered.Project(tube->CentreNear(point)).distance;
  const auto rolled = tapered.Offset(height + (across.sense ? tube->radius : -tube->radius));
  Require(rolled.has_value(), GYX_ERROR_taper_failed_c);
  return *rolled;
}

}  // namespace

OrientedSurface TaperThrough(const Arc& pivot, const Vec3& direction, double sine,
                             const OrientedSurface& like, double reach) {
  const Curve& curve = pivot.curve;
  const double middle = pivot.range.Middle();
  const Vec3 point = curve.Position(middle);
  const double side =
      std::copysign(1.0, Determinant(curve.Tangent(middle), direction, like.Project(point).normal));

  // The normal is square to the pivot, which leaves it one angle to choose.
  const auto normalAt = [&](double t) {
    const Vec3 tangent = curve.Tangent(t), up = Reject(direction, tangent);
    Require(std::abs(sine) < Length(up) - kSmoothAngle, GYX_ERROR_taper_failed_c);
    const double rise = sine / Length(up);
    return rise * Unit(up) + side * std::sqrt(1 - rise * rise) * Unit(Cross(tangent, up));
  };
  const auto rulingAt = [&](double t) {
    const Vec3 along = (curve.IsAnalytic() && !curve.As<Ellipse>() ? 0 : reach) *
                       Unit(Reject(direction, normalAt(t)));
    const Vec3 at = curve.Position(t);
    return along == Vec3{} ? Ruling{at, at + reach * Unit(Reject(direction, normalAt(t)))}
                           : Ruling{at - along, at + along};
  };
  // All of the curve, since the face's neighbours may move out along it.
  const std::optional<Surface> surface = RuledSurface(Arc::Whole(curve), middle, rulingAt);
  Require(surface.has_value(), GYX_ERROR_taper_failed_c);
  return Facing(*surface, point, normalAt(middle));
}

OrientedSurface TaperSurface(Tag face, const GYX_FACE_change_taper_s& taper) {
  const std::vector<Pivot> pivots = PivotsOf(face, taper.data.references);
  Require(!pivots.empty(), GYX_ERROR_bad_references_c);
  const Pivot& pivot = pivots.front();
  const Vec3 point = pivot.arc.At(0.5);
  const OrientedSurface old = OrientedSurface::Of(face);

  Vec3 direction = ReadDirection(taper.data.direction);
  if (IsBeyondParting(face, direction, taper.options.parting_body)) direction = -direction;
  if (taper.options.method == GYX_taper_normal_c && pivot.across != SLB_null_tag) {
    const Vec3 normal = OrientedSurface::Of(pivot.across).Project(point).normal;
    direction = std::copysign(1.0, Dot(normal, direction)) * normal;
  }

  const Interval extent = ShapeOfFace(face).Extent(direction);
  const double height = Dot(point, direction);
  const double reach = std::max(std::abs(extent.high - height), std::abs(extent.low - height));
  Require(reach > kLinearTolerance, GYX_ERROR_taper_failed_c);
  const OrientedSurface tapered =
      TaperThrough(pivot.arc, direction, std::sin(taper.data.angle), old, reach);
  for (const Pivot& other : std::span(pivots).subspan(1)) {
    Require(LiesOn(other.arc.curve, other.arc.range, tapered.surface, kStoredTolerance),
            GYX_ERROR_taper_failed_c);
  }

  if (taper.options.method != GYX_taper_surface_c || pivot.across == SLB_null_tag) return tapered;
  const OrientedSurface across = OrientedSurface::Of(pivot.across);
  const bool isSmooth =
      AreParallel(across.Project(point).normal, old.Project(point).normal, kSmoothAngle);
  return isSmooth ? TangentTo(across, tapered, point) : tapered;
}

}  // namespace gyx
