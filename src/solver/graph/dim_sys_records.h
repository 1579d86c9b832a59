#pragma once

// The plain records that cross the interface of the dimension system.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "foundation/tag.h"
#include "foundation/xform.h"
#include "solver/graph/dim_sys_enums.h"

struct BcurveData;

namespace ZELMOUNIT017 {

class GeometryBase;
class GNode;
class Node;

// ---- Relationships

// An entity as the relationship manager knows it.
struct DimSysEntityPointerPair {
  Tag tag = kNullTag;
  void* pointer = nullptr;  // In a find: the address of the Xform that places it, or null.

  bool operator==(const DimSysEntityPointerPair&) const = default;
};

// A relationship for which the relationship manager is to make bonds.
struct ZOBRelationship {
  ZOBRelationshipType type = ZOBRelationshipTypeCoplanar;
  std::vector<GeometryBase*> geometries;  // At most three count. They must be in the solver.
  void* applicationData = nullptr;
  std::string name = {};
};

struct ZOBFoundRelationship {
  ZOBRelationshipType type = ZOBRelationshipTypeCoplanar;
  DimSysEntityPointerPair first;
  DimSysEntityPointerPair second;
  DimSysEntityPointerPair third;  // The plane of a symmetry, the reference of a coplaxis, or null.
  int tag = -1;                   // The mark that the caller of the find gave.
};

struct ZOBFindRelationsOptions {
  std::vector<DimSysEntityPointerPair> symmetryPlanes;
  std::vector<DimSysEntityPointerPair> coplaxisReferences;
  bool similarMatchAxes = false;    // Similar entities must also have parallel axes.
  bool symmetryMatchExact = false;  // Symmetric entities must also have mirrored boxes.
  bool withinFirstList = false;     // Both ends come from the first list.
};

// ---- Rules and diagnoses

struct DimSysRuleData {
  std::array<GNode*, 3> geometries = {};  // Null where the rule has fewer.
  DimSysRuleType type = DimSysRuleTypeDoNotMove;
  Vec relativeAngleDirection = {};  // Each is zero for a rule of another type.
  Vec translateDirection = {};
};

struct DimSysConfigureFailure {
  DimSysConfigureResult reason = DimSysConfigureResultFailed;
  DimSysNodeType nodeType = DimSysNodeTypeGNode;
  Node* node = nullptr;
};

// One member of an over-defined region.
struct DimSysPieceData {
  struct Related {
    Node* node = nullptr;
    DimSysNodeType nodeType = DimSysNodeTypeGNode;
  };

  Node* node = nullptr;
  std::array<Related, 3> related = {};  // What a dimension joins.
  DimSysPieceType type = DimSysPieceTypeDNode;
  double value = 0.0;
};

struct DimSysVersionInfo {
  int majorVersion = 0;
  int minorVersion = 0;
  int build = 0;
};

// ---- Drags

// Where one evaluation is to take a geometry or a set.
struct DimSysTransformData {
  Node* node = nullptr;
  TransformMatrix transform = kIdentityMatrix;
  DimSysDragTransformation transformation = DimSysDragTransformationGeneral;
  DimSysDragOption option = DimSysDragOptionPossible;
};

// The description of a drag, for a dimension system that keeps a list of them.
class DimSysOp {
 public:
  DimSysOp(DimSysOpType type, GNode* seed, std::vector<GeometryBase*> seedGeometries,
           const Vec& position, const Dir& direction);

  DimSysOpType GetType() const { return type_; }
  // The set that holds the seed, if there is one.
  GNode* GetSeedGNode() const;
  const std::vector<GeometryBase*>& GetSeedGeoms() const { return seedGeometries_; }
  const Vec& GetPosition() const { return position_; }
  const Dir& GetDirection() const { return direction_; }
  DimSysDragTransformation GetTransformationType() const;

 private:
  DimSysOpType type_;
  GNode* seed_;
  std::vector<GeometryBase*> seedGeometries_;
  Vec position_;
  Dir direction_;
};

// ---- Free-form geometry

struct DimSysConicData {
  DimSysConicData() = default;
  DimSysConicData(const std::vector<Vec>& points, double rho) : rho(rho), points(points) {}

  DimSysBsRigidity rigidity = DimSysBsRigidityFlexible;
  double rho = 0.0;
  std::vector<Node*> controlPointNodes;  // None, or one for each point.
  std::vector<Vec> points;               // Start, control, end.
};

struct DimSysBsSurfaceData {
  struct Direction {
    DimSysBsPeriodicity periodicity = DimSysBsPeriodicityNonPeriodic;
    int degree = 0;
    int count = 0;              // Of control points.
    std::vector<double> knots;  // Each as often as its multiplicity.
  };

  DimSysBsRigidity rigidity = DimSysBsRigidityRigid;
  DimSysBsRationality rationality = DimSysBsRationalityNonRational;
  Direction u;
  Direction v;
  std::vector<Vec> controlPoints;  // Not weighted; v runs fastest.
  std::vector<double> weights;     // None unless it is rational.
};

// A B-curve in the solver's terms.
struct DimSysBcurveData {
  template <typename Value>
  struct Condition {
    Value value = {};
    bool given = false;  // It came with the curve, and was not added for the solver's sake.
  };

  DimSysBcurveData() = default;
  explicit DimSysBcurveData(const BcurveData& curve);

  // Writes the shape into `curve`, and returns whether that is valid then. A condition that was
  // added for the solver is written only over an existing one, or when all are asked for.
  bool ToSLBBcurveData(BcurveData& curve, bool allConditions = false) const;

  DimSysBsRigidity rigidity = DimSysBsRigidityFlexible;
  DimSysBsPeriodicity periodicity = DimSysBsPeriodicityNonPeriodic;
  DimSysBsRationality rationality = DimSysBsRationalityNonRational;
  int degree = 0;
  std::vector<double> knots;             // Each as often as its multiplicity.
  std::vector<Node*> controlPointNodes;  // None, or one for each control point, which may be null.
  std::vector<Vec> controlPoints;
  std::vector<double> weights;  // None unless it is rational.

  // The solver library refuses a curve that has interpolation parameters.
  std::vector<Vec> interpolationPoints;
  std::vector<double> interpolationParameters;
  std::vector<Node*> interpolationPointNodes;
  std::map<int, Condition<Dir>> tangentDirections;
  std::map<int, Condition<double>> tangentMagnitudes;
  std::map<int, Condition<Vec>> secondDerivatives;
};

}  // namespace ZELMOUNIT017
