#pragma once

// Sheet metal, as plates and the joints between them.
//
// A plate is a piece of constant thickness: two layers of faces that an opposed offset relation
// ties (gyx/relations.h), and the border faces round its rim. A face is a layer face of at most one
// plate, but may border several. A plate lapses, with its joints, when a layer has no face left.
// Identifiers are the application's; 0 is none, and in a search stands for all.

#include "gyx/types.h"

// ---- Plates ----

using GYX_FACE_make_plate_o_s = GYX_options_s;

// The offset relation between the layers must be stored first.
GYX_error GYX_FACE_make_plate(SLB_tags firstLayer, SLB_tags secondLayer, int identifier,
                              const GYX_FACE_make_plate_o_s& options, SLB_tag* plate);
GYX_error GYX_PLATE_add_border_faces(SLB_tag plate, SLB_tags faces, const GYX_options_s& options);

// Takes each face out of every plate that holds it.
GYX_error GYX_FACE_remove_from_plate(SLB_tags faces, const GYX_options_s& options);

GYX_error GYX_PLATE_set_identifier(SLB_tag plate, int identifier, const GYX_options_s& options);
GYX_error GYX_PLATE_ask_identifier(SLB_tag plate, const GYX_options_s& options, int* identifier);

// The distance of the layers' offset relation.
GYX_error GYX_PLATE_ask_thickness(SLB_tag plate, const GYX_options_s& options, double* thickness);
GYX_error GYX_PLATE_ask_layer_faces(SLB_tag plate, const GYX_options_s& options, int* firstCount,
                                    SLB_tag** firstLayer, int* secondCount, SLB_tag** secondLayer);
GYX_error GYX_PLATE_ask_border_faces(SLB_tag plate, const GYX_options_s& options, int* count,
                                     SLB_tag** faces);
GYX_error GYX_PLATE_ask_joints(SLB_tag plate, const GYX_options_s& options, int* count,
                               SLB_tag** joints);

// The plate in whose layers the face lies, else the first that it borders, else the null tag.
GYX_error GYX_FACE_ask_plate(SLB_tag face, const GYX_options_s& options, SLB_tag* plate);
GYX_error GYX_FACE_is_layer_face(SLB_tag face, const GYX_options_s& options, bool* isLayer);
GYX_error GYX_FACE_is_border_face(SLB_tag face, const GYX_options_s& options, bool* isBorder);

GYX_error GYX_BODY_find_plates_by_id(SLB_tag body, int identifier, const GYX_options_s& options,
                                     int* count, SLB_tag** plates);

// ---- Joints ----

// Where the line lies about which the plates turn: where their inside or outside layers meet, as
// they are or after each is offset inwards by the joint's radius.
enum GYX_joint_axis : int {
  GYX_joint_axis_unknown_c = 50660,
  GYX_joint_axis_inside_c = 50661,
  GYX_joint_axis_outside_c = 50662,
  GYX_joint_axis_inside_offset_c = 50664,
  GYX_joint_axis_outside_offset_c = 50665,
};

enum GYX_joint_type : int {
  GYX_joint_plain_c = 50480,
  GYX_joint_bend_c = 50481,
};

struct GYX_PLATE_make_joint_o_s {
  int version = 2;
  int behaviour = 0;
  bool has_radius = false;  // Otherwise the radius is 0.
  double radius = 0;
  GYX_joint_type type = GYX_joint_plain_c;
  GYX_joint_axis axis_type = GYX_joint_axis_unknown_c;
};

// Joins two different plates of one body. A joint's values are only stored, never measured.
GYX_error GYX_PLATE_make_joint(SLB_tag firstPlate, SLB_tag secondPlate, int identifier,
                               const GYX_PLATE_make_joint_o_s& options, SLB_tag* joint);
GYX_error GYX_JOINT_delete(SLB_tag joint, const GYX_options_s& options);

GYX_error GYX_JOINT_ask_plates(SLB_tag joint, const GYX_options_s& options, SLB_tag* firstPlate,
                               SLB_tag* secondPlate);
GYX_error GYX_JOINT_ask_identifier(SLB_tag joint, const GYX_options_s& options, int* identifier);
GYX_error GYX_JOINT_set_identifier(SLB_tag joint, int identifier, const GYX_options_s& options);
GYX_error GYX_JOINT_ask_radius(SLB_tag joint, const GYX_options_s& options, double* radius);
GYX_error GYX_JOINT_set_radius(SLB_tag joint, double radius, const GYX_options_s& options);
GYX_error GYX_JOINT_ask_axis_type(SLB_tag joint, const GYX_options_s& options,
                                  GYX_joint_axis* type);
GYX_error GYX_JOINT_set_axis_type(SLB_tag joint, GYX_joint_axis type, const GYX_options_s& options);

GYX_error GYX_BODY_find_joints_by_id(SLB_tag body, int identifier, const GYX_options_s& options,
                                     int* count, SLB_tag** joints);
