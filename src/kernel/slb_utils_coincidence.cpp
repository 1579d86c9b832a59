// Whether two geometries are the same, as they stand or once one of them is moved.

#include <algorithm>
#include <cmath>

#include "corvane/geometry.h"
#include "corvane/measures.h"
#include "corvane/transform.h"
#include "foundation/analytic_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/kernel_calls.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"

using namespace ZELMOUNIT017;
using namespace ZELMOUNIT017::kernel_calls;

namespace {

// The values that define an analytic geometry.
struct Definition {
  // Reads every value in one query, so one constructor serves each class. Which of them mean
  // anything depends on geometryClass.
  Definition(const SLBUtils& utils, Tag entity) {
    geometryClass = utils.GetGeometryData(entity, {.position = &position,
                                                   .direction = &direction,
                                                   .radius = &radius,
                                                   .halfAngle = &halfAngle,
                                                   .minorRadius = &minorRadius});
  }

  EntityClass geometryClass = EntityClass::kNone;
  Vec position;
  Dir direction;
  // The three sizes start at zero, so one that the query leaves unwritten is equal in two
  // definitions and cannot make HaveSameValues fail.
  double radius = 0.0;
  double halfAngle = 0.0;
  double minorRadius = 0.0;
};

// Compares the stored values, not the shapes they describe. One plane given by the points (0, 0,
// 0) and (5, 0, 0) fails here, because x differs by 5. The class is not compared, so the caller
// must have matched it first.
bool HaveSameValues(const Definition& a, const Definition& b) {
  const auto near = [](double x, double y) { return std::abs(x - y) < LinearTolerance; };
  return near(a.position.x, b.position.x) && near(a.position.y, b.position.y) &&
         near(a.position.z, b.position.z) && a.direction.IsEqual(b.direction) &&
         near(a.radius, b.radius) && near(a.minorRadius, b.minorRadius) &&
         std::abs(a.halfAngle - b.halfAngle) < AngularTolerance;
}

// Moves only b, by moveOfB, and tests it against a where a stands. The case is chosen from the
// class of a alone, so both definitions must already be known to share a class. Any class not
// listed ends as not coincident.
bool AreSurfacesCoincident(const Definition& a, const Definition& b, const Xform& moveOfB) {
  switch (a.geometryClass) {
    case EntityClass::kPlane:
      return ArePlanesCoincidentAfterTransform(a.position, a.direction, b.position, b.direction,
                                               moveOfB);
    case EntityClass::kCylinder:
      return AreCylindersCoincidentAfterTransform(a.position, a.direction, a.radius, b.position,
                                                  b.direction, b.radius, moveOfB);
    case EntityClass::kCone:
      return AreConesCoincidentAfterTransform(a.position, a.direction, a.halfAngle, a.radius,
                                              b.position, b.direction, b.halfAngle, b.radius,
                                              moveOfB);
    // A sphere is settled by centre and radius, so the direction stored in its definition plays no
    // part.
    case EntityClass::kSphere:
      return AreSpheresCoincidentAfterTransform(a.position, a.radius, b.position, b.radius,
                                                moveOfB);
    case EntityClass::kTorus:
      return AreToriCoincidentAfterTransform(a.position, a.direction, a.radius, a.minorRadius,
                                             b.position, b.direction, b.radius, b.minorRadius,
                                             moveOfB);
    default:
      return false;
  }
}

// When the two are offset equally far to the same side, gives their bases.
std::optional<TagPair> BasesOfEqualOffsets(const SLBUtils& utils, Tag first, Tag second) {
  TagPair bases;
  double firstDistance = 0.0, secondDistance = 0.0;
  int firstSide = 0, secondSide = 0;
  // An offset to the other side is the same as a negative one, so the first distance changes sign
  // when the sides differ. Distance 2 on one side matches -2 on the other: -2 is compared with -2.
  // A curve that has no offset definition also ends here with no bases.
  if (!utils.GetOffsetCurveDefinition(first, bases.first, &firstDistance, &firstSide) ||
      !utils.GetOffsetCurveDefinition(second, bases.second, &secondDistance, &secondSide) ||
      !IsLinearEqual(firstSide == secondSide ? firstDistance : -firstDistance, secondDistance)) {
    return std::nullopt;
  }
  return bases;
}

}  // namespace

// Takes any entities that GetGeometry can resolve, whereas GeomIsCoincidentTags hands its tags to
// the kernel as they are.
bool SLBUtils::GeomIsCoincident(Tag first, Tag second) const {
  return GeomIsCoincidentTags(GetGeometry(first), GetGeometry(second));
}

bool SLBUtils::GeomsAllCoincident(const std::vector<Tag>& entities) const {
  std::vector<Tag> geoms;
  for (Tag entity : entities) geoms.push_back(GetGeometry(entity));
  return GeomsAreCoincident(geoms);
}

bool SLBUtils::GeomIsCoincidentTags(Tag first, Tag second) const {
  bool coincident = false;
  // A kernel error reads as not coincident, so the caller cannot tell the two apart.
  return Ok(SLB_GEOM_is_coincident(first, second, &coincident)) && coincident;
}

bool SLBUtils::GeomsAreCoincident(const std::vector<Tag>& geoms) const {
  // The empty test must come first, since begin() + 1 is not valid on an empty list. A single
  // geometry leaves nothing to compare and gives true. The others are each held against the first
  // and not against one another.
  return geoms.empty() || std::all_of(geoms.begin() + 1, geoms.end(), [&](Tag geometry) {
           return GeomIsCoincidentTags(geometry, geoms.front());
         });
}

bool SLBUtils::GeomDataIsCoincident(Tag first, Tag second, bool byData) const {
  const Definition a(*this, first);
  const Definition b(*this, second);
  // Applies in both modes: geometries of different classes are never reported as the same,
  // whatever byData says.
  if (a.geometryClass != b.geometryClass) return false;
  if (!byData) return GeomIsCoincident(first, second);
  // A Definition has no room for control points or knots, so these two classes are compared as
  // B-curves instead of by HaveSameValues.
  if (a.geometryClass == EntityClass::kBCurve || a.geometryClass == EntityClass::kConic) {
    return BCurvesEqual(GetGeometry(first), GetGeometry(second));
  }
  return HaveSameValues(a, b);
}

// The return value says whether the question could be answered, and `coincident` holds the answer.
// Two different classes are therefore a successful call with a negative answer. Only the second
// entity is moved by xform.
bool SLBUtils::GeomIsCoincidentUnderXform(Tag first, Tag second, const Xform& xform,
                                          bool& coincident, bool deleteCopy) const {
  coincident = false;
  if (GetGeometryClassToken(first) != GetGeometryClassToken(second)) return true;

  const EntityClass geometryClass = GetGeometricClass(first);
  // Analytic surfaces are settled from their values, so no moved copy is made in the kernel and
  // deleteCopy has no effect.
  if (IsAnalyticSurfaceClass(geometryClass)) {
    coincident = AreSurfacesCoincident(Definition(*this, first), Definition(*this, second), xform);
    return true;
  }
  // Two fits of one offset differ by more than the tolerance, so their definitions are compared.
  if (geometryClass == EntityClass::kOffsetCurve) {
    const std::optional<TagPair> bases = BasesOfEqualOffsets(*this, first, second);
    // Without matching bases the question is still answered: the result is true and `coincident`
    // keeps the false set at the start. Otherwise the bases go through this same method, so a base
    // may be of any class handled here.
    return !bases ||
           GeomIsCoincidentUnderXform(bases->first, bases->second, xform, coincident, deleteCopy);
  }

  Tag moved = kNullTag;
  // The remaining classes need a real copy of the second geometry, which is moved and then
  // compared by the kernel.
  if (!GeomTransformByMatrix(GetGeometry(second), xform, moved)) return false;
  coincident = GeomIsCoincidentTags(GetGeometry(first), moved);
  // With deleteCopy set, a failed deletion makes the call return false, although `coincident`
  // already holds the outcome of the comparison.
  return !deleteCopy || EntityDelete(moved);
}

bool SLBUtils::GeomIsCoincidentAfterTransform(Tag transform, Tag geometry) const {
  // The kernel's error code is not consulted. The tag starts null, and a tag that is still null
  // after the call counts as failure.
  Tag moved = kNullTag;
  SLB_GEOM_transform_2(One(geometry), transform, {SLB_GEOM_transform_copy_c}, &moved);
  // Holds the moved copy so that it goes when the method returns, after the comparison in the
  // return statement has used it.
  const TemporaryEntity scratch(moved);
  return moved != kNullTag && GeomIsCoincidentTags(geometry, moved);
}

// The transform is classified rather than read by its last element: a scale may also stand in the
// 3x3 block, and a rigid test would take it for a motion.
bool SLBUtils::GeomIsInvariantUnderTransf(Tag transform, Tag entity) const {
  // Starts at zero, so if no scale is written the test below fails and the kernel's own transform
  // is used.
  double scale = 0.0;
  TransfGetScale(transform, scale);
  if (!IsAngularEqual(scale, 1.0)) {
    return GeomIsCoincidentAfterTransform(transform, GetGeometry(entity));
  }
  bool coincident = false;
  // The result is not needed: when the comparison cannot be made, `coincident` stays false and the
  // geometry counts as changed.
  GeomIsCoincidentUnderXform(entity, entity, Xform(transform), coincident);
  return coincident;
}

// Classified as a transform is, since the last element alone misses a scale in the 3x3 block.
bool SLBUtils::GeomIsInvariantUnderMatrix(const TransformMatrix& matrix, Tag entity) const {
  // The transform exists only for this enquiry and must outlive the call below, which uses its
  // tag. A matrix that yields no transform gives false.
  const TemporaryEntity transform(TransfCreateFromMatrix(matrix));
  return transform.GetTag() != kNullTag && GeomIsInvariantUnderTransf(transform.GetTag(), entity);
}

bool SLBUtils::FacesAreCoincident(Tag first, Tag second, double tolerance) const {
  SLB_FACE_coincidence coincidence = SLB_FACE_not_coincident_c;
  SLB_FACE_is_coincident(first, second, tolerance, &coincidence);
  // Faces that match but point opposite ways count as coincident too, so a caller that cares about
  // the sense must not rely on this result alone.
  return coincidence == SLB_FACE_coincident_c || coincidence == SLB_FACE_coincident_reversed_c;
}
