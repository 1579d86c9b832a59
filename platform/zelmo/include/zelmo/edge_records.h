#pragma once

// What an application says about edges: what controls them, and where a selection comes away.

#include <utility>

#include "zelmo/array.h"
#include "zelmo/enums.h"

namespace ZELMO {

// Holds a laminar edge where its face meets the surface of other faces, offset along their normal.
class LaminarEdgeControlData {
 public:
  int GetEdge() const { return edge_; }
  void SetEdge(int edge) { edge_ = edge; }

  // The controlling faces.
  const Array<int>& GetEntities() const { return entities_; }
  void SetEntities(Array<int> entities) { entities_ = std::move(entities); }

  double GetOffsetValue() const { return offset_; }
  void SetOffsetValue(double offset) { offset_ = offset; }

  // Forward when their normal points out of the sheet at the edge.
  EdgeSenseType GetSense() const { return sense_; }
  void SetSense(EdgeSenseType sense) { sense_ = sense; }

  bool operator==(const LaminarEdgeControlData&) const = default;

 private:
  int edge_ = 0;
  Array<int> entities_;
  double offset_ = 0.0;
  EdgeSenseType sense_ = EdgeSenseTypeUnset;
};

// Which edges go along with each selected entity when an operation detaches it from the others.
class OperationDetachData {
 public:
  // Each list is a selected entity followed by its edges.
  const Array<Array<int>>& GetSelectionEdgeData() const { return lists_; }
  void SetSelectionEdgeData(Array<Array<int>> lists) { lists_ = std::move(lists); }

  bool operator==(const OperationDetachData&) const = default;

 private:
  Array<Array<int>> lists_;
};

}  // namespace ZELMO
