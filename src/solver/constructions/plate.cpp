// What the plates of both configure algorithms share: the layer geometries, the rigid groups of
// the layers, the offset-only tie between the two layers during a thickness edit, and the plate's
// part of the construction of each of its connectors.

#include "solver/constructions/plate.h"

#include <algorithm>

#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/core/solver_kernel.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

// ---- Life

Plate::Plate(Tag plate, Solver* solver) : SolverConstruction(solver), plate_(plate) {
  std::vector<Tag> faces;
  ToolkitPlateAskLayerFaces(solver_->GetInterfaceVersion(), plate_, faces);
  // A plate without layer faces keeps class 0, and no layer geometry can be made for it.
  if (faces.empty()) return;
  const SLBUtils own;
  // The first face alone sets the class for the whole plate, and MakeLayerGeometry chooses between
  // a line and a plane by it.
  surfaceClass_ = KernelOf(solver_->GetInteraction(), own).GetGeometryData(faces.front());
}

Plate::~Plate() = default;

// Only the second algorithm's plates answer supports.
bool Plate::AddSupports(GNode*) { return false; }

// ---- Thickness edits

bool Plate::IsInThicknessEdit() {
  // The solver is asked once and the answer, with both layer flags, is kept for the plate's life.
  // Whatever the solver bases it on must therefore be settled before the first call.
  if (!thicknessEditKnown_) {
    inThicknessEdit_ = solver_->plateHasDominantLayer1(plate_, layer1Kept_, layer1Dominant_);
    thicknessEditKnown_ = true;
  }
  return inThicknessEdit_;
}

bool Plate::Test_IsInThicknessEdit(int) { return IsInThicknessEdit(); }

// Outside a thickness edit layer 1 counts as dominant. The call must stay on the left, because it
// fills layer1Kept_.
bool Plate::IsLayer1Dominant() { return !IsInThicknessEdit() || layer1Kept_; }

// ---- Layer geometry

void Plate::MakeLayerGeometry(Interaction*, bool otherLayer) {
  // Picks the layer to place. With layer 1 dominant, otherLayer false gives layer 1 and true gives
  // layer 2; with layer 2 dominant it is the reverse.
  const bool layer1 = IsLayer1Dominant() != otherLayer;
  ResultType result = ResultTypeOk;
  Vec point;
  const Dir direction(
      ToolkitPlateLayerPlacement(solver_->GetInterfaceVersion(), plate_, &point, &result, layer1));
  // The geometry pointer stays null after a failure, so the next request tries again.
  if (result != ResultTypeOk) return;

  DimSys* dimSys = solver_->GetDimSys();
  GeometryBase* made = nullptr;
  if (surfaceClass_ == EntityClass::kCylinder && !otherLayer) {
    made = GLine::Create(dimSys, point, direction);
  } else if (surfaceClass_ == EntityClass::kPlane) {
    made = GPlane::Create(dimSys, point, direction);
  }
  // A cylindrical plate has no plane on its other layer.
  if (!made) return;
  made->AddToGaltor();
  constructionGeoms_.push_back(made);
  // The other plane joins no set here; MakeLayerRigidGroupsFromFaces puts it in the set of the
  // non-dominant group once that exists.
  if (otherLayer) {
    otherLayerPlane_ = made;
    return;
  }
  directionGeometry_ = made;
  // If the rigid group does not exist yet, MakeLayerRigidGroupsFromFaces makes this union later,
  // so geometry and group may be made in either order.
  if (Set* set = GetSet()) solver_->UnionGeometryWithSet(set, made);
  made->AddUserPointer(this);
}

// Still null when the placement fails or the plate is neither planar nor cylindrical, so callers
// must check.
GeometryBase* Plate::GetOrMakePlateDirectionGeometry(Interaction* interaction) {
  if (!directionGeometry_) MakeLayerGeometry(interaction, /*otherLayer=*/false);
  return directionGeometry_;
}

// ---- Rigid groups of the layers

// A plate that has a group already gets a new one over the faces and the old group's first face.
void Plate::MakeLayerRigidGroupsFromFaces(Interaction*, std::vector<Tag> facesA,
                                          const std::vector<Tag>* facesB) {
  // facesA is a copy, so the caller's list does not grow. The old face goes to the end, which
  // keeps a face of the given layer at the front for the tie below.
  if (rigidGroup_ && !rigidGroup_->GetEntries().empty()) {
    facesA.push_back(rigidGroup_->GetEntries().front().first.entity);
  }
  rigidGroup_ = solver_->MakeRigidGroup(facesA);
  if (rigidGroup_ && directionGeometry_) {
    if (Set* set = GetSet()) solver_->UnionGeometryWithSet(set, directionGeometry_);
  }
  // The second group is made once; later calls renew only the first. A call without facesB ends
  // here, with no tie between layers.
  if (!facesB || nonDominantRigidGroup_) return;
  nonDominantRigidGroup_ = solver_->MakeRigidGroup(*facesB);
  // The plane has to move with its own layer, or the tie below would hold a loose plane instead of
  // the layer.
  if (nonDominantRigidGroup_ && otherLayerPlane_) {
    if (Set* set = nonDominantRigidGroup_->GetBodyLevelSet(nullptr)) {
      solver_->UnionGeometryWithSet(set, otherLayerPlane_);
    }
  }
  // Only two planar layers can be tied offset-only; a cylindrical plate has no plane to tie.
  if (rigidGroup_ && nonDominantRigidGroup_ && !facesA.empty() && !facesB->empty() &&
      directionGeometry_ && otherLayerPlane_) {
    solver_->ConstrainPlanarSetsOffsetOnly(rigidGroup_, nonDominantRigidGroup_, directionGeometry_,
                                           otherLayerPlane_, facesA.front(), constructionGeoms_);
  }
}

// Makes one group for the whole plate, or one for each layer during a thickness edit. False means
// the layer faces could not be read and no group was made.
bool Plate::MakeLayerRigidGroups(Interaction* interaction) {
  std::vector<Tag> layer1, layer2;
  ResultType result = ResultTypeOk;
  ToolkitPlateAskLayerFacesBySide(solver_->GetInterfaceVersion(), plate_, &layer1, &layer2,
                                  &result);
  if (result != ResultTypeOk) return false;
  if (!IsInThicknessEdit()) {
    // With both layers in a single group the thickness cannot change in the solve.
    layer1.insert(layer1.end(), layer2.begin(), layer2.end());
    MakeLayerRigidGroupsFromFaces(interaction, layer1, nullptr);
    return true;
  }
  const bool dominant1 = IsLayer1Dominant();
  // Both planes must be tried before the groups are made, because the offset-only tie is added
  // only if they already exist.
  if (!directionGeometry_) MakeLayerGeometry(interaction, /*otherLayer=*/false);
  if (!otherLayerPlane_) MakeLayerGeometry(interaction, /*otherLayer=*/true);
  // The dominant layer goes first and so becomes rigidGroup_, the one that GetSet and the
  // direction geometry belong to.
  MakeLayerRigidGroupsFromFaces(interaction, dominant1 ? layer1 : layer2,
                                dominant1 ? &layer2 : &layer1);
  return true;
}

Set* Plate::GetSet() const { return rigidGroup_ ? rigidGroup_->GetBodyLevelSet(nullptr) : nullptr; }

// ---- Connectors

GeometryBase* Plate::GetAxisPlane(Tag connector) { return axisPlanes_[connector]; }

// Asking for an unknown connector stores a null entry for it, so having a key does not mean that a
// plane was built.
GeometryBase* Plate::GetPointPlane(Tag connector) { return pointPlanes_[connector]; }

GeometryBase* Plate::GetConnectorConstructionGeometry(Tag connector) const {
  const auto found = connectorConstructionGeoms_.find(connector);
  return found == connectorConstructionGeoms_.end() ? nullptr : found->second;
}

// During a thickness edit the layers move separately, so a connector must follow the layer it
// joins. One with at least two joint entities, of which one lies in the non-dominant group, gets
// that group's set; otherwise the dominant set is used.
Set* Plate::GetSetForConnector(Connector* connector) const {
  const std::vector<Tag>& joints = connector->GetJointEntities();
  if (joints.size() >= 2 && nonDominantRigidGroup_) {
    for (const auto& [pair, behaviour] : nonDominantRigidGroup_->GetEntries()) {
      if (std::find(joints.begin(), joints.end(), pair.entity) != joints.end()) {
        return nonDominantRigidGroup_->GetBodyLevelSet(nullptr);
      }
    }
  }
  return GetSet();
}

void Plate::AddConnectorConstruction(Interaction* interaction, Connector* connector) {
  if (!rigidGroup_ || !connector) return;
  const Tag tag = connector->GetConnectorTag();
  // Each plate and connector pair is built once.
  const auto axisPlane = axisPlanes_.find(tag);
  const auto pointPlane = pointPlanes_.find(tag);
  // The stored pointers are tested as well as the keys, since the plane getters can leave null
  // entries.
  if ((axisPlane != axisPlanes_.end() && axisPlane->second) ||
      (pointPlane != pointPlanes_.end() && pointPlane->second)) {
    return;
  }
  Set* set = GetSetForConnector(connector);
  if (!set) return;
  Vec origin;
  Dir axis;
  Vec axisLocation;
  // All input is read before any node is made, so an early return leaves nothing half built and
  // the connector can be tried again.
  if (!connector->GetPoint() || !connector->GetPoint()->GetLocation(origin, true) ||
      !connector->GetAxis() || !connector->GetAxis()->GetDirection(axis, true) ||
      !connector->GetAxis()->GetLocation(axisLocation, true)) {
    return;
  }
  ResultType result = ResultTypeOk;
  // Taken from the first layer whichever one is dominant.
  const Dir normal(ToolkitPlateLayerPlacement(solver_->GetInterfaceVersion(), plate_, nullptr,
                                              &result, /*firstLayer=*/true));
  if (result != ResultTypeOk) return;

  DimSys* dimSys = solver_->GetDimSys();
  // Membership of the set is what makes these helper nodes move rigidly with the plate's layer.
  const auto addToSet = [&](GeometryBase* geometry) {
    geometry->AddToGaltor();
    set->AddGeometry(geometry);
    return geometry;
  };
  // The plane through the connector's point square to its axis.
  GeometryBase* plane = addToSet(GPlane::Create(dimSys, origin, axis));
  plane->AddUserPointer(this);
  axisPlanes_[tag] = plane;
  // The plane that holds both the axis direction and the plate normal. For normal (0,0,1) and axis
  // (1,0,0) the cross product is (0,1,0).
  pointPlanes_[tag] = addToSet(GPlane::Create(dimSys, origin, Dir::Cross(normal, axis)));
  connectorConstructionGeoms_[tag] = addToSet(GLine::Create(dimSys, axisLocation, axis));

  GeometryBase* target = nullptr;
  DimSysDType type = DimSysDTypeCoincident;
  // The outer cylinder is preferred; the inner one serves only when there is no outer one.
  GeometryBase* cylinder = connector->GetOuterCylinderGeometry()
                               ? connector->GetOuterCylinderGeometry()
                               : connector->GetInnerCylinderGeometry();
  if (cylinder) {
    std::vector<Tag> layerFaces;
    ToolkitPlateAskLayerFaces(solver_->GetInterfaceVersion(), plate_, layerFaces);
    // These constraints are made whenever the connector has a cylinder, even if the axis is tied
    // to the plate's plane below.
    connector->MakeLayerFaceConstraintsForPlate(interaction, plate_, surfaceClass_,
                                                {layerFaces.begin(), layerFaces.end()});
    // Here the axis follows the connector's cylinder and not a plane of the plate, so it may leave
    // its starting height in the plate.
    if (connector->GetUpdateAxisOffsetRequired()) {
      target = cylinder;
      type = DimSysDTypeConcentric;
    }
  }
  if (!target) {
    // A plane through the connector's point along the plate. A line coincident with it can slide
    // and turn within it but not leave it.
    target = addToSet(GPlane::Create(dimSys, origin, normal));
    constructionGeoms_.push_back(target);
  }
  if (TypedBond* bond = TypedBond::Create(dimSys, type, {connector->GetAxis(), target}, 0.0)) {
    solver_->AddBondToGLR(bond);
  }
  connector->MarkPlateProcessed(plate_);
}

void Plate::BondToPlateDirectionGeometry(GeometryBase* geometry, DimSysDType type) {
  // Nothing is made here on demand, so GetOrMakePlateDirectionGeometry has to succeed first or the
  // call does nothing.
  if (!directionGeometry_ || !geometry) return;
  TypedBond* bond = TypedBond::Create(solver_->GetDimSys(), type, {directionGeometry_, geometry});
  if (!bond) return;
  bond->SetGeomBondCannotDrive(directionGeometry_);
  solver_->AddBondToGLR(bond);
}

// ---- Two planar sets that may only move apart along their normal

void Solver::ConstrainPlanarSetsOffsetOnly(RigidGroup* a, RigidGroup* b, GeometryBase* planeA,
                                           GeometryBase* planeB, Tag face,
                                           std::vector<GeometryBase*>& made) {
  Set* setA = a ? a->GetBodyLevelSet(nullptr) : nullptr;
  Set* setB = b ? b->GetBodyLevelSet(nullptr) : nullptr;
  if (!setA || !setB) return;
  // Parallel planes leave four freedoms: three shifts and the turn about the normal. The line
  // pairs below take away the two shifts in the plane and the turn, so only the move along the
  // normal remains.
  if (TypedBond* bond = TypedBond::Create(GetDimSys(), DimSysDTypeParallel, {planeA, planeB})) {
    AddBondToGLR(bond);
  }
  const SLBUtils own;
  Dir normal, across;
  Vec origin;
  KernelOf(interaction_, own).PlanarFaceGetFrame(face, &normal, &across, &origin);
  // Far enough apart that the two lines fix the turn about the normal to the angular tolerance.
  const double offset = LinearTolerance / (1000.0 * AngularTolerance);
  // If LinearTolerance were 1e-8 and AngularTolerance 1e-11, the lines would stand 1e-8 / (1000 *
  // 1e-11) = 1.0 apart.
  const Vec shifted = origin + offset * Vec(across);
  GeometryBase* lines[4];
  Set* sets[4] = {setA, setA, setB, setB};
  const Vec* positions[4] = {&origin, &shifted, &origin, &shifted};
  for (int i = 0; i < 4; ++i) {
    lines[i] = GLine::Create(GetDimSys(), *positions[i], normal);
    lines[i]->AddToGaltor();
    sets[i]->AddGeometry(lines[i]);
    made.push_back(lines[i]);
  }
  // One pair alone would still let the sets turn about their common line; the second pair stops
  // that turn.
  for (int i = 0; i < 2; ++i) {
    if (TypedBond* bond =
            TypedBond::Create(GetDimSys(), DimSysDTypeCoincident, {lines[i], lines[i + 2]})) {
      AddBondToGLR(bond);
    }
  }
}

}  // namespace ZELMOUNIT017
