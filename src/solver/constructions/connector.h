#pragma once

// The joint between two plates of a sheet-metal body in the solver: a bend, with an inner and an
// outer cylindrical bend face, or a bendless joint where two plates meet without a bend.
//
// It makes the geometry that stands for the joint (an origin point and an axis line, the two bend
// cylinders, or a bendless plane), the bonds that hold the bend together, and the ties of the joint
// to its plates' layer faces, to heal planes and to a coordinate system placed on it. After the
// solve it reports the bend radius that the solve produced. The solver owns the nodes and bonds.

#include <map>
#include <set>
#include <vector>

#include "foundation/tag.h"
#include "kernel/entity_class.h"
#include "solver/constructions/solver_construction.h"

namespace ZELMOUNIT017 {

class CoordinateSystem;
class Interaction;
class Reference;
class TypedBond;

class Connector final : public SolverConstruction {
 public:
  // Built for the interaction's configure algorithm; null when the joint's plates are of classes
  // that the algorithm does not join, or the toolkit cannot place the joint.
  static Connector* CreateConnector(Tag connector, Solver* solver, Interaction* interaction,
                                    Tag plateA, Tag plateB);
  ~Connector() override;

  bool AddSupports(GNode* node) override;
  bool AddDirectConditions(GNode*) override { return true; }

  // The distance and concentricity of the two bend cylinders, when both exist.
  void MakeBendCylinderConstraints();
  // Once: ties the coordinate system's X axis to the joint.
  void MakeCoordinateSystemConstruction(CoordinateSystem* coordinateSystem, Tag plateA, Tag plateB);
  void MakeLayerFaceConstraintsForPlate(Interaction* interaction, Tag plate, EntityClass plateClass,
                                        const std::set<Tag>& layerFaces);
  // Once per plate: the heal plane always contains the bend axis.
  void MakeHealPlaneAxisCoincidentConstraint(Tag plate, Reference* healPlane);
  void MakeBendlessConnectorConstraintsForPlates(Interaction* interaction, Tag plateA, Tag plateB);
  // The inner radius after the solve. False when the joint's radius does not follow the solve.
  bool GetSolvedBendRadius(Interaction* interaction, double& radius) const;

  // Between 0 and 1, each within the linear tolerance.
  static bool IsValidNeutralFactor(double value);

  // The axis, else the inner cylinder, else the bendless plane.
  GeometryBase* GetDefinedGeometry() const;
  // The set of the origin point.
  Set* GetSet() const;
  bool IsPlateProcessed(Tag plate) const { return processedPlates_.contains(plate); }
  void MarkPlateProcessed(Tag plate) { processedPlates_.insert(plate); }
  // Both plates of the joint have planar layer faces.
  bool BothPlatesPlanar(int version) const;

  Tag GetConnectorTag() const { return connector_; }
  GeometryBase* GetPoint() const { return point_; }
  GeometryBase* GetAxis() const { return axis_; }
  GeometryBase* GetInnerCylinderGeometry() const { return innerCylinder_; }
  GeometryBase* GetOuterCylinderGeometry() const { return outerCylinder_; }
  bool GetUpdateAxisOffsetRequired() const { return updateAxisOffsetRequired_; }
  GeometryBase* GetBendlessConnectorPlane() const { return bendlessPlane_; }
  const std::map<Tag, std::vector<Tag>>& GetThicknessFaceEdgesToReplace() const {
    return thicknessFaceEdgesToReplace_;
  }
  const std::vector<Tag>& GetJointEntities() const { return jointEntities_; }
  const std::vector<Tag>& GetBendAdjacentLayerFaces() const { return bendAdjacentLayerFaces_; }
  TypedBond* GetHealPlaneAxisCoincidentConstraintForPlate(Tag plate) const;
  bool GetIsCSysConstructionDone() const { return csysConstructionDone_; }

 private:
  Connector(Tag connector, Solver* solver) : SolverConstruction(solver), connector_(connector) {}

  // The builds for configure algorithms 1 and 2.
  bool BuildForFirstAlgorithm(Interaction* interaction, Tag plateA, Tag plateB);
  bool BuildForSecondAlgorithm(Interaction* interaction, Tag plateA, Tag plateB);
  bool MakeOriginAndAxis(Interaction* interaction, bool labelled);
  void MakeBendlessPlane(const std::vector<Tag>& layerFacesA, const std::vector<Tag>& layerFacesB);
  void CollectThicknessFaceEdgesToReplace(Interaction* interaction, Tag plateA, Tag plateB);

  Tag connector_;
  GeometryBase* point_ = nullptr;
  GeometryBase* axis_ = nullptr;
  std::set<Tag> processedPlates_;
  GeometryBase* innerCylinder_ = nullptr;
  GeometryBase* outerCylinder_ = nullptr;
  bool updateAxisOffsetRequired_ = false;
  GeometryBase* bendlessPlane_ = nullptr;
  std::map<Tag, std::vector<Tag>> thicknessFaceEdgesToReplace_;
  std::vector<Tag> jointEntities_;
  std::vector<Tag> bendAdjacentLayerFaces_;
  std::map<Tag, TypedBond*> healPlaneBonds_;
  bool csysConstructionDone_ = false;
};

}  // namespace ZELMOUNIT017
