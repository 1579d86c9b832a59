// Geometry, and its ties to topology and to parts.

#include <cmath>

#include "editor/editing_steps.h"

namespace corvane {
namespace {

void RequireUsable(const Contents& shape) {
  // A position needs finite coordinates. Any other shape only needs contents that have a class.
  const auto* position = std::get_if<Vec3>(&shape);
  Require(position ? IsFinite(*position) : ClassOfContents(shape) != SLB_CLASS_null,
          SLB_ERROR_bad_geometry_c);
}

Tag MakeFreeGeometry(Contents shape) {
  RequireUsable(shape);
  return TheStore().CreateFree(std::move(shape), CurrentPartition());
}

// Overwrites the shape under the same tag, so all topology that uses the geometry changes with it.
// The class has to stay the same, because a face, an edge and a vertex each refer to one class of
// geometry.
void WriteShape(Tag geometry, Contents shape) {
  RequireUsable(shape);
  Record record = TheStore().Get(geometry);
  Require(record.entityClass == ClassOfContents(shape), SLB_ERROR_wrong_class_c);
  record.contents = std::move(shape);
  TheStore().Write(geometry, std::move(record));
}

// Changes the one field that the class of the topology has. The geometry that was there before is
// not discarded, so the caller has to read its tag first and deal with it.
void PointAt(Tag topology, Tag geometry) {
  Record record = TheStore().Get(topology);
  if (auto* face = record.As<FaceRecord>()) face->surface = geometry;
  if (auto* edge = record.As<EdgeRecord>()) edge->curve = geometry;
  if (auto* vertex = record.As<VertexRecord>()) vertex->point = geometry;
  TheStore().Write(topology, std::move(record));
}

void PutOnShape(Tag topology, Contents shape) {
  Store& store = TheStore();
  const Tag old = GeometryOf(topology);
  if (old != SLB_null_tag) {
    // An equal shape leaves the store untouched, and the geometry may go on being shared.
    if (store.Get(old).contents == shape) return;
    // With a single user the shape is overwritten in place, which keeps the tag and the
    // attributes. If two faces share a surface, the face gets a new one instead and the other face
    // keeps the old.
    if (ClassOf(old) == ClassOfContents(shape) && UsersOf(old).size() == 1) {
      return WriteShape(old, std::move(shape));
    }
  }
  RequireUsable(shape);
  PointAt(topology, store.CreateIn(BodyOf(topology), std::move(shape)));
  // Comes after PointAt, so that this topology no longer counts as a user of the old geometry.
  DiscardIfUnused(old);
}

// Topology other than a face or an edge is taken to be a vertex.
SLB_class GeometryClassFor(Tag topology) {
  if (ClassOf(topology) == SLB_CLASS_face) return SLB_CLASS_surf;
  return ClassOf(topology) == SLB_CLASS_edge ? SLB_CLASS_curve : SLB_CLASS_point;
}

}  // namespace

Tag Editor::MakeGeometry(const Vec3& position) { return MakeFreeGeometry(position); }
Tag Editor::MakeGeometry(const Curve& curve) { return MakeFreeGeometry(curve); }
Tag Editor::MakeGeometry(const Surface& surface) { return MakeFreeGeometry(surface); }

void Editor::SetGeometry(Tag curve, const Curve& value) { WriteShape(curve, value); }
void Editor::SetGeometry(Tag surface, const Surface& value) { WriteShape(surface, value); }

void Editor::TransformGeometry(Tag geometry, const Transform& transform) {
  const Record& record = TheStore().Get(geometry);
  if (const auto* curve = record.As<Curve>()) {
    WriteShape(geometry, curve->Transformed(transform));
  } else if (const auto* surface = record.As<Surface>()) {
    WriteShape(geometry, surface->Transformed(transform));
  } else {
    // What is neither a curve nor a surface has to be a position.
    WriteShape(geometry, transform.Point(TheStore().Get<Vec3>(geometry)));
  }
}

void Editor::SetPosition(Tag vertex, const Vec3& position) {
  RequireClass(vertex, SLB_CLASS_vertex);
  PutOnShape(vertex, position);
}

void Editor::SetCurve(Tag edge, const Curve& curve, bool sense) {
  RequireClass(edge, SLB_CLASS_edge);
  PutOnShape(edge, curve);
  // Set even where PutOnShape found an equal shape and changed nothing.
  SetSense(edge, sense);
}

void Editor::SetSurface(Tag face, const Surface& surface, bool sense) {
  RequireClass(face, SLB_CLASS_face);
  PutOnShape(face, surface);
  SetSense(face, sense);
}

void Editor::ShareSurface(Tag face, Tag otherFace, bool sense) {
  RequireMember(otherFace, SLB_CLASS_face, BodyOf(face));
  // Read before the face is pointed elsewhere. If both faces shared the surface already, it still
  // has users afterwards and is not discarded.
  const Tag old = GetFace(face).surface;
  PointAt(face, GetFace(otherFace).surface);
  SetSense(face, sense);
  DiscardIfUnused(old);
}

// Returns the geometry that the topology really got, which is a copy when the given one could not
// be taken over. Callers should go on with the returned tag.
Tag Editor::Attach(Tag topology, Tag geometry) {
  Require(GeometryOf(topology) == SLB_null_tag, SLB_ERROR_in_use_c);
  RequireClass(geometry, GeometryClassFor(topology));
  const Tag body = BodyOf(topology);
  const Record& record = TheStore().Get(geometry);
  // Unused geometry that is listed in this body is taken as it is and keeps its identifier.
  const bool isListedHere = record.body == body && UsersOf(geometry).empty();
  if (!isListedHere) {
    // Geometry that a mark of another partition holds has to stay there.
    const bool canMove = record.body == SLB_null_tag && record.IsRolled() &&
                         (record.partition == PartitionOf(body) ||
                          !TheStore().GetPartition(record.partition).history.Holds(geometry));
    // Geometry in use, or in another body, is copied, and the copy moves in. For example,
    // attaching the curve of one edge to a second edge gives the second its own curve.
    if (!canMove) geometry = CopyGeometry(geometry);
    Rehome(geometry, body);
  }
  PointAt(topology, geometry);
  return geometry;
}

Tag Editor::Detach(Tag topology) {
  const Tag geometry = GeometryOf(topology);
  Require(geometry != SLB_null_tag, SLB_ERROR_no_geometry_c);
  // The link is cut first, so that the test below sees other users alone. If there are any, they
  // keep the geometry and the caller gets a free copy.
  PointAt(topology, SLB_null_tag);
  if (!UsersOf(geometry).empty()) return CopyGeometry(geometry);
  SetFree(geometry);
  return geometry;
}

void Editor::SetSense(Tag edgeOrFace, bool sense) {
  if (ClassOf(edgeOrFace) == SLB_CLASS_face) {
    TheStore().Update<FaceRecord>(edgeOrFace, [&](FaceRecord& face) { face.sense = sense; });
  } else {
    TheStore().Update<EdgeRecord>(edgeOrFace, [&](EdgeRecord& edge) { edge.sense = sense; });
  }
}

void Editor::SetTolerance(Tag edgeOrVertex, double tolerance) {
  // The test for a finite value also refuses NaN, which would make later comparisons with the
  // tolerance false.
  Require(std::isfinite(tolerance) && tolerance >= 0);
  const auto set = [&](auto& record) { record.tolerance = tolerance; };
  if (ClassOf(edgeOrVertex) == SLB_CLASS_edge) {
    TheStore().Update<EdgeRecord>(edgeOrVertex, set);
  } else {
    TheStore().Update<VertexRecord>(edgeOrVertex, set);
  }
}

void Editor::AddToPart(Tag body, Tag freeGeometry) {
  RequireClass(body, SLB_CLASS_body);
  RequireClass(freeGeometry, SLB_CLASS_geom);
  Require(BodyOf(freeGeometry) == SLB_null_tag, SLB_ERROR_in_use_c);
  Rehome(freeGeometry, body);
}

void Editor::RemoveFromPart(Tag listedGeometry) {
  // Geometry that topology uses must stay in the body of that topology.
  Require(UsersOf(listedGeometry).empty(), SLB_ERROR_in_use_c);
  SetFree(listedGeometry);
}

Tag Editor::CopyGeometry(Tag geometry) {
  RequireClass(geometry, SLB_CLASS_geom);
  const Tag copy = MakeFreeGeometry(TheStore().Get(geometry).contents);
  // The attributes are copied before the callbacks are queued, because queueing looks up the
  // attribute on the copy at once.
  CopyAttributes(*this, geometry, copy);
  QueueCopyCallbacks(geometry, copy);
  return copy;
}

}  // namespace corvane
