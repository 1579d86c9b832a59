#pragma once

#include <map>
#include <vector>

#include "foundation/tag.h"

namespace ZELMO {
class OperationDetachData;
}

namespace ZELMOUNIT017 {

class SnapshotXMLIO;

// Which edges go along with each selected entity when an operation detaches it from the others.
class OperationDetachDataUnit {
 public:
  OperationDetachDataUnit() = default;
  explicit OperationDetachDataUnit(const ZELMO::OperationDetachData& data);
  void PopulateOperationDetachData(ZELMO::OperationDetachData& data) const;

  // Each list is a selected entity followed by its edges.
  const std::vector<std::vector<Tag>>& GetSelectionEdgeData() const { return lists_; }
  void SetSelectionEdgeData(const std::vector<std::vector<Tag>>& lists);

  // Replaces `edges` by the entities linked to this one, either way; false when there are none.
  bool GetSelectionEdges(Tag entity, std::vector<Tag>& edges) const;

  // An empty record writes nothing. A read that fails, or finds nothing, changes nothing.
  bool DoIO(SnapshotXMLIO& io);

 private:
  std::vector<std::vector<Tag>> lists_;
  std::map<Tag, std::vector<Tag>> links_;
};

}  // namespace ZELMOUNIT017
