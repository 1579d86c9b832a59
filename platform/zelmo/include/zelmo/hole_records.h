#pragma once

// Holes, as the hole finder reports them and as the application hands them back.

#include <utility>

#include "zelmo/array.h"
#include "zelmo/enums.h"
#include "zelmo/feature_records.h"

namespace ZELMO {

// One section of a hole's profile, from the hole's origin along its axis.
class HoleSignatureComponent {
 public:
  HoleSignatureComponent() = default;
  HoleSignatureComponent(HoleSignatureComponentType type, double depth, double radius,
                         double angle, int surface, Array<int> faces)
      : type_(type),
        depth_(depth),
        radius_(radius),
        angle_(angle),
        surface_(surface),
        faces_(std::move(faces)) {}

  HoleSignatureComponentType GetType() const { return type_; }
  // From the origin to the section's far end.
  double GetDepth() const { return depth_; }
  double GetRadius() const { return radius_; }
  double GetAngle() const { return angle_; }  // In radians, for a cone.
  int GetSurface() const { return surface_; }
  const Array<int>& GetFaces() const { return faces_; }

  bool operator==(const HoleSignatureComponent&) const = default;

 private:
  HoleSignatureComponentType type_{};
  double depth_ = 0.0;
  double radius_ = 0.0;
  double angle_ = 0.0;
  int surface_ = 0;
  Array<int> faces_;
};

// A hole's profile, section by section.
class HoleSignature {
 public:
  HoleSignature() = default;
  explicit HoleSignature(Array<HoleSignatureComponent> components)
      : components_(std::move(components)) {}

  const Array<HoleSignatureComponent>& GetComponents() const { return components_; }

  bool operator==(const HoleSignature&) const = default;

 private:
  Array<HoleSignatureComponent> components_;
};

// A hole: its faces, the one face it is cut into, its placement and its profile. Points and
// directions are three doubles each.
class HoleFeatureData : public FeatureData {
 public:
  HoleFeatureData() { SetType(FindGeometricFeatureTypeHole); }
  HoleFeatureData(HoleFeatureType holeType, Array<double> origin, Array<double> zAxis,
                  Array<double> xAxis, Array<int> unders, Array<int> faces, int profile,
                  HoleSignature signature, double originBlendRadius, double openEndBlendRadius,
                  Array<double> openEndOrigin, int openEndUnder)
      : holeType_(holeType),
        profile_(profile),
        signature_(std::move(signature)),
        originBlendRadius_(originBlendRadius),
        openEndBlendRadius_(openEndBlendRadius),
        openEndOrigin_(std::move(openEndOrigin)),
        openEndUnder_(openEndUnder) {
    SetType(FindGeometricFeatureTypeHole);
    SetOrigin(std::move(origin));
    SetZAxis(std::move(zAxis));
    SetXAxis(std::move(xAxis));
    SetUnders(std::move(unders));
    SetFaces(std::move(faces));
  }

  HoleFeatureType GetHoleType() const { return holeType_; }
  // A profile that the finder made of the hole, or 0.
  int GetProfile() const { return profile_; }
  const HoleSignature& GetSignature() const { return signature_; }
  double GetOriginBlendRadius() const { return originBlendRadius_; }
  // Of a through hole's far end.
  double GetOpenEndBlendRadius() const { return openEndBlendRadius_; }
  const Array<double>& GetOpenEndOrigin() const { return openEndOrigin_; }
  int GetOpenEndUnder() const { return openEndUnder_; }

  bool operator==(const HoleFeatureData&) const = default;

 private:
  HoleFeatureType holeType_ = HoleFeatureTypeBlind;
  int profile_ = 0;
  HoleSignature signature_;
  double originBlendRadius_ = 0.0;
  double openEndBlendRadius_ = 0.0;
  Array<double> openEndOrigin_;
  int openEndUnder_ = 0;
};

}  // namespace ZELMO
