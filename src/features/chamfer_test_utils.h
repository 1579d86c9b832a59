/*
 * Opens up the separate steps of chamfer recognition, so that a step can be run on plain tags and
 * its answer read back from reference parameters. One class works at the level of a single face:
 * edges are picked out, an edge pair is chosen, the unders are found from the pair, and convexity
 * is judged against them. The other works at the level of chains: records are gathered from
 * entities, expanded into a possible chain, then held against thresholds and measures. Static
 * members need no object, while the others go through finders that live as long as their wrapper,
 * so successive calls on one object meet the same finders.
 */
#pragma once

// Test access to the chamfer finders. Each class owns its finders for one interaction; most
// members hand their arguments on unchanged, and the few that build a record for the call say so.

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "features/chamfer_chain_finder.h"
#include "features/chamfer_finder.h"

namespace ZELMOUNIT017 {

// A forward declaration is enough here because the options are only passed by reference; code that
// creates one needs the full definition.
class ChamferChainFinderThresholdOptions;

// The unique_ptr member rules out copying, and the declared destructor suppresses the implicit
// move, so an object stays where it was built and is passed by reference or pointer.
class TestUtilChamferFinder {
 public:
  using Tags = std::vector<Tag>;
  using TagPair = ChamferFinder::TagPair;

  explicit TestUtilChamferFinder(Interaction* interaction);
  ~TestUtilChamferFinder();

  // Ownership stays here: the pointer must not be deleted, and it dangles once this object is
  // destroyed. The const applies to the wrapper only, so the finder can be changed through it.
  ChamferFinder* GetChamferFinder() const { return finder_.get(); }

  // Tests a fresh record and hands back its unders, chamfer type and parameters.
  bool TestEntityIsChamfer(Version version, Tag entity, ChamferDataUnit::ChamferEntityType type,
                           ChamferType chamferType, Tags& unders, ChamferType& foundType,
                           std::vector<double>& params, ResultType* result = nullptr);
  // A face-offset record of the face on the two unders; the two parameters come back.
  bool TestChamferGetOffsets(Tag face, Tag first, Tag second, double& firstOffset,
                             double& secondOffset);
  bool TestChamferGetCornerConeOffsets(Tag face, Tag first, Tag second, double& firstOffset,
                                       double& secondOffset);
  // Nothing is returned to signal failure, so the three reference parameters are the whole answer.
  void TestChamferGetAngleBetweenFaces(Tag face, Tag first, Tag second, double& interiorAngle,
                                       double& normalAngle, bool& perpendicular);
  // The number of unders, the first two, and the parameters when asked for.
  bool TestChamferRecognizePlaneChamferFace(Version version, Tag face, int& underCount, Tag& first,
                                            Tag& second, std::vector<double>* params = nullptr);
  bool TestChamferRecognizeConeChamferFace(Version version, Tag face, int& underCount, Tag& first,
                                           Tag& second, std::vector<double>* params = nullptr);
  // With the finder's chamfer type.
  bool TestIsCornerConeChamfer(Tag face, ChamferDataUnit& record);
  bool TestIsVertexChamfer(Version version, Tag face, ChamferDataUnit& record);
  bool TestChamferValidateFaceData(Version version, bool checkRigid, Tag face);
  bool TestCheckConeChamferCondition_C3(Tag first, Tag second);
  void TestFindChamferNeighborFaces(Tag face, std::set<Tag>& neighbours);
  // The resulting set has the type that TestFindFarestCircularEdgePair takes as its edges, so the
  // two can be run in sequence.
  bool TestFindCircularlEdges(const std::set<Tag>& edges, std::set<Tag>& circular);
  // Judges the face against the whole list of unders, where
  // TestGetConvexityBetweenChamferFaceAndUnder takes one under and also returns a bool.
  void TestFindFaceConvexity(Tag face, const Tags& unders, ChamferConvexity& convexity);
  bool TestFindFarestCircularEdgePair(Tag face, const std::set<Tag>& edges, TagPair& pair);
  // Gives two results: the set of parallel edges, and a pair in the form that TestFindUnderFaces
  // takes. The candidates are const, so the caller's set is left as it was.
  bool TestFindParallelEdges(Version version, Tag face, const std::set<Tag>& candidates,
                             std::set<Tag>& parallel, TagPair& pair);
  bool TestFindUnderFaces(Tag face, const TagPair& edges, Tags& unders);
  bool TestFindUndersForCornerConeChamfer(Tag face, Tags& unders);
  bool TestGetConvexityBetweenChamferFaceAndUnder(Tag face, Tag under, ChamferConvexity& convexity);
  // Only the seeds are read-only. The dependent set is passed by non-const reference, so keep a
  // copy if its original content is needed after the call.
  static bool TestGetWithinSeedsForDependentSeeds(const Tags& seeds, std::set<Tag>& dependentSet,
                                                  Tags& withinSeeds);

  // ---- Kernel and direction enquiries that the finder relies on ----

  static bool TestIsEdgesParallel(Tag first, Tag second);
  static double TestGetCenterDistance(Tag first, Tag second);
  static int TestAskFacesByVertex(Tag vertex, Tags& faces);
  // The edges arrive in the set, not in the returned int; being a std::set, it holds each tag once
  // and in tag order, not in loop order.
  static int TestFaceAskOuterLoopEdges(Tag face, std::set<Tag>& edges);

  // The stage at which the last edge test stopped; kRecognised without a finder.
  EdgeIsChamferFailCondition TestGetEdgeIsChamferFailCondition() const;
  // The key pairs a tag with a chamfer type, so one tag can have a separate record for each type.
  // The map owns its records through unique_ptr, so callers may look at them but must not delete
  // them or keep them longer than the map does.
  const std::map<std::pair<Tag, ChamferType>, std::unique_ptr<ChamferDataUnit>>&
  GetTwoUnderChamferDataUnitPtrMap() const;
  void SetOffsetChamferType(ChamferType type);

 private:
  // Returned by value, so the caller gets a record of its own for the length of the test.
  ChamferDataUnit RecordFor(Tag face, ChamferType type) const;

  std::unique_ptr<ChamferFinder> finder_;
};

// Holds a face-level finder beside the chain finder, and like the class above can be neither
// copied nor moved.
class TestUtilChamferChainFinder {
 public:
  using Tags = std::vector<Tag>;
  using Chain = ChamferChainFinder::Chain;
  using Chains = ChamferChainFinder::Chains;
  using Intervals = ChamferChainFinder::Intervals;

  // Many members take an Interaction again as an argument, and nothing in their signatures ties it
  // to the one given here.
  explicit TestUtilChamferChainFinder(Interaction* interaction);
  ~TestUtilChamferChainFinder();

  ChamferFinder* TestGetChamferFinder() const { return chamferFinder_.get(); }
  // Dereferences without a null test, so chainFinder_ must be set whenever this is called.
  ChamferChainFinder& GetChainFinder() const { return *chainFinder_; }

  // ---- Searches and linking ----

  // Refuses, with result 4, a body that the chain searches refuse.
  std::size_t TestFindAllChamferChains(Interaction& interaction,
                                       const EntityIdentifyChamfersOptions* options,
                                       const std::vector<ZELMOBody>& bodies, ChamferChainList& out,
                                       ResultType& result);
  std::size_t TestFindAllConnectedChamferChains(Interaction& interaction,
                                                const EntityIdentifyChamfersOptions* options,
                                                const Tags& entities, ChamferChainList& out,
                                                std::set<Tag>& tested, ResultType& result);
  // The chains are const and nothing is returned, which leaves the rejected set as the only output
  // parameter.
  void TestFindBestChamferChainsInInput(Interaction& interaction,
                                        const EntityIdentifyChamfersOptions* options,
                                        const Chains& chains, std::set<Tag>* rejected);
  static void TestFindCoincidentChamferFaces(Interaction& interaction,
                                             ChamferChainFinder::LinkMap& links,
                                             const ChamferChainFinder::ChamferChainLink& link,
                                             Tags& coincident);
  static void TestFindGeometricOffsets(ChamferChainFinder::TemporaryGeometricFinder* finder,
                                       Tag edge, ChamferDataUnit::ChamferEntityType type,
                                       std::set<Tag>& offsets, double& offset, ResultType& result);
  static void TestFindGeometricallyIdentical(ChamferChainFinder::TemporaryGeometricFinder* finder,
                                             Tag face, ChamferDataUnit::ChamferEntityType type,
                                             std::set<Tag>& identical, ResultType& result);
  std::size_t TestGetChamfersWithinInputEntities(Interaction& interaction,
                                                 ChamferChainFinderThresholdOptions& thresholds,
                                                 ChamferType type, const Tags& entities,
                                                 ChamferDataUnitPtrMap& found,
                                                 std::set<Tag>& tested, int& accepted,
                                                 ResultType& result);
  // Returns a reference, whereas the geometric searches and TestExpandPossibleChain take a
  // pointer, so pass the address of this result to them.
  ChamferChainFinder::TemporaryGeometricFinder& TestGetOrMakeTemporaryGeometricFinder(
      Interaction& interaction);
  // Placed records and candidates are read-only maps; possibleChain is the one that can grow. The
  // tested set and accepted count match those of TestGetChamfersWithinInputEntities, so one pair
  // of variables can be carried through both calls.
  void TestExpandPossibleChain(Interaction& interaction,
                               ChamferChainFinder::TemporaryGeometricFinder* finder,
                               ChamferChainFinderThresholdOptions& thresholds, ChamferType type,
                               const ChamferDataUnitPtrMap& placed,
                               const ChamferDataUnitPtrMap& candidates,
                               ChamferDataUnitPtrMap& possibleChain, std::set<Tag>& tested,
                               int& accepted, ResultType& result);
  static void TestCopyChainDataFromLocal(const Chain& from, Chain& to, ChamferChainList& owner);
  static bool TestChamferFaceGetExternalLoopEdges(Tag face, Tags& edges);

  // ---- Thresholds and edge use ----

  // With no operations manager, so that no chamfer is exempt.
  bool TestApplyQualityThresholdsToCandidateChamfer(
      const ChamferDataUnit* candidate, const ChamferChainFinderThresholdOptions& options);
  static bool TestThresholdChamferOffsetsAreValid(
      const ChamferDataUnit& candidate, const ChamferChainFinderThresholdOptions& options);
  static bool TestThresholdChamferAcceptableAngleBetweenUnders(
      const ChamferDataUnit& candidate, const ChamferChainFinderThresholdOptions& options);
  static bool TestThresholdAngleBetweenTwoPlanarUnders(Tag first, Tag second, double& angle);
  // Unlike the planar version this returns no bool, so a caller cannot learn from it whether an
  // angle was found.
  static void TestThresholdAngleBetweenTwoLinearUnders(Tag first, Tag second, double& angle);
  // Two separate signals come back, the returned bool and nothingToMeasure; look at both before
  // using the three lengths.
  bool TestThresholdChamferGetChamferFaceEdgeUse(Tag face, Tag firstUnder, Tag secondUnder,
                                                 bool& nothingToMeasure, double& firstLength,
                                                 double& secondLength, double& faceLength);
  static bool TestThresholdChamferGetEdgeParamLength(const Tags& edges, Tag curve, double& length);
  static bool TestThresholdChamferGetFaceParamLength(Tag face, Tag curve, double& length);
  // The list is both input and result, so pass a copy if the unmerged intervals are still needed.
  static void TestThresholdChamferMergeIntervalRanges(Intervals& intervals);

  // ---- Measures ----

  static int TestCountPrincipallyAlignedUnders(const Chain& chain);
  // Returns an int like the measures around it, not a bool, in spite of its name.
  static int TestIsConeChamfer(Tag face);
  static int TestMeasureOfEqualCantednessChamferFaces(Tag face);
  static int TestMeasureEqualCantednessProfileEdgeChamfer(Interaction& interaction, Tag edge);
  static int TestMeasurePrincipallyAlignedProfileEdgeUnders(Interaction& interaction,
                                                            const Tags& edges);
  static int TestMeasureUndersAt90Degrees(const Tags& unders);
  static int TestMeasureUnderEdgesAt90Degrees(const Tags& edges);
  static bool TestMeasureFaceWidth(Tag face, Tag other, double& width);
  static bool TestMeasureFaceArea(Tag face, double& area);
  static double TestMeasureChamferAspectRatio(const Chain& chain);
  // These take the two unders apart.
  static bool TestMeasureChamferLength(Tag face, Tag first, Tag second, double& length);
  static bool TestMeasureChamferWidth(Tag face, Tag first, Tag second, double& width);
  static bool TestMeasureRatioOfChamferFaceWidthToCombinedFaceWidthForUnders(Tag face, Tag first,
                                                                             Tag second,
                                                                             double& ratio);
  // Of a one-record chain of the face with one under on each side; always true.
  static bool TestMeasureChamferAspectRatio(Tag face, Tag first, Tag second, double& ratio);

  bool TestValidateChamferMinimumUnderLengths(const ChamferDataUnit* record, double ratio);

 private:
  std::unique_ptr<ChamferFinder> chamferFinder_;
  // Declared after chamferFinder_, so as a member it is destroyed first, while the face-level
  // finder still exists. Swapping the two declarations would reverse that order.
  std::unique_ptr<ChamferChainFinder> chainFinder_;
};

}  // namespace ZELMOUNIT017
