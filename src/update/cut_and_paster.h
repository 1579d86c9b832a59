#pragma once

#include <set>
#include <vector>

#include "corvane/tracking.h"
#include "foundation/tagged_entity.h"
#include "gyx/face_change.h"

namespace ZELMOUNIT017 {

// Moves rigid lumps of faces by cutting them out before a face change and pasting them back after.
// A lump is flagged for as long as it is to be moved in this way.
class CutAndPaster {
 public:
  enum FaceChangeOutcome { kFaceChangeSucceeded = 0, kFaceChangeFailed = 1 };

  explicit CutAndPaster(Interaction* interaction);
  ~CutAndPaster();

  // ---- One attempt. A lump that fails loses its flag.

  // Replaces the set by the faces that were cut out.
  bool CutFaces(std::set<Tag>& cutFaces, GYX_error& error);
  // Drops those faces, and the changes that only they used.
  void RemoveCutFacesFromChange(const std::set<Tag>& cutFaces, std::vector<Tag>& faces,
                                std::vector<int>& changeIndices,
                                std::vector<GYX_FACE_change_s>& changes);
  void SetCutRecord(const GYX_ENTITY_track_r_s& faceChange);
  void AddEntryToUnflaggedLumps(FaceChangeOutcome outcome);
  bool PasteFaces();

  int CountFlaggedLumps() const;
  void ClearLumpFlags();
  // Forgets the attempt, whose changes are about to be rolled back.
  void ResetLumps();
  // Releases the records. Unless `reset`, also deletes the bodies that were cut out.
  bool ClearGYXData(bool reset);

  // ---- What a successful attempt did

  const std::vector<GYX_ENTITY_track_r_s>& GetCutRecords() const;
  const std::vector<GYX_ENTITY_track_r_s>& GetFaceChangeRecords() const;
  const std::vector<GYX_ENTITY_track_r_s>& GetPasteRecords() const;
  const std::vector<SLB_TOPOL_track_r_s>& GetRedundantTopologyRecords() const;
  // For each reference on a lump, its entity after the paste or the null tag.
  const TaggedMap<Reference, Tag>& GetReferenceEntities() const;
  void GetPastedEntities(std::set<Tag>& entities) const;
};

}  // namespace ZELMOUNIT017
