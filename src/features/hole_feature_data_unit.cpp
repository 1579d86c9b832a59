// Hole records: reading a signature from the other end, comparing shapes, and the rules by
// which the hole finder chooses the origin end of a through hole.

#include "features/hole_feature_data_unit.h"

#include <algorithm>

#include "foundation/tolerance.h"
#include "foundation/xform.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

// Each kind read from the other end; the plain section is its own twin.
bool FlippedType(HoleSignatureComponentType type, HoleSignatureComponentType& flipped) {
  switch (type) {
    case HoleSignatureComponentTypeCylinder:
      flipped = type;
      return true;
    case HoleSignatureComponentTypeCone:
      flipped = HoleSignatureComponentTypeReversedCone;
      return true;
    case HoleSignatureComponentTypeReversedCone:
      flipped = HoleSignatureComponentTypeCone;
      return true;
    case HoleSignatureComponentTypeFirstBlend:
      flipped = HoleSignatureComponentTypeReversedFirstBlend;
      return true;
    case HoleSignatureComponentTypeReversedFirstBlend:
      flipped = HoleSignatureComponentTypeFirstBlend;
      return true;
    case HoleSignatureComponentTypeSecondBlend:
      flipped = HoleSignatureComponentTypeReversedSecondBlend;
      return true;
    case HoleSignatureComponentTypeReversedSecondBlend:
      flipped = HoleSignatureComponentTypeSecondBlend;
      return true;
    case HoleSignatureComponentTypePlane:
      flipped = HoleSignatureComponentTypeReversedPlane;
      return true;
    case HoleSignatureComponentTypeReversedPlane:
      flipped = HoleSignatureComponentTypePlane;
      return true;
  }
  return false;
}

bool IsPlanar(Tag face) { return SLBUtils().GetGeometricClass(face) == EntityClass::kPlane; }

bool AreComponentsAlike(const HoleSignatureComponentUnit& a, const HoleSignatureComponentUnit& b) {
  return IsLinearEqual(a.GetAngle(), b.GetAngle()) && IsLinearEqual(a.GetDepth(), b.GetDepth()) &&
         IsLinearEqual(a.GetRadius(), b.GetRadius()) && a.GetSurface() == b.GetSurface() &&
         a.GetType() == b.GetType() && a.GetFaces() == b.GetFaces();
}

}  // namespace

bool HoleSignatureComponentUnit::IsBlend(HoleSignatureComponentType type) {
  return type >= HoleSignatureComponentTypeFirstBlend &&
         type <= HoleSignatureComponentTypeReversedSecondBlend;
}

bool HoleSignatureComponentUnit::SetSurfaceAndFaces(Tag group) {
  const SLBUtils utils;
  if (!utils.IsEntity(group) || utils.GetEntityClass(group) != EntityClass::kGroup) return false;
  std::vector<Tag> members;
  utils.GroupGetEntities(group, members);
  const bool filled = members.size() >= 2;
  if (filled) {
    surface_ = members.back();
    faces_.insert(faces_.end(), members.begin(), members.end() - 1);
  }
  utils.EntityDelete(group);
  return filled;
}

bool HoleSignatureUnit::Flip() {
  if (components_.empty()) return true;
  const double totalDepth = components_.back().GetDepth();
  std::ranges::reverse(components_);
  for (std::size_t i = 0; i < components_.size(); ++i) {
    HoleSignatureComponentUnit& component = components_[i];
    // The follower still holds its depth from the old end.
    const bool isLast = i + 1 == components_.size();
    component.SetDepth(isLast ? totalDepth : totalDepth - components_[i + 1].GetDepth());
    HoleSignatureComponentType flipped{};
    if (!FlippedType(component.GetType(), flipped)) return false;
    component.SetType(flipped);
  }
  return true;
}

bool HoleSignatureUnit::IsEqual(const HoleSignatureUnit& first, const HoleSignatureUnit& second) {
  const auto& a = first.components_;
  const auto& b = second.components_;
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const bool lengthsAgree =
        IsLinearEqual(a[i].GetLength(), b[i].GetLength()) || a[i].GetIsEndingComponent();
    if (!IsAngularEqual(a[i].GetAngle(), b[i].GetAngle()) || !lengthsAgree ||
        !IsLinearEqual(a[i].GetRadius(), b[i].GetRadius()) || a[i].GetType() != b[i].GetType()) {
      return false;
    }
  }
  return true;
}

HoleFeatureDataUnit::HoleFeatureDataUnit() = default;

HoleFeatureDataUnit::HoleFeatureDataUnit(HoleFeatureType holeType, const Vec& origin,
                                         const Dir& zAxis, const Dir& xAxis, const Tags& unders,
                                         const Tags& faces, Tag profile,
                                         HoleSignatureUnit signature, double originBlendRadius,
                                         double openEndBlendRadius, const Vec& openEndOrigin,
                                         Tag openEndUnder)
    : FeatureDataUnit(FindGeometricFeatureTypeHole, origin, zAxis, xAxis, unders, faces),
      holeType_(holeType),
      profile_(profile),
      signature_(std::move(signature)),
      originBlendRadius_(originBlendRadius),
      openEndBlendRadius_(openEndBlendRadius),
      openEndOrigin_(openEndOrigin),
      openEndUnder_(openEndUnder) {}

bool HoleFeatureDataUnit::ConfirmOrientation(const Xform& transform,
                                             const FeatureDataUnit* other) const {
  return other && (transform.rotation * GetZAxis()).IsEqual(other->GetZAxis());
}

bool HoleFeatureDataUnit::operator==(const HoleFeatureDataUnit& other) const {
  if (this == &other) return true;
  const auto& mine = signature_.GetHoleSignatureComponentArray();
  const auto& theirs = other.signature_.GetHoleSignatureComponentArray();
  return FeatureDataUnit::operator==(other) && profile_ == other.profile_ &&
         holeType_ == other.holeType_ && openEndUnder_ == other.openEndUnder_ &&
         openEndOrigin_.IsCoincident(other.openEndOrigin_) &&
         IsLinearEqual(originBlendRadius_, other.originBlendRadius_) &&
         IsLinearEqual(openEndBlendRadius_, other.openEndBlendRadius_) &&
         std::ranges::equal(mine, theirs, AreComponentsAlike);
}

Tag HoleFeatureDataUnit::GetUnder() const {
  return GetUnders().size() == 1 ? GetUnders().front() : kNullTag;
}

bool HoleFeatureDataUnit::Flip() {
  if (holeType_ != HoleFeatureTypeThrough) return true;
  Tags faces = GetFaces();
  std::ranges::reverse(faces);
  SetFaces(faces);
  if (!signature_.Flip()) return false;
  const Vec origin = GetOrigin();
  SetOrigin(openEndOrigin_);
  openEndOrigin_ = origin;
  std::swap(originBlendRadius_, openEndBlendRadius_);
  SetZAxis(-GetZAxis());
  SetXAxis(-GetXAxis());
  if (GetUnders().size() != 1) return false;
  const Tag under = GetUnder();
  SetUnders({openEndUnder_});
  openEndUnder_ = under;
  return true;
}

double HoleFeatureDataUnit::CalculateRadiusAtHoleEnd(bool atOpenEnd) const {
  if (atOpenEnd && holeType_ == HoleFeatureTypeBlind) return 0;
  const auto& components = signature_.GetHoleSignatureComponentArray();
  if (components.empty()) return 0;
  const HoleSignatureComponentUnit& end = atOpenEnd ? components.back() : components.front();
  if (end.GetSurface() == kNullTag) return 0;
  const SLBUtils utils;
  double radius = 0;
  switch (utils.GetGeometricClass(end.GetSurface())) {
    case EntityClass::kCylinder:
      radius = end.GetRadius();
      break;
    case EntityClass::kCone:
      if (!utils.ConeGetRadiusAtPoint(end.GetSurface(), atOpenEnd ? openEndOrigin_ : GetOrigin(),
                                      radius)) {
        radius = 0;
      }
      break;
    default:
      break;
  }
  return std::max(radius, 0.0);
}

bool HoleFeatureDataUnit::MayThroughHoleBeFlipped(const std::set<Tag>& seedUnders) const {
  if (holeType_ != HoleFeatureTypeThrough || GetUnders().empty()) return false;
  const Tag under = GetUnders().front();
  if (!seedUnders.empty() && seedUnders.contains(under) != seedUnders.contains(openEndUnder_)) {
    return false;
  }
  if (!IsLinearEqual(CalculateRadiusAtHoleEnd(false), CalculateRadiusAtHoleEnd(true))) {
    return false;
  }
  if (GetUnders().size() != 1) return false;
  return IsPlanar(under) == IsPlanar(openEndUnder_);
}

bool HoleFeatureDataUnit::ShouldThroughHoleBeFlipped(const std::set<Tag>& seedUnders) const {
  if (holeType_ != HoleFeatureTypeThrough) return false;
  if (!seedUnders.empty()) {
    if (GetUnders().empty()) return false;
    // A seed under only ever pulls the origin to it.
    if (!seedUnders.contains(GetUnders().front()) && seedUnders.contains(openEndUnder_)) {
      return true;
    }
  }
  const double originRadius = CalculateRadiusAtHoleEnd(false);
  const double openRadius = CalculateRadiusAtHoleEnd(true);
  if (!IsLinearEqual(originRadius, openRadius)) return openRadius > originRadius;
  if (GetUnders().size() != 1) return false;
  return !IsPlanar(GetUnder()) && IsPlanar(openEndUnder_);
}

}  // namespace ZELMOUNIT017
