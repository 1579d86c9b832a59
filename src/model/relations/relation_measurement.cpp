// Measuring a relation's value, and testing whether the geometry satisfies it.

#include <cmath>

#include "kernel/slb_utils.h"
#include "model/object_checks.h"
#include "model/references/instance.h"
#include "model/relations/relation.h"
#include "model/relations/relation_links.h"
#include "model/relations/simple_geometry.h"
#include "model/sheet_metal/wrap_cut.h"
#include "solver/core/temporary_solver.h"

namespace ZELMOUNIT017 {
namespace {

// Offsets of this kind are measured and checked by the code for offsets instead of by the
// temporary solver.
bool IsNonAnalyticOffset(const Relation& relation) {
  return relation.GetType() == RelationTypeOffset && relation.ContainsNonAnalyticReferences();
}

SimpleGeometry PlacedGeometryOf(const ReferenceBase& reference) {
  SimpleGeometry geometry = SimpleGeometry::OfEntity(reference.GetEntityTag());
  // The entity of an instance has its geometry in the coordinates of its own part. Without this
  // step, two references in different instances would be compared in different frames.
  if (const Instance* instance = reference.GetInstance()) geometry.Transform(instance->GetXform());
  return geometry;
}

// The faces of a wrap cut are related as they lie when the bend is flattened.
void FlattenAcrossWrapCut(const Relation& relation, SimpleGeometry& second) {
  WrapCut* wrapCut = nullptr;
  // The second geometry stays as it is when the relation is not one of a wrap cut, when a neutral
  // factor is not set, or when no transform is found between the two faces.
  if (!relation.IsWrapCutRelation(&wrapCut) ||
      WrapCut::CheckNeutralFactorSetOnAllConnectors(wrapCut->GetCutFaceRefs()) != ResultTypeOk) {
    return;
  }
  Xform flattening;
  ResultType result = ResultTypeOk;
  if (WrapCut::FacesGetTransformBetweenPlateSpace(
          relation.GetInteraction(), relation.GetReference(0)->GetEntityTag(),
          relation.GetReference(1)->GetEntityTag(), flattening, result)) {
    second.Transform(flattening);
  }
}

ResultType CheckHelpData(RelationType type, EntityClass curveClass, const HelpData* help) {
  // A B-curve needs help data of some kind for either relation type. A circle needs a help point,
  // and for equal direction alone: with equal curvature it passes without any help.
  if (curveClass == EntityClass::kBCurve && !help) {
    return type == RelationTypeEqualDirection ? ResultTypeEqualDirectionNeedsHelpData
                                              : ResultTypeEqualCurvatureNeedsHelpData;
  }
  const bool hasPoint = help && help->GetType() == ReferenceHelpDataTypePoint;
  if (curveClass == EntityClass::kCircle && type == RelationTypeEqualDirection && !hasPoint) {
    return ResultTypeEqualDirectionNeedsHelpPoint;
  }
  return ResultTypeOk;
}

}  // namespace

bool Relation::MeasureRelationValueAndValidate(double& value, bool& valid) {
  // The two answers differ. The return value tells whether the relation is of a kind that can be
  // measured, and `valid` whether the measurement worked: a length over an unsuitable edge returns
  // true with `valid` false.
  value = 0.0;
  valid = false;
  const bool isLength = fields_.type == RelationTypeLength;
  if (fields_.references.empty() || !(isLength || IsValueType(fields_.type))) return false;

  if (isLength) {
    valid = MeasureLength(value);
    return true;
  }
  if (IsNonAnalyticOffset(*this)) {
    GYX_offset_type type{};
    valid = ComputeGYXAlignmentAndValue(type, value);
    // With the current alignment the relation does not fix a side, so the sign says nothing: a
    // measured -5 is reported as 5.
    if (fields_.alignment == AlignmentTypeCurrent) value = std::abs(value);
    return true;
  }
  return TemporarySolver(GetInteraction()).MeasureRelationValueAndValidate(this, value, valid);
}

bool Relation::MeasureLength(double& length) const {
  // The sum reaches the caller after the last edge has passed. Edges of 3 and 4 give 7, but if a
  // later edge is neither a line nor a circle, or has no positive length, the result is 0 and
  // false.
  length = 0.0;
  if (fields_.type != RelationTypeLength) return false;

  const SLBUtils utils;
  double sum = 0.0;
  for (const ReferenceBase* reference : fields_.references) {
    const Tag edge = reference->GetEntityTag();
    const EntityClass curveClass = utils.GetGeometricClass(edge);
    double edgeLength = 0.0;
    // The order matters: the length is filled in by the second test and judged by the third.
    if ((curveClass != EntityClass::kLine && curveClass != EntityClass::kCircle) ||
        !utils.EdgeGetLength(edge, edgeLength) || !IsLinearPositive(edgeLength)) {
      return false;
    }
    sum += edgeLength;
  }
  length = sum;
  return true;
}

bool Relation::IsGeometricallySatisfied() {
  const RelationType type = fields_.type;
  // Offsets are left out here because their value depends on sides and alignment as well as on
  // distance.
  if (IsValueType(type) && type != RelationTypeOffset) {
    double value = 0.0;
    bool valid = false;
    // A value that cannot be measured counts as satisfied, so true means that no contradiction was
    // found.
    return !MeasureRelationValueAndValidate(value, valid) ||
           std::abs(value - fields_.value) < LinearTolerance;
  }
  // Types without a pair test, and relations with fewer than two references, pass as well.
  if (!IsSimplePairType(type) || GetNumReferences() < 2) return true;

  // The first two references are compared. The second alone is flattened, which brings it to where
  // it lies relative to the first.
  SimpleGeometry second = PlacedGeometryOf(*GetReference(1));
  FlattenAcrossWrapCut(*this, second);
  return SatisfiesPairRelation(type, PlacedGeometryOf(*GetReference(0)), second);
}

bool Relation::IsValidAndSatisfied(std::vector<Tag>* tags, std::vector<InvalidityType>* faults) {
  std::vector<TaggedEntity*> objects;
  std::vector<InvalidityType> reasons;
  // The solver is asked once the relation has passed the validity check, so a relation that is
  // already invalid gets no further reason from it.
  if (CheckValidity(objects, reasons)) {
    bool satisfied = false;
    if (!ValidateValueBySolver(satisfied)) {
      ReportInvalid(InvalidityTypeRelationNotEvaluated, objects, reasons);
    } else if (!satisfied) {
      ReportInvalid(InvalidityTypeRelationNotSatisfied, objects, reasons);
    }
  }
  AppendFaults(objects, reasons, tags, faults);
  // The verdict is read from the list of objects, so a fault counts if it has put an object there.
  return objects.empty();
}

bool Relation::ValidateValueBySolver(bool& valid) {
  valid = false;
  // The return value tells whether the check could be made, and `valid` how it came out. A
  // non-analytic offset counts as checked even when it cannot be measured, so it is reported as
  // not satisfied rather than as not evaluated.
  if (!IsNonAnalyticOffset(*this)) {
    return TemporarySolver(GetInteraction()).CheckSatisfied(this, valid);
  }
  valid = ValidateNonAnalyticOffsetRelation();
  return true;
}

bool Relation::CheckRequiredHelpData(ResultType& result) const {
  result = ResultTypeOk;
  if (fields_.type != RelationTypeEqualDirection && fields_.type != RelationTypeEqualCurvature) {
    return true;
  }
  for (const ReferenceBase* reference : fields_.references) {
    result = CheckHelpData(fields_.type, SLBUtils().GetGeometricClass(reference->GetEntityTag()),
                           FindEntry(fields_.helpData, reference));
    if (result != ResultTypeOk) return false;
  }
  return true;
}

bool Relation::ContainsNonAnalyticReferences() const {
  const SLBUtils utils;
  for (const ReferenceBase* reference : fields_.references) {
    // A reference that is not an FEVG one ends the search with false, before its entity is asked
    // for.
    if (!reference->IsFEVGReference()) return false;
    const Tag entity = reference->GetEntityTag();
    if ((utils.IsFace(entity) || utils.IsSurf(entity)) && !utils.HasAnalyticSurface(entity)) {
      return true;
    }
  }
  return false;
}

EntityClass Relation::GetEffectiveGeomType(Tag entity, RelationSubtype subtype) {
  if (subtype == RelationSubtypeBoundary) return EntityClass::kNone;
  switch (SLBUtils().GetGeometricClass(entity)) {
    case EntityClass::kCone:
    case EntityClass::kSphere:
    case EntityClass::kTorus:
    case EntityClass::kCircle:
    case EntityClass::kEllipse:
      // The cases build on each other. A torus has a centre and falls through to the cylinder's
      // case for its axis. A cylinder starts there, so its axis gives a line but its centre gives
      // no effective geometry.
      if (subtype == RelationSubtypeCentre) return EntityClass::kPoint;
      [[fallthrough]];
    case EntityClass::kCylinder:
      if (subtype == RelationSubtypeAxis) return EntityClass::kLine;
      [[fallthrough]];
    default:
      return kNoEffectiveGeometry;
  }
}

}  // namespace ZELMOUNIT017
