// Which kernel entities can become nodes.

#include "kernel/slb_utils.h"
#include "solver/graph/geometry.h"

namespace ZELMOUNIT017 {

bool Geometry::FindConstrainableGeomClassFromEntity(Tag entity, EntityClass* entityClass,
                                                    Tag* geometry) {
  const SLBUtils utils;
  const Tag found = utils.IsFaceEdgeOrVertex(entity) ? utils.GetGeometryTag(entity) : entity;
  const EntityClass foundClass = utils.GetEntityClass(found);
  const bool accepted = SLBUtils::IsAnalyticClass(foundClass);
  if (entityClass) *entityClass = accepted ? foundClass : EntityClass::kNone;
  if (geometry) *geometry = accepted ? found : kNullTag;
  return accepted;
}

bool Geometry::HasSupportedSurfaceClass(Tag entity) {
  switch (SLBUtils().GetGeometricClass(entity)) {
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

}  // namespace ZELMOUNIT017
