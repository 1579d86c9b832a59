#pragma once

// Edits of the face patterns that an interaction holds.

#include <optional>
#include <utility>

#include "zelmo/array.h"
#include "zelmo/enums.h"
#include "zelmo/geometry.h"

namespace ZELMO {

// A new angle between the occurrences of a circular face pattern, and what becomes of each
// occurrence position. Without actions every position stays as it is; with them there is one for
// each position, and a position can only be removed where its occurrence is already missing. A
// closed pattern keeps its spacing.
class EditCircularFacePatternData {
 public:
  // Whether a new spacing is given, and if so which.
  bool GetNewSpacing(double& spacing) const {
    if (spacing_) spacing = *spacing_;
    return spacing_.has_value();
  }
  void SetNewSpacing(double spacing) { spacing_ = spacing; }

  const Array<EditFacePatternActionType>& GetActions() const { return actions_; }
  void SetActions(Array<EditFacePatternActionType> actions) { actions_ = std::move(actions); }

  bool operator==(const EditCircularFacePatternData&) const = default;

 private:
  std::optional<double> spacing_;
  Array<EditFacePatternActionType> actions_;
};

// The same for a rectangular face pattern, one direction at a time: an x action stands for a column
// of occurrences, a y action for a row.
class EditRectangularFacePatternData {
 public:
  bool GetNewXDirectionSpacing(double& spacing) const {
    if (xSpacing_) spacing = *xSpacing_;
    return xSpacing_.has_value();
  }
  void SetNewXDirectionSpacing(double spacing) { xSpacing_ = spacing; }
  bool GetNewYDirectionSpacing(double& spacing) const {
    if (ySpacing_) spacing = *ySpacing_;
    return ySpacing_.has_value();
  }
  void SetNewYDirectionSpacing(double spacing) { ySpacing_ = spacing; }

  const Array<EditFacePatternActionType>& GetXDirectionActions() const { return xActions_; }
  void SetXDirectionActions(Array<EditFacePatternActionType> actions) {
    xActions_ = std::move(actions);
  }
  const Array<EditFacePatternActionType>& GetYDirectionActions() const { return yActions_; }
  void SetYDirectionActions(Array<EditFacePatternActionType> actions) {
    yActions_ = std::move(actions);
  }

  bool operator==(const EditRectangularFacePatternData&) const = default;

 private:
  std::optional<double> xSpacing_;
  std::optional<double> ySpacing_;
  Array<EditFacePatternActionType> xActions_;
  Array<EditFacePatternActionType> yActions_;
};

// A pattern found among features. Its occurrences are places in the list of features that the
// find was given, -1 for a place of the arrangement that holds no feature. A rectangular pattern
// (a linear one too, as one row) runs row by row: column i of row j is occurrence j * x count + i,
// at origin + i * x spacing * x direction + j * y spacing * y direction. Occurrence k of a circular
// pattern is occurrence 0 turned right-handed about the axis through the centre by k times the
// spacing. Each kind leaves the other kind's values at their defaults; all are kept in this one
// record, so that an array of them holds either kind whole.
class PatternData {
 public:
  PatternDataType GetType() const { return type_; }
  void SetType(PatternDataType type) { type_ = type; }
  PatternShape GetShape() const { return shape_; }
  void SetShape(PatternShape shape) { shape_ = shape; }

  const Array<int>& GetOccurrences() const { return occurrences_; }
  void SetOccurrences(Array<int> occurrences) { occurrences_ = std::move(occurrences); }
  // For a pattern of clones, the orientation in which each occurrence matches the sample (-1
  // where it is missing); empty for other features.
  const Array<int>& GetOrientations() const { return orientations_; }
  void SetOrientations(Array<int> orientations) { orientations_ = std::move(orientations); }

  // ---- Rectangular and linear. Lengths in the model's units.
  int GetXCount() const { return xCount_; }
  int GetYCount() const { return yCount_; }
  double GetXSpacing() const { return xSpacing_; }
  double GetYSpacing() const { return ySpacing_; }
  const Direction& GetXDirection() const { return xDirection_; }
  const Direction& GetYDirection() const { return yDirection_; }
  const Position& GetOrigin() const { return origin_; }
  void SetGrid(int xCount, int yCount, double xSpacing, double ySpacing,
               const Direction& xDirection, const Direction& yDirection, const Position& origin) {
    xCount_ = xCount;
    yCount_ = yCount;
    xSpacing_ = xSpacing;
    ySpacing_ = ySpacing;
    xDirection_ = xDirection;
    yDirection_ = yDirection;
    origin_ = origin;
  }

  // ---- Circular. The spacing is in radians.
  int GetCount() const { return count_; }
  double GetSpacing() const { return spacing_; }
  CircularPatternSpacingType GetSpacingType() const { return spacingType_; }
  const Direction& GetAxis() const { return axis_; }
  const Position& GetCentre() const { return centre_; }
  double GetRadius() const { return radius_; }
  void SetCircle(int count, double spacing, CircularPatternSpacingType spacingType,
                 const Direction& axis, const Position& centre, double radius) {
    count_ = count;
    spacing_ = spacing;
    spacingType_ = spacingType;
    axis_ = axis;
    centre_ = centre;
    radius_ = radius;
  }

  bool operator==(const PatternData&) const = default;

 private:
  PatternDataType type_ = PatternDataTypeRectangular;
  PatternShape shape_ = PatternShapeRectangular;
  Array<int> occurrences_;
  Array<int> orientations_;
  int xCount_ = 0;
  int yCount_ = 0;
  double xSpacing_ = 0.0;
  double ySpacing_ = 0.0;
  Direction xDirection_;
  Direction yDirection_;
  Position origin_;
  int count_ = 0;
  double spacing_ = 0.0;
  CircularPatternSpacingType spacingType_ = CircularPatternSpacingTypeArc;
  Direction axis_;
  Position centre_;
  double radius_ = 0.0;
};

}  // namespace ZELMO
