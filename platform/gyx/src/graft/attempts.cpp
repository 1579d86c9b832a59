#include "graft/attempts.h"

#include <algorithm>
#include <map>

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
      return editor.Commit();
    } catch (const Failure& failure) {
      last = failure;
    }
  }
  throw last;
}

Tags DescendantsOf(Tag entity, std::span<const TrackRecord> records) {
  Tags line{entity};
  const auto isInLine = [&](Tag tag) { return std::ranges::count(line, tag) > 0; };
  for (const TrackRecord& record : records) {
    if (record.type == SLB_track_create_c || std::ranges::none_of(record.sources, isInLine))
      continue;
    for (Tag product : record.products) {
      if (!isInLine(product)) line.push_back(product);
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
