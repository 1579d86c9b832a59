// The clone sample's candidate tests: graph matching from a candidate, the candidate-to-sample
// transforms of each graph solution and their exact comparison; the same test run on the sample
// itself finds its symmetries. Also the records of found clones and the faces round them.

#include <algorithm>
#include <utility>
#include <vector>

#include "features/clones/body_instance_manager.h"
#include "features/clones/clone_feature_data_unit.h"
#include "features/clones/clone_feature_finder_utils.h"
#include "features/clones/clone_feature_finding_environment.h"
#include "features/clones/clone_group_normalisation.h"
#include "features/clones/clone_internal_symmetry_feature_data.h"
#include "features/clones/clone_internal_symmetry_manager.h"
#include "features/clones/clone_normalisation_data.h"
#include "features/clones/clone_sample_comparisons.h"
#include "features/clones/clone_sample_feature.h"
#include "features/clones/clone_sample_feature_csys_manager.h"
#include "features/clones/face_edge_graph.h"
#include "features/clones/face_edge_graph_chain.h"
#include "features/clones/face_element.h"
#include "features/clones/graph_match_solution_group.h"
#include "features/clones/graph_matcher.h"
#include "features/clones/graph_matcher_branching_manager.h"
#include "features/identify_chamfers_options.h"
#include "io/info_collector.h"
#include "io/unit_access.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

CloneEntityPair FaceOf(const CloneFeatureCandidate& candidate) {
  return {candidate.faceTag, candidate.faceInstance};
}

CloneEntityPair EdgeOf(const CloneFeatureCandidate& candidate) {
  return {candidate.edgeTag, candidate.edgeInstance};
}

// The identity at the root: no turn, no shift, every face onto itself.
bool IsIdentityMatch(const CloneFaceMap& faceMap, const Xform& transform) {
  // All three conditions count: a match that neither turns nor shifts but sends a face to a
  // different one is not the identity and is kept.
  return transform.rotation.IsIdentity() && transform.HasNoTranslation() &&
         std::ranges::all_of(faceMap,
                             [](const auto& entry) { return entry.first == entry.second; });
}

// Drops the identity matches from the three parallel lists together, so that they stay parallel.
void RemoveIdentityMatch(std::vector<CloneFaceMap>& faceMaps, std::vector<CloneEdgeMap>& edgeMaps,
                         std::vector<Xform>& transforms) {
  // Compacts in place, i reading and kept writing: with the identity at index 1 of 3, entry 0
  // stays, entry 2 moves to 1 and the lists shrink to 2.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < faceMaps.size(); ++i) {
    if (IsIdentityMatch(faceMaps[i], transforms[i])) continue;
    if (kept != i) {
      faceMaps[kept] = std::move(faceMaps[i]);
      edgeMaps[kept] = std::move(edgeMaps[i]);
      transforms[kept] = transforms[i];
    }
    ++kept;
  }
  faceMaps.resize(kept);
  edgeMaps.resize(kept);
  transforms.resize(kept);
}

// Every face that the match reaches is a sample face.
bool MapsOntoOwnFaces(const CloneFaceMap& faceMap) {
  // The keys are the sample's faces, so an image missing from them lies outside the sample. A map
  // of A to B, B to C and C to D fails on D: it overlaps the sample without being a symmetry of
  // it.
  return std::ranges::all_of(faceMap,
                             [&](const auto& entry) { return faceMap.contains(entry.second); });
}

std::set<CloneEntityPair> ValuesOf(const CloneFaceMap& faceMap) {
  std::set<CloneEntityPair> values;
  for (const auto& [key, value] : faceMap) values.insert(value);
  return values;
}

}  // namespace

// ---- Candidate tests ----

int CloneSampleFeature::TestCandidate(
    Interaction& interaction, const CloneFeatureFinderDebugData* /*debug*/,
    FaceEdgeGraph& candidateGraph, const CloneFeatureFindingEnvironment& environment,
    const CloneFeatureCandidate& candidate, std::vector<CloneFaceMap>& faceMaps,
    std::vector<CloneEdgeMap>& edgeMaps, std::vector<Xform>& transforms, ResultType& result) const {
  // Works in three stages: the graph matcher proposes face and edge maps, the branching manager
  // derives transforms from them, and the exact comparison accepts or rejects each transform.
  // Accepted matches are appended to the three parallel lists, which are not cleared, and their
  // number is returned. A solution that passes under two transforms is stored twice, with the same
  // maps.
  InfoCollector& collector = interaction.GetInfoCollector();
  GraphMatcherBranchingManager branching(GetCsysManager(), manager_, environment);
  GraphMatchSolutionGroup solutions;
  {
    const ScopedTimer timer(collector, InfoCollectorType::kFastMatch);
    branching.ConfigureBranchingManagerForCandidate(FaceOf(candidate), EdgeOf(candidate));
    GraphMatcher matcher(&candidateGraph, &branching);
    matcher.FindAllMatches(graphChain_->GetFirstGraph(), FaceOf(candidate), EdgeOf(candidate),
                           solutions, &result);
  }
  int matches = 0;
  for (std::uint64_t i = 0; i < solutions.GetNumSolutions(); ++i) {
    const CloneFaceMap& faceMap = solutions.GetFaceMapAtIndex(i);
    const CloneEdgeMap& edgeMap = solutions.GetEdgeMapAtIndex(i);
    const std::unique_ptr<CloneSampleComparisons> comparisons =
        CloneSampleComparisons::CreateFromMaps(
            faceMap, edgeMap, manager_, IsBoundaryMatchTypeExact(), topology_.GetBoundaryEdges(),
            tooFewFaces_, *graphChain_, topology_.GetInternalEdges());
    const std::vector<CloneEntityPair>& compared = comparisons->GetExactMatchEdges();
    UnitAccess::SetFindGeometricCloneFeaturesExactMatchEdges(
        interaction.GetTag(), UnitAccessData::TagPairs(compared.begin(), compared.end()));
    std::vector<Xform> candidateTransforms;
    bool generated = false;
    {
      const ScopedTimer timer(collector, InfoCollectorType::kGenerateTransform);
      generated = branching.GetCandidateTransforms(candidateTransforms, faceMap, edgeMap);
    }
    if (!generated) continue;
    for (const Xform& transform : candidateTransforms) {
      bool passed = false;
      {
        const ScopedTimer timer(collector, InfoCollectorType::kExactMatch);
        passed = comparisons->PerformExactMatchTestComparisonsForXform(transform);
      }
      if (!passed) continue;
      faceMaps.push_back(faceMap);
      edgeMaps.push_back(edgeMap);
      transforms.push_back(transform);
      ++matches;
    }
  }
  return matches;
}

// ---- The sample's own symmetries ----

void CloneSampleFeature::IdentifyRotationalSymmetry(Interaction& interaction,
                                                    CloneInternalSymmetryType symmetry,
                                                    ResultType& result) {
  // Control runs from the sample's matches on itself, through the manager's analysis, to the
  // stored feature data. A failure on the way returns before CreateSampleFeatureData, so
  // featureData_ and normalisation_ keep what they held; the root images are replaced before the
  // analysis and stay even if it fails.
  CloneInternalSymmetryManager manager(symmetry);
  std::vector<CloneFaceMap> faceMaps;
  std::vector<CloneEdgeMap> edgeMaps;
  std::vector<Xform> transforms;
  FindSelfMatches(interaction, faceMaps, edgeMaps, transforms, result);
  if (!CloneFeatureFinderUtils::ResultOk(result)) return;
  CollectRootImages(faceMaps, edgeMaps);
  manager.Init(*this, GetCsysManager(), faceMaps, transforms, result);
  if (!CloneFeatureFinderUtils::ResultOk(result)) return;
  CreateSampleFeatureData(manager);
}

void CloneSampleFeature::FindSelfMatches(Interaction& interaction,
                                         std::vector<CloneFaceMap>& faceMaps,
                                         std::vector<CloneEdgeMap>& edgeMaps,
                                         std::vector<Xform>& transforms, ResultType& result) {
  // A single face leaves the lists empty and selfMatchCount_ untouched; CollectRootImages and the
  // manager have their own branch for it.
  if (isSingleFace_) return;
  selfMatchCount_ = 0;
  CloneFeatureFindingEnvironment environment(&interaction);
  // Candidates are drawn from the sample's own faces. A match begun there can still reach outside
  // the sample, which MapsOntoOwnFaces filters out below.
  environment.ConfigureEnvironmentUsingFaces(manager_, GetFlattenedFilteredSampleEntities());
  std::vector<CloneFeatureCandidate> candidates;
  ResultType gathered = ResultTypeOk;
  environment.GetCandidatesFromFaces(candidates, gathered);
  const CloneEntityPair root = graphChain_->GetRootFace();
  const CloneEntityPair zeroEdge = graphChain_->GetZeroEdge();
  for (const CloneFeatureCandidate& candidate : candidates) {
    FaceEdgeGraph emptyGraph(&interaction);
    std::vector<CloneFaceMap> found;
    std::vector<CloneEdgeMap> foundEdges;
    std::vector<Xform> foundTransforms;
    TestCandidate(interaction, nullptr, emptyGraph, environment, candidate, found, foundEdges,
                  foundTransforms, result);
    // From the root face and zero edge the sample also matches itself by the identity. That match
    // is dropped from the lists but counted, hence the start at 1: the identity and two further
    // matches that stay on the sample give selfMatchCount_ 3. Matches from other candidates enter
    // the lists but not the count.
    const bool atRoot = FaceOf(candidate) == root && EdgeOf(candidate) == zeroEdge;
    if (atRoot) {
      selfMatchCount_ = 1;
      RemoveIdentityMatch(found, foundEdges, foundTransforms);
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
      if (!MapsOntoOwnFaces(found[i])) continue;
      faceMaps.push_back(found[i]);
      edgeMaps.push_back(foundEdges[i]);
      transforms.push_back(foundTransforms[i]);
      if (atRoot) ++selfMatchCount_;
    }
  }
}

// Lists the face and edge pairs from which the sample can be matched onto itself: its own root
// first, then the root's image under the self-matches. The two map lists must be parallel.
void CloneSampleFeature::CollectRootImages(const std::vector<CloneFaceMap>& faceMaps,
                                           const std::vector<CloneEdgeMap>& edgeMaps) {
  rootImages_.clear();
  if (isSingleFace_) {
    const CloneEntityPair face = GetFlattenedFilteredSampleEntities().front();
    rootImages_.push_back({face.first, face.second, kNullTag, 0});
    return;
  }
  const CloneEntityPair root = graphChain_->GetRootFace();
  const CloneEntityPair zeroEdge = graphChain_->GetZeroEdge();
  rootImages_.push_back({root.first, root.second, zeroEdge.first, zeroEdge.second});
  for (std::size_t i = 0; i < faceMaps.size(); ++i) {
    const auto face = faceMaps[i].find(root);
    const auto edge = edgeMaps[i].find(zeroEdge);
    // A match whose maps lack the root face or the zero edge gives no pair, so the list can be
    // shorter than one plus the number of self-matches.
    if (face == faceMaps[i].end() || edge == edgeMaps[i].end()) continue;
    rootImages_.push_back(
        {face->second.first, face->second.second, edge->second.first, edge->second.second});
  }
}

// Copies what the analysis found, since the manager is a local of IdentifyRotationalSymmetry and
// is gone when that returns. This has to happen before candidate frames are asked for, as
// GetCandidateOrigin and GetCandidateZDirection read featureData_.
void CloneSampleFeature::CreateSampleFeatureData(const CloneInternalSymmetryManager& symmetry) {
  auto data = std::make_unique<CloneInternalSymmetryFeatureData>();
  data->internalSymmetryType = symmetry.GetInternalSymmetryType();
  data->sampleEntities = GetFlattenedFilteredSampleEntities();
  data->preferredOrigin = symmetry.GetPreferredOrigin();
  data->preferredZAxis = symmetry.GetPreferredZAxis();
  data->preferredXAxis = symmetry.GetPreferredXAxis();
  data->preferredXDirections = symmetry.GetPreferredXDirections();
  data->preferredZDirections = symmetry.GetPreferredZDirections();
  data->preferredFaceMappings = symmetry.GetPreferredFaceMappings();
  data->preferredTransforms = symmetry.GetPreferredTransforms();
  featureData_ = std::move(data);
  normalisation_ = std::make_unique<CloneNormalisationData>(symmetry.GetNormalisationData());
}

// ---- Records of clones ----

void CloneSampleFeature::CreateFeatureDataUnitForCandidate(
    const CloneGroupNormalisation* normalisation, const CloneFaceMap& faceMap,
    const Xform& transform, CloneFeatureDataUnit** record, ResultType& /*result*/) const {
  *record = nullptr;
  // Without feature data there is no frame to carry over, and the record stays null, which the
  // caller must expect. Otherwise the record is newly allocated, and the caller has to pass it on
  // or delete it.
  if (!featureData_) return;
  CloneInternalSymmetryFeatureData data;
  GetFeatureDataForCandidate(normalisation, faceMap, transform, data);
  *record = new CloneFeatureDataUnit(data.sampleEntities, data.preferredOrigin, data.preferredZAxis,
                                     data.preferredXAxis, new CloneSignatureUnit(signature_),
                                     data.preferredZDirections, data.preferredXDirections,
                                     data.preferredFaceMappings, data.preferredTransforms);
}

// Turns the sample's stored data into the clone's. The transform is taken by value, so the
// reversal and shift change a local copy and the caller's match stays as found. The face
// permutations hold indices rather than faces, so they are copied unchanged.
void CloneSampleFeature::GetFeatureDataForCandidate(const CloneGroupNormalisation* normalisation,
                                                    const CloneFaceMap& faceMap, Xform transform,
                                                    CloneInternalSymmetryFeatureData& data) const {
  const CloneInternalSymmetryFeatureData& sample = *featureData_;
  data.preferredFaceMappings = sample.preferredFaceMappings;
  if (normalisation) {
    if (normalisation->reverse) {
      // Replaces the transform and lists the faces in reversed order. It precedes the shift
      // because that is measured along the clone's z axis, which the reversal turns round.
      ReverseFoundClone(sample.sampleEntities, faceMap, transform, data.sampleEntities);
    }
    if (normalisation->originNormalisable) normalisation->ApplyToTransform(*this, transform);
  }
  // Still empty when no reversal filled it. A face missing from the map stands for itself, which
  // keeps the list as long as the sample's and its positions in step with the permutations.
  if (data.sampleEntities.empty()) {
    for (const CloneEntityPair& face : sample.sampleEntities) {
      const auto image = faceMap.find(face);
      data.sampleEntities.push_back(image != faceMap.end() ? image->second : face);
    }
  }
  // The clone's frame is the sample's carried back by the candidate-to-sample transform.
  const Xform back = transform.Inverse();
  data.preferredOrigin = back.TransformedPoint(sample.preferredOrigin);
  data.preferredZAxis = back.rotation * sample.preferredZAxis;
  data.preferredXAxis = back.rotation * sample.preferredXAxis;
  for (std::size_t i = 0; i < sample.preferredTransforms.size(); ++i) {
    // The direction lists can be shorter than the transforms, as when no z directions were
    // recorded, so each is bounded by its own length.
    if (i < sample.preferredXDirections.size()) {
      data.preferredXDirections.push_back(back.rotation * sample.preferredXDirections[i]);
    }
    if (i < sample.preferredZDirections.size()) {
      data.preferredZDirections.push_back(back.rotation * sample.preferredZDirections[i]);
    }
    // The candidate is carried onto the sample and then, by the symmetry, onto the sample again,
    // so the product is another candidate-to-sample transform. No inverse is taken, unlike for the
    // frame above.
    data.preferredTransforms.push_back(sample.preferredTransforms[i] * transform);
  }
}

// Lists the clone's faces in the order they take once turned. With order {1, 0, 2}, sample faces
// A, B, C and images P, Q, R, the result is Q, P, R. The transform gets the same half turn, so
// that faces and frame still agree.
void CloneSampleFeature::ReverseFoundClone(const std::vector<CloneEntityPair>& sampleFaces,
                                           const CloneFaceMap& faceMap, Xform& transform,
                                           std::vector<CloneEntityPair>& faces) const {
  faces.clear();
  // Without normalisation data the transform stays as it was, and the empty list makes the caller
  // fill in the faces in plain order.
  if (!normalisation_) return;
  for (int index : normalisation_->reversalFaceOrder) {
    if (index < 0 || index >= static_cast<int>(sampleFaces.size())) continue;
    const auto image = faceMap.find(sampleFaces[index]);
    faces.push_back(image != faceMap.end() ? image->second : sampleFaces[index]);
  }
  transform = normalisation_->reversalTransform * transform;
}

void CloneSampleFeature::GetCandidateOrigin(const Xform& transform, Vec& origin) const {
  // The transform runs from candidate to sample, so its inverse brings the sample's origin to the
  // clone. The identity gives the sample's own origin, which lets the sample serve as a group's
  // reference.
  origin = transform.Inverse().TransformedPoint(featureData_->preferredOrigin);
}

void CloneSampleFeature::GetCandidateZDirection(const Xform& transform, Dir& direction) const {
  direction = transform.Inverse().rotation * featureData_->preferredZAxis;
}

// ---- The faces round the sample and its clones ----

int CloneSampleFeature::GetSampleNeighbourFaces(Interaction& interaction,
                                                std::vector<CloneEntityPair>& faces) const {
  if (graphChain_->GetGraphs().empty()) return 0;
  const SLBUtils utils;
  const std::size_t before = faces.size();
  const std::vector<CloneEntityPair>& sample = GetFlattenedFilteredSampleEntities();
  std::set<CloneEntityPair> sampleSet(sample.begin(), sample.end());
  std::set<CloneEntityPair> gathered;
  for (const CloneEntityPair& face : sample) {
    const FaceElement* element = graphChain_->GetFaceElement(face);
    if (!element || !element->IsBoundary()) continue;
    std::set<Tag> adjacent;
    utils.FaceGetAdjacentFaceSet(face.first, adjacent);
    // The kernel returns bare tags; a neighbour is given the instance of the face it adjoins.
    for (Tag other : adjacent) gathered.emplace(other, face.second);
  }
  for (const CloneEntityPair& face : gathered) {
    if (!sampleSet.contains(face)) faces.push_back(face);
  }
  AddBlendAndChamferUnders(interaction, sampleSet, faces);
  return static_cast<int>(faces.size() - before);
}

int CloneSampleFeature::GetCandidateNeighbourFaces(Interaction& interaction,
                                                   const CloneFaceMap& faceMap,
                                                   std::vector<CloneEntityPair>& faces) const {
  const SLBUtils utils;
  const std::size_t before = faces.size();
  std::set<CloneEntityPair> clone = ValuesOf(faceMap);
  for (const auto& [sampleFace, candidateFace] : faceMap) {
    // The boundary mark is looked up on the sample's face, as the graph chain describes the
    // sample, while adjacency is asked of the candidate's face.
    const FaceElement* element = graphChain_->GetFaceElement(sampleFace);
    if (!element || !element->IsBoundary()) continue;
    std::set<Tag> adjacent;
    utils.FaceGetAdjacentFaceSet(candidateFace.first, adjacent);
    for (Tag other : adjacent) {
      const CloneEntityPair neighbour{other, candidateFace.second};
      // A neighbour of two clone faces is listed twice here, whereas the sample's version gathers
      // into a set. The returned count includes such repeats; the index sets used for grouping
      // absorb them.
      if (!clone.contains(neighbour)) faces.push_back(neighbour);
    }
  }
  AddBlendAndChamferUnders(interaction, clone, faces);
  return static_cast<int>(faces.size() - before);
}

// Looks through blends and chamfers to the faces under them, so that two clones blended into the
// same plane still share that plane when grouped. The blends themselves stay in the list.
void CloneSampleFeature::AddBlendAndChamferUnders(Interaction& interaction,
                                                  std::set<CloneEntityPair>& set,
                                                  std::vector<CloneEntityPair>& faces) const {
  const EntityIdentifyChamfersOptions options = LabelledChamferOptions(interaction);
  std::set<CloneEntityPair> collected;
  const auto collect = [&](const std::vector<Tag>& unders, int instance) {
    for (Tag under : unders) {
      if (!set.contains({under, instance})) collected.emplace(under, instance);
    }
  };
  // The count is fixed before the loop and the new faces are appended after it, so just the direct
  // neighbours are examined: a blend found under another is listed but not followed here.
  const std::size_t count = faces.size();
  for (std::size_t i = 0; i < count; ++i) {
    const CloneEntityPair face = faces[i];
    std::vector<Tag> unders;
    if (interaction.EntityGetBlendUndersWithMutuallyDependent(face.first, unders)) {
      // From here on the blend counts as known, so a later blend or chamfer resting on it does not
      // collect it again.
      set.insert(face);
      collect(unders, face.second);
    }
    std::vector<Tag> chamfers;
    interaction.EntityIdentifyChamfers({face.first}, ChamferIdentifyTypeWithin, options, &chamfers,
                                       nullptr);
    for (Tag chamfer : chamfers) {
      std::vector<Tag> chamferUnders;
      ResultType read = ResultTypeOk;
      if (interaction.EntityGetChamferUnders(chamfer, &chamferUnders, nullptr, &read) != 0 &&
          read == ResultTypeOk) {
        collect(chamferUnders, face.second);
      }
    }
  }
  faces.insert(faces.end(), collected.begin(), collected.end());
}

}  // namespace ZELMOUNIT017
