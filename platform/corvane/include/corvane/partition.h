#pragma once

// Partitions and their marks.
//
// A partition holds bodies and free geometry, with their groups and attributes, and is rolled on
// its own. Its marks form a tree: a new mark is a child of the current one, never invalidates
// another, and any mark can be gone to or deleted at any time. Marks and gotos cost in proportion
// to what changed, not to the size of the model.
//
// Attribute definitions, transforms, reports and application items are never rolled.

#include "corvane/types.h"

SLB_error SLB_PARTITION_create_empty(SLB_tag* partition);

struct SLB_PARTITION_delete_o_s {
  bool delete_contents = true;  // Otherwise a partition with bodies or geometry is refused.
};

// Deletes the partition with its marks and application items. If it was current, the default
// partition becomes current; that one cannot be deleted.
SLB_error SLB_PARTITION_delete(SLB_tag partition, const SLB_PARTITION_delete_o_s& options = {});

SLB_error SLB_PARTITION_set_current(SLB_tag partition);

// Both in tag order. The geometry is the free geometry: neither attached nor listed in a part.
SLB_error SLB_PARTITION_ask_bodies(SLB_tag partition, int* count, SLB_tag** bodies);
SLB_error SLB_PARTITION_ask_geoms(SLB_tag partition, int* count, SLB_tag** geoms);

// The mark last made or gone to (null when there is none), and whether nothing has changed since.
// An entity that was made and deleted again is no change.
SLB_error SLB_PARTITION_ask_pmark(SLB_tag partition, SLB_tag* pmark, bool* at_pmark);

// Which changes to report. Each list takes the given classes and their subclasses; an empty list
// takes every class.
struct SLB_PMARK_changes_o_s {
  std::span<const SLB_class> new_classes;
  std::span<const SLB_class> modified_classes;
  std::span<const SLB_class> deleted_classes;
};

// The net difference between two states, each list in tag order. Topology counts as modified when
// its geometry was changed in place, but not when only its attributes or groups changed.
struct SLB_PMARK_changes_r_s {
  SLB_ENTITY_array_s created;
  SLB_ENTITY_array_s modified;
  SLB_ENTITY_array_s deleted;
};

SLB_error SLB_PMARK_changes_r_f(SLB_PMARK_changes_r_s* changes);

SLB_error SLB_PARTITION_make_pmark(SLB_tag partition, SLB_tag* pmark);

// Also reports what changed since the partition's current mark.
SLB_error SLB_PARTITION_make_pmark_2(SLB_tag partition, const SLB_PMARK_changes_o_s& options,
                                     SLB_tag* pmark, SLB_PMARK_changes_r_s* changes);

// Returns the mark's partition to the state it had at the mark, tags included, and reports what
// that did. Changes made since the current mark are lost. No attribute callback is called.
SLB_error SLB_PMARK_goto_2(SLB_tag pmark, const SLB_PMARK_changes_o_s& options = {},
                           SLB_PMARK_changes_r_s* changes = nullptr);

// What a goto would report, without going: `created` holds what it would bring back to life.
SLB_error SLB_PMARK_ask_entities(SLB_tag pmark, const SLB_PMARK_changes_o_s& options,
                                 SLB_PMARK_changes_r_s* changes);

// Deletes marks without changing the model or any other mark's state. When the current mark goes,
// its parent becomes current and its changes count as made since then. Tags that are not live
// marks are passed over and handed back.
SLB_error SLB_PMARK_delete(SLB_tags pmarks, int* refused_count = nullptr,
                           SLB_tag** refused = nullptr);

SLB_error SLB_PMARK_is(SLB_tag tag, bool* is_pmark);
