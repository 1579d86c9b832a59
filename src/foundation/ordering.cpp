/*
 * Orders entity and feature tags by identifiers that are looked up afresh for each comparison, so
 * an identifier must not change while a sorted container holds its tag.
 */
#include "foundation/ordering.h"

#include "foundation/entity_tag_compare.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {

bool EntityLessThanById::operator()(Tag a, Tag b) const {
  const SLBUtils utils;
  return utils.EntityGetIdentifier(a) < utils.EntityGetIdentifier(b);
}

bool FeatureLessThanById::operator()(Tag a, Tag b) const {
  // Features 40 and 52 with the same identifier sort as 40, 52 and stay distinct keys.
  return std::pair(ToolkitFeatAskIdentifier(a), a) < std::pair(ToolkitFeatAskIdentifier(b), b);
}

RecreateFeaturePriorityLessThan::RecreateFeaturePriorityLessThan(const Interaction* interaction)
    : interactionTag_(interaction->GetTag()),
      callback_(interaction->GetComplexFeaturePriorityCallback()) {}

bool RecreateFeaturePriorityLessThan::operator()(Tag a, Tag b) const {
  const FeaturePriority priority =
      callback_ ? callback_(interactionTag_, a, b) : FeaturePriorityEqual;
  // Any preference other than First puts b ahead, so the callback must answer consistently for (a,
  // b) and (b, a).
  if (priority != FeaturePriorityEqual) return priority == FeaturePriorityFirst;
  return ToolkitFeatAskIdentifier(a) < ToolkitFeatAskIdentifier(b);
}

bool VecLessThan::operator()(const Vec& a, const Vec& b) const {
  return EntityTagCompare::ComparePoints(a, b) < 0;
}

}  // namespace ZELMOUNIT017
