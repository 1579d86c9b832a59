#pragma once

#include <set>
#include <string>
#include <vector>

#include "configure/framework/configure_manager_base.h"

namespace ZELMOUNIT017 {

class PurityManager;

// Configure algorithm 2: it expands the seeds through a behaviour graph of rules.
class ConfigureManager2 : public ConfigureManagerBase {
 public:
  // Keeps the given connection array inside its purity manager, or one of its own, emptied.
  ConfigureManager2(Interaction* interaction, UpdateManager* updateManager,
                    OperationsManager* operations, ConfigureConnectionArray* connections);
  ~ConfigureManager2() override;

  LaminarEdgeControlDataUnitArray& GetLaminarEdgeControlData() override;
  OffsetDataArray& GetOffsetData() override;
  CoincidentControlDataArray& GetCoincidentControlData() override;
  const ReblendChainArray& GetReblendChainData() override;
  ChamferChainArray& GetChamferChainData() override;
  void GetConfigureConnections(ConfigureConnectionArray& connections) override;
  bool ShouldHandleBlendAsReblend(Tag face, std::vector<Tag>* unders) override;
  bool ShouldHandleChamferAsDependent(Tag face) override;
  bool ShouldTreatAsPurityBoundary(Tag plate, const std::vector<Tag>& a,
                                   const std::vector<Tag>& b) override;
  bool IsRelationRelaxed(Relation* relation) override;
  bool IsVirtualVertexRelaxed(VirtualVertex* vertex) override;
  bool IsEquivalenceClassRelaxed(EquivalenceClass* equivalenceClass) override;
  bool IsKnownFixedRefDefPair(const RefDefPair& pair) override;
  bool ShouldTreatAsFixed(const RefDefPair& pair, RelationSubtype subtype) override;
  bool ShouldIgnoreProfileVertexSymmetry() override;
  bool ShouldAddToSolver(ConfigureFoundData* data, bool& add, bool& second) override;
  bool UseAxisLockingForBlend(Tag blend, std::vector<Tag>* unders) override;
  bool RefDefPairsArePure(const std::vector<RefDefPair>& pairs) override;
  void MapUserDefinedRules() override;
  Rule* FindExistingRule(const ConfigureRule& rule) override;
  bool EquivalentRuleExists(const ConfigureRule& rule) override;
  ConfigureRule* GetEquivalentRule(const ConfigureRule& rule) override;
  void FindEquivalentRules(const ConfigureRule& rule, std::vector<ConfigureRule*>& rules) override;
  bool CreateInteractionRules() override;
  bool ShouldAddDetachedEntity(Tag entity) override;
  void CollectPatternRedundantData(const std::vector<Pattern*>& patterns) override;
  bool HasRelationOfType(Tag entity, RelationType type, const RelationSubtype* subtype) override;
  void ProcessDependentReblendChains() override;
  bool GetCachedCPFData(Tag entity, int& first, int& second, std::vector<Tag>& data) override;
  void GetVirtualVerticesUsedForCylinderHeightLocking(
      std::vector<VirtualVertex*>& vertices) override;
  std::vector<std::string> TestGetRuleStatusSummary() override;
  int TestGetUserDefinedRuleCount() override;
  int TestGetFoundRuleCount() override;
  bool Configure() override;
  void CollectConfiguredEntities(std::set<Tag>& entities) override;
  void CollectRefDefPairsAbleToMove(RefDefPairSet& pairs) override;
  void CollectEntitiesAbleToMove(RefDefPairSet& pairs) override;
  bool ConfigureFromOperations() override;
  MirrorManager* GetMirrorManager() override;
  bool QueryPlateOfFace(int version, Tag under, Tag rigidFeature) override;
  bool ShouldAddRelations(std::set<int>& relations) override;
  ConfigureConnectionArray* TestGetConfigureConnectionArray() override;
};

}  // namespace ZELMOUNIT017
