// Describing a relation, and finding the existing ones that match.

#include "model/relations/relation_def_data.h"

#include <algorithm>

#include "foundation/tolerance.h"
#include "model/references/reference.h"
#include "model/relations/relation_links.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// Two sets of values of different length are unequal; values of the same length may differ within
// the linear tolerance.
bool AreEqual(const HelpData& a, const HelpData& b) {
  return a.GetType() == b.GetType() && a.GetPointReference() == b.GetPointReference() &&
         std::ranges::equal(a.GetValues(), b.GetValues(), IsLinearEqual);
}

// The relations that `relationsOf` gives for every one of the items.
template <typename Item, typename RelationsOf>
TaggedSet<Relation> CommonRelations(const std::vector<Item>& items, RelationsOf relationsOf) {
  // Starts with the relations of the first item and keeps, for each further one, those that it
  // shares. Items giving {R1, R2} and {R2, R3} leave {R2}. An empty intermediate set ends the loop
  // early, and no items give an empty set.
  TaggedSet<Relation> common;
  for (std::size_t i = 0; i < items.size() && (i == 0 || !common.empty()); ++i) {
    TaggedSet<Relation> kept;
    for (Relation* relation : relationsOf(items[i])) {
      if (i == 0 || common.contains(relation)) kept.insert(relation);
    }
    common = std::move(kept);
  }
  return common;
}

// Carries over the subtypes and the help data. The definition's value, alignment and senses are
// not passed on. Null when the references do not suit the type.
Relation* CreateFromDefinition(Interaction* interaction, const RelationDefData& definition) {
  Relation* relation =
      Relation::Create(interaction, definition.GetType(), definition.GetReferences());
  if (!relation) return nullptr;

  std::vector<ReferenceAndSubtype> references;
  definition.GetReferencesAndSubtypes(references);
  for (const auto& [reference, subtype] : references) {
    // The subtype goes in before the help data of the same reference, because setting help data
    // measures the value and the subtype says which part of the geometry is meant.
    relation->SetRelationSubtype(reference, subtype, /*remeasure=*/false);
    if (HelpData help; definition.GetReferenceHelpData(reference, help)) {
      relation->SetReferenceHelpData(reference, help);
    }
  }
  return relation;
}

}  // namespace

// ---- RelationDefData

RelationDefData::RelationDefData(const Relation* relation)
    : type_(relation->GetType()),
      value_(relation->GetValue()),
      alignment_(relation->GetAlignment()),
      references_(relation->GetReferences()),
      relation_(relation) {
  for (ReferenceBase* reference : references_) {
    subtypes_[reference] = relation->GetRelationSubtype(reference);
    (*senses_)[reference] = relation->GetReferenceSense(reference);
  }
}

// Subtypes and senses belong to the old references and are dropped with them. Without senses,
// AlignmentMatches does not compare any.
void RelationDefData::SetReferences(const std::vector<ReferenceBase*>& references) {
  references_ = references;
  subtypes_.clear();
  senses_.reset();
}

void RelationDefData::GetReferencesAndSubtypes(std::vector<ReferenceAndSubtype>& references) const {
  references.clear();
  for (ReferenceBase* reference : references_)
    references.emplace_back(reference, SubtypeOf(reference));
}

void RelationDefData::SetReferencesAndSubtypes(const std::vector<ReferenceAndSubtype>& references) {
  // Clears the old subtypes and senses before the new entries are added.
  SetReferences({});
  for (const auto& [reference, subtype] : references) {
    references_.push_back(reference);
    subtypes_[reference] = subtype;
  }
}

bool RelationDefData::SetReferencesAndSubtypes(
    Interaction* interaction, const std::vector<std::pair<RefDefPair, RelationSubtype>>& pairs) {
  std::vector<ReferenceAndSubtype> references;
  for (const auto& [pair, subtype] : pairs) {
    std::vector<Reference*> found;
    interaction->FindInReferenceMap(pair.entity, pair.instance, found);
    // Stops at the first pair that has no reference. The definition then holds just the pairs
    // before it and the result is false: of three pairs with the second unknown, one reference is
    // left.
    if (found.empty()) break;
    references.emplace_back(found.front(), subtype);
  }
  SetReferencesAndSubtypes(references);
  return references.size() == pairs.size();
}

RelationSubtype RelationDefData::SubtypeOf(const ReferenceBase* reference) const {
  const RelationSubtype* subtype = FindEntry(subtypes_, reference);
  // The same default that Relation::GetRelationSubtype gives, so a subtype that was never set
  // equals an explicit Boundary.
  return subtype ? *subtype : RelationSubtypeBoundary;
}

bool RelationDefData::GetReferenceHelpData(const ReferenceBase* reference,
                                           HelpData& helpData) const {
  const HelpData* stored = FindEntry(helpData_, reference);
  if (stored) helpData = *stored;
  return stored != nullptr;
}

bool RelationDefData::IsEquivalentRelation(const Relation* relation) const {
  // Compares the number of references, not which they are. FindEquivalentRelations has by then
  // narrowed the candidates to relations that use every reference of the definition.
  if (relation->GetReferences().size() != references_.size() || relation->GetType() != type_) {
    return false;
  }
  if (compareValue_ && !ValueMatches(*relation)) return false;
  if (compareAlignment_ && !AlignmentMatches(*relation)) return false;

  return std::ranges::all_of(references_, [&](const ReferenceBase* reference) {
    const HelpData* own = FindEntry(helpData_, reference);
    const HelpData* others = FindEntry(relation->GetReferenceToHelpDataMap(), reference);
    // Help data tells two relations apart only where both have some for the reference. If either
    // has none, they still match, and FindOrCreate can then hand the definition's help data to the
    // relation found.
    return relation->GetRelationSubtype(reference) == SubtypeOf(reference) &&
           (!own || !others || AreEqual(*own, *others));
  });
}

bool RelationDefData::ValueMatches(const Relation& relation) const {
  // Other types match whatever number is stored, as the value has no meaning for them.
  if (!Relation::IsValueType(type_)) return true;
  const bool isAngle = type_ == RelationTypeAngle || type_ == RelationTypePlanarAngle ||
                       type_ == RelationTypeHalfAngle;
  return IsEqualWithin(value_, relation.GetValue(), isAngle ? AngularTolerance : LinearTolerance);
}

bool RelationDefData::AlignmentMatches(const Relation& relation) const {
  const bool isOffset = type_ == RelationTypeOffset;
  // The sign of an aligned offset depends on which side is first: 2 for {A, B} puts B in front of
  // A, while 2 for {B, A} puts A in front of B. Between opposed normals, swapping the sides
  // changes nothing.
  const bool orderMatters =
      type_ == RelationTypeDirectedDistance || (isOffset && alignment_ == AlignmentTypeAligned);
  if (orderMatters && references_ != relation.GetReferences()) return false;
  if (!isOffset) return true;

  if (relation.GetAlignment() != alignment_) return false;
  // Senses are compared only when the alignment is fixed and the definition has them. A definition
  // made from a relation does; one filled by SetReferences does not.
  if (alignment_ == AlignmentTypeCurrent || !senses_) return true;
  return std::ranges::all_of(references_, [&](const ReferenceBase* reference) {
    const bool* sense = FindEntry(*senses_, reference);
    // A sense that is missing counts as true, as it does in the relation.
    return (!sense || *sense) == relation.GetReferenceSense(reference);
  });
}

// ---- Relation

int Relation::FindEquivalentRelations(Interaction* /*interaction*/,
                                      const RelationDefData& definition,
                                      std::vector<Relation*>& relations,
                                      std::vector<Relation*>* takingHelpData) {
  const auto usersOf = [](const ReferenceBase* used) { return used->GetUsers<Relation>(); };
  for (Relation* relation : CommonRelations(definition.GetReferences(), usersOf)) {
    // Leaves out the relation that the definition was made from, so that FindDuplicates does not
    // report a relation as its own duplicate.
    if (definition.IsSameRelation(relation) || !definition.IsEquivalentRelation(relation)) continue;
    relations.push_back(relation);
    if (takingHelpData && !definition.GetHelpData().empty()) takingHelpData->push_back(relation);
  }
  return static_cast<int>(relations.size());
}

int Relation::FindDuplicates(std::vector<Relation*>& duplicates) const {
  return FindEquivalentRelations(GetInteraction(), RelationDefData(this), duplicates);
}

void Relation::FindOrCreate(Interaction* interaction,
                            const std::vector<ReferenceAndSubtype>& references, RelationType type,
                            double value, std::vector<Relation*>& relations, bool& created) {
  RelationDefData definition(type, value);
  definition.SetReferencesAndSubtypes(references);
  FindOrCreate(interaction, definition, relations, &created);
}

void Relation::FindOrCreate(Interaction* interaction, const RelationDefData& definition,
                            std::vector<Relation*>& relations, bool* created) {
  // Needed before the search, which appends and returns the size of the whole list: an old entry
  // would pass for a match and prevent the creation.
  relations.clear();
  if (FindEquivalentRelations(interaction, definition, relations) > 0) {
    if (created) *created = false;
    for (Relation* relation : relations) {
      for (const auto& [reference, help] : definition.GetHelpData()) {
        // Relations that were there already take over the definition's help data, which also
        // measures their value again.
        relation->SetReferenceHelpData(reference, help);
      }
    }
  } else if (Relation* relation = CreateFromDefinition(interaction, definition)) {
    // Reached only when a relation was made, so after a failure the caller's flag keeps its
    // earlier value.
    if (created) *created = true;
    relations.push_back(relation);
  }
}

bool Relation::FindRelationsConnectingRefDefPairs(Interaction* interaction,
                                                  const std::vector<RefDefPair>& pairs,
                                                  const RelationType* type,
                                                  TaggedSet<Relation>* relations) {
  // A pair can stand for several references, and a relation on any one of them counts for that
  // pair. Different pairs may thus be met through different references, but each pair must be met.
  const TaggedSet<Relation> common = CommonRelations(pairs, [&](const RefDefPair& pair) {
    std::vector<Reference*> references;
    interaction->FindInReferenceMap(pair.entity, pair.instance, references);
    std::vector<Relation*> users;
    for (const Reference* reference : references) reference->GetRelations(users);
    if (type) std::erase_if(users, [&](const Relation* user) { return user->GetType() != *type; });
    return users;
  });
  if (relations) *relations = common;
  // Without pairs the result is true although `relations` is empty, so a caller that needs a
  // relation must look at the set.
  return pairs.empty() || !common.empty();
}

Relation* Relation::FindRigidRelationForGeometricMirror(Interaction* interaction,
                                                        const std::vector<RefDefPair>& pairs) {
  constexpr RelationType kRigid = RelationTypeRigid;
  TaggedSet<Relation> relations;
  // The returned flag is ignored because the loop covers each case: an empty set, also the one for
  // no pairs, leads to null. Among several frames the first in the set's order is taken.
  FindRelationsConnectingRefDefPairs(interaction, pairs, &kRigid, &relations);
  for (Relation* relation : relations) {
    if (relation->IsRigidRelationForGeometricMirror()) return relation;
  }
  return nullptr;
}

}  // namespace ZELMOUNIT017
