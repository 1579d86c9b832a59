/*
 * Changes the topology of bodies and the geometry attached to it: attaches and detaches curves and
 * points, reverses, splits and joins edges, and builds a body from one point. Each call does its
 * work through the Editor that Edit supplies, and list arguments are matched by index after their
 * sizes are compared.
 */
#include "corvane/call.h"
#include "corvane/geom/construct.h"
#include "corvane/topology_edit.h"
#include "corvane/wire.h"

using namespace corvane;

namespace {

// A closed curve leads from either vertex to the other, so there the edge keeps its sense.
bool SenseFromVertices(Tag edge) {
  const EdgeRecord& record = GetEdge(edge);
  const Curve& curve = CurveOf(edge);
  if (record.start == record.end || curve.Period() > 0) return record.sense;
  // The range from start to end is empty when the curve runs the other way. On a line with the
  // start at 2 and the end at 5 the sense is true; with the two exchanged it is false.
  return !RangeBetween(curve, PositionOf(record.start), PositionOf(record.end)).IsEmpty();
}

}  // namespace

SLB_error SLB_TOPOL_detach_geom(SLB_tag topol) {
  return Edit([&](Editor& editor) {
    // An entity that has no geometry is left alone, and the call still succeeds.
    if (GeometryOf(topol) != SLB_null_tag) editor.Detach(topol);
  });
}

SLB_error SLB_EDGE_attach_curves_2(SLB_tags edges, SLB_tags curves,
                                   const SLB_EDGE_attach_curves_o_s& options,
                                   SLB_ENTITY_track_r_s* tracking) {
  return Edit([&](Editor& editor) {
    Require(curves.size() == edges.size());
    Require(options.senses.empty() || options.senses.size() == edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
      RequireClass(edges[i], SLB_CLASS_edge);
      const Tag attached = editor.Attach(edges[i], curves[i]);
      // Attach may answer with another curve than the one given; the caller learns of it through a
      // creation record.
      if (attached != curves[i]) editor.Track(SLB_track_create_c, {&curves[i], 1}, {&attached, 1});
      // Deriving the sense takes precedence over the listed senses. It has to follow Attach,
      // because it measures the edge's new curve.
      if (options.sense_from_vertices) {
        editor.SetSense(edges[i], SenseFromVertices(edges[i]));
      } else if (!options.senses.empty()) {
        editor.SetSense(edges[i], options.senses[i]);
      }
    }
    HandOut(editor.TrackRecords(), tracking);
  });
}

SLB_error SLB_VERTEX_attach_points(SLB_tags vertices, SLB_tags points) {
  return Edit([&](Editor& editor) {
    Require(points.size() == vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      RequireClass(vertices[i], SLB_CLASS_vertex);
      editor.Attach(vertices[i], points[i]);
    }
  });
}

SLB_error SLB_EDGE_reverse_2(SLB_tags edges) {
  return Edit([&](Editor& editor) {
    // An edge listed twice would be reversed twice and end up as it began.
    RequireDistinct(edges);
    for (Tag edge : edges) editor.ReverseEdge(edge);
  });
}

SLB_error SLB_EDGE_euler_split(SLB_tag edge, bool at_end, SLB_tag* new_vertex, SLB_tag* new_edge) {
  return Edit([&](Editor& editor) {
    const Editor::EdgeSplit split = editor.SplitEdge(edge, std::nullopt, at_end);
    Answer(new_vertex, split.vertex);
    Answer(new_edge, split.edge);
  });
}

SLB_error SLB_VERTEX_euler_merge_edges(SLB_tag vertex, SLB_tag edge) {
  return Edit([&](Editor& editor) {
    RequireClass(edge, SLB_CLASS_edge);
    editor.JoinEdges(vertex, edge);
  });
}

SLB_error SLB_POINT_make_minimum_body(SLB_tag point, SLB_tag* body) {
  return Edit([&](Editor& editor) {
    const Tag made = editor.MakeBody(SLB_BODY_type_minimum_c);
    // The vertex is made without a position and gets it from the attached point.
    editor.Attach(editor.MakeVertex(made, std::nullopt), point);
    editor.RebuildShells(made);
    Answer(body, made);
  });
}
