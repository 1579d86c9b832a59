// The configure emulator: a walk over the recorded nodes, asking each for its supports once.

#include "solver/core/qzh_emulator.h"

#include "solver/graph/node.h"

namespace ZELMOUNIT017 {

namespace {

constexpr int kExhaustivePropagation = 1;

}  // namespace

QZHEmulator::QZHEmulator() = default;
QZHEmulator::~QZHEmulator() = default;

// Only exhaustive propagation is known; any other mode configures nothing and fails.
DimSysConfigureResult QZHEmulator::Configure(int mode) {
  if (mode != kExhaustivePropagation) return DimSysConfigureResultFailed;
  emulator_ = std::make_unique<QZHConfigureEmulatorExhaustivePropagation>(this);
  return emulator_->Run();
}

void QZHConfigureEmulatorExhaustivePropagation::AddGNode(GNode* node) {
  if (given_.insert(node).second) GetOwner()->AddGNode(node);
}

// Passes over the list until one adds nothing. A node's supports may add further nodes, which
// arrive at the end of the owner's list and are asked in the next pass; fixed nodes are not asked.
DimSysConfigureResult QZHConfigureEmulatorExhaustivePropagation::Run() {
  size_t handled = 0;
  for (;;) {
    // A copy: the list grows while its nodes are asked.
    const std::vector<GNode*> all = GetOwner()->GetGNodes();
    if (handled >= all.size()) return DimSysConfigureResultSucceeded;
    for (size_t i = handled; i < all.size(); ++i) {
      GNode* node = all[i];
      if (!node->IsFixed() && !node->AddSupports()) return DimSysConfigureResultFailedAddSupports;
    }
    handled = all.size();
  }
}

}  // namespace ZELMOUNIT017
