#include "foundation/line_plane_geometry.h"

#include <limits>
#include <optional>

#include "foundation/aligned_box.h"

namespace {

struct Line {
  Vec point;
  Dir direction;
};

Vec FootOnLine(const Vec& point, const Vec& linePoint, const Dir& direction) {
  return linePoint + direction * direction.Dot(point - linePoint);
}

Vec FootOnPlane(const Vec& point, const Vec& planePoint, const Dir& normal) {
  return point - normal * normal.Dot(point - planePoint);
}

Vec Average(const std::vector<Vec>& points) {
  Vec sum;
  for (const Vec& point : points) sum += point;
  return sum / static_cast<double>(points.size());
}

// The lines in which the planes meet two by two; none when two are parallel and apart.
std::vector<Line> PairwisePlaneLines(const std::vector<Vec>& points,
                                     const std::vector<Dir>& normals) {
  std::vector<Line> lines;
  for (size_t i = 0; i < points.size(); ++i) {
    for (size_t j = i + 1; j < points.size(); ++j) {
      Line line;
      if (normals[i].IsParallel(normals[j])) {
        if (!IsPointOnPlane(points[i], points[j], normals[j])) return {};
      } else if (IntersectPlanes(points[i], normals[i], points[j], normals[j], &line.point,
                                 &line.direction)) {
        lines.push_back(line);
      }
    }
  }
  return lines;
}

// Gathers the points at which the lines cross; false when two of them have no common point.
bool FindCrossings(const std::vector<Line>& lines, std::vector<Vec>& crossings) {
  for (size_t i = 0; i < lines.size(); ++i) {
    for (size_t j = i + 1; j < lines.size(); ++j) {
      Vec first, second;
      const bool cross = ClosestPointsBetweenLines(
          lines[i].point, lines[i].direction, lines[j].point, lines[j].direction, &first, &second);
      if (!first.IsCoincident(second)) return false;
      if (cross) crossings.insert(crossings.end(), {first, second});
    }
  }
  return true;
}

bool AreAllCoincident(const std::vector<Vec>& points) {
  // There are very many points, and their range nearly always settles the question.
  CoordinateRange range;
  range.SetFromPoints(points);
  const Vec extent = range.GetMaximum() - range.GetMinimum();
  if (extent.IsNull()) return true;
  if (!IsLinearZero(extent.x) || !IsLinearZero(extent.y) || !IsLinearZero(extent.z)) return false;
  for (size_t i = 0; i < points.size(); ++i) {
    for (size_t j = i + 1; j < points.size(); ++j) {
      if (!points[i].IsCoincident(points[j])) return false;
    }
  }
  return true;
}

Line AverageOfCoincidentLines(const std::vector<Line>& lines) {
  Vec pointSum, directionSum;
  for (const Line& line : lines) {
    pointSum += line.point;
    // Opposite senses would cancel.
    directionSum +=
        line.direction.IsSameSense(lines.front().direction) ? line.direction : -line.direction;
  }
  return {pointSum / static_cast<double>(lines.size()), Dir(directionSum)};
}

bool IsOnRangeFace(const CoordinateRange& range, const Vec& point, int faceAxis) {
  for (int axis = 0; axis < 3; ++axis) {
    if (axis == faceAxis) continue;
    if (point[axis] <= range.GetMinimum()[axis] - LinearTolerance) return false;
    if (point[axis] >= range.GetMaximum()[axis] + LinearTolerance) return false;
  }
  return true;
}

bool IsMultipleWithin(double value, double step, double tolerance, int* count) {
  if (count) *count = 0;
  if (IsEqualWithin(step, 0.0, tolerance)) return false;
  const double below = std::floor(value / step);
  if (!(std::abs(below) < std::numeric_limits<int>::max())) return false;

  const bool isBelow = IsEqualWithin(value, below * step, tolerance);
  const bool isAbove = !isBelow && IsEqualWithin(value, (below + 1.0) * step, tolerance);
  if (count) *count = static_cast<int>(below) + (isAbove ? 1 : 0);
  return isBelow || isAbove;
}

}  // namespace

void ProjectPointOnLine(Vec& out, const Vec& point, const Vec& linePoint, const Dir& direction) {
  out = FootOnLine(point, linePoint, direction);
}

void ProjectPointOnPlane(Vec& out, const Vec& point, const Vec& planePoint, const Dir& normal) {
  out = FootOnPlane(point, planePoint, normal);
}

void ReflectPointInPlane(const Vec& point, Vec& out, const Vec& planePoint, const Dir& normal) {
  out = FootOnPlane(point, planePoint, normal) * 2.0 - point;
}

double DistancePointToLine(const Vec& point, const Vec& linePoint, const Dir& direction) {
  return point.DistanceTo(FootOnLine(point, linePoint, direction));
}

double DistancePointToPlane(const Vec& point, const Vec& planePoint, const Dir& normal) {
  return point.DistanceTo(FootOnPlane(point, planePoint, normal));
}

double DistanceBetweenLines(const Vec& point1, const Dir& direction1, const Vec& point2,
                            const Dir& direction2) {
  Vec onLine1, onLine2;
  ClosestPointsBetweenLines(point1, direction1, point2, direction2, &onLine1, &onLine2);
  return onLine1.DistanceTo(onLine2);
}

double DistanceBetweenPlanes(const Vec& point1, const Dir& normal1, const Vec& point2,
                             const Dir& normal2) {
  return normal1.IsParallel(normal2) ? DistancePointToPlane(point1, point2, normal2) : 0.0;
}

bool IsPointOnLine(const Vec& point, const Vec& linePoint, const Dir& direction) {
  return point.IsCoincident(FootOnLine(point, linePoint, direction));
}

bool IsPointOnPlane(const Vec& point, const Vec& planePoint, const Dir& normal) {
  return point.IsCoincident(FootOnPlane(point, planePoint, normal));
}

bool IsLineInPlane(const Vec& linePoint, const Dir& direction, const Vec& planePoint,
                   const Dir& normal) {
  return direction.IsPerpendicular(normal) && IsPointOnPlane(linePoint, planePoint, normal);
}

bool ArePlanesCoincident(const Vec& point1, const Dir& normal1, const Vec& point2,
                         const Dir& normal2) {
  return normal1.IsParallel(normal2) && IsPointOnPlane(point1, point2, normal2);
}

bool AreLinesCoincident(const Vec& point1, const Dir& direction1, const Vec& point2,
                        const Dir& direction2) {
  return direction1.IsParallel(direction2) && IsPointOnLine(point1, point2, direction2);
}

bool AreLinesCoplanar(const Vec& point1, const Dir& direction1, const Vec& point2,
                      const Dir& direction2) {
  return direction1.IsParallel(direction2) ||
         IsPointOnPlane(point1, point2, Dir::Cross(direction1, direction2));
}

bool DoLinesIntersect(const Vec& point1, const Dir& direction1, const Vec& point2,
                      const Dir& direction2) {
  return IsLinearZero(DistanceBetweenLines(point1, direction1, point2, direction2));
}

bool AreLinesAtDistance(const Vec& point1, const Dir& direction1, const Vec& point2,
                        const Dir& direction2, double distance) {
  return direction1.IsParallel(direction2) &&
         IsLinearEqual(DistancePointToLine(point1, point2, direction2), distance);
}

bool IsPointAtDistanceFromPlane(const Vec& point, double distance, const Vec& planePoint,
                                const Dir& normal) {
  return IsLinearEqual(DistancePointToPlane(point, planePoint, normal), distance);
}

bool AreMirrorPoints(const Vec& point, const Vec& image, const Vec& planePoint, const Dir& normal) {
  Vec mirrored;
  ReflectPointInPlane(point, mirrored, planePoint, normal);
  return mirrored.IsCoincident(image);
}

bool ClosestPointsBetweenLines(const Vec& point1, const Dir& direction1, const Vec& point2,
                               const Dir& direction2, Vec* onLine1, Vec* onLine2) {
  const bool parallel = direction1.IsParallel(direction2);
  Vec first = point1;
  Vec second = point2;
  if (parallel) {
    second = FootOnLine(point1, point2, direction2);
  } else {
    const Vec normal = Vec(direction1).Cross(direction2);
    const Vec offset = point1 - point2;
    first += direction1 * (normal.Cross(direction2).Dot(offset) / normal.LengthSquared());
    second += direction2 * (normal.Cross(direction1).Dot(offset) / normal.LengthSquared());
  }
  if (onLine1) *onLine1 = first;
  if (onLine2) *onLine2 = second;
  return !parallel;
}

bool IntersectLineWithPlane(const Vec& linePoint, const Dir& direction, const Vec& planePoint,
                            const Dir& normal, Vec* out) {
  if (direction.IsPerpendicular(normal)) return false;
  if (out) {
    *out = linePoint + direction * (normal.Dot(planePoint - linePoint) / direction.Dot(normal));
  }
  return true;
}

bool IntersectPlanes(const Vec& point1, const Dir& normal1, const Vec& point2, const Dir& normal2,
                     Vec* linePoint, Dir* lineDirection) {
  // This is normal1 x normal2, in a form that stays accurate when they are nearly parallel.
  const Vec along = (normal1 + normal2).Cross(normal2 - normal1) / 2.0;
  if (along.LengthSquared() < AngularToleranceSquared) return false;

  if (linePoint) {
    // Take the point in the coordinate plane that the line crosses most steeply.
    const Vec size(std::abs(along.x), std::abs(along.y), std::abs(along.z));
    const int steepest = size.x > size.y ? (size.x > size.z ? 0 : 2) : (size.y > size.z ? 1 : 2);
    const int i = (steepest + 1) % 3;
    const int j = (steepest + 2) % 3;
    const double height1 = normal1.Dot(point1);
    const double height2 = normal2.Dot(point2);
    Vec point;
    point[i] = (normal2[j] * height1 - normal1[j] * height2) / along[steepest];
    point[j] = (normal1[i] * height2 - normal2[i] * height1) / along[steepest];
    *linePoint = point;
  }
  if (lineDirection) *lineDirection = Dir(along);
  return true;
}

PlaneSetMeeting IntersectPlaneSet(const std::vector<Vec>& points, const std::vector<Dir>& normals,
                                  Vec* point, Dir* direction) {
  if (points.size() != normals.size()) return PlaneSetMeeting::None;
  const std::vector<Line> lines = PairwisePlaneLines(points, normals);
  std::vector<Vec> crossings;
  if (lines.empty() || !FindCrossings(lines, crossings)) return PlaneSetMeeting::None;

  if (crossings.empty()) {
    const Line line = AverageOfCoincidentLines(lines);
    if (point) *point = line.point;
    if (direction) *direction = line.direction;
    return PlaneSetMeeting::Line;
  }
  if (!AreAllCoincident(crossings)) return PlaneSetMeeting::None;
  if (point) *point = Average(crossings);
  return PlaneSetMeeting::Point;
}

bool FindPlaneContainingLines(const Vec& point1, const Dir& direction1, const Vec& point2,
                              const Dir& direction2, const Dir& along, Vec& planePoint,
                              Dir& normal) {
  if (!IsAngularZero(Dir::UnitCross(direction1, along, normal))) {
    planePoint = point1;
    return IsLineInPlane(point2, direction2, point1, normal);
  }
  if (!IsAngularZero(Dir::UnitCross(direction2, along, normal))) {
    planePoint = point2;
    return IsLineInPlane(point1, direction1, point2, normal);
  }
  normal = IsPointOnLine(point1, point2, direction2) ? along.GetOrthogonal()
                                                     : Dir::Cross(Dir(point2 - point1), direction1);
  planePoint = point1;
  return true;
}

bool LineRangeChordMidpoint(const CoordinateRange& range, const Vec& linePoint,
                            const Dir& direction, Vec& out) {
  const Dir axes[] = {Dir::XAxis(), Dir::YAxis(), Dir::ZAxis()};
  std::optional<Vec> firstEnd;
  for (const Vec& corner : {range.GetMinimum(), range.GetMaximum()}) {
    for (int axis = 0; axis < 3; ++axis) {
      Vec end;
      if (!IntersectLineWithPlane(linePoint, direction, corner, axes[axis], &end)) continue;
      if (!IsOnRangeFace(range, end, axis)) continue;
      if (!firstEnd) {
        firstEnd = end;
      } else if (!end.IsCoincident(*firstEnd)) {
        out = (*firstEnd + end) * 0.5;
        return true;
      }
    }
  }
  if (firstEnd) out = *firstEnd;
  return firstEnd.has_value();
}

PlaneKey::PlaneKey(const Vec& planePoint, const Dir& planeNormal) {
  distance = Dir::OrientTowards(planePoint, planeNormal, normal);
}

bool PlaneKey::IsEqual(const PlaneKey& other) const {
  if (!IsLinearEqual(distance, other.distance) || !normal.IsParallel(other.normal)) return false;
  // Opposite normals at one distance are two planes, on either side of the origin.
  return normal.IsSameSense(other.normal) || IsLinearZero(distance + other.distance);
}

bool ChordLengthParameters(const std::vector<Vec>& points, bool closed,
                           const std::array<double, 2>* range, std::vector<double>& parameters) {
  const auto [start, end] = range ? *range : std::array{0.0, 1.0};
  if (points.size() < 2 || start > end) return false;

  parameters = {0.0};
  const size_t chordCount = closed ? points.size() : points.size() - 1;
  for (size_t i = 0; i < chordCount; ++i) {
    const double chord = points[i].DistanceTo(points[(i + 1) % points.size()]);
    parameters.push_back(parameters.back() + chord);
    if (IsLinearZero(chord)) return false;
  }
  const double total = parameters.back();
  for (double& parameter : parameters) parameter = parameter / total * (end - start) + start;
  return true;
}

bool IsLinearMultiple(double value, double step, int* count) {
  return IsMultipleWithin(value, step, LinearTolerance, count);
}

bool IsAngularMultiple(double value, double step, int* count) {
  return IsMultipleWithin(value, step, AngularTolerance, count);
}
