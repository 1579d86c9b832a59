#pragma once

// What can be asked of, and done to, an entity of any class.

#include "corvane/types.h"

// Every class is a subclass of itself.
SLB_error SLB_CLASS_is_subclass(SLB_class may_be_subclass, SLB_class parent, bool* is_subclass);

// Holds for any live tag, marks and application items included. A dead tag is no error here.
SLB_error SLB_ENTITY_is(SLB_tag tag, bool* is_live);

SLB_error SLB_ENTITY_ask_class(SLB_tag entity, SLB_class* entity_class);
SLB_error SLB_ENTITY_is_topol(SLB_tag entity, bool* is_topol);
SLB_error SLB_ENTITY_is_geom(SLB_tag entity, bool* is_geom);
SLB_error SLB_ENTITY_is_curve(SLB_tag entity, bool* is_curve);
SLB_error SLB_ENTITY_is_surf(SLB_tag entity, bool* is_surf);

// Fails for what belongs to the session as a whole: definitions, transforms and reports.
SLB_error SLB_ENTITY_ask_partition(SLB_tag entity, SLB_tag* partition);

// An identifier is unique within its part, and survives copying and part files. A body, and an
// entity outside any part, has identifier 0.
SLB_error SLB_ENTITY_ask_identifier(SLB_tag entity, int* identifier);

// Copies a body, geometry or a transform into the current partition. A body's copy has the same
// identifiers, and its own groups and attributes; geometry is copied free, with its attributes.
SLB_error SLB_ENTITY_copy(SLB_tag entity, SLB_tag* copy);

// Deletes bodies, geometry that no topology uses, groups (not their members), attributes,
// transforms and reports, each with its attributes.
SLB_error SLB_ENTITY_delete(SLB_tags entities);

// --- Parts ---
// Every part is a body. Besides its topology it holds groups, attributes, and a list of geometry
// that no topology uses. All lists come in identifier order.

// The listed geometry only, not that of faces, edges and vertices.
SLB_error SLB_PART_ask_geoms(SLB_tag part, int* count, SLB_tag** geoms);

// Lists free geometry in the part, bringing it from another partition if need be.
SLB_error SLB_PART_add_geoms(SLB_tag part, SLB_tags geoms);

// Sets listed geometry free, which takes it out of the part's groups. Geometry that the part does
// not list is passed over.
SLB_error SLB_PART_remove_geoms(SLB_tag part, SLB_tags geoms, int* removed_count);

// Gives the null tag, and no error, when the part has no such entity of that class or a subclass.
SLB_error SLB_PART_find_entity_by_ident(SLB_tag part, SLB_class entity_class, int identifier,
                                        SLB_tag* entity);

// --- Who uses geometry ---
// The part of geometry is the one that lists it or whose topology uses it; null when it is free.

SLB_error SLB_POINT_ask_part(SLB_tag point, SLB_tag* part);
SLB_error SLB_CURVE_ask_part(SLB_tag curve, SLB_tag* part);
SLB_error SLB_SURF_ask_part(SLB_tag surf, SLB_tag* part);

SLB_error SLB_POINT_ask_vertex(SLB_tag point, SLB_tag* vertex);
SLB_error SLB_CURVE_ask_edges_nmnl(SLB_tag curve, int* count, SLB_tag** edges);
SLB_error SLB_SURF_ask_faces(SLB_tag surf, int* count, SLB_tag** faces);

// Free copies in the current partition, with their attributes, in the order of `geoms`.
SLB_error SLB_GEOM_copy(SLB_tags geoms, int* count, SLB_tag** copies);
