// The plate of configure algorithm 1, built from the plate's found data.

#include "solver/constructions/plate1.h"

#include "configure/framework/configure_found_data.h"
#include "configure/framework/plate_found_data.h"
#include "model/references/reference.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {

// Builds a plate in the solver from the faces listed in its found data and ties its thickness
// faces to the plate direction geometry. BuildWithFoundData is the way in: it makes the layer
// rigid groups, fixes the plate if the data say so, then passes the rigid thickness faces to a
// rigid group and the others to AddThicknessFace. The layers come before the fixing, because
// MakeFixingPlanes puts its planes in the set of the plate's rigid group. Construction geometry
// goes into the solver's graph, and the plate keeps pointers to it.
Plate1* Plate1::CreatePlate1(Tag plate, Solver* solver) { return new Plate1(plate, solver); }

Plate1::~Plate1() = default;

// A plate found through a thickness face, and not in a thickness edit, is made of its thickness
// faces alone.
bool Plate1::BuildWithFoundData(Interaction* interaction, ConfigureFoundData* foundData) {
  if (!foundData) return false;
  const PlateFoundData& data = foundData->GetPlateData();
  if (!data.GetWasFoundViaLayerFace() && !IsInThicknessEdit()) {
    return AddThicknessFacesFromFoundData(interaction, foundData);
  }
  if (!MakeLayerRigidGroups(interaction)) return false;
  if (foundData->IsFixedEntity()) MakeFixingPlanes();
  // Null asks for the count alone. With no thickness faces listed, success depends on whether the
  // layers gave a rigid group.
  if (data.GetRigidPlateThicknessFaces(nullptr) == 0 &&
      data.GetNonRigidPlateThicknessFaces(nullptr) == 0) {
    return rigidGroup_ != nullptr;
  }
  return AddThicknessFacesFromFoundData(interaction, foundData);
}

bool Plate1::AddThicknessFacesFromFoundData(Interaction* interaction,
                                            ConfigureFoundData* foundData) {
  const PlateFoundData& data = foundData->GetPlateData();
  std::vector<Tag> rigid, nonRigid;
  data.GetRigidPlateThicknessFaces(&rigid);
  data.GetNonRigidPlateThicknessFaces(&nonRigid);
  // An empty list makes no group, so one already made from the layers stays as it is.
  if (!rigid.empty()) {
    MakeLayerRigidGroupsFromFaces(interaction, rigid, nullptr);
    rigidThicknessFacesProcessed_.insert(rigid.begin(), rigid.end());
  }
  for (Tag face : nonRigid) {
    AddThicknessFace(interaction, face);
    nonRigidThicknessFacesProcessed_.insert(face);
  }
  return true;
}

// The plate direction geometry and two planes across it through one point, all fixed.
void Plate1::MakeFixingPlanes() {
  Set* set = GetSet();
  if (!set) return;
  if (!directionGeometry_) MakeLayerGeometry(solver_->GetInteraction(), /*otherLayer=*/false);
  Vec origin;
  Dir normal;
  if (!directionGeometry_ || !directionGeometry_->GetLocation(origin, true) ||
      !directionGeometry_->GetNormal(normal, true)) {
    return;
  }
  // With normal (0,0,1) and a first direction of (1,0,0), the cross product gives (0,1,0): three
  // mutually square planes through one point. The layer plane stops tilting and movement along the
  // normal; the other two stop sliding and spinning within the layer.
  const Dir first = normal.GetAnyPerpendicular();
  const Dir second = Dir::Cross(normal, first);
  GeometryBase* planes[2] = {GPlane::Create(solver_->GetDimSys(), origin, first),
                             GPlane::Create(solver_->GetDimSys(), origin, second)};
  for (GeometryBase* plane : planes) {
    plane->AddToGaltor();
    set->AddGeometry(plane);
    constructionGeoms_.push_back(plane);
  }
  directionGeometry_->Fix(true);
  for (GeometryBase* plane : planes) plane->Fix(true);
  fixedPlanesMade_ = true;
}

bool Plate1::AddThicknessFace(Interaction* interaction, Tag face) {
  // This has to come before the bonds, because the lambda below silently skips a bond when either
  // end is null.
  if (!directionGeometry_) MakeLayerGeometry(interaction, /*otherLayer=*/false);
  Geometry* geometry = solver_->GetOrMakeGeometry({face, nullptr}, /*addOffsetConstruction=*/true,
                                                  /*acceptAnyClass=*/true);
  if (!geometry) return false;
  geometry->AddToGaltor();
  DimSys* dimSys = solver_->GetDimSys();
  const auto bond = [&](DimSysDType type, GeometryBase* with) {
    if (!directionGeometry_ || !with) return;
    if (TypedBond* made = TypedBond::Create(dimSys, type, {with, directionGeometry_}, 0.0)) {
      solver_->AddBondToGLR(made);
    }
  };

  // The starting value matters: if GetGType leaves it untouched, the switch falls to its default
  // and the face is still bonded perpendicular.
  DimSysGType type = DimSysGTypePoint;
  geometry->GetGType(type);
  switch (type) {
    case DimSysGTypePlane:
      // The face stands square on the plate.
      bond(DimSysDTypePerpendicular, geometry);
      return true;
    case DimSysGTypeCylinder:
      // Its axis follows the plate's normal.
      bond(DimSysDTypeParallel, geometry);
      return true;
    case DimSysGTypeSphere:
    case DimSysGTypeSweepSurface:
    case DimSysGTypeParametricSurface:
    case DimSysGTypeTorus:
    case DimSysGTypeCone:
    case DimSysGTypeSplineSurface:
      break;
    default:
      bond(DimSysDTypePerpendicular, geometry);
      return true;
  }

  // A curved face keeps its place through a point and a normal line in its own rigid set.
  Set* set = geometry->GetSet();
  // A set the face already belongs to is reused, so that the face does not end up in a second
  // rigid group. Otherwise a group of this one face is made, with modelling behaviour unless the
  // reference lookup supplies another.
  if (!set) {
    ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
    Reference::FindBehaviourForEntity(interaction, face, behaviour);
    RigidGroup* group = solver_->MakeRigidGroupFromList(
        {RigidGroupEntry{RefDefPair{face, nullptr}, behaviour}}, nullptr);
    set = group ? group->GetBodyLevelSet(nullptr) : nullptr;
  }
  Vec origin;
  Dir normal;
  if (!set || !directionGeometry_ || !directionGeometry_->GetLocation(origin, true) ||
      !directionGeometry_->GetNormal(normal, true)) {
    bond(DimSysDTypePerpendicular, geometry);
    return true;
  }
  // Both are made where the direction geometry is now, so the bonds below hold from the start.
  // Being in the face's set, they carry the face with them: it can slide along the layer and turn
  // about the normal, but cannot tilt or leave the layer.
  GeometryBase* point = GPoint::Create(dimSys, origin);
  GeometryBase* line = GLine::Create(dimSys, origin, normal);
  for (GeometryBase* made : {point, line}) {
    made->AddToGaltor();
    set->AddGeometry(made);
    constructionGeoms_.push_back(made);
  }
  bond(DimSysDTypeCoincident, point);
  bond(DimSysDTypeParallel, line);
  return true;
}

// Algorithm 1 builds its plates from found data only.
bool Plate1::Build(Interaction*) { return false; }

void Plate1::AddRigidFace(Interaction* interaction, Tag face) {
  MakeLayerRigidGroupsFromFaces(interaction, {face}, nullptr);
}

bool Plate1::GetThicknessFaceGeometry(Tag face, GeometryBase*& geometry) {
  // This only looks up a node. A face that has not been given one yields null and false.
  geometry = solver_->FindGeometry(RefDefPair{face, nullptr}, /*acceptShared=*/false);
  return geometry != nullptr;
}

// Algorithm 1 makes no copies of thickness faces.
bool Plate1::GetThicknessFaceAndCopyGeometries(Tag, GeometryBase*&, GeometryBase*&) {
  return false;
}

}  // namespace ZELMOUNIT017
