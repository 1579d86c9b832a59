// The drivers that store something with a body without changing its shape.

#include <numbers>

#include "cache/chamfer_data_unit.h"
#include "model/references/reference.h"
#include "options/blend_unders.h"
#include "options/chamfer_chain_array.h"
#include "options/chamfer_label_data.h"
#include "options/create_offset.h"
#include "options/entity_handle.h"
#include "options/sheet_metal_options.h"
#include "options/shell_options.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "toolkit/blends.h"
#include "toolkit/feature_edits.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;

// Checks the drivers that attach handles, walls, plates, connectors and chamfer labels to a body,
// and two helpers that keep chamfer and blend records in memory. A test picks faces by a point on
// them, calls a driver, and then asks the body what was stored. Some drivers return their status
// and others write it to the shared result, which later calls overwrite, so it has to be checked
// before the next call that matters. Refused input is tried next to input that is accepted, to
// show what made the difference.
class StoredItems : public SessionTest {
 protected:
  // Pairs one face with one face at one thickness, on the body that owns the first. The options
  // are a member so that a test can change them before calling.
  ResultType MakeWall(Tag first, Tag second, double thickness) {
    return DoMakeOffset(session, GetOwningBody(first), {{first}}, {{second}}, {thickness},
                        offsetOptions);
  }

  const Version version = session->GetVersion();
  MakeOffsetOptions offsetOptions{nullptr};
  const PlateOptions plateOptions{nullptr};
  const Tag otherSide = FaceAt(block.GetTag(), {0, 3, 2});
};

TEST_F(StoredItems, OnlyTheApplicationsHandlesAreListed) {
  // The two types differ by one: a handle of type 1001 is listed below, and one of type 1000 is
  // not.
  const Tag handle = EntityHandle::DoMakeEntityHandle(version, {top, side}, 1001, 7, &result);
  const Tag enginesOwn = EntityHandle::DoMakeEntityHandle(version, {top}, 1000, 7, &result);
  EXPECT_EQ(EntityHandle::DoEntityHandleGetType(version, enginesOwn), 1000);

  std::vector<Tag> handles;
  EXPECT_EQ(EntityHandle::DoBodyGetEntityHandles(version, block, 7, &handles, &result), 1);
  // The list is added to, not cleared, so it ends with the same handle twice, while each call
  // returns its own count of 1.
  EXPECT_EQ(EntityHandle::DoEntityGetEntityHandles(version, top, &handles, &result), 1);
  EXPECT_THAT(handles, ElementsAre(handle, handle));

  EntityHandle::DoDeleteEntityHandle(version, handle, &result);
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_EQ(EntityHandle::DoEntityHandleGetIdentifier(version, handle, &result), 0);
  EXPECT_EQ(result, ResultTypeFailure);
}

TEST_F(StoredItems, AWallIsStoredFoundAndMeasured) {
  std::vector<Tag> first, second;
  double thickness = 0;
  EXPECT_EQ(FindShellSides(top, first, second, thickness), ResultTypeFailure);
  // The faces are 4 apart, so a thickness of 3 is refused and 4 is taken.
  EXPECT_NE(MakeWall(top, bottom, 3), ResultTypeOk);
  ASSERT_EQ(MakeWall(top, bottom, 4), ResultTypeOk);

  // Asked from bottom, the wall still gives top as its first side: the sides come back as stored,
  // whichever face is asked about.
  ASSERT_EQ(FindShellSides(bottom, first, second, thickness), ResultTypeOk);
  EXPECT_THAT(first, ElementsAre(top));
  EXPECT_THAT(second, ElementsAre(bottom));
  EXPECT_EQ(thickness, 4);

  // Two alignments for a single pair of faces are bad input.
  offsetOptions.SetAlignments({GYX_offset_opposed_c, GYX_offset_opposed_c});
  EXPECT_EQ(MakeWall(side, otherSide, 10), ResultTypeBadInput);
}

TEST_F(StoredItems, AWallIsCheckedAgainstItsThicknessAndLeavesNoReferenceBehind) {
  const auto references = [this] {
    TaggedSet<Reference> all;
    session->GetAllReferences(all);
    return std::vector<Reference*>(all.begin(), all.end());
  };
  EXPECT_TRUE(CheckFaceOffsetThickness(session, top));  // No wall yet.
  ASSERT_EQ(MakeWall(top, bottom, 4), ResultTypeOk);
  // Made before the count, so that the checks must leave alone a reference they did not create, as
  // well as add none of their own.
  const Reference* own = Reference::Create(session, bottom);
  const std::vector<Reference*> before = references();

  EXPECT_TRUE(CheckFaceOffsetThickness(session, top));
  EXPECT_TRUE(CheckBodyOffsetThickness(session, block));
  EXPECT_TRUE(CheckOffsetFacePair(session, top, bottom, 4));
  EXPECT_FALSE(CheckOffsetFacePair(session, top, bottom, 3));
  EXPECT_EQ(references(), before);
  EXPECT_TRUE(session->CheckIsValidObject(own));
}

TEST_F(StoredItems, PlatesAndTheirConnectorAreMade) {
  const Tag angle = MakeProfiledBar({{0, 0}, {40, 0}, {40, 2}, {2, 2}, {2, 30}, {0, 30}}, 20);
  // The L-shaped profile has a foot at z from 0 to 2 and a wall at x from 0 to 2. A probe at y =
  // 10 is halfway along the bar, so at(20, 0) and at(20, 2) are the two sides of the foot and
  // at(40, 1) is its end.
  const auto at = [angle](double x, double z) { return FaceAt(angle, {x, 10, z}); };
  const PlateFaces footFaces{{at(20, 0)}, {at(20, 2)}, {at(40, 1)}};

  EXPECT_EQ(DoMakePlate(session, 1, footFaces, 3, plateOptions, result), kNullTag);
  EXPECT_EQ(result, ResultTypeFailure);
  const Tag foot = DoMakePlate(session, 1, footFaces, 2, plateOptions, result);
  const Tag wall = DoMakePlate(session, 2, {{at(0, 20)}, {at(2, 20)}}, 2, plateOptions, result);
  ASSERT_EQ(result, ResultTypeOk);
  EXPECT_EQ(ToolkitPlateAskThickness(version, foot), 2);
  EXPECT_TRUE(ToolkitFaceIsBorderFace(version, at(40, 1)));

  ConnectorOptions options(nullptr);
  options.SetAxisOffset(3);
  options.SetAxisType(ConnectorAxisTypeInsidePlusOffset);
  // The radius read back is 3, the axis offset in the options, and not the 5 passed here.
  const Tag joint = DoMakeConnector(session, foot, wall, 5, options, result);
  EXPECT_EQ(ToolkitJointAskRadius(version, joint), 3);
  EXPECT_EQ(ToolkitJointAskAxisType(version, joint), GYX_joint_axis_inside_offset_c);

  // The faces already belong to the first plate, so neither another plate nor a wall can take
  // them.
  EXPECT_EQ(DoMakePlate(session, 3, footFaces, 2, plateOptions, result), kNullTag);
  EXPECT_EQ(result, ResultTypeBadInput);
  EXPECT_EQ(MakeWall(at(20, 0), at(20, 2), 2), ResultTypeBadInput);
}

TEST_F(StoredItems, AFaceThatAComplexFeatureRulesMakesNoPlate) {
  const Tag angle = MakeProfiledBar({{0, 0}, {40, 0}, {40, 2}, {2, 2}, {2, 30}, {0, 30}}, 20);
  const auto at = [angle](double x, double z) { return FaceAt(angle, {x, 10, z}); };
  ASSERT_NE(ToolkitTopolMakeFeat(session->GetFeatureMultipleBodyParameters(ZELMOBody(angle)),
                                 {at(40, 1)}, {1}, 1, 7,
                                 {.unders = {at(0, 20)}, .under_labels = {1},
                                  .type = GYX_feat_complex_c}),
            kNullTag);

  EXPECT_EQ(DoMakePlate(session, 1, {{at(20, 0)}, {at(20, 2)}, {at(40, 1)}}, 2, plateOptions,
                        result),
            kNullTag);
  EXPECT_EQ(result, ResultTypeEntityNotVariational);
  // The same two sides without the end face make a plate, so it was the feature's face as border
  // that was refused above.
  EXPECT_NE(DoMakePlate(session, 1, {{at(20, 0)}, {at(20, 2)}}, 2, plateOptions, result), kNullTag);
  EXPECT_EQ(result, ResultTypeOk);
}

TEST_F(StoredItems, ACylindricalPlateIsBorderedAcrossOrAlongItsAxis) {
  constexpr double kQuarter = std::numbers::pi / 2;
  const Tag bend =
      MakeProfiledBar({{3, 0}, {5, 0, kQuarter}, {0, 5}, {-1, 5}, {-1, 3}, {0, 3, -kQuarter}}, 20);
  // Since 0.6 and 0.8 are the sides of a right triangle with hypotenuse 1, the probe lies at the
  // given radius: (3, 4) for 5 and (1.8, 2.4) for 3. The radii differ by 2, the thickness asked
  // for.
  const auto onArc = [bend](double radius) {
    return FaceAt(bend, {0.6 * radius, 10, 0.8 * radius});
  };
  PlateFaces faces{{onArc(5)}, {onArc(3)}, {FaceAt(bend, {-1, 10, 4})}};
  EXPECT_EQ(DoMakePlate(session, 1, faces, 2, plateOptions, result), kNullTag);
  EXPECT_EQ(result, ResultTypeBadInput);

  // Both of these faces touch the curved ones, unlike the end of the straight tail tried above.
  // The first lies along the axis at z = 0; the second is the bar's end across it, probed at
  // radius 4, midway through the thickness.
  faces.border = {FaceAt(bend, {4, 10, 0}), FaceAt(bend, {2.4, 0, 3.2})};
  EXPECT_NE(DoMakePlate(session, 1, faces, 2, plateOptions, result), kNullTag);
  EXPECT_EQ(result, ResultTypeOk);
}

TEST_F(StoredItems, AChamferLabelCanBeAppliedTwiceAndRemoved) {
  const Tag body = MakeChamferedBlock(10, 6, 4, 1);
  const Tag chamfer = FaceAt(body, {9.5, 3, 3.5});
  const TemporaryChamferLabelData label(
      session, chamfer,
      {.unders = {{FaceAt(body, {5, 3, 4})}, {FaceAt(body, {10, 3, 1})}},
       .parameter_type = GYX_parameter_edge_offset_c,
       .parameters = {1, 1}});
  // Applied twice but removed once: a second application must not leave a label behind.
  label.ApplyLabels(result);
  label.ApplyLabels(result);
  EXPECT_TRUE(ToolkitFaceIdentifyChamfers(version, chamfer));
  label.RemoveLabels(result);
  EXPECT_FALSE(ToolkitFaceIdentifyChamfers(version, chamfer));
  EXPECT_EQ(result, ResultTypeOk);
}

// A corner's label carries the labels of the chamfers found on its three sides, and is put on
// even when those are on already.
TEST_F(StoredItems, ACornerLabelCarriesTheLabelsOfTheCutsItStandsOn) {
  const Tag body = ChamferEdgesAt(MakeBlock(20, 20, 20), {{10, 0, 0}, {0, 10, 0}, {0, 0, 10}}, 2);
  // The coordinates add up to 4, as do those of (2, 2, 0), (2, 0, 2) and (0, 2, 2), where the cuts
  // of 2 meet in pairs on the block's faces.
  const Tag triangle = FaceAt(body, {1, 1.5, 1.5});
  const std::vector<Tag> cuts = {FaceAt(body, {11, 1, 1}), FaceAt(body, {1, 11, 1}),
                                 FaceAt(body, {1, 1, 11})};
  // Built anew at each call, because the dependent labels reflect the cuts' labels at that time:
  // none at first, three once the cuts are labelled.
  const auto corner = [&] {
    return TemporaryChamferLabelData(session, triangle,
                                     {.unders = {{cuts[0]}, {cuts[1]}, {cuts[2]}}});
  };
  EXPECT_THAT(corner().GetDependentLabels(), testing::IsEmpty());

  const std::vector<std::vector<Tag>> unders = {
      {FaceAt(body, {10, 10, 0}), FaceAt(body, {10, 0, 10})},
      {FaceAt(body, {0, 10, 10}), FaceAt(body, {10, 0, 10})},
      {FaceAt(body, {0, 10, 10}), FaceAt(body, {10, 10, 0})}};
  for (int i = 0; i < 3; ++i) {
    TemporaryChamferLabelData(session, cuts[i],
                              {.unders = {{unders[i][0]}, {unders[i][1]}},
                               .parameter_type = GYX_parameter_edge_offset_c,
                               .parameters = {2, 2}})
        .ApplyLabels(result);
  }
  ASSERT_EQ(result, ResultTypeOk);
  const TemporaryChamferLabelData label = corner();
  std::vector<Tag> dependents;
  for (const auto& dependent : label.GetDependentLabels()) {
    dependents.push_back(dependent.GetChamferEntity());
  }
  EXPECT_THAT(dependents, testing::UnorderedElementsAreArray(cuts));
  label.ApplyLabels(result);
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_TRUE(ToolkitFaceIdentifyChamfers(version, triangle));
}

TEST_F(StoredItems, EachChamferIsHeldOnce) {
  std::vector<ChamferDataUnit> chain(2);
  chain[0].SetChamferEntity(11);
  chain[0].SetUnders({{1}, {2}});
  chain[1].SetChamferEntity(12);
  chain[1].SetUnders({{1}, {3}});
  ChamferChainArray chamfers;
  EXPECT_EQ(chamfers.AddChain(chain), 1);
  // Adding a chamfer already held leaves the size at 2. Both chamfers have under 1, so both are
  // found through it.
  EXPECT_EQ(chamfers.AddChain({chain[0]}), 0);
  EXPECT_EQ(chamfers.AddChain({}), ChamferChainArray::kNoChain);
  EXPECT_EQ(chamfers.GetSize(), 2);
  EXPECT_THAT(chamfers.GetChainsOfUnder(1), ElementsAre(0, 1));
}

TEST_F(StoredItems, NewUndersFillTheMissingSideOfTheirBlend) {
  std::vector<BlendDataUnit> blends(1);
  blends[0].SetBlendFace(top);
  blends[0].SetBlendUnders({{kNullTag}, {side}});
  const auto match = [&](Tag blend, Tag newUnder) {
    const GYX_ENTITY_track_r_s tracking{
        {{GYX_track_created_c, GYX_track_map_c, {blend}, {newUnder}}}};
    return BuildBlendUndersPostProcess(version, blends, tracking).MatchNotchBlendsToMissingUnders();
  };
  // The order matters. No blend lies on side, so nothing matches; then bottom fills the empty side
  // of the blend on top; after that no side is missing, and otherSide is turned down.
  EXPECT_FALSE(match(side, bottom));
  EXPECT_TRUE(match(top, bottom));
  EXPECT_THAT(blends[0].GetBlendUnders(), ElementsAre(ElementsAre(bottom), ElementsAre(side)));
  EXPECT_FALSE(match(top, otherSide));
}

}  // namespace
}  // namespace ZELMOUNIT017
