/*
 * Walks outward from the rectangular face patterns of one seed, gathers evidence about the pending
 * edits, and writes one common behaviour onto the patterns it reached. The walk fills a set of
 * indicated faces and a few flags; the decision then matches the seeds of the pending operations
 * against those faces and ranks the flags. The steps pass results through member fields, so the
 * walk must finish before the decision, and the decision before the writing. Initialise has to
 * come before the first seed, because it empties the processed set and takes the snapshot of
 * selected tags.
 */
#include "configure/algorithm2/pattern_behaviour_analyser.h"

#include <algorithm>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/mirror_manager.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data_manager.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/structures/pattern.h"
#include "model/structures/rectangular_pattern.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/pattern_spacing_ops.h"
#include "solver/operations/solver_operation.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {

namespace {

bool HasParents(const StructureObject* object) {
  return !object->GetStructureObjectParents().empty();
}

// The kinds of pending edit that the decision tells apart.
bool IsPatternEdit(OperationType type) {
  return type == OperationTypeEditFacePattern ||
         type == OperationTypeDragCircularFacePatternSpacing ||
         type == OperationTypeDragRectangularFacePatternXSpacing ||
         type == OperationTypeDragRectangularFacePatternYSpacing;
}

// These edits resize geometry directly. They count as evidence for a change of leaf shape, but
// only when one of their seeds is an indicated face.
bool IsShapeEdit(OperationType type) {
  return type == OperationTypeDragBlendRadius || type == OperationTypeDragOffsetFaces ||
         type == OperationTypeDragShellThickness || type == OperationTypeChangeSheetMetalThickness;
}

// A relation that changes the size of what it measures.
bool IsShapeRelationType(RelationType type) {
  return type == RelationTypeRadius || type == RelationTypeOffset ||
         type == RelationTypeMinorRadius || type == RelationTypeHalfAngle;
}

// Targets that are null or not relations are dropped, and the type check is what makes the
// downcast valid. The result may be empty.
std::vector<Relation*> EvaluatedRelations(const OperationsManager& operations) {
  std::vector<Object*> targets;
  operations.GetEvaluateOperationTargets(targets);
  std::vector<Relation*> relations;
  for (Object* target : targets) {
    if (target && target->GetObjectType() == ObjectTypeRelation) {
      relations.push_back(static_cast<Relation*>(target));
    }
  }
  return relations;
}

// Null entries are possible in a member list, so the list's size alone would overstate the count.
int CountMembers(const StructureObject::Members& members) {
  return static_cast<int>(std::ranges::count_if(members, [](Object* each) { return each; }));
}

// The members of the first occurrence that has any.
int MembersPerOccurrence(const Pattern* pattern) {
  // Empty occurrences are passed over, so a pattern whose first occurrence holds nothing is still
  // measured by a later one. With member counts 0, 3, 3 the result is 3; 0 comes back only when no
  // occurrence has members.
  for (int occurrence = 0; occurrence < pattern->GetOccurrenceCount(); ++occurrence) {
    StructureObject::Members members;
    pattern->GetOccurrence(occurrence, members, /*filtered=*/false);
    if (const int count = CountMembers(members)) return count;
  }
  return 0;
}

// How a pattern whose occurrences are structure objects, or which has parents, or rigid
// occurrences, takes an edit of its spacing.
int BehaviourOfPatternEdit(const Pattern* pattern, bool& secondSpacingLevel) {
  // The order of the tests matters: a pattern of structure objects takes the second level even if
  // it has parents. The last two outcomes leave secondSpacingLevel untouched, so a rigid pattern
  // that changes spacing uses whatever level was set before.
  if (!HoldsReferences(pattern)) {
    secondSpacingLevel = true;
    return StructureObjectBehaviourTypeChangeSpacing;
  }
  if (HasParents(pattern)) {
    secondSpacingLevel = false;
    return StructureObjectBehaviourTypeChangeSpacing;
  }
  if (pattern->GetRigidOccurrences()) {
    return pattern->GetSpacingBehaviour(nullptr) == FacePatternSpacingBehaviourTypeChange
               ? StructureObjectBehaviourTypeChangeSpacing
               : StructureObjectBehaviourTypeAllRigid;
  }
  return StructureObjectBehaviourTypeChangeLeafShape;
}

// Appends the members of the classes whose heads a symmetric relation ties to the class's head.
void AppendSymmetricHeadClassPairs(const EquivalenceClass* identical,
                                   std::vector<RefDefPair>& pairs) {
  // The head stands for its class here: a symmetric relation between two heads makes the members
  // of both classes partners. Without a head there is nothing to follow.
  const Reference* head = identical->GetHeadReference();
  if (!head) return;
  for (Relation* relation : head->GetUsers<Relation>()) {
    if (relation->GetType() != RelationTypeSymmetric) continue;
    for (const ReferenceBase* other : relation->GetReferences()) {
      // Reset for each reference, so that a class found for one end cannot be taken for the class
      // of the next.
      EquivalenceClass* otherClass = nullptr;
      if (other && other != head && other->IsEquivalenceClassHeadReference(&otherClass) &&
          otherClass && otherClass != identical) {
        otherClass->GetAllReferences(pairs, /*includeHeadReferences=*/false);
      }
    }
  }
}

}  // namespace

// Only the address is kept, so the manager has to outlive the analyser.
PatternBehaviourAnalyser::PatternBehaviourAnalyser(ConfigureManager2& manager)
    : manager_(&manager) {}

PatternBehaviourAnalyser::~PatternBehaviourAnalyser() = default;

void PatternBehaviourAnalyser::Initialise() {
  processedPatterns_.clear();
  selectionTags_.clear();
  // The selection is copied as tags once per configure. Occurrence tests use this copy, so later
  // changes to the selection set are not noticed until the next call.
  for (const RefDefPair& pair : manager_->GetSelectionSet()) selectionTags_.insert(pair.entity);
}

void PatternBehaviourAnalyser::DeterminePatternBehaviourForSeed(const RefDefPair& seed) {
  const Reference* reference = manager_->GetInteraction()->FindInReferenceMap(seed.entity, nullptr);
  if (!reference) return;
  std::vector<Pattern*> facePatterns;
  reference->GetFilteredFacePatterns(facePatterns);
  Patterns patterns;
  for (Pattern* pattern : facePatterns) {
    if (IsRectangularPattern(pattern) && HoldsReferences(pattern)) patterns.insert(pattern);
  }
  // One lookup is enough because a finished walk marks the whole group as processed. When a second
  // seed lies on a pattern reached from the first seed, it stops here and the behaviour already
  // written stands.
  if (patterns.empty() || processedPatterns_.contains(*patterns.begin())) return;

  // The set grows during this call, so the line below marks the related patterns as processed too,
  // even when no behaviour is written.
  const bool affected = FindAffectedPatterns(patterns);
  processedPatterns_.insert(patterns.begin(), patterns.end());
  int behaviour = StructureObjectBehaviourTypeChangeSpacing;
  if (affected && DecideBehaviour(behaviour)) SetBehaviour(patterns, behaviour);
}

// ---- The decision

bool PatternBehaviourAnalyser::DecideBehaviour(int& behaviour) {
  // An operation is considered only through seeds that the walk indicated. Edits elsewhere in the
  // model therefore have no say in how this group behaves.
  OperationsManager& operations = *manager_->GetOperationsManager();
  bool patternEdit = false;
  bool shapeEdit = false;
  bool otherEdit = false;
  for (int index = 0; index < operations.Count(); ++index) {
    SolverOperation* operation = operations.GetOperation(index);
    if (!operation) continue;
    const OperationType type = operation->GetType();
    std::vector<RefDefPair> seeds;
    operation->GetSeedData(seeds);
    for (const RefDefPair& seed : seeds) {
      if (!indicatedFaces_.contains(seed.entity)) continue;
      if (IsPatternEdit(type)) {
        if (const auto* edit = dynamic_cast<const SolverEditPatternSpacing*>(operation)) {
          if (const Pattern* pattern = edit->GetPattern()) {
            // With several matching pattern edits the last one read decides. An edit without a
            // pattern leaves the incoming value in place.
            behaviour = BehaviourOfPatternEdit(pattern, secondSpacingLevel_);
          }
        }
        patternEdit = true;
      } else if (IsShapeEdit(type)) {
        shapeEdit = true;
      } else if (type == OperationTypeEvaluate) {
        // The relations come from the operations manager as a whole. One that changes a size, or
        // that measures within a single occurrence, is enough to count the evaluation as a shape
        // edit; otherwise it is an ordinary edit.
        const std::vector<Relation*> relations = EvaluatedRelations(operations);
        const bool changesShape = std::ranges::any_of(relations, [this](Relation* relation) {
          return IsShapeRelationType(relation->GetType()) || RelationLiesInOneOccurrence(relation);
        });
        (changesShape ? shapeEdit : otherEdit) = true;
      } else {
        otherEdit = true;
      }
    }
  }

  // From here on the order is a ranking. An explicit pattern edit wins over all other evidence,
  // while a mixture of shape edits and other edits is contradictory and stays undecided.
  if (patternEdit) return true;
  if (otherEdit && shapeEdit) return false;
  // Tested before the rigid flag because both can be set at once, as for a child pattern selected
  // wholly. The spacing change then wins. Neither flag needs a matching operation.
  if (spacingChangeIndicated_) {
    behaviour = StructureObjectBehaviourTypeChangeSpacing;
    return true;
  }
  if (allRigidIndicated_) {
    behaviour = StructureObjectBehaviourTypeAllRigid;
    return true;
  }
  if (shapeEdit) {
    behaviour = StructureObjectBehaviourTypeChangeLeafShape;
    return true;
  }
  // Without an indicated ordinary edit, the remaining evidence is not consulted and the patterns
  // keep their state.
  if (!otherEdit) return false;
  if (leafShapeChangeIndicated_) {
    behaviour = StructureObjectBehaviourTypeChangeLeafShape;
    return true;
  }
  // Rigid is the fallback, overridden as soon as one related pattern already changes its spacing.
  // For two related patterns, one fixed and one changing, the result is a spacing change. With no
  // related pattern the value has been altered but the answer is still false.
  behaviour = StructureObjectBehaviourTypeAllRigid;
  for (const Pattern* related : relatedPatterns_) {
    if (related->GetSpacingBehaviour(nullptr) == FacePatternSpacingBehaviourTypeChange) {
      behaviour = StructureObjectBehaviourTypeChangeSpacing;
      return true;
    }
  }
  return !relatedPatterns_.empty();
}

void PatternBehaviourAnalyser::SetBehaviour(Patterns patterns, int behaviour) {
  std::vector<RectangularPattern*> topLevel;
  // A set, so that a parent shared by several child patterns is written once.
  TaggedSet<StructureObject> parents;
  for (Pattern* pattern : patterns) {
    // The walk can bring in patterns of other kinds, for instance through mirror partners, and
    // these are passed over.
    if (!IsRectangularPattern(pattern)) continue;
    if (!HasParents(pattern)) {
      topLevel.push_back(static_cast<RectangularPattern*>(pattern));
      continue;
    }
    for (StructureObject* parent : pattern->GetStructureObjectParents()) {
      if (parent) parents.insert(parent);
    }
  }
  if (topLevel.empty() && parents.empty()) return;
  if (!topLevel.empty() && !parents.empty() &&
      behaviour != StructureObjectBehaviourTypeChangeLeafShape) {
    return;
  }

  const auto type = static_cast<StructureObjectBehaviourType>(behaviour);
  const bool changesSpacing = type == StructureObjectBehaviourTypeChangeSpacing;
  const FacePatternSpacingBehaviourType spacing =
      changesSpacing ? FacePatternSpacingBehaviourTypeChange : FacePatternSpacingBehaviourTypeFixed;
  // The level has a meaning only for a spacing change: 1 or 2 according to the flag, and -1 for
  // the other behaviours.
  const int level = changesSpacing ? (secondSpacingLevel_ ? 2 : 1) : -1;
  for (RectangularPattern* pattern : topLevel) {
    pattern->SetSpacingBehaviour(spacing);
    pattern->SetStructureObjectBehaviourType(type, level);
  }
  for (StructureObject* parent : parents) {
    parent->SetStructureObjectBehaviourType(type, level);
    // A parent need not be a rectangular pattern. One that is not receives the behaviour type
    // alone, as the downcast would be invalid for it.
    if (IsRectangularPattern(parent)) {
      static_cast<RectangularPattern*>(parent)->SetSpacingBehaviour(spacing);
    }
  }
}

// ---- The analysis

bool PatternBehaviourAnalyser::FindAffectedPatterns(Patterns& patterns) {
  // The flags and faces of an earlier group must not leak into this one, since the decision reads
  // them without knowing which group set them. The spacing level is not reset here.
  relatedPatterns_.clear();
  indicatedFaces_.clear();
  spacingChangeIndicated_ = false;
  allRigidIndicated_ = false;
  leafShapeChangeIndicated_ = false;
  childCount_ = 0;
  allSelectedChildCount_ = 0;

  std::vector<Pattern*> work;
  // A capacity hint only; correctness does not depend on it.
  work.reserve(static_cast<std::size_t>(manager_->GetInteraction()->CountRectangularPatterns()));
  work.assign(patterns.begin(), patterns.end());
  bool hit = false;
  // The list grows as related patterns are found; they are walked too.
  for (std::size_t next = 0; next < work.size(); ++next) {
    // The pointer is copied out and the loop runs by index, because push_back below may reallocate
    // the list and would invalidate iterators or references into it.
    Pattern* pattern = work[next];
    if (!HasParents(pattern)) {
      // Called before the faces are examined below, where related patterns are read from the
      // relations and equivalence classes that use those faces.
      FindEquivalenceClassesAndRelationsOfFaces(pattern);
      for (int occurrence = 0; occurrence < pattern->GetOccurrenceCount(); ++occurrence) {
        if (pattern->IsOccurrenceMissing(occurrence) ||
            GetSelectionStateOfOccurrence(pattern, occurrence) != OccurrenceSelection::kFull) {
          continue;
        }
        // The first present occurrence that is selected wholly settles this pattern. Flags add up
        // over top-level patterns, so one changing and one fixed pattern leave both set, and the
        // decision prefers spacing.
        if (pattern->GetSpacingBehaviour(nullptr) == FacePatternSpacingBehaviourTypeChange) {
          spacingChangeIndicated_ = true;
        } else {
          allRigidIndicated_ = true;
        }
        break;
      }
    } else {
      ProcessChildPattern(pattern);
    }

    std::vector<RefDefPair> faces;
    pattern->AppendFilteredFaces(faces);
    Patterns related;
    const bool rigidFeatureOccurrence = IsOccurrenceRigidFeature(pattern, faces);
    const int membersPerOccurrence = MembersPerOccurrence(pattern);
    for (const RefDefPair& face : faces) {
      RefDefPair indicated;
      if (IsSelectedOrDimensioned(face, indicated)) {
        indicatedFaces_.insert(indicated.entity);
        hit = true;
        // An occurrence of several members can deform when one of its faces is touched; with
        // exactly one member, or when the occurrence belongs to a rigid feature, a touched face is
        // no sign of that. This runs after the child analysis, so it can set the flag again.
        if (membersPerOccurrence != 1 && !rigidFeatureOccurrence) leafShapeChangeIndicated_ = true;
      }
      if (GetRelatedPatterns(face, related)) {
        hit = true;
        relatedPatterns_.insert(pattern);
      }
    }
    for (Pattern* each : related) {
      // The insertion test lets each pattern enter the list once, which ends the walk even when
      // patterns refer to each other in a circle.
      if (patterns.insert(each).second) work.push_back(each);
    }
  }
  return hit;
}

// Unlike the top-level case, this overwrites the shared flags, so the outcome for several children
// depends on the order of the walk.
void PatternBehaviourAnalyser::ProcessChildPattern(Pattern* pattern) {
  FindEquivalenceClassesAndRelationsOfFaces(pattern);
  int partial = 0;
  int full = 0;
  bool anySelected = false;
  bool firstSelectedIsFull = false;
  for (int occurrence = 0; occurrence < pattern->GetOccurrenceCount(); ++occurrence) {
    if (pattern->IsOccurrenceMissing(occurrence)) continue;
    const OccurrenceSelection state = GetSelectionStateOfOccurrence(pattern, occurrence);
    if (state == OccurrenceSelection::kNone) continue;
    (state == OccurrenceSelection::kFull ? full : partial) += 1;
    if (!anySelected) firstSelectedIsFull = state == OccurrenceSelection::kFull;
    anySelected = true;
  }
  // A child without any selected occurrence leaves flags and counters alone, so it does not
  // disturb what an earlier child established.
  if (partial == 0 && full == 0) return;

  // Counts this child provisionally; the wholly selected branch takes the count back, so that such
  // a child is tallied in the other counter alone.
  const int earlierChildren = childCount_++;
  const auto indicate = [this](bool spacing, bool allRigid) {
    spacingChangeIndicated_ = spacing;
    allRigidIndicated_ = allRigid;
  };
  // Once one child has been selected wholly, any further child with a selection makes the group
  // rigid. This outranks the child's own pattern of selection.
  if (allSelectedChildCount_ > 0) {
    indicate(false, true);
    leafShapeChangeIndicated_ = false;
  } else if (full == pattern->GetOccurrenceCount()) {
    // Every occurrence is selected wholly: the child moves as one piece of its parent.
    indicate(true, true);
    leafShapeChangeIndicated_ = false;
    secondSpacingLevel_ = true;
    ++allSelectedChildCount_;
    childCount_ = earlierChildren;
  } else if (firstSelectedIsFull) {
    indicate(true, false);
    secondSpacingLevel_ = false;
  } else if (full > 0) {
    indicate(true, false);
    // Only partial selections remain from here on. A second child of that kind points to a rigid
    // move; a lone child changes leaf shape if one occurrence is touched, and spacing if several
    // are.
    secondSpacingLevel_ = true;
  } else if (childCount_ > 1) {
    indicate(false, true);
    leafShapeChangeIndicated_ = false;
  } else if (partial == 1) {
    indicate(false, false);
    leafShapeChangeIndicated_ = true;
  } else {
    indicate(true, false);
    leafShapeChangeIndicated_ = false;
    secondSpacingLevel_ = true;
  }
}

PatternBehaviourAnalyser::OccurrenceSelection
PatternBehaviourAnalyser::GetSelectionStateOfOccurrence(const Pattern* pattern,
                                                        int occurrence) const {
  if (selectionTags_.empty()) return OccurrenceSelection::kNone;
  std::vector<Reference*> faces;
  pattern->GetFilteredFacesFromOccurrence(occurrence, faces);
  // An occurrence without filtered faces counts as full, but only while something is selected,
  // because the empty selection has already returned none.
  if (faces.empty()) return OccurrenceSelection::kFull;
  const auto selected = std::ranges::count_if(faces, [this](const Reference* face) {
    return face && selectionTags_.contains(face->GetEntityTag());
  });
  if (selected == 0) return OccurrenceSelection::kNone;
  // A null face counts towards the size but never as selected. Two selected out of three faces is
  // partial.
  return selected == std::ssize(faces) ? OccurrenceSelection::kFull : OccurrenceSelection::kPartial;
}

bool PatternBehaviourAnalyser::GetRelatedPatterns(const RefDefPair& face, Patterns& related) {
  Interaction* interaction = manager_->GetInteraction();
  // Done before the lookup, so mirror partners are added even when the face has no reference and
  // the answer is false.
  AddMirrorPartnerPatterns(face, related);
  Reference* reference = interaction->FindInReferenceMap(face.entity, nullptr);
  if (!reference) return false;
  std::vector<ReferenceBase*> relatedReferences;
  std::vector<Object*> users;
  reference->GetObjects(users);
  for (Object* user : users) {
    if (!user) continue;
    switch (user->GetObjectType()) {
      case ObjectTypeRelation:
        AppendSymmetricPartners(reference, static_cast<Relation*>(user), relatedReferences);
        break;
      case ObjectTypeRectangularPattern:
        AddPatternAndParentSiblings(static_cast<Pattern*>(user), related);
        break;
      case ObjectTypeEquivalenceClass:
        AppendIdenticalClassMembers(reference, static_cast<EquivalenceClass*>(user),
                                    relatedReferences);
        break;
      default:
        break;
    }
  }
  // The answer reflects only symmetric partners and identical class members. Patterns found
  // through mirrors or nesting widen the walk without counting as a hit.
  return AddPatternsOfRelatedReferences(relatedReferences, related);
}

void PatternBehaviourAnalyser::AddMirrorPartnerPatterns(const RefDefPair& face,
                                                        Patterns& related) const {
  MirrorManager* mirrors = manager_->GetMirrorManager();
  if (!mirrors) return;
  std::vector<Reference*> partners;
  mirrors->GetStructurePartnerReferences(face, partners);
  for (const Reference* partner : partners) {
    if (!partner) continue;
    for (Pattern* pattern : partner->GetUsers<Pattern>()) AddUnprocessed(pattern, related);
  }
}

void PatternBehaviourAnalyser::AppendSymmetricPartners(
    const Reference* reference, Relation* relation,
    std::vector<ReferenceBase*>& relatedReferences) const {
  if (manager_->IsRelationRelaxed(relation) || relation->GetType() != RelationTypeSymmetric) {
    return;
  }
  for (ReferenceBase* other : relation->GetReferences()) {
    if (other != reference) relatedReferences.push_back(other);
  }
}

void PatternBehaviourAnalyser::AddPatternAndParentSiblings(Pattern* pattern, Patterns& related) {
  AddUnprocessed(pattern, related);
  for (StructureObject* parent : pattern->GetStructureObjectParents()) {
    Pattern* parentPattern = AsPattern(parent);
    // The parent is marked as processed during the walk, so its siblings are gathered once however
    // many faces lead to it. It also stays out of the set itself; the behaviour reaches it through
    // its children.
    if (!parentPattern || !processedPatterns_.insert(parentPattern).second) continue;
    for (const StructureObject::Members& members : parentPattern->GetOccurrences()) {
      if (members.size() == 1 && members.front()) {
        AddUnprocessed(AsPattern(members.front()), related);
      }
    }
  }
}

void PatternBehaviourAnalyser::AppendIdenticalClassMembers(
    Reference* reference, EquivalenceClass* identical,
    std::vector<ReferenceBase*>& relatedReferences) const {
  Interaction* interaction = manager_->GetInteraction();
  FoundDataManager& foundData = interaction->GetFoundDataManager();
  if (foundData.IsEquivalenceClassMemberRelaxed(reference) ||
      identical->GetType() != EquivalenceClassTypeIdentical) {
    return;
  }
  std::vector<RefDefPair> pairs;
  identical->GetAllReferences(pairs, /*includeHeadReferences=*/false);
  // These pairs go through the same lookup and relaxation test as the class's own members, and an
  // entity without a reference is dropped.
  AppendSymmetricHeadClassPairs(identical, pairs);
  for (const RefDefPair& pair : pairs) {
    Reference* member = interaction->FindInReferenceMap(pair.entity, nullptr);
    if (member && !foundData.IsEquivalenceClassMemberRelaxed(member)) {
      relatedReferences.push_back(member);
    }
  }
}

bool PatternBehaviourAnalyser::AddPatternsOfRelatedReferences(
    const std::vector<ReferenceBase*>& relatedReferences, Patterns& related) {
  bool hit = false;
  for (ReferenceBase* other : relatedReferences) {
    std::vector<Pattern*> patterns;
    other->GetFilteredFacePatterns(patterns);
    for (Pattern* pattern : patterns) {
      if (IsRectangularPattern(pattern)) AddUnprocessed(pattern, related);
    }
    RefDefPair indicated;
    if (IsSelectedOrDimensioned(other->GetRefDefPair(), indicated)) {
      indicatedFaces_.insert(indicated.entity);
      hit = true;
    }
  }
  return hit;
}

bool PatternBehaviourAnalyser::IsSelectedOrDimensioned(const RefDefPair& face,
                                                       RefDefPair& indicated) {
  // An initial seed is its own evidence, and the relations need not be searched.
  if (manager_->IsInitialSeedEntity(face.entity)) {
    indicated = face;
    return true;
  }
  bool hit = false;
  for (Relation* relation : EvaluatedRelations(*manager_->GetOperationsManager())) {
    if (!RelationLiesInOneOccurrence(relation)) continue;
    for (ReferenceBase* end : relation->GetReferences()) {
      const RelationEndData* data = relation->GetEndData(end);
      if (!data) continue;
      for (const auto& [supporting, kind] : data->supportingBehaviours) {
        if (kind == RelationEndBehaviourTypeMoving && supporting &&
            supporting->GetEntityTag() == face.entity) {
          // What is recorded is the relation's end, which may differ from the face. If several
          // ends match, the last one is kept.
          indicated = end->GetRefDefPair();
          hit = true;
        }
      }
    }
  }
  return hit;
}

bool PatternBehaviourAnalyser::RelationLiesInOneOccurrence(Relation* relation) const {
  std::vector<const ReferenceBase*> named;
  for (const ReferenceBase* end : relation->GetReferences()) {
    const RelationEndData* data = relation->GetEndData(end);
    if (!data) continue;
    for (const auto& entry : data->supportingBehaviours) {
      // Duplicates are removed because both ends may name the same support; one face named twice
      // counts as 1, and the relation does not qualify.
      if (entry.first && std::ranges::find(named, entry.first) == named.end()) {
        named.push_back(entry.first);
      }
    }
  }
  if (named.size() != 2) return false;
  std::array<int, 2> occurrences = {StructureObject::kNoOccurrence, StructureObject::kNoOccurrence};
  std::array<Tag, 2> patternTags = {kNullTag, kNullTag};
  for (std::size_t i = 0; i < 2; ++i) {
    std::vector<Pattern*> patterns;
    named[i]->GetFilteredFacePatterns(patterns);
    // A face in no pattern or in several gives no unambiguous occurrence to compare.
    if (patterns.size() != 1) return false;
    patternTags[i] = patterns.front()->GetTag();
    occurrences[i] = patterns.front()->FindOccurrenceFromTag(named[i]->GetEntityTag(), nullptr,
                                                             /*includeIgnored=*/false);
    // Without this test, two references that were both not found would compare as equal below.
    if (occurrences[i] == StructureObject::kNoOccurrence) return false;
  }
  // Two faces in occurrence 3 of the same pattern qualify; faces in occurrences 3 and 4 do not,
  // since that relation measures across occurrences.
  return patternTags[0] == patternTags[1] && occurrences[0] == occurrences[1];
}

// ---- Helpers

bool PatternBehaviourAnalyser::IsOccurrenceRigidFeature(
    const Pattern* pattern, const std::vector<RefDefPair>& faces) const {
  if (faces.empty()) return false;
  Interaction* interaction = manager_->GetInteraction();
  // The first face stands for the whole list: its feature and its occurrence are the ones
  // compared.
  const Tag first = faces.front().entity;
  const Tag feature = interaction->TopolGetRigidFeature(first);
  if (feature == kNullTag) return false;
  std::vector<Tag> topols;
  if (!ToolkitFeatAskFirstTopols(feature, interaction->GetFeatureMultipleBodyParameters(first),
                                 topols)) {
    return false;
  }
  const std::set<Tag> featureTopols(topols.begin(), topols.end());
  const int occurrence = pattern->FindOccurrenceFromTag(first, nullptr, /*includeIgnored=*/false);
  std::vector<Reference*> occurrenceFaces;
  pattern->GetFilteredFacesFromOccurrence(occurrence, occurrenceFaces);
  // Containment is tested one way: the feature may own further topology. A null face fails the
  // test, and an empty occurrence passes it.
  return std::ranges::all_of(occurrenceFaces, [&featureTopols](const Reference* face) {
    return face && featureTopols.contains(face->GetEntityTag());
  });
}

void PatternBehaviourAnalyser::FindEquivalenceClassesAndRelationsOfFaces(const Pattern* pattern) {
  std::vector<RefDefPair> faces;
  pattern->AppendFilteredFaces(faces);
  manager_->FindEquivalenceClassesAndRelations(faces, /*addClassMembers=*/true);
}

void PatternBehaviourAnalyser::AddUnprocessed(Pattern* pattern, Patterns& patterns) const {
  // Null is accepted, so callers can hand over the result of a failed cast directly.
  if (pattern && !processedPatterns_.contains(pattern)) patterns.insert(pattern);
}

}  // namespace ZELMOUNIT017
