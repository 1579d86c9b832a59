/*
 * Puts patterns, relative transforms and the constraints that share them into the solver. Each
 * AddToGaltor first adds the geometry or pattern that it stands on, then stores what the dimension
 * system returns. The two constraints between geometries hand over their shared unknown without
 * adding it, so callers must add that beforehand.
 */
#include "solver/graph/pattern_nodes.h"

#include "solver/graph/dim_sys.h"

namespace ZELMOUNIT017 {

// ---- Patterns

PatternNode* PatternNode::Create(DimSys* dimSys, DimSysPatternType type, GeometryBase* geometry,
                                 double value, int sense) {
  // Reduces the sense to a sign: -5 gives -1, while 0 and 3 both give 1.
  return new PatternNode(dimSys, type, geometry, value, sense < 0 ? -1 : 1);
}

bool PatternNode::AddToGaltor() {
  if (NeedsAdding()) {
    geometry_->AddToGaltor();
    SetGaltorNode(GetDimSys()->AddPattern(this, geometry_, type_));
  }
  return DoesGaltorNodeExist();
}

double PatternNode::GetValue() const {
  return DoesGaltorNodeExist() ? GetDimSys()->EnquirePatternValue(this) : 0.0;
}

PatternConstraint* PatternConstraint::Create(DimSys* dimSys, PatternNode* pattern, int step,
                                             const Geometries& geometries) {
  // AddToGaltor reads geometries 0 and 1 without a check, so the count is settled here.
  return geometries.size() == 2 ? new PatternConstraint(dimSys, pattern, step, geometries)
                                : nullptr;
}

bool PatternConstraint::AddToGaltor() {
  if (NeedsAdding()) {
    AddGeometriesToGaltor();
    // The step is not passed here; it stays on the constraint, which goes along as `this`.
    SetGaltorNode(GetDimSys()->AddDimension(this, GetGeom(0), GetGeom(1), pattern_));
  }
  return DoesGaltorNodeExist();
}

bool PatternConstraint::GetDType(DimSysDType& type) const {
  type = DimSysDTypePatterned;
  return true;
}

PatternSpacing* PatternSpacing::Create(DimSys* dimSys, PatternNode* pattern, double value) {
  return new PatternSpacing(dimSys, pattern, value);
}

bool PatternSpacing::AddToGaltor() {
  if (NeedsAdding()) {
    // Unlike the constraints above, a spacing adds its own unknown, so it may be the first to
    // bring the pattern in.
    pattern_->AddToGaltor();
    SetGaltorNode(GetDimSys()->AddDimension(this, pattern_));
  }
  return DoesGaltorNodeExist();
}

bool PatternSpacing::GetDType(DimSysDType& type) const {
  type = DimSysDTypePatternValue;
  return true;
}

// ---- Relative transforms

RTNode* RTNode::Create(DimSys* dimSys, const Xform& initial) { return new RTNode(dimSys, initial); }

bool RTNode::AddToGaltor() {
  if (NeedsAdding()) SetGaltorNode(GetDimSys()->AddRelativeTransform(this));
  return DoesGaltorNodeExist();
}

bool RTNode::AddSupports() {
  DimSysUserExtension* extension = GetDimSys()->GetUserExtension();
  // With no extension there is nothing to ask, and configure goes on; otherwise the extension's
  // refusal fails it.
  return !extension || extension->AddSupportsForRTNode(this);
}

RTConstraint* RTConstraint::Create(DimSys* dimSys, RTNode* transform, const Geometries& geometries,
                                   bool flag) {
  return geometries.size() == 2 ? new RTConstraint(dimSys, transform, geometries, flag) : nullptr;
}

bool RTConstraint::AddToGaltor() {
  if (NeedsAdding()) {
    AddGeometriesToGaltor();
    SetGaltorNode(GetDimSys()->AddDimension(this, GetGeom(0), GetGeom(1), transform_));
  }
  return DoesGaltorNodeExist();
}

bool RTConstraint::GetDType(DimSysDType& type) const {
  type = DimSysDTypeEqualRelativeTransform;
  return true;
}

}  // namespace ZELMOUNIT017
