// The hole record's comparisons: signatures of one shape, a hole turned end for end, and whether
// a motion carries one hole's axis onto another's.

#include "features/hole_feature_data_unit.h"

#include <algorithm>

#include "foundation/tolerance.h"
#include "foundation/xform.h"

namespace ZELMOUNIT017 {

namespace {

constexpr int kHighestComponentType = HoleSignatureComponentTypeReversedPlane;

// Read from the other end, each kind of section becomes its reversed twin; a cylinder stays.
int ReversedComponentType(int type) {
  if (type == HoleSignatureComponentTypeCylinder) return type;
  return type % 2 == 1 ? type + 1 : type - 1;
}

}  // namespace

bool HoleSignatureUnit::Flip() {
  if (components_.empty()) return true;
  const double total = components_.back().GetDepth();
  std::vector<HoleSignatureComponentUnit> reversed(components_.rbegin(), components_.rend());
  std::vector<HoleSignatureComponentUnit> flipped;
  bool known = true;
  for (std::size_t k = 0; k < reversed.size(); ++k) {
    const HoleSignatureComponentUnit& c = reversed[k];
    if (!known) {
      // The walk stopped at a section of unknown kind; the rest stay as they were.
      flipped.push_back(c);
      continue;
    }
    const double depth = k + 1 < reversed.size() ? total - reversed[k + 1].GetDepth() : total;
    int type = c.GetType();
    if (type >= 0 && type <= kHighestComponentType) {
      type = ReversedComponentType(type);
    } else {
      known = false;
    }
    flipped.emplace_back(static_cast<HoleSignatureComponentType>(type), depth, c.GetRadius(),
                         c.GetAngle(), c.GetSurface(), c.GetFaces(), c.GetLength(),
                         c.GetIsEndingComponent());
  }
  components_ = std::move(flipped);
  return known;
}

bool HoleSignatureUnit::IsEqual(const HoleSignatureUnit& first, const HoleSignatureUnit& second) {
  const auto& a = first.components_;
  const auto& b = second.components_;
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const bool lengthsAgree =
        IsLinearEqual(a[k].GetLength(), b[k].GetLength()) || a[k].GetIsEndingComponent();
    if (!IsAngularEqual(a[k].GetAngle(), b[k].GetAngle()) || !lengthsAgree ||
        !IsLinearEqual(a[k].GetRadius(), b[k].GetRadius()) || a[k].GetType() != b[k].GetType()) {
      return false;
    }
  }
  return true;
}

bool HoleFeatureDataUnit::Flip() {
  if (holeType_ != HoleFeatureTypeThrough) return true;
  Tags faces = GetFaces();
  std::reverse(faces.begin(), faces.end());
  SetFaces(faces);
  if (!signature_.Flip()) return false;
  const Vec origin = GetOrigin();
  SetOrigin(openEndOrigin_);
  openEndOrigin_ = origin;
  std::swap(originBlendRadius_, openEndBlendRadius_);
  SetZAxis(-GetZAxis());
  SetXAxis(-GetXAxis());
  if (GetUnders().size() != 1) return false;
  const Tag under = GetUnders().front();
  SetUnders({openEndUnder_});
  openEndUnder_ = under;
  return true;
}

bool HoleFeatureDataUnit::ConfirmOrientation(const Xform& transform,
                                             const FeatureDataUnit* other) const {
  return other && (transform.rotation * GetZAxis()).IsEqual(other->GetZAxis());
}

}  // namespace ZELMOUNIT017
