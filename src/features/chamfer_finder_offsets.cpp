// The two parameters of a chamfer between two unders, the sharp edge that it replaced (where the
// unders' surfaces meet) and the angle between the unders.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "features/chamfer_finder.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

using Tags = ChamferFinder::Tags;

// Farther than any point of a model: the linear tolerance over the angular one.
constexpr double kModelReach = LinearTolerance / AngularTolerance;

// The curve made for a measurement, deleted when the measurement is done.
class TemporaryCurve {
 public:
  TemporaryCurve(const SLBUtils& utils, Tag curve) : utils_(utils), curve_(curve) {}
  ~TemporaryCurve() {
    if (curve_ && utils_.IsEntity(curve_)) utils_.EntityDelete(curve_);
  }
  TemporaryCurve(const TemporaryCurve&) = delete;
  TemporaryCurve& operator=(const TemporaryCurve&) = delete;
  Tag Get() const { return curve_; }

 private:
  const SLBUtils& utils_;
  Tag curve_;
};

}  // namespace

bool ChamferFinder::ChamferGetOffsets(ChamferDataUnit& record) {
  const SLBUtils& utils = Utils();
  const Tag face = record.GetChamferEntity();
  Tags unders;
  if (!utils.IsEntity(face) || record.GetFlatUnders(unders) != 2 || !utils.IsEntity(unders[0]) ||
      !utils.IsEntity(unders[1])) {
    return false;
  }
  const Tag first = utils.FacesGetCommonEdge(face, unders[0]);
  const Tag second = utils.FacesGetCommonEdge(face, unders[1]);

  if (!first || !second) {
    // A corner cone meets one under only at a vertex; its size is that of the cone.
    double radius = 0.0, halfAngle = 0.0;
    if (utils.GetGeometryData(face, {.radius = &radius, .halfAngle = &halfAngle}) !=
            EntityClass::kCone ||
        !utils.FacesGetCommonVertex(face, unders[0]) ||
        !utils.FacesGetCommonVertex(face, unders[1])) {
      return false;
    }
    const double across =
        std::tan((90.0 - halfAngle * 180.0 / std::numbers::pi) * std::numbers::pi / 180.0) * radius;
    record.SetParamPair(second ? radius : across, second ? across : radius);
    return true;
  }

  switch (record.GetChamferType()) {
    case ChamferTypeEdgeOffset: {
      SLB_interval_s interval;
      int status = 0;
      const TemporaryCurve sharp(utils,
                                 CreateUndersIntersectionCurve(face, unders, interval, status));
      if (status != 0 || !sharp.Get()) return false;
      const double d0 =
          std::abs(utils.GeomGetDistance(sharp.Get(), utils.EdgeGetCurve(first), false));
      const double d1 =
          std::abs(utils.GeomGetDistance(sharp.Get(), utils.EdgeGetCurve(second), false));
      if (IsLinearZero(d0) || IsLinearZero(d1)) return false;
      record.SetParamPair(d0, d1);
      return true;
    }
    case ChamferTypeFaceOffset:
      return ChamferFaceOffsets(record, first, second);
    default:
      return false;
  }
}

// Each offset is measured along an under's normal, from the line where the normal planes of the
// two unders at the chamfer's edges meet.
bool ChamferFinder::ChamferFaceOffsets(ChamferDataUnit& record, Tag first, Tag second) {
  const SLBUtils& utils = Utils();
  const Tag face = record.GetChamferEntity();
  Tags unders;
  record.GetFlatUnders(unders);
  const EntityClass surface = utils.GetGeometricClass(face);
  if (surface == EntityClass::kCone) return ConeFaceOffsets(record, first, second);
  if (surface != EntityClass::kPlane) return false;

  Vec middles[2];
  Dir tangents[2], normalPlanes[2];
  const Tag edges[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    Dir underNormal;
    if (!utils.EdgeEvalAtMidParameter(edges[i], tangents[i], &middles[i]) ||
        Vec(tangents[i]).IsNull()) {
      return false;
    }
    if (!utils.SurfaceNormalAtPoint(unders[i], middles[i], underNormal)) return false;
    if (Dir::UnitCross(underNormal, tangents[i], normalPlanes[i]) < AngularTolerance) {
      return false;
    }
  }
  Vec point;
  Dir direction;
  if (!IntersectPlanes(middles[0], normalPlanes[0], middles[1], normalPlanes[1], &point,
                       &direction) ||
      !direction.IsParallel(tangents[0]) || !direction.IsParallel(tangents[1])) {
    return false;
  }
  const double d0 = DistancePointToLine(middles[0], point, direction);
  const double d1 = DistancePointToLine(middles[1], point, direction);
  if (IsLinearZero(d0) || IsLinearZero(d1)) return false;
  record.SetParamPair(d0, d1);
  return true;
}

// The setback along one under is the face offset of the other, exact at a right angle.
bool ChamferFinder::ConeFaceOffsets(ChamferDataUnit& record, Tag first, Tag second) {
  const SLBUtils& utils = Utils();
  const Tag face = record.GetChamferEntity();
  Tags unders;
  record.GetFlatUnders(unders);
  Vec middles[2];
  if (!utils.EdgeGetMidPoint(first, &middles[0]) || !utils.EdgeGetMidPoint(second, &middles[1])) {
    return false;
  }
  SLB_interval_s interval;
  int status = 0;
  const TemporaryCurve sharp(utils, CreateUndersIntersectionCurve(face, unders, interval, status));
  if (status != 0 || !sharp.Get()) return false;
  double d0 = 0.0, d1 = 0.0;
  if (!utils.GeomRangeVector(sharp.Get(), middles[0], d0) ||
      !utils.GeomRangeVector(sharp.Get(), middles[1], d1) || IsLinearZero(d0) || IsLinearZero(d1)) {
    return false;
  }
  record.SetParamPair(d1, d0);
  return true;
}

Tag ChamferFinder::CreateUndersIntersectionCurve(Tag face, const Tags& unders,
                                                 SLB_interval_s& interval, int& status) {
  status = 0;
  const SLBUtils& utils = Utils();
  std::vector<Tag> curves;
  std::vector<SLB_interval_s> intervals;
  if (unders.size() < 2 ||
      !utils.SurfIntersectSurf(utils.GetGeometryTag(unders[0]), utils.GetGeometryTag(unders[1]),
                               curves, intervals) ||
      curves.empty()) {
    status = -1;
    return kNullTag;
  }
  std::size_t nearest = 0;
  if (curves.size() > 1) {
    Vec centre;
    Dir normal;
    utils.FaceEvalNormalAtUVCentre(face, centre, normal);
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < curves.size(); ++i) {
      double distance = 0.0;
      if (utils.CurveRangeLocalVector(curves[i], centre, distance) && distance < best) {
        best = distance;
        nearest = i;
      }
    }
    for (std::size_t i = 0; i < curves.size(); ++i) {
      if (i != nearest && curves[i] && utils.IsEntity(curves[i])) utils.EntityDelete(curves[i]);
    }
  }
  interval = intervals[nearest];
  return curves[nearest];
}

void ChamferFinder::ChamferGetAngleBetweenFaces(Tag face, Tag first, Tag second,
                                                double& interiorAngle, double& normalAngle,
                                                bool& perpendicular) {
  const SLBUtils& utils = Utils();
  Vec centre;
  Dir faceNormal;
  utils.FaceEvalNormalAtUVCentre(face, centre, faceNormal);
  Vec normals[2];
  const Tag unders[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    Vec nearest;
    Dir normal;
    if (!utils.TopolIsWithinDistance(unders[i], centre, kModelReach, &nearest) ||
        !utils.FaceEvalWithNormal(unders[i], nearest, {.normal = &normal})) {
      break;
    }
    normals[i] = normal;
  }
  perpendicular = std::abs(normals[0].Dot(normals[1])) < AngularTolerance;
  normalAngle = std::acos(std::clamp(normals[0].Dot(normals[1]), -1.0, 1.0));
  interiorAngle = std::numbers::pi - normalAngle;
}

}  // namespace ZELMOUNIT017
