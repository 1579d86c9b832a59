/*
 * Compares two group symmetries by the first part in which they differ; each part is tested for
 * equality before the tag order is asked, so equal parts pass the decision on to the next.
 */
#include "configure/algorithm2/group_symmetry.h"

#include <algorithm>

#include "model/references/reference.h"
#include "model/structures/mirror.h"

namespace ZELMOUNIT017 {

bool ConnectedMirrorDataLessThan::operator()(const GroupSymmetry& a, const GroupSymmetry& b) const {
  const TaggedEntityPtrLessThan less;
  if (a.first != b.first) return less(a.first, b.first);
  const auto& [groupA, imagesA] = a.second;
  const auto& [groupB, imagesB] = b.second;
  return groupA != groupB ? std::ranges::lexicographical_compare(groupA, groupB, less)
                          : std::ranges::lexicographical_compare(imagesA, imagesB, less);
}

}  // namespace ZELMOUNIT017
