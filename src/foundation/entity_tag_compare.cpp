#include "foundation/entity_tag_compare.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "foundation/curve_data.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {
namespace {

template <typename T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

int FirstDifference(std::initializer_list<int> orders) {
  for (int order : orders) {
    if (order != 0) return order;
  }
  return 0;
}

// By the first coordinate that differs by more than the tolerance, or else at all.
int CompareCoordinates(const Vec& a, const Vec& b, double tolerance) {
  for (int axis = 0; axis < 3; ++axis) {
    if (!IsEqualWithin(a[axis], b[axis], tolerance)) return Order(a[axis], b[axis]);
  }
  return FirstDifference({Order(a.x, b.x), Order(a.y, b.y), Order(a.z, b.z)});
}

// The shorter list first, then item by item.
template <typename T, typename Compare>
int CompareLists(const std::vector<T>& a, const std::vector<T>& b, Compare compare) {
  int order = Order(a.size(), b.size());
  for (size_t i = 0; order == 0 && i < a.size(); ++i) order = compare(a[i], b[i]);
  return order;
}

// The defining values of a geometry; those that its class lacks keep their defaults.
struct Shape {
  explicit Shape(Tag entity) {
    SLBUtils().GetGeometryData(entity, {.position = &position,
                                        .direction = &direction,
                                        .radius = &radius,
                                        .halfAngle = &halfAngle,
                                        .minorRadius = &minorRadius,
                                        .referenceDirection = &referenceDirection});
  }

  Vec position;
  Dir direction;
  Dir referenceDirection;
  double radius = 0.0;
  double halfAngle = 0.0;
  double minorRadius = 0.0;
};

int CompareGeometryClasses(Tag a, Tag b) {
  const SLBUtils utils;
  return Order(utils.GetGeometryData(a), utils.GetGeometryData(b));
}

bool HaveCoincidentGeometry(Tag a, Tag b) {
  const SLBUtils utils;
  return utils.GeomIsCoincidentTags(utils.GetGeometry(a), utils.GetGeometry(b));
}

std::vector<Tag> VerticesOf(Tag edge) {
  std::vector<Tag> vertices;
  SLBUtils().GetEdgeVertices(edge, vertices);
  std::erase(vertices, kNullTag);
  return vertices;
}

Vec MidPointOf(Tag edge) {
  Vec point;
  SLBUtils().EdgeGetMidPoint(edge, &point);
  return point;
}

int CompareBcurves(const BcurveData& a, const BcurveData& b) {
  if (a.degree != b.degree) return Order(a.degree, b.degree);
  return CompareLists(a.vertices, b.vertices, EntityTagCompare::ComparePoints);
}

int CompareConics(const ConicDataUnit& a, const ConicDataUnit& b) {
  if (!IsAngularEqual(a.rho, b.rho)) return Order(a.rho, b.rho);
  return CompareLists(a.points, b.points, EntityTagCompare::ComparePoints);
}

int CompareFaceCentres(Tag a, Tag b) {
  const SLBUtils utils;
  Vec pointA, pointB;
  Dir normalA, normalB;
  utils.FaceEvalNormalAtUVCentre(a, pointA, normalA);
  utils.FaceEvalNormalAtUVCentre(b, pointB, normalB);
  return FirstDifference(
      {EntityTagCompare::ComparePoints(pointA, pointB),
       EntityTagCompare::CompareDirections(normalA, normalB, /*parallelIsEqual=*/false)});
}

}  // namespace

int EntityTagCompare::CompareLengths(double a, double b) {
  return IsLinearEqual(a, b) ? 0 : Order(a, b);
}

int EntityTagCompare::ComparePoints(const Vec& a, const Vec& b) {
  return a.IsCoincident(b) ? 0 : CompareCoordinates(a, b, LinearTolerance);
}

int EntityTagCompare::CompareDirections(const Dir& a, const Dir& b, bool parallelIsEqual) {
  if (parallelIsEqual ? a.IsParallel(b) : a.IsEqual(b)) return 0;
  return CompareCoordinates(a, b, AngularTolerance);
}

int EntityTagCompare::operator()(Tag a, Tag b) const {
  if (a == b) return 0;
  const SLBUtils utils;
  const bool aIsLive = utils.IsEntity(a);
  const bool bIsLive = utils.IsEntity(b);
  if (!aIsLive || !bIsLive) return Order(aIsLive, bIsLive);

  const int byIdentifier = Order(utils.EntityGetIdentifier(a), utils.EntityGetIdentifier(b));
  if (!strict_ && byIdentifier == 0) return 0;
  const int order = mode_ == Mode::kIdentifier ? byIdentifier : CompareByClass(a, b);
  if (order != 0 || !strict_) return order;
  if (byIdentifier != 0) return byIdentifier;
  return FirstDifference({Order(GetOwningBodyTag(a), GetOwningBodyTag(b)), Order(a, b)});
}

int EntityTagCompare::CompareByClass(Tag a, Tag b) const {
  const SLBUtils utils;
  const EntityClass entityClass = utils.GetEntityClass(a);
  if (const int order = Order(entityClass, utils.GetEntityClass(b))) return order;
  if (entityClass == EntityClass::kFace) return CompareFaces(a, b);
  if (entityClass == EntityClass::kEdge) return CompareEdges(a, b);
  if (entityClass == EntityClass::kVertex) return CompareVertices(a, b);

  const bool aIsFree = utils.IsUnusedGeom(a, /*mustBeUnused=*/true);
  const bool bIsFree = utils.IsUnusedGeom(b, /*mustBeUnused=*/true);
  return aIsFree && bIsFree ? CompareGeometry(a, b) : Order(aIsFree, bIsFree);
}

int EntityTagCompare::CompareVertices(Tag a, Tag b) const {
  return HaveCoincidentGeometry(a, b) ? 0 : ComparePoints(Shape(a).position, Shape(b).position);
}

int EntityTagCompare::CompareEdges(Tag a, Tag b) const {
  const SLBUtils utils;
  if (const int order = Order(utils.GetGeometricClass(a), utils.GetGeometricClass(b))) return order;
  return HaveCoincidentGeometry(a, b) ? CompareEdgeEnds(a, b) : CompareEdgeCurves(a, b);
}

int EntityTagCompare::CompareEdgeEnds(Tag a, Tag b) const {
  std::vector<Tag> endsA = VerticesOf(a);
  std::vector<Tag> endsB = VerticesOf(b);
  if (!strict_ && endsA.size() == endsB.size() && endsA.size() != 2) return 0;
  std::ranges::stable_sort(endsA, EntityTagLessThan{*this});
  std::ranges::stable_sort(endsB, EntityTagLessThan{*this});
  return CompareLists(endsA, endsB, [this](Tag x, Tag y) { return CompareVertices(x, y); });
}

int EntityTagCompare::CompareEdgeCurves(Tag a, Tag b) const {
  const EntityClass curveClass = SLBUtils().GetGeometricClass(a);
  if (curveClass == EntityClass::kBCurve) return CompareBcurves(BcurveData(a), BcurveData(b));
  if (curveClass == EntityClass::kConic) return CompareConics(ConicDataUnit(a), ConicDataUnit(b));

  const Shape first(a), second(b);
  const int byRadius = CompareLengths(first.radius, second.radius);
  const int byPosition = ComparePoints(first.position, second.position);
  const int byDirection = CompareDirections(first.direction, second.direction, !strict_);
  switch (curveClass) {
    case EntityClass::kLine:
      return FirstDifference({ComparePoints(MidPointOf(a), MidPointOf(b)), byDirection});
    case EntityClass::kCircle:
      return FirstDifference({byRadius, byPosition, byDirection});
    case EntityClass::kEllipse:
      return FirstDifference(
          {byRadius, CompareLengths(first.minorRadius, second.minorRadius), byPosition, byDirection,
           CompareDirections(first.referenceDirection, second.referenceDirection, !strict_)});
    default:
      return 0;
  }
}

int EntityTagCompare::CompareFaces(Tag a, Tag b) const {
  const SLBUtils utils;
  if (const int order = CompareGeometryClasses(a, b)) return order;
  if (utils.FacesAreCoincident(a, b, LinearTolerance)) return 0;
  if (const int order = Order(utils.FaceGetLoops(a, nullptr), utils.FaceGetLoops(b, nullptr))) {
    return order;
  }

  std::vector<Tag> edgesA, edgesB;
  utils.FaceGetEdges(a, edgesA);
  utils.FaceGetEdges(b, edgesB);
  if (const int order = Order(edgesA.size(), edgesB.size())) return order;
  if (const int order = CompareFaceCentres(a, b)) return order;

  std::ranges::stable_sort(edgesA, EntityTagLessThan{*this});
  std::ranges::stable_sort(edgesB, EntityTagLessThan{*this});
  return CompareLists(edgesA, edgesB, [this](Tag x, Tag y) { return CompareEdges(x, y); });
}

int EntityTagCompare::CompareGeometry(Tag a, Tag b) const {
  if (const int order = Order(GetOwningBody(a).IsNotNull(), GetOwningBody(b).IsNotNull())) {
    return order;
  }
  if (const int order = CompareGeometryClasses(a, b)) return order;
  if (!strict_ && HaveCoincidentGeometry(a, b)) return 0;

  const Shape first(a), second(b);
  return FirstDifference({CompareLengths(first.radius, second.radius),
                          CompareLengths(first.halfAngle, second.halfAngle),
                          CompareLengths(first.minorRadius, second.minorRadius),
                          CompareDirections(first.direction, second.direction, !strict_),
                          ComparePoints(first.position, second.position)});
}

}  // namespace ZELMOUNIT017
