/*
 * Builds small solids whose face positions follow from their dimensions and checks how a
 * ChamferFinder reads those faces. Faces are picked by a point on them, then tested singly through
 * Recognise, which fills a ChamferDataUnit with unders, setbacks and orientations, or in lists
 * through IdentifyChamfers, whose groups are read back with GetIdentifiedChamfers. Both routes
 * report their status in the fixture's shared result. Other tests call single steps directly:
 * measuring offsets, choosing corner neighbours, judging under pairs and validating a stored
 * record. The finder caches answers by face and chamfer type, so calls within one test can build
 * on earlier ones.
 */
#include "features/chamfer_finder.h"

#include <gmock/gmock.h>

#include <cmath>
#include <map>
#include <numbers>

#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using Tags = std::vector<Tag>;
using TagLists = std::vector<Tags>;

// GoogleTest constructs a new fixture object for each test, so the finder's cache and identified
// groups do not carry over from one test to the next.
class ChamferFinderTest : public SessionTest {
 protected:
  // Whether the face is a chamfer, for the edge-offset type.
  bool Recognise(Tag face, ChamferDataUnit& record, ChamferType type = ChamferTypeEdgeOffset) {
    // The entity type is fixed to a face here, whatever the tag really is; the bad-input test
    // relies on that to pass an edge under the wrong type.
    return finder.EntityIsChamfer(version, face, ChamferDataUnit::ChamferEntityType::kFace, type,
                                  record, &result);
  }

  const Version version = session->GetVersion();
  ChamferFinder finder{session};
};

// A box 40 by 30 by 20 whose top edge at x = 40 is cut 2 by 2.
class ChamferedBlockTest : public ChamferFinderTest {
 protected:
  // Members are initialised in declaration order, so body has to stay above the faces looked up on
  // it. In x and z the cut runs from (38, 20) to (40, 18), so (39, 19) is its middle.
  const Tag body = MakeChamferedBlock(40, 30, 20, 2);
  const Tag chamfer = FaceAt(body, {39, 15, 19});
  const Tag blockTop = FaceAt(body, {20, 15, 20});
  const Tag blockSide = FaceAt(body, {40, 15, 9});
};

// The top is 38 by 30, an area of 1140, and the side 18 by 30, an area of 540, so the top leads
// the unders. The setbacks are measured from the cut-away edge at x = 40, z = 20: 2 back to x = 38
// and 2 down to z = 18.
TEST_F(ChamferedBlockTest, RecognisesAFortyFiveDegreeChamferWithItsUndersAndSetbacks) {
  ChamferDataUnit record;
  ASSERT_TRUE(Recognise(chamfer, record));
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_EQ(record.GetChamferEntity(), chamfer);
  EXPECT_EQ(record.GetChamferType(), ChamferTypeEdgeOffset);
  // The larger under comes first.
  EXPECT_EQ(record.GetUnders(), (TagLists{{blockTop}, {blockSide}}));
  EXPECT_THAT(record.GetParams(), ElementsAre(DoubleNear(2, 1e-9), DoubleNear(2, 1e-9)));
  EXPECT_THAT(record.GetOrientations(),
              ElementsAre(ChamferOrientationTypeBehind, ChamferOrientationTypeBehind));
}

// With unders at a right angle the two ways of measuring agree, so this pair cannot tell them
// apart; the leaning side in the cache test further down does.
TEST_F(ChamferedBlockTest, FaceOffsetsEqualEdgeOffsetsBetweenPerpendicularUnders) {
  ChamferDataUnit record;
  ASSERT_TRUE(Recognise(chamfer, record, ChamferTypeFaceOffset));
  EXPECT_THAT(record.GetParams(), ElementsAre(DoubleNear(2, 1e-9), DoubleNear(2, 1e-9)));
}

TEST_F(ChamferedBlockTest, OnlyOffsetTypesAreMeasuredAndAFailureKeepsTheFormerParameters) {
  const struct {
    ChamferType type;
    bool measured;
  } cases[] = {{ChamferTypeEdgeOffset, true},
               {ChamferTypeFaceOffset, true},
               {ChamferTypeEdgeAngle, false},
               {ChamferTypeVertex, false}};
  for (const auto& c : cases) {
    ChamferDataUnit record;
    record.SetChamferEntity(chamfer);
    record.SetChamferType(c.type);
    // The unders are given by hand because ChamferGetOffsets measures from the record and does not
    // look for them. Their order is the reverse of the recognised one, which the equal setbacks of
    // 2 and 2 hide.
    record.SetUnderPair(blockSide, blockTop);
    // 7 and 9 are markers that differ from the true setbacks: a measured type must replace them
    // with 2 and 2, and an unmeasured one must leave them alone.
    record.SetParams({7, 9});
    EXPECT_EQ(finder.ChamferGetOffsets(record), c.measured) << c.type;
    if (c.measured) {
      EXPECT_THAT(record.GetParams(), ElementsAre(DoubleNear(2, 1e-9), DoubleNear(2, 1e-9)));
    } else {
      EXPECT_THAT(record.GetParams(), ElementsAre(7, 9)) << c.type;
    }
  }
  // A record whose unders do not both meet the face by an edge, and which is no cone, fails.
  ChamferDataUnit record;
  record.SetChamferEntity(chamfer);
  record.SetChamferType(ChamferTypeEdgeOffset);
  // The wall at x = 0 lies 38 away from the chamfer and shares no edge with it, so there is
  // nothing to measure on that side although the type is a measured one.
  record.SetUnderPair(blockTop, FaceAt(body, {0, 15, 10}));
  EXPECT_FALSE(finder.ChamferGetOffsets(record));
}

TEST_F(ChamferFinderTest, NeighboursOfEqualDistanceFormAGroupUnlessTheyRunOnFromOneAnother) {
  using Distances = std::map<Tag, double>;
  using Unders = std::map<Tag, Tags>;
  // Each row gives a distance and a list of unders per chamfer, keyed by plain numbers instead of
  // real faces, since the selection works from the maps alone. In the second row four chamfers
  // share distance 2, so dropping 1 still leaves the three that make a group.
  const struct {
    Distances distances;
    Unders unders;
    Tags group;
  } cases[] = {
      // Three equal chamfers meeting at a corner.
      {{{1, 2}, {2, 2}, {3, 2}}, {{1, {10, 11}}, {2, {12, 13}}, {3, {14, 15}}}, {1, 2, 3}},
      // 1 and 2 are consecutive chamfers of one run: the scan from 1 ends at 2, and 2 starts the
      // group.
      {{{1, 2}, {2, 2}, {3, 2}, {4, 2}},
       {{1, {2, 10}}, {2, {1, 11}}, {3, {16, 17}}, {4, {18, 19}}},
       {2, 3, 4}},
      // 1 lies on 2 but 2 is not among 1's two unders: 2 joins.
      {{{1, 2}, {2, 2}, {3, 2}}, {{1, {2, 10, 11}}, {2, {1, 12}}, {3, {14, 15}}}, {1, 2, 3}},
      // One distance differs: no group of three.
      {{{1, 2}, {2, 2}, {3, 3}}, {{1, {10, 11}}, {2, {12, 13}}, {3, {14, 15}}}, {}},
  };
  for (const auto& c : cases) {
    // The output starts with a tag that is in no row, so the check also proves that old content is
    // replaced, even when the answer is an empty group.
    Tags group{99};
    finder.VertexChamferSelectNeighbours(c.distances, c.unders, group);
    EXPECT_EQ(group, c.group);
  }
}

// The top runs from x = 0 to x = 38 between the wall x = 0 and the chamfer plane x + z = 58. Those
// two planes meet at x = 0, z = 58. From there it is 38 straight down to the top's edge at z = 20,
// and 38 times the root of 2 along the chamfer plane to its edge at x = 38.
TEST_F(ChamferedBlockTest, ReadsTheTopAsAChamferOfUnequalSetbacksOnTheChamfer) {
  // The rival reading of the same faces, which chaining later drops.
  ChamferDataUnit record;
  ASSERT_TRUE(Recognise(blockTop, record));
  EXPECT_THAT(record.GetParams(),
              UnorderedElementsAre(DoubleNear(38, 1e-7), DoubleNear(38 * std::sqrt(2.0), 1e-7)));
}

// A plate 2 thick whose end is cut 1 by 1 at the top layer, the cut one of the plate's border
// faces: a chamfer only where sheet metal is searched too.
TEST_F(ChamferFinderTest, AThicknessFaceOfAPlateIsAChamferOnlyOnSheetMetal) {
  // The profile is given in x and z and drawn out 20 along y. The cut goes from (40, 1) to (39,
  // 2), which leaves an end face 1 high below it.
  const Tag body = MakeProfiledBar({{0, 0}, {40, 0}, {40, 1}, {39, 2}, {0, 2}}, 20);
  const Tag cut = FaceAt(body, {39.5, 10, 1.5});
  const std::vector<Tag> bottom = {FaceAt(body, {20, 10, 0})}, top = {FaceAt(body, {20, 10, 2})};
  // The two sides have to be tied as offsets 2 apart before the plate is made from them.
  ASSERT_EQ(ToolkitBodyMakeOffset(version, body, {{bottom, top, 2}}, {}), GYX_ERROR_none_c);
  const Tag plate = ToolkitFaceMakePlate(version, bottom, top, 1, {});
  ASSERT_NE(plate, kNullTag);
  ToolkitPlateAddBorderFaces(version, plate, {cut, FaceAt(body, {40, 10, 0.5})});
  // Confirms that the cut really counts as a thickness face; otherwise the 0 expected below would
  // say nothing about the sheet metal switch.
  ASSERT_TRUE(session->FaceIsThicknessFace(cut));
  EXPECT_EQ(finder.IdentifyChamfers(*session, {cut}, ChamferTypeEdgeOffset,
                                    ChamferIdentifyTypeWithin, {}, /*findOnSheetMetal=*/false,
                                    result),
            0);
  EXPECT_EQ(finder.IdentifyChamfers(*session, {cut}, ChamferTypeEdgeOffset,
                                    ChamferIdentifyTypeWithin, {}, /*findOnSheetMetal=*/true,
                                    result),
            1);
  EXPECT_EQ(result, ResultTypeOk);
}

// A face that is no chamfer is a normal answer: the call returns false and result stays ok, unlike
// the bad input in the next test.
TEST_F(ChamferedBlockTest, TheEndsOfTheBlockAreNoChamfers) {
  ChamferDataUnit record;
  EXPECT_FALSE(Recognise(FaceAt(body, {20, 0, 10}), record));
  EXPECT_FALSE(Recognise(FaceAt(body, {20, 15, 0}), record));
  EXPECT_EQ(result, ResultTypeOk);
}

TEST_F(ChamferedBlockTest, AnEdgeGivenAsAFaceIsBadInput) {
  ChamferDataUnit record;
  EXPECT_FALSE(Recognise(EdgeAt(body, {20, 0, 0}), record));
  EXPECT_EQ(result, ResultTypeBadInput);
}

// Of the four entries, the repeated chamfer counts once and the end not at all. The side is still
// reported as a group of its own, after the chamfer, as in the input order.
TEST_F(ChamferedBlockTest, IdentifiesEachFaceOnceAndNeverASkippedOne) {
  // The side reads as a chamfer on the chamfer too; chaining drops that reading.
  const Tag end = FaceAt(body, {20, 0, 10});
  const int count =
      finder.IdentifyChamfers(*session, {chamfer, chamfer, end, blockSide}, ChamferTypeEdgeOffset,
                              ChamferIdentifyTypeWithin, {}, false, result);
  EXPECT_EQ(count, 2);
  // The size is asserted, not just expected, because the lines below index into the groups.
  ASSERT_EQ(finder.GetIdentifiedChamfers().size(), 2u);
  EXPECT_EQ(finder.GetIdentifiedChamfers()[0][0]->GetChamferEntity(), chamfer);
  EXPECT_EQ(finder.GetIdentifiedChamfers()[1][0]->GetChamferEntity(), blockSide);

  // The same face is now in the skip list too, and skipping wins. The empty list afterwards shows
  // that a new call discards the groups of the former one.
  EXPECT_EQ(finder.IdentifyChamfers(*session, {chamfer}, ChamferTypeEdgeOffset,
                                    ChamferIdentifyTypeWithin, {chamfer}, false, result),
            0);
  EXPECT_THAT(finder.GetIdentifiedChamfers(), IsEmpty());
  EXPECT_EQ(result, ResultTypeOk);
}

// Only identification within the entities or of the chamfers on them is done here: any other kind
// is not supported.
TEST_F(ChamferedBlockTest, AnotherKindOfIdentificationIsNotSupported) {
  EXPECT_EQ(finder.IdentifyChamfers(*session, {chamfer}, ChamferTypeEdgeOffset,
                                    ChamferIdentifyTypeInclusiveChain, {}, false, result),
            0);
  EXPECT_EQ(result, ResultTypeNotSupported);
  EXPECT_THAT(finder.GetIdentifiedChamfers(), IsEmpty());
}

// A face mixed with an edge gives up the whole list, even though the chamfer in it would be found
// alone. The count is 0 and result stays ok, so a caller cannot tell this from a search without
// hits.
TEST_F(ChamferedBlockTest, MixedOrEmptyListsFindNothingAndLeaveTheResult) {
  for (const Tags& entities : {Tags{}, Tags{chamfer, EdgeAt(body, {20, 0, 0})}}) {
    EXPECT_EQ(finder.IdentifyChamfers(*session, entities, ChamferTypeEdgeOffset,
                                      ChamferIdentifyTypeWithin, {}, false, result),
              0);
    EXPECT_EQ(result, ResultTypeOk);
  }
}

// The key pairs the face with the chamfer type. A refused face is stored as well, as a null
// pointer, so code reading the map must distinguish a missing key (not tested yet) from a null
// value (tested and no chamfer).
TEST_F(ChamferedBlockTest, AnswersASecondTestOfAFaceFromItsCache) {
  ChamferDataUnit first, second;
  ASSERT_TRUE(Recognise(chamfer, first));
  EXPECT_FALSE(Recognise(FaceAt(body, {20, 0, 10}), second));
  const auto& cache = finder.GetTwoUnderChamferDataUnitPtrMap();
  ASSERT_TRUE(cache.contains({chamfer, ChamferTypeEdgeOffset}));
  EXPECT_NE(cache.at({chamfer, ChamferTypeEdgeOffset}), nullptr);
  EXPECT_EQ(cache.at({FaceAt(body, {20, 0, 10}), ChamferTypeEdgeOffset}), nullptr);
  EXPECT_FALSE(cache.contains({chamfer, ChamferTypeFaceOffset}));
  ASSERT_TRUE(Recognise(chamfer, second));
  EXPECT_EQ(second, first);
}

// Here the given face is an under and not a candidate: every reported group must have the side
// among the unders of its first record. The exact number of groups is left open and only compared
// with the returned count.
TEST_F(ChamferedBlockTest, DependentIdentificationReportsTheChamfersOnTheSeed) {
  // The top stands on the end faces too, but not on the side.
  const int count = finder.IdentifyChamfers(*session, {blockSide}, ChamferTypeEdgeOffset,
                                            ChamferIdentifyTypeDependent, {}, false, result);
  EXPECT_EQ(result, ResultTypeOk);
  Tags found;
  for (const auto& group : finder.GetIdentifiedChamfers()) {
    found.push_back(group[0]->GetChamferEntity());
  }
  EXPECT_EQ(count, static_cast<int>(found.size()));
  EXPECT_THAT(found, ::testing::Contains(chamfer));
  for (const auto& group : finder.GetIdentifiedChamfers()) {
    Tags unders;
    group[0]->GetFlatUnders(unders);
    EXPECT_THAT(unders, ::testing::Contains(blockSide));
  }
}

TEST_F(ChamferedBlockTest, AStoredChamferIsValidUntilItsSizeOrKindChanges) {
  ChamferDataUnit record;
  ASSERT_TRUE(Recognise(chamfer, record));
  // Validation runs on a copy so that its unders can be compared with the untouched record
  // afterwards.
  ChamferDataUnit same = record;
  EXPECT_TRUE(finder.ChamferIsValid(version, same));
  EXPECT_EQ(same.GetUnders(), record.GetUnders());

  ChamferDataUnit resized = record;
  // The face measures 2 and 2, so a record claiming 2 and 3 no longer describes it.
  resized.SetParamPair(2, 3);
  EXPECT_FALSE(finder.ChamferIsValid(version, resized));

  ChamferDataUnit angled = record;
  angled.SetChamferType(ChamferTypeEdgeAngle);
  EXPECT_FALSE(finder.ChamferIsValid(version, angled));
}

// The cut goes from (37, 20) to (40, 18). The top, 37 by 30, is larger than the side, 18 by 30,
// and comes first, so its setback of 3 must come first too. Equal setbacks could not reveal a
// swapped pair.
TEST_F(ChamferFinderTest, UnequalSetbacksComeInTheOrderOfTheirUnders) {
  // Cut 3 along the top and 2 down the side.
  const Tag body = MakeProfiledBar({{0, 0}, {40, 0}, {40, 18}, {37, 20}, {0, 20}}, 30);
  ChamferDataUnit record;
  ASSERT_TRUE(Recognise(FaceAt(body, {38.5, 15, 19}), record));
  EXPECT_EQ(record.GetUnders(),
            (TagLists{{FaceAt(body, {10, 15, 20})}, {FaceAt(body, {40, 15, 5})}}));
  EXPECT_THAT(record.GetParams(), ElementsAre(DoubleNear(3, 1e-9), DoubleNear(2, 1e-9)));
}

TEST_F(ChamferFinderTest, TheCacheKeepsTheOffsetsOfEachChamferTypeApart) {
  // Cut 2 along the top and 2 along a side that leans out at (10, -20).
  const Dir down(10, 0, -20);
  // Dir holds a unit vector, so twice it is a step of length 2 down the slanted side from the
  // corner (40, 20). That ends near x = 40.894, z = 18.211, and the chamfer is then picked at the
  // middle of the cut.
  const Vec onSide = Vec(40, 0, 20) + Vec(down) * 2;
  const Tag body = MakeProfiledBar({{0, 0}, {50, 0}, {onSide.x, onSide.z}, {38, 20}, {0, 20}}, 30);
  const Tag chamfer = FaceAt(body, {(38 + onSide.x) / 2, 15, (20 + onSide.z) / 2});
  ChamferDataUnit edgeOffsets, faceOffsets, fresh;
  ASSERT_TRUE(Recognise(chamfer, edgeOffsets, ChamferTypeEdgeOffset));
  EXPECT_THAT(edgeOffsets.GetParams(), ElementsAre(DoubleNear(2, 1e-9), DoubleNear(2, 1e-9)));
  ASSERT_TRUE(Recognise(chamfer, faceOffsets, ChamferTypeFaceOffset));
  // A second finder has its own empty cache, so its face offsets cannot be influenced by the edge
  // offsets measured first.
  ChamferFinder another(session);
  ASSERT_TRUE(another.EntityIsChamfer(version, chamfer, ChamferDataUnit::ChamferEntityType::kFace,
                                      ChamferTypeFaceOffset, fresh, &result));
  EXPECT_EQ(faceOffsets.GetParams(), fresh.GetParams());
  // Guards against both types returning the same numbers: if the cache were keyed by the face
  // alone, the second call would hand back the edge offsets of 2.
  EXPECT_GT(std::abs(faceOffsets.GetParams()[0] - 2), 0.1);
}

// The fill runs from (12, 10) to (10, 12), 2 along each wall from the corner. The setbacks equal
// those of the cut block, so only the orientation, in front instead of behind, tells added
// material from removed.
TEST_F(ChamferFinderTest, AChamferThatFillsAConcaveCornerLeansTheOtherWay) {
  // An L section whose inner corner at (10, 10) is filled 2 by 2.
  const Tag body =
      MakeProfiledBar({{0, 0}, {30, 0}, {30, 10}, {12, 10}, {10, 12}, {10, 30}, {0, 30}}, 20);
  ChamferDataUnit record;
  ASSERT_TRUE(Recognise(FaceAt(body, {11, 10, 11}), record));
  EXPECT_THAT(record.GetParams(), ElementsAre(DoubleNear(2, 1e-9), DoubleNear(2, 1e-9)));
  EXPECT_THAT(record.GetOrientations(),
              ElementsAre(ChamferOrientationTypeInFront, ChamferOrientationTypeInFront));
}

// The riser at x = 15 stands between the levels z = 10 and z = 15. Parallel planes never meet, so
// there is no common edge from which a setback could be measured.
TEST_F(ChamferFinderTest, AStepBetweenParallelFacesIsNoChamfer) {
  const Tag body = MakeProfiledBar({{0, 0}, {30, 0}, {30, 10}, {15, 10}, {15, 15}, {0, 15}}, 20);
  ChamferDataUnit record;
  EXPECT_FALSE(Recognise(FaceAt(body, {15, 10, 12}), record));
}

TEST_F(ChamferFinderTest, RecognisesTheConeOfACountersunkHole) {
  // The hole has radius 3 around (20, 20), so (23, 20, 10) lies on its upper rim. The cut widens
  // it to radius 5 at z = 10 and reaches radius 3 at z = 8; halfway, at radius 4 and z = 9, is the
  // point used to pick the cone.
  const Tag body =
      ChamferEdgesAt(DrillHole(MakeBlock(40, 40, 10), {20, 20, 10}, 3, 10), {{23, 20, 10}}, 2);
  const Tag cone = FaceAt(body, {24, 20, 9});
  ChamferDataUnit record;
  ASSERT_TRUE(Recognise(cone, record));
  Tags unders;
  record.GetFlatUnders(unders);
  EXPECT_THAT(unders, UnorderedElementsAre(FaceAt(body, {10, 10, 10}), FaceAt(body, {17, 20, 5})));
  EXPECT_THAT(record.GetParams(), ElementsAre(DoubleNear(2, 1e-7), DoubleNear(2, 1e-7)));
  EXPECT_THAT(record.GetOrientations(),
              ElementsAre(ChamferOrientationTypeBehind, ChamferOrientationTypeBehind));
}

// The unders a corner cone may stand between: a plane square to an axial face, a plane and a
// sphere, or two coaxial axial faces of which not both are cylinders or tori.
TEST_F(ChamferFinderTest, CornerConeUnderPairsFollowTheirSurfaceClasses) {
  // The faces come from separate bodies that need not touch, because the pair is judged by its
  // surfaces alone. The solids set on the z axis are coaxial; offsetCone stands at x = 9 to break
  // that, and wall faces along x, so it runs parallel to the axis.
  const Tag cylinder = MakeCylinder(2, 4);
  const Tag cylinderSide = FaceAt(cylinder, {2, 0, 2});
  const Tag cap = FaceAt(cylinder, {0, 0, 4});
  const Tag otherCylinder = FaceAt(MakeCylinder(1, 4, {0, 0, 6}), {1, 0, 8});
  const Tag cone = FaceAt(MakeCone(2, 1, 2, {0, 0, 10}), {1.5, 0, 11});
  const Tag offsetCone = FaceAt(MakeCone(2, 1, 2, {9, 0, 10}), {10.5, 0, 11});
  const Tag torus = FaceAt(MakeTorus(5, 1, {0, 0, 20}), {6, 0, 20});
  const Tag otherTorus = FaceAt(MakeTorus(5, 1, {0, 0, 30}), {6, 0, 30});
  const Tag sphere = FaceAt(MakeSphere(1, {20, 0, 0}), {21, 0, 0});
  const Tag wall = FaceAt(MakeBlock(2, 2, 2, {30, 0, 0}), {32, 1, 1});
  const struct {
    const char* pair;
    Tag a, b;
    bool answer;
  } cases[] = {
      {"plane square to a cylinder", cap, cylinderSide, true},
      {"cylinder and a plane square to it", cylinderSide, cap, true},
      {"plane along a cylinder's axis", wall, cylinderSide, false},
      {"plane square to a torus", cap, torus, true},
      {"plane and sphere", wall, sphere, true},
      {"sphere and plane", sphere, cap, true},
      {"cylinder and coaxial cone", cylinderSide, cone, true},
      {"cylinder and cone on another axis", cylinderSide, offsetCone, false},
      {"cone and coaxial cylinder", cone, otherCylinder, true},
      {"cylinder and coaxial torus", otherCylinder, torus, true},
      {"torus and coaxial cone", torus, cone, true},
      {"two coaxial cylinders", cylinderSide, otherCylinder, false},
      {"two coaxial tori", torus, otherTorus, false},
      {"sphere and cylinder", sphere, cylinderSide, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(finder.IsCornerConeUnderPair(c.a, c.b), c.answer) << c.pair;
  }
}

// A cube whose three edges at the origin are cut 2, with the triangle where the cuts meet.
class CornerChamfersTest : public ChamferFinderTest {
 protected:
  // The triangle has its corners at (2, 2, 0), (2, 0, 2) and (0, 2, 2), on the plane x + y + z =
  // 4, and each of its sides borders one cut. The cuts are listed in the order of the x, y and z
  // edges.
  const Tag body = ChamferEdgesAt(MakeBlock(20, 20, 20), {{10, 0, 0}, {0, 10, 0}, {0, 0, 10}}, 2);
  const Tag triangle = FaceAt(body, {1, 1.5, 1.5});
  const Tags cuts = {FaceAt(body, {11, 1, 1}), FaceAt(body, {1, 11, 1}), FaceAt(body, {1, 1, 11})};
};

// The request is for an edge offset, yet the record comes back as a vertex chamfer, so callers
// must read the type from the record. It has three unders and no parameters, and validation must
// accept it in that form.
TEST_F(CornerChamfersTest, TheCornerFaceIsAVertexChamferOnTheThreeCuts) {
  ChamferDataUnit record;
  ASSERT_TRUE(Recognise(triangle, record));
  EXPECT_EQ(record.GetChamferType(), ChamferTypeVertex);
  Tags unders;
  EXPECT_EQ(record.GetFlatUnders(unders), 3);
  EXPECT_THAT(unders, UnorderedElementsAre(cuts[0], cuts[1], cuts[2]));
  EXPECT_THAT(record.GetParams(), IsEmpty());
  EXPECT_TRUE(finder.ChamferIsValid(version, record));
}

// The bottom z = 0 borders the cuts along the x and y edges but not the one along z, so cuts[2]
// must not appear. The triangle touches the bottom only at the point (2, 2, 0), so it is found by
// going on from the two cuts.
TEST_F(CornerChamfersTest, DependentIdentificationReachesTheCornerThroughItsCuts) {
  finder.IdentifyChamfers(*session, {FaceAt(body, {10, 10, 0})}, ChamferTypeEdgeOffset,
                          ChamferIdentifyTypeDependent, {}, false, result);
  EXPECT_EQ(result, ResultTypeOk);
  Tags found;
  for (const auto& group : finder.GetIdentifiedChamfers()) {
    found.push_back(group[0]->GetChamferEntity());
  }
  // The bottom is an under of two cuts, and through them of the corner.
  EXPECT_THAT(found, ::testing::IsSupersetOf({cuts[0], cuts[1], triangle}));
  EXPECT_THAT(found, ::testing::Not(::testing::Contains(cuts[2])));
}

TEST_F(CornerChamfersTest, ACornerOfUnequalCutsIsNoVertexChamfer) {
  const Tag other = ChamferEdgesAt(
      ChamferEdgesAt(MakeBlock(20, 20, 20), {{10, 0, 0}, {0, 10, 0}}, 2), {{0, 0, 10}}, 3);
  ChamferDataUnit record;
  for (Tag face : BodyFaces(other)) {
    if (utils.GetGeometricClass(face) != EntityClass::kPlane) continue;
    std::vector<Tag> edges;
    utils.FaceGetEdges(face, edges);
    if (edges.size() != 3) continue;
    ChamferDataUnit corner;
    // The type is read only after a successful recognition. Such a face may still pass as another
    // kind of chamfer; only the vertex kind is ruled out.
    EXPECT_FALSE(Recognise(face, corner) && corner.GetChamferType() == ChamferTypeVertex);
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
