#pragma once

// Whole bodies: construction bodies, cross references, and putting stored data away.
//
// A construction body holds geometry that another body, its parent, needs but does not show: the
// consumed under of a blend, say. Relations may tie the faces of both. It lies in its parent's
// partition and has no construction bodies of its own.

#include "gyx/relations.h"
#include "gyx/types.h"

// ---- Construction bodies ----

GYX_error GYX_BODY_add_construction(SLB_tag body, SLB_tag construction,
                                    const GYX_options_s& options);

// `parent` is the null tag for any other body.
GYX_error GYX_BODY_is_construction(SLB_tag body, const GYX_options_s& options, bool* isConstruction,
                                   SLB_tag* parent);

struct GYX_BODY_ask_construction_o_s {
  int version = 2;
  int behaviour = 0;
  // When packed bodies are expanded: keep also those that nothing stored ties to the parent.
  bool keep_disconnected = false;
};

// In the order in which they were added. Packed ones are first expanded into bodies again.
GYX_error GYX_BODY_ask_construction(SLB_tag body, const GYX_BODY_ask_construction_o_s& options,
                                    int* count, SLB_tag** constructions);

// Packs the construction bodies into their parent and deletes them, so that writing or copying the
// parent alone loses nothing.
GYX_error GYX_BODY_contract_constr(SLB_tag body, const GYX_options_s& options);

enum GYX_detach_keep : int {
  GYX_detach_keep_yes_c = 51100,  // What is stored wholly within the body stays on it.
  GYX_detach_keep_no_c = 51101,
};

struct GYX_BODY_detach_constr_o_s {
  int version = 1;
  int behaviour = 0;
  GYX_detach_keep keep = GYX_detach_keep_no_c;
};

// Makes a construction body an ordinary one. Whatever tied it to its parent is dropped.
GYX_error GYX_BODY_detach_constr(SLB_tag construction, const GYX_BODY_detach_constr_o_s& options);

// ---- Pieces ----

// Splits a body into its connected pieces. The first keeps the body's tag and its construction
// bodies. Relations between pieces lapse; a feature is divided among them.
GYX_error GYX_BODY_disjoin(SLB_tag body, const GYX_options_s& options, int* count,
                           SLB_tag** pieces);

// Puts bodies that do not touch into the first of them, with all that is stored on them.
GYX_error GYX_BODY_rejoin(SLB_tags bodies, SLB_tag* body);

// ---- Cross references ----
// A cref names some topology by a type and an identifier of the caller's choice, and follows it
// through modelling. Its entities lie in one body and that body's construction bodies.

GYX_error GYX_ENTITY_make_cref(SLB_tags entities, int type, int identifier,
                               const GYX_options_s& options, SLB_tag* cref);
GYX_error GYX_CREF_ask_entities(SLB_tag cref, const GYX_options_s& options, int* count,
                                SLB_tag** entities);
GYX_error GYX_CREF_ask_identifier(SLB_tag cref, const GYX_options_s& options, int* identifier);
GYX_error GYX_CREF_ask_type(SLB_tag cref, const GYX_options_s& options, int* type);
GYX_error GYX_ENTITY_ask_crefs(SLB_tag entity, const GYX_options_s& options, int* count,
                               SLB_tag** crefs);

// Those with an entity in this very body, and the identifier; 0 for all.
GYX_error GYX_BODY_find_crefs_by_id(SLB_tag body, int identifier, const GYX_options_s& options,
                                    int* count, SLB_tag** crefs);

// ---- Extracting what is stored ----

enum GYX_relations_state : int {
  GYX_relations_live_c = 51161,
  GYX_relations_none_c = 51162,
  GYX_relations_extracted_c = 51163,
};

GYX_error GYX_BODY_has_relations(SLB_tag body, const GYX_options_s& options,
                                 GYX_relations_state* state);

struct GYX_BODY_extract_relations_o_s {
  int version = 4;
  int behaviour = 0;
  bool store = true;  // Put the relations away for a later restore, rather than delete them.
  // Types that stay live. GYX_relation_offset_c stands for both types of offset.
  std::vector<GYX_relation_type> retained_types;
};

// Hides all that is stored on a body and its construction bodies from the toolkit's calls, so that
// other code can work on the body. What was put away still follows splits and merges.
GYX_error GYX_BODY_extract_relations(SLB_tag body, const GYX_BODY_extract_relations_o_s& options);

// Makes it live again, measured anew; what no longer holds is dropped.
GYX_error GYX_BODY_restore_relations(SLB_tag body, const GYX_options_s& options);
