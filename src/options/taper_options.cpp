/*
 * Stores the settings of a taper, moves them to and from snapshots and carries the taper out. One
 * table drives both saving and comparing, while SetUpGYXTaperOptions translates the same fields
 * into the kernel's record. DoTaperFaces checks its lists, gathers the blends and wall faces that
 * must follow, and hands them with the options to a FaceChanger, which does the work.
 */
#include "options/taper_options.h"

#include "options/driver_dependents.h"
#include "options/setting_forms.h"
#include "update/face_changer.h"

namespace ZELMOUNIT017 {
namespace {

// A body that the snapshot does not hold cannot be written.
bool AsPartingBody(SnapshotXMLIO& io, const char* key, ZELMOBody& body, Interaction* interaction) {
  int record = 0;
  int index = 0;
  if (io.IsWriting() && body.IsNull()) return true;
  // The ids are looked up before anything is written, so a body unknown to the snapshot leaves no
  // half-written entry.
  if (io.IsWriting() && !io.GetIdsFromTag(body.GetTag(), record, index)) return false;
  if (!io.DoIOIDReference(key, record) || !io.DoIO("partingBodyIndex", index)) return false;
  if (io.IsWriting()) return true;

  body = ZELMOBody(io.GetTagFromIds(record, index));
  // A body read from a file did not come in through the application's calls, so it is put under
  // rollback and counted as seen here. Without a session that step is left out.
  if (body.IsNotNull() && interaction) interaction->BodyProcessInput(body);
  return true;
}

GYX_taper_method ToToolkit(TaperMethodType method) {
  switch (method) {
    case TaperMethodTypeSurface:
      return GYX_taper_surface_c;
    case TaperMethodTypeIsocline:
      return GYX_taper_isocline_c;
    case TaperMethodTypeOffset:
      return GYX_taper_offset_c;
    case TaperMethodTypeNormal:
      return GYX_taper_normal_c;
    default:
      return GYX_taper_curve_c;
  }
}

GYX_taper_laminar ToToolkit(TaperLaminarEdgeType type) {
  return type == TaperLaminarEdgeTypeDraw ? GYX_taper_laminar_draw_c : GYX_taper_laminar_normal_c;
}

GYX_taper_step ToToolkit(TaperStepFaceType type) {
  if (type == TaperStepFaceTypeFail) return GYX_taper_step_fail_c;
  return type == TaperStepFaceTypeOff ? GYX_taper_step_off_c : GYX_taper_step_smooth_c;
}

}  // namespace

TaperOptions::TaperOptions(Interaction* interaction) : OptionObject(interaction) {
  WatchModelChanges();
}

// A row ties a name in the file to a field, the way to read and write it, and the way to compare
// it. Renaming a key would cut off files saved under the old one. Options that differ only in the
// parting body compare as equal.
auto TaperOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"taperMethodType", &Fields::method, AsName, Exactly},
      {"taperLaminarEdgeType", &Fields::laminarEdgeType, AsName, Exactly},
      {"bondaryStepFaceType", &Fields::boundaryStepFaceType, AsName, Exactly},  // As files have it.
      {"internalStepFaceType", &Fields::internalStepFaceType, AsName, Exactly},
      {"maintainShell", &Fields::maintainShell, AsFlag(true), Exactly},
      {"ReblendFace", &Fields::reblendFaces, AsEntities, ByCount},
      {"TaperedEdge", &Fields::taperedEdges, AsEntities, ByCount},
      {"NormalEdge", &Fields::normalEdges, AsEntities, ByCount},
      {"RechamferFace", &Fields::rechamferFaces, AsEntities, ByCount},
      {"TaperFaceAngles", &Fields::faceAngles,
       AsListOf("element", AsNumberIn(kTaperFaceAngleRange, 0.0)), ByCount},
      {"partingBodyId", &Fields::partingBody, AsPartingBody, NotCompared},
      {"PartingEdge", &Fields::partingEdges, AsEntities, ByCount},
  };
  return table;
}

void TaperOptions::SetPartingData(const ZELMOBody& body, const std::vector<Tag>& edges) {
  Fields& fields = Modify();
  fields.partingBody = body;
  fields.partingEdges = edges;
}

void TaperOptions::SetUpGYXTaperOptions(GYX_FACE_change_taper_o_s& record) const {
  // The whole record is assigned, so members not named here go back to their defaults. A parting
  // body stored without edges is passed on as the null tag.
  record = {.tapered_edges = fields_.taperedEdges,
            .normal_edges = fields_.normalEdges,
            .method = ToToolkit(fields_.method),
            .laminar = ToToolkit(fields_.laminarEdgeType),
            .boundary_step = ToToolkit(fields_.boundaryStepFaceType),
            .internal_step = ToToolkit(fields_.internalStepFaceType),
            .parting_edges = fields_.partingEdges,
            .parting_body = fields_.partingEdges.empty() ? kNullTag : fields_.partingBody.GetTag()};
}

// Without a parting body too, so that its edges go with it.
void TaperOptions::UpdateAfterModelChange() {
  if (!fields_.partingBody.IsEntity()) SetPartingData({}, {});
}

ResultType DoTaperFaces(Interaction* interaction, const std::vector<Tag>& faces,
                        const Vec& direction, double angle,
                        const std::vector<std::vector<Tag>>& references,
                        const TaperOptions& options) {
  const std::vector<double>& angles = options.GetTaperFaceAngles();
  // Longer lists are accepted and shorter ones refused. With 3 faces, 2 reference lists or 2
  // angles give BadInput, while an empty list of angles passes and leaves `angle` to apply.
  if (references.size() < faces.size() || (!angles.empty() && angles.size() < faces.size())) {
    return ResultTypeBadInput;
  }

  DriverDependents dependents(interaction);
  dependents.AddReblends(options.GetReblendFaces());
  // Reblended and rechamfered faces can belong to walls just as the tapered ones can, so the three
  // lists are searched for offsets. This must come before the FaceChanger, which takes the
  // dependents when it is made.
  if (options.GetMaintainShell()) {
    dependents.AddOffsets(options.GetReblendFaces());
    dependents.AddOffsets(options.GetRechamferFaces());
    dependents.AddOffsets(faces);
  }
  FaceChanger faceChanger(interaction, dependents.Get());
  faceChanger.SetupTaperFacesWithOptions(faces, direction, angle, references, options);
  // ApplyOperations answers true on failure, hence the order of the two results.
  return faceChanger.ApplyOperations() ? ResultTypeFailure : ResultTypeOk;
}

}  // namespace ZELMOUNIT017
