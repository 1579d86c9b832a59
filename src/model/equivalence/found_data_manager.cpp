/*
 * Keeps an index of found-data records and answers whether an object or a membership is relaxed.
 * ReInitialise comes first: it forgets earlier answers, resets the found flags and rebuilds
 * recordsByKey_ from the interaction's records. Reports then reuse a record through that index or
 * create one, so a stored state carries over to later reports. Questions about classes, relations
 * and memberships first call RecordRelaxableObject, so asking can itself create records; a missing
 * record counts as applied.
 */
#include "model/equivalence/found_data_manager.h"

#include <algorithm>

#include "cache/chamfer_data_unit.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/offset_data.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_links.h"
#include "model/equivalence/member_analyser.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {
namespace {

using Analyser = EquivalenceClassMemberAnalyser;

bool IsRelaxedRecord(const FoundData* record) {
  return record && record->GetState() == FoundDataStateRelax;
}

// A record is listed under every one of these keys, whereas KeyOf looks a report up by a single
// one. An offset with faces 12 and 15 is thus found whichever of them heads the report's first
// side.
std::vector<Tag> KeysOf(const FoundData& record) {
  if (const Object* object = record.GetZELMOObject()) return {object->GetTag()};
  std::vector<Tag> keys;
  switch (record.GetType()) {
    case FoundDataTypeShell:
    case FoundDataTypeOffset:
      record.GetOffsetData().GetAllFaces(keys);
      return keys;
    case FoundDataTypeChamferChain:
      for (const ChamferDataUnit& chamfer : record.GetChamferChainData()) {
        keys.push_back(chamfer.GetChamferEntity());
      }
      return keys;
    default:
      return {record.GetFoundEntity()};
  }
}

// The null tag for what never has a record.
Tag KeyOf(const ConfigureFoundData& found) {
  switch (found.GetType()) {
    case ConfigureFoundDataTypeProceduralFeature:
    case ConfigureFoundDataTypeRPFUnder:
      return found.GetEntityTag();
    case ConfigureFoundDataTypeRelation:
    case ConfigureFoundDataTypeVirtualVertex:
    case ConfigureFoundDataTypeEquivalenceClass:
    case ConfigureFoundDataTypeCoplaxisPlane:
      return found.GetZELMOObject() ? found.GetZELMOObject()->GetTag() : kNullTag;
    case ConfigureFoundDataTypeShell:
    case ConfigureFoundDataTypeOffset: {
      const std::vector<Tag>& faces = found.GetOffsetData().GetSide1Faces();
      return faces.empty() ? kNullTag : faces.front();
    }
    case ConfigureFoundDataTypeChamferChain: {
      const std::vector<ChamferDataUnit>& chain = found.GetChamferChainData();
      return chain.empty() ? kNullTag : chain.front().GetChamferEntity();
    }
    default:
      return kNullTag;
  }
}

// The kinds that one configure may report more than once.
bool IsIndexedAtOnce(FoundDataType type) {
  return type == FoundDataTypeFeature || type == FoundDataTypeVirtualVertex ||
         type == FoundDataTypeEquivalenceClass;
}

bool IsWholeClass(const ConfigureFoundData& found) {
  return found.GetType() == ConfigureFoundDataTypeEquivalenceClass && !found.IsHeadReferenceOnly();
}

bool IsRelaxedInRecord(const FoundDataMember& record, const Object* parent) {
  return record.GetObjectState(parent) == FoundDataStateRelax;
}

// The classes that hold the object, and the relations on its head.
void PushContainers(const Object* object, std::vector<const Object*>& stack) {
  std::vector<EquivalenceClass*> classes;
  std::vector<Relation*> relations;
  Analyser::GetParentClasses(object, &classes);
  if (const auto* member = dynamic_cast<const EquivalenceClass*>(object)) {
    member->GetHeadReferenceRelations(relations);
  }
  stack.insert(stack.end(), classes.begin(), classes.end());
  stack.insert(stack.end(), relations.begin(), relations.end());
}

}  // namespace

// ---- Recording

void FoundDataManager::ReInitialise() {
  identifiedObjects_.clear();
  excludedObjects_.clear();
  recordsByKey_.clear();

  const OperationsManager* operations = interaction_->GetOperationsManager();
  if (operations && operations->HasOperationOfType(OperationTypeEvaluate)) {
    // What an evaluate operation adds or evaluates is not to be given up: IsRelaxableObject
    // refuses the tags gathered here.
    for (const Relation* added : operations->GetRelationsAdded()) {
      excludedObjects_.insert(added->GetTag());
    }
    for (const Object* evaluated : operations->GetEvaluateOperationObjects()) {
      excludedObjects_.insert(evaluated->GetTag());
    }
  }
  for (FoundData* record : interaction_->GetFoundData()) {
    record->SetFoundInLastConfigure(false);
    AddToIndex(*record);
  }
}

void FoundDataManager::AddToIndex(const FoundData& record) {
  for (const Tag key : KeysOf(record)) {
    // Tags are kept, not pointers, so an entry may outlive its record; FindFoundData drops those
    // that no longer resolve.
    if (key != kNullTag) recordsByKey_[key].insert(record.GetTag());
  }
}

FoundData* FoundDataManager::RecordFoundEquivalenceClass(EquivalenceClass* equivalenceClass) {
  return RecordFoundObject(equivalenceClass, FoundDataTypeEquivalenceClass);
}

FoundData* FoundDataManager::RecordFoundRelation(Relation* relation) {
  return RecordFoundObject(relation, FoundDataTypeRelation);
}

FoundData* FoundDataManager::RecordFoundObject(Object* object, FoundDataType type) {
  constexpr int kSeedLevel = 0;
  FoundData* record = GetFoundDataOf(object);
  if (record) {
    // Only the flag and the level change on reuse. The stored state is left alone, so finding an
    // object again does not by itself apply it.
    record->SetFoundInLastConfigure(true);
    record->SetFoundLevel(kSeedLevel);
  } else {
    record = FoundData::Create(interaction_, type, FoundDataStateApply, object, kSeedLevel,
                               /*wasFound=*/true);
    AddToIndex(*record);
  }
  return record;
}

bool FoundDataManager::RecordConfigureFoundData(const ConfigureFoundData& found, bool impure) {
  FoundData* record = FindFoundData(found);
  if (!record) {
    record = FoundData::CreateFromConfigureFoundData(interaction_, found);
    if (!record) return false;
    // Records of other kinds made here enter the index at the next ReInitialise, and FindFoundData
    // does not see them until then.
    if (IsIndexedAtOnce(record->GetType())) AddToIndex(*record);
  } else if (!record->GetFoundInLastConfigure()) {
    // First report since ReInitialise: the level is replaced, even by a higher one, because the
    // old value belongs to earlier findings.
    record->SetFoundInLastConfigure(true);
    record->SetFoundLevel(found.GetFoundLevel());
  } else if (IsWholeClass(found)) {
    // Later reports can only lower the level: 3, then 1, then 4 leaves 1. Reports of the head
    // reference alone do not touch it.
    record->SetFoundLevel(std::min(record->GetFoundLevel(), found.GetFoundLevel()));
  }
  record->SetIsImpure(impure);
  return true;
}

FoundData* FoundDataManager::FindFoundData(const ConfigureFoundData& found) const {
  // The null tag is never a key, so a report that KeyOf cannot identify ends here with null.
  const auto entry = recordsByKey_.find(KeyOf(found));
  if (entry == recordsByKey_.end()) return nullptr;

  std::vector<FoundData*> records;
  for (const Tag tag : entry->second) {
    if (auto* live = dynamic_cast<FoundData*>(interaction_->FindTaggedEntityFromTag(tag))) {
      records.push_back(live);
    }
  }
  // Only a face can have several: it may lie in more than one offset.
  if (records.size() > 1) {
    std::erase_if(records, [&](const FoundData* record) {
      return !OffsetData::IsEquivalent(record->GetOffsetData(), found.GetOffsetData());
    });
  }
  return records.empty() ? nullptr : records.back();
}

// ---- Whole objects

bool FoundDataManager::IsConfigureFoundDataRelaxed(const ConfigureFoundData& found) const {
  // A report of the head reference alone does not stand for the whole class, so the class's record
  // is not consulted.
  if (found.GetType() == ConfigureFoundDataTypeEquivalenceClass && !IsWholeClass(found)) {
    return false;
  }
  return IsRelaxedRecord(FindFoundData(found));
}

bool FoundDataManager::IsRelaxed(const OffsetData& offset) const {
  for (const FoundData* record : interaction_->GetFoundData()) {
    if (record->GetType() == FoundDataTypeOffset &&
        OffsetData::IsEquivalent(record->GetOffsetData(), offset)) {
      return IsRelaxedRecord(record);
    }
  }
  return false;
}

bool FoundDataManager::IsRelaxed(const EquivalenceClass* equivalenceClass) {
  // Must precede the read: it may create the very record that the next line looks at.
  RecordRelaxableObject(equivalenceClass);
  return IsRelaxedRecord(equivalenceClass->GetFoundData());
}

bool FoundDataManager::IsRelaxed(const Relation* relation) {
  RecordRelaxableObject(relation);
  return IsRelaxedRecord(relation->GetFoundData());
}

bool FoundDataManager::IsRelaxed(const VirtualVertex* vertex) const {
  return IsRelaxedRecord(vertex->GetFoundData());
}

// ---- Memberships

bool FoundDataManager::IsMembershipRelaxed(const Object* object, const Object* parent,
                                           bool searchPaths) {
  if (!dynamic_cast<const EquivalenceClass*>(parent) && !dynamic_cast<const Relation*>(parent)) {
    return false;
  }
  RecordRelaxableObject(parent);
  const FoundData* parentRecord = GetFoundDataOf(parent);
  // The stored state is used because GetState would derive a class's state from its members;
  // memberships are judged one at a time below.
  if (parentRecord && parentRecord->GetStoredState() == FoundDataStateRelax) return true;

  if (const FoundDataMember* record = GetMemberRecordOf(object)) {
    if (IsRelaxedInRecord(*record, parent)) return true;
    std::vector<Object*> above;
    Analyser::GetAllParents(parent, above);
    for (const Object* ancestor : above) {
      if (IsRelaxedInRecord(*record, ancestor)) return true;
    }
    // A direct membership is settled by the checks above; only one that runs through classes in
    // between needs its paths searched.
    if (searchPaths && !Analyser::IsExistingMembership(parent, object, /*directOnly=*/true) &&
        IsRelaxedOnEveryPath(object, parent)) {
      return true;
    }
  }

  const auto* memberClass = dynamic_cast<const EquivalenceClass*>(object);
  // A class also counts as relaxed when each of its members is. The emptiness test is needed
  // because all_of is true for an empty range. Members are asked without a path search.
  return memberClass && !memberClass->IsEmpty() &&
         std::ranges::all_of(memberClass->GetMembers(), [&](const Object* member) {
           return IsMembershipRelaxed(member, parent, /*searchPaths=*/false);
         });
}

// Depth first. Also true when no path leads to the parent at all.
bool FoundDataManager::IsRelaxedOnEveryPath(const Object* object, const Object* parent) {
  // Dereferences the member record unchecked, so the object must have one; IsMembershipRelaxed
  // calls in only where it does.
  const auto breaksPath = [&](const Object* step) {
    return IsRelaxedInRecord(*GetMemberRecordOf(object), step) && IsMembershipRelaxed(step, parent);
  };

  std::vector<EquivalenceClass*> firstSteps;
  Analyser::GetParentClasses(object, &firstSteps);
  std::vector<const Object*> stack(firstSteps.begin(), firstSteps.end());
  std::vector<const Object*> path;
  while (!stack.empty()) {
    const Object* container = stack.back();
    stack.pop_back();
    if (container == parent) {
      // One path without a breaking step is enough to keep the membership.
      if (std::ranges::none_of(path, breaksPath)) return false;
      // Back to where the next path branches off.
      while (!path.empty() &&
             (stack.empty() ||
              !Analyser::IsExistingMembership(stack.back(), path.back(), /*directOnly=*/true))) {
        // Say the object is in A and B, both directly in the parent, and B is popped first. When
        // the parent is reached, path holds B and A is on top of the stack; B is no member of A,
        // so it is dropped and the next path starts empty.
        path.pop_back();
      }
    } else if (Analyser::IsExistingMembership(parent, container, /*directOnly=*/false)) {
      path.push_back(container);
    }
    PushContainers(container, stack);
  }
  return true;
}

bool FoundDataManager::IsEquivalenceClassMemberRelaxed(const Object* object) {
  // An object in no class has no membership to relax, and with no ancestors all_of below would
  // answer true.
  if (!Analyser::GetParentClasses(object)) return false;
  std::vector<Object*> ancestors;
  Analyser::GetAllParents(object, ancestors);

  TaggedSet<Object> asked;
  return std::ranges::all_of(ancestors, [&](Object* ancestor) {
    // Ancestors that are themselves in a class are passed over, and a repeated one is asked once.
    // With the object in A, and A in T and U, the membership must be relaxed in both T and U.
    return !asked.insert(ancestor).second || Analyser::GetParentClasses(ancestor) ||
           IsMembershipRelaxed(object, ancestor);
  });
}

}  // namespace ZELMOUNIT017
