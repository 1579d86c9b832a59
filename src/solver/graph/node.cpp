#include "solver/graph/node.h"

#include <utility>

#include "solver/graph/dim_sys.h"
#include "solver/graph/solved_motion.h"

namespace ZELMOUNIT017 {

Node::Node(DimSys* dimSys, void* galtorNode)
    : dimSys_(dimSys), creationId_(dimSys->AddNode(this)), galtorNode_(galtorNode) {}

Node::~Node() = default;

bool Node::CheckAndSetAddToGaltorFlag() { return !std::exchange(addCalled_, true); }

void Node::RemoveFromGaltor() {
  if (galtorNode_) dimSys_->Erase(this);
  galtorNode_ = nullptr;
  addCalled_ = false;
}

// ---- GNode

bool GNode::IsOfGType(DimSysGType type) const {
  DimSysGType own = DimSysGTypePoint;
  return GetGType(own) && own == type;
}

void GNode::Fix(bool fix) {
  if (DoesGaltorNodeExist() && IsFixed() != fix) GetDimSys()->Fix(this);
}

bool GNode::IsFixed() const {
  DimSysGNodeStatus status;
  return GetGStatus(status) && status == DimSysGNodeStatusFixed;
}

bool GNode::GetGStatus(DimSysGNodeStatus& status) const {
  status = DoesGaltorNodeExist() ? GetDimSys()->GetStatus(this) : DimSysGNodeStatusUnknown;
  return DoesGaltorNodeExist();
}

DimSysFreedomExcitationStatus GNode::GetExcitationStatus() const {
  return DoesGaltorNodeExist() ? GetDimSys()->FreedomExcitationStatus(this)
                               : DimSysFreedomExcitationStatusNotExcited;
}

bool GNode::IsConfigured() const {
  DimSysGNodeStatus status;
  return GetExcitationStatus() != DimSysFreedomExcitationStatusNotExcited ||
         (GetGStatus(status) && status != DimSysGNodeStatusUnknown);
}

bool GNode::IsAbleToMove(bool* configured) const {
  if (configured) *configured = IsConfigured();
  const DimSysFreedomExcitationStatus status = GetExcitationStatus();
  return status != DimSysFreedomExcitationStatusNotExcited &&
         status != DimSysFreedomExcitationStatusHeld;
}

bool GNode::GetGaltorChange(bool& changed, TransformMatrix& transform, double& first,
                            double& second) const {
  if (!DoesGaltorNodeExist()) return false;
  changed = GetDimSys()->Transform(this, transform, first, second) != 0;
  return true;
}

bool GetSolvedMotion(const GNode* node, Xform& motion, double* firstValue) {
  bool changed = false;
  TransformMatrix matrix = kIdentityMatrix;
  double first = 0.0;
  double second = 0.0;
  if (!node || !node->GetGaltorChange(changed, matrix, first, second) || !changed) return false;
  motion = Xform(matrix);
  if (firstValue) *firstValue = first;
  return true;
}

bool GNode::UpdateInputStatus(SolveStatus& status) const {
  DimSysGNodeStatus own;
  if (!GetGStatus(own) || own == DimSysGNodeStatusUnknown) return false;
  const bool sound = own == DimSysGNodeStatusFixed || own == DimSysGNodeStatusWellDefined ||
                     own == DimSysGNodeStatusUnderDefined;
  if (!sound) status = SolveStatusSolved;
  return true;
}

}  // namespace ZELMOUNIT017
