#pragma once

// Small records that the calls which set up operations and make objects take.

#include <utility>

#include "zelmo/array.h"
#include "zelmo/curve_records.h"
#include "zelmo/enums.h"
#include "zelmo/geometry.h"

namespace ZELMO {

// An end of a curve: 0 its start, 1 its end.
class TagIndexPair {
 public:
  TagIndexPair() = default;
  TagIndexPair(int tag, int index) : tag_(tag), index_(index) {}

  int GetTag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  int GetIndex() const { return index_; }
  void SetIndex(int index) { index_ = index; }

  bool operator==(const TagIndexPair&) const = default;

 private:
  int tag_ = 0;
  int index_ = 0;
};

// A stretch of a curve by its start and end parameters.
class DoubleDoublePair {
 public:
  DoubleDoublePair() = default;
  DoubleDoublePair(double value1, double value2) : value1_(value1), value2_(value2) {}

  double GetValue1() const { return value1_; }
  void SetValue1(double value) { value1_ = value; }
  double GetValue2() const { return value2_; }
  void SetValue2(double value) { value2_ = value; }

  bool operator==(const DoubleDoublePair&) const = default;

 private:
  double value1_ = 0.0;
  double value2_ = 0.0;
};

// Where on its entity a reference of a relation acts: a position near it, a parameter of its
// curve, or a point reference that lies on it.
class ReferenceHelpData {
 public:
  ReferenceHelpDataType GetReferenceHelpDataType() const { return type_; }
  void SetReferenceHelpDataType(ReferenceHelpDataType type) { type_ = type; }
  // Three numbers for a position, one for a parameter.
  const Array<double>& GetValue() const { return value_; }
  void SetValue(Array<double> value) { value_ = std::move(value); }
  int GetPointReferenceTag() const { return pointReference_; }
  void SetPointReferenceTag(int reference) { pointReference_ = reference; }

  bool operator==(const ReferenceHelpData&) const = default;

 private:
  ReferenceHelpDataType type_ = ReferenceHelpDataTypeNone;
  Array<double> value_;
  int pointReference_ = 0;
};

// What is to become of one entity of a profile or wire: it is moved by the transform, and a circle
// or ellipse takes a new radius, a B-curve a new definition, a conic a new shape. A value that is
// not wanted is left as it is: the identity, a radius of 0, no spline, no conic.
class EntityChange {
 public:
  const Double4x4& GetTransform() const { return transform_; }
  void SetTransform(const Double4x4& transform) { transform_ = transform; }
  double GetNewRadius() const { return radius_; }
  void SetNewRadius(double radius) { radius_ = radius; }
  double GetNewMinorRadius() const { return minorRadius_; }
  void SetNewMinorRadius(double radius) { minorRadius_ = radius; }
  // Null when none is given.
  const SplineCurveData* GetNewSplineCurveData() const { return hasSpline_ ? &spline_ : nullptr; }
  void SetNewSplineCurveData(SplineCurveData spline) {
    spline_ = std::move(spline);
    hasSpline_ = true;
  }
  const ConicData* GetNewConicData() const { return hasConic_ ? &conic_ : nullptr; }
  void SetNewConicData(const ConicData& conic) {
    conic_ = conic;
    hasConic_ = true;
  }

  bool operator==(const EntityChange&) const = default;

 private:
  Double4x4 transform_;
  double radius_ = 0.0;
  double minorRadius_ = 0.0;
  bool hasSpline_ = false;
  SplineCurveData spline_;
  bool hasConic_ = false;
  ConicData conic_;
};

// The seed of a configure that is only to be previewed: one reference, or none to take the one
// reference of the selection.
class OperationPreviewConfigureInputData {
 public:
  const Array<int>& GetPreviewSeeds() const { return seeds_; }
  void SetPreviewSeeds(Array<int> seeds) { seeds_ = std::move(seeds); }

  bool operator==(const OperationPreviewConfigureInputData&) const = default;

 private:
  Array<int> seeds_;
};

}  // namespace ZELMO
