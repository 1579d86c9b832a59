/*
 * Builds small bodies of known shape and asks the model data cache which faces or edges are
 * blends, and for their radii, unders, chains and dependents. Most tests share one rounded block,
 * whose geometry fixes the expected counts. The number of toolkit calls tells an answer from
 * memory apart from a new identification. Cache() makes the current cache at first use and returns
 * the same one until it is deleted, so a test that changes the body or a setting has to choose
 * between that cache and FreshCache().
 */
#include <numbers>

#include "cache/blend_data_unit.h"
#include "cache/blend_judge.h"
#include "cache/cache_test.h"
#include "cache/wireframe_changes.h"
#include "gyx/face_change.h"
#include "model/datums/coordinate_system.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "support/shaping.h"
#include "toolkit/blends.h"
#include "toolkit/feature_edits.h"

namespace ZELMOUNIT017 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::SizeIs;
using testing::UnorderedElementsAre;
using testing::UnorderedElementsAreArray;

// How far the middle of a blend of radius 1 lies from each of two square unders; and that of a
// corner sphere from each of three.
const double kEdgeInset = 1 - std::numbers::sqrt2 / 2;
// The sphere's centre is 1 from each of the three planes, and its middle point lies 1 / sqrt(3)
// from the centre along each axis, which leaves 1 - 0.577 = 0.423 to each plane. For a cylinder
// between two planes the same sum gives 1 - 0.707 = 0.293.
const double kCornerInset = 1 - std::numbers::inv_sqrt3;

// The block with all its edges blended at radius 1: 6 planes, 12 cylinders and 8 spheres.
class RoundedBlock : public CacheTest {
 protected:
  // The faces below are looked up on this body as the members are initialised, so it has to be
  // declared first. Their points hold only for a radius of 1; after that the tests go by tag.
  const Tag body = BlendAllEdges(MakeBlock(10, 6, 4), 1);
  const Tag lid = FaceAt(body, {5, 3, 4});
  const Tag end = FaceAt(body, {10, 3, 2});
  const Tag lidEnd = FaceAt(body, {10 - kEdgeInset, 3, 4 - kEdgeInset});
  const Tag lidFront = FaceAt(body, {5, kEdgeInset, 4 - kEdgeInset});
  const Tag endFront = FaceAt(body, {10 - kEdgeInset, kEdgeInset, 2});
  const Tag corner = FaceAt(body, {10 - kCornerInset, kCornerInset, 4 - kCornerInset});
  Tags found;
};

TEST_F(RoundedBlock, GivesBlendsWithTheirRadiiUndersAndChains) {
  // The 20 are the 12 cylinders and 8 spheres; the 6 planes are asked about too but are left out.
  EXPECT_TRUE(Cache().EntityIsBlend(BodyFaces(body), found));
  EXPECT_THAT(found, SizeIs(20));
  EXPECT_FALSE(Cache().EntityIsBlend(lid));

  double radius = 0;
  EXPECT_TRUE(Cache().EntityGetBlendRadius(corner, radius));
  EXPECT_NEAR(radius, 1, 1e-9);
  TagLists sides;
  EXPECT_TRUE(Cache().EntityGetBlendUnders(lidEnd, sides));
  EXPECT_THAT(sides, UnorderedElementsAre(Tags{lid}, Tags{end}));

  // The chain without its neighbours is the face alone, while the one with them runs through the
  // spheres to all 20 blends of the block.
  EXPECT_TRUE(Cache().EntityGetBlendExcChain(lidEnd, found));
  EXPECT_THAT(found, ElementsAre(lidEnd));
  EXPECT_TRUE(Cache().EntityGetBlendIncChain(lidEnd, found));
  EXPECT_THAT(found, SizeIs(20));
}

TEST_F(RoundedBlock, DependentsAreTheSameFromTheToolkitAndFromMemory) {
  // Each of the two has four cylinders and four spheres; they share one cylinder and its spheres.
  Tags fromToolkit;
  Cache().EntityGetDependentBlends({lid, end}, fromToolkit);
  // 8 for each of the two, less the 3 they share, so 8 + 8 - 3 = 13. A blend that rolls on both is
  // given once.
  EXPECT_THAT(fromToolkit, SizeIs(13));

  // The lid alone is asked about first, so that the first round below finds half of its answer
  // stored and has to fetch the other half for the end.
  FreshCache().EntityGetDependentBlends(lid, found);
  EXPECT_THAT(found, SizeIs(8));
  for (int round = 0; round < 2; ++round) {  // Partly from memory, then wholly.
    Cache().EntityGetDependentBlends({lid, end}, found);
    EXPECT_THAT(found, UnorderedElementsAreArray(fromToolkit));
  }
  // Only the first round counts as partly answered from memory; the second finds everything there.
  EXPECT_EQ(Cache().GetCacheSemiUsedCount(), 1);

  // What was learnt from the pair is kept for each face, so the end alone still gives its own 8
  // and not the 13 of both.
  Cache().EntityGetDependentBlends(end, found);
  EXPECT_THAT(found, SizeIs(8));
  // A blend that is itself among the faces asked about is not given as a dependent, though it does
  // roll on the lid.
  Cache().EntityGetDependentBlends({lid, lidEnd}, found);
  EXPECT_THAT(found, testing::Not(Contains(lidEnd)));
  EXPECT_TRUE(Cache().EntityIsBlendUnder(lid));
  EXPECT_FALSE(Cache().EntityIsBlendUnder(top));
}

TEST_F(RoundedBlock, WhatOneCallLearnsAnswersLaterQuestions) {
  Cache().EntityGetBlendIncChain(lidEnd, found);
  Cache().EntityIsBlend(lid);
  // The count is taken after both questions: the chain has taught the cache about all 20 blends,
  // and the second call has stored a no for the lid. Any later rise would mean that a fact was
  // fetched again.
  const int calls = Cache().GetGYXCalls();

  Tags unders;
  EXPECT_TRUE(Cache().EntityGetBlendUnders(endFront, unders));
  EXPECT_THAT(unders, Contains(end));
  EXPECT_TRUE(Cache().EntityGetBlendIncChain(lidFront, found));
  EXPECT_FALSE(Cache().EntityIsBlend(lid));
  EXPECT_EQ(Cache().GetGYXCalls(), calls);
  EXPECT_TRUE(Cache().ContainsBlend());

  // Records are not remembered.
  BlendChainDataUnit chains;
  // The lid is passed in as well but is no blend, so the records hold one face.
  Cache().FaceIdentifyBlends(Cache().GetDefaultIdentifyBlendsOptions(), {lid, lidEnd},
                             BlendIdentifyTypeWithin, &chains, nullptr, nullptr, &result);
  ASSERT_THAT(chains.GetAllBlendFaces(), ElementsAre(lidEnd));
  EXPECT_EQ(chains.GetFirstBlend()->GetBlendConvexityType(), BlendConvexityTypeConvex);
}

TEST_F(RoundedBlock, OtherOptionsNeitherReadNorWriteFacts) {
  EXPECT_TRUE(Cache().EntityIsBlendWithMutuallyDependent(lidEnd));
  // The edges of the block are convex, so a search for concave blends finds none, even at a face
  // that is a blend under the default options.
  GYXIdentifyBlendsOptions concave = Cache().GetDefaultIdentifyBlendsOptions();
  concave.convexity = GYX_convexity_concave_c;
  const auto countConcave = [&] {
    return Cache().FaceIdentifyBlends(concave, {lidEnd}, BlendIdentifyTypeWithin, nullptr, nullptr,
                                      nullptr, nullptr);
  };
  EXPECT_EQ(countConcave(), 0);
  // Still unknown after both searches above: a stored yes from the first or a stored no from the
  // second would have answered for the default options too.
  EXPECT_EQ(Cache().TestFaceGetIsBlendValue(lidEnd), BooleanDataType::kUnknown);
  EXPECT_TRUE(Cache().EntityIsBlend(lidEnd));
  // The other way round, the yes just stored must not answer the search with other options.
  EXPECT_EQ(countConcave(), 0);

  // The session's own setting can be such an option.
  session->SetIncludeMutuallyDependentBlends(true);
  // The setting is changed before this cache is made, so nothing learnt under the old one can
  // answer.
  EXPECT_TRUE(FreshCache().EntityGetBlendUnders(lidEnd, found));
  EXPECT_THAT(found, UnorderedElementsAre(lid, end));
}

// The volume of a 10 x 6 x 4 block with all edges blended at radius r.
double RoundedBlockVolume(double r) {
  // The sum is an inner box, six slabs of thickness r on its sides, twelve quarter cylinders that
  // make up one full cylinder of length a + b + c, and eight corners that make up one sphere. With
  // r = 1 the box is 8 x 4 x 2 and the volume 64 + 112 + 14 pi + 4 pi / 3, about 224.17. It holds
  // while r is at most 2, half the shortest side.
  const double a = 10 - 2 * r, b = 6 - 2 * r, c = 4 - 2 * r;
  return a * b * c + 2 * r * (a * b + b * c + c * a) + std::numbers::pi * r * r * (a + b + c) +
         4 * std::numbers::pi * r * r * r / 3;
}

TEST_F(RoundedBlock, IsRightAgainAfterAChangeAndAfterARollback) {
  // Through a cache of the session's own, then through a current one made afresh.
  const auto expectBlendsAt = [&](double radius) {
    // The volume shows first that the body itself has the radius expected, so that a wrong answer
    // below can be put down to the cache.
    EXPECT_NEAR(BodyVolume(body), RoundedBlockVolume(radius), 1e-6);
    // With no current cache left, the session has to answer the next question by itself; Cache()
    // then makes the current one.
    session->DeleteModelDataCache();
    double measured = 0;
    EXPECT_TRUE(session->EntityGetBlendRadius(corner, measured));
    EXPECT_NEAR(measured, radius, 1e-9);
    EXPECT_TRUE(Cache().EntityGetBlendIncChain(lidEnd, found));
    EXPECT_THAT(found, SizeIs(20));
    TagLists sides;
    EXPECT_TRUE(Cache().EntityGetBlendUnders(lidEnd, sides));
    EXPECT_THAT(sides, UnorderedElementsAre(Tags{lid}, Tags{end}));
    EXPECT_TRUE(IsValidBody(body));
  };
  session->BodyProcessInput(ZELMOBody(body));
  const Tag mark = session->CreateMark();
  expectBlendsAt(1);

  const GYX_FACE_change_s grow = {GYX_FACE_change_blend_s{.options = {.radius = 1.5}}};
  GYX_ENTITY_track_r_s tracking;
  // This fills the list with all 20 blends, since the radius has to grow on the whole chain
  // together.
  Cache().EntityIsBlend(BodyFaces(body), found);
  // Each face gets the index 0, that of the single change in the list.
  MustSucceed(
      GYX_FACE_change(found, std::vector(found.size(), 0), {&grow, 1}, 1e-6, {}, &tracking));
  expectBlendsAt(1.5);

  // The facts held at this point describe the blends at 1.5, so they are dropped before the model
  // goes back to 1.
  session->DeleteModelDataCache();
  session->RollToMark(mark);
  expectBlendsAt(1);
}

TEST_F(RoundedBlock, DeclaredNonBlendsAreLeftOutOfEveryAnswer) {
  // Two ways to say no in advance: the first declares a face for an operation, the second only
  // stores a fact. The end of the test shows the difference.
  Cache().UpdateForNewOperations({lidEnd}, 1);
  Cache().PrePopulateCacheWithFalse({lidFront}, true, false);
  EXPECT_FALSE(Cache().EntityIsBlend(lidEnd));
  // The no came from the declaration, without a search.
  EXPECT_EQ(Cache().GetGYXCalls(), 0);
  Cache().EntityGetDependentBlends(lid, found);
  // The lid has 8 dependents, and the two declared faces are taken out of them.
  EXPECT_THAT(found, SizeIs(6));

  // What an operation declares holds even for questions that pass the facts by.
  EXPECT_FALSE(Cache().EntityIsBlendWithMutuallyDependent(lidEnd));
  // A fact stored in advance is not read for these options, so the search runs and finds the
  // blend.
  EXPECT_TRUE(Cache().EntityIsBlendWithMutuallyDependent(lidFront));
}

TEST_F(RoundedBlock, FindsNothingWhenSwitchedOffOrAskedAboutAVertex) {
  // The list starts with a face in it, so that a refused question can be seen to leave it
  // untouched. One vertex is enough to refuse the whole question, blend included.
  found = {lid};
  EXPECT_FALSE(Cache().EntityIsBlend({lidEnd, BodyVertices(body).front()}, found));
  EXPECT_THAT(found, ElementsAre(lid));
  Cache().Disable();
  EXPECT_FALSE(Cache().EntityIsBlend(lidEnd));
  // The cache made next is a new one and not the one disabled above, so the no comes from this
  // option.
  session->GetGeometricFindOptions()->SetFindGeometricBlends(false);
  EXPECT_FALSE(FreshCache().EntityIsBlend(lidEnd));
}

TEST_F(RoundedBlock, AFailedIdentificationIsReportedAndStoresNothing) {
  GYXIdentifyBlendsOptions bad = Cache().GetDefaultIdentifyBlendsOptions();
  // A negative tolerance makes the identification fail.
  bad.tolerance = -1;
  EXPECT_EQ(Cache().FaceIdentifyBlends(bad, {lidEnd}, BlendIdentifyTypeWithin, nullptr, nullptr,
                                       nullptr, &result),
            0);
  // The exchange also puts the result back to ok; otherwise the next check would pass on this old
  // failure.
  EXPECT_EQ(std::exchange(result, ResultTypeOk), ResultTypeFailure);
  EXPECT_FALSE(Cache().GetBlendDataObject(lid)->GetDependentBlends(bad, found, &result));
  EXPECT_EQ(result, ResultTypeFailure);

  // Had a failure been stored as a no, these would now be false.
  EXPECT_TRUE(Cache().EntityIsBlend(lidEnd));
  EXPECT_TRUE(Cache().EntityGetDependentBlends(lid, found));
}

// Whether a group lies in a longer chain is asked once, and then known for the whole chain too.
TEST_F(RoundedBlock, AChainOfMoreThanOneBlendIsFoundOnceForAllItsBlends) {
  EXPECT_TRUE(Cache().CoiEntitiesAreInBlendIncChainWithoutMutuallyDependent({lidEnd}));
  const int calls = Cache().GetGYXCalls();
  EXPECT_TRUE(Cache().CoiEntitiesAreInBlendIncChainWithoutMutuallyDependent({lidEnd}));
  // Neither face of this group was asked about, but both lie in the chain found for the first one.
  EXPECT_TRUE(Cache().CoiEntitiesAreInBlendIncChainWithoutMutuallyDependent({corner, endFront}));
  EXPECT_EQ(Cache().GetGYXCalls(), calls);

  EXPECT_FALSE(Cache().CoiEntitiesAreInBlendIncChainWithoutMutuallyDependent({lid}));
  EXPECT_FALSE(Cache().CoiEntitiesAreInBlendIncChainWithoutMutuallyDependent({lid}));
  // A no is remembered as well: two questions about the lid cost one call.
  EXPECT_EQ(Cache().GetGYXCalls(), calls + 1);
  EXPECT_FALSE(Cache().CoiEntitiesAreInBlendIncChainWithoutMutuallyDependent({}));
}

TEST_F(RoundedBlock, AQuestionAboutOneFaceIsAnsweredForAllThatAreTiedToIt) {
  ASSERT_TRUE(Relation::CreateBinary(session, RelationTypeRigid, Ref(lid), Ref(lidEnd)));
  Cache().SetAllowAdditionalExpansion(true);
  // The lid is still no blend, and the face tied to it is not added to the answer, but the cache
  // has learnt about that face on the way.
  EXPECT_FALSE(Cache().EntityIsBlend({lid}, found));
  EXPECT_EQ(Cache().TestFaceGetIsBlendValue(lidEnd), BooleanDataType::kTrue);

  Tags alone;
  // This cache has no expansion, so its answer is the one that the expanded question has to match.
  FreshCache().EntityGetDependentBlends(lidEnd, alone);
  FreshCache().SetAllowAdditionalExpansion(true);
  Cache().EntityGetDependentBlends(lidEnd, found);
  EXPECT_THAT(found, UnorderedElementsAreArray(alone));
  const int calls = Cache().GetGYXCalls();
  // The lid was covered when its partner was asked about, so its 8 dependents come without another
  // call.
  Cache().EntityGetDependentBlends(lid, found);
  EXPECT_THAT(found, SizeIs(8));
  EXPECT_EQ(Cache().GetGYXCalls(), calls);
}

TEST_F(RoundedBlock, FeaturesKeepTheirBlendsToThemselves) {
  // Only the end goes into the feature. lidEnd then has one under inside it and one outside, and
  // stops being a blend; lidFront does not touch the end and stays one.
  FeatureMultipleBodyParameters parameters = SingleBodyParameters(version, body);
  ToolkitTopolMakeFeat(parameters, {end}, {1}, 1, 1, {.type = GYX_feat_complex_c});
  EXPECT_FALSE(Cache().EntityIsBlend(lidEnd));
  EXPECT_TRUE(Cache().EntityIsBlend(lidFront));

  Tags members = {lidFront};
  utils.FaceGetAdjacentFaces(lidFront, members);
  ToolkitTopolMakeFeat(parameters, members, std::vector(members.size(), 1), 1, 2,
                       {.type = GYX_feat_rigid_c});
  // The current cache already holds a yes for this face from before the feature, so a new one is
  // needed.
  EXPECT_FALSE(FreshCache().EntityIsBlend(lidFront));
}

TEST_F(RoundedBlock, ABodyThatMovesAsOnePieceHasNoBlends) {
  ASSERT_TRUE(CoordinateSystem::Create(session, body));
  // Without the coordinate system the first would be a blend and the lid would have 8 dependents.
  EXPECT_FALSE(Cache().EntityIsBlend(lidEnd));
  EXPECT_FALSE(Cache().EntityGetDependentBlends(lid, found));
}

TEST_F(RoundedBlock, ALabelOutweighsAFeatureAndMakesNeighboursDependent) {
  GYX_blend_data_s label = {.unders = {{lid}, {end}},
                            .parameter_type = GYX_parameter_face_offset_c,
                            .parameters = {1, 1}};
  ToolkitFaceSetBlend(version, lidEnd, label, result);
  ASSERT_EQ(result, ResultTypeOk);
  FeatureMultipleBodyParameters parameters = SingleBodyParameters(version, body);
  // The same feature without a label takes lidEnd's blend away, so the yes below is owed to the
  // label.
  ToolkitTopolMakeFeat(parameters, {end}, {1}, 1, 1, {.type = GYX_feat_complex_c});

  EXPECT_TRUE(Cache().EntityIsBlend(lidEnd));
  EXPECT_TRUE(Cache().EntityIsBlendLabelledOnly(lidEnd));
  EXPECT_FALSE(Cache().EntityIsBlendLabelledOnly(lidFront));
  EXPECT_TRUE(Cache().EntityIsBlendUnderLabelledOnly(lid));

  // It does not roll on the front, but it ends at a sphere that does.
  const Tag front = FaceAt(body, {5, 0, 2});
  Cache().EntityGetDependentBlends(front, found);
  // Counted rather than only looked for, so that a face reached by two ways is not given twice.
  EXPECT_EQ(std::ranges::count(found, lidEnd), 1);
  EXPECT_FALSE(Cache().EntityIsBlendUnderLabelledOnly(front));
}

using BlendFacts = CacheTest;

TEST_F(BlendFacts, AnArcBetweenTwoLinesOfAWireIsABlend) {
  // The circle's angles start from this direction: the arc runs from (2, 0, 0) to (0, 2, 0) and
  // meets each line where it ends, in the line's own direction.
  const Dir x = Dir::XAxis();
  Tags bodies, edges;
  ASSERT_TRUE(CreateWireBodiesFromEdges(
      session,
      {utils.LineCreate({2, -5, 0}, {0, 1, 0}), utils.CircleCreate({0, 0, 0}, {0, 0, 1}, 2, &x),
       utils.LineCreate({0, 2, 0}, -x)},
      {{0, 5}, {0, std::numbers::pi / 2}, {0, 5}}, nullptr, bodies, edges, result));

  Tags found;
  EXPECT_TRUE(Cache().EntityGetBlendUnders(edges[1], found));
  EXPECT_THAT(found, UnorderedElementsAre(edges[0], edges[2]));
  EXPECT_TRUE(Cache().EntityGetDependentBlends(edges[0], found));
  EXPECT_THAT(found, ElementsAre(edges[1]));
  EXPECT_FALSE(Cache().EntityIsBlend(edges[0]));
}

TEST_F(BlendFacts, AFaceIsNoBlendOnAnUnderWhoseSectionLiesWithinItsOwn) {
  // The point lies on the curved side, so the face found is not one of the flat ends.
  const auto cylinder = [&](double radius, double x) {
    return FaceAt(MakeCylinder(radius, 2, {x, 0, 0}), {x + radius, 0, 1});
  };
  const auto torus = [&](double major, double minor) {
    return BodyFaces(MakeTorus(major, minor)).front();
  };
  const auto passes = [&](Tag face, Tag under) {
    return PassesSameClassUnderCheck({face, {.unders = {{top}, {under}}, .parameters = {3, 3}}});
  };
  // Radii 3 and 1 with axes 2 apart, and 3 - 1 = 2, so the small section touches the large one
  // from inside. At 4 apart, 3 + 1 = 4, they touch from outside.
  EXPECT_FALSE(passes(cylinder(3, 0), cylinder(1, 2)));  // Touches from within.
  EXPECT_TRUE(passes(cylinder(3, 0), cylinder(1, 4)));   // From without.
  // Here 5 - 3 = 2, so it is the face that lies within its under, which is allowed.
  EXPECT_TRUE(passes(cylinder(3, 0), cylinder(5, 2)));
  // The same for the tubes: their centres are 12 - 10 = 2 apart, then 14 - 10 = 4.
  EXPECT_FALSE(passes(torus(10, 3), torus(12, 1)));
  EXPECT_TRUE(passes(torus(10, 3), torus(14, 1)));
}

}  // namespace
}  // namespace ZELMOUNIT017
