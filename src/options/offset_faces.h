#pragma once

// Offsetting faces and changing the thickness of walls, with configure and the solver deciding how
// the rest of the model follows.

#include <vector>

#include "cache/offset_data_units.h"
#include "options/option_object.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {

struct OffsetFacesFields {
  std::vector<OffsetDirectionDataUnit> directions;
};

class OffsetFacesOptions final
    : public OptionObject<OffsetFacesOptions, OffsetFacesFields, ObjectTypeOffsetFacesOptions> {
 public:
  explicit OffsetFacesOptions(Interaction* interaction);
  static const Table& GetSettingTable();

  const std::vector<OffsetDirectionDataUnit>& GetOffsetDirectionData() const {
    return fields_.directions;
  }
  void SetOffsetDirectionData(const std::vector<OffsetDirectionDataUnit>& value) {
    Modify().directions = value;
  }

  // Drops the records whose entities have gone.
  void UpdateAfterModelChange() override;
};

// ---- Checks ----

bool FaceHasRelationOfType(Interaction* interaction, Tag face, RelationType type);

// Duplicate, FaceIsFixed or FaceRadiusIsFixed for the first face that cannot be offset.
ResultType CheckOffsetFaces(Interaction* interaction, const std::vector<Tag>& faces);

// Whether a change of thickness moves one side of the faces' walls or both: both when the caller or
// the walls ask for that, or when both sides are given. The result is BadInput unless all the faces
// lie in walls of one thickness and dominance, each given alike by one side or by both.
// `change` gets the size of the change, unless there is none.
OffsetFacesType DetermineShellOffsetType(Interaction* interaction, const std::vector<Tag>& faces,
                                         bool symmetric, double thickness, double* change,
                                         ResultType& result);

// ---- One-shot edits ----
// Any status but Updated comes with a result other than Ok.

// The distances must be all the same. The options may be null.
UpdateStatus DoOffsetFaces(Interaction* interaction, const std::vector<Tag>& faces,
                           const std::vector<double>& distances, OffsetFacesOptions* options,
                           ResultType& result);

UpdateStatus DoChangeShellThickness(Interaction* interaction, const std::vector<Tag>& faces,
                                    double thickness, bool symmetric, ResultType& result);

}  // namespace ZELMOUNIT017
