#pragma once

// Turns single chamfers into chamfer chains: face chamfers that touch one another along their
// boundaries while sharing or exchanging unders, or that lie on one surface with matching unders,
// and edge chamfers of a profile, each a chain of its own. Where the chains of one search read the
// same faces in rival ways (X a chamfer on Y in one, Y a chamfer on X in another) the preferred
// chains are chosen by a fixed list of geometric measures.
//
// Everything is measured: thresholds reject poor candidates before they join a chain, and the
// measures rank rival chains. Records handed out by pointer belong to the finder and last until
// its next search.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "cache/chamfer_data_unit.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "kernel/entity_class.h"

struct SLB_interval_s;

namespace ZELMOUNIT017 {

class ChamferChainFinderThresholdOptions;
class ChamferFinder;
class EntityIdentifyChamfersOptions;
class Interaction;
class OperationsManager;
class ZELMOBody;

// Chamfer records by their chamfer entity; the map owns them.
using ChamferDataUnitPtrMap = std::map<Tag, std::unique_ptr<ChamferDataUnit>>;

// Chains of records together with the records they hold.
struct ChamferChainList {
  using Chain = std::vector<ChamferDataUnit*>;

  std::vector<Chain> chains;
  std::vector<std::unique_ptr<ChamferDataUnit>> records;

  ChamferDataUnit* Adopt(std::unique_ptr<ChamferDataUnit> record);
  ChamferDataUnit* AdoptCopy(const ChamferDataUnit& record);
  void Clear();
};

class ChamferChainFinder {
 public:
  using Tags = std::vector<Tag>;
  using Chain = ChamferChainList::Chain;
  using Chains = std::vector<Chain>;
  using TagPairSet = std::set<std::pair<Tag, Tag>>;
  using Intervals = std::vector<std::pair<double, double>>;

  // The geometric searches that chaining needs, and no others: faces on the same plane or cone as
  // a face, and straight edges offset from a straight edge. Both look within the seed's body.
  class TemporaryGeometricFinder {
   public:
    explicit TemporaryGeometricFinder(Interaction& interaction);
    Interaction& GetInteraction() const { return interaction_; }
    // The other faces whose plane or cone is the seed's, in ascending order.
    void FindIdentical(Tag face, Tags& identical) const;
    // The other straight edges parallel to the seed edge, by their distance from it, nearest
    // first; distances within the linear tolerance share an entry.
    void FindOffsets(Tag edge, std::vector<std::pair<double, Tags>>& offsets) const;

   private:
    Interaction& interaction_;
  };

  // One face chamfer of a seed while chains grow.
  struct ChamferChainLink {
    ChamferChainLink() = default;
    ChamferChainLink(Interaction& interaction, ChamferDataUnit* record);

    Tag entity = kNullTag;
    ChamferDataUnit* record = nullptr;
    int chainIndex = -1;
    bool visited = false;
    bool added = false;
    EntityClass surfaceClass = EntityClass::kNone;
    Dir surfaceDirection;  // A plane's oriented normal.
    Vec surfacePosition;
    double surfaceHalfAngle = 0.0;
    double surfaceRadius = 0.0;
    // The first face of each under side; a planar one, when there is one, is the second.
    EntityClass firstUnderClass = EntityClass::kNone;
    Dir firstUnderDirection;
    Vec firstUnderPosition;
    double firstUnderRadius = 0.0;
    double firstUnderHalfAngle = 0.0;
    EntityClass secondUnderClass = EntityClass::kNone;
    Dir secondUnderNormal;
    Vec secondUnderPosition;
  };
  using LinkMap = std::map<Tag, ChamferChainLink>;

  // One chain of a conflict group while rivals are ranked. Measures are taken on first request;
  // a double measure of 0 is taken again.
  struct ChainCandidate {
    Interaction* interaction = nullptr;
    std::size_t chainIndex = 0;
    const Chain* chain = nullptr;
    TagPairSet chamferUnderPairs;
    TagPairSet underChamferPairs;
    std::int64_t editedCount = -1;
    std::int64_t chamferCount = -1;
    int principallyAligned = -1;
    int equalCantedness = -1;
    int undersAt90Degrees = -1;
    int coneChamfer = -1;
    double aspectRatio = 0.0;
    double widthRatio = 0.0;
    double smallestWidth = 0.0;
    double smallestArea = 0.0;
    bool selected = false;
    bool invalid = false;

    ChainCandidate() = default;
    ChainCandidate(const ChainCandidate&) = default;
    ChainCandidate& operator=(const ChainCandidate&) = default;
    // Moving keeps what identifies the chain and clears the cached measures.
    ChainCandidate(ChainCandidate&& other) noexcept;
    ChainCandidate& operator=(ChainCandidate&& other) noexcept;

    std::int64_t GetEditedCount();
    std::int64_t GetChamferCount();
    int GetPrincipallyAligned();
    int GetEqualCantedness();
    int GetUndersAt90Degrees();
    int GetConeChamfer();
    double GetAspectRatio();
    double GetWidthRatio();
    double GetSmallestWidth();
    double GetSmallestArea();
  };

  explicit ChamferChainFinder(ChamferFinder* chamferFinder);
  ~ChamferChainFinder();
  ChamferChainFinder(const ChamferChainFinder&) = delete;
  ChamferChainFinder& operator=(const ChamferChainFinder&) = delete;

  // ---- Searches. Each starts by dropping the chains of the last. ----

  void Reset();
  // Every chain in the bodies. A body that is neither a solid, a sheet nor a profile gives
  // result 4, and no chains for its part.
  std::size_t FindAllChamferChains(Interaction& interaction,
                                   const EntityIdentifyChamfersOptions* options,
                                   const std::vector<ZELMOBody>& bodies, ResultType& result);
  // Appends to `out` and returns the number of chains appended. Bodies of one part are searched
  // together, once, in the order in which the parts first appear.
  std::size_t FindAllChamferChains(Interaction& interaction,
                                   const EntityIdentifyChamfersOptions* options,
                                   const std::vector<ZELMOBody>& bodies, ChamferChainList& out,
                                   ResultType& result);
  // The preferred chains among all of them.
  std::size_t FindBestChamferChains(Interaction& interaction,
                                    const EntityIdentifyChamfersOptions* options,
                                    const std::vector<ZELMOBody>& bodies, ResultType& result);
  // The preferred chains connected to the entities, split into the records that are entities and
  // the others. `rejected` gets the entities tested and found to be no chamfers, and the chamfers
  // of chains not preferred. Returns the number of chains within.
  std::size_t FindGeometricChamfersWithin(Interaction& interaction,
                                          const EntityIdentifyChamfersOptions* options,
                                          const Tags& entities, Chains& within, Chains& outside,
                                          std::set<Tag>& rejected, ResultType& result);

  const Chains& GetChains() const { return chains_.chains; }
  ChamferFinder* GetChamferFinder() const { return chamferFinder_; }
  TemporaryGeometricFinder& GetOrMakeTemporaryGeometricFinder(Interaction& interaction);
  bool GetValidateCoincidentChains() const { return validateCoincidentChains_; }

  // The faces (or, for a profile, the edges) to search; `supported` is false for a body that is
  // neither.
  static void GetBodyEntities(Interaction& interaction, const ZELMOBody& body, Tags& entities,
                              bool& supported);
  std::size_t FindChamferChainsInBodies(Interaction& interaction,
                                        const EntityIdentifyChamfersOptions* options,
                                        const std::vector<ZELMOBody>& bodies, ChamferChainList& out,
                                        ResultType& result);
  static void CopyChainDataFromLocal(const Chain& from, Chain& to, ChamferChainList& owner);
  static void CopyChainsFromLocal(const Chains& from, ChamferChainList& to);

  // ---- Linking chamfers into chains ----

  // Offset pairs of profile-edge chamfers, seeds by equal setback, then growth of each seed.
  void MakeChainsFromChamfers(Interaction& interaction, TemporaryGeometricFinder* finder,
                              const Chain& records, Chains& out);
  void SetOffsetChamferConfigurations(Interaction& interaction, TemporaryGeometricFinder* finder,
                                      const Chain& records);
  static bool AreOffsetEdgeChamfers(TemporaryGeometricFinder* finder, const ChamferDataUnit& a,
                                    const ChamferDataUnit& b, double offset);
  static void FindGeometricOffsets(TemporaryGeometricFinder* finder, Tag edge,
                                   ChamferDataUnit::ChamferEntityType type, std::set<Tag>& offsets,
                                   double& offset, ResultType& result);
  static void FindGeometricallyIdentical(TemporaryGeometricFinder* finder, Tag face,
                                         ChamferDataUnit::ChamferEntityType type,
                                         std::set<Tag>& identical, ResultType& result);
  static std::map<Tag, double> MakeEqualOffsetMap(const Chain& records);
  static bool GetEqualChamferOffset(const std::map<Tag, double>& offsets,
                                    const ChamferDataUnit& record, double& offset);
  static void MakeSeedsByOffset(Interaction& interaction, const Chain& records, Chains& seeds);
  void ProcessChamferChainSeed(Interaction& interaction, const Chain& seed, Chains& out);
  void ProcessChamferChainFromInitialSeed(Interaction& interaction, LinkMap& links,
                                          std::vector<ChamferChainLink*>& queue,
                                          std::size_t& position, Chains& out);
  static void FindNeighbouringChainLinks(LinkMap& links, const ChamferChainLink& link,
                                         const Tags& coincident,
                                         std::vector<ChamferChainLink*>& neighbours);
  static void FindCoincidentChamferFaces(Interaction& interaction, LinkMap& links,
                                         const ChamferChainLink& link, Tags& coincident);
  static bool ChamfersAreCoincident(Interaction& interaction, const ChamferChainLink& a,
                                    const ChamferChainLink& b);
  static std::set<Tag> GetFacesAroundChamferEdges(const ChamferDataUnit& record, const Tags& edges);
  static Tags FaceGetBoundaryLoopEdges(Tag face);
  static bool ChamferFaceGetExternalLoopEdges(Tag face, Tags& edges);

  // ---- The search from given entities ----

  std::size_t FindAllConnectedChamferChains(Interaction& interaction,
                                            const EntityIdentifyChamfersOptions* options,
                                            const Tags& entities, ChamferChainList& out,
                                            std::set<Tag>& tested, ResultType& result);
  // Whether the entity passes the full chamfer test and the thresholds; if so `record` gets a
  // copy of its record, otherwise the entity joins `tested`.
  bool GetCandidateChamfer(Interaction& interaction, Tag entity,
                           ChamferChainFinderThresholdOptions& thresholds, ChamferType type,
                           std::set<Tag>& tested, std::unique_ptr<ChamferDataUnit>& record,
                           int& accepted, ResultType& result);
  std::size_t GetChamfersWithinInputEntities(Interaction& interaction,
                                             ChamferChainFinderThresholdOptions& thresholds,
                                             ChamferType type, const Tags& entities,
                                             ChamferDataUnitPtrMap& found, std::set<Tag>& tested,
                                             int& accepted, ResultType& result);
  void ExpandPossibleChain(Interaction& interaction, TemporaryGeometricFinder* finder,
                           ChamferChainFinderThresholdOptions& thresholds, ChamferType type,
                           const ChamferDataUnitPtrMap& placed,
                           const ChamferDataUnitPtrMap& candidates,
                           ChamferDataUnitPtrMap& possibleChain, std::set<Tag>& tested,
                           int& accepted, ResultType& result);
  void ExpandChainByAdjacentChamfers(Interaction& interaction,
                                     ChamferChainFinderThresholdOptions& thresholds,
                                     ChamferType type, const ChamferDataUnitPtrMap& placed,
                                     const ChamferDataUnitPtrMap& candidates,
                                     const ChamferDataUnitPtrMap& possibleChain,
                                     ChamferDataUnitPtrMap& adjacent, std::set<Tag>& tested,
                                     int& accepted, ResultType& result);
  // The neighbours of the faces (or the edges at the vertices of the edges), less the entities.
  static void GetAdjacentEntities(const std::set<Tag>& entities, std::set<Tag>& adjacent);

  // ---- Choosing among rival chains ----

  void FindBestChamferChainsInInput(Interaction& interaction,
                                    const EntityIdentifyChamfersOptions* options,
                                    const Chains& chains, std::set<Tag>* rejected);
  static void FindConflictingChainIndices(Interaction& interaction, const Chains& chains,
                                          std::vector<std::set<std::size_t>>& groups);
  static void MakeChamferUnderPairs(const Chain& chain, TagPairSet& pairs);
  static void MakeUnderChamferPairs(const Chain& chain, TagPairSet& pairs);
  static bool SetsHaveCommonPairs(const TagPairSet& a, const TagPairSet& b);
  static void AssembleChainConflictGroup(const std::vector<std::vector<std::size_t>>& conflicts,
                                         std::size_t index, std::set<std::size_t>& group);
  static void MakeChainCandidates(Interaction& interaction, const Chains& chains,
                                  const std::set<std::size_t>& group,
                                  std::vector<ChainCandidate>& candidates);
  void ValidateCoincidentChains(Interaction& interaction,
                                const EntityIdentifyChamfersOptions* options,
                                std::vector<ChainCandidate>& candidates);
  // Runs of positions whose candidates rank equal, in order.
  static std::vector<std::vector<std::size_t>> GroupEquallyRankedCandidates(
      std::vector<ChainCandidate>& ranked);
  static void SelectPreferredChains(const Chains& chains, std::vector<ChainCandidate>& ranked);
  void CollectPreferredChains(const Chains& chains, std::vector<ChainCandidate>& ranked,
                              std::set<Tag>* rejected);

  // ---- Quality thresholds of a candidate ----

  // A chamfer that the pending operation edits passes at once.
  bool ApplyQualityThresholdsToCandidateChamfer(OperationsManager* operations,
                                                const ChamferDataUnit* candidate,
                                                const ChamferChainFinderThresholdOptions& options);
  static bool ThresholdChamferOffsetsAreValid(const ChamferDataUnit& candidate,
                                              const ChamferChainFinderThresholdOptions& options);
  static bool ThresholdChamferAcceptableAngleBetweenUnders(
      const ChamferDataUnit& candidate, const ChamferChainFinderThresholdOptions& options);
  bool ThresholdChamferEdgeFaceRatio(const ChamferDataUnit& candidate,
                                     const ChamferChainFinderThresholdOptions& options);
  static bool ThresholdChamferMinimumUnderRatio(const ChamferDataUnit& candidate,
                                                const ChamferChainFinderThresholdOptions& options);
  static bool ThresholdAngleBetweenTwoPlanarUnders(Tag first, Tag second, double& angle);
  static void ThresholdAngleBetweenTwoLinearUnders(Tag first, Tag second, double& angle);

  // ---- How far a chamfer face's edges with its unders run along the replaced edge ----

  // False when it cannot be measured. The lengths are parameter lengths on the unders'
  // intersection curve; the caller sets them to 0 first.
  bool ThresholdChamferGetChamferFaceEdgeUse(Tag face, Tag firstUnder, Tag secondUnder,
                                             bool& nothingToMeasure, double& firstLength,
                                             double& secondLength, double& faceLength);
  static bool ThresholdChamferGetEdgeParamLength(const Tags& edges, Tag curve, double& length);
  static void ThresholdChamferAddEdgeParamInterval(Tag curve, double start, double middle,
                                                   double end, Intervals& intervals);
  // Overlapping and touching intervals become one; the result is in ascending order.
  static void ThresholdChamferMergeIntervalRanges(Intervals& intervals);
  static bool ThresholdChamferGetFaceParamLength(Tag face, Tag curve, double& length);

  // ---- Measures that rank rival chains ----

  static int CountPrincipallyAlignedUnders(const Chain& chain);
  static int MeasurePrincipallyAlignedProfileEdgeUnders(Interaction& interaction,
                                                        const Tags& edges);
  static int MeasureOfEqualCantednessChamferFaces(Tag face);
  static int MeasureEqualCantednessProfileEdgeChamfer(Interaction& interaction, Tag edge);
  static int MeasureUndersAt90Degrees(const Tags& unders);
  static int MeasureUnderEdgesAt90Degrees(const Tags& edges);
  static int IsConeChamfer(Tag face);
  static bool MeasureChamferLength(Tag face, const Tags& unders, double& length);
  static bool MeasureChamferWidth(Tag face, const Tags& unders, double& width);
  // How far `face` runs away from its boundary with `other`, from the middle of that boundary.
  static bool MeasureFaceWidth(Tag face, Tag other, double& width);
  static bool MeasureRatioOfChamferFaceWidthToCombinedFaceWidthForUnders(Tag face,
                                                                         const Tags& unders,
                                                                         double& ratio);
  static double MeasureChamferWidthRatio(const Chain& chain);
  static double MeasureChamferAspectRatio(const Chain& chain);
  static bool MeasureFaceArea(Tag face, double& area);

  // ---- Unders ----

  // Whether a face chamfer has an under that runs on for at least `ratio` times its width.
  bool ValidateChamferMinimumUnderLengths(const ChamferDataUnit* record, double ratio);
  static bool ValidateUnderLengthAlongDirection(Tag face, Tag under, const Dir& direction,
                                                double length);
  static bool ValidateClosedConeUnderLength(Tag face, const Tags& unders, double length);
  // Whether the two links' unders lie on the same surfaces.
  static bool UndersComparison(Interaction& interaction, const ChamferChainLink& first,
                               const ChamferChainLink& second);

 private:
  ChamferChainList chains_;
  ChamferFinder* chamferFinder_;
  std::unique_ptr<TemporaryGeometricFinder> temporaryGeometricFinder_;
  bool validateCoincidentChains_ = true;
};

// Whether `a` ranks above `b` by the ten measures in their order.
bool ChainCandidateIsBetter(ChamferChainFinder::ChainCandidate& a,
                            ChamferChainFinder::ChainCandidate& b);

}  // namespace ZELMOUNIT017
