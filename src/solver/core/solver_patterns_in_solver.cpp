// How a face pattern reaches the solver: as a star of occurrences that may move relative to each
// other, or, when its occurrences are rigid and nothing asks for its spacing to change, as one
// rigid group that also holds copies of its directions.

#include "foundation/assertion.h"
#include "model/references/reference.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "solver/constructions/entity_pattern_star.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {

namespace {

// The object type of the first child pattern that an occurrence holds, or 0.
ObjectType ChildKindOf(const Pattern& pattern) {
  for (int occurrence = 0; occurrence < pattern.GetOccurrenceCount(); ++occurrence) {
    StructureObject::Members members;
    pattern.GetOccurrence(occurrence, members, /*filtered=*/false);
    if (members.empty() || !members.front()) continue;
    const ObjectType type = members.front()->GetObjectType();
    if (type == ObjectTypeRectangularPattern || type == ObjectTypeCircularPattern) return type;
  }
  return ObjectType{};
}

}  // namespace

EntityPatternStarBase* Solver::GetEntityPatternStar(Pattern* pattern) const {
  const auto at = patternStars_.find(pattern);
  return at == patternStars_.end() ? nullptr : at->second.get();
}

EntityPatternStarBase* Solver::GetOrMakeEntityPatternStar(Pattern* pattern, Pattern* parent) {
  if (EntityPatternStarBase* star = GetEntityPatternStar(pattern)) return star;
  MakeEntityPatternStar(pattern, /*actions=*/nullptr, parent);
  return GetEntityPatternStar(pattern);
}

EntityPatternStar* Solver::TestGetEntityPatternStarDerived(Pattern* pattern) const {
  return dynamic_cast<EntityPatternStar*>(GetEntityPatternStar(pattern));
}

SparseEntityPatternStar* Solver::TestGetSparseEntityPatternStarDerived(Pattern* pattern) const {
  return dynamic_cast<SparseEntityPatternStar*>(GetEntityPatternStar(pattern));
}

void Solver::ProcessAndAddPattern(Pattern* pattern, int index,
                                  const std::vector<Reference*>* references, Pattern* parent) {
  OperationsManager* operations = interaction_ ? interaction_->GetOperationsManager() : nullptr;
  const bool spacingEdited = operations && operations->IsFacePatternSpacingBeingEdited(pattern);
  // A child pattern comes in through its parents.
  if (parent) return;

  const FacePatternSpacingBehaviourType spacing = pattern->GetSpacingBehaviour();
  const bool rigid = pattern->GetRigidOccurrences();
  const auto [behaviour, level] = pattern->GetStructureObjectBehaviour();
  const bool ofPatterns = pattern->GetMemberObjectType() == MemberObjectType::kStructureObjectMember;

  if (!rigid || spacingEdited ||
      (behaviour != StructureObjectBehaviourTypeAllRigid &&
       spacing != FacePatternSpacingBehaviourTypeFixed)) {
    if (ofPatterns && behaviour == StructureObjectBehaviourTypeChangeSpacing && level == 1) {
      AddPatternOfPatternsStar(pattern);
      return;
    }
    EntityPatternStarBase* star = GetOrMakeEntityPatternStar(pattern);
    if (!star) return;
    if (!rigid && index >= 0 && references) {
      if (auto* entityStar = dynamic_cast<EntityPatternStar*>(star)) {
        entityStar->AddPatternedEntities(index, *references, pattern);
      }
    }
    return;
  }

  const ObjectType childKind = ofPatterns ? ChildKindOf(*pattern) : ObjectType{};
  // The pattern's own references: faces that an instance places may have no other.
  std::vector<Reference*> members;
  pattern->GetFilteredFaces(members);
  const ObjectType ownType = pattern->GetObjectType();
  if (ownType == ObjectTypeCircularPattern) pattern->AppendDirectionReferences(members);
  if ((ownType == ObjectTypeRectangularPattern || ownType == ObjectTypeCircularPattern) &&
      childKind == ObjectTypeCircularPattern) {
    pattern->AppendChildDirectionReferences(members);
  }

  RigidGroup* group = MakeRigidGroupWithEdgeVertices(members);
  if (group) {
    Set* set = group->GetBodyLevelSet(nullptr);
    if (ownType == ObjectTypeRectangularPattern) AddPatternDirectionCopies(pattern, set);
    if (childKind == ObjectTypeRectangularPattern) {
      for (int occurrence = 0; occurrence < pattern->GetOccurrenceCount(); ++occurrence) {
        StructureObject::Members objects;
        pattern->GetOccurrence(occurrence, objects, /*filtered=*/false);
        if (objects.size() != 1 || !objects.front()) continue;
        AddPatternDirectionCopies(static_cast<Pattern*>(objects.front()), set);
      }
    }
  }
  rigidPatterns_[pattern] = group;
}

// ---- Spacings

namespace {

PatternSpacing* SetSpacing(PatternSpacing* spacing, double value, bool rigid) {
  if (!spacing) return nullptr;
  spacing->SetValue(value);
  spacing->SetRigid(rigid);
  return spacing;
}

}  // namespace

PatternSpacing* Solver::SetPatternAxisSpacing(Pattern* pattern, double value, bool rigid) {
  EntityPatternStarBase* star = GetOrMakeEntityPatternStar(pattern);
  return star ? SetSpacing(star->GetOrMakeAxisSpacingDim(), value, rigid) : nullptr;
}

PatternSpacing* Solver::SetPatternXSpacing(Pattern* pattern, double value, bool rigid) {
  EntityPatternStarBase* star = GetOrMakeEntityPatternStar(pattern);
  return star ? SetSpacing(star->GetOrMakeXSpacingDim(), value, rigid) : nullptr;
}

// The value is the pattern's Y spacing; the bond holds what the star's Y node stands for.
PatternSpacing* Solver::SetPatternYSpacing(Pattern* pattern, double value, bool rigid) {
  EntityPatternStarBase* star = GetOrMakeEntityPatternStar(pattern);
  return star ? SetSpacing(star->GetOrMakeYSpacingDim(), star->YNodeValueForSpacing(value), rigid)
              : nullptr;
}

// A pattern of patterns is built round the star of one child: the first single child, or one that
// already has a star, so that the children share what exists.
void Solver::AddPatternOfPatternsStar(Pattern* pattern) {
  if (!pattern || GetEntityPatternStar(pattern)) return;
  Pattern* child = nullptr;
  int childOccurrence = -1;
  for (int occurrence = 0; occurrence < pattern->GetOccurrenceCount(); ++occurrence) {
    StructureObject::Members members;
    pattern->GetOccurrence(occurrence, members, /*filtered=*/false);
    if (members.size() != 1 || !members.front()) continue;
    auto* candidate = dynamic_cast<Pattern*>(members.front());
    if (!candidate) continue;
    if (!child) {
      child = candidate;
      childOccurrence = occurrence;
    } else if (GetEntityPatternStar(candidate)) {
      child = candidate;
      childOccurrence = occurrence;
      break;
    }
  }
  if (!child) {
    ZELMO_ASSERT(false);
    return;
  }
  EntityPatternStarBase* childStar = GetOrMakeEntityPatternStar(child, pattern);
  if (!childStar) return;
  patternStars_.insert_or_assign(
      pattern, std::make_unique<EntityPatternStar>(this, pattern, childOccurrence, childStar));
}

}  // namespace ZELMOUNIT017
