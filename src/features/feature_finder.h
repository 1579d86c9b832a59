#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "features/clones/clone_feature_finder.h"
#include "foundation/api_enums.h"
#include "foundation/tag.h"

struct Xform;

namespace ZELMOUNIT017 {

class BlendDataUnit;
class ChamferChainFinder;
class ChamferDataUnit;
class ChamferFinder;
class CloneFeatureDataUnit;
class EntityIdentifyChamfersOptions;
class FindGeometricChamfersOptions;
class FindGeometricCloneFeaturesOptions;
class FindGeometricHoleFeaturesOptions;
class HoleFeatureDataUnit;
class HoleFeatureFinder;
class Interaction;
class NotchBlendFinder;
class Slotdog;
class SlotdogFinder;
class ZELMOBody;

// The one object through which the engine runs its feature recognisers, one of each kind for one
// interaction. Records that are handed out by pointer belong to the recogniser that made them, and
// last until its next search of that kind or the finder's end. The recognisers keep their caches
// for the finder's life, so an owner that keeps its finder gets later answers from them. Those of
// holes, clones, notch blends and slotdogs are made when first asked for.
class FeatureFinder {
 public:
  using Tags = std::vector<Tag>;
  using ChamferChains = std::vector<std::vector<ChamferDataUnit*>>;
  using BlendChains = std::vector<std::vector<BlendDataUnit>>;
  // A face, and the index of the body (or instance) that places it.
  using IndexedFace = std::pair<Tag, int>;

  explicit FeatureFinder(Interaction& interaction);
  ~FeatureFinder();
  FeatureFinder(const FeatureFinder&) = delete;
  FeatureFinder& operator=(const FeatureFinder&) = delete;

  // ---- Chamfers, by their geometry ----

  bool ChamferIsValid(Version version, ChamferDataUnit& chamfer);
  // Every chain in the bodies, or only the preferred ones. Each returns the number of chains.
  std::size_t FindAllChamferChains(Interaction& interaction,
                                   const FindGeometricChamfersOptions* options,
                                   const std::vector<ZELMOBody>& bodies, ChamferChains& chains,
                                   ResultType& result);
  std::size_t FindBestChamferChains(Interaction& interaction,
                                    const FindGeometricChamfersOptions* options,
                                    const std::vector<ZELMOBody>& bodies, ChamferChains& chains,
                                    ResultType& result);
  // Returns the number of chains, one chamfer each.
  int IdentifyChamfers(Interaction* interaction, const Tags& entities, ChamferIdentifyType type,
                       const std::set<Tag>& skipped, ChamferChains& chains, ResultType& result);
  // `outside` gets the other chamfers met on the way, and `rejected` the entities that are none.
  int FindGeometricChamfersWithin(Interaction* interaction,
                                  const EntityIdentifyChamfersOptions& options,
                                  const Tags& entities, ChamferChains& within,
                                  ChamferChains& outside, std::set<Tag>& rejected,
                                  ResultType& result);

  // ---- Holes and clones ----

  int FindHoles(const std::vector<ZELMOBody>& bodies,
                const FindGeometricHoleFeaturesOptions* options,
                std::vector<HoleFeatureDataUnit*>& holes, ResultType& result);
  // Copies of the sample among the bodies at `searched`. Whatever the search changes in the
  // bodies' partitions is undone before it returns; the records found survive. Result 5, and no
  // search, when a body or a sample face is not alive.
  int FindCloneFeatures(Interaction& interaction, const std::vector<Tag>& bodies,
                        const std::vector<Xform>& transforms,
                        const std::vector<IndexedFace>& sample, std::vector<int> searched,
                        const FindGeometricCloneFeaturesOptions* options,
                        CloneInternalSymmetryType symmetry,
                        std::vector<CloneFeatureDataUnit*>& clones, ResultType& result);
  // In one part: the sample's body, and the first target body when it is another. Result 1
  // without a sample face or a target body.
  int FindCloneFeatures(Interaction& interaction, const Tags& sample, const Tags& targets,
                        const FindGeometricCloneFeaturesOptions* options,
                        CloneInternalSymmetryType symmetry,
                        std::vector<CloneFeatureDataUnit*>& clones, ResultType& result);

  // ---- Notch blends. Both replace the chains, and return their number. ----

  int IdentifyNotchBlendsAndTheirChains(const Tags& faces, const std::set<Tag>& ordinaryBlends,
                                        BlendChains& chains);
  int IdentifyDependentNotchBlendsAndTheirChains(const Tags& faces,
                                                 const std::set<Tag>& ordinaryBlends,
                                                 BlendChains& chains);

  // ---- Slotdogs ----

  int FindSlotdogs(Interaction* interaction, Tag face, std::vector<Slotdog>& slotdogs);

  // ---- Grouping found features ----

  // Groups the features that are neither chosen, excluded nor blocked (sharing a face with a
  // chosen one) by shared faces. `faces[i]` holds feature i's faces. Statuses: chosen, excluded
  // (also for the blocked) or free. The groups and their members come out in an order fixed by
  // the faces' kernel identifiers, instance indices and tags; of features with the same faces in
  // one group only the first is named.
  static void GroupFeatures(const std::vector<std::vector<IndexedFace>>& faces,
                            const std::vector<int>& chosen, const std::vector<int>& excluded,
                            std::vector<FeatureGroupStatus>& statuses,
                            std::vector<std::vector<int>>& groups);

 private:
  HoleFeatureFinder& Holes();
  CloneFeatureFinder& Clones();
  NotchBlendFinder& NotchBlends();

  Interaction& interaction_;
  std::unique_ptr<HoleFeatureFinder> holeFinder_;
  std::unique_ptr<CloneFeatureFinder> cloneFinder_;
  std::unique_ptr<ChamferFinder> chamferFinder_;
  std::unique_ptr<ChamferChainFinder> chamferChainFinder_;
  std::unique_ptr<NotchBlendFinder> notchBlendFinder_;
  std::unique_ptr<SlotdogFinder> slotdogFinder_;
};

}  // namespace ZELMOUNIT017
