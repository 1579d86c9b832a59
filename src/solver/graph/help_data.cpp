#include "solver/graph/help_data.h"

#include <numbers>

#include "kernel/slb_utils.h"
#include "solver/graph/geometry_base.h"

namespace ZELMOUNIT017 {
namespace {

constexpr double kFullTurn = 2 * std::numbers::pi;

}  // namespace

bool HelpData::GetHelpParams(double& u, double& v) const {
  if (values_.size() != 1 && values_.size() != 2) return false;
  u = values_[0];
  v = values_.size() == 2 ? values_[1] : 0.0;
  return true;
}

bool HelpData::GetHelpPoint(Vec& point) const {
  if (values_.size() < 3) return false;
  point = {values_[0], values_[1], values_[2]};
  return true;
}

void HelpData::MapEllipseParameterToGeometry(Tag entity, const GeometryBase* geometry) {
  const SLBUtils utils;
  Vec centre;
  Dir kernelAxis, kernelMajor, axis, major;
  double majorRadius = 0.0, minorRadius = 0.0;
  if (values_.empty() || utils.GetGeometricClass(entity) != EntityClass::kEllipse ||
      !utils.EllipseAsk(utils.GetGeometry(entity), kernelAxis, kernelMajor, centre, minorRadius,
                        majorRadius) ||
      !geometry->GetEllipseData(centre, axis, major, majorRadius, minorRadius,
                                /*inModelSpace=*/false)) {
    return;
  }
  reversed_ = !kernelAxis.IsEqual(axis);
  parameterOffset_ = kernelMajor.IsEqual(major) ? 0.0 : std::numbers::pi;

  double& parameter = values_.front();
  parameter += parameterOffset_;
  if (parameter >= kFullTurn) parameter -= kFullTurn;
  if (reversed_) parameter = kFullTurn - parameter;
}

void HelpData::MapEllipseParameterFromGeometry(double& parameter) const {
  parameter -= parameterOffset_;
  if (parameter < 0.0) parameter += kFullTurn;
  if (reversed_) parameter = kFullTurn - parameter;
}

}  // namespace ZELMOUNIT017
