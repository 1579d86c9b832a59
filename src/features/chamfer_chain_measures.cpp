// The measures that rank rival chamfer chains. Face chamfers are measured on their faces and
// under faces, profile-edge chamfers on their edges and the profile's plane. Lengths are in model
// units, angles in radians. A measure that cannot be taken answers 0 (a count) or false.

#include <algorithm>
#include <numbers>

#include "features/chamfer_chain_finder.h"
#include "foundation/tolerance.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "model/parts/profile.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

using Tags = ChamferChainFinder::Tags;

// 45 degrees, about 0.7854 radians: the half angle of a cone, or the slant of a profile edge, that
// leans equally on two perpendicular directions.
constexpr double kQuarterTurn = std::numbers::pi / 4;

// Whether the geometry of the class has a direction of its own: a line's, a plane's normal or an
// axis. A sphere's frame points nowhere in particular, and a point, a B-curve or a conic write no
// direction at all, so the query would keep its default, the z axis.
bool HasOwnDirection(EntityClass type) {
  switch (type) {
    case EntityClass::kPlane:
    case EntityClass::kCylinder:
    case EntityClass::kCone:
    case EntityClass::kTorus:
    case EntityClass::kLine:
    case EntityClass::kCircle:
    case EntityClass::kEllipse:
      return true;
    default:
      return false;
  }
}

// The direction of a line, a plane's normal or an axis; zero when there is none.
Vec DirectionOf(const SLBUtils& utils, Tag entity) {
  Dir direction;
  const EntityClass type = utils.GetGeometryData(entity, {.direction = &direction});
  // The zero vector is the sign for "no direction" that IsParallelTo and the right-angle measures
  // test. Passing on the query's default instead would make a sphere or a B-curve count as aligned
  // with z.
  return HasOwnDirection(type) ? Vec(direction) : Vec();
}

// The zero test has to come first, since a zero vector has no direction from which a Dir could be
// made.
bool IsParallelTo(const Vec& direction, const Dir& axis) {
  return !direction.IsZero() && Dir(direction).IsParallel(axis);
}

}  // namespace

// ---- Alignment ----

int ChamferChainFinder::CountPrincipallyAlignedUnders(const Chain& chain) {
  if (chain.empty()) return -1;
  const SLBUtils utils;
  // Within one record the flags count distinct axes, not unders: two planes facing x and one
  // facing z give 2. The chain takes the value of its best record, so a chain with records answers
  // 0 to 3.
  int largest = -1;
  for (const ChamferDataUnit* record : chain) {
    bool x = false, y = false, z = false;
    for (Tag under : record->GetFlatUnders()) {
      if (!utils.IsEntity(under)) continue;
      const Vec direction = DirectionOf(utils, under);
      x = x || IsParallelTo(direction, Dir::XAxis());
      y = y || IsParallelTo(direction, Dir::YAxis());
      z = z || IsParallelTo(direction, Dir::ZAxis());
    }
    largest = std::max(largest, int{x} + int{y} + int{z});
  }
  return largest;
}

// Counts edges, unlike the face measure, so two edges along the plane's x direction give 2. The
// profile of the first edge supplies the axes for all of them.
int ChamferChainFinder::MeasurePrincipallyAlignedProfileEdgeUnders(Interaction& interaction,
                                                                   const Tags& edges) {
  Profile* profile = nullptr;
  if (edges.empty() || !interaction.IsProfileEntity(edges.front(), &profile) || !profile) {
    return 0;
  }
  const SLBUtils& utils = interaction.GetSLBUtils();
  const Dir& xDirection = profile->GetPlaneXDirection();
  const Dir& normal = profile->GetPlaneNormal();
  const Dir yDirection = Dir::Cross(xDirection, normal);
  int count = 0;
  for (Tag edge : edges) {
    if (!utils.IsEntity(edge)) continue;
    const Vec direction = DirectionOf(utils, edge);
    count += IsParallelTo(direction, xDirection) || IsParallelTo(direction, yDirection) ||
             IsParallelTo(direction, normal);
  }
  return count;
}

// ---- Equal cantedness ----

int ChamferChainFinder::MeasureOfEqualCantednessChamferFaces(Tag face) {
  const SLBUtils utils;
  if (!utils.IsEntity(face)) return 0;
  Dir direction;
  double halfAngle = 0.0;
  switch (utils.GetGeometryData(face, {.direction = &direction, .halfAngle = &halfAngle})) {
    case EntityClass::kPlane: {
      // Absolute values make the test blind to the side the normal points to: (0.577, -0.577,
      // 0.577) leans equally on all three axes and scores 2, (0, 0.707, -0.707) scores 1 and (0,
      // 0, 1) scores 0.
      const double ax = std::abs(direction.x), ay = std::abs(direction.y),
                   az = std::abs(direction.z);
      // All three pairs are compared because equality within a tolerance does not carry over: ax
      // may match ay and ay match az while ax and az lie further apart than the tolerance.
      if (IsLinearEqual(ax, ay) && IsLinearEqual(ay, az) && IsLinearEqual(ax, az)) return 2;
      if (IsLinearZero(ax)) return !IsLinearZero(ay) && IsLinearEqual(ay, az) ? 1 : 0;
      return IsLinearEqual(ax, ay) || IsLinearEqual(ax, az) ? 1 : 0;
    }
    case EntityClass::kCone:
      return IsLinearEqual(halfAngle, kQuarterTurn) &&
                     (direction.IsParallel(Dir::XAxis()) || direction.IsParallel(Dir::YAxis()) ||
                      direction.IsParallel(Dir::ZAxis()))
                 ? 1
                 : 0;
    default:
      return 0;
  }
}

int ChamferChainFinder::MeasureEqualCantednessProfileEdgeChamfer(Interaction& interaction,
                                                                 Tag edge) {
  Profile* profile = nullptr;
  if (!interaction.IsProfileEntity(edge, &profile) || !profile) return 0;
  const Vec direction = DirectionOf(interaction.GetSLBUtils(), edge);
  if (direction.IsZero()) return 0;
  // The angle is taken against the plane of the edge's own profile, not the model axes, so a
  // profile on a tilted plane is judged the same way. An edge in that plane at 45 degrees to x is
  // also at 45 degrees to y.
  const double angle = profile->GetPlaneXDirection().AngleBetweenLines(Dir(direction));
  return IsLinearEqual(angle, kQuarterTurn) ? 1 : 0;
}

// ---- Right angles ----

int ChamferChainFinder::MeasureUndersAt90Degrees(const Tags& unders) {
  if (unders.size() != 2) return 0;
  const SLBUtils utils;
  int planes = 0, axial = 0;
  for (Tag under : unders) {
    const EntityClass type = utils.GetGeometricClass(under);
    planes += type == EntityClass::kPlane;
    axial += type == EntityClass::kCylinder || type == EntityClass::kCone;
  }
  const Vec first = DirectionOf(utils, unders[0]), second = DirectionOf(utils, unders[1]);
  if (first.IsZero() || second.IsZero()) return 0;
  if (planes == 2) return Dir(first).IsPerpendicular(Dir(second)) ? 1 : 0;
  // A flat face is square to a cylinder or cone when its normal runs along the axis, hence
  // parallel here where two planes need perpendicular normals. Counting the classes first lets the
  // unders come in either order; two axial faces score 0.
  if (planes == 1 && axial == 1) return Dir(first).IsParallel(Dir(second)) ? 1 : 0;
  return 0;
}

int ChamferChainFinder::MeasureUnderEdgesAt90Degrees(const Tags& edges) {
  if (edges.size() != 2) return 0;
  const SLBUtils utils;
  const Vec first = DirectionOf(utils, edges[0]), second = DirectionOf(utils, edges[1]);
  return !first.IsZero() && !second.IsZero() && Dir(first).IsPerpendicular(Dir(second)) ? 1 : 0;
}

int ChamferChainFinder::IsConeChamfer(Tag face) {
  const SLBUtils utils;
  return utils.IsEntity(face) && utils.GetGeometricClass(face) == EntityClass::kCone ? 1 : 0;
}

// ---- Lengths and widths ----

bool ChamferChainFinder::MeasureChamferLength(Tag face, const Tags& unders, double& length) {
  if (unders.size() != 2) return false;
  const SLBUtils utils;
  // The longest single shared edge wins, nothing is added up: edges of 10 and 3 with one under and
  // 12 with the other give 12. An edge whose length cannot be taken is passed over.
  length = 0.0;
  for (Tag under : unders) {
    Tags edges;
    utils.FaceFindEdgesCommon(face, under, edges);
    for (Tag edge : edges) {
      double edgeLength = 0.0;
      if (utils.EdgeGetLength(edge, edgeLength)) length = std::max(length, edgeLength);
    }
  }
  return length > 0.0;
}

// The width is the distance between the geometry of the two edges along which the chamfer meets
// its unders, so both edges must exist. On the early exits width keeps the caller's value.
bool ChamferChainFinder::MeasureChamferWidth(Tag face, const Tags& unders, double& width) {
  const SLBUtils utils;
  if (unders.size() != 2 || !utils.IsEntity(face)) return false;
  const Tag first = utils.FacesGetCommonEdge(face, unders[0]);
  const Tag second = utils.FacesGetCommonEdge(face, unders[1]);
  if (!first || !second) return false;
  width = utils.GeomGetDistance(utils.GetGeometry(first), utils.GetGeometry(second), true);
  return width > 0.0;
}

// Finds how far face reaches from its contact with other. It needs a start point, a tangent along
// the contact and the face normal there; the cross product of the last two is the direction in
// which the face is searched for its furthest point.
bool ChamferChainFinder::MeasureFaceWidth(Tag face, Tag other, double& width) {
  const SLBUtils utils;
  Tag edge = kNullTag;
  Vec point;
  Dir tangent;
  const bool alongEdge = utils.FacesShareEdgeSameBody(face, other);
  if (alongEdge) {
    edge = utils.FacesGetCommonEdge(face, other);
    tangent = Dir();
    if (!edge || !utils.EdgeEvalAtMidParameter(edge, tangent, &point) || Vec(tangent).IsZero()) {
      return false;
    }
  } else {
    Tags circles;
    utils.FaceGetEdgesOfGeomClass(other, EntityClass::kCircle, circles);
    const Tag vertex = utils.FacesGetCommonVertex(face, other);
    // Faces that touch only at a vertex offer no common edge to follow, so the tangent comes from
    // the circular edge of other. With several circles the choice would be ambiguous, and the
    // measure is given up.
    if (circles.size() != 1 || !vertex) return false;
    edge = circles.front();
    point = utils.VertexGetPoint(vertex);
    Vec middle;
    if (!utils.EdgeEvalAtMidParameter(edge, tangent, &middle) || Vec(tangent).IsZero()) {
      return false;
    }
  }
  bool aligned = true;
  if (!utils.GetOrientedGeometry(edge, aligned)) return false;
  Dir normal;
  if (!utils.FaceEvalWithNormal(face, point, {.normal = &normal})) return false;
  Dir across;
  // A normal and a tangent that are nearly parallel span no usable direction across the contact.
  if (Dir::UnitCross(normal, tangent, across) < AngularTolerance) return false;
  // Into the face, away from the boundary.
  if (alongEdge) {
    if (!utils.EdgeFinIsPositiveInFace(face, edge)) across = -across;
  } else {
    Vec surfacePoint;
    utils.GetGeometryData(face, {.position = &surfacePoint});
    if (!(across.Dot(surfacePoint - point) < 0.0)) across = -across;
  }
  Vec extreme;
  if (!utils.FaceFindExtreme(face, across, tangent, normal, extreme)) return false;
  // Projecting on across drops any shift along the contact: an extreme point 3 along the tangent
  // and 4 across gives a width of 4.
  width = std::abs((extreme - point).Dot(across));
  return true;
}

bool ChamferChainFinder::MeasureRatioOfChamferFaceWidthToCombinedFaceWidthForUnders(
    Tag face, const Tags& unders, double& ratio) {
  double sum = 0.0;
  for (Tag under : unders) {
    double width = 0.0;
    // The under is the face being measured and the chamfer its neighbour. One under without a
    // width cancels the whole ratio, as a partial sum would make the chamfer look relatively
    // wider. A chamfer 2 wide between unders of 10 and 30 gives 2 / 40 = 0.05.
    if (!MeasureFaceWidth(under, face, width)) return false;
    sum += width;
  }
  double chamferWidth = 0.0;
  if (!MeasureChamferWidth(face, unders, chamferWidth) || IsLinearZero(sum)) return false;
  ratio = chamferWidth / sum;
  return true;
}

double ChamferChainFinder::MeasureChamferWidthRatio(const Chain& chain) {
  bool found = false;
  double smallest = 0.0;
  for (const ChamferDataUnit* record : chain) {
    double ratio = 0.0;
    if (!MeasureRatioOfChamferFaceWidthToCombinedFaceWidthForUnders(
            record->GetChamferEntity(), record->GetFlatUnders(), ratio)) {
      continue;
    }
    // The found flag lets the first ratio replace the initial 0, which would otherwise stay the
    // smallest, since a ratio that was taken is positive.
    if (!found || ratio < smallest) smallest = ratio;
    found = true;
  }
  return smallest;
}

double ChamferChainFinder::MeasureChamferAspectRatio(const Chain& chain) {
  bool found = false;
  double smallest = 0.0;
  for (const ChamferDataUnit* record : chain) {
    const Tags unders = record->GetFlatUnders();
    double width = 0.0, length = 0.0;
    if (!MeasureChamferWidth(record->GetChamferEntity(), unders, width) ||
        !MeasureChamferLength(record->GetChamferEntity(), unders, length)) {
      continue;
    }
    // Width over length, so long narrow chamfers score low: 2 by 50 gives 0.04.
    // MeasureChamferLength succeeds only with a positive length, which keeps the division defined.
    if (!found || width / length < smallest) smallest = width / length;
    found = true;
  }
  return smallest;
}

bool ChamferChainFinder::MeasureFaceArea(Tag face, double& area) {
  const SLBUtils utils;
  return utils.IsFace(face) && utils.FaceGetArea(face, area) && area > 0.0;
}

}  // namespace ZELMOUNIT017
