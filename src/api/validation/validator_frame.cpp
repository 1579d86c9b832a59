/*
 * Finds the interaction for an input check and hands the check's failure code back through the
 * caller's result reference. The constructor looks the interaction up by the interface's tag and
 * settles the starting result; Check and Take then write failure codes alone, and a false answer
 * tells the caller to return. A caller tests the frame before using Utils, OwnVersion or
 * FindObject, which follow the interaction pointer without a test. The free functions at the end
 * answer the caller and leave the result to it.
 */
#include "api/validation/validator_frame.h"

#include "foundation/assertion_dialog.h"
#include "foundation/tag_manager.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "model/references/reference_base.h"
#include "session/interaction.h"
#include "zelmo/interface_manager.h"

namespace ZELMOUNIT017 {

ValidatorFrame::ValidatorFrame(const Interface& interface, ResultType& result, ResultStart start,
                               std::source_location where)
    : interface_(interface),
      result_(result),
      interaction_(TagManager::FindInteractionFromTag(interface.GetTag())),
      sourceFile_(where.file_name()) {
  // A missing interaction is written as a failure under both start modes. With kKeep and an
  // interaction found, result_ keeps whatever the caller put there.
  if (!interaction_) {
    result_ = ResultTypeBadInput;
  } else if (start == ResultStart::kWriteOk) {
    result_ = ResultTypeOk;
  }
}

ValidatorFrame::~ValidatorFrame() { AssertionDialogNotes::NoteOnce(sourceFile_); }

const SLBUtils& ValidatorFrame::Utils() const { return interaction_->GetSLBUtils(); }

int ValidatorFrame::OwnVersion() const { return interaction_->GetInterfaceVersion(); }

bool ValidatorFrame::Check(bool holds, ResultType failure) {
  if (!holds) result_ = failure;
  return holds;
}

bool ValidatorFrame::Take(ResultType answer) {
  // A good answer writes nothing, so it cannot clear a failure already recorded.
  if (answer != ResultTypeOk) result_ = answer;
  return answer == ResultTypeOk;
}

TaggedEntity* ValidatorFrame::FindObject(Tag tag) const {
  return tag == kNullTag ? nullptr : interaction_->FindTaggedEntityFromTag(tag);
}

TaggedEntity* ValidatorFrame::FindObject(Tag tag, ObjectType type) const {
  TaggedEntity* object = FindObject(tag);
  return object && object->GetObjectType() == type ? object : nullptr;
}

bool IsUsableBareBody(Interaction& interaction, const ZELMOBody& body) {
  return interaction.GetParentBody(body) == body && interaction.IsBareBody(body) &&
         !interaction.GetPart(body) && !interaction.GetProfile(body) &&
         !interaction.GetSketch(body);
}

bool IsInClosedUnitInterval(double value) {
  return (IsLinearZero(value) || value > 0.0) && (IsLinearEqual(value, 1.0) || value < 1.0);
}

Tag EntityOfObject(const TaggedEntity* object) {
  // The cast gives null for a null object as well as for one of another type, so both answer the
  // null tag.
  const auto* reference = dynamic_cast<const ReferenceBase*>(object);
  return reference ? reference->GetEntityTag() : kNullTag;
}

ResultType CheckPartitionsUsage(const ValidatorFrame& frame, const std::vector<Tag>& entities) {
  std::set<Tag> checked;
  for (Tag entity : entities) {
    const Tag partition = frame.Utils().EntityGetPartition(entity);
    if (partition == kNullTag) return ResultTypeFailure;
    // Entities in partitions P, Q, P lead to two usage queries, since the second P is already in
    // the set. An empty entity list passes.
    if (!checked.insert(partition).second) continue;
    const ResultType usage =
        ZELMO::InterfaceManager::CheckPartitionForInteractionUsage(frame.InterfaceTag(), partition);
    if (usage != ResultTypeOk) return usage;
  }
  return ResultTypeOk;
}

}  // namespace ZELMOUNIT017
