// Enquiries on surfaces.

#include "corvane/entity.h"
#include "corvane/evaluation.h"
#include "corvane/geometry.h"
#include "corvane/intersections.h"
#include "corvane/splines.h"
#include "kernel/kernel_calls.h"
#include "kernel/slb_utils.h"

using namespace ZELMOUNIT017::kernel_calls;

namespace {

template <typename Evaluate>
bool EvaluateSurface(int order, std::vector<Vec>& values, Evaluate evaluate) {
  if (order < 0) return false;
  // Every derivative whose orders in u and in v add up to no more than `order`.
  std::vector<SLB_vector_s> vectors((order + 1) * (order + 2) / 2);
  if (!Ok(evaluate(vectors.data()))) return false;
  values = ToVecs(vectors);
  return true;
}

SLB_hand Hand(bool fromAbove) { return fromAbove ? SLB_hand_above_c : SLB_hand_below_c; }

}  // namespace

int SLBUtils::SurfGetFaces(Tag surface, std::vector<Tag>* faces) const {
  return AppendList(SLB_SURF_ask_faces, surface, faces);
}

bool SLBUtils::SurfEvalPoint(Tag surface, const SLB_uv_s& uv, Vec& position, Dir* normal) const {
  SLB_vector_s point, outward;
  if (!Ok(normal ? SLB_SURF_eval_with_normal(surface, uv, 0, &point, &outward)
                 : SLB_SURF_eval(surface, uv, 0, &point))) {
    return false;
  }
  position = ToVec(point);
  Write(normal, ToDir(outward));
  return true;
}

bool SLBUtils::SurfEval(Tag surface, const SLB_uv_s& uv, int order,
                        std::vector<Vec>& values) const {
  return EvaluateSurface(order, values,
                         [&](SLB_vector_s* out) { return SLB_SURF_eval(surface, uv, order, out); });
}

bool SLBUtils::SurfEvalHanded(Tag surface, const SLB_uv_s& uv, int order, bool fromAboveInU,
                              bool fromAboveInV, std::vector<Vec>& values) const {
  return EvaluateSurface(order, values, [&](SLB_vector_s* out) {
    return SLB_SURF_eval_handed(surface, uv, order, Hand(fromAboveInU), Hand(fromAboveInV), out);
  });
}

bool SLBUtils::SurfParameteriseVector(Tag surface, const Vec& point, double* u, double* v) const {
  SLB_uv_s uv;
  if (!Ok(SLB_SURF_parameterise_vector(surface, ToKernel(point), &uv))) return false;
  Write(u, uv.u);
  Write(v, uv.v);
  return true;
}

bool SLBUtils::SurfaceNormalAtPoint(Tag entity, const Vec& point, Dir& normal) const {
  const Tag surface = GetGeometry(entity);
  SLB_uv_s uv;
  Vec position;
  return SurfParameteriseVector(surface, point, &uv.u, &uv.v) &&
         SurfEvalPoint(surface, uv, position, &normal);
}

bool SLBUtils::ParameteriseVector(Tag entity, const Vec& point, double* u, double* v,
                                  bool orNearest) const {
  const Tag geometry = GetGeometry(entity);
  if (IsCurve(geometry)) {
    Write(v, 0.0);
    return CurveParameteriseVector(geometry, point, u) || CurveRangeParameter(geometry, point, u);
  }
  SLB_uv_s uv;
  const SLB_error error = SLB_SURF_parameterise_vector(geometry, ToKernel(point), &uv);
  double distance = 0.0;
  if (!Ok(error) && !(error == SLB_ERROR_not_on_surface_c && orNearest &&
                      GeomRangeVector(geometry, point, distance, nullptr, &uv))) {
    return false;
  }
  Write(u, uv.u);
  Write(v, uv.v);
  return true;
}

bool SLBUtils::SurfGetParams(Tag surface, SLB_interval_s& uRange, SLB_interval_s& vRange,
                             bool& uPeriodic, bool& vPeriodic) const {
  SLB_param_s u, v;
  if (!Ok(SLB_SURF_ask_params(surface, &u, &v))) return false;
  uRange = u.range;
  vRange = v.range;
  uPeriodic = u.periodic != SLB_periodic_no_c;
  vPeriodic = v.periodic != SLB_periodic_no_c;
  return true;
}

bool SLBUtils::SurfGetUVBox(Tag surface, SLB_uvbox_s& box) const {
  return Ok(SLB_SURF_ask_uvbox(surface, &box));
}

bool SLBUtils::SurfFindDiscontinuities(Tag surface, std::vector<double>& uParameters,
                                       std::vector<double>& vParameters) const {
  uParameters.clear();
  vParameters.clear();
  const SLB_class token = GetClassToken(surface);
  if (token == SLB_CLASS_offset || token == SLB_CLASS_blendsf) return true;
  Owned<SLB_SURF_discontinuity_s> found;
  SLB_SURF_find_discontinuity(surface, SLB_continuity_first_derivative_c, &found.count,
                              &found.data);
  for (const auto& [parameter, direction] : found) {
    (direction == SLB_param_u_c ? uParameters : vParameters).push_back(parameter);
  }
  return found.count > 0;
}

bool SLBUtils::SurfIntersectSurf(Tag first, Tag second, std::vector<Tag>& curves,
                                 std::vector<SLB_interval_s>& intervals,
                                 std::vector<SLB_intersect_type>* types,
                                 std::vector<Vec>* points) const {
  Owned<SLB_vector_s> contacts;
  Owned<SLB_SURF_intersection_curve_s> found;
  const bool ok = Ok(SLB_SURF_intersect_surf(first, second, &contacts.count, &contacts.data,
                                             &found.count, &found.data));
  curves.clear();
  intervals.clear();
  if (types) types->clear();
  for (const SLB_SURF_intersection_curve_s& each : found) {
    curves.push_back(each.curve);
    intervals.push_back(each.interval);
    if (types) types->push_back(each.type);
  }
  Write(points, ToVecs(contacts));
  return ok;
}

bool SLBUtils::SurfIntersectCurve(Tag curve, Tag surface, const SLB_interval_s& interval,
                                  int& count, std::vector<Vec>& points,
                                  std::vector<SLB_uv_s>& uvs) const {
  Owned<SLB_SURF_curve_intersection_s> hits;
  if (!Ok(SLB_SURF_intersect_curve(surface, curve, interval, &hits.count, &hits.data))) {
    return false;
  }
  count = hits.count;
  for (const SLB_SURF_curve_intersection_s& hit : hits) {
    points.push_back(ToVec(hit.position));
    uvs.push_back(hit.uv);
  }
  return true;
}

void SLBUtils::SpunGetAxis(Tag spun, Vec& point, Dir& direction) const {
  SLB_SPUN_sf_s form;
  if (!Ok(SLB_SPUN_ask(spun, &form))) return;
  point = ToVec(form.axis.location);
  direction = ToDir(form.axis.direction);
}

void SLBUtils::SweptGetDirection(Tag swept, Dir& direction, Tag& profile) const {
  SLB_SWEPT_sf_s form;
  if (!Ok(SLB_SWEPT_ask(swept, &form))) return;
  direction = ToDir(form.direction);
  profile = form.curve;
}

bool SLBUtils::BSurfGetForm(Tag surface, SLB_BSURF_form& form) const {
  SLB_BSURF_sf_s data;
  if (!BSurfAsk(surface, data)) return false;
  form = data.form;
  return BSurfDataFree(&data);
}

bool SLBUtils::BSurfAsk(Tag surface, SLB_BSURF_sf_s& form) const {
  return Ok(SLB_BSURF_ask(surface, &form));
}

bool SLBUtils::BlendSurfGetRadii(Tag surface, std::vector<double>& radii) const {
  SLB_BLENDSF_sf_s form;
  if (!Ok(SLB_BLENDSF_ask(surface, &form))) return false;
  Append(&radii, std::span(form.radii));
  return radii.size() == 2;
}
