#include "change/taper_surfaces.h"

#include <algorithm>

#include "change/contact.h"
#include "change/isocline.h"
#include "change/ruled_surface.h"
#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"
#include "draft/draft.h"

namespace gyx {
namespace {

struct Pivot {
  Arc arc;
  Tag across = SLB_null_tag;  // The face on the other side, if there is one.
};

std::vector<Pivot> PivotsAmong(Tag face, const GYX_tag_list& references) {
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

// Edges that get a step face are no pivots, unless the face has no others.
std::vector<Pivot> PivotsOf(Tag face, const GYX_FACE_change_taper_s& taper) {
  GYX_tag_list references = taper.data.references;
  std::erase_if(references, [&](Tag reference) {
    return std::ranges::count(taper.options.tapered_edges, reference) ||
           std::ranges::count(taper.options.normal_edges, reference);
  });
  const std::vector<Pivot> pivots = PivotsAmong(face, references);
  return pivots.empty() ? PivotsAmong(face, taper.data.references) : pivots;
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

// 1 if tangent x direction points out of `like` along the pivot, else -1.
double SideOf(const Arc& pivot, const Vec3& direction, const OrientedSurface& like) {
  const Vec3 tangent = pivot.curve.Tangent(pivot.range.Middle());
  return std::copysign(1.0, Determinant(tangent, direction, NormalOf(like, pivot.At(0.5))));
}

// Ruled from all of the pivot's curve, since the face's neighbours may move out along it. Each
// ruling is the steepest line square to `leanAt`, a unit vector that points out of the surface.
OrientedSurface RuleFrom(const Arc& pivot, const Vec3& direction, double reach,
                         const std::function<Vec3(double)>& leanAt) {
  const Curve& curve = pivot.curve;
  const Circle* circle = curve.As<Circle>();
  // A plane or a cone is made from a ruling that starts on the pivot. A spline must reach both
  // ways.
  const bool isSimple = curve.As<Line>() || (circle && AreParallel(circle->frame.axis, direction));
  const auto rulingAt = [&](double t) {
    const Vec3 at = curve.Position(t), along = reach * Unit(Reject(direction, leanAt(t)));
    return Ruling{isSimple ? at : at - along, at + along};
  };
  const double middle = pivot.range.Middle();
  const std::optional<Surface> surface = RuledSurface(Arc::Whole(curve), middle, rulingAt);
  Require(surface.has_value(), GYX_ERROR_taper_failed_c);
  return Facing(*surface, curve.Position(middle), leanAt(middle));
}

// The rulings lean by the angle, square to the pivot as that is seen along the direction.
OrientedSurface OffsetTaperThrough(const Arc& pivot, const Vec3& direction, double angle,
                                   const OrientedSurface& like, double reach) {
  const double side = SideOf(pivot, direction, like);
  return RuleFrom(pivot, direction, reach, [&](double t) {
    const Vec3 outwards = side * Cross(pivot.curve.Tangent(t), direction);
    Require(Length(outwards) > kSmoothAngle, GYX_ERROR_taper_failed_c);
    return std::sin(angle) * direction + std::cos(angle) * Unit(outwards);
  });
}

Vec3 DirectionOf(Tag face, const Pivot& pivot, const GYX_FACE_change_taper_s& taper) {
  Vec3 direction = ReadDirection(taper.data.direction);
  if (IsBeyondParting(face, direction, taper.options.parting_body)) direction = -direction;
  if (taper.options.method != GYX_taper_normal_c || pivot.across == SLB_null_tag) return direction;
  const Vec3 normal = NormalOf(OrientedSurface::Of(pivot.across), pivot.arc.At(0.5));
  return std::copysign(1.0, Dot(normal, direction)) * normal;
}

// How far the face reaches from the point, up or down.
double ReachFrom(const Vec3& point, Tag face, const Vec3& direction) {
  const Interval extent = ShapeOfFace(face).Extent(direction);
  const double height = Dot(point, direction);
  const double reach = std::max(std::abs(extent.high - height), std::abs(extent.low - height));
  Require(reach > kLinearTolerance, GYX_ERROR_taper_failed_c);
  return reach;
}

}  // namespace

OrientedSurface TaperThrough(const Arc& pivot, const Vec3& direction, double sine,
                             const OrientedSurface& like, double reach) {
  const double side = SideOf(pivot, direction, like);
  // The normal is square to the pivot, which leaves it one angle to choose.
  return RuleFrom(pivot, direction, reach, [&](double t) {
    const Vec3 tangent = pivot.curve.Tangent(t), up = Reject(direction, tangent);
    Require(std::abs(sine) < Length(up) - kSmoothAngle, GYX_ERROR_taper_failed_c);
    const double rise = sine / Length(up);
    return rise * Unit(up) + side * std::sqrt(1 - rise * rise) * Unit(Cross(tangent, up));
  });
}

OrientedSurface TaperSurface(Tag face, const GYX_FACE_change_taper_s& taper) {
  const std::vector<Pivot> pivots = PivotsOf(face, taper);
  Require(!pivots.empty(), GYX_ERROR_bad_references_c);
  const Pivot& pivot = pivots.front();
  const GYX_taper_method method = taper.options.method;
  const OrientedSurface old = OrientedSurface::Of(face);
  const Vec3 point = pivot.arc.At(0.5), direction = DirectionOf(face, pivot, taper);
  const double angle = taper.data.angle, sine = std::sin(angle);

  if (method == GYX_taper_isocline_c) {
    if (const std::optional<Arc> isocline = IsoclineNear(pivot.arc, old, direction, sine)) {
      return TaperThrough(*isocline, direction, sine, old,
                          ReachFrom(isocline->At(0.5), face, direction));
    }
  }

  const double reach = ReachFrom(point, face, direction);
  const OrientedSurface tapered = method == GYX_taper_offset_c
                                      ? OffsetTaperThrough(pivot.arc, direction, angle, old, reach)
                                      : TaperThrough(pivot.arc, direction, sine, old, reach);
  for (const Pivot& other : std::span(pivots).subspan(1)) {
    Require(LiesOn(other.arc.curve, other.arc.range, tapered.surface, kStoredTolerance),
            GYX_ERROR_taper_failed_c);
  }

  if (method != GYX_taper_surface_c || pivot.across == SLB_null_tag) return tapered;
  const OrientedSurface across = OrientedSurface::Of(pivot.across);
  const bool isSmooth = AreParallel(NormalOf(across, point), NormalOf(old, point), kSmoothAngle);
  return isSmooth ? TangentTo(across, tapered, point) : tapered;
}

}  // namespace gyx
