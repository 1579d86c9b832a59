#include "graft/landing.h"

#include <algorithm>
#include <set>

#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/geom/intersect.h"

namespace gyx {
namespace {

// Points that were found in different ways are the same within this.
constexpr double kSamePlace = 50 * kLinearTolerance;
// Below this sine a curve grazes a surface, or two surfaces touch.
constexpr double kGrazing = 1e-7;
constexpr std::size_t kMostStretches = 10000;

// ---- Fins ----

bool IsLaminar(Tag fin) { return FinsOf(GetFin(fin).edge).size() == 1; }

Tag NextOnRim(Tag fin) {
  Tag next = NextFin(fin);
  while (!IsLaminar(next)) next = NextFin(MateOf(next));
  return next;
}

bool RunsWithCurve(Tag fin) { return GetFin(fin).positive == GetEdge(GetFin(fin).edge).sense; }

Vec3 NormalAt(Tag face, const Vec3& point) {
  const Vec3 normal = SurfaceOf(face).Project(point).normal;
  return GetFace(face).sense ? normal : -normal;
}

Box3 BoundsOf(const Rim& rim) {
  Box3 box;
  for (Tag fin : rim) box.Add(ArcOfEdge(GetFin(fin).edge).Bounds());
  return box;
}

// ---- The first point ----

// A curve in the rim's faces that runs out over the rim.
struct Probe {
  Curve curve;
  Vec3 origin;          // On the rim.
  bool forward = true;  // Whether the curve runs outwards there.
  std::size_t fin = 0;  // The fin that starts at the origin, or that holds it.

  Arc Within(double reach) const {
    if (!curve.As<Line>()) return Arc::Whole(curve);
    const double t = curve.Project(origin).parameter;
    return {curve, {t - reach, t + reach}};
  }
};

Probe ProbeAtCorner(const Rim& rim, std::size_t index) {
  const Tag arriving = PreviousFin(rim[index]);
  return {CurveOf(GetFin(arriving).edge), PositionOf(FinStart(rim[index])), RunsWithCurve(arriving),
          index};
}

std::optional<Probe> ProbeAcross(const Rim& rim, std::size_t index, double fraction) {
  const Tag fin = rim[index], face = FaceOfFin(fin);
  const Arc arc = ArcOfEdge(GetFin(fin).edge);
  const Vec3 point = arc.At(fraction);
  const Vec3 along = (RunsWithCurve(fin) ? 1 : -1) * arc.curve.Tangent(arc.range.At(fraction));
  const Vec3 outwards = Cross(along, NormalAt(face, point));
  const Surface& surface = SurfaceOf(face);
  const UV uv = surface.Project(point).uv;

  std::optional<Probe> best;
  double steepest = 0;
  for (int fixed : {0, 1}) {
    const std::optional<Curve> curve = IsoCurve(surface, fixed, uv[fixed]);
    const double slope = curve ? Dot(curve->Tangent(curve->Project(point).parameter), outwards) : 0;
    if (std::abs(slope) <= steepest) continue;
    steepest = std::abs(slope);
    best = {*curve, point, slope > 0, index};
  }
  return best;
}

std::vector<Probe> ProbesAtCorners(const Rim& rim) {
  std::vector<Probe> probes;
  for (std::size_t i = 0; i < rim.size(); ++i) {
    if (StartsAtCorner(rim, i)) probes.push_back(ProbeAtCorner(rim, i));
  }
  return probes;
}

std::vector<Probe> ProbesAcross(const Rim& rim) {
  std::vector<Probe> probes;
  for (std::size_t i = 0; i < rim.size(); ++i) {
    // Uneven places, which are unlikely to fall on an edge of a host.
    for (double fraction : {0.11, 0.37, 0.62, 0.86}) {
      if (const auto probe = ProbeAcross(rim, i, fraction)) probes.push_back(*probe);
    }
  }
  return probes;
}

struct Seed {
  std::size_t fin = 0;
  Tag host = SLB_null_tag;
  Vec3 point;
  // A point inside its host comes first, then the one nearest to the rim.
  std::pair<bool, double> rank{true, kInfinity};
};

// The wall of a pocket leaves the material as it runs outwards, and that of a boss enters it.
std::vector<Vec3> Piercings(const Probe& probe, Tag host, double reach, bool convex) {
  std::vector<Vec3> points;
  for (const CurveSurfaceHit& hit : Intersect(probe.Within(reach), SurfaceOf(host)).hits) {
    const Vec3 outwards = (probe.forward ? 1 : -1) * probe.curve.Tangent(hit.parameter);
    const double rise = Dot(outwards, NormalAt(host, hit.position));
    if ((convex ? rise : -rise) >= kGrazing && Distance(hit.position, probe.origin) <= reach) {
      points.push_back(hit.position);
    }
  }
  return points;
}

// Looks ever farther from the rim, until the whole body has been in reach.
Seed SeedInAHost(const Rim& rim, const std::vector<Probe>& probes, const HostTest& isHost,
                 bool convex) {
  constexpr double kWidening = 4;
  const Tag body = BodyOf(rim.front());
  const double farthest = BoundsOfTopology(body).Diagonal();
  Seed seed;
  for (double reach = BoundsOf(rim).Diagonal() / kWidening; !seed.host; reach *= kWidening) {
    Require(reach < kWidening * farthest, GYX_ERROR_no_overlap_c);
    for (const Probe& probe : probes) {
      for (Tag host : FacesNear(body, probe.Within(reach).Bounds().Inflated(kSamePlace))) {
        if (!isHost(host)) continue;
        for (const Vec3& point : Piercings(probe, host, reach, convex)) {
          const FaceLocation location = ShapeOfFace(host).Locate(point);
          const std::pair rank{location.kind != FaceLocation::kInside,
                               Distance(point, probe.origin)};
          if (location && rank < seed.rank) seed = {probe.fin, host, point, rank};
        }
      }
    }
  }
  return seed;
}

// It is at a corner, if the rim has any.
Seed FindSeed(const Rim& rim, const HostTest& isHost, const LandingOptions& options) {
  const std::vector<Probe> corners = ProbesAtCorners(rim);
  if (options.crossEdges && !corners.empty())
    return SeedInAHost(rim, corners, isHost, options.convex);
  const Seed nearest = SeedInAHost(rim, ProbesAcross(rim), isHost, options.convex);
  if (corners.empty()) return nearest;

  // The corners may all lie beyond the host.
  const Probe& corner = corners.front();
  const std::vector<Vec3> points = Piercings(corner, nearest.host, kUnboundedReach, options.convex);
  Require(!points.empty(), GYX_ERROR_geometry_failed_c);
  const auto gapTo = [&](const Vec3& point) { return Distance(point, corner.origin); };
  return {corner.fin, nearest.host, std::ranges::min(points, {}, gapTo)};
}

// ---- Following the line ----

// The intersection of a face of the rim with a host, seen from a point of it.
struct Track {
  Curve curve;
  bool sense = true;
  double start = 0;
  Vec3 origin;

  Vec3 Heading(double t) const { return (sense ? 1 : -1) * curve.Tangent(t); }

  // How far ahead a point of the curve is, in its parameter. None for any other point.
  std::optional<double> Ahead(const Vec3& point) const {
    const CurveFoot foot = curve.Project(point);
    const double period = curve.Period();
    if (foot.distance > kSamePlace) return {};
    if (AreCoincident(point, origin, kSamePlace)) {
      return period > 0 ? std::optional(period) : std::nullopt;
    }
    const double step = (sense ? 1 : -1) * (foot.parameter - start);
    if (period > 0) return WrapFrom(step, 0, period);
    return step > 0 ? std::optional(step) : std::nullopt;
  }
};

// The next thing that happens along a track. Several may happen at one point.
struct Event {
  double ahead = kInfinity;
  Vec3 point;
  bool corner = false;
  bool seed = false;
  Tag crossing = SLB_null_tag;

  // Answers the event to fill in; null when the point is not the next.
  Event* At(const Track& track, const Vec3& place) {
    const std::optional<double> step = track.Ahead(place);
    if (!step) return nullptr;
    if (ahead < kInfinity && AreCoincident(place, point, kSamePlace)) return this;
    if (*step > ahead) return nullptr;
    return &(*this = {*step, place});
  }
};

class Tracer {
 public:
  Tracer(const Rim& rim, const HostTest& isHost, const LandingOptions& options)
      : rim_(rim), options_(options), seed_(FindSeed(rim, isHost, options)) {
    for (std::size_t i = 0; i < rim.size(); ++i) {
      if (StartsAtCorner(rim, i)) corners_.push_back(i);
    }
    reach_ = BoundsOf(rim);
    reach_.Add(seed_.point);
  }

  Landing Run() {
    Stretch next{.face = FaceOfFin(rim_[seed_.fin]), .host = seed_.host};
    if (!corners_.empty()) next.corner = run_ = seed_.fin;
    Vec3 point = seed_.point;
    if (const FaceLocation place = ShapeOfFace(seed_.host).Locate(point);
        options_.crossEdges && place.kind != FaceLocation::kInside) {
      next.host = HostBeyond(place.id, next.face, point);
    }

    Landing landing;
    while (true) {
      Require(landing.size() < kMostStretches, GYX_ERROR_geometry_failed_c);
      const std::optional<Track> track = TrackOf(next.face, next.host, point);
      Require(track.has_value(), GYX_ERROR_geometry_failed_c);
      const Event event = NextEvent(*track, next);
      next.sense = track->sense;
      next.arc = ArcBetween(*track, point, event.point);
      next.oldEdge = MostLike(next);
      landing.push_back(next);

      point = event.point;
      next = {.face = next.face, .host = next.host, .crossing = event.crossing};
      if (event.corner) {
        next.corner = run_ = NextCorner();
        next.face = FaceOfFin(rim_[run_]);
      }
      if (event.crossing) next.host = HostBeyond(event.crossing, next.face, point);
      Require(!event.crossing || next.host != landing.back().host, GYX_ERROR_geometry_failed_c);
      if (event.seed || next.corner == seed_.fin) break;
    }
    Require(AreCoincident(point, seed_.point, kSamePlace) && next.host == landing.front().host,
            GYX_ERROR_geometry_failed_c);
    landing.front().crossing = next.crossing;
    if (!next.corner && !next.crossing) JoinAtSeed(landing);
    return landing;
  }

 private:
  static Arc ArcBetween(const Track& track, const Vec3& from, const Vec3& to) {
    return {track.curve, track.sense ? RangeBetween(track.curve, from, to, kSamePlace)
                                     : RangeBetween(track.curve, to, from, kSamePlace)};
  }

  // The seed is no vertex here, so the last stretch runs on into the first.
  static void JoinAtSeed(Landing& landing) {
    Stretch &first = landing.front(), &last = landing.back();
    if (landing.size() == 1) {
      first.arc = Arc::Whole(first.arc.curve);
      return;
    }
    last.arc = ArcBetween({last.arc.curve, last.sense}, last.Start(), landing[1].Start());
    landing.erase(landing.begin());
  }

  std::size_t NextCorner() const {
    const auto later = std::ranges::upper_bound(corners_, run_);
    return later == corners_.end() ? corners_.front() : *later;
  }

  // With the rim's face on its left, the line runs this way.
  Vec3 WayAt(Tag face, Tag host, const Vec3& point) const {
    return (options_.convex ? 1 : -1) * Cross(NormalAt(face, point), NormalAt(host, point));
  }

  std::optional<Track> TrackOf(Tag face, Tag host, const Vec3& point) const {
    const Vec3 way = WayAt(face, host, point);
    if (Length(way) < kGrazing) return {};
    Box3 region = reach_;
    region.Add(point);
    region = region.Inflated(region.Diagonal());
    for (const auto& branch : Intersect(SurfaceOf(face), SurfaceOf(host), region).branches) {
      const Curve& curve = branch.arc.curve;
      const CurveFoot foot = curve.Project(point);
      if (foot.distance > kSamePlace) continue;
      return Track{curve, Dot(curve.Tangent(foot.parameter), way) > 0, foot.parameter, point};
    }
    return {};
  }

  // Of the faces at an edge or a vertex, the one into which the line leads.
  Tag HostBeyond(Tag crossing, Tag face, const Vec3& point) const {
    const double size = reach_.Diagonal();
    for (double step : {1e-5 * size, 1e-3 * size}) {
      for (Tag host : FacesOf(crossing)) {
        const std::array both{SurfaceOf(face), SurfaceOf(host)};
        const Vec3 way = WayAt(face, host, point);
        const auto ahead = SolvePoint(both, point + step * Unit(way));
        if (Length(way) >= kGrazing && ahead &&
            ShapeOfFace(host).Locate(*ahead).kind == FaceLocation::kInside) {
          return host;
        }
      }
    }
    Fail(GYX_ERROR_geometry_failed_c);
  }

  // Where the line may pass from this face of the rim to the next.
  void FindCorner(const Track& track, const Stretch& stretch, Event& event) const {
    const std::size_t corner = NextCorner();
    const Tag leaving = NextFin(rim_[(corner + rim_.size() - 1) % rim_.size()]);
    const Curve& side = CurveOf(GetFin(leaving).edge);
    // A free-form curve ends soon after its edge, but the surface beyond it goes on.
    const Tag beyond = FaceOfFin(MateOf(leaving));
    const bool isSharp = !IsSmooth(*SidesOfEdge(GetFin(leaving).edge), kGrazing);
    const CurveSurfaceIntersection meeting =
        !side.IsAnalytic() && isSharp ? Intersect(Arc::Whole(track.curve), SurfaceOf(beyond))
                                      : Intersect(Arc::Whole(side), SurfaceOf(stretch.host));
    for (const CurveSurfaceHit& hit : meeting.hits) {
      const Vec3 along =
          (RunsWithCurve(leaving) ? 1 : -1) * side.Tangent(side.Project(hit.position).parameter);
      const Vec3 inwards = Cross(NormalAt(stretch.face, hit.position), along);
      if (Dot(WayAt(stretch.face, stretch.host, hit.position), inwards) >= 0) continue;
      if (Event* found = event.At(track, hit.position)) found->corner = true;
    }
  }

  void FindCrossing(const Track& track, const Stretch& stretch, Event& event) const {
    const TrimmedFace host = ShapeOfFace(stretch.host);
    const Arc ahead = event.ahead < kInfinity ? ArcBetween(track, track.origin, event.point)
                                              : Arc::Whole(track.curve);
    for (const TrimIndex& index : host.TrimsNear(ahead.Bounds().Inflated(kSamePlace))) {
      const Trim& trim = host.TrimAt(index);
      for (const CurveSurfaceHit& hit : Intersect(trim.arc, SurfaceOf(stretch.face)).hits) {
        Tag crossing = trim.edge;
        for (Tag vertex : VerticesOf(trim.edge)) {
          if (AreCoincident(PositionOf(vertex), hit.position, kSamePlace)) crossing = vertex;
        }
        if (Event* found = event.At(track, hit.position)) found->crossing = crossing;
      }
    }
  }

  Event NextEvent(const Track& track, const Stretch& stretch) const {
    Event event;
    if (!corners_.empty()) {
      FindCorner(track, stretch, event);
    } else if (Event* found = event.At(track, seed_.point)) {
      found->seed = true;
    }
    if (options_.crossEdges) FindCrossing(track, stretch, event);
    Require(event.ahead < kInfinity, GYX_ERROR_geometry_failed_c);
    return event;
  }

  // Of the edges that the stretch's face has on this run of the rim, one that runs the same way is
  // preferred, and then the nearest.
  Tag MostLike(const Stretch& stretch) const {
    constexpr double kSameWay = 0.7;
    const Vec3 middle = stretch.arc.At(0.5);
    const Vec3 way = Unit(WayAt(stretch.face, stretch.host, middle));
    const std::size_t end = corners_.empty() ? run_ : NextCorner();
    Tag best = SLB_null_tag;
    std::pair bestRank{true, kInfinity};
    std::size_t i = run_;
    do {
      const Tag edge = GetFin(rim_[i]).edge;
      const CurveFoot foot = ArcOfEdge(edge).Project(middle);
      const Vec3 along = (RunsWithCurve(rim_[i]) ? 1 : -1) * CurveOf(edge).Tangent(foot.parameter);
      const std::pair rank{Dot(along, way) < kSameWay, foot.distance};
      if (rank < bestRank) std::tie(best, bestRank) = std::tie(edge, rank);
      i = (i + 1) % rim_.size();
    } while (i != end);
    return best;
  }

  const Rim& rim_;
  LandingOptions options_;
  Seed seed_;
  std::vector<std::size_t> corners_;
  std::size_t run_ = 0;  // The corner that the line has passed last.
  Box3 reach_;
};

}  // namespace

std::vector<Rim> RimsOf(SLB_tags faces) {
  std::vector<Rim> rims;
  std::set<Tag> seen;
  for (Tag face : faces) {
    for (Tag first : FinsOf(face)) {
      if (seen.contains(first) || !IsLaminar(first)) continue;
      Rim& rim = rims.emplace_back();
      for (Tag fin = first; seen.insert(fin).second; fin = NextOnRim(fin)) rim.push_back(fin);
    }
  }
  return rims;
}

bool StartsAtCorner(const Rim& rim, std::size_t fin) { return !IsLaminar(PreviousFin(rim[fin])); }

std::optional<Tag> SeatOf(const Rim& rim, const HostTest& isHost) {
  const auto isInSurface = [&](Tag host) {
    return std::ranges::all_of(rim, [&](Tag fin) {
      const Tag edge = GetFin(fin).edge;
      const Arc arc = ArcOfEdge(edge);
      return LiesOn(arc.curve, arc.range, SurfaceOf(host), ToleranceOf(edge));
    });
  };
  const auto isWithin = [&](Tag host) {
    const TrimmedFace shape = ShapeOfFace(host);
    return std::ranges::any_of(rim, [&](Tag fin) {
      const Arc arc = ArcOfEdge(GetFin(fin).edge);
      return std::ranges::any_of(std::array{0.0, 0.25, 0.5, 0.75}, [&](double fraction) {
        const Vec3 foot = shape.GetSurface().Project(arc.At(fraction)).position;
        return shape.Locate(foot).kind == FaceLocation::kInside;
      });
    });
  };
  for (Tag host : FacesNear(BodyOf(rim.front()), BoundsOf(rim).Inflated(kSamePlace))) {
    if (isHost(host) && isInSurface(host) && isWithin(host)) return host;
  }
  return {};
}

Landing TraceLanding(const Rim& rim, const HostTest& isHost, const LandingOptions& options) {
  return Tracer(rim, isHost, options).Run();
}

}  // namespace gyx
