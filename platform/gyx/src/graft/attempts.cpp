/*
 * Runs alternative edits until one commits, and interprets the tracking records that edits leave.
 * Descent follows an entity forward through the records, while NetRecords reduces them to their
 * net effect, without entities that were born and died on the way. Both test what is live at the
 * time of the call.
 */
#include "graft/attempts.h"

#include <algorithm>

namespace gyx {
namespace {

bool IsBirth(const TrackRecord& record) {
  return record.type == SLB_track_create_c || record.type == SLB_track_split_c;
}

}  // namespace

void FirstThatWorks(const std::vector<Attempt>& attempts) {
  Failure last;
  for (const Attempt& attempt : attempts) {
    try {
      Editor editor;
      attempt(editor);
      // Commit is inside the try, so its failure too leads to the next attempt, with a new Editor.
      return editor.Commit();
    } catch (const Failure& failure) {
      last = failure;
    }
  }
  throw last;
}

Descent::Descent(const Editor& editor) {
  for (const TrackRecord& record : editor.TrackRecords()) {
    if (record.type == SLB_track_create_c) continue;
    for (Tag source : record.sources) {
      std::ranges::copy(record.products, std::back_inserter(successors_[source]));
    }
  }
}

Tags Descent::Of(Tag entity) const {
  Tags line{entity};
  // The list grows while it is read, hence the index. Dead entities are dropped only at the end,
  // since they may lead to live ones.
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto found = successors_.find(line[i]);
    if (found == successors_.end()) continue;
    for (Tag successor : found->second) {
      if (!std::ranges::count(line, successor)) line.push_back(successor);
    }
  }
  std::erase_if(line, std::not_fn(IsLive));
  return line;
}

std::vector<TrackRecord> NetRecords(std::span<const TrackRecord> records) {
  std::map<Tag, TrackRecord> births;  // Of the passing entities, from sources that are not.
  const auto isPassing = [&](Tag tag) { return births.contains(tag); };
  std::vector<TrackRecord> net;
  for (TrackRecord record : records) {
    if (IsBirth(record)) {
      // If 1 splits into 7, and 7, since dead, into 9, the first record is dropped and the second
      // says that 9 was split from 1.
      if (record.sources.size() == 1 && isPassing(record.sources.front())) {
        const TrackRecord& birth = births.at(record.sources.front());
        record.sources = birth.sources;
        if (birth.type == SLB_track_create_c) record.type = SLB_track_create_c;
      }
      for (Tag product : record.products) {
        if (!IsLive(product)) births.emplace(product, record);
      }
    }
    std::erase_if(record.sources, isPassing);
    std::erase_if(record.products, isPassing);
    // If 3 and 4 merged into something that is gone, the net effect is that both were deleted.
    if (!IsBirth(record) && record.products.empty()) record.type = SLB_track_delete_c;
    record.sourceClasses.clear();
    const bool saysNothing = IsBirth(record)
                                 ? record.products.empty()
                                 : record.sources.empty() || record.sources == record.products;
    if (!saysNothing) net.push_back(std::move(record));
  }
  return net;
}

}  // namespace gyx
