#pragma once

#include <vector>

#include "cache/offset_data_units.h"
#include "configure/framework/coincident_control_data.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/reblend_chain.h"
#include "options/chamfer_chain_array.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

// What a driver has found to hang on the faces that it changes, for its face changer to take along.
class DriverDependents {
 public:
  explicit DriverDependents(Interaction* interaction) : interaction_(interaction) {}

  // Blends to remake.
  void AddReblends(const std::vector<Tag>& faces) {
    reblends_.FindAndAddReblendChainData(interaction_->GetVersion(), faces);
  }
  // Faces whose walls keep their thickness.
  void AddOffsets(const std::vector<Tag>& faces) {
    offsets_.FindAndAddOffsetData(interaction_, faces);
  }

  DependentData Get() {
    return {reblends_, offsets_, chamfers_, laminarEdgeControls_, coincidentControls_};
  }

 private:
  Interaction* interaction_;
  ReblendChainArray reblends_;
  OffsetDataArray offsets_;
  ChamferChainArray chamfers_;
  LaminarEdgeControlDataUnitArray laminarEdgeControls_;
  CoincidentControlDataArray coincidentControls_;
};

}  // namespace ZELMOUNIT017
