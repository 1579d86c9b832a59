/*
 * Checks plates, joints, bend features and connector axes against small solids whose dimensions
 * let the expected answers be worked out by hand. Most tests start from the L-shaped Bracket, with
 * plates 2 thick and a bend of inner radius 3 about an axis at x = 5, z = 5, then add border
 * faces, features or plates and ask again. Others build their own profile when they need a sharp
 * corner, unequal plates, a hem or a Z. Output arguments are often preset to wrong values, so that
 * a call which writes nothing is told apart from one which writes a neutral answer.
 */
#include <gmock/gmock.h>

#include "bent_sheet.h"
#include "corvane/attribute.h"
#include "foundation/feature_properties.h"
#include "support/vec_matchers.h"
#include "toolkit/blends.h"
#include "toolkit/connectors.h"
#include "toolkit/features.h"
#include "toolkit/items.h"
#include "toolkit/plate_pairs.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::UnorderedElementsAre;

class SheetMetalTest : public KernelTest, protected Bracket {
 protected:
  // Starts as a failure, so a call that never writes its result cannot be taken for a success.
  ResultType result_ = ResultTypeFailure;
};

TEST_F(SheetMetalTest, PlatesAndJointsAnswerForEachOther) {
  // This cap at y = 0 covers both arms of the L, so it can border both plates. ToolkitFaceAskPlate
  // still gives a single answer, foot, and being a border face does not make it a layer face.
  const Tag end = FaceAt(body, {20, 0, 1});
  ToolkitPlateAddBorderFaces(kVersion, foot, {end});
  ToolkitPlateAddBorderFaces(kVersion, wall, {end});
  EXPECT_EQ(ToolkitFaceAskPlate(kVersion, end), foot);
  EXPECT_FALSE(ToolkitFaceIsLayerFace(kVersion, end));
  EXPECT_EQ(ToolkitVertexFindPlate(kVersion, VertexAt(body, {0, 20, 30})), wall);
  EXPECT_EQ(ToolkitPlatesAskJoint(kVersion, wall, foot), joint);

  Vec point;
  // The second layer of foot is its upper side, so the point has z = 2. The direction nevertheless
  // points down, towards the first layer at z = 0.
  EXPECT_THAT(ToolkitPlateLayerPlacement(kVersion, foot, &point, &result_, /*firstLayer=*/false),
              IsNear(Vec(0, 0, -1)));
  EXPECT_DOUBLE_EQ(point.z, 2);

  // A plate that loses a layer takes its joints with it.
  ToolkitFaceRemoveFromPlate(kVersion, {FaceAt(body, {0, 10, 20})}, &result_);
  EXPECT_EQ(result_, ResultTypeOk);
  EXPECT_FALSE(ToolkitIsItem(kVersion, joint));
  // Passing nullptr asks for the count alone.
  EXPECT_EQ(ToolkitPlateAskJoints(kVersion, foot, nullptr), 0);
}

TEST_F(SheetMetalTest, CheckedWrappersTellBadInputFromFailure) {
  // 3 is the radius of the inner cylinder; the outer one has 3 + 2 = 5.
  EXPECT_EQ(ToolkitJointAskRadius(kVersion, joint, &result_), 3);
  EXPECT_EQ(result_, ResultTypeOk);
  EXPECT_EQ(ToolkitJointAskRadius(kVersion, kNullTag, &result_), 0);
  EXPECT_EQ(result_, ResultTypeBadInput);
  EXPECT_EQ(ToolkitJointAskRadius(kVersion, foot, &result_), 0);
  EXPECT_EQ(result_, ResultTypeFailure);
}

// No joint is bad input, a tag that names another item is a failure; either way the answer is
// the neutral one.
TEST_F(SheetMetalTest, JointWrappersGiveTheirNeutralAnswerOnBadInputAndOnFailure) {
  for (const auto& [asked, expected] :
       {std::pair(kNullTag, ResultTypeBadInput), std::pair(foot, ResultTypeFailure)}) {
    SCOPED_TRACE(asked);
    // Both start as a real tag, so the null pair expected below must have been written by the
    // call.
    Tag first = joint, second = joint;
    result_ = ResultTypeOk;
    ToolkitJointAskPlates(kVersion, asked, &first, &second, &result_);
    EXPECT_EQ(result_, expected);
    EXPECT_EQ(std::pair(first, second), std::pair(kNullTag, kNullTag));
    // Reset before each call, or the code left by the previous one would satisfy the check.
    result_ = ResultTypeOk;
    EXPECT_EQ(ToolkitJointAskAxisType(kVersion, asked, &result_), GYX_joint_axis_unknown_c);
    EXPECT_EQ(result_, expected);
    result_ = ResultTypeOk;
    EXPECT_EQ(ToolkitJointAskIdentifier(kVersion, asked, &result_), 0);
    EXPECT_EQ(result_, expected);
    result_ = ResultTypeOk;
    ToolkitJointSetRadius(kVersion, asked, 4, &result_);
    EXPECT_EQ(result_, expected);
  }
  const int identifier = ToolkitJointAskIdentifier(kVersion, joint);
  // 0 is refused as an identifier, and the refusal must leave the old one in place.
  ToolkitJointSetIdentifier(kVersion, joint, 0, &result_);
  EXPECT_EQ(result_, ResultTypeBadInput);
  EXPECT_EQ(ToolkitJointAskIdentifier(kVersion, joint), identifier);
  ToolkitJointSetIdentifier(kVersion, joint, identifier + 1, &result_);
  EXPECT_EQ(result_, ResultTypeOk);
  EXPECT_EQ(ToolkitJointAskIdentifier(kVersion, joint), identifier + 1);
}

// The toolkit's item classes follow the engine's entity classes in order; any other class asks
// that the tag be no item at all.
TEST_F(SheetMetalTest, AnItemIsOfTheEntityClassThatMatchesItsToolkitClass) {
  const Tag face = FaceAt(body, {20, 0, 1});
  // One past kFeature, the last class with a toolkit item to match, so it stands for an entity
  // that is no item.
  const auto plainEntity = static_cast<EntityClass>(static_cast<int>(EntityClass::kFeature) + 1);
  EXPECT_TRUE(ToolkitItemIsOfEntityClass(kVersion, foot, EntityClass::kPlate));
  EXPECT_FALSE(ToolkitItemIsOfEntityClass(kVersion, foot, EntityClass::kJoint));
  EXPECT_TRUE(ToolkitItemIsOfEntityClass(kVersion, joint, EntityClass::kJoint));
  EXPECT_TRUE(ToolkitItemIsOfEntityClass(kVersion, face, plainEntity));
  // kFace does not ask for a face here: a live face fails it, while the tag 999999, which
  // ToolkitIsItem denies, passes.
  EXPECT_FALSE(ToolkitItemIsOfEntityClass(kVersion, face, EntityClass::kFace));
  EXPECT_TRUE(ToolkitItemIsOfEntityClass(kVersion, 999999, EntityClass::kFace));
  EXPECT_TRUE(ToolkitIsPlate(kVersion, foot) && ToolkitIsJoint(kVersion, joint));
  EXPECT_FALSE(ToolkitIsFeature(kVersion, foot) || ToolkitIsItem(kVersion, 999999));
}

TEST_F(SheetMetalTest, FindsTheBendAndHowFarThePlatesReachFromIt) {
  Tag foundInner = kNullTag, foundOuter = kNullTag;
  std::vector<Tag> sharedEdges;
  ToolkitJointBendFaces(kVersion, joint, foundInner, foundOuter, sharedEdges);
  EXPECT_EQ(foundInner, inner);
  EXPECT_EQ(foundOuter, outer);
  // The two cylinders keep the flat layers apart, so there are no edges in common to report.
  EXPECT_THAT(sharedEdges, IsEmpty());

  std::pair<double, double> extents;
  ASSERT_TRUE(ToolkitPlatePairExtents(kVersion, foot, wall, extents));
  // The reach is counted from the bend axis at 5: the foot ends at x = 40, giving 40 - 5 = 35, and
  // the wall at z = 30, giving 30 - 5 = 25.
  EXPECT_NEAR(extents.first, 35, 1e-12);
  EXPECT_NEAR(extents.second, 25, 1e-12);
  EXPECT_FALSE(ToolkitJointPlatesFaceEachOther(kVersion, joint));
}

// An L of plates 2 thick, with a sharp corner, or with only its outside rounded (radius 5).
TEST_F(KernelTest, APlatePairWithoutTwoBendCylindersHasNoBendFaces) {
  // The third value of a corner is the angle of the arc that leads to the next corner, and the
  // list closes on itself. In roundedOutside, {0, 5, kQuarter} runs from (0, 5) back to (5, 0), a
  // quarter circle about (5, 5).
  constexpr double kQuarter = std::numbers::pi / 2;
  const Corners sharp = {{0, 0}, {40, 0}, {40, 2}, {2, 2}, {2, 30}, {0, 30}};
  const Corners roundedOutside = {{5, 0},  {40, 0}, {40, 2},         {2, 2},
                                  {2, 30}, {0, 30}, {0, 5, kQuarter}};
  for (const bool isSharp : {true, false}) {
    SCOPED_TRACE(isSharp ? "sharp" : "rounded outside");
    const Tag body = MakeProfiledBar(isSharp ? sharp : roundedOutside, 20);
    const Tag foot = MakePlate(body, {20, 10, 0}, {20, 10, 2}, 1);
    const Tag wall = MakePlate(body, {0, 10, 20}, {2, 10, 20}, 2);
    ASSERT_NE(foot, kNullTag);
    ASSERT_NE(wall, kNullTag);

    // 1 is not the null tag, so the call itself must set both to null.
    Tag inner = 1, outer = 1;
    std::vector<Tag> shared;
    ToolkitPlatePairBendFaces(kVersion, foot, wall, inner, outer, shared);
    EXPECT_EQ(std::pair(inner, outer), std::pair(kNullTag, kNullTag));
    // The layers that meet at the sharp corner share their edges, which stay for the caller; a
    // lone cylinder is no bend, and leaves nothing shared either.
    if (isSharp) {
      EXPECT_THAT(shared, UnorderedElementsAre(EdgeAt(body, {0, 10, 0}), EdgeAt(body, {2, 10, 2})));
    } else {
      EXPECT_THAT(shared, IsEmpty());
    }
  }
}

TEST_F(SheetMetalTest, TheAxisTypeSaysWhereTheConnectorLies) {
  // The inner layers meet at 2 and the outer ones at 0. The offset types add the joint's radius of
  // 3, which gives 2 + 3 = 5 and 0 + 3 = 3. The same inset holds in x and z, as the plates are
  // equally thick.
  const std::pair<ConnectorAxisType, double> cases[] = {{ConnectorAxisTypeInside, 2},
                                                        {ConnectorAxisTypeInsidePlusOffset, 5},
                                                        {ConnectorAxisTypeOutside, 0},
                                                        {ConnectorAxisTypeOutsidePlusOffset, 3}};
  for (const auto& [type, inset] : cases) {
    EXPECT_THAT(ToolkitJointConnectorOrigin(parameters, joint, type, result_),
                IsNear(Vec(inset, 10, inset)))
        << type;
    EXPECT_EQ(result_, ResultTypeOk);
  }
  // The default type names no place by itself and is refused as bad input.
  ToolkitJointConnectorOrigin(parameters, joint, ConnectorAxisTypeDefault, result_);
  EXPECT_EQ(result_, ResultTypeBadInput);

  ToolkitJointSetAxisType(kVersion, joint, GYX_joint_axis_outside_c);
  // The type stored on the joint wins over the one in the argument: Inside is asked for, yet the
  // origin lies at the outer corner, inset 0 and not 2.
  EXPECT_THAT(ToolkitJointConnectorOrigin(parameters, joint, ConnectorAxisTypeInside, result_),
              IsNear(Vec(0, 10, 0)));
}

TEST_F(SheetMetalTest, ABendFeatureOfTheJointsRadiusGivesTheAxisItself) {
  Vec point;
  Dir direction;
  std::vector<Tag> around;
  // The fallback is turned off so that the answer can come only from a matching bend feature;
  // otherwise an axis found by other means would hide its absence.
  const auto askWithoutFallback = [&] {
    ToolkitJointConnectorGeometry(parameters, joint, ConnectorAxisTypeInsidePlusOffset, point,
                                  direction, result_, /*allowFallback=*/false, &around);
    return result_;
  };
  EXPECT_EQ(askWithoutFallback(), ResultTypeFailure);
  const Tag feature = MakeBendFeature();
  EXPECT_EQ(askWithoutFallback(), ResultTypeOk);
  // The point may lie anywhere along the axis, so y is left out of the comparison.
  EXPECT_THAT(Vec(point.x, 0, point.z), IsNear(Vec(5, 0, 5)));
  EXPECT_TRUE(direction.IsParallel(Dir::YAxis()));
  EXPECT_EQ(around.size(), 4);
  EXPECT_EQ(ToolkitConnectorCPFFeature(joint, parameters), feature);
  EXPECT_EQ(ToolkitCPFFeatureConnector(feature, parameters), joint);

  // The cylinders keep their radius of 3, so a joint that says 4 no longer matches the feature and
  // the query fails again.
  ToolkitJointSetRadius(kVersion, joint, 4);
  EXPECT_EQ(askWithoutFallback(), ResultTypeFailure);
}

TEST_F(SheetMetalTest, BorderFacesArePairedAcrossABendFeature) {
  const Tag end = FaceAt(body, {20, 0, 1});
  // The free ends of the two plates: toe closes the foot at x = 40 and rim closes the wall at z =
  // 30.
  const Tag toe = FaceAt(body, {40, 10, 1}), rim = FaceAt(body, {1, 10, 30});
  ToolkitPlateAddBorderFaces(kVersion, foot, {toe});
  ToolkitPlateAddBorderFaces(kVersion, wall, {rim});
  const Tag feature = MakeBendFeature({end});

  std::map<Tag, Tag> partners;
  FeatureBorderFacePartners(kVersion, feature, parameters, partners);
  // Each pair is entered in both directions. The end face belongs to the feature but was not added
  // to either plate as a border, so it has no partner.
  EXPECT_THAT(partners, UnorderedElementsAre(Pair(toe, rim), Pair(rim, toe)));
  std::vector<std::vector<Tag>> groups;
  FeatureBorderFaceGroups(kVersion, feature, parameters, groups);
  // The paired faces come in tag order, which does not depend on which plate owns them, hence min
  // and max. The end face follows them in the same group.
  EXPECT_THAT(groups, ElementsAre(ElementsAre(std::min(toe, rim), std::max(toe, rim), end)));
  std::vector<Tag> together;
  ToolkitFaceCollectOffsetAndBorderFaces(kVersion, toe, together);
  EXPECT_THAT(together, UnorderedElementsAre(toe, rim));
  std::multimap<Tag, Tag> carried;
  EXPECT_TRUE(ToolkitFeatureFacePartners(kVersion, feature, parameters, carried));
  EXPECT_THAT(carried, UnorderedElementsAre(Pair(toe, rim), Pair(rim, toe)));
}

// A bend's cylinder is a blend until a complex feature that must not vary holds one of its sides,
// or until it is laid as a layer of a plate of its own.
TEST_F(SheetMetalTest, ABendIsNoBlendOnAFrozenSideOrAsALayer) {
  // Asks about one face and checks that the three outputs agree: the returned count equals the
  // number of faces, and the record holds one chain when the face is accepted and none when it is
  // not.
  const auto accepted = [&](Tag face) {
    std::vector<Tag> faces;
    IdentifiedBlendsRecord record;
    const int count =
        ToolkitFaceIdentifyBlends({.version = kVersion, .includeMutuallyDependentBlends = true},
                                  {face}, GYX_identify_within_c, &record, &faces);
    EXPECT_EQ(count, std::ssize(faces));
    EXPECT_EQ(record.GetChainCount(), faces.empty() ? 0u : 1u);
    return faces;
  };
  EXPECT_THAT(accepted(outer), ElementsAre(outer));
  EXPECT_THAT(accepted(inner), ElementsAre(inner));

  // A complex feature without variational labels freezes footBottom. That face is a side of outer
  // but not of inner, so only outer stops being a blend.
  ToolkitTopolMakeFeat(parameters, {footBottom}, {1}, 1, 31, {.type = GYX_feat_complex_c});
  EXPECT_THAT(accepted(outer), IsEmpty());
  EXPECT_THAT(accepted(inner), ElementsAre(inner));

  // Gives the point halfway round a cylinder about the axis at (5, 5). For radius 3 the inset is 5
  // - 2.121 = 2.879, on inner; for radius 5 it is 5 - 3.536 = 1.464, on outer.
  const auto onBend = [](double radius) {
    const double inset = 5 - radius * std::numbers::sqrt2 / 2;
    return SLB_vector_s{inset, 10, inset};
  };
  ASSERT_NE(MakePlate(body, onBend(3), onBend(5), 4), kNullTag);
  EXPECT_THAT(accepted(inner), IsEmpty());
}

// Only a feature of two coaxial bend cylinders, none of whose members may change alone, is a bend:
// then its other faces and the first cylinder's axis come back.
TEST_F(SheetMetalTest, OnlyTwoCoaxialBendCylindersMakeABendFeature) {
  const Tag end = FaceAt(body, {20, 0, 1});
  const Tag under = FaceAt(body, {20, 10, 0});
  // Deletes the feature after asking, so each feature passed in serves for one call only. The list
  // starts with a null tag to show that an analysis which finds no bend empties it.
  const auto analyse = [&](Tag feature, Vec& point, Dir& direction) {
    std::vector<Tag> faces = {kNullTag};
    const int count = ToolkitFeatureFaceAnalysis(kVersion, feature, parameters, faces, &point,
                                                 &direction);
    EXPECT_EQ(count, std::ssize(faces));
    ToolkitFeatDeleteAll(feature, parameters);
    return faces;
  };
  // Together with the x direction, this value marks outputs that were not written. A refused
  // feature must leave both as they were.
  const Vec unset(-1, -1, -1);
  Vec point = unset;
  Dir direction = Dir::XAxis();
  EXPECT_THAT(analyse(MakeBendFeature({end}), point, direction), ElementsAre(end));
  EXPECT_THAT(Vec(point.x, 0, point.z), IsNear(Vec(5, 0, 5)));
  EXPECT_TRUE(direction.IsParallel(Dir::YAxis()));

  // Has the inner cylinder but not the outer, so there is no coaxial pair.
  const Tag oneCylinder = ToolkitTopolMakeFeat(
      parameters, {inner, end}, {1, 1}, 2, 40,
      {.unders = {under}, .under_labels = {1}, .type = GYX_feat_complex_c});
  // Has both cylinders, but all three members carry label 1, which is declared variational. That
  // alone disqualifies it.
  const Tag variational = ToolkitTopolMakeFeat(parameters, {end, outer, inner}, {1, 1, 1}, 3, 41,
                                               {.unders = {under},
                                                .under_labels = {1},
                                                .type = GYX_feat_complex_c,
                                                .variational_labels = {1},
                                                .variational_types = {GYX_variational_remain_c}});
  for (const Tag feature : {oneCylinder, variational}) {
    point = unset;
    direction = Dir::XAxis();
    EXPECT_THAT(analyse(feature, point, direction), IsEmpty());
    EXPECT_THAT(point, IsNear(unset));
    EXPECT_TRUE(direction.IsParallel(Dir::XAxis()));
  }
}

TEST_F(SheetMetalTest, TheBendAxisOfARadiusLiesThatFarInsideBothInnerLayers) {
  // The radius is an argument and need not be the joint's own. The inner layers lie at x = 2 and z
  // = 2, so 0 gives their common corner, 3 the real bend axis at 5, and 4.5 a point at 6.5.
  for (const double radius : {0.0, 3.0, 4.5}) {
    Vec point;
    Dir direction;
    ASSERT_TRUE(ToolkitPlatePairBendAxis(kVersion, foot, wall, radius, point, direction));
    EXPECT_THAT(Vec(point.x, 0, point.z), IsNear(Vec(2 + radius, 0, 2 + radius))) << radius;
    EXPECT_TRUE(direction.IsParallel(Dir::YAxis()));
  }
  const Tag toe = FaceAt(body, {40, 10, 1});
  std::vector<Tag> faces;
  ToolkitPlateAskLayerAndBorderFaces(kVersion, foot, faces, &result_);
  EXPECT_EQ(result_, ResultTypeOk);
  // The first layer comes before the second, and border faces follow both. The list is replaced on
  // every call and not extended, which the three faces below and the empty list for a null plate
  // confirm.
  EXPECT_THAT(faces, ElementsAre(FaceAt(body, {20, 10, 0}), FaceAt(body, {20, 10, 2})));
  ToolkitPlateAddBorderFaces(kVersion, foot, {toe});
  ToolkitPlateAskLayerAndBorderFaces(kVersion, foot, faces, &result_);
  EXPECT_THAT(faces, ElementsAre(FaceAt(body, {20, 10, 0}), FaceAt(body, {20, 10, 2}), toe));
  ToolkitPlateAskLayerAndBorderFaces(kVersion, kNullTag, faces, &result_);
  EXPECT_EQ(result_, ResultTypeBadInput);
  EXPECT_THAT(faces, IsEmpty());
}

TEST_F(SheetMetalTest, ThePlateGroupOfABendFeatureIsTheOtherPlateItStandsOn) {
  const Tag bend = MakeBendFeature();
  std::vector<Tag> plates = {kNullTag};
  // The bottom face is a layer of foot, so foot is left out and only wall remains. The inner
  // cylinder is a layer of neither plate, so asking from it gives both, in tag order.
  EXPECT_TRUE(
      ToolkitPlateGroupQuery(kVersion, bend, FaceAt(body, {20, 10, 0}), parameters, plates));
  EXPECT_THAT(plates, ElementsAre(wall));
  EXPECT_TRUE(ToolkitPlateGroupQuery(kVersion, bend, inner, parameters, plates));
  EXPECT_THAT(plates, ElementsAre(std::min(foot, wall), std::max(foot, wall)));

  const Tag rigid = ToolkitTopolMakeFeat(
      parameters, {inner}, {1}, 1, 31,
      {.unders = {FaceAt(body, {20, 10, 0})}, .under_labels = {1}, .type = GYX_feat_rigid_c});
  // A rigid feature has no plate group even though it stands on a layer of foot. The list must be
  // emptied, not left with the two plates from the call before.
  EXPECT_FALSE(ToolkitPlateGroupQuery(kVersion, rigid, inner, parameters, plates));
  EXPECT_THAT(plates, IsEmpty());
}

TEST_F(SheetMetalTest, ACylindricalPlateIsConnectedAlongItsInnerEdge) {
  // 2 is the distance between the cylinders, 5 - 3. It is given with the offset relation, since
  // ToolkitFaceMakePlate takes no thickness.
  MustSucceed(ToolkitBodyMakeOffset(kVersion, body, {{{outer}, {inner}, 2}}, {}));
  const Tag curved = ToolkitFaceMakePlate(kVersion, {outer}, {inner}, 4, {});
  const Tag connector = ToolkitPlateMakeJoint(kVersion, foot, curved, 5, {});

  Vec point;
  Dir direction;
  std::vector<Tag> around;
  ToolkitJointConnectorGeometry(parameters, connector, ConnectorAxisTypeInside, point, direction,
                                result_, /*allowFallback=*/false, &around);
  EXPECT_EQ(result_, ResultTypeOk);
  // The inner cylinder has radius 3 about (5, 5), so it touches the foot's upper layer, z = 2, at
  // x = 5. That shared edge is the connector, and the faces around it are the two that meet there.
  EXPECT_THAT(Vec(point.x, 0, point.z), IsNear(Vec(5, 0, 2)));
  EXPECT_TRUE(direction.IsParallel(Dir::YAxis()));
  EXPECT_THAT(around, UnorderedElementsAre(inner, FaceAt(body, {20, 10, 2})));

  // Next to a cylindrical plate only radius 0 is supported; even 0.5 is turned down.
  for (const auto& [radius, expected] :
       {std::pair(0.0, ResultTypeOk), {0.5, ResultTypeNotSupported}}) {
    ToolkitPlatePairConnectorAxis(kVersion, curved, foot, ConnectorAxisTypeInside, radius, point,
                                  direction, result_);
    EXPECT_EQ(result_, expected);
  }
  // As a layer of a plate, the cylinder is no blend any more.
  EXPECT_EQ(
      ToolkitFaceIdentifyBlends({.version = kVersion}, {inner}, GYX_identify_within_c, nullptr), 0);
}

// A foot 2 thick meets a wall 3 thick at a sharp corner: plates of unequal thickness have no
// connector axis, and none is written.
TEST_F(KernelTest, PlatesOfUnequalThicknessHaveNoConnectorAxis) {
  const Tag corner = MakeProfiledBar({{0, 0}, {40, 0}, {40, 2}, {3, 2}, {3, 30}, {0, 30}}, 20);
  // Lays the offset relation before making the plate, because the thickness is passed only there.
  // Reading back 2 and 3 below confirms that it arrived.
  const auto plate = [&](const SLB_vector_s& onFirst, const SLB_vector_s& onSecond,
                         double thickness, int identifier) {
    const std::vector first = {FaceAt(corner, onFirst)}, second = {FaceAt(corner, onSecond)};
    MustSucceed(ToolkitBodyMakeOffset(kVersion, corner, {{first, second, thickness}}, {}));
    return ToolkitFaceMakePlate(kVersion, first, second, identifier, {});
  };
  const Tag foot = plate({20, 10, 0}, {20, 10, 2}, 2, 1);
  const Tag wall = plate({0, 10, 20}, {3, 10, 20}, 3, 2);
  ASSERT_TRUE(foot && wall);
  EXPECT_DOUBLE_EQ(ToolkitPlateAskThickness(kVersion, foot), 2);
  EXPECT_DOUBLE_EQ(ToolkitPlateAskThickness(kVersion, wall), 3);

  // An arbitrary point, away from the corner, that must still be there after the refusal.
  const Vec untouched(7, 7, 7);
  Vec point = untouched;
  Dir direction;
  ResultType result = ResultTypeOk;
  ToolkitPlatePairConnectorAxis(kVersion, foot, wall, ConnectorAxisTypeInside, 0, point, direction,
                                result);
  EXPECT_EQ(result, ResultTypeBadInput);
  EXPECT_THAT(point, IsNear(untouched));
}

TEST_F(SheetMetalTest, ABlendOnAPlateHasTheFlagOfItsOneRigidFeature) {
  SLB_ATTDEF_sf_s form;
  Tag definition = kNullTag;
  MakeFeaturePropertiesAttDefForm(form);
  // The definition must exist first: both the query and the attribute written on the feature are
  // given it.
  MustSucceed(ToolkitAttdefCreate(kVersion, form, definition));
  const Tag feature =
      ToolkitTopolMakeFeat(parameters, {outer}, {1}, 1, 1, {.type = GYX_feat_rigid_c});
  const auto flag = [&](Tag face, int index) {
    return ToolkitFaceRigidFeatureFlag(kVersion, face, LinearTolerance, definition,
                                       GetFeaturePropertiesIntegerFieldName(), index);
  };
  // The feature already holds outer, but without the attribute the flag reads as false.
  EXPECT_FALSE(flag(outer, 0));
  ASSERT_TRUE(FeaturePropertiesAttribData(definition, kVersion, feature).SetFirstFlag(true));
  EXPECT_TRUE(flag(outer, 0));
  // SetFirstFlag touches index 0 only, so index 2 stays false. The inner cylinder is not in the
  // feature and gets nothing from it.
  EXPECT_FALSE(flag(outer, 2));
  EXPECT_FALSE(flag(inner, 0));
}

TEST_F(SheetMetalTest, OnlyTheShortSideOfAHemIsReachedPast) {
  constexpr double kHalf = std::numbers::pi;
  // Two arcs about (5, 5) fold the sheet back over itself: the inner one from (5, 2) to (5, 8) has
  // radius 3, the outer one from (5, 10) to (5, 0) radius 5. The inner angle is negative because
  // that arc turns against the direction of the outline.
  const Tag hem = MakeProfiledBar(
      {{5, 0}, {40, 0}, {40, 2}, {5, 2, -kHalf}, {5, 8}, {20, 8}, {20, 10}, {5, 10, kHalf}}, 20);
  const Tag base = MakePlate(hem, {10, 10, 0}, {10, 10, 2}, 1);
  const Tag lip = MakePlate(hem, {10, 10, 10}, {10, 10, 8}, 2);
  ToolkitPlateMakeJoint(kVersion, base, lip, 3, {});
  EXPECT_TRUE(ToolkitPlatePairFaceEachOther(kVersion, base, lip));
  // Measured from the bend at x = 5, base runs to 40 and lip only to 20, so 35 against 15. The
  // query takes a single plate and is true for the one whose neighbour is longer.
  EXPECT_TRUE(ToolkitPlateNeighbourReachesFurther(kVersion, lip));
  EXPECT_FALSE(ToolkitPlateNeighbourReachesFurther(kVersion, base));

  std::vector<Tag> baseFaces, lipFaces;
  ToolkitPlateAskLayerFaces(kVersion, base, baseFaces);
  ToolkitPlateAskLayerFaces(kVersion, lip, lipFaces);
  double distance = 0;
  std::pair<Tag, Tag> facing;
  ASSERT_TRUE(ToolkitFacingLayerFaces(baseFaces, lipFaces, distance, facing));
  // Index 1 is the second layer of each plate, the sides that look at each other across the gap: z
  // = 2 on base and z = 8 on lip, hence the distance of 6.
  EXPECT_THAT(facing, Pair(baseFaces[1], lipFaces[1]));
  EXPECT_NEAR(distance, 6, 1e-12);
}

}  // namespace
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {
namespace {

// A web with a wall rising from each of its two layers, as a Z; the walls stand at either end.
TEST_F(KernelTest, AWebWithWallsOnBothLayersLeavesItsLeadingSideOpen) {
  const Tag body = MakeProfiledBar(
      {{0, 0}, {38, 0}, {38, -28}, {40, -28}, {40, 2}, {2, 2}, {2, 30}, {0, 30}}, 20);
  // The web's first layer is z = 0, where down hangs from the far end, and its second is z = 2,
  // where up rises from the near end.
  const Tag web = MakePlate(body, {20, 10, 0}, {20, 10, 2}, 1);
  const Tag up = MakePlate(body, {0, 10, 15}, {2, 10, 15}, 2);
  const Tag down = MakePlate(body, {38, 10, -14}, {40, 10, -14}, 3);
  ToolkitPlateMakeJoint(kVersion, web, up, 4, {});
  EXPECT_FALSE(ToolkitPlateJointsCheck(kVersion, web));  // One wall decides.
  ToolkitPlateMakeJoint(kVersion, web, down, 5, {});
  EXPECT_TRUE(ToolkitPlateJointsCheck(kVersion, web));
  std::vector<Tag> partners;
  EXPECT_EQ(ToolkitPlateAskJointPartners(kVersion, web, &partners), 2);
  // Partners come in the order in which the joints were made. The next call replaces the list,
  // leaving just the web.
  EXPECT_THAT(partners, ElementsAre(up, down));
  EXPECT_EQ(ToolkitPlateAskJointPartners(kVersion, down, &partners), 1);
  EXPECT_THAT(partners, ElementsAre(web));
  // The wall has a single joint, to the web, so it gives the same answer as the web did with one
  // wall.
  EXPECT_FALSE(ToolkitPlateJointsCheck(kVersion, up));
}

TEST(PlatePairGeometryTest, SegmentsAndListsOverlapAsMeasuredAlongThem) {
  const Vec start(0, 0, 0), end(10, 0, 0);
  struct Case {
    Vec a, b;
    double overlap;
  };
  // Both points are projected on the segment and cut to its range of 0 to 10, so distance from the
  // line does not count. For x from -4 to 4 the part kept is 0 to 4, giving 4; 12 and 15 both end
  // at 10, giving 0.
  const Case cases[] = {{{2, 1, 0}, {5, -3, 0}, 3},    // Both inside, off the line.
                        {{-4, 0, 0}, {4, 0, 1}, 4},    // One before the start.
                        {{-4, 0, 0}, {14, 0, 0}, 10},  // Across the whole segment.
                        {{12, 0, 0}, {15, 2, 0}, 0},   // Both beyond the end.
                        {{-1, 0, 0}, {-3, 0, 0}, 0}};  // Both before the start.
  for (const auto& [a, b, overlap] : cases) {
    EXPECT_NEAR(ProjectedSegmentOverlap(a, b, start, end), overlap, 1e-12) << a.x << " " << b.x;
  }

  // The inputs are sorted in place, so first becomes 0, 3, 5. Matches are appended to common,
  // which keeps its 1 and gains 3. The 0 stands in both lists but is left out, as it is the null
  // tag.
  std::vector<Tag> first = {5, 3, 0}, second = {0, 3, 7}, common = {1};
  SortedIntersection(first, second, common);
  EXPECT_THAT(common, ElementsAre(1, 3));
  EXPECT_THAT(first, ElementsAre(0, 3, 5));
  EXPECT_THAT(second, ElementsAre(0, 3, 7));
}

}  // namespace
}  // namespace ZELMOUNIT017
