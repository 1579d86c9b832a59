#pragma once

#include <map>
#include <vector>

#include "foundation/tag.h"
#include "foundation/vec.h"
#include "gyx/face_change.h"

namespace ZELMOUNIT017 {

class BlendDataUnit;
class ChamferDataUnit;
class CreateOffsetOptions;
class EditChamfersOptions;
class FaceChangeOptions;
class Interaction;
class ReplaceOptions;
class TaperOptions;
struct DependentData;

// Carries one step of face changes to the toolkit: it is set up once, applied, and thrown away.
class FaceChanger {
 public:
  using Tags = std::vector<Tag>;
  using TagLists = std::vector<Tags>;

  struct PatchSettings {
    bool addDependents = false;   // Remake the blends and chamfers that stand on the faces.
    bool recordFaceList = false;  // The faces count as those of one operation.
  };

  // For one modelling operation without a solve. It copies what it needs of the arrays.
  FaceChanger(Interaction* interaction, const DependentData& dependents);
  ~FaceChanger();

  // ---- Set-up for single modelling operations ----
  // A list that goes with the faces must be at least as long as theirs.

  void SetupBlendChanges(const std::vector<BlendDataUnit>& blends);
  bool SetupChamferChanges(const std::vector<std::vector<ChamferDataUnit>>& chains,
                           const EditChamfersOptions& options);
  bool SetupCreateOffsetFaces(const TagLists& faces, const TagLists& referenceFaces,
                              const std::vector<double>& distances,
                              const CreateOffsetOptions& options, bool skipDependents);
  // `faceMap` names, for some of the faces, the face of the tool that takes over from it.
  bool SetupPatchFaces(const Tags& faces, const Tags& tools, PatchSettings settings,
                       const std::map<Tag, Tag>* faceMap);
  bool SetupPatchFacesWithSheet(const Tags& faces, Tag sheet);
  bool SetupReplaceFaces(const Tags& faces, const Tags& surfaces, const std::vector<int>& senses,
                         const ReplaceOptions* options);
  bool SetupReplaceFacesWithSurfaces(const Tags& faces, const Tags& surfaces,
                                     const std::vector<int>& senses, const ReplaceOptions* options);
  bool SetupTaperFacesWithOptions(const Tags& faces, const Vec& direction, double angle,
                                  const TagLists& edges, const TaperOptions& options);

  // For the sheets of a ReplacementGenerator. False when faces and distances differ in number.
  bool SetupOffsetSheet(const Tags& faces, const std::vector<double>& distances,
                        const std::vector<GYX_offset_type>& alignments);
  bool AddTaperFaceChanges(const Tags& faces, const TagLists& edges,
                           const std::vector<double>& angles, const Vec& direction,
                           const GYX_FACE_change_taper_o_s& options);

  // Those that are still alive are deleted with the face changer.
  const Tags& GetTemporaryBodies() const;
  void SetTemporaryBodies(const Tags& bodies);

  // ---- Applying ----

  // The changer's own entries are merged into `options`, which then stand in for its own.
  GYX_error ApplyOperations(FaceChangeOptions* options = nullptr,
                            GYX_ENTITY_track_r_s* tracking = nullptr);
};

}  // namespace ZELMOUNIT017
