#pragma once

// A hole as the hole finder records it: the feature record, with the hole's own profile along its
// axis. The three records here are plain values; a hole record is handed around by pointer and
// owned by whoever made it.

#include <set>
#include <utility>
#include <vector>

#include "features/feature_data_unit.h"

namespace ZELMOUNIT017 {

// One section of the profile. The depth runs from the hole's origin to the far end of the
// section; the length is the depth gained since the section before (the first section's length
// is its depth). An ending section closes an end of the hole: the first one always, and the last
// one of a through hole.
class HoleSignatureComponentUnit {
 public:
  HoleSignatureComponentUnit() = default;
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

  // Kinds 3 to 6: the blends.
  static bool IsBlend(HoleSignatureComponentType type);

  HoleSignatureComponentType GetType() const { return type_; }
  void SetType(HoleSignatureComponentType type) { type_ = type; }
  double GetDepth() const { return depth_; }
  void SetDepth(double depth) { depth_ = depth; }
  // Of a section or a blend; 0 otherwise.
  double GetRadius() const { return radius_; }
  void SetRadius(double radius) { radius_ = radius; }
  // Of an angled section, in radians; 0 otherwise.
  double GetAngle() const { return angle_; }
  void SetAngle(double angle) { angle_ = angle; }
  Tag GetSurface() const { return surface_; }
  void SetSurface(Tag surface) { surface_ = surface; }
  const std::vector<Tag>& GetFaces() const { return faces_; }
  void SetFaces(const std::vector<Tag>& faces) { faces_ = faces; }
  double GetLength() const { return length_; }
  void SetLength(double length) { length_ = length; }
  bool GetIsEndingComponent() const { return isEnding_; }
  void SetIsEndingComponent(bool isEnding) { isEnding_ = isEnding; }

  // Takes the faces and then the surface from a group that the kernel's hole identification
  // made for this section, and deletes the group. False, with nothing set, for a tag that is no
  // group or a group of fewer than two members (which is deleted all the same).
  bool SetSurfaceAndFaces(Tag group);

 private:
  HoleSignatureComponentType type_ = HoleSignatureComponentTypeCylinder;
  double depth_ = 0;
  double radius_ = 0;
  double angle_ = 0;
  Tag surface_ = 0;
  std::vector<Tag> faces_;
  double length_ = 0;
  bool isEnding_ = false;
};

// The sections from the hole's origin along its axis; their depths do not decrease.
class HoleSignatureUnit {
 public:
  HoleSignatureUnit() = default;
  explicit HoleSignatureUnit(std::vector<HoleSignatureComponentUnit> components)
      : components_(std::move(components)) {}

  const std::vector<HoleSignatureComponentUnit>& GetHoleSignatureComponentArray() const {
    return components_;
  }
  void GetHoleSignatureComponentArray(std::vector<HoleSignatureComponentUnit>& components) const {
    components = components_;
  }
  void SetHoleSignatureComponentArray(const std::vector<HoleSignatureComponentUnit>& components) {
    components_ = components;
  }

  // Reads the sections from the other end: depths measured from there, each kind turned into its
  // reversed twin. False, part done, on a kind outside the known ones.
  bool Flip();

  // The same shape: the same kinds, angles and radii, and the same lengths except where the
  // first signature's section is an ending one (the entrance of a hole cut into plates of other
  // thicknesses). Depths, surfaces and faces take no part.
  static bool IsEqual(const HoleSignatureUnit& first, const HoleSignatureUnit& second);

 private:
  std::vector<HoleSignatureComponentUnit> components_;
};

class HoleFeatureDataUnit final : public FeatureDataUnit {
 public:
  // A blind hole with no faces.
  HoleFeatureDataUnit();
  HoleFeatureDataUnit(HoleFeatureType holeType, const Vec& origin, const Dir& zAxis,
                      const Dir& xAxis, const Tags& unders, const Tags& faces, Tag profile,
                      HoleSignatureUnit signature, double originBlendRadius,
                      double openEndBlendRadius, const Vec& openEndOrigin, Tag openEndUnder);

  // Whether the transform's rotation carries this hole's axis onto the other feature's.
  bool ConfirmOrientation(const Xform& transform, const FeatureDataUnit* other) const override;

  // Equal base records, profile, type and open-end under, coincident open-end origins, equal
  // blend radii, and signatures equal section by section in angle, depth, radius, surface, kind
  // and faces (lengths and ending flags aside).
  bool operator==(const HoleFeatureDataUnit& other) const;

  HoleFeatureType GetHoleType() const { return holeType_; }
  void SetHoleType(HoleFeatureType type) { holeType_ = type; }
  // A profile entity the kernel made for the hole; 0 for none.
  Tag GetProfile() const { return profile_; }
  void SetProfile(Tag profile) { profile_ = profile; }
  const HoleSignatureUnit& GetHoleSignature() const { return signature_; }
  void SetHoleSignature(const HoleSignatureUnit& signature) { signature_ = signature; }
  double GetOriginBlendRadius() const { return originBlendRadius_; }
  void SetOriginBlendRadius(double radius) { originBlendRadius_ = radius; }
  double GetOpenEndBlendRadius() const { return openEndBlendRadius_; }
  void SetOpenEndBlendRadius(double radius) { openEndBlendRadius_ = radius; }
  // Where the axis leaves a through hole; zero for a blind one.
  const Vec& GetOpenEndOrigin() const { return openEndOrigin_; }
  void SetOpenEndOrigin(const Vec& origin) { openEndOrigin_ = origin; }
  Tag GetOpenEndUnder() const { return openEndUnder_; }
  void SetOpenEndUnder(Tag under) { openEndUnder_ = under; }
  // The face the hole opens in at its origin; 0 unless there is exactly one under.
  Tag GetUnder() const;

  // Turns a through hole end for end; other holes stay as they are and answer true. False when
  // the signature cannot be flipped or there is not exactly one under; what was done stays.
  bool Flip();

  // The radius at the origin end or at the open end; 0 where it cannot be worked out.
  double CalculateRadiusAtHoleEnd(bool atOpenEnd) const;

  // Whether the finder may turn this through hole to agree with its neighbours: ends of equal
  // radius and alike in being planar, one under, and no seed under at just one end.
  bool MayThroughHoleBeFlipped(const std::set<Tag>& seedUnders) const;
  // Whether the finder should turn this through hole by itself: to put its origin at a seed
  // under, else at the wider end, else on a planar face.
  bool ShouldThroughHoleBeFlipped(const std::set<Tag>& seedUnders) const;

 private:
  HoleFeatureType holeType_ = HoleFeatureTypeBlind;
  Tag profile_ = 0;
  HoleSignatureUnit signature_;
  double originBlendRadius_ = 0;
  double openEndBlendRadius_ = 0;
  Vec openEndOrigin_;
  Tag openEndUnder_ = 0;
};

}  // namespace ZELMOUNIT017
