// Opening, committing and undoing, and the track records.

#include "corvane/editor.h"
#include "corvane/memory.h"
#include "store/store.h"

namespace corvane {

// Lets edits nest and be undone as a whole. All open editors share the store's log: each notes the
// lengths of its lists at the start and raises the depth, and one that is destroyed without Commit
// cuts the log back to those marks. Editors must therefore end in the reverse of the order in
// which they began. Track adds to the same log, and HandOut turns its records into arrays for the
// caller, which the functions at the end release.
Editor::Editor() {
  EditLog& log = TheStore().log;
  start_ = {log.writes.size(), log.callbacks.size(), log.trackRecords.size()};
  ++log.depth;
}

Editor::~Editor() {
  if (!open_) return;
  Store& store = *Store::Running();
  store.UndoFrom(start_.writes);
  // Only what was added since this editor began is dropped, so the entries of an enclosing editor
  // stay.
  store.log.callbacks.resize(start_.events);
  store.log.trackRecords.resize(start_.trackRecords);
  --store.log.depth;
}

void Editor::Commit() {
  // Cleared first, so that the destructor does not undo committed work if a callback throws.
  open_ = false;
  EditLog& log = TheStore().log;
  // An inner commit leaves its entries in the log, where the outer editor can still undo them.
  if (--log.depth > 0) return;
  // The callbacks find the kernel idle, and may call it.
  const EditLog done = std::exchange(log, {});
  for (const auto& callback : done.callbacks) callback();
}

void Editor::Track(SLB_track_type type, SLB_tags sources, SLB_tags products) {
  TrackRecord record{.type = type, .sources = {sources.begin(), sources.end()}};
  // The classes are noted at once, because a source may be deleted before the records are read.
  for (Tag source : sources) record.sourceClasses.push_back(ClassOf(source));
  record.products.assign(products.begin(), products.end());
  TheStore().log.trackRecords.push_back(std::move(record));
}

std::vector<TrackRecord> Editor::TrackRecords() const {
  // Includes the records of inner editors that have committed. They must be read before the
  // outermost Commit, which empties the log.
  const std::vector<TrackRecord>& records = TheStore().log.trackRecords;
  return {records.begin() + static_cast<std::ptrdiff_t>(start_.trackRecords), records.end()};
}

void HandOut(std::span<const TrackRecord> records, SLB_TOPOL_track_r_s* tracking) {
  if (!tracking) return;
  std::size_t sourceCount = 0;
  std::size_t productCount = 0;
  for (const TrackRecord& record : records) {
    sourceCount += record.sources.size();
    productCount += record.products.size();
  }
  *tracking = {.record_count = static_cast<int>(records.size()),
               .records = NewArray<SLB_TOPOL_track_record_r_s>(records.size()),
               .all_sources = NewArray<SLB_tag>(sourceCount),
               .all_source_classes = NewArray<SLB_class>(sourceCount),
               .all_products = NewArray<SLB_tag>(productCount)};

  // The records share one array of each kind, and these cursors mark where the next one's part
  // begins. If the first has 2 sources and 1 product and the second 0 sources and 3 products, the
  // second gets null sources and products that start at index 1 of 4.
  SLB_TOPOL_track_record_r_s* out = tracking->records;
  SLB_tag* sources = tracking->all_sources;
  SLB_class* classes = tracking->all_source_classes;
  SLB_tag* products = tracking->all_products;
  for (const TrackRecord& record : records) {
    *out++ = {.type = record.type,
              .source_count = static_cast<int>(record.sources.size()),
              .sources = record.sources.empty() ? nullptr : sources,
              .source_classes = record.sources.empty() ? nullptr : classes,
              .product_count = static_cast<int>(record.products.size()),
              .products = record.products.empty() ? nullptr : products};
    std::copy_n(record.sourceClasses.begin(),
                std::min(record.sourceClasses.size(), record.sources.size()), classes);
    // Moves on by the number of sources, even if fewer classes were copied, so that classes and
    // sources keep the same index.
    classes += record.sources.size();
    sources = std::ranges::copy(record.sources, sources).out;
    products = std::ranges::copy(record.products, products).out;
  }
}

}  // namespace corvane

SLB_error SLB_TOPOL_track_r_f(SLB_TOPOL_track_r_s* tracking) {
  if (!tracking) return SLB_ERROR_none_c;
  // The pointers inside the records lead into the three shared arrays, so nothing is freed record
  // by record.
  SLB_MEMORY_free(tracking->records);
  SLB_MEMORY_free(tracking->all_sources);
  SLB_MEMORY_free(tracking->all_source_classes);
  SLB_MEMORY_free(tracking->all_products);
  *tracking = {};
  return SLB_ERROR_none_c;
}

SLB_error SLB_ENTITY_track_r_f(SLB_ENTITY_track_r_s* tracking) {
  return SLB_TOPOL_track_r_f(tracking);
}

SLB_error SLB_TOPOL_local_r_f(SLB_TOPOL_local_r_s* result) {
  if (!result) return SLB_ERROR_none_c;
  SLB_MEMORY_free(result->culprits.tags);
  result->culprits = {};
  return SLB_ERROR_none_c;
}
