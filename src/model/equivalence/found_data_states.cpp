// Reading and setting the states of found data, whole and member by member.

#include <algorithm>

#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_links.h"
#include "model/equivalence/found_data_manager.h"
#include "model/equivalence/member_analyser.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

// A relaxed truth value maps to Relax and everything else to Apply, so Apply is the answer
// wherever nothing asks for relaxation.
FoundDataState RelaxIf(bool relaxed) { return relaxed ? FoundDataStateRelax : FoundDataStateApply; }

// Both are null for a record of another type, and for one that has lost its object.
EquivalenceClass* ClassOf(const FoundData& record) {
  if (record.GetType() != FoundDataTypeEquivalenceClass) return nullptr;
  return dynamic_cast<EquivalenceClass*>(record.GetZELMOObject());
}

Relation* RelationOf(const FoundData& record) {
  if (record.GetType() != FoundDataTypeRelation) return nullptr;
  return dynamic_cast<Relation*>(record.GetZELMOObject());
}

// The members of these are their references; those of other relations are classes.
bool IsFixedOrRigid(const Relation& relation) {
  return relation.GetType() == RelationTypeFixed || relation.GetType() == RelationTypeRigid;
}

// Counts membership at any depth, so an object inside a class that is itself held by the parent
// still belongs. A null object or parent gives false.
bool Belongs(const Object* object, const Object* parent) {
  return EquivalenceClassMemberAnalyser::IsExistingMembership(parent, object, /*directOnly=*/false);
}

bool IsHead(const ReferenceBase* reference) {
  return reference && reference->IsEquivalenceClassHeadReference();
}

ResultType CheckMemberOfFixedOrRigid(const Relation& relation, const Object* object) {
  // Testing membership at any depth first separates two refusals. An object unrelated to the
  // relation is NotMember. A reference that reaches the relation only through a class, whose head
  // the relation holds, gets past this test but fails the direct one below, and is
  // MemberStateNotAllowed.
  if (!Belongs(object, &relation)) return ResultTypeNotMember;
  const auto* reference = dynamic_cast<const Reference*>(object);
  if (!reference || !EquivalenceClassMemberAnalyser::IsExistingMembership(&relation, reference,
                                                                          /*directOnly=*/true)) {
    return ResultTypeMemberStateNotAllowed;
  }
  // A reference in an instance is judged by the one found under its entity tag alone. If the map
  // has none, the null counts as no head and the state is allowed.
  const Reference* unplaced =
      reference->GetInstance()
          ? reference->GetInteraction()->FindInReferenceMap(reference->GetEntityTag())
          : reference;
  return IsHead(unplaced) ? ResultTypeMemberStateNotAllowed : ResultTypeOk;
}

ResultType CheckMemberOfRelation(const Relation& relation, const Object* object) {
  switch (relation.GetType()) {
    case RelationTypeFixed:
    case RelationTypeRigid:
      return CheckMemberOfFixedOrRigid(relation, object);
    case RelationTypePerpendicular:
    case RelationTypeCoincident:
    case RelationTypeTangent:
    case RelationTypeSymmetric:
    case RelationTypeOffset:
      // Members of these relations are the classes whose heads they hold. With no head at either
      // place there is nothing to relax member by member, so the state is refused before
      // membership is looked at.
      if (!IsHead(relation.GetReference(0)) && !IsHead(relation.GetReference(1))) break;
      return Belongs(object, &relation) ? ResultTypeOk : ResultTypeNotMember;
    default:
      break;
  }
  return ResultTypeMemberStateNotAllowed;
}

ResultType CheckMember(const FoundData& record, const Object* object) {
  // A callback feature rules out member states altogether, so this comes before the type of the
  // record matters. Further down, a class record that has lost its class answers NotMember, and a
  // relation record that has lost its relation answers MemberStateNotAllowed.
  if (record.GetCallbackFeature() != kNullTag) return ResultTypeMemberStateNotAllowed;
  if (record.GetType() == FoundDataTypeEquivalenceClass) {
    return Belongs(object, record.GetZELMOObject()) ? ResultTypeOk : ResultTypeNotMember;
  }
  const Relation* relation = RelationOf(record);
  return relation ? CheckMemberOfRelation(*relation, object) : ResultTypeMemberStateNotAllowed;
}

// Every reference on which the state of the record bears.
std::vector<ReferenceBase*> ReferencesConcerned(const FoundData& record) {
  std::vector<ReferenceBase*> references;
  std::vector<Object*> classes;
  if (const Relation* relation = RelationOf(record)) {
    references = relation->GetReferences();
    // For a relation these are just the classes headed by its references, which is what makes the
    // static_cast in the loop below valid. Adding any other kind of object to the list would break
    // it.
    record.GetMembers(classes);
  } else if (EquivalenceClass* equivalenceClass = ClassOf(record)) {
    classes = {equivalenceClass};
  }

  std::vector<RefDefPair> pairs;
  for (const Object* one : classes) {
    static_cast<const EquivalenceClass*>(one)->GetAllReferences(pairs,
                                                                /*includeHeadReferences=*/true);
  }
  // Pairs with no reference in the map are skipped. Since head references are included, a
  // relation's head can appear in the result twice, so callers must tolerate duplicates.
  for (const RefDefPair& pair : pairs) {
    if (Reference* found = record.GetInteraction()->FindInReferenceMap(pair)) {
      references.push_back(found);
    }
  }
  return references;
}

// A relation without a record does not count as applied here. A point that is in a class does
// count, unless it is relaxed in everything at the top of its hierarchy.
bool IsUsedBySomethingApplied(const ReferenceBase& point) {
  for (const Relation* relation : point.GetUsers<Relation>()) {
    const FoundData* record = relation->GetFoundData();
    if (record && record->GetState() == FoundDataStateApply) return true;
  }
  return point.GetEquivalenceClass() &&
         !point.GetInteraction()->GetFoundDataManager().IsEquivalenceClassMemberRelaxed(&point);
}

}  // namespace

// ---- FoundData: the whole record

FoundDataState FoundData::GetState() const {
  const auto isRelaxedMember = [this](const Object* member) {
    return GetMemberState(member) == FoundDataStateRelax;
  };
  std::vector<Object*> members;
  GetMembers(members);
  if (fields_.type == FoundDataTypeEquivalenceClass) {
    // The state of a class is derived from its members and the stored field is not consulted. With
    // three members of which two are relaxed, the class is still Apply. With no members, all_of
    // holds and the answer is Relax.
    return RelaxIf(std::ranges::all_of(members, isRelaxedMember));
  }

  const Relation* relation = RelationOf(*this);
  // A stored Relax settles it for a relation, whatever its members say. Records that are neither
  // class nor relation have only the stored state.
  if (!relation || fields_.state == FoundDataStateRelax) return fields_.state;
  if (IsFixedOrRigid(*relation)) {
    // Every reference has to be relaxed here. A head reference is not a valid member, so it reads
    // as Apply, and one such reference keeps the relation applied unless Relax is stored on it.
    return RelaxIf(std::ranges::all_of(relation->GetReferences(), isRelaxedMember));
  }
  // One is enough here, unlike above: if a relation joins the heads of classes A and B and only A
  // is relaxed in it, the relation is relaxed.
  return RelaxIf(std::ranges::any_of(members, [&](const Object* member) {
    return FoundDataMember::IsMembershipRelaxed(member, relation);
  }));
}

void FoundData::SetState(FoundDataState state, ResultType* result) {
  ResultType outcome = ResultTypeOk;
  bool changed = false;
  if (fields_.type == FoundDataTypeEquivalenceClass) {
    std::vector<Object*> members;
    GetMembers(members);
    // The state of a class lives on its members, so it is written to each in turn. The loop stops
    // at the first failure and reports that result; members handled earlier keep their new state.
    for (Object* member : members) {
      if (StoreMemberState(member, state, outcome)) changed = true;
      if (outcome != ResultTypeOk) break;
    }
  } else if (state != fields_.state) {
    // This leaves the member states alone. After Apply is stored on a relation, GetState can still
    // answer Relax because of a relaxed member.
    Modify().state = state;
    changed = true;
  }
  // Runs after the states are stored, because the vertices are judged by reading those states
  // back.
  if (changed) UpdateVirtualVertexStates(state);
  if (result) *result = outcome;
}

bool FoundData::IsStateSettable() const {
  const Relation* relation = RelationOf(*this);
  // Only a relation created by configure refuses. Records of other types, and those that have lost
  // their relation, accept a state.
  return !relation || !relation->GetIsCreatedByConfigure();
}

// ---- FoundData: its members

int FoundData::GetMembers(std::vector<Object*>& members) const {
  members.clear();
  if (const EquivalenceClass* equivalenceClass = ClassOf(*this)) {
    members = equivalenceClass->GetMembers();
  } else if (const Relation* relation = RelationOf(*this)) {
    // References that head no class are left out, so a relation between plain references has no
    // members in this sense and the count is 0.
    for (const ReferenceBase* reference : relation->GetReferences()) {
      EquivalenceClass* headed = nullptr;
      if (reference->IsEquivalenceClassHeadReference(&headed)) members.push_back(headed);
    }
  }
  return static_cast<int>(members.size());
}

bool FoundData::IsValidMember(const Object* object, ResultType* result) const {
  const ResultType verdict = CheckMember(*this, object);
  if (result) *result = verdict;
  return verdict == ResultTypeOk;
}

// In a class, a redundant reference shares the state of its true member.
Object* FoundData::FindTrueMember(const Object* member) const {
  // Null also means that the reference is not redundant. Callers then go on with the object they
  // were given.
  const auto* reference = dynamic_cast<const Reference*>(member);
  if (!reference || fields_.type != FoundDataTypeEquivalenceClass) return nullptr;
  return GetInteraction()->TrueMemberOfRedundantRefDefPair(reference->GetRefDefPair());
}

FoundDataState FoundData::GetMemberState(const Object* object) const {
  // An invalid member reads as Apply, not as an error, so a caller that needs to tell the two
  // apart must ask IsValidMember.
  if (!IsValidMember(object)) return FoundDataStateApply;
  const Object* trueMember = FindTrueMember(object);
  const FoundDataMember* record = GetMemberRecordOf(trueMember ? trueMember : object);
  return record ? record->GetState(this) : FoundDataStateApply;
}

// The return value says that a member record exists, not that the state was accepted: an existing
// record gives true even when its SetState reports NotMember. Read the result for the outcome. An
// object that cannot be a member gives Failure and changes nothing.
bool FoundData::SetMemberState(Object* object, FoundDataState state, ResultType* result) {
  ResultType outcome = ResultTypeFailure;
  bool hasRecord = false;
  if (EquivalenceClass::CanBeMember(object)) {
    hasRecord = StoreMemberState(object, state, outcome);
    UpdateVirtualVertexStates(state);
  }
  if (result) *result = outcome;
  return hasRecord;
}

bool FoundData::StoreMemberState(Object* member, FoundDataState state, ResultType& result) {
  // The redirection must match the one in GetMemberState. Otherwise a state set through a
  // redundant reference would be stored where it is not read.
  if (Object* trueMember = FindTrueMember(member)) member = trueMember;
  if (FoundDataMember* record = GetMemberRecordOf(member)) {
    record->SetState(this, state, &result);
    return true;
  }
  return FoundDataMember::Create(GetInteraction(), this, member, state, &result) != nullptr;
}

void FoundData::UpdateVirtualVertexStates(FoundDataState state) {
  Interaction* interaction = GetInteraction();
  if (!interaction) return;

  // What is fixed or rigid decides which relationships finding calls redundant.
  const Relation* relation = RelationOf(*this);
  if (relation && IsFixedOrRigid(*relation) && interaction->ConfigureHasBeenAttempted()) {
    interaction->GetUpdateManager()->SetClearGeometricFinderCacheBeforeConfigure(true);
  }

  // Gathering the references walks whole classes, so it is avoided when the interaction has no
  // virtual vertices.
  if (interaction->GetVirtualVertices().empty()) return;
  for (const ReferenceBase* reference : ReferencesConcerned(*this)) {
    std::vector<VirtualVertex*> vertices;
    if (!reference->IsVirtualVertexPointReference(vertices)) continue;
    FoundData* record = vertices.front()->GetFoundData();
    if (record && record->GetState() != state) {
      // The new state is a prompt to judge again, not a value to copy. If a relation is relaxed
      // but its point is also used by another relation that is applied, the vertex stays Apply.
      // The nested SetState comes back to this method, but a record that is neither class nor
      // relation concerns no references, so it ends there.
      record->SetState(RelaxIf(!IsUsedBySomethingApplied(*reference)));
    }
  }
}

// ---- FoundDataMember

bool FoundDataMember::IsMembershipRelaxed(const Object* object, const Object* parent) {
  Interaction* interaction = object ? object->GetInteraction() : nullptr;
  return interaction && interaction->GetFoundDataManager().IsMembershipRelaxed(object, parent);
}

FoundDataState FoundDataMember::GetState(const FoundData* foundData) const {
  return GetObjectState(foundData ? foundData->GetZELMOObject() : nullptr);
}

FoundDataState FoundDataMember::GetObjectState(const Object* classOrRelation) const {
  if (const auto* parent = dynamic_cast<const EquivalenceClass*>(classOrRelation)) {
    // Relaxation in a class is kept by the class's type, while relaxation in a relation is kept by
    // the relation itself. Being relaxed in one class therefore reads the same for any other class
    // of that type. A null argument gives Apply.
    return RelaxIf(fields_.relaxedClassTypes.contains(parent->GetType()));
  }
  const auto* relation = dynamic_cast<const Relation*>(classOrRelation);
  return RelaxIf(relation && fields_.relaxedRelations.contains(relation));
}

FoundDataState FoundDataMember::TestGetState(const Object* object) const {
  const auto* foundData = dynamic_cast<const FoundData*>(object);
  return foundData ? GetState(foundData) : GetObjectState(object);
}

bool FoundDataMember::SetState(FoundData* foundData, FoundDataState state, ResultType* result) {
  Relation* relation = foundData ? RelationOf(*foundData) : nullptr;
  const EquivalenceClass* parent = foundData ? ClassOf(*foundData) : nullptr;
  ResultType verdict = relation || parent ? ResultTypeOk : ResultTypeFailure;
  // Membership is checked here for classes only. A record with neither class nor relation, or a
  // null one, is a Failure.
  if (parent && !Belongs(fields_.member, parent)) verdict = ResultTypeNotMember;
  if (result) *result = verdict;
  if (verdict != ResultTypeOk) return false;
  // Asking for the state it already has succeeds without calling Modify.
  if (state == GetState(foundData)) return true;

  const bool relax = state == FoundDataStateRelax;
  if (relation) {
    SetRelaxedIn(relation, relax);
    // For a class the vertices are not updated here; FoundData::SetState and SetMemberState do
    // that once the member states are stored.
    foundData->UpdateVirtualVertexStates(state);
  } else if (relax) {
    Modify().relaxedClassTypes.insert(parent->GetType());
  } else {
    Modify().relaxedClassTypes.erase(parent->GetType());
  }
  return true;
}

}  // namespace ZELMOUNIT017
