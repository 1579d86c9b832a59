// Entering references into the body stars: a reference whose part has a star goes there, any other
// reference is a node of its own.

#include "foundation/assertion.h"
#include "model/parts/zelmo_part.h"
#include "model/references/reference_base.h"
#include "solver/constructions/body_star.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"

namespace ZELMOUNIT017 {

bool Solver::AddToBodyStarMap(const RefDefPair& pair, ReferenceBehaviour behaviour,
                              GeometrySubtype subtype) {
  Geometry* node = GetOrMakeGeometry(pair, true, false);
  if (!node) return false;
  ZELMOPart part(interaction_, pair.entity);
  BodyStar* star = GetBodyStar(&part);
  if (star && star->AddReference(pair, behaviour, subtype)) return true;

  node->AddToGaltor();
  if (subtype == GeometrySubtype::kWhole) return true;
  std::vector<GeometryBase*> geometries;
  return GetOrMakeConstructionGeometry(subtype, pair, geometries);
}

bool Solver::AddToBodyStarMap(ReferenceBase* reference, GeometrySubtype subtype) {
  GeometryBase* node = GetOrMakeGeometry(reference);
  if (!node) return false;
  if (reference->IsFEVGReference()) {
    return AddToBodyStarMap({reference->GetEntityTag(), reference->GetInstance()},
                            reference->GetBehaviour(), subtype);
  }
  ZELMO_ASSERT(false);
  return node->AddToGaltor();
}

}  // namespace ZELMOUNIT017
