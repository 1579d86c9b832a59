/*
 * Checks what the model data cache says about chamfers: which faces they are, their unders, chains
 * and dependents, and what it remembers. One fixture puts labels on its chamfers by hand and the
 * other has them found by shape, so the two sources of facts are tested apart. Counters of toolkit
 * calls and of geometric searches show whether an answer came from memory. Options that differ
 * from the session's own must neither use nor change the stored facts, and a roll back must bring
 * the earlier answers back.
 */
#include "cache/cache_test.h"
#include "cache/chamfer_data_unit.h"
#include "configure/framework/configure_options.h"
#include "gyx/face_change.h"
#include "options/geometric_find_options.h"
#include "support/shaping.h"
#include "toolkit/blends.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using testing::UnorderedElementsAreArray;

// A slot-shaped bar whose top is chamfered all round, in a chain of four labelled faces.
class ChamferFacts : public CacheTest {
 protected:
  // The walls and the chamfers are collected in the same order round the bar, so that walls[i] is
  // the under of chamfers[i] beside the lid. The points below lie on the walls, and the next ones
  // halfway down the chamfers.
  ChamferFacts() {
    for (const SLB_vector_s& point : {SLB_vector_s{5, -3, 1}, {13, 0, 1}, {5, 3, 1}, {-3, 0, 1}}) {
      walls.push_back(FaceAt(body, point));
    }
    for (const SLB_vector_s& point :
         {SLB_vector_s{5, -2.5, 3.5}, {12.5, 0, 3.5}, {5, 2.5, 3.5}, {-2.5, 0, 3.5}}) {
      ChamferDataUnit chamfer;
      chamfer.SetChamferEntity(FaceAt(body, point));
      // The number of chamfers collected so far is the index of this one, so the push has to stay
      // after this line.
      chamfer.SetUnderPair(lid, walls[chamfers.size()]);
      chamfer.SetOrientation(ChamferOrientationTypeBehind);
      chamfer.SetChamferType(ChamferTypeEdgeOffset);
      chamfer.SetParamPair(1, 1);
      chamfer.CreateTemporaryChamferLabelData(session);
      // The labels are applied from the data that the line before creates.
      chamfer.GetTemporaryChamferLabelData()->ApplyLabels(result);
      chamfers.push_back(chamfer.GetChamferEntity());
      // The record of the first chamfer is kept whole, to compare with what the cache returns.
      first = chamfers.size() == 1 ? chamfer : first;
    }
    // An ASSERT cannot be used in a constructor, so a failure to label is noted here and the test
    // still runs.
    EXPECT_EQ(result, ResultTypeOk);
  }

  // Uses the fixture's options as they stand and overwrites its lists, so a test sets the options
  // first and reads the lists before the next call.
  int Identify(const Tags& entities, ChamferIdentifyType type) {
    return Cache().EntityIdentifyChamfers(entities, type, options, &found, &chains, &result);
  }

  static constexpr double kHalfTurn = std::numbers::pi;
  // Only one edge is named, but the straight sides run smoothly into the half-round ends, and the
  // chamfer follows the whole top outline as four faces.
  const Tag body = ChamferEdgesAt(
      MakePrism({{0, -3}, {10, -3, kHalfTurn}, {10, 3}, {0, 3, kHalfTurn}}, 4), {{5, -3, 4}}, 1);
  const Tag lid = FaceAt(body, {5, 0, 4});
  Tags walls, chamfers;
  ChamferDataUnit first;

  EntityIdentifyChamfersOptions options = session->GetDefaultEntityIdentifyChamfersOptions();
  Tags found;
  ChamferDataUnit::Chains chains;
};

TEST_F(ChamferFacts, GivesLabelledChamfersWithTheirRecords) {
  EXPECT_EQ(Identify(BodyFaces(body), ChamferIdentifyTypeWithin), 4);
  EXPECT_THAT(found, UnorderedElementsAreArray(chamfers));
  // Four chains of one chamfer each, since chains are not kept together by default.
  EXPECT_THAT(chains, testing::AllOf(SizeIs(4), testing::Contains(ElementsAre(first))));

  EXPECT_EQ(Cache().EntityGetChamferUnders(chamfers[1], options, &found, &result), 2);
  // The order is that of the pair in the label, lid first.
  EXPECT_THAT(found, ElementsAre(lid, walls[1]));
  EXPECT_EQ(Cache().EntityGetChamferUnders(lid, options, &found, &result), 0);
  // The list held two faces before this call, so a no also empties it.
  EXPECT_THAT(found, IsEmpty());
  EXPECT_FALSE(Cache().EntityIsBlend(chamfers[1]));
}

TEST_F(ChamferFacts, FollowsChainsAndDependents) {
  // All four chamfers lie on the lid, but the one asked about is left out, which gives 3.
  EXPECT_EQ(Identify({lid, chamfers[0]}, ChamferIdentifyTypeDependent), 3);
  EXPECT_THAT(chains, SizeIs(3));
  EXPECT_EQ(Identify({walls[1]}, ChamferIdentifyTypeDependent), 1);
  EXPECT_EQ(Identify({chamfers[0]}, ChamferIdentifyTypeInclusiveChain), 4);
  options.keepChains = true;
  Identify({chamfers[0]}, ChamferIdentifyTypeInclusiveChain);
  // Now the same four come as one chain of four instead of four chains of one.
  EXPECT_THAT(chains, ElementsAre(SizeIs(4)));
}

TEST_F(ChamferFacts, RemembersYesAndNoButOnlyForItsOwnOptions) {
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(Cache().EntityIsChamfer(chamfers[0], options, &result));
    EXPECT_FALSE(Cache().EntityIsChamfer(lid, options, &result));
    EXPECT_FALSE(Cache().EntityIsChamferUnder(top, options, &result));
  }
  // Six questions cost three calls, because the second round is answered from memory, the two noes
  // included.
  EXPECT_EQ(Cache().GetGYXCalls(), 3);
  EXPECT_TRUE(Cache().ContainsChamfer());

  EXPECT_EQ(Cache().PrePopulateCacheWithKnownNonChamfers({chamfers[0], chamfers[1], body}), 2);
  // A yes already stored outlasts the declaration, while chamfers[1], not asked about before,
  // takes the declared no.
  EXPECT_TRUE(Cache().EntityIsChamfer(chamfers[0], options, &result));
  EXPECT_FALSE(Cache().EntityIsChamfer(chamfers[1], options, &result));
  // With another tolerance the stored facts do not apply, and the label is read again.
  options.tolerance = 1e-6;
  EXPECT_TRUE(Cache().EntityIsChamfer(chamfers[1], options, &result));
}

TEST_F(ChamferFacts, AFailureOfTheToolkitIsNotHiddenByTheGeometricSearch) {
  options.tolerance = -1;
  EXPECT_FALSE(Cache().GetChamferDataObject(lid)->HasDependentChamfers(options, &result));
  // Sets the result back to ok, so that the failure expected below has to be a new one.
  EXPECT_EQ(std::exchange(result, ResultTypeOk), ResultTypeFailure);
  // A failed search must not count as a known lack of dependents.
  EXPECT_FALSE(Cache().GetChamferDataObject(lid)->HasDependentChamfersDataPopulated());

  // The geometric search could still run and report ok, but the toolkit's failure has to be what
  // the caller sees.
  options.findGeometricChamfers = true;
  EXPECT_EQ(Identify({lid}, ChamferIdentifyTypeDependent), 0);
  EXPECT_EQ(result, ResultTypeFailure);
}

// The cache keeps facts for the interaction's own settings, one chamfer to a chain; what the test
// entry points report is read from those settings when the cache is made.
TEST_F(ChamferFacts, TellsWhichChamferFactsItIsSetUpToKeep) {
  // A cache without a session has no settings to read and keeps none of these facts.
  const ModelDataCache alone(nullptr);
  EXPECT_FALSE(alone.TestModelDataCacheIsSetupForCachingGeometricEdgeChamferData());
  EXPECT_FALSE(alone.TestModelDataCacheIsSetupForCachingGYXChamferData());
  EXPECT_FALSE(alone.TestModelDataCacheIsSetupForChamferChaining());

  // The two settings are opposite in each round, so an answer that read the wrong one would show.
  for (const bool geometric : {true, false}) {
    SCOPED_TRACE(geometric);
    session->GetGeometricFindOptions()->SetFindGeometricChamfers(geometric);
    session->GetConfigureOptions()->SetIdentifyLabelledChamfers(!geometric);
    const ModelDataCache& cache = FreshCache();
    EXPECT_EQ(cache.TestModelDataCacheIsSetupForCachingGeometricEdgeChamferData(), geometric);
    EXPECT_EQ(cache.TestModelDataCacheIsSetupForCachingGeometricFaceChamferData(), geometric);
    EXPECT_EQ(cache.TestModelDataCacheIsSetupForCachingGYXChamferData(), !geometric);
    EXPECT_FALSE(cache.TestModelDataCacheIsSetupForChamferChaining());
  }
}

TEST_F(ChamferFacts, IsRightAgainAfterARollback) {
  session->BodyProcessInput(ZELMOBody(body));
  const Tag mark = session->CreateMark();
  ToolkitFaceUnsetChamfers(version, chamfers);
  // The no given here must not outlast the roll back, which restores the labels.
  EXPECT_FALSE(session->EntityIsChamfer(chamfers[0]));
  session->RollToMark(mark);
  EXPECT_TRUE(session->EntityIsChamfer(chamfers[0]));
}

// A block whose four top edges are chamfered by 1 with equal legs, so that its top layer is a
// frustum: a length by 6 by 4 block loses (length + 6) - 4 / 3.
double ChamferedTopVolume(double length) { return length * 6 * 4 - (length + 6) + 4.0 / 3; }

// The cut takes half a square along the outline of 2 x (length + 6), that is length + 6, but at
// each of the four corners two cuts share a volume of 1 / 3, which is added back. A length of 10
// gives 240 - 16 + 4 / 3 = 225.33, and 12 gives 271.33.
class ChamferedTop : public CacheTest {
 protected:
  ChamferedTop() { session->GetGeometricFindOptions()->SetFindGeometricChamfers(true); }

  // Through a current cache made afresh, with the options whose answers it keeps.
  void ExpectChamfers(double length) {
    EXPECT_NEAR(BodyVolume(body), ChamferedTopVolume(length), 1e-6);
    EXPECT_TRUE(IsValidBody(body));
    ModelDataCache& cache = FreshCache();
    const EntityIdentifyChamfersOptions options =
        session->GetDefaultEntityIdentifyChamfersOptions();
    // With options that the cache does not keep facts for, the count of searches below would prove
    // nothing, so the check stops here.
    ASSERT_TRUE(cache.CanUseChamferDataCache(options));
    Tags found;
    EXPECT_EQ(cache.EntityIdentifyChamfers(BodyFaces(body), ChamferIdentifyTypeWithin, options,
                                           &found, nullptr, &result),
              4);
    EXPECT_THAT(found, testing::Contains(endChamfer));
    TagLists sides;
    EXPECT_EQ(cache.EntityGetChamferUnders(endChamfer, options, &sides, &result), 2);
    EXPECT_THAT(sides, testing::UnorderedElementsAre(Tags{lid}, Tags{end}));
    EXPECT_TRUE(cache.EntityIsChamferUnder(lid, options, &result));
    // Taken after the searches above, so the yes and the no that follow must both come from what
    // those stored.
    const int calls = cache.GetCallFeatureFindGeometricChamfersCount();
    EXPECT_TRUE(cache.EntityIsChamfer(endChamfer, options, &result));
    EXPECT_FALSE(cache.EntityIsChamfer(lid, options, &result));
    EXPECT_EQ(cache.GetCallFeatureFindGeometricChamfersCount(), calls);
    EXPECT_EQ(result, ResultTypeOk);
  }

  const Tag body =
      ChamferEdgesAt(MakeBlock(10, 6, 4), {{5, 0, 4}, {10, 3, 4}, {5, 6, 4}, {0, 3, 4}}, 1);
  const Tag lid = FaceAt(body, {5, 3, 4});
  const Tag end = FaceAt(body, {10, 3, 2});
  const Tag endChamfer = FaceAt(body, {9.5, 3, 3.5});
};

TEST_F(ChamferedTop, GivesItsChamfersAgainAfterAChangeAndAfterARollback) {
  session->BodyProcessInput(ZELMOBody(body));
  const Tag mark = session->CreateMark();
  ExpectChamfers(10);

  // The end and its chamfer move out together, and the chamfers along the sides grow.
  const GYX_FACE_change_s move = {
      GYX_FACE_change_transf_s{.data = {utils.TransfCreateTranslation({2, 0, 0})}}};
  // Both faces move by 2, which takes the end from x = 10 to x = 12 and keeps the chamfer between
  // them and the lid at its size.
  const Tags moved = {end, endChamfer};
  GYX_ENTITY_track_r_s tracking;
  MustSucceed(
      GYX_FACE_change(moved, std::vector(moved.size(), 0), {&move, 1}, 1e-6, {}, &tracking));
  ExpectChamfers(12);

  // The stored facts belong to the longer block, so they go before the body returns to 10.
  session->DeleteModelDataCache();
  session->RollToMark(mark);
  ExpectChamfers(10);
}

}  // namespace
}  // namespace ZELMOUNIT017
