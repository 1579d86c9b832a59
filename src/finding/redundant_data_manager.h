#pragma once

// Works out which found relationships follow from others, so that configure sees each fact once.
//
// For each new Identical relationship the manager gathers, entity by entity, the facts of the
// model that imply relationships (offset faces, fixed references, rigid sets, structures, the
// operation's seeds...) as redundant conditions, registered under every ref-def pair they hold, so
// that asking which conditions of a type hold a pair is a look-up. Members of a relationship that a
// condition ties together form a redundant group, of which only the representative counts. A
// (pair, type) question is answered once and then served from the registry until `Clear`.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "finding/redundant_condition.h"
#include "foundation/ref_def_pair.h"
#include "foundation/ref_def_pair_hash.h"
#include "foundation/tagged_entity.h"

namespace ZELMOUNIT017 {

class ConfigureManagerBase;
class CoordinateSystem;
class FoundRelationship;
class GeometricFinder;
class Interaction;
class RedundantGroup;
class StructureObject;

class RedundantDataManager {
 public:
  using PairSet = std::set<RefDefPair, RefDefPairLessThan>;
  using Conditions = std::vector<RedundantCondition*>;

  RedundantDataManager();
  ~RedundantDataManager();
  RedundantDataManager(const RedundantDataManager&) = delete;
  RedundantDataManager& operator=(const RedundantDataManager&) = delete;

  void SetInteraction(Interaction* interaction);
  // Deletes every condition and redundant group and forgets every answer.
  void Clear();
  // Works from what this finder finds; `clear` empties the manager first.
  void Initialise(GeometricFinder* finder, bool clear);
  // Hands the geometric finder, before it completes an instance-less seed, the pairs that the
  // seed's rigid conditions tie to it, so that it can treat them together. True when there was
  // nothing to hand over.
  bool PreFilterSeed(const RefDefPair& seed);
  // Takes over the relationships found since the last call, makes their conditions and groups.
  // Making conditions may complete further seeds; what they find is handled in the same call.
  void UpdateRedundantData();
  bool IsRefDefPairPreFiltered(const RefDefPair& pair) const { return preFiltered_.contains(pair); }

  // ---- Registry

  // Takes ownership and registers the condition under each of its pairs; null is ignored.
  void AddRedundantCondition(std::unique_ptr<RedundantCondition> condition);
  void AddRedundantConditions(std::vector<std::unique_ptr<RedundantCondition>> conditions);
  // Registers conditions that the manager owns already under their pairs, as after renumbering.
  void RegisterRedundantConditions(const Conditions& conditions);
  void AddRedundantConditionForRefDefPair(RedundantCondition* condition, const RefDefPair& pair);
  void SetRefDefPairProcessedForRedundantConditionsOfType(const RefDefPair& pair,
                                                          RedundantConditionType type);
  // True only for the types that are answered once; `conditions`, when given, receives the
  // entry's conditions whenever there is an entry.
  bool IsRefDefPairProcessedForRedundantConditionsOfType(const RefDefPair& pair,
                                                         RedundantConditionType type,
                                                         Conditions* conditions = nullptr) const;
  void GetRedundantConditionsOfTypeForRefDefPair(const RefDefPair& pair,
                                                 RedundantConditionType type,
                                                 Conditions& conditions) const;
  // The highest type's conditions first.
  void GetRedundantConditionsForRefDefPair(const RefDefPair& pair, Conditions& conditions) const;
  // The first of the entry's conditions; null without one.
  RedundantCondition* GetRedundantConditionOfTypeForRefDefPair(const RefDefPair& pair,
                                                               RedundantConditionType type) const;
  const std::vector<std::unique_ptr<RedundantCondition>>& GetAllRedundantConditions() const {
    return conditions_;
  }
  // Every group made for any relationship, in order; the manager owns them.
  void GetAllRedundantGroups(std::vector<RedundantGroup*>& groups) const;

  // ---- Making conditions

  // Every condition type for every member of an Identical relationship.
  void FindRedundantConditions(FoundRelationship* relationship);
  // Makes and registers one type's conditions for one pair, unless already answered.
  void FindRedundantConditionsOfType(const RefDefPair& pair, RedundantConditionType type,
                                     Conditions* conditions = nullptr);
  // Whether the pair is held fixed in the subtype (boundary or axis), with every pair held so.
  bool GetFixedRefDefPairs(const RefDefPair& pair, RelationSubtype subtype,
                           std::vector<RefDefPair>& pairs);
  // Whether the pair's reference has an unrelaxed fixed relation of the subtype; appends the
  // relation's unrelaxed references.
  bool CollectFixedRelationRefDefPairs(const RefDefPair& pair, RelationSubtype subtype,
                                       std::vector<RefDefPair>* pairs);
  // The vertices that the edges of a rigid set hold in place: those where two of its edges meet,
  // and the open ends of its edges that coincide with another of their vertices. Without instance.
  void CollectEffectivelyRigidVertices(const std::vector<RefDefPair>& pairs, PairSet& vertices);

  // ---- Grouping

  // Members that a condition ties from different subsets fall into one redundant group, of
  // which only the first counts. A partial grouping of an equivalence through a pattern is not
  // applied: the pattern ties its occurrences only where it ties them all.
  void CreateRedundantGroups(FoundRelationship* relationship);
  // Records the relationship's groups as one condition valid for its type, so that a later
  // relationship of that type among the same entities is seen as implied.
  void CreateBetweenGroupConditions(FoundRelationship* relationship);

  // ---- Test access

  // Only a condition that holds a subset is added.
  void TestAddRedundantCondition(std::unique_ptr<RedundantCondition> condition);
  // The conditions of an Identical relationship of these members, and the number of pairs the
  // registry holds; the number of conditions the manager owns.
  int TestFindRedundantConditions(const std::vector<RefDefPair>& members, Conditions& conditions,
                                  int& registeredPairs);
  // The number of the entry's conditions when the pair counts as processed, else 0.
  int TestIsRefDefPairProcessedForRedundantConditionsOfType(const RefDefPair& pair,
                                                            RedundantConditionType type) const;
  // Groups an Identical relationship of these members; the number of groups the manager owns,
  // and every one of them.
  int TestCreateRedundantGroups(const std::vector<RefDefPair>& members,
                                std::vector<RedundantGroup*>& groups);
  // The same for an Identical relationship of each list, one after the other.
  int TestCreateRedundantGroupsForOffsets(const std::vector<std::vector<RefDefPair>>& lists);
  void TestPreFilterCollectRefDefPairsFromRedundantConditions(const RefDefPair& seed,
                                                              PairSet& pairs);
  // Whether the pre-filter answered true, holds every seed expected and left exactly the
  // expected ones of them completed in the geometric finder.
  bool TestPreFilterSeed(const RefDefPair& seed, const PairSet& expectedPreFiltered,
                         const PairSet& expectedCompleted);
  // Whether the pairs tied to the seed include those expected, and the targets outside them
  // include the expected ones.
  bool TestPreFilterRedundantDataAndExternalData(const RefDefPair& seed,
                                                 const PairSet& expectedPairs,
                                                 const PairSet& expectedTargets);

 private:
  using Made = std::vector<std::unique_ptr<RedundantCondition>>;
  // The closure's expansion of one pair by one rigid type.
  struct Closure;
  // The working data of one grouping.
  struct Grouping;

  // The relevant conditions of every pair of the relationship; false when there are none.
  bool CollectRelevantConditions(Grouping& grouping) const;
  // Puts the pair into the first group one of whose pairs a condition ties to it from another
  // subset, merging every other such group into that one; into a group of its own when none.
  // Rigid kinds tie a member pair only to the group `exempt` once auxiliary pairs are grouped.
  void AddRefDefPairToGroups(const RefDefPair& pair, int exempt, Grouping& grouping) const;
  // The members of each group of pairs, by group number.
  std::map<int, std::vector<int>> GroupMembers(const Grouping& grouping) const;
  bool IsGroupingAccepted(const Grouping& grouping,
                          const std::map<int, std::vector<int>>& memberGroups) const;
  // An offset-sides condition one of whose pairs is in an offset relation the operation changes.
  bool IsOffsetSidesOfChangedRelation(const RedundantCondition& condition) const;
  // One subset for each pair of the conditions that lies in a member, or in a pattern, and one
  // for each auxiliary pair.
  RedundantCondition::Subsets BetweenGroupSubsets(const FoundRelationship& relationship,
                                                  const Conditions& conditions) const;

  ConfigureManagerBase* GetConfigureManager() const;
  // Whether the pending operation changes the offset that the condition records.
  bool IsOffsetConditionDriven(const RedundantCondition& condition) const;
  bool IsOffsetSidesConditionDriven(const RedundantCondition& condition) const;
  bool IsDeclined(RedundantConditionType type) const;
  void RegisterUnderPairs(RedundantCondition* condition);
  // Fills `made` (and `renumbered`, for structures); false when a pair must not be marked
  // processed although nothing was made.
  bool BuildConditions(const RefDefPair& pair, RedundantConditionType type, Made& made,
                       Conditions& renumbered);
  void BuildFaceListCondition(const RefDefPair& pair, RedundantConditionType type, Made& made);
  void BuildFixedCondition(const RefDefPair& pair, RedundantConditionType type, Made& made);
  void BuildOperationSeedCondition(const RefDefPair& pair, RedundantConditionType type, Made& made);
  void BuildRigidCondition(const RefDefPair& pair, RedundantConditionType type, Made& made);
  void BuildMirrorConditions(const RefDefPair& pair, RedundantConditionType type, Made& made,
                             Conditions& renumbered);
  // For one rigid-set closure: the entities selected in each instance that it has not yet given
  // out. Made on first need; an instance leaves once it has given its entities.
  struct SelectionToCarry {
    bool made = false;
    std::map<Instance*, std::set<Tag>, bool (*)(const Instance*, const Instance*)> byInstance{
        &InstanceSortsBefore};
  };

  // The entities tied rigidly to the pair by one rigid type, breadth first.
  std::vector<RefDefPair> CollectRigidClosure(const RefDefPair& pair, RedundantConditionType type);
  void ExpandRigidRelations(const RefDefPair& current, PairSet& next);
  // False once the selection has nothing more to carry into the closure.
  bool ExpandSelection(const RefDefPair& current, SelectionToCarry& selection, PairSet& next);
  void ExpandCoordinateSystem(const RefDefPair& asked, const RefDefPair& current,
                              bool checkSelection, PairSet& next);
  CoordinateSystem* FindControllingCoordinateSystem(const RefDefPair& pair) const;

  // Builders for model data that only some parts carry; each runs only where its data exists.
  void BuildPatternConditions(const RefDefPair& pair, Made& made);
  void BuildPlateConditions(const RefDefPair& pair, Tag plate, Made& made);
  void BuildProfileConditions(const RefDefPair& pair, RedundantConditionType type, Made& made);
  void BuildContourFlangeConditions(Made& made);
  void BuildOffsetSidesConditions(const RefDefPair& pair, Made& made);
  bool BuildSymmetricSidesConditions(const RefDefPair& pair, Made& made);
  void BuildChangedOffsetRelationConditions(Made& made);
  bool ExpandSelectionOverInstances(const RefDefPair& current, SelectionToCarry& selection,
                                    PairSet& next);
  void ExpandControllingCoordinateSystem(const RefDefPair& asked, CoordinateSystem* system,
                                         PairSet& next);
  void ExpandRigidFeature(const RefDefPair& asked, Tag feature, PairSet& next);
  void ExpandRigidPart(const RefDefPair& current, PairSet& next);
  void CollectRigidPatternFaces(const RefDefPair& seed, PairSet& pairs);
  void CollectContourFlangeColumnRefDefPairs(const RefDefPair& seed, PairSet& pairs);

  // The pairs tied to a seed, and their effectively rigid vertices, for the pre-filter.
  void PreFilterCollectRefDefPairsFromRedundantConditions(const RefDefPair& seed, PairSet& pairs,
                                                          PairSet& vertices);

  Interaction* interaction_ = nullptr;
  GeometricFinder* finder_ = nullptr;
  std::vector<std::unique_ptr<RedundantCondition>> conditions_;  // In order of addition.
  // What is known of one pair: the types it has been processed for, and the conditions of each
  // type that hold it. Most pairs are processed for many types and held by few conditions.
  struct RegistryEntry {
    std::uint32_t processed = 0;  // One bit for each known type.
    std::map<RedundantConditionType, Conditions> held;

    // A type outside the known ones has no bit: it is never answered as processed.
    static bool HasBit(RedundantConditionType type) {
      return type >= 0 && type < RedundantConditionTypeMax;
    }
    bool IsProcessed(RedundantConditionType type) const {
      return HasBit(type) && ((processed >> type) & 1u);
    }
    void MarkProcessed(RedundantConditionType type) {
      if (HasBit(type)) processed |= 1u << type;
    }
    void Add(RedundantConditionType type, RedundantCondition* condition) {
      MarkProcessed(type);
      held[type].push_back(condition);
    }
    Conditions Of(RedundantConditionType type) const {
      const auto found = held.find(type);
      return found == held.end() ? Conditions{} : found->second;
    }
  };
  static_assert(RedundantConditionTypeMax <= 32, "a type must have its bit");
  // Null for a pair that the registry does not know.
  const RegistryEntry* FindRegistryEntry(const RefDefPair& pair) const;
  // Only looked into, never walked.
  std::unordered_map<RefDefPair, RegistryEntry, RefDefPairHash> registry_;
  RedundantCondition* fixed_ = nullptr;      // Also in `conditions_`.
  RedundantCondition* fixedAxis_ = nullptr;  // Also in `conditions_`.
  std::vector<std::unique_ptr<RedundantGroup>> groups_;
  bool changedOffsetRelationsDone_ = false;
  // Whether one of a coordinate system's origin and axis references is selected.
  std::map<CoordinateSystem*, bool, TaggedEntityPtrLessThan> selectedSystems_;
  // The structure objects that the mirror analysis has already turned into data.
  TaggedSet<StructureObject> handledStructures_;
  // The seeds that the pre-filter has handled.
  PairSet preFiltered_;
};

}  // namespace ZELMOUNIT017
