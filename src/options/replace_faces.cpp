#include "options/replace_faces.h"

#include <algorithm>

#include "kernel/slb_utils.h"
#include "options/driver_dependents.h"
#include "options/face_change_options.h"
#include "options/replace_options.h"
#include "update/mapping_data.h"

namespace ZELMOUNIT017 {
namespace {

bool HasSurfaceAndSenseForEach(const std::vector<Tag>& faces, const std::vector<Tag>& surfaces,
                               const std::vector<int>& senses) {
  if (faces.empty()) return surfaces.empty() && senses.empty();
  return surfaces.size() >= faces.size() && senses.size() >= faces.size();
}

// The copies of one tool, by the body that each is for. They are deleted unless handed over.
class ToolCopies {
 public:
  ToolCopies(Version version, const ZELMOBody& tool) : version_(version), tool_(tool) {}
  ToolCopies(const ToolCopies&) = delete;
  ToolCopies& operator=(const ToolCopies&) = delete;
  ~ToolCopies() {
    for (auto& [body, copy] : copies_) copy.Delete(version_);
  }

  bool MakeFor(const std::vector<Tag>& faces) {
    return std::ranges::all_of(faces, [this](Tag face) { return MakeFor(GetOwningBody(face)); });
  }

  // The copy for the body of this face, or the null body.
  ZELMOBody For(Tag face) const {
    const auto found = copies_.find(GetOwningBody(face));
    return found == copies_.end() ? ZELMOBody() : found->second;
  }

  // What stands for a face or shell of the tool in that copy. A copy keeps the identifiers.
  Tag CounterpartOf(Tag toolEntity, EntityClass entityClass, Tag face) const {
    return For(face).FindEntityByIdentifier(entityClass,
                                            SLBUtils().EntityGetIdentifier(toolEntity));
  }

  void HandOverTo(FaceChanger& faceChanger) {
    // It may hold the copies of an earlier replacement.
    std::vector<Tag> bodies = faceChanger.GetTemporaryBodies();
    for (const auto& [body, copy] : std::exchange(copies_, {})) bodies.push_back(copy.GetTag());
    faceChanger.SetTemporaryBodies(bodies);
  }

 private:
  bool MakeFor(const ZELMOBody& body) {
    if (copies_.contains(body)) return true;
    const ZELMOBody copy = tool_.Copy(version_);
    if (copy.IsNull()) return false;
    copies_[body] = copy;
    return copy.ChangePartition(version_, tool_.GetPartition());
  }

  Version version_;
  ZELMOBody tool_;
  std::map<ZELMOBody, ZELMOBody> copies_;
};

// For each face, the copy or the shell of the copy that replaces it. False if one has none.
bool FindTargets(const std::vector<Tag>& faces, const std::vector<Tag>& toolShells,
                 const ToolCopies& copies, std::vector<Tag>& targets) {
  for (std::size_t i = 0; i < faces.size(); ++i) {
    targets.push_back(toolShells.empty()
                          ? copies.For(faces[i]).GetTag()
                          : copies.CounterpartOf(toolShells[i], EntityClass::kShell, faces[i]));
  }
  return std::ranges::count(targets, kNullTag) == 0;
}

// The entries for the bodies that have a copy, each naming the face of that copy.
std::map<Tag, Tag> MapIntoCopies(const std::map<Tag, Tag>& faceMap, const ToolCopies& copies) {
  std::map<Tag, Tag> mapped;
  for (const auto& [face, toolFace] : faceMap) {
    if (copies.For(face).IsNull()) continue;
    mapped[face] = copies.CounterpartOf(toolFace, EntityClass::kFace, face);
  }
  return mapped;
}

// Points the values that name a mapped face of the tool at that face of the copy.
void RedirectMapping(MappingData& mapping, const std::map<Tag, Tag>& mapped) {
  const SLBUtils utils;
  std::map<int, Tag> copyFaces;
  for (const auto& [face, copyFace] : mapped) {
    if (copyFace != kNullTag) copyFaces[utils.EntityGetIdentifier(copyFace)] = copyFace;
  }

  std::vector<std::pair<int, Tag>> redirected;
  for (int index = mapping.GetCount() - 1; index >= 0; --index) {
    int key = 0;
    Tag value = kNullTag;
    mapping.GetEntry(index, &key, &value);
    const auto found = copyFaces.find(utils.EntityGetIdentifier(value));
    if (found == copyFaces.end()) continue;
    mapping.RemoveEntry(index);
    redirected.emplace_back(key, found->second);
  }
  std::ranges::reverse(redirected);
  for (const auto& [key, value] : redirected) mapping.AddEntry(key, value, /*validate=*/true);
}

void RedirectCallersMaps(Interaction& interaction, const ToolReplacement& replacement,
                         const std::map<Tag, Tag>& mapped) {
  for (const auto& [face, copyFace] : mapped) (*replacement.faceMap)[face] = copyFace;
  if (MappingData* mapping = interaction.FindMappingDataFromTag(replacement.mappingData)) {
    RedirectMapping(*mapping, mapped);
  }
}

ResultType SetUpPatches(Interaction& interaction, const std::vector<Tag>& faces,
                        const ToolReplacement& replacement, FaceChanger& faceChanger) {
  const std::vector<Tag>& shells = replacement.toolShells;
  const Tag toolEntity = shells.empty() ? replacement.toolEntity : shells.front();
  ToolCopies copies(interaction.GetVersion(), interaction.EntityGetParentBody(toolEntity));
  std::vector<Tag> targets;
  if (!copies.MakeFor(faces) || !FindTargets(faces, shells, copies, targets)) {
    return ResultTypeFailure;
  }

  std::map<Tag, Tag> mapped;
  if (replacement.faceMap) {
    mapped = MapIntoCopies(*replacement.faceMap, copies);
    if (shells.empty()) RedirectCallersMaps(interaction, replacement, mapped);
  }
  faceChanger.SetupPatchFaces(faces, targets, replacement.patch,
                              replacement.faceMap ? &mapped : nullptr);
  copies.HandOverTo(faceChanger);
  return ResultTypeOk;
}

bool IsComplete(const std::vector<Tag>& faces, const ToolReplacement& replacement) {
  if (replacement.toolEntity != kNullTag) return replacement.toolShells.empty();
  return !faces.empty() && replacement.toolShells.size() >= faces.size();
}

}  // namespace

ResultType DoReplaceFaces(Interaction* interaction, const std::vector<Tag>& faces,
                          const std::vector<Tag>& surfaces, const std::vector<int>& senses,
                          const ReplaceOptions* options, GYX_ENTITY_track_r_s* tracking) {
  if (!HasSurfaceAndSenseForEach(faces, surfaces, senses)) return ResultTypeBadInput;

  DriverDependents dependents(interaction);
  if (options) dependents.AddReblends(options->GetReblendFaces());
  if (options && options->GetMaintainShell()) {
    dependents.AddOffsets(options->GetReblendFaces());
    dependents.AddOffsets(options->GetRechamferFaces());
  }
  if (!options || options->GetMaintainShell()) dependents.AddOffsets(faces);

  FaceChanger faceChanger(interaction, dependents.Get());
  if (!faces.empty()) faceChanger.SetupReplaceFaces(faces, surfaces, senses, options);
  FaceChangeOptions changeOptions;
  if (options) options->SetUpGYXFaceChangeOptions(changeOptions);
  return faceChanger.ApplyOperations(&changeOptions, tracking) ? ResultTypeFaceChangeFailed
                                                               : ResultTypeOk;
}

ResultType AddReplaceOperations(const std::vector<Tag>& faces, const std::vector<Tag>& surfaces,
                                const std::vector<int>& senses, const ReplaceOptions* options,
                                FaceChanger& faceChanger) {
  if (!HasSurfaceAndSenseForEach(faces, surfaces, senses)) return ResultTypeBadInput;
  if (!faces.empty()) faceChanger.SetupReplaceFacesWithSurfaces(faces, surfaces, senses, options);
  return ResultTypeOk;
}

ResultType DoReplaceFacesWithSheet(Interaction* interaction, const std::vector<Tag>& faces,
                                   const ZELMOBody& sheet,
                                   const ReplaceFacesWithSheetOptions& options) {
  if (!interaction->IsBareBody(sheet)) return ResultTypeBodyNotBare;
  return ReplaceFacesWithToolBody(interaction, faces,
                                  {.toolEntity = sheet.GetTag(),
                                   .patch = {.recordFaceList = true},
                                   .checkClash = options.GetCheckClash()});
}

ResultType ReplaceFacesWithToolBody(Interaction* interaction, const std::vector<Tag>& faces,
                                    const ToolReplacement& replacement) {
  if (!IsComplete(faces, replacement)) return ResultTypeBadInput;
  if (replacement.faceChanger) {
    return SetUpPatches(*interaction, faces, replacement, *replacement.faceChanger);
  }

  DriverDependents dependents(interaction);
  dependents.AddOffsets(faces);
  FaceChanger faceChanger(interaction, dependents.Get());
  if (const ResultType result = SetUpPatches(*interaction, faces, replacement, faceChanger)) {
    return result;
  }
  FaceChangeOptions changeOptions;
  if (replacement.checkClash) changeOptions.SetCheckClash(*replacement.checkClash);
  return faceChanger.ApplyOperations(&changeOptions, replacement.tracking)
             ? ResultTypeFaceChangeFailed
             : ResultTypeOk;
}

ResultType AddSheetReplaceOperations(const std::vector<Tag>& faces, Tag tool,
                                     FaceChanger& faceChanger) {
  if (faces.empty() && tool == kNullTag) return ResultTypeBadInput;
  faceChanger.SetupPatchFacesWithSheet(faces, tool);
  return ResultTypeOk;
}

void CreateFaceGroups(Interaction* interaction, const ZELMOBody& body,
                      const std::vector<Tag>& faces, std::map<Tag, Tag>& groupOfFace) {
  for (const Tag face : faces) {
    groupOfFace[face] = interaction->GetSLBUtils().GroupCreateFromEntities(body.GetTag(), {face});
  }
}

}  // namespace ZELMOUNIT017
