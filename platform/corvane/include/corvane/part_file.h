#pragma once

// Writing parts to files or memory, and reading them back.
//
// A part keeps its identifiers, groups and attributes, and every number to the last bit. Attribute
// definitions travel by name and are made when the session lacks them. Input is checked as it is
// read: truncated or corrupt data gives an error and leaves the session as it was.

#include "corvane/memory.h"
#include "corvane/types.h"

enum SLB_part_format : int {
  SLB_part_format_text_c = 18220,
  SLB_part_format_binary_c = 18225,
};

struct SLB_PART_transmit_o_s {
  SLB_part_format format = SLB_part_format_text_c;
};

struct SLB_PART_receive_o_s {
  SLB_part_format format = SLB_part_format_text_c;  // Data in the other format is refused.
};

// The file name is used as it stands. No parts at all make a valid file too.
SLB_error SLB_PART_transmit(SLB_tags parts, const char* file_name,
                            const SLB_PART_transmit_o_s& options);

// Fills `block`, for the caller to release with SLB_MEMORY_block_f.
SLB_error SLB_PART_transmit_b(SLB_tags parts, const SLB_PART_transmit_o_s& options,
                              SLB_MEMORY_block_s* block);

// The parts arrive in the current partition, in the order in which they were written.
SLB_error SLB_PART_receive(const char* file_name, const SLB_PART_receive_o_s& options, int* count,
                           SLB_tag** parts);
SLB_error SLB_PART_receive_b(const SLB_MEMORY_block_s& block, const SLB_PART_receive_o_s& options,
                             int* count, SLB_tag** parts);
