// Sheets from planar wires and from faces, and deleting their faces and holes.

#include "corvane/call.h"
#include "corvane/geom/body_shape.h"
#include "corvane/sheet.h"
#include "geom/numerics.h"
#include "modelling/bodies.h"
#include "modelling/edge_uses.h"
#include "store/unique_tags.h"

using namespace corvane;

namespace {

// --- Filling a wire ---

// The closed chain that `first` is part of.
LoopPlan CircuitFrom(Tag first) {
  LoopPlan plan{{{first, true}}};
  if (GetEdge(first).IsRing()) return plan;
  for (;;) {
    const EdgeUse last = plan.uses.back();
    const EdgeRecord& record = GetEdge(last.edge);
    std::vector<EdgeEnd> ends = EdgeEndsAt(last.positive ? record.end : record.start);
    // The end by which the walk arrived is struck out, and exactly one other must be left at the
    // vertex. None means an open chain, and two or more a branch; both fail.
    std::erase(ends, EdgeEnd{last.edge, !last.positive});
    Require(ends.size() == 1, SLB_ERROR_bad_topology_c);
    // Coming back to the first edge closes the chain. This also ends the walk for a single edge
    // whose two ends meet at one vertex.
    if (ends[0].edge == first) return plan;
    plan.uses.push_back({ends[0].edge, ends[0].atStart});
  }
}

// A closed chain, as the loop that it is to become.
struct Outline {
  LoopPlan plan;
  Vec3 start;
  Vec3 area;  // Roughly, along the normal about which the chain runs anticlockwise.

  // Order and sense must turn together, or the uses would no longer join end to end: a+, b-, c+
  // becomes c-, b+, a-.
  void Reverse() {
    std::ranges::reverse(plan.uses);
    for (EdgeUse& use : plan.uses) use.positive = !use.positive;
    area = -area;
  }
};

Outline OutlineFrom(Tag first) {
  constexpr int kChordsPerEdge = 16;
  Outline outline{CircuitFrom(first), ArcOfEdge(first).At(0)};
  for (const auto& [edge, positive] : outline.plan.uses) {
    const Arc arc = ArcOfEdge(edge);
    // Half the cross product is the area of the triangle between the start and one chord. Arcs run
    // with their curves, so the sign flips where the use runs against the curve. A circle of
    // radius 1 counts as a 16-sided polygon of area about 3.06, which is enough to compare sizes
    // and to find a normal.
    for (double i = 0; i < kChordsPerEdge; ++i) {
      outline.area += SignOf(positive == GetEdge(edge).sense) / 2 *
                      Cross(arc.At(i / kChordsPerEdge) - outline.start,
                            arc.At((i + 1) / kChordsPerEdge) - outline.start);
    }
  }
  // Without an area there is no normal to fill about.
  Require(Length(outline.area) > Square(kLinearTolerance), SLB_ERROR_bad_geometry_c);
  return outline;
}

// An outline in the material is a hole, and one in a hole is an island with a face of its own.
Tags FillOutlines(Editor& editor, Tag body, std::vector<Outline> outlines) {
  struct Placed {
    TrimmedFace inside;
    Tag face;  // Null for a hole.
  };
  // The largest comes first, so that an outline is placed before whatever lies inside it.
  std::ranges::stable_sort(outlines, std::greater(),
                           [](const Outline& outline) { return Length(outline.area); });
  const Plane plane{Frame::About(outlines[0].start, outlines[0].area)};
  std::vector<Placed> placed;
  Tags faces;
  for (Outline& outline : outlines) {
    if (Dot(outline.area, plane.frame.axis) < 0) outline.Reverse();
    // The search runs back from the last one placed, so it finds the smallest outline around this
    // one. With nested squares of sides 10, 6 and 2, the first gets a face, the second finds it
    // and becomes its hole, and the third finds the second, whose face is null, and gets a face of
    // its own.
    const auto around = std::find_if(placed.rbegin(), placed.rend(), [&](const Placed& other) {
      return other.inside.Bounds().Inflated(kLinearTolerance).Contains(outline.start) &&
             other.inside.Locate(outline.start);
    });
    const Tag pierced = around == placed.rend() ? SLB_null_tag : around->face;
    const Tag face = pierced ? SLB_null_tag : editor.MakeFace(body, plane, true);
    // The region is recorded before a hole is reversed, so that it is the inside of the outline in
    // either case.
    placed.push_back({TrimmedFace(plane, true, {TrimsOf(outline.plan)}), face});
    if (pierced) {
      outline.Reverse();
    } else {
      faces.push_back(face);
    }
    editor.MakeLoop(pierced ? pierced : face, outline.plan);
  }
  return faces;
}

// --- Sheets ---

void RequireSheet(Tag body) {
  Require(BodyTypeOf(body) == SLB_BODY_type_sheet_c, SLB_ERROR_wrong_body_type_c);
}

bool IsHoleInSheet(Tag loop) {
  const Tag face = GetLoop(loop).face;
  const TrimmedFace shape = ShapeOfFace(face);
  const auto index = std::ranges::find(shape.Loops(), loop, &TrimLoop::id) - shape.Loops().begin();
  return shape.KindOfLoop(static_cast<int>(index)) == LoopKind::kInner &&
         std::ranges::all_of(EdgesOf(loop), [&](Tag edge) { return !OtherFace(edge, face); });
}

}  // namespace

SLB_error SLB_BODY_fill_wire(SLB_tag body, SLB_TOPOL_track_r_s* tracking) {
  return Edit([&](Editor& editor) {
    Require(BodyTypeOf(body) == SLB_BODY_type_wire_c, SLB_ERROR_wrong_body_type_c);
    std::vector<Outline> outlines;
    // As no vertex may branch, the circuit from one edge takes in the whole connected piece.
    for (const Tags& piece : ConnectedPieces(body)) outlines.push_back(OutlineFrom(piece.front()));
    const Tags faces = FillOutlines(editor, body, std::move(outlines));
    for (const Tag& face : faces) editor.Track(SLB_track_create_c, EdgesOf(face), {&face, 1});
    Settle(editor, body);
    Require(CheckFaces(faces).empty(), SLB_ERROR_bad_geometry_c);
    HandOut(editor.TrackRecords(), tracking);
  });
}

SLB_error SLB_FACE_make_sheet_bodies(SLB_tags faces, const SLB_FACE_make_sheet_bodies_o_s& options,
                                     int* count, SLB_tag** bodies, SLB_TOPOL_track_r_s* tracking) {
  return Edit([&](Editor& editor) {
    Require(!faces.empty());
    RequireDistinct(faces);
    for (Tag face : faces) RequireClass(face, SLB_CLASS_face);
    const Tag sheet = editor.MakeBody(SLB_BODY_type_sheet_c);
    editor.CopyToBody(faces, sheet, CopyWith::kShapeOnly);
    HandOut(SettleOrDisjoin(editor, sheet, options.allow_disjoint), count, bodies);
    HandOut(editor.TrackRecords(), tracking);
  });
}

SLB_error SLB_FACE_make_sheet_body(SLB_tags faces, SLB_tag* body) {
  Owned<Tag> made;
  const SLB_error error = SLB_FACE_make_sheet_bodies(faces, {}, &made.count, &made.data, nullptr);
  if (error == SLB_ERROR_none_c) Answer(body, made[0]);
  return error;
}

SLB_error SLB_FACE_delete_from_sheet(SLB_tags faces, const SLB_FACE_delete_from_sheet_o_s& options,
                                     int* count, SLB_tag** bodies) {
  return Edit([&](Editor& editor) {
    const Tag body = CommonBody(faces, SLB_CLASS_face);
    RequireSheet(body);
    if (std::ssize(faces) < CountMembers(body, SLB_CLASS_face)) {
      editor.DeleteFaces(faces);
    } else {
      // Taking away every face is allowed only if the body keeps some other piece.
      for (Tag face : faces) editor.Delete(face);
      Require(!ConnectedPieces(body).empty(), SLB_ERROR_in_use_c);
    }
    HandOut(SettleOrDisjoin(editor, body, options.allow_disjoint), count, bodies);
  });
}

SLB_error SLB_LOOP_delete_from_sheet_body(SLB_tags loops) {
  return Edit([&](Editor& editor) {
    const Tag body = CommonBody(loops, SLB_CLASS_loop);
    RequireSheet(body);
    // All loops are checked before any is deleted, because the check reads loops and neighbouring
    // faces that deletion changes.
    Require(std::ranges::all_of(loops, IsHoleInSheet), SLB_ERROR_bad_topology_c);
    UniqueTags edges;
    for (Tag loop : loops) {
      // The edges must be read while the loop still exists. They are deleted last, once these
      // loops no longer use them.
      edges.Add(EdgesOf(loop));
      editor.Delete(loop);
    }
    DeleteWireEdges(editor, edges.List());
    Settle(editor, body);
  });
}
