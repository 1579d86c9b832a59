#pragma once

// What the pending operations replace, for one solve and update: for any entity, whether it is
// being replaced and by what, and which relations, classes, patterns, rules, sections, blends and
// offsets cannot survive the replacements.
//
// The update builds it from the operations' replacement data, applies the limitations once, and
// hands it to the solver, which owns it from then on. Surfaces that taper and create-offset
// operations make are generated only when a reader first asks for them, and at most once.

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/tagged_entity.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class EquivalenceClass;
class Interaction;
class OperationsManager;
class Pattern;
class Relation;

class ReplacementLookup {
 public:
  using Replacement = std::pair<Tag, ZELMOBody>;
  using Replacements = std::vector<Replacement>;

  ReplacementLookup() = default;

  // False, with the lookup emptied, when the data cannot be gathered or does not fit.
  bool BuildReplacementData(Interaction* interaction, OperationsManager* operations,
                            const std::map<Tag, Tag>& featureToToolBody);

  bool HasEntitiesBeingReplaced() const { return !replacedFaces_.empty(); }
  // Without outputs: whether the entity is being replaced. With a tag output, a pending surface
  // is generated now.
  bool IsBeingReplaced(Tag entity, Tag* replacement = nullptr, ZELMOBody* body = nullptr);
  bool IsReplacingRPF(Tag feature) const { return replacedFeatures_.contains(feature); }
  // Whether the face is offset from a replaced face, which `replaced` gives; `broken` says whether
  // that offset breaks.
  bool IsDependentOffsetOfEntityBeingReplaced(Tag face, bool* broken = nullptr,
                                              Tag* replaced = nullptr);

  bool IsSupportedRelation(Version version, Relation* relation);
  // One pair per reference of the relation, (0, null) for one that is not replaced.
  static bool IsSupportedRelation(Version version, Relation* relation,
                                  const Replacements& replacements);
  // The one entity, a face, replaced by the replacing tag.
  static bool IsSupportedRelation(Version version, Relation* relation, Tag entity, Tag replacing);
  bool IsSupportedEquivalenceClass(Version version, EquivalenceClass* equivalenceClass);

  // Removes from the interaction what cannot survive the replacements.
  void ProcessFacesForReplacementLimitations(Interaction* interaction);

 private:
  struct DependentOffset {
    Tag replaced = kNullTag;  // The first replaced face that it is offset from.
    bool computed = false;
    bool broken = false;
  };

  void Empty();
  bool WalkReplacedFeatures(const std::vector<Tag>& features, bool isSheetMetalThickness,
                            const std::map<Tag, Tag>& featureToToolBody);
  bool AddFaces(const std::vector<Tag>& faces, const Replacements& replacements);
  // The replacing tag of a replaced entity, generated now for a pending face; 0 for none.
  Tag GetReplacementTag(Tag entity);
  void DetachUnsupportedUsers(Interaction* interaction, Tag face,
                              TaggedMap<Pattern, std::set<int>>& judgedPatterns);
  void DestroySectionReferences(Interaction* interaction, Tag face);
  void DetachDependentBlendsAndOffsets(Interaction* interaction, Tag face);
  // Takes the blend out of the unders of every rigid feature that stands on it.
  void RemoveFromRigidFeatures(Interaction* interaction, Tag blend);

  Interaction* interaction_ = nullptr;
  OperationsManager* operations_ = nullptr;
  std::map<Tag, Replacement> faceReplacements_;
  std::set<Tag> replacedFeatures_;
  std::set<Tag> pendingFaces_;
  std::set<Tag> replacedFaces_;
  std::map<Tag, DependentOffset> dependentOffsets_;
};

}  // namespace ZELMOUNIT017
