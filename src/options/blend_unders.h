#pragma once

// Giving blends back the unders that they have consumed, as faces of a construction body.

#include <vector>

#include "cache/blend_data_unit.h"
#include "gyx/types.h"

namespace ZELMOUNIT017 {

class Interaction;

// Enters the faces that the toolkit has made for some blends in their records.
class BuildBlendUndersPostProcess {
 public:
  BuildBlendUndersPostProcess(Version version, std::vector<BlendDataUnit>& blends,
                              const GYX_ENTITY_track_r_s& tracking)
      : version_(version), blends_(blends), tracking_(tracking) {}

  // A blend's new faces take its first side that is missing, or else the side that is held
  // coincident with them. False when nothing was tracked or some face finds no place; the records
  // that were changed by then stay so.
  bool MatchNotchBlendsToMissingUnders();

 private:
  Version version_;
  std::vector<BlendDataUnit>& blends_;
  const GYX_ENTITY_track_r_s& tracking_;
};

// Labels notch blends for as long as it lives. A label lapses with the construction body that holds
// its consumed under, so the bodies are what it keeps.
class TemporaryNotchBlendLabelManager {
 public:
  explicit TemporaryNotchBlendLabelManager(Interaction* interaction) : interaction_(interaction) {}
  TemporaryNotchBlendLabelManager(const TemporaryNotchBlendLabelManager&) = delete;
  TemporaryNotchBlendLabelManager& operator=(const TemporaryNotchBlendLabelManager&) = delete;
  ~TemporaryNotchBlendLabelManager() { DeleteLabels(); }

  // Builds the unders, enters them in the records and labels the blends. After a failure no
  // construction body is left.
  bool LabelNotchBlends(std::vector<BlendDataUnit>& blends);
  // The first two of those steps. The body is the caller's, and no mark is taken.
  bool BuildBlendUnders(std::vector<BlendDataUnit>& blends);
  // That of the first record's consumed under, or the null tag.
  Tag GetNotchConstructionBody(const std::vector<BlendDataUnit>& blends) const;

  bool Contains(Tag body) const;
  void DeleteLabels();
  // Forgets the bodies, which stay in the model.
  void Clear() { bodies_.clear(); }

 private:
  bool SetLabel(const BlendDataUnit& blend);
  void DeleteBody(Tag body);

  Interaction* interaction_;
  std::vector<Tag> bodies_;
};

// Builds the unders for good, and enters them in the records.
ResultType DoBuildBlendUnders(Interaction* interaction, std::vector<BlendDataUnit>& blends);

}  // namespace ZELMOUNIT017
