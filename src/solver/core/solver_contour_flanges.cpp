// Contour flanges in the solver: the positions of the flange's star, the plates of a column that
// move as one, and the entities that follow a master entity.

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

#include "configure/framework/configure_manager_base.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner.h"
#include "model/sheet_metal/sheet_metal_data_caches.h"
#include "session/interaction.h"
#include "solver/constructions/contour_flange_star.h"
#include "solver/constructions/plate.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/core/solver_kernel.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

namespace {

// The configure manager's edit type of a flange, by number: 0 links the pair within the star, 3
// holds two cylinders at one radius.
constexpr int kLinkInStar = 0;
constexpr int kEqualRadius = 3;

}  // namespace

ContourFlangeStar* Solver::GetOrMakeContourFlangeStar(ContourFlange* flange) {
  auto it = contourFlangeStars_.find(flange);
  if (it == contourFlangeStars_.end()) {
    it = contourFlangeStars_.emplace(flange, std::make_unique<ContourFlangeStar>(this, flange))
             .first;
  }
  return it->second.get();
}

void Solver::AddContourFlangePosition(ContourFlange* flange, int column, int row) {
  GetOrMakeContourFlangeStar(flange)->AddPosition(column, row);
}

// The layer faces of the column's plates move as one, held to the flange's plane unless configure
// fixed the column.
void Solver::AddContourFlangeRigidPlates(ContourFlange* flange, const std::vector<Tag>& plates,
                                         int column) {
  std::vector<Tag> faces;
  for (Tag plate : plates) ToolkitPlateAskLayerFaces(GetInterfaceVersion(), plate, faces);
  RigidGroup* group = MakeRigidGroup(faces);
  if (!group || column < 0) return;
  Set* set = group->GetBodyLevelSet(nullptr);
  if (!set) return;
  if (auto fixed = contourFlangeColumnsToFix_.find(flange);
      fixed != contourFlangeColumnsToFix_.end() && fixed->second.contains(column)) {
    set->Fix(true);
    return;
  }
  Vec point;
  Dir normal;
  Tag base = kNullTag;
  if (flange->IsSingleBasePlateContourFlange()) {
    base = flange->GetBaseFaceForColumn(column);
    SLBUtils standalone;
    const SLBUtils& utils = interaction_ ? interaction_->GetSLBUtils() : standalone;
    utils.GetGeometryData(base, {.position = &point, .direction = &normal});
  } else {
    flange->CalculateContourFlangePlane(point, normal);
  }
  GPlane* plane = GPlane::Create(GetDimSys(), point, normal);
  if (!plane) return;
  plane->AddToGaltor();
  if (base == kNullTag) plane->Fix(true);
  Set* previous = plane->GetSet();
  set->AddGeometry(plane);
  if (previous && previous != set) UnionSets(set, previous);
  if (base == kNullTag) return;
  Geometry* baseNode = GetOrMakeGeometry({base, nullptr}, /*addOffsetConstruction=*/true,
                                         /*acceptAnyClass=*/false);
  if (!baseNode) return;
  baseNode->AddToGaltor();
  baseNode->Fix(true);
  AddBondToGLR(TypedBond::Create(GetDimSys(), DimSysDTypeCoincident, {baseNode, plane}, 0.0));
}

void Solver::AddContourFlangeLinkedEntities(ContourFlange* flange, const std::vector<Tag>& entities,
                                            int column) {
  if (entities.size() < 2) return;
  const std::pair<Tag, Tag> pair{entities[0], entities[1]};
  if (!contourFlangeLinkedEntities_[flange].insert(pair).second) return;
  const int editType = configureManager_
                           ? static_cast<int>(configureManager_->GetContourFlangeEditType(flange))
                           : kLinkInStar;
  if (editType == kLinkInStar) {
    GetOrMakeContourFlangeStar(flange)->AddNonMasterEntity({pair.first, nullptr},
                                                           {pair.second, nullptr}, column);
    return;
  }
  if (editType != kEqualRadius) return;
  SLBUtils standalone;
  const SLBUtils& utils = interaction_ ? interaction_->GetSLBUtils() : standalone;
  if (utils.GetGeometryData(pair.first) != EntityClass::kCylinder ||
      utils.GetGeometryData(pair.second) != EntityClass::kCylinder) {
    return;
  }
  Geometry* master = GetOrMakeGeometry({pair.first, nullptr}, true, false);
  Geometry* follower = GetOrMakeGeometry({pair.second, nullptr}, true, false);
  if (!master || !follower) return;
  AddBondToGLR(TypedBond::Create(GetDimSys(), DimSysDTypeEqualRadius, {master, follower}, 0.0));
}

// ---- General corners

namespace {

// A face and its distance from a row line; the sign gives the side.
using CornerDistance = std::pair<GeometryBase*, double>;

// Whether the two rows meet at less than a right angle: half the angle between their normals is
// below a quarter turn.
bool IsRowAngleBelowRightAngle(const Dir& first, const Dir& second) {
  const double angle = std::acos(std::clamp(first.Dot(second), -1.0, 1.0));
  return angle / 2.0 < std::numbers::pi / 4.0 - 1e-11;
}

// The face's geometry in the graph, made and added when it is not there yet.
GeometryBase* CornerFaceNode(Solver& solver, Tag face) {
  Geometry* node = solver.GetOrMakeGeometry({face, nullptr}, true, false);
  if (node) node->AddToGaltor();
  return node;
}

// A line where two planes meet, held on both faces, from which the entries are measured. Planes
// that do not meet give no line and no distances.
void MeasureFromPlanesMeeting(Solver& solver, const SLBUtils& kernel, Tag one, Tag other,
                              const std::vector<CornerDistance>& entries, bool labelSides) {
  Vec onePoint;
  Vec otherPoint;
  Dir oneNormal;
  Dir otherNormal;
  kernel.GetGeometryData(one, {.position = &onePoint, .direction = &oneNormal});
  kernel.GetGeometryData(other, {.position = &otherPoint, .direction = &otherNormal});
  Vec linePoint;
  Dir lineDirection;
  if (!IntersectPlanes(onePoint, oneNormal, otherPoint, otherNormal, &linePoint, &lineDirection)) {
    return;
  }
  GLine* line = GLine::Create(solver.GetDimSys(), linePoint, lineDirection);
  if (!line || !line->AddToGaltor()) return;
  for (Tag face : {one, other}) {
    if (GeometryBase* node = CornerFaceNode(solver, face)) {
      solver.AddBondToGLR(
          TypedBond::Create(solver.GetDimSys(), DimSysDTypeCoincident, {line, node}));
    }
  }
  for (const auto& [node, distance] : entries) {
    TypedBond* bond = TypedBond::Create(solver.GetDimSys(), DimSysDTypeDistance, {line, node},
                                        std::abs(distance));
    if (!bond) continue;
    bond->SetHalfSpaceForGeom(
        1, labelSides || distance > 0.0 ? DimSysHalfSpacePositive : DimSysHalfSpaceNegative);
    solver.AddBondToGLR(bond);
  }
}

}  // namespace

// Every face of the corner ends at a fixed distance from a row line, on a fixed side: the gap size
// on the positive side, or the overlap depth (overlap ratio times plate thickness) on the other.
void Solver::AddCorner(Corner* corner, const std::vector<std::pair<Tag, bool>>& faces) {
  if (!corner || !generalCorners_.insert(corner).second) return;
  if (!configureManager_) return;
  const CornerDataCache& corners = configureManager_->GetCornerDataCache();
  const auto representatives = corners.generalCornerRowRepresentatives.find({corner, 0});
  const auto rowPlates = corners.generalCornerLevelPlates.find({corner, 0});
  if (representatives == corners.generalCornerRowRepresentatives.end() ||
      rowPlates == corners.generalCornerLevelPlates.end()) {
    return;
  }
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  const auto [firstRepresentative, secondRepresentative] = representatives->second;
  Vec firstPoint;
  Vec secondPoint;
  Dir firstNormal;
  Dir secondNormal;
  kernel.GetGeometryData(firstRepresentative, {.position = &firstPoint, .direction = &firstNormal});
  kernel.GetGeometryData(secondRepresentative,
                         {.position = &secondPoint, .direction = &secondNormal});

  const Tag rowPlate = rowPlates->second.first;
  const double plainThickness = ToolkitPlateAskThickness(GetInterfaceVersion(), rowPlate);
  double thickness = plainThickness;
  if (OperationsManager* operations =
          interaction_ ? interaction_->GetOperationsManager() : nullptr) {
    operations->GetSheetMetalThicknessOfBody(corner->GetBody(), thickness);
  }
  const double gap = corner->GetGapSize();
  const double overlap = corner->GetOverlapRatio();
  std::vector<CornerDistance> rowList;
  std::vector<CornerDistance> labelList;
  std::set<Tag> overlapFaces;
  for (const auto& [face, overlapping] : faces) {
    GeometryBase* node = CornerFaceNode(*this, face);
    if (!node) continue;
    if (const auto plate = plates_.find(interaction_->FaceGetPlate(face)); plate != plates_.end()) {
      plate->second->BondToPlateDirectionGeometry(node, DimSysDTypePerpendicular);
    }
    if (overlapping) overlapFaces.insert(face);
    switch (corner->GetCornerType()) {
      case CornerTypeFixedGapSize:
        rowList.emplace_back(node, gap);
        break;
      case CornerTypeFixedGapSizeWithOverlap:
        if (overlapping) {
          rowList.emplace_back(node, -(overlap * thickness));
        } else if (IsRowAngleBelowRightAngle(firstNormal, secondNormal)) {
          labelList.emplace_back(node, gap);
        } else {
          rowList.emplace_back(node, gap);
        }
        break;
      default:
        break;
    }
  }

  if (!labelList.empty()) {
    Tag lineFace = overlapFaces.empty() ? kNullTag : *overlapFaces.begin();
    if (lineFace == kNullTag) {
      const auto labelled = corners.cornerLabelFaces.find({corner, 1});
      if (labelled != corners.cornerLabelFaces.end() && !labelled->second.empty()) {
        lineFace = labelled->second.front();
        if (GeometryBase* node = CornerFaceNode(*this, lineFace)) {
          rowList.emplace_back(node, -(plainThickness * overlap));
        }
      }
    }
    if (lineFace != kNullTag) {
      MeasureFromPlanesMeeting(*this, kernel, firstRepresentative, lineFace, labelList, true);
    }
  }
  if (!rowList.empty()) {
    MeasureFromPlanesMeeting(*this, kernel, firstRepresentative, secondRepresentative, rowList,
                             false);
  }
}

}  // namespace ZELMOUNIT017
