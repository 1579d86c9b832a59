#pragma once

// What finding and configure found, and whether the application wants it kept (Apply) or let go
// (Relax). A class or a relation can also be relaxed for some of its members only; each such member
// has a FoundDataMember. Whether a membership holds in the end is the found-data manager's answer.

#include <memory>
#include <set>
#include <vector>

#include "foundation/undoable.h"

namespace ZELMOUNIT017 {

class ChamferDataUnit;
class ConfigureFoundData;
class OffsetData;
enum ConfigureFoundDataType : int;

struct FoundDataFields {
  FoundDataType type = FoundDataTypeRelation;
  FoundDataState state = FoundDataStateApply;
  int foundLevel = 0;

  // The type says which of these is meant. The two shared ones never change.
  Object* object = nullptr;
  std::shared_ptr<const OffsetData> offset;
  std::shared_ptr<const std::vector<ChamferDataUnit>> chamferChain;
  Tag foundEntity = kNullTag;

  bool impure = true;
  Tag callbackFeature = kNullTag;
};

class FoundData final : public Undoable<FoundData, FoundDataFields> {
 public:
  // ---- Making (found_data.cpp). The payload is not checked against the type.

  // A relation, class or virtual vertex is linked back, and an earlier record of it loses it.
  static FoundData* Create(Interaction* interaction, FoundDataType type, FoundDataState state,
                           Object* object, int foundLevel, bool wasFound);
  static FoundData* Create(Interaction* interaction, FoundDataType type, FoundDataState state,
                           Tag foundEntity, int foundLevel, bool wasFound);
  static FoundData* Create(Interaction* interaction, FoundDataType type, FoundDataState state,
                           const OffsetData& offset, int foundLevel, bool wasFound);
  static FoundData* Create(Interaction* interaction, FoundDataType type, FoundDataState state,
                           const std::vector<ChamferDataUnit>& chamferChain, int foundLevel,
                           bool wasFound);
  // Null for what the application has not asked to see, or cannot relax.
  static FoundData* CreateFromConfigureFoundData(Interaction* interaction,
                                                 const ConfigureFoundData& found);
  static bool CompareFoundDataTypeToConfigureFoundDataType(FoundDataType type,
                                                           ConfigureFoundDataType configureType);

  // ---- What was found

  FoundDataType GetType() const { return fields_.type; }
  Object* GetZELMOObject() const { return fields_.object; }
  void ClearZELMOObject();  // Called when the object goes.
  // Both are empty in a record of another type.
  const OffsetData& GetOffsetData() const;
  const std::vector<ChamferDataUnit>& GetChamferChainData() const;
  void GetShellData(std::vector<Tag>& firstSide, std::vector<Tag>& secondSide,
                    double& thickness) const;
  Tag GetFoundEntity() const { return fields_.foundEntity; }
  // The feature whose callback made the thing, or the null tag.
  Tag GetCallbackFeature() const { return fields_.callbackFeature; }

  int GetFoundLevel() const { return fields_.foundLevel; }  // Lower is nearer the seeds.
  void SetFoundLevel(int level);
  bool GetIsImpure() const { return fields_.impure; }
  void SetIsImpure(bool impure);
  bool GetFoundInLastConfigure() const { return wasFound_; }  // Does not roll back.
  void SetFoundInLastConfigure(bool found);

  // Appends a relation's references to unused geometry; true when the list then has any.
  bool DebugGetReferencesForSharedCPFCheck(std::vector<Reference*>& references) const;

  // ---- States (found_data_states.cpp)

  // A class is relaxed when all its members are, whatever is stored. A relation is also relaxed
  // when one of its classes is, or, if it is Fixed or Rigid, all its references.
  FoundDataState GetState() const;
  FoundDataState GetStoredState() const { return fields_.state; }
  // For a class, sets the state of each member.
  void SetState(FoundDataState state, ResultType* result = nullptr);
  // False for a relation that configure made for itself.
  bool IsStateSettable() const;

  // Replaces the list by the members of a class, or the classes of a relation; returns its size.
  int GetMembers(std::vector<Object*>& members) const;
  // Whether the object can have a state of its own here.
  bool IsValidMember(const Object* object, ResultType* result = nullptr) const;
  FoundDataState GetMemberState(const Object* object) const;  // Apply unless it is a valid one.
  // Returns whether the member now has a record.
  bool SetMemberState(Object* object, FoundDataState state, ResultType* result = nullptr);

  // After a change to `state`: a virtual vertex whose point is concerned is relaxed exactly when
  // nothing that is applied uses the point.
  void UpdateVirtualVertexStates(FoundDataState state);

  FoundDataState TestGetState() const { return GetState(); }
  FoundDataState TestGetMemberState(const Object* object) const { return GetMemberState(object); }

  // ---- Life, checks and snapshots

  void Destroy() override;
  int Compare(TaggedEntity* other, CompareMode mode) override;

  bool DoIO(SnapshotXMLIO& io) override;
  static FoundData* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

 private:
  friend Undoable;

  explicit FoundData(Interaction* interaction) : Undoable(interaction, ObjectTypeFoundData) {}

  static FoundData* Create(Interaction* interaction, FoundDataFields fields, bool wasFound);
  Object* FindTrueMember(const Object* member) const;
  bool StoreMemberState(Object* member, FoundDataState state, ResultType& result);

  bool wasFound_ = false;
};

struct FoundDataMemberFields {
  Object* member = nullptr;
  std::set<EquivalenceClassType> relaxedClassTypes;
  TaggedSet<Relation> relaxedRelations;
};

// The memberships of one reference, class or class reference that are relaxed. Those in classes are
// kept by type: relaxed in one SamePlane class, the member is relaxed in any.
class FoundDataMember final : public Undoable<FoundDataMember, FoundDataMemberFields> {
 public:
  // The member must belong, at any depth, to the class or relation of the record. An earlier record
  // of the member loses it: FoundData::SetMemberState is the usual way in.
  static FoundDataMember* Create(Interaction* interaction, FoundData* foundData, Object* member,
                                 FoundDataState state, ResultType* result = nullptr);

  // The found-data manager's answer.
  static bool IsMembershipRelaxed(const Object* object, const Object* parent);

  Object* GetMemberObject() const { return fields_.member; }
  void ClearMemberObject();
  // Forgets the member itself, or a relation in which its membership is relaxed.
  void RemoveObject(Object* object);

  FoundDataState GetState(const FoundData* foundData) const;
  FoundDataState GetObjectState(const Object* classOrRelation) const;
  bool SetState(FoundData* foundData, FoundDataState state, ResultType* result = nullptr);
  const TaggedSet<Relation>& GetRelaxedRelations() const { return fields_.relaxedRelations; }

  // Takes a class, a relation or the record of one.
  FoundDataState TestGetState(const Object* object) const;
  std::set<EquivalenceClassType> TestGetEquivalenceClassTypeSet() const {
    return fields_.relaxedClassTypes;
  }

  void Destroy() override;
  int Compare(TaggedEntity* other, CompareMode mode) override;

  bool DoIO(SnapshotXMLIO& io) override;
  static FoundDataMember* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

 private:
  friend Undoable;

  explicit FoundDataMember(Interaction* interaction)
      : Undoable(interaction, ObjectTypeFoundDataMember) {}

  void SetRelaxedIn(Relation* relation, bool relaxed);
};

}  // namespace ZELMOUNIT017
