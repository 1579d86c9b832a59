// The rigid groups that stored mirrors imply.

#include <ranges>
#include <unordered_set>

#include "configure/framework/configure_manager_base.h"
#include "model/datums/coordinate_system.h"
#include "model/references/reference.h"
#include "model/structures/static_structure_analyser.h"
#include "session/interaction.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using Group = StructureAnalyser::Group;
using Groups = StructureAnalyser::Groups;
using Records = std::vector<const StructureRecord*>;

// The record's members include the object's own plane and everything nested in it, but not the
// object, so that is added apart. Sorting here keeps the group free of repeats, since some members
// were in it already.
void AddWholeStructure(const StructureRecord& record, Group& group) {
  group.push_back(record.object);
  group.insert(group.end(), record.members.begin(), record.members.end());
  SortAndRemoveDuplicates(group);
}

// A linear scan that also takes null, which FindMasterGroup uses to ask whether a list has a gap.
bool Holds(const Group& group, const Object* object) {
  return std::ranges::find(group, object) != group.end();
}

// Among the references that the record lines up, not only among its members: the mirror's own
// plane is a member but stands on neither side.
bool LinesUp(const StructureRecord& record, const Reference* reference) {
  return std::ranges::any_of(record.referenceLists, [reference](const auto& list) {
    return std::ranges::find(list, reference) != list.end();
  });
}

// Looks, depth first, for chains of two or more mirrors that lead from one object to any of the
// targets. Each object is expanded once.
class ChainSearch {
 public:
  ChainSearch(const Records& records, const Group& targets)
      : records_(records), targets_(targets.begin(), targets.end()) {}

  void Visit(Object* object) {
    // An object stays visited when the search backs out of it, so it is expanded on the first path
    // that reaches it. The test is needed although visited objects were filtered out of the list
    // of next steps: an earlier sibling's recursion may have reached this one since.
    if (!visited_.insert(object).second) return;
    // The whole path is copied, so links shared by two chains are listed twice; AddStructureChains
    // skips the repeats.
    if (EndsChainAt(object)) found_.insert(found_.end(), path_.begin(), path_.end());
    for (const StructureRecord* record : records_) {
      if (!record->Holds(object) || !CanExtendPath(*record)) continue;
      path_.push_back(record);
      for (Object* next : MembersOfOtherOccurrences(*record, object)) Visit(next);
      path_.pop_back();
    }
  }

  const Records& GetFound() const { return found_; }

 private:
  bool EndsChainAt(const Object* object) const {
    // The size is tested first because the range up to the last link needs a path that is not
    // empty. A target that an earlier link already holds could be had by a shorter chain: with
    // path A, B the object must be in B but not in A.
    return path_.size() > 1 && targets_.contains(object) &&
           std::none_of(path_.begin(), path_.end() - 1,
                        [object](const StructureRecord* link) { return link->Holds(object); });
  }

  bool CanExtendPath(const StructureRecord& record) const {
    // A record may not be used twice in a path, nor may it be nested in a link or have a link
    // nested in it, as such a step would stay within one hierarchy.
    return std::ranges::none_of(path_, [&record](const StructureRecord* link) {
      return link == &record || link->Holds(record.object) || record.Holds(link->object);
    });
  }

  Group MembersOfOtherOccurrences(const StructureRecord& record, const Object* object) const {
    Group others;
    for (const Group& list : record.memberLists) {
      // A list that holds the object is its own side, so only the counterpart lists are stepped
      // into. Nulls that pad those lists are dropped below.
      if (Holds(list, object)) continue;
      std::ranges::copy_if(list, std::back_inserter(others),
                           [this](Object* each) { return each && !visited_.contains(each); });
    }
    StructureAnalyser::RemoveMirrorsAndMirrorPlanes(others);
    return others;
  }

  // Held by reference, so the search must not outlive the analyser's records or see them change.
  const Records& records_;
  const std::unordered_set<const Object*> targets_;
  std::unordered_set<const Object*> visited_;
  Records path_;
  Records found_;
};

// The coordinate systems of the bodies that the entity moves with: its own body's or, when it
// belongs to a rigid feature's auxiliary body, that of the feature's body.
std::vector<CoordinateSystem*> BodyCoordinateSystemsOf(const ConfigureManagerBase& configure,
                                                       Tag entity) {
  CoordinateSystem* ofBody = nullptr;
  // The entity's own body settles the matter; auxiliary bodies are looked at only when there is
  // none.
  if (configure.GetBodyCoordinateSystemOfEntity(entity, &ofBody) && ofBody) return {ofBody};
  std::vector<CoordinateSystem*> owners;
  configure.GetAuxiliaryBodyCoordinateSystems(entity, &owners);
  std::vector<CoordinateSystem*> systems;
  for (const CoordinateSystem* owner : owners) {
    CoordinateSystemKind kind{};
    if (owner->GetEntityKind(kind) && kind == CoordinateSystemKind::kRigidFeature &&
        configure.GetBodyCoordinateSystemOfEntity(owner->GetCoordinateSystemEntity(), &ofBody) &&
        ofBody) {
      systems.push_back(ofBody);
    }
  }
  return systems;
}

// The group that stands for a complete occurrence, preferably the seed's; or -1.
int FindMasterGroup(const StructureRecord& record, const Reference* seed, const Groups& groups) {
  const Group* master = nullptr;
  for (const Group& list : record.memberLists) {
    // A list with a null lacks a counterpart somewhere, so it cannot stand for a complete
    // occurrence.
    if (Holds(list, nullptr)) continue;
    // The first complete list is kept until one with the seed turns up. With lists {a, null}, {b,
    // c}, {d, e} and seed d, the choice goes from {b, c} to {d, e}.
    if (!master || (Holds(list, seed) && !Holds(*master, seed))) master = &list;
  }
  // The groups have been merged and no longer match the lists one to one, so the first group that
  // shares a member with the chosen list is taken. Without a complete list the loop does not run.
  for (int i = 0; master && i < std::ssize(groups); ++i) {
    if (std::ranges::find_first_of(groups[i], *master) != groups[i].end()) return i;
  }
  return StructureObject::kNoOccurrence;
}

}  // namespace

// ---- Completing a group

void StaticStructureAnalyser::CompleteRigidGroup(Group& group) const {
  // The members of mirrors must be in the group before the records are tested against it, or they
  // would not count as touching an occurrence. Chains come last and start from the group as it has
  // grown.
  AddMirrorMembersToGroup(group, /*keepMirrorPlanes=*/true);
  AddImpliedStructures(group);
  AddStructureChains(group);
}

void StaticStructureAnalyser::AddImpliedStructures(Group& group) const {
  // A structure added late in a pass can imply one that was passed over earlier, so passes repeat
  // until one adds nothing. This ends because each further pass needs a record whose object was
  // not yet in the group.
  for (bool grew = true; grew;) {
    grew = false;
    for (const StructureRecord* record : records_) {
      if (Holds(group, record->object) || !IsStructureImpliedByGroup(*record, group)) continue;
      AddWholeStructure(*record, group);
      grew = true;
    }
  }
}

void StaticStructureAnalyser::AddStructureChains(Group& group) const {
  // Chains run between ordinary members, so the mirrors and planes are taken out of a copy while
  // the group keeps them.
  Group leaves = group;
  RemoveMirrorsAndMirrorPlanes(leaves);
  if (leaves.size() < 2) return;
  ChainSearch search(records_, leaves);
  search.Visit(leaves.front());
  for (const StructureRecord* link : search.GetFound()) {
    // A link may be in already, either from another chain or because it is nested in a structure
    // just added.
    if (!Holds(group, link->object)) AddWholeStructure(*link, group);
  }
}

void StaticStructureAnalyser::FindImagesOfGroup(const Group& group, Groups& images) const {
  for (const StructureRecord* record : records_) GetGroupImagesInRecord(*record, group, images);
}

// ---- The groups of the structure

void StaticStructureAnalyser::FindRigidGroups(ReferenceGroups& groups) const {
  Groups given;
  interaction_->GetRigidObjectGroups(GetTopLevelParentOfStructureWithLowestID(), given);
  const auto addAndMerge = [&given](const Groups& more) {
    if (more.empty()) return;
    given.insert(given.end(), more.begin(), more.end());
    MergeRigidGroups(given);
  };

  // The operation's references may lie outside this structure; those are filtered out.
  const TaggedSet<Reference> own(references_.begin(), references_.end());
  Group ofOperation;
  std::ranges::copy_if(GetOperationRigidGroupReferences(), std::back_inserter(ofOperation),
                       [&own](Reference* reference) { return own.contains(reference); });
  SortAndRemoveDuplicates(ofOperation);
  // An empty group would sort to the front when merged, and GetImpliedRigidObjectGroups yields
  // nothing when its first group is empty.
  if (!ofOperation.empty()) addAndMerge({ofOperation});
  addAndMerge(FindCoordinateSystemGroups());

  // A plane in a group implies its whole mirror, so a group of one plane would make both sides
  // rigid with each other. This follows the merging, so a plane that was united with other members
  // stays.
  std::erase_if(given, IsSingleMirrorPlaneGroup);
  GetImpliedRigidReferenceGroups(std::move(given), groups, /*keepMirrorPlanes=*/true);
}

StructureAnalyser::Groups StaticStructureAnalyser::FindCoordinateSystemGroups() const {
  const UpdateManager* update = interaction_->GetUpdateManager();
  const ConfigureManagerBase* configure = update ? update->GetConfigureManager() : nullptr;
  if (!configure) return {};
  TaggedMap<CoordinateSystem, Group> bySystem;
  for (Reference* reference : references_) {
    for (CoordinateSystem* system :
         BodyCoordinateSystemsOf(*configure, reference->GetEntityTag())) {
      // A reference with two systems enters two groups, which the merge in FindRigidGroups then
      // unites.
      bySystem[system].push_back(reference);
    }
  }
  const auto groups = bySystem | std::views::values;
  return {groups.begin(), groups.end()};
}

void StaticStructureAnalyser::GetStructureGroupsForSeed(Reference* seed,
                                                        std::vector<RCDataForStructureObject>& data,
                                                        TaggedSet<StructureObject>& covered) {
  // The flag lasts between calls, so calls for further seeds are expected to pass the same covered
  // set.
  if (allCovered_) return;
  for (const StructureRecord* record : records_) {
    // The insertion is a side effect and must come second: otherwise a record that does not line
    // up the seed would be marked as covered.
    if (!LinesUp(*record, seed) || !covered.insert(record->object).second) continue;
    ReferenceGroups implied;
    GetImpliedRigidReferenceGroups(record->memberLists, implied, /*keepMirrorPlanes=*/false);
    Groups groups;
    for (const References& group : implied) groups.emplace_back(group.begin(), group.end());
    data.push_back(MakeRCData(groups, FindMasterGroup(*record, seed, groups), /*identifier=*/0));
    // Marks the other structures whose references these groups already contain, so that later
    // records and later seeds do not produce data for them again.
    GetStructuresCoveredByGroups(groups, covered);
  }
  allCovered_ = std::ranges::all_of(
      records_, [&covered](const StructureRecord* each) { return covered.contains(each->object); });
}

void StaticStructureAnalyser::GetMirrorsContainingObjects(
    const Group& objects, std::vector<StructureObject*>& mirrors) const {
  // Shrinking rewrites its argument, so it works on a copy. A mirror nested in another covered one
  // is absorbed, which leaves the outer one to be reported.
  Group shrunk = objects;
  ShrinkRigidGroupMembersToContainingStructureObjects(shrunk);
  for (Object* member : shrunk) {
    if (Mirror* mirror = AsMirror(member)) mirrors.push_back(mirror);
  }
}

}  // namespace ZELMOUNIT017
