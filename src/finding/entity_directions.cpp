/*
 * Reduces each of two entities to a point and a direction, then compares the directions and, for
 * the coaxial test, also the position of one point against the other's line.
 */
#include "finding/entity_directions.h"

#include <optional>

#include "foundation/line_plane_geometry.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

struct Axis {
  Vec point;
  Dir direction;
};

std::optional<Axis> CanonicalAxis(Tag entity) {
  Axis axis;
  const EntityClass type =
      SLBUtils().GetGeometryData(entity, {.position = &axis.point, .direction = &axis.direction});
  switch (type) {
    case EntityClass::kLine:
    case EntityClass::kPlane:
    case EntityClass::kCircle:
    case EntityClass::kCylinder:
    case EntityClass::kCone:
    case EntityClass::kTorus:
      return axis;
    default:
      // The point and direction are dropped here, so each test must check both optionals before
      // reading a direction.
      return std::nullopt;
  }
}

}  // namespace

bool IsEdgesParallel(Tag first, Tag second) {
  const auto a = CanonicalAxis(first);
  const auto b = CanonicalAxis(second);
  return a && b && a->direction.IsParallel(b->direction);
}

bool IsEdgesPerpendicular(Tag first, Tag second) {
  const auto a = CanonicalAxis(first);
  const auto b = CanonicalAxis(second);
  return a && b && a->direction.IsPerpendicular(b->direction);
}

bool IsEdgesCoaxial(Tag first, Tag second) {
  const auto a = CanonicalAxis(first);
  const auto b = CanonicalAxis(second);
  // Parallel alone is not enough: lines along z through (0, 0, 0) and (0, 0, 5) pass, while one
  // through (3, 0, 0) fails against either.
  return a && b && a->direction.IsParallel(b->direction) &&
         IsPointOnLine(a->point, b->point, b->direction);
}

}  // namespace ZELMOUNIT017
