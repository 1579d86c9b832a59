/*
 * Orders bend radius changes for sorted containers; isSingleRelation takes no part, so two records
 * that differ only in that flag count as equivalent and a set keeps just one.
 */
#include "solver/operations/bend_radius_change_data.h"

#include "model/relations/relation.h"

namespace ZELMOUNIT017 {

bool BendRadiusChangeDataLessThan::operator()(const BendRadiusChangeData& a,
                                              const BendRadiusChangeData& b) const {
  if (a.relation != b.relation) return TaggedEntityPtrLessThan()(a.relation, b.relation);
  if (a.connector != b.connector) return a.connector < b.connector;
  return a.isInner && !b.isInner;
}

}  // namespace ZELMOUNIT017
