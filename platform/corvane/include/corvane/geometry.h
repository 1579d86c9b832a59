#pragma once

// Making points, curves and surfaces, and reading back what defines them (their standard forms).
//
// New geometry is free in the current partition. Directions are made unit, and a basis
// must be square to within 1e-6 (it is then made exact); radii must exceed the linear resolution.
// Anything else gives SLB_ERROR_bad_value_c. "corvane/geom/shapes.h" describes the parameters.

#include "corvane/types.h"

// ---- Points and curves ----

struct SLB_POINT_sf_s {
  SLB_vector_s position;
};

struct SLB_LINE_sf_s {
  SLB_axis_s axis;
};

struct SLB_CIRCLE_sf_s {
  SLB_basis_s basis;
  double radius = 0;
};

// The major axis is along the reference direction, and is not the shorter one.
struct SLB_ELLIPSE_sf_s {
  SLB_basis_s basis;
  double major_radius = 0;
  double minor_radius = 0;
};

SLB_error SLB_POINT_create(const SLB_POINT_sf_s& form, SLB_tag* point);
SLB_error SLB_POINT_ask(SLB_tag point, SLB_POINT_sf_s* form);
SLB_error SLB_LINE_create(const SLB_LINE_sf_s& form, SLB_tag* line);
SLB_error SLB_LINE_ask(SLB_tag line, SLB_LINE_sf_s* form);
SLB_error SLB_CIRCLE_create(const SLB_CIRCLE_sf_s& form, SLB_tag* circle);
SLB_error SLB_CIRCLE_ask(SLB_tag circle, SLB_CIRCLE_sf_s* form);
SLB_error SLB_ELLIPSE_create(const SLB_ELLIPSE_sf_s& form, SLB_tag* ellipse);
SLB_error SLB_ELLIPSE_ask(SLB_tag ellipse, SLB_ELLIPSE_sf_s* form);

// ---- Surfaces ----

// The axis is the normal.
struct SLB_PLANE_sf_s {
  SLB_basis_s basis;
};

struct SLB_CYL_sf_s {
  SLB_basis_s basis;
  double radius = 0;
};

// `radius`, which may be 0, is at the location, and grows along the axis. A cone made with a
// negative half angle is stored with its axis reversed.
struct SLB_CONE_sf_s {
  SLB_basis_s basis;
  double radius = 0;
  double half_angle = 0;
};

struct SLB_SPHERE_sf_s {
  SLB_basis_s basis;
  double radius = 0;
};

// The major radius may be below the minor one, or negative down to minus the minor one.
struct SLB_TORUS_sf_s {
  SLB_basis_s basis;
  double major_radius = 0;
  double minor_radius = 0;
};

// The next three keep a copy of the shape that they are made from. Asking one gives a free curve or
// surface of that shape, which belongs to the kernel: read it, but do not change or delete it.

struct SLB_SWEPT_sf_s {
  SLB_tag curve = SLB_null_tag;
  SLB_vector_s direction{0, 0, 1};
};

struct SLB_SPUN_sf_s {
  SLB_tag curve = SLB_null_tag;
  SLB_axis_s axis;
};

struct SLB_OFFSET_sf_s {
  SLB_tag surface = SLB_null_tag;
  double distance = 0;  // Along the normal of `surface`.
};

// A rolling-ball blend: its distances from the two surfaces that it touches.
struct SLB_BLENDSF_sf_s {
  double radii[2] = {0, 0};
};

SLB_error SLB_PLANE_create(const SLB_PLANE_sf_s& form, SLB_tag* plane);
SLB_error SLB_PLANE_ask(SLB_tag plane, SLB_PLANE_sf_s* form);
SLB_error SLB_CYL_create(const SLB_CYL_sf_s& form, SLB_tag* cylinder);
SLB_error SLB_CYL_ask(SLB_tag cylinder, SLB_CYL_sf_s* form);
SLB_error SLB_CONE_create(const SLB_CONE_sf_s& form, SLB_tag* cone);
SLB_error SLB_CONE_ask(SLB_tag cone, SLB_CONE_sf_s* form);
SLB_error SLB_SPHERE_create(const SLB_SPHERE_sf_s& form, SLB_tag* sphere);
SLB_error SLB_SPHERE_ask(SLB_tag sphere, SLB_SPHERE_sf_s* form);
SLB_error SLB_TORUS_create(const SLB_TORUS_sf_s& form, SLB_tag* torus);
SLB_error SLB_TORUS_ask(SLB_tag torus, SLB_TORUS_sf_s* form);
SLB_error SLB_SWEPT_create(const SLB_SWEPT_sf_s& form, SLB_tag* swept);
SLB_error SLB_SWEPT_ask(SLB_tag swept, SLB_SWEPT_sf_s* form);
SLB_error SLB_SPUN_create(const SLB_SPUN_sf_s& form, SLB_tag* spun);
SLB_error SLB_SPUN_ask(SLB_tag spun, SLB_SPUN_sf_s* form);
SLB_error SLB_OFFSET_create(const SLB_OFFSET_sf_s& form, SLB_tag* offset);
SLB_error SLB_OFFSET_ask(SLB_tag offset, SLB_OFFSET_sf_s* form);
SLB_error SLB_BLENDSF_ask(SLB_tag blend, SLB_BLENDSF_sf_s* form);

// ---- Comparison ----

// Whether the two are the same set of points, whatever their senses and parameters. A point, a
// curve and a surface never coincide with each other.
SLB_error SLB_GEOM_is_coincident(SLB_tag first, SLB_tag second, bool* coincident);

// ---- Faceted geometry ----
// This kernel makes none, so the category is never `faceted`, and there is no polyline or mesh to
// ask: those calls answer SLB_ERROR_wrong_class_c for any live entity.

enum SLB_GEOM_category : int {
  SLB_GEOM_category_exact_c = 25870,
  SLB_GEOM_category_faceted_c = 25871,
  SLB_GEOM_category_none_c = 25872,  // Topology without a curve or a surface.
};

SLB_error SLB_GEOM_ask_geom_category(SLB_tag geometry, SLB_GEOM_category* category);
SLB_error SLB_TOPOL_categorise_geom(SLB_tag topology, SLB_GEOM_category* category);

struct SLB_PLINE_sf_s {
  int n_positions = 0;
  SLB_vector_s* positions = nullptr;  // For the caller to free.
};

enum SLB_MESH_status : int { SLB_MESH_continue_c = 100260, SLB_MESH_stop_c = 100261 };
using SLB_MVERTEX_visitor = void (*)(SLB_tag mvertex, void* context, SLB_MESH_status* status);

SLB_error SLB_PLINE_ask(SLB_tag polyline, SLB_PLINE_sf_s* form);
SLB_error SLB_MESH_do_for_all_mvertices(SLB_tag mesh, SLB_MVERTEX_visitor visitor, void* context);
SLB_error SLB_MVERTEX_ask_position(SLB_tag mvertex, SLB_vector_s* position);
