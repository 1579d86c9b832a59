// The plate tool bodies of the bend positioner: a slice of a thick cylindrical shell with the
// solved bend radius, on the column's bend axis, cut by the column's two offset symmetry planes and
// its heal planes, as thick as the plates. Everything made here goes into the list of made bodies,
// so that the positioner deletes it, or its partition mark rolls it away.

#include <array>

#include "corvane/sheet.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner_update_helpers.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {
namespace {

// Thickening the shell.
constexpr double kThickenTolerance = 1e-8;
// The tool cylinder reaches this fraction of the column's length past each symmetry plane, so
// that the imprinted planes cut it clear through.
constexpr double kOvershoot = 0.5;

// The free plane through the point, imprinted on the body and deleted again.
bool ImprintPlane(const SLBUtils& kernel, const ZELMOBody& body, const Vec& point,
                  const Dir& normal) {
  const Tag plane = kernel.PlaneCreate(point, normal);
  if (plane == kNullTag) return false;
  const bool imprinted = body.ImprintPlane(plane);
  kernel.EntityDelete(plane);
  return imprinted;
}

// `direction` made square to `axis`; any square direction when the two are parallel.
Dir SquareTo(const Dir& direction, const Dir& axis) {
  const Vec across = Vec(direction) - axis.Dot(direction) * Vec(axis);
  return across.IsNull() ? axis.GetAnyPerpendicular() : Dir(across);
}

}  // namespace

bool ContourFlangeBendPositioner::MakePlateToolBody(int side, ZELMOBody& toolBody, Dir& axis) {
  const int other = 1 - side;
  const GeometryBase* cylinder = other == 0 ? face0CylinderAfter_ : face1CylinderAfter_;
  ZELMOBody body;
  Vec start;
  double radius = 0.0;
  if (!MakeBendCylinder(cylinder, body, start, axis, radius)) return false;

  const SLBUtils kernel;
  const std::array<Dir, 2> symmetryNormals = {previousSymmetryNormal_, nextSymmetryNormal_};
  for (int i = 0; i < 2; ++i) {
    if (!ImprintPlane(kernel, body, offsetSymmetryPoints_[i], symmetryNormals[i]) ||
        !ImprintPlane(kernel, body, healPointsAfterInColumn_[i], healNormalsAfterInColumn_[i])) {
      return false;
    }
  }
  // Split end caps meet where the bend plane, moved out to the cylinder, crosses them.
  const bool split =
      replacementType_ == ContourFlangeBendEndCapReplacementType::EndCapsSplitAfterOnly ||
      replacementType_ == ContourFlangeBendEndCapReplacementType::EndCapsSplitBeforeAndAfter;
  if (split) {
    Dir normal = bendPlaneNormalAfter_;
    if (normal.Dot(healNormalsAfterInColumn_[0]) < 0) normal = -normal;
    if (!ImprintPlane(kernel, body, bendPlanePointAfter_ + radius * Vec(normal), normal)) {
      return false;
    }
  }

  ZELMOBody sheet;
  if (!ExtractBendSheet(body, healPointsAfterInColumn_[other], healNormalsAfterInColumn_[other],
                        healNormalsAfterInColumn_[side], start, axis, sheet)) {
    return false;
  }
  const int version = contourFlange_->GetInteraction()->GetInterfaceVersion();
  const double thickness = ToolkitPlateAskThickness(version, contourFlange_->GetColumnBasePlate(0));
  // The sheet lies on the cylinder's face, whose normal points away from the axis: the plate
  // lies inside an outer cylinder and outside an inner one.
  const bool outer = data_.connector && cylinder == data_.connector->GetOuterCylinderGeometry();
  if (!sheet.Thicken(outer ? 0.0 : thickness, outer ? thickness : 0.0, kThickenTolerance)) {
    return false;
  }
  toolBody = sheet;
  if (!split) {
    highPlateToolBody_ = lowPlateToolBody_ = sheet;
  } else if (side == 0) {
    highPlateToolBody_ = sheet;
  } else {
    lowPlateToolBody_ = sheet;
  }
  return true;
}

bool ContourFlangeBendPositioner::MakeBendCylinder(const GeometryBase* cylinder, ZELMOBody& body,
                                                   Vec& start, Dir& axis, double& radius) {
  const bool inner = data_.connector && cylinder == data_.connector->GetInnerCylinderGeometry();
  const int index = inner ? 0 : 1;
  radius = data_.radiiAfter[index];
  const Vec axisPoint = columnTransform_.TransformedPoint(data_.cylinderLocationsAfter[index]);
  const Dir axisDirection = columnTransform_.TransformDirection(data_.cylinderAxesAfter[index]);

  Vec previous, next;
  if (!IntersectLineWithPlane(axisPoint, axisDirection, previousSymmetryPoint_,
                              previousSymmetryNormal_, &previous) ||
      !IntersectLineWithPlane(axisPoint, axisDirection, nextSymmetryPoint_, nextSymmetryNormal_,
                              &next)) {
    return false;
  }
  axis = Dir(next - previous);
  const Vec beside = radius * Vec(Dir::Cross(axis, bendPlaneNormalAfter_));
  const std::array<Vec, 2> lines = {axisPoint + beside, axisPoint - beside};

  // Where a line beside the axis crosses a symmetry plane, brought back onto the axis; the line on
  // the wrong side of the plane gives way to the other one.
  const auto footOnAxis = [&](const Vec& linePoint, const Vec& planePoint, const Dir& normal,
                              Vec& foot) {
    Vec crossing;
    if (!IntersectLineWithPlane(linePoint, axis, planePoint, normal, &crossing)) return false;
    ProjectPointOnLine(foot, crossing, axisPoint, axis);
    return true;
  };
  Vec first, last;
  if (!footOnAxis(lines[0], previousSymmetryPoint_, previousSymmetryNormal_, first)) return false;
  if ((previous - first).Dot(Vec(previousSymmetryNormal_)) <= 0 &&
      !footOnAxis(lines[1], previousSymmetryPoint_, previousSymmetryNormal_, first)) {
    return false;
  }
  if (!footOnAxis(lines[0], nextSymmetryPoint_, nextSymmetryNormal_, last)) return false;
  if ((next - last).Dot(Vec(nextSymmetryNormal_)) >= 0 &&
      !footOnAxis(lines[1], nextSymmetryPoint_, nextSymmetryNormal_, last)) {
    return false;
  }
  const double length = (last - first).Length();
  start = first - kOvershoot * length * Vec(axis);
  body = CreateSolidCylinderBody(start, axis, SquareTo(bendPlaneNormalAfter_, axis), radius,
                                 2 * length);
  if (body.IsNull()) return false;
  madeToolBodies_.push_back(body);
  return true;
}

// The face of the imprinted cylinder that lies towards both heal planes' normals and reaches the
// chosen heal plane along a straight edge.
bool ContourFlangeBendPositioner::ExtractBendSheet(const ZELMOBody& body, const Vec& healPoint,
                                                   const Dir& healNormal,
                                                   const Dir& otherHealNormal, const Vec& start,
                                                   const Dir& axis, ZELMOBody& sheet) {
  const SLBUtils kernel;
  const int version = contourFlange_->GetInteraction()->GetInterfaceVersion();
  std::vector<Tag> faces;
  body.GetFaces(version, &faces);
  std::set<Tag> besidePlanes;
  for (const Tag face : faces) {
    if (kernel.GetGeometricClass(face) == EntityClass::kPlane) {
      kernel.FaceGetAdjacentFaceSet(face, besidePlanes);
    }
  }
  constexpr std::size_t kCandidates = 2;
  std::vector<Tag> candidates;
  for (const Tag face : faces) {
    if (candidates.size() == kCandidates) break;
    if (kernel.GetGeometricClass(face) != EntityClass::kCylinder || besidePlanes.contains(face)) {
      continue;
    }
    Vec inside;
    if (!kernel.FaceFindInteriorVector(face, inside)) continue;
    Vec foot;
    ProjectPointOnLine(foot, inside, start, axis);
    const Dir outwards(inside - foot);
    if (outwards.Dot(healNormal) > 0 && outwards.Dot(otherHealNormal) > 0) {
      candidates.push_back(face);
    }
  }
  Tag chosen = kNullTag;
  for (const Tag face : candidates) {
    std::vector<Tag> edges;
    kernel.FaceGetEdges(face, edges);
    for (const Tag edge : edges) {
      Vec point;
      Dir direction;
      if (kernel.GetGeometryData(edge, {.position = &point, .direction = &direction}) ==
              EntityClass::kLine &&
          IsLineInPlane(point, direction, healPoint, healNormal)) {
        chosen = face;
        break;
      }
    }
    if (chosen != kNullTag) break;
  }
  if (chosen == kNullTag) return false;

  const SLB_FACE_make_sheet_bodies_o_s options{.allow_disjoint = false};
  std::vector<Tag> sheets;
  if (!FaceMakeSheetBodies({chosen}, options, nullptr, sheets) || sheets.size() != 1) return false;
  sheet = ZELMOBody(sheets.front());
  madeToolBodies_.push_back(sheet);
  return true;
}

}  // namespace ZELMOUNIT017
