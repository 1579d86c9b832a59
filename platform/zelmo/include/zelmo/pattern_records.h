#pragma once

// Edits of the face patterns that an interaction holds.

#include <optional>
#include <utility>

#include "zelmo/array.h"
#include "zelmo/enums.h"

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

}  // namespace ZELMO
