#include "change/blend_surfaces.h"

#include <algorithm>
#include <functional>

#include "change/contact.h"
#include "change/extension.h"
#include "change/ruled_surface.h"

namespace gyx {
namespace {

template <typename T>
T OrFail(const std::optional<T>& value) {
  Require(value.has_value(), GYX_ERROR_blend_failed_c);
  return *value;
}

double TowardsBall(const Under& under) { return under.behind ? -1 : 1; }

// The nearest branch along which two surfaces cross. Of two parallel lines it is the one where they
// cross in the way that they did, however far that has moved.
std::optional<Arc> SpineOf(const OrientedSurface& first, const OrientedSurface& second,
                           const BlendSite& site) {
  std::optional<Arc> best;
  std::pair<bool, double> bestRank;
  for (const IntersectionBranch& branch :
       Intersect(first.surface, second.surface, site.region).branches) {
    const CurveFoot foot = branch.arc.Project(site.centre);
    const std::pair rank{branch.arc.curve.As<Line>() &&
                             Determinant(NormalOf(first, foot.position),
                                         NormalOf(second, foot.position), site.direction) < 0,
                         foot.distance};
    if (best && !(rank < bestRank)) continue;
    best = branch.arc;
    bestRank = rank;
  }
  return best;
}

// How far the farthest of the corners lies past an end of the line of centres, beyond the plane
// square to the line there; 0 where none does by more than the modelling tolerance, since carried
// corners are only about where the blend's go.
double ShortOfCorners(const Arc& spine, const std::vector<Vec3>& corners) {
  if (spine.curve.Period() != 0) return 0;
  const double nearEnd = 1e-9 * spine.range.Length();
  double shortBy = 0;
  for (const Vec3& corner : corners) {
    const double t = spine.Project(corner).parameter;
    const bool atLow = t - spine.range.low <= nearEnd, atHigh = spine.range.high - t <= nearEnd;
    if (!atLow && !atHigh) continue;
    const double end = atLow ? spine.range.low : spine.range.high;
    const Vec3 outwards = (atLow ? -1.0 : 1.0) * spine.curve.Tangent(end);
    shortBy = std::max(shortBy, Dot(corner - spine.curve.Position(end), outwards));
  }
  return shortBy > kStoredTolerance ? shortBy : 0;
}

// A ball that reaches over the axis of its circle sweeps the inner sheet of the torus there.
Surface SheetThrough(const Surface& pipe, const Vec3& contact) {
  const Torus* torus = pipe.As<Torus>();
  if (!torus || pipe.Contains(contact)) return pipe;
  return Torus{torus->frame, -torus->majorRadius, torus->minorRadius};
}

// ---- Chamfers ----

class ChamferSections {
 public:
  ChamferSections(const Under& first, const Under& second, GYX_parameter_type type,
                  const std::array<double, 2>& parameters)
      : unders_{first, second}, type_(type), parameters_(parameters) {}

  // The spine for face offsets, and otherwise the sharp edge.
  Arc Guide(const BlendSite& site) const {
    if (type_ != GYX_parameter_face_offset_c) {
      return OrFail(SpineOf(unders_[0].shape, unders_[1].shape, site));
    }
    const auto offset = [&](int i) {
      return OrFail(unders_[i].shape.Offset(TowardsBall(unders_[i]) * parameters_[i]));
    };
    return OrFail(SpineOf(offset(0), offset(1), site));
  }

  // Two points of the chamfer's ruling that is level with a point of the guide.
  Ruling At(const Curve& guide, double t) const {
    const Vec3 point = guide.Position(t), tangent = guide.Tangent(t);
    if (type_ == GYX_parameter_face_offset_c) {
      return {unders_[0].shape.Project(point).position, unders_[1].shape.Project(point).position};
    }
    const Vec3 first = SetBack(0, point, tangent);
    if (type_ == GYX_parameter_edge_offset_c) return {first, SetBack(1, point, tangent)};

    const Vec3 normal = NormalOf(unders_[0].shape, first);
    const Vec3 across = std::cos(parameters_[1]) * Unit(Reject(point - first, normal)) +
                        std::sin(parameters_[1]) * TowardsBall(unders_[0]) * normal;
    const PointConditions onSecond{{unders_[1].shape.surface}, {Line{first, across}}};
    return {first, OrFail(onSecond.SolveNear(first + parameters_[0] * across))};
  }

  Vec3 Outwards(const Ruling& ruling) const {
    const Vec3 first = NormalOf(unders_[0].shape, ruling.from);
    const Vec3 second = NormalOf(unders_[1].shape, ruling.to);
    return unders_[0].behind == unders_[1].behind ? first + second : first - second;
  }

 private:
  // The point of an under at its distance from the sharp edge, square to that.
  Vec3 SetBack(int side, const Vec3& point, const Vec3& tangent) const {
    const Under &under = unders_[side], &other = unders_[1 - side];
    const Vec3 away = Unit(
        Reject(TowardsBall(other) * NormalOf(other.shape, point), NormalOf(under.shape, point)));
    const PointConditions conditions{{under.shape.surface},
                                     {Circle{Frame::About(point, tangent), parameters_[side]}}};
    return OrFail(conditions.SolveFrom(point + parameters_[side] * away));
  }

  std::array<Under, 2> unders_;
  GYX_parameter_type type_;
  std::array<double, 2> parameters_;
};

// Where a ball moves past the border of a free-form under, it rolls on the under carried on by this
// share of its range, as far as the first way of extending faces carries it.
constexpr double kUnderCarriedOn = 0.25;
// Where the line of centres stops short of a corner, the unders go on by this many times as far,
// which leaves room for the corners to move.
constexpr double kShortfallsCarriedOn = 2;

// The blend on the unders, and by how much its line of centres falls short of the site's corners.
struct BlendFound {
  OrientedSurface shape;
  double shortBy = 0;
  std::optional<Arc> spine;  // The line of centres, where it is one.
};

// The share of its range by which a free-form surface goes on about so far along the longer of its
// two directions, measured across its middle; along the shorter one it goes on less far.
double ShareFor(const Surface& surface, double distance) {
  const UVBox range = surface.Range();
  const double u = range.u.Middle(), v = range.v.Middle();
  const double across =
      std::max(Distance(surface.Position({range.u.low, v}), surface.Position({range.u.high, v})),
               Distance(surface.Position({u, range.v.low}), surface.Position({u, range.v.high})));
  return across > 0 ? distance / across : kInfinity;
}

// The unders with the free-form ones carried on past their borders; none where no under can be.
std::optional<std::vector<Under>> CarriedOn(std::vector<Under> unders,
                                            const std::function<double(const Surface&)>& share,
                                            Carry carry) {
  bool anyCarried = false;
  for (Under& under : unders) {
    if (under.shape.surface.IsAnalytic()) continue;
    const std::optional<Surface> extended =
        Extended(under.shape.surface, share(under.shape.surface), carry);
    if (!extended) continue;
    under.shape.surface = *extended;
    anyCarried = true;
  }
  return anyCarried ? std::optional(std::move(unders)) : std::nullopt;
}

std::optional<BlendFound> BlendOn(const std::vector<Under>& unders, double radius,
                                  const BlendSite& site) {
  // An under of the ball's own radius holds it on its spine.
  PointConditions centre;
  std::vector<OrientedSurface> offsets;
  for (const Under& under : unders) {
    const std::optional<Tube> tube = TubeOf(under.shape.surface);
    if (tube && tube->spine && under.behind == under.shape.sense &&
        std::abs(tube->radius - radius) <= kLinearTolerance) {
      centre.curves.push_back(tube->spine);
    } else {
      offsets.push_back(OrFail(under.shape.Offset(TowardsBall(under) * radius)));
      centre.surfaces.push_back(offsets.back().surface);
    }
  }

  const bool convex = unders.front().behind;
  if (unders.size() == 2 && offsets.size() == 2) {
    if (const std::optional<Arc> spine = SpineOf(offsets[0], offsets[1], site)) {
      const Vec3 ball = spine->Project(site.centre).position;
      const Surface pipe = Pipe(spine->curve, radius);
      return BlendFound{{SheetThrough(pipe, unders[0].shape.Project(ball).position), convex},
                        ShortOfCorners(Arc::Whole(spine->curve), site.corners),
                        Arc::Whole(spine->curve)};
    }
  }
  const std::optional<Vec3> ball = centre.SolveNear(site.centre);
  if (!ball) return std::nullopt;
  return BlendFound{{Sphere{Frame{*ball}, radius}, convex}};
}

// Whether the ball at each corner of the site touches the free-form unders as they are, and not
// only where they are carried on: then carrying them on did no more than keep the march along
// their borders, and the blend is the one that they give.
bool TouchesWithinTheirBorders(const BlendFound& blend, const std::vector<Under>& unders,
                               double radius, const BlendSite& site) {
  if (!blend.spine) return false;
  return std::ranges::all_of(site.corners, [&](const Vec3& corner) {
    const Vec3 centre = blend.spine->Project(corner).position;
    return std::ranges::all_of(unders, [&](const Under& under) {
      const Surface& surface = under.shape.surface;
      return surface.IsAnalytic() ||
             Distance(centre, surface.Project(centre).position) <= radius + kStoredTolerance;
    });
  });
}

}  // namespace

// Files often end a free-form surface at the border of its face. Where the unders give the ball no
// place, one that moves past such a border is sought on the unders carried on straight beyond it.
// Where they give it a line of centres that stops short of a corner of the blend, they go on as
// they run, as far as the corner needs: the blend then still passes through the file's. Where that
// is further than they go for a ball with no place, or they still fall short, the blend is kept as
// the unders give it: carried on so far, a small under may run wild.
//
// But a shortfall is not always real. Where the ball touches a free-form under along the very
// border of its surface, as where a file's round ends on a small corner patch, the march along the
// line of centres steps past that border and back, and the line comes in pieces, of which the
// nearest may be a small part of the blend: the corners then seem to need more than the unders go
// for a ball with no place. So they go on that far, and where the ball at every corner then
// touches them within their borders, the line that they give is whole, and it is the blend.
OrientedSurface BlendSurface(const std::vector<Under>& unders, double radius, const BlendSite& site,
                             bool* carriedOn) {
  const std::optional<BlendFound> blend = BlendOn(unders, radius, site);
  if (carriedOn) *carriedOn = false;
  if (blend && (blend->shortBy == 0 || !carriedOn)) return blend->shape;
  Require(carriedOn != nullptr, GYX_ERROR_blend_failed_c);
  if (!blend) {
    const auto carried = CarriedOn(
        unders, [](const Surface&) { return kUnderCarriedOn; }, Carry::kStraight);
    Require(carried.has_value(), GYX_ERROR_blend_failed_c);
    const OrientedSurface further = OrFail(BlendOn(*carried, radius, site)).shape;
    *carriedOn = true;
    return further;
  }
  bool tooFar = false;
  const auto asNeeded = [&](const Surface& surface) {
    const double share = ShareFor(surface, kShortfallsCarriedOn * blend->shortBy);
    tooFar |= share > kUnderCarriedOn;
    return std::min(share, kUnderCarriedOn);
  };
  const auto carried = CarriedOn(unders, asNeeded, Carry::kAsItRuns);
  if (!carried) return blend->shape;
  const std::optional<BlendFound> further = BlendOn(*carried, radius, site);
  if (!further || further->shortBy > 0) return blend->shape;
  if (tooFar && !TouchesWithinTheirBorders(*further, unders, radius, site)) return blend->shape;
  *carriedOn = true;
  return further->shape;
}

OrientedSurface ChamferSurface(const Under& first, const Under& second, GYX_parameter_type type,
                               const std::array<double, 2>& parameters, const BlendSite& site) {
  const ChamferSections sections(first, second, type, parameters);
  const Arc guide = sections.Guide(site);
  const double middle = guide.Project(site.centre).parameter;
  const Ruling ruling = sections.At(guide.curve, middle);
  const std::optional<Surface> surface =
      RuledSurface(guide, middle, [&](double t) { return sections.At(guide.curve, t); });
  return Facing(OrFail(surface), Lerp(ruling.from, ruling.to, 0.5), sections.Outwards(ruling));
}

}  // namespace gyx
