// What is fixed with a fixed pair, and what the update step asks afterwards about fixed,
// processed and configured entities. A pair is fixed together with the same entity in the other
// instances of its part, the faces tied to it by coincident-control data and offsets, and the
// members of its identical (for the axis cache also same-axis) equivalence classes.

#include <set>
#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "configure/framework/coincident_control_data.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/equivalence/found_data.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/reference.h"
#include "model/relations/rule.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/replacement_lookup.h"

namespace ZELMOUNIT017 {

bool ConfigureManager::IsEntityBeingReplaced(Tag entity) const {
  // With no solver, or a solver without a replacement lookup, nothing counts as being replaced.
  Solver* solver = GetSolver();
  ReplacementLookup* lookup = solver ? solver->GetReplacementLookup() : nullptr;
  return lookup && lookup->IsBeingReplaced(entity);
}

void ConfigureManager::AddFixedReference(const RefDefPair& pair) {
  fixedReferenceCache_.AddFixedByConfigure(pair);
}

// Searches breadth first from the pair. If A is coincident with B and B is offset to C, the first
// round visits A, the second B and the third C; the way back from B to A is cut off by the visited
// set, which is also what ends the loop. The three output lists are appended to, not cleared.
void ConfigureManager::CollectFixedClosure(const RefDefPair& pair, RefDefPairs& closure,
                                           RefDefPairs& others, RefDefPairs& parents, int type,
                                           bool withClasses) {
  RefDefPairs frontier;
  AddRefDefPairsOverInstances(pair, frontier);
  RefDefPairSet visited;
  RefDefPairs foundOthers;
  RefDefPairs foundParents;
  while (!frontier.empty()) {
    RefDefPairs next;
    for (const RefDefPair& member : frontier) {
      if (!visited.insert(member).second) continue;
      AddCoincidentControlPartners(member, next);
      AddOffsetPartners(member, next);
      if (withClasses) {
        // Only partners placed in next are searched further. Others and parents are reported to
        // the caller but never widen the closure, and without classes nothing is added to them.
        AddEquivalenceClassPartners(member, next, foundOthers, foundParents, type);
      }
    }
    frontier = std::move(next);
  }
  // Partners found through coincidence and offsets carry no instance, so the spread over instances
  // is repeated here for each pair visited.
  for (const RefDefPair& member : visited) AddRefDefPairsOverInstances(member, closure);
  for (const RefDefPair& member : foundOthers) AddRefDefPairsOverInstances(member, others);
  for (const RefDefPair& member : foundParents) AddRefDefPairsOverInstances(member, parents);
}

void ConfigureManager::AddCoincidentControlPartners(const RefDefPair& pair,
                                                    RefDefPairs& partners) {
  Interaction* interaction = GetInteraction();
  const Tag face = pair.entity;
  if (!interaction->GetSLBUtils().IsFace(face)) return;
  std::vector<Tag> faces;
  CoincidentControlData data;
  // The manager's own connection data is preferred. The interaction is asked only if that data
  // does not hold the face, and if it has no answer either the pair gets no partners.
  if (connections_->ContainsCoincidentControlFace(face, data)) {
    faces = data.GetCoincidentFaces();
  } else if (!interaction->FaceGetCoiControlFaces(face, faces)) {
    return;
  }
  for (Tag partner : faces) {
    if (partner != face) partners.push_back({partner, nullptr});
  }
}

void ConfigureManager::AddOffsetPartners(const RefDefPair& pair, RefDefPairs& partners) {
  Interaction* interaction = GetInteraction();
  const Tag face = pair.entity;
  Solver* solver = GetSolver();
  // Offsets are not followed for a face the solver already contains, nor for a pair placed in an
  // instance.
  if ((solver && solver->ContainsEntity(face)) || pair.instance ||
      !interaction->GetSLBUtils().IsFace(face)) {
    return;
  }
  std::vector<Tag> faces;
  // Known connections win again. Otherwise the interaction returns two lists of offset faces,
  // which are joined because a partner in either one is fixed in the same way.
  if (!connections_->GetOffsetsFaces(face, faces)) {
    std::vector<Tag> second;
    interaction->FaceGetOffsetFaces(face, faces, second);
    faces.insert(faces.end(), second.begin(), second.end());
  }
  for (Tag partner : faces) {
    if (partner != face) partners.push_back({partner, nullptr});
  }
}

void ConfigureManager::AddEquivalenceClassPartners(const RefDefPair& pair, RefDefPairs& same,
                                                   RefDefPairs& others, RefDefPairs& parents,
                                                   int type) {
  // Classes are looked up only for pairs without an instance, and only if FindOnlyReference
  // returns a reference.
  if (pair.instance) return;
  ReferenceBase* reference = FindOnlyReference(pair);
  if (!reference) return;
  std::vector<EquivalenceClass*> classes;
  reference->GetEquivalenceClasses(classes);
  // The set is shared by the pair's classes, so a nested class that belongs to two of them is
  // walked once.
  std::set<EquivalenceClass*> visited;
  for (EquivalenceClass* equivalenceClass : classes) {
    CollectFixedThroughClass(pair, equivalenceClass, same, others, parents, type, visited);
  }
}

// Sorts the class into one of two outcomes. Members of an identical class, or of a same-axis class
// when the axis is asked for, go to same and are fixed with the pair; references of other classes
// go to others. Heads of the classes above go to parents, but only when the entity is in the
// modelled part.
void ConfigureManager::CollectFixedThroughClass(const RefDefPair& pair,
                                                EquivalenceClass* equivalenceClass,
                                                RefDefPairs& same, RefDefPairs& others,
                                                RefDefPairs& parents, int type,
                                                std::set<EquivalenceClass*>& visited) {
  if (!visited.insert(equivalenceClass).second) return;
  const bool modelled = IsRefDefPairInModelledPart({pair.entity, nullptr});
  // Inserting a null class into the set is harmless, and this test comes before the first use of
  // the pointer. Classes of an evaluate operation are not followed.
  if (!equivalenceClass || IsEvaluateOperationObject(equivalenceClass)) return;
  // With the class-based algorithm only classes among the found objects count; the rest end the
  // walk here.
  if (GetGeometricFindAlgorithm() == GeometricFindAlgorithmEquivalenceClassBased &&
      !GetInteraction()->GetNonPersistentObjectManager().IsFoundObject(equivalenceClass)) {
    return;
  }
  const bool identical = equivalenceClass->IsIdenticalClass();
  if (identical || (equivalenceClass->IsSameAxisClass() && type == RelationSubtypeAxis)) {
    for (Object* member : equivalenceClass->GetMembers()) {
      // A member whose membership is relaxed is no longer bound by the class, so it must not be
      // fixed with the others.
      if (FoundDataMember::IsMembershipRelaxed(member, equivalenceClass)) continue;
      if (member->GetObjectType() == ObjectTypeReference) {
        const RefDefPair memberPair = static_cast<Reference*>(member)->GetRefDefPair();
        if (!(memberPair == pair)) same.push_back(memberPair);
      } else if (member->GetObjectType() == ObjectTypeEquivalenceClassReference) {
        auto* classReference = static_cast<EquivalenceClassReference*>(member);
        RefDefPairs placed;
        classReference->GetEquivalenceClass()->GetAllReferences(placed, true);
        for (const RefDefPair& placedPair : placed) {
          // A class reference stands for a class placed in an instance, so its entities are paired
          // with the instance of that reference and not with their own.
          same.push_back({placedPair.entity, classReference->GetInstance()});
        }
      } else {
        // Whatever is neither a reference nor a class reference is treated as a nested class. It
        // is judged by its own kind, so its references may end up in others although this class is
        // identical.
        CollectFixedThroughClass(pair, static_cast<EquivalenceClass*>(member), same, others,
                                 parents, type, visited);
      }
    }
    if (Reference* head = equivalenceClass->GetHeadReference()) {
      const RefDefPair headPair = head->GetRefDefPair();
      // The head is fixed along with the members. If it is listed twice, CollectFixedClosure drops
      // the repeat when it visits the pair.
      if (!(headPair == pair)) same.push_back(headPair);
    }
    // Entities that are identical also share an axis, so the axis search climbs from here to the
    // same-axis class above. That class may list this one as a member, and the visited set stops
    // the walk from coming back down.
    if (identical && type == RelationSubtypeAxis) {
      if (EquivalenceClass* axis = equivalenceClass->FindParentOfType(EquivalenceClassTypeSameAxis)) {
        CollectFixedThroughClass(pair, axis, same, others, parents, RelationSubtypeAxis, visited);
      }
    }
  } else {
    equivalenceClass->GetAllReferences(others, true);
  }
  if (!modelled) return;
  // Climbs one generation at a time and notes the head of each class that has one. Two parents may
  // share an ancestor, and the walked set lets it be noted once.
  std::vector<EquivalenceClass*> level = equivalenceClass->GetParents();
  std::set<EquivalenceClass*> walked;
  while (!level.empty()) {
    std::vector<EquivalenceClass*> above;
    for (EquivalenceClass* parent : level) {
      if (!walked.insert(parent).second) continue;
      if (Reference* head = parent->GetHeadReference()) parents.push_back(head->GetRefDefPair());
      std::vector<EquivalenceClass*> further = parent->GetParents();
      above.insert(above.end(), further.begin(), further.end());
    }
    level = std::move(above);
  }
}

bool ConfigureManager::IsEvaluateOperationObject(Object* object) {
  OperationsManager* operations = GetOperationsManager();
  // Without an operations manager no object belongs to an evaluate operation.
  return operations && operations->GetEvaluateOperationObjects().count(object) > 0;
}

bool ConfigureManager::IsKnownFixedRefDefPair(const RefDefPair& pair) {
  return fixedReferenceCache_.IsFixed(pair);
}

bool ConfigureManager::IsKnownFixedAxisRefDefPair(const RefDefPair& pair) {
  return fixedAxisReferenceCache_.IsFixed(pair);
}

// The subtype picks the cache. A pair found only in the axis cache is fixed for the axis subtype
// but not for the boundary subtype, while one in the reference cache is fixed for both. Other
// subtypes are never treated as fixed.
bool ConfigureManager::ShouldTreatAsFixed(const RefDefPair& pair, RelationSubtype subtype) {
  if (subtype == RelationSubtypeBoundary) return IsKnownFixedRefDefPair(pair);
  if (subtype == RelationSubtypeAxis) {
    return IsKnownFixedAxisRefDefPair(pair) || IsKnownFixedRefDefPair(pair);
  }
  return false;
}

void ConfigureManager::GetKnownFixedRefDefPairs(RefDefPairSet& pairs) {
  fixedReferenceCache_.GetFixedRefDefPairs(pairs);
}

void ConfigureManager::GetKnownFixedAxisRefDefPairs(RefDefPairSet& pairs) {
  fixedAxisReferenceCache_.GetFixedRefDefPairs(pairs);
}

// True has two sources: the entity is in the fixed cache, or none of the references that count has
// a do-not-move rule. An entity with no references is therefore also true, and callers cannot tell
// the cases apart.
bool ConfigureManager::IsFixedOrFreeOfDoNotMoveRule(Tag entity) {
  if (fixedReferenceCache_.IsFixed({entity, nullptr})) return true;
  std::vector<Reference*> references;
  Reference::FindInteractionReferences(GetInteraction(), entity, references);
  const bool modelled = IsRefDefPairInModelledPart({entity, nullptr});
  for (Reference* reference : references) {
    // A reference placed in an instance is considered only if the entity is in the modelled part,
    // so a do-not-move rule on other placed references does not count.
    if (reference->GetInstance() && !modelled) continue;
    std::vector<Rule*> rules;
    reference->GetRules(rules);
    for (Rule* rule : rules) {
      if (rule->GetType() == RuleTypeDoNotMove) return false;
    }
  }
  return true;
}

// The result is the union of fixed and processed entities, without instances. An entity processed
// in two instances appears once.
void ConfigureManager::CollectConfiguredEntities(std::set<Tag>& entities) {
  entities.clear();
  fixedReferenceCache_.GetEntitiesInFixedCache(entities);
  for (const RefDefPair& pair : processedPairs_) entities.insert(pair.entity);
}

// Gives the processed pairs that are not in the fixed cache, with their instances. The axis cache
// is not consulted, so a pair whose axis alone is fixed still counts as able to move.
void ConfigureManager::CollectRefDefPairsAbleToMove(RefDefPairSet& pairs) {
  pairs.clear();
  for (const RefDefPair& pair : processedPairs_) {
    if (!IsKnownFixedRefDefPair(pair)) pairs.insert(pair);
  }
}

void ConfigureManager::CollectEntitiesAbleToMove(RefDefPairSet& pairs) {
  pairs.clear();
  const RefDefPairSet processed = processedPairs_;
  for (const RefDefPair& pair : processed) {
    // Differs from CollectRefDefPairsAbleToMove in leaving out pairs placed in an instance.
    if (!pair.instance && !IsKnownFixedRefDefPair(pair)) pairs.insert(pair);
  }
}

// ---- Rules of the entities reached ----

void ConfigureManager::GenerateEntityRules(const RefDefPairs& pairs) {
  // Seed rules are made per entity, so pairs with an instance are skipped here. The two calls
  // after the loop receive the full list, instances included.
  for (const RefDefPair& pair : pairs) {
    if (!pair.instance) AddSeedEntityRules(pair.entity);
  }
  AddInternalFreedomRules(pairs);
  AddOrthoLockRules(pairs, nullptr);
}

}  // namespace ZELMOUNIT017
