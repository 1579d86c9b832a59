#pragma once

// What a modelling call reports about the entities that it made, split, merged and deleted.

#include "corvane/types.h"

enum SLB_track_type : int {
  SLB_track_delete_c = 21500,   // The sources are gone.
  SLB_track_merge_c = 21501,    // The sources, the survivor among them, became the one product.
  SLB_track_create_c = 21502,   // The products are new, and derived from any sources.
  SLB_track_split_c = 21503,    // The products were split off the sources.
  SLB_track_replace_c = 21504,  // The products stand for the sources, which are gone.
  SLB_track_project_c = 24232,  // The products are the first source projected on the second.
};

// The lists point into the shared arrays of the result.
struct SLB_TOPOL_track_record_r_s {
  SLB_track_type type = SLB_track_create_c;
  int source_count = 0;
  SLB_tag* sources = nullptr;
  SLB_class* source_classes = nullptr;  // Parallel to the sources, which may be dead by now.
  int product_count = 0;
  SLB_tag* products = nullptr;
};

// Four allocations: the records, and the three arrays that they share.
struct SLB_TOPOL_track_r_s {
  int record_count = 0;
  SLB_TOPOL_track_record_r_s* records = nullptr;
  SLB_tag* all_sources = nullptr;
  SLB_class* all_source_classes = nullptr;
  SLB_tag* all_products = nullptr;
};

SLB_error SLB_TOPOL_track_r_f(SLB_TOPOL_track_r_s* tracking);

// The same form, for calls whose sources and products may be geometry.
using SLB_ENTITY_track_record_r_s = SLB_TOPOL_track_record_r_s;
using SLB_ENTITY_track_r_s = SLB_TOPOL_track_r_s;

SLB_error SLB_ENTITY_track_r_f(SLB_ENTITY_track_r_s* tracking);

enum SLB_local_status : int {
  SLB_local_status_ok_c = 21450,
  SLB_local_status_unchecked_c = 21451,  // Done, and the result was not checked.
  SLB_local_status_failed_c = 21452,
};

// How a local operation ended, and on failure the topology that is to blame.
struct SLB_TOPOL_local_r_s {
  SLB_local_status status = SLB_local_status_ok_c;
  SLB_ENTITY_array_s culprits;
};

SLB_error SLB_TOPOL_local_r_f(SLB_TOPOL_local_r_s* result);
