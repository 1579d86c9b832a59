// The bounds a candidate chamfer must meet to join a chain, and the measurement behind the
// edge-face ratio: how far the chamfer face's edges with its unders run along the sharp edge it
// replaced, compared with the extent of the face itself, both as parameter lengths on that edge.

#include <algorithm>
#include <numbers>

#include "features/chamfer_chain_finder.h"
#include "features/chamfer_chain_threshold_options.h"
#include "features/chamfer_finder.h"
#include "foundation/aligned_box.h"
#include "foundation/tolerance.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/parts/profile.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {

namespace {

using Tags = ChamferChainFinder::Tags;
using EntityType = ChamferDataUnit::ChamferEntityType;

// A box of 3 by 8 by 5 gives 8. Both callers pass a box that the kernel has just reported as
// found, and supply 0 themselves when it reports none.
double LargestSide(const AlignedBox& box) {
  const Vec size = box.max - box.min;
  return std::max({size.x, size.y, size.z});
}

// x <= y, or equal within the linear tolerance.
bool AtMost(double x, double y) { return x < y || IsLinearEqual(x, y); }

}  // namespace

// ---- The options ----

bool ChamferChainFinderThresholdOptions::IsSet(double value) { return !(value < -LinearTolerance); }

// The bounds are stored as given and not compared with each other; whether each one applies is
// worked out when they are read. With a minimum above the maximum by more than the tolerance, no
// angle can pass.
void ChamferChainFinderThresholdOptions::SetOptionalThresholdUnderAngleRange(double minimum,
                                                                             double maximum) {
  underAngleMinimum_ = minimum;
  underAngleMaximum_ = maximum;
}

void ChamferChainFinderThresholdOptions::GetOptionalThresholdUnderAngleRange(
    double& minimum, double& maximum, bool& hasMinimum, bool& hasMaximum) const {
  // The flags tell the caller which outputs were written. With a minimum of 0 and a maximum of -1,
  // hasMinimum is true, hasMaximum is false and the caller's maximum keeps its earlier value.
  hasMinimum = IsSet(underAngleMinimum_);
  hasMaximum = IsSet(underAngleMaximum_);
  if (hasMinimum) minimum = underAngleMinimum_;
  if (hasMaximum) maximum = underAngleMaximum_;
}

// Replaces both bounds at once, so a caller that changes one must pass the other again; kUnset
// clears a side.
void ChamferChainFinderThresholdOptions::SetOptionalThresholdOffsetRange(double minimum,
                                                                         double maximum) {
  offsetMinimum_ = minimum;
  offsetMaximum_ = maximum;
}

void ChamferChainFinderThresholdOptions::GetOptionalThresholdOffsetRange(double& minimum,
                                                                         double& maximum,
                                                                         bool& hasMinimum,
                                                                         bool& hasMaximum) const {
  hasMinimum = IsSet(offsetMinimum_);
  hasMaximum = IsSet(offsetMaximum_);
  if (hasMinimum) minimum = offsetMinimum_;
  if (hasMaximum) maximum = offsetMaximum_;
}

// A body whose tag is already cached is not measured again, so a size taken before the body
// changed stays in use until PrecalculateBodySizeForProfile overwrites it.
double ChamferChainFinderThresholdOptions::GetBodySize(const ZELMOBody& body) {
  if (const auto known = bodySizes_.find(body.GetTag()); known != bodySizes_.end()) {
    return known->second;
  }
  // A body that belongs to a profile takes the size of the whole profile, not its own, so a short
  // curve in a large profile is still given the large size.
  if (Profile* profile = interaction_.GetProfile(body)) {
    return PrecalculateBodySizeForProfile(profile);
  }
  AlignedBox box;
  const double size =
      interaction_.GetSLBUtils().TopolFindBox(body.GetTag(), box) ? LargestSide(box) : 0.0;
  // A failed lookup is stored as 0 too, so the kernel is not asked again for this tag.
  bodySizes_[body.GetTag()] = size;
  return size;
}

// The profile is used without a test, so it must not be null; GetBodySize checks before it calls.
double ChamferChainFinderThresholdOptions::PrecalculateBodySizeForProfile(Profile* profile) {
  Tags bodies;
  for (const ZELMOBody& body : profile->GetWireBodies()) bodies.push_back(body.GetTag());
  Vec position;
  Dir normal, xDirection;
  // The box is measured along the plane's own axes, so the size does not depend on how the profile
  // is turned in the model. A 10 by 10 square with its sides along xDirection gives 10, while a
  // model-axis box could give about 14.1 if the square were turned by 45 degrees.
  profile->GetPlaneDefinition(position, normal, xDirection);
  AlignedBox box;
  const double size =
      interaction_.GetSLBUtils().TopolFindNABox(bodies, kNullTag, position, normal, xDirection, box)
          ? LargestSide(box)
          : 0.0;
  for (Tag body : bodies) bodySizes_[body] = size;
  return size;
}

// ---- The four tests ----

bool ChamferChainFinder::ApplyQualityThresholdsToCandidateChamfer(
    OperationsManager* operations, const ChamferDataUnit* candidate,
    const ChamferChainFinderThresholdOptions& options) {
  if (!candidate) return false;
  // This must come before the tests: an entity being edited as a chamfer is accepted even if its
  // present values break a bound. Without an operations manager the exception does not apply and
  // the tests decide.
  if (operations && operations->IsEntityBeingEditedAsChamfer(candidate->GetChamferEntity())) {
    return true;
  }
  // The tests stop at the first failure. The edge-face ratio may create a temporary curve in the
  // kernel, so it is not reached by a candidate that already fails on its offsets or angle.
  return ThresholdChamferOffsetsAreValid(*candidate, options) &&
         ThresholdChamferAcceptableAngleBetweenUnders(*candidate, options) &&
         ThresholdChamferEdgeFaceRatio(*candidate, options) &&
         ThresholdChamferMinimumUnderRatio(*candidate, options);
}

bool ChamferChainFinder::ThresholdChamferOffsetsAreValid(
    const ChamferDataUnit& candidate, const ChamferChainFinderThresholdOptions& options) {
  if (candidate.GetChamferType() == ChamferTypeVertex) return true;
  double minimum = 0.0, maximum = 0.0;
  bool hasMinimum = false, hasMaximum = false;
  options.GetOptionalThresholdOffsetRange(minimum, maximum, hasMinimum, hasMaximum);
  // One parameter out of range rejects the chamfer: with a minimum of 1 and no maximum, 1 and 3
  // pass but 0.5 and 3 fail. A chamfer without parameters passes.
  return std::ranges::all_of(candidate.GetParams(), [&](double value) {
    return (!hasMinimum || AtMost(minimum, value)) && (!hasMaximum || AtMost(value, maximum));
  });
}

bool ChamferChainFinder::ThresholdChamferAcceptableAngleBetweenUnders(
    const ChamferDataUnit& candidate, const ChamferChainFinderThresholdOptions& options) {
  const Tags unders = candidate.GetFlatUnders();
  // An angle needs exactly two unders; with any other number the bounds are not applied and the
  // candidate passes.
  if (unders.size() != 2) return true;
  double angle = 0.0;
  switch (candidate.GetChamferEntityType()) {
    case EntityType::kFace:
      // Unders that are not both planar have no single normal to compare, so the bounds are not
      // applied to them.
      if (!ThresholdAngleBetweenTwoPlanarUnders(unders[0], unders[1], angle)) return true;
      break;
    case EntityType::kEdge:
      ThresholdAngleBetweenTwoLinearUnders(unders[0], unders[1], angle);
      break;
    default:
      return true;
  }
  double minimum = 0.0, maximum = 0.0;
  bool hasMinimum = false, hasMaximum = false;
  options.GetOptionalThresholdUnderAngleRange(minimum, maximum, hasMinimum, hasMaximum);
  // Angles are compared with the angular tolerance, which is why the linear AtMost is not used
  // here.
  const auto atMost = [](double x, double y) { return x < y || IsAngularEqual(x, y); };
  return (!hasMinimum || atMost(minimum, angle)) && (!hasMaximum || atMost(angle, maximum));
}

bool ChamferChainFinder::ThresholdAngleBetweenTwoPlanarUnders(Tag first, Tag second,
                                                              double& angle) {
  const SLBUtils utils;
  if (!utils.IsPlanarFace(first) || !utils.IsPlanarFace(second)) return false;
  Vec point;
  Dir firstNormal, secondNormal;
  utils.FaceEvalNormalAtUVCentre(first, point, firstNormal);
  utils.FaceEvalNormalAtUVCentre(second, point, secondNormal);
  // This is the angle between the face normals, so parallel unders facing the same way give 0 and
  // perpendicular ones give pi/2. The range bounds have to be chosen on that scale.
  angle = firstNormal.AngleTo(secondNormal);
  return true;
}

void ChamferChainFinder::ThresholdAngleBetweenTwoLinearUnders(Tag first, Tag second,
                                                              double& angle) {
  const SLBUtils utils;
  Dir a, b;
  utils.GetGeometryData(first, {.direction = &a});
  utils.GetGeometryData(second, {.direction = &b});
  angle = a.AngleTo(b);
}

bool ChamferChainFinder::ThresholdChamferEdgeFaceRatio(
    const ChamferDataUnit& candidate, const ChamferChainFinderThresholdOptions& options) {
  if (candidate.GetChamferEntityType() != EntityType::kFace ||
      candidate.GetChamferType() == ChamferTypeVertex ||
      !options.GetEdgeFaceRatioThresholdShouldApply()) {
    return true;
  }
  const Tags unders = candidate.GetFlatUnders();
  // A face chamfer always has two unders; a record without them cannot be measured.
  if (unders.size() < 2) return false;
  bool nothingToMeasure = false;
  double first = 0.0, second = 0.0, face = 0.0;
  if (!ThresholdChamferGetChamferFaceEdgeUse(candidate.GetChamferEntity(), unders[0], unders[1],
                                             nothingToMeasure, first, second, face)) {
    return false;
  }
  // The lengths are still 0 when there was nothing to measure, so this test must come before the
  // division.
  if (nothingToMeasure || !(face > 0.0)) return true;
  // The two under lengths are averaged, so a short one can be made up for by the other. For a face
  // extent of 10, lengths of 9 and 10 give 0.95 and pass the default 0.9, while 8 and 9 give 0.85
  // and fail.
  return AtMost(options.GetEdgeFaceRatioThresholdMinimumValue(), (first + second) * 0.5 / face);
}

bool ChamferChainFinder::ThresholdChamferMinimumUnderRatio(
    const ChamferDataUnit& candidate, const ChamferChainFinderThresholdOptions& options) {
  const double ratio = options.GetMinimumUnderRatio();
  // The ratio is a divisor below, so the unset value has to be turned away here; -1 would make the
  // limit negative and reject the chamfer.
  if (candidate.GetChamferEntityType() != EntityType::kEdge ||
      !ChamferChainFinderThresholdOptions::IsSet(ratio)) {
    return true;
  }
  const Tags unders = candidate.GetFlatUnders();
  if (unders.size() != 2) return false;
  const SLBUtils utils;
  double chamfer = 0.0, first = 0.0, second = 0.0;
  if (!utils.LinearEdgeGetLength(candidate.GetChamferEntity(), chamfer) ||
      !utils.LinearEdgeGetLength(unders[0], first) ||
      !utils.LinearEdgeGetLength(unders[1], second)) {
    return false;
  }
  const double longer = first > second && !IsLinearEqual(first, second) ? first : second;
  // With a chamfer edge of 2 and under edges of 5 and 7, a ratio of 3 allows up to 7 / 3 = 2.33
  // and passes; a ratio of 4 allows 1.75 and fails.
  return AtMost(chamfer, longer / ratio);
}

// ---- Edge use on the replaced edge ----

bool ChamferChainFinder::ThresholdChamferGetChamferFaceEdgeUse(
    Tag face, Tag firstUnder, Tag secondUnder, bool& nothingToMeasure, double& firstLength,
    double& secondLength, double& faceLength) {
  const SLBUtils utils;
  Tags vertices, common;
  utils.FaceGetVertices(face, vertices);
  // The counts decide whether a measurement is needed. A four-sided face with two vertices on each
  // under gives 2 + 2 = 4 and is done; a fifth vertex that lies on neither under leads to the
  // measurement below.
  const std::size_t total = vertices.size();
  const std::size_t onFirst = utils.FacesGetCommonVertices(face, firstUnder, common);
  const std::size_t onSecond = utils.FacesGetCommonVertices(face, secondUnder, common);
  nothingToMeasure = false;
  // Every vertex on an under: the face runs the whole way along both.
  if (total == 0 || (onFirst == 0 && onSecond == 0) || onFirst + onSecond == total) {
    nothingToMeasure = true;
    return true;
  }
  SLB_interval_s interval;
  int status = 0;
  // The curve stands in for the sharp edge that the chamfer replaced. It is a new kernel entity,
  // and this method has to delete it.
  const Tag curve = chamferFinder_->CreateUndersIntersectionCurve(face, {firstUnder, secondUnder},
                                                                  interval, status);
  Tags firstEdges, secondEdges;
  utils.FaceFindEdgesCommon(face, firstUnder, firstEdges);
  utils.FaceFindEdgesCommon(face, secondUnder, secondEdges);
  // The three lengths are taken on the same curve, which makes them comparable. The order matters:
  // the status and the curve are checked before the curve is used.
  const bool measured = status == 0 && curve &&
                        ThresholdChamferGetEdgeParamLength(firstEdges, curve, firstLength) &&
                        ThresholdChamferGetEdgeParamLength(secondEdges, curve, secondLength) &&
                        ThresholdChamferGetFaceParamLength(face, curve, faceLength);
  // Deletion waits until the last measurement and does not depend on the status, so a curve that
  // came back with an error is removed as well.
  if (curve && utils.IsEntity(curve)) utils.EntityDelete(curve);
  return measured && faceLength != 0.0 && firstLength != 0.0 && secondLength != 0.0;
}

bool ChamferChainFinder::ThresholdChamferGetEdgeParamLength(const Tags& edges, Tag curve,
                                                            double& length) {
  const SLBUtils utils;
  Intervals intervals;
  bool succeeded = true;
  for (Tag edge : edges) {
    // An edge without two vertices has no start and end to range onto the curve. A circle counts
    // as a full turn; another class makes the result false, though the remaining edges are still
    // added up.
    if (utils.EdgeCountVertices(edge) != 2) {
      if (utils.GetGeometricClass(edge) == EntityClass::kCircle) {
        intervals.emplace_back(0.0, 2.0 * std::numbers::pi);
      } else {
        succeeded = false;
      }
      continue;
    }
    Vec start, middle, end;
    double s = 0.0, m = 0.0, e = 0.0;
    if (!utils.EdgeGetStartMidEndPoints(edge, start, middle, end) ||
        !utils.CurveRangeParameter(curve, start, &s) ||
        !utils.CurveRangeParameter(curve, middle, &m) ||
        !utils.CurveRangeParameter(curve, end, &e)) {
      continue;
    }
    ThresholdChamferAddEdgeParamInterval(curve, s, m, e, intervals);
  }
  // Overlapping edges must be merged before summing, or the shared stretch would count twice: [0,
  // 3] and [2, 5] give 5, not 6.
  ThresholdChamferMergeIntervalRanges(intervals);
  length = 0.0;
  for (const auto& [low, high] : intervals) length += high - low;
  return succeeded;
}

void ChamferChainFinder::ThresholdChamferAddEdgeParamInterval(Tag curve, double start,
                                                              double middle, double end,
                                                              Intervals& intervals) {
  const SLBUtils utils;
  SLB_interval_s range{};
  utils.CurveGetInterval(curve, range);
  double a = start, b = end;
  // From here a is the lower end and b the higher, whichever way the edge runs; the cases below
  // rely on that.
  if (start > end || IsLinearEqual(start, end)) std::swap(a, b);
  const double m = middle;
  const bool allEqual = IsLinearEqual(a, m) && IsLinearEqual(m, b);
  switch (utils.GetGeometricClass(curve)) {
    case EntityClass::kCircle:
      if (allEqual) return;
      // The middle point tells which of the two arcs between the ends is meant. On a circle from 0
      // to 6.28 with ends at 0.5 and 6.0, a middle of 3 gives [0.5, 6.0], but a middle of 0.1
      // gives [0, 0.5] and [6.0, 6.28].
      if (AtMost(a, m) && AtMost(m, b)) {
        intervals.emplace_back(a, b);
      } else {
        // The edge runs across the circle's seam.
        intervals.emplace_back(range.low, a);
        intervals.emplace_back(b, range.high);
      }
      return;
    case EntityClass::kLine:
      if (allEqual) return;
      // The middle point of a bent edge can fall outside its ends on the line, and the interval
      // must then reach out to it. Ends 2 and 5 with middle 1 give [1, 2] and [1, 5], which merge
      // to a length of 4.
      if (AtMost(m, a) && AtMost(m, b)) {
        intervals.emplace_back(m, a);
        intervals.emplace_back(m, b);
      } else if (AtMost(a, m) && AtMost(m, b)) {
        intervals.emplace_back(a, m);
        intervals.emplace_back(m, b);
      } else if (AtMost(a, b) && AtMost(b, m)) {
        intervals.emplace_back(a, b);
        intervals.emplace_back(b, m);
      }
      return;
    // Curves of other classes add no interval. If the length stays 0 for that reason,
    // ThresholdChamferGetChamferFaceEdgeUse reports failure.
    default:
      return;
  }
}

void ChamferChainFinder::ThresholdChamferMergeIntervalRanges(Intervals& intervals) {
  struct Event {
    double value;
    bool start;
  };
  std::vector<Event> events;
  for (const auto& [low, high] : intervals) {
    events.push_back({low, true});
    events.push_back({high, false});
  }
  // At equal values a start comes first, so that touching intervals join.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    if (!IsLinearEqual(a.value, b.value)) return a.value < b.value;
    return a.start && !b.start;
  });
  Intervals merged;
  // The depth is the number of intervals open at the current value; a merged one is written when
  // it returns to 0. For [0, 2], [2, 5] and [7, 8] the result is [0, 5] and [7, 8]. Each low must
  // not exceed its high, or the end would be met before its start.
  int depth = 0;
  double opened = 0.0;
  for (const Event& event : events) {
    if (depth == 0) opened = event.value;
    depth += event.start ? 1 : -1;
    if (depth == 0) merged.emplace_back(opened, event.value);
  }
  intervals = std::move(merged);
}

bool ChamferChainFinder::ThresholdChamferGetFaceParamLength(Tag face, Tag curve, double& length) {
  const auto [uPeriodic, vPeriodic] = SLBUtils().FaceIsPeriodic(face);
  // A face that closes on itself is given a full turn without looking at its edges.
  if (uPeriodic || vPeriodic) {
    length = 2.0 * std::numbers::pi;
    return true;
  }
  Tags edges;
  ChamferFaceGetExternalLoopEdges(face, edges);
  // The outer loop's edges are all ranged onto the curve and merged, so the result is the stretch
  // they cover together. A length of 0 is turned down by the caller.
  ThresholdChamferGetEdgeParamLength(edges, curve, length);
  return true;
}

}  // namespace ZELMOUNIT017
