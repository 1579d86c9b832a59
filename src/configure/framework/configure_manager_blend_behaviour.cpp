// What gives way when a blend's radius changes. Blends that change together form a behaviour
// group, found through blend chains, offsets, coincident controls, relations, patterns,
// equivalence classes and, with the class-based find, geometry; each group gets one behaviour,
// taken from what the blends store or else worked out from their shapes, and the faces that the
// behaviour holds or lets follow get the rule data that the algorithms turn into rules.

#include <algorithm>

#include "cache/blend_attribute_data.h"
#include "configure/framework/behaviour_group_walk.h"
#include "configure/framework/configure_manager_base.h"
#include "finding/found_relationship.h"
#include "finding/relationship_finder.h"
#include "foundation/timer.h"
#include "io/info_collector.h"
#include "kernel/entity_class.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/structures/pattern.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/graph/geometry.h"
#include "solver/operations/operations_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

// The route, the collector and the framework step all ask this question, so they agree on which
// classes matter: a class of another type yields no faces, leads to no further class and starts no
// walk.
bool IsIdenticalOrSameShape(const EquivalenceClass* equivalenceClass) {
  const EquivalenceClassType type = equivalenceClass->GetType();
  return type == EquivalenceClassTypeIdentical || type == EquivalenceClassTypeSameShape;
}

// Both searches by geometry ask this before doing any work. Missing options count as no
// class-based find: the candidate search then succeeds without adding anything, and the axis
// search answers false.
bool IsClassBasedFind(const Interaction* interaction) {
  const GeometricFindOptions* options = interaction->GetGeometricFindOptions();
  return options &&
         options->GetGeometricFindAlgorithm() == GeometricFindAlgorithmEquivalenceClassBased;
}

// The entity of the relation's first two references that is not `entity`; the later one when
// both differ.
Tag OtherEntityOfRelation(const Relation& relation, Tag entity) {
  Tag other = kNullTag;
  const std::vector<ReferenceBase*>& references = relation.GetReferences();
  // Null slots are passed over. With references to A and B and the entity A, the result is B; when
  // both name A, it stays kNullTag, so callers have to cope with a null tag.
  for (std::size_t i = 0; i < references.size() && i < 2; ++i) {
    if (references[i] && references[i]->GetEntityTag() != entity) {
      other = references[i]->GetEntityTag();
    }
  }
  return other;
}

// The radius starts at zero, so a query that writes nothing gives 0 and not an undefined value.
// The heuristic checks the class of a mutual blend before it calls this; for the group's own
// blends it relies on the group search, which admits cylinders only.
double CylinderRadius(const SLBUtils& kernel, Tag face) {
  double radius = 0.0;
  kernel.GetGeometryData(face, {.radius = &radius});
  return radius;
}

}  // namespace

// ---- The walk over equivalence classes ----

void ECWalkerNextStepForBehaviourGroupEntities::NextECs(const EquivalenceClass* current,
                                                        std::vector<EquivalenceClass*>& next) {
  if (!IsIdenticalOrSameShape(current)) return;
  // The walk goes up as well as down, so one that enters at a nested class can reach that class's
  // siblings through the parent. Nothing is filtered here: a class and its parent can name each
  // other in turn, and keeping track of the classes already seen is left to the walker.
  const std::vector<EquivalenceClass*> parents = current->GetParents();
  next.insert(next.end(), parents.begin(), parents.end());
  // Members that are plain references are no step of the walk; GatherData reads their entities
  // instead.
  for (Object* member : current->GetMembers()) {
    if (!member) continue;
    if (member->GetObjectType() == ObjectTypeEquivalenceClass) {
      next.push_back(static_cast<EquivalenceClass*>(member));
    } else if (member->GetObjectType() == ObjectTypeEquivalenceClassReference) {
      next.push_back(static_cast<EquivalenceClassReference*>(member)->GetEquivalenceClass());
    }
  }
  // Only an identical class looks across symmetries. The parents and nested classes of a
  // same-shape class are already queued at this point.
  if (current->GetType() != EquivalenceClassTypeIdentical) return;
  // Across the symmetric relations of the head, to the class of the mirrored reference.
  const Reference* head = current->GetHeadReference();
  if (!head) return;
  std::vector<Relation*> symmetries;
  head->GetRelationsOfType(RelationTypeSymmetric, symmetries);
  for (const Relation* symmetry : symmetries) {
    const std::vector<ReferenceBase*>& references = symmetry->GetReferences();
    // Either slot may hold the head, so both are looked at and the one that is not the head is the
    // mirrored side.
    for (std::size_t i = 0; i < references.size() && i < 2; ++i) {
      ReferenceBase* other = references[i];
      if (!other || other == head) continue;
      std::vector<EquivalenceClass*> classes;
      other->GetEquivalenceClasses(classes);
      for (EquivalenceClass* equivalenceClass : classes) {
        // Only identical classes are entered across the mirror; same-shape classes of the mirrored
        // reference are not queued from here.
        if (equivalenceClass->GetType() == EquivalenceClassTypeIdentical) {
          next.push_back(equivalenceClass);
        }
      }
    }
  }
}

void ECWalkerDataCollectorForBehaviourGroupEntities::GatherData(const EquivalenceClass* current) {
  // Results pile up in one set over the whole walk, so an entity that several classes share is
  // collected once.
  if (!IsIdenticalOrSameShape(current)) return;
  std::vector<RefDefPair> pairs;
  current->GetAllReferences(pairs, true);
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  const Tag ownPlate = includePlates_ ? interaction_->FaceGetPlate(face_) : kNullTag;
  for (const RefDefPair& pair : pairs) {
    const Tag tag = pair.entity;
    // The start face is not excluded here, unlike in the plate branch below, so a blend can find
    // itself. The group search copes with that, because a face is expanded once and does not count
    // as its own chain partner.
    if (includeBlends_ && kernel.IsFace(tag) &&
        interaction_->EntityIsBlendWithMutuallyDependent(tag)) {
      collected_.insert(tag);
    }
    if (includePlates_ && tag != face_) {
      const Tag plate = interaction_->FaceGetPlate(tag);
      // Only plates other than the start face's own are of interest. If the start face has no
      // plate, ownPlate is null and every real plate passes.
      if (plate != kNullTag && plate != ownPlate) collected_.insert(plate);
    }
  }
}

// ---- Behaviour groups ----

bool ConfigureManagerBase::ComputeBlendRadiusChangeData() {
  // The work runs in stages: first all groups are found, then the multi-blend marks are made over
  // all of them, then each group gets one behaviour and its rule data, and the operations manager
  // is called last. The two result maps filled here are what IsPartOfBlendRadiusChangeControl and
  // IsImpureDueToBlendRadiusChangeControl read.
  std::vector<Tag> controlled;
  operations_->GetBlendsForRadiusChangeBehaviourControl(controlled);
  std::set<Tag> processed;
  std::vector<std::set<Tag>> groups;
  std::vector<bool> chains;
  for (const Tag entity : controlled) {
    // A blend that an earlier search swept up needs no group of its own. If A and B belong
    // together, the search from A marks B as processed, and B is skipped here.
    if (processed.contains(entity)) continue;
    // A controlled entity that is not a blend gets rule data naming itself but no behaviour. It
    // therefore counts as impure, yet not as part of the blend radius change control.
    if (!interaction_->EntityIsBlend(entity)) {
      blendRadiusChangeRuleData_[entity].entity = entity;
      continue;
    }
    std::set<Tag> group;
    bool chain = false;
    // False means an aborted or incomplete search. The computation stops before any behaviour is
    // stored, though rule data for non-blends met earlier may already be in the map.
    if (!ComputeBehaviourGroupForBlend(entity, group, chain, processed)) return false;
    // The two lists share an index: chains[g] belongs to groups[g]. An empty group takes its place
    // as well, and the loops over its faces then do nothing.
    groups.push_back(std::move(group));
    chains.push_back(chain);
  }

  std::map<Tag, bool> mutual;
  MarkMultiBlendChains(groups, mutual);
  const bool automatic = interaction_->GetBlendRadiusChangeBehaviourAutomaticType() !=
                         BlendRadiusChangeBehaviourAutomaticTypeOff;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const std::set<Tag>& group = groups[g];
    // The blends' own choice holds when they agree; a disagreement leaves it open.
    BlendRadiusChangeBehaviourType behaviour = BlendRadiusChangeBehaviourTypeNone;
    for (const Tag face : group) {
      const BlendRadiusChangeBehaviourType stored =
          BlendAttributeData(interaction_, face).GetRadiusChangeBehaviourType();
      // A blend that stores nothing has no vote. None, hold, none gives hold; hold and
      // unders-follow together give none and end the loop, so a third blend cannot bring a choice
      // back.
      if (stored == BlendRadiusChangeBehaviourTypeNone) continue;
      if (behaviour == BlendRadiusChangeBehaviourTypeNone) {
        behaviour = stored;
      } else if (behaviour != stored) {
        behaviour = BlendRadiusChangeBehaviourTypeNone;
        break;
      }
    }
    // With the automatic type off, an undecided group stays at none. Its faces are still recorded
    // below, but they get no rule data.
    if (behaviour == BlendRadiusChangeBehaviourTypeNone && automatic) {
      behaviour = DetermineBlendRadiusChangeBehaviourUsingHeuristic(group, chains[g]);
    }
    for (const Tag face : group) {
      const auto found = mutual.find(face);
      // The mutual mark has a meaning only where the unders follow; a held or undecided blend is
      // stored as not mutual whatever its chain looks like.
      const bool isMutual = behaviour == BlendRadiusChangeBehaviourTypeUndersFollow &&
                            found != mutual.end() && found->second;
      blendRadiusChangeBehaviours_[face] = {behaviour, isMutual};
      if (behaviour == BlendRadiusChangeBehaviourTypeUndersFollow) {
        std::vector<Tag> unders;
        interaction_->EntityGetBlendUndersWithMutuallyDependent(face, unders);
        for (const Tag under : unders) {
          // An under for which the solver has no constrainable geometry class gets no rule data.
          if (!Geometry::FindConstrainableGeomClassFromEntity(under)) continue;
          // Several blends can share an under, and they then share one entry: each adds itself to
          // the list of blends, and a single mutual blend is enough to set the mark, which the
          // others do not clear.
          BlendRadiusChangeRuleData& data = blendRadiusChangeRuleData_[under];
          data.blends.push_back(face);
          if (isMutual) data.mutual = true;
        }
      } else if (behaviour == BlendRadiusChangeBehaviourTypeHoldBlend) {
        // For a held blend the rule data sits on the blend itself and names it as the entity. For
        // following unders it sits on the unders and lists the blends instead.
        blendRadiusChangeRuleData_[face].entity = face;
      }
    }
  }
  // This comes last because the operations manager is handed this object, whose behaviours and
  // rule data are complete only now.
  operations_->CollectBlendRadiusChangeControl(this);
  return true;
}

bool ConfigureManagerBase::ComputeBehaviourGroupForBlend(Tag blend, std::set<Tag>& group,
                                                         bool& chain, std::set<Tag>& processed) {
  // This is a breadth-first search: the faces of one wave propose candidates, cylindrical
  // candidates join the group, and those not yet processed form the next wave. The processed set
  // belongs to the caller and spans all groups, so a face is expanded at most once in the whole
  // computation.
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  std::vector<Tag> frontier{blend};
  // One set of visited classes serves all faces of this group, so each walk is told what earlier
  // ones covered. The next group starts with an empty set.
  TaggedSet<EquivalenceClass> visited;
  while (!frontier.empty()) {
    std::vector<Tag> next;
    for (const Tag face : frontier) {
      bool abort = false;
      // The abort is polled for each face, since one expansion can run several geometric finds. It
      // records the aborted result before leaving.
      ZELMO::StaticData::SetAbortableCodePositionReached(CodePositionBehaviourGroupSearch, abort);
      if (abort) {
        SetConfigureResult(ResultTypeAborted);
        return false;
      }
      // A wave is a plain list and can hold a face twice when two neighbours proposed it; the
      // failed insert drops the repeat.
      if (!processed.insert(face).second) continue;

      std::vector<Tag> candidates;
      std::uint64_t chainCount = 0;
      // This step has to run first. It clears the list and puts the blend chain at its head, and
      // the chain test below goes by position in that list.
      AddModelFoundCandidatesForBehaviourGroup(face, candidates, chainCount);
      AddFrameworkFoundCandidatesForBehaviourGroup(face, true, false, candidates, visited);
      // The group as it stands now is passed in, so blends that already belong to it are not
      // proposed again by geometry.
      if (!AddGeometricallyFoundCandidatesForBehaviourGroup(face, true, false, false, candidates,
                                                            group)) {
        return false;
      }
      // The face's exclusive chain heads the list; an empty chain wraps its count to no entry.
      const std::uint64_t chainLength = chainCount + 1;
      for (std::size_t k = 0; k < candidates.size(); ++k) {
        const Tag candidate = candidates[k];
        // Marking the rejected face as processed also keeps ComputeBlendRadiusChangeData from
        // starting a group at it later.
        if (kernel.GetGeometricClass(candidate) != EntityClass::kCylinder) {
          // Only cylindrical blends change radius together; the rest are never expanded.
          processed.insert(candidate);
          continue;
        }
        // The face itself does not make a chain; another cylinder from its exclusive chain does.
        // Candidates found by offset, relation or geometry lie beyond the chain's length and never
        // set the flag, and once set it holds for the whole group.
        if (candidate != face && k < chainLength) chain = true;
        // Joining the group does not depend on the processed set; only the expansion does. The
        // current face is already marked as processed and enters its group here when its own chain
        // lists it.
        group.insert(candidate);
        if (!processed.contains(candidate)) next.push_back(candidate);
      }
    }
    frontier = std::move(next);
  }
  return true;
}

void ConfigureManagerBase::AddModelFoundCandidatesForBehaviourGroup(Tag face,
                                                                    std::vector<Tag>& candidates,
                                                                    std::uint64_t& chainCount) {
  candidates.clear();
  interaction_->EntityGetBlendExcChainWithMutuallyDependent(face, candidates);
  // The position of the chain's last entry; for an empty chain the count wraps round.
  chainCount = static_cast<std::uint64_t>(candidates.size()) - 1;
  // The chain's count is fixed before anything else is added, so offset and coincident faces land
  // behind the chain and cannot be taken for part of it.
  std::vector<Tag> first;
  std::vector<Tag> second;
  if (interaction_->FaceGetOffsetFaces(face, first, second)) {
    for (const Tag offset : first) {
      if (offset != face && interaction_->EntityIsBlend(offset)) candidates.push_back(offset);
    }
    for (const Tag offset : second) {
      if (interaction_->EntityIsBlend(offset)) candidates.push_back(offset);
    }
  }
  std::vector<Tag> coincident;
  interaction_->FaceGetCoiControlFaces(face, coincident);
  // Coincident control faces count only when they are blends themselves, as do the offset faces
  // above.
  for (const Tag other : coincident) {
    if (other != face && interaction_->EntityIsBlend(other)) candidates.push_back(other);
  }
}

void ConfigureManagerBase::AddFrameworkFoundCandidatesForBehaviourGroup(
    Tag face, bool includeBlends, bool includePlates, std::vector<Tag>& candidates,
    TaggedSet<EquivalenceClass>& visited) {
  // The search goes from the face to its references and on to the objects that use them. Entities
  // are appended without a check for repeats; the group search takes them into a set, so a blend
  // reached by two routes does no harm.
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  const Tag ownPlate = includePlates ? interaction_->FaceGetPlate(face) : kNullTag;
  const auto isBlend = [&](Tag tag) {
    // The face test comes first because the tag may be null or no face, for instance when a
    // relation has no other entity.
    return kernel.IsFace(tag) && interaction_->EntityIsBlendWithMutuallyDependent(tag);
  };
  std::vector<Reference*> references;
  Reference::FindInteractionReferences(interaction_, face, references);
  for (const Reference* reference : references) {
    std::vector<Object*> users;
    reference->GetObjects(users);
    for (Object* user : users) {
      if (!user) continue;
      switch (user->GetObjectType()) {
        case ObjectTypeRelation: {
          const auto* relation = static_cast<Relation*>(user);
          const RelationType type = relation->GetType();
          if (type != RelationTypeEqualRadius && type != RelationTypeCoincident &&
              type != RelationTypeSymmetric) {
            break;
          }
          const Tag other = OtherEntityOfRelation(*relation, reference->GetEntityTag());
          if (includeBlends && isBlend(other)) candidates.push_back(other);
          // A relation leads to a plate only through a cylindrical partner, and only to a plate
          // other than the face's own.
          if (includePlates && kernel.GetGeometricClass(other) == EntityClass::kCylinder) {
            const Tag plate = interaction_->FaceGetPlate(other);
            if (plate != kNullTag && plate != ownPlate) candidates.push_back(plate);
          }
          break;
        }
        case ObjectTypeUserDefinedPattern:
        case ObjectTypeRectangularPattern:
        case ObjectTypeCircularPattern: {
          int faceIndex = -1;
          std::vector<Reference*> patterned;
          static_cast<Pattern*>(user)->GetPatternedFaces(reference->GetEntityTag(), faceIndex,
                                                         patterned, false);
          for (const Reference* copy : patterned) {
            if (copy && isBlend(copy->GetEntityTag())) candidates.push_back(copy->GetEntityTag());
          }
          break;
        }
        case ObjectTypeEquivalenceClass: {
          auto* equivalenceClass = static_cast<EquivalenceClass*>(user);
          if (!IsIdenticalOrSameShape(equivalenceClass)) break;
          ECWalkerNextStepForBehaviourGroupEntities route;
          ECWalkerDataCollectorForBehaviourGroupEntities collector(interaction_, includeBlends,
                                                                   includePlates, face);
          ECWalker walker(route, collector);
          // The walker starts with the classes that earlier faces visited, and its enlarged set is
          // copied back afterwards, so the knowledge carries over from face to face within one
          // group.
          walker.SetVisitedECs(ECWalker::ClassSet(visited.begin(), visited.end()));
          walker.Walk(equivalenceClass);
          for (const EquivalenceClass* walked : walker.GetVisitedECs()) {
            // The walker keeps pointers to const and the shared set does not, hence the cast; no
            // class is changed through it.
            visited.insert(const_cast<EquivalenceClass*>(walked));
          }
          const std::set<Tag>& collected = collector.GetCollectedEntities();
          candidates.insert(candidates.end(), collected.begin(), collected.end());
          break;
        }
        default:
          break;
      }
    }
  }
}

bool ConfigureManagerBase::AddGeometricallyFoundCandidatesForBehaviourGroup(
    Tag face, bool includeBlends, bool includePlates, bool includeFacesAndEdges,
    std::vector<Tag>& candidates, const std::set<Tag>& group) {
  // Nothing to search for counts as success. False is kept for a find that did not complete, which
  // makes the group search give up.
  if (!IsClassBasedFind(interaction_)) return true;
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  const Tag ownPlate = includePlates ? interaction_->FaceGetPlate(face) : kNullTag;
  // The null instance comes first, so the face is searched once on its own and then once for each
  // instance of its part: two instances make three searches.
  std::vector<Instance*> instances{nullptr};
  std::vector<Instance*> partInstances;
  GetZELMOPartInstances(ZELMOPart(interaction_, face), partInstances);
  instances.insert(instances.end(), partInstances.begin(), partInstances.end());
  for (Instance* instance : instances) {
    std::vector<FoundRelationship*> relationships;
    const Timer timer;
    const bool completed =
        interaction_->GetRelationshipFinder().CompleteSeedWithoutFrameworkCreation({face, instance},
                                                                                   relationships);
    // The time is booked before the outcome is checked, so a find that fails is counted as well.
    interaction_->GetInfoCollector().IncrementC2GeometricFindTime(timer.GetElapsedSeconds());
    if (!completed) return false;
    for (const FoundRelationship* relationship : relationships) {
      const GeometricFindRelationshipType type = relationship->GetType();
      if (type != GeometricFindRelationshipTypeIdentical &&
          type != GeometricFindRelationshipTypeSameShape &&
          type != GeometricFindRelationshipTypeSymmetric) {
        continue;
      }
      if (relationship->IsSelfSymmetry()) continue;
      std::vector<RefDefPair> members;
      relationship->GetMembers(members);
      for (const RefDefPair& member : members) {
        const Tag tag = member.entity;
        if (tag == face) continue;
        // Only this branch consults the group. Plates, faces and edges are added whether or not
        // they belong to it.
        if (includeBlends && !group.contains(tag) &&
            interaction_->EntityIsBlendWithMutuallyDependent(tag)) {
          candidates.push_back(tag);
        }
        if (includePlates) {
          const Tag plate = interaction_->FaceGetPlate(tag);
          if (plate != kNullTag && plate != ownPlate) candidates.push_back(plate);
        }
        // The branches are independent of each other: with all three flags set, a blend face
        // outside the group is added twice, and its plate may be added too.
        if (includeFacesAndEdges && (kernel.IsFace(tag) || kernel.IsEdge(tag))) {
          candidates.push_back(tag);
        }
      }
    }
  }
  return true;
}

BlendRadiusChangeBehaviourType
ConfigureManagerBase::DetermineBlendRadiusChangeBehaviourUsingHeuristic(const std::set<Tag>& group,
                                                                        bool chain) {
  // The cheap test comes first. A chain settles the matter even if the group also has an axis
  // relation to the outside, and it saves the geometric finds which that question needs.
  if (chain) return BlendRadiusChangeBehaviourTypeUndersFollow;
  if (GroupHasAxisRelationOutsideGroup(group)) return BlendRadiusChangeBehaviourTypeHoldBlend;
  // A blend that is much smaller than the cylindrical blends it meets follows its unders; one that
  // is as large as they are holds its own radius.
  const double ratio = interaction_->GetBlendRadiusChangeBehaviourAutomaticRadiusRatio();
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  BlendRadiusChangeBehaviourType result = BlendRadiusChangeBehaviourTypeNone;
  bool cylinderSeen = false;
  for (const Tag blend : group) {
    std::vector<Tag> mutuals;
    interaction_->EntityGetMutuallyDependentBlendsNoChecks(blend, mutuals);
    if (mutuals.empty()) continue;
    const double radius = CylinderRadius(kernel, blend);
    for (const Tag mutual : mutuals) {
      if (kernel.GetGeometricClass(mutual) != EntityClass::kCylinder) continue;
      cylinderSeen = true;
      // With a ratio of 0.5 and a mutual blend of radius 10 the limit is 5: a blend of radius 4
      // lets its unders follow, one of radius 6 holds. Exactly 5 still follows.
      const BlendRadiusChangeBehaviourType value = CylinderRadius(kernel, mutual) * ratio >= radius
                                                       ? BlendRadiusChangeBehaviourTypeUndersFollow
                                                       : BlendRadiusChangeBehaviourTypeHoldBlend;
      // Two comparisons that disagree settle on holding, whatever order the blends come in.
      if (result != BlendRadiusChangeBehaviourTypeNone && result != value) {
        return BlendRadiusChangeBehaviourTypeHoldBlend;
      }
      result = value;
    }
  }
  // Without a cylindrical mutual blend there was nothing to compare, and the unders follow.
  return cylinderSeen ? result : BlendRadiusChangeBehaviourTypeUndersFollow;
}

bool ConfigureManagerBase::GroupHasAxisRelationOutsideGroup(const std::set<Tag>& group) {
  // Without the class-based find no axis relation is looked for, and the heuristic goes on to
  // compare radii.
  if (!IsClassBasedFind(interaction_)) return false;
  RelationshipFinder& finder = interaction_->GetRelationshipFinder();
  for (const Tag face : group) {
    std::vector<FoundRelationship*> relationships;
    // Only the face without an instance is used as the seed here; the candidate search also tries
    // the part's instances.
    finder.CompleteSeedWithoutFrameworkCreation({face, nullptr}, relationships);
    finder.GetFoundRelationships({face, nullptr}, relationships);
    for (const FoundRelationship* relationship : relationships) {
      const GeometricFindRelationshipType type = relationship->GetType();
      if (type != GeometricFindRelationshipTypeSameAxis &&
          type != GeometricFindRelationshipTypeCoplaxis) {
        continue;
      }
      std::vector<RefDefPair> members;
      relationship->GetMembers(members);
      // For a group of A and B, an axis shared by just these two does not count, while a member C
      // does. Members that carry an instance are ignored even if their face is outside the group.
      if (std::ranges::any_of(members, [&group](const RefDefPair& member) {
            return !member.instance && !group.contains(member.entity);
          })) {
        return true;
      }
    }
  }
  return false;
}

void ConfigureManagerBase::MarkMultiBlendChains(const std::vector<std::set<Tag>>& groups,
                                                std::map<Tag, bool>& multiBlend) {
  std::set<Tag> blends;
  std::set<Tag> nonBlends;
  operations_->GetBlendData(blends, nonBlends);
  // The blends known to the operations manager and those of the groups are marked together, so a
  // chain is judged the same way whichever of its blends is met first.
  for (const std::set<Tag>& group : groups) blends.insert(group.begin(), group.end());
  for (const Tag face : blends) {
    // One chain query marks all its members that are in the set, so a later member usually needs
    // no query of its own.
    if (multiBlend.contains(face)) continue;
    std::vector<Tag> chain;
    interaction_->EntityGetBlendIncChainWithMutuallyDependent(face, chain);
    for (const Tag member : chain) {
      // The length counts the whole chain, but only blends of the set are marked. For a chain A,
      // B, C with C outside the set, A and B become true and C gets no entry; a chain of one is
      // marked false.
      if (blends.contains(member)) multiBlend[member] = chain.size() > 1;
    }
  }
}

bool ConfigureManagerBase::IsPartOfBlendRadiusChangeControl(
    Tag face, BlendRadiusChangeBehaviourType* behaviour, bool* mutual) const {
  // The outputs are optional and stay untouched when the answer is false. True means only that the
  // face was in a group; the behaviour reported can still be none.
  const auto found = blendRadiusChangeBehaviours_.find(face);
  if (found == blendRadiusChangeBehaviours_.end()) return false;
  if (behaviour) *behaviour = found->second.first;
  if (mutual) *mutual = found->second.second;
  return true;
}

bool ConfigureManagerBase::IsImpureDueToBlendRadiusChangeControl(Tag face) const {
  const auto found = blendRadiusChangeBehaviours_.find(face);
  if (found != blendRadiusChangeBehaviours_.end()) {
    const auto [behaviour, mutual] = found->second;
    // A mutual or undecided blend is not impure on its own account, but it goes on to the test
    // below and can still be impure because rule data is kept for it, for example as an under of
    // another blend.
    if (behaviour == BlendRadiusChangeBehaviourTypeHoldBlend ||
        (behaviour == BlendRadiusChangeBehaviourTypeUndersFollow && !mutual)) {
      return true;
    }
  }
  return blendRadiusChangeRuleData_.contains(face);
}

// ---- Test entries ----

void ConfigureManagerBase::TestAddFrameworkFoundCandidatesForBehaviourGroup(
    Tag face, std::vector<Tag>& candidates) {
  // A fresh set for each call keeps the result independent of classes that an earlier call walked.
  TaggedSet<EquivalenceClass> visited;
  AddFrameworkFoundCandidatesForBehaviourGroup(face, true, false, candidates, visited);
}

bool ConfigureManagerBase::TestAddGeometricallyFoundCandidatesForBehaviourGroup(
    Tag face, std::vector<Tag>& candidates, std::set<Tag>& group) {
  // The flags are those of the group search: blends only.
  return AddGeometricallyFoundCandidatesForBehaviourGroup(face, true, false, false, candidates,
                                                          group);
}

bool ConfigureManagerBase::TestAddGeometricallyFoundCandidatesForBehaviourGroup(
    Tag face, bool blends, bool plates, bool facesAndEdges, std::vector<Tag>& candidates) {
  // The empty group means that no blend is left out as already known.
  return AddGeometricallyFoundCandidatesForBehaviourGroup(face, blends, plates, facesAndEdges,
                                                          candidates, {});
}

void ConfigureManagerBase::TestAddModelFoundCandidatesForBehaviourGroup(
    Tag face, std::vector<Tag>& candidates, std::uint64_t& chainCount) {
  AddModelFoundCandidatesForBehaviourGroup(face, candidates, chainCount);
}

void ConfigureManagerBase::TestComputeBehaviourGroupForBlend(Tag blend, std::set<Tag>& group,
                                                             bool& chain,
                                                             std::set<Tag>& processed) {
  // The caller owns the sets, so a test can mark faces as processed beforehand to keep them from
  // being expanded.
  ComputeBehaviourGroupForBlend(blend, group, chain, processed);
}

BlendRadiusChangeBehaviourType
ConfigureManagerBase::TestDetermineBlendRadiusChangeBehaviourUsingHeuristic(
    const std::set<Tag>& group, bool chain) {
  return DetermineBlendRadiusChangeBehaviourUsingHeuristic(group, chain);
}

}  // namespace ZELMOUNIT017
