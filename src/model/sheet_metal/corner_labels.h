#pragma once

// A corner labels its faces +k on side 1 and -k on side 2 at level k. The toolkit keeps only
// positive labels on a feature's faces, so the feature stores 2k-1 and 2k instead.

namespace ZELMOUNIT017 {

constexpr int ToCornerFeatureLabel(int label) { return label > 0 ? 2 * label - 1 : -2 * label; }
constexpr int FromCornerFeatureLabel(int stored) {
  return stored % 2 != 0 ? (stored + 1) / 2 : -(stored / 2);
}

}  // namespace ZELMOUNIT017
