// The curves of profile edges whose swept faces change: the toolkit is told them through edge
// entries of the options, so that the profile keeps up with its faces.

#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

constexpr double kScaleTolerance = 1e-11;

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

}  // namespace ZELMOUNIT017
