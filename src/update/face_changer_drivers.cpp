// Set-up for the single modelling operations that change faces without a solve: each adds the
// records of the operation, those of the faces that depend on them, and the body they change.

#include "cache/blend_data_unit.h"
#include "cache/chamfer_data_unit.h"
#include "cache/offset_data_units.h"
#include "options/chamfer_options.h"
#include "options/create_offset.h"
#include "options/replace_options.h"
#include "options/taper_options.h"
#include "session/interaction.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {
namespace {

// Turns the arguments of one modelling operation into records in the packet. The usual order is
// the faces offset from the operation's faces, then the operation's own records, with
// fromOperation_ raised in several of the methods, then the dependent blends and chamfers, and
// last the owning body in bodies_. The first two steps cannot be swapped for offsets, because a
// face that already has an offset record is skipped when its dependents are sought. Some methods
// queue their records as pending instead.
GYX_replace_merge MergeOption(const ReplaceOptions* options) {
  if (!options) return GYX_replace_merge_no_c;
  switch (options->GetMergeType()) {
    case ReplaceMergeTypeIn:
      return GYX_replace_merge_in_c;
    case ReplaceMergeTypeOut:
      return GYX_replace_merge_out_c;
    default:
      return GYX_replace_merge_no_c;
  }
}

// The replace options of face i: faces that the options flag keep their parameters.
GYX_FACE_change_replace_o_s ReplaceOptionsOfFace(const ReplaceOptions* options, size_t i) {
  GYX_FACE_change_replace_o_s record{.merge = MergeOption(options)};
  // The mode list may be shorter than the face list: with two modes, face 2 keeps the default
  // match.
  if (options && i < options->GetFaceReplaceModes().size() &&
      options->GetFaceReplaceModes()[i] == ReplaceOptions::kMatchParameters) {
    record.match = GYX_replace_match_parameters_c;
  }
  return record;
}

// Each record takes its own copy of the options, as every copy of a patch record does.
GYX_FACE_change_patch_s PatchOf(Tag tool, const std::map<Tag, Tag>* faceMap, Tag face) {
  GYX_FACE_change_patch_s patch{.data = {.tool = tool}};
  GYX_FACE_change_patch_o_s options;
  // Only the pair of this face is taken from the map. A null map, or a face that is not in it,
  // leaves the mapping options at their defaults.
  if (faceMap) {
    if (const auto found = faceMap->find(face); found != faceMap->end()) {
      options.mapping = GYX_patch_mapping_yes_c;
      options.pairs = {{found->first, found->second}};
    }
  }
  CopyPatchOptions(patch.options, options);
  return patch;
}

}  // namespace

// Called after the records are added, because before that packet_.faces may be empty and no body
// would be noted. Only the first face's body is taken.
void FaceChanger::NoteBodyOfFirstFace() {
  if (!packet_.faces.empty()) bodies_.insert(GetOwningBody(packet_.faces.front()));
}

void FaceChanger::AddDependentOffsetsOfFaces(const Tags& faces) {
  for (const Tag face : faces) AddDependentOffsetOperations(face);
}

// The chamfer builder does not look up the offsets of the face it is given, so they are added
// here; AddReblendOperations does this itself for each blend face.
void FaceChanger::RemakeReblendAndRechamferFaces(const Tags& reblendFaces,
                                                 const Tags& rechamferFaces) {
  for (const Tag face : reblendFaces) AddReblendOperations(face, GeometryChangeForUpdate());
  for (const Tag face : rechamferFaces) {
    AddDependentOffsetOperations(face);
    AddDependentChamferOperations(face, nullptr);
  }
}

void FaceChanger::SetupBlendChanges(const std::vector<BlendDataUnit>& blends) {
  for (const BlendDataUnit& blend : blends) {
    AddDependentOffsetOperations(blend.GetBlendFace());
    // Raised and lowered for each blend, so that the next blend's dependent offsets are added with
    // the flag down.
    fromOperation_ = true;
    AddBlendOperations(blend.GetBlendFace(), 0.0, 0.0, &blend);
    fromOperation_ = false;
  }
  AddDependentBlendsAndChamfers();
  CollectLaminarEdgeControls();
  NoteBodyOfFirstFace();
}

// Edits every chamfer of the chains. Other blends and chamfers are not searched for: only the
// faces named in the options are remade.
bool FaceChanger::SetupChamferChanges(const std::vector<std::vector<ChamferDataUnit>>& chains,
                                      const EditChamfersOptions& options) {
  Tags chamferFaces;
  ChamferDataUnit::CollectChamferEntities(chains, chamferFaces);
  // Covers the faces of all chains before the first edit record is made.
  AddDependentOffsetsOfFaces(chamferFaces);
  fromOperation_ = true;
  for (const auto& chain : chains) {
    for (const ChamferDataUnit& chamfer : chain) AddChamferEditOperations(chamfer);
  }
  fromOperation_ = false;
  for (const Tag face : options.GetRechamferFaces()) {
    AddDependentOffsetOperations(face);
    AddDependentChamferOperations(face, nullptr);
  }
  for (const Tag face : options.GetReblendFaces()) {
    AddReblendOperations(face, GeometryChangeForUpdate());
  }
  NoteBodyOfFirstFace();
  return true;
}

// Takes every control into the packet, by its index from 0.
void FaceChanger::SetupLaminarEdgeControls() {
  for (int i = 0; i < laminarEdgeControls_->GetSize(); ++i) {
    packet_.laminarEdgeControlIndices.insert(i);
  }
  if (laminarEdgeControls_->GetSize() > 0) {
    // There may be no changed face to give a body, so the first face of the first control supplies
    // one.
    const std::vector<Tag>& faces = (*laminarEdgeControls_)[0].GetFaces();
    if (!faces.empty()) bodies_.insert(GetOwningBody(faces.front()));
  }
  NoteBodyOfFirstFace();
}

// Needs one distance per face and at least one alignment per face. Three faces with two alignments
// are refused, while a fourth alignment is ignored. A refusal adds no records, yet the body is
// still noted when the packet already has faces.
bool FaceChanger::SetupOffsetSheet(const Tags& faces, const std::vector<double>& distances,
                                   const std::vector<GYX_offset_type>& alignments) {
  // Too short an alignment list would be read past its end.
  if (faces.size() != distances.size() || alignments.size() < faces.size()) {
    NoteBodyOfFirstFace();
    return false;
  }
  AddDependentOffsetsOfFaces(faces);
  fromOperation_ = true;
  // The flag is up only around the sheet's own offsets; the search for blends and chamfers runs
  // after it is lowered.
  for (size_t i = 0; i < faces.size(); ++i) {
    AddOffsetOperations(faces[i], distances[i], alignments[i], nullptr);
  }
  fromOperation_ = false;
  AddDependentBlendsAndChamfers();
  NoteBodyOfFirstFace();
  return true;
}

// Ties each list of faces to the first face of the reference list at the same position. Positions
// beyond the shorter of the two lists, and those with an empty reference list, are passed over.
bool FaceChanger::SetupCreateOffsetFaces(const TagLists& faces, const TagLists& referenceFaces,
                                         const std::vector<double>& distances,
                                         const CreateOffsetOptions& options, bool skipDependents) {
  std::vector<GYX_offset_type> alignments = options.GetAlignments();
  // With no alignments given, every pair counts as opposed; the fallback in the loop does the same
  // for pairs beyond the end of a shorter list.
  if (alignments.empty()) alignments.assign(faces.size(), GYX_offset_opposed_c);
  for (const Tags& list : faces) AddDependentOffsetsOfFaces(list);
  fromOperation_ = true;
  for (size_t i = 0; i < faces.size() && i < referenceFaces.size(); ++i) {
    if (referenceFaces[i].empty()) continue;
    const GYX_offset_type alignment = i < alignments.size() ? alignments[i] : GYX_offset_opposed_c;
    // The sign depends on the alignment: a distance of 5 is recorded as -5 for an opposed offset
    // and as 5 for an aligned one.
    const double value = alignment == GYX_offset_opposed_c ? -distances[i] : distances[i];
    for (const Tag face : faces[i]) {
      AddDependentOffsetRecords(face, referenceFaces[i].front(), value, alignment);
    }
  }
  fromOperation_ = false;
  if (!skipDependents) {
    RemakeReblendAndRechamferFaces(options.GetReblendFaces(), options.GetRechamferFaces());
  }
  NoteBodyOfFirstFace();
  return true;
}

// Patches each face with the tool at the same position, so `tools` must be at least as long as
// `faces`. The records are added face by face and not through the coincident group, so coincident
// neighbours are not patched along with it.
bool FaceChanger::SetupPatchFaces(const Tags& faces, const Tags& tools, PatchSettings settings,
                                  const std::map<Tag, Tag>* faceMap) {
  if (settings.recordFaceList) operationFaceLists_.push_back(faces);
  AddDependentOffsetsOfFaces(faces);
  for (size_t i = 0; i < faces.size(); ++i) {
    // A face gets one patch per packet. With faces {4, 4} and tools {10, 11}, face 4 is patched
    // with 10, and 11 is not used.
    if (!packet_.patchFaces.insert(faces[i]).second) continue;
    GYXFaceChangeOperationData* record = CreateRecord();
    record->SetFaceChangeType(GYXFaceChangeTypePatch);
    record->GetChange().kind = PatchOf(tools[i], faceMap, faces[i]);
    AddOperation(faces[i], record);
  }
  if (settings.addDependents) AddDependentBlendsAndChamfers();
  NoteBodyOfFirstFace();
  return true;
}

// Every face gets its own record, all with the same sheet as tool and no face pairs. The records
// are queued as pending and not added directly.
bool FaceChanger::SetupPatchFacesWithSheet(const Tags& faces, Tag sheet) {
  for (const Tag face : faces) {
    GYXFaceChangeOperationData* record = CreateRecord();
    record->SetFaceChangeType(GYXFaceChangeTypePatch);
    record->GetChange().kind = PatchOf(sheet, nullptr, face);
    AddPendingOperation(face, record, /*fromOperation=*/true);
  }
  NoteBodyOfFirstFace();
  return true;
}

// `surfaces` and `senses` are read at every face's position and must be as long as `faces`; only
// `matchParameters` may be shorter.
bool FaceChanger::SetupReplaceExtendedSurfaces(const Tags& faces, const Tags& surfaces,
                                               const std::vector<int>& senses,
                                               const std::vector<bool>& matchParameters) {
  AddDependentOffsetsOfFaces(faces);
  for (size_t i = 0; i < faces.size(); ++i) {
    const bool match = i < matchParameters.size() && matchParameters[i];
    // A face without a flag asks for the nearest match and not for the block's default, which is
    // what SetupReplaceFaces leaves in place.
    const GYX_FACE_change_replace_o_s options{.match = match ? GYX_replace_match_parameters_c
                                                             : GYX_replace_match_nearest_c};
    AddReplaceSurfaceOperations(faces[i], surfaces[i], senses[i] != 0, &options);
  }
  AddDependentBlendsAndChamfers();
  CollectLaminarEdgeControls();
  NoteBodyOfFirstFace();
  return true;
}

bool FaceChanger::SetupReplaceFaces(const Tags& faces, const Tags& surfaces,
                                    const std::vector<int>& senses, const ReplaceOptions* options) {
  AddDependentOffsetsOfFaces(faces);
  for (size_t i = 0; i < faces.size(); ++i) {
    const GYX_FACE_change_replace_o_s record = ReplaceOptionsOfFace(options, i);
    AddReplaceSurfaceOperations(faces[i], surfaces[i], senses[i] != 0, &record);
  }
  // Given options decide alone which blends and chamfers are remade, even if their lists are
  // empty; only without options are the dependents searched for.
  if (options) {
    RemakeReblendAndRechamferFaces(options->GetReblendFaces(), options->GetRechamferFaces());
  } else {
    AddDependentBlendsAndChamfers();
  }
  CollectLaminarEdgeControls();
  NoteBodyOfFirstFace();
  return true;
}

// Does the same replacement as SetupReplaceFaces by way of pending operations, so it makes no
// direct calls for dependent offsets, blends or chamfers.
bool FaceChanger::SetupReplaceFacesWithSurfaces(const Tags& faces, const Tags& surfaces,
                                                const std::vector<int>& senses,
                                                const ReplaceOptions* options) {
  for (size_t i = 0; i < faces.size(); ++i) {
    GYXFaceChangeOperationData* record = CreateRecord();
    record->SetFaceChangeType(GYXFaceChangeTypeReplace);
    record->GetChange().kind =
        GYX_FACE_change_replace_s{.data = {.surface = surfaces[i], .sense = senses[i] != 0},
                                  .options = ReplaceOptionsOfFace(options, i)};
    AddPendingOperation(faces[i], record, /*fromOperation=*/true);
  }
  // The pending operations are propagated before their dependents, and the body is noted last,
  // when the packet has had its faces.
  PropagatePendingOperations();
  PropagateDependentOperations();
  CollectLaminarEdgeControls();
  NoteBodyOfFirstFace();
  return true;
}

// Each face has its own angle and edge list at its position, while the direction and options are
// shared. `skipDependents` leaves out only the remade blends and chamfers; the faces offset from
// the tapered ones are still handled.
bool FaceChanger::SetupTaperFaces(const Tags& faces, const TagLists& edges,
                                  const std::vector<double>& angles, const Vec& direction,
                                  const TaperOptions& options, bool skipDependents) {
  operationFaceLists_.push_back(faces);
  AddDependentOffsetsOfFaces(faces);
  GYX_FACE_change_taper_o_s block;
  // The block is filled once and then copied into each record.
  options.SetUpGYXTaperOptions(block);
  fromOperation_ = true;
  for (size_t i = 0; i < faces.size(); ++i) {
    AddTaperFaceOperations(faces[i], direction, angles[i], edges[i], block);
  }
  fromOperation_ = false;
  if (!skipDependents) {
    RemakeReblendAndRechamferFaces(options.GetReblendFaces(), options.GetRechamferFaces());
  }
  NoteBodyOfFirstFace();
  return true;
}

bool FaceChanger::SetupTaperFacesWithOptions(const Tags& faces, const Vec& direction, double angle,
                                             const TagLists& edges, const TaperOptions& options) {
  std::vector<double> angles = options.GetTaperFaceAngles();
  // Angles held by the options win over `angle`, and must then cover every face. Without them,
  // three faces and an angle of 2 give {2, 2, 2}.
  if (angles.empty()) angles.assign(faces.size(), angle);
  return SetupTaperFaces(faces, edges, angles, direction, options, /*skipDependents=*/false);
}

// Adds only the taper records and the body: it starts no search for the offsets of the listed
// faces or for dependent blends and chamfers, and leaves fromOperation_ as it finds it.
bool FaceChanger::AddTaperFaceChanges(const Tags& faces, const TagLists& edges,
                                      const std::vector<double>& angles, const Vec& direction,
                                      const GYX_FACE_change_taper_o_s& options) {
  for (size_t i = 0; i < faces.size(); ++i) {
    AddTaperFaceOperations(faces[i], direction, angles[i], edges[i], options);
  }
  NoteBodyOfFirstFace();
  return true;
}

}  // namespace ZELMOUNIT017
