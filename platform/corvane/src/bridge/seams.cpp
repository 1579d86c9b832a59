#include "bridge/seams.h"

#include "geom/numerics.h"

namespace corvane::bridge {
namespace {

// As shares of the period: a seam passes through a point, or too near it for comfort.
constexpr double kOnSeam = 1e-9;
constexpr double kNearSeam = 5e-3;

constexpr double kAtPole = 10 * kLinearTolerance;

// As a share of the face's range in a parameter: a place that far outside it is not the face's.
constexpr double kOutsideFace = 1e-3;

template <typename Visit>
void ForEachTrim(const TrimmedFace& face, Visit&& visit) {
  for (const TrimLoop& loop : face.Loops()) std::ranges::for_each(loop.trims, visit);
}

// A ring on a curve that closes without a period goes round from the curve's start to its end,
// where it needs a vertex once it is cut anywhere; it can run on past neither.
bool GoesRound(const Trim& trim) {
  return trim.startVertex == 0 && trim.arc.curve.Period() > 0;
}

void AddCut(const Trim& trim, double t, std::vector<double>& cuts) {
  const Interval& range = trim.arc.range;
  if (trim.startVertex == 0) t = WrapFrom(t, range.low, range.Length());
  const Vec3 point = trim.arc.curve.Position(t);
  const auto isThere = [&](double other) {
    return AreCoincident(trim.arc.curve.Position(other), point, 10 * trim.tolerance);
  };
  if (!GoesRound(trim) && (isThere(range.low) || isThere(range.high))) return;
  if (std::ranges::none_of(cuts, isThere)) cuts.insert(std::ranges::upper_bound(cuts, t), t);
}

// ---- Spheres ----

// Boundaries are simplest when they are all parallels, and otherwise far from the poles.
Vec3 BestAxis(const TrimmedFace& face, const Sphere& sphere) {
  std::vector<Vec3> axes;
  bool allCircles = true;
  ForEachTrim(face, [&](const Trim& trim) {
    const Circle* circle = trim.arc.curve.As<Circle>();
    allCircles &= circle != nullptr;
    if (circle) axes.push_back(circle->frame.axis);
  });
  if (allCircles && axes.empty()) return sphere.frame.axis;
  const auto likeFirst = [&](const Vec3& axis) { return AreParallel(axis, axes[0]); };
  if (allCircles && std::ranges::all_of(axes, likeFirst)) return axes[0];

  constexpr int kSpreadAxes = 16;
  constexpr double kShareOfEnclosedPole = 0.25;
  axes.clear();
  for (int i = 0; i < kSpreadAxes; ++i) {
    const double height = (i + 0.5) / kSpreadAxes, angle = i * kTwoPi / std::numbers::phi;
    axes.push_back(std::sqrt(1 - Square(height)) * sphere.frame.Radial(angle) +
                   height * sphere.frame.axis);
  }
  return std::ranges::max(axes, {}, [&](const Vec3& axis) {
    const auto clearance = [&](double end) {
      const Vec3 pole = sphere.frame.origin + end * sphere.radius * axis;
      return face.NearestOnBoundary(pole).distance * (face.Locate(pole) ? kShareOfEnclosedPole : 1);
    };
    return std::min(clearance(-1), clearance(1));
  });
}

TrimmedFace WithBestAxis(const TrimmedFace& face) {
  const Sphere* sphere = face.GetSurface().As<Sphere>();
  if (!sphere) return face;
  const Frame frame =
      Frame::About(sphere->frame.origin, BestAxis(face, *sphere), sphere->frame.reference);
  return {Sphere{frame, sphere->radius}, face.Sense(), face.Loops(), face.Id()};
}

// ---- Seams ----

// Finds the seam for one parameter of a face.
class SeamFinder {
 public:
  SeamFinder(const OpenFace& open, int parameter, EdgeCuts& cuts)
      : surface_(open.face.GetSurface()),
        parameter_(parameter),
        period_(surface_.Periods()[parameter]),
        cuts_(cuts) {
    constexpr int kFewestSteps = 16;
    ForEachTrim(open.face, [&](const Trim& trim) {
      for (const Interval& piece : PiecesOf(trim, cuts[trim.edge])) {
        const int spans = static_cast<int>(trim.arc.curve.Spans(piece).size());
        const std::vector<double> steps = EvenSteps(piece, std::max(kFewestSteps, spans));
        tracks_.push_back({&trim, steps, open.Follow(trim.arc.curve, steps)});
      }
    });
  }

  double Choose(int attempt) const {
    return std::ranges::min(Candidates(attempt), {}, [&](double seam) {
      int cost = 0;
      for (const Track& track : tracks_) cost += Cost(track, seam);
      return cost;
    });
  }

  void CutAlong(double seam) {
    for (const Track& track : tracks_) {
      const auto cut = [&](double t) { AddCut(*track.trim, t, cuts_[track.trim->edge]); };
      for (size_t i = 0; i < track.steps.size(); ++i) {
        if (Clearance(track, i, seam) <= kOnSeam) cut(track.steps[i]);
        if (i > 0 && Crosses(track, i, seam)) cut(Crossing(track, i, seam));
      }
    }
  }

 private:
  // A piece of an edge, sampled.
  struct Track {
    const Trim* trim = nullptr;
    std::vector<double> steps;
    std::vector<UV> places;
  };

  std::vector<double> Candidates(int attempt) const {
    constexpr size_t kMostCuts = 8;
    constexpr int kSpreadCandidates = 13;
    constexpr double kUndesignedShare = 0.1373;
    const Interval range = surface_.Range()[parameter_];
    std::vector<double> seams;
    // A spline that is cut where it starts can go out as it is.
    if (!surface_.IsAnalytic() && attempt == 0) seams.push_back(range.low);
    // A torus can be turned to suit its seam in u, but Open CASCADE expects that in v to be at 0.
    if (surface_.As<Torus>() && parameter_ == 1 && attempt == 0) seams.push_back(0);
    for (const Track& track : tracks_) {
      if (seams.size() < kMostCuts && IsCut(track, 0)) {
        seams.push_back(WrapFrom(track.places[0][parameter_], range.low, period_));
      }
    }
    for (int i = 0; i < kSpreadCandidates; ++i) {
      const double share = kUndesignedShare * (1 + 2 * attempt) + i / std::numbers::phi;
      seams.push_back(range.At(WrapFrom(share, 0, 1)));
    }
    return seams;
  }

  bool IsCut(const Track& track, size_t node) const {
    const Arc& arc = track.trim->arc;
    if (track.trim->startVertex == 0) return !cuts_[track.trim->edge].empty();
    return track.steps[node] != arc.range.low && track.steps[node] != arc.range.high;
  }

  double Turns(const Track& track, size_t node, double seam) const {
    return (track.places[node][parameter_] - seam) / period_;
  }

  double Clearance(const Track& track, size_t node, double seam) const {
    return std::abs(std::remainder(Turns(track, node, seam), 1));
  }

  // Strictly between this node and the one before.
  bool Crosses(const Track& track, size_t node, double seam) const {
    return Clearance(track, node - 1, seam) > kOnSeam && Clearance(track, node, seam) > kOnSeam &&
           std::floor(Turns(track, node - 1, seam)) != std::floor(Turns(track, node, seam));
  }

  // Running along an edge, grazing one or just missing a vertex leaves slivers.
  int Cost(const Track& track, double seam) const {
    constexpr int kCostOfCut = 1, kCostOfVertex = 10, kCostOfSliver = 1000;
    const size_t last = track.steps.size() - 1;
    const bool hasEnds = track.trim->startVertex != 0 || IsCut(track, 0);
    int cost = 0;
    for (size_t i = 0; i <= last; ++i) {
      if (i > 0 && Crosses(track, i, seam)) cost += kCostOfCut;
      const double clearance = Clearance(track, i, seam);
      if (clearance > kNearSeam) continue;
      if (i == 0 || i == last) {
        if (hasEnds)
          cost += clearance > kOnSeam ? kCostOfSliver : IsCut(track, i) ? 0 : kCostOfVertex;
        continue;
      }
      const double here = Turns(track, i, seam);
      const double before = here - Turns(track, i - 1, seam);
      const double after = Turns(track, i + 1, seam) - here;
      if (before * after <= Square(kOnSeam)) cost += kCostOfSliver;
    }
    return cost;
  }

  double Crossing(const Track& track, size_t node, double seam) const {
    const UV& near = track.places[node];
    const double level = WrapNear(seam, near[parameter_], period_);
    const auto beyond = [&](double t) {
      return surface_.ProjectFrom(track.trim->arc.curve.Position(t), near).uv[parameter_] - level;
    };
    const std::vector<double> bracket{track.steps[node - 1], track.steps[node]};
    const std::vector<double> roots = FindRoots(beyond, bracket);
    return roots.empty() ? bracket[1] : roots[0];
  }

  const Surface& surface_;
  int parameter_;
  double period_;
  EdgeCuts& cuts_;
  std::vector<Track> tracks_;
};

// The face's range in one parameter, with a margin into which a blend can extend it.
Interval WindowAround(const Surface& surface, int parameter, const Interval& used) {
  constexpr double kMargin = 0.1;
  const double period = surface.Periods()[parameter];
  const Interval range = surface.Range()[parameter];
  double margin = kMargin * used.Length();
  if (period > 0) margin = std::min(margin, (period - used.Length()) / 2);
  if (period > 0 && surface.IsAnalytic()) margin = (period - used.Length()) / 2;
  const Interval wide{used.low - margin, used.high + margin};
  const bool isBound = period == 0 || (surface.As<BSurface>() && range.Contains(used.high));
  return isBound ? Interval{range.Clamp(wide.low), range.Clamp(wide.high)} : wide;
}

}  // namespace

std::vector<Interval> PiecesOf(const Trim& trim, const std::vector<double>& cuts) {
  const Interval& range = trim.arc.range;
  std::vector<double> ends = cuts;
  if (GoesRound(trim) && !cuts.empty()) {
    ends.push_back(cuts.front() + range.Length());
  } else {
    ends.insert(ends.begin(), range.low);
    ends.push_back(range.high);
  }
  std::vector<Interval> pieces;
  for (size_t i = 1; i < ends.size(); ++i) pieces.push_back({ends[i - 1], ends[i]});
  return pieces;
}

// A free-form surface carried on past the face's border may come round over itself there, and
// touch the face's boundary again: a point of a trim then has feet on that stretch too, as near as
// rounding, and the nearest may be one. A trim laid from it runs outside the face, where the
// trims before and after it do not meet it. A foot outside the face's own parameters gives way to
// one that is as near within them, sought from their middle.
UV OpenFace::PlaceOnFace(const Vec3& point) const {
  const Surface& surface = face.GetSurface();
  const SurfaceFoot nearest = surface.Project(point);
  if (surface.IsAnalytic()) return nearest.uv;
  const UVBox box = face.ParameterBox();
  const auto isOnFace = [&](const UV& uv) {
    for (int i : {0, 1}) {
      if (surface.Periods()[i] == 0 && !box[i].Contains(uv[i], kOutsideFace * box[i].Length()))
        return false;
    }
    return true;
  };
  if (isOnFace(nearest.uv)) return nearest.uv;
  const SurfaceFoot within = surface.ProjectFrom(point, box.Middle());
  const double reach = std::max(Distance(nearest.position, point), kLinearTolerance);
  return isOnFace(within.uv) && Distance(within.position, point) <= reach ? within.uv
                                                                           : nearest.uv;
}

std::vector<UV> OpenFace::Follow(const Curve& curve, const std::vector<double>& steps) const {
  const Surface& surface = face.GetSurface();
  std::vector<UV> places(steps.size());
  const size_t middle = steps.size() / 2;
  // At a pole the other parameter is the limit of its values on the way in, carried on from the
  // last two places. A point just short of the pole cannot tell it: there the pole's own position,
  // good only to rounding, turns the parameter by as much as the point's distance from it. Along a
  // ruling or a meridian the limit is the value the way in had.
  const auto advance = [&](size_t to, size_t from) {
    const Vec3 point = curve.Position(steps[to]);
    const auto pole = std::ranges::find_if(
        poles, [&](const Pole& each) { return AreCoincident(each.position, point, kAtPole); });
    if (pole == poles.end()) return surface.ProjectFrom(point, places[from]).uv;
    UV place = places[from];
    const size_t farther = 2 * from - to;
    const bool placed = to > from ? from > middle : farther < steps.size();
    if (placed) {
      const double share = (steps[to] - steps[from]) / (steps[from] - steps[farther]);
      for (int i : {0, 1}) place[i] += share * (places[from][i] - places[farther][i]);
    }
    place[pole->fixed] = pole->value;
    return place;
  };

  places[middle] = PlaceOnFace(curve.Position(steps[middle]));
  for (int i : {0, 1}) {
    places[middle][i] = WrapNear(places[middle][i], window[i].Middle(), surface.Periods()[i]);
  }
  for (size_t i = middle + 1; i < steps.size(); ++i) places[i] = advance(i, i - 1);
  for (size_t i = middle; i > 0; --i) places[i - 1] = advance(i - 1, i);
  return places;
}

OpenFace CutOpen(const TrimmedFace& face, int attempt, EdgeCuts& cuts) {
  OpenFace open{WithBestAxis(face)};
  const Surface& surface = open.face.GetSurface();
  if (surface.As<Plane>()) return open;

  open.poles = PolesOf(surface);
  for (const Pole& pole : open.poles) {
    ForEachTrim(open.face, [&](const Trim& trim) {
      const CurveFoot foot = trim.arc.Project(pole.position);
      if (foot.distance <= kAtPole) AddCut(trim, foot.parameter, cuts[trim.edge]);
    });
  }

  const UVBox used = open.face.ParameterBox();
  for (int i : {0, 1}) {
    const double period = surface.Periods()[i];
    open.seamed[i] = period > 0 && used[i].Length() >= (1 - kNearSeam / 100) * period;
    if (!open.seamed[i]) {
      open.window[i] = WindowAround(surface, i, used[i]);
      continue;
    }
    SeamFinder finder(open, i, cuts);
    const double seam = finder.Choose(attempt);
    finder.CutAlong(seam);
    open.window[i] = {seam, seam + period};
  }
  return open;
}

}  // namespace corvane::bridge
