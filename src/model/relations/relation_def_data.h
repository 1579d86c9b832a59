#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "model/relations/relation.h"

namespace ZELMOUNIT017 {

// The description of a relation that may or may not exist. Finding and configure describe what they
// want, and make a relation only when no equivalent one is there: see Relation::FindOrCreate.
class RelationDefData {
 public:
  explicit RelationDefData(RelationType type, double value = 0.0) : type_(type), value_(value) {}
  // Describes an existing relation, less its help data. That relation never counts as a match.
  explicit RelationDefData(const Relation* relation);

  RelationType GetType() const { return type_; }
  void SetType(RelationType type) { type_ = type; }
  double GetValue() const { return value_; }
  void SetValue(double value) { value_ = value; }
  AlignmentType GetAlignmentType() const { return alignment_; }
  void SetAlignment(AlignmentType alignment) { alignment_ = alignment; }

  // ---- References. Setting them forgets the senses, and any subtypes not given with them.

  const std::vector<ReferenceBase*>& GetReferences() const { return references_; }
  void SetReferences(const std::vector<ReferenceBase*>& references);
  void GetReferencesAndSubtypes(std::vector<ReferenceAndSubtype>& references) const;
  void SetReferencesAndSubtypes(const std::vector<ReferenceAndSubtype>& references);
  // Stops, with false, at the first pair that has no reference.
  bool SetReferencesAndSubtypes(Interaction* interaction,
                                const std::vector<std::pair<RefDefPair, RelationSubtype>>& pairs);

  void SetRelationSubtypes(const TaggedMap<ReferenceBase, RelationSubtype>& subtypes) {
    subtypes_ = subtypes;
  }
  void SetReferenceSenses(const TaggedMap<ReferenceBase, bool>& senses) { senses_ = senses; }

  const TaggedMap<ReferenceBase, HelpData>& GetHelpData() const { return helpData_; }
  void SetHelpData(const TaggedMap<ReferenceBase, HelpData>& helpData) { helpData_ = helpData; }
  bool GetReferenceHelpData(const ReferenceBase* reference, HelpData& helpData) const;
  void SetReferenceHelpData(ReferenceBase* reference, const HelpData& helpData) {
    helpData_[reference] = helpData;
  }

  // ---- Matching

  void SetCompareValue(bool compare) { compareValue_ = compare; }  // On by default.
  // Off by default. Makes an offset's alignment and senses count, and the order of the references
  // where it carries a sign.
  void SetCompareAlignment(bool compare) { compareAlignment_ = compare; }

  void SetRelationPtr(const Relation* relation) { relation_ = relation; }
  bool IsSameRelation(const Relation* relation) const { return relation == relation_; }
  // Takes for granted that the relation uses all the references. Help data counts only where both
  // sides have some.
  bool IsEquivalentRelation(const Relation* relation) const;

 private:
  RelationSubtype SubtypeOf(const ReferenceBase* reference) const;
  bool ValueMatches(const Relation& relation) const;
  bool AlignmentMatches(const Relation& relation) const;

  RelationType type_;
  double value_;
  AlignmentType alignment_ = AlignmentTypeCurrent;
  std::vector<ReferenceBase*> references_;
  TaggedMap<ReferenceBase, RelationSubtype> subtypes_;
  std::optional<TaggedMap<ReferenceBase, bool>> senses_{std::in_place};  // Unset: not compared.
  TaggedMap<ReferenceBase, HelpData> helpData_;
  const Relation* relation_ = nullptr;
  bool compareValue_ = true;
  bool compareAlignment_ = false;
};

}  // namespace ZELMOUNIT017
