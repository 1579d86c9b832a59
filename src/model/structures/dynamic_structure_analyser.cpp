/*
 * Finds mirrors in the geometry for given seeds, lays them out as records grouped by plane, and
 * answers questions about symmetries, rigid groups and redundant conditions from those records.
 * Methods that take a seed first go through FindMirrorsForSeed; when the finder reports mirrors,
 * their planes are marked as changed and the whole structure is rebuilt. The const methods search
 * for nothing and read the structure as it stands. Marked planes and the stored data for redundant
 * conditions outlive each rebuild, which lets GetRCData tell new planes from changed ones.
 */
#include "model/structures/dynamic_structure_analyser.h"

#include <ranges>

#include "finding/mirror_finder.h"
#include "io/info_collector.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/reference.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {
namespace {

using Group = StructureAnalyser::Group;
using Groups = StructureAnalyser::Groups;
using Records = std::vector<const StructureRecord*>;

// Stands in for a side index when neither side can be the master.
constexpr int kNoMaster = StructureObject::kNoOccurrence;

// The references on either side of a plane, without mirror planes. An empty side is left out.
Groups GetMirrorSideGroups(const Records& records) {
  Groups sides(2);
  for (const std::size_t side : {Mirror::kSide1, Mirror::kSide2}) {
    for (const StructureRecord* record : records) {
      const auto& references = record->referenceLists[side];
      sides[side].insert(sides[side].end(), references.begin(), references.end());
    }
    std::erase(sides[side], nullptr);
    StructureAnalyser::RemoveMirrorPlanes(sides[side]);
  }
  // Leaves two groups only when both sides hold something. After a removal an index no longer
  // tells the side, so callers must check for a size of 2 before they index the result.
  std::erase(sides, Group());
  return sides;
}

// A side can speak for the other only when it has a counterpart of all that the other has.
int ChooseMasterSide(const Reference* seed, const Records& records, const Groups& sides) {
  // The two lists of a record are matched by place, so they must be equally long, and a null marks
  // a missing counterpart. With side 1 = {a, null} and side 2 = {b, c}, only `onlyOnSide2` is set,
  // and the larger side 2 becomes master.
  bool onlyOnSide1 = false;
  bool onlyOnSide2 = false;
  for (const StructureRecord* record : records) {
    const auto& side1 = record->referenceLists[Mirror::kSide1];
    const auto& side2 = record->referenceLists[Mirror::kSide2];
    for (std::size_t place = 0; place < side1.size(); ++place) {
      onlyOnSide1 |= side1[place] && !side2[place];
      onlyOnSide2 |= side2[place] && !side1[place];
    }
  }
  // Each side has something that the other lacks, so neither covers the other.
  if (onlyOnSide1 && onlyOnSide2) return kNoMaster;
  if (sides[0].size() != sides[1].size()) return sides[0].size() > sides[1].size() ? 0 : 1;
  // With equal sizes the side that holds the seed leads; a seed that is not in the first group
  // gives the second.
  return std::ranges::count(sides[0], seed) > 0 ? 0 : 1;
}

}  // namespace

DynamicStructureAnalyser::DynamicStructureAnalyser(Interaction& interaction)
    : StructureAnalyser(interaction) {}

// Defined here, where MirrorFinder is a complete type: the header only declares it, and the
// `unique_ptr` needs the full type to delete it.
DynamicStructureAnalyser::~DynamicStructureAnalyser() = default;

// Leaves `changedPlanes_`, `rcDataByPlane_` and the finder alone. FindMirrors marks planes just
// before a rebuild, which calls this, so clearing the marks here would lose them before GetRCData
// reads them.
void DynamicStructureAnalyser::Reset() {
  StructureAnalyser::Reset();
  recordsByPlane_.clear();
}

// ---- Finding

bool DynamicStructureAnalyser::FindMirrors(const std::vector<RefDefPair>& seeds) {
  std::vector<StructureObject*> updated;
  std::vector<StructureObject*> created;
  bool found = false;
  for (const RefDefPair& seed : seeds) {
    if (!finder_) finder_ = std::make_unique<MirrorFinder>(*interaction_);
    ResultType result = ResultTypeOk;
    // `|=` does not short-circuit, so every seed is searched even after one has succeeded.
    found |=
        finder_->FindObjectBasedGeometricMirrors(seed, /*find=*/true, result, updated, created);
  }
  if (!found) return false;
  // Updated mirrors are marked as well as created ones, since both can alter the data already
  // stored for a plane.
  MarkMirrorPlanesChanged(updated);
  MarkMirrorPlanesChanged(created);
  RebuildDynamicStructure();
  return true;
}

// Skipping seeds that are already in the structure avoids a new search and a rebuild on each
// query.
void DynamicStructureAnalyser::FindMirrorsForSeed(const RefDefPair& seed) {
  if (!IsSeedInStructure(seed)) FindMirrors({seed});
}

bool DynamicStructureAnalyser::FindMirrorsForOperationRigidGroups() {
  if (!interaction_->IsOperationSet()) return false;
  std::vector<RefDefPair> seeds;
  // These seeds go straight to the finder, without the test for being in the structure that
  // FindMirrorsForSeed makes.
  interaction_->GetOperationsManager()->GetOperationRigidGroupPairs(seeds);
  return FindMirrors(seeds);
}

void DynamicStructureAnalyser::RebuildDynamicStructure() {
  const ScopedTimer timer(interaction_->GetInfoCollector(),
                          InfoCollectorType::kRebuildDynamicStructure);
  // Must come first, because the lists below are appended to and would otherwise keep entries from
  // the previous layout.
  Reset();
  interaction_->GetNonPersistentObjectManager().GetCreatedMirrors(members_);
  std::vector<StructureObject*> mirrors(members_.size());
  std::ranges::transform(members_, mirrors.begin(), AsMirror);
  // The records have to exist before the loop, which looks up each mirror's record to file it
  // under its plane.
  AddStructureRecords(mirrors);

  for (StructureObject* mirror : mirrors) {
    if (mirror->GetStructureObjectParents().empty()) topLevelParents_.push_back(mirror);
    // Joins the occurrences of both sides into one run of members. Those that are not references,
    // such as nested mirrors, are passed over.
    for (Object* member : mirror->GetOccurrences() | std::views::join) {
      if (Reference* reference = AsReference(member)) references_.push_back(reference);
    }
    if (Reference* plane = AsMirror(mirror)->GetMirrorPlaneReference()) {
      recordsByPlane_[plane].push_back(GetStructureRecord(mirror));
    }
  }
  // A reference that belongs to several mirrors has been added once for each of them.
  SortAndRemoveDuplicates(references_);
  // `members_` held only the mirrors up to here; from now on it holds mirrors and references
  // together, sorted.
  members_.insert(members_.end(), references_.begin(), references_.end());
  SortAndRemoveDuplicates(members_);
}

void DynamicStructureAnalyser::MarkMirrorPlanesChanged(
    const std::vector<StructureObject*>& mirrors) {
  // The set keeps one entry per plane, however many mirrors lie in it, and GetRCData takes the
  // entry out when it handles the plane.
  for (StructureObject* each : mirrors) {
    if (Mirror* mirror = AsMirror(each)) changedPlanes_.insert(mirror->GetMirrorPlaneReference());
  }
}

// ---- The structure

void DynamicStructureAnalyser::GetStructureObjectsUsingReference(
    const Reference* reference, std::vector<StructureObject*>& users) const {
  std::vector<Mirror*> mirrors;
  reference->GetNonPersistentMirrors(mirrors);
  users.insert(users.end(), mirrors.begin(), mirrors.end());
}

void DynamicStructureAnalyser::GetParentMirrors(const Mirror* mirror,
                                                std::vector<Mirror*>& parents) const {
  mirror->GetNonPersistentParentMirrors(parents);
}

void DynamicStructureAnalyser::GetStructurePartners(const RefDefPair& seed, References& partners) {
  // The search has to precede the base class call, which would otherwise answer from a structure
  // without the seed's mirrors.
  FindMirrorsForSeed(seed);
  StructureAnalyser::GetStructurePartners(seed, partners);
}

void DynamicStructureAnalyser::KeepReferencesWithDynamicMirrors(References& references) const {
  // Asks each reference for its mirrors, not the records, so a reference stays if at least one
  // found mirror uses it.
  std::erase_if(references, [this](const Reference* reference) {
    std::vector<StructureObject*> users;
    GetStructureObjectsUsingReference(reference, users);
    return users.empty();
  });
}

// In the order of the records, unlike the map.
Records DynamicStructureAnalyser::RecordsWithPlane(const Reference* plane) const {
  // An unknown plane gives an empty list. The sort works on a copy, so the map's own order is
  // untouched.
  const auto entry = recordsByPlane_.find(plane);
  Records records = entry == recordsByPlane_.end() ? Records() : entry->second;
  std::ranges::stable_sort(records, StructureRecordLessThan());
  return records;
}

// ---- Symmetries

void DynamicStructureAnalyser::FindMirrorSymmetries(const RefDefPair& seed,
                                                    Symmetries& symmetries) {
  InfoCollector& collector = interaction_->GetInfoCollector();
  const ScopedTimer whole(collector, InfoCollectorType::kDynamicAnalysis);
  // Runs under the outer timer alone; the second timer starts afterwards and measures the
  // recording without the search.
  FindMirrorsForSeed(seed);

  const ScopedTimer recording(collector, InfoCollectorType::kFindMirrorSymmetries);
  Reference* reference = FindReference(seed);
  if (!reference) return;
  std::vector<Mirror*> users;
  reference->GetNonPersistentMirrors(users);
  for (Mirror* mirror : users) {
    // A mirror whose plane is the seed itself is a user too, but it does not pair the seed with a
    // counterpart.
    if (mirror->GetMirrorPlaneReference() == reference) continue;
    RecordMirrorSymmetriesOfReference(mirror, reference);
  }
  AppendRecordedSymmetries(reference, /*includePlane=*/false, symmetries);
}

void DynamicStructureAnalyser::GetMirrorSymmetriesFromSeedPair(const RefDefPair& seed,
                                                               Symmetries& symmetries) {
  FindMirrorsForSeed(seed);
  if (Reference* reference = FindReference(seed)) {
    GetAllMirrorSymmetriesFromSeed(*reference, symmetries);
  }
}

void DynamicStructureAnalyser::GetSymmetryPairsBetweenGroups(const MirrorSymmetry& symmetry,
                                                             const Groups& groups,
                                                             RigidSymmetryPair& pair) const {
  const Group* a = FindGroupHolding(groups, symmetry.first);
  const Group* b = FindGroupHolding(groups, symmetry.second);
  // On this return `pair` keeps what the caller passed in; past it, the old contents are replaced.
  if (!a || !b || !GetStructureRecord(symmetry.mirror)) return;
  pair = {symmetry.mirror};
  for (const StructureRecord* record :
       RecordsWithPlane(symmetry.mirror->GetMirrorPlaneReference())) {
    AppendCommonMirrorPositions(*record, *a, *b, pair);
  }
  CanonicaliseRigidSymmetryPair(pair);
}

// ---- Rigid groups

void DynamicStructureAnalyser::CompleteRigidGroup(Group& group) const {
  // Passes repeat until one adds nothing, since a member gained from a late record can make the
  // group span an earlier one. If record 2 supplies what record 1 needs, pass 1 extends over
  // record 2, pass 2 over record 1, and the loop ends after a pass without growth. It relies on
  // ExtendGroupOverOccurrences returning false when nothing was added.
  for (bool grew = true; grew;) {
    grew = false;
    for (const StructureRecord* record : records_) {
      grew |= GroupSpansOccurrences(*record, group) && ExtendGroupOverOccurrences(*record, group);
    }
  }
  SortAndRemoveDuplicates(group);
}

void DynamicStructureAnalyser::FindImagesOfGroup(const Group& group, Groups& images) const {
  for (const Reference* plane : interaction_->GetGeometricFindOptions()->GetSymmetryPlanes()) {
    Groups pieces;
    for (const StructureRecord* record : RecordsWithPlane(plane)) {
      GetGroupImagesInRecord(*record, group, pieces);
    }
    // The pieces from all mirrors in one plane form one image. A plane that yields nothing is left
    // out, so the positions in `images` need not match those of the planes.
    Group image;
    std::ranges::copy(pieces | std::views::join, std::back_inserter(image));
    if (!image.empty()) images.push_back(std::move(image));
  }
}

void DynamicStructureAnalyser::FindImpliedRigidObjectGroups(ReferenceGroups& groups) {
  // Cleared before the early return, so that a search without result leaves an empty list and no
  // stale groups.
  groups.clear();
  if (!FindMirrorsForOperationRigidGroups()) return;
  const ScopedTimer timer(interaction_->GetInfoCollector(),
                          InfoCollectorType::kFindImpliedRigidObjectGroups);
  References rigid = GetOperationRigidGroupReferences();
  // Drops the references that no found mirror uses before the implied groups are worked out from
  // the rest.
  KeepReferencesWithDynamicMirrors(rigid);
  Groups implied;
  GetImpliedRigidObjectGroups({Group(rigid.begin(), rigid.end())}, implied, /*keepMembers=*/true);
  for (const Group& group : implied) groups.push_back(ToReferenceListKeepingPlaces(group));
}

void DynamicStructureAnalyser::AddSymmetryPlanesToRigidGroups(ReferenceGroups& groups) const {
  const ScopedTimer timer(interaction_->GetInfoCollector(),
                          InfoCollectorType::kAddSymmetryPlanesToRigidGroups);
  for (References& references : groups) {
    Group group(references.begin(), references.end());
    for (const StructureRecord* record : records_) {
      Reference* plane = AsMirror(record->object)->GetMirrorPlaneReference();
      if (!plane || !GroupSpansOccurrences(*record, group)) continue;
      // The plane also joins the working copy, so records later in this single pass are tested
      // against a group that includes it.
      group.push_back(plane);
      references.push_back(plane);
    }
    // Two spanned mirrors in one plane add that plane twice; the duplicate goes here.
    SortAndRemoveDuplicates(references);
  }
}

// ---- Data for redundant conditions

void DynamicStructureAnalyser::GetRCData(const RefDefPair& seed,
                                         std::vector<RCDataForStructureObject>& newData,
                                         std::vector<RCDataForStructureObject>& changedData) {
  changedData.clear();
  FindMirrorsForSeed(seed);
  const ScopedTimer timer(interaction_->GetInfoCollector(), InfoCollectorType::kGetRCData);
  const Reference* reference = FindReference(seed);
  const auto holdsSeed = [=](const StructureRecord* record) { return record->Holds(reference); };

  for (const auto& [plane, records] : recordsByPlane_) {
    // A plane without the seed keeps its changed mark for a later call with a seed that it does
    // hold.
    if (std::ranges::none_of(records, holdsSeed)) continue;
    const bool isNew = !rcDataByPlane_.contains(plane);
    // Erased in its own statement so that the mark is used up for a new plane as well. Otherwise
    // the next call would report that plane again as changed.
    const bool hasChanged = changedPlanes_.erase(plane) > 0;
    const Groups sides = isNew || hasChanged ? GetMirrorSideGroups(records) : Groups();
    // Also filters out planes that are neither new nor changed, whose `sides` is empty. A new
    // plane with one side empty gets no stored data here and so still counts as new next time.
    if (sides.size() != 2) continue;

    // For a new plane this makes an empty entry, which leaves the choice of master open. For a
    // changed one, KeepMasterSide reads the old data before the assignment replaces it.
    RCDataForStructureObject& data = rcDataByPlane_[plane];
    data = MakeRCData(sides, KeepMasterSide(data, reference, records, sides), plane->GetId());
    (isNew ? newData : changedData).push_back(data);
  }
}

// The master of the stored data shows as its only subset of several members. While there is none
// such, the choice is still open.
int DynamicStructureAnalyser::KeepMasterSide(const RCDataForStructureObject& stored,
                                             const Reference* seed, const Records& records,
                                             const Groups& sides) const {
  const auto hasSeveral = [](const auto& subset) { return subset.size() > 1; };
  // Stored subsets {a, b}, {c} and {d} give a count of 1, with {a, b} as the master's. If `a` is
  // now in the second group, the result is 1, even if the first group has become larger.
  const auto count = std::ranges::count_if(stored.subsets, hasSeveral);
  if (count == 0) return ChooseMasterSide(seed, records, sides);
  // Several subsets with more than one member do not single out a master.
  if (count > 1) return kNoMaster;
  const RefDefPair& sample = std::ranges::find_if(stored.subsets, hasSeveral)->front();
  const Group* holder = FindGroupHolding(sides, FindReference(sample));
  // The subtraction turns the pointer into an index, which requires FindGroupHolding to return an
  // element of `sides` itself. A sample that is in neither group leaves no master.
  return holder ? static_cast<int>(holder - sides.data()) : kNoMaster;
}

}  // namespace ZELMOUNIT017
