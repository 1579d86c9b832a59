// The driver of a clone search: the sample, the candidates, the choice of the matches that are
// new clones, and the hand-over to recording.

#include "features/clones/clone_feature_finder.h"

#include <algorithm>

#include "features/clones/body_instance_manager.h"
#include "features/clones/clone_feature_data_unit.h"
#include "features/clones/clone_feature_finder_utils.h"
#include "features/clones/clone_feature_finding_environment.h"
#include "features/clones/clone_internal_symmetry_feature_data.h"
#include "features/clones/clone_sample_feature.h"
#include "features/clones/face_edge_graph.h"
#include "features/clones/face_edge_graph_chain.h"
#include "foundation/assertion.h"
#include "io/info_collector.h"
#include "io/unit_access.h"
#include "kernel/zelmo_body.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

// The arguments a caller can get wrong: the finder reads the first sample face, and every index
// must name a placement.
bool ArgumentsAreConsistent(const std::vector<Tag>& bodies, const std::vector<Xform>& transforms,
                            const std::vector<CloneEntityPair>& sample,
                            const std::vector<int>& searched) {
  const int count = static_cast<int>(bodies.size());
  const auto inRange = [count](int index) { return index >= 0 && index < count; };
  // An empty list of searched bodies passes, because all_of holds for an empty range;
  // FindCloneFeatures reads it as "all bodies". With no bodies at all, any sample index is out of
  // range and the test fails.
  return !sample.empty() && transforms.size() == bodies.size() &&
         std::ranges::all_of(searched, inRange) &&
         std::ranges::all_of(sample,
                             [&](const CloneEntityPair& face) { return inRange(face.second); });
}

// A set, so the order of the targets and repeated targets do not count when two matches are
// compared.
std::set<CloneEntityPair> ValuesOf(const CloneFaceMap& faceMap) {
  std::set<CloneEntityPair> values;
  for (const auto& [key, value] : faceMap) values.insert(value);
  return values;
}

// The form in which a candidate is looked up among the covered ones. For a sample matched at one
// face alone the edge is dropped, so (40, 0, 52, 0) and (40, 0, 53, 0) both become (40, 0, 0, 0)
// and count as one start.
CloneFeatureCandidate KeyOf(const CloneFeatureCandidate& candidate, bool singleEntity) {
  if (!singleEntity) return candidate;
  return {candidate.faceTag, candidate.faceInstance, kNullTag, 0};
}

// The matches that one candidate adds to the accepted lists.
struct AcceptedMatches {
  // Parallel lists: transform i belongs to face map i, so both must be extended and filtered
  // together.
  std::vector<CloneFaceMap> faceMaps;
  std::vector<Xform> transforms;
};

}  // namespace

// ---- Construction ----

CloneFeatureFinder::CloneFeatureFinder(Interaction* interaction)
    : candidateGraph_(std::make_unique<FaceEdgeGraph>(interaction)) {}

// The list holds raw pointers that the finder owns, so they have to be deleted by hand.
CloneFeatureFinder::~CloneFeatureFinder() { ClearFound(); }

// Also run at the start of a search. Record pointers taken from the finder before this call are
// invalid after it.
void CloneFeatureFinder::ClearFound() {
  for (CloneFeatureDataUnit* clone : found_) delete clone;
  found_.clear();
}

// The finder owns the clone from here on and will delete it, so it must come from new and be added
// once.
void CloneFeatureFinder::AddFoundCloneFeature(CloneFeatureDataUnit* clone) {
  ZELMO_ASSERT(clone != nullptr);
  found_.push_back(clone);
}

// Sets up a search without placements: every transform is the identity and the sample sits at
// index 0. If the first target is the sample's own body, that body is searched. Otherwise the
// target becomes body 1 and is searched alone: a sample on body 7 with target 9 gives bodies {7,
// 9} and searched {1}. Targets after the first are not read.
bool CloneFeatureFinder::MakePartLevelArguments(const std::vector<Tag>& sample,
                                                const std::vector<Tag>& targets,
                                                PartLevelArguments& arguments) {
  if (sample.empty() || targets.empty()) return false;
  arguments.bodies = {GetOwningBodyTag(sample.front())};
  arguments.transforms = {Xform()};
  arguments.searched = {0};
  if (targets.front() != arguments.bodies.front()) {
    arguments.bodies.push_back(targets.front());
    arguments.transforms.push_back(Xform());
    arguments.searched = {1};
  }
  arguments.sample.clear();
  for (Tag face : sample) arguments.sample.emplace_back(face, 0);
  return true;
}

// ---- The search ----

std::size_t CloneFeatureFinder::FindCloneFeatures(
    Interaction& interaction, const std::vector<Tag>& bodies, const std::vector<Xform>& transforms,
    const std::vector<CloneEntityPair>& sample, std::vector<int>& searched,
    const FindGeometricCloneFeaturesOptions* options, CloneInternalSymmetryType symmetry,
    ResultType& result) {
  // Comes before the argument check, so a call with bad input also leaves no records from the
  // previous search.
  ClearFound();
  if (!ArgumentsAreConsistent(bodies, transforms, sample, searched)) {
    result = ResultTypeBadInput;
    return 0;
  }
  // The value before the increment is this search's group. Rejected arguments use up no number,
  // but a search that fails later does.
  const int signature = interaction.GetCloneFindCounter();
  interaction.SetCloneFindCounter(signature + 1);
  const BodyInstanceManager manager(bodies, transforms);
  // The caller's own list is filled, so with three bodies it reads 0, 1, 2 afterwards.
  if (searched.empty()) manager.GetAllBodyIndices(searched);

  InfoCollector& collector = interaction.GetInfoCollector();
  // Declared outside the block so that the sample outlives the timer, which measures its
  // construction alone.
  std::unique_ptr<CloneSampleFeature> sampleFeature;
  {
    const ScopedTimer timer(collector, InfoCollectorType::kCreateSampleFeature);
    sampleFeature = std::make_unique<CloneSampleFeature>(interaction, &debug_, manager, sample,
                                                         signature, options, symmetry, result);
  }
  if (CloneFeatureFinderUtils::ResultOk(result)) {
    // The record is handed to the finder whenever one was made, even if the result is bad, so that
    // it is freed with the others. The check after this block then ends the search.
    CloneFeatureDataUnit* own = nullptr;
    sampleFeature->CreateFeatureDataUnitForSampleFeature(&own, result);
    if (own) AddFoundCloneFeature(own);
  }
  if (!CloneFeatureFinderUtils::ResultOk(result)) return found_.size();

  // Runs to the end of the function, so it covers collecting the candidates as well as testing
  // them.
  const ScopedTimer timer(collector, InfoCollectorType::kFindInEnvironment);
  CloneFeatureFindingEnvironment environment(&interaction);
  environment.ConfigureEnvironmentUsingBodyTagArray(manager, searched);
  std::vector<CloneFeatureCandidate> candidates;
  environment.GetCandidates(&debug_, *sampleFeature, candidates, result);
  if (!CloneFeatureFinderUtils::ResultOk(result)) return found_.size();
  // The tests report into a variable of their own, and of its outcomes just an abort is passed on
  // to the caller.
  ResultType tested = ResultTypeOk;
  TestCandidatesAndAddCloneFeature(interaction, &debug_, *sampleFeature, *candidateGraph_,
                                   environment, candidates, *this, tested);
  // An aborted search keeps only the sample's record, and says so.
  if (tested == ResultTypeAborted) result = ResultTypeAborted;
  return found_.size();
}

void CloneFeatureFinder::TestCandidatesAndAddCloneFeature(
    Interaction& interaction, const CloneFeatureFinderDebugData* debug,
    const CloneSampleFeature& sample, FaceEdgeGraph& candidateGraph,
    const CloneFeatureFindingEnvironment& environment,
    const std::vector<CloneFeatureCandidate>& candidates, CloneFeatureFinder& receiver,
    ResultType& result) {
  const CloneInternalSymmetryType type = sample.GetFeatureData()->internalSymmetryType;
  const std::vector<CloneFeatureCandidate>& rootImages = sample.GetRootImages();
  // True when the sample has a single start made of a face without an edge. Candidates are then
  // compared by face alone.
  const bool singleEntity = rootImages.size() == 1 && rootImages.front().edgeTag == kNullTag &&
                            rootImages.front().edgeInstance == 0;
  CoveredCandidates covered;
  // In a part search the sample's own starts count as covered from the outset, so the sample is
  // not matched with itself again. In other searches they are tested, and acceptUnlessSelf drops a
  // match that lands on the sample.
  if (type == CloneInternalSymmetryType::kPart)
    covered.insert(rootImages.begin(), rootImages.end());
  // With a forced candidate the sample's own starts may be tested too. The set still fills up as
  // matches are found.
  if (debug && debug->matchingMode) covered.clear();

  AcceptedMatches accepted;
  const auto acceptUnlessSelf = [&](const CloneFaceMap& faceMap, const Xform& transform) {
    if (MatchMapsSampleOntoItself(faceMap)) return;
    accepted.faceMaps.push_back(faceMap);
    accepted.transforms.push_back(transform);
  };
  for (const CloneFeatureCandidate& candidate : candidates) {
    // This is what keeps one clone from being recorded once for each of its equivalent starts.
    if (covered.contains(KeyOf(candidate, singleEntity))) continue;
    const ScopedTimer timer(interaction.GetInfoCollector(), InfoCollectorType::kTestCandidate);
    std::vector<CloneFaceMap> faceMaps;
    std::vector<CloneEdgeMap> edgeMaps;
    std::vector<Xform> transforms;
    const int n = sample.TestCandidate(interaction, debug, candidateGraph, environment, candidate,
                                       faceMaps, edgeMaps, transforms, result);
    if (n > sample.GetSelfMatchCount()) {
      // More ways than the sample matches itself: several clones meet at this candidate. Only a
      // search in an assembly tells them apart.
      if (type == CloneInternalSymmetryType::kPart) continue;
      // Matches that reach the same faces in another order are one clone in several orientations,
      // so one of them is enough.
      for (int i : GetMatchesWithDistinctTargets(n, faceMaps)) {
        acceptUnlessSelf(faceMaps[i], transforms[i]);
      }
      // All n matches are entered, not just the accepted ones, because the dropped ones also show
      // starts that lead to clones already seen.
      for (int i = 0; i < n; ++i) {
        AddMatchToCoveredCandidates(covered, rootImages, faceMaps[i], edgeMaps[i], singleEntity);
      }
    } else if (n > 0) {
      // No more matches than the sample has with itself: they are taken as one clone, and the
      // first stands for it.
      acceptUnlessSelf(faceMaps[0], transforms[0]);
      AddMatchToCoveredCandidates(covered, rootImages, faceMaps[0], edgeMaps[0], singleEntity);
    }
  }
  if (accepted.faceMaps.empty()) return;
  // Clones in a part must not share faces with one another or with the sample; other searches keep
  // such matches.
  if (type == CloneInternalSymmetryType::kPart) {
    AcceptedMatches kept;
    RemoveOverlappingMatches(accepted.faceMaps, accepted.transforms, kept.faceMaps,
                             kept.transforms);
    accepted = std::move(kept);
  }
  AddCloneFeaturesForMatches(interaction, sample, accepted.faceMaps, accepted.transforms, receiver,
                             result);
}

// ---- Match tests ----

bool CloneFeatureFinder::MatchMapsSampleOntoItself(const CloneFaceMap& faceMap) {
  // Compares the faces as sets, whatever the pairing: a to b with b to a is the sample itself,
  // while a to b with b to c is not.
  std::set<CloneEntityPair> keys;
  for (const auto& [key, value] : faceMap) keys.insert(key);
  return keys == ValuesOf(faceMap);
}

// Returns indices into the face maps in rising order. Of matches with equal target sets the first
// is kept: targets {c, d}, {d, c} and {e, f} give 0 and 2. The count may exceed the number of
// maps, and the loop then stops at the last map.
std::vector<int> CloneFeatureFinder::GetMatchesWithDistinctTargets(
    std::size_t count, const std::vector<CloneFaceMap>& faceMaps) {
  std::vector<int> kept;
  std::vector<std::set<CloneEntityPair>> keptTargets;
  for (std::size_t i = 0; i < count && i < faceMaps.size(); ++i) {
    std::set<CloneEntityPair> targets = ValuesOf(faceMaps[i]);
    if (std::ranges::find(keptTargets, targets) != keptTargets.end()) continue;
    kept.push_back(static_cast<int>(i));
    keptTargets.push_back(std::move(targets));
  }
  return kept;
}

// Carries each of the sample's starts through the match and marks where it lands. With start face
// 10 and edge 20 in placement 0, a match that takes 10 to 30 and 20 to 40 covers (30, 0, 40, 0). A
// start whose face or needed edge is not in the maps is passed over.
void CloneFeatureFinder::AddMatchToCoveredCandidates(
    CoveredCandidates& covered, const std::vector<CloneFeatureCandidate>& rootImages,
    const CloneFaceMap& faceMap, const CloneEdgeMap& edgeMap, bool singleEntity) {
  for (const CloneFeatureCandidate& root : rootImages) {
    const auto face = faceMap.find({root.faceTag, root.faceInstance});
    if (face == faceMap.end()) continue;
    // For a single face this empty edge must stay equal to the one KeyOf gives, or the lookup
    // would miss the entry.
    CloneEntityPair edge{kNullTag, 0};
    if (!singleEntity) {
      const auto image = edgeMap.find({root.edgeTag, root.edgeInstance});
      if (image == edgeMap.end()) continue;
      edge = image->second;
    }
    covered.insert({face->second.first, face->second.second, edge.first, edge.second});
  }
}

// Rejects all parties to an overlap instead of choosing a winner. If match 0 uses faces 11 and 12,
// match 1 uses 12 and 13, and match 2 uses 14 and 15, then face 12 has users {0, 1} and match 2
// alone is kept. The kept lists are appended to, in the original order.
void CloneFeatureFinder::RemoveOverlappingMatches(const std::vector<CloneFaceMap>& faceMaps,
                                                  const std::vector<Xform>& transforms,
                                                  std::vector<CloneFaceMap>& keptFaceMaps,
                                                  std::vector<Xform>& keptTransforms) {
  // Lies outside the match indices, so the sample can be a user like any match. It may end up
  // among the rejected, where it has no effect.
  constexpr int kSample = -1;
  std::map<CloneEntityPair, std::set<int>> users;
  if (!faceMaps.empty()) {
    // The keys of a face map are sample faces, so the first map is enough to list them. A match
    // that touches one of them is then rejected.
    for (const auto& [sampleFace, target] : faceMaps.front()) users[sampleFace].insert(kSample);
  }
  for (std::size_t i = 0; i < faceMaps.size(); ++i) {
    for (const auto& [sampleFace, target] : faceMaps[i]) users[target].insert(static_cast<int>(i));
  }
  std::set<int> rejected;
  for (const auto& [face, indices] : users) {
    // Users are a set, so a match that names the same face twice does not clash with itself.
    if (indices.size() > 1) rejected.insert(indices.begin(), indices.end());
  }
  for (std::size_t i = 0; i < faceMaps.size(); ++i) {
    if (rejected.contains(static_cast<int>(i))) continue;
    keptFaceMaps.push_back(faceMaps[i]);
    keptTransforms.push_back(transforms[i]);
  }
}

// ---- Debug data ----

void CloneFeatureFinder::DebugSetMatchingModeData(const std::vector<CloneEntityPair>& entities,
                                                  UnitAccessData::CloneMatches* matchData,
                                                  std::string* matchError) {
  constexpr std::size_t kFrameEntities = 3;
  constexpr std::size_t kWithForcedCandidate = 5;
  // Starts from a fresh record, so nothing from an earlier call remains. With fewer than three
  // entities just the two output pointers are set.
  debug_ = CloneFeatureFinderDebugData();
  debug_.matchData = matchData;
  debug_.matchError = matchError;
  if (entities.size() < kFrameEntities) return;
  debug_.debugging = true;
  debug_.entities.assign(entities.begin(), entities.begin() + kFrameEntities);
  // Exactly five entities force a candidate: the fourth is its face and the fifth its edge. With
  // four, or with more than five, the first three are used and the rest ignored.
  if (entities.size() != kWithForcedCandidate) return;
  debug_.matchingMode = true;
  const CloneEntityPair& face = entities[3];
  const CloneEntityPair& edge = entities[4];
  debug_.forcedCandidate = {face.first, face.second, edge.first, edge.second};
}

void CloneFeatureFinder::SetDebugDataFromInteraction(const Interaction& interaction) {
  const Tag tag = interaction.GetTag();
  if (!UnitAccess::GetFindGeometricCloneFeatureIsDebugging(tag)) return;
  UnitAccessData::TagPairs pairs;
  UnitAccess::GetFindGeometricCloneFeaturesDebugEntities(tag, pairs);
  const std::vector<CloneEntityPair> entities(pairs.begin(), pairs.end());
  DebugSetMatchingModeData(entities, UnitAccess::GetFindGeometricCloneFeatureMatchDataArrayPtr(tag),
                           UnitAccess::GetFindGeometricCloneFeatureMatchErrorStringPtr(tag));
}

// ---- Tests ----

TestUtilCloneFeatureFinder::TestUtilCloneFeatureFinder()
    : finder_(std::make_unique<CloneFeatureFinder>(nullptr)) {}

TestUtilCloneFeatureFinder::~TestUtilCloneFeatureFinder() = default;

std::size_t TestUtilCloneFeatureFinder::TestFindCloneFeatures(Interaction& interaction,
                                                              const std::vector<Tag>& sample,
                                                              const std::vector<Tag>& targets,
                                                              ResultType& result) {
  CloneFeatureFinder::PartLevelArguments arguments;
  if (!CloneFeatureFinder::MakePartLevelArguments(sample, targets, arguments)) {
    result = ResultTypeBadInput;
    return 0;
  }
  // Runs the search with no options and with the symmetry type for parts.
  return finder_->FindCloneFeatures(interaction, arguments.bodies, arguments.transforms,
                                    arguments.sample, arguments.searched, nullptr,
                                    CloneInternalSymmetryType::kPart, result);
}

void TestUtilCloneFeatureFinder::TestCandidatesAndAddCloneFeature(
    Interaction& interaction, const CloneSampleFeature& sample,
    const std::vector<CloneFeatureCandidate>& candidates) {
  // The one body is the owner of the sample's root face, at index 0, so the candidates passed in
  // must use instance 0.
  const BodyInstanceManager manager(GetOwningBodyTag(sample.GetGraphChain().GetRootFace().first));
  CloneFeatureFindingEnvironment environment(&interaction);
  environment.ConfigureEnvironmentUsingBodyTagArray(manager, {0});
  ResultType result = ResultTypeOk;
  CloneFeatureFinder::TestCandidatesAndAddCloneFeature(interaction, nullptr, sample,
                                                       finder_->GetCandidateGraph(), environment,
                                                       candidates, *finder_, result);
}

void TestUtilCloneFeatureFinder::TestDebugSetMatchingModeData(
    bool /*unused*/, const std::vector<Tag>& entities, UnitAccessData::CloneMatches* matchData,
    std::string* matchError) {
  std::vector<CloneEntityPair> pairs;
  // Bare tags carry no placement, so all of them are put at index 0.
  for (Tag tag : entities) pairs.emplace_back(tag, 0);
  finder_->DebugSetMatchingModeData(pairs, matchData, matchError);
}

void TestUtilCloneFeatureFinder::AddFoundCloneFeature(CloneFeatureDataUnit* clone) {
  finder_->AddFoundCloneFeature(clone);
}

// The records remain the finder's: they go with the next search or with this object.
const std::vector<CloneFeatureDataUnit*>& TestUtilCloneFeatureFinder::TestGetFoundCloneFeatures()
    const {
  return finder_->GetFoundCloneFeatures();
}

}  // namespace ZELMOUNIT017
