// Recognised features: chamfers found by their geometry, and the grouping of found features.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "cache/chamfer_data_unit.h"
#include "features/feature_finder.h"
#include "features/identify_chamfers_options.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "options/feature_find_options.h"
#include "zelmo/clone_records.h"

namespace ZELMOUNIT017 {

using ZELMO::AssemblyCloneFeatureData;
using ZELMO::ChamferData;
using ZELMO::FeatureData;
using ZELMO::TagIndexPair;

namespace {

using ChamferChains = FeatureFinder::ChamferChains;

// The settings of a search among a profile's entities or among faces.
EntityIdentifyChamfersOptions ChamferSearchSettings(const Interaction& interaction,
                                                    const FindGeometricChamfersOptions& options,
                                                    bool acrossEntities) {
  EntityIdentifyChamfersOptions settings;
  settings.version = interaction.GetVersion();
  settings.tolerance = interaction.GetModellingTolerance();
  // True for the search among profile entities and false for the one among faces; this is the only
  // setting that differs between the two.
  settings.findGeometricChamfers = acrossEntities;
  settings.identifyUnlabelledChamfers = true;
  settings.identifyLabelledChamfers = false;
  settings.chamferType = options.GetOffsetChamferType();
  options.GetUnderAngleRange(settings.minUnderAngle, settings.maxUnderAngle);
  options.GetOffsetRange(settings.minOffset, settings.maxOffset);
  settings.minUnderRatio = options.GetMinUnderRatio();
  // The cache holds single chamfers only.
  settings.keepChains = true;
  settings.findChamfersOnSheetMetal = false;
  return settings;
}

// The shorter chamfer of an offset pair is left out when the outer one is preferred.
bool IsReported(const ChamferDataUnit& chamfer, bool preferOutside) {
  return !preferOutside || chamfer.GetOffsetChamferConfiguration() !=
                               ChamferDataUnit::OffsetChamferConfigurationType::kPartner;
}

// Lets AddChains read chains that hold units by value, as the profile search fills them, as well
// as chains of pointers. The reference returned points into the chain, so the chain must outlive
// its use.
template <typename Chamfer>
const ChamferDataUnit& UnitOf(const Chamfer& chamfer) {
  if constexpr (std::is_pointer_v<Chamfer>) {
    return *chamfer;
  } else {
    return chamfer;
  }
}

// Appends to the target and returns how many chains it added. Given a chain of two ordinary
// chamfers and a chain holding a single partner, it adds and counts one chain when the outer
// chamfer is preferred, and two when it is not.
template <typename Chains>
int AddChains(const Chains& chains, bool preferOutside, Array<Array<ChamferData>>& to) {
  int added = 0;
  for (const auto& chain : chains) {
    Array<ChamferData> records;
    for (const auto& each : chain) {
      const ChamferDataUnit& chamfer = UnitOf(each);
      if (!IsReported(chamfer, preferOutside)) continue;
      ChamferData record;
      chamfer.PopulateChamferData(record);
      records.Add(std::move(record));
    }
    // A chain whose chamfers were all left out would arrive as an empty array. Skipping it keeps
    // the returned count equal to the number of arrays added.
    if (records.IsEmpty()) continue;
    to.Add(std::move(records));
    ++added;
  }
  return added;
}

// Each body once, in the order first met.
std::vector<ZELMOBody> DistinctBodies(const Array<int>& entities) {
  std::vector<ZELMOBody> bodies;
  for (Tag entity : entities) {
    const ZELMOBody body(entity);
    // Bodies 7, 9 and 7 again give 7 and 9. The search runs through the bodies kept so far, which
    // preserves their order but costs more as the list grows.
    if (std::ranges::find(bodies, body) == bodies.end()) bodies.push_back(body);
  }
  return bodies;
}

}  // namespace

int Implementation::FindGeometricChamfers(const Handle& handle, int options,
                                          const Array<int>& entities,
                                          Array<Array<ChamferData>>& chains, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(entities);
  // Emptied before the options are looked up, so a refused call leaves no chains from an earlier
  // one.
  chains.RemoveAll();
  auto* found = frame.Find<FindGeometricChamfersOptions>(options, ResultTypeBadInput);
  if (!found) return 0;
  // Stands after the options have been found, which proves that the frame has an interaction; the
  // timer's constructor dereferences it without a test.
  const MainFunctionTimer timer(frame, InfocollectorMainFunctions::kFindGeometricChamfers);
  // The options keep it, whatever follows.
  found->SetFindChamfersOnSheetMetal(true);
  const bool preferOutside = found->GetOffsetChamfersPreferOutside();
  // Must come before the first entity is read below. It follows the change to the options, so a
  // call refused here has still altered them.
  if (!frame.Require(!entities.IsEmpty(), ResultTypeBadInput)) return 0;

  // The first entity decides what all of them are taken to be.
  Interaction& interaction = *frame.Get();
  const SLBUtils& utils = interaction.GetSLBUtils();
  const Tag first = entities[0];
  FeatureFinder finder(interaction);
  if (utils.IsBody(first)) {
    ChamferChains best;
    finder.FindBestChamferChains(interaction, found, DistinctBodies(entities), best, result);
    return AddChains(best, preferOutside, chains);
  }
  if (interaction.IsProfileEntity(first)) {
    std::vector<std::vector<ChamferDataUnit>> identified;
    interaction.EntityIdentifyChamfers(entities.AsVector(), ChamferIdentifyType(0),
                                       ChamferSearchSettings(interaction, *found, true), nullptr,
                                       &identified, &result);
    return AddChains(identified, preferOutside, chains);
  }
  if (utils.IsFace(first)) {
    ChamferChains within;
    ChamferChains outside;
    std::set<Tag> rejected;
    finder.FindGeometricChamfersWithin(&interaction,
                                       ChamferSearchSettings(interaction, *found, false),
                                       entities.AsVector(), within, outside, rejected, result);
    // Only the chains collected in within are reported; those put in outside, and the rejected
    // tags, are dropped with the locals.
    return AddChains(within, preferOutside, chains);
  }
  // A first entity that is no body, profile entity or face gives no chains, and this call writes
  // no failure code for it.
  return 0;
}

void Implementation::BuildFeatureFaceMap(const Array<FeatureData>& features,
                                         FeatureFaceMap& faces) {
  // A clone among placed bodies gives each face the body that places it; other features stand in
  // the first placement.
  for (const FeatureData& feature : features) {
    // Added before the faces are read, so a feature without faces still takes its place. In a map
    // that starts empty, as in GroupFeatures, entry 2 therefore stands for feature 2.
    auto& indexed = faces.emplace_back();
    if (const AssemblyCloneFeatureData* placed = feature.GetAssemblyCloneFeatureData()) {
      for (const TagIndexPair& face : placed->GetFaces())
        indexed.emplace_back(face.GetTag(), face.GetIndex());
    } else {
      // Faces 31 and 32 of an ordinary feature become the pairs (31, 0) and (32, 0).
      for (Tag face : feature.GetFaces()) indexed.emplace_back(face, 0);
    }
  }
}

void Implementation::GroupFeatures(const Handle& handle, const Array<FeatureData>& features,
                                   const Array<int>& chosen, const Array<int>& excluded,
                                   Array<FeatureGroupStatus>& statuses, Array<Array<int>>& groups,
                                   ResultType& result) {
  // Both outputs are emptied before the frame is made, so they are empty even when the handle
  // names no interaction.
  statuses.RemoveAll();
  groups.RemoveAll();
  EntryFrame frame(handle, result);
  if (!frame) return;
  for (const FeatureData& feature : features) {
    frame.ProcessInputs(feature.GetFaces(), feature.GetUnders());
    if (const AssemblyCloneFeatureData* placed = feature.GetAssemblyCloneFeatureData()) {
      // These faces come paired with an index, so their tags are picked out and passed on one at a
      // time.
      for (const TagIndexPair& face : placed->GetFaces()) frame.ProcessInputs(face.GetTag());
    }
  }
  // Tested only once the interaction is known, so a bad handle keeps the code that the frame
  // wrote.
  if (features.IsEmpty()) {
    result = ResultTypeBadInput;
    return;
  }
  FeatureFaceMap faces;
  BuildFeatureFaceMap(features, faces);
  std::vector<std::vector<int>> found;
  FeatureFinder::GroupFeatures(faces, chosen.AsVector(), excluded.AsVector(), statuses.AsVector(),
                               found);
  // The groups are moved out, so found must not be read after this loop.
  for (std::vector<int>& group : found) groups.Add(Array<int>(std::move(group)));
}

}  // namespace ZELMOUNIT017
