// The questions that configure, the solver and the update ask of all the pending operations.

#include <algorithm>
#include <optional>

#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "solver/constructions/rigid_group.h"
#include "solver/operations/blend_radius_op.h"
#include "solver/operations/change_operations.h"
#include "solver/operations/edit_value_ops.h"
#include "solver/operations/offset_faces_op.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/pattern_spacing_ops.h"
#include "solver/operations/solver_replace.h"

namespace ZELMOUNIT017 {
namespace {

bool HasEntity(const std::vector<RefDefPair>& pairs, Tag entity) {
  return std::ranges::any_of(pairs, [entity](const RefDefPair& pair) {
    return pair.entity == entity;
  });
}

// The pairs of entities that an offset relation holds apart: those of its loops' edges, or the
// members of its two sides that stand at its value from each other.
std::vector<std::pair<Tag, Tag>> OffsetEntityPairs(const Relation& relation) {
  std::vector<std::pair<Tag, Tag>> pairs;
  if (relation.IsLoopOffsetRelation()) {
    std::vector<Relation::ReferencePair> references;
    relation.GetLoopOffsetReferencePairs(references);
    for (const auto& [first, second] : references) {
      if (first && second) pairs.emplace_back(first->GetEntityTag(), second->GetEntityTag());
    }
    return pairs;
  }
  int count = 0;
  std::vector<RefDefPair> firsts, seconds;
  if (!relation.GetPairsThatSatisfyRelation(count, firsts, seconds)) return pairs;
  for (size_t i = 0; i < firsts.size() && i < seconds.size(); ++i) {
    pairs.emplace_back(firsts[i].entity, seconds[i].entity);
  }
  return pairs;
}

}  // namespace

// ---- Passes ----

void OperationsManager::SetNodesForBetweenStatusCheck(Solver* solver) {
  for (const auto& operation : operations_) operation->SetNodesForBetweenStatusCheck(solver);
}

void OperationsManager::GetBlendData(TagSet& blendFaces, TagSet& nonBlendFaces) const {
  for (const auto& operation : operations_) operation->GetBlendData(blendFaces, nonBlendFaces);
}

void OperationsManager::GetSeedData(Pairs& seeds) const {
  for (const auto& operation : operations_) operation->GetSeedData(seeds);
}

void OperationsManager::GetSeedCPFs(Tags& features) const {
  for (const auto& operation : operations_) operation->GetSeedCPFs(features);
}

void OperationsManager::GetBodies(SolverOperation::BodySet& bodies) const {
  for (const auto& operation : operations_) operation->GetBodies(bodies);
}

void OperationsManager::GetNonBlendFaces(Tags& faces) const {
  for (const auto& operation : operations_) operation->GetNonBlendFaces(faces);
}

void OperationsManager::GetBlendsForRadiusChangeBehaviourControl(Tags& blends) const {
  for (const auto& operation : operations_) {
    operation->GetBlendsForRadiusChangeBehaviourControl(blends);
  }
}

void OperationsManager::GetPlatesChangingRadius(TagSet& plates) const {
  for (const auto& operation : operations_) operation->GetPlatesChangingRadius(plates);
}

void OperationsManager::GetRefDefPairsToFix(Pairs& pairs) const {
  for (const auto& operation : operations_) operation->GetRefDefPairsToFix(pairs);
}

void OperationsManager::GetImpureOperationSeeds(TagSet& seeds) const {
  seeds.clear();
  for (const auto& operation : operations_) operation->GetImpureOperationSeeds(seeds);
}

OperationsManager::PairSet OperationsManager::GetRDPsWithOperationRigidity() const {
  PairSet pairs;
  for (const auto& operation : operations_) operation->GetRDPsWithOperationRigidity(pairs);
  return pairs;
}

bool OperationsManager::AddDesiredMotion(Solver* solver) {
  return std::ranges::all_of(
      operations_, [solver](const auto& operation) { return operation->AddDesiredMotion(solver); });
}

bool OperationsManager::HasRequiredRigidGroups() const {
  return std::ranges::all_of(
      operations_, [](const auto& operation) { return operation->HasRequiredRigidGroups(); });
}

bool OperationsManager::HasDesiredMotionBonds() const {
  return std::ranges::any_of(
      operations_, [](const auto& operation) { return operation->HasDesiredMotionBonds(); });
}

bool OperationsManager::ComputeSelectionSolveStatus(SolveStatus& status) const {
  return std::ranges::any_of(operations_, [&status](const auto& operation) {
    return operation->ComputeSelectionSolveStatus(status);
  });
}

bool OperationsManager::ComputeSolveStatus(Solver* solver, SolveStatus& status,
                                           Object* object) const {
  return std::ranges::any_of(operations_, [&](const auto& operation) {
    return operation->ComputeSolveStatus(solver, status, object);
  });
}

bool OperationsManager::GetReplacementData(Tags& replacedFeatures, Tags& replacedFaces,
                                           Replacements& replacements) const {
  bool answer = true;
  for (const auto& operation : operations_) {
    answer = operation->GetReplacementData(replacedFeatures, replacedFaces, replacements);
    if (!answer) break;
  }
  return answer;
}

Tag OperationsManager::GenerateReplacementSurfaceForFace(Tag face) const {
  for (const auto& operation : operations_) {
    if (const Tag surface = operation->GenerateReplacementSurfaceForFace(face)) return surface;
  }
  return kNullTag;
}

StepFaceType OperationsManager::GetStepFaceType() const {
  for (const auto& operation : operations_) {
    if (const StepFaceType type = operation->GetStepFaceType(); type != StepFaceOff) return type;
  }
  return StepFaceOff;
}

int OperationsManager::GetChangingFaceRefDefPairs(PairSet& pairs) const {
  pairs.clear();
  int count = 0;
  for (const auto& operation : operations_) count += operation->GetChangingFaceRefDefPairs(pairs);
  return count;
}

const OperationsManager::PairSet& OperationsManager::GetAdaptiveLiftPotentialTippingFaces() {
  if (!potentialTippingFacesBuilt_) {
    potentialTippingFacesBuilt_ = true;
    for (const auto& operation : operations_) {
      const PairSet& faces = operation->GetAdaptiveLiftPotentialTippingFaces();
      potentialTippingFaces_.insert(faces.begin(), faces.end());
    }
  }
  return potentialTippingFaces_;
}

void OperationsManager::GetEntitiesToFix(Tags& entities) const {
  for (const auto& operation : operations_) {
    Pairs pairs;
    operation->GetRefDefPairsToFix(pairs);
    for (const RefDefPair& pair : pairs) {
      if (!pair.instance) entities.push_back(pair.entity);
    }
  }
}

void OperationsManager::CalculateDominantPlateSides(ConfigureManagerBase* configure) {
  for (const int index : GetIndices(OperationTypeChangeSheetMetalThickness)) {
    static_cast<OffsetFacesOp*>(GetOperation(index))->CalculateDominantPlateSides(configure);
  }
}

void OperationsManager::CollectBlendRadiusChangeControl(ConfigureManagerBase* configure) {
  for (const auto& operation : operations_) {
    if (operation->GetType() == OperationTypeDragBlendRadius) {
      static_cast<BlendRadiusOp*>(operation.get())->CollectUndersNotToFix(configure);
    }
  }
}

void OperationsManager::AddBlendRadiusSolverData(Solver* solver, Tag face, Tags& unders,
                                                 Tags& undersToFix) {
  for (const auto& operation : operations_) {
    if (operation->GetType() == OperationTypeDragBlendRadius) {
      static_cast<BlendRadiusOp*>(operation.get())
          ->AddBlendToSolver(solver, face, unders, undersToFix);
    }
  }
}

void OperationsManager::GetReplaceSurfaceInputParameters(TagSet& all, TagSet& own) const {
  const auto* replace = static_cast<const SolverReplace*>(GetOperation(OperationTypeReplace));
  if (!replace) return;
  all = replace->GetSurfacesOfAllInputParameters();
  own = replace->GetSurfaceInputParameters();
}

bool OperationsManager::SetExtendedReplacementSurfaceData(Tag oldSurface, Tag newSurface) {
  auto* replace = static_cast<SolverReplace*>(GetOperation(OperationTypeReplace));
  return replace && replace->SetExtendedReplacementSurfaceData(oldSurface, newSurface);
}

// ---- What is edited ----

void OperationsManager::GetOperationNeutralFactorConnectors(
    std::vector<std::pair<Tag, double>>& factors) const {
  for (const auto& operation : operations_) {
    if (operation->GetType() != OperationTypeChangeConnectorNeutralFactor) continue;
    const auto& own =
        static_cast<const SolverChangeConnectorNeutralFactor*>(operation.get())
            ->GetConnectorFactors();
    factors.insert(factors.end(), own.begin(), own.end());
  }
}

void OperationsManager::CollectEditCornersData(std::set<Corner*>& corners) const {
  for (const auto& operation : operations_) {
    if (operation->GetType() != OperationTypeEditCorners) continue;
    const auto& own = static_cast<const SolverEditCorners*>(operation.get())->GetCorners();
    corners.insert(own.begin(), own.end());
  }
}

int OperationsManager::GetEvaluateRelationsAndEquivalenceClasses(
    TaggedSet<Relation>& relations, TaggedSet<EquivalenceClass>& classes) const {
  relations.clear();
  classes.clear();
  for (const SolverEvaluate* evaluate : GetEvaluates()) {
    for (Relation* relation : evaluate->GetOperationRelations()) {
      if (relation) relations.insert(relation);
    }
    if (evaluate->GetEquivalenceClass()) classes.insert(evaluate->GetEquivalenceClass());
  }
  return static_cast<int>(relations.size() + classes.size());
}

bool OperationsManager::IsEvaluateRelationSeed(Tag entity) const {
  Pairs seeds;
  AddEvaluateRelationSeeds(seeds);
  return HasEntity(seeds, entity);
}

void OperationsManager::AddEvaluateRelationSeeds(Pairs& pairs) const {
  for (const SolverEvaluate* evaluate : GetEvaluates()) evaluate->GetRelationSeedData(pairs);
}

namespace {

int SeedsOfType(const std::vector<std::unique_ptr<SolverOperation>>& operations,
                OperationType type, std::vector<RefDefPair>& pairs) {
  pairs.clear();
  for (const auto& operation : operations) {
    if (operation->GetType() == type) operation->GetSeedData(pairs);
  }
  return static_cast<int>(pairs.size());
}

}  // namespace

int OperationsManager::GetOffsetFacesSeeds(Pairs& pairs) const {
  return SeedsOfType(operations_, OperationTypeDragOffsetFaces, pairs);
}

int OperationsManager::GetShellThicknessSeeds(Pairs& pairs) const {
  return SeedsOfType(operations_, OperationTypeDragShellThickness, pairs);
}

int OperationsManager::GetDragScaleValueSeeds(PairSet& seeds) {
  Pairs pairs;
  SeedsOfType(operations_, OperationTypeDragScaleValue, pairs);
  dragScaleSeeds_ = PairSet(pairs.begin(), pairs.end());
  seeds = dragScaleSeeds_;
  return static_cast<int>(seeds.size());
}

bool OperationsManager::IsDragScaleValueSeed(Tag entity) const {
  return std::ranges::any_of(dragScaleSeeds_,
                             [entity](const RefDefPair& seed) { return seed.entity == entity; });
}

bool OperationsManager::IsEntityBeingEditedAsBlend(Tag entity) const {
  return std::ranges::any_of(operations_, [entity](const auto& operation) {
    return operation->GetType() == OperationTypeDragBlendRadius &&
           operation->IsEntityBeingEditedAsBlend(entity);
  });
}

bool OperationsManager::IsEntityBeingEditedAsChamfer(Tag entity) const {
  if (GetFirstOperationType() != OperationTypeEditChamfers) return false;
  Pairs seeds;
  GetSeedData(seeds);
  return HasEntity(seeds, entity);
}

bool OperationsManager::IsFacePatternSpacingBeingEdited(Pattern* pattern) const {
  if (!pattern) return false;
  const std::vector<Pattern*> children = pattern->GetChildPatterns();
  if (children.empty()) return GetSpacingOperationFor(pattern) != nullptr;
  for (const Pattern* child : children) {
    for (const auto& occurrence : child->GetOccurrences()) {
      if (occurrence.empty()) continue;
      const Object* object = occurrence.front();
      if (object && dynamic_cast<SolverEditPatternSpacing*>(
                        GetOperationByZELMOTag(object->GetTag()))) {
        return true;
      }
    }
  }
  return false;
}

bool OperationsManager::IsInChangedOffsetRelation(Tag entity) const {
  return HasRelationToChange(entity, RelationTypeOffset);
}

bool OperationsManager::IsEntityInRelationToChange(Tag entity) const {
  return HasRelationToChange(entity, std::nullopt);
}

bool OperationsManager::HasRelationToChange(Tag entity, std::optional<RelationType> type) const {
  const TaggedSet<Relation> changing = GetRelationsToChange();
  if (changing.empty() || !GetFirstOperation()) return false;
  Interaction* interaction = GetFirstOperation()->GetInteraction();
  const Reference* reference = interaction ? interaction->FindInReferenceMap(entity) : nullptr;
  if (!reference) return false;
  std::vector<Relation*> relations;
  reference->GetRelations(relations);
  const EquivalenceClass* equivalenceClass = reference->GetEquivalenceClass();
  if (equivalenceClass && equivalenceClass->GetHeadReference()) {
    equivalenceClass->GetHeadReference()->GetRelations(relations);
  }
  return std::ranges::any_of(relations, [&changing, type](Relation* relation) {
    return (!type || relation->GetType() == *type) && changing.contains(relation);
  });
}

bool OperationsManager::IsBlendOffsetFromBlend(Tag entity) const {
  for (const SolverEvaluate* evaluate : GetEvaluates()) {
    Interaction* interaction = evaluate->GetInteraction();
    if (!interaction->EntityIsBlend(entity)) return false;
    for (const Relation* relation : evaluate->GetOperationRelations()) {
      if (!relation || relation->GetType() != RelationTypeOffset) continue;
      for (const auto& [first, second] : OffsetEntityPairs(*relation)) {
        const Tag other = first == entity ? second : second == entity ? first : kNullTag;
        if (other != kNullTag && interaction->EntityIsBlend(other)) return true;
      }
    }
  }
  return false;
}

bool OperationsManager::HasDirectDrag() const {
  return HasOperationOfType(OperationTypeDragLinear) ||
         HasOperationOfType(OperationTypeDragPlanar) ||
         HasOperationOfType(OperationTypeDragRotate);
}

bool OperationsManager::LeftEverySelectionUnmoved() const {
  return !operations_.empty() && std::ranges::all_of(operations_, [](const auto& operation) {
    return operation->LeftSelectionUnmoved();
  });
}

bool OperationsManager::HasChangeAndEvaluate() const {
  return HasOperationOfType(OperationTypeChangeAndEvaluate);
}

bool OperationsManager::HasBlendRadiusEdit() const {
  return std::ranges::any_of(operations_,
                             [](const auto& operation) { return operation->EditsBlendRadii(); });
}

bool OperationsManager::IsInvalid() const {
  return std::ranges::any_of(operations_,
                             [](const auto& operation) { return operation->IsInvalid(); });
}

int OperationsManager::GetOperationRigidGroupPairs(Pairs& pairs) const {
  pairs.clear();
  for (const auto& operation : operations_) {
    if (RigidGroup* group = operation->GetRigidGroup()) group->AppendRefDefPairs(pairs);
  }
  return static_cast<int>(pairs.size());
}

// Only a conic-rho drag names pairs of its own: the conics it changes, without instance.
void OperationsManager::GetOperationRefDefPairs(PairSet& pairs) const {
  pairs.clear();
  for (const auto& operation : operations_) {
    if (operation->GetType() != OperationTypeDragConicRho) continue;
    Pairs seeds;
    operation->GetSeedData(seeds);
    for (const RefDefPair& seed : seeds) pairs.insert({seed.entity, nullptr});
  }
}

OperationsManager::PairSet OperationsManager::GetRigidGroupRefDefPairs() const {
  Pairs pairs;
  GetOperationRigidGroupPairs(pairs);
  return PairSet(pairs.begin(), pairs.end());
}

int OperationsManager::GetSolverEvaluateMultipleRigidGroupRDPArray(
    std::vector<Pairs>& groups) const {
  groups.clear();
  int count = 0;
  for (const auto& operation : operations_) {
    for (RigidGroup* group : operation->GetMultipleRigidGroups()) {
      count += group->AppendRefDefPairs(groups.emplace_back());
    }
  }
  return count;
}

bool OperationsManager::IsInOperationRigidGroup(Tag entity) const {
  return std::ranges::any_of(operations_, [entity](const auto& operation) {
    const RigidGroup* group = operation->GetRigidGroup();
    return group && group->GetBodyLevelSetForEnt(entity);
  });
}

bool OperationsManager::AreInSameOperationRigidSet(Tag first, Tag second) const {
  return std::ranges::any_of(operations_, [first, second](const auto& operation) {
    const RigidGroup* group = operation->GetRigidGroup();
    const Set* set = group ? group->GetBodyLevelSetForEnt(first) : nullptr;
    return set && set == group->GetBodyLevelSetForEnt(second);
  });
}

bool OperationsManager::GetSheetMetalThicknessOfBody(const ZELMOBody& body, double& value) const {
  bool found = false;
  for (const auto& operation : operations_) {
    if (operation->GetType() != OperationTypeChangeSheetMetalThickness) continue;
    SolverOperation::BodySet bodies;
    operation->GetBodies(bodies);
    if (bodies.contains(body)) found = operation->GetNewValue(value) == ResultTypeOk || found;
  }
  return found;
}

}  // namespace ZELMOUNIT017
