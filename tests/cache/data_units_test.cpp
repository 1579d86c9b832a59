/*
 * Sends blend, chamfer, detach and offset values through their data units and checks what comes
 * out. Several tests build a unit from a toolkit struct or a ZELMO record, convert it or write it
 * as snapshot text, and compare the result whole, so that a lost or swapped field shows. The
 * others check rules that the units keep themselves: which side comes first, when pieces merge,
 * how repeated entries are held and which values count as not given.
 */
#include <algorithm>
#include <tuple>

#include "cache/blend_data_unit.h"
#include "cache/cache_test.h"
#include "cache/chamfer_data_unit.h"
#include "cache/entity_change_data_unit.h"
#include "cache/offset_data_units.h"
#include "cache/operation_detach_data_unit.h"
#include "gyx/face_change.h"
#include "options/snapshot_text.h"
#include "toolkit/offsets.h"
#include "zelmo/edge_records.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

using DataUnits = CacheTest;

GYX_blend_data_s ConvexBlendOn(Tag first, Tag second) {
  return {.unders = {{first}, {second}},
          .orientations = {GYX_orientation_behind_c, GYX_orientation_in_front_c},
          .parameter_type = GYX_parameter_face_offset_c,
          .parameters = {1.5, 1.5},
          .convexity = GYX_convexity_convex_c};
}

ChamferDataUnit::Chains ChainsOf(const std::vector<std::vector<Tag>>& entities) {
  ChamferDataUnit::Chains chains;
  for (const std::vector<Tag>& chain : entities) {
    chains.emplace_back();
    for (Tag entity : chain) chains.back().emplace_back(entity, GYX_chamfer_data_s());
  }
  return chains;
}

TEST_F(DataUnits, ABlendSurvivesTheApiTheToolkitAndASnapshot) {
  // The null first under has to come through as an entry of its own; dropping it would leave that
  // side empty and fail the comparisons.
  BlendDataUnit blend(top, ConvexBlendOn(kNullTag, side));
  ZELMO::BlendData record;
  blend.PopulateBlendData(record);
  EXPECT_THAT(record.GetBlendOrientationTypes(),
              ElementsAre(BlendOrientationTypeBehind, BlendOrientationTypeInFront));
  GYX_blend_data_s back;
  BlendDataUnit(record).PopulateGYXBlendStruct(back);
  EXPECT_EQ(back, ConvexBlendOn(kNullTag, side));

  Snapshot out(block);
  EXPECT_TRUE(XmlElement(out, "Blend") && blend.DoIO(out));
  std::string text;
  out.GetXMLString(text);
  EXPECT_THAT(text, HasSubstr("blendType=\"BlendParameterTypeFaceOffset\""));
  Snapshot in(block, text, "Blend");
  BlendDataUnit read;
  EXPECT_TRUE(XmlElement(in, "Blend") && read.DoIO(in));
  EXPECT_EQ(read, blend);

  // The struct is filled twice. It still holds the radius 1.5 when the type becomes None, so the
  // final 0 shows that the radius is overwritten in that case and not merely left alone.
  GYX_FACE_change_blend_o_s change;
  blend.PopulateGYXBlendStruct(change);
  EXPECT_EQ(change.radius, 1.5);
  blend.SetBlendParameterType(BlendParameterTypeNone);
  blend.PopulateGYXBlendStruct(change);
  EXPECT_EQ(change.radius, 0);
}

TEST_F(DataUnits, OnlyANotchBlendHasAVirtualUnder) {
  BlendDataUnit blend(top, ConvexBlendOn(bottom, side));
  blend.SetNotchBlendLiveUnders({{side}});
  EXPECT_EQ(blend.GetNotchBlendVirtualUnder(), kNullTag);
  EXPECT_THAT(blend.GetBlendUnders(), ElementsAre(Tags{bottom}, Tags{side}));

  const Tags faces = BodyFaces(block.GetTag());  // In the order of their identifiers.
  blend.SetIsNotchBlend(true);
  // Passed with faces[2] before faces[1], the live unders come back in ascending order as the
  // second side. The virtual under replaces bottom as the first.
  blend.SetNotchBlendLiveUnders({{faces[2], faces[1]}});
  blend.SetNotchBlendVirtualUnder(faces[5]);
  EXPECT_THAT(blend.GetBlendUnders(), ElementsAre(Tags{faces[5]}, Tags{faces[1], faces[2]}));
}

TEST_F(DataUnits, BlendChainsLoseFacesAndUndersInPlace) {
  const GYX_blend_data_s data = ConvexBlendOn(8, 9);
  BlendChainDataUnit chains;
  // The chains are {1, 2}, {3} and {4}. Removing faces 1 and 3 shortens the first to {2} and drops
  // the second entirely, so no empty chain stays behind.
  chains.AddGYXBlendChains({{{{1, 2}, {data, data}}, {{3}, {data}}, {{4}, {data}}}});
  chains.RemoveBlendFaces({1, 3});
  chains.RemoveBlendUnder(4, 9);
  // Face 4 loses under 9 but keeps the side that held it, now empty. Face 2 has the same data and
  // is not touched.
  GYX_blend_data_s oneSided = data;
  oneSided.unders = {{8}, {}};
  EXPECT_THAT(chains.GetAllBlendFaces(), ElementsAre(2, 4));
  EXPECT_THAT(chains.GetAllBlendChains(),
              ElementsAre(ElementsAre(BlendDataUnit(2, data)),
                          ElementsAre(BlendDataUnit(4, oneSided))));
}

TEST_F(DataUnits, AChamferSurvivesTheApiAndTheToolkit) {
  const GYX_chamfer_data_s data = {{{1, 2}, {3}},
                                   {GYX_orientation_behind_c, GYX_orientation_unknown_c},
                                   GYX_parameter_edge_angle_c,
                                   {2, 0.5}};
  ZELMO::Array<ZELMO::Array<ZELMO::ChamferData>> arrays;
  ChamferDataUnit::ChamferDataUnitArrayArrayToChamferDataArrayArray({{{7, data}}}, arrays);
  EXPECT_EQ(arrays[0][0].GetChamferType(), ChamferTypeEdgeAngle);
  ChamferDataUnit::Chains chains;
  ChamferDataUnit::ChamferDataArrayArrayToChamferDataUnitArrayArray(arrays, chains);
  GYX_chamfer_data_s back;
  chains[0][0].PopulateGYXChamferStruct(back);
  EXPECT_EQ(back, data);

  GYX_FACE_change_blend_o_s change;
  // The blend options hold one under for each side, so {1, 2} and {3} become 1 and 3. The unknown
  // second orientation comes out as in front, the first being behind.
  chains[0][0].GetGYXBlendOptions(change);
  EXPECT_THAT(change.unders, ElementsAre(1, 3));
  EXPECT_THAT(change.orientations,
              ElementsAre(GYX_orientation_behind_c, GYX_orientation_in_front_c));
  EXPECT_EQ(change.section, GYX_section_chamfer_c);
}

TEST_F(DataUnits, AChamfersLargerSideComesFirstWithItsParameter) {
  ChamferDataUnit chamfer;
  // side starts first with parameter 1, top second with 2. Sorting moves the larger top to the
  // front together with its parameter, which gives 2 and 1.
  chamfer.SetUnderPair(side, top);
  chamfer.SetParamPair(1, 2);
  chamfer.SortUnderSidesByArea();
  EXPECT_THAT(chamfer.GetUnders(), ElementsAre(Tags{top}, Tags{side}));
  EXPECT_THAT(chamfer.ToString(), HasSubstr(" Params{2.000,1.000} Unders [("));

  const Tag shortEdge = EdgeAt(block.GetTag(), {0, 3, 0});
  const Tag longEdge = EdgeAt(block.GetTag(), {5, 0, 0});
  // SetUnderPair leaves the parameters at 2 and 1, which now belong to the short and the long
  // edge. Ordering swaps them with the edges, so the long edge leads with 1.
  chamfer.SetUnderPair(shortEdge, longEdge);
  chamfer.OrderEdgeUnderSides();
  EXPECT_THAT(chamfer.GetUnders(), ElementsAre(Tags{longEdge}, Tags{shortEdge}));
  EXPECT_THAT(chamfer.GetParams(), ElementsAre(1, 2));
}

TEST_F(DataUnits, PiecesOfAChamferMergeOnlyOnCommonSurfaces) {
  const Tag other = MakeBlock(10, 6, 4, {0, 10, 0});
  const Tag otherTop = FaceAt(other, {5, 13, 4});
  const Tag otherSide = FaceAt(other, {10, 13, 2});
  const auto on = [](Tag first, Tag second) {
    return ChamferDataUnit(1,
                           GYX_chamfer_data_s{.unders = {{first}, {second}}, .parameters = {1, 1}});
  };
  ChamferDataUnit chamfer = on(top, side);
  EXPECT_FALSE(chamfer.Merge(on(bottom, FaceAt(other, {0, 13, 2}))));
  // The sides arrive in the opposite order, side before top. Merge pairs them by surface and not
  // by position, so otherTop joins top.
  EXPECT_TRUE(chamfer.Merge(on(otherSide, otherTop)));
  EXPECT_THAT(chamfer.GetUnders(), ElementsAre(Tags{top, otherTop}, Tags{side, otherSide}));
}

TEST_F(DataUnits, AChamferChainIsAbsorbedByTheFirstThatItTouches) {
  ChamferDataUnit::Chains merged;
  // {4, 1, 3, 2} touches both {1, 2} and {3} but goes into the first alone, its new members 4 and
  // 3 landing between 1 and 2. {3} stays as it was, and {9}, which touches nothing, becomes a
  // chain at the end.
  ChamferDataUnit::MergeChamferChainArrays(ChainsOf({{1, 2}, {3}}), ChainsOf({{9}, {4, 1, 3, 2}}),
                                           &merged);
  EXPECT_EQ(merged, ChainsOf({{1, 4, 3, 2}, {3}, {9}}));
  // By now 3 is in two chains, and one removal takes it out of the first alone. Removing 9 empties
  // its chain, and the chain goes too.
  EXPECT_TRUE(ChamferDataUnit::RemoveChamferFromWithinChainArray(3, merged));
  EXPECT_TRUE(ChamferDataUnit::RemoveChamferFromWithinChainArray(9, merged));
  EXPECT_EQ(merged, ChainsOf({{1, 4, 2}, {3}}));
}

TEST_F(DataUnits, DetachDataLinksBothWaysAfterASnapshot) {
  const Tags edges = BodyEdges(block.GetTag());
  ZELMO::OperationDetachData record;
  record.SetSelectionEdgeData({{top, edges[0]}, {}, {side, edges[0], edges[1]}});
  OperationDetachDataUnit written(record);
  Snapshot in(block, TextOf(written, block), "OperationDetachData");
  OperationDetachDataUnit read;
  ASSERT_TRUE(read.DoIO(in));

  Tags linked;
  // The record lists edges under a face, and this lookup runs the other way. edges[0] stands in
  // two of the lists, so it leads to two faces.
  EXPECT_TRUE(read.GetSelectionEdges(edges[0], linked));
  EXPECT_THAT(linked, ElementsAre(top, side));
  ZELMO::OperationDetachData back;
  read.PopulateOperationDetachData(back);
  EXPECT_EQ(back, record);
}

TEST_F(DataUnits, OffsetsCompareTheirThicknessWithinTheToleranceAndTheirFacesInOrder) {
  EXPECT_EQ(ZELMOOffsetData().GetDominanceType(), OffsetDominanceTypeNone);
  EXPECT_EQ(ZELMOOffsetData().GetAllignmentType(), AlignmentTypeOpposed);
  const auto offset = [&](double thickness, Tags side2, AlignmentType alignment) {
    return ZELMOOffsetData({top}, std::move(side2), thickness, OffsetDominanceTypeFirst, alignment);
  };
  const ZELMOOffsetData base = offset(4, {bottom, side}, AlignmentTypeOpposed);
  // A difference of 5e-9 still counts as equal and 2e-8 does not; the limit lies between them.
  EXPECT_EQ(base, offset(4 + 5e-9, {bottom, side}, AlignmentTypeOpposed));
  EXPECT_NE(base, offset(4 + 2e-8, {bottom, side}, AlignmentTypeOpposed));
  EXPECT_NE(base, offset(4, {side, bottom}, AlignmentTypeOpposed));
  EXPECT_NE(base, offset(4, {bottom, side}, AlignmentTypeAligned));

  const ZELMOOffsetData fromToolkit(GYXOffsetData{.firstFaces = {top},
                                                  .secondFaces = {bottom},
                                                  .distance = 4,
                                                  .dominance = GYX_dominance_symmetric_c,
                                                  .type = GYX_offset_aligned_c});
  EXPECT_EQ(fromToolkit.GetDominanceType(), OffsetDominanceTypeSymmetric);
  EXPECT_EQ(fromToolkit.GetAllignmentType(), AlignmentTypeAligned);

  // A face on neither side counts as on the second.
  Tags own, other;
  for (const auto& [face, ownSide, otherSide] :
       {std::tuple{top, Tags{top}, Tags{bottom, side}},
        {side, Tags{bottom, side}, Tags{top}},
        std::tuple{kNullTag, Tags{bottom, side}, Tags{top}}}) {
    // The same two lists serve every row, so GetFaces must replace their contents. Appending would
    // make the own side {top, bottom, side} in the second row.
    base.GetFaces(face, own, other);
    EXPECT_EQ(own, ownSide) << face;
    EXPECT_EQ(other, otherSide) << face;
  }
}

TEST_F(DataUnits, AControlOfALaminarEdgeIsHeldOnceAndFoundByItsFaces) {
  const auto control = [&](Tag edge, Tags faces, double offset) {
    return LaminarEdgeControlDataUnit(edge, {top}, std::move(faces), offset, EdgeSenseTypeForward);
  };
  const LaminarEdgeControlDataUnit first = control(7, {side, bottom, side}, -2);
  // Unlike an offset's thickness, this value gets no such tolerance: 1e-12 already makes two
  // controls differ.
  EXPECT_NE(first, control(7, {side, bottom, side}, -2 + 1e-12));
  EXPECT_TRUE(first.IsAdjacentFace(top));
  EXPECT_FALSE(first.IsAdjacentFace(side));

  LaminarEdgeControlDataUnitArray controls;
  controls.Add(first);
  controls.Add(first);
  controls.Add(control(8, {bottom}, -2));
  EXPECT_EQ(controls.GetSize(), 2);

  // The 99 tells two outcomes apart: top controls nothing and leaves the list as it was, while a
  // face that is found replaces the contents. side yields index 0 twice because the first control
  // names it twice.
  std::vector<int> indices = {99};
  controls.GetLaminarEdgeControlDataUnitIndexByFace(top, indices);
  EXPECT_THAT(indices, ElementsAre(99));
  controls.GetLaminarEdgeControlDataUnitIndexByFace(side, indices);
  EXPECT_THAT(indices, ElementsAre(0, 0));
  controls.GetLaminarEdgeControlDataUnitIndexByFace(bottom, indices);
  EXPECT_THAT(indices, ElementsAre(0, 1));

  // The result counts distinct controlling faces, here side and bottom. A list that is passed in
  // keeps its contents and gets them appended in ascending order, so it ends with three entries
  // while the result stays 2.
  EXPECT_EQ(controls.GetAllFacesInLaminarEdgeControls(), 2);
  Tags faces = {top};
  EXPECT_EQ(controls.GetAllFacesInLaminarEdgeControls(&faces), 2);
  EXPECT_THAT(faces, ElementsAre(top, std::min(side, bottom), std::max(side, bottom)));
}

TEST_F(DataUnits, AnEntityChangeAsksOnlyForWhatIsGiven) {
  EntityChangeDataUnit change(top);
  EXPECT_FALSE(change.HasTransform() || change.HasNewRadius() || change.HasNewMinorRadius() ||
               change.HasNewSplineCurveData() || change.HasNewConicData());

  for (const auto& [radius, given] :
       {std::pair{-1.0, false}, {0.0, false}, {5e-9, false}, {1e-8, true}, {2.5, true}}) {
    change.SetNewRadius(radius);
    change.SetNewMinorRadius(radius);
    EXPECT_EQ(change.HasNewRadius(), given) << radius;
    EXPECT_EQ(change.HasNewMinorRadius(), given) << radius;
  }

  Rot turned;
  turned.SetAxisAngle(Dir(0, 0, 1), 1e-10);
  // A shift of 1e-9 is taken as no transform, one of 1e-7 as a transform. Rotation is judged more
  // finely, since a turn of 1e-10 alone is enough.
  for (const auto& [transform, given] : {std::pair{Xform(), false},
                                         {Xform(Rot(), {1e-9, 0, 0}), false},
                                         {Xform(Rot(), {0, 1e-7, 0}), true},
                                         {Xform(turned, {}), true}}) {
    change.SetTransform(transform);
    EXPECT_EQ(change.HasTransform(), given);
  }

  change.SetNewConicData(ConicDataUnit({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 0.5));
  EXPECT_TRUE(change.HasNewConicData());
  BcurveData spline;
  spline.degree = 1;
  change.SetNewSplineCurveData(spline);
  // A degree alone is no curve. With degree 1, two vertices need 2 + 1 + 1 = 4 knots, as set next.
  EXPECT_FALSE(change.HasNewSplineCurveData());
  spline.vertices = {{0, 0, 0}, {1, 0, 0}};
  spline.knots = {0, 0, 1, 1};
  change.SetNewSplineCurveData(spline);
  EXPECT_TRUE(change.HasNewSplineCurveData());
}

}  // namespace
}  // namespace ZELMOUNIT017
