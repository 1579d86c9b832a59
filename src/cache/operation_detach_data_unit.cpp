#include "cache/operation_detach_data_unit.h"

#include <ranges>

namespace ZELMOUNIT017 {

void OperationDetachDataUnit::SetSelectionEdgeData(const std::vector<std::vector<Tag>>& lists) {
  lists_ = lists;
  links_.clear();
  for (const std::vector<Tag>& list : lists_) {
    for (Tag edge : list | std::views::drop(1)) links_[list.front()].push_back(edge);
    for (Tag edge : list | std::views::drop(1)) links_[edge].push_back(list.front());
  }
}

bool OperationDetachDataUnit::GetSelectionEdges(Tag entity, std::vector<Tag>& edges) const {
  const auto entry = links_.find(entity);
  edges = entry == links_.end() ? std::vector<Tag>() : entry->second;
  return !edges.empty();
}

}  // namespace ZELMOUNIT017
