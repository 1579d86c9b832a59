#pragma once

// The table from tag to record, and all that is derived from it.
//
// Swap is the only way to change it. The indexes depend on nothing but the set of records, so a
// batch of swaps may come in any order, and rolling back needs no code of its own for them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <span>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "store/record.h"

namespace corvane {

// The way back to an entity whose record names another.
struct Referrer {
  SLB_class entityClass = SLB_CLASS_null;
  int identifier = 0;
  Tag tag = SLB_null_tag;

  auto operator<=>(const Referrer&) const = default;
};

class EntityTable {
 public:
  const Record* Find(Tag tag) const {
    const Slot* slot = FindSlot(tag);
    return slot ? slot->record.get() : nullptr;
  }
  // The class of a live entity, null for a dead one, read from the table alone: the question
  // most often asked, answered without a visit to the record.
  SLB_class ClassOf(Tag tag) const {
    const Slot* slot = FindSlot(tag);
    return slot && slot->record ? slot->entityClass : SLB_CLASS_null;
  }

  // The loop of a live fin or the face of a live loop, read from the table alone, so that a walk
  // from an edge to its faces visits no record; null for anything else.
  Tag HolderOf(Tag tag) const {
    const Slot* slot = FindSlot(tag);
    return slot ? slot->holder : SLB_null_tag;
  }

  // Returns the record that was there.
  RecordPtr Swap(Tag tag, RecordPtr next);

  // The entities of exactly this class that name `target`, in identifier order. The next swap ends
  // the life of the span.
  std::span<const Referrer> Referrers(Tag target, SLB_class entityClass) const;
  Tags ReferrerTags(Tag target, SLB_class entityClass) const;

  // The entities in a body that are of the class or a subclass, in identifier order. The body
  // itself and the attributes have none, and so come first.
  Tags Members(Tag body, SLB_class memberClass) const;
  int CountMembers(Tag body, SLB_class memberClass) const;
  Tag FirstMember(Tag body, SLB_class exactClass) const;
  Tag FindMember(Tag body, SLB_class memberClass, int identifier) const;

  // The bodies and the free geometry of a partition, in tag order.
  Tags Roots(Tag partition, SLB_class rootClass) const;

  // See Cached, Companion and FacesChangedSince in "corvane/model.h".
  std::shared_ptr<void>& CacheEntry(Tag topology, std::type_index type);
  std::shared_ptr<void>& CompanionEntry(Tag body, std::type_index type);
  std::optional<Tags> FacesChangedSince(Tag body, std::uint64_t& cursor) const;

 private:
  // One cache line: the record, its class, the entity that holds it in its topology and the ways
  // back, of which most entities have no more than kInlineReferrers and so need no further visit
  // to the heap.
  struct alignas(64) Slot {
    Slot() = default;
    ~Slot();
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    std::span<const Referrer> Referrers() const {
      return {referrerCount <= kInlineReferrers ? InlineReferrers() : HeapReferrers(),
              referrerCount};
    }
    void AddReferrer(const Referrer& referrer);
    void RemoveReferrer(const Referrer& referrer);

    RecordPtr record;
    SLB_class entityClass = SLB_CLASS_null;  // The record's.
    std::uint32_t referrerCount = 0;
    Tag holder = SLB_null_tag;  // The record's loop of a fin, face of a loop; else null.

   private:
    // Sorted; inline while there are few, else on the heap with room for a power of two, whose
    // address then takes the place of the inline ones.
    static constexpr std::uint32_t kInlineReferrers = 3;
    static std::uint32_t CapacityFor(std::uint32_t count);
    void Reallocate(std::uint32_t count);

    Referrer* InlineReferrers() const {
      return std::launder(reinterpret_cast<Referrer*>(const_cast<std::byte*>(referrerStorage_)));
    }
    Referrer* HeapReferrers() const {
      Referrer* heap = nullptr;
      std::memcpy(&heap, referrerStorage_, sizeof heap);
      return heap;
    }
    void SetHeapReferrers(Referrer* heap) { std::memcpy(referrerStorage_, &heap, sizeof heap); }
    Referrer* MutableReferrers() {
      return referrerCount <= kInlineReferrers ? InlineReferrers() : HeapReferrers();
    }

    alignas(Referrer) std::byte referrerStorage_[kInlineReferrers * sizeof(Referrer)] = {};
  };
  static_assert(sizeof(Slot) == 64);

  // Tags are never reused, so the slots come in pages that are given back once they are dead.
  static constexpr int kPageSize = 256;
  struct Page {
    std::array<Slot, kPageSize> slots;
    int liveCount = 0;
  };

  // The last change of each face that changed, and so the faces changed since any time after
  // `knownSince`. A face that an edit changes again and again, as a search that tries one draft
  // after another and rolls each back does, takes one entry, not one a change.
  struct FaceChanges {
    std::map<std::uint64_t, Tag> byTime;
    std::unordered_map<Tag, std::uint64_t> lastOf;
  };

  using Derived = std::map<std::type_index, std::shared_ptr<void>>;

  struct BodyIndex {
    std::map<SLB_class, std::set<std::pair<int, Tag>>> members;  // No set is empty.
    FaceChanges faceChanges;                                     // Complete after `knownSince`.
    std::uint64_t knownSince = 0;
    Derived companions;
  };

  const Slot* FindSlot(Tag tag) const {
    const auto page = static_cast<std::size_t>(tag) / kPageSize;
    return page < pages_.size() && pages_[page] ? &pages_[page]->slots[tag % kPageSize] : nullptr;
  }
  Slot& SlotOf(Tag tag);
  void ReleasePageIfDead(Tag tag);

  void AddReferences(Tag tag, const Record& record);
  void RemoveReferences(Tag tag, const Record& record);
  void AddMember(Tag tag, const Record& record);
  void RemoveMember(Tag tag, const Record& record);

  void NoteShapeChange(Tag tag, const Record& record);
  void NoteShapeChange(Tag tag);
  void NoteFaceChange(Tag face, Tag body);

  std::vector<std::unique_ptr<Page>> pages_;
  std::unordered_map<Tag, BodyIndex> bodies_;
  std::map<Tag, std::set<Tag>> roots_;
  std::unordered_map<Tag, Derived> caches_;
  std::uint64_t time_ = 1;
};

}  // namespace corvane
