#pragma once

// A chain of edges as nodes: one for each edge, one that orders them, and a geometry that stands
// for the whole so that bonds can end on it. They can be built and questioned, but the 3D system
// takes none of them into its solver.

#include "solver/graph/geometry_base.h"

namespace ZELMOUNIT017 {

class LoopGeometry;
class LoopNode;

class LoopEdgeNode final : public Node {
 public:
  // `sense` says whether the loop runs the edge's own way.
  static LoopEdgeNode* Create(DimSys* dimSys, GeometryBase* edge, GeometryBase* start = nullptr,
                              GeometryBase* end = nullptr, bool sense = true,
                              DimSysLoopEdgeType type = DimSysLoopEdgeTypeUnbounded);

  DimSysNodeType GetDimSysNodeType() const override { return DimSysNodeTypeLoopEdge; }
  bool AddToGaltor() override { return true; }  // An edge goes in with its loop.

  GeometryBase* GetEdgeGeometry() const { return edge_; }
  GeometryBase* GetStartGeometry() const { return start_; }
  GeometryBase* GetEndGeometry() const { return end_; }
  bool GetSense() const { return sense_; }
  DimSysLoopEdgeType GetEdgeType() const { return type_; }
  DimSysLoopCapType GetCapType() const { return DimSysLoopCapTypeNone; }
  // Null and -1 until a loop takes the edge.
  LoopNode* GetLoop() const { return loop_; }
  int GetIndex() const { return index_; }

 private:
  friend class LoopNode;

  using Node::Node;

  GeometryBase* edge_ = nullptr;
  GeometryBase* start_ = nullptr;
  GeometryBase* end_ = nullptr;
  bool sense_ = true;
  DimSysLoopEdgeType type_ = DimSysLoopEdgeTypeUnbounded;
  LoopNode* loop_ = nullptr;
  int index_ = -1;
};

class LoopNode final : public Node {
 public:
  static LoopNode* Create(DimSys* dimSys, const std::vector<LoopEdgeNode*>& edges, bool closed);

  DimSysNodeType GetDimSysNodeType() const override { return DimSysNodeTypeLoop; }
  bool AddToGaltor() override;
  std::string ToString() const override { return "LoopNode"; }
  std::string GetLoopText() const { return "NO_IMPL"; }

  const std::vector<LoopEdgeNode*>& GetEdgeNodes() const { return edges_; }
  bool IsClosed() const { return closed_; }
  LoopGeometry* GetLoopGeometry() const { return geometry_; }  // Null until one is made.

 private:
  friend class LoopGeometry;

  using Node::Node;

  bool closed_ = false;
  std::vector<LoopEdgeNode*> edges_;
  LoopGeometry* geometry_ = nullptr;
};

class LoopGeometry final : public GeometryBase {
 public:
  // A loop has only one: a second call returns the first.
  static LoopGeometry* Create(DimSys* dimSys, LoopNode* loop);

  bool AddToGaltor() override;
  bool AddSupports() override;
  bool AddDirectConditions() override { return true; }
  std::string ToString() const override;
  bool GetGType(DimSysGType& type) const override;
  bool GetParameterForPosition(const Vec& position, double& u, double& v) const override;
  void ReplaceGeometryData(const GeometryData&) override {}  // Such a value holds no loop.

  LoopNode* GetLoop() const { return loop_; }

 private:
  LoopGeometry(DimSys* dimSys, LoopNode* loop) : GeometryBase(dimSys), loop_(loop) {}

  LoopNode* loop_;
};

}  // namespace ZELMOUNIT017
