/*
 * Records which faces an operation replaces and with what, answers whether relations, equivalence
 * classes and offsets can follow, and detaches the users that cannot. BuildReplacementData comes
 * first and fills the tables from the operations manager. A face whose replacement is not known
 * yet waits in pendingFaces_, and its surface is generated when a question first needs the tag.
 * ProcessFacesForReplacementLimitations then goes through the replaced faces and edits the model,
 * using the same questions as its tests. Asking is therefore not free of effects: it can generate
 * surfaces and move faces between the tables.
 */
#include "solver/operations/replacement_lookup.h"

#include <algorithm>

#include "foundation/feature_properties.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/references/reference_analyser.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/feature_edits.h"
#include "toolkit/features.h"
#include "update/section.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = std::vector<Tag>;

// The null tag is answered here without asking the kernel, so a face that lost its replacement
// compares as kNone against a real class.
EntityClass ClassOf(Tag entity) {
  return entity == kNullTag ? EntityClass::kNone : SLBUtils().GetGeometryData(entity);
}

}  // namespace

// ---- Building ----

void ReplacementLookup::Empty() {
  faceReplacements_.clear();
  replacedFeatures_.clear();
  pendingFaces_.clear();
  replacedFaces_.clear();
  operations_ = nullptr;
}

// Either the whole build succeeds or the tables it filled are emptied again, so callers do not see
// half of a replacement. The features are walked before the single faces, because AddFaces finds a
// face claimed by both through the entries the walk has made.
bool ReplacementLookup::BuildReplacementData(Interaction* interaction,
                                             OperationsManager* operations,
                                             const std::map<Tag, Tag>& featureToToolBody) {
  Empty();
  interaction_ = interaction;
  operations_ = operations;
  Tags features, faces;
  Replacements replacements;
  if (!operations->GetReplacementData(features, faces, replacements)) {
    Empty();
    return false;
  }
  std::set<OperationType> types;
  operations->GetOperationTypes(types);
  // The walks differ only in the check that a sheet-metal thickness change asks for.
  if (!types.empty() &&
      !WalkReplacedFeatures(features, types.contains(OperationTypeChangeSheetMetalThickness),
                            featureToToolBody)) {
    Empty();
    return false;
  }
  if (!AddFaces(faces, replacements)) {
    Empty();
    return false;
  }
  return true;
}

// Pairs each topology of a rigid feature with its counterpart in the tool body. The feature's copy
// there is found by identifier, and the topologies are matched by key, not by position: with keys
// {3, 7} on the feature and {7, 3} on the copy, the first topology takes the copy's second. One
// feature that cannot be matched fails the whole build.
bool ReplacementLookup::WalkReplacedFeatures(const Tags& features, bool isSheetMetalThickness,
                                             const std::map<Tag, Tag>& featureToToolBody) {
  // Records all given features, including the ones the loop skips because they are not rigid.
  replacedFeatures_.insert(features.begin(), features.end());
  const int version = interaction_->GetVersion();
  for (const Tag feature : features) {
    if (ToolkitFeatAskType(version, feature) != GYX_feat_rigid_c) continue;
    const FeaturePropertiesAttribData properties(interaction_->GetFeaturePropertiesAttDefTag(),
                                                 version, feature);
    if (isSheetMetalThickness && !properties.GetFirstFlag()) return false;

    Tags topologies;
    std::vector<int> keys;
    ToolkitFeatAskTopols(feature, interaction_->GetFeatureMultipleBodyParameters(feature),
                         topologies, keys);
    const int identifier = ToolkitFeatAskIdentifier(feature);
    const auto tool = featureToToolBody.find(feature);
    if (tool == featureToToolBody.end()) return false;
    const ZELMOBody toolBody(tool->second);
    FeatureMultipleBodyParameters& toolParameters =
        interaction_->GetFeatureMultipleBodyParameters(toolBody);
    Tags copies;
    // Exactly one copy is required. With none there is nothing to pair, and with two the choice
    // would be arbitrary.
    if (!toolBody.FindFeatures(identifier, toolParameters, copies) || copies.size() != 1) {
      return false;
    }
    Tags copyTopologies;
    std::vector<int> copyKeys;
    ToolkitFeatAskTopols(copies.front(), toolParameters, copyTopologies, copyKeys);
    std::map<int, Tag> byKey;
    for (size_t k = 0; k < copyKeys.size() && k < copyTopologies.size(); ++k) {
      // A key that occurs twice on the copy makes the match ambiguous and ends the walk.
      if (!byKey.emplace(copyKeys[k], copyTopologies[k]).second) return false;
    }
    for (size_t k = 0; k < topologies.size(); ++k) {
      const auto match = k < keys.size() ? byKey.find(keys[k]) : byKey.end();
      // A topology whose key is missing on the copy still gets an entry, with a null tag and the
      // tool body. It counts as being replaced, but GetReplacementTag gives null for it.
      faceReplacements_[topologies[k]] = {match == byKey.end() ? kNullTag : match->second,
                                          toolBody};
      replacedFaces_.insert(topologies[k]);
    }
  }
  return true;
}

// The two lists run in parallel. A face beyond the end of replacements gets an empty one and so
// becomes pending: with three faces and two replacements, the third waits for its surface to be
// generated.
bool ReplacementLookup::AddFaces(const Tags& faces, const Replacements& replacements) {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  for (size_t k = 0; k < faces.size(); ++k) {
    const Tag face = faces[k];
    // A face replaced twice, or both whole and alone, is a contradiction.
    if (faceReplacements_.contains(face)) return false;
    const Replacement replacement = k < replacements.size() ? replacements[k] : Replacement{};
    if (replacement.first == kNullTag && replacement.second.IsNull()) {
      pendingFaces_.insert(face);
    } else {
      // Keeps the tag only for a face or surface and the body only for a sheet. If neither passes,
      // the entry is stored with both parts null. The face then counts as replaced without a
      // usable result, and since it is not pending, no surface will be generated for it.
      const Tag tag = replacement.first != kNullTag &&
                              (kernel.IsFace(replacement.first) || kernel.IsSurf(replacement.first))
                          ? replacement.first
                          : kNullTag;
      const ZELMOBody body = replacement.second.IsBody() && replacement.second.IsSheet()
                                 ? replacement.second
                                 : ZELMOBody();
      faceReplacements_[face] = {tag, body};
    }
    replacedFaces_.insert(face);
  }
  return true;
}

// ---- Questions ----

bool ReplacementLookup::IsBeingReplaced(Tag entity, Tag* replacement, ZELMOBody* body) {
  // Asked without outputs, this is a plain membership test that generates nothing.
  if (!replacement && !body) return replacedFaces_.contains(entity);
  if (const auto found = faceReplacements_.find(entity); found != faceReplacements_.end()) {
    if (replacement) *replacement = found->second.first;
    if (body) *body = found->second.second;
    return true;
  }
  if (!pendingFaces_.contains(entity)) return false;
  // A caller who wants only the body of a pending face learns that it is being replaced, but its
  // body variable is not written.
  if (!replacement) return true;
  *replacement = operations_ ? operations_->GenerateReplacementSurfaceForFace(entity) : kNullTag;
  // Moves the face from pending to known, so the surface is generated once. A null result is
  // stored as well, which keeps a failed generation from being tried again at each question.
  faceReplacements_[entity] = {*replacement, ZELMOBody()};
  pendingFaces_.erase(entity);
  return true;
}

// Null has two meanings: the entity is not being replaced, or it is but has no replacement tag.
// Callers that must tell these apart test replacedFaces_ first. The call generates the surface of
// a pending face.
Tag ReplacementLookup::GetReplacementTag(Tag entity) {
  Tag replacement = kNullTag;
  return IsBeingReplaced(entity, &replacement) ? replacement : kNullTag;
}

bool ReplacementLookup::IsDependentOffsetOfEntityBeingReplaced(Tag face, bool* broken,
                                                               Tag* replaced) {
  const auto found = dependentOffsets_.find(face);
  if (found == dependentOffsets_.end()) return false;
  // The entries come from DetachDependentBlendsAndOffsets, so before that has run no face is
  // reported as a dependent offset.
  if (replaced) *replaced = found->second.replaced;
  if (!broken) return true;
  DependentOffset& offset = found->second;
  // Without operations the stored verdict is returned but not marked as computed, so a later call
  // can still work it out.
  if (offset.computed || !interaction_ || !operations_ || operations_->Count() == 0) {
    *broken = offset.broken;
    return true;
  }
  Tags firstSide, secondSide;
  if (interaction_->FaceGetOffsetFaces(face, firstSide, secondSide)) {
    // One bad face on the second side is enough to break the offset: one that is not being
    // replaced, has no replacement tag, or changes class, such as a plane that becomes a cylinder.
    for (const Tag other : secondSide) {
      Tag replacement = kNullTag;
      if (!IsBeingReplaced(other, &replacement) || replacement == kNullTag ||
          ClassOf(replacement) != ClassOf(other)) {
        offset.broken = true;
        break;
      }
    }
  }
  offset.computed = true;
  *broken = offset.broken;
  return true;
}

// Builds one row per reference, in the relation's order, where a null tag means unchanged. A
// relation that touches no replaced face is supported without further tests. One that touches a
// replaced face without a replacement tag is not.
bool ReplacementLookup::IsSupportedRelation(Version version, Relation* relation) {
  Replacements replacements;
  bool anyReplaced = false;
  for (const ReferenceBase* reference : relation->GetReferences()) {
    const Tag entity = reference ? reference->GetEntityTag() : kNullTag;
    if (!replacedFaces_.contains(entity)) {
      replacements.emplace_back(kNullTag, ZELMOBody());
      continue;
    }
    const Tag replacement = GetReplacementTag(entity);
    if (replacement == kNullTag) return false;
    replacements.emplace_back(replacement, ZELMOBody());
    anyReplaced = true;
  }
  return !anyReplaced || IsSupportedRelation(version, relation, replacements);
}

bool ReplacementLookup::IsSupportedRelation(Version, Relation* relation,
                                            const Replacements& replacements) {
  // Row k of replacements belongs to reference k, so the counts must agree. A relation that is
  // dangling or already invalid is refused before any replacement is considered.
  const int count = relation->GetNumReferences();
  if (static_cast<int>(replacements.size()) != count || relation->GetIsDangling() ||
      !relation->IsReferenceCombinationValid()) {
    return false;
  }
  const SLBUtils& kernel = relation->GetInteraction()->GetSLBUtils();
  std::vector<ReferenceDescription> descriptions;
  EntityClass otherClass = EntityClass::kNone;
  int changes = 0;
  for (int index = 0; index < count; ++index) {
    ReferenceBase* reference = relation->GetReference(index);
    const Replacement& replacement = replacements[index];
    const EntityClass own = ClassOf(reference->GetEntityTag());
    if (replacement.first == kNullTag && replacement.second.IsNull()) {
      descriptions.push_back(ReferenceAnalyser::DescribeReference(reference));
      // Remembers the class of the first unchanged reference, which the test on changed classes
      // below compares with. It stays kNone when all references are replaced.
      if (otherClass == EntityClass::kNone) otherClass = own;
      continue;
    }
    // A replacement that is neither face nor surface adds no description. The list then comes out
    // shorter than count, and the size test after the loop refuses the relation.
    if (!kernel.IsFace(replacement.first) && !kernel.IsSurf(replacement.first)) continue;
    // A replacement of another class is tolerated only where the reference has subtype 0 in the
    // relation.
    if (ClassOf(replacement.first) != own) {
      if (relation->GetRelationSubtype(reference) != RelationSubtype(0)) return false;
      ++changes;
    }
    const RefDefPair pair = reference->GetRefDefPair();
    ReferenceDescription description;
    // Only the entity is exchanged; the instance and behaviour stay those of the original
    // reference.
    description.entity = replacement.first;
    description.instance = pair.instance;
    description.behaviour = reference->GetRefDefBehaviourPair().second;
    descriptions.push_back(description);
  }
  if (static_cast<int>(descriptions.size()) < count) return false;

  const RelationType type = relation->GetType();
  if (count < 1) return false;
  if (count == 1 && type != RelationTypeFixed) return false;
  // A tangent between a plane and a cylinder that becomes a cone fits: one change, and the other
  // side is a plane. If the plane is replaced too, even by another plane, otherClass is kNone and
  // the tangent is refused. Three or more references with a changed class never fit.
  if (count >= 2 && changes > 0) {
    const bool fits =
        count == 2 &&
        ((type == RelationTypeCoincident && changes == 1 && otherClass == EntityClass::kPoint) ||
         (type == RelationTypeTangent && changes == 1 && otherClass == EntityClass::kPlane) ||
         (type == RelationTypeDistance && changes <= 2));
    if (!fits) return false;
  }
  // The exceptions above only admit the relation to this final test, which judges the new
  // combination as a whole.
  return ReferenceAnalyser(relation->GetInteraction(), std::move(descriptions))
      .WouldReferenceCombinationBeValid(type, false);
}

bool ReplacementLookup::IsSupportedRelation(Version version, Relation* relation, Tag entity,
                                            Tag replacing) {
  // Judges a supposed replacement without consulting the tables. Each reference to the entity
  // takes the new tag, so a relation that uses the face twice has both changed.
  if (!relation->GetInteraction()->GetSLBUtils().IsFace(entity)) return false;
  Replacements replacements;
  for (const ReferenceBase* reference : relation->GetReferences()) {
    const bool isEntity = reference && reference->GetEntityTag() == entity;
    replacements.emplace_back(isEntity ? replacing : kNullTag, ZELMOBody());
  }
  return IsSupportedRelation(version, relation, replacements);
}

bool ReplacementLookup::IsSupportedEquivalenceClass(Version, EquivalenceClass* equivalenceClass) {
  if (equivalenceClass->GetType() != EquivalenceClassTypeIdentical) return false;
  const EntityClass definition = equivalenceClass->GetGeometryDefinition();
  std::vector<RefDefPair> members;
  equivalenceClass->GetAllReferences(members, true);
  // Members that are not replaced pass. The search stops at the first failure, so pending surfaces
  // of later members may not have been generated yet.
  return std::ranges::all_of(members, [&](const RefDefPair& member) {
    if (!replacedFaces_.contains(member.entity)) return true;
    const Tag replacement = GetReplacementTag(member.entity);
    return replacement != kNullTag && ClassOf(replacement) == definition;
  });
}

// ---- Limitations ----

void ReplacementLookup::ProcessFacesForReplacementLimitations(Interaction* interaction) {
  // Shared by all faces of the run, so a pattern row with several replaced faces is judged once. A
  // successful BuildReplacementData must come first, because the pattern test uses operations_;
  // after a failed one there are no faces and nothing happens.
  TaggedMap<Pattern, std::set<int>> judgedPatterns;
  const std::set<Tag> faces = replacedFaces_;
  for (const Tag face : faces) {
    DetachUnsupportedUsers(interaction, face, judgedPatterns);
    DestroySectionReferences(interaction, face);
    DetachDependentBlendsAndOffsets(interaction, face);
  }
}

void ReplacementLookup::DetachUnsupportedUsers(Interaction* interaction, Tag face,
                                               TaggedMap<Pattern, std::set<int>>& judgedPatterns) {
  const Version version = interaction->GetVersion();
  std::vector<Reference*> references;
  Reference::FindInteractionReferences(interaction, face, references, false);
  for (Reference* reference : references) {
    // Users are sorted into these lists first and detached after the loop over them, so no
    // reference is removed while the users are still being judged.
    std::vector<Object*> users, detached;
    std::vector<std::pair<Pattern*, Reference*>> detachedPatterns;
    reference->GetObjects(users);
    for (Object* user : users) {
      if (auto* relation = dynamic_cast<Relation*>(user)) {
        if (!IsSupportedRelation(version, relation)) detached.push_back(user);
      } else if (auto* equivalenceClass = dynamic_cast<EquivalenceClass*>(user)) {
        if (!IsSupportedEquivalenceClass(version, equivalenceClass)) detached.push_back(user);
      } else if (dynamic_cast<Rule*>(user)) {
        // Rules are detached without a test, whatever the replacement is.
        detached.push_back(user);
      } else if (auto* pattern = dynamic_cast<Pattern*>(user)) {
        int position = 0;
        std::vector<Reference*> patterned;
        pattern->GetPatternedFaces(face, position, patterned, false);
        // Rigid occurrences without a sheet-metal thickness change skip the judgement, and the row
        // is detached directly.
        const bool rigidAlone =
            pattern->GetRigidOccurrences() &&
            !operations_->HasOperationOfType(OperationTypeChangeSheetMetalThickness);
        if (!rigidAlone) {
          // A row already judged from another of its faces is skipped: if two faces at position 2
          // are replaced, the second one finds the 2 in the set.
          if (!judgedPatterns[pattern].insert(position).second) continue;
          // A pending surface is made now: the row is judged by what will stand in the face.
          const Tag replacement = GetReplacementTag(face);
          const EntityClass replaced = ClassOf(replacement);
          // The row stays only if the new surface is analytic and the other faces end in the same
          // class. Three planes that all become cylinders stay together; if only two of them
          // change, the third is still a plane and the row goes.
          bool stays = replacement != kNullTag && IsAnalyticSurfaceClass(replaced);
          for (const Reference* other : patterned) {
            if (!stays) break;
            if (!other || other->GetEntityTag() == face) continue;
            const Tag entity = other->GetEntityTag();
            const Tag replacing =
                replacedFaces_.contains(entity) ? GetReplacementTag(entity) : entity;
            stays = replacing != kNullTag && ClassOf(replacing) == replaced;
          }
          if (stays) continue;
        }
        // Takes out the whole row, not just the replaced face, so that no partial row is left in
        // the pattern.
        for (Reference* other : patterned) {
          if (other) detachedPatterns.emplace_back(pattern, other);
        }
      }
    }
    for (Object* user : detached) user->RemoveReference(reference);
    for (const auto& [pattern, other] : detachedPatterns) pattern->RemoveReference(other);
  }
}

void ReplacementLookup::DestroySectionReferences(Interaction* interaction, Tag face) {
  const std::vector<Section*>& sections = interaction->GetSections();
  if (sections.empty()) return;
  const auto known = faceReplacements_.find(face);
  // A known replacement of the same class lets the section references stay. A pending face goes on
  // to the sections instead, so its surface is not generated before it is needed.
  if (known != faceReplacements_.end() && known->second.first != kNullTag &&
      ClassOf(known->second.first) == ClassOf(face)) {
    return;
  }
  bool looked = false;
  for (Section* section : sections) {
    // Every instance the section cut, not only the one cut last, and the vertices of each edge.
    Tags entities;
    section->GetSectionEntitiesIncludingVertices(face, entities);
    if (entities.empty()) continue;
    // The replacement is looked up at the first section that really has entities from this face,
    // and once only. If the class is unchanged, the return ends the work for all sections, since
    // the answer depends on the face alone.
    if (!looked) {
      looked = true;
      const Tag replacement = GetReplacementTag(face);
      if (replacement != kNullTag && ClassOf(replacement) == ClassOf(face)) return;
    }
    for (const Tag entity : entities) {
      std::vector<Reference*> references;
      Reference::FindInteractionReferences(interaction, entity, references);
      for (Reference* reference : references) reference->Destroy();
    }
  }
}

// Clears the references of faces built on the replaced one: its blends and the offset faces of
// both sides. Only the second side is recorded in dependentOffsets_ for later questions.
void ReplacementLookup::DetachDependentBlendsAndOffsets(Interaction* interaction, Tag face) {
  Tags dependents;
  interaction->EntityGetDependentBlends(face, dependents);
  Tags firstSide, secondSide;
  if (interaction->FaceGetOffsetFaces(face, firstSide, secondSide)) {
    dependents.insert(dependents.end(), firstSide.begin(), firstSide.end());
    dependents.insert(dependents.end(), secondSide.begin(), secondSide.end());
    for (const Tag offset : secondSide) {
      // Keeps an existing entry, so an offset that depends on two replaced faces names the one
      // handled first.
      dependentOffsets_.try_emplace(offset, DependentOffset{.replaced = face});
    }
  }
  // The set removes duplicates, so a face listed both as a blend and as an offset is handled once.
  const std::set<Tag> ordered(dependents.begin(), dependents.end());
  for (const Tag dependent : ordered) {
    std::vector<Reference*> references;
    Reference::FindInteractionReferences(interaction, dependent, references);
    for (Reference* reference : references) reference->Destroy();
    RemoveFromRigidFeatures(interaction, dependent);
  }
}

// Also receives offset faces, despite the parameter's name. Features that do not list the face
// among their unders are left unchanged.
void ReplacementLookup::RemoveFromRigidFeatures(Interaction* interaction, Tag blend) {
  const int version = interaction->GetVersion();
  Tags features;
  interaction->EntityGetDependentRigidFeatures(blend, features);
  for (const Tag feature : features) {
    FeatureMultipleBodyParameters& parameters =
        interaction->GetFeatureMultipleBodyParameters(feature);
    Tags unders;
    std::vector<int> identifiers;
    ToolkitFeatAskUnders(feature, parameters, unders, &identifiers);
    int identifier = 0;
    bool found = false;
    // unders and identifiers are parallel, and the loop stops at the shorter one. If the face is
    // listed more than once, the last match supplies the identifier.
    for (size_t k = 0; k < unders.size() && k < identifiers.size(); ++k) {
      if (unders[k] != blend) continue;
      identifier = identifiers[k];
      found = true;
    }
    if (!found) continue;
    int canonical = 0, canonicalUnders = 0;
    ToolkitFeatAskNCanonical(version, feature, parameters, canonical, canonicalUnders);
    GYX_FEAT_set_unders_o_s change;
    // With identifiers {4, 4, 9}, removing an under labelled 4 keeps that label for the other one,
    // while removing the under labelled 9 deletes label 9 too.
    change.delete_unders.push_back(blend);
    // The identifier goes only with its last under.
    if (std::ranges::count(identifiers, identifier) == 1)
      change.delete_labels.push_back(identifier);
    ToolkitFeatUpdateUnders(version, feature, canonicalUnders, parameters, change);
  }
}

}  // namespace ZELMOUNIT017
