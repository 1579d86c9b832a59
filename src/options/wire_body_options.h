#pragma once

#include <vector>

#include "kernel/slb_records.h"
#include "options/option_object.h"

namespace ZELMOUNIT017 {

struct CreateWireBodiesFields {
  // Each of the first ends is joined to the second end at the same place in the list.
  std::vector<CurveEnd> firstEnds;
  std::vector<CurveEnd> secondEnds;
};

// Which ends must meet when wire bodies are made from curves.
class CreateWireBodiesOptions final
    : public OptionObject<CreateWireBodiesOptions, CreateWireBodiesFields,
                          ObjectTypeCreateWireBodiesOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  void GetConnectedEnds(std::vector<CurveEnd>& first, std::vector<CurveEnd>& second) const;
  void SetConnectedEnds(const std::vector<CurveEnd>& first, const std::vector<CurveEnd>& second);

  // Replaces the map by each end's partners, in the order of the pairs.
  void GetConnectedEndsMap(CurveConnections& connections) const;
};

}  // namespace ZELMOUNIT017
