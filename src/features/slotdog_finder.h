#pragma once

#include <cstddef>
#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Interaction;
class Slotdog;

// Recognises slots, and ribs of that shape.
class SlotdogFinder {
 public:
  // Replaces the list by the slotdogs that hold the face, and returns their number.
  std::size_t FindSlotdogs(Interaction* interaction, Tag face, std::vector<Slotdog>& slotdogs);
};

}  // namespace ZELMOUNIT017
