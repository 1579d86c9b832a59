// Filing, making and ending the pending operations.

#include "solver/operations/operations_manager.h"

#include <algorithm>

#include "model/equivalence/equivalence_class.h"
#include "model/relations/relation.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/rectangular_pattern.h"
#include "session/interaction.h"
#include "solver/operations/blend_radius_op.h"
#include "solver/operations/change_operations.h"
#include "solver/operations/drag_operations.h"
#include "solver/operations/edit_value_ops.h"
#include "solver/operations/offset_faces_op.h"
#include "solver/operations/pattern_spacing_ops.h"
#include "solver/operations/solver_create_offset.h"
#include "solver/operations/solver_replace.h"
#include "solver/operations/solver_taper.h"

namespace ZELMOUNIT017 {
namespace {

bool HasNoProfiles(const Interaction* interaction) {
  return interaction && interaction->GetProfiles().empty();
}

Tag TagOf(const TaggedEntity* object) { return object ? object->GetTag() : kNullTag; }

}  // namespace

// ---- The store ----

int OperationsData::Add(std::unique_ptr<SolverOperation> operation, Tag tag) {
  if (!operation) return kNoOperation;
  const int index = Count();
  operations_.push_back(std::move(operation));
  FileTag(index, tag);
  return index;
}

void OperationsData::FileTag(int index, Tag tag) {
  if (tag != kNullTag) indexByTag_.emplace(tag, index);
  std::vector<int>& indices = indicesByType_[operations_[index]->GetType()];
  if (std::ranges::find(indices, index) == indices.end()) indices.push_back(index);
}

void OperationsData::Clear() {
  for (const auto& operation : operations_) operation->CleanUp();
  operations_.clear();
  indexByTag_.clear();
  indicesByType_.clear();
}

SolverOperation* OperationsData::GetOperation(int index) const {
  return 0 <= index && index < Count() ? operations_[index].get() : nullptr;
}

SolverOperation* OperationsData::GetOperation(OperationType type) const {
  const auto found = indicesByType_.find(type);
  if (found == indicesByType_.end() || found->second.size() != 1) return nullptr;
  return GetOperation(found->second.front());
}

SolverOperation* OperationsData::GetOperationByZELMOTag(Tag tag) const {
  return GetOperation(GetIndex(tag));
}

int OperationsData::GetIndex(Tag tag) const {
  const auto found = indexByTag_.find(tag);
  return found == indexByTag_.end() ? kNoOperation : found->second;
}

const std::vector<int>& OperationsData::GetIndices(OperationType type) {
  return indicesByType_[type];
}

int OperationsData::GetOperationTypes(std::set<OperationType>& types) const {
  for (const auto& [type, indices] : indicesByType_) {
    if (!indices.empty()) types.insert(type);
  }
  return static_cast<int>(types.size());
}

bool OperationsData::HasOperationOfType(OperationType type) const {
  return std::ranges::any_of(
      operations_, [type](const auto& operation) { return operation->GetType() == type; });
}

std::vector<SolverEvaluate*> OperationsData::GetEvaluates() const {
  std::vector<SolverEvaluate*> evaluates;
  for (const auto& operation : operations_) {
    if (operation->GetType() == OperationTypeEvaluate) {
      evaluates.push_back(static_cast<SolverEvaluate*>(operation.get()));
    }
  }
  return evaluates;
}

bool OperationsData::IsMatchedByEvaluateOperation(const Relation* relation) const {
  return std::ranges::any_of(GetEvaluates(), [relation](const SolverEvaluate* evaluate) {
    return evaluate->HasRelation(relation);
  });
}

bool OperationsData::IsTargetOfEvaluateOperation(const Object* object) const {
  return object && std::ranges::any_of(GetEvaluates(), [object](const SolverEvaluate* evaluate) {
           return static_cast<const Object*>(evaluate->GetRelation()) == object ||
                  static_cast<const Object*>(evaluate->GetEquivalenceClass()) == object;
         });
}

void OperationsData::GetEvaluateOperationTargets(std::vector<Object*>& targets) const {
  for (const SolverEvaluate* evaluate : GetEvaluates()) {
    for (Relation* relation : evaluate->GetOperationRelations()) targets.push_back(relation);
    if (evaluate->GetEquivalenceClass()) targets.push_back(evaluate->GetEquivalenceClass());
  }
  // A whole face pattern edit is a spacing edit too: its pattern is as much a target.
  if (const auto* spacing = dynamic_cast<const SolverEditPatternSpacing*>(GetOperation(0))) {
    targets.push_back(spacing->GetPattern());
  }
}

TaggedSet<Object> OperationsData::GetEvaluateOperationObjects() const {
  TaggedSet<Object> objects;
  for (const SolverEvaluate* evaluate : GetEvaluates()) {
    if (evaluate->GetEquivalenceClass()) objects.insert(evaluate->GetEquivalenceClass());
  }
  return objects;
}

TaggedSet<Relation> OperationsData::GetRelationsAdded() const {
  TaggedSet<Relation> relations;
  for (const SolverEvaluate* evaluate : GetEvaluates()) {
    for (Relation* relation : evaluate->GetOperationRelations()) relations.insert(relation);
  }
  return relations;
}

TaggedSet<Relation> OperationsData::GetRelationsToChange() const {
  TaggedSet<Relation> relations;
  for (const SolverEvaluate* evaluate : GetEvaluates()) {
    for (const auto& [relation, value] : evaluate->GetRelationValues()) {
      if (relation) relations.insert(relation);
    }
  }
  return relations;
}

bool OperationsData::IsSeedOfOperationOfType(OperationType type, Tag entity) const {
  for (const auto& operation : operations_) {
    if (operation->GetType() != type) continue;
    std::vector<RefDefPair> seeds;
    operation->GetSeedData(seeds);
    if (std::ranges::any_of(seeds, [entity](const RefDefPair& seed) {
          return seed.entity == entity;
        })) {
      return true;
    }
  }
  return false;
}

bool OperationsData::IsSeedOfOperationType10(Tag entity) const {
  return IsSeedOfOperationOfType(OperationTypeDragOffsetFaces, entity);
}

bool OperationsData::IsSeedOfOperationType11(Tag entity) const {
  return IsSeedOfOperationOfType(OperationTypeDragShellThickness, entity);
}

// ---- Making operations ----

OperationsManager::~OperationsManager() {
  Clear();
  currentIndex_ = kNoOperation;
}

int OperationsManager::AddCurrent(std::unique_ptr<SolverOperation> operation, Tag tag) {
  const int index = Add(std::move(operation), tag);
  if (index != kNoOperation) currentIndex_ = index;
  return index;
}

int OperationsManager::FindReusable(Tag tag) const {
  return tag == kNullTag ? kNoOperation : GetIndex(tag);
}

int OperationsManager::CreateSolverDragLinear(Interaction* interaction, const Vec& linePoint,
                                              const Vec& direction, const Vec& start) {
  return AddCurrent(
      std::make_unique<SolverDragLinear>(interaction, linePoint, direction, start), kNullTag);
}

int OperationsManager::CreateSolverDragPlanar(Interaction* interaction, const Vec& planePoint,
                                              const Vec& normal, const Vec& start) {
  return AddCurrent(std::make_unique<SolverDragPlanar>(interaction, planePoint, normal, start),
                    kNullTag);
}

int OperationsManager::CreateSolverDragRotate(Interaction* interaction, const Vec& axisPoint,
                                              const Vec& axisDirection) {
  return AddCurrent(std::make_unique<SolverDragRotate>(interaction, axisPoint, axisDirection),
                    kNullTag);
}

int OperationsManager::CreateSolverDragByTransform(Interaction* interaction,
                                                   DragTransformType type, Reference* reference) {
  return AddCurrent(std::make_unique<SolverDragByTransform>(interaction, type, reference),
                    kNullTag);
}

int OperationsManager::CreateSolverPreviewConfigure(Interaction* interaction,
                                                    const RefDefPair& entity) {
  return AddCurrent(std::make_unique<SolverPreviewConfigure>(interaction, entity), kNullTag);
}

int OperationsManager::CreateSolverChangeAndEvaluate(
    Interaction* interaction, const std::vector<EntityChangeDataUnit>& changes) {
  return AddCurrent(std::make_unique<SolverChangeAndEvaluate>(interaction, changes), kNullTag);
}

int OperationsManager::CreateSolverChangeConnectorNeutralFactor(
    Interaction* interaction, const Tags& connectors, const std::vector<double>& factors) {
  return AddCurrent(
      std::make_unique<SolverChangeConnectorNeutralFactor>(interaction, connectors, factors),
      kNullTag);
}

int OperationsManager::CreateSolverDragConicRhoOperation(Interaction* interaction,
                                                         const Tags& faces) {
  return AddCurrent(std::make_unique<ConicRhoOp>(interaction, faces), kNullTag);
}

int OperationsManager::CreateSolverEvaluate(Interaction* interaction) {
  return AddCurrent(std::make_unique<SolverEvaluate>(interaction), kNullTag);
}

int OperationsManager::CreateSolverRelation(Interaction* interaction, Relation* relation) {
  if (const int filed = FindReusable(TagOf(relation)); filed != kNoOperation) return filed;
  auto evaluate = std::make_unique<SolverEvaluate>(interaction, relation);
  evaluate->SetAdaptiveLiftAllowed(HasNoProfiles(interaction));
  return AddCurrent(std::move(evaluate), TagOf(relation));
}

int OperationsManager::CreateSolverEquivalenceClass(Interaction* interaction,
                                                    EquivalenceClass* equivalenceClass) {
  const Tag tag = TagOf(equivalenceClass);
  if (const int filed = FindReusable(tag); filed != kNoOperation) return filed;
  return AddCurrent(std::make_unique<SolverEvaluate>(interaction, equivalenceClass), tag);
}

int OperationsManager::CreateSolverDragRelation(Interaction* interaction, Relation* relation) {
  if (const int filed = FindReusable(TagOf(relation)); filed != kNoOperation) return filed;
  const double value = relation ? relation->GetValue() : 0.0;
  auto evaluate = std::make_unique<SolverEvaluate>(interaction, relation, value);
  evaluate->SetAdaptiveLiftAllowed(HasNoProfiles(interaction));
  return AddCurrent(std::move(evaluate), TagOf(relation));
}

int OperationsManager::CreateSolverDragEqualRelationsValue(
    Interaction* interaction, const std::vector<Relation*>& relations) {
  if (relations.empty()) return kNoOperation;
  auto evaluate = std::make_unique<SolverEvaluate>(interaction, relations);
  evaluate->SetAdaptiveLiftAllowed(HasNoProfiles(interaction));
  const int index = AddCurrent(std::move(evaluate), TagOf(relations.front()));
  for (size_t i = 1; i < relations.size(); ++i) FileTag(index, TagOf(relations[i]));
  return index;
}

int OperationsManager::CreateSolverBlendRadiusOperation(Interaction* interaction,
                                                        const Tags& faces, const double* radius) {
  return AddCurrent(std::make_unique<BlendRadiusOp>(interaction, faces, radius), kNullTag);
}

int OperationsManager::CreateSolverEditCircularPatternSpacing(Interaction* interaction,
                                                              CircularPattern* pattern,
                                                              const double* spacing) {
  if (!pattern) return kNoOperation;
  if (const int filed = FindReusable(pattern->GetTag()); filed != kNoOperation) return filed;
  return AddCurrent(
      SolverEditPatternSpacing::CreateSolverEditCircularPatternSpacing(interaction, pattern,
                                                                        spacing),
      pattern->GetTag());
}

int OperationsManager::CreateSolverEditRectangularPatternXSpacing(Interaction* interaction,
                                                                  RectangularPattern* pattern,
                                                                  const double* spacing) {
  if (!pattern) return kNoOperation;
  if (const int filed = FindReusable(pattern->GetTag()); filed != kNoOperation) return filed;
  return AddCurrent(SolverEditPatternSpacing::CreateSolverEditRectangularPatternXSpacing(
                        interaction, pattern, spacing),
                    pattern->GetTag());
}

int OperationsManager::CreateSolverEditRectangularPatternYSpacing(Interaction* interaction,
                                                                  RectangularPattern* pattern,
                                                                  const double* spacing) {
  if (!pattern) return kNoOperation;
  if (const int filed = FindReusable(pattern->GetTag()); filed != kNoOperation) return filed;
  return AddCurrent(SolverEditPatternSpacing::CreateSolverEditRectangularPatternYSpacing(
                        interaction, pattern, spacing),
                    pattern->GetTag());
}

int OperationsManager::CreateSolverEditCircularFacePattern(Interaction* interaction,
                                                           CircularPattern* pattern,
                                                           const Actions& actions,
                                                           const double* spacing) {
  if (!pattern) return kNoOperation;
  if (const int filed = FindReusable(pattern->GetTag()); filed != kNoOperation) return filed;
  return AddCurrent(std::make_unique<SolverEditPattern>(interaction, pattern, actions, spacing),
                    pattern->GetTag());
}

int OperationsManager::CreateSolverEditRectangularFacePattern(
    Interaction* interaction, RectangularPattern* pattern, const Actions& xActions,
    const Actions& yActions, const double* xSpacing, const double* ySpacing) {
  if (!pattern) return kNoOperation;
  if (const int filed = FindReusable(pattern->GetTag()); filed != kNoOperation) return filed;
  return AddCurrent(std::make_unique<SolverEditPattern>(interaction, pattern, xActions, yActions,
                                                        xSpacing, ySpacing),
                    pattern->GetTag());
}

int OperationsManager::CreateSolverDragScaleValue(Interaction* interaction, const Tags& entities,
                                                  const Vec& centre) {
  return AddCurrent(std::make_unique<SolverDragScaleValue>(interaction, entities, centre),
                    kNullTag);
}

int OperationsManager::CreateSolverEditChamfers(
    Interaction* interaction, const std::vector<std::vector<ChamferDataUnit>>& chains) {
  return AddCurrent(std::make_unique<SolverEditChamfers>(interaction, chains), kNullTag);
}

int OperationsManager::CreateSolverEditCorners(Interaction* interaction,
                                               const std::vector<Corner*>& corners) {
  return AddCurrent(std::make_unique<SolverEditCorners>(interaction, corners), kNullTag);
}

int OperationsManager::CreateSolverOffsetFacesOperation(Interaction* interaction,
                                                        const Tags& faces,
                                                        OffsetFacesOptions* options,
                                                        OffsetFacesType type,
                                                        bool allowAdaptiveLift) {
  auto operation = std::make_unique<OffsetFacesOp>(interaction, faces, options, type);
  operation->SetAdaptiveLiftAllowed(allowAdaptiveLift && HasNoProfiles(interaction));
  return AddCurrent(std::move(operation), kNullTag);
}

int OperationsManager::CreateSolverChangeSheetMetalThickness(
    Interaction* interaction, const Tags& entities, const std::vector<double>& thicknesses) {
  auto operation = std::make_unique<OffsetFacesOp>(interaction, entities, nullptr,
                                                   OffsetFacesType::kSheetMetalThickness);
  operation->SetAdaptiveLiftAllowed(false);
  if (!thicknesses.empty()) operation->SetNewValue(thicknesses.front());
  return AddCurrent(std::move(operation), kNullTag);
}

int OperationsManager::CreateSolverCreateOffset(Interaction* interaction,
                                                const std::vector<Tags>& offsetFaces,
                                                const std::vector<Tags>& baseFaces,
                                                const std::vector<double>& distances,
                                                CreateOffsetOptions* options) {
  return AddCurrent(std::make_unique<SolverCreateOffset>(interaction, offsetFaces, baseFaces,
                                                         distances, options),
                    kNullTag);
}

int OperationsManager::CreateSolverReplace(Interaction* interaction, const Tags& faces,
                                           const std::vector<std::pair<Tag, ZELMOBody>>& tools,
                                           const std::vector<int>& senses,
                                           ReplaceOptions* options) {
  return AddCurrent(std::make_unique<SolverReplace>(interaction, faces, tools, senses, options),
                    kNullTag);
}

int OperationsManager::CreateSolverEditFeatures(Interaction* interaction, const Tags& features) {
  return AddCurrent(std::make_unique<SolverReplace>(interaction, features), kNullTag);
}

int OperationsManager::CreateSolverTaper(Interaction* interaction, const Tags& faces,
                                         const std::vector<Tags>& referenceEntities,
                                         const std::vector<double>& angles, const Vec& direction,
                                         TaperOptions* options) {
  return AddCurrent(std::make_unique<SolverTaper>(interaction, faces, referenceEntities, angles,
                                                  direction, options),
                    kNullTag);
}

// ---- Life cycle ----

void OperationsManager::AddVariableRelation(Relation* relation) {
  variableRelations_.insert(relation);
}

bool OperationsManager::Reset() {
  bool allReset = true;
  for (const auto& operation : operations_) allReset &= operation->Reset();
  variableRelations_.clear();
  return allReset;
}

void OperationsManager::ResetOperations() {
  for (const auto& operation : operations_) operation->ResetConfigure();
  variableRelations_.clear();
}

}  // namespace ZELMOUNIT017
