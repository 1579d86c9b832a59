/*
 * Finds the run of mutually dependent blends around a start face and decides which of them form
 * the ribbon. RibbonBuilder first collects the run by a search that stops at breakers, then counts
 * it off from its ends, taking every other blend. It writes the run and the ends straight into the
 * caller's BlendRibbon, so they are there even when the count fails. PopulateRibbon relies on this
 * to store a result for the other blends in either case.
 */
#include "cache/blend_ribbon.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <ranges>

#include "cache/model_data_cache.h"
#include "cache/tag_lists.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

using namespace tag_lists;
using Members = std::optional<std::set<Tag>>;  // None when the run cannot be counted off.

constexpr std::size_t kMaxEnds = 2;

class RibbonBuilder {
 public:
  RibbonBuilder(ModelDataCache& cache, Tag start, BlendRibbon& ribbon)
      : cache_(cache), start_(start), run_(ribbon.collected), ends_(ribbon.ends) {}

  // No value means that the run could not be counted off, which callers see as failure. An empty
  // set is a success without members.
  Members Build() {
    CollectRun();
    if (ends_.empty()) return GenerateRibbonWithoutBreakers();
    if (ends_.size() > kMaxEnds) return std::nullopt;
    if (run_.size() == 1) return std::set<Tag>{start_};

    // A run that closes on its one breaker has two blends at it.
    Tags first = BlendsRollingOn(*ends_.begin());
    // Happens only when the start is itself a breaker: the search then ends at once and the run is
    // empty.
    if (first.empty()) return std::set<Tag>();
    if (ends_.size() == kMaxEnds) {
      // Both calls of front() are sound, since with two ends each breaker was reached as an under
      // of some blend in the run.
      return GenerateRibbonBetweenEnds(first.front(), BlendsRollingOn(*ends_.rbegin()).front());
    }
    return first.size() == 1 ? GenerateRibbonFromEnd(first[0])
                             : GenerateRibbonBetweenEnds(first[0], first[1]);
  }

 private:
  // ---- Finding the run ----

  void CollectRun() {
    std::set<Tag> visited;
    for (std::deque<Tag> queue = {start_}; !queue.empty(); queue.pop_front()) {
      const Tag face = queue.front();
      if (!visited.insert(face).second) continue;
      // A breaker is noted as an end but its unders are not followed, which keeps the search from
      // running on beyond it.
      if (cache_.GetMutuallyDependentRibbonBreakers().contains(face)) {
        ends_.insert(face);
        continue;
      }
      TagLists unders;
      if (!ContinuesRun(face) || !GetFreeUnders(face, unders)) continue;
      // The queue must be filled before the next line moves the unders away.
      for (Tag under : Flatten(unders)) queue.push_back(under);
      run_[face] = std::move(unders);
    }
  }

  bool ContinuesRun(Tag face) {
    // The start is excused because the run is still empty when it is tested, so no partner could
    // be found in it.
    if (face == start_) return true;
    Tags partners;
    cache_.EntityIsMutuallyDependentBlend(face, {}, &partners);
    return std::ranges::any_of(partners, [this](Tag partner) { return run_.contains(partner); });
  }

  // A label has settled the question already: the run ends with a labelled blend, and a face that
  // rolls on one is not part of it.
  bool GetFreeUnders(Tag face, TagLists& unders) {
    const auto isLabelled = [this](Tag blend) { return cache_.EntityIsBlendLabelledOnly(blend); };
    // Returns with `unders` still empty, so a labelled blend joins the run but leads no further.
    if (isLabelled(face)) return true;
    cache_.EntityGetBlendUndersWithMutuallyDependent(face, unders);
    return std::ranges::none_of(unders | std::views::join, isLabelled);
  }

  // The blend must be in the run, or at() throws. The set drops an under that is named on several
  // sides.
  std::set<Tag> UndersOf(Tag blend) const { return ToSet(Flatten(run_.at(blend))); }

  Tags BlendsRollingOn(Tag face) const {
    Tags blends;
    for (Tag blend : run_ | std::views::keys) {
      if (UndersOf(blend).contains(face)) blends.push_back(blend);
    }
    return blends;
  }

  Tags NextInRun(Tag blend, const std::set<Tag>& visited) const {
    Tags next;
    for (Tag under : UndersOf(blend)) {
      if (run_.contains(under) && !visited.contains(under)) next.push_back(under);
    }
    return next;
  }

  // ---- Counting it off ----

  Members IfWholeRun(const std::set<Tag>& visited, std::set<Tag> members) const {
    // Blends that the count did not reach would have no settled role, so a partial count is no
    // result.
    return visited.size() == run_.size() ? Members(std::move(members)) : std::nullopt;
  }

  // Roles alternate with the distance from the end: in a run of five, the first, third and fifth
  // are members. The search goes breadth first, and a blend reached twice keeps the role of its
  // shortest way.
  Members GenerateRibbonFromEnd(Tag end) const {
    std::set<Tag> visited, members;
    for (std::deque<std::pair<Tag, bool>> queue = {{end, true}}; !queue.empty();
         queue.pop_front()) {
      const auto [blend, isMember] = queue.front();
      if (!visited.insert(blend).second) continue;
      if (isMember) members.insert(blend);
      for (Tag next : NextInRun(blend, visited)) queue.emplace_back(next, !isMember);
    }
    return IfWholeRun(visited, std::move(members));
  }

  // An even run cannot alternate all the way. Counted from both ends it stays symmetric, and the
  // two in the middle, which roll on each other, are both left out.
  Members GenerateRibbonBetweenEnds(Tag left, Tag right) const {
    if (run_.size() % 2 == 1) return GenerateRibbonFromEnd(left);
    std::set<Tag> visited, members;
    for (bool areMembers = true; !visited.contains(left) && !visited.contains(right);
         areMembers = !areMembers) {
      // Both are marked before either looks for its next, so the middle pair do not find each
      // other. With six blends, 1 and 6 become members, 2 and 5 do not, and 3 and 4 end the loop
      // before they are inserted. A run of two has no members.
      visited.insert({left, right});
      const Tags nextLeft = NextInRun(left, visited);
      const Tags nextRight = NextInRun(right, visited);
      if (nextLeft.empty() || nextRight.empty()) break;
      if (areMembers) members.insert({left, right});
      left = nextLeft.front();
      right = nextRight.front();
    }
    return IfWholeRun(visited, std::move(members));
  }

  // Counts from each blend that is one in its own right. Unless all agree, there are no members.
  std::set<Tag> GenerateRibbonWithoutBreakers() {
    Members agreed;
    for (Tag blend : run_ | std::views::keys) {
      const Tags unders = Flatten(run_.at(blend));
      if (cache_.EntityIsMutuallyDependentBlend(blend, {.knownUnders = &unders})) continue;
      const Members members = GenerateRibbonFromEnd(blend);
      // In a run of three, counts from 1 and from 3 both give {1, 3} and agree. In a run of four,
      // they give {1, 3} from 1 and {2, 4} from 4, so there is no ribbon.
      if (!members || (agreed && members != agreed)) return {};
      agreed = members;
    }
    return agreed.value_or(std::set<Tag>());
  }

  ModelDataCache& cache_;
  Tag start_;
  std::map<Tag, TagLists>& run_;
  std::set<Tag>& ends_;
};

double SectionRadiusOf(const SLBUtils& utils, Tag blend) {
  double radius = 0.0, minorRadius = 0.0;
  const EntityClass kind =
      utils.GetGeometryData(blend, {.radius = &radius, .minorRadius = &minorRadius});
  return kind == EntityClass::kTorus ? minorRadius : radius;
}

}  // namespace

bool GenerateRibbonForMutuallyDependentBlend(ModelDataCache& cache, Tag blend,
                                             BlendRibbon& ribbon) {
  const ScopedTimer timer(cache.GetInfoCollector(), InfoCollectorType::kGenerateRibbons);
  // Drops what an earlier call left, so that without breakers the caller finds an empty run and
  // stores nothing.
  ribbon = {};
  if (cache.GetMutuallyDependentRibbonBreakers().empty()) return false;
  const Members members = RibbonBuilder(cache, blend, ribbon).Build();
  if (!members) return false;
  ribbon.members = *members;
  if (members->size() > 1) Interaction::IncrementTestAttribute("RibbonFoundBiggerThan1");
  return true;
}

bool PopulateRibbon(ModelDataCache& cache, Tag blend) {
  BlendRibbon ribbon;
  const bool generated = GenerateRibbonForMutuallyDependentBlend(cache, blend, ribbon);
  for (const auto& [other, unders] : ribbon.collected) {
    // The blend asked about is left to the caller, who gets its answer as the return value.
    if (other == blend) continue;
    BlendDataObject& facts = *cache.GetBlendDataObject(other);
    if (!generated) {
      facts.SetAsNonRibbonBlend();
    } else if (ribbon.members.contains(other)) {
      facts.SetBlendAndRadius(true, SectionRadiusOf(cache.GetSLBUtils(), other), unders, true);
    } else {
      // Reached also when the count succeeded with no members; then all the other blends of the
      // run are stored as non-blends.
      facts.SetAsNonBlend();
    }
  }
  return ribbon.members.contains(blend);
}

}  // namespace ZELMOUNIT017
