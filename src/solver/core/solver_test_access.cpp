// Taking back what a trial relation added, whether a node may still be made for an entity, and the
// hooks through which tests reach into the solver.

#include <algorithm>
#include <set>

#include "configure/framework/configure_rule.h"
#include "model/parts/profile.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/operations/replacement_lookup.h"
#include "solver/rules/solver_rule.h"

namespace ZELMOUNIT017 {

namespace {

// Appends what is not listed yet, in order.
template <typename T>
void AppendOnce(std::vector<T*>& list, std::set<T*>& seen, T* item) {
  // The set answers whether an item was seen and the list keeps the order of first arrival, so
  // later removal runs in a fixed order. Null items are dropped.
  if (item && seen.insert(item).second) list.push_back(item);
}

}  // namespace

// Works in two phases: it first gathers nodes and dimensions and clears the solver's tables, then
// takes everything out of Galtor. The dimensions of a node are asked from the graph, so nothing
// may be removed while gathering still goes on.
void Solver::RemoveTemporaryGeometries(
    const std::vector<RefDefPair>& madePairs, const std::vector<ConstructionKey>& madeKeys,
    const std::map<RefDefPair, GeometryBase*, RefDefPairLessThan>* replacedNodes) {
  DimSys& dimSys = *GetDimSys();
  std::vector<GeometryBase*> nodes;
  std::vector<Node*> dimensions;
  std::set<GeometryBase*> seenNodes;
  std::set<Node*> seenDimensions;
  // Queues a node together with the dimensions that hang on it. False means that the node is null
  // or not in Galtor; nothing is queued then, and for a made pair the table entry stays.
  const auto takeNode = [&](GeometryBase* node) {
    if (!node || !node->DoesGaltorNodeExist()) return false;
    AppendOnce(nodes, seenNodes, node);
    DimSys::Nodes ofNode;
    dimSys.GetDimensionsOfGeometry(node, &ofNode);
    for (Node* dimension : ofNode) AppendOnce(dimensions, seenDimensions, dimension);
    return true;
  };

  for (const RefDefPair& pair : madePairs) {
    std::vector<Bond*> profileBonds;
    // Takes the entity's bonds out of the profile tables, so that these hold no pointer to a bond
    // removed below.
    RemoveProfileEntityConstraint(pair.entity, profileBonds);
    for (Bond* bond : profileBonds) AppendOnce(dimensions, seenDimensions, static_cast<Node*>(bond));
    const auto at = geometries_.find(pair);
    if (at != geometries_.end() && takeNode(at->second)) geometries_.erase(at);
  }
  for (const ConstructionKey& key : madeKeys) {
    const auto at = constructionGeometryBySubtype_.find(key);
    if (at == constructionGeometryBySubtype_.end()) continue;
    for (GeometryBase* geometry : at->second) takeNode(geometry);
    constructionGeometryBySubtype_.erase(at);
  }
  if (replacedNodes) {
    for (const auto& [pair, former] : *replacedNodes) {
      // The index operator makes an empty entry if the pair was erased above, so the former node
      // goes back in either case. A node still filed there is queued for removal before it is
      // overwritten.
      Geometry*& current = geometries_[pair];
      if (current) AppendOnce(nodes, seenNodes, static_cast<GeometryBase*>(current));
      current = static_cast<Geometry*>(former);
    }
  }

  // Dimensions go before the nodes they refer to, and a node leaves its set before it leaves
  // Galtor.
  for (Node* dimension : dimensions) dimension->RemoveFromGaltor();
  for (GeometryBase* node : nodes) {
    if (Set* set = node->GetSet()) set->RemoveGeometry(node);
    node->RemoveFromGaltor();
  }
}

// In a temporary solver the answer is no and existing is left unwritten. Otherwise existing
// receives the filed node, or null, before the later tests, so a caller can get null there and
// still be refused.
bool Solver::CanMakeNewGeometry(const RefDefPair& pair, Geometry** existing) const {
  if (IsTemporarySolver()) return false;
  const auto at = geometries_.find(pair);
  Geometry* geometry = at == geometries_.end() ? nullptr : at->second;
  if (existing) *existing = geometry;
  if (geometry) return false;
  if (rigidGroupsByPair_.contains(pair)) return false;
  if (FindOffsetConstruction(pair.entity)) return false;
  return !replacementLookup_ || !replacementLookup_->IsBeingReplaced(pair.entity);
}

// Only the solver's own records are changed here. The bonds are appended to the caller's list,
// still in Galtor, and taking them out is left to the caller.
void Solver::RemoveProfileEntityConstraint(Tag entity, std::vector<Bond*>& bonds) {
  const auto at = profileEntityBonds_.find(entity);
  if (at == profileEntityBonds_.end()) return;
  // Moved out first, because erasing the entry destroys the vector it holds.
  const std::vector<Bond*> removed = std::move(at->second);
  profileEntityBonds_.erase(at);
  Profile* profile = nullptr;
  if (interaction_ && interaction_->IsProfileEntity(entity, &profile) && profile) {
    if (const auto profileBonds = profileBonds_.find(profile); profileBonds != profileBonds_.end()) {
      std::erase_if(profileBonds->second, [&](const Bond* bond) {
        return std::find(removed.begin(), removed.end(), bond) != removed.end();
      });
    }
    if (const auto processed = processedProfileEntities_.find(profile);
        processed != processedProfileEntities_.end()) {
      // Without its processed mark the entity no longer counts as handled for this profile.
      processed->second.erase(entity);
    }
  }
  bonds.insert(bonds.end(), removed.begin(), removed.end());
}

// ---- Test hooks

Bond* Solver::TestCreateHardRule(RuleData& rule, double priority) {
  SolverRule* solverRule = FindSolverRule(rule);
  if (!solverRule) {
    solverRule = SolverRule::Create(this, rule, priority);
    if (!solverRule) return nullptr;
    rules_.emplace(rule, solverRule);
    ownedRules_.emplace_back(solverRule);
  }
  return solverRule->GetHardRuleBond();
}

RuleNode* Solver::TestCreateRuleNode(RuleData& rule, double priority) {
  // A rule that exists without a node does not count here; a new one is made and takes over its
  // entry in the table.
  if (SolverRule* existing = FindSolverRule(rule); existing && existing->GetRuleNode()) {
    return existing->GetRuleNode();
  }
  SolverRule* solverRule = SolverRule::Create(this, rule, priority);
  if (!solverRule) return nullptr;
  rules_.insert_or_assign(rule, solverRule);
  ownedRules_.emplace_back(solverRule);
  return solverRule->GetRuleNode();
}

void Solver::TestGetRuleNodes(std::vector<RuleNode*>& nodes) const {
  for (const auto& [data, rule] : rules_) {
    if (rule && rule->GetRuleNode()) nodes.push_back(rule->GetRuleNode());
  }
}

void Solver::TestSetCurrentAddSupportsGNode(GNode* node) {
  GetDimSys()->SetCurrentSupportsGeometry(node);
}

void Solver::TestSetQZHConfigureActive(bool active) { GetDimSys()->TestSetConfigureActive(active); }

}  // namespace ZELMOUNIT017
