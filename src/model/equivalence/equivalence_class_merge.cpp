// Moving members, users and relations from one equivalence class to another.

#include <algorithm>

#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "update/tracking_manager.h"

namespace ZELMOUNIT017 {
namespace {

// Where a user puts a class: in which class, and through which instance if any.
struct Place {
  EquivalenceClass* holder = nullptr;
  Instance* instance = nullptr;

  explicit Place(Object* user) : holder(dynamic_cast<EquivalenceClass*>(user)) {
    if (const auto* placed = dynamic_cast<EquivalenceClassReference*>(user)) {
      holder = placed->GetParentEquivalenceClass();
      instance = placed->GetInstance();
    }
  }

  bool IsLike(const Place& other) const {
    return holder && other.holder && instance == other.instance &&
           holder->GetType() == other.holder->GetType();
  }
};

bool AreOpposedPlanes(const SLBUtils& utils, Tag first, Tag second) {
  Dir firstNormal;
  Dir secondNormal;
  if (utils.GetGeometryData(first, {.direction = &firstNormal}) != EntityClass::kPlane)
    return false;
  utils.GetGeometryData(second, {.direction = &secondNormal});
  return !firstNormal.IsSameSense(secondNormal);
}

// Leaves the relation meaning what it did. Only an offset reads the sense of a normal.
bool MoveRelation(Relation& relation, Reference* from, Reference* to, bool normalTurns) {
  if (std::ranges::count(relation.GetReferences(), to) > 0) return true;
  const bool sense = relation.GetReferenceSense(from);
  const RelationSubtype subtype = relation.GetRelationSubtype(from);
  if (!relation.SwapReference(from, to)) return false;

  const bool flip = normalTurns && relation.GetType() == RelationTypeOffset;
  relation.SetReferenceSense(to, sense != flip, /*remeasure=*/false);
  relation.SetRelationSubtype(to, subtype, /*remeasure=*/false);
  return true;
}

}  // namespace

bool EquivalenceClass::Merge(EquivalenceClass* other, ResultType* result) {
  if (result) *result = ResultTypeFailure;
  if (!other || other == this || other->GetType() != GetType()) return false;

  if (!other->IsEmpty() || other->GetHeadReference()) {
    NotifyModified();
    if (!MergeUsers(*other) || !TakeHeadRelations(*other)) return false;

    const std::vector<Object*> members = other->GetMembers();
    other->RemoveAllMembers();
    for (Object* member : members) {
      if (!AddMember(member)) return false;
    }
    if (TrackingManager* tracking = GetInteraction()->GetTrackingManager()) {
      TrackingData* record = TrackingData::CreateZELMOData(tracking, TrackingDataTypeMerged);
      record->AddOldTag(other->GetTag());
      record->AddOldTag(GetTag());
      record->AddNewTag(GetTag());
    }
  }
  if (result) *result = ResultTypeOk;
  return true;
}

// Two classes that become one cannot keep two parents of one type, so those merge as well. The
// other class leaves a merged parent by itself, once it is empty.
bool EquivalenceClass::MergeUsers(EquivalenceClass& other) {
  std::vector<Object*> unmatched = other.GetUsingObjects();
  for (Object* user : std::vector(fields_.users)) {
    const Place own(user);
    const auto match = std::ranges::find_if(
        unmatched, [&](Object* candidate) { return own.IsLike(Place(candidate)); });
    if (match == unmatched.end()) continue;

    EquivalenceClass* counterpart = Place(*match).holder;
    unmatched.erase(match);
    if (counterpart != own.holder && !own.holder->Merge(counterpart)) return false;
  }

  bool allTaken = true;
  for (Object* user : unmatched) allTaken = TakePlaceOf(other, user) && allTaken;
  return allTaken;
}

bool EquivalenceClass::TakePlaceOf(EquivalenceClass& other, Object* user) {
  const auto [holder, instance] = Place(user);
  if (!holder) return false;
  Object* oldMember = &other;
  Object* newMember = this;
  if (instance) {
    oldMember = user;
    newMember = EquivalenceClassReference::Create(GetInteraction(), this, instance);
  }
  return holder->ReplaceMember(holder->FindMember(oldMember), newMember) == oldMember;
}

bool EquivalenceClass::TakeHeadRelations(EquivalenceClass& other) {
  if (!other.GetHeadReference()) return true;
  Interaction* interaction = GetInteraction();
  std::vector<Reference*> oldHeads;
  Reference::FindInteractionReferences(interaction, other.GetHeadReference()->GetEntityTag(),
                                       oldHeads);

  for (Reference* oldHead : oldHeads) {
    const std::vector<Relation*> relations = oldHead->GetUsers<Relation>();
    if (relations.empty()) continue;

    Reference* head = GetOrMakeHeadReference();
    if (head && oldHead->GetInstance()) {
      head = Reference::Create(interaction, head->GetEntityTag(), oldHead->GetInstance());
    }
    if (!head) return false;

    const bool normalTurns =
        IsIdenticalClass() &&
        AreOpposedPlanes(interaction->GetSLBUtils(), head->GetEntityTag(), oldHead->GetEntityTag());
    for (Relation* relation : relations) {
      if (!MoveRelation(*relation, oldHead, head, normalTurns)) return false;
    }
  }
  return true;
}

EquivalenceClass* EquivalenceClass::Split(const std::vector<Object*>& members, ResultType* result) {
  if (result) *result = ResultTypeFailure;
  const std::vector<Object*> leaving =
      members;  // The caller may have passed this class's own list.
  for (Object* member : leaving) {
    if (!RemoveMember(member)) return nullptr;
  }

  ResultType outcome = ResultTypeFailure;
  EquivalenceClass* offshoot = Create(GetInteraction(), GetType(), leaving, outcome);
  if (!offshoot) return nullptr;
  for (Object* user : fields_.users) {
    if (auto* parent = dynamic_cast<EquivalenceClass*>(user)) parent->AddMember(offshoot);
  }
  if (result) *result = ResultTypeOk;
  return offshoot;
}

bool EquivalenceClass::SwapReference(Reference* oldReference, Reference* newReference) {
  if (!newReference) return false;
  if (EquivalenceClass* holder = newReference->GetEquivalenceClass()) {
    return RemoveMember(oldReference) && Merge(holder);
  }
  return ReplaceMember(FindMember(oldReference), newReference) != nullptr;
}

}  // namespace ZELMOUNIT017
