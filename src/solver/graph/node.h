#pragma once

#include <cstdint>

#include "solver/graph/dim_sys_enums.h"

namespace ZELMOUNIT017 {

// A member of the constraint graph. Its dimension system owns it.
class Node {
 public:
  virtual ~Node();

  // Put the node's counterpart into the solver library, and take it out again.
  virtual bool AddToGaltor() = 0;
  virtual void RemoveFromGaltor();

  // Grows in order of creation within one dimension system.
  std::uint32_t GetCreationId() const { return creationId_; }
  bool DoesGaltorNodeExist() const { return galtorNode_ != nullptr; }

 private:
  std::uint32_t creationId_ = 0;
  void* galtorNode_ = nullptr;
};

// A node that the solver can move.
class GNode : public Node {
 public:
  virtual void Fix(bool fix);
  // False, with the status unknown, for a node that is not in the solver.
  bool GetGStatus(DimSysGNodeStatus& status) const;

  GeometryPurpose GetGeometryPurpose() const { return purpose_; }
  void SetGeometryPurpose(GeometryPurpose purpose) { purpose_ = purpose; }

 private:
  GeometryPurpose purpose_ = GeometryPurposeNone;
};

}  // namespace ZELMOUNIT017
