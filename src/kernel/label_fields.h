#pragma once

// The fields that every label has. Part files store them, so their order is fixed.

namespace ZELMOUNIT017 {

enum LabelField : int {
  kLabelVersionField = 0,
  kLabelIntegersField = 1,
  kLabelDoublesField = 2,
  kLabelStringsField = 3,
};

}  // namespace ZELMOUNIT017
