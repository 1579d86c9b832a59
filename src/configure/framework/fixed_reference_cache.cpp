// Fixed references of one configure. A pair is fixed because configure said so, or because the
// first fixed relation of the cache's subtype on its reference, or on a pair fixed together with
// it, holds and is not relaxed. Answers are remembered for whole groups, so that one question
// settles every pair that is fixed together.

#include "configure/framework/fixed_reference_cache.h"

#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "model/equivalence/found_data.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/core/solver.h"

namespace ZELMOUNIT017 {

void FixedReferenceCache::AddFixedByConfigure(const RefDefPair& pair) {
  if (!byConfigure_.insert(pair).second) return;
  if (!manager_) return;
  RefDefPairs group;
  RefDefPairs supporting;
  RefDefPairs dependent;
  manager_->CollectFixedClosure(pair, group, supporting, dependent, subtype_, true);
  byConfigure_.insert(group.begin(), group.end());
  byConfigure_.insert(dependent.begin(), dependent.end());
}

bool FixedReferenceCache::IsFixed(const RefDefPair& pair) {
  if (IsFixedByConfigure(pair)) return true;
  auto known = answers_.find(pair);
  if (known != answers_.end()) return known->second;
  return ComputeIsFixed(pair);
}

bool FixedReferenceCache::IsFixed(const Reference* reference) {
  return reference && IsFixed(reference->GetRefDefPair());
}

void FixedReferenceCache::GetEntitiesInFixedCache(std::set<Tag>& entities) const {
  for (const RefDefPair& pair : byConfigure_) entities.insert(pair.entity);
  for (const RefDefPair& pair : fixed_) entities.insert(pair.entity);
}

void FixedReferenceCache::GetFixedRefDefPairs(
    std::set<RefDefPair, RefDefPairLessThan>& pairs) const {
  pairs.insert(byConfigure_.begin(), byConfigure_.end());
  pairs.insert(fixed_.begin(), fixed_.end());
}

bool FixedReferenceCache::ComputeIsFixed(const RefDefPair& pair) {
  RefDefPairs group;
  RefDefPairs supporting;
  RefDefPairs dependent;
  if (manager_) {
    // Under class-based finding the classes of the last find are not followed here.
    const bool withClasses =
        manager_->GetGeometricFindAlgorithm() != GeometricFindAlgorithmEquivalenceClassBased;
    manager_->CollectFixedClosure(pair, group, supporting, dependent, subtype_, withClasses);
  }
  if (group.empty()) group.push_back(pair);

  bool fixed = false;
  for (const RefDefPair& member : group) {
    if ((fixed = HasHoldingFixedRelation(member))) break;
  }
  if (!fixed) {
    for (const RefDefPair& member : supporting) {
      if ((fixed = HasHoldingFixedRelation(member))) break;
    }
  }
  auto remember = [this, fixed](const RefDefPair& member) {
    answers_.emplace(member, fixed);
    if (fixed) fixed_.insert(member);
  };
  for (const RefDefPair& member : group) remember(member);
  if (fixed) {
    for (const RefDefPair& member : dependent) remember(member);
  }
  return fixed;
}

bool FixedReferenceCache::HasHoldingFixedRelation(const RefDefPair& pair) const {
  // An entity that the operations replace is never held by a fixed relation.
  if (manager_ && manager_->IsEntityBeingReplaced(pair.entity)) return false;
  std::vector<Reference*> references;
  interaction_->FindInReferenceMap(pair.entity, pair.instance, references);
  if (references.empty()) return false;
  const Reference* reference = references.front();
  std::vector<Relation*> relations;
  reference->GetRelations(relations);
  for (Relation* relation : relations) {
    if (relation->GetType() != RelationTypeFixed) continue;
    if (FoundDataMember::IsMembershipRelaxed(reference, relation)) continue;
    if (relation->GetRelationSubtype(reference) != subtype_) continue;
    // The first such relation decides, relaxed or not.
    return !(manager_ && manager_->IsRelationRelaxed(relation));
  }
  return false;
}

}  // namespace ZELMOUNIT017
