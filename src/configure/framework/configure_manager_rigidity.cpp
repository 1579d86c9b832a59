// Whether entities move as one, how a supporting reference behaves, and the pairs under which an
// entity takes part.

#include <algorithm>

#include "configure/framework/configure_manager_base.h"
#include "foundation/assertion.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/found_data_manager.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/filter_corner_cpfs.h"
#include "session/interaction.h"
#include "toolkit/offsets.h"
#include "update/section.h"

namespace ZELMOUNIT017 {

// ---- Rigidity ----

bool ConfigureManagerBase::AreReferencesInSelectionRigidGroup(const std::vector<RefDefPair>& pairs) {
  ZELMO_ASSERT(!pairs.empty());
  // An empty list would pass all_of and count as rigid, so it is refused here as well as asserted.
  if (pairs.empty()) return false;
  const RefDefPairSet& selection = GetSelectionSet();
  return std::ranges::all_of(pairs, [&selection](const RefDefPair& pair) {
    // The instance is part of the comparison: the same entity selected under another instance does
    // not count.
    return selection.contains(pair);
  });
}

bool ConfigureManagerBase::AreReferencesInRigidRelation(const std::vector<RefDefPair>& pairs) {
  std::vector<Reference*> references;
  for (const RefDefPair& pair : pairs) {
    Reference* reference = interaction_->FindInReferenceMap(pair);
    // A pair without a reference cannot be a member of any relation, so the group as a whole
    // fails.
    if (!reference) return false;
    references.push_back(reference);
  }
  if (references.empty()) return false;
  // The rigid relations of the first reference that hold every other one.
  std::vector<Relation*> shared;
  references.front()->GetRelationsOfType(RelationTypeRigid, shared);
  // One relation must hold all the references. If one relation ties A to B and another ties B to
  // C, the group A, B, C is not rigid by this test.
  std::erase_if(shared, [&references](Relation* relation) {
    return !std::ranges::all_of(references, [relation](Reference* reference) {
      const auto& members = relation->GetReferences();
      return std::ranges::find(members, reference) != members.end();
    });
  });
  std::ranges::sort(shared, TaggedEntityPtrLessThan());
  FoundDataManager& foundData = interaction_->GetFoundDataManager();
  // A relation counts only while neither it nor the membership of any of these references is
  // relaxed.
  return std::ranges::any_of(shared, [&](Relation* relation) {
    if (IsRelationRelaxed(relation)) return false;
    return std::ranges::none_of(references, [&](Reference* reference) {
      return foundData.IsMembershipRelaxed(reference, relation);
    });
  });
}

bool ConfigureManagerBase::AreReferencesRigid(const std::vector<RefDefPair>& pairs, bool allowRPF) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::vector<Tag> tags;
  std::set<Instance*> instances;
  std::set<ZELMOBody> bodies;
  bool allFaces = true;
  for (const RefDefPair& pair : pairs) {
    tags.push_back(pair.entity);
    instances.insert(pair.instance);
    bodies.insert(interaction_->EntityGetParentBody(pair.entity));
    allFaces = allFaces && utils.IsFace(pair.entity);
  }
  // The body is set only when all pairs share one; otherwise it stays null, which rules out both
  // the direct geometric tests and the search through other instances.
  const ZELMOBody body = bodies.size() == 1 ? *bodies.begin() : ZELMOBody();
  // Null has two meanings here: several instances, or one shared null instance. The condition
  // below therefore tests the set's size again before it treats the entities as unplaced.
  Instance* single = instances.size() == 1 ? *instances.begin() : nullptr;
  if (instances.size() == 1 && !single && body.IsNotNull()) {
    if (allFaces) {
      if (interaction_->AreFacesRigid(tags)) return true;
      if (allowRPF && tags.size() == 2 && AreFacesConnectedByRPF(tags[0], tags[1])) return true;
    } else if (tags.size() == 2 && interaction_->AreFacesInRigidPatternOccurrence(tags)) {
      return true;
    }
  }
  // The empty check keeps an empty list from reaching the assertion in the called method.
  if (!pairs.empty() && AreReferencesInSelectionRigidGroup(pairs)) return true;
  if (AreReferencesInRigidRelation(pairs)) return true;
  if (body.IsNull() || pairs.empty()) return false;
  // The same entities, placed by each other instance that refers to the first.
  std::vector<Reference*> references;
  Reference::FindInteractionReferences(interaction_, pairs.front().entity, references);
  for (Reference* reference : references) {
    // When the pairs share one instance, that placement has already been tested above.
    if (reference->GetInstance() == single) continue;
    std::vector<RefDefPair> placed = pairs;
    // Moves the whole group to the other instance. For A and B without an instance, where A is
    // also referred to under I, the pairs tested are (A, I) and (B, I).
    for (RefDefPair& pair : placed) pair.instance = reference->GetInstance();
    if (AreReferencesInRigidRelation(placed)) return true;
  }
  return false;
}

// ---- Supporting references ----

RelationEndBehaviourType ConfigureManagerBase::DetermineSupportingReferenceBehaviour(
    ReferenceBase* reference, bool* self) {
  // Set before the early returns, so the caller's flag is defined on every path.
  if (self) *self = false;
  if (reference->GetInstance()) return RelationEndBehaviourTypeMoving;
  const Tag entity = reference->GetEntityTag();
  if (!interaction_->GetSLBUtils().IsFace(entity) && !interaction_->IsProfileEntity(entity)) {
    return RelationEndBehaviourTypeMoving;
  }
  // The stored pair is the behaviour and the self flag. Nothing here drops an entry when relations
  // change, so an answer holds for as long as it stays in the map.
  if (const auto cached = supportingBehaviours_.find(reference);
      cached != supportingBehaviours_.end()) {
    if (self) *self = cached->second.second;
    return cached->second.first;
  }
  std::vector<Reference*> collected;
  {
    // The surrounding braces limit the filter's lifetime to the toolkit call and the reference
    // lookups; it is gone before the relations are evaluated.
    const FilterCornerCPFs filter(interaction_, true);
    std::vector<Tag> related;
    ToolkitFaceFindOffsetRelatedFaces(interaction_->GetInterfaceVersion(), entity, related);
    for (const Tag face : related) {
      std::vector<Reference*> found;
      interaction_->FindInReferenceMap(face, nullptr, found);
      collected.insert(collected.end(), found.begin(), found.end());
    }
  }
  std::set<int> counted;
  // When not all relations count, the ids in the set tell which ones do.
  const bool allCount = ShouldAddRelations(counted);
  RelationEndBehaviourType behaviour = RelationEndBehaviourTypeFixed;
  bool found = false, isSelf = false;
  for (Reference* candidate : collected) {
    if (found && behaviour == RelationEndBehaviourTypeMoving) break;
    for (Relation* relation : candidate->GetUsers<Relation>()) {
      if (!allCount && !counted.contains(relation->GetId())) continue;
      RelationEndBehaviourType end = RelationEndBehaviourTypeMoving;
      if (!relation->GetSupportingReferenceBehaviour(candidate, end)) continue;
      if (candidate->GetEntityTag() == entity) isSelf = true;
      // The first answer is taken as it is and later ones are merged by the smaller enum value.
      // The two exits on the moving behaviour rely on nothing sorting below it, so the order of
      // the enum matters here.
      behaviour = found ? std::min(behaviour, end) : end;
      found = true;
      if (end == RelationEndBehaviourTypeMoving) break;
    }
  }
  // Offset-related faces cannot hold the entity by themselves. If a related face reports fixed but
  // no relation answers for the entity itself, the result is moving.
  if (!found || !isSelf) behaviour = RelationEndBehaviourTypeMoving;
  supportingBehaviours_[reference] = {behaviour, isSelf};
  if (self) *self = isSelf;
  return behaviour;
}

// ---- The pairs of an entity ----

void ConfigureManagerBase::ExpandEntityToRefDefPairs(const RefDefPair& pair,
                                                     std::vector<RefDefPair>& pairs,
                                                     bool includeSections) {
  const Tag tag = pair.entity;
  // The pair without an instance is added even when the entity has no references, which is why
  // references without an instance are skipped below.
  pairs.push_back({tag, nullptr});
  std::vector<Reference*> references;
  Reference::FindInteractionReferences(interaction_, tag, references);
  for (Reference* reference : references) {
    Instance* instance = reference->GetInstance();
    if (!instance) continue;
    switch (reference->GetBehaviour()) {
      case ReferenceBehaviourModelling:
        pairs.push_back({tag, instance});
        break;
      case ReferenceBehaviourPositioning:
        pairs.push_back({tag, instance});
        // A positioning reference moves its part, so the references on the part's bodies join in.
        // The null instance makes the part come from the entity.
        AddPartBodyRefDefPairs(tag, nullptr, pairs);
        if (includeSections) AddSectionPlaneRefDefPairs(reference, instance, pairs);
        break;
      default:
        break;
    }
  }
}

void ConfigureManagerBase::AddPartBodyRefDefPairs(Tag entity, Instance* instance,
                                                  std::vector<RefDefPair>& pairs) {
  const ZELMOPart part = instance ? instance->GetZELMOPart() : ZELMOPart(interaction_, entity);
  for (const ZELMOBody& body : part.GetParentBodies()) {
    std::vector<Reference*> references;
    Reference::FindInteractionReferencesForBody(interaction_, body, references);
    for (Reference* reference : references) {
      // In this case the caller has already added the entity's own pairs. With an instance given,
      // the entity is not left out.
      if (!instance && reference->GetEntityTag() == entity) continue;
      pairs.push_back({reference->GetEntityTag(), nullptr});
      if (reference->GetInstance()) {
        pairs.push_back({reference->GetEntityTag(), reference->GetInstance()});
      }
    }
  }
}

void ConfigureManagerBase::AddSectionPlaneRefDefPairs(ReferenceBase* reference, Instance* instance,
                                                      std::vector<RefDefPair>& pairs) {
  const std::vector<Section*>& sections = interaction_->GetSections();
  // A reference that is itself a section plane stops here. ExpandEntityToRefDefPairs and this
  // method call each other, and without this check a positioned plane would lead back to itself.
  if (reference && std::ranges::any_of(sections, [reference](const Section* section) {
        return section->GetSectionPlane() == reference;
      })) {
    return;
  }
  // The reference's own instance replaces the argument, which therefore matters only when the
  // reference is null.
  if (reference) instance = reference->GetInstance();
  for (Section* section : sections) {
    if (!section->IsInstanceCut(instance) || !section->GetSectionPlane()) continue;
    ExpandEntityToRefDefPairs(section->GetSectionPlane()->GetRefDefPair(), pairs, true);
  }
}

}  // namespace ZELMOUNIT017
