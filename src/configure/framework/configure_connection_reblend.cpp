// Whether a single blend can still be remade after its supports have changed.
//
// A blend rolls between its two supports on the side where they meet at less than a half turn.
// When a change swings them through that, a blend of the same radius would sit on the far side of
// them, so the reblend is refused.

#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "configure/framework/configure_connection.h"
#include "finding/geometry_data.h"
#include "foundation/geometry_change_bits.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {
namespace {

using std::numbers::pi;

bool IsPlaneOrCylinder(const GeometryData& geometry) {
  const GeometricFindGeometryType type = geometry.GetEffectiveClass();
  return type == GeometricFindGeometryTypePlane || type == GeometricFindGeometryTypeCylinder;
}

// The part of the vector across the axis, as a direction; none when it lies along the axis.
std::optional<Dir> Across(const Vec& vector, const Dir& axis) {
  const Vec across = vector - Vec(axis) * axis.Dot(vector);
  if (across.Length() < LinearTolerance) return std::nullopt;
  return Dir(across);
}

// From the blend's axis towards where the blend touches the support. A cylinder is touched on the
// near side from outside and on the far side from inside it.
std::optional<Dir> ContactDirection(const GeometryData& blend, const GeometryData& support) {
  const Dir& axis = blend.direction;
  if (support.GetEffectiveClass() == GeometricFindGeometryTypePlane) {
    const Vec normal = support.direction;
    const double side = normal.Dot(support.position - blend.position);
    if (!support.direction.IsPerpendicular(axis) || std::abs(side) < LinearTolerance) {
      return std::nullopt;
    }
    return Across(side > 0 ? normal : -normal, axis);
  }
  if (support.GetEffectiveClass() != GeometricFindGeometryTypeCylinder ||
      !support.direction.IsParallel(axis)) {
    return std::nullopt;
  }
  const std::optional<Dir> towards = Across(support.position - blend.position, axis);
  if (!towards) return std::nullopt;
  const bool inside = support.radius > blend.radius &&
                      (support.position - blend.position).Length() < support.radius;
  return inside ? -*towards : *towards;
}

// The signed angle about the blend's axis, in [0, 2 pi), from where the blend touches the first
// support to where it touches the second.
bool MeasureBlendSupportAngle(const GeometryData& blend, const GeometryData& first,
                              const GeometryData& second, double& angle) {
  if (blend.GetEffectiveClass() != GeometricFindGeometryTypeCylinder || !IsPlaneOrCylinder(first) ||
      !IsPlaneOrCylinder(second)) {
    return false;
  }
  const std::optional<Dir> from = ContactDirection(blend, first);
  const std::optional<Dir> to = ContactDirection(blend, second);
  if (!from || !to) return false;
  angle = std::atan2(Vec(blend.direction).Dot(Vec(*from).Cross(*to)), from->Dot(*to));
  if (angle < 0) angle += 2 * pi;
  return true;
}

}  // namespace

bool ConfigureConnectionArray::CanReblendAfterChange(Tag face, ReblendChain& chain) const {
  if (!reblends_.ContainsTagAsBlend(face, &chain)) return false;
  const GeometryChangeForUpdate* change = GetEntityChange(face);
  if (!change) return true;
  const bool transforms = (change->GetChange() & kChangeTransform) != 0;
  if (transforms && std::abs(change->GetTransform()[15] - 1.0) > AngularTolerance) return false;

  const GeometryData blend(RefDefPair{face, nullptr});
  double uWidth = 0.0;
  double vWidth = 0.0;
  SLBUtils().FaceGetUVBox(face, uWidth, vWidth);
  if (chain.GetBlendFaces() != 1 ||
      blend.GetEffectiveClass() != GeometricFindGeometryTypeCylinder || uWidth > pi) {
    return true;
  }
  std::vector<Tag> unders;
  reblends_.ContainsTagAsDependentBlend(face, unders);
  if (unders.size() != 2) return true;
  GeometryData first(RefDefPair{unders[0], nullptr});
  GeometryData second(RefDefPair{unders[1], nullptr});
  if (!IsPlaneOrCylinder(first) || !IsPlaneOrCylinder(second)) return true;

  double angle = 0.0;
  if (!MeasureBlendSupportAngle(blend, first, second, angle)) return true;
  if (angle > pi) std::swap(first, second);
  const auto moved = [this](const GeometryData& geometry, Tag entity) {
    const GeometryChangeForUpdate* own = GetEntityChange(entity);
    return own && (own->GetChange() & kChangeTransform)
               ? geometry.Transform(Xform(own->GetTransform()))
               : geometry;
  };
  if (!MeasureBlendSupportAngle(moved(blend, face), moved(first, first.tag),
                                moved(second, second.tag), angle)) {
    return true;
  }
  return angle < pi - AngularTolerance;
}

}  // namespace ZELMOUNIT017
