#pragma once

// The toolkit as a whole: its version and reports, the classes of its items, and attributes on
// them. It needs no start of its own, only a running kernel session.

#include <string>

#include "gyx/types.h"

struct SLB_ATTDEF_sf_s;

struct GYX_SESSION_version_s {
  int major = 0;
  int minor = 0;
  int build = 0;
};

GYX_error GYX_SESSION_ask_version(GYX_SESSION_version_s* version);

// ---- Items ----

// One of the GYX_CLASS_ values. A tag that names nothing gives SLB_CLASS_null, and is no error.
GYX_error GYX_ITEM_ask_class(SLB_tag item, const GYX_options_s& options, SLB_class* itemClass);

// Deletes an item, or a kernel entity that can be deleted. A body takes its construction bodies
// with it; a construction body takes the relations and labels that named its faces; a plate takes
// its joints.
GYX_error GYX_ENTITY_delete(SLB_tag entity, const GYX_options_s& options);

// ---- Attributes ----

// As the kernel's calls, but the owner classes may include GYX_CLASS_plate, _joint and _feat.
// A name that is not defined gives the null tag, and is no error.
GYX_error GYX_ATTDEF_find(const std::string& name, const GYX_options_s& options, SLB_tag* attdef);
GYX_error GYX_ATTDEF_create(const SLB_ATTDEF_sf_s& form, const GYX_options_s& options,
                            SLB_tag* attdef);
GYX_error GYX_ATTRIB_create_empty(SLB_tag entity, SLB_tag attdef, const GYX_options_s& options,
                                  SLB_tag* attrib);

// ---- Reports ----

// The kernel report to which modelling calls add a record for each bounded free-form surface that
// they had to extend. It is never rolled back; the caller reads and clears it through the kernel.
GYX_error GYX_REPORT_identify(SLB_tag* report);

enum GYX_debug_detail : int {
  GYX_debug_calls_c = 50840,      // Each call's name and outcome.
  GYX_debug_arguments_c = 50841,  // Also the entities that it was given.
};

enum GYX_debug_format : int {
  GYX_debug_xml_c = 51150,
};

struct GYX_DEBUG_report_start_o_s {
  int version = 3;
  bool flush = true;  // Write each call out at once, so that the file survives a crash.
  GYX_debug_detail detail = GYX_debug_arguments_c;
  GYX_debug_format format = GYX_debug_xml_c;
};

struct GYX_DEBUG_report_stop_o_s {
  int version = 1;
};

// Logs the toolkit calls made until the stop into a file. Reports do not nest.
GYX_error GYX_DEBUG_report_start(const std::string& fileName,
                                 const GYX_DEBUG_report_start_o_s& options);
GYX_error GYX_DEBUG_report_stop(const GYX_DEBUG_report_stop_o_s& options);
