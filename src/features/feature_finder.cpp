#include "features/feature_finder.h"

#include <algorithm>

#include "cache/blend_data_unit.h"
#include "features/chamfer_chain_finder.h"
#include "features/chamfer_finder.h"
#include "features/hole_feature_finder.h"
#include "features/identify_chamfers_options.h"
#include "features/notch_blend_finder.h"
#include "features/slotdog.h"
#include "features/slotdog_finder.h"
#include "foundation/xform.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "options/feature_find_options.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

// What a search of chamfer chains in whole bodies asks of the recognisers.
EntityIdentifyChamfersOptions ChainSearchOptions(Interaction& interaction,
                                                 const FindGeometricChamfersOptions* options,
                                                 bool onSheetMetal) {
  EntityIdentifyChamfersOptions identify;
  identify.version = interaction.GetVersion();
  identify.tolerance = interaction.GetModellingTolerance();
  identify.findGeometricChamfers = true;
  identify.identifyUnlabelledChamfers = true;
  identify.identifyLabelledChamfers = false;
  identify.keepChains = false;
  identify.findChamfersOnSheetMetal = false;
  if (!options) return identify;
  identify.chamferType = options->GetOffsetChamferType();
  options->GetUnderAngleRange(identify.minUnderAngle, identify.maxUnderAngle);
  options->GetOffsetRange(identify.minOffset, identify.maxOffset);
  identify.minUnderRatio = options->GetMinUnderRatio();
  identify.findChamfersOnSheetMetal = onSheetMetal && options->GetFindChamfersOnSheetMetal();
  return identify;
}

}  // namespace

FeatureFinder::FeatureFinder(Interaction& interaction)
    : interaction_(interaction),
      chamferFinder_(std::make_unique<ChamferFinder>(&interaction)),
      chamferChainFinder_(std::make_unique<ChamferChainFinder>(chamferFinder_.get())),
      slotdogFinder_(std::make_unique<SlotdogFinder>()) {}

// The chain finder goes before the chamfer finder it was built over.
FeatureFinder::~FeatureFinder() {
  holeFinder_.reset();
  chamferChainFinder_.reset();
  chamferFinder_.reset();
  notchBlendFinder_.reset();
  cloneFinder_.reset();
  slotdogFinder_.reset();
}

HoleFeatureFinder& FeatureFinder::Holes() {
  if (!holeFinder_) holeFinder_ = std::make_unique<HoleFeatureFinder>(&interaction_);
  return *holeFinder_;
}

CloneFeatureFinder& FeatureFinder::Clones() {
  if (!cloneFinder_) cloneFinder_ = std::make_unique<CloneFeatureFinder>(&interaction_);
  return *cloneFinder_;
}

NotchBlendFinder& FeatureFinder::NotchBlends() {
  if (!notchBlendFinder_) notchBlendFinder_ = std::make_unique<NotchBlendFinder>(&interaction_);
  return *notchBlendFinder_;
}

// ---- Chamfers ----

bool FeatureFinder::ChamferIsValid(Version version, ChamferDataUnit& chamfer) {
  return chamferFinder_->ChamferIsValid(version, chamfer);
}

std::size_t FeatureFinder::FindAllChamferChains(Interaction& interaction,
                                                const FindGeometricChamfersOptions* options,
                                                const std::vector<ZELMOBody>& bodies,
                                                ChamferChains& chains, ResultType& result) {
  const EntityIdentifyChamfersOptions identify = ChainSearchOptions(interaction, options, false);
  const std::size_t count =
      chamferChainFinder_->FindAllChamferChains(interaction, &identify, bodies, result);
  chains = chamferChainFinder_->GetChains();
  return count;
}

std::size_t FeatureFinder::FindBestChamferChains(Interaction& interaction,
                                                 const FindGeometricChamfersOptions* options,
                                                 const std::vector<ZELMOBody>& bodies,
                                                 ChamferChains& chains, ResultType& result) {
  const EntityIdentifyChamfersOptions identify = ChainSearchOptions(interaction, options, true);
  const std::size_t count =
      chamferChainFinder_->FindBestChamferChains(interaction, &identify, bodies, result);
  chains = chamferChainFinder_->GetChains();
  return count;
}

int FeatureFinder::IdentifyChamfers(Interaction* interaction, const Tags& entities,
                                    ChamferIdentifyType type, const std::set<Tag>& skipped,
                                    ChamferChains& chains, ResultType& result) {
  chamferFinder_->IdentifyChamfers(*interaction, entities, ChamferTypeEdgeOffset, type, skipped,
                                   /*findOnSheetMetal=*/false, result);
  chains = chamferFinder_->GetIdentifiedChamfers();
  return static_cast<int>(chains.size());
}

int FeatureFinder::FindGeometricChamfersWithin(Interaction* interaction,
                                               const EntityIdentifyChamfersOptions& options,
                                               const Tags& entities, ChamferChains& within,
                                               ChamferChains& outside, std::set<Tag>& rejected,
                                               ResultType& result) {
  return static_cast<int>(chamferChainFinder_->FindGeometricChamfersWithin(
      *interaction, &options, entities, within, outside, rejected, result));
}

// ---- Holes and clones ----

int FeatureFinder::FindHoles(const std::vector<ZELMOBody>& bodies,
                             const FindGeometricHoleFeaturesOptions* options,
                             std::vector<HoleFeatureDataUnit*>& holes, ResultType& result) {
  const int count = Holes().FindHoles(bodies, options, result);
  holes = Holes().GetFoundHoles();
  return count;
}

int FeatureFinder::FindCloneFeatures(
    Interaction& interaction, const std::vector<Tag>& bodies, const std::vector<Xform>& transforms,
    const std::vector<IndexedFace>& sample, std::vector<int> searched,
    const FindGeometricCloneFeaturesOptions* options, CloneInternalSymmetryType symmetry,
    std::vector<CloneFeatureDataUnit*>& clones, ResultType& result) {
  const SLBUtils& utils = interaction.GetSLBUtils();
  // Every tag must name a live body or face: the partitions of the bodies are marked below.
  const bool live = std::ranges::all_of(bodies, [&](Tag body) { return utils.IsBody(body); }) &&
                    std::ranges::all_of(
                        sample, [&](const IndexedFace& face) { return utils.IsFace(face.first); });
  if (!live) {
    clones.clear();
    result = ResultTypeFailure;
    return 0;
  }
  std::set<Tag> partitions;
  for (Tag body : bodies) partitions.insert(utils.EntityGetPartition(body));
  std::vector<Tag> marks;
  for (Tag partition : partitions) marks.push_back(utils.PartitionMakePMark(partition));

  Clones().SetDebugDataFromInteraction(interaction);
  interaction.MakeModelDataCache(true);
  const std::size_t count = Clones().FindCloneFeatures(interaction, bodies, transforms, sample,
                                                       searched, options, symmetry, result);
  interaction.DeleteModelDataCache();
  clones = Clones().GetFoundCloneFeatures();

  // Whatever the search changed is undone; the records survive.
  for (Tag mark : marks) {
    const bool rolled = mark && utils.PMarkGoto(mark);
    const bool deleted = mark && utils.PMarkDelete(mark);
    if (!rolled || !deleted) result = ResultTypeFailure;
  }
  return static_cast<int>(count);
}

int FeatureFinder::FindCloneFeatures(Interaction& interaction, const Tags& sample,
                                     const Tags& targets,
                                     const FindGeometricCloneFeaturesOptions* options,
                                     CloneInternalSymmetryType symmetry,
                                     std::vector<CloneFeatureDataUnit*>& clones,
                                     ResultType& result) {
  CloneFeatureFinder::PartLevelArguments arguments;
  if (!CloneFeatureFinder::MakePartLevelArguments(sample, targets, arguments)) {
    result = ResultTypeBadInput;
    return 0;
  }
  return FindCloneFeatures(interaction, arguments.bodies, arguments.transforms, arguments.sample,
                           arguments.searched, options, symmetry, clones, result);
}

// ---- Notch blends and slotdogs ----

int FeatureFinder::IdentifyNotchBlendsAndTheirChains(const Tags& faces,
                                                     const std::set<Tag>& ordinaryBlends,
                                                     BlendChains& chains) {
  chains.clear();
  for (Tag face : ordinaryBlends) NotchBlends().RemoveNotch(face);
  return NotchBlends().IdentifyNotchBlendsAndTheirChains(faces, chains);
}

int FeatureFinder::IdentifyDependentNotchBlendsAndTheirChains(const Tags& faces,
                                                              const std::set<Tag>& ordinaryBlends,
                                                              BlendChains& chains) {
  chains.clear();
  for (Tag face : ordinaryBlends) NotchBlends().RemoveNotch(face);
  return NotchBlends().IdentifyDependentNotchBlendsAndTheirChains(faces, chains);
}

int FeatureFinder::FindSlotdogs(Interaction* interaction, Tag face,
                                std::vector<Slotdog>& slotdogs) {
  return static_cast<int>(slotdogFinder_->FindSlotdogs(interaction, face, slotdogs));
}

}  // namespace ZELMOUNIT017
