/*
 * Creates points, curves and surfaces from plain records, reads them back into such records, and
 * compares them. The create calls for curves and surfaces give CreateShape a function that builds
 * the shape, and the matching ask calls name the shape type they expect in AskShape. Surfaces
 * built on another shape check first that the combination yields a real surface, and answer with a
 * tag for the underlying shape when asked. Geometry is reported as exact, and the calls for
 * faceted classes do nothing but check the class.
 */
#include "calls/shape_entities.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geometry.h"

using namespace corvane;

namespace {

Line ReadLine(const SLB_axis_s& axis) {
  return {ReadVector(axis.location), ReadDirection(axis.direction)};
}

SLB_axis_s ToAxis(const Line& line) { return {ToRecord(line.origin), ToRecord(line.direction)}; }

// There is no faceted geometry, so whatever is live is of the wrong class.
SLB_error RefuseAsFaceted(SLB_tag entity, SLB_class facetedClass,
                          const char* call = __builtin_FUNCTION()) {
  // As a default argument, __builtin_FUNCTION is evaluated at the place of the call, so it names
  // the public function. Passing it on keeps Enquiry from seeing this helper's name instead.
  return Enquiry([&] { RequireClass(entity, facetedClass); }, call);
}

}  // namespace

// ---- Points and curves ----

SLB_error SLB_POINT_create(const SLB_POINT_sf_s& form, SLB_tag* point) {
  return Edit(
      [&](Editor& editor) { Answer(point, editor.MakeGeometry(ReadVector(form.position))); });
}

SLB_error SLB_POINT_ask(SLB_tag point, SLB_POINT_sf_s* form) {
  return Enquiry([&] {
    // The class is checked before PositionOf reads the tag as a point.
    RequireClass(point, SLB_CLASS_point);
    Answer(form, {ToRecord(PositionOf(point))});
  });
}

SLB_error SLB_LINE_create(const SLB_LINE_sf_s& form, SLB_tag* line) {
  return CreateShape<Curve>(line, [&] { return ReadLine(form.axis); });
}

SLB_error SLB_LINE_ask(SLB_tag line, SLB_LINE_sf_s* form) {
  return AskShape<Line>(line, form, [](const Line& shape) { return SLB_LINE_sf_s{ToAxis(shape)}; });
}

SLB_error SLB_CIRCLE_create(const SLB_CIRCLE_sf_s& form, SLB_tag* circle) {
  return CreateShape<Curve>(circle, [&] { return Circle{ReadFrame(form.basis), form.radius}; });
}

SLB_error SLB_CIRCLE_ask(SLB_tag circle, SLB_CIRCLE_sf_s* form) {
  return AskShape<Circle>(circle, form, [](const Circle& shape) {
    return SLB_CIRCLE_sf_s{ToRecord(shape.frame), shape.radius};
  });
}

SLB_error SLB_ELLIPSE_create(const SLB_ELLIPSE_sf_s& form, SLB_tag* ellipse) {
  return CreateShape<Curve>(ellipse, [&] {
    return Ellipse{ReadFrame(form.basis), form.major_radius, form.minor_radius};
  });
}

SLB_error SLB_ELLIPSE_ask(SLB_tag ellipse, SLB_ELLIPSE_sf_s* form) {
  return AskShape<Ellipse>(ellipse, form, [](const Ellipse& shape) {
    return SLB_ELLIPSE_sf_s{ToRecord(shape.frame), shape.majorRadius, shape.minorRadius};
  });
}

// ---- Analytic surfaces ----

SLB_error SLB_PLANE_create(const SLB_PLANE_sf_s& form, SLB_tag* plane) {
  return CreateShape<Surface>(plane, [&] { return Plane{ReadFrame(form.basis)}; });
}

SLB_error SLB_PLANE_ask(SLB_tag plane, SLB_PLANE_sf_s* form) {
  return AskShape<Plane>(plane, form,
                         [](const Plane& shape) { return SLB_PLANE_sf_s{ToRecord(shape.frame)}; });
}

SLB_error SLB_CYL_create(const SLB_CYL_sf_s& form, SLB_tag* cylinder) {
  return CreateShape<Surface>(cylinder, [&] {
    return Cylinder{ReadFrame(form.basis), form.radius};
  });
}

SLB_error SLB_CYL_ask(SLB_tag cylinder, SLB_CYL_sf_s* form) {
  return AskShape<Cylinder>(cylinder, form, [](const Cylinder& shape) {
    return SLB_CYL_sf_s{ToRecord(shape.frame), shape.radius};
  });
}

SLB_error SLB_CONE_create(const SLB_CONE_sf_s& form, SLB_tag* cone) {
  return CreateShape<Surface>(cone, [&] {
    Frame frame = ReadFrame(form.basis);
    // A cone that narrows along its axis is the same as one that widens along the reversed axis,
    // so the stored angle is never negative. A half angle of -0.3 about +z is kept as 0.3 about
    // -z, and SLB_CONE_ask returns that form, not the one given.
    if (form.half_angle < 0) frame.axis = -frame.axis;
    return Cone{frame, form.radius, std::abs(form.half_angle)};
  });
}

SLB_error SLB_CONE_ask(SLB_tag cone, SLB_CONE_sf_s* form) {
  return AskShape<Cone>(cone, form, [](const Cone& shape) {
    return SLB_CONE_sf_s{ToRecord(shape.frame), shape.radius, shape.halfAngle};
  });
}

SLB_error SLB_SPHERE_create(const SLB_SPHERE_sf_s& form, SLB_tag* sphere) {
  return CreateShape<Surface>(sphere, [&] { return Sphere{ReadFrame(form.basis), form.radius}; });
}

SLB_error SLB_SPHERE_ask(SLB_tag sphere, SLB_SPHERE_sf_s* form) {
  return AskShape<Sphere>(sphere, form, [](const Sphere& shape) {
    return SLB_SPHERE_sf_s{ToRecord(shape.frame), shape.radius};
  });
}

SLB_error SLB_TORUS_create(const SLB_TORUS_sf_s& form, SLB_tag* torus) {
  return CreateShape<Surface>(torus, [&] {
    return Torus{ReadFrame(form.basis), form.major_radius, form.minor_radius};
  });
}

SLB_error SLB_TORUS_ask(SLB_tag torus, SLB_TORUS_sf_s* form) {
  return AskShape<Torus>(torus, form, [](const Torus& shape) {
    return SLB_TORUS_sf_s{ToRecord(shape.frame), shape.majorRadius, shape.minorRadius};
  });
}

// ---- Surfaces made from other shapes ----

SLB_error SLB_SWEPT_create(const SLB_SWEPT_sf_s& form, SLB_tag* swept) {
  return CreateShape<Surface>(swept, [&] {
    const SweptSurface shape{ReadCurve(form.curve), ReadDirection(form.direction)};
    const Line* line = shape.profile.As<Line>();
    // A line swept along its own direction stays a line and covers no area. Other profiles give a
    // null pointer and pass.
    Require(!line || !AreParallel(line->direction, shape.direction));
    return shape;
  });
}

SLB_error SLB_SWEPT_ask(SLB_tag swept, SLB_SWEPT_sf_s* form) {
  return AskShape<SweptSurface>(swept, form, [&](const SweptSurface& shape) {
    // The tag of the swept surface is captured because UnderlyingOf needs the owner as well as the
    // profile.
    return SLB_SWEPT_sf_s{UnderlyingOf(swept, shape.profile), ToRecord(shape.direction)};
  });
}

SLB_error SLB_SPUN_create(const SLB_SPUN_sf_s& form, SLB_tag* spun) {
  return CreateShape<Surface>(spun, [&] {
    const SpunSurface shape{ReadCurve(form.curve), ReadLine(form.axis)};
    // A profile lying on the axis would not move when spun, so it makes no surface.
    Require(!AreCoincident(shape.profile, shape.axis));
    return shape;
  });
}

SLB_error SLB_SPUN_ask(SLB_tag spun, SLB_SPUN_sf_s* form) {
  return AskShape<SpunSurface>(spun, form, [&](const SpunSurface& shape) {
    return SLB_SPUN_sf_s{UnderlyingOf(spun, shape.profile), ToAxis(shape.axis)};
  });
}

SLB_error SLB_OFFSET_create(const SLB_OFFSET_sf_s& form, SLB_tag* offset) {
  return CreateShape<Surface>(offset, [&] {
    const Surface base = ReadSurface(form.surface);
    // The offset is worked out just to learn whether it exists, and the result is dropped. What
    // gets stored is the base with the distance, which is why SLB_OFFSET_ask can return both.
    Require(base.Offset(ReadNumber(form.distance)).has_value());
    return OffsetSurface{base, form.distance};
  });
}

SLB_error SLB_OFFSET_ask(SLB_tag offset, SLB_OFFSET_sf_s* form) {
  return AskShape<OffsetSurface>(offset, form, [&](const OffsetSurface& shape) {
    return SLB_OFFSET_sf_s{UnderlyingOf(offset, shape.base), shape.distance};
  });
}

SLB_error SLB_BLENDSF_ask(SLB_tag blend, SLB_BLENDSF_sf_s* form) {
  return AskShape<PipeSurface>(blend, form, [](const PipeSurface& shape) {
    // A pipe has one radius, so both entries of the record get the same value.
    return SLB_BLENDSF_sf_s{{shape.radius, shape.radius}};
  });
}

// ---- Comparison ----

SLB_error SLB_GEOM_is_coincident(SLB_tag first, SLB_tag second, bool* coincident) {
  return Enquiry([&] {
    RequireClass(first, SLB_CLASS_geom);
    RequireClass(second, SLB_CLASS_geom);
    // Both tags must be of the same kind before their shapes are fetched, which keeps PositionOf,
    // CurveOf and SurfaceOf from being given the wrong class. Mixed kinds, such as a point and a
    // curve, answer false and are not an error. A tag that is not geometry at all fails the call.
    const auto both = [&](SLB_class kind) { return IsA(first, kind) && IsA(second, kind); };
    Answer(coincident,
           (both(SLB_CLASS_point) && AreCoincident(PositionOf(first), PositionOf(second))) ||
               (both(SLB_CLASS_curve) && AreCoincident(CurveOf(first), CurveOf(second))) ||
               (both(SLB_CLASS_surf) && AreCoincident(SurfaceOf(first), SurfaceOf(second))));
  });
}

// ---- Faceted geometry ----

SLB_error SLB_GEOM_ask_geom_category(SLB_tag geometry, SLB_GEOM_category* category) {
  return Enquiry([&] {
    RequireClass(geometry, SLB_CLASS_geom);
    Answer(category, SLB_GEOM_category_exact_c);
  });
}

SLB_error SLB_TOPOL_categorise_geom(SLB_tag topology, SLB_GEOM_category* category) {
  return Enquiry([&] {
    // The point at a vertex does not count, so a topology with no geometry beyond its vertices is
    // categorised as none. A body with faces is judged by its surfaces alone. Other topologies,
    // including a body without faces, need one element with geometry, and an empty list gives
    // none.
    const auto hasShape = [](Tag element) {
      return ClassOf(element) != SLB_CLASS_vertex && GeometryOf(element) != SLB_null_tag;
    };
    // A body counts its geometry without listing it.
    const bool exact =
        ClassOf(topology) == SLB_CLASS_body && CountMembers(topology, SLB_CLASS_face) > 0
            ? CountMembers(topology, SLB_CLASS_surf) > 0
            : std::ranges::any_of(ElementsOf(topology), hasShape);
    Answer(category, exact ? SLB_GEOM_category_exact_c : SLB_GEOM_category_none_c);
  });
}

// The form has no parameter name because nothing is ever written to it.
SLB_error SLB_PLINE_ask(SLB_tag polyline, SLB_PLINE_sf_s*) {
  return RefuseAsFaceted(polyline, SLB_CLASS_pline);
}

// The visitor is never called, since no mesh can exist to be walked.
SLB_error SLB_MESH_do_for_all_mvertices(SLB_tag mesh, SLB_MVERTEX_visitor, void*) {
  return RefuseAsFaceted(mesh, SLB_CLASS_mesh);
}

SLB_error SLB_MVERTEX_ask_position(SLB_tag mvertex, SLB_vector_s*) {
  return RefuseAsFaceted(mvertex, SLB_CLASS_mvertex);
}
