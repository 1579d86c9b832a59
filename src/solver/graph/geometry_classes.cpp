// Which kernel entities can become nodes, and of what type.

#include <utility>

#include "kernel/slb_utils.h"
#include "solver/graph/geometry.h"

namespace ZELMOUNIT017 {
namespace {

// Searched from the top by EntityClassToGType. Several classes share the parametric surface type,
// so a type cannot be turned back into a class. A class without a row has no type.
constexpr std::pair<EntityClass, DimSysGType> kTypesOfClasses[] = {
    {EntityClass::kPlane, DimSysGTypePlane},
    {EntityClass::kCylinder, DimSysGTypeCylinder},
    {EntityClass::kCone, DimSysGTypeCone},
    {EntityClass::kSphere, DimSysGTypeSphere},
    {EntityClass::kTorus, DimSysGTypeTorus},
    {EntityClass::kBSurface, DimSysGTypeSplineSurface},
    {EntityClass::kOffsetSurface, DimSysGTypeParametricSurface},
    {EntityClass::kSweptSurface, DimSysGTypeSweepSurface},
    {EntityClass::kSpunSurface, DimSysGTypeParametricSurface},
    {EntityClass::kBlendSurface, DimSysGTypeParametricSurface},
    {EntityClass::kLine, DimSysGTypeLine},
    {EntityClass::kCircle, DimSysGTypeCircle},
    {EntityClass::kEllipse, DimSysGTypeEllipse},
    {EntityClass::kBCurve, DimSysGTypeSplineCurve},
    {EntityClass::kPoint, DimSysGTypePoint},
    {EntityClass::kConic, DimSysGTypeConic},
    {EntityClass::kOffsetCurve, DimSysGTypeOffsetCurve},
};

// A B-curve is in the list as well, so HasSupportedSurfaceClass is also true for one.
bool IsFreeFormClass(EntityClass entityClass) {
  switch (entityClass) {
    case EntityClass::kBSurface:
    case EntityClass::kOffsetSurface:
    case EntityClass::kSweptSurface:
    case EntityClass::kSpunSurface:
    case EntityClass::kBlendSurface:
    case EntityClass::kBCurve:
      return true;
    default:
      return false;
  }
}

bool IsFrustumClass(EntityClass entityClass) {
  return SLBUtils::IsAnalyticClass(entityClass) || IsFreeFormClass(entityClass);
}

// A face, edge or vertex is judged by the geometry attached to it, and any other tag by itself.
// Say face 40 lies on B-surface 41: if `accepts` takes that class, the outputs are kBSurface and
// 41, not 40; if not, they are kNone and the null tag. Both are written in either case, so no old
// value survives a refusal, and either pointer may be null.
bool FindAcceptedGeometry(Tag entity, bool (*accepts)(EntityClass), EntityClass* entityClass,
                          Tag* geometry) {
  const SLBUtils utils;
  const Tag found = utils.IsFaceEdgeOrVertex(entity) ? utils.GetGeometryTag(entity) : entity;
  const EntityClass foundClass = utils.GetEntityClass(found);
  const bool accepted = accepts(foundClass);
  if (entityClass) *entityClass = accepted ? foundClass : EntityClass::kNone;
  if (geometry) *geometry = accepted ? found : kNullTag;
  return accepted;
}

}  // namespace

bool Geometry::FindConstrainableGeomClassFromEntity(Tag entity, EntityClass* entityClass,
                                                    Tag* geometry) {
  return FindAcceptedGeometry(entity, SLBUtils::IsAnalyticClass, entityClass, geometry);
}

bool Geometry::GetValidFrustumGeomClassFromEntity(Tag entity, EntityClass* entityClass,
                                                  Tag* geometry) {
  return FindAcceptedGeometry(entity, IsFrustumClass, entityClass, geometry);
}

bool Geometry::HasSupportedSurfaceClass(Tag entity) {
  return IsFreeFormClass(SLBUtils().GetGeometricClass(entity));
}

bool Geometry::IsGeneralCurveEntity(Tag entity) {
  const EntityClass curveClass = SLBUtils().GetGeometricClass(entity);
  // The range relies on the order of the EntityClass enumerators. One inserted between kEllipse
  // and kConstantParameterCurve would count as a general curve, while kCurve is tested by itself.
  return curveClass == EntityClass::kCurve || (curveClass >= EntityClass::kEllipse &&
                                               curveClass <= EntityClass::kConstantParameterCurve);
}

bool Geometry::IsAnalyticSurface(Tag entity) {
  return IsAnalyticSurfaceClass(SLBUtils().GetEntityClass(entity));
}

bool Geometry::EntityClassToGType(EntityClass entityClass, DimSysGType& type) {
  for (const auto& [rowClass, rowType] : kTypesOfClasses) {
    if (rowClass != entityClass) continue;
    type = rowType;
    return true;
  }
  // The type is written on failure too. A real point gives the same type, so only the result tells
  // the two apart.
  type = DimSysGTypePoint;
  return false;
}

}  // namespace ZELMOUNIT017
