#include "configure/framework/offset_data.h"

#include <algorithm>

#include "foundation/tolerance.h"

namespace ZELMOUNIT017 {

void OffsetData::GetAllFaces(std::vector<Tag>& faces) const {
  faces.insert(faces.end(), side1_.begin(), side1_.end());
  faces.insert(faces.end(), side2_.begin(), side2_.end());
}

bool OffsetData::IsEquivalent(const OffsetData& a, const OffsetData& b) {
  const auto sidesAre = [&a](const std::vector<Tag>& first, const std::vector<Tag>& second) {
    return std::ranges::is_permutation(a.side1_, first) &&
           std::ranges::is_permutation(a.side2_, second);
  };
  return IsLinearEqual(a.thickness_, b.thickness_) && a.alignment_ == b.alignment_ &&
         (sidesAre(b.side1_, b.side2_) || sidesAre(b.side2_, b.side1_));
}

}  // namespace ZELMOUNIT017
