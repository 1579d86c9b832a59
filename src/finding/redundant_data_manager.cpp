// The redundant data manager: the registry of conditions, the making of conditions type by type,
// the grouping of each new relationship's members and the seed pre-filter.

#include "finding/redundant_data_manager.h"

#include <algorithm>
#include <optional>

#include "configure/algorithm2/mirror_manager.h"
#include "configure/framework/configure_manager_base.h"
#include "configure/framework/configure_options.h"
#include "features/slotdog.h"
#include "finding/found_relationship.h"
#include "finding/geometric_finder.h"
#include "finding/geometric_finder_cache.h"
#include "finding/geometry_comparisons.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data_manager.h"
#include "model/references/reference.h"
#include "model/references/reference_base.h"
#include "model/relations/relation.h"
#include "model/structures/pattern.h"
#include "model/structures/rc_data_for_structure_object.h"
#include "model/structures/structure_object.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/solver_operation.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

namespace {

// The types whose (pair, type) answer is kept; the others are looked for again each time.
bool IsAnsweredOnce(RedundantConditionType type) {
  switch (type) {
    case RedundantConditionTypeBetweenGroups:
    case RedundantConditionTypeFixed:
    case RedundantConditionTypeFixedAxis:
    case RedundantConditionTypeDragShellThicknessSeeds:
    case RedundantConditionTypeStructureObject:
    case RedundantConditionTypeUnused:
    case RedundantConditionTypeSymmetricSides:
    case RedundantConditionTypeChangedOffsetRelations:
      return false;
    default:
      return type >= 0 && type < RedundantConditionTypeMax;
  }
}

// The order in which the conditions of one member are made: the instance-bound kinds first, and
// only for a relationship that lies in one instance.
constexpr RedundantConditionType kSingleInstanceTypes[] = {
    RedundantConditionTypeOffsetFaces,         RedundantConditionTypePattern,
    RedundantConditionTypePlateBorderAndLayer, RedundantConditionTypeCoiControlFaces,
    RedundantConditionTypeProfileLines,        RedundantConditionTypeProfileCircles,
    RedundantConditionTypeContourFlange,       RedundantConditionTypeOffsetSides,
    RedundantConditionTypeSlotdogFaces};
constexpr RedundantConditionType kAnyInstanceTypes[] = {
    RedundantConditionTypeFixed,
    RedundantConditionTypeFixedAxis,
    RedundantConditionTypeRigidFeature,
    RedundantConditionTypeRigidSet,
    RedundantConditionTypeRigidPart,
    RedundantConditionTypeRigidRelation,
    RedundantConditionTypeDragOffsetFacesSeeds,
    RedundantConditionTypeCoordinateSystemRigidSet,
    RedundantConditionTypeDragScaleValueSeeds,
    RedundantConditionTypeDragShellThicknessSeeds,
    RedundantConditionTypeImpliedRigidGroup,
    RedundantConditionTypeStructureObject,
    RedundantConditionTypeSymmetricSides,
    RedundantConditionTypeChangedOffsetRelations};

std::vector<RefDefPair> Paired(const std::vector<Tag>& entities, Instance* instance) {
  std::vector<RefDefPair> pairs;
  pairs.reserve(entities.size());
  for (Tag entity : entities) pairs.push_back({entity, instance});
  return pairs;
}

OperationType SeedOperationType(RedundantConditionType type) {
  switch (type) {
    case RedundantConditionTypeDragOffsetFacesSeeds:
      return OperationTypeDragOffsetFaces;
    case RedundantConditionTypeDragShellThicknessSeeds:
      return OperationTypeDragShellThickness;
    default:
      return OperationTypeDragScaleValue;
  }
}

bool MaskHas(FindRelationshipTypes mask, GeometricFindRelationshipType type) {
  return (mask >> type) & 1u;
}

}  // namespace

RedundantDataManager::RedundantDataManager() = default;

RedundantDataManager::~RedundantDataManager() { Clear(); }

void RedundantDataManager::SetInteraction(Interaction* interaction) { interaction_ = interaction; }

void RedundantDataManager::Clear() {
  registry_.clear();
  fixed_ = nullptr;
  fixedAxis_ = nullptr;
  conditions_.clear();
  groups_.clear();
  changedOffsetRelationsDone_ = false;
  selectedSystems_.clear();
  handledStructures_.clear();
  preFiltered_.clear();
}

void RedundantDataManager::Initialise(GeometricFinder* finder, bool clear) {
  finder_ = finder;
  if (clear) Clear();
}

ConfigureManagerBase* RedundantDataManager::GetConfigureManager() const {
  UpdateManager* update = interaction_ ? interaction_->GetUpdateManager() : nullptr;
  return update ? update->GetConfigureManager() : nullptr;
}

bool RedundantDataManager::IsDeclined(RedundantConditionType type) const {
  ConfigureManagerBase* configure = GetConfigureManager();
  return configure && configure->IsHandledByExhaustivePropagation(type);
}

// ---- Updating ----

void RedundantDataManager::UpdateRedundantData() {
  if (!finder_) return;
  std::optional<ScopedTimer> timer;
  if (interaction_) {
    timer.emplace(interaction_->GetInfoCollector(), InfoCollectorType::kUpdateRedundantData);
  }
  std::vector<FoundRelationship*> relationships;
  for (finder_->GetFoundData().TakeUnprocessedFoundRelationships(relationships);
       !relationships.empty();
       finder_->GetFoundData().TakeUnprocessedFoundRelationships(relationships)) {
    for (FoundRelationship* relationship : relationships) {
      if (relationship->IsProcessedForRedundantData()) continue;
      if (relationship->GetMemberCount() != 1 ||
          relationship->GetType() == GeometricFindRelationshipTypeIdentical) {
        FindRedundantConditions(relationship);
        CreateRedundantGroups(relationship);
        CreateBetweenGroupConditions(relationship);
      }
      relationship->SetProcessedForRedundantData();
    }
    relationships.clear();
  }
}

// ---- Registry ----

void RedundantDataManager::RegisterUnderPairs(RedundantCondition* condition) {
  for (const std::vector<RefDefPair>& subset : condition->GetRefDefPairSubsets()) {
    for (const RefDefPair& pair : subset)
      registry_[pair][condition->GetType()].push_back(condition);
  }
}

void RedundantDataManager::AddRedundantCondition(std::unique_ptr<RedundantCondition> condition) {
  if (!condition) return;
  RegisterUnderPairs(condition.get());
  conditions_.push_back(std::move(condition));
}

void RedundantDataManager::AddRedundantConditionForRefDefPair(RedundantCondition* condition,
                                                              const RefDefPair& pair) {
  registry_[pair][condition->GetType()].push_back(condition);
}

void RedundantDataManager::SetRefDefPairProcessedForRedundantConditionsOfType(
    const RefDefPair& pair, RedundantConditionType type) {
  registry_[pair][type];
}

bool RedundantDataManager::IsRefDefPairProcessedForRedundantConditionsOfType(
    const RefDefPair& pair, RedundantConditionType type, Conditions* conditions) const {
  const auto entry = registry_.find(pair);
  if (entry == registry_.end()) return false;
  const auto ofType = entry->second.find(type);
  if (ofType == entry->second.end()) return false;
  if (conditions) *conditions = ofType->second;
  return IsAnsweredOnce(type);
}

void RedundantDataManager::GetRedundantConditionsOfTypeForRefDefPair(const RefDefPair& pair,
                                                                     RedundantConditionType type,
                                                                     Conditions& conditions) const {
  conditions.clear();
  const auto entry = registry_.find(pair);
  if (entry == registry_.end()) return;
  const auto ofType = entry->second.find(type);
  if (ofType != entry->second.end()) conditions = ofType->second;
}

RedundantCondition* RedundantDataManager::GetRedundantConditionOfTypeForRefDefPair(
    const RefDefPair& pair, RedundantConditionType type) const {
  Conditions conditions;
  GetRedundantConditionsOfTypeForRefDefPair(pair, type, conditions);
  return conditions.empty() ? nullptr : conditions.front();
}

void RedundantDataManager::GetAllRedundantGroups(std::vector<RedundantGroup*>& groups) const {
  groups.clear();
  for (const std::unique_ptr<RedundantGroup>& group : groups_) groups.push_back(group.get());
}

void RedundantDataManager::GetRedundantConditionsForRefDefPair(const RefDefPair& pair,
                                                               Conditions& conditions) const {
  const auto entry = registry_.find(pair);
  if (entry == registry_.end()) return;
  for (const auto& [type, ofType] : entry->second) {
    conditions.insert(conditions.begin(), ofType.begin(), ofType.end());
  }
}

// ---- Making conditions ----

void RedundantDataManager::FindRedundantConditions(FoundRelationship* relationship) {
  if (relationship->GetType() != GeometricFindRelationshipTypeIdentical) return;
  std::set<Instance*> instances;
  std::vector<Instance*> memberInstances;
  for (const FoundRelationshipMember& member : relationship->GetMembers()) {
    memberInstances.clear();
    member.GetMemberInstances(memberInstances);
    instances.insert(memberInstances.begin(), memberInstances.end());
  }
  const bool oneInstance = instances.size() == 1;
  std::vector<RefDefPair> pairs;
  FoundRelationshipMember::AppendMemberRefDefPairs(relationship->GetMembers(), pairs);
  for (const RefDefPair& pair : pairs) {
    if (oneInstance) {
      for (RedundantConditionType type : kSingleInstanceTypes)
        FindRedundantConditionsOfType(pair, type);
    }
    for (RedundantConditionType type : kAnyInstanceTypes) FindRedundantConditionsOfType(pair, type);
  }
}

void RedundantDataManager::FindRedundantConditionsOfType(const RefDefPair& pair,
                                                         RedundantConditionType type,
                                                         Conditions* conditions) {
  if (conditions) conditions->clear();
  if (IsRefDefPairProcessedForRedundantConditionsOfType(pair, type, conditions)) return;
  if (IsDeclined(type)) return;
  Made made;
  Conditions renumbered;
  const bool markable = BuildConditions(pair, type, made, renumbered);
  if (!made.empty() || !renumbered.empty()) {
    for (std::unique_ptr<RedundantCondition>& condition : made)
      AddRedundantCondition(std::move(condition));
    for (RedundantCondition* condition : renumbered) RegisterUnderPairs(condition);
    if (conditions) GetRedundantConditionsOfTypeForRefDefPair(pair, type, *conditions);
    return;
  }
  if (markable && type != RedundantConditionTypeFixed && type != RedundantConditionTypeFixedAxis) {
    SetRefDefPairProcessedForRedundantConditionsOfType(pair, type);
  }
}

bool RedundantDataManager::BuildConditions(const RefDefPair& pair, RedundantConditionType type,
                                           Made& made, Conditions& renumbered) {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  switch (type) {
    case RedundantConditionTypeOffsetFaces:
    case RedundantConditionTypeCoiControlFaces:
    case RedundantConditionTypeSlotdogFaces:
      BuildFaceListCondition(pair, type, made);
      return true;
    case RedundantConditionTypePattern: {
      std::vector<Pattern*> patterns;
      const bool inPattern = interaction_->FindPatternsContainingEntity(pair.entity, patterns) > 0;
      // Faces of auxiliary bodies are looked up through the coordinate systems that carry them.
      const bool throughSystems =
          kernel.IsFace(pair.entity) && !interaction_->GetCoordinateSystems().empty();
      if ((kernel.IsFace(pair.entity) || interaction_->IsProfileOrSketchEntity(pair.entity)) &&
          (inPattern || throughSystems)) {
        BuildPatternConditions(pair, made);
      }
      return true;
    }
    case RedundantConditionTypePlateBorderAndLayer:
      if (kernel.IsFace(pair.entity)) {
        if (const Tag plate = interaction_->FaceGetPlate(pair.entity)) {
          BuildPlateConditions(pair, plate, made);
        }
      }
      return true;
    case RedundantConditionTypeProfileLines:
    case RedundantConditionTypeProfileCircles:
      if (interaction_->IsProfileOrSketchEntity(pair.entity)) {
        BuildProfileConditions(pair, type, made);
      }
      return true;
    case RedundantConditionTypeContourFlange:
      if (!interaction_->GetContourFlanges().empty() && GetConfigureManager()) {
        BuildContourFlangeConditions(made);
      }
      return true;
    case RedundantConditionTypeOffsetSides:
      if ((kernel.IsFace(pair.entity) || interaction_->EntityIsProfileEdge(pair.entity)) &&
          finder_ &&
          MaskHas(finder_->GetRelationshipTypeMask(), GeometricFindRelationshipTypeOffset)) {
        BuildOffsetSidesConditions(pair, made);
      }
      return true;
    case RedundantConditionTypeSymmetricSides:
      if (!finder_ ||
          !MaskHas(finder_->GetRelationshipTypeMask(), GeometricFindRelationshipTypeSymmetric)) {
        return true;
      }
      return BuildSymmetricSidesConditions(pair, made);
    case RedundantConditionTypeFixed:
    case RedundantConditionTypeFixedAxis:
      BuildFixedCondition(pair, type, made);
      return true;
    case RedundantConditionTypeRigidFeature:
    case RedundantConditionTypeRigidSet:
    case RedundantConditionTypeRigidPart:
    case RedundantConditionTypeRigidRelation:
    case RedundantConditionTypeCoordinateSystemRigidSet:
      BuildRigidCondition(pair, type, made);
      return true;
    case RedundantConditionTypeDragOffsetFacesSeeds:
    case RedundantConditionTypeDragScaleValueSeeds:
    case RedundantConditionTypeDragShellThicknessSeeds:
      BuildOperationSeedCondition(pair, type, made);
      return true;
    case RedundantConditionTypeImpliedRigidGroup:
    case RedundantConditionTypeStructureObject:
      BuildMirrorConditions(pair, type, made, renumbered);
      return true;
    case RedundantConditionTypeChangedOffsetRelations:
      if (!changedOffsetRelationsDone_) {
        changedOffsetRelationsDone_ = true;
        BuildChangedOffsetRelationConditions(made);
      }
      return true;
    default:
      // Plate layers come with the plate's border condition; between-groups conditions come
      // from grouping; the mirror groups from the relationship finder.
      return true;
  }
}

void RedundantDataManager::BuildFaceListCondition(const RefDefPair& pair,
                                                  RedundantConditionType type, Made& made) {
  if (!interaction_->GetSLBUtils().IsFace(pair.entity)) return;
  std::vector<Tag> faces;
  switch (type) {
    case RedundantConditionTypeOffsetFaces: {
      std::vector<Tag> second;
      if (interaction_->FaceGetPlate(pair.entity) ||
          !interaction_->FaceGetOffsetFaces(pair.entity, faces, second)) {
        return;
      }
      RedundantCondition::Subsets subsets;
      for (Tag face : faces) subsets.push_back({{face, pair.instance}});
      for (Tag face : second) subsets.push_back({{face, pair.instance}});
      auto condition = std::make_unique<RedundantCondition>(type, subsets, -1);
      condition->SetValidForAllTypes();
      made.push_back(std::move(condition));
      return;
    }
    case RedundantConditionTypeCoiControlFaces:
      if (!interaction_->FaceGetCoiControlFaces(pair.entity, faces)) return;
      break;
    default: {
      std::vector<Slotdog> slotdogs;
      if (interaction_->FaceFindSlotdogs(pair.entity, slotdogs) == 0) return;
      for (const Slotdog& slotdog : slotdogs) slotdog.GetAllFaces(faces);
      break;
    }
  }
  if (faces.empty()) return;
  auto condition = std::make_unique<RedundantCondition>(type, Paired(faces, pair.instance), -1);
  condition->SetValidForAllTypes();
  if (type == RedundantConditionTypeSlotdogFaces) {
    condition->SetUnvalidForType(GeometricFindRelationshipTypeSymmetric);
  }
  made.push_back(std::move(condition));
}

bool RedundantDataManager::CollectFixedRelationRefDefPairs(const RefDefPair& pair,
                                                           RelationSubtype subtype,
                                                           std::vector<RefDefPair>* pairs) {
  if (!interaction_) return false;
  Reference* reference = interaction_->FindInReferenceMap(pair);
  if (!reference) return false;
  FoundDataManager& found = interaction_->GetFoundDataManager();
  std::vector<Relation*> relations;
  reference->GetRelations(relations);
  bool fixed = false;
  for (Relation* relation : relations) {
    if (relation->GetType() != RelationTypeFixed ||
        relation->GetRelationSubtype(reference) != subtype ||
        found.IsMembershipRelaxed(reference, relation)) {
      continue;
    }
    fixed = true;
    if (!pairs) continue;
    for (ReferenceBase* member : relation->GetReferences()) {
      if (!found.IsMembershipRelaxed(member, relation)) pairs->push_back(member->GetRefDefPair());
    }
  }
  return fixed;
}

bool RedundantDataManager::GetFixedRefDefPairs(const RefDefPair& pair, RelationSubtype subtype,
                                               std::vector<RefDefPair>& pairs) {
  ConfigureManagerBase* configure = GetConfigureManager();
  const bool firstAlgorithm =
      interaction_->GetConfigureOptions()->GetConfigureAlgorithm() == ConfigureAlgorithm1;
  if (configure && firstAlgorithm) {
    const bool axis = subtype == RelationSubtypeAxis;
    if (!(axis ? configure->IsKnownFixedAxisRefDefPair(pair)
               : configure->IsKnownFixedRefDefPair(pair))) {
      return false;
    }
    RefDefPairSet known;
    axis ? configure->GetKnownFixedAxisRefDefPairs(known)
         : configure->GetKnownFixedRefDefPairs(known);
    pairs.assign(known.begin(), known.end());
    return true;
  }
  if (!configure && firstAlgorithm) {
    interaction_->CreateUpdateManager();
    UpdateManager* update = interaction_->GetUpdateManager();
    const auto& fixed = subtype == RelationSubtypeAxis ? update->GetFixedRefDefPairsB()
                                                       : update->GetFixedRefDefPairsA();
    if (fixed.contains(pair)) {
      pairs.assign(fixed.begin(), fixed.end());
      return true;
    }
    if (update->GetNotFixedReferencesProcessedByConfigureManager().contains(pair)) return false;
  }
  return CollectFixedRelationRefDefPairs(pair, subtype, &pairs);
}

void RedundantDataManager::BuildFixedCondition(const RefDefPair& pair, RedundantConditionType type,
                                               Made& made) {
  const bool axis = type == RedundantConditionTypeFixedAxis;
  std::vector<RefDefPair> fixedPairs;
  if (!GetFixedRefDefPairs(pair, axis ? RelationSubtypeAxis : RelationSubtypeBoundary,
                           fixedPairs) ||
      fixedPairs.empty()) {
    return;
  }
  RedundantCondition*& existing = axis ? fixedAxis_ : fixed_;
  if (!existing) {
    auto condition = std::make_unique<RedundantCondition>(type, fixedPairs, -1);
    if (axis) {
      for (GeometricFindRelationshipType valid :
           {GeometricFindRelationshipTypeSameAxis, GeometricFindRelationshipTypeSameDirection,
            GeometricFindRelationshipTypePerpendicular, GeometricFindRelationshipTypeCoplaxis}) {
        condition->SetValidForType(valid);
      }
    } else {
      condition->SetValidForAllTypes();
    }
    existing = condition.get();
    made.push_back(std::move(condition));
    return;
  }
  for (const RefDefPair& fixedPair : fixedPairs) {
    int subset = -1;
    if (existing->IsRefDefPairInRedundantCondition(fixedPair, subset)) continue;
    existing->AddRefDefPairs({fixedPair});
    AddRedundantConditionForRefDefPair(existing, fixedPair);
  }
}

void RedundantDataManager::BuildOperationSeedCondition(const RefDefPair& pair,
                                                       RedundantConditionType type, Made& made) {
  OperationsManager* operations = interaction_->GetOperationsManager();
  if (!operations || !interaction_->GetSLBUtils().IsTopol(pair.entity)) return;
  const OperationType wanted = SeedOperationType(type);
  std::vector<RefDefPair> seeds;
  for (int i = 0; i < operations->Count(); ++i) {
    SolverOperation* operation = operations->GetOperation(i);
    if (!operation || operation->GetType() != wanted) continue;
    SolverOperation::Pairs own;
    operation->GetSeedData(own);
    seeds.insert(seeds.end(), own.begin(), own.end());
  }
  if (std::ranges::find(seeds, pair) == seeds.end()) return;
  auto condition = std::make_unique<RedundantCondition>(type, seeds, -1);
  condition->SetValidForAllTypes();
  made.push_back(std::move(condition));
}

void RedundantDataManager::BuildMirrorConditions(const RefDefPair& pair,
                                                 RedundantConditionType type, Made& made,
                                                 Conditions& renumbered) {
  ConfigureManagerBase* configure = GetConfigureManager();
  MirrorManager* mirrors = configure ? configure->GetMirrorManager() : nullptr;
  if (!mirrors) return;
  std::vector<RCDataForStructureObject> records;
  if (type == RedundantConditionTypeImpliedRigidGroup) {
    mirrors->GetNewRCDataToPreventFindingBetweenImpliedRigidGroups(pair, records);
    for (const RCDataForStructureObject& record : records) {
      if (record.subsets.size() != 1 || record.subsets[0].size() < 2) continue;
      auto condition = std::make_unique<RedundantCondition>(type, record.subsets[0], -1);
      condition->SetValidForAllTypes();
      made.push_back(std::move(condition));
    }
    return;
  }
  std::vector<RCDataForStructureObject> dynamic;
  mirrors->GetRCDataForStructures(pair, records, dynamic, handledStructures_);
  records.insert(records.end(), dynamic.begin(), dynamic.end());
  for (const RCDataForStructureObject& record : records) {
    RedundantCondition* same = nullptr;
    for (const std::unique_ptr<RedundantCondition>& condition : conditions_) {
      if (record.structureIdentifier != 0 && condition->GetType() == type &&
          condition->GetStructureId() == record.structureIdentifier) {
        same = condition.get();
      }
    }
    if (same) {
      if (record.subsets.size() < 2) continue;
      same->SetRefDefPairSubsets(record.subsets);
      renumbered.push_back(same);
    } else if (record.subsets.size() > 1) {
      auto condition = std::make_unique<RedundantCondition>(record);
      condition->SetValidForAllTypes();
      made.push_back(std::move(condition));
    }
  }
}

namespace {

// The ends that hang on one reference of an offset relation: those asked to move first, then
// those held fixed.
std::vector<RefDefPair> OffsetEndPairs(const Relation& relation, const ReferenceBase* reference) {
  std::vector<RefDefPair> pairs;
  const Relation::EndData* ends = relation.GetEndData(reference);
  if (!ends) return pairs;
  for (RelationEndBehaviourType wanted :
       {RelationEndBehaviourTypeMoving, RelationEndBehaviourTypeFixed}) {
    for (const auto& [end, behaviour] : ends->supportingBehaviours) {
      if (behaviour == wanted && end) pairs.push_back(end->GetRefDefPair());
    }
  }
  return pairs;
}

// A reference, or every member of the class that it heads.
std::vector<RefDefPair> ReferenceOrClassMembers(const ReferenceBase* reference) {
  EquivalenceClass* headed = nullptr;
  if (reference->IsEquivalenceClassHeadReference(&headed) && headed) {
    std::vector<RefDefPair> members;
    headed->GetAllReferences(members, false);
    return members;
  }
  return {reference->GetRefDefPair()};
}

}  // namespace

void RedundantDataManager::BuildChangedOffsetRelationConditions(Made& made) {
  OperationsManager* operations = interaction_->GetOperationsManager();
  if (!operations) return;
  std::vector<Relation*> offsets;
  for (Relation* relation : operations->GetRelationsToChange()) {
    if (relation->GetType() == RelationTypeOffset && relation->GetReferences().size() >= 2) {
      offsets.push_back(relation);
    }
  }
  const auto offsetOnly = [](std::unique_ptr<RedundantCondition> condition) {
    condition->SetValidForType(GeometricFindRelationshipTypeOffset);
    return condition;
  };
  std::map<ReferenceBase*, std::vector<Relation*>, TaggedEntityPtrLessThan> relationsOfReference;
  for (Relation* relation : offsets) {
    const std::vector<ReferenceBase*>& references = relation->GetReferences();
    const RedundantCondition::Subsets sides{OffsetEndPairs(*relation, references[0]),
                                            OffsetEndPairs(*relation, references[1])};
    auto condition = std::make_unique<RedundantCondition>(
        RedundantConditionTypeChangedOffsetRelations, sides, -1);
    if (!condition->GetRefDefPairSubsets().empty())
      made.push_back(offsetOnly(std::move(condition)));
    for (ReferenceBase* reference : references) relationsOfReference[reference].push_back(relation);
  }
  // Offsets that share a reference: their other references are offsets of one another too.
  for (const auto& [shared, relations] : relationsOfReference) {
    if (relations.size() < 2) continue;
    RedundantCondition::Subsets subsets;
    for (Relation* relation : relations) {
      std::vector<RefDefPair> others;
      for (ReferenceBase* reference : relation->GetReferences()) {
        if (reference == shared) continue;
        const std::vector<RefDefPair> members = ReferenceOrClassMembers(reference);
        others.insert(others.end(), members.begin(), members.end());
      }
      subsets.push_back(std::move(others));
    }
    auto condition = std::make_unique<RedundantCondition>(
        RedundantConditionTypeChangedOffsetRelations, subsets, -1);
    if (!condition->GetRefDefPairSubsets().empty())
      made.push_back(offsetOnly(std::move(condition)));
  }
}

// ---- Rigid closures ----

void RedundantDataManager::BuildRigidCondition(const RefDefPair& pair, RedundantConditionType type,
                                               Made& made) {
  std::vector<RefDefPair> pairs = CollectRigidClosure(pair, type);
  if (type == RedundantConditionTypeRigidRelation) {
    std::erase_if(pairs, [&](const RefDefPair& member) {
      return IsRefDefPairProcessedForRedundantConditionsOfType(member, type);
    });
  }
  if (pairs.empty()) return;
  auto condition = std::make_unique<RedundantCondition>(type, pairs, -1);
  condition->SetValidForAllTypes();
  if (type == RedundantConditionTypeRigidSet) {
    PairSet vertices;
    CollectEffectivelyRigidVertices(pairs, vertices);
    condition->SetEffectivelyRigidVertices(vertices);
  }
  made.push_back(std::move(condition));
}

std::vector<RefDefPair> RedundantDataManager::CollectRigidClosure(const RefDefPair& pair,
                                                                  RedundantConditionType type) {
  std::vector<RefDefPair> result;
  PairSet visited;
  PairSet frontier{pair};
  bool selectionOpen = true;
  std::set<Tag> featureEntities;
  while (!frontier.empty()) {
    PairSet next;
    for (const RefDefPair& current : frontier) {
      if (!visited.insert(current).second) continue;
      switch (type) {
        case RedundantConditionTypeRigidSet:
          if (selectionOpen) {
            selectionOpen = ExpandSelection(current, next);
            if (selectionOpen) ExpandCoordinateSystem(pair, current, true, next);
          }
          break;
        case RedundantConditionTypeCoordinateSystemRigidSet:
          ExpandCoordinateSystem(pair, current, false, next);
          break;
        case RedundantConditionTypeRigidFeature:
          if (pair.instance == nullptr && !featureEntities.contains(pair.entity)) {
            const size_t before = next.size();
            if (const Tag feature = interaction_->TopolGetRigidFeature(pair.entity)) {
              ExpandRigidFeature(pair, feature, next);
            } else if (CoordinateSystem* system = FindControllingCoordinateSystem(pair)) {
              ExpandControllingCoordinateSystem(pair, system, next);
            }
            if (next.size() != before) {
              for (const RefDefPair& added : next) featureEntities.insert(added.entity);
            }
          }
          break;
        case RedundantConditionTypeRigidPart:
          if (GetConfigureManager() && !interaction_->GetInstances().empty()) {
            ExpandRigidPart(current, next);
          }
          break;
        default:
          ExpandRigidRelations(current, next);
          break;
      }
    }
    for (const RefDefPair& added : next) result.push_back(added);
    frontier = std::move(next);
  }
  return result;
}

void RedundantDataManager::ExpandRigidRelations(const RefDefPair& current, PairSet& next) {
  FoundDataManager& found = interaction_->GetFoundDataManager();
  std::vector<Reference*> references;
  interaction_->FindInReferenceMap(current.entity, current.instance, references);
  std::vector<Relation*> relations;
  for (Reference* reference : references) {
    relations.clear();
    reference->GetRelations(relations);
    for (Relation* relation : relations) {
      if (relation->GetType() != RelationTypeRigid ||
          relation->IsRigidRelationForGeometricMirror() || found.IsRelaxed(relation) ||
          found.IsMembershipRelaxed(reference, relation)) {
        continue;
      }
      for (ReferenceBase* member : relation->GetReferences()) {
        if (found.IsMembershipRelaxed(member, relation)) continue;
        const RefDefPair memberPair = member->GetRefDefPair();
        if (memberPair.instance == current.instance) {
          next.insert(memberPair);
        } else if (memberPair.instance == reference->GetInstance()) {
          next.insert({memberPair.entity, current.instance});
        }
      }
    }
  }
}

bool RedundantDataManager::ExpandSelection(const RefDefPair& current, PairSet& next) {
  ConfigureManagerBase* configure = GetConfigureManager();
  if (!configure) return false;
  if (OperationsManager* operations = interaction_->GetOperationsManager()) {
    const OperationsManager::PairSet group = operations->GetRigidGroupRefDefPairs();
    if (group.contains(current)) {
      next.clear();
      next.insert(group.begin(), group.end());
      return false;
    }
  }
  RefDefPairSet selection;
  configure->GetSelection(selection);
  if (interaction_->GetInstances().empty() || selection.empty() ||
      (finder_ && finder_->AreRefDefPairsInSameSpace(current, *selection.begin()))) {
    return true;
  }
  ExpandSelectionOverInstances(current, next);
  return true;
}

CoordinateSystem* RedundantDataManager::FindControllingCoordinateSystem(
    const RefDefPair& pair) const {
  CoordinateSystem* system = nullptr;
  if (ConfigureManagerBase* configure = GetConfigureManager()) {
    configure->GetAuxiliaryBodyCoordinateSystemOfEntity(pair.entity, &system);
  } else {
    interaction_->IsEntityInBodyWithBodyCoordinateSystem(pair.entity, &system);
  }
  return system;
}

void RedundantDataManager::ExpandCoordinateSystem(const RefDefPair& asked,
                                                  const RefDefPair& current, bool checkSelection,
                                                  PairSet& next) {
  CoordinateSystem* system = FindControllingCoordinateSystem(current);
  if (!system) return;
  if (checkSelection) {
    const auto known = selectedSystems_.find(system);
    bool selected = false;
    if (known != selectedSystems_.end()) {
      selected = known->second;
    } else {
      ConfigureManagerBase* configure = GetConfigureManager();
      std::vector<Tag> references;
      system->AppendReferenceEntities(references);
      for (Tag entity : references) {
        selected = selected || (configure && configure->IsSelectedRefDefPair({entity, nullptr}));
      }
      selectedSystems_.emplace(system, selected);
    }
    if (!selected) return;
  }
  ExpandControllingCoordinateSystem(asked, system, next);
}

// ---- Grouping ----

void RedundantDataManager::CreateRedundantGroups(FoundRelationship* relationship) {
  const std::vector<FoundRelationshipMember>& members = relationship->GetMembers();
  if (members.size() < 2) return;
  const GeometricFindRelationshipType type = relationship->GetType();
  std::vector<RefDefPair> pairList;
  std::map<RefDefPair, std::vector<int>, RefDefPairLessThan> memberIndices;
  std::map<RefDefPair, Conditions, RefDefPairLessThan> relevant;
  std::map<RedundantCondition*, int> recorded;  // Member indices recorded, repeats included.
  const auto consider = [&](const RefDefPair& pair, int index) {
    pairList.push_back(pair);
    memberIndices[pair].push_back(index);
    Conditions all;
    GetRedundantConditionsForRefDefPair(pair, all);
    Conditions kept;
    for (RedundantCondition* condition : all) {
      if (!condition->IsValidForRelationshipType(type) ||
          condition->GetType() == RedundantConditionTypeSymmetricSides) {
        continue;
      }
      if (type == GeometricFindRelationshipTypeCoplaxis && condition->GetConditionGeometry() &&
          !CompareGeometryData(*condition->GetConditionGeometry(),
                               relationship->GetAuxiliaryGeomery())) {
        continue;
      }
      kept.push_back(condition);
    }
    if (kept.empty()) return;
    for (RedundantCondition* condition : kept) {
      if (index >= 0) ++recorded[condition];
    }
    Conditions& own = relevant[pair];
    own.insert(own.end(), kept.begin(), kept.end());
  };
  std::vector<RefDefPair> effective;
  for (int i = 0; i < static_cast<int>(members.size()); ++i) {
    effective.clear();
    members[i].GetEffectiveRefDefPairs(effective);
    for (const RefDefPair& pair : effective) consider(pair, i);
  }
  const std::vector<RefDefPair>& auxiliary = relationship->GetAuxiliarRefDefPairArray();
  for (const RefDefPair& pair : auxiliary) consider(pair, -1);

  for (auto it = relevant.begin(); it != relevant.end();) {
    std::erase_if(it->second, [&](RedundantCondition* c) { return recorded[c] < 2; });
    std::ranges::sort(it->second);
    it->second.erase(std::unique(it->second.begin(), it->second.end()), it->second.end());
    it = it->second.empty() ? relevant.erase(it) : std::next(it);
  }
  if (relevant.empty()) return;
  std::ranges::stable_partition(pairList, [&](const RefDefPair& pair) {
    const auto found = relevant.find(pair);
    return found != relevant.end() &&
           std::ranges::any_of(found->second, [&](RedundantCondition* c) {
             return c->IsRefDefPairInPreferredSubset(pair);
           });
  });

  // Pairs that share a condition from different subsets fall into one group.
  std::vector<std::vector<RefDefPair>> groups;
  const auto offer = [&](const RefDefPair& pair, bool isAuxiliary, int exempt) {
    const auto own = relevant.find(pair);
    if (own == relevant.end()) return;
    std::vector<int> matched;
    std::set<RedundantCondition*> joined;
    for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
      bool matches = false;
      for (const RefDefPair& other : groups[g]) {
        if (other == pair) {
          matches = true;
          break;
        }
        const auto theirs = relevant.find(other);
        if (theirs == relevant.end()) continue;
        for (RedundantCondition* condition : own->second) {
          if (joined.contains(condition) ||
              std::ranges::find(theirs->second, condition) == theirs->second.end()) {
            continue;
          }
          const RedundantConditionType kind = condition->GetType();
          if (!isAuxiliary && !auxiliary.empty() && g != exempt &&
              (kind == RedundantConditionTypeRigidFeature ||
               kind == RedundantConditionTypeRigidRelation ||
               kind == RedundantConditionTypeCoordinateSystemRigidSet)) {
            continue;
          }
          int mine = -1;
          int yours = -1;
          if (condition->IsRefDefPairInRedundantCondition(pair, mine) &&
              condition->IsRefDefPairInRedundantCondition(other, yours) && mine != yours) {
            joined.insert(condition);
            matches = true;
            break;
          }
        }
        if (matches) break;
      }
      if (matches) matched.push_back(g);
    }
    if (matched.empty()) {
      groups.push_back({pair});
      return;
    }
    std::vector<RefDefPair>& first = groups[matched[0]];
    for (size_t k = 1; k < matched.size(); ++k) {
      std::vector<RefDefPair>& merged = groups[matched[k]];
      first.insert(first.end(), merged.begin(), merged.end());
      merged.clear();
    }
    if (std::ranges::find(first, pair) == first.end()) first.push_back(pair);
  };
  for (const RefDefPair& pair : auxiliary) offer(pair, true, -1);
  const int exempt =
      groups.size() == 1 && groups[0].size() == auxiliary.size() && !auxiliary.empty() ? 0 : -1;
  for (const RefDefPair& pair : pairList) {
    if (std::ranges::find(auxiliary, pair) == auxiliary.end()) offer(pair, false, exempt);
  }

  // Members follow their pairs; a member in two groups makes them one.
  std::map<RefDefPair, int, RefDefPairLessThan> groupOfPair;
  for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
    for (const RefDefPair& pair : groups[g]) groupOfPair[pair] = g;
  }
  std::map<int, std::vector<int>> memberGroups;
  std::map<int, int> groupOfMember;
  for (const RefDefPair& pair : pairList) {
    const auto placed = groupOfPair.find(pair);
    if (placed == groupOfPair.end() || groups[placed->second].size() < 2) continue;
    int target = placed->second;
    for (int index : memberIndices[pair]) {
      if (index < 0) continue;
      const auto current = groupOfMember.find(index);
      if (current == groupOfMember.end()) {
        groupOfMember[index] = target;
        std::vector<int>& list = memberGroups[target];
        if (std::ranges::find(list, index) == list.end()) list.push_back(index);
        continue;
      }
      if (current->second == target) continue;
      const int survivor = current->second;
      for (int moved : memberGroups[target]) {
        std::vector<int>& list = memberGroups[survivor];
        if (std::ranges::find(list, moved) == list.end()) list.push_back(moved);
        groupOfMember[moved] = survivor;
      }
      memberGroups.erase(target);
      for (auto& [other, g] : groupOfPair) {
        if (g == target) g = survivor;
      }
      target = survivor;
    }
  }
  if (type == GeometricFindRelationshipTypeSymmetric && relationship->IsSelfSymmetry() &&
      !groupOfMember.contains(0)) {
    memberGroups.clear();
  }
  std::erase_if(memberGroups, [](const auto& entry) { return entry.second.size() < 2; });
  if (memberGroups.empty()) return;
  std::set<int> grouped;
  for (const auto& [g, list] : memberGroups) grouped.insert(list.begin(), list.end());
  const bool whole = static_cast<int>(grouped.size()) == relationship->GetMemberCount();
  const bool usedPattern = std::ranges::any_of(relevant, [](const auto& entry) {
    return std::ranges::any_of(entry.second, [](RedundantCondition* c) {
      return c->GetType() == RedundantConditionTypePattern;
    });
  });
  const bool equivalence = FoundRelationship::IsEquivalenceRelationshipType(type) ||
                           type == GeometricFindRelationshipTypeCoplaxis;
  if (!whole && equivalence && usedPattern) return;
  relationship->SetRedundantGroups(memberGroups);
  for (RedundantGroup* group : relationship->GetRedundantGroups()) {
    if (group) groups_.emplace_back(group);
  }
}

void RedundantDataManager::CreateBetweenGroupConditions(FoundRelationship* relationship) {
  const std::vector<FoundRelationshipMember>& members = relationship->GetMembers();
  if (members.size() < 2 || relationship->IsSelfSymmetry() ||
      relationship->IsSymmetryBetweenRigidGroups()) {
    return;
  }
  const GeometricFindRelationshipType type = relationship->GetType();
  std::vector<std::vector<FoundRelationshipMember>> groups;
  for (RedundantGroup* group : relationship->GetRedundantGroups()) {
    if (group) groups.push_back(group->GetMembers());
  }
  if (groups.empty()) groups.push_back(members);

  Conditions main;
  Conditions offsets;
  Conditions driven;
  int covered = 0;
  std::vector<RefDefPair> pairs;
  for (const std::vector<FoundRelationshipMember>& group : groups) {
    for (const FoundRelationshipMember& member : group) {
      pairs.clear();
      member.GetEffectiveRefDefPairs(pairs);
      bool coveredMember = false;
      for (const RefDefPair& pair : pairs) {
        Conditions all;
        GetRedundantConditionsForRefDefPair(pair, all);
        for (RedundantCondition* condition : all) {
          if (!condition->IsSuitableForBetweenGroupCondition(type)) continue;
          const RedundantConditionType kind = condition->GetType();
          if (kind == RedundantConditionTypeBetweenGroups) {
            coveredMember = true;
          } else if (kind == RedundantConditionTypeOffsetFaces ||
                     kind == RedundantConditionTypeOffsetSides) {
            if (std::ranges::find(offsets, condition) != offsets.end()) continue;
            offsets.push_back(condition);
            if (IsOffsetConditionDriven(*condition)) driven.push_back(condition);
          } else if (std::ranges::find(main, condition) == main.end()) {
            main.push_back(condition);
          }
        }
      }
      if (coveredMember) ++covered;
    }
  }
  // Offset conditions take part only when the operation drives them all, or none is.
  if (driven.size() == offsets.size()) {
    for (RedundantCondition* condition : driven) main.push_back(condition);
  }
  if ((relationship->GetRedundantGroups().size() == 1 && main.size() == 1) ||
      covered == static_cast<int>(groups.back().size())) {
    return;
  }
  std::vector<RefDefPair> memberPairs;
  FoundRelationshipMember::AppendMemberRefDefPairs(members, memberPairs);
  std::ranges::sort(main);
  PairSet taken;
  RedundantCondition::Subsets subsets;
  const auto take = [&](const RefDefPair& pair) {
    if (taken.insert(pair).second) subsets.push_back({pair});
  };
  for (RedundantCondition* condition : main) {
    for (const std::vector<RefDefPair>& subset : condition->GetRefDefPairSubsets()) {
      for (const RefDefPair& pair : subset) {
        if (condition->GetType() != RedundantConditionTypePattern &&
            std::ranges::find(memberPairs, pair) == memberPairs.end()) {
          continue;
        }
        take(pair);
      }
    }
    for (const RefDefPair& pair : relationship->GetAuxiliarRefDefPairArray()) take(pair);
  }
  if (subsets.size() < 2) return;
  auto condition =
      std::make_unique<RedundantCondition>(RedundantConditionTypeBetweenGroups, subsets, -1);
  condition->SetValidForType(type);
  AddRedundantCondition(std::move(condition));
}

bool RedundantDataManager::IsOffsetConditionDriven(const RedundantCondition& condition) const {
  if (condition.GetType() == RedundantConditionTypeOffsetSides) {
    return IsOffsetSidesConditionDriven(condition);
  }
  if (condition.GetType() != RedundantConditionTypeOffsetFaces) return false;
  const OperationType operation = interaction_->GetOperationType();
  OperationsManager* operations = interaction_->GetOperationsManager();
  if (!operations || (operation != OperationTypeDragShellThickness &&
                      operation != OperationTypeChangeSheetMetalThickness)) {
    return false;
  }
  std::vector<RefDefPair> faces;
  condition.GetAllRefDefPairs(faces);
  return std::ranges::any_of(
      faces, [&](const RefDefPair& face) { return operations->HasOffsetDataForFace(face.entity); });
}

// ---- Pre-filter ----

bool RedundantDataManager::PreFilterSeed(const RefDefPair& seed) {
  if (seed.instance) return true;
  if (!preFiltered_.insert(seed).second) return true;
  PairSet pairs;
  PairSet vertices;
  PreFilterCollectRefDefPairsFromRedundantConditions(seed, pairs, vertices);
  if (pairs.size() <= 1 || !finder_) return true;
  preFiltered_.insert(pairs.begin(), pairs.end());
  return finder_->PreFilterRefDefPairs(pairs, vertices);
}

void RedundantDataManager::PreFilterCollectRefDefPairsFromRedundantConditions(
    const RefDefPair& seed, PairSet& pairs, PairSet& vertices) {
  std::vector<Pattern*> patterns;
  if (interaction_->FindPatternsContainingEntity(seed.entity, patterns) > 0) {
    CollectRigidPatternFaces(seed, pairs);
  }
  Conditions tied;
  Conditions ofType;
  for (RedundantConditionType type :
       {RedundantConditionTypeRigidFeature, RedundantConditionTypeRigidSet,
        RedundantConditionTypeCoordinateSystemRigidSet}) {
    FindRedundantConditionsOfType(seed, type, &ofType);
    tied.insert(tied.end(), ofType.begin(), ofType.end());
  }
  GetRedundantConditionsOfTypeForRefDefPair(seed, RedundantConditionTypeMirrorRigidGroups, ofType);
  tied.insert(tied.end(), ofType.begin(), ofType.end());
  if (!interaction_->GetContourFlanges().empty() && GetConfigureManager() &&
      interaction_->GetSLBUtils().IsFace(seed.entity) && interaction_->FaceGetPlate(seed.entity)) {
    CollectContourFlangeColumnRefDefPairs(seed, pairs);
  }
  std::vector<RefDefPair> all;
  for (RedundantCondition* condition : tied) {
    condition->GetAllRefDefPairs(all);
    pairs.insert(all.begin(), all.end());
    vertices.insert(condition->GetEffectivelyRigidVertices().begin(),
                    condition->GetEffectivelyRigidVertices().end());
  }
}

}  // namespace ZELMOUNIT017
