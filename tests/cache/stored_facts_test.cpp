/*
 * Checks that the cache reads back facts stored in the model: plates, features, offsets,
 * coincident faces, laminar edge controls and the behaviour of blends. Most tests write through
 * the toolkit first and then ask the cache, with a fresh one where the model has changed in
 * between. One question may settle the facts of several faces, and one stored fact may be listed
 * under several entities, so the tests also check what is shared and what is repeated.
 */
#include "cache/blend_attribute_data.h"
#include "cache/cache_test.h"
#include "corvane/sheet.h"
#include "toolkit/bent_sheet.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::SizeIs;
using testing::UnorderedElementsAre;

using StoredFacts = CacheTest;

TEST_F(StoredFacts, OnlyACurrentCacheSkipsBodiesThatStoreNothing) {
  // Not being current, this cache looks up even a body that stores nothing and keeps the null
  // plate as a result. It is handed back to the session by hand below.
  ModelDataCache* temporary = session->MakeModelDataCache(/*makeCurrent=*/false);
  EXPECT_EQ(temporary->FaceGetPlate(top), kNullTag);
  EXPECT_TRUE(temporary->TestCheckSheetMetalDataForEntity(top, false, false, kNullTag));
  session->DeleteModelDataCache(temporary);

  EXPECT_EQ(Cache().FaceGetPlate(top), kNullTag);
  EXPECT_FALSE(Cache().FaceIsInOffset(top) || Cache().TopolHasFeature(top) ||
               Cache().EntityHasLaminarEdgeControl(top));
  EXPECT_TRUE(Cache().TestCheckSheetMetalData(0, 0));
}

TEST_F(StoredFacts, PlatesAndTheFeatureOfTheirConnector) {
  Bracket bracket;
  const Tag layer = FaceAt(bracket.body, {20, 10, 0});
  const Tag border = FaceAt(bracket.body, {40, 10, 1});
  ToolkitPlateAddBorderFaces(version, bracket.foot, {border});
  // Without a bend the joint has no feature; and no feature names no connector.
  EXPECT_EQ(Cache().DetermineCPFForConnector(bracket.joint), kNullTag);
  EXPECT_EQ(Cache().DetermineConnectorForCPF(kNullTag), kNullTag);
  const Tag bend = bracket.MakeBendFeature();

  // The bend was made after the cache had been asked about the joint, so a fresh one is needed.
  // The operands run from left to right, so the second already uses the new cache.
  EXPECT_TRUE(FreshCache().FaceIsLayerFace(layer) && !Cache().FaceIsThicknessFace(layer));
  EXPECT_TRUE(Cache().FaceIsThicknessFace(border) && !Cache().FaceIsLayerFace(border));
  EXPECT_EQ(Cache().FaceGetPlate(border), bracket.foot);
  EXPECT_TRUE(Cache().ContainsSheetMetalBody());

  EXPECT_EQ(Cache().DetermineCPFForConnector(bracket.joint), bend);
  // Another fresh cache makes this direction a lookup of its own, not a by-product of the line
  // before.
  EXPECT_EQ(FreshCache().DetermineConnectorForCPF(bend), bracket.joint);
  EXPECT_EQ(Cache().TopolGetComplexFeature(bracket.inner), bend);
  EXPECT_EQ(Cache().TopolGetRigidFeature(bracket.inner), kNullTag);
  // layer is not a member of the bend but a face that the bend depends on, and that shows as a
  // dependent feature.
  EXPECT_TRUE(Cache().EntityHasDependentComplexFeature(layer));
  EXPECT_FALSE(Cache().EntityHasDependentRigidFeature(layer));
  EXPECT_FALSE(Cache().EntityIsBlend(bracket.inner));
}

TEST_F(StoredFacts, AMemberOfAComplexFeatureMayRemainVariational) {
  FeatureMultipleBodyParameters parameters = SingleBodyParameters(version, block.GetTag());
  // The labels 1 and 2 belong to top and bottom in that order, so the variational entry for label
  // 2 makes bottom the one that remains variational. side is in no feature and has neither
  // property.
  ToolkitTopolMakeFeat(parameters, {top, bottom}, {1, 2}, 2, 1,
                       {.type = GYX_feat_complex_c,
                        .variational_labels = {2},
                        .variational_types = {GYX_variational_remain_c}});
  EXPECT_TRUE(Cache().TopolHasNonVariationalComplexFeature(top));
  EXPECT_TRUE(Cache().TopolIsRemainVariational(bottom));
  EXPECT_FALSE(Cache().TopolIsRemainVariational(top) || Cache().TopolIsRemainVariational(side));
  const auto isAssociated = [&](double z) {
    return Cache().TopolHasAssociatedNonVariationalComplexFeature(
        VertexAt(block.GetTag(), {0, 0, z}));
  };
  // The vertex at z = 4 touches top, the non-variational member; the one at z = 0 touches bottom.
  EXPECT_TRUE(isAssociated(4));
  EXPECT_FALSE(isAssociated(0));
}

TEST_F(StoredFacts, OneQuestionSettlesAllFacesOfARigidFeature) {
  const Tag body = MakeBlockWith(10, 10, 5, {RoundInset(5, 5, 2, 3)});
  const Tag lid = FaceAt(body, {1, 1, 5});
  const Tag wall = FaceAt(body, {7, 5, 4});
  const Tag floor = FaceAt(body, {5, 5, 3});
  FeatureMultipleBodyParameters parameters = SingleBodyParameters(version, body);
  const Tag pocket =
      ToolkitTopolMakeFeat(parameters, {wall, floor}, {1, 2}, 2, 1,
                           {.unders = {lid}, .under_labels = {1}, .type = GYX_feat_rigid_c});

  // Asking about the wall must come first, because the next line only reads what is stored for the
  // floor. The wall is boundary since it meets the lid, and the floor is interior since it meets
  // the wall alone.
  EXPECT_EQ(Cache().FaceGetRPFFaceType(wall), RPFFaceType::kBoundary);
  EXPECT_EQ(Cache().TestFaceGetRPFFaceTypeValue(floor), RPFFaceType::kInterior);
  EXPECT_EQ(Cache().FaceGetRPFFaceType(lid), RPFFaceType::kNone);
  EXPECT_EQ(Cache().TopolGetRigidFeature(floor), pocket);
  EXPECT_TRUE(Cache().EntityHasDependentRigidFeature(lid));
}

TEST_F(StoredFacts, OffsetsOfBothAlignmentsAndCoincidentFaces) {
  // A bar with a groove 1 deep.
  const Tag body =
      MakeProfiledBar({{0, 0}, {9, 0}, {9, 4}, {6, 4}, {6, 3}, {3, 3}, {3, 4}, {0, 4}}, 5);
  const Tag base = FaceAt(body, {1, 1, 0});
  const Tag groove = FaceAt(body, {4, 1, 3});
  const Tag left = FaceAt(body, {1, 1, 4});
  const Tag right = FaceAt(body, {8, 1, 4});
  // The base looks down and the groove up, 3 apart, so the first offset is opposed. The groove and
  // the left top both look up, 1 apart, so the second is aligned.
  MustSucceed(ToolkitBodyMakeOffset(version, body, {{{base}, {groove}, 3}}, {}));
  MustSucceed(ToolkitBodyMakeOffset(version, body, {{{groove}, {left}, 1, GYX_dominance_first_c}},
                                    {.type = GYX_offset_aligned_c}));
  ToolkitFaceSetCoincident(version, {left, right});

  std::vector<ZELMOOffsetData> offsets;
  EXPECT_TRUE(Cache().FaceGetOffsetData(groove, offsets));
  EXPECT_THAT(
      offsets,
      ElementsAre(
          ZELMOOffsetData({base}, {groove}, 3, OffsetDominanceTypeNone, AlignmentTypeOpposed),
          ZELMOOffsetData({groove}, {left}, 1, OffsetDominanceTypeFirst, AlignmentTypeAligned)));
  Tags own, other;
  // The groove appears once for each of its offsets. Here the aligned partner comes before the
  // opposed one, the reverse of the order in the offset data above.
  EXPECT_TRUE(Cache().FaceGetOffsetFaces(groove, own, other));
  EXPECT_THAT(own, ElementsAre(groove, groove));
  EXPECT_THAT(other, ElementsAre(left, base));
  EXPECT_FALSE(Cache().FaceGetAllignedOffsetData(base, offsets[0]));

  // The result includes the face asked about, and it replaces the two entries that own still held.
  EXPECT_TRUE(Cache().FaceGetCoiControlFaces(right, own));
  EXPECT_THAT(own, UnorderedElementsAre(left, right));
  EXPECT_FALSE(Cache().FaceGetCoiControlFaces(base, own));
}

TEST_F(StoredFacts, AControlIsListedForItsEdgeItsFaceAndItsControllerAndHeldOnce) {
  Tags sheets;
  ASSERT_TRUE(FaceMakeSheetBodies({top, side}, {}, nullptr, sheets));
  const Tag lid = FaceAt(sheets[0], {5, 3, 4});
  const Tag wall = FaceAt(sheets[0], {10, 3, 2});
  const Tag edge = EdgeAt(sheets[0], {0, 3, 4});
  // The edge at x = 0 lies opposite the wall at x = 10, and the control stores that distance as
  // -10.
  MustSucceed(ToolkitEdgeSetEdgeOffset(version, edge, wall, -10));

  // The lid of an open sheet has it from the toolkit, and again from its laminar edge.
  const LaminarEdgeControlDataUnit control(edge, {lid}, {wall}, -10, EdgeSenseTypeReversed);
  LaminarEdgeControlDataUnitArray all;
  for (const auto& [entity, times] : {std::pair(edge, 1), {lid, 2}, {wall, 1}}) {
    std::vector<LaminarEdgeControlDataUnit> controls;
    EXPECT_TRUE(Cache().EntityGetLaminarEdgeControls(entity, controls));
    ASSERT_EQ(controls, std::vector(times, control));
    // One, two and one make four reports of the same control, and Add keeps the first of them.
    for (const LaminarEdgeControlDataUnit& each : controls) all.Add(each);
  }
  Tags controllers;
  all.GetAllFacesInLaminarEdgeControls(&controllers);
  EXPECT_EQ(all.GetSize(), 1);
  EXPECT_THAT(controllers, ElementsAre(wall));
  EXPECT_FALSE(Cache().EntityHasLaminarEdgeControl(EdgeAt(sheets[0], {5, 0, 4})));
}

TEST_F(StoredFacts, ABlendsBehaviourStaysOnItsFaceUnlessTheVersionIsUnknown) {
  constexpr auto kFollow = BlendRadiusChangeBehaviourTypeUndersFollow;
  constexpr auto kNone = BlendRadiusChangeBehaviourTypeNone;
  // Every call builds a new reader, so each check sees what is stored on the face and not what an
  // earlier object remembers.
  const auto read = [&] { return BlendAttributeData(session, top); };
  EXPECT_TRUE(read().SetRadiusChangeBehaviourType(kFollow));
  EXPECT_EQ(read().GetRadiusChangeBehaviourType(), kFollow);
  EXPECT_TRUE(read().SetRadiusChangeBehaviourType(kNone));
  // Setting None on a face removes the attribute altogether instead of storing a neutral value.
  EXPECT_EQ(read().GetAttribute(), kNullTag);
  EXPECT_FALSE(BlendAttributeData(session, block.GetTag()).SetRadiusChangeBehaviourType(kFollow));

  read().SetRadiusChangeBehaviourType(kFollow);
  // Field 0 now holds a version that the reader does not know. It then reports None and refuses
  // both to change and to clear the data, which leaves the stored content as it is.
  utils.AttribSetInts(read().GetAttribute(), 0, {2});
  EXPECT_EQ(read().GetRadiusChangeBehaviourType(), kNone);
  EXPECT_FALSE(read().SetRadiusChangeBehaviourType(kFollow));
  EXPECT_FALSE(read().SetRadiusChangeBehaviourType(kNone));
}

}  // namespace
}  // namespace ZELMOUNIT017
