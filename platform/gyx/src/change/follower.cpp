#include "change/follower.h"

#include <algorithm>

#include "change/collapse.h"
#include "change/lift_off.h"
#include "change/vertex_split.h"
#include "corvane/geom/work.h"
#include "draft/surgery.h"

namespace gyx {
namespace {

constexpr int kMaxEvents = 200;
constexpr int kMaxProbes = 120;
// A trouble that turns out to be only a jump too long is passed once the follower has closed in on
// it. Where it is met again a little further on, time after time, the follower creeps by ever
// smaller moves towards a moment that it never reaches; after so many it gives up.
constexpr int kMaxShortJumps = 3;
constexpr double kInstant = 1e-11;

// An edge is followed down to about this share of its greatest length, but no further than the
// solver can tell its vertices apart. It then counts as gone.
constexpr double kLastShare = 1e-6;
constexpr double kLastLength = 10 * kLinearTolerance;
// Where a surface slides off another, lengths fall with a square root and are last seen larger.
constexpr double kGrazingShare = 2e-2;

// Vertices are split for a move of this share of their shortest edge, or at least this far.
constexpr double kOpeningShare = 1e-2;
constexpr double kLeastOpening = 100 * kLinearTolerance;

// The surfaces at one time, and what the solver made of them.
struct Probe {
  double time = 0;
  Placements fromStart;
  Placements placements;  // From the draft as it is.
  Solution solution;
};

// Edges that have turned round still have a curve; those without length have none.
bool CanOverrun(const Solution& solution) {
  return solution.IsComplete() &&
         std::ranges::none_of(solution.measures, [](const Measure& measure) {
           return measure.HasVanished() && measure.after >= -kLinearTolerance;
         });
}

class Follower {
 public:
  Follower(Draft& draft, const Path& path, const FollowOptions& options)
      : draft_(draft), path_(path), options_(options) {}

  void Run() {
    path_(1);  // Surfaces that cannot be made fail with their own code.
    for (int step = 1; step <= options_.steps; ++step) {
      goal_ = static_cast<double>(step) / options_.steps;
      for (int events = 0; time_ < goal_ || !draft_.IsSettled(); ++events) {
        Require(events < kMaxEvents, GYX_ERROR_geometry_failed_c);
        if (!Advance()) return Overrun();
      }
    }
  }

 private:
  // A face that takes the surfaces of another.
  struct Leader {
    Id face = kNone;
    bool reversed = false;
  };

  // ---- Probing ----

  const Demands& DemandsAt(double time) const {
    static const Demands kNoDemands;
    return time == 1 ? options_.demands : kNoDemands;
  }

  Placements SurfacesAt(double time) const {
    const Placements led = path_(time);
    Placements placements = led;
    for (const auto& [face, leader] : leaders_) {
      const auto found = led.find(leader.face);
      if (found == led.end()) continue;
      Placement& placement = placements[face] = found->second;
      placement.shape.sense ^= leader.reversed;
    }
    std::erase_if(placements,
                  [&](const auto& entry) { return draft_.Face(entry.first).lineage.dead; });
    return placements;
  }

  Probe Try(double time) const {
    Probe probe{.time = time};
    try {
      probe.fromStart = SurfacesAt(time);
    } catch (const Failure&) {
      probe.solution.lostVertices.push_back(kNone);
      return probe;
    }
    if (FollowWork* work = options_.work) {
      Require(++work->solves <= FollowWork::kMaxSolves &&
                  SplineSurfacePointsEvaluated() - work->splinePointsAtStart <=
                      FollowWork::kMaxSplinePoints,
              GYX_ERROR_search_bound_c);
    }
    probe.placements = probe.fromStart;
    for (auto& [face, placement] : probe.placements) {
      const auto reached = reached_.find(face);
      if (reached == reached_.end() || !reached->second.carry || !placement.carry) continue;
      placement.carry = reached->second.carry->Inverse().Then(*placement.carry);
    }
    probe.solution = Solve(draft_, probe.placements, DemandsAt(time));
    return probe;
  }

  bool Accept(Probe& probe) {
    if (!probe.solution.IsSound()) return false;
    Apply(probe.solution, probe.placements, draft_);
    time_ = probe.time;
    if (time_ == 1) return true;
    reached_ = std::move(probe.fromStart);
    for (const Measure& measure : probe.solution.measures) {
      greatest_[measure.id] = Greatest(measure);
      measures_[measure.id] = measure;
    }
    return true;
  }

  double Greatest(const Measure& measure) const {
    const auto found = greatest_.find(measure.id);
    return std::max({measure.before, measure.after, found == greatest_.end() ? 0 : found->second});
  }

  double LastLength(const Measure& measure) const {
    return std::max(kLastLength, kLastShare * Greatest(measure));
  }

  // ---- Stages ----

  // Gets to the goal or past one event. False when it cannot.
  bool Advance() {
    if (!draft_.IsSettled()) return Open(draft_.LooseVertices());
    Probe beyond = Try(goal_);
    if (Accept(beyond)) return true;

    if (!beyond.solution.crowded.empty() || !beyond.solution.torn.empty()) {
      const bool opened = Open(beyond.solution.crowded);
      if (!opened && !beyond.solution.torn.empty()) return false;
      if (time_ == goal_) return true;
      if (opened && Accept(beyond = Try(goal_))) return true;
    }
    const std::optional<double> share = CloseIn(beyond);
    if (!share) return true;
    const std::vector<Measure> vanished = Vanishing(*share);
    // A wall that is passed through is a clash, of which the caller is to hear.
    return Close(vanished, Walls::kRefuse) ||
           Reconnect([&] { LiftOff(draft_, vanished, beyond.solution); }) ||
           (!beyond.solution.crowded.empty() && Open(beyond.solution.crowded)) ||
           (!CanOverrun(Try(1).solution) && Close(vanished, Walls::kCancel));
  }

  // Moves up to the first trouble before `beyond`. Answers the share of their length below which
  // edges are then vanishing; none if the trouble turned out to be only a jump too long.
  std::optional<double> CloseIn(Probe& beyond) {
    for (int round = 0; round < kMaxProbes && beyond.time - time_ > kInstant; ++round) {
      // Lengths are linear in the time for most changes, and bisection is there for the others.
      double fraction = 1;
      for (const Measure& measure : beyond.solution.measures) {
        if (!measure.HasVanished()) continue;
        const double last = LastLength(measure);
        if (measure.before <= 4 * last) {
          return std::min(kGrazingShare, 40 * last / Greatest(measure));
        }
        fraction = std::min(fraction, (measure.before - last) / (measure.before - measure.after));
      }
      if (fraction == 1 || round % 3 == 2) fraction = 0.5;

      Probe probe = Try(Interval{time_, beyond.time}.At(fraction));
      if (!Accept(probe)) {
        beyond = std::move(probe);
      } else if (Accept(beyond = Try(beyond.time))) {
        Require(++shortJumps_ <= kMaxShortJumps, GYX_ERROR_geometry_failed_c);
        return std::nullopt;
      }
    }
    return kGrazingShare;
  }

  // What is down to that share of its length, and whatever else has shrunk to the size of those.
  std::vector<Measure> Vanishing(double share) const {
    const auto isSpent = [&](const Measure& measure) {
      return measure.after <= std::max(share * Greatest(measure), 4 * kLastLength);
    };
    std::vector<Measure> living;
    double size = 0;
    for (const auto& [id, measure] : measures_) {
      if ((measure.isFace ? draft_.Face(id).lineage : draft_.Edge(id).lineage).dead) continue;
      living.push_back(measure);
      if (isSpent(measure)) size = std::max(size, measure.after);
    }
    std::erase_if(living, [&](const Measure& measure) {
      return !isSpent(measure) && measure.after > std::min(4 * size, Greatest(measure) / 2);
    });
    return living;
  }

  bool Close(const std::vector<Measure>& vanished, Walls walls) {
    // The next move must reach past the moment at which they really vanish.
    leastOpening_ = kLeastOpening;
    for (const Measure& measure : vanished)
      leastOpening_ = std::max(leastOpening_, 20 * measure.after);
    return !vanished.empty() && Reconnect([&] {
      for (const Scar& scar : Collapse(draft_, vanished, walls)) ReverseStep(scar);
    });
  }

  // Changes the topology and moves on a little with it, or else does neither.
  bool Reconnect(const std::function<void()>& surgery) {
    Draft before = draft_;
    const std::map<Id, Leader> leaders = leaders_;
    try {
      surgery();
      if (Open(draft_.LooseVertices())) return true;
    } catch (const Failure&) {
      // Not something that neighbours can settle among themselves.
    }
    draft_ = std::move(before);
    leaders_ = leaders;
    return false;
  }

  // Gives a step that has become level its face back, unless it stays level.
  void ReverseStep(const Scar& scar) {
    const Placements last = SurfacesAt(1);
    const auto surfaceOf = [&](Id face) {
      return (last.contains(face) ? last.at(face).shape : draft_.Face(face).shape).surface;
    };
    const DraftEdge& edge = draft_.Edge(scar.edge);
    if (AreCoincident(surfaceOf(edge.Left()), surfaceOf(edge.Right()))) return;

    const DraftFace old = draft_.Face(scar.face);
    Leader leader = leaders_.contains(scar.face) ? leaders_[scar.face] : Leader{scar.face};
    leader.reversed = !leader.reversed;
    const OrientedSurface shape{old.shape.surface, !old.shape.sense};
    Id face = scar.face;
    if (old.lineage.dead) {
      draft_.ReviveFace(face);
      draft_.SetSurface(face, shape);
    } else {
      face = draft_.AddFace(shape, {.splitFrom = scar.face});
      if (reached_.contains(scar.face)) reached_[face] = reached_[scar.face];
    }
    leaders_[face] = leader;
    greatest_.erase(face);
    InsertFace(draft_, scar.edge, face);
  }

  // How long it takes for the faces at the vertices to part by a small but clear distance.
  double OpeningTime(const Ids& vertices) const {
    const Placements last = SurfacesAt(goal_);
    double share = 1;
    for (Id id : vertices) {
      const DraftVertex& vertex = draft_.Vertex(id);
      if (vertex.lineage.dead) continue;
      double shortest = kInfinity, travel = 0;
      for (Id edge : vertex.edges)
        shortest = std::min(shortest, RoughLength(draft_.Edge(edge).arc));
      for (Id face : draft_.FacesAt(id)) {
        if (!last.contains(face)) continue;
        travel =
            std::max(travel, std::abs(last.at(face).shape.surface.SignedDistance(vertex.position)));
      }
      if (travel > 0)
        share = std::min(share, std::max(kOpeningShare * shortest, leastOpening_) / travel);
    }
    return share * (goal_ - time_);
  }

  // Moves on a little, splitting the vertices that need it.
  bool Open(const Ids& vertices) {
    const double usual = OpeningTime(vertices);
    double tried = -1;
    for (double scale : {1.0, 1.0 / 30, 1e-3, 30.0, 1e3}) {
      const double time = usual * scale < goal_ - time_ ? time_ + usual * scale : goal_;
      if (std::exchange(tried, time) == time) continue;
      Probe probe = Try(time);
      if (Accept(probe)) return true;
      if (probe.solution.crowded.empty()) continue;

      Draft before = draft_;
      if (SplitCrowded(probe)) {
        probe.solution = Solve(draft_, probe.placements, DemandsAt(time));
        if (Accept(probe)) return true;
      }
      draft_ = std::move(before);
    }
    return false;
  }

  bool SplitCrowded(const Probe& probe) {
    Solver solver(draft_, probe.placements, DemandsAt(probe.time));
    std::vector<VertexSplit> chosen;
    for (Id vertex : probe.solution.crowded) {
      std::vector<VertexSplit> splits = PlanSplits(solver, vertex, options_.grow);
      if (splits.empty()) return false;
      chosen.push_back(std::move(splits.front()));
    }
    for (const VertexSplit& split : chosen) ApplySplit(split, draft_);
    return true;
  }

  // Goes to the end with the topology as it is, whatever has turned round.
  void Overrun() {
    const Probe last = Try(1);
    Require(CanOverrun(last.solution), GYX_ERROR_geometry_failed_c);
    Apply(last.solution, last.placements, draft_);
  }

  Draft& draft_;
  const Path& path_;
  const FollowOptions& options_;
  double time_ = 0;
  double goal_ = 1;
  double leastOpening_ = kLeastOpening;
  Placements reached_;              // At `time_`, from the start.
  std::map<Id, Measure> measures_;  // The latest of each.
  std::map<Id, double> greatest_;
  std::map<Id, Leader> leaders_;
  int shortJumps_ = 0;
};

}  // namespace

void Follow(Draft& draft, const Path& path, const FollowOptions& options) {
  Follower(draft, path, options).Run();
}

}  // namespace gyx
