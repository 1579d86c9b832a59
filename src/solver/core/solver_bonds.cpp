// Single bonds, fixed entities and loops into the graph; the checks whether an addition would
// touch geometry whose supports the solver's configure has already asked for; and the lists of
// what the dimension system holds.

#include <vector>

#include "model/relations/relation.h"
#include "solver/core/solver.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/loop_nodes.h"
#include "solver/graph/rule_node.h"

namespace ZELMOUNIT017 {

namespace {

// The nodes of one list of the dimension system that are of type T, in its order.
template <typename T>
std::vector<T*> NodesOfType(const DimSys::Nodes& nodes) {
  std::vector<T*> typed;
  typed.reserve(nodes.size());
  for (Node* node : nodes) {
    if (auto* cast = dynamic_cast<T*>(node)) typed.push_back(cast);
  }
  return typed;
}

}  // namespace

bool Solver::AddBondToGLR(Bond* bond) { return bond && bond->AddToGaltor(); }

void Solver::AddEntitiesToSet(const std::vector<Tag>& entities) {
  entitiesToFix_.insert(entities.begin(), entities.end());
}

void Solver::AddEqualDistanceValue(Relation* relation, EqualDistanceValue* value) {
  equalDistanceValues_.insert_or_assign(relation, value);
}

bool Solver::GetEDVFromRelation(Relation* relation, EqualDistanceValue** value) const {
  const auto found = equalDistanceValues_.find(relation);
  if (found == equalDistanceValues_.end()) return false;
  if (value) *value = found->second;
  return true;
}

void Solver::TestAddFixedEntity(Tag entity) {
  Geometry* geometry = GetOrMakeGeometry({entity, nullptr}, /*addOffsetConstruction=*/true,
                                         /*acceptAnyClass=*/false);
  if (!geometry) return;
  geometry->AddToGaltor();
  geometry->Fix(true);
}

// The only operation here that records a failure: a loop node that the solver refuses.
bool Solver::AddLoop(Loop* loop) {
  LoopNode* node = GetOrMakeLoopNode(loop);
  if (!node) return false;
  if (node->AddToGaltor()) return true;
  solverResult_ = ResultTypeNotSupported;
  return false;
}

bool Solver::AttachEquivalentEntity(Tag entity, Geometry* geometry) {
  geometry->AddEquivalentEntityTag(entity);
  geometries_.insert_or_assign(RefDefPair{entity, nullptr}, geometry);
  return true;
}

// Only bonds between exactly two geometries can be the one asked for: the first bond of the kind
// that joins more, or fewer, ends the search.
bool Solver::AlreadyHasBond(GeometryBase* a, GeometryBase* b, DimSysDType kind) const {
  DimSys::Nodes dimensions;
  if (dimSys_->GetDimensionsOfGeometry(a, &dimensions) == 0) return false;
  for (Node* node : dimensions) {
    const auto* bond = dynamic_cast<const Bond*>(node);
    DimSysDType type;
    if (!bond || !bond->GetDType(type) || type != kind) continue;
    const Bond::Geometries& ends = bond->GetGeoms();
    if (ends.size() != 2) return false;
    if (ends[0] == b || ends[1] == b) return true;
  }
  return false;
}

bool Solver::AddingBondBreaksAddSupports(Bond* bond, std::vector<GeometryBase*>* processed) const {
  Bond::Geometries found;
  const bool breaks = bond->GeomsHaveBeenProcessedForAddSupports(found);
  if (breaks && processed) processed->insert(processed->end(), found.begin(), found.end());
  return breaks;
}

bool Solver::AddingRelationshipBreaksAddSupports(const ZOBRelationship& relationship,
                                                 std::vector<GeometryBase*>* processed) const {
  bool breaks = false;
  for (GeometryBase* geometry : relationship.geometries) {
    if (!geometry || !geometry->HasSupportsProcessed()) continue;
    breaks = true;
    if (processed) processed->push_back(geometry);
  }
  return breaks;
}

bool Solver::AddingRelationshipBreaksAddSupports(const std::vector<ZOBRelationship>& relationships,
                                                 std::vector<GeometryBase*>* processed) const {
  for (const ZOBRelationship& relationship : relationships) {
    if (AddingRelationshipBreaksAddSupports(relationship, processed)) return true;
  }
  return false;
}

std::vector<Bond*> Solver::GetBondsFromGLR() const {
  DimSys::Nodes dimensions;
  DimSys::Nodes transforms;
  dimSys_->ListDNodes(&dimensions);
  dimSys_->ListRNodes(&transforms);
  std::vector<Bond*> bonds = NodesOfType<Bond>(dimensions);
  const std::vector<Bond*> more = NodesOfType<Bond>(transforms);
  bonds.insert(bonds.end(), more.begin(), more.end());
  return bonds;
}

std::vector<GNode*> Solver::GetGNodesFromGLR() const {
  DimSys::Nodes nodes;
  dimSys_->ListGNodes(&nodes);
  return NodesOfType<GNode>(nodes);
}

std::vector<GNode*> Solver::GetPassiveGNodesFromGLR() const {
  DimSys::Nodes nodes;
  dimSys_->ListPassiveGNodes(&nodes);
  return NodesOfType<GNode>(nodes);
}

std::vector<RuleNode*> Solver::GetRulesFromGLR() const {
  DimSys::Nodes nodes;
  dimSys_->ListRuleNodes(&nodes);
  return NodesOfType<RuleNode>(nodes);
}

}  // namespace ZELMOUNIT017
