#pragma once

#include "model/references/reference_base.h"

namespace ZELMOUNIT017 {

// The reference that stands for an equivalence class inside one instance.
class EquivalenceClassReference : public ReferenceBase {};

}  // namespace ZELMOUNIT017
