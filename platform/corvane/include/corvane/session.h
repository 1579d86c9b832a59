#pragma once

// The session, which holds every entity, and its settings. Outside a session every call other than
// the memory calls, SLB_SESSION_start, SLB_SESSION_ask_kernel_version and SLB_CLASS_is_subclass
// answers SLB_ERROR_no_session_c.

#include "corvane/types.h"

struct SLB_SESSION_start_o_s {
  bool rollback = true;  // Whether partition marks can be made.
};

// Starts with one empty partition, the default one, as the current partition.
SLB_error SLB_SESSION_start(const SLB_SESSION_start_o_s& options = {});

// Deletes every entity. The next session goes on counting tags where this one stopped.
SLB_error SLB_SESSION_stop();

// Switching rollback off deletes every mark.
SLB_error SLB_SESSION_set_rollback(bool on);
SLB_error SLB_SESSION_is_rollback_on(bool* on);

struct SLB_SESSION_version_s {
  int major_revision = 0;
  int minor_revision = 0;
  int build_number = 0;
};

SLB_error SLB_SESSION_ask_kernel_version(SLB_SESSION_version_s* version);

// Every entity made later has a higher tag.
SLB_error SLB_SESSION_ask_tag_highest(SLB_tag* tag);

// The bodies of all partitions, in tag order.
SLB_error SLB_SESSION_ask_parts(int* count, SLB_tag** parts);

// The partition that receives new entities and copies.
SLB_error SLB_SESSION_ask_curr_partition(SLB_tag* partition);

// --- Settings ---
// They are stored for the application, and none of them changes how the kernel computes.

SLB_error SLB_SESSION_ask_precision(double* precision);
SLB_error SLB_SESSION_set_precision(double precision);
SLB_error SLB_SESSION_ask_angle_precision(double* precision);
SLB_error SLB_SESSION_set_angle_precision(double precision);

SLB_error SLB_SESSION_ask_general_topology(bool* on);
SLB_error SLB_SESSION_set_general_topology(bool on);
SLB_error SLB_SESSION_ask_check_arguments(bool* on);
SLB_error SLB_SESSION_set_check_arguments(bool on);
SLB_error SLB_SESSION_ask_swept_spun_surfs(bool* on);
SLB_error SLB_SESSION_set_swept_spun_surfs(bool on);
SLB_error SLB_SESSION_ask_check_self_int(bool* on);
SLB_error SLB_SESSION_set_check_self_int(bool on);

enum SLB_thread_format : int {
  SLB_thread_disabled_c = 21010,
  SLB_thread_per_processor_c = 21011,
  SLB_thread_absolute_c = 21012,
};

struct SLB_SESSION_smp_s {
  SLB_thread_format thread_format = SLB_thread_per_processor_c;
  int thread_count = 1;
  bool on_single_processor = false;
};

SLB_error SLB_SESSION_ask_smp(SLB_SESSION_smp_s* settings);
SLB_error SLB_SESSION_set_smp(const SLB_SESSION_smp_s& settings);

// Any token in this range names a software option, whose value is 0 until it is set.
inline constexpr int SLB_SESSION_first_option_c = 4201;
inline constexpr int SLB_SESSION_last_option_c = 5300;

SLB_error SLB_SESSION_ask_software_option(int option, int* value);
SLB_error SLB_SESSION_set_software_option(int option, int value);

// --- Application items ---
// An item gives one of the application's objects a tag. It belongs to the partition that was
// current when it was made and dies with it, but is never rolled.

SLB_error SLB_APPITEM_create(void* pointer, SLB_tag* item);
SLB_error SLB_APPITEM_ask(SLB_tag item, void** pointer);
SLB_error SLB_APPITEM_is(SLB_tag tag, bool* is_item);
SLB_error SLB_APPITEM_delete(SLB_tags items);
