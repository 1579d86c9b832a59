#pragma once

// The roots of the constraint graph. "Galtor" is the solver library as the graph knows it.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/xform.h"
#include "solver/graph/dim_sys_enums.h"

namespace ZELMOUNIT017 {

class DimSys;
class GNode;

// A member of the constraint graph. Its dimension system owns it from the moment it is made, so a
// node comes only from its class's Create and is never deleted by anyone else.
//
// A node is made, prepared, and then put into the solver. Until then, and if the solver refuses
// it, every enquiry about its results answers false or "unknown".
class Node {
 public:
  // A copy shares the creation id and the solver's node, and is not owned by the system.
  Node(const Node&) = default;
  Node& operator=(const Node&) = default;
  // Runs after the solver has gone.
  virtual ~Node();

  virtual DimSysNodeType GetDimSysNodeType() const = 0;

  // Puts the node into the solver, after whatever it stands on, and returns whether it is there.
  // Only the first call tries: a refusal stands until RemoveFromGaltor.
  virtual bool AddToGaltor() = 0;
  virtual void RemoveFromGaltor();

  // Whether configure has settled the node.
  virtual bool IsConfigured() const { return false; }
  // Takes what the last solve changed into the node's own data.
  virtual void UpdateFromGaltor() {}

  virtual std::string ToString() const { return "Node"; }

  DimSys* GetDimSys() const { return dimSys_; }
  // Counts from 1 in order of creation within one dimension system.
  std::uint32_t GetCreationId() const { return creationId_; }
  void* GetGaltorNode() const { return galtorNode_; }
  bool DoesGaltorNodeExist() const { return galtorNode_ != nullptr; }
  bool DebugGetAddToGaltorCalled() const { return addCalled_; }

  // Hooks for a debugger. Nodes keep no text: labels go to the journal, through DimSys::SetLabel.
  void SetInfoString(const std::string&) {}
  void GetInfoString(std::string&) const {}

 protected:
  // `galtorNode` is for a node that the solver has made itself.
  explicit Node(DimSys* dimSys, void* galtorNode = nullptr);

  // Whether this is the first attempt to add the node.
  bool CheckAndSetAddToGaltorFlag();
  // The same, and the node is not in the solver already.
  bool NeedsAdding() { return CheckAndSetAddToGaltorFlag() && !galtorNode_; }
  void SetGaltorNode(void* galtorNode) { galtorNode_ = galtorNode; }

 private:
  DimSys* dimSys_;
  std::uint32_t creationId_;
  bool addCalled_ = false;
  void* galtorNode_;
};

// A construction that has a say when configure reaches one of the nodes that it uses.
class DimSysGNodeUser {
 public:
  virtual ~DimSysGNodeUser() = default;

  // False fails the configure.
  virtual bool AddSupports(GNode* node) = 0;
  virtual bool AddDirectConditions(GNode* node) = 0;
};

// A node that the solver can move: a geometry, a set, a pattern, a relative transform or an equal
// distance.
class GNode : public Node {
 public:
  DimSysNodeType GetDimSysNodeType() const override { return DimSysNodeTypeGNode; }
  bool IsConfigured() const override;
  std::string ToString() const override { return "GNode"; }

  // False for a node that is neither a geometry nor a set.
  virtual bool GetGType(DimSysGType& type) const = 0;
  bool IsOfGType(DimSysGType type) const;

  // Does nothing to a node that is not in the solver: add it first.
  virtual void Fix(bool fix);
  bool IsFixed() const;

  // ---- Configure

  // The solver calls these when its drivers reach the node. False fails the configure.
  virtual bool AddSupports() { return true; }
  virtual bool AddDirectConditions() { return true; }

  void SetSupportsProcessed() { supportsProcessed_ = true; }
  bool HasSupportsProcessed() const { return supportsProcessed_; }

  // In order of registration, repeats included.
  const std::vector<DimSysGNodeUser*>& GetUsers() const { return users_; }
  void AddUserPointer(DimSysGNodeUser* user) { users_.push_back(user); }

  GeometryPurpose GetGeometryPurpose() const { return purpose_; }
  void SetGeometryPurpose(GeometryPurpose purpose) { purpose_ = purpose; }

  // ---- Results

  // False, with the status unknown, for a node that is not in the solver.
  bool GetGStatus(DimSysGNodeStatus& status) const;
  DimSysFreedomExcitationStatus GetExcitationStatus() const;
  // Whether it can move with the drivers, given the rules imposed so far.
  bool IsAbleToMove(bool* configured = nullptr) const;
  // As DimSys::Transform. False, and nothing is written, for a node that is not in the solver.
  bool GetGaltorChange(bool& changed, TransformMatrix& transform, double& first,
                       double& second) const;
  // Folds the node into a solve status. False when the node has no status.
  bool UpdateInputStatus(SolveStatus& status) const;

 protected:
  using Node::Node;

  void ClearUsers() { users_.clear(); }

 private:
  bool supportsProcessed_ = false;
  GeometryPurpose purpose_ = GeometryPurposeNone;
  std::vector<DimSysGNodeUser*> users_;
};

}  // namespace ZELMOUNIT017
