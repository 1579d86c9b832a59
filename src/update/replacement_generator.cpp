#include "update/replacement_generator.h"

#include <algorithm>

#include "corvane/measures.h"
#include "corvane/sheet.h"
#include "gyx/bodies.h"
#include "kernel/kernel_calls.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "options/driver_dependents.h"
#include "options/replace_faces.h"
#include "options/taper_options.h"
#include "update/face_changer.h"
#include "zelmo/interface_manager.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = ReplacementGenerator::Tags;

bool IsOpenHole(const SLBUtils& utils, Tag loop, const std::set<Tag>& keptEdges) {
  const SLB_LOOP_type type = utils.LoopGetType(loop);
  if (type != SLB_LOOP_type_inner_c && type != SLB_LOOP_type_likely_inner_c) return false;
  Tags edges;
  utils.LoopGetEdges(loop, &edges);
  return std::ranges::all_of(edges, [&](Tag edge) {
    Tags faces;
    return !keptEdges.contains(edge) && utils.EdgeGetFaces(edge, faces) == 1;
  });
}

Tags CollectRemovableInnerLoops(const Tags& faces, const std::set<Tag>& keptEdges) {
  const SLBUtils utils;
  Tags loops;
  for (const Tag face : faces) utils.FaceGetLoops(face, &loops);
  std::erase_if(loops, [&](Tag loop) { return !IsOpenHole(utils, loop, keptEdges); });
  std::ranges::sort(loops);
  return loops;
}

// The null tag unless the copy is alive.
Tag CopyOf(const ReplacementGenerator::CopyMap& copies, Tag original) {
  const auto entry = copies.find(original);
  return entry != copies.end() && SLBUtils().IsEntity(entry->second) ? entry->second : kNullTag;
}

// A lone sheet has nothing to step to, and its edges are not the ones that the options name.
GYX_FACE_change_taper_o_s TaperRecordForSheet(const TaperOptions* options) {
  GYX_FACE_change_taper_o_s record;
  if (options) options->SetUpGYXTaperOptions(record);
  record.tapered_edges.clear();
  record.normal_edges.clear();
  record.laminar = GYX_taper_laminar_normal_c;
  return record;
}

}  // namespace

int ReplacementGenerator::GetVersion() const {
  return interaction_ ? interaction_->GetVersion() : ZELMO::InterfaceManager::GetCurrentVersion();
}

ZELMOBody ReplacementGenerator::Discard(ZELMOBody sheet) const {
  sheet.Delete(GetVersion());
  return {};
}

ZELMOBody ReplacementGenerator::CreateOffsetSheetBody(Tag face, double distance,
                                                      GYX_offset_type alignment,
                                                      Tag& sheetFace) const {
  sheetFace = kNullTag;
  const ZELMOBody sheet = FaceMakeSheetBody(face);
  if (sheet.IsNull()) return {};
  RemoveInnerLoopsFromSheetBody(sheet, {});
  Tags faces;
  if (sheet.GetFaces(GetVersion(), &faces) != 1) return Discard(sheet);
  RemoveRelationsFromSheetBody(sheet);

  DriverDependents none(interaction_);
  FaceChanger changer(interaction_, none.Get());
  changer.SetupOffsetSheet(faces, {distance}, {alignment});
  if (changer.ApplyOperations() != GYX_ERROR_none_c || !SLBUtils().IsEntity(faces.front())) {
    return Discard(sheet);
  }
  sheetFace = faces.front();
  return sheet;
}

ZELMOBody ReplacementGenerator::CreateTaperFacesSheetBody(
    const Tags& faces, const TagLists& references, const std::vector<double>& angles,
    const Vec& direction, const TaperOptions* options, Tags& sheetFaces) const {
  sheetFaces.assign(faces.size(), kNullTag);
  TagLists pivots = references;
  RemoveOptionsReferenceEdges(pivots, options);
  if (std::ranges::any_of(pivots, &Tags::empty)) return {};

  CopyMap copies;
  const ZELMOBody sheet = CreateSheetBodyAndMapping(faces, copies);
  if (sheet.IsNull()) return {};
  RemoveRelationsFromSheetBody(sheet);
  RemoveInnerLoopsFromSheetBodyForTaper(sheet, pivots, copies);
  Tags tapered;
  TagLists sheetPivots;
  if (!MapTaperFaceInputToSheetBody(faces, pivots, copies, tapered, sheetPivots)) {
    return Discard(sheet);
  }

  DriverDependents none(interaction_);
  FaceChanger changer(interaction_, none.Get());
  changer.AddTaperFaceChanges(tapered, sheetPivots, angles, direction,
                              TaperRecordForSheet(options));
  std::map<Tag, Tag> groupOfFace;
  CreateFaceGroups(interaction_, sheet, tapered, groupOfFace);
  if (changer.ApplyOperations() != GYX_ERROR_none_c) return Discard(sheet);

  const SLBUtils utils;
  std::ranges::transform(tapered, sheetFaces.begin(), [&](Tag face) {
    return utils.IsEntity(face) ? face : utils.GroupGetFirstEntity(groupOfFace[face]);
  });
  return sheet;
}

// ---- Preparing the sheet

ZELMOBody ReplacementGenerator::CreateSheetBodyAndMapping(const Tags& faces,
                                                          CopyMap& copies) const {
  kernel_calls::TrackResult tracking;
  Tags sheets;
  if (!FaceMakeSheetBodies(faces, {.allow_disjoint = true}, &tracking, sheets)) return {};

  const SLBUtils utils;
  std::set<Tag> missing(faces.begin(), faces.end());
  for (const Tag face : faces) utils.FaceInsertEdges(face, missing);
  for (const SLB_TOPOL_track_record_r_s& record : kernel_calls::Records(tracking)) {
    const bool isCopy =
        record.type == SLB_track_create_c && record.source_count == 1 && record.product_count == 1;
    if (isCopy && missing.erase(*record.sources) > 0) copies[*record.sources] = *record.products;
  }
  if (sheets.size() == 1 && missing.empty()) return ZELMOBody(sheets.front());

  copies.clear();
  for (const Tag sheet : sheets) Discard(ZELMOBody(sheet));
  return {};
}

bool ReplacementGenerator::RemoveInnerLoopsFromSheetBody(const ZELMOBody& sheet,
                                                         const std::set<Tag>& keptEdges) const {
  if (!sheet.IsSheet()) return false;
  ChangeGuard guard(sheet.GetPartition());
  if (!guard.HasMark()) return false;

  Tags faces;
  sheet.GetFaces(GetVersion(), &faces);
  const Tags loops = CollectRemovableInnerLoops(faces, keptEdges);
  if (!loops.empty() && !SLBUtils().LoopDeleteFromSheetBody(loops)) return false;
  guard.Keep();
  return true;
}

bool ReplacementGenerator::RemoveInnerLoopsFromSheetBodyForTaper(const ZELMOBody& sheet,
                                                                 const TagLists& references,
                                                                 const CopyMap& copies) const {
  std::set<Tag> kept;
  for (const Tags& ofFace : references) {
    for (const Tag reference : ofFace) kept.insert(CopyOf(copies, reference));
  }
  return RemoveInnerLoopsFromSheetBody(sheet, kept);
}

bool ReplacementGenerator::RemoveRelationsFromSheetBody(const ZELMOBody& sheet) const {
  if (!sheet.IsSheet()) return false;
  const GYX_BODY_extract_relations_o_s deleteAll{.store = false};
  ResultType result = ResultTypeOk;
  const RelationsOutcome outcome = sheet.ExtractRelations(GetVersion(), &deleteAll, &result);
  return outcome == RelationsOutcome::kNothingStored && result == ResultTypeOk;
}

// ---- Translating the request

bool ReplacementGenerator::MapTaperFaceInputToSheetBody(const Tags& faces,
                                                        const TagLists& references,
                                                        const CopyMap& copies, Tags& sheetFaces,
                                                        TagLists& sheetReferences) {
  if (references.size() < faces.size()) return false;
  const SLBUtils utils;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const Tag sheetFace = CopyOf(copies, faces[i]);
    if (sheetFace == kNullTag) return false;
    sheetFaces.push_back(sheetFace);

    Tags& translated = sheetReferences.emplace_back();
    for (const Tag reference : references[i]) {
      const bool isOnModel = utils.IsFace(reference) || utils.IsEdge(reference);
      const Tag onSheet = isOnModel ? CopyOf(copies, reference) : reference;
      if (isOnModel && onSheet == kNullTag) return false;
      translated.push_back(onSheet);
    }
  }
  return true;
}

void ReplacementGenerator::RemoveOptionsReferenceEdges(TagLists& references,
                                                       const TaperOptions* options) {
  if (!options) return;
  std::set<Tag> stepped(options->GetTaperEdges().begin(), options->GetTaperEdges().end());
  stepped.insert(options->GetNormalEdges().begin(), options->GetNormalEdges().end());
  for (Tags& ofFace : references) {
    std::erase_if(ofFace, [&](Tag reference) { return stepped.contains(reference); });
  }
}

}  // namespace ZELMOUNIT017
