/*
 * Asks the kernel about tags and turns the answers into the solver's shapes, entities and boxes.
 * Lookups by tag settle the class with ClassOf first, so a tag that is not live matches no class
 * and gives an empty result, a null tag or, from MembersOf, the tag itself. ReadEntity finds the
 * geometry under a face or an edge, has ShapeOf reduce it to a frame and sizes, and then applies
 * the placement. BoxOf works the other way and takes the wanted frame back into the entity's own
 * coordinates.
 */
#include "relationships/kernel_entities.h"

#include "corvane/entity.h"
#include "corvane/geometry.h"
#include "corvane/measures.h"
#include "corvane/memory.h"
#include "corvane/topology.h"

namespace PEXOL160000 {
namespace {

using corvane::Owned;

Vec3 FromKernel(const SLB_vector_s& v) { return {v.x, v.y, v.z}; }
SLB_vector_s ToKernel(const Vec3& v) { return {v.x, v.y, v.z}; }

// The class is asked only of a live tag; any other keeps the null class, which the callers treat
// like a class they do not handle.
SLB_class ClassOf(SLB_tag tag) {
  bool live = false;
  SLB_class entityClass = SLB_CLASS_null;
  SLB_ENTITY_is(tag, &live);
  if (live) SLB_ENTITY_ask_class(tag, &entityClass);
  return entityClass;
}

// Only the location and the axis of the basis are used, so its reference direction is lost. Sizes
// that a type does not have stay 0.
Shape About(GType type, const SLB_basis_s& basis, double first = 0, double second = 0) {
  return MakeShape(type, FrameAbout(FromKernel(basis.location), FromKernel(basis.axis)), first,
                   second);
}

// The form is deduced from the query passed in. The error code is dropped, so the geometry must
// already be known to be of the class that the query expects, as it is inside the switch of
// ShapeOf.
template <class Form>
Form FormOf(SLB_error (*ask)(SLB_tag, Form*), SLB_tag geometry) {
  Form form;
  ask(geometry, &form);
  return form;
}

std::optional<Shape> ShapeOf(SLB_tag geometry) {
  switch (ClassOf(geometry)) {
    case SLB_CLASS_line: {
      const SLB_axis_s axis = FormOf(SLB_LINE_ask, geometry).axis;
      // A line has no reference direction to give; the basis can go without one because About does
      // not read it.
      return About(GType::kLine, {axis.location, axis.direction});
    }
    case SLB_CLASS_circle: {
      const auto circle = FormOf(SLB_CIRCLE_ask, geometry);
      return About(GType::kCircle, circle.basis, circle.radius);
    }
    case SLB_CLASS_plane:
      return About(GType::kPlane, FormOf(SLB_PLANE_ask, geometry).basis);
    case SLB_CLASS_cyl: {
      const auto cylinder = FormOf(SLB_CYL_ask, geometry);
      return About(GType::kCylinder, cylinder.basis, cylinder.radius);
    }
    case SLB_CLASS_cone: {
      const auto cone = FormOf(SLB_CONE_ask, geometry);
      return About(GType::kCone, cone.basis, cone.radius, cone.half_angle);
    }
    case SLB_CLASS_sphere: {
      const auto sphere = FormOf(SLB_SPHERE_ask, geometry);
      return About(GType::kSphere, sphere.basis, sphere.radius);
    }
    case SLB_CLASS_torus: {
      const auto torus = FormOf(SLB_TORUS_ask, geometry);
      // The sign of the major radius is not kept: radii of -3 and 5 become sizes 3 and 5.
      return About(GType::kTorus, torus.basis, std::abs(torus.major_radius), torus.minor_radius);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

// Faces come before edges. Without edges the second list stays empty and the insertion adds
// nothing.
std::vector<int> MembersOf(int tag, bool withEdges) {
  if (ClassOf(tag) != SLB_CLASS_body) return {tag};
  Owned<SLB_tag> faces, edges;
  SLB_BODY_ask_faces(tag, &faces.count, &faces.data);
  if (withEdges) SLB_BODY_ask_edges(tag, &edges.count, &edges.data);
  std::vector<int> members = faces.ToVector();
  members.insert(members.end(), edges.begin(), edges.end());
  return members;
}

int BodyOf(int tag) {
  SLB_tag body = SLB_null_tag;
  const SLB_class entityClass = ClassOf(tag);
  if (entityClass == SLB_CLASS_face) SLB_FACE_ask_body(tag, &body);
  if (entityClass == SLB_CLASS_edge) SLB_EDGE_ask_body(tag, &body);
  return body;
}

std::vector<int> NeighboursOf(int tag) {
  const SLB_class entityClass = ClassOf(tag);
  if (entityClass == SLB_CLASS_face) {
    Owned<SLB_tag> faces;
    SLB_FACE_ask_faces_adjacent({&tag, 1}, {.include_vertex_neighbours = false}, &faces.count,
                                &faces.data);
    return faces.ToVector();
  }
  // Edges are gathered vertex by vertex and not filtered, so one that meets both ends is listed
  // twice, and the edge itself is among them. Callers must cope with repeats.
  std::vector<int> neighbours;
  // Starts as null tags, so an entity that is neither a face nor an edge gets an empty list.
  std::array<SLB_tag, 2> vertices{};
  if (entityClass == SLB_CLASS_edge) SLB_EDGE_ask_vertices(tag, &vertices);
  for (SLB_tag vertex : vertices) {
    if (vertex == SLB_null_tag) continue;
    Owned<SLB_tag> edges;
    SLB_VERTEX_ask_oriented_edges(vertex, &edges.count, &edges.data, nullptr);
    neighbours.insert(neighbours.end(), edges.begin(), edges.end());
  }
  return neighbours;
}

std::optional<Entity> ReadEntity(const PEXOL_ZOB_pointer_s& name, const Frame& placement) {
  const SLB_class entityClass = ClassOf(name.tag);
  // Bare geometry is its own geometry; only a face or an edge replaces this tag.
  SLB_tag geometry = name.tag;
  if (entityClass == SLB_CLASS_face) SLB_FACE_ask_surf(name.tag, &geometry);
  if (entityClass == SLB_CLASS_edge) SLB_EDGE_ask_curve(name.tag, &geometry);
  const std::optional<Shape> shape = ShapeOf(geometry);
  if (!shape || !IsRigid(placement)) return std::nullopt;

  Entity entity{name, placement, {placement.Place(*shape), shape->type, shape->sizes}};
  // An edge, a plane and bare geometry skip this and keep both flags at their default of true. For
  // other faces only a definite yes counts as closed.
  if (entityClass == SLB_CLASS_face && shape->type != GType::kPlane) {
    SLB_periodicity u = SLB_periodic_no_c, v = SLB_periodic_no_c;
    SLB_FACE_is_periodic(name.tag, &u, &v);
    entity.closedInU = u == SLB_periodic_yes_c;
    entity.closedInV = v == SLB_periodic_yes_c;
  }
  return entity;
}

std::optional<std::pair<Vec3, Vec3>> BoxOf(const Entity& entity, const Frame& frame) {
  if (BodyOf(entity.name.tag) == SLB_null_tag) return std::nullopt;
  // The kernel knows the entity unplaced, so the frame is moved instead of the entity. With a
  // placement that shifts by 10 in x and a frame at the global origin, the local origin is at x =
  // -10, and a face from 0 to 2 is measured as 10 to 12.
  const Frame local = entity.placement.Localise(frame);
  const SLB_basis_s basis{ToKernel(local.origin), ToKernel(local.z), ToKernel(local.x)};
  SLB_box_s box;
  if (SLB_TOPOL_find_nabox({&entity.name.tag, 1}, SLB_null_tag, basis, &box) != SLB_ERROR_none_c) {
    return std::nullopt;
  }
  return std::pair(FromKernel(box.low), FromKernel(box.high));
}

}  // namespace PEXOL160000
