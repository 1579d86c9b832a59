// A drilled and blended block, entity by entity, and the sheets, sections and holes that come of
// it.

#include "corvane/evaluation.h"
#include "corvane/geometry.h"
#include "corvane/hole.h"
#include "corvane/measures.h"
#include "corvane/sheet.h"
#include "corvane/topology.h"
#include "foundation/aligned_box.h"
#include "kernel_access_test.h"
#include "support/shaping.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// A block 100 x 60 x 40 with a hole of radius 10 through it. The hole's upper rim is blended with
// radius 2, and the top edge at the far x with radius 10.
class ShapedBlockTest : public KernelAccessTest {
 protected:
  // How many entities have each class of geometry, and their whole area or length.
  struct Tally {
    int count = 0;
    double size = 0.0;
  };
  using Census = std::map<EntityClass, Tally>;

  // Faces are measured by area and anything else as an edge, so the list must hold faces alone or
  // edges alone. The census is a sorted map: ElementsAre has to name the classes in the order of
  // their EntityClass values.
  Census TakeCensus(const std::vector<Tag>& entities, EntityClass entityClass) const {
    Census census;
    for (Tag entity : entities) {
      EXPECT_EQ(utils.GetEntityClass(entity), entityClass);
      double size = 0.0;
      EXPECT_TRUE(entityClass == EntityClass::kFace ? utils.FaceGetArea(entity, size)
                                                    : utils.EdgeGetLength(entity, size));
      Tally& tally = census[utils.GetGeometricClass(entity)];
      ++tally.count;
      tally.size += size;
    }
    return census;
  }

  static auto Has(EntityClass geometryClass, int count, double size) {
    return testing::Pair(geometryClass, testing::FieldsAre(count, testing::DoubleNear(size, 1e-6)));
  }

  // Each point picks an edge of the body as it stands at that step: (60, 30, 40) is on the rim
  // only until the first blend takes it away. The blends stay clear of each other, one reaching x
  // = 62, the other starting at x = 90.
  static Tag MakePart() {
    const Tag drilled = DrillHole(MakeBlock(100, 60, 40), {50, 30, 40}, 10, 40);
    return BlendEdgesAt(BlendEdgesAt(drilled, {{60, 30, 40}}, 2), {{100, 30, 40}}, 10);
  }

  const Tag body = MakePart();
  const Tag top = FaceAt(body, {10, 10, 40});
  const Tag bottom = FaceAt(body, {10, 10, 0});
  const Tag hole = FaceAt(body, {60, 30, 20});
  // Halfway round the blend's quarter circle, centred at x = 62, z = 38. With radius 2 each offset
  // is 2 * cos(45 degrees) = sqrt(2), giving about (60.59, 30, 39.41).
  const Tag mouth = FaceAt(body, {62 - std::sqrt(2.0), 30, 38 + std::sqrt(2.0)});
};

TEST_F(ShapedBlockTest, EveryFaceAndEdgeHasItsClassAndSizeWhereverTheBodyLies) {
  using enum EntityClass;
  // A long side loses its rounded corner: a 10 x 10 square less a quarter disc of 25 pi, about
  // 21.46 of 4000.
  const double sideArea = 4000 - (100 - 25 * kPi);
  const double planeArea =
      (5400 - 144 * kPi) + (6000 - 100 * kPi) + 2 * sideArea + 60 * 40 + 60 * 30;
  // By Pappus: an arc of length pi, a quarter circle of radius 2, goes round the hole's axis with
  // its centroid 4 / pi inside radius 12.
  const double mouthArea = kPi * 2 * kPi * (12 - 4 / kPi);
  for (bool turned : {false, true}) {
    if (turned) TurnSkew(body);
    // The hole is only 38 high below its blend, 20 pi * 38 = 760 pi; the edge blend is a quarter
    // cylinder, 5 pi * 60 = 300 pi.
    EXPECT_THAT(TakeCensus(BodyFaces(body), kFace),
                ElementsAre(Has(kPlane, 6, planeArea), Has(kCylinder, 2, (760 + 300) * kPi),
                            Has(kTorus, 1, mouthArea)));
    // Along y run five lines of 60, as the edge blend puts two in place of one. The circles are
    // two of radius 10, at z = 0 and z = 38, one of radius 12 on top, and two quarter arcs of 5 pi
    // each.
    EXPECT_THAT(TakeCensus(BodyEdges(body), kEdge),
                ElementsAre(Has(kLine, 13, 2 * (100 + 30 + 90 + 40) + 5 * 60),
                            Has(kCircle, 5, (20 + 20 + 24 + 10) * kPi)));
    EXPECT_NEAR(utils.GetRadius(mouth), 12, 1e-12);
    EXPECT_NEAR(utils.FaceGetTorusMinorRadius(mouth), 2, 1e-12);

    std::map<SLB_EDGE_convexity, int> convexities;
    for (Tag edge : BodyEdges(body)) ++convexities[utils.EdgeGetConvexity(edge)];
    // Of the 18 edges, four are smooth: the two long borders of the edge blend and the two circles
    // that bound the mouth.
    EXPECT_EQ(convexities[SLB_EDGE_convexity_convex_c], 14);
    EXPECT_EQ(convexities[SLB_EDGE_convexity_smooth_convex_c], 4);
  }
}

TEST_F(ShapedBlockTest, EveryVertexEndsThreeEdgesThatLeaveItAsTheirSensesSay) {
  ASSERT_EQ(BodyVertices(body).size(), 10u);
  for (Tag vertex : BodyVertices(body)) {
    EXPECT_EQ(utils.GetGeometricClass(vertex), EntityClass::kPoint);
    EXPECT_FALSE(utils.VertexIsImprecise(vertex));
    std::vector<Tag> edges;
    std::vector<int> senses;
    ASSERT_EQ(utils.VertexGetOrientedEdges(vertex, edges, &senses), 3);
    for (int i = 0; i < 3; ++i) {
      Dir tangent;
      Vec position, middle;
      ASSERT_TRUE(utils.EdgeTangentAtVertex(edges[i], vertex, tangent, &position));
      ASSERT_TRUE(utils.EdgeGetMidPoint(edges[i], &middle));
      EXPECT_THAT(position, IsNear(utils.VertexGetPoint(vertex)));
      // The sense turns the tangent so that it leads away from the vertex. The dot product is
      // positive on the quarter arcs too, where tangent and chord to the middle are 22.5 degrees
      // apart.
      EXPECT_GT(senses[i] * tangent.Dot(middle - position), 0);
    }
  }
}

TEST_F(ShapedBlockTest, EveryFinHasItsFaceOnItsLeft) {
  int finCount = 0;
  for (Tag face : BodyFaces(body)) {
    std::vector<Tag> loops, fins;
    utils.FaceGetLoops(face, &loops);
    for (Tag loop : loops) {
      EXPECT_EQ(utils.GetEntityClass(loop), EntityClass::kLoop);
      finCount += utils.LoopGetFins(loop, &fins);
    }
    for (Tag fin : fins) {
      EXPECT_EQ(utils.GetEntityClass(fin), EntityClass::kFin);
      EXPECT_EQ(utils.FinGetPreviousInLoop(utils.FinGetNextInLoop(fin)), fin);
      const Tag edge = utils.FinGetEdge(fin);
      Dir tangent, normal;
      Vec middle, beside;
      ASSERT_TRUE(utils.EdgeEvalAtMidParameter(edge, tangent, &middle));
      ASSERT_TRUE(utils.FaceEvalWithNormal(face, middle, {.normal = &normal}));
      // Normal cross direction of travel points left. On the top face's edge at y = 0, travelled
      // along +x, z cross x = y, which leads into the face. A fin that runs against its edge needs
      // the tangent negated.
      const Vec left =
          Vec(normal).Cross(utils.EdgeFinIsPositiveInFace(face, edge) ? tangent : -tangent);
      for (double step : {0.1, -0.1}) {
        // A straight step leaves a curved face, so the point is first brought back to the surface;
        // otherwise the containment check would fail on both sides.
        ASSERT_TRUE(utils.FaceParameteriseVector(face, middle + step * left, &beside));
        EXPECT_EQ(utils.FaceContainsVector(face, beside), step > 0);
      }
    }
  }
  EXPECT_EQ(finCount, 36);
}

TEST_F(ShapedBlockTest, BoxesAndExtremesAreTight) {
  AlignedBox box;
  ASSERT_TRUE(utils.TopolFindNABox({mouth, hole}, kNullTag, {50, 30, 0}, x, y, box));
  // The box is in the frame asked for: its y runs up the hole from 0 to 40, and its x and z reach
  // the mouth's widest radius, 12.
  EXPECT_THAT(box.min, IsNear(Vec(-12, 0, -12)));
  EXPECT_THAT(box.max, IsNear(Vec(12, 40, 12)));

  Vec point;
  double uWidth = 0.0, vWidth = 0.0;
  utils.FaceGetUVBox(mouth, uWidth, vWidth);
  EXPECT_NEAR(uWidth, 2 * kPi, 1e-9);
  EXPECT_NEAR(vWidth, kPi / 2, 1e-9);
  ASSERT_TRUE(utils.FaceFindExtreme(mouth, y, z, x, point));
  EXPECT_LT(point.DistanceTo({50, 42, 40}), 1e-8);
}

TEST_F(ShapedBlockTest, AHoleIsFoundWithItsBlendedMouth) {
  std::vector<std::vector<Tag>> faceSets;
  std::vector<SLB_detail_kind> kinds;
  ASSERT_TRUE(utils.BodyIdentifyDetails(body, {SLB_detail_hole_c}, {}, faceSets, kinds));
  ASSERT_THAT(faceSets, ElementsAre(UnorderedElementsAre(hole, mouth)));

  SLB_FACE_classify_details_r_s details;
  ASSERT_TRUE(utils.FaceClassifyDetails(faceSets, kinds, {}, details));
  EXPECT_NEAR(details.details[0].hole->depth, 40, 1e-9);
  EXPECT_EQ(details.details[0].hole->component_count, 4);
  // The details are released last, because the hole read above is reached through a pointer inside
  // them.
  EXPECT_TRUE(SLBUtils::FaceClassifyDetailsFree(&details));
}

TEST_F(ShapedBlockTest, ASectionOfSomeFacesFallsIntoItsPieces) {
  using enum EntityClass;
  std::vector<ZELMOBody> sections;
  ASSERT_EQ(utils.FacesMakeSectionWithSurfaces({hole, mouth}, {utils.PlaneCreate({0, 30, 0}, y)},
                                               sections),
            SLB_ERROR_none_c);
  ASSERT_EQ(sections.size(), 1u);
  const Tag section = sections[0].GetTag();
  EXPECT_TRUE(utils.IsWireBody(section));
  // The plane holds the hole's axis, so it cuts two lines of 38 and two quarter arcs of length pi.
  // Each line joins one arc, at x = 40 and at x = 60, which makes two separate pieces.
  EXPECT_THAT(TakeCensus(BodyEdges(section), kEdge),
              ElementsAre(Has(kLine, 2, 76), Has(kCircle, 2, 2 * kPi)));
  std::vector<Tag> pieces;
  ASSERT_TRUE(utils.BodyDisjoin(section, pieces));
  EXPECT_EQ(pieces.size(), 2u);
}

// ---- Sheets

TEST_F(ShapedBlockTest, ASheetOfCopiedFacesIsLaminarWhereTheOthersWere) {
  using enum EntityClass;
  std::vector<Tag> sheets;
  ASSERT_TRUE(FaceMakeSheetBodies({mouth, hole}, {}, nullptr, sheets));
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_TRUE(IsSheetBody(sheets[0]));
  EXPECT_THAT(TakeCensus(BodyFaces(sheets[0]), kFace),
              ElementsAre(Has(kCylinder, 1, 760 * kPi), Has(kTorus, 1, 24 * kPi * kPi - 8 * kPi)));

  std::vector<Tag> boundary, internal;
  utils.FacesGetBoundaryAndInternalEdges(BodyFaces(sheets[0]), boundary, internal);
  // The lower rim gives 20 pi and the mouth's upper circle 24 pi. The circle between the two faces
  // keeps both, so it is internal.
  EXPECT_THAT(TakeCensus(boundary, kEdge), ElementsAre(Has(kCircle, 2, 44 * kPi)));
  for (Tag edge : boundary) EXPECT_TRUE(utils.EdgeIsLaminar(edge));
  ASSERT_THAT(internal, ElementsAre(EdgeAt(sheets[0], {60, 30, 38})));
  EXPECT_FALSE(utils.EdgeIsLaminar(internal[0]));
  EXPECT_FALSE(utils.DebugBodyCompare(kVersion, ZELMOBody(sheets[0]), ZELMOBody(body)));
}

TEST_F(ShapedBlockTest, ASheetIsClosedUpThickenedAndCut) {
  const ZELMOBody sheet = FaceMakeSheetBody(bottom);
  const Tag face = BodyFaces(sheet.GetTag()).front();
  std::vector<Tag> loops;
  utils.FaceGetLoops(face, &loops);
  // Only the inner loops are kept for deletion, which fills the hole. The full 100 x 60 sheet then
  // thickens by 3 to 18000; with the hole it would fall short by 300 pi.
  std::erase_if(loops, [&](Tag loop) { return utils.LoopGetType(loop) != SLB_LOOP_type_inner_c; });
  ASSERT_TRUE(utils.LoopDeleteFromSheetBody(loops));

  ASSERT_TRUE(sheet.Thicken(3, 0, 1e-6));
  EXPECT_TRUE(IsValidSolid(sheet.GetTag(), 18000));
  AlignedBox box;
  ASSERT_TRUE(box.SetFromEntity(sheet.GetTag()));
  EXPECT_NEAR(box.min.z, -3, 1e-12);

  EXPECT_FALSE(utils.FaceHasRedundantEdges(face));
  ASSERT_TRUE(sheet.ImprintPlane(utils.PlaneCreate({25, 0, 0}, x)));
  // The plane x = 25 crosses four of the six faces and splits each in two: 6 + 4 = 10. The new
  // edge lies between coplanar faces, which makes it redundant.
  EXPECT_EQ(sheet.GetOwnFaces(nullptr), 10);
  EXPECT_TRUE(utils.FaceHasRedundantEdges(face));
}

TEST_F(ShapedBlockTest, ASheetIsSplitAndTrimmed) {
  const Tag sheet = FaceMakeSheetBody(hole).GetTag();
  SLB_uvbox_s box;
  ASSERT_TRUE(utils.FaceFindUVBox(BodyFaces(sheet).front(), box));
  std::vector<Tag> newFaces, newEdges;
  ASSERT_TRUE(utils.FaceSplitAtParam(BodyFaces(sheet).front(), (box.v.low + box.v.high) / 2,
                                     SLB_param_v_c, &newFaces, &newEdges));
  // The hole's v range covers z from 0 to 38, so its middle is at 19. Either half has area 20 pi *
  // 19 = 380 pi, whichever one is deleted below.
  EXPECT_THAT(newEdges, ElementsAre(EdgeAt(sheet, {60, 30, 19})));
  ASSERT_TRUE(utils.FaceDeleteFromSheet(newFaces, true));
  EXPECT_THAT(TakeCensus(BodyFaces(sheet), EntityClass::kFace),
              ElementsAre(Has(EntityClass::kCylinder, 1, 380 * kPi)));
}

TEST_F(ShapedBlockTest, AProjectedCurveIsImprintedOnAFaceOrABody) {
  const Tag sheet = FaceMakeSheetBody(bottom).GetTag();
  for (const auto& [target, where] : {std::pair(sheet, 20.0), {bottom, 80.0}}) {
    std::vector<Tag> edges;
    // The line passes 5 below the face and overshoots it by 10 at both ends. At x = 20 and x = 80
    // it misses the hole, which spans 40 to 60, so one unbroken edge is expected.
    ASSERT_TRUE(
        utils.CurveProjectOnTarget(utils.LineCreate({where, 0, -5}, y), {-10, 70}, target, &edges));
    EXPECT_THAT(edges, ElementsAre(EdgeAt(GetOwningBodyTag(target), {where, 30, 0})));
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
