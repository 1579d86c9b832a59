/*
 * Tests pairwise relations on geometries reduced to a point, a line or a plane. OfEntity fills a
 * SimpleGeometry from the kernel, Transform can move it, and SatisfiesPairRelation sorts the pair
 * by dimension before it picks a test. The tests count on that order, which is the order of the
 * enumerators of Shape.
 */
#include "model/relations/simple_geometry.h"

#include <cmath>
#include <optional>
#include <utility>

#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {
namespace {

using Shape = SimpleGeometry::Shape;

Shape ShapeOf(EntityClass geometryClass) {
  switch (geometryClass) {
    case EntityClass::kPlane:
      return Shape::kPlane;
    case EntityClass::kCylinder:
    case EntityClass::kCone:
    case EntityClass::kLine:
      return Shape::kLine;
    case EntityClass::kSphere:
    case EntityClass::kCircle:
    case EntityClass::kPoint:
      return Shape::kPoint;
    default:
      return Shape::kNone;
  }
}

bool IsNegligible(double length) { return std::abs(length) < LinearTolerance; }

// In the rest, `a` has no more dimensions than `b`. A plane's direction is its normal, so the tests
// change places when a line meets a plane.

bool AreParallel(const SimpleGeometry& a, const SimpleGeometry& b) {
  // Points and kNone have no direction to compare. Testing a is enough, since b never ranks below
  // it.
  if (a.shape < Shape::kLine) return false;
  return a.shape == b.shape ? a.direction.IsParallel(b.direction)
                            : a.direction.IsPerpendicular(b.direction);
}

bool ArePerpendicular(const SimpleGeometry& a, const SimpleGeometry& b) {
  if (a.shape < Shape::kLine) return false;
  return a.shape == b.shape ? a.direction.IsPerpendicular(b.direction)
                            : a.direction.IsParallel(b.direction);
}

// How far apart the two stay all along; nothing when they are not parallel.
std::optional<double> Separation(const SimpleGeometry& a, const SimpleGeometry& b) {
  // A point needs no direction, while kNone ends here because AreParallel refuses it. Once the two
  // are parallel, one position on a is enough to measure from.
  if (a.shape != Shape::kPoint && !AreParallel(a, b)) return std::nullopt;
  if (b.shape == Shape::kPoint) return a.position.DistanceTo(b.position);
  if (b.shape == Shape::kLine) return DistancePointToLine(a.position, b.position, b.direction);
  return std::abs(DistancePointToPlane(a.position, b.position, b.direction));
}

// From outside or from inside.
bool AreTangent(const SimpleGeometry& a, const SimpleGeometry& b) {
  const std::optional<double> distance = Separation(a, b);
  // Radii 3 and 5 touch from outside at distance 8 and from inside at distance 2. If a is a plane,
  // so is b, and without the shape test two coincident planes of radius 0 would pass as tangent.
  return distance && a.shape != Shape::kPlane &&
         (IsNegligible(a.radius + b.radius - *distance) ||
          IsNegligible(std::abs(a.radius - b.radius) - *distance));
}

}  // namespace

SimpleGeometry SimpleGeometry::OfEntity(Tag entity) {
  SimpleGeometry geometry;
  geometry.shape = ShapeOf(SLBUtils().GetGeometryData(entity, {.position = &geometry.position,
                                                               .direction = &geometry.direction,
                                                               .radius = &geometry.radius}));
  return geometry;
}

void SimpleGeometry::Transform(const Xform& xform) {
  xform.TransformPoint(position);
  // The radius is not touched, so it stays right only under a transform that keeps lengths.
  direction = xform.TransformDirection(direction);
}

bool IsSimplePairType(RelationType type) {
  // The range relies on the order of the enumerators and must agree with the cases of
  // SatisfiesPairRelation, which answers false for types it does not list.
  return type == RelationTypeEqualRadius ||
         (type >= RelationTypeParallel && type <= RelationTypeTangent);
}

bool SatisfiesPairRelation(RelationType type, SimpleGeometry a, SimpleGeometry b) {
  // A plane and a cylinder arrive at the tests as line and plane. The parameters are copies, so
  // the caller's pair keeps its order.
  if (b.shape < a.shape) std::swap(a, b);
  switch (type) {
    case RelationTypeEqualRadius:
      return IsNegligible(a.radius - b.radius);
    case RelationTypeParallel:
      return AreParallel(a, b);
    case RelationTypePerpendicular:
      return ArePerpendicular(a, b);
    case RelationTypeCoincident:
    case RelationTypeConcentric: {
      const std::optional<double> distance = Separation(a, b);
      return distance && IsNegligible(*distance);
    }
    case RelationTypeTangent:
      return AreTangent(a, b);
    default:
      return false;
  }
}

}  // namespace ZELMOUNIT017
