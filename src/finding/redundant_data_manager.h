#pragma once

namespace ZELMOUNIT017 {

// Works out which found relationships follow from others.
class RedundantDataManager {
 public:
  void Clear();
};

}  // namespace ZELMOUNIT017
