#include "change/follower.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <optional>
#include <set>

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
// The nearest stop at which a vertex that crowds is split, as a share of the time that its faces
// take to part by a clear distance.
constexpr double kNearestOpening = 1e-3;
// How near the follower closes in on the loss of a vertex that nothing else comes with, as a share
// of the jump in which it was met.
constexpr double kNearestLoss = 1e-3;
// Splits in a row at one stop, where each runs a corner on to a vertex that then crowds.
constexpr int kMaxRunSplits = 4;

// An edge is followed down to about this share of its greatest length, but no further than the
// solver can tell its vertices apart. It then counts as gone.
constexpr double kLastShare = 1e-6;
constexpr double kLastLength = 10 * kLinearTolerance;
// A loss found before the faces round it have moved further than this from where they started
// is taken to have been there from the start.
constexpr double kStartingMove = 10 * kLinearTolerance;
// An edge that has vanished is taken to have been gone from the start only where the faces round
// it have moved no further than the tolerance from where the change first places them. Some um
// long between faces that meet at a small angle, an edge may shrink away once they have moved
// some tens of nm, and that moment is still to be closed in on.
constexpr double kStillMove = kLinearTolerance;
// A vertex carried on as it moves leaves an extended surface across its border when it would come
// to lie further than this past it.
constexpr double kPastBorder = 10 * kLinearTolerance;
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
  // The jumps that the follow had taken when it was solved. Until it takes another, the draft is
  // still the one solved: surgery that is not kept puts it back as it found it.
  int jumpsBefore = 0;
};

// Whether the edge is gone at the end of the change, its ends held there at one point, rather
// than on the way. Four faces that meet at one point where a motion starts and where it ends may
// part a little on the way, as where a bore is carried straight across to where a small turn
// about a line of the part would take it: the vertex is split on the way, and the edge between
// its corners shrinks back to nothing only at the end. Such an edge gives no moment to close in
// on while others vanish before the end: taken out short of it, the vertex is split again at
// the next stop, nearer and nearer the end, until the follow gives up.
bool ClosesUpAtTheEnd(const Probe& probe, const Measure& measure) {
  return probe.time == 1 && !measure.isFace && measure.endsMeet && measure.HasVanished();
}

// Whether the edge, not among those that vanish where the follow stands, closes up only where the
// change ends. Where the follow runs on past what vanishes on the way, as a face that passes into a
// wall for the repair to join, such an edge has only run out of length at the end, as a riser does
// once the step beside it comes exactly level there: it is taken out at the end. What vanishes
// where the follow stands and also closes up at the end is walls that meet there, which are
// cancelled instead.
bool ClosesUpAfter(const Probe& last, std::span<const Measure> passed, const Measure& measure) {
  return !passed.empty() && ClosesUpAtTheEnd(last, measure) &&
         std::ranges::none_of(passed, [&](const Measure& other) {
           return other.id == measure.id && other.isFace == measure.isFace;
         });
}

// Edges that have turned round still have a curve; those without length have none, unless they
// close up after what is passed.
bool CanOverrun(const Probe& last, std::span<const Measure> passed) {
  return last.solution.IsComplete() &&
         std::ranges::none_of(last.solution.measures, [&](const Measure& measure) {
           return measure.HasVanished() && measure.after >= -kLinearTolerance &&
                  !ClosesUpAfter(last, passed, measure);
         });
}

// A vertex of a loop that seems to pass, in a jump, over another edge of the same loop: it goes
// from one side of the surface beyond that edge to the other, near the edge. No edge need shrink on
// the way, so the measures do not show it, and the loop comes out crossed.
struct Sweep {
  Id vertex = kNone;
  Id edge = kNone;
  Id beyond = kNone;  // The face across the edge.
  double sideBefore = 0;
  double sideAfter = 0;
};

constexpr double kClearSide = 10 * kLinearTolerance;
// The last share of a jump in which a crossing is taken for the overshoot past the moment that the
// jump closed in on.
constexpr double kOvershoot = 0.05;

// Read through SweepPairsLookedAt: it tells nothing to the follow itself.
thread_local std::uint64_t sweepPairsLookedAt = 0;

// The loops that can change: those through a vertex that moves, and those beside a face that takes
// a new surface.
std::vector<Fins> LoopsThatCanChange(const Draft& draft, const Placements& placements,
                                     const std::map<Id, Vec3>& moved) {
  std::set<Fin> seen;
  std::vector<Fins> loops;
  const auto addLoop = [&](Fin fin) {
    const Id face = draft.FaceOf(fin);
    if (face == kOutside || draft.Face(face).lineage.dead || seen.contains(fin)) return;
    loops.push_back(draft.LoopThrough(fin));
    seen.insert(loops.back().begin(), loops.back().end());
  };
  for (const auto& [id, position] : moved) {
    if (draft.Vertex(id).lineage.dead) continue;
    for (Id edge : draft.Vertex(id).edges) {
      addLoop({edge, true});
      addLoop({edge, false});
    }
  }
  for (const auto& [face, placement] : placements) {
    if (draft.Face(face).lineage.dead) continue;
    for (const Fins& loop : draft.LoopsOfFace(face)) {
      for (Fin fin : loop) addLoop(fin.Mate());
    }
  }
  return loops;
}

// Those of the jump from the draft to `solution` that may be real: each is to be looked at closer.
std::vector<Sweep> SweepsToLookAt(const Draft& draft, const Placements& placements,
                                  const Solution& solution) {
  std::map<Id, Vec3> moved;
  for (const Solution::Vertex& vertex : solution.vertices) moved[vertex.id] = vertex.position;
  std::map<Id, const Solution::Edge*> remade;
  for (const Solution::Edge& edge : solution.edges) remade[edge.id] = &edge;
  const Ids& loose = draft.LooseVertices();
  const auto before = [&](Id vertex) { return draft.Vertex(vertex).position; };
  const auto after = [&](Id vertex) {
    const auto found = moved.find(vertex);
    return found == moved.end() || std::ranges::count(loose, vertex) ? before(vertex)
                                                                     : found->second;
  };
  const auto shapeAfter = [&](Id face) -> const OrientedSurface& {
    const auto found = placements.find(face);
    return found == placements.end() ? draft.Face(face).shape : found->second.shape;
  };

  const std::vector<Fins> loops = LoopsThatCanChange(draft, placements, moved);

  // Each vertex of a loop is looked at against each edge of it, and most of both stay where they
  // are: a pair of which neither moves is passed over, so a vertex that stays is looked at only
  // against the edges with an end that moves. A loop of a thousand edges round a plate of keys
  // otherwise took millions of looks at each step of a follow.
  struct LoopFin {
    Fin fin;
    Id first = kNone, last = kNone;
    double move = 0;  // The farther of its ends'.
    // How far its points lie from either end, measured once it is first asked for: the length of
    // a free-form edge is measured at points of its curve, each a search on its faces' surfaces,
    // and the same for every vertex that it is looked at against.
    mutable std::optional<double> reach;
  };
  const auto moveOf = [&](Id vertex) { return Distance(before(vertex), after(vertex)); };
  std::vector<Sweep> sweeps;
  for (const Fins& loop : loops) {
    const Id face = draft.FaceOf(loop.front());
    std::vector<LoopFin> fins;
    std::vector<const LoopFin*> moving;  // In the loop's order.
    for (const Fin fin : loop) {
      LoopFin& entry = fins.emplace_back(LoopFin{fin, draft.Start(fin), draft.End(fin)});
      const bool hasEnds = entry.first != kNone && entry.last != kNone;
      entry.move = hasEnds ? std::max(moveOf(entry.first), moveOf(entry.last))
                           : std::numeric_limits<double>::infinity();
    }
    for (const LoopFin& entry : fins) {
      if (entry.move > kClearSide) moving.push_back(&entry);
    }
    std::vector<const LoopFin*> all;
    for (const LoopFin& entry : fins) all.push_back(&entry);
    for (const Fin at : loop) {
      const Id id = draft.Start(at);
      if (id == kNone) continue;
      const Vec3 start = before(id), end = after(id);
      Box3 path = Box3::Around(start);
      path.Add(end);
      const double travel = Distance(start, end);
      for (const LoopFin* entry : travel > kClearSide ? all : moving) {
        ++sweepPairsLookedAt;
        const Fin fin = entry->fin;
        const Id first = entry->first, last = entry->last;
        if (first == id || last == id) continue;
        const Id beyond = draft.FaceOf(fin.Mate());
        if (beyond == kOutside || beyond == face) continue;
        const double move = std::max(travel, entry->move);
        if (move <= kClearSide) continue;

        // Every point of an edge lies within its length of either end.
        const DraftEdge& edge = draft.Edge(fin.edge);
        const auto found = remade.find(fin.edge);
        const Arc& arc = found == remade.end() ? edge.arc : found->second->arc;
        if (!arc.curve || !edge.arc.curve) continue;
        Box3 ends = Box3::Around(before(first));
        for (const Vec3& point : {before(last), after(first), after(last)}) ends.Add(point);
        if (!entry->reach) {
          entry->reach = std::max(
              {RoughLength(edge.arc), RoughLength(arc), Distance(after(first), after(last))});
        }
        if (ends.DistanceTo(path) > *entry->reach + move) continue;

        // Outwards from the face, whose new surface may have the other normal.
        const double sideBefore = draft.Face(beyond).shape.Project(start).distance;
        const double sideAfter = shapeAfter(beyond).Project(end).distance;
        if (std::min(std::abs(sideBefore), std::abs(sideAfter)) <= kClearSide ||
            (sideBefore > 0) == (sideAfter > 0)) {
          continue;
        }
        // Points of an edge move about as far as its ends and the vertex do, so where the vertex
        // crosses the surface it is near the edge as it was and as it is.
        const double share = sideBefore / (sideBefore - sideAfter);
        const Vec3 crossing = start + (end - start) * share;
        const double slack = kClearSide + 0.5 * move;
        if (edge.arc.Project(crossing).distance <= share * move + slack &&
            arc.Project(crossing).distance <= (1 - share) * move + slack) {
          sweeps.push_back({id, fin.edge, beyond, sideBefore, sideAfter});
        }
      }
    }
  }
  return sweeps;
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

  // Placements from the start, made to carry the faces from where the draft has them.
  Placements FromDraft(Placements placements) const {
    for (auto& [face, placement] : placements) {
      const auto reached = reached_.find(face);
      if (reached == reached_.end()) continue;
      for (const auto motion : {&Placement::carry, &Placement::bentWith}) {
        const std::optional<Transform>& there = reached->second.*motion;
        std::optional<Transform>& here = placement.*motion;
        if (there && here) here = there->Inverse().Then(*here);
      }
    }
    return placements;
  }

  // Looks between probes are not counted against the bound.
  Probe Try(double time, bool counted = true) const {
    Probe probe{.time = time, .jumpsBefore = jumps_};
    try {
      probe.fromStart = SurfacesAt(time);
    } catch (const Failure&) {
      probe.solution.lostVertices.push_back(kNone);
      return probe;
    }
    if (FollowWork* work = options_.work; work && counted) {
      ++work->solves;
      work->RequireWorkLeft();
    }
    probe.placements = FromDraft(probe.fromStart);
    probe.solution = Solve(draft_, probe.placements, DemandsAt(time),
                           counted ? Spending() : std::function<void()>());
    KeepStripsThatCloseAtTheEnd(probe);
    return probe;
  }

  // A strip that closes just where the change ends, as a face raised exactly to the line where a
  // slope meets the wall beside it, has not turned over: its two edges lie on each other there,
  // as the end of the change leaves them. Nor is it to be closed on the way, where something else
  // vanishes first: narrowing as it does from where the follow stands, it closes at the end or
  // later, and is not measured. Nor is one that has never been wider than the surgery's reach, as
  // one left between edges that have just been drawn together: it is closed already.
  void KeepStripsThatCloseAtTheEnd(Probe& probe) const {
    constexpr double kNarrowest = 100 * kLinearTolerance;
    std::erase_if(probe.solution.measures, [&](const Measure& measure) {
      if (!measure.IsStrip()) return false;
      if (measure.after >= measure.before) return true;
      const auto widest = greatest_.find(measure.id);
      if (std::max(measure.before, widest == greatest_.end() ? 0 : widest->second) <= kNarrowest) {
        return true;
      }
      const double closes =
          time_ + (probe.time - time_) * measure.before / (measure.before - measure.after);
      return closes >= 1 - kInstant || (probe.time == 1 && measure.after >= -kLinearTolerance);
    });
  }

  // What a solve calls to be charged to the bound as it goes: one that meets many vertices crowded
  // among free-form faces may on its own do many times the work that the bound allows.
  std::function<void()> Spending() const {
    FollowWork* work = options_.work;
    if (!work) return {};
    return [work] { work->RequireWorkLeft(); };
  }

  bool Accept(Probe& probe) {
    if (!probe.solution.IsSound()) return false;
    // A crossing at the end of the last jump that is still there was no overshoot.
    crossed_ = crossed_ || AnyStands(std::exchange(crossingsAtEnd_, {}));
    if (!crossed_) {
      // What this look takes is not charged to the follow's bound.
      const std::uint64_t evaluated = SplineSurfacePointsEvaluated();
      const std::uint64_t settled = IntersectionCurvePointsEvaluated();
      for (const Sweep& sweep : SweepsToLookAt(draft_, probe.placements, probe.solution)) {
        const std::optional<double> moment = CrossingTime(sweep, probe);
        if (!moment) continue;
        if (*moment < Interval{time_, probe.time}.At(1 - kOvershoot)) {
          crossed_ = true;
          break;
        }
        crossingsAtEnd_.push_back(sweep);
      }
      if (FollowWork* work = options_.work) {
        work->splinePointsAtStart += SplineSurfacePointsEvaluated() - evaluated;
        work->intersectionPointsAtStart += IntersectionCurvePointsEvaluated() - settled;
      }
    }
    if (time_ == 0) {
      for (const auto& [face, placement] : probe.placements)
        startSurfaces_.try_emplace(face, draft_.Face(face).shape.surface);
    }
    RecordPassed(probe.solution);
    Apply(probe.solution, probe.placements, draft_);
    ++jumps_;
    jumpStart_ = time_;
    time_ = probe.time;
    failedOpenings_.clear();
    if (FollowWork* work = options_.work) {
      work->moved = true;
      work->reached = time_;
    }
    if (time_ == 1) return true;
    reached_ = std::move(probe.fromStart);
    for (const Measure& measure : probe.solution.measures) {
      greatest_[measure.id] = Greatest(measure);
      measures_[measure.id] = measure;
    }
    return true;
  }

  // The moment at which the vertex reaches the surface beyond the edge in the jump from the draft
  // to `probe`, if it is then on the edge and not beyond its ends. That moment is found by false
  // position on the vertex's side of the surface; where a look between fails, there is none.
  std::optional<double> CrossingTime(const Sweep& sweep, const Probe& probe) const {
    constexpr int kMaxLooks = 16;
    struct Look {
      double time = 0;
      double side = 0;
      Vec3 position;
      Arc arc;
    };
    const auto look = [&](double time) -> std::optional<Look> {
      const Probe between = Try(time, false);
      if (!between.solution.IsComplete()) return std::nullopt;
      Look seen{time, 0, draft_.Vertex(sweep.vertex).position, draft_.Edge(sweep.edge).arc};
      for (const Solution::Vertex& vertex : between.solution.vertices) {
        if (vertex.id == sweep.vertex) seen.position = vertex.position;
      }
      for (const Solution::Edge& edge : between.solution.edges) {
        if (edge.id == sweep.edge) seen.arc = edge.arc;
      }
      const auto placed = between.placements.find(sweep.beyond);
      const OrientedSurface& shape = placed == between.placements.end()
                                         ? draft_.Face(sweep.beyond).shape
                                         : placed->second.shape;
      seen.side = shape.Project(seen.position).distance;
      return seen;
    };
    Look low{.time = time_, .side = sweep.sideBefore},
        high{.time = probe.time, .side = sweep.sideAfter};
    std::optional<Look> reached;
    int kept = 0;  // Which end stayed last time: -1 low, 1 high.
    for (int round = 0; round < kMaxLooks && high.time - low.time > kInstant; ++round) {
      const double share = low.side / (low.side - high.side);
      reached = look(Interval{low.time, high.time}.At(std::clamp(share, 0.01, 0.99)));
      if (!reached) return std::nullopt;
      if (std::abs(reached->side) <= kClearSide) break;
      if ((reached->side > 0) == (low.side > 0)) {
        low = *reached;
        if (kept == 1) high.side /= 2;
        kept = 1;
      } else {
        high = *reached;
        if (kept == -1) low.side /= 2;
        kept = -1;
      }
    }
    if (!reached || !reached->arc.curve) return std::nullopt;
    const Arc& arc = reached->arc;
    const CurveFoot foot = arc.Project(reached->position);
    const double margin = std::max(kClearSide, 1e-3 * RoughLength(arc));
    const bool isOnTheEdge = foot.distance <= 10 * std::abs(reached->side) + kClearSide &&
                             Distance(foot.position, arc.At(0)) > margin &&
                             Distance(foot.position, arc.At(1)) > margin;
    return isOnTheEdge ? std::optional(reached->time) : std::nullopt;
  }

  // Whether one of these crossings is still there in the draft as it is: the vertex, the edge and
  // the face beyond it live, that face is still across the edge, the vertex is not an end of the
  // edge, and it is still on the far side of that face's surface. Surgery that takes the crossing
  // away kills one of them or ends the edge at the vertex; any other leaves the loop crossed,
  // even where it has moved the edge to another loop.
  bool AnyStands(const std::vector<Sweep>& sweeps) const {
    return std::ranges::any_of(sweeps, [&](const Sweep& sweep) { return Stands(sweep); });
  }

  bool Stands(const Sweep& sweep) const {
    const DraftEdge& edge = draft_.Edge(sweep.edge);
    const DraftVertex& vertex = draft_.Vertex(sweep.vertex);
    if (vertex.lineage.dead || edge.lineage.dead || draft_.Face(sweep.beyond).lineage.dead) {
      return false;
    }
    const Fin fin{sweep.edge, true};
    if (draft_.FaceOf(fin) != sweep.beyond && draft_.FaceOf(fin.Mate()) != sweep.beyond) {
      return false;
    }
    if (draft_.Start(fin) == sweep.vertex || draft_.End(fin) == sweep.vertex) return false;
    const double side = draft_.Face(sweep.beyond).shape.Project(vertex.position).distance;
    return std::abs(side) > kClearSide && (side > 0) == (sweep.sideAfter > 0);
  }

  // Where the vertices that the jump moves are before it. A loose one has no place yet.
  void RecordPassed(const Solution& solution) {
    const Ids& loose = draft_.LooseVertices();
    for (const Solution::Vertex& vertex : solution.vertices) {
      if (std::ranges::count(loose, vertex.id)) {
        passed_.erase(vertex.id);
      } else {
        passed_[vertex.id] = {time_, draft_.Vertex(vertex.id).position};
      }
    }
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
      const bool opened = Open(beyond.solution.crowded, &beyond);
      if (!opened && !beyond.solution.torn.empty()) {
        atEnd_ = TheEndAsItIs({&beyond});
        return false;
      }
      if (time_ == goal_) return true;
      if (opened && Accept(beyond = Try(goal_))) return true;
    }
    // Closing in takes other looks: this one may still be the look at the end once that fails.
    std::optional<Probe> atGoal;
    if (beyond.time == 1) atGoal = beyond;
    const std::optional<double> share = CloseIn(beyond);
    if (!share) return true;
    const std::vector<Measure> vanished = Vanishing(*share);
    // Before the first step the only measures are of edges gone from the start, which are no
    // measure of the draft once they are taken out, or once taking them out has failed.
    if (time_ == 0) measures_.clear();
    // A wall that is passed through is a clash, of which the caller is to hear.
    bool metWall = false;
    if (Close(vanished, Walls::kRefuse, &metWall) ||
        Reconnect([&] { LiftOff(draft_, vanished, beyond.solution); }) ||
        (!beyond.solution.crowded.empty() && Open(beyond.solution.crowded, &beyond))) {
      return true;
    }
    // Past this moment the topology is left as it is, whatever turns round.
    Probe atEnd = TheEndAsItIs({&beyond, atGoal ? &*atGoal : nullptr});
    const bool overruns = CanOverrun(atEnd, vanished);
    if (overruns) runPast_ = vanished;
    Require(!overruns || !FoldsABand(vanished), GYX_ERROR_geometry_failed_c);
    // Where no wall stood in the way, cancelling walls would take out just what was taken out
    // and split just what was split: the same solves again, and the same failure.
    if (!overruns && metWall && Close(vanished, Walls::kCancel)) return true;
    atEnd_ = std::move(atEnd);
    return false;
  }

  // The look at the end of the change with the draft as it is: the first of those already taken
  // that still is, or else a new one. Solved again, it could only come out as it did.
  Probe TheEndAsItIs(std::initializer_list<Probe*> taken) const {
    for (Probe* probe : taken) {
      if (probe && probe->time == 1 && probe->jumpsBefore == jumps_) return std::move(*probe);
    }
    return Try(1);
  }

  // Whether an edge that is vanishing ends a face that meets its neighbours smoothly on both sides
  // of that end, as a strip of a chamfer ring does between two of its corners. Where the follow
  // goes on past it with the topology as it is, the strip turns round between those neighbours,
  // which still touch its surface on lines that have crossed: it comes out folded onto them, over
  // a sliver that no repair of clashes makes sound. A wall that passes through another face, which
  // may be so left for the repair, meets its neighbours at creases.
  bool FoldsABand(const std::vector<Measure>& vanished) const {
    return std::ranges::any_of(vanished, [&](const Measure& measure) {
      if (measure.isFace || draft_.Edge(measure.id).lineage.dead) return false;
      return std::ranges::any_of(std::array{true, false}, [&](bool positive) {
        const Fin fin{measure.id, positive};
        if (draft_.FaceOf(fin) == kOutside) return false;
        const Id before = draft_.Previous(fin).edge, after = draft_.Next(fin).edge;
        const auto isSmooth = [&](Id id) {
          const DraftEdge& edge = draft_.Edge(id);
          return id != fin.edge && !edge.IsLaminar() && IsSmooth(draft_, edge);
        };
        return before != after && isSmooth(before) && isSmooth(after);
      });
    });
  }

  // Moves up to the first trouble before `beyond`. Answers the share of their length below which
  // edges are then vanishing; none if the trouble turned out to be only a jump too long, or the
  // vertices that crowd have been split past it. Where the trouble is only that vertices crowd, it
  // closes in no nearer than the nearest stop at which they are split: that moment is where their
  // faces' gap passes the tolerance, which is no change of topology to be met exactly, and among
  // faces that meet at small angles each halving down to the last instant costs a solve. Where the
  // body holds those vertices loosely, as a file may hold a corner of faces that only touch, the
  // moment comes part of the way along, once their faces have parted by more than that room: once
  // it lies within half the usual opening ahead, they are first split at that opening from where
  // the follow stands, where their faces have parted by at least half the clear distance, as they
  // would be split once the follow stood at the moment. The halvings on down to the nearest stop
  // are spent only where that split fails; among free-form faces they alone could spend the bound.
  // A stop at which they have failed to split since the follow last moved is not tried again.
  std::optional<double> CloseIn(Probe& beyond) {
    // The usual opening, once vertices crowd and nothing else, and whether they have been split
    // there.
    std::optional<double> opening;
    bool splitAhead = false;
    const double start = time_, reach = beyond.time - time_;
    for (int round = 0; round < kMaxProbes && beyond.time - time_ > kInstant; ++round) {
      const bool offBorder = IsLostOffABorder(beyond);
      // Vertices that crowd there only because their faces run off that border too would be split
      // at each stop, and the follow creep on towards it.
      Require(!offBorder || beyond.solution.crowded.empty(), GYX_ERROR_geometry_failed_c);
      if (IsLostFromTheStart(beyond) || offBorder || AreEdgesLostOffABorder(beyond)) break;
      if (TakeAsGoneFromTheStart(beyond)) return kGrazingShare;
      if (beyond.time - time_ <= kNearestLoss * reach && IsLostAlone(beyond)) break;
      if (OnlyCrowds(beyond.solution)) {
        if (!opening) opening = OpeningTime(beyond.solution.crowded);
        if (beyond.time - time_ <= kNearestOpening * *opening) break;
        if (!splitAhead && beyond.time - time_ <= *opening / 2 &&
            AreHeldLoosely(beyond.solution.crowded)) {
          splitAhead = true;
          const double stop = std::min(goal_, time_ + *opening);
          bool partsLater = false;
          if (!std::ranges::count(failedOpenings_, stop) && OpenAt(stop, partsLater, &beyond)) {
            return std::nullopt;
          }
        }
      }
      // Lengths are linear in the time for most changes, and bisection is there for the others.
      double fraction = 1;
      const bool othersVanish =
          std::ranges::any_of(beyond.solution.measures, [&](const Measure& measure) {
            return measure.HasVanished() && !ClosesUpAtTheEnd(beyond, measure);
          });
      for (const Measure& measure : beyond.solution.measures) {
        if (!measure.HasVanished() || (othersVanish && ClosesUpAtTheEnd(beyond, measure))) continue;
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
        CountShortJump(beyond.time - start);
        return std::nullopt;
      }
    }
    return kGrazingShare;
  }

  // Whether the body as given holds each of the vertices only within a room wider than the linear
  // tolerance.
  bool AreHeldLoosely(const Ids& vertices) const {
    return std::ranges::all_of(vertices, [&](Id id) {
      const DraftVertex& vertex = draft_.Vertex(id);
      return vertex.heldWithin.value_or(vertex.tolerance) > kLinearTolerance;
    });
  }

  // A jump that was only too long counts towards giving up where the follow creeps: where it gets
  // no further on than the last such jump did. Where each gets further than the one before, the
  // trouble is only how far the solver reaches from a long way off, and the follow is getting on.
  void CountShortJump(double move) {
    if (move <= lastShortJump_)
      Require(++shortJumps_ <= kMaxShortJumps, GYX_ERROR_geometry_failed_c);
    lastShortJump_ = move;
  }

  // Whether one vertex alone is lost, with nothing else unsettled, no edge or band down to a
  // share of its length at which it is taken out, and none shrinking away: as where the faces at a
  // vertex part from the curve of a smooth edge that it is held on. There is nothing there for the
  // surgery to take out, and faces lift off only at pairs of vertices, so no moment of change lies
  // ahead to close in on, and halving on down to the last instant only spends the bound. Asked
  // only once the follow has closed in to a small share of the jump, since a jump that was only
  // too long looks the same from afar.
  bool IsLostAlone(const Probe& beyond) const {
    const Solution& solution = beyond.solution;
    if (!solution.crowded.empty() || !solution.torn.empty() || !solution.lostEdges.empty() ||
        std::ranges::any_of(solution.measures, &Measure::HasVanished)) {
      return false;
    }
    Ids lost = solution.lostVertices;
    std::erase(lost, kNone);
    if (lost.size() != 1 || !Vanishing(kGrazingShare).empty()) return false;
    return std::ranges::none_of(measures_, [&](const auto& entry) {
      const Measure& measure = entry.second;
      const Lineage& lineage =
          measure.isFace ? draft_.Face(measure.id).lineage : draft_.Edge(measure.id).lineage;
      return !lineage.dead && Halves(measure, beyond.time);
    });
  }

  // Whether all that the solver could not settle is vertices that crowd.
  static bool OnlyCrowds(const Solution& solution) {
    return !solution.crowded.empty() && solution.torn.empty() && solution.lostVertices.empty() &&
           solution.lostEdges.empty() &&
           std::ranges::none_of(solution.measures, &Measure::HasVanished);
  }

  // Whether what the solver could not find is lost while the faces round it are still within a
  // few tolerances of where they started, and nothing has been reshaped on the way: the draft as it
  // was then holds there about as well as any answer could, so no moment of change lies between
  // to be found, and closing in further only spends the bound. Only vertices and edges that are
  // lost count, with nothing vanishing or crowded.
  bool IsLostFromTheStart(const Probe& beyond) const {
    const Solution& solution = beyond.solution;
    if (reshaped_ || !solution.crowded.empty() || !solution.torn.empty() ||
        std::ranges::any_of(solution.measures, &Measure::HasVanished)) {
      return false;
    }
    Ids lost = solution.lostVertices;
    for (Id edge : solution.lostEdges)
      lost.insert(lost.end(), {draft_.Edge(edge).start, draft_.Edge(edge).end});
    std::erase(lost, kNone);
    return !lost.empty() && std::ranges::all_of(lost, [&](Id vertex) {
      const Vec3& position = draft_.Vertex(vertex).position;
      return std::ranges::all_of(draft_.FacesAt(vertex), [&](Id face) {
        const auto placed = beyond.placements.find(face);
        if (placed == beyond.placements.end()) return true;
        // From where the face started: vertices read from files may lie off it by more.
        const Surface& start = startSurfaces_.contains(face) ? startSurfaces_.at(face)
                                                             : draft_.Face(face).shape.surface;
        return std::abs(placed->second.shape.surface.SignedDistance(position) -
                        start.SignedDistance(position)) <= kStartingMove;
      });
    });
  }

  // Whether the faces at the vertex lie within the tolerance of where the change first places
  // them, an instant after the start, which may be a little off where the draft has them.
  bool IsStillAtTheStart(Id vertex, const Probe& beyond, const Placements& first) const {
    const Vec3& position = draft_.Vertex(vertex).position;
    return std::ranges::all_of(draft_.FacesAt(vertex), [&](Id face) {
      const auto placed = beyond.placements.find(face);
      if (placed == beyond.placements.end()) return true;
      const auto placedFirst = first.find(face);
      const Surface& start = placedFirst == first.end() ? draft_.Face(face).shape.surface
                                                        : placedFirst->second.shape.surface;
      return std::abs(placed->second.shape.surface.SignedDistance(position) -
                      start.SignedDistance(position)) <= kStillMove;
    });
  }

  // Whether the edges that have vanished did so before the follow moved at all, while the faces at
  // their ends are still within the tolerance of where the change first places them: faces as
  // they are placed, or as the file wrote its vertices, meet a little otherwise than the draft
  // has them, and where two meet at a small angle that slides the end of a short edge between
  // them past the other. No moment lies ahead at which they vanish, so they are measured here,
  // for the surgery to take them out where the follow stands.
  bool TakeAsGoneFromTheStart(const Probe& beyond) {
    if (reshaped_ || time_ > 0 ||
        std::ranges::none_of(beyond.solution.measures, &Measure::HasVanished)) {
      return false;
    }
    Placements first;
    try {
      first = SurfacesAt(kInstant);
    } catch (const Failure&) {
      return false;
    }
    std::vector<Measure> gone;
    for (const Measure& measure : beyond.solution.measures) {
      if (!measure.HasVanished()) continue;
      // An edge whose ends have passed each other by more than its length was found on another
      // branch of its faces' meeting, not shrunk away.
      if (measure.isFace || measure.after < -measure.before) return false;
      const DraftEdge& edge = draft_.Edge(measure.id);
      for (Id vertex : {edge.start, edge.end}) {
        if (vertex != kNone && !IsStillAtTheStart(vertex, beyond, first)) return false;
      }
      gone.push_back(measure);
    }
    for (const Measure& measure : gone) measures_[measure.id] = measure;
    return true;
  }

  // Whether each vertex that the solver could not find, carried on from where it is as it has been
  // moving, would leave the surface of one of its faces across a border before `beyond`, while
  // none of its edges shrinks fast enough to vanish first: a free-form surface that ends there, or
  // an extension of one that falls short. Only vertices are lost, with nothing vanishing or torn,
  // so no moment of change lies between, and closing in on the border only spends the bound. A
  // vertex of more edges, whose faces run off the border with theirs, has no common point there
  // either, and is among those that crowd.
  bool IsLostOffABorder(const Probe& beyond) const {
    const Solution& solution = beyond.solution;
    if (!solution.torn.empty() || !solution.lostEdges.empty() ||
        std::ranges::any_of(solution.measures, &Measure::HasVanished)) {
      return false;
    }
    Ids lost = solution.lostVertices;
    std::erase(lost, kNone);
    if (lost.empty()) return false;
    std::ranges::copy(solution.crowded, std::back_inserter(lost));
    return std::ranges::all_of(lost, [&](Id vertex) {
      const auto passed = passed_.find(vertex);
      if (passed == passed_.end() || passed->second.time >= time_) return false;
      const Vec3& position = draft_.Vertex(vertex).position;
      const Vec3 pace = (1 / (time_ - passed->second.time)) * (position - passed->second.position);
      const Vec3 onward = position + (beyond.time - time_) * pace;
      // An edge that shrinks away on the way would be a moment of change before the border.
      if (std::ranges::any_of(draft_.Vertex(vertex).edges,
                              [&](Id edge) { return IsShrinkingAway(edge, beyond.time); })) {
        return false;
      }
      return std::ranges::any_of(draft_.FacesAt(vertex), [&](Id face) {
        if (!options_.isExtended || !options_.isExtended(face)) return false;
        const auto placed = beyond.placements.find(face);
        const Surface& surface = placed == beyond.placements.end() ? draft_.Face(face).shape.surface
                                                                   : placed->second.shape.surface;
        return LeavesAcrossABorder(surface, onward);
      });
    });
  }

  // Whether each edge that the solver could not find, with nothing else unsettled, has lost it
  // because the crossing of its faces has run off a free-form surface across a border, as the
  // face on it grows out towards that border, which lies nearer the edge than the face's other
  // edges: the surface ends short of where the change takes the face across, as a corner round
  // that a file writes only a little taller than its face. From some moment on the edge is not
  // there, but nothing vanishes or meets on the way: no moment of change lies between to close in
  // on, and halving on towards it only spends the bound that a way of carrying the surface on
  // would need. An edge that moves in across its face may run into the face's other edges first,
  // as a hole that moves out through a side does.
  bool AreEdgesLostOffABorder(const Probe& beyond) const {
    const Solution& solution = beyond.solution;
    if (solution.lostEdges.empty() || !solution.crowded.empty() || !solution.torn.empty() ||
        !solution.lostVertices.empty() ||
        std::ranges::any_of(solution.measures, &Measure::HasVanished)) {
      return false;
    }
    return std::ranges::all_of(solution.lostEdges,
                               [&](Id edge) { return RunsOffABorder(edge, beyond); });
  }

  // Whether the edge, moved across onto the one face as `beyond` places it, would lie past a
  // border of the other face's free-form surface somewhere between its ends, where it moves out of
  // that face and the border is nearer it as it stands than any other edge of the face.
  bool RunsOffABorder(Id id, const Probe& beyond) const {
    constexpr double kSamples[] = {0.25, 0.5, 0.75};
    const DraftEdge& edge = draft_.Edge(id);
    if (edge.lineage.dead || edge.IsLaminar() || !edge.arc.curve) return false;
    const auto surfaceOf = [&](Id face) -> const Surface& {
      const auto placed = beyond.placements.find(face);
      return placed == beyond.placements.end() ? draft_.Face(face).shape.surface
                                               : placed->second.shape.surface;
    };
    for (const auto& [face, across] :
         {std::pair{edge.Left(), edge.Right()}, std::pair{edge.Right(), edge.Left()}}) {
      const Surface& surface = surfaceOf(face);
      if (surface.IsAnalytic()) continue;
      for (const double fraction : kSamples) {
        const Vec3 from = edge.arc.At(fraction);
        const Vec3 point = surfaceOf(across).Project(from).position;
        if (!LeavesAcrossABorder(surface, point)) continue;
        const double reach = Distance(from, surface.Project(point).position);
        if (MovesOutOf(face, id, fraction, point) && IsFartherFromOtherEdges(face, id, from, reach))
          return true;
      }
    }
    return false;
  }

  // Whether the point of the edge at the fraction, carried to `point`, leaves the face rather than
  // crossing it: the face lies to the left of its loop, seen from outside.
  bool MovesOutOf(Id face, Id id, double fraction, const Vec3& point) const {
    const DraftEdge& edge = draft_.Edge(id);
    const Vec3 from = edge.arc.At(fraction);
    for (const bool positive : {true, false}) {
      const Fin fin{id, positive};
      if (draft_.FaceOf(fin) != face) continue;
      const Vec3 ahead = (positive == edge.sense ? 1 : -1) *
                         edge.arc.curve.Tangent(edge.arc.range.At(fraction));
      return Determinant(NormalOf(draft_.Face(face).shape, from), ahead, point - from) < 0;
    }
    return false;
  }

  // Whether every edge of the face but `edge` lies farther than `reach` from the point.
  bool IsFartherFromOtherEdges(Id face, Id edge, const Vec3& point, double reach) const {
    return std::ranges::none_of(draft_.FinsOfFace(face), [&](Fin fin) {
      const Arc& arc = draft_.Edge(fin.edge).arc;
      return fin.edge != edge && arc.curve && arc.Project(point).distance <= reach;
    });
  }

  // Whether the edge, shrinking at the rate of the last jump, would lose half its length or more
  // by the time.
  bool IsShrinkingAway(Id edge, double time) const {
    const auto found = measures_.find(edge);
    return found != measures_.end() && !found->second.isFace && Halves(found->second, time);
  }

  // Whether the edge or band, shrinking at the rate of the last jump, would lose half its length
  // or more by the time.
  bool Halves(const Measure& measure, double time) const {
    if (time_ <= jumpStart_) return false;
    const double rate = (measure.after - measure.before) / (time_ - jumpStart_);
    return measure.after + rate * (time - time_) < measure.after / 2;
  }

  // Whether the point lies past a border of the free-form surface, beside it rather than over it.
  static bool LeavesAcrossABorder(const Surface& surface, const Vec3& point) {
    if (surface.IsAnalytic()) return false;
    const SurfaceFoot foot = surface.Project(point);
    const UVBox range = surface.Range();
    const UV periods = surface.Periods();
    bool onBorder = false;
    for (int i = 0; i < 2; ++i) {
      const double slack = 1e-9 * range[i].Length();
      onBorder =
          onBorder || (periods[i] == 0 && range[i].high < kUnboundedReach &&
                       (foot.uv[i] <= range[i].low + slack || foot.uv[i] >= range[i].high - slack));
    }
    return onBorder && Distance(point, foot.position) > kPastBorder;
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

  // Takes out what has vanished and moves on a little with it, or else does neither. Says in
  // `metWall` whether that was refused at a wall that has lost its thickness.
  bool Close(const std::vector<Measure>& vanished, Walls walls, bool* metWall = nullptr) {
    // The next move must reach past the moment at which they really vanish.
    leastOpening_ = kLeastOpening;
    for (const Measure& measure : vanished)
      leastOpening_ = std::max(leastOpening_, 20 * measure.after);
    collapsing_ = true;
    const auto collapse = [&](std::vector<Piece>& pieces) {
      try {
        return Collapse(draft_, vanished, walls, &pieces);
      } catch (const Failure& failure) {
        if (metWall && failure.code == GYX_ERROR_face_clash_c) *metWall = true;
        throw;
      }
    };
    const bool closed = !vanished.empty() && Reconnect([&] {
      std::vector<Piece> pieces;
      for (const Scar& scar : collapse(pieces)) ReverseStep(scar);
      for (const Piece& piece : pieces) Lead(piece.face, piece.from);
    });
    collapsing_ = false;
    return closed;
  }

  // Changes the topology and moves on a little with it, or else does neither.
  bool Reconnect(const std::function<void()>& surgery) {
    Draft before = draft_;
    const std::map<Id, Leader> leaders = leaders_;
    const bool crossed = crossed_;
    const bool reshaped = reshaped_;
    const std::vector<Sweep> crossingsAtEnd = crossingsAtEnd_;
    const std::map<Id, Passed> passed = passed_;
    try {
      surgery();
      if (Open(draft_.LooseVertices())) {
        reshaped_ = true;
        return true;
      }
    } catch (const Failure&) {
      // Not something that neighbours can settle among themselves.
      if (refused_) throw;
    }
    draft_ = std::move(before);
    leaders_ = leaders;
    crossed_ = crossed;
    reshaped_ = reshaped;
    crossingsAtEnd_ = crossingsAtEnd;
    passed_ = passed;
    return false;
  }

  // A piece of a face that a strip has parted goes on as the face goes.
  void Lead(Id piece, Id from) {
    leaders_[piece] = leaders_.contains(from) ? leaders_[from] : Leader{from};
    if (reached_.contains(from)) reached_[piece] = reached_[from];
  }

  // Gives a step that has become level its face back, unless it stays level. A step whose scar
  // no longer runs just where it closed cannot be given back its own bounds.
  void ReverseStep(const Scar& scar) {
    Require(scar.bounded, GYX_ERROR_geometry_failed_c);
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

  // Moves on a little, splitting the vertices that need it. Faces that the change takes each its
  // own way, as a face that turns and a neighbour that slides, may touch where the change starts
  // and where it ends, but part on the way: the smooth edge between them is torn at every stop
  // between, however near, and the follower could only creep on. Once a stop tears one, the
  // vertices are split where the change is going; should that fail, the nearer stops are tried on.
  // So they are once a stop splits a vertex whose corners still come together there: where two
  // pairs of faces that meet smoothly cross, as a chamfer and the strip bent to follow it beside a
  // round and its wall, the corners part as slowly as those faces, and the follower would creep.
  // `tried`, where given, is a look already taken with the draft as it is.
  bool Open(const Ids& vertices, const Probe* tried = nullptr) {
    const double usual = OpeningTime(vertices);
    double last = -1;
    bool goalTried = false;
    for (double scale : {1.0, 1.0 / 30, kNearestOpening, 30.0, 1e3}) {
      const double time = usual * scale < goal_ - time_ ? time_ + usual * scale : goal_;
      if (std::exchange(last, time) == time || (time == goal_ && goalTried)) continue;
      goalTried = goalTried || time == goal_;
      bool partsLater = false;
      if (OpenAt(time, partsLater, tried)) return true;
      if (partsLater && !std::exchange(goalTried, true) && OpenAt(goal_, partsLater, tried)) {
        return true;
      }
    }
    return false;
  }

  // Moves on to the time, splitting the vertices that crowd there, or else leaves the draft as it
  // was and says whether a smooth edge is torn there, or a split left a vertex crowded. Splits made
  // at the goal may be taken with a stop short of it. A look already taken at that time with the
  // draft as it is, where given, is not taken again: the solve would be the same.
  bool OpenAt(double time, bool& partsLater, const Probe* tried = nullptr) {
    Probe probe = tried && tried->time == time ? *tried : Try(time);
    if (Accept(probe)) return true;
    failedOpenings_.push_back(time);
    partsLater = !probe.solution.torn.empty();
    if (probe.solution.crowded.empty()) return false;

    Draft before = draft_;
    const bool reshaped = reshaped_;
    // A corner that a split runs along a spoke leaves the vertex at the spoke's far end crowded.
    bool ran = false;
    for (int round = 0; round < kMaxRunSplits && SplitCrowded(probe, ran); ++round) {
      probe.solution = Solve(draft_, probe.placements, DemandsAt(time), Spending());
      KeepStripsThatCloseAtTheEnd(probe);
      if (Accept(probe) || (time == goal_ && AcceptShortOfVanishing(probe))) return true;
      partsLater = !probe.solution.torn.empty() || !probe.solution.crowded.empty();
      if (!ran || probe.solution.crowded.empty()) break;
    }
    // Splits taken back leave the topology as it was.
    draft_ = std::move(before);
    reshaped_ = reshaped;
    return false;
  }

  // Takes splits made where the change is going, which hold there, with a stop short of what
  // vanishes before it: an edge or a face elsewhere that has turned round by then. Corners that
  // part as slowly as two pairs of faces that meet smoothly can be split nowhere nearer, yet the
  // way there is still to be played, with the topology that they give. The stop is halfway to the
  // moment at which the first of those reaches its last length, as the lengths shrink linearly.
  bool AcceptShortOfVanishing(const Probe& atGoal) {
    if (!atGoal.solution.IsComplete()) return false;
    double fraction = 1;
    for (const Measure& measure : atGoal.solution.measures) {
      if (!measure.HasVanished() || measure.before <= measure.after) continue;
      fraction = std::min(
          fraction, (measure.before - LastLength(measure)) / (measure.before - measure.after));
    }
    if (fraction <= 0 || fraction >= 1) return false;
    Probe nearer = Try(Interval{time_, atGoal.time}.At(fraction / 2));
    return Accept(nearer);
  }

  // Says in `ran` whether a split ran a corner along a spoke.
  bool SplitCrowded(const Probe& probe, bool& ran) {
    RequireUncrossed();
    Solver solver(draft_, probe.placements, DemandsAt(probe.time), Spending());
    // Where the change is going, to tell apart ways of splitting that look alike where it is. At
    // the goal itself that is as far on past it as the follow stands short of it: where faces come
    // to meet at one point just as the change ends, as a strip that closes up exactly there, the
    // corners of the right way may lie on faces that only touch at the end, and the ways tie on
    // faults there; a little further on, those faces have parted as they do past the end.
    const double aheadTime = probe.time < goal_ ? goal_ : 2 * goal_ - time_;
    std::optional<Placements> there;
    if (probe.time < aheadTime) {
      try {
        there = FromDraft(SurfacesAt(aheadTime));
      } catch (const Failure&) {
      }
    }
    std::optional<Solver> ahead;
    if (there) ahead.emplace(draft_, *there, DemandsAt(aheadTime), Spending());
    const CornerRuns runs = collapsing_ ? CornerRuns::kWhereAnEdgeHasGone : CornerRuns::kNever;
    // A corner runs on to the vertex at the far end of a spoke, which must be split by no other
    // way: the rings of the others are planned on the draft as it is. So it runs on to no vertex
    // that crowds too, unless the vertex has no other way to part, not even as a pinch: then the
    // vertex at the far end waits for the next round, to be split with its ring as the run leaves
    // it, as where a round's edge on a wall comes to lie all along the wall's edge with another
    // face at once, and both ends of that edge crowd.
    const std::set<Id> crowded(probe.solution.crowded.begin(), probe.solution.crowded.end());
    std::set<Id> taken;  // Split or pinched this round, or the far end of a run.
    std::vector<VertexSplit> chosen;
    std::vector<std::pair<Fin, Fin>> pinches;
    for (Id vertex : probe.solution.crowded) {
      if (taken.contains(vertex)) continue;
      std::vector<VertexSplit> splits =
          PlanSplits(solver, vertex, options_.grow, options_.work, ahead ? &*ahead : nullptr, runs);
      std::erase_if(splits, [&](const VertexSplit& split) {
        return std::ranges::any_of(FarEndsOfRuns(split, vertex),
                                   [&](Id far) { return taken.contains(far); });
      });
      const auto ontoCrowded = [&](const VertexSplit& split) {
        return std::ranges::any_of(FarEndsOfRuns(split, vertex),
                                   [&](Id far) { return crowded.contains(far); });
      };
      taken.insert(vertex);
      if (const auto free = std::ranges::find_if_not(splits, ontoCrowded); free != splits.end()) {
        chosen.push_back(std::move(*free));
      } else if (const std::optional<std::pair<Fin, Fin>> pinch = PinchAt(vertex)) {
        pinches.push_back(*pinch);
        continue;
      } else if (!splits.empty()) {
        chosen.push_back(std::move(splits.front()));
      } else {
        return false;
      }
      for (Id far : FarEndsOfRuns(chosen.back(), vertex)) taken.insert(far);
    }
    ran = std::ranges::any_of(chosen, [](const VertexSplit& split) {
      return std::ranges::any_of(
          split.corners, [](const VertexSplit::Corner& corner) { return corner.along != kNone; });
    });
    const NearCorners near = probe.time == 1 ? NearCorners::kLoose : NearCorners::kJoined;
    for (const VertexSplit& split : chosen) ApplySplit(split, draft_, near);
    // All are parted before any is tidied: tidying joins edges, and one may run between pinches.
    Ids parted;
    for (const auto& [from, to] : pinches) {
      parted.push_back(draft_.Start(from));
      parted.push_back(PartVertex(draft_, from, to));
    }
    for (Id vertex : parted) TidyVertex(draft_, vertex);
    reshaped_ = true;
    // Not even on a loop that an edge passed over just before the splits were called for, unless
    // the splits or what came before them took that crossing away.
    refused_ = AnyStands(crossingsAtEnd_);
    Require(!refused_, GYX_ERROR_geometry_failed_c);
    return true;
  }

  // Where one face comes to a vertex twice, as a plane does where a boss on it touches its edge at
  // a point, the vertex is a pinch of that face. Once the faces round it part so that no way of
  // splitting it is left, the face passes between them: the vertex parts into two with no edge
  // between, each with the face's sides that it had, and vertices left between two edges of the
  // same two faces are taken out. Answers two fins from the vertex with that face on their left
  // and other faces between them both ways round.
  std::optional<std::pair<Fin, Fin>> PinchAt(Id vertex) const {
    const Fins ring = draft_.FinsFrom(vertex);
    const int size = static_cast<int>(ring.size());
    for (int i = 0; i < size; ++i) {
      for (int j = i + 2; j < size; ++j) {
        if (i == 0 && j == size - 1) continue;
        if (draft_.FaceOf(ring[i]) == draft_.FaceOf(ring[j])) return std::pair(ring[i], ring[j]);
      }
    }
    return std::nullopt;
  }

  // The vertices on to which the split runs corners of the vertex along spokes.
  Ids FarEndsOfRuns(const VertexSplit& split, Id vertex) const {
    Ids ends;
    for (const VertexSplit::Corner& corner : split.corners) {
      if (corner.along == kNone) continue;
      const DraftEdge& spoke = draft_.Edge(corner.along);
      ends.push_back(spoke.start == vertex ? spoke.end : spoke.start);
    }
    return ends;
  }

  // A loop that an edge has passed over is left crossed, as a face that passes through a wall is,
  // for the check and the repair of clashes to sort out. But no vertex may be split on it: the
  // split is planned round faces that are not where the loop says, and the repair then keeps
  // material on the wrong side of them. What the loop needs where the edge reaches the vertex, its
  // face parted there, is not made here, so the follow fails instead.
  void RequireUncrossed() {
    refused_ = crossed_;
    Require(!crossed_, GYX_ERROR_geometry_failed_c);
  }

  // Goes to the end with the topology as it is, whatever has turned round, and there takes out the
  // edges that close up after what it runs past.
  void Overrun() {
    const Probe last = atEnd_ ? std::move(*atEnd_) : Try(1);
    Require(CanOverrun(last, runPast_), GYX_ERROR_geometry_failed_c);
    Apply(last.solution, last.placements, draft_);
    std::vector<Measure> closed;
    std::ranges::copy_if(
        last.solution.measures, std::back_inserter(closed),
        [&](const Measure& measure) { return ClosesUpAfter(last, runPast_, measure); });
    if (closed.empty()) return;
    Collapse(draft_, closed, Walls::kRefuse);
    const Solution settled = Solve(draft_, {}, {}, Spending());
    Require(settled.IsComplete(), GYX_ERROR_geometry_failed_c);
    Apply(settled, {}, draft_);
  }

  // Where a vertex was, and when.
  struct Passed {
    double time = 0;
    Vec3 position;
  };

  Draft& draft_;
  const Path& path_;
  const FollowOptions& options_;
  double time_ = 0;
  int jumps_ = 0;         // Taken so far.
  double jumpStart_ = 0;  // Where the last jump to `time_` began.
  double goal_ = 1;
  double leastOpening_ = kLeastOpening;
  Placements reached_;              // At `time_`, from the start.
  std::map<Id, Measure> measures_;  // The latest of each.
  std::map<Id, double> greatest_;
  std::map<Id, Leader> leaders_;
  int shortJumps_ = 0;
  double lastShortJump_ = kInfinity;  // How far on the last of them got.
  bool crossed_ = false;  // Since an edge passed over a vertex of its own loop.
  // Only just before the end of the last jump, which may be the overshoot past the moment that
  // the jump closed in on: the surgery for that moment, when it comes next, may well take the
  // crossing away. Whether it has is seen before the follower moves on or builds on the loop.
  std::vector<Sweep> crossingsAtEnd_;
  bool refused_ = false;  // Because of that: no other way on is to be tried.
  bool collapsing_ = false;  // While the vertices left where edges have shrunk away are split.
  bool reshaped_ = false;                // The topology has changed since the start.
  std::map<Id, Surface> startSurfaces_;  // Of the faces that change, as the draft first had them.
  std::map<Id, Passed> passed_;  // Of each vertex, before the last jump that moved it.
  std::vector<double> failedOpenings_;  // The stops that failed to open since `time_` was reached.
  std::vector<Measure> runPast_;  // What vanishes where the follow leaves the topology as it is.
  // The look at the end that the last step took, once it could not get on: the draft is still as
  // it was then.
  std::optional<Probe> atEnd_;
};

}  // namespace

void FollowWork::RequireWorkLeft() const {
  Require(solves <= kMaxSolves &&
              SplineSurfacePointsEvaluated() - splinePointsAtStart <= kMaxSplinePoints &&
              IntersectionCurvePointsEvaluated() - intersectionPointsAtStart <=
                  kMaxIntersectionPoints,
          GYX_ERROR_search_bound_c);
}

std::uint64_t SweepPairsLookedAt() { return sweepPairsLookedAt; }

void Follow(Draft& draft, const Path& path, const FollowOptions& options) {
  Follower(draft, path, options).Run();
}

}  // namespace gyx
