/*
 * Creates, combines and classifies transforms, and applies them to vectors, loose geometry and
 * whole bodies. A transform is stored as its standard form under a tag, and TransformOf turns the
 * tag back into something that can be applied. Moving a body takes three steps in order: its
 * geometry is transformed, then a reflection turns the loops round, then an enlargement adjusts
 * the tolerances, which are judged against the geometry already moved.
 */
#include <algorithm>
#include <cmath>

#include "corvane/call.h"
#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"
#include "corvane/transform.h"
#include "store/store.h"

using namespace corvane;

namespace {

Tag MakeTransf(const SLB_TRANSF_sf_s& form) {
  // Read for its checks alone, ahead of Register, so that a rejected form leaves no tag behind.
  // The form itself is stored, and SLB_TRANSF_ask gives it back as it came.
  ReadTransform(form);
  Store& store = TheStore();
  const Tag transf = store.Register(SLB_CLASS_transf);
  store.transforms[transf] = form;
  return transf;
}

// Compares the rows with those of the identity and ignores scale and translation. A pure
// reflection changes a row too, so SLB_TRANSF_classify reports it as rotating as well as
// reflecting.
bool ChangesDirections(const Transform& transform) {
  const Transform identity;
  for (int i = 0; i < 3; ++i) {
    if (!AreCoincident(transform.rows[i], identity.rows[i], kAngularTolerance)) return true;
  }
  return false;
}

// A reflection keeps each face's normal outside, and so puts the face on the right of its fins.
void TurnLoopsRound(Editor& editor, Tag body) {
  for (Tag face : FacesOf(body)) {
    // A copy, not a reference, since ReverseFace may change the record. Putting it back restores
    // surface, sense and shells, so that only the loops remain reversed.
    const FaceRecord kept = GetFace(face);
    editor.ReverseFace(face);
    TheStore().Update<FaceRecord>(face, [&](FaceRecord& record) { record = kept; });
  }
}

// Edges without a curve cannot be missed, and a vertex without edges passes.
bool LiesOnItsEdges(Tag vertex) {
  return std::ranges::all_of(EdgesOf(vertex), [&](Tag edge) {
    return GeometryOf(edge) == SLB_null_tag ||
           CurveOf(edge).Project(PositionOf(vertex)).distance <= kLinearTolerance;
  });
}

// An edge without a curve passes, as does one without faces; a face without a surface is skipped.
bool LiesOnItsFaces(Tag edge) {
  if (GeometryOf(edge) == SLB_null_tag) return true;
  const Arc arc = ArcOfEdge(edge);
  return std::ranges::all_of(FacesOf(edge), [&](Tag face) {
    return GeometryOf(face) == SLB_null_tag ||
           LiesOn(arc.curve, arc.range, SurfaceOf(face), ToleranceOf(edge));
  });
}

// Gaps grow with the body, so an exact edge or vertex, which met the exact tolerance, may then miss
// by up to the scale times that: it is given so much where it needs it.
void ScaleTolerances(Editor& editor, Tag body, double scale) {
  for (Tag vertex : VerticesOf(body)) {
    double tolerance = GetVertex(vertex).tolerance;
    // At scale 10, a tolerance of 0.001 becomes 0.01. An exact vertex that still meets its edges
    // stays at zero, and one that misses them gets ten times kLinearTolerance. Edges are treated
    // likewise against their faces.
    if (tolerance == 0 && !LiesOnItsEdges(vertex)) tolerance = kLinearTolerance;
    editor.SetTolerance(vertex, scale * tolerance);
  }
  for (Tag edge : EdgesOf(body)) {
    double tolerance = GetEdge(edge).tolerance;
    if (tolerance == 0 && !LiesOnItsFaces(edge)) tolerance = kLinearTolerance;
    editor.SetTolerance(edge, scale * tolerance);
  }
}

}  // namespace

SLB_error SLB_TRANSF_create(const SLB_TRANSF_sf_s& form, SLB_tag* transf) {
  return Enquiry([&] { Answer(transf, MakeTransf(form)); });
}

SLB_error SLB_TRANSF_create_translation(const SLB_vector_s& displacement, SLB_tag* transf) {
  return Enquiry([&] {
    Answer(transf, MakeTransf(ToRecord(Transform::Translation(ReadVector(displacement)))));
  });
}

SLB_error SLB_TRANSF_create_rotation(const SLB_vector_s& position, const SLB_vector_s& axis,
                                     double angle, SLB_tag* transf) {
  return Enquiry([&] {
    Require(std::isfinite(angle));
    const Transform turn = Transform::Rotation(ReadVector(position), ReadDirection(axis), angle);
    Answer(transf, MakeTransf(ToRecord(turn)));
  });
}

SLB_error SLB_TRANSF_create_reflection(const SLB_vector_s& position, const SLB_vector_s& normal,
                                       SLB_tag* transf) {
  return Enquiry([&] {
    const Transform mirror = Transform::Reflection(ReadVector(position), ReadDirection(normal));
    Answer(transf, MakeTransf(ToRecord(mirror)));
  });
}

SLB_error SLB_TRANSF_create_equal_scale(double scale, const SLB_vector_s& centre, SLB_tag* transf) {
  return Enquiry([&] {
    // Zero would flatten everything to the centre, and a mirror image has its own call.
    Require(std::isfinite(scale) && scale > 0);
    Answer(transf, MakeTransf(ToRecord(Transform::Scaling(ReadVector(centre), scale))));
  });
}

SLB_error SLB_TRANSF_transform(SLB_tag first, SLB_tag second, SLB_tag* transf) {
  // The first transform is applied before the second; exchanging them generally gives another
  // result.
  return Enquiry(
      [&] { Answer(transf, MakeTransf(ToRecord(TransformOf(first).Then(TransformOf(second))))); });
}

SLB_error SLB_TRANSF_ask(SLB_tag transf, SLB_TRANSF_sf_s* form) {
  return Enquiry([&] {
    RequireClass(transf, SLB_CLASS_transf);
    Answer(form, TheStore().transforms.at(transf));
  });
}

SLB_error SLB_TRANSF_classify(SLB_tag transf, SLB_TRANSF_classify_r_s* result) {
  return Enquiry([&] {
    const Transform transform = TransformOf(transf);
    Answer(result, {.scale = transform.scale,
                    .reflects = transform.Reflects(),
                    .rotates = ChangesDirections(transform),
                    .translation = ToRecord(transform.translation)});
  });
}

SLB_error SLB_VECTOR_transform(const SLB_vector_s& position, SLB_tag transf, SLB_vector_s* result) {
  return Enquiry(
      [&] { Answer(result, ToRecord(TransformOf(transf).Point(ReadVector(position)))); });
}

SLB_error SLB_GEOM_transform_2(SLB_tags geoms, SLB_tag transf,
                               const SLB_GEOM_transform_o_s& options, SLB_tag* results) {
  return Edit([&](Editor& editor) {
    const Transform transform = TransformOf(transf);
    const bool copies = options.mode == SLB_GEOM_transform_copy_c;
    Require(copies || options.mode == SLB_GEOM_transform_in_place_c);
    // In place, a geometry listed twice would be moved twice. As copies, each listing gets its own
    // moved copy, so repeats are allowed.
    if (!copies) RequireDistinct(geoms);
    Tags moved;
    for (Tag geometry : geoms) {
      moved.push_back(copies ? editor.CopyGeometry(geometry) : geometry);
      editor.TransformGeometry(moved.back(), transform);
    }
    // The caller's array needs room for one tag per geometry, in the order given; null means that
    // the tags are not wanted.
    if (results) std::ranges::copy(moved, results);
  });
}

SLB_error SLB_BODY_transform_2(SLB_tag body, SLB_tag transf, double tolerance,
                               const SLB_BODY_transform_o_s& options, SLB_TOPOL_track_r_s* tracking,
                               SLB_TOPOL_local_r_s* result) {
  return Edit([&](Editor& editor) {
    Require(std::isfinite(tolerance));
    const Transform transform = TransformOf(transf);
    // Walks the geometry of the body rather than its faces and edges, so a surface or curve with
    // several users is moved once. Geometry that nothing uses stays put unless the options ask for
    // it.
    for (Tag geometry : MembersOf(body, SLB_CLASS_geom)) {
      if (options.move_listed_geoms || !UsersOf(geometry).empty()) {
        editor.TransformGeometry(geometry, transform);
      }
    }
    if (transform.Reflects()) TurnLoopsRound(editor, body);
    // At a scale of 1 or less gaps do not grow, so the tolerances stay as they are.
    if (transform.scale > 1) ScaleTolerances(editor, body, transform.scale);
    Answer(tracking, {});
    Answer(result, {});
  });
}
