#pragma once

// The sample of a clone search: the faces whose copies are sought. Its constructor does all the
// work on the sample before any candidate is seen: it drops blends and chamfers that rest only
// partly on the sample, refuses samples that cannot be matched, splits the faces into regions,
// decides how a coordinate system is built on them, builds the face-edge graphs that candidates
// are matched against and finds the sample's own symmetries. Afterwards it is fixed: it tests
// candidates and makes the records of the sample and of its clones.
//
// Construction may turn automatic boundary matching into exact matching: a sample refused under
// the first is analysed once more under the second, and everything built afterwards uses it.

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "features/clones/clone_entity_pair.h"
#include "features/clones/clone_feature_candidate.h"
#include "features/clones/clone_feature_finder.h"
#include "features/clones/clone_internal_symmetry_type.h"
#include "features/clones/clone_topology_analyser.h"
#include "foundation/api_enums.h"
#include "foundation/vec.h"
#include "foundation/xform.h"
#include "kernel/entity_class.h"

namespace ZELMOUNIT017 {

class BodyInstanceManager;
class CloneFeatureDataUnit;
class CloneFeatureFindingEnvironment;
class CloneGroupNormalisation;
class CloneInternalSymmetryManager;
struct CloneInternalSymmetryFeatureData;
struct CloneNormalisationData;
class CloneSampleFeatureCsysManager;
class EntityIdentifyChamfersOptions;
class FaceEdgeGraph;
class FaceEdgeGraphChain;
class FindGeometricCloneFeaturesOptions;
class Interaction;
class ZELMOBody;

class CloneSampleFeature {
 public:
  using FacesOfInstance = std::map<int, std::vector<Tag>>;

  // An empty, unanalysed sample: signature -1, one self-match, no frame.
  explicit CloneSampleFeature(const BodyInstanceManager& manager);
  // Analyses the sample; failures come back through `result` (94 a refused sample, 1 a bad
  // entity or no frame, 4 an unsupported layout, 91 an abort). The object can always be
  // destroyed.
  CloneSampleFeature(Interaction& interaction, const CloneFeatureFinderDebugData* debug,
                     const BodyInstanceManager& manager, const std::vector<CloneEntityPair>& sample,
                     int signature, const FindGeometricCloneFeaturesOptions* options,
                     CloneInternalSymmetryType symmetry, ResultType& result);
  ~CloneSampleFeature();
  CloneSampleFeature(const CloneSampleFeature&) = delete;
  CloneSampleFeature& operator=(const CloneSampleFeature&) = delete;

  // `flags` are (single-face sample, exact boundary matching).
  static void CheckSampleEntitiesAreSupported(const std::pair<bool, bool>& flags,
                                              const std::vector<CloneEntityPair>& entities,
                                              ResultType& result);
  // The interaction's chamfer options, reading the toolkit's labels only and keeping chains.
  static EntityIdentifyChamfersOptions LabelledChamferOptions(const Interaction& interaction);
  // Plane, cylinder, cone, sphere and torus.
  static bool IsSupportedAnalyticGeometryType(EntityClass geometryClass);
  // At least three planar faces whose distinct planes face at most two perpendicular ways, one
  // of which has a single plane (the floor and walls of a slot).
  bool SampleFacesSatisfyTooFewFacesCriteria(const FacesOfInstance& faces) const;

  // The sample's own record; null before its symmetries are known. The caller owns it.
  void CreateFeatureDataUnitForSampleFeature(CloneFeatureDataUnit** record,
                                             ResultType& result) const;

  // ---- What the finder reads ----

  const CloneInternalSymmetryFeatureData* GetFeatureData() const { return featureData_.get(); }
  const std::vector<CloneEntityPair>& GetFlattenedFilteredSampleEntities() const;
  const FacesOfInstance& GetFilteredSample() const { return filteredSample_; }
  bool GetIsCloneAxial() const { return isAxial_; }
  bool GetIsCloneSingleFace() const { return isSingleFace_; }
  bool GetIsSwept() const { return isSwept_; }
  const Dir& GetSweepDir() const { return sweepDirection_; }
  bool IsBoundaryMatchTypeExact() const { return boundaryMatchType_ == BoundaryMatchTypeExact; }
  int GetSignature() const { return signature_; }
  const FaceEdgeGraphChain& GetGraphChain() const { return *graphChain_; }
  const BodyInstanceManager& GetBodyInstanceManager() const { return manager_; }
  const std::vector<CloneFeatureCandidate>& GetRootImages() const { return rootImages_; }
  int GetSelfMatchCount() const { return selfMatchCount_; }
  bool GetIsReversible() const;
  bool GetOriginCouldBeNormalised() const;
  bool GetCloneCouldBeNormalised() const;

  // ---- Candidates ----

  // Matches the sample's graph from the candidate, makes the candidate-to-sample transforms of
  // each graph solution and keeps those that pass the exact comparisons. Appends one entry to
  // each list per passing (solution, transform) and returns their number. An abort of the
  // matcher leaves 91 in `result`.
  int TestCandidate(Interaction& interaction, const CloneFeatureFinderDebugData* debug,
                    FaceEdgeGraph& candidateGraph,
                    const CloneFeatureFindingEnvironment& environment,
                    const CloneFeatureCandidate& candidate, std::vector<CloneFaceMap>& faceMaps,
                    std::vector<CloneEdgeMap>& edgeMaps, std::vector<Xform>& transforms,
                    ResultType& result) const;
  // The clone's record from its match, reversed and its origin normalised as `normalisation`
  // asks (none: neither). The caller owns it.
  void CreateFeatureDataUnitForCandidate(const CloneGroupNormalisation* normalisation,
                                         const CloneFaceMap& faceMap, const Xform& transform,
                                         CloneFeatureDataUnit** record, ResultType& result) const;
  // The clone's faces in the reversal order, and the reversal added to `transform`.
  void ReverseFoundClone(const std::vector<CloneEntityPair>& sampleFaces,
                         const CloneFaceMap& faceMap, Xform& transform,
                         std::vector<CloneEntityPair>& faces) const;
  // The sample's origin and z axis carried onto the candidate by the inverse of `transform`.
  void GetCandidateOrigin(const Xform& transform, Vec& origin) const;
  void GetCandidateZDirection(const Xform& transform, Dir& direction) const;
  // The faces round the sample's or a clone's boundary, with the unders of the blends and
  // chamfers among them. Each returns the number appended.
  int GetSampleNeighbourFaces(Interaction& interaction, std::vector<CloneEntityPair>& faces) const;
  int GetCandidateNeighbourFaces(Interaction& interaction, const CloneFaceMap& faceMap,
                                 std::vector<CloneEntityPair>& faces) const;

  // The frame of a sample with no rotational symmetry, from its entities.
  static bool CalculateAndSetCoordSystemForNonRotationalSample(
      const std::vector<CloneEntityPair>& entities, Dir& xDirection, Dir& zDirection);

  // ---- For tests ----

  static void TestCheckSampleEntitiesAreSupported(const std::vector<Tag>& faces,
                                                  ResultType& result);
  static bool TestSampleFacesSatisfyTooFewCasesCriteria(const std::vector<Tag>& faces);
  bool TestCalculateAndSetCoordSystemForNonRotationalSample(Dir& zDirection,
                                                            std::vector<Dir>& xDirections,
                                                            ResultType& unused) const;
  void TestGetFeatureData(Dir& xAxis, Dir& zAxis, std::vector<Dir>& xDirections,
                          std::vector<Dir>& zDirections, std::vector<std::vector<int>>& mappings,
                          std::vector<Xform>& transforms) const;
  const TopologyAnalyser& TestGetConstTopologyAnalyser() const { return topology_; }
  const CloneSampleFeatureCsysManager* TestGetCsysManager() const { return csysManager_.get(); }
  const FaceEdgeGraph* TestGetGraph() const;
  bool TestIsTooFewFacesCase() const { return tooFewFaces_; }

 private:
  CloneSampleFeatureCsysManager& GetCsysManager() const { return *csysManager_; }

  // ---- Construction ----

  void FilterSample(Interaction& interaction, const FacesOfInstance& grouped, ResultType& result);
  bool Analyse(ResultType& result);
  void ApplyDebugOverride(const CloneFeatureFinderDebugData* debug);
  void SetAxialFlag();
  void SetSweptFlag();
  void IdentifyRotationalSymmetry(Interaction& interaction, CloneInternalSymmetryType symmetry,
                                  ResultType& result);
  void FindSelfMatches(Interaction& interaction, std::vector<CloneFaceMap>& faceMaps,
                       std::vector<CloneEdgeMap>& edgeMaps, std::vector<Xform>& transforms,
                       ResultType& result);
  void CollectRootImages(const std::vector<CloneFaceMap>& faceMaps,
                         const std::vector<CloneEdgeMap>& edgeMaps);
  void CreateSampleFeatureData(const CloneInternalSymmetryManager& symmetry);
  void GetFeatureDataForCandidate(const CloneGroupNormalisation* normalisation,
                                  const CloneFaceMap& faceMap, Xform transform,
                                  CloneInternalSymmetryFeatureData& data) const;
  // Appends the unders of the blends and chamfers among `faces` that are not in `set`.
  void AddBlendAndChamferUnders(Interaction& interaction, std::set<CloneEntityPair>& set,
                                std::vector<CloneEntityPair>& faces) const;

  // ---- The choice of the frame construction ----

  void ChooseCoordinateSystemConstructionMethod(ResultType& result);
  bool SetSingleFaceConstructionMethod(ResultType& result);
  bool SetAxialConstructionMethod(ResultType& result);
  bool TryEdgeAndVertexMethod(bool boundaryEdges, bool internalVerticesOnly);
  bool TryInternalEllipseEdgeMethod();
  bool TryBoundaryEllipseEdgeMethod();
  bool TryTwoCirclesMethod(bool boundaryFirstCircles);
  bool TryMultiRegionOrientableMethod();
  int CollectCandidateEdges(CloneEntityPairSet& edges) const;
  std::vector<CloneEntityPair> SortEdgesForConstruction(const CloneEntityPairSet& edges) const;
  bool EdgeHasTwoDistinctFaces(const CloneEntityPair& edge) const;
  // (vertex tag, edge tag, instance index)
  struct EdgeVertex {
    Tag vertex;
    Tag edge;
    int instance;
  };
  std::vector<EdgeVertex> CollectEdgeVertexCandidates(const std::vector<CloneEntityPair>& edges,
                                                      bool internalVerticesOnly) const;
  bool VertexIsInternal(Tag vertex, int instance) const;
  std::vector<EdgeVertex> OrderByVertexPrecision(const std::vector<EdgeVertex>& records) const;
  bool ChooseEdgeAndVertex(const std::vector<EdgeVertex>& records);
  // 0 when no face will do.
  Tag ChooseFaceOfEdge(const std::vector<Tag>& faces, Tag edge, Tag vertex) const;
  std::vector<CloneEntityPair> EdgeGetSampleFaces(const CloneEntityPair& edge) const;
  static int EdgeGetVertexIndex(Tag edge, Tag vertex);
  void SetRoot(const CloneEntityPair& face, const CloneEntityPair& edge);

  std::unique_ptr<CloneInternalSymmetryFeatureData> featureData_;
  std::unique_ptr<CloneNormalisationData> normalisation_;
  int signature_ = -1;
  FacesOfInstance filteredSample_;
  mutable std::vector<CloneEntityPair> flattened_;
  mutable bool flattenedBuilt_ = false;
  bool isAxial_ = false;
  bool isSwept_ = false;
  Dir sweepDirection_;
  bool isSingleFace_ = false;
  std::unique_ptr<CloneSampleFeatureCsysManager> csysManager_;
  std::unique_ptr<FaceEdgeGraphChain> graphChain_;
  TopologyAnalyser topology_;
  const BodyInstanceManager& manager_;
  BoundaryMatchType boundaryMatchType_ = BoundaryMatchTypeAuto;
  std::vector<CloneFeatureCandidate> rootImages_;
  int selfMatchCount_ = 1;
  bool tooFewFaces_ = false;
};

// A body-instance manager for one body and the faces of a sample on it, for tests.
class TestSampleFeatureConstructorArgs {
 public:
  TestSampleFeatureConstructorArgs(const ZELMOBody& body, const std::vector<Tag>& faces);
  TestSampleFeatureConstructorArgs(const ZELMOBody& body,
                                   const std::vector<CloneEntityPair>& faces);
  ~TestSampleFeatureConstructorArgs();

  const BodyInstanceManager& GetBodyInstanceManager() const { return *manager_; }
  const std::vector<CloneEntityPair>& GetSampleFaces() const { return faces_; }

 private:
  std::unique_ptr<BodyInstanceManager> manager_;
  std::vector<CloneEntityPair> faces_;
};

}  // namespace ZELMOUNIT017
