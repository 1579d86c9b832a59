// Making, editing and comparing wires, and the sheets that come of them.

#include "corvane/topology.h"
#include "foundation/curve_data.h"
#include "kernel_access_test.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;

class WireTest : public KernelAccessTest {
 protected:
  void Add(Tag curve, double low, double high) {
    curves.push_back(curve);
    intervals.push_back({low, high});
  }

  void AddLines(const std::vector<Vec>& points) {
    for (std::size_t i = 1; i < points.size(); ++i) {
      const Vec chord = points[i] - points[i - 1];
      Add(utils.LineCreate(points[i - 1], Dir(chord)), 0, chord.Length());
    }
  }

  // Of the curves added since the last call.
  ZELMOBody MakeWire() {
    const Tag wire =
        utils.CurvesMakeConnectedWireBody(kVersion, curves, intervals, true, nullptr, &edges);
    curves.clear();
    intervals.clear();
    return ZELMOBody(wire);
  }

  // A square of side 10 whose corner at (10, 10) is cut off by the third edge.
  ZELMOBody MakeCutSquare() {
    AddLines({{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {8, 10, 0}, {0, 10, 0}, {0, 0, 0}});
    return MakeWire();
  }

  double LengthOf(ZELMOBody wire) const {
    std::vector<Tag> all;
    wire.GetOwnEdges(&all);
    double total = 0.0;
    for (Tag edge : all) {
      double length = 0.0;
      EXPECT_TRUE(utils.EdgeGetLength(edge, length));
      total += length;
    }
    return total;
  }

  std::vector<Tag> curves;
  std::vector<SLB_interval_s> intervals;
  std::vector<Tag> edges;
};

TEST_F(WireTest, SensesSayWhichWayEachEdgeRunsAlongTheChain) {
  AddLines({{0, 0, 0}, {1, 0, 0}});
  AddLines({{2, 0, 0}, {1, 0, 0}});
  AddLines({{2, 0, 0}, {2, 1, 0}});
  const ZELMOBody wire = MakeWire();
  EXPECT_TRUE(wire.IsWire());

  std::vector<EdgeWithSense> chain;
  utils.EdgeGetConnectedEdgesWithSenses(edges[0], chain);
  EXPECT_THAT(chain, ElementsAre(EdgeWithSense(edges[0], 1), EdgeWithSense(edges[1], -1),
                                 EdgeWithSense(edges[2], 1)));
  std::vector<std::vector<Tag>> groups, ends;
  utils.EdgesGroupConnected({edges[2], edges[0]}, groups, &ends);
  EXPECT_THAT(groups, ElementsAre(ElementsAre(edges[2]), ElementsAre(edges[0])));

  std::vector<Tag> freeEnds;
  EXPECT_EQ(utils.BodyGetSingleEdgeVertices(kVersion, wire, freeEnds), 2);
  EXPECT_FALSE(utils.EdgeHasFreeEnd(edges[1]));
  EXPECT_TRUE(utils.EdgesTangentAtVertex(utils.EdgesGetCommonVertex(edges[0], edges[1]), edges[0],
                                         edges[1], 1e-9));
  EXPECT_TRUE(utils.BodyEdgesLieOnGeom(kVersion, wire, utils.PlaneCreate({5, 5, 0}, z)));
}

TEST_F(WireTest, LabelledCurvesKeepTheirLabelsAndLoseTheirHolders) {
  const Tag ellipse = utils.EllipseCreate({}, z, x, 1, 3);
  const Tag offset = utils.OffsetCurveCreate(ellipse, 0.1, 1);
  Add(offset, 0.2, 1.3);
  EXPECT_TRUE(MakeWire().IsNull());

  Add(ellipse, 0.2, 1.3);
  Add(offset, 0.2, 1.3);
  ASSERT_TRUE(MakeWire().IsNotNull());
  EXPECT_EQ(PartCount(), 1);

  std::vector<Vec> ends;
  SLB_interval_s interval;
  utils.EdgeGetVertexPoints(edges[0], ends);
  EXPECT_THAT(ends[0], IsNear(Vec(std::cos(0.2), 3 * std::sin(0.2), 0)));
  ASSERT_TRUE(utils.EdgeGetInterval(edges[0], interval));
  EXPECT_NEAR(interval.high, 1.3, 1e-12);

  Tag base = kNullTag;
  bool fixed = false;
  ASSERT_TRUE(utils.GetOffsetCurveBase(edges[1], base));
  EXPECT_EQ(base, edges[0]);
  EXPECT_TRUE(utils.GetOffsetCurveData(edges[1], nullptr, nullptr, nullptr, &fixed) && fixed);
  EXPECT_TRUE(utils.OffsetCurveMatchesDefinition(utils.EdgeGetCurve(edges[1]), 0.2));
}

TEST_F(WireTest, AStretchOfNoLengthBecomesAnEdgeThatStandsOnItsCurve) {
  AddLines({{0, 0, 0}, {1, 0, 0}});
  Add(utils.LineCreate({5, 0, 0}, y), 2, 2);
  Add(utils.CircleCreate({7, 7, 0}, z, 0), 0, 1);
  Add(utils.ConicCreate(ConicDataUnit({{0, 4, 0}, {1, 6, 0}, {2, 4, 0}}, 0.5)), 1, 1);
  const std::vector<Tag> given = curves;
  const ZELMOBody wire = MakeWire();
  ASSERT_TRUE(wire.IsNotNull());
  EXPECT_EQ(PartCount(), 1);
  EXPECT_TRUE(wire.Check());
  EXPECT_NEAR(LengthOf(wire), 1, 1e-12);
  EXPECT_TRUE(utils.BodyEdgesLieOnGeom(kVersion, wire, utils.PlaneCreate({}, z)));

  const Vec places[] = {{}, {5, 2, 0}, {7, 7, 0}, {2, 4, 0}};
  for (int i : {1, 2, 3}) {
    Vec middle;
    std::vector<Tag> found;
    EXPECT_TRUE(utils.IsZeroLengthEdge(edges[i]));
    EXPECT_EQ(utils.GetGeometry(edges[i]), given[i]);
    EXPECT_EQ(utils.CurveGetEdges(given[i], found), 1);
    EXPECT_TRUE(utils.EdgeGetMidPoint(edges[i], &middle));
    EXPECT_THAT(middle, IsNear(places[i]));
    EXPECT_TRUE(utils.EdgeContainsVector(edges[i], places[i]));
    EXPECT_FALSE(utils.EdgeAttachCurve(edges[i], utils.LineCreate({}, x)));
  }
  std::vector<Tag> listed;
  utils.PartGetGeoms(wire.GetTag(), listed);
  EXPECT_THAT(listed, testing::IsEmpty());

  double distance = 0.0;
  TagPair closest;
  ASSERT_TRUE(utils.TopolRangeArray({edges[1]}, {edges[0]}, distance, closest));
  EXPECT_NEAR(distance, std::hypot(4, 2), 1e-12);

  ASSERT_TRUE(utils.ZeroLengthEdgeAttachCurve(edges[1], true));
  EXPECT_FALSE(utils.IsZeroLengthEdge(edges[1]));
  EXPECT_EQ(utils.EdgeGetCurve(edges[1]), given[1]);
}

TEST_F(WireTest, ReplacingACircleByItsReverseKeepsTheArc) {
  Add(utils.CircleCreate({}, z, 2, &x), 0, kPi / 2);
  const ZELMOBody wire = MakeWire();
  for (int sense : {1, -1}) {
    const Tag old = utils.EdgeGetCurve(edges[0]);
    ASSERT_TRUE(utils.EdgeReplaceCircle(edges[0], utils.CircleCreate({}, -z, 2, &x), sense));
    EXPECT_FALSE(utils.IsEntity(old));
    EXPECT_EQ(utils.IsGeometryAligned(edges[0]), sense > 0);
    EXPECT_NEAR(LengthOf(wire), kPi, 1e-12);
  }
}

TEST_F(WireTest, DeletingAnEdgeLeavesAGapOrHealsIt) {
  const ZELMOBody open = MakeCutSquare();
  ASSERT_EQ(utils.EdgeDeleteWireframe({edges[2]}), SLB_ERROR_none_c);
  EXPECT_NEAR(LengthOf(open), 36, 1e-9);

  const ZELMOBody healed = MakeCutSquare();
  ASSERT_EQ(utils.EdgesDeleteAndMerge(kVersion, {edges[2]}), SLB_ERROR_none_c);
  EXPECT_NEAR(LengthOf(healed), 40, 1e-9);
  EXPECT_TRUE(healed.IsWireType());
}

TEST_F(WireTest, DeletingEveryEdgeSucceedsAndLeavesALoneVertex) {
  const ZELMOBody wire = MakeCutSquare();
  EXPECT_EQ(utils.EdgeDeleteWireframe(edges), SLB_ERROR_none_c);
  EXPECT_EQ(wire.GetEdges(kVersion, nullptr), 0);
  EXPECT_EQ(wire.GetType(), SLB_BODY_type_minimum_c);
}

TEST_F(WireTest, AChainIsBridgedByALineThatOwesItNothing) {
  AddLines({{0, 0, 0}, {0, 1, 0}, {1, 2, 0}, {2, 2, 0}, {3, 1, 0}, {3, 0, 0}});
  const ZELMOBody wire = MakeWire();
  const Tag group = utils.GroupCreateFromEntities(wire.GetTag(), {edges[1]});
  EXPECT_EQ(utils.EdgesReplaceByLines({edges[0], edges[1]}), SLBUtils::kEditRefused);
  EXPECT_EQ(utils.EdgesReplaceByLines({edges[2]}), SLBUtils::kEditRefused);

  ASSERT_EQ(utils.EdgesReplaceByLines({edges[2], edges[1], edges[3]}), SLB_ERROR_none_c);
  EXPECT_EQ(wire.GetOwnEdges(nullptr), 3);
  EXPECT_NEAR(LengthOf(wire), 5, 1e-12);
  EXPECT_TRUE(wire.Check());
  EXPECT_EQ(utils.GroupGetFirstEntity(group), kNullTag);
}

TEST_F(WireTest, EdgesTakenOutCanBeKnittedBack) {
  const ZELMOBody wire = MakeCutSquare();
  const ZELMOBody before = wire.Copy(kVersion);
  std::vector<ZELMOBody> removed, remaining;
  std::vector<TagPair> splits;
  ASSERT_TRUE(
      utils.EdgesRemoveToBodies(kVersion, {edges[2]}, true, removed, remaining, splits, kNullTag));
  EXPECT_THAT(removed, ElementsAre(GetOwningBody(edges[2])));
  EXPECT_EQ(splits.size(), 2u);
  EXPECT_FALSE(utils.DebugBodyCompare(kVersion, wire, before));

  ASSERT_TRUE(utils.BodyKnit(wire.GetTag(), splits));
  wire.SetType(SLB_BODY_type_wire_c);
  EXPECT_TRUE(utils.DebugBodyCompare(kVersion, wire, before, {.compareGeometryData = true}));
}

TEST_F(WireTest, CirclesThatRunOppositeWaysDifferOnlyInTheirData) {
  Add(utils.CircleCreate({}, z, 2, &x), 0, 2 * kPi);
  const ZELMOBody first = MakeWire();
  const Tag firstEdge = edges[0];
  Add(utils.CircleCreate({}, -z, 2, &x), 0, 2 * kPi);
  const ZELMOBody second = MakeWire();

  std::vector<TagPair> faults;
  EXPECT_TRUE(utils.DebugBodyCompare(kVersion, first, second));
  EXPECT_FALSE(
      utils.DebugBodyCompare(kVersion, first, second, {.compareGeometryData = true}, &faults));
  EXPECT_THAT(faults, testing::Contains(TagPair(firstEdge, kNullTag)));
}

TEST_F(WireTest, ASweptWireIsASheetWithLaminarEdges) {
  const ZELMOBody body = MakeCutSquare();
  std::vector<TagPair> laterals;
  ASSERT_TRUE(body.Sweep(z, 2, laterals));
  ASSERT_EQ(laterals.size(), edges.size());
  EXPECT_TRUE(body.HasSingleRegion(kVersion));
  for (const auto& [edge, face] : laterals) {
    double length = 0.0, area = 0.0;
    std::vector<Tag> laminar;
    ASSERT_TRUE(utils.LinearEdgeGetLength(edge, length) && utils.FaceGetArea(face, area));
    EXPECT_NEAR(area, 2 * length, 1e-9);
    EXPECT_TRUE(utils.IsSheetFace(face));
    EXPECT_TRUE(utils.FaceHasSameShellOnBothSides(face));
    utils.FaceGetLaminarEdges(face, laminar);
    EXPECT_THAT(laminar, testing::AllOf(testing::SizeIs(2), testing::Contains(edge)));
  }
}

TEST_F(WireTest, ASectionIsAWireAndAMissIsNothing) {
  const ZELMOBody block(MakeBlock(3, 2, 1));
  std::vector<ZELMOBody> sections;
  for (double height : {5.0, 0.5}) {
    EXPECT_EQ(utils.BodiesMakeSectionWithSurfaces({block}, {utils.PlaneCreate({0, 0, height}, z)},
                                                  sections),
              SLB_ERROR_none_c);
  }
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_NEAR(LengthOf(sections[0]), 10, 1e-9);
}

}  // namespace
}  // namespace ZELMOUNIT017
