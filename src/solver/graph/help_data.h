#pragma once

#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

class GeometryBase;
class Reference;

// Tells the solver where on a geometry a bond holds, and so which of several solutions is meant.
class HelpData {
 public:
  HelpData() = default;
  // A place given by its parameters; a curve ignores the second.
  HelpData(double u, double v) : type_(ReferenceHelpDataTypeParameter), values_{u, v} {}

  ReferenceHelpDataType GetType() const { return type_; }
  void SetType(ReferenceHelpDataType type) { type_ = type; }

  // The coordinates of a position, or the parameters.
  const std::vector<double>& GetValues() const { return values_; }
  void SetValues(std::vector<double> values) { values_ = std::move(values); }

  // False, and nothing is written, unless the number of values fits. One value gives a `v` of 0.
  bool GetHelpParams(double& u, double& v) const;
  bool GetHelpPoint(Vec& point) const;
  void SetHelpParams(double u, double v) { values_ = {u, v}; }  // Leaves the type alone.

  // Turns a parameter of the ellipse of `entity` into one of the node's, whose axis and major
  // direction may be the opposite ones. Does nothing for any other curve.
  void MapEllipseParameterToGeometry(Tag entity, const GeometryBase* geometry);
  // The way back, for a parameter that the solver reports.
  void MapEllipseParameterFromGeometry(double& parameter) const;

  // The point that stands for the place, when the type is Point.
  Reference* GetPointReference() const { return pointReference_; }
  void SetPointReference(Reference* reference) { pointReference_ = reference; }

 private:
  ReferenceHelpDataType type_ = ReferenceHelpDataTypeNone;
  std::vector<double> values_;
  Reference* pointReference_ = nullptr;
  bool reversed_ = false;
  double parameterOffset_ = 0.0;
};

}  // namespace ZELMOUNIT017
