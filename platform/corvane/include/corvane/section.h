#pragma once

// Cutting bodies and faces with surfaces and curves: sections copy the cut, imprints make it.

#include "corvane/evaluation.h"
#include "corvane/topology.h"
#include "corvane/tracking.h"
#include "corvane/types.h"

struct SLB_BODY_make_section_o_s {
  double tolerance = 1e-5;
  SLB_BODY_type result_type = SLB_BODY_type_wire_c;
};

enum SLB_section_status : int {
  SLB_section_ok_c = 21700,
  SLB_section_failed_c = 21704,
};

struct SLB_BODY_make_section_r_s {
  SLB_ENTITY_array_s bodies;  // One wire body in the current partition; none for a miss.
  int status_count = 0;
  SLB_section_status* statuses = nullptr;
};

SLB_error SLB_BODY_make_section_r_f(SLB_BODY_make_section_r_s* result);

// Tracking has one create record for each new edge; its sources are the face and the surface.
SLB_error SLB_BODY_make_section_with_surfs(SLB_tags bodies, SLB_tags surfs,
                                           const SLB_BODY_make_section_o_s& options,
                                           SLB_TOPOL_track_r_s* tracking,
                                           SLB_BODY_make_section_r_s* result);
SLB_error SLB_FACE_make_sect_with_sfs(SLB_tags faces, SLB_tags surfs,
                                      const SLB_BODY_make_section_o_s& options,
                                      SLB_TOPOL_track_r_s* tracking,
                                      SLB_BODY_make_section_r_s* result);

// Splits the body's faces and edges where the plane crosses them, and faces also where it touches
// them along a curve.
SLB_error SLB_BODY_imprint_plane_2(SLB_tag body, SLB_tag plane, SLB_TOPOL_track_r_s* tracking);

// Splits the face along the line on which that surface parameter has the given value.
SLB_error SLB_FACE_split_at_param(SLB_tag face, double value, SLB_param_direction direction,
                                  int* edge_count, SLB_tag** new_edges, int* face_count,
                                  SLB_tag** new_faces);

struct SLB_CURVE_project_o_s {
  double tolerance = 1e-6;
};

// Projects that stretch of the curve on to a face, or on to a body's faces, along their normals,
// and imprints it there. Tracking has one project record for each face that gained edges: its
// sources are the curve and the target, its products the new edges and vertices.
SLB_error SLB_CURVE_project(SLB_tag curve, const SLB_interval_s& interval, SLB_tag target,
                            const SLB_CURVE_project_o_s& options, SLB_ENTITY_track_r_s* tracking);
