// The calls that cut faces: sections copy the cuts into a wire, imprints make them edges.

#include "corvane/call.h"
#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/intersect.h"
#include "corvane/section.h"
#include "geom/shape_traits.h"
#include "geom/surface_pairs.h"
#include "modelling/face_cuts.h"
#include "modelling/imprint.h"
#include "modelling/wire_building.h"
#include "store/unique_tags.h"

using namespace corvane;

namespace {

// --- Sections ---

struct Section {
  std::vector<Arc> arcs;
  std::vector<std::array<Tag, 2>> sources;  // The face and the surface of each.
  // How far ends that meet may be apart. Joining more than that would swallow short edges.
  double reach = kLinearTolerance;

  void Add(const Arc& arc, Tag face, Tag surf) {
    arcs.push_back(arc);
    sources.push_back({face, surf});
  }
};

// CutsBySurface leaves out what runs along a face's boundary, so edges that lie in the surface are
// gathered separately. The list is taken by value because it is put in a new order here.
void AddCutsOf(Tags faces, Tag surf, Section& section) {
  const Surface surface = ReadSurface(surf);
  // An edge that lies in the surface counts once, for a face that leaves the surface if any does.
  std::ranges::stable_partition(faces,
                                [&](Tag face) { return !AreCoincident(SurfaceOf(face), surface); });
  // Faces share edges, and this keeps an edge from being added twice. For a cube cut by the plane
  // of its top, the four sides come first and claim the top's edges, and the top, which comes
  // last, adds nothing.
  UniqueTags seen;
  for (Tag face : faces) {
    const TrimmedFace shape = ShapeOfFace(face);
    section.reach = std::max(section.reach, CutReach(shape));
    for (const Arc& cut : CutsBySurface(shape, surface)) section.Add(cut, face, surf);
    for (Tag edge : EdgesOf(face)) {
      if (!seen.Add(edge) || GeometryOf(edge) == SLB_null_tag) continue;
      const Arc arc = ArcOfEdge(edge);
      // Only overlaps count, since a mere crossing has no length to add. Each is a stretch of the
      // curve's parameter and so makes an arc on the same curve.
      for (const Interval& overlap : Intersect(arc, surface, ToleranceOf(edge)).overlaps) {
        section.Add({arc.curve, overlap}, face, surf);
      }
    }
  }
}

void MakeSection(Editor& editor, const Tags& faces, SLB_tags surfs,
                 const SLB_BODY_make_section_o_s& options, SLB_TOPOL_track_r_s* tracking,
                 SLB_BODY_make_section_r_s* result) {
  Require(!surfs.empty() && ReadNumber(options.tolerance) >= kLinearTolerance);
  Require(options.result_type == SLB_BODY_type_wire_c, SLB_ERROR_unsupported_c);
  RequireDistinct(surfs);
  Section section;
  for (Tag surf : surfs) AddCutsOf(faces, surf, section);

  Tags bodies;
  if (!section.arcs.empty()) {
    // The caller can tighten the joining but not loosen it past the reach of the cuts: asked for
    // 0.01 with a reach of 0.0001, it joins at 0.0001. The result is never below the linear
    // tolerance, because the option was checked against it and the reach starts there and only
    // grows.
    const double tolerance = std::min(options.tolerance, section.reach);
    const Wire wire =
        BuildWire(editor, section.arcs, {.tolerance = tolerance, .allow_general = true});
    // The wire's edges are taken to be in the order of the arcs, one for each, so that i also
    // finds the face and surface that an edge came from.
    for (std::size_t i = 0; i < wire.edges.size(); ++i) {
      editor.Track(SLB_track_create_c, section.sources[i], {&wire.edges[i], 1});
    }
    bodies.push_back(wire.body);
  }
  HandOut(editor.TrackRecords(), tracking);
  if (!result) return;
  result->bodies = NewEntityArray(bodies);
  HandOut(std::array{SLB_section_ok_c}, &result->status_count, &result->statuses);
}

// --- Imprints ---

// All cuts are found first, so that neighbours see their common edges whole and agree on where
// those are crossed.
template <typename FindCuts>
std::vector<Imprinted> ImprintEach(Editor& editor, const Tags& faces, FindCuts&& findCuts) {
  std::vector<std::vector<Arc>> cuts;
  for (Tag face : faces) cuts.push_back(findCuts(ShapeOfFace(face)));
  std::vector<Imprinted> made;
  // The cuts are arcs, not edges, so they still hold after an earlier neighbour has been split.
  // Faces that come out of an imprint are not in `faces` and are not cut again.
  for (std::size_t i = 0; i < faces.size(); ++i) made.push_back(Imprint(editor, faces[i], cuts[i]));
  return made;
}

// Each hit splits the piece that it falls within at that moment. With hits at 2 and 5 on an edge
// from 0 to 10, the first leaves 0 to 2 and 2 to 10, and the second is then found on the latter.
void SplitWireEdge(Editor& editor, Tag edge, const Surface& surface) {
  const auto isInside = [](Tag piece, const Vec3& point) {
    const auto isThere = [&](Tag vertex) {
      // A hit this close to an end vertex counts as being at it, which avoids a sliver and a
      // second split at one place.
      return AreCoincident(PositionOf(vertex), point, 2 * ToleranceOf(piece));
    };
    return ArcOfEdge(piece).Project(point).distance <= kLinearTolerance &&
           std::ranges::none_of(VerticesOf(piece), isThere);
  };
  Tags pieces{edge};
  for (const CurveSurfaceHit& hit : Intersect(ArcOfEdge(edge), surface).hits) {
    const auto piece =
        std::ranges::find_if(pieces, [&](Tag e) { return isInside(e, hit.position); });
    if (piece == pieces.end()) continue;
    if (const Tag half = editor.SplitEdge(*piece, hit.position).edge) pieces.push_back(half);
  }
}

}  // namespace

SLB_error SLB_BODY_make_section_with_surfs(SLB_tags bodies, SLB_tags surfs,
                                           const SLB_BODY_make_section_o_s& options,
                                           SLB_TOPOL_track_r_s* tracking,
                                           SLB_BODY_make_section_r_s* result) {
  return Edit([&](Editor& editor) {
    Require(!bodies.empty());
    UniqueTags faces;
    for (Tag body : bodies) {
      RequireClass(body, SLB_CLASS_body);
      faces.Add(FacesOf(body));
    }
    MakeSection(editor, faces.List(), surfs, options, tracking, result);
  });
}

SLB_error SLB_FACE_make_sect_with_sfs(SLB_tags faces, SLB_tags surfs,
                                      const SLB_BODY_make_section_o_s& options,
                                      SLB_TOPOL_track_r_s* tracking,
                                      SLB_BODY_make_section_r_s* result) {
  return Edit([&](Editor& editor) {
    Require(!faces.empty());
    for (Tag face : faces) RequireClass(face, SLB_CLASS_face);
    UniqueTags distinct;
    distinct.Add(faces);
    MakeSection(editor, distinct.List(), surfs, options, tracking, result);
  });
}

SLB_error SLB_BODY_make_section_r_f(SLB_BODY_make_section_r_s* result) {
  if (!result) return SLB_ERROR_none_c;
  SLB_MEMORY_free(result->bodies.tags);
  SLB_MEMORY_free(result->statuses);
  *result = {};
  return SLB_ERROR_none_c;
}

SLB_error SLB_BODY_imprint_plane_2(SLB_tag body, SLB_tag plane, SLB_TOPOL_track_r_s* tracking) {
  return Edit([&](Editor& editor) {
    RequireClass(body, SLB_CLASS_body);
    RequireClass(plane, SLB_CLASS_plane);
    const Surface surface = ReadSurface(plane);
    const auto findCuts = [&](const TrimmedFace& face) { return CutsBySurface(face, surface); };
    ImprintEach(editor, FacesOf(body), findCuts);
    // The edges are listed after the faces have been imprinted. Those with fins belong to faces
    // and were split there where cuts end on them, so only bare wire edges are left to do.
    for (Tag edge : EdgesOf(body)) {
      if (FinsOf(edge).empty() && GeometryOf(edge)) SplitWireEdge(editor, edge, surface);
    }
    HandOut(editor.TrackRecords(), tracking);
  });
}

SLB_error SLB_FACE_split_at_param(SLB_tag face, double value, SLB_param_direction direction,
                                  int* edge_count, SLB_tag** new_edges, int* face_count,
                                  SLB_tag** new_faces) {
  return Edit([&](Editor& editor) {
    Require(direction == SLB_param_u_c || direction == SLB_param_v_c);
    const int fixed = direction == SLB_param_u_c ? 0 : 1;
    const TrimmedFace shape = ShapeOfFace(face);
    const Surface& surface = shape.GetSurface();
    // With a period, a value outside the range comes round again and is accepted. Otherwise it
    // must lie within the surface's range.
    Require(surface.Periods()[fixed] > 0 || surface.Range()[fixed].Contains(value));
    const std::optional<Arc> line = IsoArc(surface, fixed, ReadNumber(value), surface.Range());
    Require(line.has_value());

    const Imprinted made = Imprint(editor, face, CutsByArc(shape, *line));
    // The call fails when the line misses the face or only runs along its boundary. A line that
    // makes an edge without parting the face, such as one loop round a torus, passes with no new
    // faces.
    Require(!made.edges.empty());
    HandOut(made.edges, edge_count, new_edges);
    HandOut(made.faces, face_count, new_faces);
  });
}

SLB_error SLB_CURVE_project(SLB_tag curve, const SLB_interval_s& interval, SLB_tag target,
                            const SLB_CURVE_project_o_s& options, SLB_ENTITY_track_r_s* tracking) {
  return Edit([&](Editor& editor) {
    const Arc arc = ReadArc(curve, interval);
    Require(arc.range.Length() > 0 && ReadNumber(options.tolerance) > 0);
    if (ClassOf(target) != SLB_CLASS_face) RequireClass(target, SLB_CLASS_body);
    const Tags faces = ClassOf(target) == SLB_CLASS_face ? Tags{target} : FacesOf(target);
    const auto findCuts = [&](const TrimmedFace& face) { return CutsByProjection(face, arc); };
    for (Imprinted& made : ImprintEach(editor, faces, findCuts)) {
      if (made.edges.empty()) continue;
      made.edges.insert(made.edges.end(), made.vertices.begin(), made.vertices.end());
      // The record names the target as it was given, so for a body it is the body and not the face
      // that was hit. New vertices share the record with the edges.
      editor.Track(SLB_track_project_c, std::array{curve, target}, made.edges);
    }
    HandOut(editor.TrackRecords(), tracking);
  });
}
