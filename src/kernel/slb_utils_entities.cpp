// What can be asked of an entity of any class: its owner, identity and geometry; copying and
// deleting.

#include <algorithm>

#include "corvane/attribute.h"
#include "corvane/entity.h"
#include "corvane/geometry.h"
#include "corvane/group.h"
#include "corvane/topology.h"
#include "kernel/kernel_calls.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"

using namespace ZELMOUNIT017;
using namespace ZELMOUNIT017::kernel_calls;

namespace {

bool IsSubclass(SLB_class token, SLB_class parent) {
  bool isSubclass = false;
  SLB_CLASS_is_subclass(token, parent, &isSubclass);
  return isSubclass;
}

void CollectMeshVertex(Tag meshVertex, void* collection, SLB_MESH_status* status) {
  static_cast<std::vector<Tag>*>(collection)->push_back(meshVertex);
  *status = SLB_MESH_continue_c;
}

}  // namespace

Tag SLBUtils::EntityGetPartition(Tag entity) const { return Ask(SLB_ENTITY_ask_partition, entity); }

Tag SLBUtils::EntityGetOwner(Tag entity) const {
  const SLB_class token = GetClassToken(entity);
  switch (token) {
    case SLB_CLASS_body:
      return entity;
    case SLB_CLASS_region:
      return Ask(SLB_REGION_ask_body, entity);
    case SLB_CLASS_shell:
      return Ask(SLB_SHELL_ask_body, entity);
    case SLB_CLASS_face:
      return Ask(SLB_FACE_ask_body, entity);
    case SLB_CLASS_edge:
      return Ask(SLB_EDGE_ask_body, entity);
    case SLB_CLASS_vertex:
      return Ask(SLB_VERTEX_ask_body, entity);
    case SLB_CLASS_group:
      return Ask(SLB_GROUP_ask_part, entity);
    case SLB_CLASS_attrib:
      return EntityGetOwner(AttribGetOwner(entity));
    case SLB_CLASS_point:
      return Ask(SLB_POINT_ask_part, entity);
    default:
      if (IsSubclass(token, SLB_CLASS_curve)) return Ask(SLB_CURVE_ask_part, entity);
      if (IsSubclass(token, SLB_CLASS_surf)) return Ask(SLB_SURF_ask_part, entity);
      return kNullTag;
  }
}

int SLBUtils::EntityGetIdentifier(Tag entity) const {
  return Ask(SLB_ENTITY_ask_identifier, entity);
}

Tag SLBUtils::PartFindEntityByIdentifier(Tag part, EntityClass entityClass, int identifier) const {
  const bool labelled =
      entityClass == EntityClass::kConic || entityClass == EntityClass::kOffsetCurve;
  SLB_class token = EntityClassToClassToken(entityClass);
  if (labelled || IsSubclass(token, SLB_CLASS_curve)) token = SLB_CLASS_curve;
  if (IsSubclass(token, SLB_CLASS_surf)) token = SLB_CLASS_surf;
  Tag entity = kNullTag;
  SLB_PART_find_entity_by_ident(part, token, identifier, &entity);
  return entity;
}

Tag SLBUtils::EntityCopy(Tag entity) const {
  const Tag copy = Ask(SLB_ENTITY_copy, entity);
  if (copy == kNullTag) return kNullTag;
  CopyLabelledData(entity, copy, false);

  // A group cannot reach outside its part, so the copy of an offset curve joins that of its base.
  OffsetCurveGroupMembers members;
  if (GetOffsetCurveGroupMembers(entity, members) && GetOwningBody(members.base).AddGeoms({copy})) {
    MakeOffsetCurveGroup(members.base, copy);
  }
  return copy;
}

bool SLBUtils::EntityDelete(Tag entity) const {
  if (!IsEntity(entity)) return false;
  const ZELMOBody holder =
      IsCurve(entity) ? GetState().GetLabelledCurveHolder(entity) : ZELMOBody();
  return Ok(SLB_ENTITY_delete(One(holder.IsNotNull() ? holder.GetTag() : entity)));
}

bool SLBUtils::EntitiesDelete(const std::vector<Tag>& entities) const {
  return entities.empty() || Ok(SLB_ENTITY_delete(entities));
}

Tag SLBUtils::GetGeometryTag(Tag topology) const {
  switch (GetClassToken(topology)) {
    case SLB_CLASS_face:
      return Ask(SLB_FACE_ask_surf, topology);
    case SLB_CLASS_edge:
      return EdgeGetCurve(topology);
    case SLB_CLASS_vertex:
      return Ask(SLB_VERTEX_ask_point, topology);
    case SLB_CLASS_fin: {
      SLB_EDGE_geometry_s geometry;
      SLB_FIN_ask_geometry(topology, false, &geometry);
      return geometry.curve;
    }
    default:
      return kNullTag;
  }
}

Tag SLBUtils::GetGeometry(Tag entity) const {
  if (const Tag geometry = GetGeometryTag(entity)) return geometry;
  return IsEntity(entity) && IsGeom(entity) ? entity : kNullTag;
}

Tag SLBUtils::GetOrientedGeometry(Tag entity, bool& aligned) const {
  aligned = true;
  Tag geometry = kNullTag;
  const SLB_class token = GetClassToken(entity);
  if (token == SLB_CLASS_face) SLB_FACE_ask_oriented_surf(entity, &geometry, &aligned);
  if (token == SLB_CLASS_edge) {
    SLB_EDGE_ask_oriented_curve(entity, &geometry, &aligned);
    if (geometry == kNullTag) {
      aligned = true;
      IsZeroLengthEdge(entity, &geometry);
    }
  }
  return geometry;
}

bool SLBUtils::IsGeometryAligned(Tag entity) const {
  bool aligned = true;
  GetOrientedGeometry(entity, aligned);
  return aligned;
}

bool SLBUtils::GeomGetTopology(Tag geometry, std::vector<Tag>* topology) const {
  std::vector<Tag> users;
  if (IsSurf(geometry)) {
    SurfGetFaces(geometry, &users);
  } else if (IsCurve(geometry)) {
    CurveGetEdges(geometry, users);
  } else if (const Tag vertex = PointGetVertex(geometry)) {
    users.push_back(vertex);
  }
  Write(topology, users);
  return !users.empty();
}

Tag SLBUtils::PointGetVertex(Tag point) const { return Ask(SLB_POINT_ask_vertex, point); }

bool SLBUtils::EntityGetMeshVertexPositions(Tag entity, std::vector<Vec>& positions) const {
  std::vector<Tag> meshVertices;
  if (!EntityHasGeomCategory(entity) ||
      !Ok(SLB_MESH_do_for_all_mvertices(entity, CollectMeshVertex, &meshVertices))) {
    return false;
  }
  for (Tag meshVertex : meshVertices) {
    SLB_vector_s position;
    if (!Ok(SLB_MVERTEX_ask_position(meshVertex, &position))) return false;
    positions.push_back(ToVec(position));
  }
  return true;
}

bool SLBUtils::CopyLabelledData(Tag from, Tag to, bool removeOriginal) const {
  SLBUtilsState& state = GetState();
  LabelledData label;
  return state.GetLabelledData(from, label) && state.SetLabelledData(to, label) &&
         (!removeOriginal || state.RemoveLabelledData(from));
}

bool SLBUtils::EntityTransformLabelledData(Tag entity, Tag transform) const {
  SLBUtilsState& state = GetState();
  // Only these two labels hold anything that a transform changes.
  if (!state.GetBCurveDataAttDef() && !state.GetCircleDataAttDef()) return true;
  if (!state.TransformLabelledData(entity, transform)) return false;
  if (IsEdge(entity)) return state.TransformLabelledData(EdgeGetCurve(entity), transform);
  if (!IsBody(entity)) return true;

  std::vector<Tag> members;
  PartGetGeoms(entity, members);
  std::erase_if(members, [&](Tag geometry) { return !IsCurve(geometry); });
  AppendList(SLB_BODY_ask_edges, entity, &members);
  return std::ranges::all_of(
      members, [&](Tag member) { return EntityTransformLabelledData(member, transform); });
}
