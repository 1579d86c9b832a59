#pragma once

#include <map>
#include <set>
#include <vector>

#include "cache/chamfer_data_unit.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Interaction;
class TrackingManager;

// Carries the toolkit's chamfer labels across one face change, which leaves them off the faces that
// it splits, merges or rebuilds. Store the labels before the change, and relabel after it. Nothing
// is reported: a label that cannot be read or put back is lost.
class ChamferLabelManager {
 public:
  explicit ChamferLabelManager(Interaction* interaction) : interaction_(interaction) {}

  // Passes over faces that are no chamfers, and those whose label is kept already.
  void StoreChamferLabels(const std::set<Tag>& faces);
  void RelabelChamfers(const TrackingManager& tracking);

  // ---- The steps of relabelling ----

  // Follows the chamfers, and the faces under them, to the faces that were made from them.
  void ProcessTrackingData(const TrackingManager& tracking);
  // Adds the faces that have lost their label and are still the chamfers that they were. Vertex
  // chamfers come last, because they rest on the others.
  void GetChamfersToRelabel(std::vector<Tag>& faces);

  const std::map<Tag, ChamferDataUnit>& GetLabelledChamfers() const { return chamfers_; }

 private:
  // Whether the old face may live on, or have other successors, and so keeps what it has.
  enum class Succession { kMove, kCopy };

  void FollowChamfer(Tag oldFace, Tag newFace, Succession succession);
  void FollowUnder(Tag oldFace, Tag newFace, Succession succession);

  Interaction* interaction_;
  std::map<Tag, ChamferDataUnit> chamfers_;
};

}  // namespace ZELMOUNIT017
