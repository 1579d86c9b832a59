#pragma once

#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "gyx/blends.h"

namespace ZELMOUNIT017 {

class ChamferDataUnit;
class Interaction;
class UpdateManager;

// The label that makes the toolkit treat a face as a chamfer for the length of an edit, together
// with the labels that it needs: those of the three chamfers round a vertex chamfer, or that of the
// partner of a dependent offset chamfer. A plain value: only ApplyLabels and RemoveLabels touch the
// model.
class TemporaryChamferLabelData {
 public:
  // Orientations count only when there are exactly two.
  TemporaryChamferLabelData(Interaction* interaction, Tag chamfer, GYX_chamfer_data_s data);
  static TemporaryChamferLabelData CreateForChamfer(Interaction* interaction,
                                                    const ChamferDataUnit& chamfer);

  Tag GetChamferEntity() const { return chamfer_; }
  const GYX_chamfer_data_s& GetChamferData() const { return data_; }
  const std::vector<TemporaryChamferLabelData>& GetDependentLabels() const { return dependents_; }

  // Both begin with the labels that this one needs, stop at a failure, and do nothing when the
  // result holds one already. To find a face labelled is no failure.
  void ApplyLabels(ResultType& result) const;
  void RemoveLabels(ResultType& result) const;

  // Puts the faces that an update has swept from profile edges in the edges' place. True when there
  // were any.
  bool MapToSweptFacesIfEntitiesAreProfileEdges(UpdateManager& update);

 private:
  void IdentifySideChamfers(Interaction* interaction);

  Version version_;
  Tag chamfer_;
  GYX_chamfer_data_s data_;
  std::vector<TemporaryChamferLabelData> dependents_;
};

}  // namespace ZELMOUNIT017
