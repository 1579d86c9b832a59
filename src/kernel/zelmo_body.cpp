// A body's type and contents, and its life.

#include "kernel/zelmo_body.h"

#include <algorithm>

#include "corvane/attribute.h"
#include "corvane/checking.h"
#include "corvane/entity.h"
#include "corvane/geometry.h"
#include "corvane/group.h"
#include "corvane/session.h"
#include "corvane/topology.h"
#include "gyx/types.h"
#include "kernel/kernel_calls.h"
#include "kernel/slb_utils.h"
#include "toolkit/items.h"

namespace ZELMOUNIT017 {
namespace {

using namespace kernel_calls;

// The body, then its construction bodies.
std::vector<ZELMOBody> WithConstructions(int version, ZELMOBody body, bool ownOnly = false) {
  std::vector<ZELMOBody> bodies = {body};
  if (!ownOnly) body.GetConstructionBodies(version, &bodies);
  return bodies;
}

int AppendMembers(ListEnquiry call, int version, ZELMOBody body, std::vector<Tag>* members,
                  bool ownOnly = false) {
  int count = 0;
  for (ZELMOBody each : WithConstructions(version, body, ownOnly)) {
    count += AppendList(call, each.GetTag(), members);
  }
  return count;
}

int InsertMembers(ListEnquiry call, int version, ZELMOBody body, std::set<Tag>& members) {
  std::vector<Tag> found;
  AppendMembers(call, version, body, &found);
  members.insert(found.begin(), found.end());
  return Count(found);
}

int ReplaceByOwnMembers(ListEnquiry call, Tag body, std::vector<Tag>* members) {
  if (!members) return AppendList(call, body, nullptr);
  const std::vector<Tag> found = AskList(call, body);
  if (!found.empty()) *members = found;
  return Count(found);
}

void AppendAttribs(ZELMOBody body, Tag definition, std::vector<Tag>& attribs) {
  // To the kernel the null definition means any; here it is one that does not exist yet.
  if (definition == kNullTag) return;
  Owned<Tag> found;
  SLB_PART_ask_all_attribs(body.GetTag(), definition, &found.count, &found.data);
  Append(&attribs, found);
}

bool StandsAlone(int version, ZELMOBody body) {
  return !body.IsConstruction(version) && body.GetConstructionBodies(version, nullptr) == 0;
}

// The curves of a sketch may cross, and its vertices may coincide.
bool IsNormalInWire(const SLB_check_fault_s& fault) {
  return fault.state == SLB_check_vertices_touch_c || fault.state == SLB_check_edges_cross_c;
}

}  // namespace

// ---- Liveness and type

bool ZELMOBody::IsEntity() const { return SLBUtils().IsEntity(tag_); }
bool ZELMOBody::IsBody() const { return SLBUtils().IsBody(tag_); }

SLB_BODY_type ZELMOBody::GetType() const {
  return Ask(SLB_BODY_ask_type, tag_, SLB_BODY_type_minimum_c);
}

bool ZELMOBody::SetType(SLB_BODY_type type) const { return Ok(SLB_BODY_set_type(tag_, type)); }
bool ZELMOBody::IsMinimum() const { return GetType() == SLB_BODY_type_solid_c; }
bool ZELMOBody::IsSheet() const { return GetType() == SLB_BODY_type_sheet_c; }
bool ZELMOBody::IsGeneral() const { return GetType() == SLB_BODY_type_general_c; }
bool ZELMOBody::IsWireType() const { return GetType() == SLB_BODY_type_wire_c; }

bool ZELMOBody::IsWire() const {
  return IsWireType() || (IsGeneral() && Ask(SLB_BODY_ask_first_face, tag_) == kNullTag);
}

bool ZELMOBody::HasSingleRegion(int version) const {
  return IsSheet() && GetRegions(version, nullptr) == 1;
}

SLB_GEOM_category ZELMOBody::GetGeomCategory() const {
  return Ask(SLB_TOPOL_categorise_geom, tag_, SLB_GEOM_category_none_c);
}

// ---- Topology

int ZELMOBody::GetFaces(int version, std::vector<Tag>* faces, bool ownOnly) const {
  return AppendMembers(SLB_BODY_ask_faces, version, *this, faces, ownOnly);
}

int ZELMOBody::GetEdges(int version, std::vector<Tag>* edges, bool ownOnly) const {
  return AppendMembers(SLB_BODY_ask_edges, version, *this, edges, ownOnly);
}

int ZELMOBody::GetVertices(int version, std::vector<Tag>* vertices, bool ownOnly) const {
  return AppendMembers(SLB_BODY_ask_vertices, version, *this, vertices, ownOnly);
}

int ZELMOBody::GetRegions(int version, std::vector<Tag>* regions) const {
  return AppendMembers(SLB_BODY_ask_regions, version, *this, regions);
}

int ZELMOBody::GetShells(int version, std::vector<Tag>* shells) const {
  return AppendMembers(SLB_BODY_ask_shells, version, *this, shells);
}

int ZELMOBody::GetImpreciseVertices(int version, std::vector<Tag>* vertices) const {
  const SLBUtils utils;
  std::vector<Tag> found;
  GetVertices(version, &found);
  std::erase_if(found, [&](Tag vertex) { return !utils.VertexIsImprecise(vertex); });
  Append(vertices, found);
  return Count(found);
}

int ZELMOBody::InsertFaces(int version, std::set<Tag>& faces) const {
  return InsertMembers(SLB_BODY_ask_faces, version, *this, faces);
}

int ZELMOBody::InsertEdges(int version, std::set<Tag>& edges) const {
  return InsertMembers(SLB_BODY_ask_edges, version, *this, edges);
}

int ZELMOBody::GetCylindricalEntities(int version, std::vector<Tag>& entities) const {
  const SLBUtils utils;
  std::vector<Tag> found;
  GetFaces(version, &found);
  AppendMembers(SLB_PART_ask_geoms, version, *this, &found);
  std::erase_if(found, [&](Tag e) { return utils.GetGeometricClass(e) != EntityClass::kCylinder; });
  Append(&entities, found);
  return Count(found);
}

int ZELMOBody::GetOwnFaces(std::vector<Tag>* faces) const {
  return ReplaceByOwnMembers(SLB_BODY_ask_faces, tag_, faces);
}

int ZELMOBody::GetOwnEdges(std::vector<Tag>* edges) const {
  return ReplaceByOwnMembers(SLB_BODY_ask_edges, tag_, edges);
}

int ZELMOBody::GetOwnVertices(std::vector<Tag>* vertices) const {
  return ReplaceByOwnMembers(SLB_BODY_ask_vertices, tag_, vertices);
}

Tag ZELMOBody::GetFirstEdge() const { return Ask(SLB_BODY_ask_first_edge, tag_); }

Tag ZELMOBody::GetFirstRegion() const {
  const std::vector<Tag> regions = AskList(SLB_BODY_ask_regions, tag_);
  return regions.empty() ? kNullTag : regions.front();
}

// ---- The part's geometry, attributes and groups

bool ZELMOBody::GetGeoms(int version, std::vector<Tag>& geoms) const {
  geoms.clear();
  Owned<Tag> own;
  if (!Ok(SLB_PART_ask_geoms(tag_, &own.count, &own.data))) return false;
  Append(&geoms, own);
  if (IsConstruction(version)) return true;
  std::vector<ZELMOBody> constructions;
  GetConstructionBodies(version, &constructions);
  for (const ZELMOBody& construction : constructions) {
    std::vector<Tag> theirs;
    const bool listed = construction.GetGeoms(version, theirs);
    geoms.insert(geoms.end(), theirs.begin(), theirs.end());
    if (!listed) return false;
  }
  return true;
}

bool ZELMOBody::AddGeoms(const std::vector<Tag>& geoms) const {
  return Ok(SLB_PART_add_geoms(tag_, geoms));
}

int ZELMOBody::GetPartAttribs(Tag definition, std::vector<Tag>& attribs) const {
  attribs.clear();
  AppendAttribs(*this, definition, attribs);
  return Count(attribs);
}

int ZELMOBody::GetAllAttribs(int version, Tag definition, std::vector<Tag>& attribs) const {
  attribs.clear();
  for (ZELMOBody body : WithConstructions(version, *this)) AppendAttribs(body, definition, attribs);
  return Count(attribs);
}

int ZELMOBody::GetAttribsOfAllDefs(int version, bool ownOnly, std::vector<Tag>& attribs) const {
  attribs.clear();
  const std::vector<ZELMOBody> bodies = WithConstructions(version, *this, ownOnly);
  std::set<Tag> done;
  for (ZELMOBody user : bodies) {
    for (Tag definition : AskList(SLB_PART_ask_all_attdefs, user.GetTag())) {
      if (!done.insert(definition).second) continue;
      for (ZELMOBody body : bodies) AppendAttribs(body, definition, attribs);
    }
  }
  return Count(attribs);
}

void ZELMOBody::GetGroups(std::vector<Tag>& groups) const {
  AppendList(SLB_PART_ask_groups, tag_, &groups);
}

// ---- Entities by kernel identifier

Tag ZELMOBody::FindFaceByIdentifier(int identifier) const {
  return FindEntityByIdentifier(EntityClass::kFace, identifier);
}

Tag ZELMOBody::FindEntityByIdentifier(EntityClass entityClass, int identifier) const {
  return SLBUtils().PartFindEntityByIdentifier(tag_, entityClass, identifier);
}

Tag ZELMOBody::FindEntityByIdentifierAndToken(int classToken, int identifier) const {
  const bool isToolkitItem = classToken == GYX_CLASS_plate || classToken == GYX_CLASS_joint ||
                             classToken == GYX_CLASS_feat;
  return FindEntityByIdentifier(
      isToolkitItem ? EntityClass::kGroup : SLBUtils::ClassTokenToEntityClass(classToken),
      identifier);
}

// ---- Life and partition

Tag ZELMOBody::GetPartition() const { return Ask(SLB_ENTITY_ask_partition, tag_); }

bool ZELMOBody::ChangePartition(int version, Tag partition) const {
  if (!IsBody()) return true;
  return StandsAlone(version, *this) && Ok(SLB_BODY_change_partition(tag_, partition));
}

ZELMOBody ZELMOBody::Copy(int version) const {
  return ZELMOBody(IsBody() && StandsAlone(version, *this) ? Ask(SLB_ENTITY_copy, tag_) : kNullTag);
}

void ZELMOBody::Delete(int version, ResultType* result) {
  if (IsNull()) return;
  ResultType outcome = ResultTypeOk;
  ToolkitEntityDelete(version, tag_, &outcome);
  if (outcome == ResultTypeOk) {
    SetNull();
  } else {
    Write(result, outcome);
  }
}

bool ZELMOBody::Check(std::vector<SLB_check_fault_s>* faults) const {
  Owned<SLB_check_fault_s> reported;
  const bool ok = Ok(SLB_BODY_check(tag_, {}, &reported.count, &reported.data));
  if (reported.count == 0) return ok;
  std::vector<SLB_check_fault_s> kept = reported.ToVector();
  if (IsWireType()) std::erase_if(kept, IsNormalInWire);
  Write(faults, kept);
  return ok && kept.empty();
}

// ---- Finding bodies

Tag GetOwningBodyTag(Tag entity) { return SLBUtils().EntityGetOwner(entity); }

ZELMOBody GetOwningBody(Tag entity) { return ZELMOBody(GetOwningBodyTag(entity)); }

ZELMOBody GetOwningParentBody(int version, Tag entity, ParentBodyCache* cache, ResultType* result) {
  return GetOwningBody(entity).GetParentBody(version, cache, result);
}

bool IsSheetBody(Tag entity) { return ZELMOBody(entity).IsBody() && ZELMOBody(entity).IsSheet(); }

int GetSessionParts(int version, std::vector<Tag>& parts) {
  Owned<Tag> all;
  SLB_SESSION_ask_parts(&all.count, &all.data);
  std::vector<Tag> visible = all.ToVector();
  std::erase_if(visible, [&](Tag part) { return ZELMOBody(part).IsConstruction(version); });
  Append(&parts, visible);
  return Count(visible);
}

}  // namespace ZELMOUNIT017
