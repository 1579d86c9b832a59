#include "delete/heal.h"

#include <algorithm>
#include <functional>

#include "change/merge.h"
#include "change/vertex_split.h"
#include "delete/wound.h"
#include "draft/surgery.h"

namespace gyx {
namespace {

// Bounds on the search: the splits tried at one vertex, and the drafts tried for one way to close.
constexpr std::size_t kSplitsTried = 6;
constexpr int kDraftsTried = 48;

// Settles a draft whose wound has been closed, trying the ways in which its loose vertices can be
// taken apart until `accept` takes one.
class VertexSearch {
 public:
  explicit VertexSearch(const std::function<bool(Draft&)>& accept) : accept_(accept) {}

  bool Run(Draft& draft) {
    const std::set<Id> loose(draft.LooseVertices().begin(), draft.LooseVertices().end());
    return Resolve(draft, {loose.begin(), loose.end()});
  }

 private:
  bool Resolve(Draft& draft, Ids pending) {
    while (!pending.empty()) {
      const Id vertex = pending.back();
      pending.pop_back();
      TidyVertex(draft, vertex);
      if (draft.Vertex(vertex).lineage.dead || draft.Vertex(vertex).edges.size() < 3) continue;
      if (draft.Vertex(vertex).edges.size() > 3) {
        return TryParting(draft, vertex, pending) || TrySplitting(draft, vertex, pending);
      }
      const std::vector<VertexSplit> splits = SplitsOf(draft, vertex);
      if (splits.empty()) return false;
      ApplySplit(splits.front(), draft);
    }
    return Settle(draft) && accept_(draft);
  }

  // Goes on with a copy of the draft that `step` has changed.
  bool Branch(const Draft& draft, Ids pending, const std::function<void(Draft&, Ids&)>& step) {
    if (budget_ <= 0) return false;
    Draft trial = draft;
    try {
      step(trial, pending);
      if (Resolve(trial, std::move(pending))) return true;
    } catch (const Failure&) {
      // This way leads nowhere, and there may be others.
    }
    --budget_;
    return false;
  }

  // Two faces on one surface may have been one before the doomed faces cut through it.
  bool TryParting(const Draft& draft, Id vertex, const Ids& pending) {
    const Fins ring = draft.FinsFrom(vertex);
    for (std::size_t i = 0; i < ring.size(); ++i) {
      for (std::size_t j = i + 2; j < ring.size() - (i == 0); ++j) {
        const Id a = draft.FaceOf(ring[i]), b = draft.FaceOf(ring[j]);
        if (a == kOutside || b == kOutside) continue;
        if (a != b && !AreFlush(draft.Face(a).shape, draft.Face(b).shape)) continue;
        const auto part = [&](Draft& trial, Ids& next) {
          next.insert(next.end(), {vertex, PartVertex(trial, ring[i], ring[j])});
          if (a != b) MergeFaces(trial, IsSenior(a, b) ? a : b, IsSenior(a, b) ? b : a);
        };
        if (Branch(draft, pending, part)) return true;
      }
    }
    return false;
  }

  bool TrySplitting(const Draft& draft, Id vertex, const Ids& pending) {
    std::vector<VertexSplit> splits = SplitsOf(draft, vertex);
    splits.resize(std::min(splits.size(), kSplitsTried));
    return std::ranges::any_of(splits, [&](const VertexSplit& split) {
      return Branch(draft, pending, [&](Draft& trial, Ids&) { ApplySplit(split, trial); });
    });
  }

  static std::vector<VertexSplit> SplitsOf(const Draft& draft, Id vertex) {
    const Placements none;
    const Demands free;
    Solver solver(draft, none, free);
    return PlanSplits(solver, vertex, GYX_grow_auto_c);
  }

  static bool Settle(Draft& draft) {
    // The neighbours may have to grow by any amount, so their old lengths say nothing.
    for (Id edge : Ids(draft.LooseEdges())) draft.Loosen(edge, Fit::kJoined);
    const Solution solution = Solve(draft);
    if (!solution.IsSound()) return false;
    Apply(solution, {}, draft);
    MergeFlushFaces(draft, [&](Id edge) { return !WasFlush(draft, edge); });
    return true;
  }

  const std::function<bool(Draft&)>& accept_;
  int budget_ = kDraftsTried;
};

// One way to close a wound. False if it does not apply.
struct Way {
  GYX_delete_method method = GYX_delete_method_grow_c;
  std::function<bool(Draft&)> close;
};

class Healer {
 public:
  Healer(const HealOptions& options, bool careful) : options_(options), careful_(careful) {}

  // Without care, each wound is closed in the first way that has a geometry, and only the whole is
  // checked. That is nearly always right, and keeps many wounds from costing their square.
  std::optional<Healing> Run(Draft& draft, const std::vector<Wound>& wounds) {
    for (const Wound& wound : wounds) {
      if (!Heal(draft, wound, careful_) &&
          !(careful_ && &wound != &wounds.back() && Heal(draft, wound, false))) {
        return std::nullopt;
      }
    }
    healing_.verdict = Check(draft);
    return healing_.verdict.IsSound() ? std::optional(std::move(healing_)) : std::nullopt;
  }

 private:
  bool Heal(Draft& draft, const Wound& wound, bool checked) {
    const std::function<bool(Draft&)> accept = [&](Draft& result) {
      if (checked && !Check(result).IsSound()) return false;
      draft = std::move(result);
      return true;
    };
    for (const Way& way : WaysFor(draft, wound)) {
      Draft trial = draft;
      try {
        if (!way.close(trial) || !VertexSearch(accept).Run(trial)) continue;
      } catch (const Failure&) {
        continue;
      }
      Ids& removed = healing_.removed[way.method];
      removed.insert(removed.end(), wound.faces.begin(), wound.faces.end());
      return true;
    }
    return false;
  }

  std::vector<Way> WaysFor(const Draft& draft, const Wound& wound) const {
    GYX_delete_method method = GYX_delete_method_auto_c;
    Surface cap;
    for (Id face : wound.faces) {
      if (options_.methods.contains(face)) method = std::max(method, options_.methods.at(face));
      if (options_.caps.contains(face)) cap = options_.caps.at(face);
    }
    const bool onlyCap = cap || method == GYX_delete_method_cap_c ||
                         options_.heal == GYX_heal_planar_cap_c ||
                         options_.heal == GYX_heal_cap_only_c;
    const CapOptions capOptions{cap, options_.heal == GYX_heal_planar_cap_c, onlyCap};
    const Way capping{GYX_delete_method_cap_c, [&wound, capOptions](Draft& trial) {
                        return CapRims(trial, wound, capOptions);
                      }};
    const Way shrinking{.close = [&](Draft& trial) { return ShrinkRims(trial, wound); }};
    const Way fusing{GYX_delete_method_blend_c,
                     [&](Draft& trial) { return FuseStrips(trial, wound, options_.unders); }};
    const bool leavesNoWound = HasOnlyInnerRims(draft, wound);
    if (onlyCap && !wound.rims.empty()) return {capping};
    if (options_.heal == GYX_heal_no_c)
      return leavesNoWound ? std::vector{shrinking} : std::vector<Way>{};

    std::vector<Way> ways;
    const bool isBlend = method == GYX_delete_method_blend_c || IsSmoothStrip(draft, wound);
    const bool shrinksFirst = leavesNoWound || (wound.rims.size() == 1 && !isBlend);
    if (shrinksFirst) ways.push_back(shrinking);
    for (int rim : {0, 1}) {
      ways.push_back({isBlend ? GYX_delete_method_blend_c : GYX_delete_method_grow_c,
                      [&wound, rim](Draft& trial) { return GrowOver(trial, wound, rim); }});
    }
    ways.push_back(fusing);
    if (!shrinksFirst) ways.push_back(shrinking);
    if (method == GYX_delete_method_auto_c) ways.push_back(capping);
    return ways;
  }

  const HealOptions& options_;
  bool careful_;
  Healing healing_;
};

}  // namespace

Healing RemoveFaces(Draft& draft, const Ids& faces, const HealOptions& options) {
  const std::vector<Wound> wounds = WoundsOf(draft, faces);
  for (bool careful : {false, true}) {
    Draft trial = draft;
    if (std::optional<Healing> healing = Healer(options, careful).Run(trial, wounds)) {
      draft = std::move(trial);
      return std::move(*healing);
    }
  }
  const bool onlyCaps =
      options.heal == GYX_heal_planar_cap_c || options.heal == GYX_heal_cap_only_c;
  Fail(onlyCaps ? GYX_ERROR_cannot_cap_c : GYX_ERROR_cannot_heal_c);
}

}  // namespace gyx
