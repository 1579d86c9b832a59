#include "geom/survey.h"

#include <functional>
#include <map>
#include <optional>
#include <set>

#include "geom/curve_projector.h"
#include "geom/shape_traits.h"

namespace corvane {
namespace {

double DistanceFromOrigin(const Vec3& from, const Vec3& to) {
  const Vec3 step = to - from;
  const double squared = SquaredLength(step);
  return Length(from + (squared > 0 ? std::clamp(-Dot(from, step) / squared, 0.0, 1.0) : 0) * step);
}

class Surveyor {
 public:
  using Sound = std::function<Sounding(double)>;

  // `signedGap`: the distance has a sign, so its zeros are roots and not turns.
  // `levelSlope`: where given, only turns are sought, as `SurveyTurns` seeks them.
  // `contactsOn`: the arc's range, where only the turns that can change a contact are sought.
  Surveyor(Sound sound, bool signedGap, double featureSize, double tolerance,
           std::optional<double> levelSlope = std::nullopt,
           std::optional<Interval> contactsOn = std::nullopt)
      : sound_(std::move(sound)),
        signedGap_(signedGap),
        contactsOn_(contactsOn),
        featureSize_(featureSize),
        tolerance_(tolerance),
        levelSlope_(levelSlope) {}

  std::vector<Sounding> Run(const std::vector<double>& spans) {
    soundings_.reserve(spans.size() + 4);
    for (double t : spans) {
      Sounding next = sound_(t);
      next.onSpan = true;
      if (soundings_.empty()) {
        soundings_.push_back(next);
      } else {
        Advance(next, kMaxHalvings, true);
      }
    }
    return std::move(soundings_);
  }

 private:
  static constexpr int kMaxHalvings = 48;
  static constexpr size_t kMaxSoundings = 8192;

  // How far the gap can move between two soundings, at the faster of their rates.
  static double Travel(const Sounding& a, const Sounding& b) {
    return (b.t - a.t) * std::max(Length(a.gap.rate), Length(b.gap.rate));
  }

  // Something may hide between two soundings when the gap moves farther than the target's features
  // are large, or when it is near to zero and far from straight.
  bool MayHideSomething(const Sounding& a, const Sounding& b) const {
    const double h = b.t - a.t;
    const double reach = h * std::max(Length(a.velocity), Length(b.velocity));
    if (std::min(a.distance, b.distance) > reach) return false;
    const double clearance = DistanceFromOrigin(a.gap.value, b.gap.value);
    if (Travel(a, b) > std::max(featureSize_, clearance)) return true;
    const Vec3 change = b.gap.value - a.gap.value;
    const double bend = (Distance(h * a.gap.rate, change) + Distance(h * b.gap.rate, change)) / 2;
    return bend > std::max({clearance, tolerance_ / 4, Length(change) / 4});
  }

  // Whether the distance may come within the tolerance between two soundings. The arc moves about
  // `reach` from one to the other, and its distance from the target changes no faster than it
  // moves, so between them the distance stays above the lesser of the two less half that way. The
  // whole way is allowed, so that the arc may move twice as fast between them as at either.
  bool MayComeNear(const Sounding& a, const Sounding& b) const {
    const double reach = (b.t - a.t) * std::max(Length(a.velocity), Length(b.velocity));
    return std::min(a.distance, b.distance) <= reach + tolerance_;
  }

  // Whether a turn between two soundings may change the contacts read off the survey. Where one is
  // an end of the arc that touches and the other does not touch, that end stands for the run of
  // touching soundings it starts or ends, whether the turn joins the run or not.
  bool MayChangeAContact(const Sounding& a, const Sounding& b) const {
    const auto touches = [&](const Sounding& s) { return s.distance <= tolerance_; };
    const bool endDecides = (a.t == contactsOn_->low && touches(a) && !touches(b)) ||
                            (b.t == contactsOn_->high && touches(b) && !touches(a));
    return !endDecides && MayComeNear(a, b);
  }

  // Both touch the target. Where the target runs along the arc at each, their rates are nil and
  // promise nothing of what lies between: it may leave the arc and come back.
  bool BothTouch(const Sounding& a, const Sounding& b) const {
    const double reach = (b.t - a.t) * std::max(Length(a.velocity), Length(b.velocity));
    return a.distance <= tolerance_ && b.distance <= tolerance_ && reach > tolerance_;
  }

  // `probe`: a stretch whose ends both touch is sounded once between them. Its halves are not,
  // since a true overlap would otherwise be halved to the end.
  void Advance(const Sounding& next, int halvings, bool probe) {
    const Sounding last = soundings_.back();
    const bool unproved = probe && BothTouch(last, next);
    if (halvings > 0 && soundings_.size() < kMaxSoundings &&
        (unproved || MayHideSomething(last, next))) {
      Advance(sound_((last.t + next.t) / 2), halvings - 1, !unproved && probe);
      return Advance(next, halvings - 1, !unproved && probe);
    }
    // Where the distance is constant, its slope is only noise.
    if (HaveOppositeSigns(last.slope, next.slope) && Travel(last, next) > tolerance_ / 1000 &&
        (!contactsOn_ || MayChangeAContact(last, next))) {
      Sounding turn = FindTurn(last, next);
      turn.stationary = true;
      AdvanceMonotonically(turn);
    }
    AdvanceMonotonically(next);
  }

  // The turn between two soundings whose slopes have opposite signs.
  Sounding FindTurn(const Sounding& last, const Sounding& next) {
    if (!levelSlope_) {
      return sound_(FindRoot([&](double t) { return sound_(t).slope; }, last.t, next.t, last.slope,
                             next.slope));
    }
    // The sounding that shows the turn level enough is the turn; no other is taken again.
    std::optional<Sounding> latest;
    const auto slope = [&](double t) {
      latest = sound_(t);
      return latest->slope;
    };
    const auto isLevel = [&](double, double value) {
      return std::abs(value) <= *levelSlope_ * Length(latest->velocity);
    };
    const double t = FindRoot(slope, last.t, next.t, last.slope, next.slope, isLevel);
    return latest && latest->t == t ? *latest : sound_(t);
  }

  void AdvanceMonotonically(const Sounding& next) {
    const double t = soundings_.back().t, from = soundings_.back().gap.value.x;
    const double to = next.gap.value.x;
    if (signedGap_ && !levelSlope_ && HaveOppositeSigns(from, to) &&
        std::abs(to - from) > tolerance_) {
      soundings_.push_back(
          sound_(FindRoot([&](double s) { return sound_(s).gap.value.x; }, t, next.t, from, to)));
    }
    soundings_.push_back(next);
  }

  Sound sound_;
  bool signedGap_;
  std::optional<Interval> contactsOn_;
  double featureSize_;
  double tolerance_;
  std::optional<double> levelSlope_;
  std::vector<Sounding> soundings_;
};

Sounding StartSounding(const Curve& curve, double t) {
  if (curve.IsAnalytic()) {
    const CurvePoint point = curve.Evaluate(t);
    return {.t = t, .position = point.position, .velocity = point.first};
  }
  const std::vector<Vec3> point = curve.Derivatives(t, 1);
  return {.t = t, .position = point[0], .velocity = point[1]};
}

Sounding SoundFoot(Sounding here, const SurfaceFoot& foot) {
  here.foot = foot.position;
  here.footParameters = foot.uv;
  here.distance = Distance(here.position, foot.position);
  here.slope = Dot(foot.normal, here.velocity);
  here.gap = {{foot.distance, 0, 0}, {here.slope, 0, 0}};
  return here;
}

// `within`: the parameters the foot is sought in, as `ProjectWithin` takes them.
Sounding SoundSurface(const Curve& curve, double t, const Surface& target,
                      const std::optional<UV>& start, const std::optional<UVBox>& within = {}) {
  Sounding here = StartSounding(curve, t);
  const SurfaceFoot foot = within  ? ProjectWithin(target, here.position, *within, start)
                           : start ? target.ProjectFrom(here.position, *start)
                                   : target.Project(here.position);
  return SoundFoot(std::move(here), foot);
}

// The nearest point of the whole surface, or of its parameters `within`: the one followed from
// `near` where that is proved the nearest, else the one that a search of the whole finds.
Sounding SoundSurfaceWhole(const Curve& curve, double t, const Surface& target,
                           const std::optional<UV>& near, const std::optional<UVBox>& within) {
  Sounding here = StartSounding(curve, t);
  if (near) {
    if (const std::optional<SurfaceFoot> foot =
            ProjectProvedFrom(target, here.position, *near, within)) {
      return SoundFoot(std::move(here), *foot);
    }
  }
  const SurfaceFoot foot = within ? ProjectWithin(target, here.position, *within, std::nullopt)
                                  : target.Project(here.position);
  return SoundFoot(std::move(here), foot);
}

// Whether the foot stays at an end of the target as the arc leaves the point at an end of its own,
// where the two meet: the arc then leaves past the target's end, and the gap grows as the arc
// moves. At the point itself the gap is nil and shows neither way.
bool LeavesPastTheEnd(const Arc& arc, double t, const Vec3& velocity, const Arc& target,
                      double onTarget, const Vec3& tangent) {
  const bool atOurEnd = t == arc.range.low || t == arc.range.high;
  const bool atTheirEnd = onTarget == target.range.low || onTarget == target.range.high;
  if (!atOurEnd || !atTheirEnd) return false;
  const Vec3 inwards = (t == arc.range.high ? -1.0 : 1.0) * velocity;
  const Vec3 outwards = (onTarget == target.range.high ? 1.0 : -1.0) * tangent;
  return Dot(inwards, outwards) > 0;
}

// `ends`: the arc whose ends are told apart where the target ends on them, as a survey for
// contacts tells them; none where they are not.
Sounding SoundArc(const Curve& curve, double t, const Arc& target, CurveProjector& onTarget,
                  const Arc* ends) {
  constexpr double kLeastStretch = 0.05;  // The foot races near a centre of curvature.
  Sounding here = StartSounding(curve, t);
  const CurveFoot foot = onTarget.Project(here.position);
  here.foot = foot.position;
  here.footParameters.u = foot.parameter;
  here.distance = foot.distance;
  here.gap = {here.position - foot.position, here.velocity};
  here.slope = here.gap.Slope();

  const CurvePoint there = target.curve.Evaluate(foot.parameter);
  const Vec3 tangent = Unit(there.first);
  const bool heldAtEnd =
      std::abs(Dot(here.gap.value, tangent)) > kLinearTolerance ||
      (ends && LeavesPastTheEnd(*ends, t, here.velocity, target, foot.parameter, tangent));
  if (!heldAtEnd) {
    const double stretch = std::max(kLeastStretch, 1 - Dot(there.Curvature(), here.gap.value));
    here.gap.rate -= Dot(here.velocity, tangent) / stretch * tangent;
  }
  return here;
}

// Whether the parameters lie on a border of `range`, in a direction without a period.
bool IsOnBorder(const Surface& surface, const UVBox& range, const UV& uv) {
  const UV periods = surface.Periods();
  for (int i : {0, 1}) {
    if (periods[i] == 0 && (uv[i] <= range[i].low || uv[i] >= range[i].high)) return true;
  }
  return false;
}

// The arc's spans, cut also where the target ends on it: an overlap then consists of whole spans.
std::vector<double> SpansMeeting(const Arc& arc, const Arc& target, double tolerance) {
  std::vector<double> spans = arc.curve.Spans(arc.range);
  for (const Vec3& end : {target.At(0), target.At(1)}) {
    const CurveFoot foot = arc.Project(end);
    if (foot.distance > tolerance) continue;
    const auto isThere = [&](double t) {
      return AreCoincident(arc.curve.Position(t), foot.position, 2 * tolerance);
    };
    const auto after = std::ranges::lower_bound(spans, foot.parameter);
    if (after != spans.begin() && after != spans.end() && !isThere(*after) && !isThere(after[-1])) {
      spans.insert(after, foot.parameter);
    }
  }
  return spans;
}

std::vector<Sounding> SurveySurface(const Arc& arc, const Surface& target, double tolerance,
                                    FootSearch search, const std::optional<UVBox>& within,
                                    std::optional<double> levelSlope) {
  const std::vector<double> spans = arc.curve.Spans(arc.range);
  if (target.IsAnalytic()) {
    return Surveyor([&](double t) { return SoundSurface(arc.curve, t, target, std::nullopt); },
                    true, FeatureSize(target), tolerance, levelSlope)
        .Run(spans);
  }
  // A free-form target is searched whole at the ends of the arc's spans only. Between them each
  // foot is sought from that of the nearest sounding, whose foot it lies close to. At an end, the
  // foot so followed stands where it is proved the nearest of the whole.
  std::map<double, UV> feet;
  const std::set<double> ends(spans.begin(), spans.end());
  const UVBox borders = within ? LimitsWithin(target, *within) : target.Range();
  const auto sound = [&](double t) {
    std::optional<UV> near;
    if (!feet.empty()) {
      const auto after = feet.lower_bound(t);
      const auto nearest = after == feet.end() ? std::prev(after)
                           : after == feet.begin() || after->first - t < t - std::prev(after)->first
                               ? after
                               : std::prev(after);
      near = nearest->second;
    }
    if (ends.contains(t)) {
      Sounding here = SoundSurfaceWhole(arc.curve, t, target, near, within);
      feet[t] = here.footParameters;
      return here;
    }
    Sounding here = SoundSurface(arc.curve, t, target, near, within);
    // The foot found over the whole surface is taken where it is plainly nearer.
    if (search == FootSearch::kAgainAtBorders && near &&
        IsOnBorder(target, borders, here.footParameters)) {
      Sounding searched = SoundSurface(arc.curve, t, target, std::nullopt, within);
      if (searched.distance < here.distance - tolerance) here = std::move(searched);
    }
    feet[t] = here.footParameters;
    return here;
  };
  return Surveyor(sound, true, FeatureSize(target), tolerance, levelSlope).Run(spans);
}

}  // namespace

std::vector<Sounding> Survey(const Arc& arc, const Surface& target, double tolerance,
                             FootSearch search, const std::optional<UVBox>& within) {
  return SurveySurface(arc, target, tolerance, search, within, std::nullopt);
}

std::vector<Sounding> SurveyTurns(const Arc& arc, const Surface& target, double levelSlope) {
  return SurveySurface(arc, target, kLinearTolerance, FootSearch::kFollowed, std::nullopt,
                       levelSlope);
}

std::vector<Sounding> Survey(const Arc& arc, const Arc& target, double tolerance, SurveyAim aim) {
  CurveProjector onTarget(target.curve, target.range);
  const bool forContacts = aim == SurveyAim::kContacts;
  const Arc* ends = forContacts ? &arc : nullptr;
  const std::optional<Interval> contactsOn = forContacts ? std::optional(arc.range) : std::nullopt;
  return Surveyor([&](double t) { return SoundArc(arc.curve, t, target, onTarget, ends); }, false,
                  FeatureSize(target.curve), tolerance, std::nullopt, contactsOn)
      .Run(SpansMeeting(arc, target, tolerance));
}

}  // namespace corvane
