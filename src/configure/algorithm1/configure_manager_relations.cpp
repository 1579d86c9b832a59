// The collection steps that follow the persistent and found model objects of an entity: the
// relations that use its reference, the relations in which it is end data, the relational rules
// on it and the equivalence classes it belongs to. Each object gives one record, unless the
// application relaxed it, and ties its other entities into the walk. The class walk also carries
// fixedness from members to classes and from classes to the fixed-reference caches.

#include <algorithm>
#include <set>
#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/reblend_chain.h"
#include "finding/relation_finder.h"
#include "finding/relationship_finder.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/member_analyser.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {

namespace {

// Rule types up to this one concern a single entity.
constexpr RuleType kLastSingleEntityRuleType = RuleTypeTreatAsBlend;

// Both the seed collection for relation ends and the walk over the classes of a reference take a
// class's pairs through here, so the two see the same set of pairs for a class.
void AppendClassPairs(const EquivalenceClass* equivalenceClass, RefDefPairs& pairs) {
  equivalenceClass->GetAllReferences(pairs, false);
}

// A relation is recorded unless it dangles, joins references in a combination it cannot take, or
// joins the heads of identical classes. The class-based find stands every face for itself by a
// class of its own, so a tangency or a symmetry it finds always joins the heads of identical
// classes. The tangency is what keeps a neighbour touching, and what the tangent propagation hands
// on; the symmetry is what carries a mirror image along. These two are the such relations taken.
bool IsRelationRecordable(Relation* relation) {
  // The two exempt types skip the identical-head test only. A tangency that dangles or has an
  // invalid combination is still refused below, while a fixed relation on an identical head is
  // refused even if it passes both other tests.
  const RelationType type = relation->GetType();
  const bool onIdenticalHead = relation->IsConnectedToIdenticalClass() &&
                               type != RelationTypeTangent && type != RelationTypeSymmetric;
  return !relation->GetIsDangling() && relation->IsReferenceCombinationValid() && !onIdenticalHead;
}

}  // namespace

// False covers two outcomes: the application relaxed the object, or the container gave a negative
// index. AddRelationData stops at false, whereas AddEquivalenceClassData keeps it as its result
// and goes on walking the members.
bool ConfigureManager::AddFoundDataUnlessRelaxed(const ConfigureFoundData& record) {
  if (IsFoundDataRelaxed(record)) return false;
  return GetFoundData().AddData(record) >= 0;
}

bool ConfigureManager::IsFoundDataRelaxed(const ConfigureFoundData& record) const {
  // A class that gains its head after its first record gets a second, head-only record. That one
  // is exempt from the relaxed test, so the head is still added when the class itself is relaxed.
  if (record.GetType() == ConfigureFoundDataTypeEquivalenceClass && record.IsHeadReferenceOnly()) {
    return false;
  }
  const FoundData* existing = FindExistingFoundData(record);
  return existing && existing->GetState() == FoundDataStateRelax;
}

// Each relation of the reference goes one of three ways. One that did not come from the geometric
// find is followed in full. One that did and is fully defining is followed only for what lies
// beyond its ends. One that did and is not fully defining is left out.
void ConfigureManager::AddRelationsOfRefDefPair(int level, const RefDefPair& pair,
                                                RefDefPairs& expansion, RefDefPairs& related,
                                                bool includeFoundObjects) {
  if (!modelObjectsFlag_) return;
  ReferenceBase* reference = FindOnlyReference(pair);
  if (!reference) return;
  // Read once before the loop, so entries that the relations below add to the cache do not change
  // which relations of this reference are taken during this call.
  const bool fixed = fixedReferenceCache_.IsFixed(reference->GetRefDefPair());
  std::vector<Relation*> relations;
  reference->GetRelations(relations);
  for (Relation* relation : relations) {
    if (FoundDataMember::IsMembershipRelaxed(reference, relation)) continue;
    // A fixed reference needs no further relations to hold it, so just its fixed relations are
    // followed. Relations of other types can still be reached from their other references.
    if (fixed && relation->GetType() != RelationTypeFixed) continue;
    const bool fromFind = IsRelationFromGeometricFind(relation);
    if (fromFind && fullyDefiningRelations_.count(relation)) {
      // The seed expansion has placed both ends already: only what lies beyond them is related.
      RefDefPairSet ends;
      const std::vector<ReferenceBase*>& references = relation->GetReferences();
      // The first two references count as the ends. A third one is not in the set, so it passes
      // the filter below and becomes related.
      for (size_t i = 0; i < references.size() && i < 2; ++i) {
        ends.insert(references[i]->GetRefDefPair());
      }
      RefDefPairs beyond;
      // Expansion goes straight to the caller's list; related pairs are held back in a local list
      // to be filtered. With ends A and B and a local list of A, B and C, only C reaches the
      // caller.
      AddRelationData(level, relation, kNullTag, expansion, beyond, includeFoundObjects);
      for (const RefDefPair& other : beyond) {
        if (!ends.count(other)) related.push_back(other);
      }
      // The relation is handed to the finder whatever AddRelationData returned, so this happens
      // also for one that was already processed or is relaxed.
      GetInteraction()->GetRelationFinder().AddFoundRelation(relation, level);
    } else if (!fromFind) {
      AddRelationData(level, relation, kNullTag, expansion, related, includeFoundObjects);
    }
  }
}

// Records one relation and follows its references. It recurses through AddRelationEndData and
// AddEndDataRelations, which call back here for the relations that hold an end as end data; the
// processed-object check is what ends that recursion. True means that a record was added on this
// call.
bool ConfigureManager::AddRelationData(int level, Relation* relation, Tag callbackFeature,
                                       RefDefPairs& expansion, RefDefPairs& related,
                                       bool includeFoundObjects) {
  // Offset relations are counted and go no further. The count is taken before the processed check,
  // so a relation reached from two of its references adds 2.
  if (relation->GetType() == RelationTypeOffset) {
    ++offsetRelationCount_;
    return false;
  }
  // This stands before the processed check on purpose of order: a relation put off here is not
  // marked as processed, so a later visit can still record it once its classes have been found.
  if (GetGeometricFindAlgorithm() == GeometricFindAlgorithmEquivalenceClassBased &&
      !AddClassesOfRelationEnds(level, relation, expansion, related)) {
    return false;
  }
  // The relation is marked before its ends are followed, so that the recursion cannot enter it
  // again. One that fails the recordable test is marked too, and is not tested a second time.
  if (!InsertProcessedObject(relation) || !IsRelationRecordable(relation)) return false;
  const ConfigureFoundData record(ConfigureFoundDataTypeRelation, relation, false, level,
                                  callbackFeature);
  if (!AddFoundDataUnlessRelaxed(record)) return false;
  // A relaxed membership drops just that reference from the walk; the relation stays recorded and
  // its other references are followed.
  for (ReferenceBase* reference : relation->GetReferences()) {
    if (FoundDataMember::IsMembershipRelaxed(reference, relation)) continue;
    AddRelationEndData(level, relation, reference, expansion, related, includeFoundObjects);
  }
  // This comes after the loop because the end step may add fixed supporting references to the
  // cache, and the symmetric step reads that cache to decide where to stop.
  AddSymmetricPlatesData(level, relation, expansion, related, includeFoundObjects);
  return true;
}

// Makes sure that the classes headed by the relation's references are in the walk before the
// relation is. False tells the caller to put the relation off; true also covers a relation whose
// references head no class.
bool ConfigureManager::AddClassesOfRelationEnds(int level, Relation* relation,
                                                RefDefPairs& expansion, RefDefPairs& related) {
  RefDefPairs classSeeds;
  const bool unfoundClassMet = CollectClassSeedsOfRelation(relation, classSeeds);
  // Example: one end heads a created class that the last find did not return, the other heads
  // nothing. There are no seeds, so both ends become related and the relation waits. If the other
  // end headed a class the manager did not create, there would be seeds and the relation would go
  // on.
  if (classSeeds.empty() && unfoundClassMet) {
    for (ReferenceBase* reference : relation->GetReferences()) {
      related.push_back(reference->GetRefDefPair());
    }
    return false;
  }
  if (!classSeeds.empty()) AddClassesFoundFromSeeds(level, classSeeds, expansion, related);
  return true;
}

// Sorts the headed classes by origin. One the object manager did not create gives its pairs as
// seeds for a new find. One it created gives no seeds, and sets the returned flag if the last find
// did not return it.
bool ConfigureManager::CollectClassSeedsOfRelation(Relation* relation, RefDefPairs& classSeeds) {
  NonPersistentObjectManager& objects = GetInteraction()->GetNonPersistentObjectManager();
  bool unfoundClassMet = false;
  for (ReferenceBase* reference : relation->GetReferences()) {
    if (FoundDataMember::IsMembershipRelaxed(reference, relation)) continue;
    EquivalenceClass* headed = nullptr;
    if (!reference->IsEquivalenceClassHeadReference(&headed) || !headed) continue;
    if (objects.IsCreatedObject(headed)) {
      if (!IsFoundByLastFind(headed)) unfoundClassMet = true;
    } else {
      AppendClassPairs(headed, classSeeds);
    }
  }
  return unfoundClassMet;
}

// Runs the class-based find from each seed and then walks the new classes. The seeds are rewritten
// in place: connected faces are added and duplicates dropped before the first find.
void ConfigureManager::AddClassesFoundFromSeeds(int level, RefDefPairs& classSeeds,
                                                RefDefPairs& expansion, RefDefPairs& related) {
  Interaction* interaction = GetInteraction();
  NonPersistentObjectManager& objects = interaction->GetNonPersistentObjectManager();
  ExpandByConnectedFaces(classSeeds);
  std::vector<EquivalenceClass*> remembered;
  for (const RefDefPair& seed : classSeeds) {
    std::vector<EquivalenceClass*> classes;
    ResultType ignored = ResultTypeOk;
    interaction->GetRelationshipFinder().ECBasedGeometricFind(level, seed, nullptr, false, &classes,
                                                              nullptr, nullptr, nullptr, ignored);
    for (EquivalenceClass* found : classes) {
      // Classes that the manager already holds as found or created have their own way into the
      // walk, so they are neither registered nor walked again from here.
      if (objects.IsFoundObject(found) || objects.IsCreatedObject(found)) continue;
      objects.AddObject(found, level);
      remembered.push_back(found);
    }
  }
  // Walking waits until all seeds have been searched, so every new class is registered with the
  // manager before the first one is expanded. Found objects are included here whatever the outer
  // walk was asked for.
  for (EquivalenceClass* found : remembered) {
    AddEquivalenceClassData(level, found, expansion, related, true);
  }
}

// Ties one reference of a recorded relation into the walk: first the relations that hold its
// entity as end data, then its supporting references, then its own entry in the expansion and
// related lists, and last its fixedness.
void ConfigureManager::AddRelationEndData(int level, Relation* relation, ReferenceBase* reference,
                                          RefDefPairs& expansion, RefDefPairs& related,
                                          bool includeFoundObjects) {
  const RefDefPair pair = reference->GetRefDefPair();
  AddEndDataRelations(pair, level, expansion, related, includeFoundObjects);
  // AddSupportingBehaviours must run first, for its effects as well as its answer. An end without
  // supporting references, on a relation without bound relations, takes its entity off the
  // potentially fixed list.
  if (!AddSupportingBehaviours(level, relation, reference) &&
      relation->GetBoundRelations().empty()) {
    RemovePotentialFixedEntity(pair.entity);
  }
  AddReferenceToExpansionList(reference, expansion);
  AddToRelatedList(pair.entity, pair.instance, related);
  // Only a fixed relation on the boundary makes the whole pair fixed. With another subtype the
  // cache is left alone, as it is for an entity that is being replaced.
  if (relation->GetType() == RelationTypeFixed &&
      relation->GetRelationSubtype(reference) == RelationSubtypeBoundary &&
      !IsEntityBeingReplaced(pair.entity)) {
    fixedReferenceCache_.AddFixedByConfigure(pair);
  }
}

// True means that the end has supporting references, even if none of them proves fixed or
// potentially fixed. A reference without end data returns false and leaves the met flag unset.
bool ConfigureManager::AddSupportingBehaviours(int level, Relation* relation,
                                               ReferenceBase* reference) {
  const Relation::EndData* ends = relation->GetEndData(reference);
  if (!ends) return false;
  endDataMet_ = true;
  // The behaviour stored with the end data is not used; each supporting reference is judged
  // afresh. A fixed one goes to the cache and gets a fixed-entity record, and a potentially fixed
  // one is just noted for later.
  for (const auto& [supporting, behaviourIgnored] : ends->supportingBehaviours) {
    switch (DetermineSupportingReferenceBehaviour(supporting)) {
      case RelationEndBehaviourTypeFixed:
        fixedReferenceCache_.AddFixedByConfigure(supporting->GetRefDefPair());
        GetFoundData().AddData(ConfigureFoundData(ConfigureFoundDataTypeFixedEntity,
                                                  supporting->GetEntityTag(), false, level));
        break;
      case RelationEndBehaviourTypePotentiallyFixed:
        AddPotentialFixedEntity(supporting->GetEntityTag(), level);
        break;
      default:
        break;
    }
  }
  return !ends->supportingBehaviours.empty();
}

void ConfigureManager::AddEndDataRelations(const RefDefPair& pair, int level,
                                           RefDefPairs& expansion, RefDefPairs& related,
                                           bool includeFoundObjects) {
  std::vector<Reference*> references;
  // The lookup takes the entity alone and the pair's instance plays no part, so pairs of one
  // entity in different instances ask for the same references.
  Reference::FindInteractionReferences(GetInteraction(), pair.entity, references);
  for (Reference* reference : references) {
    std::vector<Relation*> relations;
    reference->GetEndDataRelations(relations);
    if (!relations.empty()) endDataMet_ = true;
    for (Relation* relation : relations) {
      AddRelationData(level, relation, kNullTag, expansion, related, includeFoundObjects);
    }
  }
}

// Notes an entity that may turn out to be fixed, unless the configure has fixed it already. A
// layer face is noted through its plate and any other entity under its own tag; a null tag is not
// noted.
void ConfigureManager::AddPotentialFixedEntity(Tag entity, int level) {
  if (fixedReferenceCache_.IsFixedByConfigure({entity, nullptr})) return;
  Interaction* interaction = GetInteraction();
  if (!interaction->FaceIsLayerFace(entity)) {
    if (entity != kNullTag) potentialFixedEntities_.insert(entity);
    return;
  }
  const Tag plate = interaction->FaceGetPlate(entity);
  // A plate that already has a record is left as it is. Otherwise the first level and pass are
  // kept, since emplace does not overwrite: a plate noted at level 2 and again at level 5 keeps 2.
  if (plateRecords_.count(plate)) return;
  savedPlateRecordValues_.emplace(plate, std::pair<int, int>{level, passCounter_});
  potentialFixedEntities_.insert(plate);
}

// Records the two plates that a symmetric relation mirrors, once per pair, after bringing both
// into the walk. Other relation types leave at once.
void ConfigureManager::AddSymmetricPlatesData(int level, Relation* relation, RefDefPairs& expansion,
                                              RefDefPairs& related, bool includeFoundObjects) {
  if (relation->GetType() != RelationTypeSymmetric) return;
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  // The plates of the ends up to the first placed one, fixed layer face or end that the model's
  // faces use (a face standing for the plane); free geometry is passed over.
  std::vector<Tag> plates;
  // Example: layer faces of plates P and Q followed by an unused plane give P and Q, and the pair
  // is recorded. If Q's face is fixed the loop stops with P alone, and the size test below turns
  // the relation away.
  for (ReferenceBase* reference : relation->GetReferences()) {
    if (reference->GetInstance()) break;
    const Tag entity = reference->GetEntityTag();
    if (interaction->FaceIsLayerFace(entity)) {
      if (fixedReferenceCache_.IsFixed(reference->GetRefDefPair())) break;
      plates.push_back(interaction->FaceGetPlate(entity));
    } else if (!utils.IsUnusedGeom(entity, true)) {
      break;
    }
  }
  if (plates.size() != 2) return;
  const std::pair<Tag, Tag> platePair{plates[0], plates[1]};
  if (symmetricPlatePairs_.count(platePair)) return;
  // Plate data is added for every reference of the relation, including one that the loop above
  // passed over or did not reach.
  for (ReferenceBase* reference : relation->GetReferences()) {
    AddPlateData(level, reference->GetRefDefPair(), expansion, related, includeFoundObjects);
  }
  GetFoundData().AddData(
      ConfigureFoundData(ConfigureFoundDataTypeSymmetricPlates, relation, plates, false, level));
  symmetricPlatePairs_.insert(platePair);
}

// ---- Relational rules ----

void ConfigureManager::AddRulesOfRefDefPair(int level, const RefDefPair& pair,
                                            RefDefPairs& expansion, RefDefPairs& related, bool) {
  // Unlike relations, where a fixed reference still has its fixed relations followed, a fixed pair
  // has none of its rules followed.
  if (!modelObjectsFlag_ || fixedReferenceCache_.IsFixed(pair)) return;
  ReferenceBase* reference = FindOnlyReference(pair);
  if (!reference) return;
  std::vector<Rule*> rules;
  reference->GetRules(rules);
  for (Rule* rule : rules) AddRuleData(level, rule, expansion, related);
}

void ConfigureManager::AddRuleData(int, Rule* rule, RefDefPairs& expansion, RefDefPairs& related) {
  // The comparison relies on the order of the rule type values: every type up to the constant ties
  // no second entity into the walk, so it is dropped here.
  if (rule->GetType() <= kLastSingleEntityRuleType || rule->HasDanglingReference()) return;
  if (!Rule::AreReferencesValid(GetInteraction(), rule->GetReferences(), rule->GetType(),
                                ReferenceSubtypeBoundary)) {
    return;
  }
  // Marked only after the validity tests, so a rule refused above is tested again when it is met
  // from another reference.
  if (!InsertProcessedObject(rule)) return;
  // No found-data record is made for a rule. Its effect here is that all its references, the one
  // it was reached from included, enter the expansion and related lists.
  for (Reference* reference : rule->GetReferences()) {
    const RefDefPair pair = reference->GetRefDefPair();
    ExpandEntityToRefDefPairs(pair, expansion, true);
    AddToRelatedList(pair.entity, pair.instance, related);
  }
}

// ---- Equivalence classes ----

void ConfigureManager::AddEquivalenceClassesOfRefDefPair(int level, const RefDefPair& pair,
                                                         RefDefPairs& expansion,
                                                         RefDefPairs& related,
                                                         bool includeFoundObjects) {
  if (!modelObjectsFlag_) return;
  ReferenceBase* reference = FindOnlyReference(pair);
  if (!reference || IsEquivalenceClassMemberRelaxed(reference)) return;
  const bool classBased =
      GetGeometricFindAlgorithm() == GeometricFindAlgorithmEquivalenceClassBased;
  std::vector<EquivalenceClass*> classes;
  reference->GetEquivalenceClasses(classes);
  for (EquivalenceClass* equivalenceClass : classes) {
    // In the class-based find, a class the last find did not return is not recorded. Its head
    // passes the class's pairs to the expansion so that they can be searched; a reference that is
    // a plain member adds nothing.
    if (classBased && !IsFoundByLastFind(equivalenceClass)) {
      if (equivalenceClass->GetHeadReference() == reference) {
        AppendClassPairs(equivalenceClass, expansion);
      }
      continue;
    }
    AddEquivalenceClassData(level, equivalenceClass, expansion, related, includeFoundObjects);
  }
}

// Walks one class in a fixed order: visit state, record, members, fixedness, parents, and last its
// own references. Members and parents recurse into this method, and the visit state, set before
// either, ends the recursion. The result tells only whether the record was added.
bool ConfigureManager::AddEquivalenceClassData(int level, EquivalenceClass* equivalenceClass,
                                               RefDefPairs& expansion, RefDefPairs& related,
                                               bool includeFoundObjects) {
  const ClassVisit visit = VisitEquivalenceClass(equivalenceClass);
  if (visit == ClassVisit::kHeadOfUnsolvedClass) return true;
  const bool evaluated = IsEvaluateOperationObject(equivalenceClass);
  bool result = true;
  ClassFixedness fixedness;
  std::vector<ReferenceBase*> collected;
  // A class met again has no members collected a second time, so it adds nothing of its own to the
  // lists. Its stored fixedness is used to decide again whether the parents are walked.
  if (visit == ClassVisit::kAgain) {
    AddClassFixedness(equivalenceClass, fixedness);
  } else {
    // The result does not stop the walk: a relaxed class still has its members collected and its
    // fixedness worked out.
    result = AddFoundDataUnlessRelaxed(
        ConfigureFoundData(ConfigureFoundDataTypeEquivalenceClass, equivalenceClass,
                           visit == ClassVisit::kHeadGained, false, level));
    if (IsFoundByLastFind(equivalenceClass)) {
      GetInteraction()->GetNonPersistentObjectManager().AddObject(equivalenceClass, level);
    }
    CollectEquivalenceClassMembers(level, equivalenceClass, evaluated, expansion, related,
                                   includeFoundObjects, collected, fixedness);
  }

  // The order of the test matters: an evaluated class goes to its parents without its fixedness
  // being recorded. A relaxed class does neither, so it hands nothing upwards.
  if (!IsEquivalenceClassMemberRelaxed(equivalenceClass) &&
      (evaluated || RecordEquivalenceClassFixedness(equivalenceClass, fixedness))) {
    AddParentEquivalenceClassData(level, equivalenceClass, expansion, related, includeFoundObjects);
  }
  for (ReferenceBase* reference : collected) {
    AddReferenceToExpansionList(reference, expansion);
    const RefDefPair pair = reference->GetRefDefPair();
    AddToRelatedList(pair.entity, pair.instance, related);
  }
  return result;
}

// The map keeps whether the class had a head when last visited. A class first met without a head
// gives kFirst; once it has one, the next visit gives kHeadGained, and later visits give kAgain. A
// class that had its head from the start goes from kFirst straight to kAgain.
ConfigureManager::ClassVisit ConfigureManager::VisitEquivalenceClass(
    EquivalenceClass* equivalenceClass) {
  const bool hasHead = equivalenceClass->GetHeadReference() != nullptr;
  auto [known, first] = processedClasses_.emplace(equivalenceClass, hasHead);
  if (first) return ClassVisit::kFirst;
  if (known->second || !hasHead) return ClassVisit::kAgain;
  known->second = true;
  const ConfigureFoundData* existing = GetFoundData().FindObjectData(equivalenceClass->GetTag());
  // A record that has not yet gone to the solver makes a second, head-only record unnecessary, and
  // the caller then leaves the class alone. Without any record the head counts as gained.
  if (existing && !existing->WasAddedToSolver()) return ClassVisit::kHeadOfUnsolvedClass;
  return ClassVisit::kHeadGained;
}

void ConfigureManager::AddReferenceFixedness(const Reference* reference,
                                             ClassFixedness& fixedness) {
  // Each answer a cache computes is kept for the rest of the configure, so a cache is asked only
  // while the class is not yet known to be fixed that way.
  const RefDefPair pair = reference->GetRefDefPair();
  fixedness.whole = fixedness.whole || fixedReferenceCache_.IsFixed(pair);
  fixedness.axis = fixedness.axis || fixedAxisReferenceCache_.IsFixed(pair);
}

void ConfigureManager::AddClassFixedness(EquivalenceClass* equivalenceClass,
                                         ClassFixedness& fixedness) const {
  fixedness.whole = fixedness.whole || fixedClasses_.count(equivalenceClass) > 0;
  fixedness.axis = fixedness.axis || fixedAxisClasses_.count(equivalenceClass) > 0;
}

void ConfigureManager::CollectEquivalenceClassMembers(int level, EquivalenceClass* equivalenceClass,
                                                      bool evaluated, RefDefPairs& expansion,
                                                      RefDefPairs& related,
                                                      bool includeFoundObjects,
                                                      std::vector<ReferenceBase*>& collected,
                                                      ClassFixedness& fixedness) {
  // The head counts towards the class's fixedness even when the class is evaluated.
  if (Reference* head = equivalenceClass->GetHeadReference()) {
    collected.push_back(head);
    AddReferenceFixedness(head, fixedness);
  }
  for (Object* member : equivalenceClass->GetMembers()) {
    // A relaxed member neither enters the lists nor lends its fixedness to the class. The head
    // above is taken without this test.
    if (IsEquivalenceClassMemberRelaxed(member)) continue;
    switch (member->GetObjectType()) {
      case ObjectTypeReference: {
        auto* reference = static_cast<Reference*>(member);
        collected.push_back(reference);
        if (!evaluated) AddReferenceFixedness(reference, fixedness);
        break;
      }
      case ObjectTypeEquivalenceClass: {
        auto* child = static_cast<EquivalenceClass*>(member);
        // The child is walked first because that walk is what puts it into the fixed class sets;
        // the next line reads those sets and would otherwise miss a child met for the first time.
        AddEquivalenceClassData(level, child, expansion, related, includeFoundObjects);
        if (!evaluated) AddClassFixedness(child, fixedness);
        break;
      }
      case ObjectTypeEquivalenceClassReference: {
        auto* classReference = static_cast<EquivalenceClassReference*>(member);
        AddPlacedEquivalenceClassData(level, classReference, expansion, related,
                                      includeFoundObjects);
        // Only a placement in a modelling part carries the placed class's fixedness.
        const Instance* instance = classReference->GetInstance();
        if (instance && IsModellingZELMOPart(instance->GetZELMOPart()) && !evaluated) {
          AddClassFixedness(classReference->GetEquivalenceClass(), fixedness);
        }
        break;
      }
      default:
        break;
    }
  }
}

// Gives each pair of the placed class twice, as it came and under the placing instance: a pair of
// face F without instance, placed by I, yields F alone and F in I. Related pairs go to the caller
// unchanged.
void ConfigureManager::AddPlacedEquivalenceClassData(int level,
                                                     EquivalenceClassReference* classReference,
                                                     RefDefPairs& expansion, RefDefPairs& related,
                                                     bool includeFoundObjects) {
  RefDefPairs placed;
  AddEquivalenceClassData(level, classReference->GetEquivalenceClass(), placed, related,
                          includeFoundObjects);
  for (const RefDefPair& pair : placed) {
    expansion.push_back(pair);
    expansion.push_back({pair.entity, classReference->GetInstance()});
  }
}

// Stores the class's fixedness, passes it to the reference caches where it applies, and returns
// whether the parents are to be walked. A class that is not fixed returns true, and so does an
// identical class fixed in its axis alone.
bool ConfigureManager::RecordEquivalenceClassFixedness(EquivalenceClass* equivalenceClass,
                                                       ClassFixedness fixedness) {
  const ZELMOPart part = equivalenceClass->GetPart();
  const bool modelling = IsModellingZELMOPart(part);
  const EquivalenceClassType type = equivalenceClass->GetType();
  RefDefPair representative;
  ReferenceBehaviour behaviour{};
  GeometrySubtype subtype{};
  const auto getRepresentative = [&] {
    return equivalenceClass->GetRepresentativeRefDef(representative, behaviour, subtype, true);
  };
  bool walkParents = true;
  // A fixed axis settles a same-axis class completely, so its parents are not walked on that
  // account. For other types the axis is one part of the position, and the walk goes on.
  if (fixedness.axis) {
    fixedAxisClasses_.insert(equivalenceClass);
    if (type == EquivalenceClassTypeSameAxis) walkParents = false;
    // The representative is asked for last, after the cheap tests, and the cache gets an entry
    // only if one is found.
    if (modelling &&
        (type == EquivalenceClassTypeIdentical || type == EquivalenceClassTypeSameAxis) &&
        getRepresentative()) {
      fixedAxisReferenceCache_.AddFixedByConfigure(representative);
    }
  }
  if (fixedness.whole) {
    fixedClasses_.insert(equivalenceClass);
    walkParents = false;
  }
  if (walkParents) return true;
  // A class across instances has no part: its fixedness stops the walk like any other.
  if (!modelling && part.IsNull()) return false;
  if (!modelling) {
    // Outside a modelling part the fixedness does not reach an ancestor that has no part.
    std::vector<EquivalenceClass*> ancestors;
    equivalenceClass->GetAncestorClasses(ancestors);
    // True sends the walk on to the parents although this class is fixed, provided some ancestor
    // spans instances.
    return std::ranges::any_of(
        ancestors, [](const EquivalenceClass* ancestor) { return ancestor->GetPart().IsNull(); });
  }
  // Only an identical class hands full fixedness to its representative: its members share one
  // geometry, so what fixes one of them fixes the representative.
  if (fixedness.whole && type == EquivalenceClassTypeIdentical && getRepresentative()) {
    fixedReferenceCache_.AddFixedByConfigure(representative);
  }
  return false;
}

// Carries the walk upwards. Parents and instances run in parallel, and a parent reached through an
// instance gives each of its pairs a second time under that instance.
void ConfigureManager::AddParentEquivalenceClassData(int level, EquivalenceClass* equivalenceClass,
                                                     RefDefPairs& expansion, RefDefPairs& related,
                                                     bool includeFoundObjects) {
  std::vector<EquivalenceClass*> parents;
  std::vector<Instance*> instances;
  equivalenceClass->GetParents(parents, instances);
  const bool classBased =
      GetGeometricFindAlgorithm() == GeometricFindAlgorithmEquivalenceClassBased;
  for (size_t i = 0; i < parents.size(); ++i) {
    EquivalenceClass* parent = parents[i];
    if (classBased && !IsFoundByLastFind(parent)) continue;
    // A parent that is still collecting its members is already in this map, so a child does not
    // walk back into it.
    if (processedClasses_.count(parent)) continue;
    RefDefPairs placed;
    AddEquivalenceClassData(level, parent, placed, related, includeFoundObjects);
    for (const RefDefPair& pair : placed) {
      expansion.push_back(pair);
      if (instances[i]) expansion.push_back({pair.entity, instances[i]});
    }
  }
}

// A member counts as relaxed only if it is relaxed in every topmost ancestor, that is, each one
// without parent classes. Relaxed under one top class and active under another gives false. An
// object in no class gives false as well.
bool ConfigureManager::IsEquivalenceClassMemberRelaxed(Object* object) {
  if (!EquivalenceClassMemberAnalyser::GetParentClasses(object)) return false;
  std::vector<Object*> ancestors;
  EquivalenceClassMemberAnalyser::GetAllParents(object, ancestors);
  std::set<Object*> seen;
  bool relaxed = false;
  for (Object* ancestor : ancestors) {
    if (!seen.insert(ancestor).second) continue;
    if (EquivalenceClassMemberAnalyser::GetParentClasses(ancestor)) continue;
    relaxed = FoundDataMember::IsMembershipRelaxed(object, ancestor);
    if (!relaxed) return false;
  }
  return relaxed;
}

// Replaces the pairs by their entities and the coincident and offset faces connected to them, each
// tag once and in the order met. The instances of the incoming pairs are dropped and
// AppendWithPartInstances supplies new ones.
void ConfigureManager::ExpandByConnectedFaces(RefDefPairs& pairs) {
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  std::set<Tag> met;
  std::vector<Tag> taken;
  auto take = [&met, &taken](Tag tag) {
    if (met.insert(tag).second) taken.push_back(tag);
  };
  for (const RefDefPair& pair : pairs) {
    const Tag tag = pair.entity;
    if (met.count(tag)) continue;
    std::vector<Tag> group{tag};
    // A tag that is not a face is treated as a plane, which skips the blend lookup below.
    const EntityClass surface =
        utils.IsFace(tag) ? utils.GetGeometryClassOfTopol(tag) : EntityClass::kPlane;
    const bool plain = surface == EntityClass::kPlane || surface == EntityClass::kCylinder ||
                       surface == EntityClass::kCone || surface == EntityClass::kForeignSurface;
    ReblendChain chain({}, 0.0);
    // A plain surface goes straight to the coincident faces. Any other surface does so only if it
    // is not a known blend; a blend stays alone in its group.
    if (plain || !connections_->ContainsTagAsBlend(tag, chain)) {
      CoincidentControlData data;
      if (connections_->ContainsCoincidentControlFace(tag, data)) {
        const std::vector<Tag>& faces = data.GetCoincidentFaces();
        group.insert(group.end(), faces.begin(), faces.end());
      }
    }
    // Offsets are taken one step deep. Seed F with coincident face G, where G has offset face H,
    // gives F, G and H; offsets of H are not looked up, and a later seed H is skipped as already
    // met.
    for (Tag member : group) {
      std::vector<Tag> offsetFaces;
      take(member);
      if (connections_->GetOffsetsFaces(member, offsetFaces)) {
        for (Tag face : offsetFaces) take(face);
      }
    }
  }
  pairs.clear();
  AppendWithPartInstances(taken, pairs);
}

}  // namespace ZELMOUNIT017
