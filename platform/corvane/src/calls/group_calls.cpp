/*
 * Creates groups of entities, changes their members and labels, and answers questions about them.
 * Membership changes work on a copied list that is handed back whole to the editor, while labels
 * and their limits are changed directly in the stored group record. Changes run inside Edit and
 * questions inside Enquiry.
 */
#include <algorithm>

#include "corvane/call.h"
#include "corvane/group.h"
#include "store/store.h"
#include "store/unique_tags.h"

using namespace corvane;

namespace {

Tags EntitiesOf(Tag group) {
  Tags entities;
  for (const GroupMember& member : GroupMembers(group)) entities.push_back(member.entity);
  return entities;
}

// The list is taken by value, so the group's own members stay untouched and keep their labels in
// the copy. Repeated entities are not filtered out here.
std::vector<GroupMember> Appended(std::vector<GroupMember> members, SLB_tags entities) {
  for (Tag entity : entities) members.push_back({.entity = entity});
  return members;
}

// Returns a reference into the given list, which must outlive its use. Deducing the list type lets
// one function serve both reading and changing a label.
template <typename Members>
auto& MemberFor(Members& members, Tag entity) {
  const auto found = std::ranges::find(members, entity, &GroupMember::entity);
  Require(found != members.end(), SLB_ERROR_not_found_c);
  return *found;
}

}  // namespace

SLB_error SLB_GROUP_create_from_entities(SLB_tag part, SLB_class member_class, SLB_tags entities,
                                         SLB_tag* group) {
  // Empty options mean a group without label limits.
  return SLB_GROUP_create_from_entities_2(part, member_class, entities, {}, group);
}

SLB_error SLB_GROUP_create_from_entities_2(SLB_tag part, SLB_class member_class, SLB_tags entities,
                                           const SLB_GROUP_create_o_s& options, SLB_tag* group) {
  return Edit([&](Editor& editor) {
    const Tag made = editor.MakeGroup(part, Appended({}, entities), member_class);
    // The limits live in the record, so the group has to be made first.
    TheStore().Update<GroupRecord>(made, [&](GroupRecord& record) {
      record.labelLimits.assign(options.label_limits.begin(), options.label_limits.end());
    });
    Answer(group, made);
  });
}

SLB_error SLB_GROUP_add_entities(SLB_tag group, SLB_tags entities) {
  return Edit([&](Editor& editor) {
    editor.SetGroupMembers(group, Appended(GroupMembers(group), entities));
  });
}

SLB_error SLB_GROUP_merge_entities(SLB_tag group, SLB_tags entities, int* added_count) {
  return Edit([&](Editor& editor) {
    UniqueTags all;
    // Starting from the current members makes Add return true just for newcomers, and once per
    // entity. Merging b, c, c into a group of a, b adds c and reports 1.
    all.Add(EntitiesOf(group));
    Tags added;
    for (Tag entity : entities) {
      RequireClass(entity, SLB_CLASS_entity);
      if (all.Add(entity)) added.push_back(entity);
    }
    editor.SetGroupMembers(group, Appended(GroupMembers(group), added));
    Answer(added_count, static_cast<int>(added.size()));
  });
}

SLB_error SLB_GROUP_remove_entities(SLB_tag group, SLB_tags entities, int* removed_count) {
  return Edit([&](Editor& editor) {
    UniqueTags leaving;
    leaving.Add(entities);
    std::vector<GroupMember> members = GroupMembers(group);
    // Entities that are not members are ignored. Removing b, b, x from a, b, c takes out b and
    // reports 1.
    const auto removed = std::erase_if(
        members, [&](const GroupMember& member) { return leaving.Contains(member.entity); });
    editor.SetGroupMembers(group, std::move(members));
    Answer(removed_count, static_cast<int>(removed));
  });
}

SLB_error SLB_GROUP_ask_entities(SLB_tag group, int* count, SLB_tag** entities) {
  return Enquiry([&] { HandOut(EntitiesOf(group), count, entities); });
}

SLB_error SLB_GROUP_ask_entity_label(SLB_tag group, SLB_tag entity, int* label) {
  return Enquiry([&] { Answer(label, MemberFor(GroupMembers(group), entity).label); });
}

SLB_error SLB_GROUP_set_entity_label(SLB_tag group, SLB_tag entity, int label) {
  return Edit([&](Editor&) {
    TheStore().Update<GroupRecord>(group, [&](GroupRecord& record) {
      // The label is set before counting, so the count includes this member. With a limit of 2,
      // the third member to take the label makes the count 3 and is refused, while giving a member
      // the label it already has leaves the count as it was.
      MemberFor(record.members, entity).label = label;
      for (const SLB_GROUP_label_limit_s& limit : record.labelLimits) {
        Require(limit.label != label ||
                    std::ranges::count(record.members, label, &GroupMember::label) <= limit.limit,
                SLB_ERROR_in_use_c);
      }
    });
  });
}

SLB_error SLB_GROUP_ask_part(SLB_tag group, SLB_tag* part) {
  return Enquiry([&] {
    RequireClass(group, SLB_CLASS_group);
    Answer(part, BodyOf(group));
  });
}

SLB_error SLB_ENTITY_ask_owning_groups(SLB_tag entity, int* count, SLB_tag** groups) {
  return Enquiry([&] { HandOut(GroupsOf(entity), count, groups); });
}

SLB_error SLB_PART_ask_groups(SLB_tag part, int* count, SLB_tag** groups) {
  return Enquiry([&] { HandOut(MembersOf(part, SLB_CLASS_group), count, groups); });
}
