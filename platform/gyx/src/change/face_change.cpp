// The face change from call to commit. Each body is changed on a draft of its own: its faces get
// their surfaces from the plan, the follower finds the edges and vertices, flush neighbours are
// merged, and the result is checked and written.

#include "change/face_change.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "change/bend.h"
#include "change/contact.h"
#include "change/corner_patch.h"
#include "change/extension.h"
#include "change/follower.h"
#include "change/merge.h"
#include "change/patch.h"
#include "change/step_faces.h"
#include "change/surface_plan.h"
#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/geom/work.h"
#include "draft/conclude.h"
#include "graft/attempts.h"
#include "stored/items.h"
#include "stored/measures.h"
#include "stored/upkeep.h"

namespace gyx {
namespace {

// What the call asks of one body.
struct BodyChange {
  Tag body = SLB_null_tag;
  Tags faces;  // Those that get a surface.
  Tags named;  // Those and the others that are listed.
  Demands demands;
};

// One way of going about it. The later ones are for when the first fails.
struct Method {
  double extension = 0;
  Carry carry = Carry::kStraight;
  Around around = Around::kTouching;
  int steps = 1;
  bool bends = false;  // Free-form neighbours bend to keep meeting the changed faces smoothly.
};

constexpr Method kPlainMethod;
// Neighbours carried on as their end spans run, true to their bend: where that gets through, the
// faces meet them where the file's surfaces would have gone on. Straight, they stay tame where a
// span turns or slows, and reach further.
constexpr Method kTrueToTheBendMethod{.extension = 0.25, .carry = Carry::kAsItRunsThenStraight};
constexpr Method kExtendingMethods[] = {{.extension = 0.25}, {.extension = 1.5}};
constexpr Method kCarefulMethod{.steps = 8};
// Neighbours carried on as they run rather than straight, where straight parts them from the faces
// that they met smoothly: a spline of revolution beside the round faces about its axis. They
// reach as far as the straight ones do, where their weights allow.
constexpr Method kAsItRunsMethod{.extension = 1.5, .carry = Carry::kAsItRuns};
// For a change that parts a face from a free-form neighbour that it met smoothly, and so would tear
// their edge, or that would run a grazing corner across it: the neighbour's shape changes, so they
// are the last resort. The others carry the bent neighbours on past their borders, where the
// faces at their sides no longer meet them within them: a strip narrower than the motion, as
// fitted chamfers are, is met there by up to about its width.
constexpr Method kBendingMethods[] = {
    {.bends = true}, {.extension = 0.25, .bends = true}, {.extension = 1.5, .bends = true}};
// For a change that takes a neighbour away from between a changed face and a face beyond it,
// which the changed face then meets past that face's border. Tried after all the others: carrying
// more faces on makes every solve among them dearer, and would change how those others go.
constexpr Method kReachingMethods[] = {{.extension = 0.25, .around = Around::kBeyondNeighbours},
                                       {.extension = 1.5, .around = Around::kBeyondNeighbours}};

// Each method tried with no draft in hand follows within a bound of its own, and all those tried
// on one body within so many such bounds together: a change that one way of going about it cannot
// get through may spend twice as much again on the others, and no more.
constexpr int kMethodBoundsForABody = 3;

struct Attempt {
  Draft draft;
  Extensions extensions;
  Verdict verdict;
  Tags bent;  // Faces without a change whose surfaces the attempt may have moved or bent.
};

void RequireOptions(const GYX_FACE_change_o_s& options) {
  RequireToken(options.check_clash, GYX_check_clash_no_c, GYX_check_clash_yes_c);
  RequireToken(options.grow, GYX_grow_auto_c, GYX_grow_fail_c);
  RequireToken(options.distant_clash, GYX_distant_clash_fail_c, GYX_distant_clash_repair_c);
  RequireToken(options.self_intersection, GYX_self_intersection_fail_c,
               GYX_self_intersection_allow_c);
}

// Such edges have branches that lie close together, which a long jump may mistake.
bool HasTwistedEdges(const Draft& draft) {
  return std::ranges::any_of(draft.ChangedEdges(), [&](Id id) {
    const DraftEdge& edge = draft.Edge(id);
    return !edge.lineage.dead && edge.arc.curve.Kind() > CurveKind::kCircle;
  });
}

// A round whose under has vanished on the way and which has come to meet, smoothly along the line
// that the under shrank to, a round beyond it: the round then rolls on that one.
struct RollOn {
  Tag round = SLB_null_tag;
  Tag gone = SLB_null_tag;
  Tag onto = SLB_null_tag;
  bool behind = true;

  bool operator==(const RollOn&) const = default;
};

// The round that `round` meets smoothly in the draft and that stood beside `gone` in the model, if
// there is just one. It must keep its own surface, so that no two rounds wait on each other.
std::optional<RollOn> RollOnFor(const Draft& draft, const SurfacePlan& plan, Tag round, Tag gone,
                                const Tags& unders) {
  const Tags besideGone = NeighboursOf(gone);
  std::optional<RollOn> found;
  for (Fin fin : draft.FinsOfFace(round)) {
    const Id other = draft.FaceOf(fin.Mate());
    if (!IsInModel(other) || std::ranges::count(unders, other) || plan.ChangeOf(other) ||
        draft.Face(other).lineage.dead || !std::ranges::count(besideGone, other) ||
        !BallRadiusOf(draft.Face(other).shape.surface) || !IsSmooth(draft, draft.Edge(fin.edge))) {
      continue;
    }
    if (found && found->onto != other) return std::nullopt;
    const std::optional<Tube> tube = TubeOf(draft.Face(round).shape.surface);
    if (!tube) return std::nullopt;
    const Vec3 centre = tube->CentreNear(draft.Edge(fin.edge).PointAt(0.5));
    found = RollOn{round, gone, other, draft.Face(other).shape.Project(centre).distance < 0};
  }
  return found;
}

// Of the changing rounds, those that roll on from here on a round that they have come to meet
// where an under of theirs vanished, as the underside of an overhang does between a round and a
// hollow round when the wall above moves in. An under merged into a neighbour lives on in it.
std::vector<RollOn> RoundsThatRollOn(const Draft& draft, const SurfacePlan& plan, SLB_tags faces) {
  std::vector<RollOn> rolls;
  for (Tag round : faces) {
    const Tags unders = plan.UndersOfRound(round);
    if (unders.empty() || draft.Face(round).lineage.dead) continue;
    for (Tag gone : unders) {
      const Lineage& lineage = draft.Face(gone).lineage;
      if (!lineage.dead || lineage.heir != kNone) continue;
      if (const std::optional<RollOn> roll = RollOnFor(draft, plan, round, gone, unders)) {
        rolls.push_back(*roll);
      }
    }
  }
  return rolls;
}

bool RollsPastItsUnders(const Placements& placements) {
  return std::ranges::any_of(placements,
                             [](const auto& entry) { return entry.second.rollsPastItsUnders; });
}

// Along the normals that the edge's face has before the change.
Surface RuledFrom(const Curve& curve, Tag edge) {
  Arc arc = Arc::Whole(curve);
  if (curve.As<Line>()) {
    const Arc old = ArcOfEdge(edge);
    const double middle = curve.Project(old.At(0.5)).parameter, reach = RoughLength(old) / 2;
    arc.range = {middle - reach, middle + reach};
  }
  const std::optional<Surface> ruled = RuledAlongNormals(arc, SurfaceOf(FacesOf(edge).front()));
  Require(ruled.has_value(), GYX_ERROR_geometry_failed_c);
  return *ruled;
}

class FaceChanger {
 public:
  FaceChanger(Editor& editor, double tolerance, const GYX_FACE_change_o_s& options)
      : editor_(editor), tolerance_(tolerance), options_(options) {}

  void Add(Tag face, const GYX_FACE_change_s& change) {
    BodyChange& work = WorkOn(face);
    work.named.push_back(face);
    if (change.Type() == GYX_change_none_c) return;
    work.faces.push_back(face);
    plan_.Add(face, change);
  }

  void Run() {
    ReadDemands();
    for (BodyChange& work : bodies_) plan_.At(work.faces, 1);
    Tags changed;
    for (BodyChange& work : bodies_) {
      const Tags bent = ChangeBody(work);
      changed.insert(changed.end(), work.named.begin(), work.named.end());
      changed.insert(changed.end(), bent.begin(), bent.end());
    }
    Remeasure(editor_, changed);
    for (Tag body : shrunk_) DeleteLapsedItems(editor_, body);
    for (const Extensions& extensions : extensions_) extensions.Report();
  }

 private:
  BodyChange& WorkOn(Tag entity) {
    const Tag body = BodyOf(entity);
    const auto found = std::ranges::find(bodies_, body, &BodyChange::body);
    if (found != bodies_.end()) return *found;
    UnpackConstructions(editor_, body);
    return bodies_.emplace_back(body);
  }

  // ---- Geometry that the caller has chosen ----

  double ToleranceOr(double own) const {
    Require(own >= 0 && std::isfinite(own), GYX_ERROR_bad_tolerance_c);
    return std::max(own > 0 ? own : tolerance_, kLinearTolerance);
  }

  Demands::Edge ReadEdgeDemand(Tag edge, const GYX_edge_change_s& change) {
    Require(!FacesOf(edge).empty(), GYX_ERROR_bad_boundary_c);
    RequireToken(change.method, GYX_edge_method_entity_c, GYX_edge_method_projected_c);
    RequireToken(change.use, GYX_edge_use_attempt_c, GYX_edge_use_existing_c);
    const Transform transform = change.transform ? TransformOf(change.transform) : Transform{};
    Demands::Edge demand{.use = change.use, .tolerance = ToleranceOr(change.tolerance)};

    if (IsA(change.entity, SLB_CLASS_face) || IsA(change.entity, SLB_CLASS_surf)) {
      const OrientedSurface shape = plan_.FinalShape(change.entity);
      const auto cutter =
          OrientedSurface{shape.surface.Transformed(transform), shape.sense}.Offset(change.offset);
      Require(cutter.has_value(), GYX_ERROR_offset_failed_c);
      demand.cutter = cutter->surface;
      return demand;
    }
    const bool keepsCurve = change.entity == SLB_null_tag || change.entity == GeometryOf(edge);
    if (!keepsCurve) RequireA(change.entity, SLB_CLASS_curve);
    demand.curve = CurveOf(keepsCurve ? edge : change.entity);
    if (change.transform) demand.curve = demand.curve.Transformed(transform);

    if (change.method == GYX_edge_method_swept_c) {
      const auto swept = Sweep(demand.curve, ReadDirection(change.direction));
      Require(swept.has_value(), GYX_ERROR_bad_value_c);
      demand.cutter = swept->surface;
    } else if (change.method == GYX_edge_method_ruled_c && plan_.ChangeOf(FacesOf(edge).front())) {
      demand.cutter = RuledFrom(demand.curve, edge);
    } else if (change.method != GYX_edge_method_entity_c) {
      // On a face that stays, ruling and projecting are the same.
      demand.projected = true;
    } else if (keepsCurve) {
      demand.sense = GetEdge(edge).sense;
    } else if (change.edges.size() == 1 && !demand.curve.As<Line>()) {
      // A line's direction follows from the vertices, and each edge of a chain has its own.
      demand.sense = !change.reversed;
    }
    return demand;
  }

  void ReadDemands() {
    for (const GYX_edge_change_s& change : options_.edge_changes) {
      RequireAll(change.edges, SLB_CLASS_edge);
      for (Tag edge : change.edges)
        WorkOn(edge).demands.edges.try_emplace(edge, ReadEdgeDemand(edge, change));
    }
    for (const GYX_vertex_change_s& change : options_.vertex_changes) {
      RequireA(change.vertex, SLB_CLASS_vertex);
      WorkOn(change.vertex).demands.vertices[change.vertex] = {ReadVector(change.position),
                                                               ToleranceOr(change.tolerance)};
    }
    for (const auto& [helps, entityClass] : {std::pair{&options_.edge_help, SLB_CLASS_edge},
                                             std::pair{&options_.vertex_help, SLB_CLASS_vertex}}) {
      for (const GYX_help_s& help : *helps) {
        RequireA(help.topology, entityClass);
        WorkOn(help.topology).demands.help[help.topology] = ReadVector(help.point);
      }
    }
  }

  // ---- One body ----

  GYX_replace_merge ReplaceMergeOf(Id face) const {
    const GYX_FACE_change_s* change = plan_.ChangeOf(face);
    const auto* replace = change ? change->As<GYX_FACE_change_replace_s>() : nullptr;
    return replace ? replace->options.merge : GYX_replace_merge_no_c;
  }

  bool WantsMerge(const Draft& draft, Id edge) const {
    const Id left = draft.Edge(edge).Left(), right = draft.Edge(edge).Right();
    const auto [least, most] = std::minmax({ReplaceMergeOf(left), ReplaceMergeOf(right)});
    if (least >= GYX_replace_merge_in_c || most == GYX_replace_merge_out_c) return true;
    const auto isStep = [&](Id face) { return draft.Face(face).lineage.madeFrom != kNone; };
    // A step that lies in its neighbour is there because it was asked for.
    return options_.merge_faces && isStep(left) == isStep(right) && !WasFlush(draft, edge);
  }

  // Neighbours that the kernel cannot tell from a changed plane go with it, unless its record asks
  // for steps, which are then what parts them. A face named in the call, or whose surface another's
  // is made from, keeps its own, and so does one that a stored item holds, such as a feature or a
  // plate: its item would change without the caller's word.
  void MergeNeighboursInOnePlane(Draft& draft, const BodyChange& work) {
    Tags planes = work.faces;
    std::erase_if(planes, [&](Tag face) { return AllowsSteps(*plan_.ChangeOf(face)); });
    const auto mayMerge = [&](Id face) {
      return !std::ranges::count(work.named, face) && !plan_.IsUnderOfAny(face) &&
             ItemsOn(face).empty();
    };
    gyx::MergeNeighboursInOnePlane(
        draft, planes, [&](Tag face) { return plan_.FinalShape(face); }, mayMerge);
  }

  CheckOptions ChecksWanted() const {
    return {.distantClashes = options_.check_clash == GYX_check_clash_yes_c};
  }

  // What the methods tried on the body in hand have done: their solves, and the points the kernel
  // evaluated meanwhile, the checks and the looks a follow leaves uncharged among them.
  struct Work {
    int solves = 0;
    std::uint64_t splinePoints = 0;
    std::uint64_t intersectionPoints = 0;

    bool IsWithin(int bounds) const {
      return solves <= bounds * FollowWork::kMaxSolves &&
             splinePoints <= bounds * FollowWork::kMaxSplinePoints &&
             intersectionPoints <= bounds * FollowWork::kMaxIntersectionPoints;
    }
  };

  // What the counters of the kernel and of a follow stand at.
  struct Counters {
    int solves = 0;
    std::uint64_t splinePoints = SplineSurfacePointsEvaluated();
    std::uint64_t intersectionPoints = IntersectionCurvePointsEvaluated();

    Work Since(const Counters& start) const {
      return {solves - start.solves, splinePoints - start.splinePoints,
              intersectionPoints - start.intersectionPoints};
    }
  };

  static Work Sum(const Work& a, const Work& b) {
    return {a.solves + b.solves, a.splinePoints + b.splinePoints,
            a.intersectionPoints + b.intersectionPoints};
  }

  // A follow's bound: its own, or what is left of so many bounds once the work done so far is
  // counted, where that is less. Points are counted modulo 2^64, as the follower takes them, so
  // that they may be counted from before the first.
  FollowWork BoundLeft(int bounds) const {
    const auto done = [bounds](auto most, auto spent) {
      const decltype(most) forTheBody = bounds * most;
      return most - std::min(most, forTheBody > spent ? forTheBody - spent : decltype(most){0});
    };
    const Work& spent = spent_.done;
    FollowWork bound;
    bound.solves = done(FollowWork::kMaxSolves, spent.solves);
    bound.splinePointsAtStart -= done(FollowWork::kMaxSplinePoints, spent.splinePoints);
    bound.intersectionPointsAtStart -=
        done(FollowWork::kMaxIntersectionPoints, spent.intersectionPoints);
    return bound;
  }

  // Checks the draft within the bound of a check.
  Verdict CheckWithin(const Draft& draft) const {
    const WorkLimit limit(CheckWork::kMaxSplinePoints, CheckWork::kMaxIntersectionPoints);
    std::optional<Verdict> verdict;
    try {
      verdict = Check(draft, ChecksWanted());
    } catch (const WorkSpent&) {
    }
    Require(verdict && !limit.IsSpent(), GYX_ERROR_search_bound_c);
    return std::move(*verdict);
  }

  // Runs the method within the bound, and its check within a bound of its own, and counts what
  // they do. None when it finds no geometry, has nothing to add, or runs out of either bound,
  // which `stopped` then tells.
  std::optional<Attempt> Run(const BodyChange& work, const Method& method, FollowWork bound,
                             bool& stopped) {
    const Counters start{.solves = bound.solves};
    followed_ = start;
    stopped = false;
    std::optional<Attempt> attempt = TryWithin(work, method, bound, stopped);
    spent_.reached = bound.reached;
    const Counters end{.solves = bound.solves};
    const bool isLater = spent_.tried++ > 0;
    const Work beforeIt = spent_.done;
    spent_.done = Sum(beforeIt, end.Since(start));
    if (stopped) {
      spent_.ranOut = true;
      spent_.heldToOne |= !bound.moved;
    }
    // A later method's draft whose faces clash is taken only where the methods' work up to its
    // end lies within the one bound: it is to be cut into shape by the repair of clashes, which
    // is no way to settle a change that all the methods together could not get through.
    if (attempt && isLater && !attempt->verdict.IsSound() &&
        !Sum(beforeIt, followed_.Since(start)).IsWithin(1)) {
      attempt.reset();
    }
    return attempt;
  }

  // Tried with no draft in hand: within a bound of its own, unless one method has been stopped
  // by its bound before its follow took a single step, when it has only what is left of one.
  std::optional<Attempt> Try(const BodyChange& work, const Method& method) {
    const int bounds = spent_.heldToOne ? 1 : kMethodBoundsForABody;
    if (!spent_.done.IsWithin(bounds)) return std::nullopt;
    bool stopped = false;
    return Run(work, method, BoundLeft(bounds), stopped);
  }

  // Neighbours carried true to their bend are tried within what is left of the one bound, and only
  // a sound draft on them is taken. Where there is none the attempt is forgotten, its work with it,
  // and the straight carries and the rest go as they would without it: it costs no change that
  // they get through, at most that bound.
  std::optional<Attempt> TryTrueToTheBend(const BodyChange& work) {
    if (!spent_.done.IsWithin(1)) return std::nullopt;
    const Spent before = spent_;
    bool stopped = false;
    std::optional<Attempt> attempt = Run(work, kTrueToTheBendMethod, BoundLeft(1), stopped);
    if (attempt && attempt->verdict.IsSound()) return attempt;
    spent_ = before;
    return std::nullopt;
  }

  // Tried to settle a doubt about the draft in hand: within what is left of the one bound, as
  // every method once was. One that runs out of it leaves the doubt, and the change fails at
  // its bound. But steps only part a follow from the plain one once the first of them ends: where
  // the plain follow found no way on before that, the follow in steps goes the same way to the
  // same end, and one stopped no further on than that end could have got no draft with more work.
  // Its stop is then taken as the failure that it would have come to, and the draft in hand stands.
  std::optional<Attempt> TrySettling(const BodyChange& work, const Method& method,
                                     std::optional<double> plainEnd) {
    Require(spent_.done.IsWithin(1), GYX_ERROR_search_bound_c);
    bool stopped = false;
    std::optional<Attempt> attempt = Run(work, method, BoundLeft(1), stopped);
    const bool goesThePlainWay =
        plainEnd && *plainEnd < 1.0 / method.steps && spent_.reached <= *plainEnd;
    Require(!stopped || goesThePlainWay, GYX_ERROR_search_bound_c);
    return attempt;
  }

  std::optional<Attempt> TryWithin(const BodyChange& work, const Method& method, FollowWork& bound,
                                   bool& stopped) {
    Attempt attempt{Draft(work.body), Extensions(method.extension, method.carry, method.around)};
    auto& [draft, extensions, verdict, bent] = attempt;
    if (options_.merge_faces) MergeNeighboursInOnePlane(draft, work);
    const std::optional<Bends> bends =
        method.bends ? std::optional(Bends(draft, work.faces, plan_.At(work.faces, 1)))
                     : std::nullopt;
    if (bends && bends->IsEmpty()) return std::nullopt;
    const CornerPatches patches(draft, work.faces, plan_);
    bent = patches.Faces();
    if (bends) std::ranges::copy(bends->Faces(), std::back_inserter(bent));
    // Rounds may come to roll on other faces in this follow alone: its plan is then its own, made
    // again from the call's whenever what rolls on what changes, as where an under comes back.
    std::optional<SurfacePlan> rolled;
    std::vector<RollOn> rolling;
    const auto planOfFollow = [&]() -> SurfacePlan& { return rolled ? *rolled : plan_; };
    const Path path = [&](double time) {
      if (std::vector<RollOn> rolls = RoundsThatRollOn(draft, plan_, work.faces);
          rolls != rolling) {
        rolling = std::move(rolls);
        rolled.reset();
        if (!rolling.empty()) rolled = plan_;
        for (const RollOn& roll : rolling) {
          rolled->RollOnto(roll.round, roll.gone, roll.onto, roll.behind);
        }
      }
      Placements placements = planOfFollow().At(work.faces, time);
      patches.Place(placements);
      // A bent surface is carried on past its borders as a new one is.
      if (bends) bends->Bend(placements);
      extensions.Extend(placements);
      return placements;
    };
    if (method.extension > 0) {
      Placements last = plan_.At(work.faces, 1);
      const bool extendsOwn = extensions.Extend(last);
      if (!extensions.ExtendAround(draft, work.faces) && !extendsOwn) return std::nullopt;
    }
    try {
      InsertStepFaces(draft, work.faces, plan_);
      const auto isExtended = [&](Id face) { return extensions.Has(face); };
      Follow(draft, path, {work.demands, options_.grow, method.steps, &bound, isExtended});
      patches.RequireSmoothWhereTheyWere(draft);
      // Bends are there to keep the moved faces meeting their neighbours: a follow in which one of
      // those faces is run over, as by an unbent neighbour carried on past its border, is no way.
      Require(!bends || std::ranges::none_of(
                            work.faces, [&](Tag face) { return draft.Face(face).lineage.dead; }),
              GYX_ERROR_geometry_failed_c);
      extensions.KeepNeeded(draft);
      MergeFlushFaces(draft, [&](Id edge) { return WantsMerge(draft, edge); });
      followed_ = {.solves = bound.solves};
      verdict = CheckWithin(draft);
      // Such a blend stands on a guess at how the file's surface goes on: faces that then clash
      // give no ground for cutting them into shape.
      Require(verdict.IsSound() || !RollsPastItsUnders(planOfFollow().At(work.faces, 1)),
              GYX_ERROR_geometry_failed_c);
    } catch (const Failure& failure) {
      if (failure.code == GYX_ERROR_search_bound_c) {
        stopped = true;
      } else if (failure.code != GYX_ERROR_geometry_failed_c) {
        throw;
      }
      return std::nullopt;
    }
    return verdict.broken ? std::nullopt : std::optional(std::move(attempt));
  }

  // Where no method finds a draft, the change fails with the bound's code if one of them was
  // stopped by its bound: that one might have got there with more work.
  Attempt FindDraft(const BodyChange& work) {
    spent_ = {};
    std::optional<Attempt> best = Try(work, kPlainMethod);
    // How far the plain follow got, where it found no way on.
    const std::optional<double> plainEnd =
        best || spent_.ranOut ? std::nullopt : std::optional(spent_.reached);
    if (!best) best = TryTrueToTheBend(work);
    for (const Method& method : kExtendingMethods) {
      if (!best) best = Try(work, method);
    }
    const bool isInDoubt = !best || !best->verdict.IsSound();
    if (isInDoubt && (plan_.TurnsFar(work.faces) || (best && HasTwistedEdges(best->draft)))) {
      std::optional<Attempt> careful =
          best ? TrySettling(work, kCarefulMethod, plainEnd) : Try(work, kCarefulMethod);
      if (careful && (!best || careful->verdict.IsSound())) best = std::move(careful);
    }
    if (!best) best = Try(work, kAsItRunsMethod);
    for (const Method& method : kBendingMethods) {
      if (!best) best = Try(work, method);
    }
    for (const Method& method : kReachingMethods) {
      if (!best) best = Try(work, method);
    }
    Require(best.has_value(),
            spent_.ranOut ? GYX_ERROR_search_bound_c : GYX_ERROR_geometry_failed_c);
    return std::move(*best);
  }

  // Answers the faces without a change that it may have bent.
  Tags ChangeBody(const BodyChange& work) {
    Attempt attempt = FindDraft(work);
    Conclude(attempt.draft, attempt.verdict,
             {.check = ChecksWanted(),
              .grow = options_.grow,
              .callback = options_.clash_callback,
              .repairDistant = options_.distant_clash == GYX_distant_clash_repair_c,
              .triesDistant = true,
              .allowSelfIntersection = options_.self_intersection == GYX_self_intersection_allow_c,
              .allowDisjoint = options_.allow_disjoint,
              .mergeFaces = options_.merge_faces},
             editor_, [&] { RequireBlendsKept(work, attempt.draft); });
    const auto hasDied = [](Id face) { return IsInModel(face) && !IsLive(face); };
    if (std::ranges::any_of(attempt.draft.ChangedFaces(), hasDied)) shrunk_.push_back(work.body);
    extensions_.push_back(std::move(attempt.extensions));
    return std::move(attempt.bent);
  }

  // A blend or chamfer is given a record to be remade, never to be lost: one that has shrunk away
  // was asked for a shape that its unders cannot hold. A piece of one that the draft merged into
  // another piece of a blend being remade lives on in it, as where what parted two pieces of one
  // round has run out between them.
  void RequireBlendsKept(const BodyChange& work, const Draft& draft) const {
    const auto isBlend = [&](Tag face) {
      return std::ranges::count(work.faces, face) > 0 &&
             plan_.ChangeOf(face)->Type() == GYX_change_blend_c;
    };
    for (Tag face : work.faces) {
      if (!isBlend(face)) continue;
      Id heir = face;
      while (!IsLive(heir) && heir != kNone) heir = draft.Face(heir).lineage.heir;
      Require(heir != kNone && isBlend(heir), GYX_ERROR_blend_failed_c);
    }
  }

  Editor& editor_;
  double tolerance_;
  const GYX_FACE_change_o_s& options_;
  SurfacePlan plan_;
  std::vector<BodyChange> bodies_;
  Tags shrunk_;  // The bodies that have lost faces.
  std::vector<Extensions> extensions_;
  // Of the methods tried on the body in hand.
  struct Spent {
    Work done;
    int tried = 0;
    bool ranOut = false;     // One was stopped by its bound.
    bool heldToOne = false;  // The later ones have only what is left of one bound.
    double reached = 0;      // How far on the last one's follow got.
  } spent_;
  Counters followed_;  // Where the last method's follow ended.
};

// The body check takes whatever the tolerance of an edge or a vertex covers, so beside one looser
// than its body allows, as a file may hold in a valid solid, a change could pass the check and be
// no solid. A change of a face at such an edge or vertex is refused.
//
// Boxing the whole body would make every change cost what the body costs, so each face is held
// first to the bound of its own box, which lies inside the body's and so is never looser: a face
// within it is tight against the body too. Only for a face that is not is its body boxed, once.
void RequireTightBoundaries(SLB_tags faces) {
  std::map<Tag, double> bounds;  // By body, for those that had to be boxed.
  const auto bodyBound = [&](Tag body) {
    const auto [bound, isNew] = bounds.try_emplace(body);
    if (isNew) bound->second = LoosenessBound(body);
    return bound->second;
  };
  for (Tag face : faces) {
    Tags members = EdgesOf(face);
    std::ranges::copy(VerticesOf(face), std::back_inserter(members));
    const auto isWithin = [&](double bound) {
      return std::ranges::all_of(members, [&](Tag member) { return ToleranceOf(member) <= bound; });
    };
    const Box3 own = BoundsOfTopology(face);
    if (!own.IsEmpty() && isWithin(LoosenessBoundWithin(own))) continue;
    Require(isWithin(bodyBound(BodyOf(face))), GYX_ERROR_bad_tolerance_c);
  }
}

}  // namespace

void ChangeFaces(Editor& editor, SLB_tags faces, std::span<const int> changeIndices,
                 std::span<const GYX_FACE_change_s> changes, double tolerance,
                 const GYX_FACE_change_o_s& options) {
  Require(!faces.empty(), GYX_ERROR_empty_list_c);
  Require(faces.size() == changeIndices.size(), GYX_ERROR_bad_count_c);
  RequireTolerance(tolerance);
  RequireAll(faces, SLB_CLASS_face);
  RequireOptions(options);
  RequireTightBoundaries(faces);

  std::vector<FacePatch> patches;
  Tags patched, others;
  std::vector<const GYX_FACE_change_s*> otherChanges;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    Require(changeIndices[i] >= 0 && changeIndices[i] < std::ssize(changes), GYX_ERROR_bad_value_c);
    const GYX_FACE_change_s& change = changes[changeIndices[i]];
    Require(change.Type() != GYX_change_bend_c && change.Type() != GYX_change_deform_c,
            GYX_ERROR_unsupported_c);
    if (const auto* patch = change.As<GYX_FACE_change_patch_s>()) {
      patches.push_back({faces[i], patch});
      patched.push_back(faces[i]);
    } else {
      others.push_back(faces[i]);
      otherChanges.push_back(&change);
    }
  }
  RequireNoRepeats(patched);
  RequireNoRepeats(others);

  const auto changeOthers = [&](SLB_tags passedOver) {
    FaceChanger changer(editor, tolerance, options);
    for (std::size_t i = 0; i < others.size(); ++i) {
      if (!IsLive(others[i]) || std::ranges::count(passedOver, others[i])) continue;
      changer.Add(others[i], *otherChanges[i]);
    }
    changer.Run();
  };
  if (patches.empty()) return changeOthers({});
  PatchFaces(editor, patches, tolerance, options, changeOthers);
}

}  // namespace gyx

GYX_error GYX_FACE_change(SLB_tags faces, std::span<const int> changeIndices,
                          std::span<const GYX_FACE_change_s> changes, double tolerance,
                          const GYX_FACE_change_o_s& options, GYX_ENTITY_track_r_s* tracking) {
  return gyx::Change(faces, [&](corvane::Editor& editor) {
    gyx::ChangeFaces(editor, faces, changeIndices, changes, tolerance, options);
    gyx::HandOutTracking(gyx::NetRecords(editor.TrackRecords()), tracking);
  });
}
