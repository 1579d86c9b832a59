// Choosing among rival chains. Chains that read the same faces in rival ways (X a chamfer on Y in
// one, Y a chamfer on X in another) form a conflict group; its chains are ranked by ten measures
// in a fixed order, equal rivals exclude each other, and the best that contradict no chain chosen
// before them are kept.

#include <algorithm>

#include "features/chamfer_chain_finder.h"
#include "features/identify_chamfers_options.h"
#include "foundation/tolerance.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/blends.h"

namespace ZELMOUNIT017 {

namespace {

using Tags = ChamferChainFinder::Tags;
using Chain = ChamferChainFinder::Chain;
using Candidate = ChamferChainFinder::ChainCandidate;
using EntityType = ChamferDataUnit::ChamferEntityType;

enum class ChainKind { kFaces, kEdges, kOther };

ChainKind KindOf(const Chain& chain) {
  // The first record decides for the whole chain. An empty chain counts as faces, which keeps it
  // out of the edge branches of the getters, where chain->front() is read without a test.
  if (chain.empty() || chain.front()->GetChamferEntityType() == EntityType::kFace) {
    return ChainKind::kFaces;
  }
  return chain.front()->GetChamferEntityType() == EntityType::kEdge ? ChainKind::kEdges
                                                                    : ChainKind::kOther;
}

// The largest value of a record measure over the chain, -1 for none.
template <typename Measure>
int LargestOver(const Chain& chain, Measure measure) {
  int largest = -1;
  for (const ChamferDataUnit* record : chain) largest = std::max(largest, measure(*record));
  return largest;
}

// The smallest value of a record measure that could be taken, 0 for none.
template <typename Measure>
double SmallestOver(const Chain& chain, Measure measure) {
  bool found = false;
  double smallest = 0.0;
  for (const ChamferDataUnit* record : chain) {
    double value = 0.0;
    if (!measure(*record, value)) continue;
    if (!found || value < smallest) smallest = value;
    found = true;
  }
  return smallest;
}

double EdgeLength(Tag edge) {
  double length = 0.0;
  // A length that cannot be taken becomes 0 and so adds nothing to the sum in GetWidthRatio.
  return SLBUtils().LinearEdgeGetLength(edge, length) ? length : 0.0;
}

// A double measure of 0 counts as not taken.
template <typename Compute>
double Cached(double& field, Compute compute) {
  // A result within tolerance of zero is computed again on each call, so the getters must give the
  // same answer however often they run.
  if (IsLinearZero(field)) field = compute();
  return field;
}

}  // namespace

// ---- Candidates and their measures ----

Candidate::ChainCandidate(ChainCandidate&& other) noexcept { *this = std::move(other); }

Candidate& Candidate::operator=(ChainCandidate&& other) noexcept {
  // Without this test a self-assignment would move the pair sets into themselves and wipe the
  // measures already taken.
  if (this == &other) return *this;
  interaction = other.interaction;
  chainIndex = other.chainIndex;
  chain = other.chain;
  chamferUnderPairs = std::move(other.chamferUnderPairs);
  underChamferPairs = std::move(other.underChamferPairs);
  chamferCount = other.chamferCount;
  selected = other.selected;
  invalid = other.invalid;
  // The measures are not carried over: -1 and 0.0 are the marks for "not taken", so the getters
  // compute them afresh on the next request. Anything that moves candidates about, such as sorting
  // them directly, would lose the cached values. The selected and invalid flags do travel along.
  editedCount = -1;
  principallyAligned = equalCantedness = undersAt90Degrees = coneChamfer = -1;
  aspectRatio = widthRatio = smallestWidth = smallestArea = 0.0;
  return *this;
}

std::int64_t Candidate::GetEditedCount() {
  if (editedCount >= 0) return editedCount;
  const OperationsManager* operations = interaction->GetOperationsManager();
  // Set before the test below, so that a missing operations manager is remembered as 0 instead of
  // being looked up again.
  editedCount = 0;
  if (!operations) return editedCount;
  for (const ChamferDataUnit* record : *chain) {
    editedCount += operations->IsEntityBeingEditedAsChamfer(record->GetChamferEntity());
  }
  return editedCount;
}

std::int64_t Candidate::GetChamferCount() {
  if (chamferCount < 0) chamferCount = static_cast<std::int64_t>(chain->size());
  return chamferCount;
}

int Candidate::GetPrincipallyAligned() {
  if (principallyAligned >= 0) return principallyAligned;
  switch (KindOf(*chain)) {
    case ChainKind::kFaces:
      return principallyAligned = ChamferChainFinder::CountPrincipallyAlignedUnders(*chain);
    case ChainKind::kEdges:
      // Only the first record of an edge chain is measured, here and in the other getters, whereas
      // face chains are searched over all their records.
      return principallyAligned = ChamferChainFinder::MeasurePrincipallyAlignedProfileEdgeUnders(
                 *interaction, chain->front()->GetFlatUnders());
    default:
      return -1;
  }
}

int Candidate::GetEqualCantedness() {
  if (equalCantedness >= 0) return equalCantedness;
  switch (KindOf(*chain)) {
    case ChainKind::kFaces:
      // One record is enough to lift the chain: scores of 0, 1 and 2 give 2, the same as a chain
      // in which each face scores 2.
      return equalCantedness = LargestOver(*chain, [](const ChamferDataUnit& record) {
               return ChamferChainFinder::MeasureOfEqualCantednessChamferFaces(
                   record.GetChamferEntity());
             });
    case ChainKind::kEdges:
      return equalCantedness = ChamferChainFinder::MeasureEqualCantednessProfileEdgeChamfer(
                 *interaction, chain->front()->GetChamferEntity());
    default:
      return -1;
  }
}

int Candidate::GetUndersAt90Degrees() {
  if (undersAt90Degrees >= 0) return undersAt90Degrees;
  switch (KindOf(*chain)) {
    case ChainKind::kFaces:
      return undersAt90Degrees = LargestOver(*chain, [](const ChamferDataUnit& record) {
               return ChamferChainFinder::MeasureUndersAt90Degrees(record.GetFlatUnders());
             });
    case ChainKind::kEdges:
      return undersAt90Degrees =
                 ChamferChainFinder::MeasureUnderEdgesAt90Degrees(chain->front()->GetFlatUnders());
    default:
      return -1;
  }
}

int Candidate::GetConeChamfer() {
  if (coneChamfer >= 0) return coneChamfer;
  switch (KindOf(*chain)) {
    case ChainKind::kFaces:
      return coneChamfer = LargestOver(*chain, [](const ChamferDataUnit& record) {
               return ChamferChainFinder::IsConeChamfer(record.GetChamferEntity());
             });
    case ChainKind::kEdges:
      // A profile edge is no cone face, so 0 is a real answer and is cached. The -1 for other
      // kinds is below it and ranks lower.
      return coneChamfer = 0;
    default:
      return -1;
  }
}

double Candidate::GetAspectRatio() {
  return Cached(aspectRatio, [&] {
    return KindOf(*chain) == ChainKind::kFaces
               ? ChamferChainFinder::MeasureChamferAspectRatio(*chain)
               : 0.0;
  });
}

double Candidate::GetWidthRatio() {
  return Cached(widthRatio, [&] {
    switch (KindOf(*chain)) {
      case ChainKind::kFaces:
        return ChamferChainFinder::MeasureChamferWidthRatio(*chain);
      case ChainKind::kEdges: {
        double sum = 0.0;
        for (Tag under : chain->front()->GetFlatUnders()) sum += EdgeLength(under);
        // In a profile the chamfer is an edge, and its length plays the part of the face width. An
        // edge of 2 between unders of 8 and 12 gives 2 / 20 = 0.1; unders without length give 0
        // rather than a division by zero.
        return IsLinearZero(sum) ? 0.0 : EdgeLength(chain->front()->GetChamferEntity()) / sum;
      }
      default:
        return 0.0;
    }
  });
}

double Candidate::GetSmallestWidth() {
  return Cached(smallestWidth, [&] {
    switch (KindOf(*chain)) {
      case ChainKind::kFaces:
        return SmallestOver(*chain, [](const ChamferDataUnit& record, double& width) {
          return ChamferChainFinder::MeasureChamferWidth(record.GetChamferEntity(),
                                                         record.GetFlatUnders(), width);
        });
      case ChainKind::kEdges:
        return EdgeLength(chain->front()->GetChamferEntity());
      default:
        return 0.0;
    }
  });
}

double Candidate::GetSmallestArea() {
  return Cached(smallestArea, [&] {
    if (KindOf(*chain) != ChainKind::kFaces) return 0.0;
    return SmallestOver(*chain, [](const ChamferDataUnit& record, double& area) {
      return SLBUtils().FaceGetArea(record.GetChamferEntity(), area);
    });
  });
}

// Acts as the ordering for the sort and, asked both ways round, as the test for equal rank. The
// candidates are not const because the getters store their results in them.
bool ChainCandidateIsBetter(ChamferChainFinder::ChainCandidate& a,
                            ChamferChainFinder::ChainCandidate& b) {
  // Larger counts rank higher.
  const std::int64_t counts[][2] = {
      {a.GetEditedCount(), b.GetEditedCount()},
      {a.GetChamferCount(), b.GetChamferCount()},
      {a.GetPrincipallyAligned(), b.GetPrincipallyAligned()},
      {a.GetEqualCantedness(), b.GetEqualCantedness()},
      {a.GetUndersAt90Degrees(), b.GetUndersAt90Degrees()},
      {a.GetConeChamfer(), b.GetConeChamfer()},
  };
  // The first count that differs settles the matter, whatever follows: one edited chamfer against
  // none wins even if the rival chain has nine chamfers and this one has two.
  for (const auto& [first, second] : counts) {
    if (first != second) return first > second;
  }
  // Smaller sizes rank higher.
  using Getter = double (ChamferChainFinder::ChainCandidate::*)();
  // These are asked for only when all six counts tie, one at a time, so the geometric queries
  // behind the later ones are often spared. A measure that was not taken is 0 and, as the smaller
  // value, ranks ahead of a positive one.
  for (Getter get : {&Candidate::GetAspectRatio, &Candidate::GetWidthRatio,
                     &Candidate::GetSmallestWidth, &Candidate::GetSmallestArea}) {
    const double first = (a.*get)(), second = (b.*get)();
    // Differences within tolerance are treated as a tie and pass the decision on to the next
    // measure. Otherwise numerical noise could decide between chains that are equal in effect.
    if (!IsLinearEqual(first, second)) return first < second;
  }
  return false;
}

// ---- Conflict groups ----

void ChamferChainFinder::MakeChamferUnderPairs(const Chain& chain, TagPairSet& pairs) {
  for (const ChamferDataUnit* record : chain) {
    for (Tag under : record->GetFlatUnders()) pairs.emplace(record->GetChamferEntity(), under);
  }
}

// The same pairs turned round, so that a contradiction becomes a plain match. If chain A has
// chamfer 7 on under 9, its chamfer-under pair is (7, 9); if chain B has chamfer 9 on under 7, its
// under-chamfer pair is (7, 9) as well, and SetsHaveCommonPairs finds it.
void ChamferChainFinder::MakeUnderChamferPairs(const Chain& chain, TagPairSet& pairs) {
  for (const ChamferDataUnit* record : chain) {
    for (Tag under : record->GetFlatUnders()) pairs.emplace(under, record->GetChamferEntity());
  }
}

bool ChamferChainFinder::SetsHaveCommonPairs(const TagPairSet& a, const TagPairSet& b) {
  return std::ranges::any_of(a, [&](const auto& pair) { return b.contains(pair); });
}

// Gathers everything reachable through conflicts, not just the direct rivals of index. If 0
// conflicts with 1 and 1 with 2, the group is {0, 1, 2} although 0 and 2 may agree. A chain
// without conflicts forms a group of its own.
void ChamferChainFinder::AssembleChainConflictGroup(
    const std::vector<std::vector<std::size_t>>& conflicts, std::size_t index,
    std::set<std::size_t>& group) {
  std::vector<std::size_t> stack = {index};
  while (!stack.empty()) {
    const std::size_t next = stack.back();
    stack.pop_back();
    // An index can be pushed by several neighbours before it is visited. The failed insert drops
    // the repeats, and this is also what ends the walk when conflicts form a loop.
    if (!group.insert(next).second) continue;
    for (std::size_t other : conflicts[next]) {
      if (!group.contains(other)) stack.push_back(other);
    }
  }
}

void ChamferChainFinder::FindConflictingChainIndices(Interaction& interaction, const Chains& chains,
                                                     std::vector<std::set<std::size_t>>& groups) {
  InfoCollector& collector = interaction.GetInfoCollector();
  const std::size_t count = chains.size();
  std::vector<TagPairSet> chamferUnders(count), underChamfers(count);
  for (std::size_t i = 0; i < count; ++i) {
    const ScopedTimer timer(collector, InfoCollectorType::kMakeChamferUnderPairs);
    MakeChamferUnderPairs(chains[i], chamferUnders[i]);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const ScopedTimer timer(collector, InfoCollectorType::kMakeUnderChamferPairs);
    MakeUnderChamferPairs(chains[i], underChamfers[i]);
  }
  std::vector<std::vector<std::size_t>> conflicts(count);
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = i + 1; j < count; ++j) {
      const ScopedTimer timer(collector, InfoCollectorType::kSetsHaveCommonPairs);
      // One direction is enough: if a pair of chain i is the reverse of a pair of chain j, then
      // the opposite holds too. That is why j starts after i, while the conflict is entered for
      // both so that the walk can go either way.
      if (!SetsHaveCommonPairs(chamferUnders[i], underChamfers[j])) continue;
      conflicts[i].push_back(j);
      conflicts[j].push_back(i);
    }
  }
  std::vector<bool> grouped(count, false);
  for (std::size_t i = 0; i < count; ++i) {
    if (grouped[i]) continue;
    const ScopedTimer timer(collector, InfoCollectorType::kAssembleChainConflictGroup);
    std::set<std::size_t> group;
    AssembleChainConflictGroup(conflicts, i, group);
    // Marking the whole group keeps each chain in exactly one group. Later members are skipped by
    // the outer loop, which would otherwise assemble the same group again from each of them.
    for (std::size_t member : group) grouped[member] = true;
    groups.push_back(std::move(group));
  }
}

void ChamferChainFinder::MakeChainCandidates(Interaction& interaction, const Chains& chains,
                                             const std::set<std::size_t>& group,
                                             std::vector<ChainCandidate>& candidates) {
  for (std::size_t index : group) {
    // The reference holds only until the next emplace_back, which may move the vector's storage,
    // so the candidate is filled completely within this pass.
    ChainCandidate& candidate = candidates.emplace_back();
    candidate.interaction = &interaction;
    candidate.chainIndex = index;
    // The candidate points into chains, which must therefore stay alive and unchanged in size for
    // as long as the candidates are in use.
    candidate.chain = &chains[index];
    MakeChamferUnderPairs(chains[index], candidate.chamferUnderPairs);
    MakeUnderChamferPairs(chains[index], candidate.underChamferPairs);
  }
}

// A chain whose chamfers all lie on one surface shows no chain of its own; it stays only with
// other evidence that its faces are chamfers.
void ChamferChainFinder::ValidateCoincidentChains(Interaction& interaction,
                                                  const EntityIdentifyChamfersOptions* options,
                                                  std::vector<ChainCandidate>& candidates) {
  const double bound = options
                           ? options->minUnderRatio
                           : interaction.GetDefaultEntityIdentifyChamfersOptions().minUnderRatio;
  // A bound clearly below zero switches the check off for the whole group; then even empty chains
  // are not marked invalid.
  if (bound < -LinearTolerance) return;
  const Version version = interaction.GetVersion();
  for (ChainCandidate& candidate : candidates) {
    const Chain& chain = *candidate.chain;
    if (chain.empty()) {
      candidate.invalid = true;
      continue;
    }
    if (chain.front()->GetChamferEntityType() == EntityType::kEdge) continue;
    const ChamferChainLink first(interaction, chain.front());
    // Each later record is compared with the first, and a single one off its surface proves the
    // chain spread. A chain of one record has nothing to compare, so it is never spread and needs
    // the evidence below. The empty case was dealt with above, which makes begin() + 1 valid.
    const bool spread = std::any_of(chain.begin() + 1, chain.end(), [&](ChamferDataUnit* record) {
      return !ChamfersAreCoincident(interaction, first, ChamferChainLink(interaction, record));
    });
    // The costlier checks run only for a chain that is not spread. One record is enough, either
    // recognised by the toolkit or passing the under length test with the bound.
    const bool evidenced =
        spread || std::ranges::any_of(chain, [&](ChamferDataUnit* record) {
          ResultType ignored = ResultTypeOk;
          return ToolkitFaceIdentifyChamfers(version, record->GetChamferEntity(), &ignored) ||
                 ValidateChamferMinimumUnderLengths(record, bound);
        });
    if (!evidenced) candidate.invalid = true;
  }
}

// ---- Selection ----

std::vector<std::vector<std::size_t>> ChamferChainFinder::GroupEquallyRankedCandidates(
    std::vector<ChainCandidate>& ranked) {
  std::vector<std::vector<std::size_t>> runs;
  for (std::size_t k = 0; k < ranked.size(); ++k) {
    // Neither being better than the other is the meaning of equal here. Position 0 is never equal,
    // so a run exists before back() is used.
    const bool equal = k > 0 && !ChainCandidateIsBetter(ranked[k], ranked[k - 1]) &&
                       !ChainCandidateIsBetter(ranked[k - 1], ranked[k]);
    if (!equal) runs.emplace_back();
    runs.back().push_back(k);
  }
  return runs;
}

void ChamferChainFinder::SelectPreferredChains(const Chains& /*chains*/,
                                               std::vector<ChainCandidate>& ranked) {
  for (const std::vector<std::size_t>& run : GroupEquallyRankedCandidates(ranked)) {
    for (std::size_t u = 0; u < run.size(); ++u) {
      for (std::size_t v = u + 1; v < run.size(); ++v) {
        ChainCandidate& first = ranked[run[u]];
        ChainCandidate& second = ranked[run[v]];
        // Candidates already marked invalid still take part. Of three equal chains that contradict
        // one another all three fall out; skipping the first two once marked would let the third
        // survive merely by its position.
        if (!SetsHaveCommonPairs(first.chamferUnderPairs, second.underChamferPairs)) continue;
        first.invalid = true;
        second.invalid = true;
      }
    }
  }
  // Must follow the exclusion above, which settles who may still be chosen. Going from best to
  // worst, each chosen chain claims its chamfer-under pairs: after a claim of (7, 9), a later
  // chain with chamfer 9 on under 7 is passed over. In a group where 0 conflicts with 1 and 1 with
  // 2, choosing 0 rules out 1 but can leave 2.
  TagPairSet claimed;
  for (ChainCandidate& candidate : ranked) {
    // Checking against this group alone is enough, since chains that contradict each other always
    // end up in the same group.
    if (candidate.invalid || SetsHaveCommonPairs(candidate.underChamferPairs, claimed)) continue;
    candidate.selected = true;
    claimed.insert(candidate.chamferUnderPairs.begin(), candidate.chamferUnderPairs.end());
  }
}

void ChamferChainFinder::CollectPreferredChains(const Chains& /*chains*/,
                                                std::vector<ChainCandidate>& ranked,
                                                std::set<Tag>* rejected) {
  for (const ChainCandidate& candidate : ranked) {
    // Both the outranked and the invalid chains end in the other branch. Nothing is taken out of
    // rejected again, so an entity can be listed there although a chosen chain uses it too. A null
    // rejected means the caller does not want the list.
    if (candidate.selected && !candidate.invalid) {
      Chain copy;
      CopyChainDataFromLocal(*candidate.chain, copy, chains_);
      chains_.chains.push_back(std::move(copy));
    } else if (rejected) {
      for (const ChamferDataUnit* record : *candidate.chain) {
        rejected->insert(record->GetChamferEntity());
      }
    }
  }
}

void ChamferChainFinder::FindBestChamferChainsInInput(Interaction& interaction,
                                                      const EntityIdentifyChamfersOptions* options,
                                                      const Chains& chains,
                                                      std::set<Tag>* rejected) {
  if (chains.empty()) return;
  InfoCollector& collector = interaction.GetInfoCollector();
  std::vector<std::set<std::size_t>> groups;
  {
    const ScopedTimer timer(collector, InfoCollectorType::kFindConflictingChainIndices);
    FindConflictingChainIndices(interaction, chains, groups);
  }
  const ScopedTimer timer(collector, InfoCollectorType::kFindPreferredChains);
  // Groups share no contradictions, so each is ranked and settled on its own. A chain without
  // rivals still passes through as a group of one and can be marked invalid here.
  for (const std::set<std::size_t>& group : groups) {
    std::vector<ChainCandidate> candidates;
    MakeChainCandidates(interaction, chains, group, candidates);
    if (validateCoincidentChains_) ValidateCoincidentChains(interaction, options, candidates);
    // Positions are sorted, so that the candidates keep their measures; the measures compare
    // within tolerances, which a stable sort survives.
    std::vector<std::size_t> order(candidates.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The comparison fills the measures of the candidates while the sort runs, and only indices
    // change places. Equal candidates keep the ascending chain order in which the group set
    // delivered them.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return ChainCandidateIsBetter(candidates[a], candidates[b]);
    });
    std::vector<ChainCandidate> ranked;
    for (std::size_t i : order) ranked.push_back(candidates[i]);
    // From here on position means rank: GroupEquallyRankedCandidates needs equal rivals side by
    // side, and the selection takes the better chains first.
    candidates = std::move(ranked);
    SelectPreferredChains(chains, candidates);
    CollectPreferredChains(chains, candidates, rejected);
  }
}

}  // namespace ZELMOUNIT017
