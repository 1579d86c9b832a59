// The new shape of a profile B-curve whose end vertices the solve moved. The curve's own frame is
// the chord from one moved end to the other, with the profile's normal; each control point keeps
// its place in that frame, scaled along the chord between the ends and shifted beyond them.

#include "update/bcurve_reshaping.h"

#include <optional>

#include "foundation/line_plane_geometry.h"
#include "foundation/ordering.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "model/parts/profile.h"
#include "session/interaction.h"
#include "update/geometry_change.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

// Ends are matched by position, not by topology, so the control points must be those of the curve
// on which the end now lies. The maps are only added to; an end without a solved translation or
// tangent leaves no entry in the map concerned.
bool MatchEndEntityToControlPoint(Interaction* interaction, Tag endEntity,
                                  const std::vector<Vec>& controlPoints,
                                  const BcurveChangeData& change, std::map<Tag, int>& indexOfEnd,
                                  std::map<int, Vec>& newPositions, std::map<int, Dir>& tangents) {
  Vec position;
  interaction->GetSLBUtils().GetGeometryData(endEntity, {.position = &position});
  int index = -1;
  for (int i = 0; i < static_cast<int>(controlPoints.size()); ++i) {
    // The lowest coincident index wins. Two ends at one place, as on a closed curve, therefore
    // share an index and leave a single entry in newPositions, which ReshapeBcurveFromEndPoints
    // turns down.
    if (controlPoints[i].IsCoincident(position)) {
      index = i;
      break;
    }
  }
  if (index < 0) return false;
  indexOfEnd[endEntity] = index;
  const auto& translations = change.GetBcurveEndEntityTransforms();
  if (const auto moved = translations.find(endEntity); moved != translations.end()) {
    newPositions[index] = position + moved->second;
  }
  const auto& endTangents = change.GetBcurveEndEntityTangents();
  if (const auto tangent = endTangents.find(endEntity); tangent != endTangents.end()) {
    tangents[index] = tangent->second;
  }
  return true;
}

bool ReshapeBcurveFromEndPoints(Interaction* interaction, Tag curve, const Dir& planeNormal,
                                const std::map<int, Vec>& newPositions,
                                const std::map<int, Dir>& tangents, BcurveData& curveData) {
  // One entry gives no chord to measure along, and with more than two the ends would be ambiguous.
  if (newPositions.size() != 2) return false;
  curveData = BcurveData(curve, &interaction->GetSLBUtils());
  std::vector<Vec> points = curveData.vertices;
  // The map is sorted by index, so a is the lower of the two control points.
  const auto [a, newA] = *newPositions.begin();
  const auto [b, newB] = *newPositions.rbegin();
  const auto tangentAt = [&tangents](int index) -> const Dir* {
    const auto found = tangents.find(index);
    return found == tangents.end() ? nullptr : &found->second;
  };
  // curveData already holds the old curve at this point, so after a failure the caller must go by
  // the return value and not by its contents.
  if (!ReshapeControlPolygon(points, planeNormal, a, b, newA, newB, tangentAt(a), tangentAt(b))) {
    return false;
  }
  return curveData.SetVertices(points);
}

bool ReshapeControlPolygon(std::vector<Vec>& points, const Dir& planeNormal, int a, int b,
                           const Vec& endA, const Vec& endB, const Dir* tangentA,
                           const Dir* tangentB) {
  const int count = static_cast<int>(points.size());
  if (a < 0 || a >= count || b < 0 || b >= count || a == b) return false;
  // The legs are measured inwards from each end, so the ends are taken in index order.
  Vec newA = endA;
  // The new places and the tangents are swapped together with the indices, so that each stays with
  // its own end.
  Vec newB = endB;
  if (a > b) {
    std::swap(a, b);
    std::swap(newA, newB);
    std::swap(tangentA, tangentB);
  }
  const Vec oldA = points[a];
  const Vec oldB = points[b];
  // With a below b, both a + 1 and b - 1 are valid indices. The lengths and the old ends are taken
  // now because the loop at the end overwrites the points in place.
  const double legA = (points[a] - points[a + 1]).Length();
  const double legB = (points[b] - points[b - 1]).Length();
  const double oldLength = (oldB - oldA).Length();
  // Coincident old ends give the chord no direction and would make the scale below a division by
  // zero.
  if (oldLength == 0.0) return false;

  // Each point's place in the old frame, along the chord and across it in the plane.
  const Dir u(oldB - oldA);
  const Dir v = Dir::Cross(planeNormal, u);
  std::vector<std::pair<double, double>> local(count);
  for (int i = 0; i < count; ++i) {
    // Only the parts along the chord and across it in the plane are kept. An offset along the
    // plane normal is dropped, so the points are expected to lie in the profile's plane.
    const Vec offset = points[i] - oldA;
    local[i] = {offset.Dot(u), offset.Dot(v)};
  }
  const double newLength = (newB - newA).Length();
  const double scale = newLength / oldLength;
  const Dir newU(newB - newA);
  const Dir newV = Dir::Cross(planeNormal, newU);

  for (int i = 0; i < count; ++i) {
    if (i == a) {
      points[i] = newA;
    } else if (i == b) {
      points[i] = newB;
    } else if (tangentA && tangentB && a + 1 == i && b - 1 == i) {
      // One point between the ends: it must lie on both tangent lines.
      Vec onA;
      Vec onB;
      if (!ClosestPointsBetweenLines(newA, *tangentA, newB, *tangentB, &onA, &onB) ||
          !onA.IsCoincident(onB)) {
        // The points before this one have been overwritten by now, so after a failure the vector
        // must be thrown away. ReshapeBcurveFromEndPoints passes a copy for that reason.
        return false;
      }
      points[i] = onA;
    } else if (i == a + 1 && tangentA) {
      points[i] = newA + legA * Vec(*tangentA);
    } else if (i == b - 1 && tangentB) {
      // The leg is added at both ends, so each tangent has to point from its end into the curve,
      // at b back towards a.
      points[i] = newB + legB * Vec(*tangentB);
    } else {
      // With the chord going from 10 to 20 long, the scale is 2: a point at s = 2 goes to 4, one
      // at s = 12 lies beyond the end and shifts by 10 to 22, and one at s = -1 stays at -1. The
      // distance t across the chord is the same before and after.
      auto [s, t] = local[i];
      if (s > oldLength) {
        s += newLength - oldLength;
      } else if (s >= 0.0) {
        s *= scale;
      }
      // Points before a follow index a as it stands now: its old place until it is reached.
      points[i] = points[a] + s * Vec(newU) + t * Vec(newV);
    }
  }
  return true;
}

// Returns the null tag when no shape can be worked out. The curve is new and is not attached to
// the edge here; that is left to the caller.
Tag UpdateManager::CreateProfileEdgeBcurve(Tag edge, const GeometryChangeForUpdate& change) {
  BcurveData shape;
  if (!BcurveDataForChangedProfileEdge(edge, nullptr, change.GetBcurveChangedData(), shape)) {
    return kNullTag;
  }
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // The guard has to stay in scope until the curve is created, so that the edge's partition is the
  // current one for it.
  const CurrentPartitionGuard partition(utils.EntityGetPartition(edge));
  return utils.BCurveCreate(shape);
}

// Tries three ways in turn: a ready curve from the change, the edge's own curve when both ends lie
// on control points, and otherwise a trimmed copy of it. The profile may be null and is then
// looked up from the edge. The result is curve data only; the model is left as it is.
bool UpdateManager::BcurveDataForChangedProfileEdge(Tag edge, Profile* profile,
                                                    const BcurveChangeData& change,
                                                    BcurveData& curve) {
  if (change.GetBcurveData().IsValid()) {
    curve = change.GetBcurveData();
    return true;
  }
  const auto& translations = change.GetBcurveEndEntityTransforms();
  // ReshapeBcurveFromEndPoints needs two moved ends, so any other number can be turned down before
  // the profile and the curve are read.
  if (translations.size() != 2) return false;
  if (!profile && !interaction_->IsProfileEntity(edge, &profile)) return false;
  if (!profile) return false;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  Tag shape = utils.GetGeometryTag(edge);
  std::vector<Vec> points = BcurveData(shape, &utils).vertices;

  std::map<Tag, int> indexOfEnd;
  std::map<int, Vec> newPositions;
  std::map<int, Dir> tangents;
  // Sorted by parameter, so the first and last entries are the ends in curve order, whatever the
  // order of their tags. True marks an end that lies on no control point.
  std::map<double, bool, DoubleLessThan> unmatchedAt;
  for (const auto& [end, translation] : translations) {
    const bool matched = MatchEndEntityToControlPoint(interaction_, end, points, change, indexOfEnd,
                                                      newPositions, tangents);
    Vec position;
    utils.GetGeometryData(end, {.position = &position});
    double parameter = 0.0;
    // An end that cannot be placed on the curve gets no entry here and so never causes a trim.
    if (utils.CurveParameteriseVector(shape, position, &parameter)) {
      unmatchedAt[parameter] = !matched;
    }
  }

  // An end inside the curve, away from every control point: reshape the stretch between the ends.
  std::optional<double> first;
  std::optional<double> last;
  // A side is trimmed only if its end missed the control points. With ends at 0.3 off the polygon
  // and at 1.0 on it, first is 0.3 and last stays empty, which leaves the far side untrimmed.
  if (!unmatchedAt.empty() && unmatchedAt.begin()->second) first = unmatchedAt.begin()->first;
  if (!unmatchedAt.empty() && unmatchedAt.rbegin()->second) last = unmatchedAt.rbegin()->first;
  Tag copy = kNullTag;
  if (first || last) {
    copy = utils.BCurveCreateTrimmed(shape, first, last);
    // The copy has a polygon of its own. Positions kept under indices of the old one would be
    // wrong, and could bring the map to more than the two entries that the reshaping accepts.
    newPositions.clear();
    if (copy == kNullTag) return false;
    points = BcurveData(copy, &utils).vertices;
    for (const auto& [end, translation] : translations) {
      MatchEndEntityToControlPoint(interaction_, end, points, change, indexOfEnd, newPositions,
                                   tangents);
    }
    shape = copy;
  }
  bool ok = false;
  if (!newPositions.empty() || !change.GetBcurveEndEntityTangents().empty()) {
    ok = ReshapeBcurveFromEndPoints(interaction_, shape, profile->GetPlaneNormal(), newPositions,
                                    tangents, curve);
  }
  // ReshapeBcurveFromEndPoints reads the copy through its tag, so it can go only now, and it goes
  // whether or not the reshaping succeeded.
  if (copy != kNullTag) utils.EntityDelete(copy);
  return ok;
}

}  // namespace ZELMOUNIT017
