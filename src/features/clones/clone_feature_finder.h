#pragma once

// Finds the clones of a sample: every other place in a set of placed bodies where the sample's
// faces occur again with the same shape. It builds the sample, gathers candidates, has the sample
// test each one, keeps the matches that are new clones and records them, the sample's own record
// first. A part-level search places its bodies by the identity; an assembly-level one by the
// instance transforms.

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "features/clones/clone_entity_pair.h"
#include "features/clones/clone_feature_candidate.h"
#include "features/clones/clone_internal_symmetry_type.h"
#include "foundation/api_enums.h"
#include "foundation/xform.h"
#include "io/unit_access_data.h"

namespace ZELMOUNIT017 {

class CloneFeatureDataUnit;
class CloneFeatureFindingEnvironment;
class CloneGroupNormalisation;
class CloneSampleFeature;
class FaceEdgeGraph;
class FindGeometricCloneFeaturesOptions;
class Interaction;
struct CloneMatchGroup;

// What a test may force on a search. Debugging fixes the sample's root face, root edge and third
// frame reference from the entities; matching mode makes the forced candidate the only one
// tested, and skips none. Nothing in clone finding writes through the two output pointers.
struct CloneFeatureFinderDebugData {
  bool debugging = false;
  bool matchingMode = false;
  UnitAccessData::CloneMatches* matchData = nullptr;
  std::string* matchError = nullptr;
  std::vector<CloneEntityPair> entities;
  CloneFeatureCandidate forcedCandidate;
};

// From a sample face pair or edge pair to its image in a candidate.
using CloneFaceMap = CloneEntityPairMap;
using CloneEdgeMap = CloneEntityPairMap;
// From an analytic face round a match to the matches (-1 the sample) that border it.
using CloneNeighbourFaceMap = std::map<CloneEntityPair, std::set<int>>;

class CloneFeatureFinder {
 public:
  // A candidate already found as a clone: (face tag, face instance, edge tag, edge instance).
  using CoveredCandidates = std::set<CloneFeatureCandidate>;

  // A part-level search: the body of the first sample face, placed by the identity, and the
  // first target body when it is another, searched alone.
  struct PartLevelArguments {
    std::vector<Tag> bodies;
    std::vector<Xform> transforms;
    std::vector<CloneEntityPair> sample;
    std::vector<int> searched;
  };
  // False for an empty sample or target list.
  static bool MakePartLevelArguments(const std::vector<Tag>& sample,
                                     const std::vector<Tag>& targets,
                                     PartLevelArguments& arguments);

  explicit CloneFeatureFinder(Interaction* interaction);
  ~CloneFeatureFinder();
  CloneFeatureFinder(const CloneFeatureFinder&) = delete;
  CloneFeatureFinder& operator=(const CloneFeatureFinder&) = delete;

  // Finds the clones of `sample` (faces paired with body indices) among the bodies at
  // `searched`; an empty `searched` means all, and is filled in place. Returns the number of
  // records, the sample's first. They stay the finder's until its next search. Result 1 for an
  // empty sample, bodies and transforms of unequal number, or an index outside the bodies; 91
  // when the search was aborted (then no record beyond the sample's).
  std::size_t FindCloneFeatures(Interaction& interaction, const std::vector<Tag>& bodies,
                                const std::vector<Xform>& transforms,
                                const std::vector<CloneEntityPair>& sample,
                                std::vector<int>& searched,
                                const FindGeometricCloneFeaturesOptions* options,
                                CloneInternalSymmetryType symmetry, ResultType& result);
  const std::vector<CloneFeatureDataUnit*>& GetFoundCloneFeatures() const { return found_; }
  void AddFoundCloneFeature(CloneFeatureDataUnit* clone);

  // Tests the candidates against the sample and records the clones in `receiver`. `result`
  // becomes 91 when a test was aborted; nothing is recorded then.
  static void TestCandidatesAndAddCloneFeature(Interaction& interaction,
                                               const CloneFeatureFinderDebugData* debug,
                                               const CloneSampleFeature& sample,
                                               FaceEdgeGraph& candidateGraph,
                                               const CloneFeatureFindingEnvironment& environment,
                                               const std::vector<CloneFeatureCandidate>& candidates,
                                               CloneFeatureFinder& receiver, ResultType& result);

  // Three entities fix the sample's frame references; five also force the one candidate
  // (entities 4 and 5: its face and edge).
  void DebugSetMatchingModeData(const std::vector<CloneEntityPair>& entities,
                                UnitAccessData::CloneMatches* matchData, std::string* matchError);
  // Takes the interaction's clone-find debug record when its debugging switch is on.
  void SetDebugDataFromInteraction(const Interaction& interaction);
  const CloneFeatureFinderDebugData& GetDebugData() const { return debug_; }
  FaceEdgeGraph& GetCandidateGraph() { return *candidateGraph_; }

  // ---- Recording the accepted matches ----

  // Groups the matches by the analytic faces that border them, so that a swept or reversible
  // sample's clones are slid and turned alike, then records one clone per match.
  static void AddCloneFeaturesForMatches(Interaction& interaction, const CloneSampleFeature& sample,
                                         const std::vector<CloneFaceMap>& faceMaps,
                                         const std::vector<Xform>& transforms,
                                         CloneFeatureFinder& receiver, ResultType result);
  static void MapNeighbourFacesToMatches(Interaction& interaction, const CloneSampleFeature& sample,
                                         const std::vector<CloneFaceMap>& faceMaps,
                                         CloneNeighbourFaceMap& neighbours);
  // Only faces on planes, cylinders, cones, spheres and tori enter the map.
  static void AddNeighbourFacesOfMatch(const std::vector<CloneEntityPair>& faces, int match,
                                       CloneNeighbourFaceMap& neighbours);
  static void GroupMatchesByNeighbourFaces(int matchCount, const CloneNeighbourFaceMap& neighbours,
                                           std::vector<CloneMatchGroup>& groups,
                                           std::set<int>& grouped);
  // Records the group's matches; returns the normalisation's kind.
  static int AddCloneFeaturesForGroup(CloneGroupNormalisation& normalisation,
                                      const CloneSampleFeature& sample,
                                      const std::vector<CloneFaceMap>& faceMaps,
                                      const std::vector<Xform>& transforms,
                                      const CloneMatchGroup& group, CloneFeatureFinder& receiver,
                                      ResultType result);
  static void CalculateGroupNormalisation(CloneGroupNormalisation& normalisation,
                                          const CloneMatchGroup& group,
                                          const std::vector<Xform>& transforms,
                                          const CloneSampleFeature& sample);
  static void CalculateMatchReversal(CloneGroupNormalisation& normalisation,
                                     const CloneSampleFeature& sample,
                                     const std::vector<Xform>& transforms,
                                     const CloneMatchGroup& group, int match);

 private:
  // The match is the sample itself, perhaps turned by one of its symmetries.
  static bool MatchMapsSampleOntoItself(const CloneFaceMap& faceMap);
  // The indices of the first match of each distinct set of target faces.
  static std::vector<int> GetMatchesWithDistinctTargets(std::size_t count,
                                                        const std::vector<CloneFaceMap>& faceMaps);
  static void AddMatchToCoveredCandidates(CoveredCandidates& covered,
                                          const std::vector<CloneFeatureCandidate>& rootImages,
                                          const CloneFaceMap& faceMap, const CloneEdgeMap& edgeMap,
                                          bool singleEntity);
  // Drops every match that shares a face with the sample or with another match.
  static void RemoveOverlappingMatches(const std::vector<CloneFaceMap>& faceMaps,
                                       const std::vector<Xform>& transforms,
                                       std::vector<CloneFaceMap>& keptFaceMaps,
                                       std::vector<Xform>& keptTransforms);
  void ClearFound();

  std::vector<CloneFeatureDataUnit*> found_;
  CloneFeatureFinderDebugData debug_;
  std::unique_ptr<FaceEdgeGraph> candidateGraph_;
};

// Drives a finder made without an interaction, for tests.
class TestUtilCloneFeatureFinder {
 public:
  TestUtilCloneFeatureFinder();
  ~TestUtilCloneFeatureFinder();

  // A part-level search: the sample's body, and the first target body when it is another.
  std::size_t TestFindCloneFeatures(Interaction& interaction, const std::vector<Tag>& sample,
                                    const std::vector<Tag>& targets, ResultType& result);
  // Tests the candidates on the body of the sample's root face, placed by the identity.
  void TestCandidatesAndAddCloneFeature(Interaction& interaction, const CloneSampleFeature& sample,
                                        const std::vector<CloneFeatureCandidate>& candidates);
  void TestDebugSetMatchingModeData(bool unused, const std::vector<Tag>& entities,
                                    UnitAccessData::CloneMatches* matchData,
                                    std::string* matchError);
  void AddFoundCloneFeature(CloneFeatureDataUnit* clone);
  const std::vector<CloneFeatureDataUnit*>& TestGetFoundCloneFeatures() const;

 private:
  std::unique_ptr<CloneFeatureFinder> finder_;
};

}  // namespace ZELMOUNIT017
