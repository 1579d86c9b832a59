#pragma once

namespace ZELMOUNIT017 {

class Relation;

// Answers for an interaction which of the things it found are relaxed.
class FoundDataManager {
 public:
  bool IsRelaxed(const Relation* relation) const;
};

}  // namespace ZELMOUNIT017
