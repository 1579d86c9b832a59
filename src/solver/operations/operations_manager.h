#pragma once

namespace ZELMOUNIT017 {

class Relation;

// The pending operations of an interaction.
class OperationsManager {
 public:
  // Whether an evaluate operation holds a value for the relation.
  bool IsMatchedByEvaluateOperation(const Relation* relation) const;
};

}  // namespace ZELMOUNIT017
