// Questions about face patterns, and the groups that the application declares rigid.

#include <algorithm>

#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/structures/pattern.h"
#include "model/structures/static_structure_analyser.h"
#include "session/interaction_state.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {
namespace {

// Answers what a face shares with others through patterns and rigid relations, decides whether a
// pattern may be solved sparsely, and keeps the rigid object groups of each structure. The pattern
// questions start at the reference map: a face leads to its references, and these lead to the
// patterns and relations that use them. For sparse solving, the operation under way is first
// reduced to the patterns it edits, and the pattern trees are then walked downwards against that
// result. The rigid groups are read through state_->undo but changed through state_->Modify(), and
// new code here must keep to that split.
bool IsRegular(const Pattern& pattern) {
  return pattern.GetObjectType() == ObjectTypeRectangularPattern ||
         pattern.GetObjectType() == ObjectTypeCircularPattern;
}

int OccurrenceOf(const Pattern& pattern, Tag face) {
  return pattern.FindOccurrenceFromTag(face, nullptr, /*includeIgnored=*/false);
}

// The faces that cannot change unless this one does too.
std::vector<Reference*> FacesTiedTo(const Pattern& pattern, Tag face) {
  std::vector<Reference*> faces;
  // Rigid occurrences tie the whole pattern together, so every leaf reference counts. Otherwise
  // the pattern is asked just for the faces patterned with this one.
  if (pattern.GetRigidOccurrences()) {
    pattern.GetAllLeafReferences(faces, /*includeMirrorPlanes=*/false);
  } else {
    // The call needs somewhere to write the index, but nothing here reads it afterwards.
    int faceIndex = -1;
    pattern.GetPatternedFaces(face, faceIndex, faces, /*includeMissing=*/false);
  }
  return faces;
}

// Goes up one level only and drops parents that are not patterns. The result is never empty: a
// pattern with two parent patterns gives those two and not itself, while one with none stands for
// itself. The pattern must not be null.
std::vector<Pattern*> ParentsOrSelf(Pattern* pattern) {
  std::vector<Pattern*> parents;
  for (StructureObject* parent : pattern->GetStructureObjectParents()) {
    if (auto* parentPattern = dynamic_cast<Pattern*>(parent)) parents.push_back(parentPattern);
  }
  return parents.empty() ? std::vector{pattern} : parents;
}

// The patterns whose occurrences the pending operation adds or removes, and those it spaces anew.
struct EditedPatterns {
  std::vector<Pattern*> shape;
  std::vector<Pattern*> spacing;
};

// For any other operation, or when no pattern is being edited, both lists come back empty and
// every pattern then counts as unedited.
EditedPatterns FindEditedPatterns(const Interaction& session) {
  const OperationType type = session.GetOperationType();
  if (type != OperationTypeEditFacePattern &&
      type != OperationTypeDragRectangularFacePatternXSpacing &&
      type != OperationTypeDragRectangularFacePatternYSpacing) {
    return {};
  }
  bool hasActions = false;
  Pattern* pattern = session.GetOperationsManager()->GetEditedPattern(&hasActions);
  if (!pattern) return {};
  EditedPatterns edited;
  // The two tests are independent, so the same patterns can stand in both lists.
  if (hasActions) edited.shape = ParentsOrSelf(pattern);
  // Occurrences that are each rigid can still shift against one another unless the pattern is
  // rigid as a whole, so only then is the spacing taken as edited.
  if (pattern->GetRigidOccurrences() && !pattern->IsRigidAsAWhole()) {
    edited.spacing = ParentsOrSelf(pattern);
  }
  return edited;
}

// The patterns below it must allow it too, and none of them may have a second parent.
bool CanBeSolvedSparsely(Pattern* pattern, const EditedPatterns& edited) {
  // An edited child that has parent patterns is listed through those parents and not by itself, so
  // the lookup has to be repeated at each level of the walk.
  const bool shapeIsEdited = std::ranges::count(edited.shape, pattern) > 0;
  const bool spacingIsEdited = std::ranges::count(edited.spacing, pattern) > 0;
  // The first argument is inverted: it says that the shape is not edited. Asking before going down
  // lets one unsupported pattern end the walk.
  if (!pattern->IsSupportedForSparseSolving(!shapeIsEdited, spacingIsEdited)) return false;
  const std::vector<Pattern*> children = pattern->GetChildPatterns();
  if (children.empty()) return pattern->GetStructureObjectParents().size() < 2;
  return std::ranges::all_of(children,
                             [&](Pattern* child) { return CanBeSolvedSparsely(child, edited); });
}

bool HoldsMember(const Interaction::RigidObjectGroups& groups, const Object* object) {
  return std::ranges::any_of(groups, [object](const std::vector<Object*>& group) {
    return std::ranges::count(group, object) > 0;
  });
}

}  // namespace

// ---- Patterns ----

int Interaction::FindPatternsContainingEntity(Tag entity, std::vector<Pattern*>& patterns) const {
  // Cleared before the early return, so a caller never sees patterns left from an earlier call and
  // the count matches the list.
  patterns.clear();
  const Reference* reference = GetPatterns().empty() ? nullptr : FindInReferenceMap(entity);
  if (!reference) return 0;
  reference->GetFilteredFacePatterns(patterns);
  const EntityClass entityClass = state_->utils.GetEntityClass(entity);
  // A line or a circle may be used by a pattern to give its direction without being a member that
  // is repeated, and such patterns are taken out again.
  if (entityClass == EntityClass::kLine || entityClass == EntityClass::kCircle) {
    std::erase_if(patterns,
                  [=](Pattern* pattern) { return pattern->IsDirectionReferenceEntity(entity); });
  }
  return static_cast<int>(patterns.size());
}

// The faces need not fill the occurrence. With members 4, 7 and 9, the faces 4 and 9 pass, while 4
// and 5 fail. An empty list of faces passes too.
bool Interaction::AreFacesInOccurrence(Pattern* pattern, int occurrence,
                                       const std::vector<Tag>& faces) const {
  std::vector<Reference*> references;
  pattern->GetFilteredFacesFromOccurrence(occurrence, references);
  std::set<Tag> members;
  for (const Reference* reference : references) {
    if (reference) members.insert(reference->GetEntityTag());
  }
  return std::ranges::all_of(faces, [&members](Tag face) { return members.contains(face); });
}

// Candidates come from the first face alone, because a pattern that does not use it cannot hold
// them all. The first rectangular or circular pattern that fits wins, and on failure neither
// output is written.
bool Interaction::AreFacesInPatternOccurrence(const std::vector<Tag>& faces, Pattern** pattern,
                                              int& occurrence) const {
  const Reference* first = faces.empty() ? nullptr : FindInReferenceMap(faces.front());
  if (!first) return false;
  for (Pattern* user : first->GetUsers<Pattern>()) {
    int index = 0;
    if (!IsRegular(*user) || !user->GetOccurrenceIndex(faces.front(), index)) continue;
    if (!AreFacesInOccurrence(user, index, faces)) continue;
    if (pattern) *pattern = user;
    if (index != 0) occurrence = index;
    return true;
  }
  return false;
}

bool Interaction::AreFacesInRigidPatternOccurrence(const std::vector<Tag>& faces) const {
  if (faces.empty()) return false;
  std::vector<Pattern*> patterns;
  FindPatternsContainingEntity(faces.front(), patterns);
  return std::ranges::any_of(patterns, [&faces](const Pattern* pattern) {
    if (!pattern->GetRigidOccurrences()) return false;
    // The first face sets the occurrence that all the others must match, within one and the same
    // pattern.
    const int occurrence = OccurrenceOf(*pattern, faces.front());
    return std::ranges::all_of(
        faces, [&](Tag face) { return OccurrenceOf(*pattern, face) == occurrence; });
  });
}

// The toolkit is asked first, with the body parameters of the first face, and the patterns are
// searched only if it says no. The empty list must be turned away early because front() needs an
// element.
bool Interaction::AreFacesRigid(const std::vector<Tag>& faces) {
  if (faces.empty()) return false;
  return ToolkitTopolsShareRigidFeat(GetVersion(), faces,
                                     GetFeatureMultipleBodyParameters(faces.front())) ||
         AreFacesInRigidPatternOccurrence(faces);
}

// Appends without clearing or removing duplicates. A face reached through both a pattern and a
// rigid relation is listed twice, and the given face can be among the results.
void Interaction::FaceFindPatternAndRigidRelationFaces(Tag face, std::vector<Tag>& faces) {
  for (const Reference* reference : state_->undo.references.InEveryInstance(face)) {
    for (const Pattern* pattern : reference->GetUsers<Pattern>()) {
      for (const Reference* tied : FacesTiedTo(*pattern, face))
        faces.push_back(tied->GetEntityTag());
    }
    for (const Relation* relation : reference->GetUsers<Relation>()) {
      if (relation->GetType() != RelationTypeRigid) continue;
      for (const ReferenceBase* member : relation->GetReferences()) {
        // A rigid relation can also hold members that are not faces, and these are passed over.
        if (state_->utils.IsFace(member->GetEntityTag())) faces.push_back(member->GetEntityTag());
      }
    }
  }
}

void Interaction::GetRectangularPatternFacesOutsideFindOccurrences(
    std::vector<Reference*>& references) const {
  references.clear();
  for (const Pattern* pattern : GetPatterns()) {
    if (pattern->GetObjectType() != ObjectTypeRectangularPattern) continue;
    std::vector<Reference*> faces;
    pattern->GetFilteredFacesOfOtherOccurrences(faces);
    references.insert(references.end(), faces.begin(), faces.end());
  }
}

// No pattern means nothing stands in the way, hence true. The edited patterns are worked out once
// and shared by the whole walk.
bool Interaction::IsStructureSupportedForSparseSolving(Pattern* pattern) {
  if (!pattern) return true;
  const EditedPatterns edited = FindEditedPatterns(*this);
  return std::ranges::all_of(ParentsOrSelf(pattern),
                             [&](Pattern* each) { return CanBeSolvedSparsely(each, edited); });
}

// ---- Rigid object groups ----

void Interaction::SetRigidObjectGroups(StructureObject& structure,
                                       const RigidObjectGroups& groups) {
  // An empty list is ignored and leaves an earlier entry in place. A list that is not empty
  // replaces the earlier one whole.
  if (!groups.empty()) state_->Modify().rigidGroups.insert_or_assign(&structure, groups);
}

void Interaction::RemoveRigidObjectGroups(Object* object) {
  // An object may be in the groups of several structures, and none may go on naming it.
  std::vector<StructureObject*> affected;
  // The structures are collected first because erasing entries inside this loop would disturb the
  // iteration.
  for (const auto& [structure, groups] : state_->undo.rigidGroups) {
    // One match is enough to drop all the groups of that structure, not just the group that names
    // the object.
    if (structure == object || (object && HoldsMember(groups, object)))
      affected.push_back(structure);
  }
  for (StructureObject* structure : affected) state_->Modify().rigidGroups.erase(structure);
}

void Interaction::GetRigidObjectGroups(StructureObject* structure,
                                       RigidObjectGroups& groups) const {
  const RigidObjectGroups* found = state_->undo.rigidGroups.Find(structure);
  groups = found ? *found : RigidObjectGroups();
}

void Interaction::GetRigidObjectGroups(Object* object, RigidObjectGroups& groups) const {
  groups.clear();
  // With no groups stored there is nothing to find, so the structure analysis is spared.
  if (!object || state_->undo.rigidGroups.empty()) return;
  const StaticStructureAnalyser analyser(*object, StructureAnalysisType::kPersistent,
                                         *GetInteraction());
  // Groups are found only if they were set for this same top-level structure.
  GetRigidObjectGroups(analyser.GetTopLevelParentOfStructureWithLowestID(), groups);
}

std::vector<StructureObject*> Interaction::GetStructuresWithRigidObjectGroups() const {
  std::vector<StructureObject*> structures;
  for (const auto& [structure, groups] : state_->undo.rigidGroups) structures.push_back(structure);
  return structures;
}

}  // namespace ZELMOUNIT017
