#pragma once

// What an application says about edges: what controls them, and where a selection comes away.

#include <utility>

#include "zelmo/array.h"
#include "zelmo/enums.h"
#include "zelmo/geometry.h"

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

// How a set of edges gets new curves: from an entity, swept along a direction, ruled, or projected.
class EdgeChangeData {
 public:
  const Array<int>& GetEdges() const { return edges_; }
  void SetEdges(Array<int> edges) { edges_ = std::move(edges); }
  EdgeChangeMethodType GetMethod() const { return method_; }
  void SetMethod(EdgeChangeMethodType method) { method_ = method; }
  // Of a sweep; it must have a length.
  const Vector& GetDirection() const { return direction_; }
  void SetDirection(const Vector& direction) { direction_ = direction; }
  // A kernel geometry, or 0 for none.
  int GetEntity() const { return entity_; }
  void SetEntity(int entity) { entity_ = entity; }
  ReplaceEdgesUseType GetUseType() const { return useType_; }
  void SetUseType(ReplaceEdgesUseType type) { useType_ = type; }

  bool operator==(const EdgeChangeData&) const = default;

 private:
  Array<int> edges_;
  EdgeChangeMethodType method_ = EdgeChangeMethodTypeEntity;
  Vector direction_;
  int entity_ = 0;
  ReplaceEdgesUseType useType_ = ReplaceEdgesUseTypeAttempt;
};

// The side to which the wire of a profile edge is offset: the direction, across the edge and in the
// profile's plane, at a point on the edge. One record for each connected wire.
class OffsetDirectionData {
 public:
  int GetEntityTag() const { return edge_; }
  void SetEntityTag(int edge) { edge_ = edge; }
  const Position& GetPosition() const { return position_; }
  void SetPosition(const Position& position) { position_ = position; }
  const Vector& GetDirection() const { return direction_; }
  void SetDirection(const Vector& direction) { direction_ = direction; }

  bool operator==(const OffsetDirectionData&) const = default;

 private:
  int edge_ = 0;
  Position position_;
  Vector direction_;
};

}  // namespace ZELMO
