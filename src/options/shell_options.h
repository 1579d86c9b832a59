#pragma once

// Hollowing a solid, and asking about the walls of a hollow one.

#include <vector>

#include "gyx/modelling.h"
#include "kernel/zelmo_body.h"
#include "options/option_object.h"

namespace ZELMOUNIT017 {

struct ShellFields {
  // Faces with a distance of their own. Each should have one.
  struct FaceOffsets {
    std::vector<Tag> faces;
    std::vector<double> values;
  };

  ShellType shellType = ShellTypeInwards;
  std::vector<Tag> pierceFaces;  // Left open.
  ShellLocalFaceType localFaceType = ShellLocalFaceTypeNone;
  std::vector<Tag> localFaces;  // Hollow only behind these, or everywhere else.
  FaceOffsets offsetsIn;
  FaceOffsets offsetsOut;
};

// Comparisons look only at how many faces each list has.
class ShellOptions final : public OptionObject<ShellOptions, ShellFields, ObjectTypeShellOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  ShellType GetShellType() const { return fields_.shellType; }
  void SetShellType(ShellType value) { Modify().shellType = value; }
  void SetPierceFaces(const std::vector<Tag>& faces) { SetInput(&Fields::pierceFaces, faces); }
  void SetLocalFaces(const std::vector<Tag>& faces, ShellLocalFaceType type);
  void SetOffsetInFaces(const std::vector<Tag>& faces, const std::vector<double>& values);
  void SetOffsetOutFaces(const std::vector<Tag>& faces, const std::vector<double>& values);

  // Replaces the record. BadInput when an offset face has no value.
  [[nodiscard]] ResultType GetOptions(GYX_BODY_hollow_o_s& record) const;
};

ResultType DoShellBody(Interaction* interaction, const ZELMOBody& body, double thickness,
                       const ShellOptions& options);

// Replaces the lists by the sides of the face's wall, in stored order. For a face in no wall the
// result is Failure, the lists stay as they were and the thickness is -1.
ResultType FindShellSides(Tag face, std::vector<Tag>& firstSide, std::vector<Tag>& secondSide,
                          double& thickness);

// ---- Whether walls are as thick as they are stored to be ----
// Only planes, cylinders, cones and spheres are measured. A face in no wall passes.

bool CheckOffsetFacePair(Interaction* interaction, Tag face, Tag oppositeFace, double thickness);
bool CheckFaceOffsetThickness(Interaction* interaction, Tag face);
bool CheckBodyOffsetThickness(Interaction* interaction, const ZELMOBody& body);

}  // namespace ZELMOUNIT017
