// Notch blends that follow one another along a common floor: the curved sides and corners of one
// notch. A chain grows from a candidate at both ends, one neighbour at a time, and stops where it
// would branch. It holds only when every edge that no neighbour and no floor takes up is sharp;
// then each member is a notch blend and shares the chain, put in an order that does not depend on
// where the walk began. The dependent notch blends of a face are those among the faces that touch
// it.

#include <algorithm>

#include "cache/blend_data_unit.h"
#include "features/notch_blend_finder.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

// The record keeps its unders in groups, flattened here into one list: the single group of floor
// planes for a cylinder or torus, the two joined blends for a spherical corner.
std::vector<Tag> LiveUnders(const BlendDataUnit& record) {
  std::vector<Tag> unders;
  record.GetNotchBlendFlattenedLiveUnders(unders);
  return unders;
}

bool Holds(const std::vector<Tag>& tags, Tag tag) {
  return std::ranges::find(tags, tag) != tags.end();
}

std::vector<Tag> EdgesOf(Tag face) {
  std::vector<Tag> edges;
  SLBUtils().FaceGetEdges(face, edges);
  return edges;
}

std::vector<Tag> FacesOf(const NotchBlendFinder::Chain& chain) {
  std::vector<Tag> faces;
  for (const BlendDataUnit* member : chain) faces.push_back(member->GetBlendFace());
  return faces;
}

// Results leave the finder as copies, because the records belong to candidates_ and RemoveNotch
// destroys them when a chain is given up.
std::vector<BlendDataUnit> Copies(const NotchBlendFinder::Chain& chain) {
  std::vector<BlendDataUnit> copies;
  for (const BlendDataUnit* member : chain) copies.push_back(*member);
  return copies;
}

}  // namespace

// ---- Chains of one face ----

std::size_t NotchBlendFinder::FaceGetNotchBlendChain(Tag face, std::vector<BlendDataUnit>& chain) {
  chain.clear();
  // A notch blend without neighbours gives a chain of one, itself. For a face that is no notch
  // blend the chain stays empty and the count is 0.
  if (BlendDataUnit* notch = GetNotchBlend(face)) chain = Copies(GetNotchChain(notch));
  return chain.size();
}

NotchBlendFinder::Chain NotchBlendFinder::GetNotchChain(BlendDataUnit* candidate) {
  const ScopedTimer timer(interaction_.GetInfoCollector(), InfoCollectorType::kCompleteChain);
  const Tag face = candidate->GetBlendFace();
  // The table holds the whole ordered chain under each member's face, and an empty one for a face
  // marked as no candidate.
  if (const auto cached = chains_.find(face); cached != chains_.end()) return cached->second;
  Chain chain;
  bool closed = false;
  bool found = false;
  {
    const ScopedTimer findTimer(interaction_.GetInfoCollector(), InfoCollectorType::kFindChain);
    found = FindChain(candidate, chain, closed);
  }
  // A candidate alone is neither recorded nor removed here, so that GetNotchBlend can still put it
  // to the solitary test.
  if (chain.size() > 1) {
    if (!found) {
      // One failure condemns every member gathered so far. Their records are destroyed, the
      // candidate's among them, so the caller must go on from the face and not from its pointer.
      RemoveMembers(chain);
      return {};
    }
    PutInCanonicalOrder(chain, closed);
    for (BlendDataUnit* member : chain) {
      notches_[member->GetBlendFace()] = member;
      chains_[member->GetBlendFace()] = chain;
    }
  }
  return found ? chain : Chain{};
}

// Fills the chain even when it returns false, since GetNotchChain needs the members met so far in
// order to forget them.
bool NotchBlendFinder::FindChain(BlendDataUnit* candidate, Chain& chain, bool& closed) {
  closed = false;
  const Chain neighbours = GetNotchNeighbours(candidate);
  chain = {candidate};
  if (neighbours.empty()) return true;
  // Three ways out of one notch blend make a branching notch, which is no chain.
  if (neighbours.size() > 2) return false;
  // Only one neighbour is added here; the other is met once the walk turns round. With A-B-C-D and
  // a start at B towards C, the walk makes B C D, reverses it to D C B and adds A.
  chain.push_back(neighbours.front());
  return WalkChain(chain, closed);
}

NotchBlendFinder::Chain NotchBlendFinder::GetNotchNeighbours(BlendDataUnit* candidate) {
  const SLBUtils& utils = interaction_.GetSLBUtils();
  const std::vector<Tag> unders = LiveUnders(*candidate);
  Chain neighbours;
  // A spherical corner's unders are the notch blends that it joins.
  if (!candidate->IsCylindricalOrToroidalNotch()) {
    for (Tag under : unders) {
      if (BlendDataUnit* neighbour = GetNotchCandidate(under)) neighbours.push_back(neighbour);
    }
    return neighbours;
  }
  const Tag face = candidate->GetBlendFace();
  std::vector<Tag> adjacent;
  utils.FaceGetAdjacentFaces(face, adjacent);
  for (Tag other : adjacent) {
    // A neighbour in the chain must reach the floor at a vertex. Testing this first spares the
    // candidate checks for faces that touch the blend only higher up.
    const bool onFloor = std::ranges::any_of(
        unders, [&](Tag under) { return utils.FacesShareNonRedundantVertex(other, under); });
    if (!onFloor) continue;
    BlendDataUnit* neighbour = nullptr;
    {
      const ScopedTimer timer(interaction_.GetInfoCollector(), InfoCollectorType::kFindNotches);
      neighbour = GetNotchCandidate(other);
    }
    if (!neighbour) continue;
    const std::vector<Tag> theirs = LiveUnders(*neighbour);
    bool joins = false;
    if (neighbour->IsCylindricalOrToroidalNotch()) {
      // Two sides join when they share an under or when their floors are the same plane. Comparing
      // the first unders is enough, since all unders of one candidate are coplanar.
      joins = std::ranges::any_of(unders, [&](Tag under) { return Holds(theirs, under); }) ||
              (!unders.empty() && !theirs.empty() &&
               utils.GeomIsCoincident(unders.front(), theirs.front()));
    } else {
      // A spherical corner belongs here only if this face is one of the two blends that it joins.
      joins = Holds(theirs, face);
    }
    if (joins) neighbours.push_back(neighbour);
  }
  return neighbours;
}

// Needs at least two members, because each step looks back at the last but one. Runs at most
// twice, once from each end.
bool NotchBlendFinder::WalkChain(Chain& chain, bool& closed) {
  TagSet unders, underEdges;
  AddUnders(*chain.front(), unders, underEdges);
  AddUnders(*chain.back(), unders, underEdges);
  for (bool turned = false;; turned = true) {
    for (;;) {
      Chain next = GetNotchNeighbours(chain.back());
      // The member just come from is a neighbour too; left in, it would count as a way on and make
      // each step look like a branch.
      std::erase(next, chain[chain.size() - 2]);
      closed = !next.empty() && next.front() == chain.front();
      // A neighbour met before, other than the first member, would send the walk round forever.
      if (closed || next.size() != 1 || Holds(FacesOf(chain), next.front()->GetBlendFace())) break;
      chain.push_back(next.front());
      // The check comes after the new member is added, because the member before it can be judged
      // only when the neighbours on both its sides are known.
      if (!CheckStep(chain, unders, underEdges)) return false;
    }
    if (turned || closed) break;
    // The former start is now at the back, so the same loop extends the other end. A closed chain
    // skips this, having no ends.
    std::ranges::reverse(chain);
  }
  return CheckEnds(chain, closed, unders, underEdges);
}

void NotchBlendFinder::AddUnders(const BlendDataUnit& member, TagSet& unders,
                                 TagSet& underEdges) const {
  // A spherical corner's unders are notch blends and not floors, so their edges must not count as
  // floor edges.
  if (!member.IsCylindricalOrToroidalNotch()) return;
  const SLBUtils& utils = interaction_.GetSLBUtils();
  for (Tag under : LiveUnders(member)) {
    // Members often share a floor; its edges are gathered only the first time it is met.
    if (unders.insert(under).second) utils.FaceInsertEdges(under, underEdges);
  }
}

bool NotchBlendFinder::CheckStep(const Chain& chain, TagSet& unders, TagSet& underEdges) {
  // Judges the last but one, so the chain must have three members by now. The two ends are left to
  // CheckEnds.
  const std::size_t last = chain.size() - 1;
  AddUnders(*chain[last], unders, underEdges);
  return !HasSmoothFreeEdge(*chain[last - 1], {chain[last - 2], chain[last]}, underEdges);
}

bool NotchBlendFinder::CheckEnds(const Chain& chain, bool closed, TagSet& unders,
                                 TagSet& underEdges) {
  AddUnders(*chain.front(), unders, underEdges);
  AddUnders(*chain.back(), unders, underEdges);
  std::vector<const BlendDataUnit*> besideLast = {chain[chain.size() - 2]};
  std::vector<const BlendDataUnit*> besideFirst = {chain[1]};
  // In a closed chain the first and last members touch, so the edge between them is not free and
  // may be smooth.
  if (closed) {
    besideLast.push_back(chain.front());
    besideFirst.push_back(chain.back());
  }
  return !HasSmoothFreeEdge(*chain.back(), besideLast, underEdges) &&
         !HasSmoothFreeEdge(*chain.front(), besideFirst, underEdges);
}

bool NotchBlendFinder::HasSmoothFreeEdge(const BlendDataUnit& member,
                                         const std::vector<const BlendDataUnit*>& others,
                                         const TagSet& underEdges) {
  // A copy, because the neighbours' edges are excused for this one member only and must not stay
  // in the set gathered for the chain.
  TagSet shared(underEdges);
  for (const BlendDataUnit* other : others) {
    for (Tag edge : EdgesOf(other->GetBlendFace())) shared.insert(edge);
  }
  return std::ranges::any_of(EdgesOf(member.GetBlendFace()), [&](Tag edge) {
    return !shared.contains(edge) && EdgeIsSmooth(edge);
  });
}

// A closed chain starts at its member of smallest kernel identifier and runs towards the smaller
// of its two neighbours; an open one runs from its smaller end.
void NotchBlendFinder::PutInCanonicalOrder(Chain& chain, bool closed) {
  const SLBUtils utils;
  const auto identifier = [&](const BlendDataUnit* member) {
    return utils.EntityGetIdentifier(member->GetBlendFace());
  };
  if (!closed) {
    if (identifier(chain.front()) > identifier(chain.back())) std::ranges::reverse(chain);
    return;
  }
  // For identifiers 7 3 9 5 this gives 3 9 5 7; as 9 is greater than 7, the rest is then reversed
  // and the chain reads 3 7 5 9.
  std::ranges::rotate(chain, std::ranges::min_element(chain, {}, identifier));
  if (chain.size() > 2 && identifier(chain[1]) > identifier(chain.back())) {
    std::reverse(chain.begin() + 1, chain.end());
  }
}

void NotchBlendFinder::RemoveMembers(const Chain& chain) {
  // The faces are listed before the first removal, because each removal destroys records that the
  // chain still points to.
  for (Tag face : FacesOf(chain)) RemoveNotch(face);
}

// ---- Forgetting ----

void NotchBlendFinder::RemoveNotch(Tag face) {
  const auto kept = candidates_.find(face);
  if (kept == candidates_.end()) {
    MarkNoCandidate(face);
    return;
  }
  // Already known to be no candidate, so there is nothing left to forget.
  if (!kept->second) return;
  std::vector<Tag> faces = {face};
  // A chain stands or falls as a whole: removing one member removes all the others recorded with
  // it.
  if (const auto chain = chains_.find(face); chain != chains_.end() && !chain->second.empty()) {
    faces = FacesOf(chain->second);
  }
  std::set<const BlendDataUnit*> gone;
  for (Tag member : faces) {
    chains_.erase(member);
    if (const auto record = candidates_.find(member); record != candidates_.end()) {
      gone.insert(record->second.get());
    }
  }
  // The lists of dependents hold plain pointers to the records, so these are taken out before the
  // records themselves are destroyed below.
  for (auto& [of, dependents] : dependents_) {
    std::erase_if(dependents, [&](const BlendDataUnit* record) { return gone.contains(record); });
  }
  for (Tag member : faces) {
    // The old entry has to go first: MarkNoCandidate leaves a face alone that still has one, and
    // would then record nothing in the other two tables.
    candidates_.erase(member);
    notches_.erase(member);
    MarkNoCandidate(member);
  }
}

// ---- Dependents, and gathering chains ----

std::size_t NotchBlendFinder::FaceGetDependentNotchBlends(Tag face,
                                                          std::vector<BlendDataUnit>& dependents) {
  dependents.clear();
  if (const auto cached = dependents_.find(face); cached != dependents_.end()) {
    for (const BlendDataUnit* record : cached->second) {
      if (record && record->IsNotchBlend()) dependents.push_back(*record);
    }
    return dependents.size();
  }
  std::vector<Tag> touching;
  interaction_.GetSLBUtils().FaceGetKernelAdjacentFaces(face, touching,
                                                        /*includeNeighbours=*/true);
  if (BlendDataUnit* notch = GetNotchBlend(face)) {
    // Members of the face's own chain are its fellows and not its dependents.
    RemoveEntriesFromArray(touching, FacesOf(GetNotchChain(notch)));
  }
  std::vector<Tag> notchFaces;
  for (Tag other : touching) {
    if (GetNotchBlend(other)) notchFaces.push_back(other);
  }
  // Deciding a later face can undo an earlier one's chain, so the records are read at the end.
  Chain& kept = dependents_[face];
  for (Tag other : notchFaces) {
    // A face accepted in the loop above may have been removed since, and then has a null entry
    // here.
    if (const auto notch = notches_.find(other); notch != notches_.end() && notch->second) {
      kept.push_back(notch->second);
    }
  }
  dependents = Copies(kept);
  return dependents.size();
}

int NotchBlendFinder::IdentifyNotchBlendsAndTheirChains(
    const std::vector<Tag>& faces, std::vector<std::vector<BlendDataUnit>>& chains) {
  chains.clear();
  TagSet seen;
  for (Tag face : faces) {
    // Members of a chain already gathered are passed over, so faces A and B of one chain give that
    // chain once.
    if (seen.contains(face)) continue;
    std::vector<BlendDataUnit> chain;
    if (FaceGetNotchBlendChain(face, chain) == 0) continue;
    for (const BlendDataUnit& member : chain) seen.insert(member.GetBlendFace());
    chains.push_back(std::move(chain));
  }
  return static_cast<int>(chains.size());
}

int NotchBlendFinder::IdentifyDependentNotchBlendsAndTheirChains(
    const std::vector<Tag>& faces, std::vector<std::vector<BlendDataUnit>>& chains) {
  chains.clear();
  TagSet seen;
  std::vector<Tag> dependentFaces;
  for (Tag face : faces) {
    // A face that has turned up as a dependent of an earlier one is not asked for dependents of
    // its own.
    if (seen.contains(face)) continue;
    std::vector<BlendDataUnit> dependents;
    FaceGetDependentNotchBlends(face, dependents);
    for (const BlendDataUnit& dependent : dependents) {
      seen.insert(dependent.GetBlendFace());
      dependentFaces.push_back(dependent.GetBlendFace());
    }
  }
  if (dependentFaces.empty()) return 0;
  // Several dependents may lie in one chain, or one may be listed twice; the call gathers each
  // chain once.
  return IdentifyNotchBlendsAndTheirChains(dependentFaces, chains);
}

// Leaves the entries sorted, except when either list is empty: then they keep their order.
void RemoveEntriesFromArray(std::vector<int>& entries, const std::vector<int>& toRemove) {
  if (entries.empty() || toRemove.empty()) return;
  std::vector<int> removed = toRemove;
  std::ranges::sort(entries);
  std::ranges::sort(removed);
  std::vector<int> left;
  // Duplicates are matched one for one: 3 3 5 8 without a single 3 leaves 3 5 8.
  std::ranges::set_difference(entries, removed, std::back_inserter(left));
  entries = std::move(left);
}

}  // namespace ZELMOUNIT017
