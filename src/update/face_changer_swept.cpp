// Faces swept from profile curves whose shape the solve changed: the new profile curve is made,
// swept along the profile's normal into the face's new surface, and the record that replaces the
// face also tells the toolkit the profile edge's new curve.

#include "foundation/curve_data.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "model/parts/profile.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "update/bcurve_reshaping.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"
#include "update/geometry_change.h"
#include "update/offset_curve_change_store.h"
#include "update/profile_sweep_manager.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

// A replace of the face by the swept surface, with the profile edge's new curve beside it.
GYXFaceChangeOperationData* MakeSweptReplace(FaceChanger& changer, Tag surface, bool sense,
                                             Tag profileEdge, Tag curve, bool reversed) {
  GYXFaceChangeOperationData* record = changer.CreateRecord();
  record->SetFaceChangeType(GYXFaceChangeTypeReplace);
  record->GetChange().kind = GYX_FACE_change_replace_s{
      .data = {.surface = surface, .sense = sense},
      .options = {.merge = GYX_replace_merge_no_c, .match = GYX_replace_match_parameters_c}};
  record->GetEdgeGeometry().push_back(
      {.edges = {profileEdge},
       .method = GYX_edge_method_entity_c,
       .entity = curve,
       .reversed = reversed,
       .tolerance = changer.GetInteraction()->GetModellingTolerance(),
       .use = GYX_edge_use_yes_c});
  return record;
}

}  // namespace

// Picks the way to rebuild the face from the kind of change. An exact B-curve or conic change is
// handled whatever curve the profile edge has now; otherwise the edge's present geometry class
// decides. A false return means no record was made on the swept paths, so the caller has nothing
// to take back from the lists.
bool FaceChanger::BuildSweptFaceOperation(Tag face, Tag profileEdge,
                                          GeometryChangeForUpdate& change, Tags& faces,
                                          Records& records, GeometryChanges& changes) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // The kind is compared as a whole value, not tested as a bit. A change that combines the B-curve
  // bit with another bit does not enter this branch and goes on to the switch below.
  if (change.GetChange() == kChangeBcurve) {
    bool sense = true;
    Tag curve = kNullTag;
    const Tag surface = CreateSweptBcurveSurface(face, change, sense, curve);
    if (surface == kNullTag) return false;
    utils.CopyLabelledData(curve, profileEdge, false);
    GYXFaceChangeOperationData* record =
        MakeSweptReplace(*this, surface, sense, profileEdge, curve, /*reversed=*/false);
    if (settings_.recordChanges) record->GetEntityChange().SetTransform(change.GetTransform());
    // Face and record are added together and only after every step has succeeded, so entry i of
    // one list belongs to entry i of the other.
    faces.push_back(face);
    records.push_back(record);
    return true;
  }
  if (change.GetChange() == kChangeConic) {
    return BuildSweptConicFaceOperation(face, profileEdge, change, faces, records);
  }
  switch (utils.GetGeometryClassOfTopol(profileEdge)) {
    case EntityClass::kEllipse:
      return BuildSweptEllipseFaceOperation(face, profileEdge, change, faces, records);
    case EntityClass::kOffsetCurve:
      return BuildSweptOffsetCurveFaceOperation(face, profileEdge, change, faces, records, changes);
    default:
      // Edges that are neither ellipses nor offset curves need no new profile curve, so the
      // general builder changes the face's geometry directly.
      return BuildGeometryChangeOperation(face, change, faces, records);
  }
}

// Makes the new profile curve first and sweeps it along the profile's plane normal. The curve goes
// back through the reference argument because the caller's record needs it as well as the surface.
// A null return makes the caller give up the face.
Tag FaceChanger::CreateSweptBcurveSurface(Tag face, GeometryChangeForUpdate& change, bool& sense,
                                          Tag& curve) {
  Tag edge = kNullTag;
  Profile* profile = nullptr;
  // The order of the tests matters: the first call fills in the edge that the second one looks up,
  // and the profile found there supplies the sweep direction.
  if (!update_ || !update_->EntityIsProfileSweptFace(face, &edge) || edge == kNullTag ||
      !interaction_->IsProfileEntity(edge, &profile) || !profile) {
    return kNullTag;
  }
  // The record's edge entry names the curve until the face change has been applied or given up.
  curve = KeepUntilDone(update_->CreateProfileEdgeBcurve(edge, change));
  if (curve == kNullTag) return kNullTag;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // The guard lasts to the end of the function, so the surface is made with the profile edge's
  // partition current. The curve above is already made by then.
  const CurrentPartitionGuard partition(utils.EntityGetPartition(edge));
  const Tag surface = KeepUntilDone(utils.SweptCreate(curve, profile->GetPlaneNormal()));
  // The sense is read from the face as it stands, so that the replacing surface is given the
  // orientation the face has now.
  utils.GetOrientedGeometry(face, sense);
  // The data is read back from the curve that was really made, and the edge's stored B-curve data
  // is left alone if that read fails.
  BcurveData made;
  if (utils.BCurveGetData(curve, made)) interaction_->SetProfileEdgeBcurveData(edge, made);
  if (change.GetBcurveChangedData().GetBcurveData().IsValid()) AddProfileVertexChanges(edge, curve);
  return surface;
}

// Works out how far each end of the profile edge moves when its curve is replaced, and registers
// that move for the edge swept from the vertex. It must run while the edge still carries its old
// curve, since the old and new curves are compared at the same parameter.
void FaceChanger::AddProfileVertexChanges(Tag profileEdge, Tag curve) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const Tag oldCurve = utils.GetGeometry(profileEdge);
  Solver* solver = update_ ? update_->GetSolver() : nullptr;
  std::vector<Tag> vertices;
  utils.GetEdgeVertices(profileEdge, vertices);
  for (const Tag vertex : vertices) {
    if (vertex == kNullTag) continue;
    std::vector<Tag> edges;
    // Only a vertex where exactly two edge ends meet is handled; an open end or a branching point
    // is passed over.
    if (utils.VertexGetOrientedEdges(vertex, edges) != 2) continue;
    // A vertex the solver has geometry for is skipped, so no second move is registered for it
    // here.
    if (solver && solver->FindGeometry(RefDefPair{vertex})) continue;
    Vec before, after;
    double parameter = 0.0;
    // The vertex position is turned into a parameter on the old curve, and that parameter is
    // evaluated on the new one. This depends on both curves being parameterised alike; a failure
    // in any of the three calls skips just this vertex.
    if (!utils.VertexGetPosition(vertex, before) ||
        !utils.CurveParameteriseVector(oldCurve, before, &parameter) ||
        !utils.CurveEvalWithCurvature(curve, parameter, &after)) {
      continue;
    }
    // The mapping call overwrites its argument, so it gets a copy that starts as the vertex and
    // ends as the swept edge.
    Tag swept = vertex;
    if (!update_->MapToSweptEdgeIfEntityIsProfileVertex(swept)) continue;
    GeometryChangeForUpdate move;
    TransformMatrix matrix = kIdentityMatrix;
    // The translation sits in the fourth column of a matrix stored by rows. A vertex going from
    // (10, 0, 0) to (12, 0, 5) gives 2, 0 and 5 in entries 3, 7 and 11, with the rest left as
    // identity.
    matrix[3] = after.x - before.x;
    matrix[7] = after.y - before.y;
    matrix[11] = after.z - before.z;
    move.SetTransform(matrix);
    move.SetChange(kChangeTransform);
    options_.AddEdgeGeometryChange(swept, move, interaction_->GetModellingTolerance());
  }
}

bool FaceChanger::BuildSweptConicFaceOperation(Tag face, Tag profileEdge,
                                               GeometryChangeForUpdate& change, Tags& faces,
                                               Records& records) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  Profile* profile = interaction_->GetProfile(interaction_->EntityGetParentBody(profileEdge));
  if (!profile || !update_) return false;
  // Opened before the curve is prepared, so both the curve and the surface are made with the
  // edge's partition current.
  const CurrentPartitionGuard partition(utils.EntityGetPartition(profileEdge));
  const Tag curve = KeepUntilDone(update_->PrepareSweptConicChange(profileEdge, change));
  if (curve == kNullTag) return false;
  const Tag surface = KeepUntilDone(utils.SweptCreate(curve, profile->GetPlaneNormal()));
  if (surface == kNullTag) return false;
  utils.CopyLabelledData(curve, profileEdge, false);
  bool sense = true;
  utils.GetOrientedGeometry(face, sense);
  // The edge entry is marked reversed when the edge is not aligned with its present geometry,
  // whereas the B-curve path always passes false.
  GYXFaceChangeOperationData* record = MakeSweptReplace(*this, surface, sense, profileEdge, curve,
                                                        !utils.IsGeometryAligned(profileEdge));
  if (settings_.recordChanges) record->GetEntityChange().SetTransform(change.GetTransform());
  faces.push_back(face);
  records.push_back(record);
  return true;
}

bool FaceChanger::BuildSweptEllipseFaceOperation(Tag face, Tag profileEdge,
                                                 GeometryChangeForUpdate& change, Tags& faces,
                                                 Records& records) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  Profile* profile = interaction_->GetProfile(interaction_->EntityGetParentBody(profileEdge));
  if (!profile || !update_) return false;
  const CurrentPartitionGuard partition(utils.EntityGetPartition(profileEdge));
  const Tag curve = KeepUntilDone(update_->CreateChangedEllipse(profileEdge, profile, change));
  if (curve == kNullTag) return false;
  const Tag surface = KeepUntilDone(utils.SweptCreate(curve, profile->GetPlaneNormal()));
  if (surface == kNullTag) return false;
  utils.CopyLabelledData(curve, profileEdge, false);
  bool sense = true;
  utils.GetOrientedGeometry(face, sense);
  GYXFaceChangeOperationData* record = MakeSweptReplace(*this, surface, sense, profileEdge, curve,
                                                        !utils.IsGeometryAligned(profileEdge));
  if (settings_.recordChanges) {
    SolutionChangeData::EntityChangeData& recorded = record->GetEntityChange();
    // The change is a set of bits here, and only the parts that are set are recorded. With the
    // radius and transform bits set, the major radius and the transform are noted and the minor
    // radius is left out.
    const int bits = change.GetChange();
    if (bits & kChangeRadius) recorded.SetMajorRadiusChange(change.GetRadius());
    if (bits & kChangeMinorRadius) recorded.SetMinorRadiusChange(change.GetRadiusMinor());
    if (bits & kChangeTransform) recorded.SetTransform(change.GetTransform());
  }
  faces.push_back(face);
  records.push_back(record);
  return true;
}

// Differs from the other sweeps in needing the profile mapping data and the map of all changes,
// which the store joins so that the new offset curve can be worked out from them.
bool FaceChanger::BuildSweptOffsetCurveFaceOperation(Tag face, Tag profileEdge,
                                                     GeometryChangeForUpdate& change, Tags& faces,
                                                     Records& records, GeometryChanges& changes) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  Profile* profile = interaction_->GetProfile(interaction_->EntityGetParentBody(profileEdge));
  if (!profile || !update_ || !update_->GetProfileMappingData()) return false;
  const CurrentPartitionGuard partition(utils.EntityGetPartition(profileEdge));
  const GLRChangeStoreForSweptOffsetCurves store(&changes, update_->GetProfileMappingData());
  // Both values are filled in by the curve creation below and are then written to the edge as its
  // offset data.
  OffsetCurveSide side = OffsetCurveSideLeft;
  double distance = 0.0;
  const Tag curve =
      KeepUntilDone(update_->CreateChangedOffsetCurve(profileEdge, change, store, side, distance));
  if (curve == kNullTag) return false;
  const Tag surface = KeepUntilDone(utils.SweptCreate(curve, profile->GetPlaneNormal()));
  if (surface == kNullTag) return false;

  // The edge keeps its place in its offset group, now over the new curve.
  OffsetCurveGroupMembers group;
  // The group is looked up through the edge's present curve and kept before the edge's offset data
  // is rewritten.
  const bool grouped = utils.GetOffsetCurveGroupMembers(utils.GetGeometry(profileEdge), group);
  utils.SetOffsetCurveData(profileEdge, distance, side, false);
  if (grouped && group.base != kNullTag && group.offset != kNullTag) {
    Tag baseEdge = group.base;
    std::vector<Tag> edges;
    // The group's base may be a bare curve. If exactly one edge lies on it, that edge becomes the
    // base; with no edge or several, the choice would be unclear and the base is used as it was.
    if (utils.IsCurve(group.base) && utils.CurveGetEdges(group.base, edges) == 1) {
      baseEdge = edges.front();
    }
    utils.MakeOffsetCurveGroup(baseEdge, profileEdge);
  }
  bool sense = true;
  utils.GetOrientedGeometry(face, sense);
  GYXFaceChangeOperationData* record = MakeSweptReplace(*this, surface, sense, profileEdge, curve,
                                                        !utils.IsGeometryAligned(profileEdge));
  if (settings_.recordChanges) record->GetEntityChange().SetTransform(change.GetTransform());
  faces.push_back(face);
  records.push_back(record);
  return true;
}

// Reshapes the edge's B-curve from the given control points and directions and makes a curve of
// the result, without touching the edge or any record. The new curve is not handed to
// KeepUntilDone, so the caller has to look after it.
Tag FaceChanger::TestGenerateBcurveForChangedControlPoint(Interaction* interaction, Tag edge,
                                                          const Dir& direction,
                                                          const std::map<int, Vec>& controlPoints,
                                                          const std::map<int, Dir>& directions) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  BcurveData shape;
  if (!ReshapeBcurveFromEndPoints(interaction, utils.GetGeometryTag(edge), direction, controlPoints,
                                  directions, shape)) {
    return kNullTag;
  }
  const CurrentPartitionGuard partition(utils.EntityGetPartition(edge));
  return utils.BCurveCreate(shape);
}

}  // namespace ZELMOUNIT017
