// The shape of a face: its parameter box, points, normals and area.

#include <cmath>
#include <numbers>

#include "corvane/evaluation.h"
#include "corvane/hole.h"
#include "corvane/measures.h"
#include "corvane/topology.h"
#include "kernel/kernel_calls.h"
#include "kernel/slb_utils.h"

using namespace ZELMOUNIT017::kernel_calls;

namespace {

constexpr double kHalfTurn = std::numbers::pi;
constexpr double kFullTurn = 2 * std::numbers::pi;

bool AppendCorners(const SLBUtils& utils, Tag surface, const SLB_uvbox_s& box,
                   std::vector<Vec>& points) {
  for (double u : {box.u.low, box.u.high}) {
    for (double v : {box.v.low, box.v.high}) {
      Vec point;
      if (!utils.SurfEvalPoint(surface, {u, v}, point)) return false;
      points.push_back(point);
    }
  }
  return true;
}

bool ContainsAngle(const SLB_interval_s& range, double angle) {
  const double centre = (range.low + range.high) * 0.5;
  return std::abs(std::remainder(angle - centre, kFullTurn)) <=
         range.high - centre + AngularTolerance;
}

}  // namespace

bool SLBUtils::FaceFindUVBox(Tag face, SLB_uvbox_s& box) const {
  return Ok(SLB_FACE_find_uvbox(face, &box));
}

void SLBUtils::FaceGetUVBox(Tag face, double& uWidth, double& vWidth) const {
  const SLB_uvbox_s box = Ask(SLB_FACE_find_uvbox, face);
  uWidth = std::abs(box.u.high - box.u.low);
  vWidth = std::abs(box.v.high - box.v.low);
}

bool SLBUtils::FaceGetUVBoxCornerPoints(Tag face, std::vector<Vec>& points) const {
  SLB_uvbox_s box;
  return IsFace(face) && FaceFindUVBox(face, box) &&
         AppendCorners(*this, GetGeometry(face), box, points);
}

bool SLBUtils::SurfGetUVBoxCornerPoints(Tag surface, std::vector<Vec>& points) const {
  SLB_uvbox_s box;
  return SurfGetUVBox(surface, box) && AppendCorners(*this, surface, box, points);
}

std::pair<bool, bool> SLBUtils::FaceIsPeriodic(Tag face) const {
  SLB_periodicity u = SLB_periodic_no_c;
  SLB_periodicity v = SLB_periodic_no_c;
  SLB_FACE_is_periodic(face, &u, &v);
  return {u != SLB_periodic_no_c, v != SLB_periodic_no_c};
}

bool SLBUtils::FaceFindInteriorVector(Tag face, Vec& point) const {
  SLB_vector_s found;
  if (!Ok(SLB_FACE_find_interior_vec(face, &found))) return false;
  point = ToVec(found);
  return true;
}

bool SLBUtils::FaceFindExtreme(Tag face, const Dir& first, const Dir& second, const Dir& third,
                               Vec& point) const {
  SLB_vector_s found;
  if (!Ok(SLB_FACE_find_extreme(face, ToKernel(first), ToKernel(second), ToKernel(third),
                                &found))) {
    return false;
  }
  point = ToVec(found);
  return true;
}

bool SLBUtils::FaceContainsVector(Tag face, const Vec& point, Tag* hit) const {
  const SLB_vector_s points[] = {ToKernel(point)};
  Tag found = kNullTag;
  SLB_FACE_contains_vectors(face, points, &found);
  Write(hit, found);
  return found != kNullTag;
}

void SLBUtils::FaceEvalNormalAtUVCentre(Tag face, Vec& point, Dir& normal) const {
  bool aligned = true;
  const Tag surface = GetOrientedGeometry(face, aligned);
  const SLB_uvbox_s box = Ask(SLB_FACE_find_uvbox, face);
  const SLB_uv_s centre = {(box.u.low + box.u.high) * 0.5, (box.v.low + box.v.high) * 0.5};
  if (SurfEvalPoint(surface, centre, point, &normal) && !aligned) normal = -normal;
}

bool SLBUtils::FaceEvalWithNormal(Tag face, const Vec& point, const FacePointQuery& query) const {
  bool aligned = true;
  const Tag surface = GetOrientedGeometry(face, aligned);
  const int order = query.uDerivative || query.vDerivative ? 1 : 0;
  SLB_uv_s uv;
  SLB_vector_s values[3];
  SLB_vector_s normal;
  if (!SurfParameteriseVector(surface, point, &uv.u, &uv.v) ||
      !Ok(SLB_SURF_eval_with_normal(surface, uv, order, values, &normal))) {
    return false;
  }
  Write(query.normal, aligned ? ToDir(normal) : -ToDir(normal));
  Write(query.uDerivative, ToDir(values[1]));
  Write(query.vDerivative, ToDir(values[2]));
  Write(query.u, uv.u);
  Write(query.v, uv.v);
  return true;
}

Dir SLBUtils::FaceGetCurvature(Tag entity, const Vec& point, const Xform& placement) const {
  const Tag surface = GetGeometry(entity);
  SLB_uv_s uv;
  SurfParameteriseVector(surface, placement.Inverse().TransformedPoint(point), &uv.u, &uv.v);
  SLB_SURF_curvature_s curvature;
  SLB_SURF_eval_curvature(surface, uv, &curvature);
  const Dir normal = ToDir(curvature.normal);
  return placement.TransformDirection(IsGeometryAligned(entity) ? normal : -normal);
}

bool SLBUtils::FaceParameteriseVector(Tag face, const Vec& point, Vec* onSurface) const {
  const Tag surface = GetGeometryTag(face);
  if (!IsSurf(surface)) return false;
  SLB_uv_s uv;
  if (SLB_SURF_parameterise_vector(surface, ToKernel(point), &uv) != SLB_ERROR_not_on_surface_c) {
    Write(onSurface, point);
  } else if (double distance = 0.0; onSurface) {
    GeomRangeVector(surface, point, distance, onSurface);
  }
  return true;
}

bool SLBUtils::FaceGetArea(Tag face, double& area) const {
  SLB_mass_props_s properties;
  if (!IsFace(face) || !Ok(SLB_TOPOL_eval_mass_props(One(face), &properties))) return false;
  area = properties.amount;
  return area > 0.0;
}

bool SLBUtils::FacesGetAreas(const std::vector<Tag>& faces, std::vector<double>& areas) const {
  const std::size_t before = areas.size();
  for (Tag face : faces) {
    if (double area = 0.0; FaceGetArea(face, area)) areas.push_back(area);
  }
  return areas.size() - before == faces.size();
}

bool SLBUtils::FaceAngleOnCylinder(Tag face, const Vec& first, const Vec& second,
                                   double& angle) const {
  angle = 0.0;
  Vec middle, axisPoint;
  Dir axis;
  if (!FaceMidPointOnCylinder(face, first, second, middle)) return false;
  GetGeometryData(face, {.position = &axisPoint, .direction = &axis});

  const auto radial = [&](const Vec& point) { return Vec(axis).Cross(point - axisPoint); };
  const Vec from = radial(first);
  const Vec to = radial(second);
  angle = std::atan2(from.Cross(to).Length(), from.Dot(to));
  const bool goesTheLongWay = from.Dot(radial(middle)) < 0.0;
  if (goesTheLongWay) angle = kFullTurn - angle;
  return true;
}

bool SLBUtils::FaceMidPointOnCylinder(Tag face, const Vec& first, const Vec& second,
                                      Vec& point) const {
  SLB_uv_s a, b;
  if (!IsCylindricalFace(face) || !ParameteriseVector(face, first, &a.u, &a.v) ||
      !ParameteriseVector(face, second, &b.u, &b.v)) {
    return false;
  }
  // On a face that lies across the zero angle, the plain mean is on the far side of the cylinder.
  SLB_uv_s middle = {(a.u + b.u) * 0.5, (a.v + b.v) * 0.5};
  SLB_uvbox_s box;
  if (FaceFindUVBox(face, box) && !ContainsAngle(box.u, middle.u) &&
      ContainsAngle(box.u, middle.u + kHalfTurn)) {
    middle.u += kHalfTurn;
  }
  return SurfEvalPoint(GetGeometry(face), middle, point);
}

bool SLBUtils::BodyIdentifyDetails(Tag body, const std::vector<SLB_detail_kind>& wanted,
                                   const SLB_BODY_identify_details_o_s& options,
                                   std::vector<std::vector<Tag>>& faceSets,
                                   std::vector<SLB_detail_kind>& kinds) const {
  Released<SLB_identify_details_r_s, SLB_identify_details_r_f> details;
  if (!Ok(SLB_BODY_identify_details(body, wanted, options, &details))) return false;
  kinds.assign(details.kinds, details.kinds + details.count);
  faceSets.clear();
  for (const SLB_FACE_array_s& faces : std::span(details.face_sets, details.count)) {
    faceSets.emplace_back(faces.begin(), faces.end());
  }
  return true;
}

bool SLBUtils::FaceClassifyDetails(const std::vector<std::vector<Tag>>& faceSets,
                                   const std::vector<SLB_detail_kind>& kinds,
                                   const SLB_FACE_classify_details_o_s& options,
                                   SLB_FACE_classify_details_r_s& details) const {
  std::vector<std::vector<Tag>> writable = faceSets;  // The kernel's array type is not const.
  std::vector<SLB_FACE_array_s> arrays;
  for (std::vector<Tag>& faces : writable) arrays.push_back({faces.data(), Count(faces)});
  return Ok(SLB_FACE_classify_details(arrays, kinds, options, &details));
}
