#pragma once

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/xform.h"

namespace ZELMOUNIT017 {

// A geometry boiled down to a point, a line or a plane with a radius about it: enough to tell
// quickly, without a solver, whether one of the simple pairwise relations holds.
struct SimpleGeometry {
  // A cylinder or cone counts as its axis, and a sphere or circle as its centre.
  enum class Shape { kNone, kPoint, kLine, kPlane };

  Shape shape = Shape::kNone;
  Vec position;
  Dir direction;
  double radius = 0.0;

  static SimpleGeometry OfEntity(Tag entity);
  void Transform(const Xform& xform);
};

// Equal radius, parallel, perpendicular, coincident, concentric and tangent.
bool IsSimplePairType(RelationType type);
bool SatisfiesPairRelation(RelationType type, SimpleGeometry a, SimpleGeometry b);

}  // namespace ZELMOUNIT017
