// A least distance to a face is reached either on its boundary, or at a local minimum to its
// surface that happens to be inside it. So everything comes down to surveys of arcs, and to the
// stationary points between two surfaces.

#include "corvane/geom/distance.h"

#include "corvane/geom/intersect.h"
#include "geom/face_chart.h"
#include "geom/face_clash.h"
#include "geom/shape_traits.h"
#include "geom/surface_pairs.h"
#include "geom/survey.h"

namespace corvane {
namespace {

// Distances that differ by less than this are level.
constexpr double kLevel = kLinearTolerance / 100;

void KeepNearer(Approach& best, const Approach& candidate) {
  if (candidate.distance < best.distance) best = candidate;
}

void SortNearestFirst(std::vector<Approach>& approaches) {
  std::ranges::stable_sort(approaches, {}, &Approach::distance);
}

// The one sounding that stands for a level run of them.
const Sounding& Lowest(std::span<const Sounding> run) {
  const auto turn = std::ranges::find_if(run, &Sounding::stationary);
  const auto lowest = std::ranges::min_element(run, {}, &Sounding::distance);
  return turn != run.end() && lowest->distance > kLevel ? *turn : *lowest;
}

std::vector<Approach> MinimaOf(const std::vector<Sounding>& survey, bool closed) {
  std::vector<const Sounding*> levels;
  for (auto first = survey.begin(); first != survey.end();) {
    const auto last = std::find_if(first, survey.end(), [&](const Sounding& sounding) {
      return std::abs(sounding.distance - first->distance) > kLevel;
    });
    levels.push_back(&Lowest({first, last}));
    first = last;
  }
  if (closed && levels.size() > 1) levels.pop_back();

  std::vector<Approach> minima;
  const size_t count = levels.size();
  for (size_t i = 0; i < count; ++i) {
    const Sounding& here = *levels[i];
    const bool lowerBefore =
        (closed || i > 0) && levels[(i + count - 1) % count]->distance < here.distance;
    const bool lowerAfter =
        (closed || i + 1 < count) && levels[(i + 1) % count]->distance < here.distance;
    if (!lowerBefore && !lowerAfter) minima.push_back({here.distance, here.position, here.foot});
  }
  SortNearestFirst(minima);
  return minima;
}

Approach ApproachFrom(const Vec3& point, const Surface& surface) {
  const Vec3 foot = surface.Project(point).position;
  return {Distance(point, foot), point, foot};
}

// Whether no neighbour of the stationary point on `surface` is nearer to `other`.
bool IsLocalMinimum(const Approach& approach, const Surface& surface, const Surface& other) {
  const double step =
      1e-3 * std::min({FeatureSize(surface), FeatureSize(other), approach.distance});
  const Frame around = Frame::About(approach.first, surface.Project(approach.first).normal);
  return std::ranges::none_of(EvenSteps({0, kTwoPi}, 8), [&](double angle) {
    const Vec3 neighbour = surface.Project(around.origin + step * around.Radial(angle)).position;
    return ApproachFrom(neighbour, other).distance < approach.distance - kLevel / 100;
  });
}

// Where the surfaces come near each other away from any boundary. Iso-curves find the cases in
// which a whole curve is equally near.
std::vector<Approach> InnerApproaches(const Surface& surface, const UVBox& box,
                                      const Surface& other) {
  std::vector<Approach> approaches;
  for (const Vec3& point : StationaryPoints(surface, box, other)) {
    approaches.push_back(ApproachFrom(point, other));
  }
  for (const Arc& arc : IsoGrid(surface, box, 1)) {
    for (const Approach& approach : LocalApproaches(arc, other)) {
      approaches.push_back(ApproachFrom(surface.Project(approach.first).position, other));
    }
  }
  return approaches;
}

// Only minima at which the foot is inside the face.
Approach ApproachToInside(const Arc& arc, const TrimmedFace& face) {
  for (const Approach& approach : LocalApproaches(arc, face.GetSurface())) {
    if (face.Locate(approach.second)) return approach;
  }
  return {};
}

// The least that `measure` gives for the face's trims, of those that could come within `limit`.
template <class Measure>
Approach NearestTrim(const TrimmedFace& face, const Box3& from, double limit,
                     const Measure& measure) {
  Approach best;
  face.TrimTree().Nearest(
      from,
      [&](int item) {
        const Approach approach = measure(face.TrimAt(face.IndexOfItem(item)).arc);
        KeepNearer(best, approach);
        return approach.distance;
      },
      limit);
  return best;
}

// An apex is near to things without any normal pointing at them.
std::vector<Vec3> TipsOf(const TrimmedFace& face) {
  std::vector<Vec3> tips;
  for (const Pole& pole : PolesOf(face.GetSurface())) {
    if (face.Locate(pole.position)) tips.push_back(pole.position);
  }
  return tips;
}

Approach FromBoundary(const TrimmedFace& face, const TrimmedFace& other, double limit) {
  Approach best = NearestTrim(face, other.Bounds(), limit,
                              [&](const Arc& arc) { return ClosestApproach(arc, other); });
  for (const Vec3& tip : TipsOf(face)) {
    const FaceFoot foot = other.Nearest(tip);
    KeepNearer(best, {foot.distance, tip, foot.position});
  }
  return best;
}

}  // namespace

std::vector<Approach> LocalApproaches(const Arc& arc, const Vec3& point) {
  return LocalApproaches(arc, Arc{Line{point}, {0, 0}});
}

std::vector<Approach> LocalApproaches(const Arc& first, const Arc& second) {
  // A line has no spans to sample, and is the easiest thing to measure to.
  if (first.curve.As<Line>() && !second.curve.As<Line>()) {
    std::vector<Approach> approaches = LocalApproaches(second, first);
    for (Approach& approach : approaches) approach = approach.Swapped();
    return approaches;
  }
  return MinimaOf(Survey(first, second), IsClosed(first));
}

std::vector<Approach> LocalApproaches(const Arc& arc, const Surface& surface) {
  return MinimaOf(Survey(arc, surface), IsClosed(arc));
}

std::vector<Approach> LocalApproaches(const Surface& first, const Surface& second) {
  std::vector<Approach> minima;
  if (first.Kind() < second.Kind()) {
    minima = LocalApproaches(second, first);
    for (Approach& approach : minima) approach = approach.Swapped();
    return minima;
  }
  for (const IntersectionBranch& branch : Intersect(first, second).branches) {
    minima.push_back({0, branch.arc.At(0.5), branch.arc.At(0.5)});
  }
  const auto isKnown = [&](const Approach& approach) {
    return std::ranges::any_of(minima, [&](const Approach& known) {
      return std::abs(known.distance - approach.distance) <= kLinearTolerance;
    });
  };
  for (const Approach& approach : InnerApproaches(first, first.Range(), second)) {
    if (!isKnown(approach) && IsLocalMinimum(approach, first, second)) minima.push_back(approach);
  }
  SortNearestFirst(minima);
  if (minima.empty() || minima[0].distance > 0) {
    const Approach borders = ClosestApproach(TrimmedFace::Patch(first, first.Range()),
                                             TrimmedFace::Patch(second, second.Range()));
    if (minima.empty() || borders.distance < minima[0].distance - kLinearTolerance) {
      minima.insert(minima.begin(), borders);
    }
  }
  return minima;
}

Approach ClosestApproach(const Arc& first, const Arc& second) {
  const std::vector<Approach> minima = LocalApproaches(first, second);
  return minima.empty() ? Approach{} : minima.front();
}

Approach ClosestApproach(const Arc& arc, const TrimmedFace& face) {
  Approach best = ApproachToInside(arc, face);
  KeepNearer(best, NearestTrim(face, arc.Bounds(), best.distance,
                               [&](const Arc& trim) { return ClosestApproach(arc, trim); }));
  return best;
}

Approach ClosestApproach(const TrimmedFace& first, const TrimmedFace& second) {
  if (first.GetSurface().Kind() < second.GetSurface().Kind()) {
    return ClosestApproach(second, first).Swapped();
  }
  Approach best = FromBoundary(first, second, kInfinity);
  KeepNearer(best, FromBoundary(second, first, best.distance).Swapped());
  if (best.distance <= kLevel || first.GetSurface().As<Plane>()) return best;

  if (first.Bounds().Overlaps(second.Bounds())) {
    if (const std::optional<Vec3> point = FindInnerMeeting(first, second))
      return {0, *point, *point};
  }
  for (const Approach& approach :
       InnerApproaches(first.GetSurface(), first.ParameterBox(), second.GetSurface())) {
    if (approach.distance < best.distance && first.Locate(approach.first) &&
        second.Locate(approach.second)) {
      best = approach;
    }
  }
  return best;
}

}  // namespace corvane
