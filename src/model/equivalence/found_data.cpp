// Found-data records and member records: their making, links, comparison and snapshots.

#include "model/equivalence/found_data.h"

#include <algorithm>
#include <optional>

#include "cache/chamfer_data_unit.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/offset_data.h"
#include "foundation/enum_names.h"
#include "io/comparison.h"
#include "io/entity_io.h"
#include "io/object_io.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data_links.h"
#include "model/equivalence/member_analyser.h"
#include "model/references/reference.h"
#include "model/references/reference_analyser.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "toolkit/items.h"

namespace ZELMOUNIT017 {
namespace {

// A class of one entity binds nothing, so there is nothing to relax.
bool BindsSeveralEntities(const ConfigureFoundData& found) {
  const auto* equivalenceClass = dynamic_cast<const EquivalenceClass*>(found.GetZELMOObject());
  if (!equivalenceClass || found.IsHeadReferenceOnly()) return false;
  std::vector<RefDefPair> pairs;
  equivalenceClass->GetAllReferences(pairs, /*includeHeadReferences=*/false);
  return pairs.size() > 1;
}

// The type and the payload of the record for what configure found, if it gets one.
std::optional<FoundDataFields> Describe(const ConfigureFoundData& found, bool recordAll) {
  Object* object = found.GetZELMOObject();
  switch (found.GetType()) {
    case ConfigureFoundDataTypeRelation:
      return {{.type = FoundDataTypeRelation, .object = object}};
    case ConfigureFoundDataTypeVirtualVertex:
      return {{.type = FoundDataTypeVirtualVertex, .object = object}};
    case ConfigureFoundDataTypeCoplaxisPlane:
      return {{.type = FoundDataTypeCoplaxisPlane, .object = object}};
    case ConfigureFoundDataTypeEquivalenceClass:
      if (!BindsSeveralEntities(found)) return std::nullopt;
      return {{.type = FoundDataTypeEquivalenceClass, .object = object}};
    case ConfigureFoundDataTypeShell:
    case ConfigureFoundDataTypeOffset:
      return {{.type = FoundDataTypeOffset,
               .offset = std::make_shared<OffsetData>(found.GetOffsetData())}};
    case ConfigureFoundDataTypeChamferChain:
      return {{.type = FoundDataTypeChamferChain,
               .chamferChain =
                   std::make_shared<std::vector<ChamferDataUnit>>(found.GetChamferChainData())}};
    case ConfigureFoundDataTypeProceduralFeature:
    case ConfigureFoundDataTypeRPFUnder:
      if (!recordAll) return std::nullopt;
      return {{.type = FoundDataTypeFeature, .foundEntity = found.GetEntityTag()}};
    default:
      return std::nullopt;
  }
}

// Offsets were once all called shells.
FoundDataType ComparableType(FoundDataType type) {
  return type == FoundDataTypeOffset ? FoundDataTypeShell : type;
}

int CompareFaces(int version, const std::vector<Tag>& a, const std::vector<Tag>& b) {
  if (a.size() != b.size()) return static_cast<int>(std::ssize(a) - std::ssize(b));
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (const int order = CompareToolkitItems(version, a[i], b[i])) return order;
  }
  return 0;
}

int CompareOffsets(int version, const OffsetData& a, const OffsetData& b) {
  if (const int order = CompareFaces(version, a.GetSide1Faces(), b.GetSide1Faces())) return order;
  if (const int order = CompareFaces(version, a.GetSide2Faces(), b.GetSide2Faces())) return order;
  return a.GetAlignment() - b.GetAlignment();
}

bool DoIOOptionalObject(const Interaction* interaction, SnapshotXMLIO& io, Object*& object) {
  return (io.IsWriting() && !object) || DoIOObjectPointer(interaction, io, "objectRef", object);
}

// No other object would tell its record that it has been destroyed.
bool CanBeFound(const Object& object) {
  constexpr ObjectType kTypes[] = {ObjectTypeEquivalenceClass, ObjectTypeRelation,
                                   ObjectTypeVirtualVertex, ObjectTypeCoplaxisPlane};
  return std::ranges::count(kTypes, object.GetObjectType()) > 0;
}

bool DoIOOffset(SnapshotXMLIO& io, std::shared_ptr<const OffsetData>& stored) {
  auto offset = stored ? std::make_shared<OffsetData>(*stored) : std::make_shared<OffsetData>();
  if (!offset->DoIO(io)) return false;
  if (io.IsReading()) stored = std::move(offset);
  return true;
}

}  // namespace

// ---- FoundData

FoundData* FoundData::Create(Interaction* interaction, FoundDataFields fields, bool wasFound) {
  auto* record = new FoundData(interaction);
  record->fields_ = std::move(fields);
  record->wasFound_ = wasFound;
  record->NotifyCreated();
  SetFoundDataOf(record->fields_.object, record);
  record->NotifyAdded();
  return record;
}

FoundData* FoundData::Create(Interaction* interaction, FoundDataType type, FoundDataState state,
                             Object* object, int foundLevel, bool wasFound) {
  return Create(interaction, {type, state, foundLevel, object}, wasFound);
}

FoundData* FoundData::Create(Interaction* interaction, FoundDataType type, FoundDataState state,
                             Tag foundEntity, int foundLevel, bool wasFound) {
  FoundDataFields fields{type, state, foundLevel};
  fields.foundEntity = foundEntity;
  return Create(interaction, std::move(fields), wasFound);
}

FoundData* FoundData::Create(Interaction* interaction, FoundDataType type, FoundDataState state,
                             const OffsetData& offset, int foundLevel, bool wasFound) {
  FoundDataFields fields{type, state, foundLevel};
  fields.offset = std::make_shared<OffsetData>(offset);
  return Create(interaction, std::move(fields), wasFound);
}

FoundData* FoundData::Create(Interaction* interaction, FoundDataType type, FoundDataState state,
                             const std::vector<ChamferDataUnit>& chamferChain, int foundLevel,
                             bool wasFound) {
  FoundDataFields fields{type, state, foundLevel};
  fields.chamferChain = std::make_shared<std::vector<ChamferDataUnit>>(chamferChain);
  return Create(interaction, std::move(fields), wasFound);
}

FoundData* FoundData::CreateFromConfigureFoundData(Interaction* interaction,
                                                   const ConfigureFoundData& found) {
  const bool recordAll = interaction->GetCreateFoundDataOption() == CreateFoundDataTypeAll;
  if (found.GetCallbackFeature() != kNullTag && !recordAll) return nullptr;
  std::optional<FoundDataFields> fields = Describe(found, recordAll);
  if (!fields) return nullptr;

  fields->foundLevel = found.GetFoundLevel();
  fields->callbackFeature = found.GetCallbackFeature();
  return Create(interaction, std::move(*fields), /*wasFound=*/true);
}

bool FoundData::CompareFoundDataTypeToConfigureFoundDataType(FoundDataType type,
                                                             ConfigureFoundDataType configureType) {
  static constexpr std::pair<FoundDataType, ConfigureFoundDataType> kCounterparts[] = {
      {FoundDataTypeRelation, ConfigureFoundDataTypeRelation},
      {FoundDataTypeShell, ConfigureFoundDataTypeShell},
      {FoundDataTypeFeature, ConfigureFoundDataTypeProceduralFeature},
      {FoundDataTypeEquivalenceClass, ConfigureFoundDataTypeEquivalenceClass},
      {FoundDataTypeCoplaxisPlane, ConfigureFoundDataTypeCoplaxisPlane},
      {FoundDataTypeOffset, ConfigureFoundDataTypeOffset},
      {FoundDataTypeChamferChain, ConfigureFoundDataTypeChamferChain},
  };
  return std::ranges::count(kCounterparts, std::pair(type, configureType)) > 0;
}

void FoundData::ClearZELMOObject() {
  if (fields_.object) Modify().object = nullptr;
}

const OffsetData& FoundData::GetOffsetData() const {
  static const OffsetData kEmpty;
  return fields_.offset ? *fields_.offset : kEmpty;
}

const std::vector<ChamferDataUnit>& FoundData::GetChamferChainData() const {
  static const std::vector<ChamferDataUnit> kEmpty;
  return fields_.chamferChain ? *fields_.chamferChain : kEmpty;
}

void FoundData::GetShellData(std::vector<Tag>& firstSide, std::vector<Tag>& secondSide,
                             double& thickness) const {
  const OffsetData& offset = GetOffsetData();
  firstSide = offset.GetSide1Faces();
  secondSide = offset.GetSide2Faces();
  thickness = offset.GetThickness();
}

void FoundData::SetFoundLevel(int level) {
  if (level != fields_.foundLevel) Modify().foundLevel = level;
}

void FoundData::SetIsImpure(bool impure) {
  if (impure != fields_.impure) Modify().impure = impure;
}

void FoundData::SetFoundInLastConfigure(bool found) {
  if (found == wasFound_) return;
  NotifyModified();  // So that tracking tells the application.
  wasFound_ = found;
}

bool FoundData::DebugGetReferencesForSharedCPFCheck(std::vector<Reference*>& references) const {
  const auto* relation = dynamic_cast<const Relation*>(fields_.object);
  if (relation && fields_.type == FoundDataTypeRelation) {
    for (ReferenceBase* used : relation->GetReferences()) {
      if (used->IsFEVGReference() && ReferenceAnalyser::IsReferenceToUnusedGeometry(used)) {
        references.push_back(static_cast<Reference*>(used));
      }
    }
  }
  return !references.empty();
}

void FoundData::Destroy() {
  if (GetFoundDataOf(fields_.object) == this) SetFoundDataOf(fields_.object, nullptr);
  TaggedEntity::Destroy();
}

int FoundData::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<FoundData*>(entity);
  if (!other) return 1;

  const FoundDataFields& a = fields_;
  const FoundDataFields& b = other->fields_;
  const int version = GetVersion();
  if (const int order = a.state - b.state) return order;
  if (const int order = ComparableType(a.type) - ComparableType(b.type)) return order;
  if (const int order = CompareBool(wasFound_, other->wasFound_)) return order;
  if (const int order = CompareObject(a.object, b.object, mode)) return order;
  if (const int order = CompareOffsets(version, GetOffsetData(), other->GetOffsetData())) {
    return order;
  }
  if (const int order = CompareToolkitItems(version, a.foundEntity, b.foundEntity)) return order;
  return CompareToolkitItems(version, a.callbackFeature, b.callbackFeature);
}

bool FoundData::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "FoundData");
  Object* object = fields_.object;
  if (!element || !SerializableObject::DoIO(io) || !EnumAttributeIO(io, "type", fields_.type) ||
      !EnumAttributeIO(io, "state", fields_.state) ||
      !DoIOOptionalObject(GetInteraction(), io, object) ||
      !io.DoIO("foundLevel", fields_.foundLevel) || !io.DoIO("wasFound", wasFound_) ||
      !io.DoIO("isImpure", fields_.impure)) {
    return false;
  }
  if (ComparableType(fields_.type) == FoundDataTypeShell && !DoIOOffset(io, fields_.offset)) {
    return false;
  }
  if ((io.IsReading() || ToolkitIsItem(GetVersion(), fields_.foundEntity)) &&
      !DoIOEntityTag(io, fields_.foundEntity, nullptr, "foundEntityId", "foundEntityClass",
                     "foundEntityBodyId")) {
    return false;
  }
  if ((io.IsReading() || ToolkitIsToolkitOwnedItem(GetVersion(), fields_.callbackFeature)) &&
      !DoIOEntityTag(io, fields_.callbackFeature, nullptr, "callbackFeatureId",
                     "callbackFeatureClass", "callbackFeatureBodyId")) {
    return false;
  }
  if (io.IsReading()) {
    if (object && !CanBeFound(*object)) return false;
    fields_.object = object;
    SetFoundDataOf(object, this);
  }
  return true;
}

FoundData* FoundData::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new FoundData(interaction), io) : nullptr;
}

// ---- FoundDataMember

FoundDataMember* FoundDataMember::Create(Interaction* interaction, FoundData* foundData,
                                         Object* member, FoundDataState state, ResultType* result) {
  const Object* parent = foundData ? foundData->GetZELMOObject() : nullptr;
  const bool hasMembers =
      dynamic_cast<const EquivalenceClass*>(parent) || dynamic_cast<const Relation*>(parent);
  ResultType verdict = ResultTypeOk;
  if (!interaction || !hasMembers || !EquivalenceClass::CanBeMember(member)) {
    verdict = ResultTypeFailure;
  } else if (!EquivalenceClassMemberAnalyser::IsExistingMembership(parent, member,
                                                                   /*directOnly=*/false)) {
    verdict = ResultTypeNotMember;
  }
  if (result) *result = verdict;
  if (verdict != ResultTypeOk) return nullptr;

  auto* record = new FoundDataMember(interaction);
  record->fields_.member = member;
  record->NotifyCreated();
  record->SetState(foundData, state);
  record->NotifyAdded();
  SetMemberRecordOf(member, record);
  return record;
}

void FoundDataMember::ClearMemberObject() {
  if (fields_.member) Modify().member = nullptr;
}

void FoundDataMember::RemoveObject(Object* object) {
  if (object == fields_.member) {
    ClearMemberObject();
  } else if (auto* relation = dynamic_cast<Relation*>(object)) {
    if (fields_.relaxedRelations.contains(relation)) Modify().relaxedRelations.erase(relation);
  }
}

void FoundDataMember::SetRelaxedIn(Relation* relation, bool relaxed) {
  if (relaxed) {
    Modify().relaxedRelations.insert(relation);
    relation->AddFoundDataMember(this);
  } else {
    Modify().relaxedRelations.erase(relation);
    relation->RemoveFoundDataMember(this);
  }
}

void FoundDataMember::Destroy() {
  if (GetMemberRecordOf(fields_.member) == this) SetMemberRecordOf(fields_.member, nullptr);
  for (Relation* relation : fields_.relaxedRelations) relation->RemoveFoundDataMember(this);
  TaggedEntity::Destroy();
}

int FoundDataMember::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<FoundDataMember*>(entity);
  if (!other) return 1;

  const FoundDataMemberFields& a = fields_;
  const FoundDataMemberFields& b = other->fields_;
  if (const int order = CompareObject(a.member, b.member, mode)) return order;
  if (const int order = CompareIntArray({a.relaxedClassTypes.begin(), a.relaxedClassTypes.end()},
                                        {b.relaxedClassTypes.begin(), b.relaxedClassTypes.end()},
                                        /*inOrder=*/true)) {
    return order;
  }
  return CompareObjectLists(AsTaggedEntities(a.relaxedRelations),
                            AsTaggedEntities(b.relaxedRelations), mode);
}

bool FoundDataMember::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "FoundDataMember");
  std::vector types(fields_.relaxedClassTypes.begin(), fields_.relaxedClassTypes.end());
  std::vector relations(fields_.relaxedRelations.begin(), fields_.relaxedRelations.end());
  Object* member = fields_.member;
  const auto doType = [&](EquivalenceClassType& type) {
    bool wasEmpty = false;
    return EnumAttributeIO(io, "parentType", type, &wasEmpty) && !wasEmpty;
  };
  if (!element || !SerializableObject::DoIO(io) ||
      !DoIOChildren(io, "EquivalenceClassMemberState", types, doType) ||
      !DoIOOptionalObject(GetInteraction(), io, member) ||
      !DoIOObjectPointers(GetInteraction(), io, "RelaxedRelation", "rel", relations)) {
    return false;
  }
  if (io.IsWriting()) return true;
  if (member && !EquivalenceClass::CanBeMember(member)) return false;

  fields_.relaxedClassTypes.insert(types.begin(), types.end());
  fields_.member = member;
  SetMemberRecordOf(member, this);
  for (Relation* relation : relations) {
    if (relation) SetRelaxedIn(relation, true);
  }
  return true;
}

FoundDataMember* FoundDataMember::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new FoundDataMember(interaction), io) : nullptr;
}

}  // namespace ZELMOUNIT017
