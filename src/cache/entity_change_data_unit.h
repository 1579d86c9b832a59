#pragma once

#include "foundation/curve_data.h"
#include "foundation/tag.h"
#include "foundation/tolerance.h"
#include "foundation/xform.h"

namespace ZELMOUNIT017 {

// The change that the application asks of one entity of a wire. Whether a value has been given
// follows from the value: the identity, a radius below the linear tolerance and a curve that is not
// valid all ask for nothing.
class EntityChangeDataUnit {
 public:
  static constexpr double kNoRadius = -1.0;

  EntityChangeDataUnit() = default;
  explicit EntityChangeDataUnit(Tag entity) : entity_(entity) {}

  Tag GetEntity() const { return entity_; }

  bool HasTransform() const { return !transform_.IsIdentity(); }
  const Xform& GetTransform() const { return transform_; }
  void SetTransform(const Xform& transform) { transform_ = transform; }

  bool HasNewRadius() const { return IsLinearPositive(radius_); }
  double GetNewRadius() const { return radius_; }
  void SetNewRadius(double radius) { radius_ = radius; }

  bool HasNewMinorRadius() const { return IsLinearPositive(minorRadius_); }
  double GetNewMinorRadius() const { return minorRadius_; }
  void SetNewMinorRadius(double radius) { minorRadius_ = radius; }

  bool HasNewSplineCurveData() const { return spline_.IsValid(); }
  const BcurveData& GetNewSplineCurveData() const { return spline_; }
  void SetNewSplineCurveData(const BcurveData& spline) { spline_ = spline; }

  bool HasNewConicData() const { return conic_.valid; }
  const ConicDataUnit& GetNewConicData() const { return conic_; }
  void SetNewConicData(const ConicDataUnit& conic) { conic_ = conic; }

 private:
  Tag entity_ = kNullTag;
  Xform transform_;
  double radius_ = kNoRadius;
  double minorRadius_ = kNoRadius;
  BcurveData spline_;
  ConicDataUnit conic_;
};

}  // namespace ZELMOUNIT017
