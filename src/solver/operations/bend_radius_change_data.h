#pragma once

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Relation;

// A radius relation that an operation changes on one side of a bend, for the solver to carry over
// to the bend's connector.
struct BendRadiusChangeData {
  Tag connector = kNullTag;
  Relation* relation = nullptr;
  bool isInner = true;            // The relation is not on the bend's outer geometry.
  bool isSingleRelation = false;  // It is the operation's one relation, not one of a list.
};

// By the relation's tag, null first; then by connector; then the inner side first.
struct BendRadiusChangeDataLessThan {
  bool operator()(const BendRadiusChangeData& a, const BendRadiusChangeData& b) const;
};

}  // namespace ZELMOUNIT017
