// The plain members of found patterns: construction, counts, similarity, the measure of a step,
// the rotations between occurrences, orientation indices of clone patterns and debug texts.

#include "features/patterns/pattern_data_unit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "features/clones/clone_feature_data_unit.h"
#include "features/feature_data_unit.h"
#include "foundation/assertion.h"
#include "foundation/text.h"
#include "foundation/tolerance.h"

namespace ZELMOUNIT017 {

namespace {

// Answers questions about an arrangement from its index list and lattice numbers alone. Both
// pattern classes share the base class's list, in which -1 marks a gap; an occurrence's position
// in the list gives its place in the arrangement, so gaps must stay in it. Orientation indices are
// computed by a virtual method that checks the first present occurrence is a clone, passes its
// rotations to OrientationIndices for the walk, and stores the result. The circular class supplies
// a real turn for each step, the rectangular class the identity. The features vector passed in
// must be the one the list's values index.
constexpr double kDegreesPerRadian = 57.29577951308232;

// Yields an empty string for a value outside the named shapes, so the result can go straight to a
// %s format.
const char* PatternShapeName(PatternShape shape) {
  switch (shape) {
    case PatternShapeRectangular:
      return "PatternShapeRectangular";
    case PatternShapeLinear:
      return "PatternShapeLinear";
    case PatternShapeCircular:
      return "PatternShapeCircular";
    case PatternShapeSkewedRectangular:
      return "PatternShapeSkewedRectangular";
    case PatternShapeRadialCircular:
      return "PatternShapeRadialCircular";
  }
  return "";
}

// The type tag is what makes the static_cast valid. A null pointer and a feature of another type
// both give null, so callers need one test for the two cases.
const CloneFeatureDataUnit* AsClone(const FeatureDataUnit* feature) {
  if (!feature || feature->GetType() != FindGeometricFeatureTypeClone) return nullptr;
  return static_cast<const CloneFeatureDataUnit*>(feature);
}

// Walks the occurrences from the first present one, comparing each clone with the reference
// carried to it; `step` carries the reference from one occurrence to the next.
PatternDataUnit::Indices OrientationIndices(const PatternDataUnit& pattern,
                                            const PatternFeatures& features, const Dir* reference,
                                            const Rot& beforeFirst, const Rot& step) {
  // Expects the first present occurrence to be a clone; both callers check this beforehand,
  // because the branch without a reference dereferences it.
  const auto& indices = pattern.GetIndices();
  int first = 0;
  const CloneFeatureDataUnit* firstClone =
      AsClone(features.at(pattern.GetFirstNonMissingOccurrence(&first)));
  // Entries start at -1 and only present occurrences are overwritten, so the result has the same
  // length and the same gaps as the index list.
  PatternDataUnit::Indices result(indices.size(), -1);
  Dir d;
  bool compare = true;
  // The given reference belongs to position 0, so it is first carried to the first present
  // position. With a spacing of 60 degrees and the list {-1, -1, 5, 8}, first is 2 and the
  // reference is turned by 120 degrees before the loop starts.
  if (reference) {
    d = beforeFirst * *reference;
  } else {
    const std::vector<Dir> xDirections = firstClone->GetXDirections();
    // A first clone without x directions leaves nothing to measure against; every present
    // occurrence then gets 0.
    compare = !xDirections.empty();
    if (compare) d = xDirections.front();
  }
  for (std::size_t k = static_cast<std::size_t>(first); k < indices.size(); ++k) {
    if (indices[k] >= 0) {
      // Without an external reference, the first present clone supplied the direction itself, so
      // its index is 0 by definition and is not measured.
      const bool measure = compare && (reference || static_cast<int>(k) != first);
      const auto* clone = AsClone(features.at(indices[k]));
      result[k] = measure && clone ? static_cast<int>(clone->CalculateOrientationIndex(d)) : 0;
    }
    // Runs for gaps as well. Skipping it there would leave the reference one step behind for every
    // later occurrence.
    d = step * d;
  }
  return result;
}

}  // namespace

PatternDataUnit::~PatternDataUnit() = default;

// Counts entries equal to -1 exactly, while GetFirstNonMissingOccurrence skips any negative value.
// The two agree as long as -1 is the only negative entry in the list.
std::size_t PatternDataUnit::GetNumberOfMissingOccurrences() const {
  return static_cast<std::size_t>(std::count(indices_.begin(), indices_.end(), -1));
}

std::size_t PatternDataUnit::GetNumberOfNonMissingOccurrences() const {
  return indices_.size() - GetNumberOfMissingOccurrences();
}

int PatternDataUnit::GetFirstNonMissingOccurrence(int* position) const {
  for (std::size_t k = 0; k < indices_.size(); ++k) {
    if (indices_[k] < 0) continue;
    if (position) *position = static_cast<int>(k);
    return indices_[k];
  }
  throw std::out_of_range("pattern without a present occurrence");
}

// ---- Circular patterns

CircularPatternDataUnit::CircularPatternDataUnit()
    : PatternDataUnit(PatternDataTypeCircular, PatternShapeRectangular, {}) {}

CircularPatternDataUnit::CircularPatternDataUnit(PatternShape shape, Indices indices, int count,
                                                 const Dir& axis, double spacing, const Vec& centre,
                                                 double radius,
                                                 CircularPatternSpacingType spacingType)
    : PatternDataUnit(PatternDataTypeCircular, shape, std::move(indices)),
      count_(count),
      axis_(axis),
      spacing_(spacing),
      centre_(centre),
      spacingType_(spacingType),
      radius_(radius) {}

// The spacing is stored in radians and printed in degrees, so pi/3 appears as 60.000. The
// bracketed pair is present occurrences over count_, not over the list length.
void CircularPatternDataUnit::ToString(std::string& text) const {
  FormatString(text, "%s (%lu/%u) spacing=%.03f center=[%.6g,%.6g,%.6g]",
               PatternShapeName(GetPatternShape()),
               static_cast<unsigned long>(GetNumberOfNonMissingOccurrences()),
               static_cast<unsigned>(count_), spacing_ * kDegreesPerRadian, centre_.x, centre_.y,
               centre_.z);
}

void CircularPatternDataUnit::CalculateAndSetOrientationIndexArray(const PatternFeatures& features,
                                                                   const Dir* reference) {
  int first = 0;
  // Returning here leaves orientation indices stored earlier as they were; they are not cleared.
  if (!AsClone(features.at(GetFirstNonMissingOccurrence(&first)))) return;
  Rot beforeFirst;
  beforeFirst.SetAxisAngle(axis_, first * spacing_);
  Rot step;
  step.SetAxisAngle(axis_, spacing_);
  SetOrientationIndices(OrientationIndices(*this, features, reference, beforeFirst, step));
}

void CircularPatternDataUnit::GetRotFromFirstNonMissingOccToFirstOcc(
    const PatternFeatures& /*features*/, Rot& rotation) const {
  int first = 0;
  GetFirstNonMissingOccurrence(&first);
  rotation.SetIdentity();
  // The turn is negative because it leads back to position 0: with two leading gaps and a spacing
  // of pi/3 it is -2*pi/3.
  if (first != 0) rotation.SetAxisAngle(axis_, -first * spacing_);
}

void CircularPatternDataUnit::GetRotBetweenOccurrences(Rot& rotation) const {
  rotation.SetAxisAngle(axis_, spacing_);
}

bool CircularPatternDataUnit::IsSimilar(const PatternDataUnit& other) const {
  // Must come before the static_cast, which is valid only for a circular pattern.
  if (other.GetType() != PatternDataTypeCircular) return false;
  const auto& circle = static_cast<const CircularPatternDataUnit&>(other);
  // Axis, centre and the placing of gaps are left out, so equal circles in different places count
  // as similar.
  return GetPatternShape() == other.GetPatternShape() && IsLinearEqual(spacing_, circle.spacing_) &&
         IsLinearEqual(radius_, circle.radius_) &&
         GetIndices().size() == other.GetIndices().size() && spacingType_ == circle.spacingType_;
}

double CircularPatternDataUnit::GetSpacingLength() const {
  if (IsAngularEqual(spacing_, std::numbers::pi / 2)) return 2.0 * radius_;
  // Arc length, as the spacing is in radians: radius 10 and spacing pi/3 give about 10.47.
  return radius_ * spacing_;
}

// ---- Rectangular and linear patterns

RectangularPatternDataUnit::RectangularPatternDataUnit()
    : PatternDataUnit(PatternDataTypeRectangular, PatternShapeRectangular, {}) {}

RectangularPatternDataUnit::RectangularPatternDataUnit(PatternShape shape, Indices indices,
                                                       int xCount, int yCount,
                                                       const Dir& xDirection, const Dir& yDirection,
                                                       double xSpacing, double ySpacing,
                                                       const Vec& origin)
    : PatternDataUnit(PatternDataTypeRectangular, shape, std::move(indices)),
      xCount_(xCount),
      yCount_(yCount),
      xDirection_(xDirection),
      yDirection_(yDirection),
      xSpacing_(xSpacing),
      ySpacing_(ySpacing),
      origin_(origin) {}

void RectangularPatternDataUnit::ToString(std::string& text) const {
  FormatString(text,
               "%s %ux%u (%lu/%u) x.sp=%.6g y.sp=%.6g xdir=[%.6g,%.6g,%.6g] "
               "ydir=[%.6g,%.6g,%.6g] origin=[%.6g,%.6g,%.6g]",
               PatternShapeName(GetPatternShape()), static_cast<unsigned>(xCount_),
               static_cast<unsigned>(yCount_),
               static_cast<unsigned long>(GetNumberOfNonMissingOccurrences()),
               static_cast<unsigned>(xCount_ * yCount_), xSpacing_, ySpacing_, xDirection_.x,
               xDirection_.y, xDirection_.z, yDirection_.x, yDirection_.y, yDirection_.z, origin_.x,
               origin_.y, origin_.z);
}

void RectangularPatternDataUnit::CalculateAndSetOrientationIndexArray(
    const PatternFeatures& features, const Dir* reference) {
  if (!AsClone(features.at(GetFirstNonMissingOccurrence()))) return;
  // Moving along a grid does not turn a direction, so the same unrotated reference serves every
  // cell.
  const Rot identity;
  SetOrientationIndices(OrientationIndices(*this, features, reference, identity, identity));
}

void RectangularPatternDataUnit::GetRotFromFirstNonMissingOccToFirstOcc(
    const PatternFeatures& /*features*/, Rot& rotation) const {
  rotation.SetIdentity();
}

void RectangularPatternDataUnit::GetRotBetweenOccurrences(Rot& rotation) const {
  rotation.SetIdentity();
}

bool RectangularPatternDataUnit::IsSimilar(const PatternDataUnit& other) const {
  if (other.GetType() != GetType() || other.GetPatternShape() != GetPatternShape() ||
      other.GetIndices().size() != GetIndices().size()) {
    return false;
  }
  const auto& grid = static_cast<const RectangularPatternDataUnit&>(other);
  const bool direct =
      IsLinearEqual(xSpacing_, grid.xSpacing_) && IsLinearEqual(ySpacing_, grid.ySpacing_);
  // The same grid may be described with its axes exchanged. A 3x4 grid spaced 10 by 20 is similar
  // to a 4x3 grid spaced 20 by 10.
  const bool crosswise =
      IsLinearEqual(ySpacing_, grid.xSpacing_) && IsLinearEqual(xSpacing_, grid.ySpacing_);
  // With all four counts equal, the counts cannot tell which axis corresponds to which, so either
  // pairing of the spacings is accepted.
  if (xCount_ == yCount_ && xCount_ == grid.xCount_ && xCount_ == grid.yCount_) {
    return direct || crosswise;
  }
  if (xCount_ == grid.xCount_ && yCount_ == grid.yCount_) return direct;
  if (xCount_ == grid.yCount_ && yCount_ == grid.xCount_) return crosswise;
  return false;
}

double RectangularPatternDataUnit::GetSpacingLength() const {
  // A real grid is measured by the diagonal of one cell, so spacings 3 and 4 give 5. A single row
  // has no second direction and uses its x spacing alone.
  if (yCount_ != 1) return std::sqrt(xSpacing_ * xSpacing_ + ySpacing_ * ySpacing_);
  return xSpacing_;
}

}  // namespace ZELMOUNIT017
