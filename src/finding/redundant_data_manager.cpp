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
  // A type listed here is searched again even when the pair is marked, so its builder has to cope
  // with repeated calls: the fixed kinds extend one shared condition, structure objects reuse the
  // condition with the same identifier, and changed offsets run behind a flag.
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

// Called for the three drag seed kinds, of which the scale value one takes the default. A new seed
// kind without a case of its own would silently be matched with scale value operations.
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
  // The registry and the two fixed pointers refer to conditions that `conditions_` owns, so they
  // are dropped before the owner destroys them. The flag and the remembered systems and structures
  // go too, which lets the next search build everything afresh.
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

// With `clear` false, the conditions and groups made so far outlive the change of finder.
void RedundantDataManager::Initialise(GeometricFinder* finder, bool clear) {
  finder_ = finder;
  if (clear) Clear();
}

// Null when the interaction, its update manager or the configure manager itself is absent. The
// builders test for this: some then make nothing, others turn to another source.
ConfigureManagerBase* RedundantDataManager::GetConfigureManager() const {
  UpdateManager* update = interaction_ ? interaction_->GetUpdateManager() : nullptr;
  return update ? update->GetConfigureManager() : nullptr;
}

// A type that configure's exhaustive propagation handles itself gets no condition here. Without a
// configure manager no type is declined.
bool RedundantDataManager::IsDeclined(RedundantConditionType type) const {
  ConfigureManagerBase* configure = GetConfigureManager();
  return configure && configure->IsHandledByExhaustivePropagation(type);
}

// ---- Updating ----

void RedundantDataManager::UpdateRedundantData() {
  if (!finder_) return;
  // The timer lives until the function returns, so it covers the whole loop. It is optional
  // because there is no collector to report to without an interaction.
  std::optional<ScopedTimer> timer;
  if (interaction_) {
    timer.emplace(interaction_->GetInfoCollector(), InfoCollectorType::kUpdateRedundantData);
  }
  std::vector<FoundRelationship*> relationships;
  // Taking again after each batch also picks up relationships queued while that batch was being
  // worked on; the loop ends with the first take that brings nothing.
  for (finder_->GetFoundData().TakeUnprocessedFoundRelationships(relationships);
       !relationships.empty();
       finder_->GetFoundData().TakeUnprocessedFoundRelationships(relationships)) {
    for (FoundRelationship* relationship : relationships) {
      if (relationship->IsProcessedForRedundantData()) continue;
      // Conditions are searched only from the pairs of Identical relationships, so an Identical
      // one is worked on even with a single member. Any other relationship with one member is just
      // marked as processed.
      if (relationship->GetMemberCount() != 1 ||
          relationship->GetType() == GeometricFindRelationshipTypeIdentical) {
        // The order matters: conditions have to be in the registry before the members are grouped,
        // and between-group conditions tie together groups that must exist by then.
        FindRedundantConditions(relationship);
        CreateRedundantGroups(relationship);
        CreateBetweenGroupConditions(relationship);
      }
      relationship->SetProcessedForRedundantData();
    }
    // Emptied so that the loop test depends on the next take alone.
    relationships.clear();
  }
}

// ---- Registry ----

void RedundantDataManager::RegisterUnderPairs(RedundantCondition* condition) {
  // The condition is filed under each pair of each subset, so it can be reached from any of its
  // pairs. Subsets changed later are not followed: whoever changes them has to file the new pairs
  // as well.
  for (const std::vector<RefDefPair>& subset : condition->GetRefDefPairSubsets()) {
    for (const RefDefPair& pair : subset) registry_[pair].Add(condition->GetType(), condition);
  }
}

void RedundantDataManager::AddRedundantCondition(std::unique_ptr<RedundantCondition> condition) {
  if (!condition) return;
  // Registration comes before the move, which leaves `condition` null. The object itself stays at
  // its address, so the raw pointers in the registry remain good while the vector grows.
  RegisterUnderPairs(condition.get());
  conditions_.push_back(std::move(condition));
}

void RedundantDataManager::AddRedundantConditions(
    std::vector<std::unique_ptr<RedundantCondition>> conditions) {
  for (std::unique_ptr<RedundantCondition>& condition : conditions) {
    AddRedundantCondition(std::move(condition));
  }
}

// Meant for conditions that are already owned here and whose subsets were replaced. It files them
// under their present pairs and takes no ownership; null entries are skipped.
void RedundantDataManager::RegisterRedundantConditions(const Conditions& conditions) {
  for (RedundantCondition* condition : conditions) {
    if (condition) RegisterUnderPairs(condition);
  }
}

// Only the registry changes here. The caller adds the pair to the condition's subsets itself, as
// the extension of a fixed condition does.
void RedundantDataManager::AddRedundantConditionForRefDefPair(RedundantCondition* condition,
                                                              const RefDefPair& pair) {
  registry_[pair].Add(condition->GetType(), condition);
}

void RedundantDataManager::SetRefDefPairProcessedForRedundantConditionsOfType(
    const RefDefPair& pair, RedundantConditionType type) {
  // A mark without a condition behind it is an answer too: the type was searched for this pair and
  // nothing was found. Indexing creates the registry entry when the pair has none yet.
  registry_[pair].MarkProcessed(type);
}

bool RedundantDataManager::IsRefDefPairProcessedForRedundantConditionsOfType(
    const RefDefPair& pair, RedundantConditionType type, Conditions* conditions) const {
  const auto entry = registry_.find(pair);
  // An unmarked pair leaves `conditions` untouched. For a marked pair the held conditions are
  // handed out even when the type is one to be searched again, so a false result can still come
  // with a filled list.
  if (entry == registry_.end() || !entry->second.IsProcessed(type)) return false;
  if (conditions) *conditions = entry->second.Of(type);
  return IsAnsweredOnce(type);
}

void RedundantDataManager::GetRedundantConditionsOfTypeForRefDefPair(const RefDefPair& pair,
                                                                     RedundantConditionType type,
                                                                     Conditions& conditions) const {
  conditions.clear();
  const auto entry = registry_.find(pair);
  if (entry != registry_.end()) conditions = entry->second.Of(type);
}

RedundantCondition* RedundantDataManager::GetRedundantConditionOfTypeForRefDefPair(
    const RefDefPair& pair, RedundantConditionType type) const {
  Conditions conditions;
  GetRedundantConditionsOfTypeForRefDefPair(pair, type, conditions);
  // Further conditions of the type are passed over without notice; a caller that needs them all
  // has to use the list form.
  return conditions.empty() ? nullptr : conditions.front();
}

void RedundantDataManager::GetAllRedundantGroups(std::vector<RedundantGroup*>& groups) const {
  groups.clear();
  for (const std::unique_ptr<RedundantGroup>& group : groups_) groups.push_back(group.get());
}

const RedundantDataManager::RegistryEntry* RedundantDataManager::FindRegistryEntry(
    const RefDefPair& pair) const {
  // Looking up with `find` leaves no empty entry behind for an unknown pair, as indexing would.
  const auto entry = registry_.find(pair);
  return entry == registry_.end() ? nullptr : &entry->second;
}

void RedundantDataManager::GetRedundantConditionsForRefDefPair(const RefDefPair& pair,
                                                               Conditions& conditions) const {
  const auto entry = registry_.find(pair);
  if (entry == registry_.end()) return;
  // Unlike the lookup by type, this adds to what the caller passed in. Each type's conditions go
  // in front of the list, so the type visited last ends up first, while the order within a type is
  // kept.
  for (const auto& [type, ofType] : entry->second.held) {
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
  // The registry is asked before anything is built, and a settled answer, including an empty one,
  // ends the search here.
  if (IsRefDefPairProcessedForRedundantConditionsOfType(pair, type, conditions)) return;
  // A declined type leaves no mark, so the pair is searched in the normal way once configure no
  // longer handles the type.
  if (IsDeclined(type)) return;
  Made made;
  Conditions renumbered;
  const bool markable = BuildConditions(pair, type, made, renumbered);
  if (!made.empty() || !renumbered.empty()) {
    AddRedundantConditions(std::move(made));
    RegisterRedundantConditions(renumbered);
    // The result is read back from the registry because `made` has been moved from. It therefore
    // lists the conditions filed under this pair, including earlier ones, and leaves out a new
    // condition that does not hold the pair.
    if (conditions) GetRedundantConditionsOfTypeForRefDefPair(pair, type, *conditions);
    return;
  }
  // A miss is remembered unless the builder reports that it is not settled. The fixed kinds are
  // left out because their builder can extend the shared condition and still leave `made` empty,
  // so an empty result does not prove that the pair is free.
  if (markable && type != RedundantConditionTypeFixed && type != RedundantConditionTypeFixedAxis) {
    SetRefDefPairProcessedForRedundantConditionsOfType(pair, type);
  }
}

// `made` receives new conditions for the caller to own, `renumbered` existing ones whose subsets
// were replaced. The result tells whether an empty outcome may be marked as final; only the
// symmetric sides builder can answer false. An interaction must be set.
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
      // A profile or sketch entity has to be found in a pattern. A face can also qualify without
      // one, as long as the interaction has coordinate systems.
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
      // Offset sides are built only while the finder's mask includes Offset; without a finder
      // nothing is built.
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
      // These conditions come from the operations' list of relations to change and not from the
      // pair, so building them for each pair would only repeat them. The flag holds until `Clear`
      // resets it.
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
      // A face that belongs to a plate gets no offset condition here; plates have a condition type
      // of their own.
      if (interaction_->FaceGetPlate(pair.entity) ||
          !interaction_->FaceGetOffsetFaces(pair.entity, faces, second)) {
        return;
      }
      RedundantCondition::Subsets subsets;
      // Each face becomes a subset of its own, so any two of them lie in different subsets. First
      // list {F1, F2} and second list {F2, F3} give F1 as 0, F2 as 1 and F3 as 2, the repeated F2
      // being dropped by the condition.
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
  // Symmetric is taken out of the full mask again, so a symmetric relationship between slotdog
  // faces is not treated as implied by this condition.
  if (type == RedundantConditionTypeSlotdogFaces) {
    condition->SetUnvalidForType(GeometricFindRelationshipTypeSymmetric);
  }
  made.push_back(std::move(condition));
}

// With a null `pairs` this only answers whether the pair is held by a fixed relation of the
// subtype. Otherwise the members of each such relation are appended, repeats included, since the
// condition later keeps just the first. Relaxed memberships count neither for the asked reference
// nor for the other members.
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

// The sources are tried in order. Under algorithm 1 a present configure manager settles the answer
// alone. Without one, the sets kept by the update manager are tried, then the relations on the
// pair's reference. Under any other algorithm only the relations are used.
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
    // The whole known set is returned and not just the asked pair, because all fixed pairs share
    // one condition.
    RefDefPairSet known;
    axis ? configure->GetKnownFixedAxisRefDefPairs(known)
         : configure->GetKnownFixedRefDefPairs(known);
    pairs.assign(known.begin(), known.end());
    return true;
  }
  // `configure` was read before this call and is not read again, so the branch below still works
  // from the update manager's own sets.
  if (!configure) interaction_->CreateUpdateManager();
  UpdateManager* update = interaction_->GetUpdateManager();
  if (!configure && firstAlgorithm && update) {
    const auto& fixed = subtype == RelationSubtypeAxis ? update->GetFixedRefDefPairsB()
                                                       : update->GetFixedRefDefPairsA();
    if (fixed.contains(pair)) {
      pairs.assign(fixed.begin(), fixed.end());
      return true;
    }
    // A pair listed as not fixed ends the search before its relations are walked. A pair in
    // neither set goes on to them.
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
  // A reference to the member pointer, so the assignment further down sets `fixed_` or
  // `fixedAxis_` itself. There is one condition of each kind, which grows as more fixed pairs
  // become known.
  RedundantCondition*& existing = axis ? fixedAxis_ : fixed_;
  if (!existing) {
    auto condition = std::make_unique<RedundantCondition>(type, fixedPairs, -1);
    if (axis) {
      // Identical is not among these types, so an axis condition made here is refused for tying
      // groups together.
      for (GeometricFindRelationshipType valid :
           {GeometricFindRelationshipTypeSameAxis, GeometricFindRelationshipTypeSameDirection,
            GeometricFindRelationshipTypePerpendicular, GeometricFindRelationshipTypeCoplaxis}) {
        condition->SetValidForType(valid);
      }
    } else {
      condition->SetValidForAllTypes();
    }
    // The pointer is taken before the move; it stays good while ownership passes through `made`
    // into `conditions_`.
    existing = condition.get();
    made.push_back(std::move(condition));
    return;
  }
  // New pairs are appended as subsets of their own, which keeps the existing numbers unchanged. If
  // the condition holds A and B as 0 and 1 and the list is A, B, C, only C is added, as 2. It is
  // registered right here because nothing goes into `made`.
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
  // The pair is looked for among the seeds of all operations of the kind, so its condition spans
  // those operations. With seeds {A, B} in one and {C} in another, asking for A gives subsets 0, 1
  // and 2; asking for D gives no condition.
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
      // The single subset is passed on as a plain list, which gives each pair a subset of its own:
      // {{A, B, C}} becomes 0, 1 and 2. Passed on as a subset it would put all three in 0, and no
      // two of them would lie in different subsets. A lone pair has no partner, hence the minimum
      // of two.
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
      // Identifier 0 matches no condition, so a record that carries it is treated as a new
      // structure.
      if (record.structureIdentifier != 0 && condition->GetType() == type &&
          condition->GetStructureId() == record.structureIdentifier) {
        same = condition.get();
      }
    }
    if (same) {
      // With fewer than two subsets no two pairs can lie in different ones, so such a record
      // neither changes a condition nor makes one.
      if (record.subsets.size() < 2) continue;
      // A known structure keeps its condition object, so pointers to it stay good while its
      // subsets are replaced and numbered from 0. It goes into `renumbered` for its new pairs to
      // be registered; `made` is for conditions that still need an owner.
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
      // Null ends and ends with any other behaviour are left out. If nothing remains, the list is
      // empty and the condition drops it as a subset.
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
    // The minimum of two references is what allows the first two to be read below without another
    // check.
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
    // An empty side gets no number: if no ends hang on the first reference, those of the second
    // become subset 0, so a subset number does not tell the side. With both sides empty the
    // condition is discarded.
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
    // For relations S-A and S-B the shared reference is S and the subsets are {A} and {B}, so an
    // offset between A and B counts as implied. If A heads a class, its members all go into A's
    // subset. A reference with one relation offers nothing to compare.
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
    // Pairs whose rigid relations were already answered are removed, so overlapping closures do
    // not record them again. If none is left, no condition is made.
    std::erase_if(pairs, [&](const RefDefPair& member) {
      return IsRefDefPairProcessedForRedundantConditionsOfType(member, type);
    });
  }
  if (pairs.empty()) return;
  auto condition = std::make_unique<RedundantCondition>(type, pairs, -1);
  condition->SetValidForAllTypes();
  // Only the edges of profiles and sketches have free vertices for a rigid set to hold.
  if (type == RedundantConditionTypeRigidSet &&
      (!interaction_->GetProfiles().empty() || !interaction_->GetSketches().empty())) {
    PairSet vertices;
    CollectEffectivelyRigidVertices(pairs, vertices);
    condition->SetEffectivelyRigidVertices(vertices);
  }
  made.push_back(std::move(condition));
}

// Works breadth first: each round expands the pairs found in the previous one, and `visited` ends
// cycles. The asked pair is in the result only if an expansion brings it in. A pair reached in two
// rounds is listed twice, and the condition keeps the first. If nothing expands the result is
// empty, which the caller takes as no condition.
std::vector<RefDefPair> RedundantDataManager::CollectRigidClosure(const RefDefPair& pair,
                                                                  RedundantConditionType type) {
  std::vector<RefDefPair> result;
  PairSet visited;
  PairSet frontier{pair};
  bool selectionOpen = true;
  SelectionToCarry selection;
  std::set<Tag> featureEntities;
  while (!frontier.empty()) {
    PairSet next;
    for (const RefDefPair& current : frontier) {
      if (!visited.insert(current).second) continue;
      switch (type) {
        case RedundantConditionTypeRigidSet:
          // Once the selection is closed it stays closed for the rest of the walk. Pairs already
          // put into `next` still reach the result, but they are not expanded any further.
          if (selectionOpen) {
            selectionOpen = ExpandSelection(current, selection, next);
            if (selectionOpen) ExpandCoordinateSystem(pair, current, true, next);
          }
          break;
        case RedundantConditionTypeCoordinateSystemRigidSet:
          ExpandCoordinateSystem(pair, current, false, next);
          break;
        case RedundantConditionTypeRigidFeature:
          // This expansion starts from the asked pair and not from the current one, so repeating
          // it would look up the same feature again. Once the asked entity is among those brought
          // in, later pairs skip it.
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
  // Every reference of the entity, in whichever instance: a rigid relation of one instance of a
  // part holds the same entities in the others.
  std::vector<Reference*> references;
  Reference::FindInteractionReferences(interaction_, current.entity, references);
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

// True means that the caller may go on with the coordinate system and later pairs; false closes
// the selection for the whole walk. Without a configure manager there is no selection to ask for,
// so the walk closes at once.
bool RedundantDataManager::ExpandSelection(const RefDefPair& current, SelectionToCarry& selection,
                                           PairSet& next) {
  ConfigureManagerBase* configure = GetConfigureManager();
  if (!configure) return false;
  if (OperationsManager* operations = interaction_->GetOperationsManager()) {
    const OperationsManager::PairSet group = operations->GetRigidGroupRefDefPairs();
    if (group.contains(current)) {
      // The operations' rigid group replaces whatever this round has gathered and is final:
      // returning false keeps its pairs from being expanded. Pairs from earlier rounds are already
      // in the result and stay there.
      next.clear();
      next.insert(group.begin(), group.end());
      return false;
    }
  }
  RefDefPairSet selected;
  configure->GetSelection(selected);
  // Carrying over instances is needed only if instances exist, something is selected and the
  // current pair lies in another space than the selection. The first selected pair stands for the
  // whole selection. Without a finder the spaces cannot be compared, and the carrying goes ahead.
  if (interaction_->GetInstances().empty() || selected.empty() ||
      (finder_ && finder_->AreRefDefPairsInSameSpace(current, *selected.begin()))) {
    return true;
  }
  return ExpandSelectionOverInstances(current, selection, next);
}

CoordinateSystem* RedundantDataManager::FindControllingCoordinateSystem(
    const RefDefPair& pair) const {
  // Starts as null and is returned that way unless the call below sets it, which callers take as
  // no controlling system. The configure manager is preferred; the interaction is asked only in
  // its absence.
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
    // Whether a system is selected is worked out once and kept until `Clear`, as many pairs of one
    // body can lead to the same system. One selected reference entity, taken with a null instance,
    // is enough. Without a configure manager a system not yet known counts as not selected.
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
  // The system was found from the current pair, but the asked pair is what is handed on as the
  // starting point.
  ExpandControllingCoordinateSystem(asked, system, next);
}

}  // namespace ZELMOUNIT017
