#pragma once

// The state of one relation find: its level, the entity lists handed to the solver's relationship
// manager, the accepted found relations and the entities fixed or marked on the way. A find for
// configure knows its configure manager and takes the fixed pairs from it.

#include <set>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "kernel/zelmo_body.h"
#include "solver/graph/dim_sys_records.h"

namespace ZELMOUNIT017 {

class ConfigureManager;
class Interaction;
class Relation;

// A list of ref-def pairs for the relationship manager, without repeats.
class RelationFinderInputData {
 public:
  explicit RelationFinderInputData(Interaction* interaction);
  RelationFinderInputData(const RelationFinderInputData& other);
  RelationFinderInputData& operator=(const RelationFinderInputData& other);
  ~RelationFinderInputData();

  const std::vector<RefDefPair>& GetData() const;
  bool Contains(Instance* instance, Tag entity) const;
  void ClearData();
  // A body brings the parent bodies of its part, and each of those its construction bodies.
  void AddEntity(Instance* instance, Tag entity);
  // The body with its construction bodies.
  void AddBody(Instance* instance, const ZELMOBody& body);

 private:
  // Enters the pair once; true when it is new.
  bool Enter(Instance* instance, Tag entity);

  Interaction* interaction_;
  std::vector<RefDefPair> entities_;  // In the order of their first insertion.
  std::set<RefDefPair, RefDefPairLessThan> entitySet_;
};

class RelationFinderInfo {
 public:
  // `manager` is null for a find of the API.
  RelationFinderInfo(Interaction* interaction, ConfigureManager* manager);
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
  std::vector<Tag>& GetNewlyMarkedEntities();

  void AddFixed(Tag entity);
  bool IsFixed(Tag entity, Instance* instance = nullptr) const;
  bool IsAxisFixed(Tag entity, Instance* instance) const;
  void GetFixedRefDefPairs(std::set<RefDefPair, RefDefPairLessThan>& pairs) const;
  void AddMarkedEntity(Tag entity);
  bool IsMarkedEntity(Tag entity) const;
  void AddNewlyMarkedEntity(Tag entity);

  // Turns the accepted found relations into relation objects: 0, or 5.
  ResultType CreateRelationObjects(std::vector<Relation*>* relations = nullptr);

  // The options of the relationship manager's find, filled from the interaction's find options.
  ZOBFindRelationsOptions& GetFindRelationsOptions() { return findOptions_; }

 private:
  Interaction* interaction_;
  ConfigureManager* configureManager_;  // Null for a find of the API.
  int level_ = 0;
  RelationFinderInputData varyInput_;
  RelationFinderInputData environmentInput_;
  RelationFinderInputData thirdInput_;
  RelationFinderInputData nextVaryInput_;
  ZOBFindRelationsOptions findOptions_;
  std::set<RefDefPair, RefDefPairLessThan> fixed_;  // Only without a configure manager.
  std::set<Tag> marked_;                            // In earlier configure levels.
  std::vector<Tag> newlyMarked_;                    // In the current one.
};

}  // namespace ZELMOUNIT017
