#pragma once

#include <vector>

#include "foundation/api_enums.h"

namespace ZELMOUNIT017 {

// Tells the solver where on a geometry a bond holds, and so which of several solutions is meant.
class HelpData {
 public:
  HelpData() = default;
  // A place given by its parameters; a curve ignores the second.
  HelpData(double u, double v) : type_(ReferenceHelpDataTypeParameter), values_{u, v} {}

  ReferenceHelpDataType GetType() const { return type_; }

 private:
  ReferenceHelpDataType type_ = ReferenceHelpDataTypeNone;
  std::vector<double> values_;
};

}  // namespace ZELMOUNIT017
