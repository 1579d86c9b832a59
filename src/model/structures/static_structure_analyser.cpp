/*
 * Gathers the structure around one object and sorts its members into references, mirrors and
 * mirrors without a parent, from which the later queries are answered. Structure records, kept in
 * depth order, drive the nesting hierarchy and the listing by depth. Symmetry queries first record
 * what each mirror using a reference implies and then hand it out. Standardisation alternates
 * between working out which mirror directly contains which and nesting them, until a pass creates
 * no new mirror or the pass limit is reached.
 */
#include "model/structures/static_structure_analyser.h"

#include "io/info_collector.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/reference.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// Nesting makes mirrors that may need nesting in turn.
constexpr int kMaxStandardisationPasses = 10;

// Outside kAll the kinds must match exactly: a kPersistent analysis passes over non-persistent
// mirrors, and the reverse.
bool Sees(StructureAnalysisType type, const Mirror& mirror) {
  return type == StructureAnalysisType::kAll ||
         type == (mirror.IsPersistent() ? StructureAnalysisType::kPersistent
                                        : StructureAnalysisType::kNonPersistent);
}

}  // namespace

StaticStructureAnalyser::StaticStructureAnalyser(Object& object, StructureAnalysisType type,
                                                 Interaction& interaction)
    : StructureAnalyser(interaction), type_(type) {
  CollectStructureOfObject(&object, members_);
  std::vector<StructureObject*> mirrors;
  // Any member that is neither a reference nor a mirror ends the loop before the records are made,
  // so the constructor adds none for such a structure. References and top-level mirrors met
  // earlier stay in their lists.
  for (Object* member : members_) {
    if (Reference* reference = AsReference(member)) {
      references_.push_back(reference);
    } else if (Mirror* mirror = AsMirror(member)) {
      mirrors.push_back(mirror);
      if (mirror->GetStructureObjectParents().empty()) topLevelParents_.push_back(mirror);
    } else {
      return;  // Nothing can be said of a mirror that holds a pattern.
    }
  }
  AddStructureRecords(mirrors);
}

void StaticStructureAnalyser::AnalyseAllStructures(
    Interaction& interaction, const std::vector<Object*>& objects,
    std::vector<StaticStructureAnalyser>& analysers) {
  analysers.clear();
  // Sorting a copy leaves the caller's list in its own order. Null entries go through the sort too
  // and are dropped in the loop.
  Group byId = objects;
  std::ranges::stable_sort(byId, ObjectIdLessThan());
  TaggedSet<Object> covered;
  for (Object* object : byId) {
    // The insertion fails for a repeated object and for one that an earlier analyser already
    // covers, so neither starts another analyser.
    if (!object || !covered.insert(object).second) continue;
    const bool found = interaction.GetNonPersistentObjectManager().IsCreatedObject(object);
    using enum StructureAnalysisType;
    const auto& added =
        analysers.emplace_back(*object, found ? kNonPersistent : kPersistent, interaction);
    // Marks the structure objects of this analyser as done before the next object is looked at.
    // The reference `added` is good only until the next emplace_back, which may move the elements.
    covered.insert(added.structureObjects_.begin(), added.structureObjects_.end());
  }
}

void StaticStructureAnalyser::Reset() {
  StructureAnalyser::Reset();
  // Left set, the flag would make a reset analyser look as if it had already given all its groups.
  allCovered_ = false;
}

// ---- The structure

StructureObject* StaticStructureAnalyser::GetTopLevelParentOfStructureWithLowestID() const {
  // Taking the lowest id keeps the choice independent of the order in which the mirrors were
  // collected.
  return topLevelParents_.empty() ? nullptr
                                  : std::ranges::min(topLevelParents_, ObjectIdLessThan());
}

void StaticStructureAnalyser::GetTopLevelParentsOfObject(
    Object& object, std::vector<StructureObject*>& parents) const {
  parents.clear();
  // A reference leads to the top-level structures that use it, a structure object to its own
  // top-level ancestors. For anything else the list stays empty.
  if (const Reference* reference = AsReference(&object)) {
    GetTopLevelStructuresUsingObject(reference, parents);
  } else if (const StructureObject* structure = AsStructureObject(&object)) {
    structure->GetTopLevelMirrorAncestors(parents);
  }
}

void StaticStructureAnalyser::GetStructureObjectsInDepthOrder(
    std::vector<StructureObject*>& objects) const {
  objects.clear();
  for (const StructureRecord* record : records_) objects.push_back(record->object);
}

void StaticStructureAnalyser::GetStructureObjectsUsingReference(
    const Reference* reference, std::vector<StructureObject*>& users) const {
  // Adds to the list without clearing it, unlike the two getters above.
  for (Mirror* mirror : reference->GetUsers<Mirror>()) {
    if (Sees(type_, *mirror)) users.push_back(mirror);
  }
}

void StaticStructureAnalyser::GetParentMirrors(const Mirror* mirror,
                                               std::vector<Mirror*>& parents) const {
  mirror->GetPersistentParentMirrors(parents);
}

// ---- Symmetries

void StaticStructureAnalyser::FindMirrorSymmetries(const RefDefPair& seed, Symmetries& symmetries) {
  const ScopedTimer timer(interaction_->GetInfoCollector(), InfoCollectorType::kStaticAnalysis);
  // A seed without a reference leaves the symmetries as they were.
  Reference* reference = FindReference(seed);
  if (!reference) return;
  std::vector<StructureObject*> users;
  GetStructureObjectsUsingReference(reference, users);
  // Every mirror is recorded before the symmetries are appended below. The users come from
  // GetStructureObjectsUsingReference, which lists mirrors only, so the conversion with AsMirror
  // holds.
  for (StructureObject* user : users) RecordMirrorSymmetriesOfReference(AsMirror(user), reference);
  AppendRecordedSymmetries(reference, /*includePlane=*/true, symmetries);
}

void StaticStructureAnalyser::GetSymmetryPairsBetweenGroups(const MirrorSymmetry& symmetry,
                                                            const Groups& groups,
                                                            RigidSymmetryPair& pair) const {
  const Group* a = FindGroupHolding(groups, symmetry.first);
  const Group* b = FindGroupHolding(groups, symmetry.second);
  const StructureRecord* record = GetStructureRecord(symmetry.mirror);
  // The pair is left untouched unless both ends of the symmetry lie in a group and its mirror has
  // a record. Otherwise its old content is replaced, and it is put into canonical form once the
  // positions are in.
  if (!a || !b || !record) return;
  pair = {symmetry.mirror};
  AppendCommonMirrorPositions(*record, *a, *b, pair);
  CanonicaliseRigidSymmetryPair(pair);
}

// ---- Standardisation

std::vector<StaticStructureAnalyser::Nesting> StaticStructureAnalyser::BuildStructureHierarchy()
    const {
  // Only a deeper record, which is a later one, can contain another.
  const std::size_t count = records_.size();
  std::vector<std::set<std::size_t>> containers(count);
  for (std::size_t i = 0; i < count; ++i) {
    const StructureObject* inner = records_[i]->object;
    // A mirror with a missing member is not offered for nesting, though it can still be the parent
    // of others.
    if (inner->HasMissingMember()) continue;
    for (std::size_t j = i + 1; j < count; ++j) {
      if (records_[j]->object->ContainsStructureObject(inner)) containers[i].insert(j);
    }
  }

  // Erasing works on a copy because the full sets in `containers` are still needed. If A lies in B
  // and B in C, A starts with {B, C}; B's own container C is erased, which leaves B as the only
  // direct parent.
  std::vector<std::set<std::size_t>> directParents = containers;
  std::vector<int> childCounts(count);
  for (std::size_t i = 0; i < count; ++i) {
    for (const std::size_t container : containers[i]) {
      for (const std::size_t above : containers[container]) directParents[i].erase(above);
    }
    for (const std::size_t parent : directParents[i]) ++childCounts[parent];
  }

  // A parent of several is left alone: they may be each other's images already.
  std::vector<Nesting> nestings;
  for (std::size_t i = 0; i < count; ++i) {
    // A child with several direct parents gets one nesting for each parent that has no other
    // child.
    for (const std::size_t parent : directParents[i]) {
      if (childCounts[parent] > 1) continue;
      nestings.emplace_back(records_[i]->object, records_[parent]->object);
    }
  }
  return nestings;
}

bool StaticStructureAnalyser::StandardiseStructure(std::vector<StructureObject*>& standardised,
                                                   std::vector<StructureObject*>& created) {
  created.clear();
  for (int pass = 0; pass < kMaxStandardisationPasses; ++pass) {
    const std::size_t createdBefore = created.size();
    // The loop runs over a list of its own, so mirrors created during this pass are first
    // considered in the next one. A failure returns at once, with the earlier nestings already
    // made.
    for (const auto& [child, parent] : BuildStructureHierarchy()) {
      if (!NestMirrorIntoParent(parent, child, /*restructure=*/true, created)) return false;
      standardised.push_back(parent);
    }
    // A pass that created nothing has left no new mirror to nest. Running out of passes also ends
    // in success.
    if (created.size() == createdBefore) break;
  }
  return true;
}

void StaticStructureAnalyser::SortStructureObjectsByLeafCount(
    std::vector<StructureObject*>& objects) {
  // Objects are ordered by leaf count and then by id: two leaves with id 4 come before two leaves
  // with id 9. Null and leafless objects share the key (0, 0), so they come first and keep their
  // order among themselves. The id is read only when there are leaves, which also keeps null from
  // being followed.
  std::ranges::stable_sort(objects, {}, [](const StructureObject* object) {
    const std::size_t leaves = object ? object->GetLeafObjectCount() : 0;
    return std::pair(leaves, leaves > 0 ? object->GetId() : 0);
  });
}

}  // namespace ZELMOUNIT017
