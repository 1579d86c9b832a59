// Construction of the default configure algorithm, and its answers to the framework's questions
// about connections, found data and rules.

#include "configure/algorithm1/configure_manager.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"

#include "configure/framework/configure_found_data.h"
#include "model/parts/zelmo_part.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

// The manager starts out with its own connection array and changes to the caller's, if there is
// one, only after the model caches are built. Whatever BuildModelCaches does through
// `connections_` therefore goes to the manager's own array.
ConfigureManager::ConfigureManager(Interaction* interaction, UpdateManager* update,
                                   OperationsManager* operations,
                                   ConfigureConnectionArray* connections)
    : ConfigureManagerBase(interaction, update, operations, connections),
      fixedReferenceCache_(interaction, RelationSubtypeBoundary),
      fixedAxisReferenceCache_(interaction, RelationSubtypeAxis),
      connections_(&ownConnections_) {
  BuildModelCaches();
  fixedReferenceCache_.SetConfigureManager(this);
  fixedAxisReferenceCache_.SetConfigureManager(this);
  // From here on both cases are alike, since the methods below reach the connections through this
  // pointer. The caller keeps ownership of the array and must keep it alive as long as the manager
  // uses it.
  if (connections) connections_ = connections;
  // A given array starts every configure empty.
  connections_->Clear();
}

ConfigureManager::~ConfigureManager() = default;

// ---- Connection data ----

LaminarEdgeControlDataUnitArray& ConfigureManager::GetLaminarEdgeControlData() {
  // These controls are held by the manager itself, not by the connection array, so they are not
  // part of what GetConfigureConnections copies.
  return laminarEdgeControls_;
}

// The reference leads into the array in use. If the caller supplied that array, changes made
// through the reference show up there.
OffsetDataArray& ConfigureManager::GetOffsetData() { return connections_->GetOffsetDataArray(); }

CoincidentControlDataArray& ConfigureManager::GetCoincidentControlData() {
  return connections_->GetCoincidentControlDataArray();
}

const ReblendChainArray& ConfigureManager::GetReblendChainData() {
  return connections_->GetReblendChainArray();
}

ChamferChainArray& ConfigureManager::GetChamferChainData() {
  return connections_->GetChamferChainArray();
}

void ConfigureManager::GetConfigureConnections(ConfigureConnectionArray& target) {
  // The target gets a copy, which later changes of the connections do not reach.
  // TestGetConfigureConnectionArray gives out the live array instead.
  target = *connections_;
}

ConfigureConnectionArray* ConfigureManager::TestGetConfigureConnectionArray() {
  return connections_;
}

void ConfigureManager::ProcessDependentReblendChains() {
  for (const std::vector<Tag>& faces : dependentReblendChains_) {
    connections_->MergeDependentReblendChains(faces);
  }
}

// ---- Further answers to the framework ----

bool ConfigureManager::ShouldAddToSolver(ConfigureFoundData* record, bool& add, bool& second) {
  // True is returned on both paths, so the answer lies in the flags and not in the result.
  if (record->GetType() == ConfigureFoundDataTypeVirtualVertex) {
    // Virtual vertices are not shown to the application; `second` stays as the caller set it.
    add = false;
    return true;
  }
  // Both flags get the same value here, unlike for a virtual vertex.
  add = second = record->IsEffectivelyInSolver(GetSolver());
  return true;
}

bool ConfigureManager::RefDefPairsArePure(const RefDefPairs&) { return false; }

void ConfigureManager::CollectPatternRedundantData(const std::vector<Pattern*>& patterns) {
  for (Pattern* pattern : patterns) {
    // The patterns write one after another into the same three members. Nothing is cleared here
    // beforehand, so a caller who needs a fresh start has to see to that first.
    pattern->InsertRedundantData(false, redundantRuleFaces_, impliedNcsRpfs_,
                                 patternRedundantData_);
  }
}

std::vector<std::string> ConfigureManager::TestGetRuleStatusSummary() { return {}; }

// Takes ownership of the cluster, which must come from `new` and must not be used after the call.
// A null pointer does no harm. The delete needs the full type, hence the include of the cluster's
// header.
bool ConfigureManager::DefineRuleCluster(ConfigureRuleCluster* cluster) {
  // The rules of a cluster are in the rules already; the cluster itself is not kept.
  delete cluster;
  return false;
}

// ---- Rule counts and the rule array ----

int ConfigureManager::TestGetUserDefinedRuleCount() {
  // This count and that of the found rules split the array between them: of five rules, two of
  // them user-defined, this returns 2 and TestGetFoundRuleCount 3.
  int count = 0;
  for (const ConfigureRule& rule : rules_.GetRuleVector()) count += rule.IsUserDefined() ? 1 : 0;
  return count;
}

int ConfigureManager::TestGetFoundRuleCount() {
  int count = 0;
  for (const ConfigureRule& rule : rules_.GetRuleVector()) count += rule.IsUserDefined() ? 0 : 1;
  return count;
}

ConfigureRuleArray& ConfigureManager::GetRules() { return rules_; }

ConfigureRuleArray& ConfigureManager::TestGetRules() { return GetRules(); }

// ---- Test accessors ----

bool ConfigureManager::TestCreatedTaggedEntityDuringPropagation(const TaggedEntity& entity) const {
  return CreatedDuringPropagation(entity.GetId());
}

// ---- Shared look-ups ----

void ConfigureManager::AddRefDefPairsOverInstances(const RefDefPair& pair,
                                                   RefDefPairs& pairs) const {
  ExpandRefDefPairToPartInstances(pair, pairs);
  // A pair that names an instance also stands for its entity in the part itself, which is added
  // last with a null instance. For a pair without an instance nothing is added here.
  if (pair.instance) pairs.push_back({pair.entity, nullptr});
}

ReferenceBase* ConfigureManager::FindOnlyReference(const RefDefPair& pair) const {
  std::vector<Reference*> references;
  GetInteraction()->FindInReferenceMap(pair.entity, pair.instance, references);
  // Null means either no reference or more than one, and the caller cannot tell which.
  return references.size() == 1 ? references.front() : nullptr;
}

void ConfigureManager::AppendWithPartInstances(const std::vector<Tag>& entities,
                                               RefDefPairs& pairs) const {
  Interaction* interaction = GetInteraction();
  for (Tag entity : entities) {
    // Each entity comes first by itself and then once for each instance of its part. Entities 3
    // and 4 of a part with two instances give six pairs, the three of 3 before the three of 4.
    // Pairs already in the list are not looked for, so repeated entities give repeated pairs.
    pairs.push_back({entity, nullptr});
    const ZELMOPart part(interaction, entity);
    // The instances are gone through again for each entity, so the work grows with the product of
    // the two counts.
    for (Instance* instance : interaction->GetInstances()) {
      if (instance->GetZELMOPart() == part) pairs.push_back({entity, instance});
    }
  }
}

}  // namespace ZELMOUNIT017
