// Plates and connectors of sheet metal in the solver. Plates and connectors arrive in any order:
// whichever comes second ties the connector to the plate, so the two maps are the only state.

#include <memory>
#include <vector>

#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_options.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/references/reference_base.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "solver/constructions/plate.h"
#include "solver/constructions/plate1.h"
#include "solver/constructions/plate2.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

void Solver::AddPlate(Tag plate, ConfigureFoundData* data) {
  if (IsConfigureAlgorithm2()) {
    AddPlate2(plate, data);
  } else {
    AddPlate1(plate, data);
  }
}

// A plate of the first algorithm is built again, with the new found data, when it is added again.
void Solver::AddPlate1(Tag plate, ConfigureFoundData* data) {
  if (auto it = plates_.find(plate); it != plates_.end()) {
    Plate* existing = it->second.get();
    if (!existing) return;
    existing->BuildWithFoundData(interaction_, data);
    AddConnectorConstructionsForPlate(existing);
    return;
  }
  Plate* made = Plate1::CreatePlate1(plate, this);
  if (!made) return;
  plates_[plate].reset(made);
  if (made->BuildWithFoundData(interaction_, data)) AddConnectorConstructionsForPlate(made);
}

// A plate of the second algorithm is made anew each time; `data` may be null.
void Solver::AddPlate2(Tag plate, ConfigureFoundData* data) {
  Plate2* made = Plate2::CreatePlate2(plate, this);
  if (!made) return;
  plates_[plate].reset(made);
  if (!made->Build(interaction_)) return;
  if (data && data->IsFixedEntity()) {
    if (Set* set = made->GetSet()) set->Fix(true);
  }
  made->AddHealPlanes(interaction_);
  AddConnectorConstructionsForPlate(made);
}

void Solver::AddConnectorConstructionsForPlate(Plate* plate) {
  ResultType result = ResultTypeOk;
  std::vector<Tag> joints;
  ToolkitPlateAskJoints(GetInterfaceVersion(), plate->GetPlateTag(), &joints, &result);
  if (result != ResultTypeOk) return;
  for (Tag joint : joints) {
    if (auto it = connectors_.find(joint); it != connectors_.end() && it->second) {
      plate->AddConnectorConstruction(interaction_, it->second.get());
    }
  }
}

void Solver::AddConnector(Tag connector, Object* object) {
  if (connectors_.contains(connector)) return;
  ResultType result = ResultTypeOk;
  Tag plates[2] = {kNullTag, kNullTag};
  ToolkitJointAskPlates(GetInterfaceVersion(), connector, &plates[0], &plates[1], &result);
  if (result != ResultTypeOk) return;
  Connector* made = Connector::CreateConnector(connector, this, interaction_, plates[0], plates[1]);
  if (!made) return;
  connectors_[connector].reset(made);
  made->MakeBendCylinderConstraints();
  for (Tag plate : plates) {
    if (auto it = plates_.find(plate); it != plates_.end() && it->second) {
      it->second->AddConnectorConstruction(interaction_, made);
    }
  }
  if (auto* coordinateSystem = dynamic_cast<CoordinateSystem*>(object)) {
    made->MakeCoordinateSystemConstruction(coordinateSystem, plates[0], plates[1]);
  }
}

void Solver::AddRigidThicknessFace(Tag face) {
  if (!interaction_) return;
  if (Plate* plate = FindPlate(interaction_->FaceGetPlate(face))) {
    plate->AddRigidFace(interaction_, face);
  }
}

// The symmetry plane is the relation's last reference to geometry that no topology uses.
void Solver::AddSymmetricPlates(std::vector<Tag> plates, Relation* relation) {
  if (plates.size() != 2 || !interaction_) return;
  Plate* first = FindPlate(plates[0]);
  Plate* second = FindPlate(plates[1]);
  if (!first || !second) return;
  GeometryBase* firstDirection = first->GetOrMakePlateDirectionGeometry(interaction_);
  GeometryBase* secondDirection = second->GetOrMakePlateDirectionGeometry(interaction_);

  const SLBUtils& utils = interaction_->GetSLBUtils();
  ReferenceBase* plane = nullptr;
  for (ReferenceBase* reference : relation->GetReferences()) {
    if (reference && utils.IsUnusedGeom(reference->GetEntityTag(), /*mustBeUnused=*/true)) {
      plane = reference;
    }
  }
  if (!plane) return;
  GeometryBase* planeGeometry = FindGeometry(plane);
  if (!firstDirection || !secondDirection || !planeGeometry) return;
  TypedBond* bond = TypedBond::Create(GetDimSys(), DimSysDTypeSymmetric,
                                      {firstDirection, secondDirection, planeGeometry}, 0.0);
  AddBondToGLR(bond);
}

}  // namespace ZELMOUNIT017
