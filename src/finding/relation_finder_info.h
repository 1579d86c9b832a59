#pragma once

// The state of one relation find: its level, the entity lists handed to the solver's relationship
// manager, the accepted found relations and the entities fixed or marked on the way. A find for
// configure knows its configure manager and takes the fixed pairs from it.

#include <array>
#include <memory>
#include <set>
#include <vector>

#include "finding/found_relation_data.h"
#include "finding/relation_finder_cluster_data.h"
#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "kernel/zelmo_body.h"
#include "solver/graph/dim_sys_records.h"

namespace ZELMOUNIT017 {

class ConfigureManager;
class Interaction;
class Relation;
class ZELMOPart;

using RefDefPairSet = std::set<RefDefPair, RefDefPairLessThan>;

// A list of ref-def pairs for the relationship manager, without repeats, in insertion order.
class RelationFinderInputData {
 public:
  // What a list or a selection holds.
  enum SelectionKind { kNothing = 0, kMixed = 2, kBodyLevel = 3, kInstanceLevel = 4 };

  explicit RelationFinderInputData(Interaction* interaction);
  RelationFinderInputData(const RelationFinderInputData& other);
  RelationFinderInputData& operator=(const RelationFinderInputData& other);
  ~RelationFinderInputData();

  const std::vector<RefDefPair>& GetData() const;
  bool Contains(Instance* instance, Tag entity) const;
  void ClearData();
  // A body also brings the parent bodies of its part.
  void AddEntity(Instance* instance, Tag entity);
  // Brings the body's construction bodies after it.
  void AddBody(Instance* instance, const ZELMOBody& body);

  // The API's ways in. An empty list of tags stands for the parent bodies.
  void AddEntitiesOfInstance(Instance* instance, const std::vector<Tag>& entities);
  void AddEntitiesOfPart(const ZELMOPart& part, const std::vector<Tag>& entities);
  void AddEntitiesOfBody(Tag body, const std::vector<Tag>& entities);

  // Fills an empty list from the selection.
  ResultType GenerateInitialZOBVaryArray();
  // Adds the pairs whose entities the find options want.
  ResultType GenerateInitialZOBVaryArray(const std::vector<RefDefPair>& pairs);
  // Fills an empty list with what the vary list (or, without one, the selection) may relate to:
  // 5 when there is nothing to work from.
  ResultType GenerateInitialZOBEnvironmentArray(const RelationFinderInputData* vary);

  SelectionKind GetSelectionKind() const;
  // Drops the pairs that do not suit a body-level or instance-level kind.
  void ApplySelectionKind(SelectionKind kind);
  SelectionKind ClassifySelection() const;

  void AddEntityInAllInstances(Tag entity, const RelationFinderInputData& instances,
                               const RelationFinderInputData& excluded);
  void AddEntitiesWithoutInstance(const RelationFinderInputData& other,
                                  const RefDefPairSet& excluded);
  // Takes the other's pairs whose entities are not excluded; instanced ones also without instance.
  void MergeFrom(const RelationFinderInputData& other, const RefDefPairSet& excluded);

 private:
  // False when the pair was already there.
  bool Enter(Instance* instance, Tag entity);
  // Blend faces on surfaces other than planes, cylinders and cones are left to other finds.
  bool IsSetAsideBlendFace(Tag entity) const;
  void AddListed(Instance* instance, const std::vector<Tag>& entities);

  Interaction* interaction_;
  std::vector<RefDefPair> entities_;
  RefDefPairSet entitySet_;
};

class RelationFinderInfo {
 public:
  // `manager` is null for a find of the API.
  RelationFinderInfo(Interaction* interaction, ConfigureManager* manager);
  // Shares the other's lists and accepted relations, but starts its own coverage and clusters.
  RelationFinderInfo(const RelationFinderInfo& other, bool copyVary);
  RelationFinderInfo(const RelationFinderInfo&) = delete;
  RelationFinderInfo& operator=(const RelationFinderInfo&) = delete;
  ~RelationFinderInfo();

  Interaction* GetInteraction() const;
  ConfigureManager* GetConfigureManager() const;
  int GetLevel() const;
  void SetLevel(int level);
  void IncrementLevel();

  RelationFinderInputData& GetVaryInput();
  RelationFinderInputData& GetEnvironmentInput();
  // The pairs that the finds so far have covered; it grows from level to level.
  RelationFinderInputData& GetThirdInput();
  RelationFinderInputData& GetNextVaryInput();
  FoundRelationDataArray& GetFoundRelationDataArray();
  ZOBFindRelationsOptions& GetFindRelationsOptions();
  RelationFinderClusterData& GetClusterData();
  std::vector<Tag>& GetNewlyMarkedEntities();

  // Entities already covered by accepted relations, one set per relation type.
  void AddCoplanarCovered(Tag entity, Instance* instance);
  bool IsCoplanarCovered(Tag entity, Instance* instance) const;
  void AddConcentricCovered(Tag entity, Instance* instance);
  bool IsConcentricCovered(Tag entity, Instance* instance) const;
  void AddParallelCovered(Tag entity, Instance* instance);
  bool IsParallelCovered(Tag entity, Instance* instance) const;
  void AddSimilarCovered(Tag entity, Instance* instance);
  bool IsSimilarCovered(Tag entity, Instance* instance) const;
  void AddCoplaxisCovered(Tag entity, Instance* instance);
  bool IsCoplaxisCovered(Tag entity, Instance* instance) const;

  void AddFixed(Tag entity);
  bool IsFixed(Tag entity, Instance* instance = nullptr) const;
  bool IsAxisFixed(Tag entity, Instance* instance) const;
  void GetFixedRefDefPairs(std::set<RefDefPair, RefDefPairLessThan>& pairs) const;
  void AddMarkedEntity(Tag entity);
  bool IsMarkedEntity(Tag entity) const;
  void AddNewlyMarkedEntity(Tag entity);

  // Notes the members of an accepted record.
  void RecordAcceptedEntities(const FoundRelationData& record);
  bool HasAcceptedEntity(Tag entity) const;
  // Turns the accepted found relations into relation objects: 0, or 5.
  ResultType CreateRelationObjects(std::vector<Relation*>* relations = nullptr);
  // Whether configure has relaxed a relation that already stands for the record.
  bool HasRelaxedEquivalentRelation(const FoundRelationData& record);

  bool IsChamfer(Tag face) const;
  bool ClusterHasChamfer(Tag face);

 private:
  enum Covered { kCoplanar, kConcentric, kParallel, kSimilar, kCoplaxis, kCoveredCount };

  void FillFindRelationsOptions();

  Interaction* interaction_;
  ConfigureManager* manager_;
  int level_ = 0;
  RelationFinderInputData varyInput_;
  RelationFinderInputData environmentInput_;
  RelationFinderInputData thirdInput_;
  RelationFinderInputData nextVaryInput_;
  FoundRelationDataArray foundRelations_;
  ZOBFindRelationsOptions findOptions_;
  RefDefPairSet fixed_;
  std::set<Tag> marked_;
  std::vector<Tag> newlyMarked_;
  std::array<RefDefPairSet, kCoveredCount> covered_;
  std::unique_ptr<RelationFinderClusterData> clusterData_;
  std::set<Tag> accepted_;
};

}  // namespace ZELMOUNIT017
