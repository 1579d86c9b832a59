#pragma once

// Groups: ordered lists of the entities of one part, each member with an integer label.
//
// A group follows its members. A deleted member leaves it, the pieces of a split member join it
// under the same label, and the survivor of a merge takes the place of the other. An empty group
// lives on. When members move to another body the group moves with them; when they end up in two
// bodies it is cloned, attributes included. Deleting a group does not harm its members.

#include "corvane/types.h"

// The members must be the part itself, or topology, geometry or groups in it, and of
// `member_class` or a subclass. Their labels start at 0.
SLB_error SLB_GROUP_create_from_entities(SLB_tag part, SLB_class member_class, SLB_tags entities,
                                         SLB_tag* group);

// SLB_GROUP_set_entity_label gives `label` to no more than `limit` members.
struct SLB_GROUP_label_limit_s {
  int label = 0;
  int limit = 0;

  bool operator==(const SLB_GROUP_label_limit_s&) const = default;
};

struct SLB_GROUP_create_o_s {
  std::span<const SLB_GROUP_label_limit_s> label_limits;  // Other labels have no limit.
};

SLB_error SLB_GROUP_create_from_entities_2(SLB_tag part, SLB_class member_class, SLB_tags entities,
                                           const SLB_GROUP_create_o_s& options, SLB_tag* group);

// Adding refuses an entity that is a member already; merging passes over it.
SLB_error SLB_GROUP_add_entities(SLB_tag group, SLB_tags entities);
SLB_error SLB_GROUP_merge_entities(SLB_tag group, SLB_tags entities, int* added_count);

// Passes over entities that are not members.
SLB_error SLB_GROUP_remove_entities(SLB_tag group, SLB_tags entities, int* removed_count);

// In the order in which they joined.
SLB_error SLB_GROUP_ask_entities(SLB_tag group, int* count, SLB_tag** entities);

SLB_error SLB_GROUP_ask_entity_label(SLB_tag group, SLB_tag entity, int* label);
SLB_error SLB_GROUP_set_entity_label(SLB_tag group, SLB_tag entity, int label);
SLB_error SLB_GROUP_ask_part(SLB_tag group, SLB_tag* part);

// Both in identifier order.
SLB_error SLB_ENTITY_ask_owning_groups(SLB_tag entity, int* count, SLB_tag** groups);
SLB_error SLB_PART_ask_groups(SLB_tag part, int* count, SLB_tag** groups);
