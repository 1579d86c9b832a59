/*
 * Answers what mirrors imply about a ref-def pair by asking the static analyser of the pair's
 * structure first and the shared dynamic analyser second, and joining what they say. Rigid-group
 * queries go through StaticAnalysis and DynamicAnalysis, which sort, cache and then append. The
 * group-symmetry queries work in two steps: the results for a whole analyser are built or read
 * from a cache, then filtered for the seed, so one entry serves every seed. staticAnalysers_ owns
 * the static analysers, while the index and the caches hold plain pointers and so rely on nothing
 * being removed from it.
 */
#include "configure/algorithm2/mirror_manager.h"

#include <algorithm>

#include "io/info_collector.h"
#include "model/references/reference.h"
#include "model/structures/mirror.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

using RigidGroup = MirrorManager::RigidGroup;
using RigidGroups = MirrorManager::RigidGroups;

// The order in which every group is kept, the one the structure analysers use too, so that two
// groups with the same members compare equal element by element.
void SortGroup(RigidGroup& group) { std::ranges::sort(group, TaggedEntityPtrLessThan()); }

// Leaves the caller's group as it is and gives a copy that can be compared with == against another
// sorted group.
RigidGroup SortedCopy(const RigidGroup& group) {
  RigidGroup copy = group;
  SortGroup(copy);
  return copy;
}

// Compares addresses one by one, so the order of the group does not matter. A null argument would
// match a null member; the seed filters below return before they get here with a null seed.
bool Holds(const RigidGroup& group, const Reference* reference) {
  return std::ranges::find(group, reference) != group.end();
}

// A symmetry whose two ends lie in one rigid group says nothing between groups.
bool IsInternal(const MirrorSymmetry& symmetry, const RigidGroups& groups) {
  // One group must hold both ends. With the groups {P, Q} and {R, S}, a symmetry from P to Q is
  // internal and one from P to R is not.
  return std::ranges::any_of(groups, [&symmetry](const RigidGroup& group) {
    return Holds(group, symmetry.first) && Holds(group, symmetry.second);
  });
}

// The mirror does not take part: the same sides through another mirror are the same symmetry.
bool HasSameSides(const GroupSymmetry& a, const GroupSymmetry& b) {
  // The sides are compared in their places and element by element, so A to B and B to A count as
  // two different symmetries.
  return a.second.first == b.second.first && a.second.second == b.second.second;
}

// A reference counts whether it lies in the group or among the images, so a seed on either side
// finds the symmetry.
bool SymmetryHolds(const GroupSymmetry& symmetry, const Reference* reference) {
  return Holds(symmetry.second.first, reference) || Holds(symmetry.second.second, reference);
}

// The groups, sorted, that are no side of any group symmetry.
RigidGroups GroupsThatAreNoSide(const RigidGroups& groups, const RigidGroups& sides) {
  // Only a side equal to a whole group takes that group out; a side with just some of its members
  // does not. The groups {P, Q}, {R, S} and {T, U} with the sides {P, Q} and {R, S} leave {T, U}.
  // The sides are compared as they come, so they must already be in the order of SortGroup.
  RigidGroups left;
  for (const RigidGroup& group : groups) {
    RigidGroup copy = SortedCopy(group);
    if (std::ranges::find(sides, copy) == sides.end()) left.push_back(std::move(copy));
  }
  return left;
}

// Rebuilds each group in the group type of the analysers. The groups keep their places in the
// list, and the result is made once per search rather than once per symmetry.
StructureAnalyser::Groups AsObjectGroups(const RigidGroups& groups) {
  StructureAnalyser::Groups objects;
  objects.reserve(groups.size());
  for (const RigidGroup& group : groups) objects.emplace_back(group.begin(), group.end());
  return objects;
}

template <typename T>
void Append(std::vector<T>& to, const std::vector<T>& from) {
  // The two must be different vectors, because insert may not read from the vector that it grows.
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

// The interaction is kept by address and must outlive the manager. The address of the dynamic
// analyser is its cache key; it cannot change, since the manager can be neither copied nor moved.
MirrorManager::MirrorManager(Interaction& interaction)
    : interaction_(&interaction), dynamicAnalyser_(interaction) {}

MirrorManager::~MirrorManager() = default;

Reference* MirrorManager::FindReference(const RefDefPair& pair) const {
  return interaction_->FindInReferenceMap(pair);
}

// ---- Analysers

StaticStructureAnalyser* MirrorManager::FindOrCreateStaticAnalyser(const RefDefPair& pair) {
  const ScopedTimer timer(interaction_->GetInfoCollector(), InfoCollectorType::kStaticAnalysis);
  Reference* reference = FindReference(pair);
  if (!reference) return nullptr;
  // A hit can be null: the reference was looked at before and lies in no stored mirror, so the
  // search for mirrors is not repeated.
  if (const auto known = analyserIndex_.find(reference); known != analyserIndex_.end()) {
    return known->second;
  }
  std::vector<Mirror*> mirrors;
  reference->GetPersistentMirrors(mirrors);
  if (mirrors.empty()) {
    analyserIndex_.emplace(reference, nullptr);
    return nullptr;
  }
  auto analyser = std::make_unique<StaticStructureAnalyser>(
      *reference, StructureAnalysisType::kPersistent, *interaction_);
  // Every member leads to the same analyser, so a later question about another member neither
  // builds a second one nor misses the caches, which are keyed by analyser. An entry that a member
  // already had is replaced.
  for (const Reference* member : analyser->GetAllReferencesOfStructure()) {
    analyserIndex_[member] = analyser.get();
  }
  // Set apart from the loop, so that the reference that asked is indexed even if the member list
  // does not name it; without an entry, each further call for it would build a new analyser.
  analyserIndex_[reference] = analyser.get();
  // Moving the owner, or growing the vector later, does not move the analyser itself, so the plain
  // pointers stored above stay valid.
  staticAnalysers_.push_back(std::move(analyser));
  return staticAnalysers_.back().get();
}

bool MirrorManager::StaticAnalysis(const RefDefPair& pair, RigidGroups& groups) {
  StaticStructureAnalyser* analyser = FindOrCreateStaticAnalyser(pair);
  if (!analyser) return false;
  // Started only after the analyser lookup, which runs a timer of the same type for itself.
  const ScopedTimer timer(interaction_->GetInfoCollector(), InfoCollectorType::kStaticAnalysis);
  auto cached = rigidGroups_.find(analyser);
  // The entry belongs to the analyser and not to the pair, so the first member that asks pays for
  // the whole structure. An empty result is stored as well and is not searched for again.
  if (cached == rigidGroups_.end()) {
    RigidGroups found;
    analyser->FindRigidGroups(found);
    for (RigidGroup& group : found) SortGroup(group);
    CacheStructureRigidGroups(analyser, found);
    // The iterator still stands at the end from the failed lookup, so the entry just stored has to
    // be looked up afresh.
    cached = rigidGroups_.find(analyser);
  }
  Append(groups, cached->second);
  return !cached->second.empty();
}

bool MirrorManager::DynamicAnalysis(RigidGroups& groups) {
  const ScopedTimer timer(interaction_->GetInfoCollector(), InfoCollectorType::kDynamicAnalysis);
  // There is one dynamic entry for the whole run: the groups found by the first call answer every
  // later one, whatever the pair, as nothing here removes or renews the entry.
  auto cached = rigidGroups_.find(&dynamicAnalyser_);
  if (cached == rigidGroups_.end()) {
    RigidGroups found;
    dynamicAnalyser_.FindImpliedRigidObjectGroups(found);
    for (RigidGroup& group : found) SortGroup(group);
    CacheStructureRigidGroups(&dynamicAnalyser_, found);
    cached = rigidGroups_.find(&dynamicAnalyser_);
  }
  Append(groups, cached->second);
  return !cached->second.empty();
}

void MirrorManager::CacheStructureRigidGroups(AnalyserKey analyser, const RigidGroups& groups) {
  // Besides storing the groups, this marks each member as rigid. The mark has to overwrite,
  // because a pair that was analysed earlier without a group may already stand there as false.
  rigidGroups_.insert_or_assign(analyser, groups);
  for (const RigidGroup& group : groups) {
    for (const Reference* member : group) {
      if (member) impliedRigid_.insert_or_assign(member->GetRefDefPair(), true);
    }
  }
}

// ---- Rigidity that structures imply

void MirrorManager::GetImpliedRigidGroups(const RefDefPair& pair, RigidGroups& groups) {
  InfoCollector& collector = interaction_->GetInfoCollector();
  const ScopedTimer timer(collector, InfoCollectorType::kMirrorManager);
  groups.clear();
  // The static groups must come first and into an empty list, since both calls append. Both are
  // made in any case, so that the marks for the members of either kind are set before the last
  // line here.
  const bool fromStatic = StaticAnalysis(pair, groups);
  const bool fromDynamic = DynamicAnalysis(groups);
  if (fromStatic && fromDynamic) {
    const ScopedTimer merging(collector, InfoCollectorType::kMergeRigidGroups);
    StructureAnalyser::MergeRigidGroups(groups);
  }
  // Adds false only if the pair has no entry yet; a true that the caching of either analysis has
  // set stays. After this call the pair has an entry, on which
  // RDPIsInRigidGroupImpliedByStructures relies.
  impliedRigid_.try_emplace(pair, false);
}

bool MirrorManager::RDPIsInRigidGroupImpliedByStructures(const RefDefPair& pair) {
  const ScopedTimer timer(interaction_->GetInfoCollector(), InfoCollectorType::kMirrorManager);
  if (const auto known = impliedRigid_.find(pair); known != impliedRigid_.end()) {
    return known->second;
  }
  // The groups themselves are dropped; the call is made for the entry that it leaves in
  // impliedRigid_, so the subscript below reads an existing value and does not insert one.
  RigidGroups groups;
  GetImpliedRigidGroups(pair, groups);
  return impliedRigid_[pair];
}

void MirrorManager::AddMirrorRigidity(const RefDefPair& pair, std::vector<RefDefPair>& pairs) {
  const ScopedTimer timer(interaction_->GetInfoCollector(), InfoCollectorType::kMirrorManager);
  RigidGroups groups;
  GetImpliedRigidGroups(pair, groups);
  // The second test is answered from the cache, as the call above has just left an entry for the
  // pair. It ends the work early when there are groups but none holds the pair.
  if (groups.empty() || !RDPIsInRigidGroupImpliedByStructures(pair)) return;
  const Reference* reference = FindReference(pair);
  if (!reference) return;
  for (const RigidGroup& group : groups) {
    if (!Holds(group, reference)) continue;
    // No duplicates are removed: with the groups {P, Q, R} and {P, R}, the pair of P receives Q, R
    // and R again. The pair itself is left out.
    for (const Reference* member : group) {
      if (member && member != reference) pairs.push_back(member->GetRefDefPair());
    }
  }
}

// ---- Relation-finding data

void MirrorManager::GetNewRCDataToPreventFindingBetweenImpliedRigidGroups(
    const RefDefPair& pair, std::vector<RCDataForStructureObject>& data) {
  const ScopedTimer timer(interaction_->GetInfoCollector(), InfoCollectorType::kMirrorManager);
  data.clear();
  // The list is cleared before this test, so a pair whose group was already reported gets an empty
  // list and not an old one.
  if (rcDataCoveredPairs_.contains(pair)) return;
  RigidGroups groups;
  GetImpliedRigidGroups(pair, groups);
  const Reference* reference = FindReference(pair);
  if (!reference) return;
  const auto group = std::ranges::find_if(
      groups, [reference](const RigidGroup& each) { return Holds(each, reference); });
  // A pair without a group is not marked as covered, so it is looked up again when it next asks.
  if (group == groups.end()) return;
  std::vector<RefDefPair> members;
  for (const Reference* member : *group) {
    if (member) members.push_back(member->GetRefDefPair());
  }
  // A group of one relates nothing and gives no record, yet its member is still marked below. For
  // the group {P, Q, R}, a question for P gives one record with all three, and a later one for Q
  // gives none.
  if (group->size() > 1) data.push_back({.subsets = {members}, .structureIdentifier = 0});
  rcDataCoveredPairs_.insert(members.begin(), members.end());
}

void MirrorManager::GetRCDataForStructures(const RefDefPair& pair,
                                           std::vector<RCDataForStructureObject>& structureData,
                                           std::vector<RCDataForStructureObject>& dynamicData,
                                           TaggedSet<StructureObject>& covered) {
  InfoCollector& collector = interaction_->GetInfoCollector();
  const ScopedTimer timer(collector, InfoCollectorType::kMirrorManager);
  structureData.clear();
  dynamicData.clear();
  // Only the static analyser receives the covered set. The block also ends the static timer before
  // the dynamic one starts.
  if (StaticStructureAnalyser* analyser = FindOrCreateStaticAnalyser(pair)) {
    const ScopedTimer analysing(collector, InfoCollectorType::kStaticAnalysis);
    analyser->GetStructureGroupsForSeed(FindReference(pair), structureData, covered);
  }
  const ScopedTimer analysing(collector, InfoCollectorType::kDynamicAnalysis);
  // The dynamic analyser is handed the list of static records as well as its own, so the static
  // step has to come first.
  dynamicAnalyser_.GetRCData(pair, structureData, dynamicData);
}

// ---- Partners

void MirrorManager::GetStructurePartnerReferences(const RefDefPair& pair,
                                                  std::vector<Reference*>& partners) {
  InfoCollector& collector = interaction_->GetInfoCollector();
  const ScopedTimer timer(collector, InfoCollectorType::kMirrorManager);
  partners.clear();
  StaticStructureAnalyser* analyser = FindOrCreateStaticAnalyser(pair);
  if (const auto cached = structurePartners_.find(pair); cached != structurePartners_.end()) {
    partners = cached->second;
    return;
  }
  // Static and dynamic partners go into one list, which is then cached as a single group. A pair
  // without a static analyser still gets its dynamic partners.
  if (analyser) {
    const ScopedTimer analysing(collector, InfoCollectorType::kStaticAnalysis);
    analyser->GetStructurePartners(pair, partners);
  }
  {
    const ScopedTimer analysing(collector, InfoCollectorType::kDynamicAnalysis);
    dynamicAnalyser_.GetStructurePartners(pair, partners);
  }
  CacheSymmetricStructurePartners(pair, partners);
}

void MirrorManager::CacheSymmetricStructurePartners(const RefDefPair& pair,
                                                    const std::vector<Reference*>& partners) {
  // An empty answer is kept under the pair that asked and needs no reference. A list with partners
  // is cached only if the pair has a reference, since that reference must join the lists of the
  // others.
  if (partners.empty()) {
    structurePartners_.insert_or_assign(pair, partners);
    return;
  }
  Reference* reference = FindReference(pair);
  if (!reference) return;
  std::vector<Reference*> group = partners;
  group.push_back(reference);
  // Partnership is taken to hold in both directions. If P has the partners Q and R, the group is
  // {Q, R, P}: Q gets {R, P}, R gets {Q, P} and P gets {Q, R}. Entries that these pairs already
  // had are replaced. A null member gets no entry of its own but stays in the lists of the others,
  // so readers must expect it.
  for (std::size_t place = 0; place < group.size(); ++place) {
    if (!group[place]) continue;
    std::vector<Reference*> others = group;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(place));
    structurePartners_.insert_or_assign(group[place]->GetRefDefPair(), std::move(others));
  }
}

void MirrorManager::GetStructurePartnerTags(Tag entity, std::vector<Tag>& partners) {
  const ScopedTimer timer(interaction_->GetInfoCollector(), InfoCollectorType::kMirrorManager);
  std::vector<Reference*> references;
  // The called method replaces its list, so it is given a local one; tags that the caller already
  // holds in partners are kept.
  GetStructurePartnerReferences({entity, nullptr}, references);
  for (const Reference* partner : references) {
    if (partner) partners.push_back(partner->GetEntityTag());
  }
}

// ---- Symmetries

void MirrorManager::FindMirrorSymmetries(const RefDefPair& pair, MirrorSymmetries& symmetries) {
  InfoCollector& collector = interaction_->GetInfoCollector();
  const ScopedTimer timer(collector, InfoCollectorType::kMirrorManager);
  // Cleared once, before both steps, because the static and the dynamic analyser write to the same
  // list.
  symmetries.clear();
  if (StaticStructureAnalyser* analyser = FindOrCreateStaticAnalyser(pair)) {
    const ScopedTimer analysing(collector, InfoCollectorType::kStaticAnalysis);
    analyser->FindMirrorSymmetries(pair, symmetries);
  }
  const ScopedTimer analysing(collector, InfoCollectorType::kDynamicAnalysis);
  dynamicAnalyser_.FindMirrorSymmetries(pair, symmetries);
}

void MirrorManager::FindMirrorSymmetriesForBehaviourGraph(const RefDefPair& pair,
                                                          MirrorSymmetries& symmetries) {
  InfoCollector& collector = interaction_->GetInfoCollector();
  const ScopedTimer timer(collector, InfoCollectorType::kMirrorManager);
  symmetries.clear();
  if (StaticStructureAnalyser* analyser = FindOrCreateStaticAnalyser(pair)) {
    const ScopedTimer analysing(collector, InfoCollectorType::kStaticAnalysis);
    // The static query starts from a reference, the dynamic one from the pair, so a pair that has
    // no reference still reaches the dynamic analyser.
    if (Reference* reference = FindReference(pair)) {
      analyser->GetAllMirrorSymmetriesFromSeed(*reference, symmetries);
    }
  }
  const ScopedTimer analysing(collector, InfoCollectorType::kDynamicAnalysis);
  dynamicAnalyser_.GetMirrorSymmetriesFromSeedPair(pair, symmetries);
}

bool MirrorManager::CheckSymmetrySidesMatch(const GroupSymmetry& symmetry,
                                            MirrorSymmetries& matches) {
  InfoCollector& collector = interaction_->GetInfoCollector();
  const ScopedTimer timer(collector, InfoCollectorType::kMirrorManager);
  const auto& [sideA, sideB] = symmetry.second;
  // Since the sizes are equal here, testing one side for emptiness covers both. Sides of unequal
  // length could not be matched member by member.
  if (sideA.size() != sideB.size() || sideB.empty() || !symmetry.first) return false;
  const RigidSymmetryPair pair{symmetry.first, sideA, sideB};
  // The kind of mirror decides which analyser answers, with no fallback to the other. For a stored
  // mirror, the first member of side B leads to the analyser, so it must not be null.
  if (symmetry.first->IsPersistent()) {
    if (!sideB.front()) return false;
    StaticStructureAnalyser* analyser = FindOrCreateStaticAnalyser(sideB.front()->GetRefDefPair());
    if (!analyser) return false;
    const ScopedTimer analysing(collector, InfoCollectorType::kStaticAnalysis);
    return analyser->MatchMirrorSides(pair, matches);
  }
  const ScopedTimer analysing(collector, InfoCollectorType::kDynamicAnalysis);
  return dynamicAnalyser_.MatchMirrorSides(pair, matches);
}

bool MirrorManager::DoReferencesLieOnSameSideOfMirror(Reference* plane, Tag a, Tag b) {
  const Reference* first = interaction_->FindInReferenceMap(a, nullptr);
  const Reference* second = interaction_->FindInReferenceMap(b, nullptr);
  if (!first || !second) return false;
  bool sameSide = false;
  StaticStructureAnalyser* analyser = FindOrCreateStaticAnalyser({a, nullptr});
  // The return value tells whether the static analyser could decide, and sameSide holds its
  // verdict. A decided false is therefore final, and the dynamic analyser is asked only when there
  // was no decision.
  if (analyser && analyser->ClassifyMirrorSides(plane, first, second, sameSide)) return sameSide;
  // Reset because the undecided call may have written to it; the value that leaves the method then
  // comes from the dynamic step alone.
  sameSide = false;
  dynamicAnalyser_.ClassifyMirrorSides(plane, first, second, sameSide);
  return sameSide;
}

// ---- Symmetries between rigid groups

bool MirrorManager::AddGroupSymmetry(StructureAnalyser& analyser, const MirrorSymmetry& symmetry,
                                     const RigidGroups& groups,
                                     const StructureAnalyser::Groups& objectGroups,
                                     GroupSymmetries& symmetries, RigidGroups& sides) {
  // Tested first, so that a symmetry within one group never reaches the search for a pair of
  // groups.
  if (IsInternal(symmetry, groups)) return false;
  RigidSymmetryPair pair;
  analyser.GetSymmetryPairsBetweenGroups(symmetry, objectGroups, pair);
  // A pair without a mirror means that the analyser found no two groups for this symmetry.
  if (!pair.mirror) return false;
  GroupSymmetry built{pair.mirror, {pair.first, pair.second}};
  if (std::ranges::any_of(symmetries, [&built](const GroupSymmetry& known) {
        return HasSameSides(known, built);
      })) {
    return false;
  }
  // Both sides are noted, and only for a symmetry that is really added. The callers use this list
  // afterwards to find the groups that take part in none.
  sides.push_back(pair.first);
  sides.push_back(pair.second);
  symmetries.push_back(std::move(built));
  return true;
}

void MirrorManager::BuildGroupSymmetriesForSolver(StructureAnalyser& analyser,
                                                  const RigidGroups& groups,
                                                  GroupSymmetries& symmetries,
                                                  RigidGroups& remaining) {
  // A symmetry between groups needs two of them. A single group therefore goes straight to the
  // remaining ones, without a question to the analyser.
  if (groups.size() < 2) {
    Append(remaining, groups);
    return;
  }
  const StructureAnalyser::Groups objectGroups = AsObjectGroups(groups);
  RigidGroups sides;
  for (const RigidGroup& group : groups) {
    for (const Reference* reference : group) {
      if (!reference) continue;
      std::vector<MirrorSymmetry> found;
      analyser.FindMirrorSymmetries(reference->GetRefDefPair(), found);
      // Several members of one group can lead to the same group symmetry. For {P, Q} mirrored to
      // {R, S}, both P to R and Q to S give it, and AddGroupSymmetry keeps only the first.
      for (const MirrorSymmetry& symmetry : found) {
        AddGroupSymmetry(analyser, symmetry, groups, objectGroups, symmetries, sides);
      }
    }
  }
  Append(remaining, GroupsThatAreNoSide(groups, sides));
}

void MirrorManager::FindRigidGroupSymmetries(RigidGroups& sides, GroupSymmetries& symmetries,
                                             std::vector<Mirror*>& mirrors,
                                             const RigidGroups& groups,
                                             StructureAnalyser& analyser) {
  sides.clear();
  symmetries.clear();
  mirrors.clear();
  const StructureAnalyser::Groups objectGroups = AsObjectGroups(groups);
  for (const RigidGroup& group : groups) {
    for (Reference* reference : group) {
      // Unlike the solver's search, this one does not start from mirror planes, and it asks for
      // the symmetries from a seed reference.
      if (!reference || StructureAnalyser::IsMirrorPlane(reference)) continue;
      std::vector<MirrorSymmetry> found;
      analyser.GetAllMirrorSymmetriesFromSeed(*reference, found);
      for (const MirrorSymmetry& symmetry : found) {
        AddGroupSymmetry(analyser, symmetry, groups, objectGroups, symmetries, sides);
      }
    }
  }
}

void MirrorManager::FindSymmetriesOfDynamicRigidGroups(DynamicStructureAnalyser& analyser,
                                                       const RigidGroups& groups,
                                                       GroupSymmetries& symmetries,
                                                       std::vector<Mirror*>& mirrors,
                                                       RigidGroups& remaining) {
  RigidGroups sides;
  FindRigidGroupSymmetries(sides, symmetries, mirrors, groups, analyser);
  // The sides are compared before the planes are added below; a group that had gained a plane
  // would no longer equal its side and would be left over by mistake.
  RigidGroups left = GroupsThatAreNoSide(groups, sides);
  if (left.empty()) return;
  remaining = std::move(left);
  analyser.AddSymmetryPlanesToRigidGroups(remaining);
}

void MirrorManager::GetGroupSymmetriesAndRigidMirrors(StaticStructureAnalyser& analyser,
                                                      const RigidGroups& groups,
                                                      GroupSymmetries& symmetries,
                                                      std::vector<Mirror*>& mirrors) {
  RigidGroups sides;
  FindRigidGroupSymmetries(sides, symmetries, mirrors, groups, analyser);
  mirrors.clear();
  // For a group that is no side, the structure objects that contain it are collected and only the
  // mirrors among them are kept. A mirror that contains two such groups is listed twice.
  for (const RigidGroup& group : GroupsThatAreNoSide(groups, sides)) {
    std::vector<StructureObject*> covering;
    analyser.GetMirrorsContainingObjects(StructureAnalyser::Group(group.begin(), group.end()),
                                         covering);
    for (StructureObject* object : covering) {
      if (Mirror* mirror = AsMirror(object)) mirrors.push_back(mirror);
    }
  }
}

void MirrorManager::GetAllRigidSymmetriesAndMirrorsThatContainSeed(
    const Reference* seed, const GroupSymmetries& allSymmetries,
    const std::vector<Mirror*>& allMirrors, const RigidGroups& allGroups,
    GroupSymmetries& symmetries, std::vector<Mirror*>& mirrors, RigidGroups& groups) {
  // The results are cleared before the inputs are read, so no result may be the same vector as its
  // input. With a null seed all three stay empty.
  symmetries.clear();
  mirrors.clear();
  groups.clear();
  if (!seed) return;
  for (const GroupSymmetry& symmetry : allSymmetries) {
    if (SymmetryHolds(symmetry, seed)) symmetries.push_back(symmetry);
  }
  for (Mirror* mirror : allMirrors) {
    std::vector<Reference*> leaves;
    // The planes are included so that a seed that is itself the plane of a mirror also finds that
    // mirror.
    mirror->GetAllLeafReferences(leaves, /*includeMirrorPlanes=*/true);
    if (std::ranges::find(leaves, seed) != leaves.end()) mirrors.push_back(mirror);
  }
  for (const RigidGroup& group : allGroups) {
    if (Holds(group, seed)) groups.push_back(group);
  }
}

void MirrorManager::CacheSolverResults(AnalyserKey analyser, const GroupSymmetries& symmetries,
                                       const RigidGroups& groups) {
  // The lists are copied into the entry, so the caller may go on appending to its own without
  // changing what is cached.
  solverResults_.insert_or_assign(analyser, SolverResults{symmetries, groups});
}

void MirrorManager::CacheBehaviourGraphResults(AnalyserKey analyser,
                                               const GroupSymmetries& symmetries,
                                               const std::vector<Mirror*>& mirrors,
                                               const RigidGroups& groups) {
  // An analyser has separate entries here and in solverResults_, because the two searches ask for
  // symmetries in different ways and keep different leftovers.
  behaviourGraphResults_.insert_or_assign(analyser,
                                          BehaviourGraphResults{symmetries, mirrors, groups});
}

void MirrorManager::FindRigidGroupsAndSymmetriesForSolver(const RefDefPair& seed,
                                                          GroupSymmetries& symmetries,
                                                          RigidGroups& groups) {
  InfoCollector& collector = interaction_->GetInfoCollector();
  const ScopedTimer timer(collector, InfoCollectorType::kMirrorManager);
  symmetries.clear();
  groups.clear();
  // These collect the results for whole structures; only the last step picks out what concerns the
  // seed. The caches must be filled before that step, or an entry would serve one seed alone.
  GroupSymmetries allSymmetries;
  RigidGroups allGroups;

  if (StaticStructureAnalyser* analyser = FindOrCreateStaticAnalyser(seed)) {
    const ScopedTimer analysing(collector, InfoCollectorType::kStaticAnalysis);
    if (const auto cached = solverResults_.find(analyser); cached != solverResults_.end()) {
      Append(allSymmetries, cached->second.symmetries);
      Append(allGroups, cached->second.groups);
    } else {
      RigidGroups staticGroups;
      if (FindReference(seed)) StaticAnalysis(seed, staticGroups);
      // The static results are built directly in the common lists and then cached from them. This
      // works only while the lists are still empty, so the dynamic step, which appends to them,
      // has to follow.
      BuildGroupSymmetriesForSolver(*analyser, staticGroups, allSymmetries, allGroups);
      CacheSolverResults(analyser, allSymmetries, allGroups);
    }
  }
  {
    const ScopedTimer analysing(collector, InfoCollectorType::kDynamicAnalysis);
    auto cached = solverResults_.find(&dynamicAnalyser_);
    if (cached == solverResults_.end()) {
      RigidGroups dynamicGroups;
      DynamicAnalysis(dynamicGroups);
      SolverResults found;
      BuildGroupSymmetriesForSolver(dynamicAnalyser_, dynamicGroups, found.symmetries,
                                    found.groups);
      // Done before caching, so every later hit already contains the planes, and after the sides
      // were sorted out, so the comparison saw the groups without them.
      dynamicAnalyser_.AddSymmetryPlanesToRigidGroups(found.groups);
      CacheSolverResults(&dynamicAnalyser_, found.symmetries, found.groups);
      cached = solverResults_.find(&dynamicAnalyser_);
    }
    Append(allSymmetries, cached->second.symmetries);
    Append(allGroups, cached->second.groups);
  }
  if (allSymmetries.empty() && allGroups.empty()) return;

  const ScopedTimer filtering(collector,
                              InfoCollectorType::kAddAllRigidSymmetriesAndGroupsConnectedToSeed);
  const Reference* reference = FindReference(seed);
  if (!reference) return;
  // Suppose {P, Q} is mirrored to {R, S} and {T, U} is left over: a seed P or R gets the symmetry
  // and no group, a seed T gets the group {T, U} and no symmetry.
  for (const GroupSymmetry& symmetry : allSymmetries) {
    if (SymmetryHolds(symmetry, reference)) symmetries.push_back(symmetry);
  }
  for (const RigidGroup& group : allGroups) {
    if (Holds(group, reference)) groups.push_back(group);
  }
}

void MirrorManager::FindRigidMirrorsAndRigidGroupSymmetriesForBehaviourGraph(
    const RefDefPair& seed, GroupSymmetries& symmetries, std::vector<Mirror*>& mirrors,
    RigidGroups& groups) {
  InfoCollector& collector = interaction_->GetInfoCollector();
  const ScopedTimer timer(collector, InfoCollectorType::kMirrorManager);
  symmetries.clear();
  mirrors.clear();
  groups.clear();
  GroupSymmetries allSymmetries;
  std::vector<Mirror*> allMirrors;
  RigidGroups allGroups;

  if (StaticStructureAnalyser* analyser = FindOrCreateStaticAnalyser(seed)) {
    const ScopedTimer analysing(collector, InfoCollectorType::kStaticAnalysis);
    auto cached = behaviourGraphResults_.find(analyser);
    if (cached == behaviourGraphResults_.end()) {
      RigidGroups staticGroups;
      StaticAnalysis(seed, staticGroups);
      BehaviourGraphResults found;
      GetGroupSymmetriesAndRigidMirrors(*analyser, staticGroups, found.symmetries, found.mirrors);
      // No groups are stored for a static analyser: those that are sides are in the symmetries,
      // and the others are represented by their mirrors.
      CacheBehaviourGraphResults(analyser, found.symmetries, found.mirrors, {});
      cached = behaviourGraphResults_.find(analyser);
    }
    Append(allSymmetries, cached->second.symmetries);
    Append(allMirrors, cached->second.mirrors);
  }
  {
    const ScopedTimer analysing(collector, InfoCollectorType::kDynamicAnalysis);
    auto cached = behaviourGraphResults_.find(&dynamicAnalyser_);
    if (cached == behaviourGraphResults_.end()) {
      RigidGroups dynamicGroups;
      DynamicAnalysis(dynamicGroups);
      BehaviourGraphResults found;
      FindSymmetriesOfDynamicRigidGroups(dynamicAnalyser_, dynamicGroups, found.symmetries,
                                         found.mirrors, found.groups);
      // The reverse of the static entry: leftover groups are kept as groups, and no mirrors are
      // stored. All mirrors passed to the filter below are therefore static, and all groups
      // dynamic.
      CacheBehaviourGraphResults(&dynamicAnalyser_, found.symmetries, {}, found.groups);
      cached = behaviourGraphResults_.find(&dynamicAnalyser_);
    }
    Append(allSymmetries, cached->second.symmetries);
    Append(allGroups, cached->second.groups);
  }

  const ScopedTimer filtering(collector,
                              InfoCollectorType::kGetAllRigidSymmetriesAndMirrorsThatContainSeed);
  // A seed without a reference arrives here as null and gives three empty lists, although the
  // caches have been filled by then.
  GetAllRigidSymmetriesAndMirrorsThatContainSeed(FindReference(seed), allSymmetries, allMirrors,
                                                 allGroups, symmetries, mirrors, groups);
}

}  // namespace ZELMOUNIT017
