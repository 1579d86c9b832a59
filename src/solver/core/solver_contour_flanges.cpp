// Contour flanges in the solver: the positions of the flange's star, the plates of a column that
// move as one, and the entities that follow a master entity.

#include <memory>
#include <set>
#include <vector>

#include "configure/framework/configure_manager_base.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "model/sheet_metal/contour_flange.h"
#include "session/interaction.h"
#include "solver/constructions/contour_flange_star.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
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

}  // namespace ZELMOUNIT017
