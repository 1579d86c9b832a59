#pragma once

// Tilting faces by an angle about a direction.

#include <vector>

#include "foundation/vec.h"
#include "gyx/face_change.h"
#include "kernel/zelmo_body.h"
#include "options/option_object.h"

namespace ZELMOUNIT017 {

// GYX_FACE_change_taper_o_s says what the edges, the method and the step faces do.
struct TaperFields {
  TaperMethodType method = TaperMethodTypeCurve;
  TaperLaminarEdgeType laminarEdgeType = TaperLaminarEdgeTypeNormal;
  TaperStepFaceType boundaryStepFaceType = TaperStepFaceTypeSmoothOnly;
  TaperStepFaceType internalStepFaceType = TaperStepFaceTypeSmoothOnly;
  std::vector<Tag> taperedEdges;
  std::vector<Tag> normalEdges;
  ZELMOBody partingBody;  // It counts only with parting edges.
  std::vector<Tag> partingEdges;

  std::vector<double> faceAngles;  // One for each face, in place of the operation's; or none.
  bool maintainShell = true;       // The other side of a wall follows.
  std::vector<Tag> reblendFaces;
  std::vector<Tag> rechamferFaces;
};

// Comparisons look only at how many entries each list has.
class TaperOptions final : public OptionObject<TaperOptions, TaperFields, ObjectTypeTaperOptions> {
 public:
  explicit TaperOptions(Interaction* interaction);
  static const Table& GetSettingTable();

  TaperMethodType GetTaperMethodType() const { return fields_.method; }
  void SetTaperMethodType(TaperMethodType value) { Modify().method = value; }
  TaperLaminarEdgeType GetTaperLaminarEdgeType() const { return fields_.laminarEdgeType; }
  void SetTaperLaminarEdgeType(TaperLaminarEdgeType value) { Modify().laminarEdgeType = value; }
  TaperStepFaceType GetBoundaryStepFaceType() const { return fields_.boundaryStepFaceType; }
  void SetBoundaryStepFaceType(TaperStepFaceType value) {
    Change(&Fields::boundaryStepFaceType, value);
  }
  TaperStepFaceType GetInternalStepFaceType() const { return fields_.internalStepFaceType; }
  void SetInternalStepFaceType(TaperStepFaceType value) {
    Change(&Fields::internalStepFaceType, value);
  }
  const std::vector<Tag>& GetTaperEdges() const { return fields_.taperedEdges; }
  void SetTaperEdges(const std::vector<Tag>& value) { SetInput(&Fields::taperedEdges, value); }
  const std::vector<Tag>& GetNormalEdges() const { return fields_.normalEdges; }
  void SetNormalEdges(const std::vector<Tag>& value) { SetInput(&Fields::normalEdges, value); }
  const std::vector<double>& GetTaperFaceAngles() const { return fields_.faceAngles; }
  void SetTaperFaceAngles(const std::vector<double>& value) { Modify().faceAngles = value; }
  bool GetMaintainShell() const { return fields_.maintainShell; }
  void SetMaintainShell(bool value) { Modify().maintainShell = value; }
  const std::vector<Tag>& GetReblendFaces() const { return fields_.reblendFaces; }
  void SetReblendFaces(const std::vector<Tag>& value) { SetInput(&Fields::reblendFaces, value); }
  const std::vector<Tag>& GetRechamferFaces() const { return fields_.rechamferFaces; }
  void SetRechamferFaces(const std::vector<Tag>& value) {
    SetInput(&Fields::rechamferFaces, value);
  }

  ZELMOBody GetPartingBody() const { return fields_.partingBody; }
  const std::vector<Tag>& GetPartingEdges() const { return fields_.partingEdges; }
  void SetPartingData(const ZELMOBody& body, const std::vector<Tag>& edges);

  // Replaces the record. An unknown value gives the toolkit's default.
  void SetUpGYXTaperOptions(GYX_FACE_change_taper_o_s& record) const;

  // Drops the parting data once there is no parting body.
  void UpdateAfterModelChange() override;
};

// `references` has for each face what stays put. BadInput when that list, or the options' list of
// angles, is too short.
ResultType DoTaperFaces(Interaction* interaction, const std::vector<Tag>& faces,
                        const Vec& direction, double angle,
                        const std::vector<std::vector<Tag>>& references,
                        const TaperOptions& options);

}  // namespace ZELMOUNIT017
