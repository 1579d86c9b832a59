// What configure found is published as the interaction's persistent found data. Records of
// earlier configures are indexed at the start and reused, so that a state the application set
// (apply or relax) survives; only new findings make new records. The same index lets the
// collection skip what the application has relaxed. Also the single gate through which every rule
// of this algorithm reaches the rules.

#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_found_data.h"
#include "finding/geometry_data.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/reblend_chain.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {

namespace {

// The keys under which a persistent record is filed: its object, else the faces of its offset,
// else the chamfer faces of its chain, else its feature.
std::vector<Tag> PersistentKeys(const FoundData& record) {
  std::vector<Tag> keys;
  if (const Object* object = record.GetZELMOObject()) {
    keys.push_back(object->GetTag());
  } else if (record.GetType() == FoundDataTypeShell || record.GetType() == FoundDataTypeOffset) {
    record.GetOffsetData().GetAllFaces(keys);
  } else if (record.GetType() == FoundDataTypeChamferChain) {
    for (const ChamferDataUnit& chamfer : record.GetChamferChainData()) {
      keys.push_back(chamfer.GetChamferEntity());
    }
  } else {
    keys.push_back(record.GetFoundEntity());
  }
  return keys;
}

// The key of a configure record, or the null tag for a type that cannot become persistent.
Tag ConfigureKey(const ConfigureFoundData& record) {
  switch (record.GetType()) {
    case ConfigureFoundDataTypeProceduralFeature:
    case ConfigureFoundDataTypeRPFUnder:
      return record.GetEntityTag();
    case ConfigureFoundDataTypeRelation:
    case ConfigureFoundDataTypeVirtualVertex:
    case ConfigureFoundDataTypeEquivalenceClass:
    case ConfigureFoundDataTypeCoplaxisPlane:
      return record.GetZELMOObject() ? record.GetZELMOObject()->GetTag() : kNullTag;
    case ConfigureFoundDataTypeShell:
    case ConfigureFoundDataTypeOffset: {
      const std::vector<Tag>& side = record.GetOffsetData().GetSide1Faces();
      return side.empty() ? kNullTag : side.front();
    }
    case ConfigureFoundDataTypeChamferChain: {
      const std::vector<ChamferDataUnit>& chain = record.GetChamferChainData();
      return chain.empty() ? kNullTag : chain.front().GetChamferEntity();
    }
    default:
      return kNullTag;
  }
}

}  // namespace

void ConfigureManager::MapExistingFoundDataAndRules() {
  existingFoundData_.clear();
  existingFoundDataMembers_.clear();
  Interaction* interaction = GetInteraction();
  for (FoundData* record : interaction->GetFoundData()) {
    record->SetFoundInLastConfigure(false);
    FileExistingFoundData(record);
  }
  for (FoundDataMember* member : interaction->GetFoundDataMembers()) {
    if (const Object* object = member->GetMemberObject()) {
      existingFoundDataMembers_[object->GetTag()] = member;
    }
  }
  MapUserDefinedRules();
}

void ConfigureManager::FileExistingFoundData(FoundData* record) {
  for (Tag key : PersistentKeys(*record)) {
    if (key != kNullTag) existingFoundData_[key].insert(record);
  }
}

FoundData* ConfigureManager::FindExistingFoundData(const ConfigureFoundData& record) const {
  if (existingFoundData_.empty()) return nullptr;
  const Tag key = ConfigureKey(record);
  if (key == kNullTag) return nullptr;
  auto filed = existingFoundData_.find(key);
  if (filed == existingFoundData_.end() || filed->second.empty()) return nullptr;
  if (filed->second.size() == 1) return *filed->second.begin();
  // Offsets of one face are told apart by their data.
  FoundData* match = nullptr;
  for (FoundData* candidate : filed->second) {
    if (OffsetData::IsEquivalent(candidate->GetOffsetData(), record.GetOffsetData())) {
      match = candidate;
    }
  }
  return match;
}

bool ConfigureManager::CreateOrUpdateFoundData(
    ConfigureFoundData& record, std::set<Tag>& reblendFaces,
    std::vector<const ConfigureFoundData*>& unpublishedOffsets) {
  const ConfigureFoundDataType type = record.GetType();
  if (!FoundDataTypeCanBecomePersistent(type)) return true;
  bool publish = false;
  bool impure = true;
  const bool answer = ShouldAddToSolver(&record, publish, impure);
  if (!publish) {
    if (FoundDataTypeIsOffset(type)) unpublishedOffsets.push_back(&record);
    return answer;
  }
  if (FoundData* existing = FindExistingFoundData(record)) {
    if (existing->GetFoundInLastConfigure()) {
      // A class met again nearer the seeds keeps the lower level.
      if (type == ConfigureFoundDataTypeEquivalenceClass &&
          record.GetFoundLevel() < existing->GetFoundLevel() && !record.IsHeadReferenceOnly()) {
        existing->SetFoundLevel(record.GetFoundLevel());
      }
    } else {
      existing->SetFoundInLastConfigure(true);
      existing->SetFoundLevel(record.GetFoundLevel());
    }
    existing->SetIsImpure(impure);
  } else if (FoundData* made = FoundData::CreateFromConfigureFoundData(GetInteraction(), record)) {
    // Only features, vertices and classes can be met twice in one run. An offset filed under its
    // faces would stand, alone under a face, for every other offset of that face.
    if (type == ConfigureFoundDataTypeProceduralFeature || type == ConfigureFoundDataTypeRPFUnder ||
        type == ConfigureFoundDataTypeVirtualVertex ||
        type == ConfigureFoundDataTypeEquivalenceClass) {
      FileExistingFoundData(made);
    }
    made->SetIsImpure(impure);
  }
  if (FoundDataTypeIsOffset(type)) {
    std::vector<Tag> faces;
    record.GetOffsetData().GetAllFaces(faces);
    for (Tag face : faces) {
      std::vector<ReblendChain*> chains;
      if (!connections_->ContainsTagAsBlendUnder(face, chains)) continue;
      for (const ReblendChain* chain : chains) {
        std::vector<Tag> blends;
        chain->GetBlendFaces(&blends);
        reblendFaces.insert(blends.begin(), blends.end());
      }
    }
  }
  return answer;
}

bool ConfigureManager::CreateOrUpdateFoundDataAndRules() {
  std::set<Tag> reblendFaces;
  std::vector<const ConfigureFoundData*> unpublishedOffsets;
  for (ConfigureFoundData& record : GetFoundData().GetDataVector()) {
    if (!CreateOrUpdateFoundData(record, reblendFaces, unpublishedOffsets)) return false;
  }
  // An offset left out of the solver is still shown when a reblend follows one of its faces.
  for (const ConfigureFoundData* record : unpublishedOffsets) {
    std::vector<Tag> faces;
    record->GetOffsetData().GetAllFaces(faces);
    bool followed = false;
    for (Tag face : faces) followed = followed || reblendFaces.count(face) > 0;
    if (!followed) continue;
    if (FoundData* existing = FindExistingFoundData(*record)) {
      existing->SetFoundInLastConfigure(true);
      existing->SetFoundLevel(record->GetFoundLevel());
    } else {
      FoundData::CreateFromConfigureFoundData(GetInteraction(), *record);
    }
  }
  if (!CreateInteractionRules()) return false;

  OperationsManager* operations = GetOperationsManager();
  for (Relation* relation : operations->GetRelationsAdded()) {
    PublishObjectFoundData(relation, FoundDataTypeRelation, false);
  }
  for (Object* object : operations->GetEvaluateOperationObjects()) {
    if (dynamic_cast<EquivalenceClass*>(object)) {
      PublishObjectFoundData(object, FoundDataTypeEquivalenceClass, false);
    }
  }
  for (EquivalenceClass* equivalenceClass : foundDataClasses_) {
    PublishObjectFoundData(equivalenceClass, FoundDataTypeEquivalenceClass, true);
  }
  for (Relation* relation : foundDataRelations_) {
    PublishObjectFoundData(relation, FoundDataTypeRelation, true);
  }
  return true;
}

// The object's record is marked found at level 0, or made when it has none.
void ConfigureManager::PublishObjectFoundData(Object* object, int foundDataType,
                                              bool pureWhenNew) {
  auto filed = existingFoundData_.find(object->GetTag());
  if (filed != existingFoundData_.end() && !filed->second.empty()) {
    for (FoundData* record : filed->second) {
      if (record->GetZELMOObject() != object) continue;
      record->SetFoundInLastConfigure(true);
      record->SetFoundLevel(0);
      return;
    }
  }
  FoundData* made =
      FoundData::Create(GetInteraction(), static_cast<FoundDataType>(foundDataType),
                        FoundDataStateApply, object, 0, true);
  if (!made) return;
  FileExistingFoundData(made);
  if (pureWhenNew) made->SetIsImpure(false);
}

// ---- Adding rules ----

ConfigureRule ConfigureManager::MakeDoNotMoveRule(const RefDefPair& pair) const {
  return ConfigureRule(pair, RuleTypeDoNotMove, Vec(), propagationLevel_);
}

bool ConfigureManager::AddConfigureRule(ConfigureRule& rule, int* position, bool* redundant) {
  rule.SetFoundLevel(propagationLevel_);
  int at = -1;
  bool isRedundant = false;
  bool added = false;
  auto notRelaxed = [this](const ConfigureRule& candidate) {
    const Rule* persistent = FindExistingRule(candidate);
    return !persistent || persistent->GetState() != RuleStateRelax;
  };

  ConfigureRule standIn = rule;
  if (FindEquivalentRule(rule, standIn)) {
    if (!rules_.GetRulePosition(standIn, at) && notRelaxed(standIn)) {
      added = rules_.AddRule(standIn, at);
    }
    if (standIn != rule && notRelaxed(standIn)) {
      rules_.AddRedundantRule(rule, standIn);
      added = true;
      isRedundant = true;
    }
  } else if (notRelaxed(rule) && !rules_.GetRulePosition(rule, at)) {
    added = rules_.AddRule(rule, at);
  }
  if (redundant) *redundant = isRedundant;
  if (position) *position = at;
  return added;
}

void ConfigureManager::AddSeedEntityRules(Tag entity) {
  // The record is read as the second algorithm reads it: an under of a mutually dependent chain
  // is held hard, and a face that holds its own radius (a blend of that behaviour, or a face
  // whose radius relation changes) keeps its axis.
  auto found = blendRadiusChangeRuleData_.find(entity);
  if (found == blendRadiusChangeRuleData_.end() || found->second.flag) return;
  BlendRadiusChangeRuleData* control = &found->second;
  const bool hard = control->mutual;
  const bool axis = control->entity != kNullTag;
  const RefDefPair pair{entity, nullptr};
  if (!control->blends.empty()) {
    if (hard) {
      fixedReferenceCache_.AddFixedByConfigure(pair);
      GetFoundData().AddData(ConfigureFoundData(ConfigureFoundDataTypeFixedEntity, entity,
                                                false, 0));
    } else if (!fixedReferenceCache_.IsFixed(pair)) {
      ConfigureRule rule = MakeDoNotMoveRule(pair);
      AddConfigureRule(rule);
    }
    control->flag = true;
  }
  if (axis) {
    ConfigureRule rule = MakeDoNotMoveRule(pair);
    rule.SetRefDefGeometrySubType(pair, GeometrySubtype::kAxis);
    AddConfigureRule(rule);
    control->flag = true;
  }
}

void ConfigureManager::AddRPFCsysRules(Tag tag, std::vector<ConfigureRule> rules) {
  for (ConfigureRule& rule : rules) AddConfigureRule(rule);
  if (rules.empty()) return;
  DefineRuleCluster(
      new ConfigureRuleClusterRPFCsysRules(ClusterBehaviourClassRPFCsys, rules, tag));
}

}  // namespace ZELMOUNIT017
