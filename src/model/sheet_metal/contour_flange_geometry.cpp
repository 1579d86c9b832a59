#include <algorithm>
#include <cmath>

#include "foundation/line_plane_geometry.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/sheet_metal/contour_flange.h"
#include "session/interaction.h"
#include "toolkit/plates.h"
#include "update/geometry_change.h"

// The chain of base edges that a contour flange never stores: base lines, mitre planes between
// columns, the planes that cut each base line into its base edge, the transforms between columns
// and the plane of the whole flange, all from the faces' current planes.

namespace ZELMOUNIT017 {
namespace {

struct Plane {
  Vec point;
  Dir normal;
  bool aligned = true;  // Whether the face lies with its surface.
};

Plane PlaneOfFace(const SLBUtils& kernel, Tag face) {
  Plane plane;
  kernel.GetGeometryData(face, {.position = &plane.point, .direction = &plane.normal});
  kernel.GetOrientedGeometry(face, plane.aligned);
  return plane;
}

Dir OrientedNormal(const Plane& plane) { return plane.aligned ? plane.normal : -plane.normal; }

// No plane: a line meets it nowhere, so a base edge that needs it fails.
constexpr Dir kNoNormal = kNoDirection;

bool IntersectBaseLine(const Vec& point, const Dir& direction, const Vec& planePoint,
                       const Dir& normal, Vec& out) {
  if (Vec(normal).IsZero()) return false;
  return IntersectLineWithPlane(point, direction, planePoint, normal, &out);
}

}  // namespace

void ContourFlange::CalculateColumnBaseLine(int column, Vec& point, Dir& direction) const {
  const SLBUtils& kernel = GetInteraction()->GetSLBUtils();
  const Plane wall = PlaneOfFace(kernel, fields_.columns[column][0]->GetEntityTag());
  const Plane base = PlaneOfFace(kernel, GetBaseFaceForColumn(column));
  Vec linePoint;
  Dir lineDirection;
  if (IntersectPlanes(wall.point, wall.normal, base.point, base.normal, &linePoint,
                      &lineDirection)) {
    point = linePoint;
    direction = lineDirection;
  }
}

void ContourFlange::CalculateSymmetryPlane(int column1, int column2, Vec& position, Dir& normal,
                                           bool* flipped) const {
  const SLBUtils& kernel = GetInteraction()->GetSLBUtils();
  // The reference face of a column: its row-0 wall on one base plate, else its base face.
  const auto referenceFace = [&](int column) {
    return isSingleBasePlate_ ? fields_.columns[column][0]->GetEntityTag()
                              : GetBaseFaceForColumn(column);
  };
  const Tag first = referenceFace(column1);
  const Plane p1 = PlaneOfFace(kernel, first);
  const Plane p2 = PlaneOfFace(kernel, referenceFace(column2));
  Vec linePoint;
  Dir lineDirection;
  if (IntersectPlanes(p1.point, p1.normal, p2.point, p2.normal, &linePoint, &lineDirection)) {
    position = linePoint;
  }
  Vec bisector = Vec(OrientedNormal(p2)) - Vec(OrientedNormal(p1));
  Vec inside;
  kernel.FaceFindInteriorVector(first, inside);
  const bool reverse = (position - inside).Dot(bisector) <= 0;
  if (reverse) bisector = -1 * bisector;
  if (flipped) *flipped = reverse;
  normal = Dir(bisector);
}

bool ContourFlange::CalculateStartPlane(int column, Vec& position, Dir& normal) const {
  if (column < 0 || column >= GetColumnCount()) return false;
  const bool closed = !fields_.isOpen;
  const int previous = column == 0 && closed ? GetColumnCount() - 1 : column - 1;
  if (previous < 0) return CalculateOpenStartPlane(position, normal);
  CalculateSymmetryPlane(previous, column, position, normal, nullptr);
  return true;
}

bool ContourFlange::CalculateEndPlane(int column, Vec& position, Dir& normal) const {
  if (column < 0 || column >= GetColumnCount()) return false;
  const bool last = column == GetColumnCount() - 1;
  if (last && fields_.isOpen) return CalculateOpenEndPlane(position, normal);
  CalculateSymmetryPlane(column, last ? 0 : column + 1, position, normal, nullptr);
  return true;
}

// The free end: past the mitre plane on the end column's side, the plate vertex whose foot on the
// base line lies farthest out. `outwards` is +1 for the last column, -1 for the first.
static bool FindOpenEndPlane(const ContourFlange& flange, int column, int neighbour, int outwards,
                             Vec& position, Dir& normal) {
  Vec mitrePoint;
  Dir mitreNormal;
  flange.CalculateSymmetryPlane(std::min(column, neighbour), std::max(column, neighbour),
                                mitrePoint, mitreNormal, nullptr);
  // Without a base line (its wall along its base) the direction stays zero and meets no plane.
  Vec point;
  Dir direction = kNoDirection;
  flange.CalculateColumnBaseLine(column, point, direction);
  Vec start;
  if (!IntersectLineWithPlane(point, direction, mitrePoint, mitreNormal, &start)) return false;

  const SLBUtils& kernel = flange.GetInteraction()->GetSLBUtils();
  std::vector<Tag> vertices;
  flange.GetColumnPlateVertices(column, vertices);
  double farthest = 0;
  Vec kept;
  for (const Tag vertex : vertices) {
    Vec at;
    if (kernel.GetGeometryData(vertex, {.position = &at}) != EntityClass::kPoint) continue;
    Vec foot;
    ProjectPointOnLine(foot, at, start, direction);
    if ((foot - mitrePoint).Dot(mitreNormal) * outwards <= 0) continue;
    const double distance = (foot - start).Length();
    if (distance > farthest) {
      farthest = distance;
      kept = foot;
    }
  }
  if (farthest == 0) return false;
  position = kept;
  normal = Dir(outwards > 0 ? kept - start : start - kept);
  return true;
}

bool ContourFlange::CalculateOpenEndPlane(Vec& position, Dir& normal) const {
  const int last = GetColumnCount() - 1;
  if (!fields_.isOpen || last < 1) return false;
  return FindOpenEndPlane(*this, last, last - 1, +1, position, normal);
}

// Like the end, this answers false when it finds no plane: a start plane that is not there must
// not pass for one.
bool ContourFlange::CalculateOpenStartPlane(Vec& position, Dir& normal) const {
  if (!fields_.isOpen || GetColumnCount() < 2) return false;
  return FindOpenEndPlane(*this, 0, 1, -1, position, normal);
}

void ContourFlange::GetColumnPlateVertices(int column, std::vector<Tag>& vertices) const {
  if (column < 0 || column >= GetColumnCount()) return;
  const SLBUtils& kernel = GetInteraction()->GetSLBUtils();
  for (int row = 0; row < static_cast<int>(fields_.columns[column].size()); ++row) {
    std::vector<Tag> faces;
    ToolkitPlateAskLayerFaces(GetVersion(), GetPlate(column, row), faces);
    for (const Tag face : faces) kernel.FaceGetVertices(face, vertices);
  }
}

bool ContourFlange::CalculateBaseEdge(int column, Vec& start, Vec& end, Dir& direction) const {
  if (column < 0 || column >= GetColumnCount()) return false;
  Vec point;
  Dir line = kNoDirection;
  CalculateColumnBaseLine(column, point, line);

  Vec startPoint, endPoint;
  Dir startNormal = kNoNormal, endNormal = kNoNormal;
  CalculateStartPlane(column, startPoint, startNormal);
  if (!IntersectBaseLine(point, line, startPoint, startNormal, start)) return false;
  if (!CalculateEndPlane(column, endPoint, endNormal) ||
      !IntersectBaseLine(point, line, endPoint, endNormal, end)) {
    return false;
  }
  direction = Dir(end - start);
  return true;
}

bool ContourFlange::CalculateBaseEdge(int column, Vec& start, Dir& direction) const {
  Vec end;
  return CalculateBaseEdge(column, start, end, direction);
}

// Every base edge from column 0 to the column must be had: one that cannot be, as on an open
// flange whose walls stand parallel, would carry no direction and leave a transform of NaNs.
bool ContourFlange::CalculateColumnXform(int column, Xform& transform) const {
  if (column < 0 || column >= GetColumnCount()) return false;
  transform = Xform::Identity();
  const SLBUtils& kernel = GetInteraction()->GetSLBUtils();
  const Dir fallback = PlaneOfFace(kernel, GetBaseFaceForColumn(column)).normal;
  const auto edge = [this](int k, Vec& middle, Dir& direction) {
    Vec start, end;
    if (!CalculateBaseEdge(k, start, end, direction)) return false;
    middle = (start + end) / 2;
    return true;
  };
  Vec previousMiddle;
  Dir previousDirection;
  if (column > 0 && !edge(0, previousMiddle, previousDirection)) return false;
  Xform carried = Xform::Identity();
  for (int k = 1; k <= column; ++k) {
    Vec middle;
    Dir direction;
    if (!edge(k, middle, direction)) return false;
    Rot rotation;
    rotation.SetRotationBetween(previousDirection, direction, &fallback);
    const Xform step(rotation, middle - rotation * previousMiddle);
    carried = step * carried;
    previousMiddle = middle;
    previousDirection = direction;
  }
  transform = carried;
  return true;
}

bool ContourFlange::CalculateColumnXform(int column1, int column2, Xform& transform) const {
  if (column1 == 0) return CalculateColumnXform(column2, transform);
  Xform first, second;
  if (!CalculateColumnXform(column1, first) || !CalculateColumnXform(column2, second)) {
    return false;
  }
  transform = second * first.Inverse();
  return true;
}

bool ContourFlange::CalculateContourFlangePlane(Vec& point, Dir& normal) const {
  if (GetColumnCount() == 0) return false;
  const Plane base = PlaneOfFace(GetInteraction()->GetSLBUtils(), GetBaseFaceForColumn(0));
  point = base.point;
  normal = OrientedNormal(base);
  if (isSingleBasePlate_) return true;
  Vec start;
  Dir direction;
  CalculateBaseEdge(0, start, direction);
  point = start;
  normal = Dir::Cross(OrientedNormal(base), direction);
  return true;
}

bool ContourFlange::GetMasterColumnTopRowThicknessPosition(Vec& point, Dir& normal) const {
  if (GetColumnCount() == 0) return false;
  const auto& faces = fields_.topRowThicknessFaces;
  const auto master = std::ranges::find_if(faces, [](const auto& list) { return !list.empty(); });
  if (master == faces.end() || !master->front() || master->front()->GetEntityTag() == kNullTag) {
    return false;
  }
  const Plane plane = PlaneOfFace(GetInteraction()->GetSLBUtils(), master->front()->GetEntityTag());
  point = plane.point;
  normal = OrientedNormal(plane);
  const int column = static_cast<int>(master - faces.begin());
  if (column == 0) return true;
  Xform transform;
  if (!CalculateColumnXform(column, transform)) return false;
  const Xform back = transform.Inverse();
  point = back.TransformedPoint(point);
  normal = back.TransformDirection(normal);
  return true;
}

}  // namespace ZELMOUNIT017
