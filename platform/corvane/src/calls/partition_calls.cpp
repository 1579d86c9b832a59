/*
 * Manages partitions and their marks: makes and deletes them, lists their roots, rolls the model
 * to a mark and reports what differs. A report starts from a Delta of the partition's History,
 * which maps a tag to its records before and after, and Describe sorts the visible changes into
 * created, modified and deleted. Rolling applies such a delta to the store and then moves the
 * history to the mark, so the two stay in step. The lists of a report belong to the caller, who
 * releases them with SLB_PMARK_changes_r_f.
 */
#include <algorithm>

#include "corvane/call.h"
#include "corvane/partition.h"
#include "store/store.h"

using namespace corvane;

namespace {

// A body's identifier counter is rolled, but is no change that anyone can see.
bool IsVisible(const Change& change) {
  // A missing record before means created, and a missing one after means deleted. An entity with
  // neither came and went between the two states, so it is not visible.
  if (!change.before || !change.after) return change.before != change.after;
  if (const auto* body = change.before->As<BodyRecord>()) {
    return body->type != change.after->As<BodyRecord>()->type;
  }
  return *change.before != *change.after;
}

// Gathers one of the three lists of a report.
class ChangeList {
 public:
  explicit ChangeList(std::span<const SLB_class> classes) : classes_(classes) {}

  void Add(Tag tag, SLB_class entityClass) {
    const auto takes = [&](SLB_class wanted) { return IsSubclass(entityClass, wanted); };
    // An empty list of wanted classes takes every entity.
    if (classes_.empty() || std::ranges::any_of(classes_, takes)) tags_.push_back(tag);
  }

  SLB_ENTITY_array_s Finish() {
    // A tag may be added more than once, as a face is when two of its loops change. Sorting brings
    // equal tags together, which std::unique needs: 7, 3, 7 becomes 3, 7.
    std::ranges::sort(tags_);
    tags_.erase(std::unique(tags_.begin(), tags_.end()), tags_.end());
    return NewEntityArray(tags_);
  }

 private:
  // Only a view of the caller's options, which must outlive the list.
  std::span<const SLB_class> classes_;
  Tags tags_;
};

// The topology that a change shows in although its own record stays: that on changed geometry, and
// the face of a changed loop.
Tags TopologyChangedThrough(Tag tag, const Change& change) {
  if (change.before && change.after && change.after->IsGeometry()) return UsersOf(tag);
  Tags faces;
  // Both records are read, so a loop that was created, deleted or moved to another face names each
  // face concerned.
  for (const RecordPtr& record : {change.before, change.after}) {
    if (record && record->As<LoopRecord>()) faces.push_back(record->As<LoopRecord>()->face);
  }
  return faces;
}

// The model must be in the state at one end of the delta.
void Describe(const Delta& delta, const SLB_PMARK_changes_o_s& options,
              SLB_PMARK_changes_r_s* changes) {
  if (!changes) return;
  ChangeList created(options.new_classes);
  ChangeList modified(options.modified_classes);
  ChangeList deleted(options.deleted_classes);
  // A tag that is not in the delta did not change, so it exists at both ends. Topology that was
  // created or deleted is left out of the modified list, as it has its own place in the report.
  const auto livesThroughout = [&](Tag tag) {
    const auto entry = delta.find(tag);
    return entry == delta.end() || (entry->second.before && entry->second.after);
  };
  for (const auto& [tag, change] : delta) {
    if (!IsVisible(change)) continue;
    ChangeList& list = !change.before ? created : !change.after ? deleted : modified;
    // A deleted entity has no record after the change, so its class comes from the one before.
    list.Add(tag, (change.after ? change.after : change.before)->entityClass);
    for (Tag topology : TopologyChangedThrough(tag, change)) {
      if (livesThroughout(topology)) modified.Add(topology, ClassOf(topology));
    }
  }
  *changes = {created.Finish(), modified.Finish(), deleted.Finish()};
}

History& HistoryOfMark(Tag mark) {
  RequireClass(mark, SLB_CLASS_pmark);
  return TheStore().GetPartition(PartitionOf(mark)).history;
}

SLB_error AskRoots(Tag partition, SLB_class rootClass, int* count, SLB_tag** roots) {
  return Enquiry([&] {
    RequireClass(partition, SLB_CLASS_partition);
    HandOut(TheStore().table.Roots(partition, rootClass), count, roots);
  });
}

}  // namespace

SLB_error SLB_PARTITION_create_empty(SLB_tag* partition) {
  return Enquiry([&] { Answer(partition, TheStore().MakePartition()); });
}

SLB_error SLB_PARTITION_delete(SLB_tag partition, const SLB_PARTITION_delete_o_s& options) {
  return Enquiry([&] {
    Store& store = TheStore();
    store.RequireNoEditor();
    const Partition& doomed = store.GetPartition(partition);
    // The default partition must stay, because it becomes the current one when the current one is
    // deleted.
    Require(partition != store.defaultPartition, SLB_ERROR_in_use_c);
    Require(options.delete_contents || store.table.Roots(partition, SLB_CLASS_entity).empty(),
            SLB_ERROR_in_use_c);

    // The order matters: doomed is a reference to the partition itself, so its history, marks and
    // items must be used before the partition is erased.
    store.Apply(doomed.history.ChangesTo(SLB_null_tag));
    for (Tag mark : doomed.history.Marks()) store.Unregister(mark);
    for (Tag item : doomed.items) store.Unregister(item);
    store.partitions.erase(partition);
    store.Unregister(partition);
    if (store.currentPartition == partition) store.currentPartition = store.defaultPartition;
  });
}

SLB_error SLB_PARTITION_set_current(SLB_tag partition) {
  return Enquiry([&] {
    RequireClass(partition, SLB_CLASS_partition);
    TheStore().currentPartition = partition;
  });
}

SLB_error SLB_PARTITION_ask_bodies(SLB_tag partition, int* count, SLB_tag** bodies) {
  return AskRoots(partition, SLB_CLASS_body, count, bodies);
}

SLB_error SLB_PARTITION_ask_geoms(SLB_tag partition, int* count, SLB_tag** geoms) {
  return AskRoots(partition, SLB_CLASS_geom, count, geoms);
}

SLB_error SLB_PARTITION_ask_pmark(SLB_tag partition, SLB_tag* pmark, bool* at_pmark) {
  return Enquiry([&] {
    const History& history = TheStore().GetPartition(partition).history;
    const Tag mark = history.CurrentMark();
    Answer(pmark, mark);
    if (!at_pmark) return;
    *at_pmark = mark != SLB_null_tag &&
                std::ranges::none_of(history.Pending(),
                                     [](const auto& entry) { return IsVisible(entry.second); });
  });
}

SLB_error SLB_PARTITION_make_pmark(SLB_tag partition, SLB_tag* pmark) {
  return SLB_PARTITION_make_pmark_2(partition, {}, pmark, nullptr);
}

SLB_error SLB_PARTITION_make_pmark_2(SLB_tag partition, const SLB_PMARK_changes_o_s& options,
                                     SLB_tag* pmark, SLB_PMARK_changes_r_s* changes) {
  return Enquiry([&] {
    Store& store = TheStore();
    store.RequireNoEditor();
    Require(store.settings.rollback, SLB_ERROR_rollback_off_c);
    History& history = store.GetPartition(partition).history;
    // The report covers the changes pending before the new mark, so it is made before MakeMark
    // alters the history.
    if (changes) Describe(history.Pending(), options, changes);
    const Tag mark = store.Register(SLB_CLASS_pmark, partition);
    history.MakeMark(mark);
    Answer(pmark, mark);
  });
}

SLB_error SLB_PMARK_goto_2(SLB_tag pmark, const SLB_PMARK_changes_o_s& options,
                           SLB_PMARK_changes_r_s* changes) {
  return Enquiry([&] {
    TheStore().RequireNoEditor();
    History& history = HistoryOfMark(pmark);
    const Delta delta = history.ChangesTo(pmark);
    // The report is made while the model still stands at the starting end of the delta. The
    // history moves last, after the store has taken the changes.
    Describe(delta, options, changes);
    TheStore().Apply(delta);
    history.StandAt(pmark);
  });
}

SLB_error SLB_PMARK_ask_entities(SLB_tag pmark, const SLB_PMARK_changes_o_s& options,
                                 SLB_PMARK_changes_r_s* changes) {
  // Describes the way to the mark without applying it, so the model stays where it is.
  return Enquiry([&] { Describe(HistoryOfMark(pmark).ChangesTo(pmark), options, changes); });
}

SLB_error SLB_PMARK_changes_r_f(SLB_PMARK_changes_r_s* changes) {
  if (!changes) return SLB_ERROR_none_c;
  SLB_MEMORY_free(changes->created.tags);
  SLB_MEMORY_free(changes->modified.tags);
  SLB_MEMORY_free(changes->deleted.tags);
  *changes = {};
  return SLB_ERROR_none_c;
}

SLB_error SLB_PMARK_delete(SLB_tags pmarks, int* refused_count, SLB_tag** refused) {
  return Enquiry([&] {
    TheStore().RequireNoEditor();
    Tags others;
    for (Tag tag : pmarks) {
      if (ClassOf(tag) == SLB_CLASS_pmark) {
        TheStore().DeleteMark(tag);
      } else {
        // A tag that is no mark does not fail the call; it is handed back among the refused.
        others.push_back(tag);
      }
    }
    HandOut(others, refused_count, refused);
  });
}

SLB_error SLB_PMARK_is(SLB_tag tag, bool* is_pmark) {
  return Enquiry([&] { Answer(is_pmark, ClassOf(tag) == SLB_CLASS_pmark); });
}
