#pragma once

// A hole as the hole finder records it: the feature record, with the hole's own profile along its
// axis.

#include <utility>
#include <vector>

#include "features/feature_data_unit.h"

namespace ZELMOUNIT017 {

// One section of the profile. The length is the depth gained since the section before; an ending
// section closes an end of the hole.
class HoleSignatureComponentUnit {
 public:
  HoleSignatureComponentUnit(HoleSignatureComponentType type, double depth, double radius,
                             double angle, Tag surface, std::vector<Tag> faces, double length,
                             bool isEnding)
      : type_(type),
        depth_(depth),
        radius_(radius),
        angle_(angle),
        surface_(surface),
        faces_(std::move(faces)),
        length_(length),
        isEnding_(isEnding) {}

  HoleSignatureComponentType GetType() const { return type_; }
  double GetDepth() const { return depth_; }
  double GetRadius() const { return radius_; }
  double GetAngle() const { return angle_; }
  Tag GetSurface() const { return surface_; }
  const std::vector<Tag>& GetFaces() const { return faces_; }
  double GetLength() const { return length_; }
  bool GetIsEndingComponent() const { return isEnding_; }

 private:
  HoleSignatureComponentType type_;
  double depth_;
  double radius_;
  double angle_;
  Tag surface_;
  std::vector<Tag> faces_;
  double length_;
  bool isEnding_;
};

// The sections from the hole's origin along its axis.
class HoleSignatureUnit {
 public:
  HoleSignatureUnit() = default;
  explicit HoleSignatureUnit(std::vector<HoleSignatureComponentUnit> components)
      : components_(std::move(components)) {}

  const std::vector<HoleSignatureComponentUnit>& GetComponents() const { return components_; }

  // Reverses the profile, so that it reads from the other end (true on success).
  bool Flip();
  // Whether the two describe the same hole shape; `first` decides whether an ending section's
  // length counts.
  static bool IsEqual(const HoleSignatureUnit& first, const HoleSignatureUnit& second);

 private:
  std::vector<HoleSignatureComponentUnit> components_;
};

class HoleFeatureDataUnit final : public FeatureDataUnit {
 public:
  HoleFeatureDataUnit(HoleFeatureType holeType, const Vec& origin, const Dir& zAxis,
                      const Dir& xAxis, const Tags& unders, const Tags& faces, Tag profile,
                      HoleSignatureUnit signature, double originBlendRadius,
                      double openEndBlendRadius, const Vec& openEndOrigin, Tag openEndUnder)
      : FeatureDataUnit(FindGeometricFeatureTypeHole, origin, zAxis, xAxis, unders, faces),
        holeType_(holeType),
        profile_(profile),
        signature_(std::move(signature)),
        originBlendRadius_(originBlendRadius),
        openEndBlendRadius_(openEndBlendRadius),
        openEndOrigin_(openEndOrigin),
        openEndUnder_(openEndUnder) {}

  bool ConfirmOrientation(const Xform& transform, const FeatureDataUnit* other) const override;

  // Turns a through hole end for end (true on success); other holes are left alone.
  bool Flip();

  HoleFeatureType GetHoleType() const { return holeType_; }
  Tag GetProfile() const { return profile_; }
  const HoleSignatureUnit& GetSignature() const { return signature_; }
  double GetOriginBlendRadius() const { return originBlendRadius_; }
  double GetOpenEndBlendRadius() const { return openEndBlendRadius_; }
  const Vec& GetOpenEndOrigin() const { return openEndOrigin_; }
  Tag GetOpenEndUnder() const { return openEndUnder_; }

 private:
  HoleFeatureType holeType_;
  Tag profile_;
  HoleSignatureUnit signature_;
  double originBlendRadius_;
  double openEndBlendRadius_;
  Vec openEndOrigin_;
  Tag openEndUnder_;
};

}  // namespace ZELMOUNIT017
