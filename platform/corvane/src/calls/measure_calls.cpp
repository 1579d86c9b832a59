/*
 * Answers geometric questions about edges, loops, faces and bodies: ranges, tangents, containment,
 * convexity, boxes and mass properties. The calls do their work in a lambda given to Enquiry, or
 * to Edit where geometry may be made, refuse bad input with Require and return results through
 * Answer. Edges are measured through ArcOfEdge and faces through ShapeOfFace, and the helpers in
 * the unnamed namespace combine the two into locations, extents and masses. Tolerances chosen by a
 * caller or stored on an edge are raised to kLinearTolerance where points or faces are compared.
 */
#include <algorithm>
#include <span>

#include "corvane/call.h"
#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/measures.h"
#include "geom/numerics.h"
#include "store/store.h"

using namespace corvane;

namespace {

// In the order of the kernel's own enumerations.
constexpr SLB_EDGE_convexity kConvexityTokens[] = {
    SLB_EDGE_convexity_convex_c,        SLB_EDGE_convexity_concave_c,
    SLB_EDGE_convexity_smooth_convex_c, SLB_EDGE_convexity_smooth_concave_c,
    SLB_EDGE_convexity_smooth_flat_c,   SLB_EDGE_convexity_smooth_inflection_c,
    SLB_EDGE_convexity_knife_c,         SLB_EDGE_convexity_variable_c};
// These tables are indexed by the cast value of a kernel enumerator, so an enumerator added or
// moved there needs the same change here.
constexpr SLB_LOOP_type kLoopTokens[] = {SLB_LOOP_type_vertex_c, SLB_LOOP_type_outer_c,
                                         SLB_LOOP_type_inner_c, SLB_LOOP_type_winding_c};
constexpr SLB_containment kContainmentTokens[] = {SLB_containment_outside_c,
                                                  SLB_containment_inside_c, SLB_containment_on_c};

// The place of a loop among those of its face's shape, which lists them as the face's record
// does, in identifier order: found by halving, since a face may hold thousands of holes.
std::ptrdiff_t PlaceOfLoop(const TrimmedFace& shape, Tag face, Tag loop) {
  const std::vector<TrimLoop>& loops = shape.Loops();
  const std::span<const Referrer> listed = TheStore().table.Referrers(face, SLB_CLASS_loop);
  const auto at = std::ranges::lower_bound(listed, IdentifierOf(loop), {}, &Referrer::identifier);
  const std::ptrdiff_t place = at - listed.begin();
  // The halved search gives a place in the table's list, so it is used only if the shape has the
  // same loop at that place. Otherwise the shape's own list is searched from end to end, and a
  // loop missing from it gives the size of the list, which is no valid index.
  if (place < std::ssize(loops) && loops[place].id == loop) return place;
  return std::ranges::find(loops, loop, &TrimLoop::id) - loops.begin();
}

// Vertices are tried before the curve, so a point at an end of the edge is reported as the vertex,
// although it lies on the edge as well. A null tag means that the point is on neither.
Tag LocateOnEdge(Tag edge, const Vec3& point) {
  for (Tag vertex : VerticesOf(edge)) {
    if (AreCoincident(PositionOf(vertex), point, ToleranceOf(vertex))) return vertex;
  }
  // Without geometry there is no arc to project on, so such an edge can be hit only at its
  // vertices.
  if (GeometryOf(edge) == SLB_null_tag) return SLB_null_tag;
  const double tolerance = std::max(kLinearTolerance, GetEdge(edge).tolerance);
  return ArcOfEdge(edge).Project(point).distance <= tolerance ? edge : SLB_null_tag;
}

// The range of `Dot(direction, point)` over a face, an edge or a vertex.
Interval ExtentOf(Tag element, const Vec3& direction) {
  if (ClassOf(element) == SLB_CLASS_face) return ShapeOfFace(element).Extent(direction);
  if (ClassOf(element) == SLB_CLASS_vertex) {
    const double height = Dot(PositionOf(element), direction);
    return {height, height};
  }
  const EdgeRecord& edge = GetEdge(element);
  // An edge with no curve has no arc to measure, so the height of its start stands for it.
  if (edge.curve == SLB_null_tag && !edge.IsRing()) return ExtentOf(edge.start, direction);
  const Arc arc = ArcOfEdge(element);
  return arc.curve.Extent(arc.range, direction);
}

// ---- Mass properties ----

struct Mass {
  // 1 for length, 2 for area and 3 for volume; 0 means that nothing has been added yet.
  int dimension = 0;
  Moments moments;
  // The length of the border for faces, the surface area for a solid, and zero for edges.
  double periphery = 0;
};

Mass MassOfEdges(const Tags& edges) {
  Mass mass{.dimension = 1};
  for (Tag edge : edges) {
    // An edge without geometry adds nothing to the sum, rather than failing the call.
    if (GeometryOf(edge) != SLB_null_tag) mass.moments += LengthOf(ArcOfEdge(edge));
  }
  return mass;
}

// The caller chooses the border: all the edges of a single face, but only the outer ones of a
// sheet.
Mass MassOfFaces(const Tags& faces, const Tags& border) {
  Mass mass{.dimension = 2, .periphery = MassOfEdges(border).moments.amount};
  for (Tag face : faces) mass.moments += ShapeOfFace(face).Area();
  return mass;
}

Mass MassOfBody(Tag body) {
  const SLB_BODY_type type = BodyTypeOf(body);
  if (type == SLB_BODY_type_wire_c) return MassOfEdges(EdgesOf(body));
  if (type == SLB_BODY_type_sheet_c) {
    Tags border = EdgesOf(body);
    // An edge between two faces has a fin in each and lies inside the sheet; one with a single fin
    // is on its rim. Two unit squares that share a side have seven edges, of which six stay, so
    // the periphery is 6.
    std::erase_if(border, [](Tag edge) { return FinsOf(edge).size() != 1; });
    return MassOfFaces(FacesOf(body), border);
  }
  Require(type == SLB_BODY_type_solid_c, SLB_ERROR_wrong_body_type_c);
  std::vector<TrimmedFace> faces;
  for (Tag face : FacesOf(body)) faces.push_back(ShapeOfFace(face));
  // The faces are taken together, because a volume belongs to the closed boundary and not to one
  // face.
  const auto [volume, area] = VolumeAndAreaOf(faces);
  return {3, volume, area.amount};
}

// An edge is measured by length, a face by area, and a body by whatever its type calls for. Any
// other class is refused.
Mass MassOf(Tag topology) {
  if (ClassOf(topology) == SLB_CLASS_edge) return MassOfEdges({topology});
  if (ClassOf(topology) == SLB_CLASS_face) return MassOfFaces({topology}, EdgesOf(topology));
  RequireClass(topology, SLB_CLASS_body);
  return MassOfBody(topology);
}

}  // namespace

// ---- Edges ----

SLB_error SLB_EDGE_find_interval(SLB_tag edge, SLB_interval_s* interval) {
  return Enquiry([&] { Answer(interval, ToRecord(ArcOfEdge(edge).range)); });
}

SLB_error SLB_EDGE_find_end_tangents(SLB_tag edge, SLB_EDGE_ends_s* ends) {
  return Enquiry([&] {
    const auto [curve, range] = ArcOfEdge(edge);
    const Vec3 low = curve.Position(range.low), leaving = curve.Tangent(range.low);
    // The tangent at the upper end is taken from below, that is from within the range, which
    // matters where the direction of the curve jumps at that parameter.
    const Vec3 high = curve.Position(range.high),
               arriving = curve.Tangent(range.high, Side::kBelow);
    if (GetEdge(edge).sense) {
      Answer(ends, {ToRecord(low), ToRecord(leaving), ToRecord(high), ToRecord(arriving)});
    } else {
      // The edge runs against its curve, so the ends change places and both tangents are negated.
      // For a curve running along x from 0 to 5, the edge starts at 5 and leaves towards negative
      // x.
      Answer(ends, {ToRecord(high), ToRecord(-arriving), ToRecord(low), ToRecord(-leaving)});
    }
  });
}

SLB_error SLB_EDGE_contains_vector(SLB_tag edge, const SLB_vector_s& point, SLB_tag* topology) {
  return Enquiry([&] {
    RequireClass(edge, SLB_CLASS_edge);
    Answer(topology, LocateOnEdge(edge, ReadVector(point)));
  });
}

SLB_error SLB_EDGE_is_planar(SLB_tag edge, bool* planar, SLB_tag* plane) {
  // This is an Edit and not an Enquiry, because the plane handed back is a new entity in the
  // model.
  return Edit([&](Editor& editor) {
    const std::optional<Plane> found = PlaneOf(ArcOfEdge(edge), ToleranceOf(edge));
    // The plane is made only if the edge is planar and the caller has room for its tag, so asking
    // for the flag alone adds nothing to the model.
    Answer(plane, found && plane ? editor.MakeGeometry(Surface(*found)) : SLB_null_tag);
    Answer(planar, found.has_value());
  });
}

SLB_error SLB_EDGE_is_smooth(SLB_tag edge, double max_angle, bool* smooth) {
  return Enquiry([&] {
    Require(ReadNumber(max_angle) >= 0);
    const std::optional<EdgeSides> sides = SidesOfEdge(edge);
    // An edge without a pair of sides is simply not smooth here, whereas SLB_EDGE_ask_convexity
    // refuses it as bad topology.
    Answer(smooth, sides && IsSmooth(*sides, max_angle));
  });
}

SLB_error SLB_EDGE_ask_convexity(SLB_tag edge, const SLB_EDGE_ask_convexity_o_s& options,
                                 SLB_EDGE_convexity* convexity) {
  return Enquiry([&] {
    Require(ReadNumber(options.max_smooth_angle) >= 0);
    const std::optional<EdgeSides> sides = SidesOfEdge(edge);
    Require(sides.has_value(), SLB_ERROR_bad_topology_c);
    Answer(convexity,
           kConvexityTokens[static_cast<int>(ConvexityOf(*sides, options.max_smooth_angle))]);
  });
}

// ---- Loops and faces ----

SLB_error SLB_LOOP_ask_type(SLB_tag loop, SLB_LOOP_type* type) {
  return Enquiry([&] {
    const Tag owner = GetLoop(loop).face;
    const TrimmedFace face = ShapeOfFace(owner);
    // The kind of a loop depends on the whole face, so the shape of its owner is built and asked
    // by index.
    const auto index = PlaceOfLoop(face, owner, loop);
    Answer(type, kLoopTokens[static_cast<int>(face.KindOfLoop(static_cast<int>(index)))]);
  });
}

SLB_error SLB_FACE_find_outer_loop(SLB_tag face, SLB_tag* loop) {
  return Enquiry([&] {
    const TrimmedFace shape = ShapeOfFace(face);
    for (int i = 0; i < std::ssize(shape.Loops()); ++i) {
      if (shape.KindOfLoop(i) == LoopKind::kOuter) return Answer(loop, shape.Loops()[i].id);
    }
    // A face may have no outer loop, for instance when only winding loops bound it. That is an
    // answer and not an error.
    Answer(loop, SLB_null_tag);
  });
}

SLB_error SLB_FACE_find_uvbox(SLB_tag face, SLB_uvbox_s* box) {
  return Enquiry([&] { Answer(box, ToRecord(ShapeOfFace(face).ParameterBox())); });
}

SLB_error SLB_FACE_is_periodic(SLB_tag face, SLB_periodicity* u, SLB_periodicity* v) {
  return Enquiry([&] {
    const auto [inU, inV] = ShapeOfFace(face).Periodicity();
    Answer(u, inU ? SLB_periodic_yes_c : SLB_periodic_no_c);
    Answer(v, inV ? SLB_periodic_yes_c : SLB_periodic_no_c);
  });
}

SLB_error SLB_FACE_contains_vectors(SLB_tag face, std::span<const SLB_vector_s> points,
                                    SLB_tag* topologies) {
  return Enquiry([&] {
    const TrimmedFace shape = ShapeOfFace(face);
    Tags found;
    for (const SLB_vector_s& point : points) found.push_back(shape.Locate(ReadVector(point)).id);
    // The results are copied only when every point has been read and located, so a failure on the
    // way leaves the caller's array untouched. The array must have room for one tag per point.
    if (topologies) std::ranges::copy(found, topologies);
  });
}

SLB_error SLB_FACE_find_interior_vec(SLB_tag face, SLB_vector_s* point, SLB_uv_s* uv) {
  return Enquiry([&] {
    const std::optional<SurfaceFoot> inside = ShapeOfFace(face).InteriorPoint();
    Require(inside.has_value(), SLB_ERROR_bad_geometry_c);
    Answer(point, ToRecord(inside->position));
    Answer(uv, ToRecord(inside->uv));
  });
}

SLB_error SLB_FACE_find_extreme(SLB_tag face, const SLB_vector_s& first, const SLB_vector_s& second,
                                const SLB_vector_s& third, SLB_vector_s* point) {
  return Enquiry([&] {
    Answer(point, ToRecord(ShapeOfFace(face).Extreme(
                      {ReadDirection(first), ReadVector(second), ReadVector(third)})));
  });
}

SLB_error SLB_FACE_is_coincident(SLB_tag first, SLB_tag second, double tolerance,
                                 SLB_FACE_coincidence* coincidence) {
  return Enquiry([&] {
    Require(ReadNumber(tolerance) >= 0);
    const TrimmedFace a = ShapeOfFace(first), b = ShapeOfFace(second);
    // A tolerance of zero is accepted, since it is raised to the linear tolerance.
    if (!AreCoincident(a, b, std::max(tolerance, kLinearTolerance))) {
      return Answer(coincidence, SLB_FACE_not_coincident_c);
    }
    const std::optional<SurfaceFoot> inside = a.InteriorPoint();
    Require(inside.has_value(), SLB_ERROR_bad_geometry_c);
    // Faces that coincide have normals that agree or oppose each other, so the sign at a single
    // interior point settles the matter.
    const bool alike = Dot(a.Normal(inside->position), b.Normal(inside->position)) > 0;
    Answer(coincidence, alike ? SLB_FACE_coincident_c : SLB_FACE_coincident_reversed_c);
  });
}

SLB_error SLB_FACE_find_clash(SLB_tag first, SLB_tag second, bool* clash, SLB_vector_s* point) {
  return Enquiry([&] {
    const std::optional<Vec3> found = FindClash(ShapeOfFace(first), ShapeOfFace(second));
    Answer(clash, found.has_value());
    // The point is written only when there is a clash; otherwise the caller's value stays as it
    // was.
    if (found) Answer(point, ToRecord(*found));
  });
}

// ---- Bodies and any topology ----

SLB_error SLB_BODY_contains_vector(SLB_tag body, const SLB_vector_s& point,
                                   SLB_containment* containment) {
  return Enquiry([&] {
    const Vec3 position = ReadVector(point);
    if (BodyTypeOf(body) == SLB_BODY_type_solid_c) {
      return Answer(containment, kContainmentTokens[static_cast<int>(Classify(position, body))]);
    }
    // Only a solid has an inside, so any other body can answer just on or outside. Its faces,
    // edges and vertices are tried until one holds the point.
    const bool on = std::ranges::any_of(ElementsOf(body), [&](Tag element) {
      if (ClassOf(element) == SLB_CLASS_face) return bool(ShapeOfFace(element).Locate(position));
      if (ClassOf(element) == SLB_CLASS_edge)
        return LocateOnEdge(element, position) != SLB_null_tag;
      return AreCoincident(PositionOf(element), position, ToleranceOf(element));
    });
    Answer(containment, on ? SLB_containment_on_c : SLB_containment_outside_c);
  });
}

SLB_error SLB_TOPOL_find_box(SLB_tag topology, SLB_box_s* box) {
  return Enquiry([&] {
    const Box3 bounds = BoundsOfTopology(topology);
    Require(!bounds.IsEmpty(), SLB_ERROR_no_geometry_c);
    Answer(box, ToRecord(bounds));
  });
}

SLB_error SLB_TOPOL_find_nabox(SLB_tags topologies, SLB_tag transform, const SLB_basis_s& frame,
                               SLB_box_s* box) {
  return Enquiry([&] {
    // It is cheaper to move the frame back than to move the entities.
    const Transform back =
        (transform == SLB_null_tag ? Transform() : TransformOf(transform)).Inverse();
    const Frame given = ReadFrame(frame);
    const Vec3 origin = back.Point(given.origin);
    const Vec3 axes[] = {back.Direction(given.reference), back.Direction(given.Y()),
                         back.Direction(given.axis)};
    Box3 bounds;
    for (Tag topology : topologies) {
      for (Tag element : ElementsOf(topology)) {
        Box3 own;
        for (int i = 0; i < 3; ++i) {
          // The extent is measured before the transform, and dividing by the scale of the inverse
          // gives the size after it. If the transform doubles lengths, the inverse has scale 0.5,
          // and an extent of 0 to 3 from the origin becomes 0 to 6.
          const Interval extent = ExtentOf(element, axes[i]);
          own.low[i] = (extent.low - Dot(origin, axes[i])) / back.scale;
          own.high[i] = (extent.high - Dot(origin, axes[i])) / back.scale;
        }
        bounds.Add(own);
      }
    }
    // An empty list of topologies also ends here, because nothing was added to the bounds.
    Require(!bounds.IsEmpty(), SLB_ERROR_no_geometry_c);
    Answer(box, ToRecord(bounds));
  });
}

SLB_error SLB_TOPOL_eval_mass_props(SLB_tags topologies, SLB_mass_props_s* props) {
  return Enquiry([&] {
    Mass total;
    for (Tag topology : topologies) {
      const Mass mass = MassOf(topology);
      // Lengths, areas and volumes cannot be summed together. An edge and a wire body both have
      // dimension 1 and may be mixed, but an edge and a face are refused.
      Require(total.dimension == 0 || total.dimension == mass.dimension, SLB_ERROR_wrong_class_c);
      total.dimension = mass.dimension;
      total.moments += mass.moments;
      total.periphery += mass.periphery;
    }
    // The centre comes from the summed moments and not from an average of centres, so a larger
    // entity counts for more.
    Answer(props, {total.moments.amount, total.periphery, ToRecord(total.moments.Centre())});
  });
}
