// The configure manager's questions about single entities.

#include <algorithm>
#include <map>

#include "cache/model_data_cache.h"
#include "configure/framework/coincident_control_data.h"
#include "configure/framework/configure_manager_base.h"
#include "configure/framework/offset_data.h"
#include "finding/found_relationship.h"
#include "finding/relation_finder.h"
#include "finding/relationship_finder.h"
#include "foundation/assertion.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/replacement_lookup.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {

// ---- Blends and chamfers ----

bool ConfigureManagerBase::IsReblend(Tag face, double* radius, std::vector<Tag>* unders) const {
  // Anything that is neither a face nor a profile entity is turned away first, with both outputs
  // untouched.
  if (!interaction_->GetSLBUtils().IsFace(face) && !interaction_->IsProfileEntity(face)) {
    return false;
  }
  // The non-blend set has the last word: a face in both sets is not a reblend, whatever radius the
  // model would report for it.
  if (operationNonBlendFaces_.contains(face)) return false;
  const bool operationBlend = operationBlendFaces_.contains(face);
  // With no output wanted, membership alone settles the answer and the radius query is skipped. A
  // caller that passes either pointer still goes through the query so that its output can be
  // filled.
  if (operationBlend && !radius && !unders) return true;
  double found = 0.0;
  bool answer = interaction_->EntityGetBlendRadius(face, found);
  // The outputs are written only when the radius query succeeds. A face in operationBlendFaces_
  // whose query fails still returns true, with *radius and *unders as the caller left them, so
  // true alone does not prove that they were set.
  if (answer) {
    if (radius) *radius = found;
    // For a face outside operationBlendFaces_, failing to get the unders turns the answer to
    // false, although *radius has already been written by then.
    if (unders) answer = interaction_->EntityGetBlendUnders(face, *unders);
  }
  return operationBlend || answer;
}

bool ConfigureManagerBase::IsOperationBlendFace(Tag face) const {
  return operationBlendFaces_.contains(face);
}

// When the entity is no chamfer, the unders list is left as it was. When it is one and the list is
// asked for, at least one under is expected in it.
bool ConfigureManagerBase::IsChamfer(Tag face, std::vector<Tag>* unders) const {
  if (!interaction_->EntityIsChamfer(face)) return false;
  if (unders) {
    interaction_->EntityGetChamferUnders(face, unders);
    ZELMO_ASSERT(!unders->empty());
  }
  return true;
}

// Searches the offsets recorded by the configure step first and falls back to the interaction's
// own query when they give nothing. One chamfer among the offsets is enough.
bool ConfigureManagerBase::HasChamferOffsetFace(Tag face) {
  if (!interaction_->GetSLBUtils().IsFace(face)) return false;
  std::vector<Tag> offsets;
  // A successful lookup with an empty list is treated like a failed one, so both lead to the
  // fallback.
  if (!GetOffsetData().GetOffsetsFaces(face, offsets) || offsets.empty()) {
    std::vector<Tag> second;
    interaction_->FaceGetOffsetFaces(face, offsets, second);
    // The fallback reports its faces in two lists; they are joined because the chamfer test does
    // not care which list a face came from.
    offsets.insert(offsets.end(), second.begin(), second.end());
  }
  return std::ranges::any_of(offsets,
                             [this](Tag offset) { return interaction_->EntityIsChamfer(offset); });
}

bool ConfigureManagerBase::IsRibbonBlend(Tag entity) const {
  ModelDataCache* cache = interaction_->GetModelDataCache();
  // Without a model data cache the answer is false, so false can also mean that nothing was there
  // to ask.
  return cache && cache->EntityIsRibbonBlend(entity);
}

bool ConfigureManagerBase::IsBlendLabelledOnly(Tag face) {
  // The false stored here is a placeholder that the next line replaces for a new entry. Later
  // calls for the same face return the stored answer without asking the interaction, so a label
  // that changes afterwards is not noticed while the entry stays in the map.
  const auto [entry, isNew] = blendLabelled_.try_emplace(face, false);
  if (isNew) entry->second = interaction_->EntityIsBlendLabelledOnly(face);
  return entry->second;
}

// Goes through the same map as IsBlendLabelledOnly, so calling it also stores the answer that
// later calls will get.
bool ConfigureManagerBase::TestFaceIsLabelledBlend(Tag face) { return IsBlendLabelledOnly(face); }

bool ConfigureManagerBase::TestIsChamfer(Tag face) { return interaction_->EntityIsChamfer(face); }

// ---- What geometric find made ----

GeometricFindAlgorithm ConfigureManagerBase::GetGeometricFindAlgorithm() const {
  const GeometricFindOptions* options = interaction_->GetGeometricFindOptions();
  // Missing options read as no algorithm, which makes the queries below answer false instead of
  // failing.
  return options ? options->GetGeometricFindAlgorithm() : GeometricFindAlgorithmNone;
}

namespace {

// Selects which record is consulted. AskGeometricFind takes one value for each algorithm because
// IsRelationFromGeometricFind needs a different record under each.
enum class FindQuery { kFound, kCreated };

// Algorithm 2 asks the objects of the last find, algorithm 3 those of the relationship finder.
bool AskGeometricFind(Interaction& interaction, GeometricFindAlgorithm algorithm,
                      const Object* object, FindQuery relationBased,
                      FindQuery equivalenceClassBased) {
  // Stays null for an algorithm that neither branch handles, and the check after the branches then
  // turns that into false.
  const NonPersistentObjectManager* objects = nullptr;
  FindQuery query = relationBased;
  if (algorithm == GeometricFindAlgorithmRelationBased) {
    // The relation finder lists the relations that it finds and makes in its own records only.
    if (const auto* relation = dynamic_cast<const Relation*>(object)) {
      RelationFinder& finder = interaction.GetRelationFinder();
      // The cast only fits the finder's parameter type, which takes a non-const relation, while
      // the callers here hold const objects.
      auto* asked = const_cast<Relation*>(relation);
      return query == FindQuery::kFound ? finder.IsFoundRelation(asked)
                                        : finder.IsCreatedRelation(asked);
    }
    // Reached for objects that are not relations; those are looked up in the interaction's object
    // manager with the same query.
    objects = &interaction.GetNonPersistentObjectManager();
  } else if (algorithm == GeometricFindAlgorithmEquivalenceClassBased) {
    objects = &interaction.GetRelationshipFinder().GetObjectManager();
    // Replaces the relation-based query set at the start, so each algorithm gets the question
    // meant for it.
    query = equivalenceClassBased;
  }
  if (!objects) return false;
  return query == FindQuery::kFound ? objects->IsFoundObject(object)
                                    : objects->IsCreatedObject(object);
}

}  // namespace

// Answers for the class-based find alone: under the relation-based one it is false even for a
// relation that the finder made. IsRelationCreatedByGeometricFind covers both algorithms.
bool ConfigureManagerBase::IsCreatedByGeometricFind(const Object* object) const {
  const GeometricFindAlgorithm algorithm = GetGeometricFindAlgorithm();
  return algorithm == GeometricFindAlgorithmEquivalenceClassBased &&
         AskGeometricFind(*interaction_, algorithm, object, FindQuery::kCreated,
                          FindQuery::kCreated);
}

// Has the same limit to the class-based find as IsCreatedByGeometricFind;
// IsRelationFoundByGeometricFind is the variant without it.
bool ConfigureManagerBase::IsFoundByGeometricFind(const Object* object) const {
  const GeometricFindAlgorithm algorithm = GetGeometricFindAlgorithm();
  return algorithm == GeometricFindAlgorithmEquivalenceClassBased &&
         AskGeometricFind(*interaction_, algorithm, object, FindQuery::kFound, FindQuery::kFound);
}

// The question changes with the algorithm: the relation-based find is asked for found objects, the
// class-based one for created objects. An object recorded as found but not as created therefore
// gives true under the first and false under the second.
bool ConfigureManagerBase::IsRelationFromGeometricFind(const Object* object) const {
  return AskGeometricFind(*interaction_, GetGeometricFindAlgorithm(), object, FindQuery::kFound,
                          FindQuery::kCreated);
}

bool ConfigureManagerBase::IsRelationFoundByGeometricFind(const Object* object) const {
  return AskGeometricFind(*interaction_, GetGeometricFindAlgorithm(), object, FindQuery::kFound,
                          FindQuery::kFound);
}

bool ConfigureManagerBase::IsRelationCreatedByGeometricFind(const Object* object) const {
  return AskGeometricFind(*interaction_, GetGeometricFindAlgorithm(), object, FindQuery::kCreated,
                          FindQuery::kCreated);
}

// ---- Relations that the operations change ----

bool ConfigureManagerBase::EntityHasUnrelaxedRelationOfType(Tag entity, RelationType type,
                                                            const RelationSubtype* subtype) {
  Interaction* interaction = GetInteraction();
  std::vector<Reference*> references;
  Reference::FindInteractionReferences(interaction, entity, references);
  std::vector<Tag> sectionEntities;
  // A relation on a section entity counts as one on its source entity, so the references of both
  // are gathered before any relation is looked at.
  if (interaction->IsASourceEntityForSection(entity)) {
    interaction->GetSectionEntities(entity, sectionEntities);
  }
  for (Tag sectionEntity : sectionEntities) {
    std::vector<Reference*> found;
    Reference::FindInteractionReferences(interaction, sectionEntity, found);
    references.insert(references.end(), found.begin(), found.end());
  }
  // For fixed and rigid relations, one reference's membership can be relaxed while the relation
  // itself is not, so these two types get a second test below. For other types the relation's own
  // state decides.
  const bool checksMembership = type == RelationTypeFixed || type == RelationTypeRigid;
  for (Reference* reference : references) {
    std::vector<Relation*> relations;
    reference->GetRelations(relations);
    for (Relation* relation : relations) {
      if (relation->GetType() != type || IsRelationRelaxed(relation)) continue;
      if (checksMembership && FoundDataMember::IsMembershipRelaxed(reference, relation)) continue;
      // The subtype is asked for this particular reference, since a relation may report a
      // different one for another of its members. A null subtype accepts all of them.
      if (subtype && relation->GetRelationSubtype(reference) != *subtype) continue;
      return true;
    }
  }
  return false;
}

bool ConfigureManagerBase::HasRelationOfTypeToDrag(Tag entity, RelationType type) {
  if (!operations_) return false;
  for (Relation* relation : operations_->GetRelationsToChange()) {
    if (relation->GetType() != type) continue;
    for (ReferenceBase* reference : relation->GetReferences()) {
      // Compares the entity and ignores the instance, so a changing relation on any placement of
      // the entity counts.
      if (reference->GetRefDefPair().entity == entity) return true;
    }
  }
  return false;
}

// ---- Interior faces ----

void ConfigureManagerBase::IdentifyEntitiesNotOnBoundary(const std::vector<RefDefPair>& pairs,
                                                         std::vector<RefDefPair>& inside) {
  // Clearing first gives the early return below a defined result: an empty list, not what the
  // caller had in it.
  inside.clear();
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // Faces by instance, in the order of the instances' tags.
  std::map<Instance*, std::vector<Tag>,
           decltype([](const Instance* a, const Instance* b) { return InstanceSortsBefore(a, b); })>
      groups;
  for (const RefDefPair& pair : pairs) {
    // One entity whose parent body differs from its owning body ends the whole query, not just its
    // own pair. Because results are added only after this loop has finished, no partial list can
    // get out.
    if (interaction_->EntityGetParentBody(pair.entity) != GetOwningBody(pair.entity)) {
      return;
    }
    // Entities that are not faces are dropped here, so they never appear in the result.
    if (utils.IsFace(pair.entity)) groups[pair.instance].push_back(pair.entity);
  }
  // Each instance's faces are judged as a set of their own, so a face of one instance cannot make
  // a face of another interior. The sorted map also keeps the output order independent of pointer
  // values.
  for (const auto& [instance, faces] : groups) {
    std::vector<Tag> interior;
    utils.FacesGetInteriorFaces(faces, interior);
    for (const Tag face : interior) inside.push_back({face, instance});
  }
}

bool ConfigureManagerBase::TestIdentifyEntitiesNotOnBoundary(
    const std::vector<RefDefPair>& pairs, const std::vector<RefDefPair>& inside,
    const std::vector<RefDefPair>& boundary) {
  std::vector<RefDefPair> found;
  IdentifyEntitiesNotOnBoundary(pairs, found);
  // Comparing sets makes order and repeats irrelevant. With pairs A, B, C and B found inside, the
  // rest is A and C; a pair that is not a face also lands in the rest, as does every pair when the
  // query gives up early.
  const RefDefPairSet foundSet(found.begin(), found.end());
  RefDefPairSet rest;
  for (const RefDefPair& pair : pairs) {
    if (!foundSet.contains(pair)) rest.insert(pair);
  }
  return foundSet == RefDefPairSet(inside.begin(), inside.end()) &&
         rest == RefDefPairSet(boundary.begin(), boundary.end());
}

void ConfigureManagerBase::PrePopulateCacheForInteriorFaces(const std::vector<RefDefPair>& pairs) {
  // The first operation is checked before its type is asked for, and dragging a blend radius takes
  // no part in this.
  if (!operations_ || !operations_->GetFirstOperation() ||
      operations_->GetFirstOperationType() == OperationTypeDragBlendRadius) {
    return;
  }
  std::vector<RefDefPair> inside;
  IdentifyEntitiesNotOnBoundary(pairs, inside);
  ModelDataCache* cache = interaction_->GetModelDataCache();
  if (!cache) return;
  std::vector<Tag> faces;
  for (const RefDefPair& pair : inside) faces.push_back(pair.entity);
  // Marks the interior faces in advance with a negative answer, so later lookups can take it from
  // the cache. The tags go in without their instances, so an entry holds for the face in every
  // placement.
  cache->PrePopulateCacheWithFalse(faces, true, true);
}

// ---- Found data of offsets and coincident faces ----

void ConfigureManagerBase::MarkOffsetAndCoincidentFoundDataImpure(const std::vector<Tag>& faces) {
  // Holds the faces done so far and the partners reached through them. With faces A and B, where B
  // is an offset face of A, A's records are marked and B is then skipped.
  std::set<Tag> handled;
  for (const Tag face : faces) {
    if (!handled.insert(face).second) continue;
    CoincidentControlData coincident;
    const bool hasCoincident = GetCoincidentControlData().ContainsFace(face, coincident);
    std::vector<Tag> offsetFaces;
    if (GetOffsetData().GetOffsetsFaces(face, offsetFaces)) {
      std::vector<ConfigureFoundData*> records;
      foundData_.FindOffsetData(face, &records);
      for (ConfigureFoundData* record : records) record->SetIsPure(false);
      // The partners are entered even when no record was found for the face, so the group is
      // looked up once, from its first listed face.
      handled.insert(offsetFaces.begin(), offsetFaces.end());
    }
    if (hasCoincident) {
      // The control data can know the face without a found data record existing for it, hence the
      // null check. The coincident faces count as handled either way.
      if (ConfigureFoundData* record = foundData_.FindCoincidentControlData(face)) {
        record->SetIsPure(false);
      }
      handled.insert(coincident.GetCoincidentFaces().begin(),
                     coincident.GetCoincidentFaces().end());
    }
  }
}

void ConfigureManagerBase::CollectCoincidentFeatureUnders(Tag face, std::set<Tag>& faces) {
  // Ends the recursion when features lead back to a face already seen, as when A leads to B and B
  // to A. The set is a member that is not cleared here, so a face reached in an earlier walk adds
  // nothing to a later caller's result.
  if (!visitedCoincidentUnderFaces_.insert(face).second) return;
  faces.insert(face);
  std::vector<Tag> features;
  interaction_->EntityGetDependentFeatures(face, features);
  for (const Tag feature : features) {
    std::vector<Tag> coincident;
    // A feature for which the toolkit call fails is passed over, and the walk goes on with the
    // others.
    if (!ToolkitFeatUndersCoincidentWithFace(
            feature, face, interaction_->GetFeatureMultipleBodyParameters(feature), coincident)) {
      continue;
    }
    // Each coincident under is expanded in turn, so the result is the whole chain of faces and not
    // just the direct neighbours.
    for (const Tag under : coincident) CollectCoincidentFeatureUnders(under, faces);
  }
}

void ConfigureManagerBase::AddCoincidentUnderGroup(const std::vector<Tag>& faces) {
  // A group needs two faces to relate anything. The duplicate test compares the vectors element by
  // element: a second {3, 5} is dropped, while {5, 3} is stored as another group.
  if (faces.size() < 2 ||
      std::ranges::find(coincidentUnderGroups_, faces) != coincidentUnderGroups_.end()) {
    return;
  }
  coincidentUnderGroups_.push_back(faces);
}

// ---- References of an entity ----

EquivalenceClass* ConfigureManagerBase::GetRuleSharingEquivalenceClass(Tag entity) const {
  std::vector<Reference*> references;
  GetInteraction()->FindInReferenceMap(entity, nullptr, references);
  // The class is returned only when it is unambiguous: exactly one reference, holding exactly one
  // class. None or several of either gives null.
  if (references.size() != 1) return nullptr;
  Reference* reference = references.front();
  std::vector<EquivalenceClass*> classes;
  reference->GetEquivalenceClasses(classes);
  if (classes.size() != 1) return nullptr;
  EquivalenceClass* equivalenceClass = classes.front();
  // The head reference is exempt from the relaxation test; any other member must still hold its
  // membership.
  if (equivalenceClass->GetHeadReference() != reference &&
      FoundDataMember::IsMembershipRelaxed(reference, equivalenceClass)) {
    return nullptr;
  }
  return equivalenceClass;
}

std::vector<Reference*> ConfigureManagerBase::GetReferencesHoldingEntity(Interaction* interaction,
                                                                         Tag entity) {
  std::vector<Reference*> references;
  if (interaction->IsASourceEntityForSection(entity)) {
    std::vector<Tag> sectionEntities;
    // This variant also brings in the vertices of the section. Their references come first and the
    // entity's own last, with no removal of repeats.
    interaction->GetSectionEntitiesIncludingVertices(entity, sectionEntities);
    for (const Tag sectionEntity : sectionEntities) {
      std::vector<Reference*> found;
      Reference::FindInteractionReferences(interaction, sectionEntity, found);
      references.insert(references.end(), found.begin(), found.end());
    }
  }
  std::vector<Reference*> own;
  Reference::FindInteractionReferences(interaction, entity, own);
  references.insert(references.end(), own.begin(), own.end());
  return references;
}

// ---- Radii ----

bool ConfigureManagerBase::IsRadiusUnconstrained(Tag entity) {
  return !impliedRadius_.IsRadiusConstrained(entity);
}

bool ConfigureManagerBase::IsDependentOffsetOfReplacedEntity(Tag entity) {
  Solver* solver = GetSolver();
  // Without a solver or a lookup, nothing counts as being replaced and the answer is false.
  ReplacementLookup* lookup = solver ? solver->GetReplacementLookup() : nullptr;
  return lookup && lookup->IsDependentOffsetOfEntityBeingReplaced(entity);
}

bool ConfigureManagerBase::HasSectionCircleCoincidentWithCircle(Tag entity) {
  if (!interaction_->IsASourceEntityForSection(entity)) return false;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::vector<Tag> sectionEntities;
  interaction_->GetSectionEntities(entity, sectionEntities);
  for (const Tag sectionEntity : sectionEntities) {
    // Only circles among the section entities matter; points or lines cut from the same source are
    // passed over.
    if (!utils.IsEntityOfClass(sectionEntity, EntityClass::kCircle)) continue;
    std::vector<Reference*> references;
    interaction_->FindInReferenceMap(sectionEntity, nullptr, references);
    for (Reference* reference : references) {
      std::vector<Relation*> coincident;
      reference->GetRelationsOfType(RelationTypeCoincident, coincident);
      for (Relation* relation : coincident) {
        for (ReferenceBase* other : relation->GetReferences()) {
          // The relation lists the section circle itself among its references. Without this skip
          // it would pass the circle test below, and a coincidence with a mere point would count.
          if (other->GetEntityTag() == sectionEntity) continue;
          if (utils.IsEntityOfClass(other->GetEntityTag(), EntityClass::kCircle)) return true;
        }
      }
    }
  }
  return false;
}

}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {

// ---- Partners that keep a radius with the entity ----

namespace {

// The relations that tie the reference to its partners, and whose ties count.
bool CountsAsPartnerRelation(ConfigureManagerBase& manager, Relation* relation,
                             ReferenceBase* reference) {
  // Loop offsets are left out because GetSymmetricAndOffsetPartners follows them separately,
  // through the edge mapping.
  if (relation->IsLoopOffsetRelation()) return false;
  const RelationType type = relation->GetType();
  if (type != RelationTypeSymmetric && type != RelationTypeOffset) return false;
  if (manager.IsRelationRelaxed(relation)) return false;
  return !manager.GetInteraction()->GetFoundDataManager().IsMembershipRelaxed(reference, relation);
}

// With the class-based find, a self symmetry of an identical or same-shaped group maps the
// entity onto the group's other members, which therefore keep its radius too.
void AppendSelfSymmetryPartners(Interaction& interaction, Tag entity, bool initialSeed,
                                std::vector<Tag>& partners) {
  const GeometricFindOptions* options = interaction.GetGeometricFindOptions();
  // The partners stay as they are unless the options exist, self symmetry is automatic and the
  // find is class-based.
  if (!options || options->GetSelfSymmetricBehaviour() != SelfSymmetricBehaviourTypeAutomatic ||
      options->GetGeometricFindAlgorithm() != GeometricFindAlgorithmEquivalenceClassBased) {
    return;
  }
  std::vector<FoundRelationship*> relationships;
  interaction.GetRelationshipFinder().FindGeometricRelationships({entity, nullptr}, initialSeed,
                                                                 relationships);
  for (const FoundRelationship* relationship : relationships) {
    if (relationship->GetType() != GeometricFindRelationshipTypeSymmetric ||
        !relationship->IsSelfSymmetry() || relationship->IsRedundant() ||
        relationship->GetMembers().empty()) {
      continue;
    }
    // The first member stands for the whole relationship: the kind of group it belongs to decides
    // whether the others are taken.
    const FoundRelationship* group = relationship->GetMembers().front().GetMemberRelationship();
    if (!group || (group->GetType() != GeometricFindRelationshipTypeIdentical &&
                   group->GetType() != GeometricFindRelationshipTypeSameShape)) {
      continue;
    }
    std::vector<RefDefPair> members;
    relationship->GetMembers(members);
    for (const RefDefPair& member : members) {
      // The members can include the entity itself, which is not its own partner.
      if (member.entity != entity) partners.push_back(member.entity);
    }
  }
}

}  // namespace

// Appends to partners without clearing it or removing repeats. The result says whether a counting
// symmetric or offset relation was met; partners from loops and self symmetry do not set it, so
// false can come with a list that has grown.
bool ConfigureManagerBase::GetSymmetricAndOffsetPartners(Tag entity, std::vector<Tag>& partners) {
  constexpr std::size_t kTiedReferences = 2;  // A third reference is a symmetry plane.
  FoundDataManager& foundData = interaction_->GetFoundDataManager();
  std::vector<Reference*> references;
  interaction_->FindInReferenceMap(entity, nullptr, references);
  bool found = false;
  for (Reference* reference : references) {
    std::vector<Relation*> relations;
    reference->GetRelations(relations);
    for (Relation* relation : relations) {
      if (!CountsAsPartnerRelation(*this, relation, reference)) continue;
      found = true;
      const auto& tied = relation->GetReferences();
      // For a symmetry with references A, B and a plane, asked for A, index 0 is skipped as the
      // entity itself, index 1 adds B, and the plane at index 2 is never reached.
      for (std::size_t i = 0; i < std::min(tied.size(), kTiedReferences); ++i) {
        if (tied[i]->GetEntityTag() == entity) continue;
        // The entity's own membership was checked above; this checks the partner's, since either
        // side can be relaxed alone.
        if (foundData.IsMembershipRelaxed(tied[i], relation)) continue;
        partners.push_back(tied[i]->GetEntityTag());
      }
    }
    // Through an offset between loops, the edge that this one maps to.
    Loop* loop = reference->GetLoop();
    if (!loop) continue;
    for (LoopReference* loopReference : loop->GetLoopReferences()) {
      std::vector<Relation*> offsets;
      loopReference->GetRelationsOfType(RelationTypeOffset, offsets);
      for (Relation* offset : offsets) {
        for (const std::vector<Reference*>& mapped : offset->GetOffsetLoopEdgeMapping()) {
          // The front element is read next, which an empty row does not have.
          if (mapped.empty()) continue;
          // In a row, the front edge maps to all the edges after it. For {e1, e2, e3}, asking for
          // e1 adds e2 and e3, while asking for e2 adds e1 alone, so edges on the same side do not
          // become partners.
          if (mapped.front() == reference) {
            for (std::size_t i = 1; i < mapped.size(); ++i) {
              partners.push_back(mapped[i]->GetEntityTag());
            }
          } else if (std::ranges::find(mapped, reference) != mapped.end()) {
            partners.push_back(mapped.front()->GetEntityTag());
          }
        }
      }
    }
  }
  // Runs once for the entity and not for each reference, so it also applies when the entity has no
  // references.
  AppendSelfSymmetryPartners(*interaction_, entity, IsInitialSeedEntity(entity), partners);
  return found;
}

}  // namespace ZELMOUNIT017
