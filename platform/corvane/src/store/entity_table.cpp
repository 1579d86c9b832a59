/*
 * Stores the records of entities by tag, in pages of slots, along with indexes that are worked out
 * from them: the ways back to referrers, the members of each body, the roots of each partition and
 * the times of face changes. Records go in and out through Swap, which brings these up to date in
 * a fixed order, and the lookups rely on that. A change of shape climbs along the ways back to the
 * faces, where it is stamped from the one counter time_, so that a reader holding a cursor can
 * catch up.
 */
#include "store/entity_table.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace corvane {
namespace {

// A body remembers the last change of this many faces, and of one more for each face that it has:
// beyond that a reader does better to start afresh.
constexpr std::size_t kLeastFaceChangesKept = 1024;

// These four fields place a record among members and roots, so a swap that keeps them can leave
// both indexes alone.
bool HaveSamePlace(const Record& a, const Record& b) {
  return a.partition == b.partition && a.body == b.body && a.identifier == b.identifier &&
         a.entityClass == b.entityClass;
}

bool IsRoot(const Record& record) {
  return record.IsRolled() &&
         (record.As<BodyRecord>() || (record.IsGeometry() && record.body == SLB_null_tag));
}

// Null on either side gives false, so making or deleting a body counts as a change of shape.
bool OnlyCounterDiffers(const Record* a, const Record* b) {
  return a && b && a->As<BodyRecord>() && a->As<BodyRecord>()->type == b->As<BodyRecord>()->type;
}

Tag HolderInTopology(const Record& record) {
  if (const auto* fin = record.As<FinRecord>()) return fin->loop;
  if (const auto* loop = record.As<LoopRecord>()) return loop->face;
  return SLB_null_tag;
}

}  // namespace

RecordPtr EntityTable::Swap(Tag tag, RecordPtr next) {
  Slot& slot = SlotOf(tag);
  RecordPtr old = std::exchange(slot.record, std::move(next));
  const Record* before = old.get();
  const Record* after = slot.record.get();
  slot.entityClass = after ? after->entityClass : SLB_CLASS_null;
  slot.holder = after ? HolderInTopology(*after) : SLB_null_tag;
  pages_[tag / kPageSize]->liveCount += (after != nullptr) - (before != nullptr);

  // The old ways back go first. A target named by both records has a single entry, so adding first
  // would do nothing and the removal would then lose it.
  if (before) RemoveReferences(tag, *before);
  if (after) AddReferences(tag, *after);

  const bool moves = !before || !after || !HaveSamePlace(*before, *after);
  // Added before it is removed, so that the index of its body is never empty in between.
  const bool staysInBody = before && after && before->body != SLB_null_tag &&
                           before->body == after->body && before->identifier == after->identifier &&
                           before->entityClass == after->entityClass;
  if (moves && after) AddMember(tag, *after);
  // If only the partition differs, the member's key is the same before and after. The add then
  // changes nothing, and a removal would erase the entry that has to stay.
  if (moves && before && !staysInBody) RemoveMember(tag, *before);

  // Erased before inserted, since both may concern the same partition.
  if (moves && before && IsRoot(*before)) roots_[before->partition].erase(tag);
  if (moves && after && IsRoot(*after)) roots_[after->partition].insert(tag);

  // Both records are noted, because a fin that goes from one loop to another changes the faces of
  // both. The ways back must be up to date by now, as the change spreads along them.
  if (!OnlyCounterDiffers(before, after)) {
    if (before) NoteShapeChange(tag, *before);
    if (after) NoteShapeChange(tag, *after);
  }
  if (!after) ReleasePageIfDead(tag);
  return old;
}

// --- Slots ---

EntityTable::Slot::~Slot() {
  if (referrerCount > kInlineReferrers) delete[] HeapReferrers();
}

// Beyond the inline limit room grows by powers of two, so 100 referrers get room for 128.
std::uint32_t EntityTable::Slot::CapacityFor(std::uint32_t count) {
  return count <= kInlineReferrers ? kInlineReferrers : std::bit_ceil(count);
}

// Moves the ways back to storage for `count` of them, keeping as many as fit, before the count
// is changed to `count`.
void EntityTable::Slot::Reallocate(std::uint32_t count) {
  const std::span<const Referrer> old = Referrers();
  const std::uint32_t kept = std::min<std::uint32_t>(count, referrerCount);
  if (count <= kInlineReferrers) {
    // Fewer entries than before can only come from the heap here, whose pointer is set aside
    // before the slot's inline storage is written.
    Referrer* heap = HeapReferrers();
    std::copy_n(old.begin(), kept, InlineReferrers());
    delete[] heap;
    return;
  }
  auto* heap = new Referrer[CapacityFor(count)];
  std::copy_n(old.begin(), kept, heap);
  if (referrerCount > kInlineReferrers) delete[] HeapReferrers();
  SetHeapReferrers(heap);
}

void EntityTable::Slot::AddReferrer(const Referrer& referrer) {
  const std::span<const Referrer> referrers = Referrers();
  const auto place = std::lower_bound(referrers.begin(), referrers.end(), referrer);
  if (place != referrers.end() && *place == referrer) return;
  // Kept as an index, because reallocating would leave the iterator dangling.
  const auto at = static_cast<std::uint32_t>(place - referrers.begin());
  if (CapacityFor(referrerCount + 1) != CapacityFor(referrerCount)) Reallocate(referrerCount + 1);
  const std::uint32_t count = referrerCount++;
  Referrer* first = MutableReferrers();
  std::copy_backward(first + at, first + count, first + count + 1);
  first[at] = referrer;
}

void EntityTable::Slot::RemoveReferrer(const Referrer& referrer) {
  const std::span<const Referrer> referrers = Referrers();
  const auto place = std::lower_bound(referrers.begin(), referrers.end(), referrer);
  if (place == referrers.end() || *place != referrer) return;
  const auto at = static_cast<std::uint32_t>(place - referrers.begin());
  Referrer* first = MutableReferrers();
  // The gap is closed before the storage shrinks, since Reallocate keeps just the first entries
  // and would drop the last one.
  std::copy(first + at + 1, first + referrerCount, first + at);
  if (CapacityFor(referrerCount - 1) != CapacityFor(referrerCount)) Reallocate(referrerCount - 1);
  --referrerCount;
}

EntityTable::Slot& EntityTable::SlotOf(Tag tag) {
  const auto page = static_cast<std::size_t>(tag) / kPageSize;
  if (page >= pages_.size()) pages_.resize(page + 1);
  if (!pages_[page]) pages_[page] = std::make_unique<Page>();
  return pages_[page]->slots[tag % kPageSize];
}

void EntityTable::ReleasePageIfDead(Tag tag) {
  const auto index = static_cast<std::size_t>(tag) / kPageSize;
  std::unique_ptr<Page>& page = pages_[index];
  // The last page is where the next tags go.
  if (page->liveCount > 0 || index + 1 == pages_.size()) return;
  // A slot without a record may still have ways back to it, and these must outlast the record.
  if (std::ranges::all_of(page->slots, [](const Slot& slot) { return slot.referrerCount == 0; })) {
    page.reset();
  }
}

// --- The ways back ---

void EntityTable::AddReferences(Tag tag, const Record& record) {
  const Referrer referrer{record.entityClass, record.identifier, tag};
  ForEachReference(record, [&](Tag target, const ReferenceRule& rule) {
    if (!rule.indexed || target == SLB_null_tag) return;
    SlotOf(target).AddReferrer(referrer);
  });
}

void EntityTable::RemoveReferences(Tag tag, const Record& record) {
  const Referrer referrer{record.entityClass, record.identifier, tag};
  ForEachReference(record, [&](Tag target, const ReferenceRule& rule) {
    if (!rule.indexed || target == SLB_null_tag) return;
    Slot& slot = SlotOf(target);
    slot.RemoveReferrer(referrer);
    // The page of `tag` itself is left for Swap to judge at its end.
    if (slot.referrerCount == 0 && target / kPageSize != tag / kPageSize) {
      ReleasePageIfDead(target);
    }
  });
}

std::span<const Referrer> EntityTable::Referrers(Tag target, SLB_class entityClass) const {
  const Slot* slot = FindSlot(target);
  if (!slot) return {};
  const std::span<const Referrer> referrers = slot->Referrers();
  // Referrers are sorted by class first, so those of one class lie together. Subclasses are not
  // included, and the span holds until the target's ways back change.
  const auto [begin, end] = std::equal_range(
      referrers.begin(), referrers.end(), Referrer{entityClass},
      [](const Referrer& a, const Referrer& b) { return a.entityClass < b.entityClass; });
  return {begin, end};
}

Tags EntityTable::ReferrerTags(Tag target, SLB_class entityClass) const {
  const std::span<const Referrer> referrers = Referrers(target, entityClass);
  Tags tags;
  tags.reserve(referrers.size());
  for (const Referrer& referrer : referrers) tags.push_back(referrer.tag);
  return tags;
}

// --- Members of bodies and partitions ---

void EntityTable::AddMember(Tag tag, const Record& record) {
  if (record.body == SLB_null_tag) return;
  const auto [body, isNew] = bodies_.try_emplace(record.body);
  // A body new to the index has no history, so a cursor from before this moment must be told to
  // start afresh.
  if (isNew) body->second.knownSince = ++time_;
  auto& members = body->second.members[record.entityClass];
  members.emplace_hint(members.end(), record.identifier, tag);
}

void EntityTable::RemoveMember(Tag tag, const Record& record) {
  if (record.body == SLB_null_tag) return;
  auto& members = bodies_.at(record.body).members;
  const auto ofClass = members.find(record.entityClass);
  ofClass->second.erase({record.identifier, tag});
  // No empty set is left behind, which lets FirstMember take the first entry unchecked. With its
  // last member the body's whole index goes, companions included.
  if (ofClass->second.empty()) members.erase(ofClass);
  if (members.empty()) bodies_.erase(record.body);
}

Tags EntityTable::Members(Tag body, SLB_class memberClass) const {
  std::vector<std::pair<int, Tag>> found;
  for (const auto& [entityClass, members] : bodies_.at(body).members) {
    if (!IsSubclass(entityClass, memberClass)) continue;
    const auto added = found.insert(found.end(), members.begin(), members.end());
    // Sets of several classes are merged by identifier: edges 2 and 5 with face 3 come out as 2,
    // 3, 5.
    std::inplace_merge(found.begin(), added, found.end());
  }
  Tags tags;
  tags.reserve(found.size());
  for (const auto& [identifier, tag] : found) tags.push_back(tag);
  return tags;
}

int EntityTable::CountMembers(Tag body, SLB_class memberClass) const {
  std::size_t count = 0;
  for (const auto& [entityClass, members] : bodies_.at(body).members) {
    if (IsSubclass(entityClass, memberClass)) count += members.size();
  }
  return static_cast<int>(count);
}

Tag EntityTable::FirstMember(Tag body, SLB_class exactClass) const {
  const auto& members = bodies_.at(body).members;
  const auto ofClass = members.find(exactClass);
  return ofClass == members.end() ? SLB_null_tag : ofClass->second.begin()->second;
}

Tag EntityTable::FindMember(Tag body, SLB_class memberClass, int identifier) const {
  for (const auto& [entityClass, members] : bodies_.at(body).members) {
    if (!IsSubclass(entityClass, memberClass)) continue;
    // The null tag sorts before the real ones, so this lands on the first member with the
    // identifier, if there is one.
    const auto found = members.lower_bound({identifier, SLB_null_tag});
    if (found != members.end() && found->first == identifier) return found->second;
  }
  return SLB_null_tag;
}

Tags EntityTable::Roots(Tag partition, SLB_class rootClass) const {
  Tags tags;
  const auto roots = roots_.find(partition);
  if (roots == roots_.end()) return tags;
  for (Tag tag : roots->second) {
    if (IsSubclass(Find(tag)->entityClass, rootClass)) tags.push_back(tag);
  }
  return tags;
}

// --- Derived data ---

// A change spreads from geometry to its topology and from there up to the faces. In the middle of a
// roll a link on that way may be missing, but its own swap then spreads from there.
void EntityTable::NoteShapeChange(Tag tag, const Record& record) {
  if (record.As<GroupRecord>() || record.As<AttributeRecord>()) return;
  if (!caches_.empty()) {
    caches_.erase(tag);
    caches_.erase(record.body);
  }
  const auto spreadTo = [&](SLB_class users) {
    for (const Referrer& user : Referrers(tag, users)) NoteShapeChange(user.tag);
  };
  // A moved point climbs by vertex, edge, fin and loop to the face, where the climb ends. The
  // caches of what it passes, and of their body, are dropped on the way.
  if (record.As<FaceRecord>()) {
    NoteFaceChange(tag, record.body);
  } else if (const auto* loop = record.As<LoopRecord>()) {
    NoteShapeChange(loop->face);
  } else if (const auto* fin = record.As<FinRecord>()) {
    NoteShapeChange(fin->loop);
  } else if (record.As<EdgeRecord>()) {
    spreadTo(SLB_CLASS_fin);
  } else if (record.As<VertexRecord>()) {
    spreadTo(SLB_CLASS_edge);
    spreadTo(SLB_CLASS_loop);
  } else if (record.As<Vec3>()) {
    spreadTo(SLB_CLASS_vertex);
  } else if (record.As<Curve>()) {
    spreadTo(SLB_CLASS_edge);
  } else if (record.As<Surface>()) {
    spreadTo(SLB_CLASS_face);
  }
}

void EntityTable::NoteShapeChange(Tag tag) {
  if (const Record* record = Find(tag)) NoteShapeChange(tag, *record);
}

void EntityTable::NoteFaceChange(Tag face, Tag body) {
  const auto found = bodies_.find(body);
  if (found == bodies_.end()) return;
  BodyIndex& index = found->second;
  FaceChanges& changes = index.faceChanges;
  const auto [last, isNew] = changes.lastOf.try_emplace(face, ++time_);
  // A face has one entry in either map. If it changed at 4 and changes again at 9, the entry at 4
  // is dropped and the one at 9 takes its place.
  if (!isNew) changes.byTime.erase(std::exchange(last->second, time_));
  changes.byTime.emplace_hint(changes.byTime.end(), time_, face);

  if (changes.byTime.size() <= kLeastFaceChangesKept) return;
  const auto faces = index.members.find(SLB_CLASS_face);
  const std::size_t faceCount = faces == index.members.end() ? 0 : faces->second.size();
  if (changes.byTime.size() > kLeastFaceChangesKept + faceCount) {
    const auto oldest = changes.byTime.begin();
    // A cursor at the dropped time has already seen that change, so it is still served. After
    // change 40 is dropped, 40 gets an answer and 39 does not.
    index.knownSince = oldest->first;
    changes.lastOf.erase(oldest->second);
    changes.byTime.erase(oldest);
  }
}

std::optional<Tags> EntityTable::FacesChangedSince(Tag body, std::uint64_t& cursor) const {
  const BodyIndex& index = bodies_.at(body);
  // The cursor moves on even when there is no answer, so a reader that starts afresh is up to date
  // for its next call. Faces deleted since are listed too, as Swap notes a record on its way out.
  const std::uint64_t since = std::exchange(cursor, time_);
  if (since < index.knownSince) return std::nullopt;
  const std::map<std::uint64_t, Tag>& byTime = index.faceChanges.byTime;
  Tags faces;
  for (auto change = byTime.upper_bound(since); change != byTime.end(); ++change) {
    faces.push_back(change->second);
  }
  std::ranges::sort(faces);
  return faces;
}

std::shared_ptr<void>& EntityTable::CacheEntry(Tag topology, std::type_index type) {
  // Made empty on first request. A later shape change may drop the entry, so the reference must
  // not be kept across swaps.
  return caches_[topology][type];
}

std::shared_ptr<void>& EntityTable::CompanionEntry(Tag body, std::type_index type) {
  // Unlike the caches, these outlast changes of shape, and go when the body's index does.
  return bodies_.at(body).companions[type];
}

}  // namespace corvane
