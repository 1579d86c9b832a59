// Making, changing, checking and destroying relations.

#include "model/relations/relation.h"

#include <algorithm>

#include "foundation/enum_names.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/object_checks.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/references/reference_analyser.h"
#include "model/relations/relation_links.h"
#include "session/interaction.h"
#include "solver/operations/solution_change_data.h"

namespace ZELMOUNIT017 {
namespace {

// From everything but the list of references.
void EraseTraces(RelationFields& fields, ReferenceBase* reference) {
  // The reference serves purely as a key or an address to compare from here on; it is not
  // followed.
  fields.subtypes.erase(reference);
  fields.senses.erase(reference);
  fields.ends.erase(reference);
  fields.helpData.erase(reference);

  // Other references' data can name the erased one too, as a supporting behaviour here and as a
  // help point below.
  for (auto& [end, data] : fields.ends) {
    std::erase_if(data.supportingBehaviours,
                  [&](const auto& support) { return support.first == reference; });
  }
  std::erase_if(fields.helpData,
                [&](const auto& entry) { return entry.second.GetPointReference() == reference; });
  for (std::vector<Reference*>& edges : fields.loopEdgeMapping) std::erase(edges, reference);
  // A loop that loses its last edge is dropped, so the loops after it move up by one.
  std::erase_if(fields.loopEdgeMapping, [](const auto& edges) { return edges.empty(); });
}

}  // namespace

Relation::Relation(Interaction* interaction, RelationType type, double value)
    : Undoable(interaction, ObjectTypeRelation) {
  fields_.type = type;
  fields_.value = value;
}

// ---- Making

Relation* Relation::Create(Interaction* interaction, RelationType type,
                           const std::vector<ReferenceBase*>& references, ResultType* result) {
  // Tested before anything is built, so a refusal leaves no trace in the interaction.
  if (!IsReferenceCombinationValid(interaction, references, type, result)) return nullptr;
  auto* relation = new Relation(interaction, type);
  relation->NotifyCreated();
  relation->AppendReferences(references);
  // Measuring needs the references, so it follows the append. The relation is announced as added
  // once both references and value are in place.
  relation->Remeasure();
  relation->NotifyAdded();
  return relation;
}

Relation* Relation::Create(Interaction* interaction, RelationType type,
                           const std::vector<Reference*>& references, ResultType* result) {
  return Create(interaction, type,
                std::vector<ReferenceBase*>(references.begin(), references.end()), result);
}

Relation* Relation::CreateBinary(Interaction* interaction, RelationType type, ReferenceBase* first,
                                 ReferenceBase* second) {
  return Create(interaction, type, std::vector{first, second});
}

Relation* Relation::CreateUnary(Interaction* interaction, RelationType type,
                                ReferenceBase* reference) {
  return Create(interaction, type, std::vector{reference});
}

void Relation::AppendReferences(const std::vector<ReferenceBase*>& references) {
  // Edits that can bring in or drop a reference go through LinkedChange; those that just alter a
  // stored value use Modify.
  LinkedChange change(*this);
  for (ReferenceBase* reference : references) {
    change->references.push_back(reference);
    // Boundary and true are also what the getters return for a reference without an entry.
    change->subtypes[reference] = RelationSubtypeBoundary;
    change->senses[reference] = true;
  }
}

bool Relation::IsReferenceCombinationValid(Interaction* interaction,
                                           const std::vector<ReferenceBase*>& references,
                                           RelationType type, ResultType* result) {
  return ReferenceAnalyser(interaction, references)
      .WouldReferenceCombinationBeValid(type, /*partTest=*/true, result);
}

bool Relation::IsReferenceCombinationValid() const {
  return IsReferenceCombinationValid(GetInteraction(), fields_.references, fields_.type);
}

// ---- Type and value

bool Relation::IsValueType(RelationType type) {
  // The range relies on the order of the enumerators: a type placed between distance and minor
  // radius counts as one with a value. Offset is tested by itself.
  return (type >= RelationTypeDistance && type <= RelationTypeMinorRadius) ||
         type == RelationTypeOffset;
}

void Relation::SetValue(double value) { Modify().value = value; }

void Relation::SetIsValueConstrained(bool constrained) { Modify().valueConstrained = constrained; }

void Relation::SetAlignment(AlignmentType alignment) { Modify().alignment = alignment; }

// Replaces the stored value with what the measurement left in the variable. The validity flag is
// not passed on to the caller.
void Relation::Remeasure() {
  double value = 0.0;
  bool valid = false;
  MeasureRelationValueAndValidate(value, valid);
  SetValue(value);
}

std::string Relation::ToString() const {
  return std::string(EnumToString(fields_.type)) + " tag=" + std::to_string(GetTag()) +
         " id=" + std::to_string(GetId());
}

// ---- References

ReferenceBase* Relation::GetReference(int index) const {
  // An index out of range gives null.
  return index >= 0 && index < GetNumReferences() ? fields_.references[index] : nullptr;
}

bool Relation::GetIsDangling() const {
  return std::ranges::any_of(fields_.references, &ReferenceBase::GetIsDangling);
}

bool Relation::SwapReference(ReferenceBase* oldReference, ReferenceBase* newReference) {
  // The swap is tried on a copy, so each refusal below leaves the relation as it was.
  std::vector<ReferenceBase*> references = fields_.references;
  const auto place = std::ranges::find(references, oldReference);
  // Fails too if the new reference is already in use, which includes swapping a reference for
  // itself.
  if (place == references.end() || std::ranges::count(references, newReference) > 0) return false;
  *place = newReference;
  if (!IsReferenceCombinationValid(GetInteraction(), references, fields_.type)) return false;

  LinkedChange change(*this);
  // Nothing is handed over from the old reference: its help data and end data go, and the new one
  // starts with the default subtype and sense.
  EraseTraces(*change, oldReference);
  change->references = std::move(references);
  change->subtypes[newReference] = RelationSubtypeBoundary;
  change->senses[newReference] = true;
  return true;
}

// Does not test whether the remaining references still suit the type; SwapReference does test its
// result.
void Relation::RemoveReference(ReferenceBase* reference) {
  LinkedChange change(*this);
  std::erase(change->references, reference);
  EraseTraces(*change, reference);
}

RelationSubtype Relation::GetRelationSubtype(const ReferenceBase* reference) const {
  const RelationSubtype* subtype = FindEntry(fields_.subtypes, reference);
  return subtype ? *subtype : RelationSubtypeBoundary;
}

RelationSubtype Relation::GetRelationSubtype(Tag entity) const {
  for (const ReferenceBase* reference : fields_.references) {
    // A tag alone cannot tell one instance from another, so references with an instance are passed
    // over. The first match decides, and boundary is returned if there is none.
    if (reference->GetInstance() || reference->GetEntityTag() != entity) continue;
    return GetRelationSubtype(reference);
  }
  return RelationSubtypeBoundary;
}

void Relation::SetRelationSubtype(ReferenceBase* reference, RelationSubtype subtype,
                                  bool remeasure) {
  // Only a reference that the relation uses tells it when it goes, so no other may become a key.
  if (!fields_.subtypes.contains(reference)) return;
  Modify().subtypes[reference] = subtype;
  // A caller with several changes to make can pass false and measure once at the end.
  if (remeasure) Remeasure();
}

bool Relation::GetReferenceSense(const ReferenceBase* reference) const {
  const bool* sense = FindEntry(fields_.senses, reference);
  return !sense || *sense;
}

void Relation::SetReferenceSense(ReferenceBase* reference, bool sense, bool remeasure) {
  // An unchanged sense returns early, so no modification is noted and nothing is measured again.
  if (!fields_.senses.contains(reference) || sense == GetReferenceSense(reference)) return;
  Modify().senses[reference] = sense;
  if (remeasure) Remeasure();
}

bool Relation::GetReferenceHelpData(const ReferenceBase* reference, HelpData& helpData) const {
  const HelpData* stored = FindEntry(fields_.helpData, reference);
  // The caller's data stays as it was if nothing is stored, so look at the result before using it.
  if (stored) helpData = *stored;
  return stored != nullptr;
}

void Relation::SetReferenceHelpData(ReferenceBase* reference, const HelpData& helpData) {
  // The temporary ends with this statement, so the change is complete before the relation is
  // measured. Unlike a subtype, help data may be set for a reference that has no entry yet.
  LinkedChange(*this)->helpData[reference] = helpData;
  Remeasure();
}

void Relation::SetOffsetLoopEdgeMapping(const std::vector<std::vector<Reference*>>& mapping) {
  LinkedChange(*this)->loopEdgeMapping = mapping;
  Remeasure();
}

// ---- Finding and configure

void Relation::SetFoundData(FoundData* foundData) {
  if (foundData == fields_.foundData) return;
  FoundData* previous = std::exchange(Modify().foundData, foundData);
  // The field already has the new data when the previous one is told to let go. Setting null drops
  // the link from this side alone.
  if (previous && foundData) previous->ClearZELMOObject();
}

void Relation::SetIsExcludedFromOverdefinedRegions(bool excluded) {
  if (excluded != fields_.excludedFromOverdefinedRegions) {
    Modify().excludedFromOverdefinedRegions = excluded;
  }
}

bool Relation::IsRelaxed() const { return GetInteraction()->GetFoundDataManager().IsRelaxed(this); }

void Relation::AddFoundDataMember(FoundDataMember* member) {
  // Tested first so that adding a member twice does not count as a modification.
  if (!fields_.foundDataMembers.contains(member)) Modify().foundDataMembers.insert(member);
}

void Relation::RemoveFoundDataMember(FoundDataMember* member) {
  if (fields_.foundDataMembers.contains(member)) Modify().foundDataMembers.erase(member);
}

void Relation::SetIsCreatedByConfigure(bool created) {
  // The flag lies outside the relation's fields, so Modify does not cover it and the change is
  // announced by hand.
  NotifyModified();
  createdByConfigure_ = created;
}

// ---- Life and checks

void Relation::Destroy() {
  Interaction* interaction = GetInteraction();
  // Copied because the fields are reset further down.
  std::vector<ReferenceBase*> references = fields_.references;
  std::vector<Tag> frameLines;
  if (IsRigidRelationForGeometricMirror()) {
    // For such a relation the first two references stand for the frame's lines. Their tags are
    // taken now, since the references are cut from the list next and cannot be asked later.
    frameLines = {references[0]->GetEntityTag(), references[1]->GetEntityTag()};
    references.erase(references.begin(), references.begin() + std::ssize(frameLines));
  }

  if (fields_.foundData) fields_.foundData->ClearZELMOObject();
  // Walks a copy, so the loop stays sound if a member calls back to have itself taken out of the
  // set.
  for (FoundDataMember* member : TaggedSet<FoundDataMember>(fields_.foundDataMembers)) {
    member->RemoveObject(this);
  }
  if (interaction && fields_.type == RelationTypeRigid) {
    interaction->GetCachedSolutionChangeData().RemoveObject(this);
  }
  *LinkedChange(*this) = {.type = fields_.type, .value = fields_.value};
  // The managers that the interaction is about to tell still ask what the relation stood on.
  fields_.references = std::move(references);

  // The lines go after the relation has let go of them, and the list put back above no longer has
  // their references.
  for (const Tag line : frameLines) Reference::DestroyEntityAndReferences(interaction, line);
  RelationBindableObject::Destroy();
}

bool Relation::CheckValidity(std::vector<TaggedEntity*>& objects,
                             std::vector<InvalidityType>& reasons) {
  Object::CheckValidity(objects, reasons);
  if (GetObjectType() != ObjectTypeRelation) {
    ReportInvalid(InvalidityTypeBadObject, objects, reasons);
  }
  for (const ReferenceBase* reference : fields_.references) {
    // The pointer may be null or no reference at all, so it is looked up in the interaction as
    // either kind before anything else is done with it. Each bad one is reported separately.
    if (!IsHeldAs<Reference>(GetInteraction(), reference) &&
        !IsHeldAs<LoopReference>(GetInteraction(), reference)) {
      ReportInvalid(InvalidityTypeBadLink, objects, reasons);
    }
  }
  // Judged by the whole list, so what the base class check reported counts as well.
  return objects.empty();
}

// ---- Test support

Relation* Relation::TestCreateInvalid(Damage damage, Interaction* interaction, RelationType type,
                                      double value, ReferenceBase* first, ReferenceBase* second,
                                      ReferenceBase* third) {
  std::vector references = {first, second, third};
  // Null stands for an argument not used, which allows relations with fewer than three references.
  std::erase(references, nullptr);
  auto* relation = new Relation(interaction, type, value);
  relation->NotifyCreated();
  // Unlike Create, there is no check of the combination, no measuring and no announcement as
  // added.
  relation->AppendReferences(references);

  if (damage == Damage::kObjectType) relation->SetObjectType(ObjectTypeUnknown);
  if (damage == Damage::kBadReferences) {
    // The two bad entries go straight into the list, past LinkedChange, which would otherwise have
    // to deal with them as references.
    relation->fields_.references.push_back(reinterpret_cast<ReferenceBase*>(interaction));
    relation->fields_.references.push_back(nullptr);
  }
  return relation;
}

void Relation::TestDestroyInvalid(Damage damage) {
  // Takes off the two bad entries from the end, say from 5 back to 3, before LinkedChange sees the
  // list.
  if (damage == Damage::kBadReferences) Modify().references.resize(fields_.references.size() - 2);
  LinkedChange(*this)->references.clear();
  // Calls the base version directly, which leaves out the steps of Relation::Destroy.
  TaggedEntity::Destroy();
}

}  // namespace ZELMOUNIT017
