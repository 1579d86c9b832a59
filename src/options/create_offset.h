#pragma once

// Giving faces a partner at a constant distance.

#include <vector>

#include "gyx/relations.h"
#include "kernel/zelmo_body.h"
#include "options/option_object.h"

namespace ZELMOUNIT017 {

struct CreateOffsetFields {
  std::vector<Tag> reblendFaces;
  std::vector<Tag> rechamferFaces;
  std::vector<GYX_offset_type> alignments;  // One for each offset, or none for all opposed.
};

class CreateOffsetOptions final
    : public OptionObject<CreateOffsetOptions, CreateOffsetFields, ObjectTypeCreateOffsetOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  const std::vector<Tag>& GetReblendFaces() const { return fields_.reblendFaces; }
  void SetReblendFaces(const std::vector<Tag>& value) { SetInput(&Fields::reblendFaces, value); }
  const std::vector<Tag>& GetRechamferFaces() const { return fields_.rechamferFaces; }
  void SetRechamferFaces(const std::vector<Tag>& value) {
    SetInput(&Fields::rechamferFaces, value);
  }
  const std::vector<GYX_offset_type>& GetAlignments() const { return fields_.alignments; }
  void SetAlignments(const std::vector<GYX_offset_type>& value) { Modify().alignments = value; }
};

struct MakeOffsetFields {
  double maxDeviation = 1e-5;  // Faces that miss the distance by no more are moved on to it.
  std::vector<OffsetDominanceType> dominances;  // One for each offset, or none.
  std::vector<GYX_offset_type> alignments;      // Likewise.
};

class MakeOffsetOptions final
    : public OptionObject<MakeOffsetOptions, MakeOffsetFields, ObjectTypeMakeOffsetOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  double GetMaxDeviation() const { return fields_.maxDeviation; }
  void SetMaxDeviation(double value) { Change(&Fields::maxDeviation, value); }
  const std::vector<OffsetDominanceType>& GetOffsetDominances() const { return fields_.dominances; }
  void SetOffsetDominances(const std::vector<OffsetDominanceType>& value) {
    Change(&Fields::dominances, value);
  }
  const std::vector<GYX_offset_type>& GetAlignments() const { return fields_.alignments; }
  void SetAlignments(const std::vector<GYX_offset_type>& value) {
    Change(&Fields::alignments, value);
  }
  std::vector<GYX_dominance> GetOffsetDominanceTokens() const;
};

// In both, the lists have one entry for each offset; otherwise the result is BadInput.

// Moves each set of faces to its distance from the first face of its reference set.
ResultType DoCreateOffsetFaces(Interaction* interaction, const std::vector<std::vector<Tag>>& faces,
                               const std::vector<std::vector<Tag>>& referenceFaces,
                               const std::vector<double>& distances,
                               const CreateOffsetOptions& options);

// Stores that sets of faces lie at their distances. The layers of a plate are refused.
ResultType DoMakeOffset(Interaction* interaction, const ZELMOBody& body,
                        const std::vector<std::vector<Tag>>& firstFaces,
                        const std::vector<std::vector<Tag>>& secondFaces,
                        const std::vector<double>& distances, const MakeOffsetOptions& options);

}  // namespace ZELMOUNIT017
