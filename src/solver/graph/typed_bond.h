#pragma once

#include <map>
#include <vector>

#include "foundation/ordering.h"
#include "solver/graph/bond.h"
#include "solver/graph/help_data.h"

namespace ZELMOUNIT017 {

class LoopEdgeNode;
class PNode;
struct DimSysRuleData;

// A dimension or a constraint of one type. It starts out rigid, and not in the solver.
class TypedBond : public ValueBond {
 public:
  using HelpDataMap = std::map<GeometryBase*, HelpData, NodePtrLessThan>;
  using LoopEdgeMapping = std::vector<std::vector<LoopEdgeNode*>>;

  // A help point gives help parameters to each entity that needs some. `galtorNode` is for a bond
  // that the solver has made.
  static TypedBond* Create(DimSys* dimSys, DimSysDType type, const Geometries& geometries,
                           double value = 0.0, const Vec* helpPoint = nullptr,
                           void* galtorNode = nullptr);
  // The bond that holds what a rule asks for, at its present value. Null when there is none.
  static TypedBond* Create(DimSys* dimSys, const DimSysRuleData& rule);

  // What a dimension would measure now. It leaves the geometries in the solver, and nothing else.
  static bool MeasureBondValue(DimSys* dimSys, DimSysDType type, const Geometries& geometries,
                               double& value);

  DimSysNodeType GetDimSysNodeType() const override;
  // Takes one or two geometries; three for a midpoint, a symmetry or an arc length, and for a
  // distance or an angle whose third is its direction or plane.
  bool AddToGaltor() override;
  void RemoveFromGaltor() override;
  // Takes the solver's refined help data.
  void UpdateFromGaltor() override;
  std::string ToString() const override;

  bool GetDType(DimSysDType& type) const final;
  bool SetGeomBondCannotDrive(GeometryBase* geometry) final;
  bool GetGeomBondCannotDrive(GeometryBase*& geometry) const final;

  // ---- Settings of one geometry. All are false for one that is not the bond's.

  bool SetHalfSpaceForGeom(int index, DimSysHalfSpace halfSpace);
  bool GetHalfSpaceForGeom(int index, DimSysHalfSpace& halfSpace) const;
  bool GetHalfSpaceForGeom(const GeometryBase* geometry, DimSysHalfSpace& halfSpace) const;
  bool SetDimToComponentForGeom(int index, DimSysDimensionTo component);
  bool GetDimToComponentForGeom(const GeometryBase* geometry, DimSysDimensionTo& component) const;
  // Makes an equal-radius bond, and no other, take that geometry's minor radius.
  bool SetEqualRadiusMinorRadiusForGeom(int index);
  bool GetEqualRadiusMinorRadiusForGeom(int index) const;
  bool GetEqualRadiusMinorRadiusForGeom(const GeometryBase* geometry) const;

  // ---- Help data: at most one entry for each geometry (typed_bond_help.cpp)

  // An existing entry wins, unless all are cleared first.
  virtual void SetHelpData(const HelpDataMap& helpData, bool clear);
  void InsertHelpData(GeometryBase* geometry, const HelpData& data) {
    helpData_.emplace(geometry, data);
  }
  bool HasHelpData(const GeometryBase* geometry) const { return helpData_.contains(geometry); }
  bool GetHelpData(const GeometryBase* geometry, HelpData& data) const;
  // Each of these is false for an entry of the other kind.
  bool GetHelpPoint(const GeometryBase* geometry, Vec& point) const;
  bool GetHelpParams(const GeometryBase* geometry, double* u, double* v = nullptr) const;
  bool SetHelpParams(GeometryBase* geometry, double u, double v, bool fixed);
  bool SetHelpParams(int index, double u, double v, bool fixed);
  // Pins the place where the bond meets that geometry, and so adds the bond to the solver.
  void FixHelpParam(int index);
  PNode* TestGetFixedPNodeForGeometry(const GeometryBase* geometry) const;

  static bool DoesGeometryRequireHelpDataForAnyBondTypes(DimSysGType type);
  static bool DoesGeometryRequireHelpDataForBond(DimSysGType type, DimSysDType bondType,
                                                 DimSysGType otherType);
  static bool DoesGeometryRequireHelpDataForBond(const GeometryBase* geometry, DimSysDType bondType,
                                                 const GeometryBase* other);
  // Enters the parameters of the place where the two are closest, for each that needs help. False
  // when neither does, or the place is not found.
  static bool ComputeHelpDataForBondGeometries(DimSysDType type, GeometryBase* a, GeometryBase* b,
                                               HelpDataMap& helpData);

  // ---- Offsets of loops

  const LoopEdgeMapping& GetLoopOffsetEdgeMapping() const { return loopOffsetEdges_; }
  void SetLoopOffsetEdgeMapping(const LoopEdgeMapping& edges) { loopOffsetEdges_ = edges; }
  bool GetLoopOffsetSense() const { return loopOffsetSense_; }
  void SetLoopOffsetSense(bool sense) { loopOffsetSense_ = sense; }
  bool GetIsValueConstrained() const { return valueConstrained_; }
  void SetIsValueConstrained(bool constrained) { valueConstrained_ = constrained; }

 protected:
  TypedBond(DimSys* dimSys, DimSysDType type, const Geometries& geometries, double value = 0.0,
            void* galtorNode = nullptr)
      : ValueBond(dimSys, geometries, value, galtorNode), type_(type) {}

 private:
  void* AddDimension();
  void SetHelpPoint(const Vec& point);
  // Computes the entries that are needed and missing.
  void PrepareHelpData();

  DimSysDType type_;
  int cannotDriveIndex_ = kNoIndex;
  // These four are empty, or have an entry for each geometry.
  std::vector<bool> usesMinorRadius_;
  std::vector<DimSysHalfSpace> halfSpaces_;
  std::vector<DimSysDimensionTo> components_;
  std::vector<PNode*> fixedParameters_;
  HelpDataMap helpData_;
  LoopEdgeMapping loopOffsetEdges_;
  bool loopOffsetSense_ = true;
  bool valueConstrained_ = true;
};

}  // namespace ZELMOUNIT017
