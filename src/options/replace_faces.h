#pragma once

// The drivers that replace the surfaces of faces, at once and without a solve.

#include <map>
#include <optional>
#include <vector>

#include "foundation/api_enums.h"
#include "kernel/zelmo_body.h"
#include "update/face_changer.h"

namespace ZELMOUNIT017 {

class ReplaceFacesWithSheetOptions;

// ---- By surfaces ----
// Each face needs a surface and a sense, which is not 0 when the face's normal is the surface's;
// otherwise the result is BadInput. The options may be null.

ResultType DoReplaceFaces(Interaction* interaction, const std::vector<Tag>& faces,
                          const std::vector<Tag>& surfaces, const std::vector<int>& senses,
                          const ReplaceOptions* options, GYX_ENTITY_track_r_s* tracking = nullptr);

// Only sets the changes up, and leaves the options' blends and chamfers alone.
ResultType AddReplaceOperations(const std::vector<Tag>& faces, const std::vector<Tag>& surfaces,
                                const std::vector<int>& senses, const ReplaceOptions* options,
                                FaceChanger& faceChanger);

// ---- By the faces of a tool body ----

// The sheet must be bare, and is left as it is.
ResultType DoReplaceFacesWithSheet(Interaction* interaction, const std::vector<Tag>& faces,
                                   const ZELMOBody& sheet,
                                   const ReplaceFacesWithSheetOptions& options);

struct ToolReplacement {
  // Give one of the two: a body or one of its faces, or else a shell for each face to replace.
  Tag toolEntity = kNullTag;
  std::vector<Tag> toolShells;

  FaceChanger::PatchSettings patch;
  std::optional<GYX_check_clash> checkClash;
  GYX_ENTITY_track_r_s* tracking = nullptr;

  // When given, the changes are only set up in it, and the copies of the tool live until it goes.
  FaceChanger* faceChanger = nullptr;

  // Which face of the tool takes over from which face. With a tool entity, this and the entries of
  // the MappingData are made to name the faces of the copies.
  std::map<Tag, Tag>* faceMap = nullptr;
  Tag mappingData = kNullTag;
};

// Works with one copy of the tool for each body that has faces to replace. Fails, and leaves no
// copy behind, for a tool that cannot be copied, such as one that has construction bodies.
ResultType ReplaceFacesWithToolBody(Interaction* interaction, const std::vector<Tag>& faces,
                                    const ToolReplacement& replacement);

// Only sets the changes up.
ResultType AddSheetReplaceOperations(const std::vector<Tag>& faces, Tag tool,
                                     FaceChanger& faceChanger);

// Puts each face into a group of its own, which finds its successor after a change.
void CreateFaceGroups(Interaction* interaction, const ZELMOBody& body,
                      const std::vector<Tag>& faces, std::map<Tag, Tag>& groupOfFace);

}  // namespace ZELMOUNIT017
