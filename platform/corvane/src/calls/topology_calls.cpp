/*
 * Answers queries about the topology of bodies, from regions and shells down to edges and
 * vertices, and makes a few small changes to body type, partition and precision. Queries run
 * inside Enquiry and changes inside Edit, and what these return is the error code of the call.
 * Most queries pass a walking function to AskTags or AskTag, which check the class of the tag
 * before they walk; the others read the entity's record directly. Edge and vertex tolerances share
 * one convention, where a stored zero means exact and is reported as kExactPrecision.
 */
#include <algorithm>

#include "corvane/call.h"
#include "corvane/convert.h"
#include "corvane/topology.h"
#include "store/store.h"
#include "store/unique_tags.h"

using namespace corvane;

namespace {

// Reported for an edge or vertex whose stored tolerance is zero, and the largest precision that
// SetPrecision still stores as zero.
constexpr double kExactPrecision = SLB_linear_resolution / 2;

// Runs a walk that yields a list. The default argument for call is evaluated where AskTags is
// called, so Enquiry receives the name of the public function and not of this helper; a new
// wrapper in between would have to pass the name on itself.
SLB_error AskTags(Tag topology, SLB_class topologyClass, Tags (*walk)(Tag), int* count,
                  SLB_tag** tags, const char* call = __builtin_FUNCTION()) {
  return Enquiry(
      [&] {
        // The same walks serve several classes, as EdgesOf does for faces and loops, so a wrong
        // tag could otherwise get a plausible answer to another question.
        RequireClass(topology, topologyClass);
        HandOut(walk(topology), count, tags);
      },
      call);
}

// The counterpart of AskTags for a step that leads to a single tag, with the call name and the
// class check handled in the same way.
SLB_error AskTag(Tag topology, SLB_class topologyClass, Tag (*step)(Tag), SLB_tag* tag,
                 const char* call = __builtin_FUNCTION()) {
  return Enquiry(
      [&] {
        RequireClass(topology, topologyClass);
        Answer(tag, step(topology));
      },
      call);
}

// A null members pointer asks for the number alone, which is then counted without building or
// handing out a list.
SLB_error AskMembers(Tag body, SLB_class memberClass, int* count, SLB_tag** members,
                     const char* call = __builtin_FUNCTION()) {
  return Enquiry(
      [&] {
        if (members) return HandOut(MembersOf(body, memberClass), count, members);
        Answer(count, CountMembers(body, memberClass));
      },
      call);
}

// The class is a template argument so that each instance is a plain function of one tag, as the
// step parameter of AskTag requires. A lambda that captured the class would not convert to that
// pointer.
template <SLB_class kMemberClass>
Tag FirstMember(Tag body) {
  return TheStore().table.FirstMember(body, kMemberClass);
}

// Describes the curve under an edge, with the interval and end positions only on request.
// SLB_FIN_ask_geometry starts from this answer too and then adjusts the sense.
SLB_EDGE_geometry_s GeometryOfEdge(Tag edge, bool wantInterval) {
  const EdgeRecord& record = GetEdge(edge);
  SLB_EDGE_geometry_s geometry{record.curve, ClassOf(record.curve), record.sense};
  // Without a curve there is nothing to measure, so interval and ends keep their defaults even
  // when they were asked for.
  if (record.curve == SLB_null_tag || !wantInterval) return geometry;
  const Interval range = EdgeRange(edge);
  geometry.interval = ToRecord(range);
  // The ends follow the interval from low to high, whatever the sense of the edge, so the first
  // need not be the position of its start vertex.
  geometry.ends = {ToRecord(CurveOf(edge).Position(range.low)),
                   ToRecord(CurveOf(edge).Position(range.high))};
  return geometry;
}

SLB_EDGE_ends_type EndsTypeOf(const EdgeRecord& edge) {
  // Rings are tested first, because an edge with no vertex at either end would also pass the
  // comparison below and be called closed.
  if (edge.IsRing()) return SLB_EDGE_type_ring_c;
  return edge.start == edge.end ? SLB_EDGE_type_closed_c : SLB_EDGE_type_open_c;
}

// The number of fins picks the type: none is a wire, one is laminar, two is manifold, and three or
// more fall past the table and are general.
SLB_EDGE_fins_type FinsTypeOf(Tag edge) {
  constexpr SLB_EDGE_fins_type kByCount[] = {SLB_EDGE_type_wire_c, SLB_EDGE_type_laminar_c,
                                             SLB_EDGE_type_manifold_c};
  const std::size_t count = FinsOf(edge).size();
  return count < std::size(kByCount) ? kByCount[count] : SLB_EDGE_type_general_c;
}

SLB_error SetPrecision(Tag topology, SLB_class topologyClass, double precision) {
  return Edit([&](Editor& editor) {
    RequireClass(topology, topologyClass);
    // Rejects NaN as well as negative values, since a comparison with NaN is false.
    Require(precision >= 0);
    // Anything up to kExactPrecision makes the entity exact again. The ask functions then report
    // kExactPrecision, so a smaller value does not read back as it was set.
    editor.SetTolerance(topology, precision > kExactPrecision ? precision : 0);
  });
}

}  // namespace

// --- Bodies, regions and shells ---

SLB_error SLB_BODY_ask_type(SLB_tag body, SLB_BODY_type* type) {
  return Enquiry([&] { Answer(type, BodyTypeOf(body)); });
}

SLB_error SLB_BODY_set_type(SLB_tag body, SLB_BODY_type type) {
  return Edit([&](Editor& editor) {
    // Asking for the type the body already has succeeds at once and leaves its shells untouched.
    if (type == BodyTypeOf(body)) return;
    const SLB_BODY_type natural = NaturalBodyType(body);
    // The faces of a solid are also a closed sheet.
    const bool isSkin = type == SLB_BODY_type_sheet_c && natural == SLB_BODY_type_solid_c;
    // A body may take its natural type or the general one, and a solid may also become a sheet.
    // The reverse is judged by the natural type: a sheet whose faces naturally make a solid can be
    // set to solid, while an open one cannot.
    Require(type == natural || type == SLB_BODY_type_general_c || isSkin,
            SLB_ERROR_wrong_body_type_c);
    editor.SetBodyType(body, type);
    // RebuildShells is given only the body, so the new type is recorded before it runs.
    editor.RebuildShells(body);
  });
}

SLB_error SLB_BODY_ask_regions(SLB_tag body, int* count, SLB_tag** regions) {
  return AskMembers(body, SLB_CLASS_region, count, regions);
}

SLB_error SLB_BODY_ask_shells(SLB_tag body, int* count, SLB_tag** shells) {
  return AskMembers(body, SLB_CLASS_shell, count, shells);
}

SLB_error SLB_BODY_ask_faces(SLB_tag body, int* count, SLB_tag** faces) {
  return AskMembers(body, SLB_CLASS_face, count, faces);
}

SLB_error SLB_BODY_ask_edges(SLB_tag body, int* count, SLB_tag** edges) {
  return AskMembers(body, SLB_CLASS_edge, count, edges);
}

SLB_error SLB_BODY_ask_vertices(SLB_tag body, int* count, SLB_tag** vertices) {
  return AskMembers(body, SLB_CLASS_vertex, count, vertices);
}

SLB_error SLB_BODY_ask_first_face(SLB_tag body, SLB_tag* face) {
  return AskTag(body, SLB_CLASS_body, FirstMember<SLB_CLASS_face>, face);
}

SLB_error SLB_BODY_ask_first_edge(SLB_tag body, SLB_tag* edge) {
  return AskTag(body, SLB_CLASS_body, FirstMember<SLB_CLASS_edge>, edge);
}

SLB_error SLB_BODY_change_partition(SLB_tag body, SLB_tag partition) {
  return Edit([&](Editor& editor) { editor.MoveToPartition(body, partition); });
}

SLB_error SLB_REGION_ask_body(SLB_tag region, SLB_tag* body) {
  return AskTag(region, SLB_CLASS_region, BodyOf, body);
}

SLB_error SLB_SHELL_ask_body(SLB_tag shell, SLB_tag* body) {
  return AskTag(shell, SLB_CLASS_shell, BodyOf, body);
}

// --- Faces ---

SLB_error SLB_FACE_ask_body(SLB_tag face, SLB_tag* body) {
  return AskTag(face, SLB_CLASS_face, BodyOf, body);
}

SLB_error SLB_FACE_ask_shells(SLB_tag face, std::array<SLB_tag, 2>* shells) {
  // The shell at the back comes first and the one at the front second; callers tell the sides
  // apart by position alone.
  return Enquiry([&] { Answer(shells, {GetFace(face).backShell, GetFace(face).frontShell}); });
}

SLB_error SLB_FACE_ask_loops(SLB_tag face, int* count, SLB_tag** loops) {
  return AskTags(face, SLB_CLASS_face, LoopsOf, count, loops);
}

SLB_error SLB_FACE_ask_edges(SLB_tag face, int* count, SLB_tag** edges) {
  return AskTags(face, SLB_CLASS_face, EdgesOf, count, edges);
}

SLB_error SLB_FACE_ask_vertices(SLB_tag face, int* count, SLB_tag** vertices) {
  return AskTags(face, SLB_CLASS_face, VerticesOf, count, vertices);
}

SLB_error SLB_FACE_ask_surf(SLB_tag face, SLB_tag* surf) {
  return AskTag(face, SLB_CLASS_face, GeometryOf, surf);
}

SLB_error SLB_FACE_ask_oriented_surf(SLB_tag face, SLB_tag* surf, bool* sense) {
  return Enquiry([&] {
    Answer(surf, GetFace(face).surface);
    Answer(sense, GetFace(face).sense);
  });
}

SLB_error SLB_FACE_ask_faces_adjacent(SLB_tags faces,
                                      const SLB_FACE_ask_faces_adjacent_o_s& options, int* count,
                                      SLB_tag** adjacent) {
  return Enquiry([&] {
    // The given faces go in first, so a neighbour that was itself given is not added again and the
    // new ones all follow behind. For faces 7, 7, 9 with neighbours 9 and 12, the list is 7, 9, 12
    // and only 12 is handed out.
    UniqueTags found;
    found.Add(faces);
    // Taken from the list and not from the argument, because a face given twice is held once.
    const std::size_t givenCount = found.List().size();
    for (Tag face : faces) found.Add(NeighboursOf(face));
    // Adds the faces that meet a given one merely at a vertex; those already found across an edge
    // are not repeated.
    if (options.include_vertex_neighbours) {
      for (Tag face : faces) {
        for (Tag vertex : VerticesOf(face)) found.Add(FacesOf(vertex));
      }
    }
    HandOut(std::span(found.List()).subspan(givenCount), count, adjacent);
  });
}

SLB_error SLB_FACE_find_edges_common(SLB_tag face1, SLB_tag face2, int* count, SLB_tag** edges) {
  return Enquiry([&] {
    RequireClass(face1, SLB_CLASS_face);
    RequireClass(face2, SLB_CLASS_face);
    // One of them may be the face that thousands of holes open in.
    const EntityTable& table = TheStore().table;
    // The search walks every fin of face1 but only looks up face2, so the face with fewer loops is
    // put first. Sharing an edge is mutual, and the swap leaves the result the same.
    if (table.Referrers(face1, SLB_CLASS_loop).size() >
        table.Referrers(face2, SLB_CLASS_loop).size()) {
      std::swap(face1, face2);
    }
    UniqueTags found;
    for (Tag fin : FinsOf(face1)) {
      const Tag edge = GetFin(fin).edge;
      for (const Referrer& other : table.Referrers(edge, SLB_CLASS_fin)) {
        // Leaving out the fin itself matters when both arguments are the same face: then only
        // edges that the face uses twice are found, such as a seam. Such an edge is met from both
        // its fins, and UniqueTags keeps it once.
        if (other.tag != fin && FaceOfFin(other.tag) == face2) found.Add(edge);
      }
    }
    Tags common = found.Take();
    // The order of discovery depends on which face was walked, so sorting gives the same order
    // whichever way round the faces were passed.
    SortByIdentifier(common);
    HandOut(common, count, edges);
  });
}

// --- Loops and fins ---

SLB_error SLB_LOOP_ask_face(SLB_tag loop, SLB_tag* face) {
  return Enquiry([&] { Answer(face, GetLoop(loop).face); });
}

SLB_error SLB_LOOP_ask_fins(SLB_tag loop, int* count, SLB_tag** fins) {
  return AskTags(loop, SLB_CLASS_loop, FinsOf, count, fins);
}

SLB_error SLB_LOOP_ask_edges(SLB_tag loop, int* count, SLB_tag** edges) {
  return AskTags(loop, SLB_CLASS_loop, EdgesOf, count, edges);
}

SLB_error SLB_LOOP_ask_vertices(SLB_tag loop, int* count, SLB_tag** vertices) {
  return AskTags(loop, SLB_CLASS_loop, VerticesOf, count, vertices);
}

SLB_error SLB_FIN_ask_edge(SLB_tag fin, SLB_tag* edge) {
  return Enquiry([&] { Answer(edge, GetFin(fin).edge); });
}

SLB_error SLB_FIN_ask_loop(SLB_tag fin, SLB_tag* loop) {
  return Enquiry([&] { Answer(loop, GetFin(fin).loop); });
}

SLB_error SLB_FIN_ask_face(SLB_tag fin, SLB_tag* face) {
  return AskTag(fin, SLB_CLASS_fin, FaceOfFin, face);
}

SLB_error SLB_FIN_ask_next_in_loop(SLB_tag fin, SLB_tag* next) {
  return AskTag(fin, SLB_CLASS_fin, NextFin, next);
}

SLB_error SLB_FIN_ask_previous_in_loop(SLB_tag fin, SLB_tag* previous) {
  return AskTag(fin, SLB_CLASS_fin, PreviousFin, previous);
}

SLB_error SLB_FIN_is_positive(SLB_tag fin, bool* is_positive) {
  return Enquiry([&] { Answer(is_positive, GetFin(fin).positive); });
}

SLB_error SLB_FIN_ask_geometry(SLB_tag fin, bool want_interval, SLB_EDGE_geometry_s* geometry) {
  return Enquiry([&] {
    SLB_EDGE_geometry_s found = GeometryOfEdge(GetFin(fin).edge, want_interval);
    // The two flags combine by equality: a negative fin on an edge whose sense is false runs along
    // the curve, so the result is true, while one differing flag makes it false. Interval and ends
    // stay those of the edge.
    found.sense = found.sense == GetFin(fin).positive;
    Answer(geometry, found);
  });
}

// --- Edges ---

SLB_error SLB_EDGE_ask_geometry(SLB_tag edge, bool want_interval, SLB_EDGE_geometry_s* geometry) {
  return Enquiry([&] { Answer(geometry, GeometryOfEdge(edge, want_interval)); });
}

SLB_error SLB_EDGE_ask_curve(SLB_tag edge, SLB_tag* curve) {
  return AskTag(edge, SLB_CLASS_edge, GeometryOf, curve);
}

SLB_error SLB_EDGE_ask_oriented_curve(SLB_tag edge, SLB_tag* curve, bool* sense) {
  return Enquiry([&] {
    Answer(curve, GetEdge(edge).curve);
    Answer(sense, GetEdge(edge).sense);
  });
}

SLB_error SLB_EDGE_ask_body(SLB_tag edge, SLB_tag* body) {
  return AskTag(edge, SLB_CLASS_edge, BodyOf, body);
}

SLB_error SLB_EDGE_ask_shells(SLB_tag edge, int* count, SLB_tag** shells) {
  return AskTags(edge, SLB_CLASS_edge, ShellsOf, count, shells);
}

SLB_error SLB_EDGE_ask_fins(SLB_tag edge, int* count, SLB_tag** fins) {
  return AskTags(edge, SLB_CLASS_edge, FinsOf, count, fins);
}

SLB_error SLB_EDGE_ask_faces(SLB_tag edge, int* count, SLB_tag** faces) {
  return AskTags(edge, SLB_CLASS_edge, FacesOf, count, faces);
}

SLB_error SLB_EDGE_ask_vertices(SLB_tag edge, std::array<SLB_tag, 2>* vertices) {
  // Start comes before end. A closed edge gives the same vertex twice.
  return Enquiry([&] { Answer(vertices, {GetEdge(edge).start, GetEdge(edge).end}); });
}

SLB_error SLB_EDGE_ask_type(SLB_tag edge, SLB_EDGE_type_s* type) {
  return Enquiry([&] { Answer(type, {EndsTypeOf(GetEdge(edge)), FinsTypeOf(edge)}); });
}

SLB_error SLB_EDGE_ask_precision(SLB_tag edge, double* precision) {
  // Lifts the zero of an exact edge to kExactPrecision, so callers are never told a precision of
  // zero.
  return Enquiry([&] { Answer(precision, std::max(GetEdge(edge).tolerance, kExactPrecision)); });
}

SLB_error SLB_EDGE_set_precision(SLB_tag edge, double precision) {
  return SetPrecision(edge, SLB_CLASS_edge, precision);
}

// --- Vertices ---

SLB_error SLB_VERTEX_ask_precision(SLB_tag vertex, double* precision) {
  return Enquiry(
      [&] { Answer(precision, std::max(GetVertex(vertex).tolerance, kExactPrecision)); });
}

SLB_error SLB_VERTEX_set_precision(SLB_tag vertex, double precision) {
  return SetPrecision(vertex, SLB_CLASS_vertex, precision);
}

SLB_error SLB_VERTEX_ask_body(SLB_tag vertex, SLB_tag* body) {
  return AskTag(vertex, SLB_CLASS_vertex, BodyOf, body);
}

SLB_error SLB_VERTEX_ask_point(SLB_tag vertex, SLB_tag* point) {
  return AskTag(vertex, SLB_CLASS_vertex, GeometryOf, point);
}

SLB_error SLB_VERTEX_ask_faces(SLB_tag vertex, int* count, SLB_tag** faces) {
  return AskTags(vertex, SLB_CLASS_vertex, FacesOf, count, faces);
}

SLB_error SLB_VERTEX_ask_oriented_edges(SLB_tag vertex, int* count, SLB_tag** edges,
                                        bool** starts) {
  return Enquiry([&] {
    Tags tags;
    std::vector<bool> atStart;
    // One walk fills both lists, so the flag at an index tells whether the edge at the same index
    // starts at this vertex.
    for (const EdgeEnd& end : EdgeEndsAt(vertex)) {
      tags.push_back(end.edge);
      atStart.push_back(end.atStart);
    }
    HandOut(tags, count, edges);
    // Both lists are equally long, so writing count a second time leaves it as it was.
    HandOut(atStart, count, starts);
  });
}
