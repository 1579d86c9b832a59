#include "features/chamfer_test_utils.h"

#include "features/chamfer_chain_threshold_options.h"
#include "finding/entity_directions.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

using Tags = std::vector<Tag>;

bool ReadRecognised(bool found, const ChamferDataUnit& record, int& underCount, Tag& first,
                    Tag& second, std::vector<double>* params) {
  Tags unders;
  underCount = record.GetFlatUnders(unders);
  first = unders.size() > 0 ? unders[0] : kNullTag;
  second = unders.size() > 1 ? unders[1] : kNullTag;
  if (params) *params = record.GetParams();
  return found;
}

}  // namespace

// ---- The chamfer finder ----

TestUtilChamferFinder::TestUtilChamferFinder(Interaction* interaction)
    : finder_(std::make_unique<ChamferFinder>(interaction)) {}

TestUtilChamferFinder::~TestUtilChamferFinder() = default;

ChamferDataUnit TestUtilChamferFinder::RecordFor(Tag face, ChamferType type) const {
  ChamferDataUnit record;
  record.SetChamferEntity(face);
  record.SetChamferType(type);
  return record;
}

bool TestUtilChamferFinder::TestEntityIsChamfer(Version version, Tag entity,
                                                ChamferDataUnit::ChamferEntityType type,
                                                ChamferType chamferType, Tags& unders,
                                                ChamferType& foundType, std::vector<double>& params,
                                                ResultType* result) {
  ChamferDataUnit record;
  const bool found = finder_->EntityIsChamfer(version, entity, type, chamferType, record, result);
  record.GetFlatUnders(unders);
  foundType = record.GetChamferType();
  params = record.GetParams();
  return found;
}

bool TestUtilChamferFinder::TestChamferGetOffsets(Tag face, Tag first, Tag second,
                                                  double& firstOffset, double& secondOffset) {
  ChamferDataUnit record = RecordFor(face, ChamferTypeFaceOffset);
  record.SetUnderPair(first, second);
  if (!finder_->ChamferGetOffsets(record)) return false;
  firstOffset = record.GetParams()[0];
  secondOffset = record.GetParams()[1];
  return true;
}

bool TestUtilChamferFinder::TestChamferGetCornerConeOffsets(Tag face, Tag first, Tag second,
                                                            double& firstOffset,
                                                            double& secondOffset) {
  return TestChamferGetOffsets(face, first, second, firstOffset, secondOffset);
}

void TestUtilChamferFinder::TestChamferGetAngleBetweenFaces(Tag face, Tag first, Tag second,
                                                            double& interiorAngle,
                                                            double& normalAngle,
                                                            bool& perpendicular) {
  finder_->ChamferGetAngleBetweenFaces(face, first, second, interiorAngle, normalAngle,
                                       perpendicular);
}

bool TestUtilChamferFinder::TestChamferRecognizePlaneChamferFace(Version version, Tag face,
                                                                 int& underCount, Tag& first,
                                                                 Tag& second,
                                                                 std::vector<double>* params) {
  ChamferDataUnit record = RecordFor(face, finder_->GetChamferType());
  const bool found = finder_->ChamferRecognizePlaneChamferFace(version, record);
  return ReadRecognised(found, record, underCount, first, second, params);
}

bool TestUtilChamferFinder::TestChamferRecognizeConeChamferFace(Version version, Tag face,
                                                                int& underCount, Tag& first,
                                                                Tag& second,
                                                                std::vector<double>* params) {
  ChamferDataUnit record = RecordFor(face, finder_->GetChamferType());
  const bool found = finder_->ChamferRecognizeConeChamferFace(version, record);
  return ReadRecognised(found, record, underCount, first, second, params);
}

bool TestUtilChamferFinder::TestIsCornerConeChamfer(Tag face, ChamferDataUnit& record) {
  record = RecordFor(face, finder_->GetChamferType());
  return finder_->IsCornerConeChamfer(record);
}

bool TestUtilChamferFinder::TestIsVertexChamfer(Version version, Tag face,
                                                ChamferDataUnit& record) {
  record = RecordFor(face, finder_->GetChamferType());
  return finder_->IsVertexChamfer(version, record);
}

bool TestUtilChamferFinder::TestChamferValidateFaceData(Version version, bool checkRigid,
                                                        Tag face) {
  return finder_->ChamferValidateFaceData(version, checkRigid, face);
}

bool TestUtilChamferFinder::TestCheckConeChamferCondition_C3(Tag first, Tag second) {
  return finder_->CheckConeChamferCondition_C3(first, second);
}

void TestUtilChamferFinder::TestFindChamferNeighborFaces(Tag face, std::set<Tag>& neighbours) {
  finder_->FindChamferNeighborFaces(face, neighbours);
}

bool TestUtilChamferFinder::TestFindCircularlEdges(const std::set<Tag>& edges,
                                                   std::set<Tag>& circular) {
  return finder_->FindCircularlEdges(edges, circular);
}

void TestUtilChamferFinder::TestFindFaceConvexity(Tag face, const Tags& unders,
                                                  ChamferConvexity& convexity) {
  finder_->FindFaceConvexity(face, unders, convexity);
}

bool TestUtilChamferFinder::TestFindFarestCircularEdgePair(Tag face, const std::set<Tag>& edges,
                                                           TagPair& pair) {
  return finder_->FindFarestCircularEdgePair(face, edges, pair);
}

bool TestUtilChamferFinder::TestFindParallelEdges(Version version, Tag face,
                                                  const std::set<Tag>& candidates,
                                                  std::set<Tag>& parallel, TagPair& pair) {
  return finder_->FindParallelEdges(version, face, candidates, parallel, pair);
}

bool TestUtilChamferFinder::TestFindUnderFaces(Tag face, const TagPair& edges, Tags& unders) {
  return finder_->FindUnderFaces(face, edges, unders);
}

bool TestUtilChamferFinder::TestFindUndersForCornerConeChamfer(Tag face, Tags& unders) {
  return finder_->FindUndersForCornerConeChamfer(face, unders);
}

bool TestUtilChamferFinder::TestGetConvexityBetweenChamferFaceAndUnder(
    Tag face, Tag under, ChamferConvexity& convexity) {
  return finder_->GetConvexityBetweenChamferFaceAndUnder(face, under, convexity);
}

bool TestUtilChamferFinder::TestGetWithinSeedsForDependentSeeds(const Tags& seeds,
                                                                std::set<Tag>& dependentSet,
                                                                Tags& withinSeeds) {
  return ChamferFinder::GetWithinSeedsForDependentSeeds(seeds, dependentSet, withinSeeds);
}

bool TestUtilChamferFinder::TestIsEdgesParallel(Tag first, Tag second) {
  return IsEdgesParallel(first, second);
}

double TestUtilChamferFinder::TestGetCenterDistance(Tag first, Tag second) {
  return SLBUtils().EdgesGetCentreDistance(first, second);
}

int TestUtilChamferFinder::TestAskFacesByVertex(Tag vertex, Tags& faces) {
  return SLBUtils().VertexGetFaces(vertex, faces);
}

int TestUtilChamferFinder::TestFaceAskOuterLoopEdges(Tag face, std::set<Tag>& edges) {
  return SLBUtils().FaceAskOuterLoopEdges(face, edges);
}

EdgeIsChamferFailCondition TestUtilChamferFinder::TestGetEdgeIsChamferFailCondition() const {
  return finder_ ? finder_->GetEdgeIsChamferFailCondition()
                 : EdgeIsChamferFailCondition::kRecognised;
}

const std::map<std::pair<Tag, ChamferType>, std::unique_ptr<ChamferDataUnit>>&
TestUtilChamferFinder::GetTwoUnderChamferDataUnitPtrMap() const {
  return finder_->GetTwoUnderChamferDataUnitPtrMap();
}

void TestUtilChamferFinder::SetOffsetChamferType(ChamferType type) {
  finder_->SetOffsetChamferType(type);
}

// ---- The chain finder ----

TestUtilChamferChainFinder::TestUtilChamferChainFinder(Interaction* interaction)
    : chamferFinder_(std::make_unique<ChamferFinder>(interaction)),
      chainFinder_(std::make_unique<ChamferChainFinder>(chamferFinder_.get())) {}

TestUtilChamferChainFinder::~TestUtilChamferChainFinder() {
  chainFinder_.reset();
  chamferFinder_.reset();
}

std::size_t TestUtilChamferChainFinder::TestFindAllChamferChains(
    Interaction& interaction, const EntityIdentifyChamfersOptions* options,
    const std::vector<ZELMOBody>& bodies, ChamferChainList& out, ResultType& result) {
  for (const ZELMOBody& body : bodies) {
    Tags entities;
    bool supported = false;
    ChamferChainFinder::GetBodyEntities(interaction, body, entities, supported);
    if (!supported) {
      result = ResultTypeNotSupported;
      return 0;
    }
  }
  return chainFinder_->FindAllChamferChains(interaction, options, bodies, out, result);
}

std::size_t TestUtilChamferChainFinder::TestFindAllConnectedChamferChains(
    Interaction& interaction, const EntityIdentifyChamfersOptions* options, const Tags& entities,
    ChamferChainList& out, std::set<Tag>& tested, ResultType& result) {
  return chainFinder_->FindAllConnectedChamferChains(interaction, options, entities, out, tested,
                                                     result);
}

void TestUtilChamferChainFinder::TestFindBestChamferChainsInInput(
    Interaction& interaction, const EntityIdentifyChamfersOptions* options, const Chains& chains,
    std::set<Tag>* rejected) {
  chainFinder_->FindBestChamferChainsInInput(interaction, options, chains, rejected);
}

void TestUtilChamferChainFinder::TestFindCoincidentChamferFaces(
    Interaction& interaction, ChamferChainFinder::LinkMap& links,
    const ChamferChainFinder::ChamferChainLink& link, Tags& coincident) {
  ChamferChainFinder::FindCoincidentChamferFaces(interaction, links, link, coincident);
}

void TestUtilChamferChainFinder::TestFindGeometricOffsets(
    ChamferChainFinder::TemporaryGeometricFinder* finder, Tag edge,
    ChamferDataUnit::ChamferEntityType type, std::set<Tag>& offsets, double& offset,
    ResultType& result) {
  ChamferChainFinder::FindGeometricOffsets(finder, edge, type, offsets, offset, result);
}

void TestUtilChamferChainFinder::TestFindGeometricallyIdentical(
    ChamferChainFinder::TemporaryGeometricFinder* finder, Tag face,
    ChamferDataUnit::ChamferEntityType type, std::set<Tag>& identical, ResultType& result) {
  ChamferChainFinder::FindGeometricallyIdentical(finder, face, type, identical, result);
}

std::size_t TestUtilChamferChainFinder::TestGetChamfersWithinInputEntities(
    Interaction& interaction, ChamferChainFinderThresholdOptions& thresholds, ChamferType type,
    const Tags& entities, ChamferDataUnitPtrMap& found, std::set<Tag>& tested, int& accepted,
    ResultType& result) {
  return chainFinder_->GetChamfersWithinInputEntities(interaction, thresholds, type, entities,
                                                      found, tested, accepted, result);
}

ChamferChainFinder::TemporaryGeometricFinder&
TestUtilChamferChainFinder::TestGetOrMakeTemporaryGeometricFinder(Interaction& interaction) {
  return chainFinder_->GetOrMakeTemporaryGeometricFinder(interaction);
}

void TestUtilChamferChainFinder::TestExpandPossibleChain(
    Interaction& interaction, ChamferChainFinder::TemporaryGeometricFinder* finder,
    ChamferChainFinderThresholdOptions& thresholds, ChamferType type,
    const ChamferDataUnitPtrMap& placed, const ChamferDataUnitPtrMap& candidates,
    ChamferDataUnitPtrMap& possibleChain, std::set<Tag>& tested, int& accepted,
    ResultType& result) {
  chainFinder_->ExpandPossibleChain(interaction, finder, thresholds, type, placed, candidates,
                                    possibleChain, tested, accepted, result);
}

void TestUtilChamferChainFinder::TestCopyChainDataFromLocal(const Chain& from, Chain& to,
                                                            ChamferChainList& owner) {
  ChamferChainFinder::CopyChainDataFromLocal(from, to, owner);
}

bool TestUtilChamferChainFinder::TestChamferFaceGetExternalLoopEdges(Tag face, Tags& edges) {
  return ChamferChainFinder::ChamferFaceGetExternalLoopEdges(face, edges);
}

bool TestUtilChamferChainFinder::TestApplyQualityThresholdsToCandidateChamfer(
    const ChamferDataUnit* candidate, const ChamferChainFinderThresholdOptions& options) {
  return chainFinder_->ApplyQualityThresholdsToCandidateChamfer(nullptr, candidate, options);
}

bool TestUtilChamferChainFinder::TestThresholdChamferOffsetsAreValid(
    const ChamferDataUnit& candidate, const ChamferChainFinderThresholdOptions& options) {
  return ChamferChainFinder::ThresholdChamferOffsetsAreValid(candidate, options);
}

bool TestUtilChamferChainFinder::TestThresholdChamferAcceptableAngleBetweenUnders(
    const ChamferDataUnit& candidate, const ChamferChainFinderThresholdOptions& options) {
  return ChamferChainFinder::ThresholdChamferAcceptableAngleBetweenUnders(candidate, options);
}

bool TestUtilChamferChainFinder::TestThresholdAngleBetweenTwoPlanarUnders(Tag first, Tag second,
                                                                          double& angle) {
  return ChamferChainFinder::ThresholdAngleBetweenTwoPlanarUnders(first, second, angle);
}

void TestUtilChamferChainFinder::TestThresholdAngleBetweenTwoLinearUnders(Tag first, Tag second,
                                                                          double& angle) {
  ChamferChainFinder::ThresholdAngleBetweenTwoLinearUnders(first, second, angle);
}

bool TestUtilChamferChainFinder::TestThresholdChamferGetChamferFaceEdgeUse(
    Tag face, Tag firstUnder, Tag secondUnder, bool& nothingToMeasure, double& firstLength,
    double& secondLength, double& faceLength) {
  return chainFinder_->ThresholdChamferGetChamferFaceEdgeUse(
      face, firstUnder, secondUnder, nothingToMeasure, firstLength, secondLength, faceLength);
}

bool TestUtilChamferChainFinder::TestThresholdChamferGetEdgeParamLength(const Tags& edges,
                                                                        Tag curve, double& length) {
  return ChamferChainFinder::ThresholdChamferGetEdgeParamLength(edges, curve, length);
}

bool TestUtilChamferChainFinder::TestThresholdChamferGetFaceParamLength(Tag face, Tag curve,
                                                                        double& length) {
  return ChamferChainFinder::ThresholdChamferGetFaceParamLength(face, curve, length);
}

void TestUtilChamferChainFinder::TestThresholdChamferMergeIntervalRanges(Intervals& intervals) {
  ChamferChainFinder::ThresholdChamferMergeIntervalRanges(intervals);
}

int TestUtilChamferChainFinder::TestCountPrincipallyAlignedUnders(const Chain& chain) {
  return ChamferChainFinder::CountPrincipallyAlignedUnders(chain);
}

int TestUtilChamferChainFinder::TestIsConeChamfer(Tag face) {
  return ChamferChainFinder::IsConeChamfer(face);
}

int TestUtilChamferChainFinder::TestMeasureOfEqualCantednessChamferFaces(Tag face) {
  return ChamferChainFinder::MeasureOfEqualCantednessChamferFaces(face);
}

int TestUtilChamferChainFinder::TestMeasureEqualCantednessProfileEdgeChamfer(
    Interaction& interaction, Tag edge) {
  return ChamferChainFinder::MeasureEqualCantednessProfileEdgeChamfer(interaction, edge);
}

int TestUtilChamferChainFinder::TestMeasurePrincipallyAlignedProfileEdgeUnders(
    Interaction& interaction, const Tags& edges) {
  return ChamferChainFinder::MeasurePrincipallyAlignedProfileEdgeUnders(interaction, edges);
}

int TestUtilChamferChainFinder::TestMeasureUndersAt90Degrees(const Tags& unders) {
  return ChamferChainFinder::MeasureUndersAt90Degrees(unders);
}

int TestUtilChamferChainFinder::TestMeasureUnderEdgesAt90Degrees(const Tags& edges) {
  return ChamferChainFinder::MeasureUnderEdgesAt90Degrees(edges);
}

bool TestUtilChamferChainFinder::TestMeasureFaceWidth(Tag face, Tag other, double& width) {
  return ChamferChainFinder::MeasureFaceWidth(face, other, width);
}

bool TestUtilChamferChainFinder::TestMeasureFaceArea(Tag face, double& area) {
  return ChamferChainFinder::MeasureFaceArea(face, area);
}

double TestUtilChamferChainFinder::TestMeasureChamferAspectRatio(const Chain& chain) {
  return ChamferChainFinder::MeasureChamferAspectRatio(chain);
}

bool TestUtilChamferChainFinder::TestMeasureChamferLength(Tag face, Tag first, Tag second,
                                                          double& length) {
  return ChamferChainFinder::MeasureChamferLength(face, {first, second}, length);
}

bool TestUtilChamferChainFinder::TestMeasureChamferWidth(Tag face, Tag first, Tag second,
                                                         double& width) {
  return ChamferChainFinder::MeasureChamferWidth(face, {first, second}, width);
}

bool TestUtilChamferChainFinder::TestMeasureRatioOfChamferFaceWidthToCombinedFaceWidthForUnders(
    Tag face, Tag first, Tag second, double& ratio) {
  return ChamferChainFinder::MeasureRatioOfChamferFaceWidthToCombinedFaceWidthForUnders(
      face, {first, second}, ratio);
}

bool TestUtilChamferChainFinder::TestMeasureChamferAspectRatio(Tag face, Tag first, Tag second,
                                                               double& ratio) {
  ChamferDataUnit record;
  record.SetChamferEntity(face);
  record.SetUnderPair(first, second);
  ratio = ChamferChainFinder::MeasureChamferAspectRatio({&record});
  return true;
}

bool TestUtilChamferChainFinder::TestValidateChamferMinimumUnderLengths(
    const ChamferDataUnit* record, double ratio) {
  return chainFinder_->ValidateChamferMinimumUnderLengths(record, ratio);
}

}  // namespace ZELMOUNIT017
