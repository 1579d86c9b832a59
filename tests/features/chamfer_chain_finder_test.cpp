#include "features/chamfer_chain_finder.h"

#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <numbers>
#include <set>

#include "features/chamfer_chain_threshold_options.h"
#include "features/chamfer_finder.h"
#include "features/chamfer_test_utils.h"
#include "features/feature_finder.h"
#include "features/identify_chamfers_options.h"
#include "model/parts/profile.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;
using Tags = std::vector<Tag>;
using Chains = FeatureFinder::ChamferChains;

Tags EntitiesOf(const std::vector<ChamferDataUnit*>& chain) {
  Tags entities;
  for (const ChamferDataUnit* record : chain) entities.push_back(record->GetChamferEntity());
  return entities;
}

class ChamferChainTest : public SessionTest {
 protected:
  Chains BestChains(Tag body) {
    Chains chains;
    finder.FindBestChamferChains(*session, nullptr, {ZELMOBody(body)}, chains, result);
    return chains;
  }

  FeatureFinder finder{*session};
};

TEST_F(ChamferChainTest, OneChamferOfABlockIsOneChainAndTheRivalReadingsAreDropped) {
  const Tag body = MakeChamferedBlock(40, 30, 20, 2);
  const Chains chains = BestChains(body);
  EXPECT_EQ(result, ResultTypeOk);
  ASSERT_EQ(chains.size(), 1u);
  ASSERT_EQ(chains[0].size(), 1u);
  const ChamferDataUnit& chamfer = *chains[0][0];
  EXPECT_EQ(chamfer.GetChamferEntity(), FaceAt(body, {39, 15, 19}));
  EXPECT_EQ(chamfer.GetUnders(),
            (ChamferDataUnit::TagLists{{FaceAt(body, {20, 15, 20})}, {FaceAt(body, {40, 15, 9})}}));
  EXPECT_THAT(chamfer.GetParams(), ElementsAre(DoubleNear(2, 1e-9), DoubleNear(2, 1e-9)));
}

TEST_F(ChamferChainTest, TurningTheBlockChangesNothingFound) {
  const Tag body = TurnSkew(ChamferEdgesAt(
      MakeBlock(40, 30, 20), {{20, 0, 20}, {40, 15, 20}, {20, 30, 20}, {0, 15, 20}}, 1));
  const Chains chains = BestChains(body);
  ASSERT_EQ(chains.size(), 1u);
  ASSERT_EQ(chains[0].size(), 4u);
  EXPECT_THAT(EntitiesOf(chains[0]), UnorderedElementsAre(FaceAt(body, Skewed({20, 0.5, 19.5})),
                                                          FaceAt(body, Skewed({39.5, 15, 19.5})),
                                                          FaceAt(body, Skewed({20, 29.5, 19.5})),
                                                          FaceAt(body, Skewed({0.5, 15, 19.5}))));
  for (const ChamferDataUnit* chamfer : chains[0]) {
    EXPECT_THAT(chamfer->GetParams(), ElementsAre(DoubleNear(1, 1e-9), DoubleNear(1, 1e-9)));
  }
}

TEST_F(ChamferChainTest, AChamferOfUnequalSetbacksFormsNoChain) {
  const Tag body = MakeProfiledBar({{0, 0}, {40, 0}, {40, 17}, {38, 20}, {0, 20}}, 30);
  EXPECT_THAT(BestChains(body), IsEmpty());
  EXPECT_EQ(result, ResultTypeOk);
}

// A chamfer of unequal setbacks that the pending operation edits is a seed of its own, after the
// seeds of equal setbacks.
TEST_F(ChamferChainTest, AnEditedChamferOfUnequalSetbacksIsAChainAfterTheEqualOnes) {
  const Tag body =
      MakeProfiledBar({{0, 0}, {40, 0}, {40, 17}, {38, 20}, {2, 20}, {0, 18}}, 30);
  const Tag unequal = FaceAt(body, {39, 15, 18.5});
  const Tag equal = FaceAt(body, {1, 15, 19});
  ASSERT_NE(unequal, kNullTag);
  ASSERT_NE(equal, kNullTag);
  {
    const Chains chains = BestChains(body);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_THAT(EntitiesOf(chains[0]), ElementsAre(equal));
  }
  Chains identified;
  FeatureFinder identifier(*session);
  identifier.IdentifyChamfers(session, {unequal}, ChamferIdentifyTypeWithin, {}, identified,
                              result);
  ASSERT_EQ(result, ResultTypeOk);
  ASSERT_EQ(identified.size(), 1u);
  ASSERT_EQ(identified[0].size(), 1u);
  ASSERT_EQ(session->OperationSetEditChamfers({{*identified[0][0]}}), ResultTypeOk);
  const Chains chains = BestChains(body);
  EXPECT_EQ(result, ResultTypeOk);
  ASSERT_EQ(chains.size(), 2u);
  EXPECT_THAT(EntitiesOf(chains[0]), ElementsAre(equal));
  EXPECT_THAT(EntitiesOf(chains[1]), ElementsAre(unequal));
}

TEST_F(ChamferChainTest, TheCutsRoundATopAreOneChain) {
  const Tag body = ChamferEdgesAt(MakeBlock(40, 30, 20),
                                  {{20, 0, 20}, {40, 15, 20}, {20, 30, 20}, {0, 15, 20}}, 1);
  const Chains chains = BestChains(body);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_THAT(EntitiesOf(chains[0]),
              UnorderedElementsAre(FaceAt(body, {20, 0.5, 19.5}), FaceAt(body, {39.5, 15, 19.5}),
                                   FaceAt(body, {20, 29.5, 19.5}), FaceAt(body, {0.5, 15, 19.5})));
}

TEST_F(ChamferChainTest, CutsOfTwoSetbacksThatShareTheTopAreTwoChainsSmallerFirst) {
  // Two cuts meeting at a corner of the top, 2 along the front and 3 along the right.
  const Tag body =
      ChamferEdgesAt(ChamferEdgesAt(MakeBlock(40, 30, 20), {{20, 0, 20}}, 2), {{40, 15, 20}}, 3);
  const Tag front = FaceAt(body, {20, 1, 19});
  const Tag right = FaceAt(body, {38.5, 15, 18.5});
  const Chains chains = BestChains(body);
  EXPECT_EQ(result, ResultTypeOk);
  ASSERT_EQ(chains.size(), 2u);
  EXPECT_THAT(EntitiesOf(chains[0]), ElementsAre(front));
  EXPECT_THAT(EntitiesOf(chains[1]), ElementsAre(right));
  EXPECT_THAT(chains[1][0]->GetParams(), ElementsAre(DoubleNear(3, 1e-9), DoubleNear(3, 1e-9)));
}

TEST_F(ChamferChainTest, ThreeCutsAndTheirCornerAreOneChain) {
  const Tag body = ChamferEdgesAt(MakeBlock(20, 20, 20), {{10, 0, 0}, {0, 10, 0}, {0, 0, 10}}, 2);
  const Chains chains = BestChains(body);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_THAT(EntitiesOf(chains[0]),
              UnorderedElementsAre(FaceAt(body, {11, 1, 1}), FaceAt(body, {1, 11, 1}),
                                   FaceAt(body, {1, 1, 11}), FaceAt(body, {1, 1.5, 1.5})));
  const auto vertex = std::ranges::count_if(chains[0], [](const ChamferDataUnit* record) {
    return record->GetChamferType() == ChamferTypeVertex;
  });
  EXPECT_EQ(vertex, 1);
}

TEST_F(ChamferChainTest, TheCountersinkOfAHoleIsAChainOfOneConeWhenTheHoleRunsOnFarEnough) {
  // The cone is 2 sqrt 2 wide, so the hole must run on 3 times that below it.
  const auto countersunk = [](double thickness) {
    return ChamferEdgesAt(
        DrillHole(MakeBlock(100, 60, thickness), {20, 30, thickness}, 3, thickness),
        {{23, 30, thickness}}, 2);
  };
  const Tag deep = countersunk(20);
  const Chains chains = BestChains(deep);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_THAT(EntitiesOf(chains[0]), ElementsAre(FaceAt(deep, {24, 30, 19})));
  EXPECT_THAT(chains[0][0]->GetParams(), ElementsAre(DoubleNear(2, 1e-7), DoubleNear(2, 1e-7)));
  EXPECT_THAT(BestChains(countersunk(10)), IsEmpty());
}

TEST_F(ChamferChainTest, ASearchFromACornerFaceTakesInTheCutsItCloses) {
  const Tag body = ChamferEdgesAt(MakeBlock(20, 20, 20), {{10, 0, 0}, {0, 10, 0}, {0, 0, 10}}, 2);
  const Tag corner = FaceAt(body, {1, 1.5, 1.5});
  Chains within, outside;
  std::set<Tag> rejected;
  finder.FindGeometricChamfersWithin(session, session->GetDefaultEntityIdentifyChamfersOptions(),
                                     {corner}, within, outside, rejected, result);
  EXPECT_EQ(result, ResultTypeOk);
  ASSERT_EQ(within.size(), 1u);
  EXPECT_THAT(EntitiesOf(within[0]), ElementsAre(corner));
  ASSERT_EQ(outside.size(), 1u);
  EXPECT_THAT(EntitiesOf(outside[0]),
              UnorderedElementsAre(FaceAt(body, {11, 1, 1}), FaceAt(body, {1, 11, 1}),
                                   FaceAt(body, {1, 1, 11})));
}

TEST_F(ChamferChainTest, ABodyListedTwiceIsSearchedOnce) {
  const Tag first = MakeChamferedBlock(40, 30, 20, 2);
  const Tag second = ChamferEdgesAt(MakeBlock(20, 20, 20), {{10, 0, 20}}, 1);
  const auto all = [&](const std::vector<ZELMOBody>& bodies) {
    Chains chains;
    finder.FindAllChamferChains(*session, nullptr, bodies, chains, result);
    EXPECT_EQ(result, ResultTypeOk);
    std::multiset<Tag> entities;
    for (const auto& chain : chains) {
      for (Tag entity : EntitiesOf(chain)) entities.insert(entity);
    }
    return entities;
  };
  std::multiset<Tag> expected = all({ZELMOBody(first)});
  const std::multiset<Tag> alone = all({ZELMOBody(second)});
  ASSERT_FALSE(expected.empty());
  ASSERT_FALSE(alone.empty());
  expected.insert(alone.begin(), alone.end());
  EXPECT_EQ(all({ZELMOBody(first), ZELMOBody(second), ZELMOBody(first)}), expected);
}

TEST_F(ChamferChainTest, ABodyOfAnotherKindIsRefused) {
  const Tag line = utils.LineCreate({}, Dir::XAxis());
  const ZELMOBody wire(utils.CurvesMakeWireBody({line}, {{0, 3}}, false));
  Chains chains;
  EXPECT_EQ(finder.FindBestChamferChains(*session, nullptr, {wire}, chains, result), 0u);
  EXPECT_EQ(result, ResultTypeNotSupported);
}

TEST_F(ChamferChainTest, ASearchFromOneCutSplitsItsChainAndReportsTheRest) {
  const Tag body = ChamferEdgesAt(MakeBlock(40, 30, 20),
                                  {{20, 0, 20}, {40, 15, 20}, {20, 30, 20}, {0, 15, 20}}, 1);
  const Tag seed = FaceAt(body, {20, 0.5, 19.5});
  const Tag top = FaceAt(body, {20, 15, 20});
  Chains within, outside;
  std::set<Tag> rejected;
  const int count = finder.FindGeometricChamfersWithin(
      session, session->GetDefaultEntityIdentifyChamfersOptions(), {seed, top}, within, outside,
      rejected, result);
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(within.size(), 1u);
  EXPECT_THAT(EntitiesOf(within[0]), ElementsAre(seed));
  ASSERT_EQ(outside.size(), 1u);
  EXPECT_THAT(EntitiesOf(outside[0]),
              UnorderedElementsAre(FaceAt(body, {39.5, 15, 19.5}), FaceAt(body, {20, 29.5, 19.5}),
                                   FaceAt(body, {0.5, 15, 19.5})));
  EXPECT_TRUE(rejected.contains(top));
}

TEST_F(ChamferChainTest, ASearchFromFacesThatAreNoChamfersFindsNothing) {
  Chains within, outside;
  std::set<Tag> rejected;
  EXPECT_EQ(finder.FindGeometricChamfersWithin(session,
                                               session->GetDefaultEntityIdentifyChamfersOptions(),
                                               {top, side}, within, outside, rejected, result),
            0);
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_THAT(within, IsEmpty());
  EXPECT_THAT(rejected, UnorderedElementsAre(top, side));
}

TEST_F(ChamferChainTest, AnAbortedSearchLeavesNothingBehind) {
  const Tag body = MakeChamferedBlock(40, 30, 20, 2);
  Chains within, outside;
  std::set<Tag> rejected;
  ZELMO::StaticData::RequestAbort();
  const int count = finder.FindGeometricChamfersWithin(
      session, session->GetDefaultEntityIdentifyChamfersOptions(), {FaceAt(body, {39, 15, 19})},
      within, outside, rejected, result);
  ZELMO::StaticData::ClearAbortRequest();
  EXPECT_EQ(count, 0);
  EXPECT_EQ(result, ResultTypeAborted);
  EXPECT_THAT(within, IsEmpty());
  EXPECT_THAT(outside, IsEmpty());
}

// Rival readings judged on records alone: the tags name nothing, so every measure past the
// counts is equal, and coincident chains are not asked for more evidence.
TEST_F(ChamferChainTest, RivalChainsAreDecidedByTheirCountsAndEqualRivalsExcludeEachOther) {
  enum : Tag { X = 900001, Y, Z, W, U, V };
  const auto record = [](Tag chamfer, Tag under, Tag other) {
    auto made = std::make_unique<ChamferDataUnit>();
    made->SetChamferEntity(chamfer);
    made->SetChamferEntityType(ChamferDataUnit::ChamferEntityType::kFace);
    made->SetUnderPair(under, other);
    made->SetParamPair(2, 2);
    return made;
  };
  struct Case {
    const char* what;
    std::vector<std::vector<std::array<Tag, 3>>> chains;
    std::vector<Tags> chosen;
    std::set<Tag> rejected;
  };
  const std::vector<Case> cases = {
      {"no rivalry", {{{X, Y, U}}, {{Z, W, V}}}, {{X}, {Z}}, {}},
      {"more chamfers win", {{{X, Y, U}, {Z, Y, V}}, {{Y, X, W}}}, {{X, Z}}, {Y}},
      {"equal rivals", {{{X, Y, U}}, {{Y, X, W}}}, {}, {X, Y}},
  };
  EntityIdentifyChamfersOptions options = session->GetDefaultEntityIdentifyChamfersOptions();
  options.minUnderRatio = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::unique_ptr<ChamferDataUnit>> records;
    Chains chains;
    for (const auto& chain : c.chains) {
      chains.emplace_back();
      for (const auto& [chamfer, under, other] : chain) {
        records.push_back(record(chamfer, under, other));
        chains.back().push_back(records.back().get());
      }
    }
    ChamferChainFinder chainFinder(nullptr);
    std::set<Tag> rejected;
    chainFinder.FindBestChamferChainsInInput(*session, &options, chains, &rejected);
    std::vector<Tags> chosen;
    for (const auto& chain : chainFinder.GetChains()) chosen.push_back(EntitiesOf(chain));
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(rejected, c.rejected);
  }
}

// ---- Profile edges ----

class ProfileChamferTest : public ChamferChainTest {
 protected:
  // A closed polygon of lines in the plane z = 0, made a profile.
  ZELMOBody MakeProfile(const std::vector<std::pair<double, double>>& corners, bool closed = true) {
    std::vector<Tag> lines;
    std::vector<SLB_interval_s> intervals;
    for (std::size_t i = 0; i + (closed ? 0 : 1) < corners.size(); ++i) {
      const auto& [x0, y0] = corners[i];
      const auto& [x1, y1] = corners[(i + 1) % corners.size()];
      const Vec from(x0, y0, 0), to(x1, y1, 0);
      lines.push_back(utils.LineCreate(from, Dir(to - from)));
      intervals.push_back({0, from.DistanceTo(to)});
    }
    const ZELMOBody wire(utils.CurvesMakeWireBody(lines, intervals, false, &edges));
    profileBodies.push_back(wire);
    if (profile) {
      profile->Destroy();
    }
    profile = Profile::Create(session, profileBodies, {}, Dir::ZAxis(), Dir::XAxis());
    return wire;
  }
  // The edge from corner i to the next.
  Tag Edge(int i) const { return edges[i]; }

  bool Recognise(Tag edge, ChamferDataUnit& record, ChamferType type = ChamferTypeEdgeOffset) {
    return chamfers.EntityIsChamfer(session->GetVersion(), edge,
                                    ChamferDataUnit::ChamferEntityType::kEdge, type, record,
                                    &result);
  }

  std::vector<Tag> edges;
  std::vector<ZELMOBody> profileBodies;
  Profile* profile = nullptr;
  ChamferFinder chamfers{session};
};

TEST_F(ProfileChamferTest, RecognisesTheCutCornerOfARectangleForEitherType) {
  MakeProfile({{0, 0}, {30, 0}, {30, 17}, {27, 20}, {0, 20}});
  for (ChamferType type : {ChamferTypeEdgeOffset, ChamferTypeFaceOffset}) {
    ChamferDataUnit record;
    ASSERT_TRUE(Recognise(Edge(2), record, type));
    EXPECT_EQ(record.GetChamferEntityType(), ChamferDataUnit::ChamferEntityType::kEdge);
    // The longer neighbour first, with the setback along it.
    EXPECT_EQ(record.GetUnders(), (ChamferDataUnit::TagLists{{Edge(3)}, {Edge(1)}}));
    EXPECT_THAT(record.GetParams(), ElementsAre(DoubleNear(3, 1e-9), DoubleNear(3, 1e-9)));
    EXPECT_THAT(record.GetOrientations(),
                ElementsAre(ChamferOrientationTypeUnknown, ChamferOrientationTypeUnknown));
  }
}

TEST_F(ProfileChamferTest, UnequalLegsKeepTheirSetbacksWithTheirNeighbours) {
  MakeProfile({{0, 0}, {30, 0}, {30, 17}, {28, 20}, {0, 20}});
  ChamferDataUnit record;
  ASSERT_TRUE(Recognise(Edge(2), record));
  EXPECT_EQ(record.GetUnders(), (ChamferDataUnit::TagLists{{Edge(3)}, {Edge(1)}}));
  EXPECT_THAT(record.GetParams(), ElementsAre(DoubleNear(2, 1e-9), DoubleNear(3, 1e-9)));
}

TEST_F(ProfileChamferTest, KeepsTheStageAtWhichAnEdgeWasRefused) {
  MakeProfile({{0, 0}, {30, 0}, {30, 17}, {27, 20}, {0, 20}});
  ChamferDataUnit record;
  // Between two parallel sides the neighbour lines never meet.
  EXPECT_FALSE(Recognise(Edge(0), record));
  EXPECT_EQ(chamfers.GetEdgeIsChamferFailCondition(),
            EdgeIsChamferFailCondition::kNoCornerBeyondEnds);
  EXPECT_FALSE(Recognise(FaceAt(block.GetTag(), {5, 3, 4}), record));
  EXPECT_EQ(result, ResultTypeBadInput);
}

TEST_F(ProfileChamferTest, AnEdgeAtTheEndOfAnOpenProfileStopsAtItsLoneVertex) {
  MakeProfile({{0, 0}, {30, 0}, {30, 17}, {27, 20}, {0, 20}}, /*closed=*/false);
  ChamferDataUnit record;
  EXPECT_FALSE(Recognise(Edge(0), record));
  EXPECT_EQ(chamfers.GetEdgeIsChamferFailCondition(),
            EdgeIsChamferFailCondition::kVertexNotOfTwoEdges);
  // The cut corner is still one, and the next test starts from no stage.
  ASSERT_TRUE(Recognise(Edge(2), record));
  EXPECT_EQ(chamfers.GetEdgeIsChamferFailCondition(), EdgeIsChamferFailCondition::kRecognised);
  EXPECT_THAT(record.GetParams(), ElementsAre(DoubleNear(3, 1e-9), DoubleNear(3, 1e-9)));
}

TEST_F(ProfileChamferTest, AnArcOrALineBesideAnArcIsNoProfileChamfer) {
  // A rectangle whose corner at (30, 20) is rounded by an arc of radius 10.
  const Dir x = Dir::XAxis(), y = Dir::YAxis();
  const std::vector<Tag> curves = {
      utils.LineCreate(Vec(0, 0, 0), x), utils.LineCreate(Vec(30, 0, 0), y),
      utils.CircleCreate(Vec(20, 10, 0), Dir::ZAxis(), 10, &x),
      utils.LineCreate(Vec(20, 20, 0), -x), utils.LineCreate(Vec(0, 20, 0), -y)};
  const std::vector<SLB_interval_s> intervals = {
      {0, 30}, {0, 10}, {0, std::numbers::pi / 2}, {0, 20}, {0, 20}};
  profileBodies.push_back(ZELMOBody(utils.CurvesMakeWireBody(curves, intervals, false, &edges)));
  profile = Profile::Create(session, profileBodies, {}, Dir::ZAxis(), Dir::XAxis());
  ASSERT_EQ(edges.size(), 5u);
  ASSERT_EQ(utils.GetGeometricClass(Edge(2)), EntityClass::kCircle);
  const struct {
    int edge;
    EdgeIsChamferFailCondition stage;
  } cases[] = {{2, EdgeIsChamferFailCondition::kNotALine},
               {1, EdgeIsChamferFailCondition::kNeighbourNotALine},
               {3, EdgeIsChamferFailCondition::kNeighbourNotALine}};
  for (const auto& c : cases) {
    ChamferDataUnit record;
    EXPECT_FALSE(Recognise(Edge(c.edge), record)) << c.edge;
    EXPECT_EQ(chamfers.GetEdgeIsChamferFailCondition(), c.stage) << c.edge;
  }
}

TEST_F(ProfileChamferTest, AnEqualCutOfAProfileIsAChainOfItsOwn) {
  const ZELMOBody wire = MakeProfile({{0, 0}, {30, 0}, {30, 17}, {27, 20}, {0, 20}});
  Chains chains;
  finder.FindBestChamferChains(*session, nullptr, {wire}, chains, result);
  EXPECT_EQ(result, ResultTypeOk);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_THAT(EntitiesOf(chains[0]), ElementsAre(Edge(2)));
}

TEST_F(ProfileChamferTest, ASearchBesideAProfileAsksNoFurtherEvidenceOfCoincidentChainsAgain) {
  const ZELMOBody wire = MakeProfile({{0, 0}, {30, 0}, {30, 17}, {27, 20}, {0, 20}});
  ChamferFinder chamfers(session);
  ChamferChainFinder chainFinder(&chamfers);
  EXPECT_TRUE(chainFinder.GetValidateCoincidentChains());
  const EntityIdentifyChamfersOptions options = session->GetDefaultEntityIdentifyChamfersOptions();
  Chains within, outside;
  std::set<Tag> rejected;
  EXPECT_EQ(chainFinder.FindGeometricChamfersWithin(*session, &options, {Edge(2)}, within, outside,
                                                    rejected, result),
            1u);
  EXPECT_FALSE(chainFinder.GetValidateCoincidentChains());
  chainFinder.FindBestChamferChains(*session, &options, {wire}, result);
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_FALSE(chainFinder.GetValidateCoincidentChains());
}

TEST_F(ProfileChamferTest, OfTwoOffsetCutsTheShorterLeadsAndTheLongerFollowsIt) {
  // Two open corners of a profile, 2 apart, each cut at 45 degrees.
  // The inner cut lies on x + y = 47 - 2 sqrt 2.
  const double inner = 47 - 2 * std::sqrt(2.0);
  MakeProfile({{0, 20}, {27, 20}, {30, 17}, {30, 0}}, /*closed=*/false);
  const Tag outerCut = Edge(1);
  MakeProfile({{0, 18}, {inner - 18, 18}, {28, inner - 28}, {28, 0}}, false);
  const Tag innerCut = Edge(1);
  Chains chains;
  finder.FindAllChamferChains(*session, nullptr, profileBodies, chains, result);
  EXPECT_EQ(result, ResultTypeOk);
  std::map<Tag, const ChamferDataUnit*> byEdge;
  for (const auto& chain : chains) {
    ASSERT_EQ(chain.size(), 1u);
    byEdge[chain[0]->GetChamferEntity()] = chain[0];
  }
  ASSERT_TRUE(byEdge.contains(outerCut) && byEdge.contains(innerCut));
  using Configuration = ChamferDataUnit::OffsetChamferConfigurationType;
  Configuration type{};
  Tag partner = kNullTag;
  const ChamferDataUnit* partnerRecord = nullptr;
  byEdge[innerCut]->GetOffsetChamferConfigurationData(type, partner, &partnerRecord);
  EXPECT_EQ(type, Configuration::kPartner);
  EXPECT_EQ(partner, outerCut);
  byEdge[outerCut]->GetOffsetChamferConfigurationData(type, partner, &partnerRecord);
  EXPECT_EQ(type, Configuration::kDependent);
  EXPECT_EQ(partner, innerCut);
  ASSERT_NE(partnerRecord, nullptr);
  EXPECT_EQ(partnerRecord->GetChamferEntity(), innerCut);
}

// ---- Thresholds and measures ----

using ChamferThresholdTest = SessionTest;

TEST_F(ChamferThresholdTest, ABoundIsSetFromZeroWithinTolerance) {
  EXPECT_TRUE(ChamferChainFinderThresholdOptions::IsSet(0.0));
  EXPECT_TRUE(ChamferChainFinderThresholdOptions::IsSet(-1e-9));
  EXPECT_FALSE(ChamferChainFinderThresholdOptions::IsSet(-0.5));
  ChamferChainFinderThresholdOptions options(*session);
  double minimum = 7, maximum = 8;
  bool hasMinimum = true, hasMaximum = true;
  options.GetOptionalThresholdOffsetRange(minimum, maximum, hasMinimum, hasMaximum);
  EXPECT_FALSE(hasMinimum);
  EXPECT_FALSE(hasMaximum);
  EXPECT_EQ(minimum, 7);
  EXPECT_EQ(maximum, 8);
}

TEST_F(ChamferThresholdTest, OffsetsMustLieInTheRangeWithinTolerance) {
  ChamferChainFinderThresholdOptions options(*session);
  options.SetOptionalThresholdOffsetRange(1, 2);
  struct Case {
    ChamferType type;
    std::vector<double> params;
    bool passes;
  };
  for (const Case& c :
       {Case{ChamferTypeEdgeOffset, {0.999999999, 2}, true},
        Case{ChamferTypeEdgeOffset, {0.99, 2}, false},
        Case{ChamferTypeEdgeOffset, {1.5, 2.1}, false}, Case{ChamferTypeEdgeOffset, {}, true},
        Case{ChamferTypeVertex, {5, 9}, true}}) {
    ChamferDataUnit record;
    record.SetChamferType(c.type);
    record.SetParams(c.params);
    EXPECT_EQ(ChamferChainFinder::ThresholdChamferOffsetsAreValid(record, options), c.passes)
        << c.params.size();
  }
}

TEST_F(ChamferThresholdTest, TheAngleBetweenPerpendicularUndersMeetsABoundOfARightAngle) {
  ChamferChainFinderThresholdOptions options(*session);
  ChamferDataUnit record;
  record.SetUnderPair(top, side);
  for (const auto& [bound, passes] :
       std::vector<std::pair<double, bool>>{{std::numbers::pi / 2, true},
                                            {std::numbers::pi / 2 + 1e-12, true},
                                            {std::numbers::pi / 2 + 1e-9, false}}) {
    options.SetOptionalThresholdUnderAngleRange(bound, bound);
    EXPECT_EQ(ChamferChainFinder::ThresholdChamferAcceptableAngleBetweenUnders(record, options),
              passes);
  }
}

TEST_F(ChamferThresholdTest, AFaceChamferWithoutTwoUndersFailsTheEdgeFaceRatio) {
  ChamferFinder chamfers(session);
  ChamferChainFinder chains(&chamfers);
  const ChamferChainFinderThresholdOptions options(*session);
  ChamferDataUnit record;
  record.SetChamferEntity(top);
  record.SetUnders({{side}});
  EXPECT_FALSE(chains.ThresholdChamferEdgeFaceRatio(record, options));
  record.SetChamferType(ChamferTypeVertex);
  EXPECT_TRUE(chains.ThresholdChamferEdgeFaceRatio(record, options));
}

TEST_F(ChamferThresholdTest, MergesTouchingAndOverlappingIntervals) {
  using Intervals = ChamferChainFinder::Intervals;
  for (auto [given, merged] : std::vector<std::pair<Intervals, Intervals>>{
           {{{0, 1}, {1, 2}, {3, 4}}, {{0, 2}, {3, 4}}}, {{{0, 5}, {1, 2}}, {{0, 5}}}, {{}, {}}}) {
    ChamferChainFinder::ThresholdChamferMergeIntervalRanges(given);
    EXPECT_EQ(given, merged);
  }
}

TEST_F(ChamferThresholdTest, AnEdgeCoversItsStretchOfALineOrACircle) {
  using Intervals = ChamferChainFinder::Intervals;
  const Tag line = utils.LineCreate({}, Dir::XAxis());
  const Tag circle = utils.CircleCreate({}, Dir::ZAxis(), 1);
  const double turn = 2 * std::numbers::pi;
  struct Case {
    Tag curve;
    double start, middle, end;
    Intervals expected;
  };
  for (Case c : {Case{circle, 1, 2, 3, {{1, 3}}}, Case{circle, 6, 0.2, 0.5, {{0, 0.5}, {6, turn}}},
                 Case{line, 3, 1, 2, {{1, 2}, {1, 3}}}, Case{line, 2, 2, 2, {}}}) {
    Intervals intervals;
    ChamferChainFinder::ThresholdChamferAddEdgeParamInterval(c.curve, c.start, c.middle, c.end,
                                                             intervals);
    ASSERT_EQ(intervals.size(), c.expected.size());
    for (std::size_t i = 0; i < intervals.size(); ++i) {
      EXPECT_NEAR(intervals[i].first, c.expected[i].first, 1e-12);
      EXPECT_NEAR(intervals[i].second, c.expected[i].second, 1e-12);
    }
  }
}

TEST_F(ChamferThresholdTest, MeasuresAFortyFiveDegreeCutOfABlock) {
  const Tag body = MakeChamferedBlock(40, 30, 20, 2);
  const Tag chamfer = FaceAt(body, {39, 15, 19});
  const Tags unders = {FaceAt(body, {20, 15, 20}), FaceAt(body, {40, 15, 9})};
  double width = 0, length = 0, underWidth = 0;
  EXPECT_TRUE(ChamferChainFinder::MeasureChamferWidth(chamfer, unders, width));
  EXPECT_NEAR(width, 2 * std::sqrt(2.0), 1e-9);
  EXPECT_TRUE(ChamferChainFinder::MeasureChamferLength(chamfer, unders, length));
  EXPECT_NEAR(length, 30, 1e-9);
  EXPECT_TRUE(ChamferChainFinder::MeasureFaceWidth(unders[0], chamfer, underWidth));
  EXPECT_NEAR(underWidth, 38, 1e-9);
  EXPECT_EQ(ChamferChainFinder::MeasureOfEqualCantednessChamferFaces(chamfer), 1);
  EXPECT_EQ(ChamferChainFinder::MeasureOfEqualCantednessChamferFaces(unders[0]), 0);
  EXPECT_EQ(ChamferChainFinder::MeasureUndersAt90Degrees(unders), 1);
  EXPECT_EQ(ChamferChainFinder::IsConeChamfer(chamfer), 0);
  EXPECT_FALSE(
      ChamferChainFinder::MeasureChamferLength(chamfer, {unders[0], unders[1], top}, length));
  EXPECT_EQ(ChamferChainFinder::CountPrincipallyAlignedUnders({}), -1);
  EXPECT_EQ(ChamferChainFinder::MeasureChamferAspectRatio({}), 0.0);
}

// A spline has no direction of its own, so it stands at no angle to anything; lines in the same
// plane are judged by their directions.
TEST_F(ChamferThresholdTest, OnlyEdgesWithADirectionCanMeetAtARightAngle) {
  const Tag spline = utils.BCurveCreateSpline({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, false);
  const Tag alongX = utils.LineCreate({}, Dir::XAxis());
  const Tag alongY = utils.LineCreate({}, Dir::YAxis());
  const Tag slanted = utils.LineCreate({}, Dir(1, 1, 0));
  const struct {
    Tags edges;
    int expected;
  } cases[] = {{{alongX, alongY}, 1}, {{alongX, slanted}, 0}, {{spline, alongX}, 0},
               {{alongY, spline}, 0}, {{alongX}, 0},          {{alongX, alongY, alongX}, 0}};
  for (const auto& [edges, expected] : cases) {
    EXPECT_EQ(ChamferChainFinder::MeasureUnderEdgesAt90Degrees(edges), expected);
  }
}

TEST_F(ChamferThresholdTest, ANarrowLongCutHasASmallAspectRatio) {
  // 2 wide and 10 long.
  const Tag body = MakeChamferedBlock(40, 10, 20, std::sqrt(2.0));
  double ratio = 0;
  EXPECT_TRUE(TestUtilChamferChainFinder::TestMeasureChamferAspectRatio(
      FaceAt(body, {40 - std::sqrt(0.5), 5, 20 - std::sqrt(0.5)}), FaceAt(body, {20, 5, 20}),
      FaceAt(body, {40, 5, 9}), ratio));
  EXPECT_NEAR(ratio, 0.2, 1e-9);
}

TEST_F(ChamferThresholdTest, AFourSidedCutAlongItsWholeEdgeNeedsNoEdgeUseMeasured) {
  const Tag body = MakeChamferedBlock(40, 30, 20, 2);
  TestUtilChamferChainFinder chains(session);
  bool nothingToMeasure = false;
  double first = 0, second = 0, face = 0;
  EXPECT_TRUE(chains.TestThresholdChamferGetChamferFaceEdgeUse(
      FaceAt(body, {39, 15, 19}), FaceAt(body, {20, 15, 20}), FaceAt(body, {40, 15, 9}),
      nothingToMeasure, first, second, face));
  EXPECT_TRUE(nothingToMeasure);
}

TEST_F(ChamferThresholdTest, TheSizeOfABodyIsTheLargestSideOfItsBox) {
  ChamferChainFinderThresholdOptions options(*session);
  EXPECT_NEAR(options.GetBodySize(block), 10, 1e-9);
  EXPECT_NEAR(options.GetBodySize(block), 10, 1e-9);
}

TEST_F(ChamferThresholdTest, AnUnderMustRunOnForTheRatioTimesTheWidth) {
  // A cut 2 wide (setbacks 2 / sqrt 2) whose unders run on 10 along the top and 4 down the side.
  const double setback = std::sqrt(2.0);
  const Tag body = MakeProfiledBar(
      {{0, 0}, {10 + setback, 0}, {10 + setback, 4}, {10, 4 + setback}, {0, 4 + setback}}, 20);
  ChamferFinder chamfers(session);
  ChamferChainFinder chains(&chamfers);
  ChamferDataUnit record;
  ASSERT_TRUE(chamfers.EntityIsChamfer(
      session->GetVersion(), FaceAt(body, {10 + setback / 2, 10, 4 + setback / 2}),
      ChamferDataUnit::ChamferEntityType::kFace, ChamferTypeEdgeOffset, record, &result));
  EXPECT_TRUE(chains.ValidateChamferMinimumUnderLengths(&record, 3));  // 10 >= 6
  EXPECT_TRUE(chains.ValidateChamferMinimumUnderLengths(&record, 5));  // 10 >= 10
  EXPECT_FALSE(chains.ValidateChamferMinimumUnderLengths(&record, 5.5));
  EXPECT_FALSE(chains.ValidateChamferMinimumUnderLengths(&record, -1));
}

}  // namespace
}  // namespace ZELMOUNIT017
