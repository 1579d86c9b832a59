/*
 * Keeps the selection lists as they were given, and beside them a map of links that answers
 * look-ups from either end. Constructor and reader both go through SetSelectionEdgeData, which
 * rebuilds the map, so the two agree. Export and writing use the lists alone.
 */
#include "cache/operation_detach_data_unit.h"

#include <ranges>

#include "cache/tag_lists.h"
#include "io/entity_io.h"
#include "io/snapshot_xml_io.h"
#include "zelmo/edge_records.h"

namespace ZELMOUNIT017 {

OperationDetachDataUnit::OperationDetachDataUnit(const ZELMO::OperationDetachData& data) {
  SetSelectionEdgeData(tag_lists::FromApi(data.GetSelectionEdgeData()));
}

void OperationDetachDataUnit::PopulateOperationDetachData(ZELMO::OperationDetachData& data) const {
  data.SetSelectionEdgeData(tag_lists::ToApi(lists_));
}

void OperationDetachDataUnit::SetSelectionEdgeData(const std::vector<std::vector<Tag>>& lists) {
  lists_ = lists;
  links_.clear();
  for (const std::vector<Tag>& list : lists_) {
    // The list 7, 21, 22 links 7 to 21 and 22, and each of these back to 7, but not 21 to 22. An
    // empty list leaves nothing after the drop, so front() is not reached for it.
    for (Tag edge : list | std::views::drop(1)) links_[list.front()].push_back(edge);
    for (Tag edge : list | std::views::drop(1)) links_[edge].push_back(list.front());
  }
}

bool OperationDetachDataUnit::GetSelectionEdges(Tag entity, std::vector<Tag>& edges) const {
  const auto entry = links_.find(entity);
  edges = entry == links_.end() ? std::vector<Tag>() : entry->second;
  return !edges.empty();
}

bool OperationDetachDataUnit::DoIO(SnapshotXMLIO& io) {
  if (io.IsWriting() && lists_.empty()) return true;
  const XmlElement record(io, "OperationDetachData");
  // A missing element is no error on reading, because an empty record writes none.
  if (!record) return io.IsReading();
  const XmlElement selection(io, "SelectionEdgeData");
  std::vector<std::vector<Tag>> lists;
  if (io.IsWriting()) lists = lists_;
  if (!selection || !DoIOEntityTagArrays(io, "EntityArray", "Entity", lists, /*keepNull=*/true)) {
    return false;
  }
  if (io.IsReading()) SetSelectionEdgeData(lists);
  return true;
}

}  // namespace ZELMOUNIT017
