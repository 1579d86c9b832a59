// Gathering a structure, and laying it out in records.

#include "model/structures/structure_analyser.h"

#include <ranges>

#include "model/references/reference.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {
namespace {

using Members = StructureObject::Members;
using Occurrences = StructureObject::Occurrences;

// Declared ahead because it and AppendExpanded call each other, once for each level of nesting.
Occurrences Flatten(const StructureObject& structure);

// The fixed order keeps counterparts in step when nested mirrors of the same shape stand opposite
// each other. A nested mirror N with plane p and sides {a} and {b} becomes N, p, a, b.
void AppendExpanded(Object* member, Members& list) {
  list.push_back(member);
  if (const Mirror* mirror = AsMirror(member)) list.push_back(mirror->GetMirrorPlaneReference());
  if (const StructureObject* child = AsStructureObject(member)) {
    for (const Members& side : Flatten(*child)) list.insert(list.end(), side.begin(), side.end());
  }
}

std::size_t LongestOf(const Occurrences& lists) {
  std::size_t longest = 0;
  for (const Members& list : lists) longest = std::max(longest, list.size());
  return longest;
}

Occurrences Flatten(const StructureObject& structure) {
  const Occurrences& occurrences = structure.GetOccurrences();
  Occurrences lists(occurrences.size());
  const std::size_t places = LongestOf(occurrences);
  // Goes place by place across the occurrences, not list by list, because each place must be
  // padded before the next one begins.
  for (std::size_t place = 0; place < places; ++place) {
    for (std::size_t i = 0; i < lists.size(); ++i) {
      // An occurrence that is too short adds nothing here and gets nulls from the padding below.
      if (place < occurrences[i].size()) AppendExpanded(occurrences[i][place], lists[i]);
    }
    // A place is as wide as the most that stands there.
    const std::size_t width = LongestOf(lists);
    // Given {N, c} and {d, e}, where N expands to N, p, a, b, the second list becomes d, null,
    // null, null after the first place. So c and e both land at index 4. Code that carries an
    // index from one list to another relies on this equal length.
    for (Members& list : lists) list.resize(width);
  }
  return lists;
}

// A reference from which the whole structure of the object can be reached.
Reference* FindStart(Object* object) {
  const StructureObject* structure = AsStructureObject(object);
  if (!structure) return AsReference(object);
  // Prefers a leaf of the structure itself, then one of a top-level ancestor, and for a mirror its
  // plane as the last resort. Null means that there is nowhere to start, and
  // CollectStructureOfObject then gives an empty list.
  if (Reference* leaf = structure->GetFirstLeafReference()) return leaf;
  std::vector<StructureObject*> ancestors;
  structure->GetTopLevelMirrorAncestors(ancestors);
  for (const StructureObject* ancestor : ancestors) {
    if (Reference* leaf = ancestor->GetFirstLeafReference()) return leaf;
  }
  return AsMirror(object) ? AsMirror(object)->GetMirrorPlaneReference() : nullptr;
}

void AppendPartnersFromRecord(const StructureRecord& record, const Reference* reference,
                              std::vector<Reference*>& partners) {
  for (const auto& holder : record.referenceLists) {
    const auto entry = std::ranges::find(holder, reference);
    if (entry == holder.end()) continue;
    for (const auto& other : record.referenceLists) {
      // The index is valid in the other list because Flatten makes all lists equally long. With
      // {a, b, null} and {c, null, d}, a yields c, while b yields nothing.
      Reference* partner = other[entry - holder.begin()];
      if (&other != &holder && partner) partners.push_back(partner);
    }
    // Only the first list that holds the reference counts. The object's own plane is a member of
    // the record but usually in no list, so it gets no partners.
    return;
  }
}

}  // namespace

void StructureRecord::AddMember(Object* member, int occurrence) {
  // A failed emplace means that the member is known, so the first occurrence stands and the member
  // is not listed again. Nulls do not enter, so Holds is false for null.
  if (member && firstOccurrenceOf.emplace(member, occurrence).second) members.push_back(member);
}

bool StructureRecordLessThan::operator()(const StructureRecord* a, const StructureRecord* b) const {
  // The id breaks ties between structures with equally many leaves, which makes the order
  // repeatable.
  return std::pair(a->depth, a->object->GetId()) < std::pair(b->depth, b->object->GetId());
}

StructureAnalyser::StructureAnalyser(const StructureAnalyser& other)
    : interaction_(other.interaction_),
      members_(other.members_),
      references_(other.references_),
      structureObjects_(other.structureObjects_),
      topLevelParents_(other.topLevelParents_),
      recordMap_(other.recordMap_) {
  // The records are pointers into the map, so copying them would leave this object pointing into
  // the other one's. They are rebuilt from the copied map instead.
  SortRecords();
}

void StructureAnalyser::Reset() {
  members_.clear();
  references_.clear();
  structureObjects_.clear();
  topLevelParents_.clear();
  // These pointers lead into recordMap_, so the two must be emptied together.
  records_.clear();
  recordMap_.clear();
}

// ---- Records

void StructureAnalyser::AddStructureRecords(const std::vector<StructureObject*>& objects) {
  for (StructureObject* object : objects) {
    StructureRecord record{
        .object = object, .memberLists = Flatten(*object), .depth = object->GetLeafObjectCount()};
    for (int i = 0; i < std::ssize(record.memberLists); ++i) {
      record.referenceLists.push_back(ToReferenceListKeepingPlaces(record.memberLists[i]));
      for (Object* member : record.memberLists[i]) record.AddMember(member, i);
    }
    if (const Mirror* mirror = AsMirror(object)) {
      // Added after the lists, so that the plane counts as standing in no occurrence unless a list
      // holds it.
      record.AddMember(mirror->GetMirrorPlaneReference(), StructureObject::kNoOccurrence);
    }
    // An object entered a second time has its record replaced.
    recordMap_[object] = std::move(record);
    structureObjects_.push_back(object);
  }
  // The sorted pointers are rebuilt once, after the last change to the map.
  SortRecords();
}

void StructureAnalyser::SortRecords() {
  records_.clear();
  for (const StructureRecord& record : recordMap_ | std::views::values) records_.push_back(&record);
  std::ranges::stable_sort(records_, StructureRecordLessThan());
}

const StructureRecord* StructureAnalyser::GetStructureRecord(const Object* object) const {
  const auto entry = recordMap_.find(object);
  return entry == recordMap_.end() ? nullptr : &entry->second;
}

// ---- The structure

Reference* StructureAnalyser::FindReference(const RefDefPair& pair) const {
  return interaction_->FindInReferenceMap(pair);
}

bool StructureAnalyser::IsSeedInStructure(const RefDefPair& seed) const {
  const Reference* reference = FindReference(seed);
  // A linear search, because planes added by nesting can leave the list out of order.
  return reference && std::ranges::find(references_, reference) != references_.end();
}

void StructureAnalyser::GetTopLevelStructuresUsingObject(
    const Reference* reference, std::vector<StructureObject*>& tops) const {
  std::vector<StructureObject*> users;
  GetStructureObjectsUsingReference(reference, users);
  for (StructureObject* user : users) {
    // A user without parents is itself a top. The others are represented by the ancestors that the
    // next call appends.
    if (user->GetStructureObjectParents().empty()) tops.push_back(user);
    user->GetTopLevelMirrorAncestors(tops);
  }
  // Users in one hierarchy lead to the same top, so repeats are expected.
  SortAndRemoveDuplicates(tops);
}

void StructureAnalyser::CollectStructureOfObject(Object* object, Group& members) const {
  members.clear();
  Reference* start = FindStart(object);
  if (!start) return;

  TaggedSet<Reference> references;
  TaggedSet<StructureObject> structures;
  // Spreads breadth first: each new reference leads to its top-level structures, whose leaves join
  // the queue. With mirrors a|b and b|c, a start at a reaches b through the first and c through
  // the second. A reference seen before is skipped, but still popped by the loop header.
  for (std::deque<Reference*> pending = {start}; !pending.empty(); pending.pop_front()) {
    if (!references.insert(pending.front()).second) continue;
    std::vector<StructureObject*> tops;
    GetTopLevelStructuresUsingObject(pending.front(), tops);
    for (StructureObject* top : tops) {
      // Each hierarchy is expanded once, which keeps the queue finite even though its leaves lead
      // back to it.
      if (structures.insert(top).second) {
        top->CollectLeafReferencesAndStructureObjects(pending, structures);
      }
    }
  }

  // The planes belong to the structure, but do not connect it to others.
  members.assign(references.begin(), references.end());
  for (StructureObject* structure : structures) {
    members.push_back(structure);
    if (Mirror* mirror = AsMirror(structure)) members.push_back(mirror->GetMirrorPlaneReference());
  }
  // Removes a null left by a mirror without a plane, or by a leaf, before the list is sorted.
  std::erase(members, nullptr);
  SortAndRemoveDuplicates(members);
}

void StructureAnalyser::GetStructurePartners(const RefDefPair& seed, References& partners) {
  const Reference* reference = FindReference(seed);
  for (const StructureRecord* record : records_) {
    // A seed that is not found gives null, which no record holds, so nothing is appended. A
    // partner that several records yield is appended each time.
    if (record->Holds(reference)) AppendPartnersFromRecord(*record, reference, partners);
  }
}

StructureAnalyser::References StructureAnalyser::GetOperationRigidGroupReferences() const {
  std::vector<RefDefPair> pairs;
  // The operations manager is asked only while an operation is set; otherwise the list stays
  // empty.
  if (interaction_->IsOperationSet()) {
    interaction_->GetOperationsManager()->GetOperationRigidGroupPairs(pairs);
  }
  References references;
  for (const RefDefPair& pair : pairs) {
    References found;
    interaction_->FindInReferenceMap(pair.entity, pair.instance, found);
    // Only the first match of a pair is used and a pair without one is skipped, so the result need
    // not line up with the pairs.
    if (!found.empty()) references.push_back(found.front());
  }
  return references;
}

// ---- Lists

StructureAnalyser::References StructureAnalyser::ToReferenceListKeepingPlaces(const Group& group) {
  References references(group.size());
  std::ranges::transform(group, references.begin(), AsReference);
  return references;
}

const StructureAnalyser::Group* StructureAnalyser::FindGroupHolding(const Groups& groups,
                                                                    const Object* object) {
  const auto holder = std::ranges::find_if(
      groups, [object](const Group& group) { return std::ranges::count(group, object) > 0; });
  // The pointer leads into the caller's groups and is good only as long as they are unchanged.
  return holder == groups.end() ? nullptr : &*holder;
}

RCDataForStructureObject StructureAnalyser::MakeRCData(const Groups& groups, int master,
                                                       int identifier) {
  RCDataForStructureObject data{.structureIdentifier = identifier};
  StructureObject::BuildRefDefPairGroups(groups, master, data.subsets);
  return data;
}

// ---- Mirrors and their planes

std::vector<Mirror*> StructureAnalyser::GetMirrorsWithPlane(const Reference* plane) {
  std::vector<Mirror*> mirrors = plane->GetUsers<Mirror>();
  // The users include mirrors that have the reference as an ordinary member, so those with another
  // plane are dropped.
  std::erase_if(mirrors, [=](Mirror* each) { return each->GetMirrorPlaneReference() != plane; });
  return mirrors;
}

bool StructureAnalyser::IsMirrorPlane(Object* object) {
  return AsReference(object) && !GetMirrorsWithPlane(AsReference(object)).empty();
}

bool StructureAnalyser::IsSingleMirrorPlaneGroup(const Group& group) {
  return group.size() == 1 && IsMirrorPlane(group.front());
}

void StructureAnalyser::RemoveMirrors(Group& group) { std::erase_if(group, AsMirror); }

void StructureAnalyser::RemoveMirrorPlanes(Group& group) { std::erase_if(group, IsMirrorPlane); }

void StructureAnalyser::RemoveMirrorsAndMirrorPlanes(Group& group) {
  RemoveMirrors(group);
  RemoveMirrorPlanes(group);
}

}  // namespace ZELMOUNIT017
