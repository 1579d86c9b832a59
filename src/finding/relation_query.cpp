/*
 * Holds what the symmetry and tangency queries share: the mapping from values to solver types, a
 * solver made when first asked for, and kernel transforms for placed instances. GetKernelTransform
 * keeps one transform per instance tag and renews it when the placement has changed or the kernel
 * no longer knows the tag. The query owns these transforms, so callers must neither delete them
 * nor hold on to them.
 */
#include "finding/relation_query.h"

#include "finding/solver_checks.h"
#include "kernel/slb_utils.h"
#include "model/references/instance.h"

namespace ZELMOUNIT017 {

RelationQuery::RelationQuery(Interaction* interaction)
    : interaction_(interaction), utils_(std::make_unique<SLBUtils>()) {}

RelationQuery::~RelationQuery() {
  for (const auto& [instance, transform] : instanceTransforms_) utils_->EntityDelete(transform.tag);
}

DimSysGType RelationQuery::GetEffectiveGType(const GeometryData& data) {
  switch (data.subType) {
    case GeometrySubtype::kCentre:
      return DimSysGTypePoint;
    case GeometrySubtype::kAxis:
      return DimSysGTypeLine;
    case GeometrySubtype::kPlane:
      return DimSysGTypePlane;
    default:
      return data.gType;
  }
}

bool RelationQuery::IsSurfaceGType(DimSysGType type) {
  switch (type) {
    case DimSysGTypePlane:
    case DimSysGTypeCylinder:
    case DimSysGTypeSphere:
    case DimSysGTypeTorus:
    case DimSysGTypeCone:
    case DimSysGTypeSweepSurface:
    case DimSysGTypeSpinSurface:
    case DimSysGTypeParametricSurface:
    case DimSysGTypeSplineSurface:
      return true;
    default:
      return false;
  }
}

bool RelationQuery::GetPlaneReferenceDirection(const GeometryData& plane, Dir& referenceDirection) {
  if (GetEffectiveGType(plane) != DimSysGTypePlane) return false;
  // SetPlaneReferenceDirection writes to the value it is called on, so it works on a copy and the
  // caller's plane stays as it was. On failure the output is left untouched.
  GeometryData framed = plane;
  framed.SetPlaneReferenceDirection();
  if (framed.hasReferenceDirection) referenceDirection = framed.referenceDirection;
  return framed.hasReferenceDirection;
}

void RelationQuery::TestSetSolverChecks(std::unique_ptr<SolverChecks> checks) {
  solverChecks_ = std::move(checks);
}

SolverChecks& RelationQuery::GetSolverChecks() {
  if (!solverChecks_) solverChecks_ = std::make_unique<SolverChecks>(interaction_);
  return *solverChecks_;
}

Tag RelationQuery::GetKernelTransform(const Instance* instance) {
  if (!instance) return kNullTag;
  // A query outlives operations: the instance may have moved, or a roll taken the transform away.
  KernelTransform& cached = instanceTransforms_[instance->GetTag()];
  const Xform placement = GetPlacement(instance);
  const bool isLive = utils_->IsEntity(cached.tag);
  if (isLive && cached.placement == placement) return cached.tag;
  // An outdated transform that still exists is deleted before its tag is overwritten, since
  // nothing else would own it afterwards.
  if (isLive) utils_->EntityDelete(cached.tag);
  cached = {placement, utils_->TransfCreateFromXform(placement)};
  return cached.tag;
}

}  // namespace ZELMOUNIT017
