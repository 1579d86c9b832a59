#pragma once

#include <utility>
#include <vector>

#include "foundation/api_enums.h"

namespace ZELMOUNIT017 {

class Reference;

// Tells the solver where on a geometry a bond holds, and so which of several solutions is meant.
class HelpData {
 public:
  HelpData() = default;
  // A place given by its parameters; a curve ignores the second.
  HelpData(double u, double v) : type_(ReferenceHelpDataTypeParameter), values_{u, v} {}

  ReferenceHelpDataType GetType() const { return type_; }
  void SetType(ReferenceHelpDataType type) { type_ = type; }

  // The coordinates of a position, or the parameters.
  const std::vector<double>& GetValues() const { return values_; }
  void SetValues(std::vector<double> values) { values_ = std::move(values); }

  // The point that stands for the place, when the type is Point.
  Reference* GetPointReference() const { return pointReference_; }
  void SetPointReference(Reference* reference) { pointReference_ = reference; }

 private:
  ReferenceHelpDataType type_ = ReferenceHelpDataTypeNone;
  std::vector<double> values_;
  Reference* pointReference_ = nullptr;
};

}  // namespace ZELMOUNIT017
