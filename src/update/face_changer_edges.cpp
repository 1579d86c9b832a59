// The curves of profile edges whose swept faces change: the toolkit is told them through edge
// entries of the options, so that the profile keeps up with its faces.

#include "corvane/transform.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "model/parts/profile.h"
#include "session/interaction.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"
#include "update/profile_sweep_manager.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

constexpr double kScaleTolerance = 1e-11;

EdgeSenseType SenseOf(bool aligned, bool swapped) {
  return aligned != swapped ? EdgeSenseTypeForward : EdgeSenseTypeReversed;
}

struct Circle {
  Vec centre;
  Dir axis, reference;
  double radius = 0.0;
};

bool ReadCircle(const SLBUtils& utils, Tag entity, Circle& circle) {
  return utils.GetGeometryData(entity, {.position = &circle.centre,
                                        .direction = &circle.axis,
                                        .radius = &circle.radius,
                                        .referenceDirection = &circle.reference}) ==
         EntityClass::kCircle;
}

void NoteTestAttribute(const char* label) {
  if (!ZELMO::StaticData::GetCollectTestAttributeData2DMode()) {
    Interaction::InsertTestAttribute(label, true);
  }
}

}  // namespace

void FaceChanger::AddEdgeGeometryData(Tag face, const GYXFaceChangeOperationData& record,
                                      FaceChangeOptions& options) {
  UpdateManager* profiles = ProfileUpdate();
  if (!profiles) return;
  Tag edge = face;
  if (!profiles->MapToProfileEdgeIfEntityIsSweptFace(edge) || options.HasEdgeChange(edge)) return;

  const SLBUtils& utils = interaction_->GetSLBUtils();
  const GYX_FACE_change_s& change = record.GetChange();
  if (const auto* transform = change.As<GYX_FACE_change_transf_s>()) {
    TransformMatrix matrix;
    const bool scales = utils.TransfGetMatrix(transform->data.transform, matrix) &&
                        std::abs(matrix[15] - 1.0) > kScaleTolerance;
    if (scales) {
      AddScalingTransformEdgeGeometry(edge, face, record, options);
      return;
    }
    options.AddFaceChange(edge, utils.GetGeometry(edge), 0.0, interaction_->GetModellingTolerance(),
                          transform->data.transform, EdgeSenseTypeForward);
    NoteTestAttribute("Edge_geom_data_transform");
    return;
  }
  const auto* replace = change.As<GYX_FACE_change_replace_s>();
  if (!replace) return;
  switch (utils.GetGeometryClassOfTopol(edge)) {
    case EntityClass::kEllipse:
    case EntityClass::kBCurve:
    case EntityClass::kConic:
    case EntityClass::kOffsetCurve:
      if (record.GetEdgeGeometry().size() == 1) {
        options.AddEdgeChangeData({.change = record.GetEdgeGeometry().front()});
        NoteTestAttribute("Edge_geom_data_replace_bcurve");
      }
      return;
    case EntityClass::kCircle:
      AddReplaceCircleEdgeGeometry(utils.GetGeometricClass(replace->data.surface), record, edge,
                                   face, options);
      return;
    case EntityClass::kLine:
      return;
    default:
      NoteTestAttribute("Edge_geom_data_replace_other");
      return;
  }
}

void FaceChanger::AddReplaceCircleEdgeGeometry(EntityClass,
                                               const GYXFaceChangeOperationData& record, Tag edge,
                                               Tag face, FaceChangeOptions& options) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const auto* replace = record.GetChange().As<GYX_FACE_change_replace_s>();
  Vec position;
  Dir axis;
  double radius = 0.0;
  utils.GetGeometryData(replace->data.surface,
                        {.position = &position, .direction = &axis, .radius = &radius});
  Circle circle;
  Profile* profile = nullptr;
  if (!ReadCircle(utils, edge, circle) || !interaction_->IsProfileEntity(edge, &profile) ||
      !profile) {
    return;
  }
  bool faceAligned = true;
  utils.GetOrientedGeometry(face, faceAligned);
  const bool reversed = utils.EdgeIsCircularArc(edge) && faceAligned != replace->data.sense;
  Vec centre;
  if (!IntersectLineWithPlane(position, axis, circle.centre, profile->GetPlaneNormal(), &centre)) {
    return;
  }
  const double tolerance = interaction_->GetModellingTolerance();
  const CurrentPartitionGuard partition(utils.EntityGetPartition(face));
  const Tag newCircle =
      KeepUntilDone(utils.CircleCreate(centre, circle.axis, radius, &circle.reference));
  if (newCircle == kNullTag) return;
  options.AddFaceChange(edge, newCircle, 0.0, tolerance, kNullTag,
                        SenseOf(utils.IsGeometryAligned(edge), reversed));
  NoteTestAttribute("Edge_geom_data_replace_circle");
  if (!reversed) return;

  const auto& opposites = update_->GetProfileMappingData()->GetEdgeToOppositeEdge();
  const auto opposite = opposites.find(edge);
  if (opposite == opposites.end()) return;
  Circle across;
  if (!ReadCircle(utils, opposite->second, across)) return;
  const Vec acrossCentre(centre.x, centre.y, across.centre.z);
  const Tag acrossCircle =
      KeepUntilDone(utils.CircleCreate(acrossCentre, circle.axis, radius, &circle.reference));
  if (acrossCircle == kNullTag) return;
  options.AddFaceChange(opposite->second, acrossCircle, 0.0, tolerance, kNullTag,
                        SenseOf(utils.IsGeometryAligned(opposite->second), /*swapped=*/true));
}

void FaceChanger::AddScalingTransformEdgeGeometry(Tag edge, Tag face,
                                                  const GYXFaceChangeOperationData& record,
                                                  FaceChangeOptions& options) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const Tag transform = record.GetChange().As<GYX_FACE_change_transf_s>()->data.transform;
  const CurrentPartitionGuard partition(utils.EntityGetPartition(face));
  Tag curve = KeepUntilDone(utils.EntityCopy(utils.GetGeometry(edge)));
  if (curve == kNullTag || !utils.GeomTransform(curve, transform)) return;

  Circle circle;
  if (ReadCircle(utils, edge, circle)) {
    TransformMatrix matrix;
    SLB_vector_s centre;
    if (utils.TransfGetMatrix(transform, matrix) &&
        SLB_VECTOR_transform({circle.centre.x, circle.centre.y, circle.centre.z}, transform,
                             &centre) == SLB_ERROR_none_c) {
      const double scale = 1.0 / matrix[15];
      const Tag scaled = KeepUntilDone(utils.CircleCreate(Vec(centre.x, centre.y, centre.z),
                                                          circle.axis, circle.radius * scale,
                                                          &circle.reference));
      if (scaled != kNullTag) {
        utils.EntityDelete(curve);
        curve = scaled;
        NoteTestAttribute("Edge_geom_data_replace_circle");
      }
    }
  } else {
    NoteTestAttribute("Edge_geom_data_scaling_transform");
  }
  options.AddFaceChange(edge, curve, 0.0, interaction_->GetModellingTolerance(), kNullTag,
                        SenseOf(utils.IsGeometryAligned(edge), false));
}

}  // namespace ZELMOUNIT017
