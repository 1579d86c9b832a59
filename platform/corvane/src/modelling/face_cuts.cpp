#include "modelling/face_cuts.h"

#include "corvane/geom/construct.h"
#include "corvane/geom/intersect.h"
#include "geom/numerics.h"
#include "geom/shape_traits.h"

namespace corvane {
namespace {

constexpr double kLeastReach = 10 * kLinearTolerance;

// ---- Between known crossings ----

// A line need only be followed for as long as it is near the face.
Arc NearFace(const TrimmedFace& face, Arc arc) {
  const Line* line = arc.curve.As<Line>();
  if (!line) return arc;
  const double middle = Dot(face.Bounds().Centre() - line->origin, line->direction);
  const double reach = face.Bounds().Diagonal();
  arc.range = {arc.range.Clamp(middle - reach), arc.range.Clamp(middle + reach)};
  return arc;
}

// Rising parameters from the start of the arc to its end, or once round.
std::vector<double> BreaksOf(const Arc& arc, const std::vector<Vec3>& crossings, double reach) {
  std::vector<double> breaks;
  for (const Vec3& crossing : crossings) {
    const CurveFoot foot = arc.Project(crossing);
    if (foot.distance <= reach) breaks.push_back(foot.parameter);
  }
  const double period = arc.curve.Period();
  if (!breaks.empty() && period > 0 && IsClosed(arc)) {
    breaks.push_back(std::ranges::min(breaks) + period);
  } else {
    breaks.insert(breaks.end(), {arc.range.low, arc.range.high});
  }
  std::ranges::sort(breaks);
  return breaks;
}

// The arc meets the boundary only at `crossings`, so one point speaks for each stretch between.
void AddStretchesInside(const TrimmedFace& face, const Arc& arc, const std::vector<Vec3>& crossings,
                        std::vector<Arc>& cuts) {
  const double reach = CutReach(face);
  const std::vector<double> breaks = BreaksOf(arc, crossings, reach);
  for (std::size_t i = 1; i < breaks.size(); ++i) {
    const Arc stretch{arc.curve, {breaks[i - 1], breaks[i]}};
    const Vec3 middle = stretch.At(0.5);
    if (AreCoincident(stretch.At(0), middle, reach / 2)) continue;
    if (face.Locate(middle).kind == FaceLocation::kInside) cuts.push_back(stretch);
  }
}

// `meet(trim)` intersects a trim's arc with something; the loops of one vertex are all included.
template <typename Meet>
std::vector<Vec3> BoundaryCrossings(const TrimmedFace& face, Meet&& meet) {
  std::vector<Vec3> crossings;
  for (const TrimLoop& loop : face.Loops()) {
    if (loop.trims.empty()) crossings.push_back(loop.point);
    for (const Trim& trim : loop.trims) {
      const auto meeting = meet(trim);
      for (const auto& hit : meeting.hits) crossings.push_back(hit.position);
      for (const Interval& overlap : meeting.overlaps) {
        crossings.push_back(trim.arc.curve.Position(overlap.low));
        crossings.push_back(trim.arc.curve.Position(overlap.high));
      }
    }
  }
  return crossings;
}

// ---- Projections ----

// The feet as an arc of their own kind, when they are a line or a conic.
std::optional<Arc> ExactShadow(const Arc& arc, const Surface& surface) {
  if (!surface.IsAnalytic()) return std::nullopt;
  const Vec3 first = surface.Project(arc.At(0)).position;
  const Vec3 last = surface.Project(arc.At(1)).position;
  if (arc.curve.As<Line>() && surface.As<Plane>()) {
    if (AreCoincident(first, last)) return std::nullopt;
    return Arc{Line{first, Unit(last - first)}, {0, Distance(first, last)}};
  }
  const Curve shadow = Contact(arc.curve, surface);
  if (!shadow.IsAnalytic()) return std::nullopt;
  return Arc{shadow, RangeBetween(shadow, first, last)};
}

// Follows the feet of an arc where no formula does. They may stop at the border of a free-form
// surface, so they cannot be intersected like a curve; the search goes by their clearance instead.
class ShadowTracer {
 public:
  ShadowTracer(const TrimmedFace& face, const Arc& arc)
      : face_(face), arc_(arc), margin_(CutReach(face)) {}

  std::vector<Arc> Cuts() const {
    const std::vector<double> samples = Samples();
    const auto isClear = [&](double t) { return Clearance(t) > margin_; };
    std::vector<Arc> cuts;
    auto first = std::ranges::find_if(samples, isClear);
    while (first != samples.end()) {
      const auto beyond = std::find_if_not(first, samples.end(), isClear);
      const Interval range{first == samples.begin() ? *first : Exit(*first, first[-1]),
                           beyond == samples.end() ? beyond[-1] : Exit(beyond[-1], *beyond)};
      const Arc cut{ContactCurve{SpineOver(range), face_.GetSurface()}, range};
      if (!AreCoincident(cut.At(0), cut.At(0.5), margin_)) cuts.push_back(cut);
      first = std::find_if(beyond, samples.end(), isClear);
    }
    return cuts;
  }

 private:
  static constexpr int kEvenSamples = 32;
  static constexpr int kSamplesPerTrim = 4;
  static constexpr int kHalvings = 48;

  // The face may be small beside the arc, so its boundary says where to look too.
  std::vector<double> Samples() const {
    std::vector<double> marks = EvenSteps(arc_.range, kEvenSamples);
    for (const TrimLoop& loop : face_.Loops()) {
      for (const Trim& trim : loop.trims) {
        for (double t : EvenSteps(trim.arc.range, kSamplesPerTrim)) {
          marks.push_back(arc_.Project(trim.arc.curve.Position(t)).parameter);
        }
      }
    }
    std::ranges::sort(marks);
    std::vector<double> samples{marks.front()};
    for (double mark : marks) {
      if (mark == samples.back()) continue;
      samples.insert(samples.end(), {(samples.back() + mark) / 2, mark});
    }
    return samples;
  }

  // How far the foot is inside the face; 0 when it is not.
  double Clearance(double t) const {
    const Vec3 foot = face_.GetSurface().Project(arc_.curve.Position(t)).position;
    return face_.Locate(foot) ? face_.NearestOnBoundary(foot).distance : 0;
  }

  double WhereClearanceIs(double level, double inside, double outside) const {
    for (int i = 0; i < kHalvings; ++i) {
      const double middle = (inside + outside) / 2;
      (Clearance(middle) > level ? inside : outside) = middle;
    }
    return inside;
  }

  // The clearance falls evenly towards the boundary, so two levels point to where it ends.
  double Exit(double inside, double outside) const {
    const double far = WhereClearanceIs(margin_, inside, outside);
    const double near = WhereClearanceIs(margin_ / 2, far, outside);
    return Clearance(outside) > margin_ / 2 ? outside : arc_.range.Clamp(2 * near - far);
  }

  // A line is cut down to the stretch, with the same parameters: its feet beyond may be anywhere.
  Curve SpineOver(const Interval& range) const {
    if (!arc_.curve.As<Line>()) return arc_.curve;
    return BCurve{.points = {arc_.curve.Position(range.low), arc_.curve.Position(range.high)},
                  .knots = {range.low, range.low, range.high, range.high}};
  }

  const TrimmedFace& face_;
  const Arc& arc_;
  double margin_;
};

}  // namespace

double CutReach(const TrimmedFace& face) {
  double reach = kLeastReach;
  for (const TrimLoop& loop : face.Loops()) {
    for (const Trim& trim : loop.trims) reach = std::max(reach, 2 * trim.tolerance);
  }
  return reach;
}

std::vector<Arc> CutsBySurface(const TrimmedFace& face, const Surface& surface) {
  const Box3 box = face.Bounds().Inflated(kLeastReach);
  if (std::abs(surface.SignedDistance(box.Centre())) > box.Diagonal() / 2) return {};

  const SurfaceIntersection meeting = Intersect(face.GetSurface(), surface, box);
  if (meeting.branches.empty()) return {};
  const std::vector<Vec3> crossings = BoundaryCrossings(
      face, [&](const Trim& trim) { return Intersect(trim.arc, surface, trim.tolerance); });
  std::vector<Arc> cuts;
  for (const IntersectionBranch& branch : meeting.branches) {
    AddStretchesInside(face, NearFace(face, branch.arc), crossings, cuts);
  }
  return cuts;
}

std::vector<Arc> CutsByArc(const TrimmedFace& face, const Arc& arc) {
  const Arc near = NearFace(face, arc);
  if (near.range.Length() <= 0) return {};
  const std::vector<Vec3> crossings = BoundaryCrossings(
      face, [&](const Trim& trim) { return Intersect(trim.arc, near, trim.tolerance); });
  std::vector<Arc> cuts;
  AddStretchesInside(face, near, crossings, cuts);
  return cuts;
}

std::vector<Arc> CutsByProjection(const TrimmedFace& face, const Arc& arc) {
  const Surface& surface = face.GetSurface();
  if (LiesOn(arc.curve, arc.range, surface)) return CutsByArc(face, arc);
  if (const std::optional<Arc> shadow = ExactShadow(arc, surface)) return CutsByArc(face, *shadow);

  std::vector<Arc> cuts = ShadowTracer(face, arc).Cuts();
  for (Arc& cut : cuts) {
    if (LiesOn(arc.curve, cut.range, surface)) cut.curve = arc.curve;
  }
  return cuts;
}

}  // namespace corvane
