#include "solver/graph/loop_nodes.h"

#include "solver/graph/dim_sys.h"

namespace ZELMOUNIT017 {

LoopEdgeNode* LoopEdgeNode::Create(DimSys* dimSys, GeometryBase* edge, GeometryBase* start,
                                   GeometryBase* end, bool sense, DimSysLoopEdgeType type) {
  auto* node = new LoopEdgeNode(dimSys);
  node->edge_ = edge;
  node->start_ = start;
  node->end_ = end;
  node->sense_ = sense;
  node->type_ = type;
  if (edge) edge->loopEdge_ = node;
  return node;
}

LoopNode* LoopNode::Create(DimSys* dimSys, const std::vector<LoopEdgeNode*>& edges, bool closed) {
  auto* loop = new LoopNode(dimSys);
  loop->closed_ = closed;
  loop->edges_ = edges;
  for (int i = 0; i < std::ssize(edges); ++i) {
    edges[i]->loop_ = loop;
    edges[i]->index_ = i;
  }
  return loop;
}

bool LoopNode::AddToGaltor() {
  if (NeedsAdding()) SetGaltorNode(GetDimSys()->AddLoop(this));
  return DoesGaltorNodeExist();
}

LoopGeometry* LoopGeometry::Create(DimSys* dimSys, LoopNode* loop) {
  if (!loop->geometry_) loop->geometry_ = new LoopGeometry(dimSys, loop);
  return loop->geometry_;
}

bool LoopGeometry::AddToGaltor() {
  if (NeedsAdding()) SetGaltorNode(GetDimSys()->AddLoopGeometry(this));
  return DoesGaltorNodeExist();
}

bool LoopGeometry::AddSupports() {
  DimSysUserExtension* extension = GetDimSys()->GetUserExtension();
  return !extension || extension->AddSupportsForLoop(this);
}

std::string LoopGeometry::ToString() const {
  std::string info;
  loop_->GetInfoString(info);
  return "LoopGeometry " + info;
}

bool LoopGeometry::GetGType(DimSysGType& type) const {
  type = DimSysGTypeLoop;
  return true;
}

bool LoopGeometry::GetParameterForPosition(const Vec& position, double& u, double& v) const {
  u = v = 0.0;
  return DoesGaltorNodeExist() && GetDimSys()->GetLoopParameterForPosition(this, position, u, v);
}

}  // namespace ZELMOUNIT017
