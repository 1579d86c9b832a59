#pragma once

// The program's own stand-in for the constraint library's configure step, used by a propagation:
// every geometry node that reaches the solver is recorded, and the walk asks each of them, once
// and in arrival order, for its supports, until a pass adds nothing new.

#include <memory>
#include <set>
#include <vector>

#include "foundation/ordering.h"
#include "solver/graph/dim_sys_enums.h"

namespace ZELMOUNIT017 {

class GNode;
class QZHEmulator;

// A way of walking the recorded nodes in place of the library's configure.
class QZHConfigureEmulator {
 public:
  explicit QZHConfigureEmulator(QZHEmulator* owner) : owner_(owner) {}
  virtual ~QZHConfigureEmulator() = default;

  virtual void AddGNode(GNode* node) = 0;
  virtual DimSysConfigureResult Run() = 0;

 protected:
  QZHEmulator* GetOwner() const { return owner_; }

 private:
  QZHEmulator* owner_;  // Not owned.
};

// Asks every node for its supports, pass after pass, until a pass adds no node. Fixed nodes are
// passed over. Answers Succeeded, or FailedAddSupports at the first node that refuses.
class QZHConfigureEmulatorExhaustivePropagation final : public QZHConfigureEmulator {
 public:
  using QZHConfigureEmulator::QZHConfigureEmulator;

  // Records the node with the owner, unless it was given before.
  void AddGNode(GNode* node) override;
  DimSysConfigureResult Run() override;

 private:
  std::set<GNode*, NodePtrLessThan> given_;
};

// The nodes that reached the solver since it was made, and the walk over them.
class QZHEmulator {
 public:
  QZHEmulator();
  ~QZHEmulator();
  QZHEmulator(const QZHEmulator&) = delete;
  QZHEmulator& operator=(const QZHEmulator&) = delete;

  // Appends the node; a node given twice stands twice.
  void AddGNode(GNode* node) { nodes_.push_back(node); }
  std::vector<GNode*>& GetGNodes() { return nodes_; }

  // Mode 1 walks by exhaustive propagation; it is the only mode.
  DimSysConfigureResult Configure(int mode);

 private:
  std::vector<GNode*> nodes_;  // Not owned; in the order of their adding.
  std::unique_ptr<QZHConfigureEmulator> emulator_;
};

}  // namespace ZELMOUNIT017
