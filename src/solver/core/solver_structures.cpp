// Small fixed pieces of construction: the row plane of general-corner connectors, the line of a
// bend end-cap edge, the mirror constructions, the star of a pattern, the copies of a pattern's
// directions and the geometry of a bare entity.

#include <memory>
#include <vector>

#include "foundation/line_plane_geometry.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/pattern.h"
#include "model/structures/rectangular_pattern.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "solver/constructions/entity_pattern_star.h"
#include "solver/constructions/solver_mirror.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {

namespace {

// Makes the bond and offers it to the solver; a bond that cannot be made is passed over.
void AddBond(Solver& solver, DimSysDType type, const Bond::Geometries& geometries) {
  if (TypedBond* bond = TypedBond::Create(solver.GetDimSys(), type, geometries, 0.0)) {
    bond->AddToGaltor();
  }
}

std::vector<Reference*> DirectionReferences(Pattern* pattern) {
  if (auto* rectangular = dynamic_cast<RectangularPattern*>(pattern)) {
    return {rectangular->GetXDirectionReference(), rectangular->GetYDirectionReference()};
  }
  if (auto* circular = dynamic_cast<CircularPattern*>(pattern)) {
    return {circular->GetAxisReference()};
  }
  return {};
}

}  // namespace

void Solver::AddGeneralCornerRowConnectors(int rowPlaneRequest,
                                           const std::pair<Tag, Tag>& connectors) {
  Connector* a = FindConnector(connectors.first);
  Connector* b = FindConnector(connectors.second);
  if (!a || !b || !a->GetAxis() || !b->GetAxis()) return;
  if (rowPlaneRequest >= 0) {
    Vec position;
    Dir directionA;
    Dir directionB;
    a->GetAxis()->GetLocation(position, /*inModelSpace=*/true);
    a->GetAxis()->GetDirection(directionA, /*inModelSpace=*/true);
    b->GetAxis()->GetDirection(directionB, /*inModelSpace=*/true);
    GPlane* plane = GPlane::Create(GetDimSys(), position, Dir::Cross(directionA, directionB));
    generalCornerRowPlanes_.insert_or_assign(connectors, plane);
    if (plane) {
      plane->AddToGaltor();
      AddBond(*this, DimSysDTypeCoincident, {a->GetAxis(), plane});
      AddBond(*this, DimSysDTypeCoincident, {b->GetAxis(), plane});
    }
  }
  AddBond(*this, DimSysDTypeEqualRadius,
          {a->GetOuterCylinderGeometry(), b->GetOuterCylinderGeometry()});
}

// The line where the planes of the first two references meet, tied to every reference. Planes
// that do not meet give no line, rather than one with no direction that nothing could lie on.
void Solver::AddBendEndCapIntersectionLine(const std::vector<Reference*>& references, Tag edge) {
  if (bendEndCapLines_.contains(edge) || references.size() < 2) return;
  SLBUtils standalone;
  const SLBUtils& utils = interaction_ ? interaction_->GetSLBUtils() : standalone;
  Vec positions[2];
  Dir normals[2];
  for (int i = 0; i < 2; ++i) {
    utils.GetGeometryData(references[i]->GetEntityTag(),
                          {.position = &positions[i], .direction = &normals[i]});
  }
  Vec point;
  Dir direction;
  if (!IntersectPlanes(positions[0], normals[0], positions[1], normals[1], &point, &direction)) {
    return;
  }
  GLine* line = GLine::Create(GetDimSys(), point, direction);
  if (!line) return;
  line->AddToGaltor();
  bendEndCapLines_[edge] = line;
  for (Reference* reference : references) {
    GeometryBase* geometry = GetOrMakeGeometry(reference);
    if (!geometry) continue;
    geometry->AddToGaltor();
    AddBond(*this, DimSysDTypeCoincident, {geometry, line});
  }
}

void Solver::AddMirrorRigidGroupsAndSymmetries(
    const std::vector<MirrorSymmetryPairData>* symmetryPairs,
    const std::vector<MirrorRigidSymmetryPairData>* rigidSymmetryPairs,
    const std::vector<MirrorRigidGroupData>* rigidGroups) {
  if (symmetryPairs) {
    for (const MirrorSymmetryPairData& entry : *symmetryPairs) {
      if (auto* made = SolverMirrorSymmetryPair::Create(this, entry)) {
        mirrorSymmetryPairs_.emplace_back(made);
      }
    }
  }
  if (rigidSymmetryPairs) {
    for (const MirrorRigidSymmetryPairData& entry : *rigidSymmetryPairs) {
      if (auto* made = SolverMirrorRigidSymmetryPair::Create(this, entry)) {
        mirrorRigidSymmetryPairs_.emplace_back(made);
      }
    }
  }
  if (rigidGroups) {
    for (const MirrorRigidGroupData& entry : *rigidGroups) {
      if (auto* made = SolverMirrorRigidGroup::Create(this, entry)) {
        mirrorRigidGroups_.emplace_back(made);
      }
    }
  }
}

// While configure algorithm 2 or a propagation runs, a pattern that can be solved sparsely gets a
// sparse star, which places only the positions that configure asks for.
EntityPatternStarBase* Solver::MakeEntityPatternStar(Pattern* pattern,
                                                     const PatternEditActions* actions,
                                                     Pattern* parent) {
  std::unique_ptr<EntityPatternStarBase> star;
  if (interaction_ && interaction_->IsC2ConfigureOrPropagateInProgress() &&
      interaction_->IsStructureSupportedForSparseSolving(pattern)) {
    star = std::make_unique<SparseEntityPatternStar>(this, pattern, actions);
  } else {
    star = std::make_unique<EntityPatternStar>(this, pattern, actions, parent);
  }
  EntityPatternStarBase* made = star.get();
  patternStars_.insert_or_assign(pattern, std::move(star));
  return made;
}

// Each direction of the pattern gets a copy in the set, kept parallel to the original, so that
// the set turns only as the directions allow.
void Solver::AddPatternDirectionCopies(Pattern* pattern, Set* set) {
  for (Reference* reference : DirectionReferences(pattern)) {
    GeometryBase* geometry = reference ? GetOrMakeGeometry(reference) : nullptr;
    GeometryBase* copy = nullptr;
    if (!geometry || !ConstructGeometryCopy(geometry, copy, nullptr) || !copy) continue;
    Set* previous = copy->GetSet();
    set->AddGeometry(copy);
    if (previous && previous != set) UnionSets(set, previous);
    AddBond(*this, DimSysDTypeParallel, {geometry, copy});
  }
}

bool Solver::AddGeometryOfEntity(Tag entity) {
  Geometry* geometry = GetOrMakeGeometry({entity, nullptr}, /*addOffsetConstruction=*/true,
                                         /*acceptAnyClass=*/false);
  if (geometry) geometry->AddToGaltor();
  return geometry != nullptr;
}

}  // namespace ZELMOUNIT017
