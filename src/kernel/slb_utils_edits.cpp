// Small edits of topology that must look after labelled curves, and sections.

#include "corvane/section.h"
#include "corvane/sheet.h"
#include "corvane/topology_edit.h"
#include "corvane/wire.h"
#include "kernel/kernel_calls.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"

using namespace ZELMOUNIT017;
using namespace ZELMOUNIT017::kernel_calls;

namespace {

bool AttachCurve(Tag edge, Tag curve, bool aligned) {
  const bool senses[] = {aligned};
  return Ok(SLB_EDGE_attach_curves_2(One(edge), One(curve), {.senses = senses}, nullptr));
}

Dir AxisOf(const SLBUtils& utils, Tag circle) {
  Dir axis;
  utils.CircleGetData(circle, {.direction = &axis});
  return axis;
}

using SectionCall = decltype(&SLB_BODY_make_section_with_surfs);

SLB_error MakeSection(SectionCall call, const char* callName, SLB_tags targets, SLB_tags surfaces,
                      std::vector<ZELMOBody>& sections, SLB_TOPOL_track_r_s* tracking) {
  const KernelJournalGuard journal(callName, true);
  Released<SLB_BODY_make_section_r_s, SLB_BODY_make_section_r_f> result;
  const SLB_error error =
      call(targets, surfaces, {.result_type = SLB_BODY_type_wire_c}, tracking, &result);
  if (!Ok(error)) return error;
  if (result.status_count > 0 && result.statuses[0] == SLB_section_failed_c) {
    return SLBUtils::kSectionFailed;
  }
  for (Tag body : result.bodies) sections.emplace_back(body);
  return SLB_ERROR_none_c;
}

}  // namespace

// ---- Geometry on and off topology

bool SLBUtils::TopolDetachGeom(Tag topology) const {
  if (!IsEdge(topology)) return Ok(SLB_TOPOL_detach_geom(topology));

  // All that ties a zero-length edge to its curve is their group.
  const Tag curve = EdgeGetCurve(topology);
  const Tag group = GetState().FindZeroLengthEdgeGroup(topology);
  if (!(group != kNullTag ? EntityDelete(group) : Ok(SLB_TOPOL_detach_geom(topology))))
    return false;
  return !GetState().HasLabelledData(curve) || GeomMoveToBody(curve, GetOwningBody(topology));
}

SLB_error SLBUtils::TopolDeleteRedundant(const std::vector<Tag>& topology,
                                         SLB_TOPOL_track_r_s* tracking) const {
  return SLB_TOPOL_delete_redundant_2(topology, {SLB_redundant_vertices_c}, tracking);
}

bool SLBUtils::VertexAttachPoint(Tag vertex, Tag point) const {
  return Ok(SLB_VERTEX_attach_points(One(vertex), One(point)));
}

bool SLBUtils::EdgeAttachCurve(Tag edge, Tag curve) const {
  return !IsZeroLengthEdge(edge) &&
         Ok(SLB_EDGE_attach_curves_2(One(edge), One(curve), {}, nullptr));
}

bool SLBUtils::EdgeReplaceCircle(Tag edge, Tag circle, int sense) const {
  bool wasAligned = true;
  const Tag oldCircle = GetOrientedGeometry(edge, wasAligned);
  if (GetEntityClass(oldCircle) != EntityClass::kCircle) return false;

  // The edge is reversed when it would otherwise go the other way round between its vertices.
  const bool sameAxis = AxisOf(*this, circle).IsEqual(AxisOf(*this, oldCircle));
  const int turn = sense * (wasAligned ? 1 : -1) * (sameAxis ? 1 : -1);
  if (turn < 0 && !Ok(SLB_EDGE_reverse_2(One(edge)))) return false;

  if (!Ok(SLB_TOPOL_detach_geom(edge))) return false;
  if (IsEntity(oldCircle) && !EntityDelete(oldCircle)) return false;
  return AttachCurve(edge, circle, sense > 0);
}

bool SLBUtils::EdgeAttachZeroLengthCurve(Tag edge, Tag curve, ZELMOBody body) const {
  if (body.IsNull()) body = GetOwningBody(edge);
  return GeomMoveToBody(curve, body) &&
         GetState().MakeZeroLengthEdgeGroup(body.GetTag(), edge, curve);
}

bool SLBUtils::ZeroLengthEdgeAttachCurve(Tag edge, bool aligned) const {
  const Tag curve = EdgeGetCurve(edge);
  return EntityDelete(GetState().FindZeroLengthEdgeGroup(edge)) &&
         AttachCurve(edge, curve, aligned);
}

// ---- Faces and loops

bool SLBUtils::FaceDeleteFromSheet(const std::vector<Tag>& faces, bool allowDisjoint,
                                   std::vector<Tag>* bodies) const {
  Owned<Tag> left;
  if (!Ok(SLB_FACE_delete_from_sheet(faces, {.allow_disjoint = allowDisjoint}, &left.count,
                                     &left.data))) {
    return false;
  }
  Write(bodies, left.ToVector());
  return true;
}

bool SLBUtils::LoopDeleteFromSheetBody(const std::vector<Tag>& loops) const {
  return loops.empty() || Ok(SLB_LOOP_delete_from_sheet_body(loops));
}

bool SLBUtils::FaceSplitAtParam(Tag face, double parameter, SLB_param_direction direction,
                                std::vector<Tag>* newFaces, std::vector<Tag>* newEdges) const {
  Owned<Tag> edges, faces;
  if (!Ok(SLB_FACE_split_at_param(face, parameter, direction, &edges.count, &edges.data,
                                  &faces.count, &faces.data))) {
    return false;
  }
  if (faces.count > 0) Write(newFaces, faces.ToVector());
  if (edges.count > 0) Write(newEdges, edges.ToVector());
  return true;
}

// ---- Whole bodies

SLB_error SLBUtils::BodiesMakeSectionWithSurfaces(const std::vector<ZELMOBody>& bodies,
                                                  const std::vector<Tag>& surfaces,
                                                  std::vector<ZELMOBody>& sections,
                                                  SLB_TOPOL_track_r_s* tracking) const {
  std::vector<Tag> tags;
  for (ZELMOBody body : bodies) tags.push_back(body.GetTag());
  return MakeSection(SLB_BODY_make_section_with_surfs, "SLB_BODY_make_section_with_surfs", tags,
                     surfaces, sections, tracking);
}

SLB_error SLBUtils::FacesMakeSectionWithSurfaces(const std::vector<Tag>& faces,
                                                 const std::vector<Tag>& surfaces,
                                                 std::vector<ZELMOBody>& sections,
                                                 SLB_TOPOL_track_r_s* tracking) const {
  return MakeSection(SLB_FACE_make_sect_with_sfs, "SLB_FACE_make_sect_with_sfs", faces, surfaces,
                     sections, tracking);
}

bool SLBUtils::BodyKnit(Tag body, const std::vector<TagPair>& pairs) const {
  std::vector<Tag> keepers, matches;
  for (const auto& [keeper, match] : pairs) {
    keepers.push_back(keeper);
    matches.push_back(match);
  }
  const GeneralTopologyGuard generalTopology(true);
  return Ok(SLB_BODY_knit(body, keepers, matches, nullptr));
}

bool SLBUtils::BodyDisjoin(Tag body, std::vector<Tag>& pieces) const {
  Owned<Tag> bodies;
  const bool ok = Ok(SLB_BODY_disjoin(body, &bodies.count, &bodies.data));
  pieces = bodies.ToVector();
  return ok;
}
