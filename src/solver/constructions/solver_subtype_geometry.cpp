// The solver's record of subtype construction geometry: each component of an entity is made once
// per solve, and later requests find what was made.

#include <memory>

#include "model/references/reference_base.h"
#include "solver/constructions/geometry_subtype_construction.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"

namespace ZELMOUNIT017 {
namespace {

// Centre and axis: circle, cylinder, sphere, torus, cone and ellipse. Plane: circle and torus.
bool HasConstruction(DimSysGType type, GeometrySubtype subtype) {
  constexpr unsigned kRoundTypes = 0x3834;
  switch (subtype) {
    case GeometrySubtype::kCentre:
    case GeometrySubtype::kAxis:
      return type >= 0 && type <= 13 && ((kRoundTypes >> type) & 1u) != 0;
    case GeometrySubtype::kPlane:
      return type == DimSysGTypeCircle || type == DimSysGTypeTorus;
    default:
      return false;
  }
}

}  // namespace

GeometryBase* Solver::GetConstructionGeometry(const RefDefPair& pair,
                                              GeometrySubtype subtype) const {
  return FindConstructionGeometry({pair, subtype});
}

GeometryBase* Solver::FindConstructionGeometry(const ConstructionKey& key) const {
  const auto found = constructionGeometryBySubtype_.find(key);
  return found == constructionGeometryBySubtype_.end() || found->second.empty()
             ? nullptr
             : found->second.front();
}

// A loop or a class has no construction geometry of its own, whatever pair it answers.
GeometryBase* Solver::FindConstructionGeometryForReference(ReferenceBase* reference,
                                                           GeometrySubtype subtype) const {
  if (!reference || reference->IsLoopReference() || reference->IsEquivalenceClassReference()) {
    return nullptr;
  }
  return FindConstructionGeometry({reference->GetRefDefPair(), subtype});
}

GeometryBase* Solver::GetConstructionGeometryForReference(
    const std::pair<ReferenceBase*, GeometrySubtype>& reference) {
  if (!reference.first || reference.first->IsLoopReference()) return nullptr;
  return GetConstructionGeometry(reference.first->GetRefDefPair(), reference.second);
}

GeometryBase* Solver::GetOrMakeSubtypeConstruction(const RefDefPair& pair,
                                                   GeometrySubtype subtype) {
  Geometry* node = GetOrMakeGeometry(pair, /*addOffsetConstruction=*/true,
                                     /*acceptAnyClass=*/false);
  if (!node) return nullptr;
  node->AddToGaltor();
  const ConstructionKey key{pair, subtype};
  const auto recorded = constructionGeometryBySubtype_.find(key);
  if (recorded != constructionGeometryBySubtype_.end()) {
    for (GeometryBase* geometry : recorded->second) geometry->AddToGaltor();
    return recorded->second.empty() ? nullptr : recorded->second.front();
  }
  std::vector<GeometryBase*> made;
  if (!MakeConstructionGeometryBasedonGeometrySubtype(node, subtype, made) || made.empty()) {
    return nullptr;
  }
  std::vector<GeometryBase*>& list = constructionGeometryBySubtype_[key];
  list.insert(list.end(), made.begin(), made.end());
  return made.front();
}

bool Solver::GetOrMakeConstructionGeometry(GeometrySubtype subtype, const RefDefPair& pair,
                                           std::vector<GeometryBase*>& geometries) {
  const bool made = GetOrMakeSubtypeConstruction(pair, subtype) != nullptr;
  const auto recorded = constructionGeometryBySubtype_.find({pair, subtype});
  if (recorded == constructionGeometryBySubtype_.end()) return made;
  geometries.insert(geometries.end(), recorded->second.begin(), recorded->second.end());
  // A key recorded without geometry still counts as found.
  return made || recorded->second.empty();
}

bool Solver::MakeConstructionGeometryBasedonGeometrySubtype(GeometryBase* geometry,
                                                            GeometrySubtype subtype,
                                                            std::vector<GeometryBase*>& made) {
  DimSysGType type = DimSysGTypeSet;
  if (!geometry->GetGType(type) || !HasConstruction(type, subtype)) return true;
  GeometrySubtypeConstruction* construction =
      GeometrySubtypeConstruction::Create(this, geometry, subtype);
  if (!construction) return false;
  subtypeConstructions_.emplace_back(construction);
  made.push_back(construction->GetMainGeometry());
  const auto& others = construction->GetOtherGeometries();
  made.insert(made.end(), others.begin(), others.end());
  return true;
}

GeometryBase* Solver::TestFindConstructionGeometry(GeometryBase* geometry,
                                                   GeometrySubtype subtype) const {
  for (const auto& construction : subtypeConstructions_) {
    if (construction->GetBaseGeometry() == geometry && construction->GetSubtype() == subtype) {
      return construction->GetMainGeometry();
    }
  }
  return nullptr;
}

}  // namespace ZELMOUNIT017
