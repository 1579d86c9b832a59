#pragma once

// A plate of a sheet-metal body in the solver: a flat or cylindrical piece of constant thickness,
// bounded by two layer faces and by thickness faces along its border. The construction keeps it a
// plate while it moves (its layers rigid, the two layers parallel and at most offset from each
// other, its thickness faces standing on the layers) and makes, for each connector of the plate,
// the geometry through which the connector is tied to it.
//
// Each configure algorithm has its own kind of plate. The solver owns the nodes, sets, groups and
// bonds a plate makes; the plate frees only its own containers.

#include <map>
#include <set>
#include <vector>

#include "foundation/tag.h"
#include "kernel/entity_class.h"
#include "solver/constructions/solver_construction.h"
#include "solver/graph/dim_sys_enums.h"

namespace ZELMOUNIT017 {

class ConfigureFoundData;
class Connector;
class Interaction;
class RigidGroup;

class Plate : public SolverConstruction {
 public:
  ~Plate() override;

  bool AddSupports(GNode* node) override;
  bool AddDirectConditions(GNode*) override { return true; }

  // ---- What each kind of plate builds

  // The rigid groups of the layers: one over both layers, or during a thickness edit one over
  // each, tied so that they move against each other only along their normal.
  virtual bool MakeLayerRigidGroups(Interaction* interaction);
  virtual bool AddThicknessFace(Interaction* interaction, Tag face) = 0;
  virtual bool BuildWithFoundData(Interaction* interaction, ConfigureFoundData* foundData) = 0;
  virtual bool Build(Interaction* interaction) = 0;
  virtual void AddRigidFace(Interaction* interaction, Tag face) = 0;
  // The plate's part of the connector: axis and point planes and the tie to the connector's axis.
  virtual void AddConnectorConstruction(Interaction* interaction, Connector* connector);
  virtual bool GetThicknessFaceGeometry(Tag face, GeometryBase*& geometry) = 0;
  virtual bool GetThicknessFaceAndCopyGeometries(Tag face, GeometryBase*& faceGeometry,
                                                 GeometryBase*& copy) = 0;

  // ---- Accessors

  Tag GetPlateTag() const { return plate_; }
  EntityClass GetPlateSurfaceClass() const { return surfaceClass_; }
  RigidGroup* GetRigidGroup() const { return rigidGroup_; }
  RigidGroup* GetNonDominantRigidGroup() const { return nonDominantRigidGroup_; }
  GeometryBase* GetPlateDirectionGeometry() const { return directionGeometry_; }
  const std::vector<GeometryBase*>& TestGetConstructionGeoms() const { return constructionGeoms_; }
  // The rigid group's body-level set of no instance.
  Set* GetSet() const;
  // A connector not seen before is entered with null.
  GeometryBase* GetAxisPlane(Tag connector);
  GeometryBase* GetPointPlane(Tag connector);
  GeometryBase* GetConnectorConstructionGeometry(Tag connector) const;
  GeometryBase* GetOrMakePlateDirectionGeometry(Interaction* interaction);
  // A bond of the type between the plate direction geometry and `geometry`, which cannot drive the
  // plate direction geometry.
  void BondToPlateDirectionGeometry(GeometryBase* geometry, DimSysDType type);
  bool TestProcessedForNonRigidThicknessFace(Tag face) const {
    return nonRigidThicknessFacesProcessed_.contains(face);
  }
  bool Test_IsInThicknessEdit(int version);
  bool IsInThicknessEdit();

 protected:
  // Reads the class of the first layer face.
  Plate(Tag plate, Solver* solver);

  // The plate direction geometry on the dominant layer, or the plane of the other layer.
  void MakeLayerGeometry(Interaction* interaction, bool otherLayer);
  void MakeLayerRigidGroupsFromFaces(Interaction* interaction, std::vector<Tag> facesA,
                                     const std::vector<Tag>* facesB);
  // The set in which the plate's part of the connector is made.
  Set* GetSetForConnector(Connector* connector) const;
  bool IsLayer1Dominant();

  Tag plate_;
  EntityClass surfaceClass_ = EntityClass::kNone;
  RigidGroup* rigidGroup_ = nullptr;
  RigidGroup* nonDominantRigidGroup_ = nullptr;
  GeometryBase* directionGeometry_ = nullptr;
  GeometryBase* otherLayerPlane_ = nullptr;
  std::vector<GeometryBase*> constructionGeoms_;
  std::map<Tag, GeometryBase*> axisPlanes_;
  std::map<Tag, GeometryBase*> pointPlanes_;
  std::map<Tag, GeometryBase*> connectorConstructionGeoms_;
  bool inThicknessEdit_ = false;
  bool layer1Kept_ = false;
  bool layer1Dominant_ = false;
  bool thicknessEditKnown_ = false;
  std::set<Tag> rigidThicknessFacesProcessed_;
  std::set<Tag> nonRigidThicknessFacesProcessed_;
};

}  // namespace ZELMOUNIT017
