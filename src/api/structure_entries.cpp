// What the last solution moved, and structure objects: their members, behaviour and the groups of
// objects they hold rigid together.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "foundation/api_geometry.h"
#include "foundation/enum_names.h"
#include "foundation/tag_manager.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/structures/mirror.h"
#include "model/structures/pattern.h"
#include "model/structures/rectangular_pattern.h"
#include "model/structures/static_structure_analyser.h"
#include "solver/operations/solution_change_data.h"

namespace ZELMOUNIT017 {

using ZELMO::Double4x4;

namespace {

// Rigid groups are kept for references and mirrors.
Object* FindGroupedObject(EntryFrame& frame, Tag tag) {
  // A failed frame gives null without a lookup, and the cast gives null for a tagged entity that
  // is no Object. Both then fail the test below as bad input.
  auto* object = dynamic_cast<Object*>(frame ? frame->FindTaggedEntityFromTag(tag) : nullptr);
  const bool grouped = object && (object->GetObjectType() == ObjectTypeReference ||
                                  object->GetObjectType() == ObjectTypeMirror);
  return frame.Require(grouped, ResultTypeBadInput) ? object : nullptr;
}

// Adds to what the array already holds, so callers empty it first.
void ReportGroups(const Interaction::RigidObjectGroups& groups, Array<Array<int>>& to) {
  for (const std::vector<Object*>& group : groups) to.Add(TagsOf(group));
}

// The second half of the behaviour pair is the spacing level that StructureSetBehaviour stores,
// such as kParentSpacingLevel.
int ReferenceKindOf(const StructureObject& structure) {
  return structure.GetStructureObjectBehaviour().second;
}

// The first member of the first row that has one.
Tag FirstMember(const StructureObject& structure) {
  // Rows may be empty and members may be null, and both are skipped: for the rows {} and {null, 7}
  // the answer is 7.
  for (const StructureObject::Members& row : structure.GetOccurrences()) {
    for (const Object* member : row) {
      if (member) return member->GetTag();
    }
  }
  return kNullTag;
}

}  // namespace

bool Implementation::SolutionChangeIsTransformed(const Handle& handle, int entityOrRelation,
                                                 Double4x4& transform, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(entityOrRelation);
  if (!frame) return false;
  SolutionChangeData changes;
  // Before the first solve the record is empty.
  if (!frame.Require(frame->GetCopyOfCachedSolutionChangeData(changes) && !changes.IsEmpty(),
                     ResultTypeBadInput)) {
    return false;
  }
  TransformMatrix matrix = kIdentityMatrix;
  // The tag may name an entity or a relation. It is tried as an entity first, and only if that
  // shows no movement is it looked up as a relation.
  bool moved = changes.IsEntityTransformed(entityOrRelation, &matrix);
  if (!moved) {
    if (Relation* relation = frame->GetTagManager()->FindRelationFromTag(entityOrRelation)) {
      moved = changes.IsObjectTransformed(relation, &matrix);
    }
  }
  // transform is written only when something moved, so callers must look at the returned value
  // before using it.
  if (moved) transform = ToApiTransform(matrix);
  return moved;
}

void Implementation::StandardiseStructures(const Handle& handle, Array<int>& first,
                                           Array<int>& second, ResultType& result) {
  // Clears a failure left over from an earlier call before the frame sees result.
  // StructureSetBehaviour does the opposite and refuses to run on one.
  result = ResultTypeOk;
  EntryFrame frame(handle, result, BadInputWhenNotFound());
  if (!frame ||
      !frame.Require(!frame->ConfigureHasBeenAttempted(), ResultTypeConfigureAlreadyAttempted)) {
    return;
  }
  // All analysers are built before any of them changes the model, so structures made during
  // standardising are not analysed in the same call. The loops walk copies of the lists, so a
  // change to the interaction's own lists cannot upset them.
  std::vector<StaticStructureAnalyser> analysers;
  for (Mirror* mirror : std::vector<Mirror*>(frame->GetMirrors())) {
    analysers.emplace_back(*mirror, StructureAnalysisType::kPersistent, *frame.Get());
  }
  for (Pattern* pattern : std::vector<Pattern*>(frame->GetPatterns())) {
    analysers.emplace_back(*pattern, StructureAnalysisType::kPersistent, *frame.Get());
  }
  // All or nothing: one failure takes every structure back.
  const Tag mark = frame->CreateMark();
  std::vector<StructureObject*> standardised;
  std::vector<StructureObject*> created;
  for (StaticStructureAnalyser& analyser : analysers) {
    std::vector<StructureObject*> changed;
    std::vector<StructureObject*> made;
    // If the third of five analysers fails, the work of the first two is rolled back, the last two
    // do not run, and the caller's arrays stay untouched.
    if (!analyser.StandardiseStructure(changed, made)) {
      // The roll must come before the delete, because the mark has to exist to be rolled to.
      frame->RollToMark(mark);
      frame->DeleteMark(mark);
      result = ResultTypeFailure;
      return;
    }
    standardised.insert(standardised.end(), changed.begin(), changed.end());
    created.insert(created.end(), made.begin(), made.end());
  }
  // On success the mark is removed as well, without rolling, so the changes stay and no mark is
  // left behind.
  frame->DeleteMark(mark);
  first = TagsOf(standardised);
  second = TagsOf(created);
}

void Implementation::StructureGetRigidObjectGroups(const Handle& handle, int object,
                                                   Array<Array<int>>& groups, ResultType& result) {
  result = ResultTypeOk;
  EntryFrame frame(handle, result, BadInputWhenNotFound());
  Object* found = FindGroupedObject(frame, object);
  if (!found) return;
  // Emptied only after the lookup succeeds: a bad tag leaves the caller's array as it was, while
  // an object without groups gives an empty one.
  groups.RemoveAll();
  Interaction::RigidObjectGroups held;
  frame->GetRigidObjectGroups(found, held);
  ReportGroups(held, groups);
}

void Implementation::StructureGetImpliedRigidObjectGroups(const Handle& handle, int object,
                                                          Array<Array<int>>& groups,
                                                          ResultType& result) {
  result = ResultTypeOk;
  EntryFrame frame(handle, result, BadInputWhenNotFound());
  Object* found = FindGroupedObject(frame, object);
  if (!found) return;
  groups.RemoveAll();
  Interaction::RigidObjectGroups held;
  frame->GetRigidObjectGroups(found, held);
  // Implied groups are worked out from the held ones, so without any there is nothing to analyse,
  // and the call ends with an empty array and no error.
  if (held.empty()) return;
  const StaticStructureAnalyser analyser(*found, StructureAnalysisType::kAll, *frame.Get());
  Interaction::RigidObjectGroups implied;
  // If the analyser cannot work the groups out, the result is ResultTypeNotSupported and the array
  // stays empty, not filled with the held groups.
  if (frame.Require(analyser.GetImpliedRigidObjectGroups(held, implied, true),
                    ResultTypeNotSupported)) {
    ReportGroups(implied, groups);
  }
}

void Implementation::StructureSetRigidObjectGroups(const Handle& handle,
                                                   const Array<Array<int>>& groups,
                                                   ResultType& result) {
  EntryFrame frame(handle, result, BadInputWhenNotFound());
  if (!frame) return;
  // The first group's first object names the structure, so it must be there; every tag names an
  // object of the interaction.
  if (!frame.Require(!groups.IsEmpty() && !groups[0].IsEmpty(), ResultTypeBadInput)) return;
  // Every tag of every group is resolved before anything is stored, so one bad tag in the last
  // group leaves the interaction's groups unchanged.
  Interaction::RigidObjectGroups given;
  for (const Array<int>& group : groups) {
    std::vector<Object*>& objects = given.emplace_back();
    if (!frame.FindAll(group, objects, ResultTypeBadInput)) return;
  }
  // Taking the front of the front is valid only because an empty list and an empty first group
  // were refused above.
  const StaticStructureAnalyser analyser(*given.front().front(), StructureAnalysisType::kAll,
                                         *frame.Get());
  // The groups are stored on the parent that the analyser finds, not on the object named first,
  // which may be only a member of the structure.
  if (StructureObject* parent = analyser.GetTopLevelParentOfStructureWithLowestID()) {
    frame->SetRigidObjectGroups(*parent, given);
  }
}

void Implementation::StructureGetMemberObjects(const Handle& handle, int structure,
                                               Array<int>& members, ResultType& result) {
  EntryFrame frame(handle, result, BadInputWhenNotFound());
  const auto* found = frame.Find<StructureObject>(structure, ResultTypeBadInput);
  if (!found) return;
  std::vector<Object*> objects;
  found->GetAllObjects(objects, false);
  members = TagsOf(objects);
}

void Implementation::StructureGetMemberTable(const Handle& handle, int structure,
                                             Array<int>& members, ResultType& result) {
  EntryFrame frame(handle, result, BadInputWhenNotFound());
  const auto* found = frame.Find<StructureObject>(structure, ResultTypeBadInput);
  if (!found) return;
  // The table is returned flat, so empty rows are filled with null tags up to the longest row.
  // Rows {5, 6}, {} and {7, 8} give 5, 6, null, null, 7, 8. Only empty rows are filled; a shorter
  // row that has members is copied as it is.
  std::size_t longest = 0;
  for (const StructureObject::Members& row : found->GetOccurrences()) {
    longest = std::max(longest, row.size());
  }
  members.RemoveAll();
  for (const StructureObject::Members& row : found->GetOccurrences()) {
    // An empty row keeps its place in the table.
    if (row.empty()) {
      for (std::size_t i = 0; i < longest; ++i) members.Add(kNullTag);
    }
    for (const Object* member : row) members.Add(TagOf(member));
  }
}

StructureObjectBehaviourType Implementation::StructureGetBehaviour(const Handle& handle,
                                                                   int structure, int& leader,
                                                                   ResultType& result) {
  // Set before the frame so that every early return hands back a null leader.
  leader = kNullTag;
  EntryFrame frame(handle, result, BadInputWhenNotFound());
  const auto* found = frame.Find<StructureObject>(structure, ResultTypeBadInput);
  if (!found) return StructureObjectBehaviourTypeAllRigid;
  const StructureObjectBehaviourType behaviour = found->GetStructureObjectBehaviour().first;
  // What the members are decides how the leader is reported. A structure of references leads
  // itself, whatever its behaviour.
  switch (found->GetMemberObjectType()) {
    case MemberObjectType::kReferenceMember:
      leader = found->GetTag();
      return behaviour;
    case MemberObjectType::kStructureObjectMember:
      // A structure of structures has a leader only when its spacing changes: itself at the parent
      // level, otherwise its first member. With any other behaviour the leader stays null.
      if (behaviour == StructureObjectBehaviourTypeChangeSpacing) {
        leader =
            ReferenceKindOf(*found) == kParentSpacingLevel ? found->GetTag() : FirstMember(*found);
      }
      return behaviour;
    case MemberObjectType::kMirrorSideMember:
      result = ResultTypeNotSupported;
      return StructureObjectBehaviourTypeAllRigid;
  }
  // Reached only when the member type is none of the cases above, since each of them returns.
  result = ResultTypeBadInput;
  return StructureObjectBehaviourTypeAllRigid;
}

void Implementation::StructureSetBehaviour(const Handle& handle, int structure, int leader,
                                           StructureObjectBehaviourType behaviour,
                                           ResultType& result) {
  // Works only on a clean result.
  const bool alreadyFailed = result != ResultTypeOk;
  EntryFrame frame(handle, result, BadInputWhenNotFound());
  // The flag is taken before the frame is built because the frame is given result and could change
  // it, which would hide the earlier failure.
  if (alreadyFailed) return;
  auto* found = frame.Find<StructureObject>(structure, ResultTypeBadInput);
  // A behaviour of no name would be stored, and the structure's behaviour no longer read.
  if (!found || !frame.Require(IsNamedValue(behaviour), ResultTypeBadInput)) return;
  const bool changesSpacing = behaviour == StructureObjectBehaviourTypeChangeSpacing;
  // Both a null leader and the structure's own tag mean that it leads itself.
  const bool leadsItself = leader == kNullTag || leader == found->GetTag();
  int level = kNoSpacingLevel;
  // For structure 12 with changing spacing, leader null or 12 gives the parent level and leader 30
  // gives the child level. The tag 30 itself is not stored, so StructureGetBehaviour reports the
  // first member instead. With other behaviours the leader has no effect.
  if (changesSpacing) level = leadsItself ? kParentSpacingLevel : kChildSpacingLevel;
  found->SetStructureObjectBehaviourType(behaviour, level);
  // A lone rectangular pattern holds the spacing behaviour itself as well.
  auto* rectangular = dynamic_cast<RectangularPattern*>(found);
  // Applies only when the members are references; a rectangular pattern of structures keeps just
  // the level set above. Every behaviour other than changing spacing sets the pattern back to
  // fixed, so the two records stay in step.
  if (rectangular && found->GetMemberObjectType() == MemberObjectType::kReferenceMember) {
    rectangular->SetSpacingBehaviour(changesSpacing ? FacePatternSpacingBehaviourTypeChange
                                                    : FacePatternSpacingBehaviourTypeFixed);
  }
}

}  // namespace ZELMOUNIT017
