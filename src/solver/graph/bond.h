#pragma once

#include <span>
#include <string>
#include <vector>

#include "solver/graph/geometry_base.h"

namespace ZELMOUNIT017 {

class RuleNode;

// A dimension or a constraint. The solver is told only of its geometries as it is added, and asks
// for the rest at every solve: so a value may be changed at any time.
//
// An accessor answers false when the bond has no such thing.
class Bond : public Node {
 public:
  using Geometries = std::vector<GeometryBase*>;

  // Its geometries are configured, and it is neither within a set nor between fixed geometry.
  bool IsConfigured() const override;
  std::string ToString() const override { return "Bond"; }
  virtual std::string ToStringWithGeoms() const;

  const Geometries& GetGeoms() const { return geometries_; }
  GeometryBase* GetGeom(int index) const;  // Null outside the list.
  // Appends those whose supports configure has asked for, and returns whether there were any.
  bool GeomsHaveBeenProcessedForAddSupports(Geometries& processed) const;

  virtual bool GetDType(DimSysDType& type) const;
  bool IsOfDType(DimSysDType type) const;
  virtual bool GetValue(double& value) const;
  virtual bool SetValue(double value);
  // A bond that is not rigid drives the model.
  virtual bool GetRigid(bool& rigid) const;
  virtual bool SetRigid(bool rigid);

  // The geometry that the bond follows but never moves. Null clears it, and answers false.
  virtual bool SetGeomBondCannotDrive(GeometryBase* geometry);
  virtual bool GetGeomBondCannotDrive(GeometryBase*& geometry) const;
  bool HasGeomBondCannotDrive() const;

  RuleNode* GetOwningRuleNode() const { return owningRule_; }
  void SetOwningRuleNode(RuleNode* rule) { owningRule_ = rule; }

  DimSysDNodeStatus GetDStatus() const;
  // Folds the bond into a solve status. False when the bond has no status.
  bool UpdateInputStatus(SolveStatus& status) const;

 protected:
  static constexpr int kNoIndex = -1;

  Bond(DimSys* dimSys, const Geometries& geometries, void* galtorNode = nullptr)
      : Node(dimSys, galtorNode), geometries_(geometries) {}

  int IndexOf(const GeometryBase* geometry) const;
  bool HasIndex(int index) const { return 0 <= index && index < std::ssize(geometries_); }
  void AddGeometriesToGaltor();

  // For a setting that each geometry has, and whose list stays empty until it is first set.
  template <typename Setting>
  bool SetForGeom(std::vector<Setting>& settings, int index, Setting setting) const {
    if (!HasIndex(index)) return false;
    settings.resize(geometries_.size());
    settings[index] = setting;
    return true;
  }
  template <typename Setting>
  bool GetForGeom(const std::vector<Setting>& settings, int index, Setting& setting) const {
    setting = HasIndex(index) && !settings.empty() ? settings[index] : Setting{};
    return HasIndex(index);
  }

 private:
  Geometries geometries_;
  RuleNode* owningRule_ = nullptr;
};

// A bond with a value.
class ValueBond : public Bond {
 public:
  bool GetValue(double& value) const final;
  bool SetValue(double value) final;
  bool GetRigid(bool& rigid) const final;
  bool SetRigid(bool rigid) final;

 protected:
  ValueBond(DimSys* dimSys, const Geometries& geometries, double value, void* galtorNode = nullptr)
      : Bond(dimSys, geometries, galtorNode), value_(value) {}

  double value_;
  bool rigid_ = true;
};

// " (between A and B)", for debug text.
std::string BetweenText(std::span<GeometryBase* const> geometries);

}  // namespace ZELMOUNIT017
