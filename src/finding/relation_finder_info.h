#pragma once

// The state of one relation find: its level, the entity lists handed to the solver's relationship
// manager, the accepted found relations and the entities fixed or marked on the way. A find for
// configure knows its configure manager and takes the fixed pairs from it.

#include <set>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"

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
  void AddEntity(Instance* instance, Tag entity);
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
};

}  // namespace ZELMOUNIT017
