// Checks on a chamfer's unders rather than on its face: whether an under runs on far enough
// beyond the chamfer, and whether two chamfers stand on the same surfaces.

#include <cmath>
#include <numbers>

#include "features/chamfer_chain_finder.h"
#include "features/chamfer_chain_threshold_options.h"
#include "features/chamfer_finder.h"
#include "foundation/analytic_geometry.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "io/info_collector.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

using Tags = ChamferChainFinder::Tags;
using Link = ChamferChainFinder::ChamferChainLink;

// How far along a direction an under's boundary is looked for.
constexpr double kModelReach = LinearTolerance / AngularTolerance;

// A value that equals the bound within the linear tolerance passes.
bool AtLeast(double value, double bound) { return value > bound || IsLinearEqual(value, bound); }

// The radius of the circle of the first edge that the face shares with the other.
double CommonCircleRadius(const SLBUtils& utils, Tag face, Tag other) {
  // The radius stays 0 when the faces share no edge.
  double radius = 0.0;
  const Tag edge = utils.FacesGetCommonEdge(face, other);
  if (edge) utils.GetGeometryData(edge, {.radius = &radius});
  return radius;
}

// Plane coincidence is not enough here: the normals must be equal too. The plane case of
// UndersComparison does not make this extra check.
bool SecondSlotsCoincide(const Link& a, const Link& b) {
  return ArePlanesCoincident(a.secondUnderPosition, a.secondUnderNormal, b.secondUnderPosition,
                             b.secondUnderNormal) &&
         a.secondUnderNormal.IsEqual(b.secondUnderNormal);
}

}  // namespace

// True as soon as one of the two unders is long enough. An unset ratio gives false here, whereas
// ThresholdChamferMinimumUnderRatio lets the candidate pass in that case.
bool ChamferChainFinder::ValidateChamferMinimumUnderLengths(const ChamferDataUnit* record,
                                                            double ratio) {
  if (!record || record->GetChamferEntityType() != ChamferDataUnit::ChamferEntityType::kFace ||
      record->GetChamferType() == ChamferTypeVertex ||
      !ChamferChainFinderThresholdOptions::IsSet(ratio)) {
    return false;
  }
  Tags unders;
  if (record->GetFlatUnders(unders) != 2) return false;
  const Tag face = record->GetChamferEntity();
  double width = 0.0;
  if (!MeasureChamferWidth(face, unders, width)) return false;
  // The required length grows with the chamfer: a width of 2 and a ratio of 3 ask for 6.
  const double length = width * ratio;

  Vec corner;
  Dir directions[2];
  if (chamferFinder_->ChamferGetCornerDirections(face, unders, corner, directions[0],
                                                 directions[1]) != 0) {
    return false;
  }
  const SLBUtils utils;
  const EntityClass surface = utils.GetGeometricClass(face);
  // A cone that closes on itself runs right round its axis, so its unders are judged by radius or
  // width instead of along one corner direction.
  const bool closedCone = surface == EntityClass::kCone && utils.FaceIsPeriodic(face).first;
  if (surface != EntityClass::kPlane && surface != EntityClass::kCone) return false;
  for (int i = 0; i < 2; ++i) {
    if (!closedCone) {
      // Each direction belongs to the under with the same index, so the two arrays must keep the
      // same order.
      if (ValidateUnderLengthAlongDirection(face, unders[i], directions[i], length)) return true;
      continue;
    }
    const EntityClass under = utils.GetGeometricClass(unders[i]);
    if (under == EntityClass::kPlane) {
      // The radius test looks at both unders together, because it needs the circle on the plane
      // and the one on the cylinder.
      if (ValidateClosedConeUnderLength(face, unders, length)) return true;
    } else if (under == EntityClass::kCylinder || under == EntityClass::kCone) {
      double underWidth = 0.0;
      if (MeasureFaceWidth(unders[i], face, underWidth) && AtLeast(underWidth, length)) {
        return true;
      }
    }
  }
  return false;
}

bool ChamferChainFinder::ValidateUnderLengthAlongDirection(Tag face, Tag under,
                                                           const Dir& direction, double length) {
  const SLBUtils utils;
  const Tag edge = utils.FacesGetCommonEdge(face, under);
  Vec start;
  // The direction must have unit length because the reach below gives distances as parameters on
  // the line.
  if (!edge || !utils.EdgeGetMidPoint(edge, &start) || !Vec(direction).IsUnitLength()) {
    return false;
  }
  const Tag line = utils.LineCreate(start, direction);
  if (!line) return false;
  // The search starts at the required length, so nearer crossings are left out. With a length of
  // 6, a boundary crossed at 10 lets the under pass, while one crossed at 4 does not count.
  const SLB_interval_s reach{length, kModelReach};
  Tags edges;
  utils.FaceGetEdges(under, edges);
  bool passed = false;
  for (Tag boundary : edges) {
    // The loop is left by break and not by return, so that the temporary line is still deleted
    // below.
    if (passed) break;
    const Tag curve = utils.GetGeometryTag(boundary);
    SLB_interval_s interval{};
    // With an interval the search keeps to the part of the curve that the edge uses; without one
    // no limit is passed for it.
    const bool bounded = utils.EdgeGetInterval(boundary, interval);
    std::vector<Vec> points;
    if (!curve ||
        !utils.CurveIntersectCurve(line, curve, &reach, bounded ? &interval : nullptr, &points)) {
      continue;
    }
    passed = std::ranges::any_of(
        points, [&](const Vec& point) { return AtLeast(point.DistanceTo(start), length); });
  }
  if (utils.IsEntity(line)) utils.EntityDelete(line);
  return passed;
}

bool ChamferChainFinder::ValidateClosedConeUnderLength(Tag face, const Tags& unders,
                                                       double length) {
  const SLBUtils utils;
  double planeRadius = 0.0, cylinderRadius = 0.0;
  for (Tag under : unders) {
    const EntityClass type = utils.GetGeometricClass(under);
    if (type == EntityClass::kPlane) {
      planeRadius = CommonCircleRadius(utils, face, under);
    } else if (type == EntityClass::kCylinder) {
      cylinderRadius = CommonCircleRadius(utils, face, under);
    } else {
      // An under that is neither a plane nor a cylinder sets both radii to 0, and equal radii fail
      // the test below. With a cylinder radius of 10, a plane radius of 8 and a length of 15, the
      // result is true because 20 > 15; with the radii exchanged it is false.
      planeRadius = cylinderRadius = 0.0;
      break;
    }
  }
  // Round a boss the cylinder side is the larger circle; round a hole it never is.
  return !IsLinearEqual(cylinderRadius, planeRadius) && cylinderRadius > planeRadius &&
         2.0 * cylinderRadius > length;
}

bool ChamferChainFinder::UndersComparison(Interaction& interaction, const Link& first,
                                          const Link& second) {
  const ScopedTimer timer(interaction.GetInfoCollector(), InfoCollectorType::kUndersComparison);
  // The check for two under slots also protects the indexing in the default case. The first
  // classes must match because the switch looks at the first link's class alone.
  if (!first.record || !second.record || first.record->GetUnders().size() != 2 ||
      second.record->GetUnders().size() != 2 || first.firstUnderClass != second.firstUnderClass) {
    return false;
  }
  switch (first.firstUnderClass) {
    case EntityClass::kPlane: {
      const auto planes = [](const Vec& p, const Dir& n, const Vec& q, const Dir& m) {
        return ArePlanesCoincident(p, n, q, m);
      };
      // For a plane, firstUnderDirection is used as the normal; in the cylinder and cone cases the
      // same field is passed on with a radius.
      const bool straight = planes(first.firstUnderPosition, first.firstUnderDirection,
                                   second.firstUnderPosition, second.firstUnderDirection) &&
                            planes(first.secondUnderPosition, first.secondUnderNormal,
                                   second.secondUnderPosition, second.secondUnderNormal);
      // Two planar unders can be recorded in either order, so the same pair of planes must also
      // match with the slots exchanged.
      const bool crosswise = planes(first.firstUnderPosition, first.firstUnderDirection,
                                    second.secondUnderPosition, second.secondUnderNormal) &&
                             planes(first.secondUnderPosition, first.secondUnderNormal,
                                    second.firstUnderPosition, second.firstUnderDirection);
      return straight || crosswise;
    }
    case EntityClass::kCylinder:
      // The slots are not exchanged here: the cylinder is compared with the cylinder in the first
      // slot, and the second slot is compared as a plane.
      return SecondSlotsCoincide(first, second) &&
             AreCylindersCoincident(first.firstUnderPosition, first.firstUnderDirection,
                                    first.firstUnderRadius, second.firstUnderPosition,
                                    second.firstUnderDirection, second.firstUnderRadius);
    case EntityClass::kCone:
      return SecondSlotsCoincide(first, second) &&
             AreConesCoincident(first.firstUnderPosition, first.firstUnderDirection,
                                first.firstUnderHalfAngle, first.firstUnderRadius,
                                second.firstUnderPosition, second.firstUnderDirection,
                                second.firstUnderHalfAngle, second.firstUnderRadius);
    default: {
      const SLBUtils& utils = interaction.GetSLBUtils();
      const auto& a = first.record->GetUnders();
      const auto& b = second.record->GetUnders();
      // A slot can hold several faces or none. The first face of each is read below, so an empty
      // slot has to end the comparison here.
      if (a[0].empty() || a[1].empty() || b[0].empty() || b[1].empty()) return false;
      const auto same = [&](Tag x, Tag y) {
        return utils.GeomIsCoincident(utils.GetGeometryTag(x), utils.GetGeometryTag(y));
      };
      // The underlying geometry is compared, not the faces, so two different faces on one surface
      // count as the same under. Both pairings are tried, as for planes.
      return (same(a[0][0], b[0][0]) && same(a[1][0], b[1][0])) ||
             (same(a[1][0], b[0][0]) && same(a[0][0], b[1][0]));
    }
  }
}

}  // namespace ZELMOUNIT017
