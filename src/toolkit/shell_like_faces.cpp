#include "toolkit/shell_like_faces.h"

#include <cmath>

#include "corvane/evaluation.h"
#include "corvane/geometry.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "toolkit/wrapper_support.h"

namespace ZELMOUNIT017 {
namespace {

using wrapping::Shape;

// A round face that has its surface's sense looks away from the axis or centre.
bool LooksOutwards(Tag face) {
  bool aligned = true;
  SLBUtils().GetOrientedGeometry(face, aligned);
  return aligned;
}

bool CloseAlike(Tag face, Tag otherFace) {
  const SLBUtils slb;
  return slb.FaceIsPeriodic(face) == slb.FaceIsPeriodic(otherFace);
}

bool AreCoaxial(const Shape& a, const Shape& b) {
  return AreLinesCoincident(a.position, a.axis, b.position, b.axis);
}

bool PlanesAreShellLike(Tag face, Tag otherFace, const Shape& a, const Shape& b,
                        double& thickness) {
  const SLBUtils slb;
  const Dir normal = slb.PlanarFaceGetOrientedNormal(face);
  if (!a.axis.IsParallel(b.axis)) return false;
  if (normal.IsSameSense(slb.PlanarFaceGetOrientedNormal(otherFace))) return false;
  thickness = DistancePointToPlane(a.position, b.position, b.axis);
  return IsPointOnPlane(a.position - normal * thickness, b.position, b.axis);
}

// For faces about one axis or centre: the smaller must look inwards and the larger outwards.
bool RadiiAreShellLike(Tag face, Tag otherFace, double radius, double otherRadius,
                       double& thickness) {
  const bool outwards = LooksOutwards(face);
  if (outwards == LooksOutwards(otherFace)) return false;
  if (radius != otherRadius && outwards != (radius > otherRadius)) return false;
  if (!CloseAlike(face, otherFace)) return false;
  thickness = std::abs(radius - otherRadius);
  return true;
}

}  // namespace

bool FacesAreShellLike(Tag face, Tag otherFace, double& thickness) {
  const Shape a(face), b(otherFace);
  if (a.type != b.type) return false;
  switch (a.type) {
    case EntityClass::kPlane:
      return PlanesAreShellLike(face, otherFace, a, b, thickness);
    case EntityClass::kCylinder:
      return AreCoaxial(a, b) && RadiiAreShellLike(face, otherFace, a.radius, b.radius, thickness);
    case EntityClass::kCone:
      return ConesAreShellLike(face, otherFace, a.position, b.position, a.axis, b.axis, a.halfAngle,
                               b.halfAngle, SLBUtils().GetGeometryTag(face),
                               SLBUtils().GetGeometryTag(otherFace), thickness);
    case EntityClass::kSphere:
      return a.position.IsCoincident(b.position) &&
             RadiiAreShellLike(face, otherFace, a.radius, b.radius, thickness);
    case EntityClass::kTorus:
      return IsLinearEqual(a.radius, b.radius) && a.position.IsCoincident(b.position) &&
             AreCoaxial(a, b) &&
             RadiiAreShellLike(face, otherFace, a.minorRadius, b.minorRadius, thickness);
    default:
      return false;
  }
}

bool ConesAreShellLike(Tag face, Tag otherFace, const Vec& position, const Vec& otherPosition,
                       const Dir& axis, const Dir& otherAxis, double halfAngle,
                       double otherHalfAngle, Tag cone, Tag otherCone, double& thickness) {
  if (!IsLinearEqual(halfAngle, otherHalfAngle) || !Vec(axis).IsCoincident(otherAxis) ||
      !AreLinesCoincident(position, axis, otherPosition, otherAxis)) {
    return false;
  }
  const bool outwards = LooksOutwards(face);
  if (outwards == LooksOutwards(otherFace)) return false;

  const Vec apex = ConeApex(cone), otherApex = ConeApex(otherCone);
  const double apexDistance = apex.DistanceTo(otherApex);
  if (IsLinearZero(apexDistance)) return false;
  thickness = apexDistance * std::sin(halfAngle);

  // A cone widens along its axis, so the one whose apex comes first encloses the other.
  const bool encloses = axis.Dot(otherApex - apex) > 0.0;
  return outwards == encloses && CloseAlike(face, otherFace);
}

Vec ConeApex(Tag cone) {
  SLB_CONE_sf_s form;
  SLB_vector_s apex;
  if (SLB_CONE_ask(cone, &form) == SLB_ERROR_none_c) {
    SLB_SURF_eval(cone, {0.0, -form.radius / std::tan(form.half_angle)}, 0, &apex);
  }
  return {apex.x, apex.y, apex.z};
}

}  // namespace ZELMOUNIT017
