// The placement of a corner's thickness faces. The gap between the two sides of a level is
// centred on the symmetry plane: its middle M lies halfway between the lines where the symmetry
// plane meets the near and the far face of one side, and the two target planes stand either side
// of M, tilted against the symmetry plane by the near face's angle and mirrored in it.

#include "model/sheet_metal/corner_thickness_faces.h"

#include <cmath>
#include <numbers>

#include "foundation/line_plane_geometry.h"
#include "foundation/xform.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {
namespace {

// Below this an angle is zero, and it is on one side of 45 degrees or the other.
constexpr double kAngleTolerance = 1e-11;
// The tolerance within which a dot product counts as a full or a reversed alignment.
constexpr double kAlignmentTolerance = 1e-8;
constexpr double kQuarterTurn = std::numbers::pi / 4.0;

// The angle between two unit directions, snapped to 0 and pi at the ends.
double AngleBetween(const Dir& a, const Dir& b) {
  const double dot = a.Dot(b);
  if (std::abs(dot - 1.0) <= kAlignmentTolerance) return 0.0;
  if (std::abs(dot + 1.0) <= kAlignmentTolerance) return std::numbers::pi;
  return std::acos(dot);
}

// A point of the line where the two planes meet; the first plane's point when they are
// parallel, so that a degenerate level never reads an undefined line.
Vec PointOfCommonLine(const Vec& point1, const Dir& normal1, const Vec& point2,
                      const Dir& normal2) {
  Vec linePoint = point1;
  Dir direction;
  IntersectPlanes(point1, normal1, point2, normal2, &linePoint, &direction);
  return linePoint;
}

bool IsBelowQuarterTurn(double angle) { return angle < kQuarterTurn - kAngleTolerance; }

// The plane moved by a recorded change's transform.
PlacementPlane MovedPlane(const PlacementPlane& plane, const GeometryChangeForUpdate& change) {
  const Xform transform = change.GetXform();
  return {transform.TransformedPoint(plane.point), transform.TransformDirection(plane.normal)};
}

// The overlap moves the first plane off the middle; at a steep corner the second plane then
// keeps the gap from where the first meets side 1's near face.
void ApplyOverlap(ThicknessFacePlacement& placement, const PlacementPlane& sideOneNearPlane) {
  if (placement.overlapRatio < 0.0 || std::abs(placement.angle) <= kAngleTolerance) return;
  placement.targetPlane1.point =
      placement.middle + placement.overlapOffset * Vec(placement.targetPlane1.normal);
  if (!IsBelowQuarterTurn(placement.angle)) return;
  Vec linePoint;
  Dir lineDirection;
  if (IntersectPlanes(sideOneNearPlane.point, sideOneNearPlane.normal, placement.targetPlane1.point,
                      placement.targetPlane1.normal, &linePoint, &lineDirection)) {
    placement.targetPlane2.point =
        linePoint - placement.distance * Vec(placement.targetPlane2.normal);
  }
}

bool CrossesQuarterTurn(const ThicknessFacePlacement& placement) {
  if (placement.previousAngle < 0.0) return false;
  return IsBelowQuarterTurn(placement.angle) != IsBelowQuarterTurn(placement.previousAngle);
}

// The motion that lays a face's plane onto the target with the least turn. The face changer moves
// a face by its change's transform, so the target's plane alone would leave the face where it is;
// turning the plane to the target's normal, not to its opposite, keeps the face's material on
// its own side.
Xform PlaneOntoPlane(const PlacementPlane& from, const PlacementPlane& to) {
  const Dir normal = from.normal.Dot(to.normal) < 0.0 ? -to.normal : to.normal;
  Rot rotation;
  rotation.SetRotationBetween(from.normal, normal);
  const Vec turned = rotation * from.point;
  return {rotation, (to.point - turned).Dot(Vec(normal)) * Vec(normal)};
}

// Places one group; false when it conflicts with an earlier placement across 45 degrees.
bool PlaceGroup(const std::vector<Tag>& faces, const PlacementPlane& target, bool crossesQuarter,
                Interaction* interaction, std::set<Tag>& placedFaces,
                EntityChangesForUpdate& changes) {
  if (faces.empty()) return true;
  PlacementPlane current;
  SLBUtils().GetGeometryData(faces.front(),
                             {.position = &current.point, .direction = &current.normal});
  if (ArePlanesCoincident(current.point, current.normal, target.point, target.normal)) {
    placedFaces.insert(faces.begin(), faces.end());
    return true;
  }
  const Xform onto = PlaneOntoPlane(current, target);
  bool conflict = false;
  for (const Tag face : faces) {
    GeometryChangeForUpdate change;
    change.SetChange(kChangeTransform);
    change.SetNewPos(target.point);
    change.SetNewDir(target.normal);
    change.SetTransform(onto);
    const ZELMOBody body = interaction->EntityGetParentBody(face);
    if (!placedFaces.insert(face).second) {
      GeometryChangeForUpdate earlier;
      if (changes.EntityHasAChange(body, face, &earlier)) {
        const PlacementPlane before = MovedPlane(current, earlier);
        if (!ArePlanesCoincident(before.point, before.normal, target.point, target.normal) &&
            crossesQuarter) {
          conflict = true;
        }
      }
    }
    changes.AddOrUpdateEntityChange(body, face, change);
    if (conflict) return false;
  }
  return true;
}

}  // namespace

void ComputeThicknessFacePlacement(ThicknessFacePlacement& placement, const CornerLevelData& level,
                                   int side, const ThicknessFacePlacementParameters& parameters) {
  const int index = side == 2 ? 1 : 0;
  const Dir& symmetryNormal = level.symmetryNormal;
  const Vec& nearPoint = level.nearPoints[index];
  const Dir& nearNormal = level.nearNormals[index];

  const double angle = std::numbers::pi / 2.0 - AngleBetween(symmetryNormal, nearNormal);
  const double gap =
      parameters.alongFace ? parameters.distance * std::cos(angle) : parameters.distance;

  const Vec onNear = PointOfCommonLine(level.symmetryPoint, symmetryNormal, nearPoint, nearNormal);
  Vec farLinePoint;
  Dir farLineDirection;
  Vec onFar;
  if (IntersectPlanes(level.symmetryPoint, symmetryNormal, level.farPoints[index],
                      level.farNormals[index], &farLinePoint, &farLineDirection)) {
    ProjectPointOnLine(onFar, onNear, farLinePoint, farLineDirection);
  } else {
    ProjectPointOnPlane(onFar, onNear, level.farPoints[index], level.farNormals[index]);
  }

  const Vec middle = onNear + (onFar - onNear) / 2.0;
  const Dir across(onNear - onFar);
  Rot tilt;
  tilt.SetAxisAngle(Dir::Cross(symmetryNormal, across), -angle);
  const Dir normal = tilt * symmetryNormal;

  const double halfThicknessTan = std::tan(angle) * parameters.thickness / 2.0;
  const double offset = gap / std::cos(angle) + halfThicknessTan;
  const Dir mirrored = normal.Reflect(symmetryNormal);
  placement.targetPlane1 = {middle - offset * Vec(normal), normal};
  placement.targetPlane2 = {middle - offset * Vec(mirrored), mirrored};
  placement.middle = middle;
  placement.distance = parameters.distance;
  placement.angle = angle;
  placement.overlapRatio = parameters.overlapRatio;
  placement.overlapOffset = parameters.overlapRatio >= 0.0
                                ? parameters.overlapRatio * parameters.thickness - halfThicknessTan
                                : -1.0;
  placement.previousAngle = -1.0;
}

ResultType ApplyThicknessFacePlacement(const ThicknessFacePlacement& placement,
                                       Interaction* interaction, const std::vector<Tag>& firstGroup,
                                       const std::vector<Tag>& secondGroup,
                                       const PlacementPlane& sideOneNearPlane,
                                       std::set<Tag>& placedFaces,
                                       EntityChangesForUpdate& changes) {
  ThicknessFacePlacement placed = placement;
  ApplyOverlap(placed, sideOneNearPlane);
  const bool crossesQuarter = CrossesQuarterTurn(placed);
  if (!PlaceGroup(firstGroup, placed.targetPlane1, crossesQuarter, interaction, placedFaces,
                  changes) ||
      !PlaceGroup(secondGroup, placed.targetPlane2, crossesQuarter, interaction, placedFaces,
                  changes)) {
    return ResultTypeCornerFaceNeedsTwoPlanes;
  }
  return ResultTypeOk;
}

}  // namespace ZELMOUNIT017
