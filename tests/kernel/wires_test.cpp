// Making, editing and comparing wires, and the sheets that come of them.

#include "corvane/attribute.h"
#include "corvane/checking.h"
#include "corvane/memory.h"
#include "corvane/session.h"
#include "corvane/topology.h"
#include "foundation/curve_data.h"
#include "kernel/body_comparison.h"
#include "kernel_access_test.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;

// Tests queue curves with Add or AddLines, then call MakeWire, which turns the whole queue into
// one body and leaves the new edges in `edges`. The tests index those edges in the order in which
// the curves were queued.
class WireTest : public KernelAccessTest {
 protected:
  // The curve and its interval are pushed together because the kernel takes two parallel lists, in
  // which entry i of one belongs to entry i of the other.
  void Add(Tag curve, double low, double high) {
    curves.push_back(curve);
    intervals.push_back({low, high});
  }

  // Joins neighbouring points by separate lines, so n points queue n - 1 curves and a single point
  // queues none. Each line starts at the earlier point with a unit direction, which makes its
  // parameter a length: (10, 8, 0) to (8, 10, 0) gets the interval 0 to 2.828. Neighbouring points
  // must differ, since a chord of no length has no direction.
  void AddLines(const std::vector<Vec>& points) {
    for (std::size_t i = 1; i < points.size(); ++i) {
      const Vec chord = points[i] - points[i - 1];
      Add(utils.LineCreate(points[i - 1], Dir(chord)), 0, chord.Length());
    }
  }

  // Of the curves added since the last call.
  ZELMOBody MakeWire(const CurveConnections* connections = nullptr) {
    const Tag wire =
        utils.CurvesMakeConnectedWireBody(kVersion, curves, intervals, true, connections, &edges);
    // The queue is emptied whether or not a body came out, so a refused attempt leaves nothing
    // behind for the next wire. A test that needs the curves afterwards must copy them first.
    curves.clear();
    intervals.clear();
    return ZELMOBody(wire);
  }

  // A square of side 10 whose corner at (10, 10) is cut off by the third edge.
  ZELMOBody MakeCutSquare() {
    // The first point is repeated at the end to close the loop. The five sides are 10, 8, 2.828, 8
    // and 10 long, and the cut is edges[2], which the editing tests remove.
    AddLines({{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {8, 10, 0}, {0, 10, 0}, {0, 0, 0}});
    return MakeWire();
  }

  // Adds up the lengths of the body's own edges. A length that can't be had is reported as a
  // failure, but the sum goes on.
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
  // Replaced by each MakeWire, so a test that makes a second wire must first copy the edges it
  // still needs from the one before.
  std::vector<Tag> edges;
};

TEST_F(WireTest, EveryKindOfEdgeHasItsClassLengthMiddleAndPlane) {
  using enum EntityClass;
  // With a rho of 0.5 these points give the parabola y = x * x from x = -1 to 1. Its middle is
  // therefore the origin, and its length is sqrt(5) + asinh(2) / 2, about 2.96.
  const ConicDataUnit parabola({{-1, 1, 0}, {0, -1, 0}, {1, 1, 0}}, 0.5);
  const double ellipseLength = 9.688448220547675;  // With radii 1 and 2.
  // The rows include awkward forms: an arc that passes the zero angle, whose middle parameter of 2
  // pi gives (3, 0, 0); a circle of radius 0, whose full turn has no length; and an ellipse with
  // equal radii, which must still be classed as an ellipse.
  const struct {
    Tag curve;
    SLB_interval_s interval;
    EntityClass curveClass;
    double length;
    Vec middle;
  } cases[] = {
      {utils.LineCreate({5, 0, 0}, y), {1, 4}, kLine, 3, {5, 2.5, 0}},
      {utils.CircleCreate({}, z, 3, &x), {1.5 * kPi, 2.5 * kPi}, kCircle, 3 * kPi, {3, 0, 0}},
      {utils.CircleCreate({9, 9, 0}, z, 0), {0, 2 * kPi}, kCircle, 0, {9, 9, 0}},
      {utils.EllipseCreate({}, z, x, 2, 1), {0, kPi}, kEllipse, ellipseLength / 2, {0, 1, 0}},
      {utils.EllipseCreate({}, z, x, 1, 2), {0, kPi}, kEllipse, ellipseLength / 2, {0, 2, 0}},
      {utils.EllipseCreate({}, z, x, 4, 4), {0, kPi}, kEllipse, 4 * kPi, {0, 4, 0}},
      {utils.ConicCreate(parabola), {0, 1}, kConic, std::sqrt(5.0) + std::asinh(2.0) / 2, {}},
      {utils.BCurveCreateSpline({{0, 7, 0}, {2, 7, 0}}, false), {0, 1}, kBCurve, 2, {1, 7, 0}}};
  for (const auto& expected : cases) {
    // The pointer difference gives the row's index. It holds because `expected` is a reference
    // into the array; a copy would have an unrelated address.
    SCOPED_TRACE(&expected - cases);
    Add(expected.curve, expected.interval.low, expected.interval.high);
    const ZELMOBody wire = MakeWire();
    ASSERT_TRUE(wire.IsWire());
    EXPECT_TRUE(wire.Check());
    EXPECT_EQ(utils.GetGeometricClass(edges[0]), expected.curveClass);
    EXPECT_NEAR(LengthOf(wire), expected.length, 1e-9);
    Vec middle;
    EXPECT_TRUE(utils.EdgeGetMidPoint(edges[0], &middle));
    EXPECT_THAT(middle, IsNear(expected.middle));
    EXPECT_TRUE(utils.EdgeIsPlanar(edges[0]));
    // All the curves lie at z = 0 and the plane at z = 2, so the distance is 2 in each row, even
    // for the circle of no radius.
    EXPECT_NEAR(utils.EdgeMaxDistanceToPlane(edges[0], {0, 0, 2}, z), 2, 1e-12);
    EXPECT_TRUE(
        utils.DebugBodyCompare(kVersion, wire, wire.Copy(kVersion), {.compareGeometryData = true}));
  }
}

TEST_F(WireTest, SensesSayWhichWayEachEdgeRunsAlongTheChain) {
  AddLines({{0, 0, 0}, {1, 0, 0}});
  // This line is drawn backwards, from x = 2 to x = 1, so a walk along the chain from edges[0]
  // meets it against its own direction and gives it the sense -1.
  AddLines({{2, 0, 0}, {1, 0, 0}});
  AddLines({{2, 0, 0}, {2, 1, 0}});
  const ZELMOBody wire = MakeWire();
  EXPECT_TRUE(wire.IsWire());

  std::vector<EdgeWithSense> chain;
  utils.EdgeGetConnectedEdgesWithSenses(edges[0], chain);
  EXPECT_THAT(chain, ElementsAre(EdgeWithSense(edges[0], 1), EdgeWithSense(edges[1], -1),
                                 EdgeWithSense(edges[2], 1)));
  std::vector<std::vector<Tag>> groups, ends;
  // These two edges touch only through edges[1], which isn't in the list. They therefore form two
  // groups, which come out in the order the edges were given.
  utils.EdgesGroupConnected({edges[2], edges[0]}, groups, &ends);
  EXPECT_THAT(groups, ElementsAre(ElementsAre(edges[2]), ElementsAre(edges[0])));

  std::vector<Tag> freeEnds;
  // The two single ends are (0, 0, 0) and (2, 1, 0). edges[1] has a neighbour at both of its ends.
  EXPECT_EQ(utils.BodyGetSingleEdgeVertices(kVersion, wire, freeEnds), 2);
  EXPECT_FALSE(utils.EdgeHasFreeEnd(edges[1]));
  // The two lines point in opposite directions, and tangency must not depend on that.
  EXPECT_TRUE(utils.EdgesTangentAtVertex(utils.EdgesGetCommonVertex(edges[0], edges[1]), edges[0],
                                         edges[1], 1e-9));
  EXPECT_TRUE(utils.BodyEdgesLieOnGeom(kVersion, wire, utils.PlaneCreate({5, 5, 0}, z)));
}

TEST_F(WireTest, LabelledCurvesKeepTheirLabelsAndLoseTheirHolders) {
  const Tag ellipse = utils.EllipseCreate({}, z, x, 1, 3);
  const Tag offset = utils.OffsetCurveCreate(ellipse, 0.1, 1);
  // An offset curve queued without its base makes no body. The pair has to be given in one call,
  // as is done next.
  Add(offset, 0.2, 1.3);
  EXPECT_TRUE(MakeWire().IsNull());

  Add(ellipse, 0.2, 1.3);
  Add(offset, 0.2, 1.3);
  ASSERT_TRUE(MakeWire().IsNotNull());
  // The wire must be the one part left: neither the refused attempt nor whatever held the loose
  // curves may remain beside it.
  EXPECT_EQ(PartCount(), 1);

  std::vector<Vec> ends;
  SLB_interval_s interval;
  utils.EdgeGetVertexPoints(edges[0], ends);
  // The interval's ends are kept as vertices: at parameter 0.2 the ellipse with radii 1 and 3
  // stands at about (0.980, 0.596, 0).
  EXPECT_THAT(ends[0], IsNear(Vec(std::cos(0.2), 3 * std::sin(0.2), 0)));
  ASSERT_TRUE(utils.EdgeGetInterval(edges[0], interval));
  EXPECT_NEAR(interval.high, 1.3, 1e-12);

  Tag base = kNullTag;
  bool fixed = false;
  // Once the offset lies in the wire, its base is reported as the edge that carries the ellipse,
  // not as the curve's own tag.
  ASSERT_TRUE(utils.GetOffsetCurveBase(edges[1], base));
  EXPECT_EQ(base, edges[0]);
  EXPECT_TRUE(utils.GetOffsetCurveData(edges[1], nullptr, nullptr, nullptr, &fixed) && fixed);
  EXPECT_TRUE(utils.OffsetCurveMatchesDefinition(utils.EdgeGetCurve(edges[1]), 0.2));
}

// The kernel carries a curve's attributes whether it adopts the curve or copies it, so the labels
// are not written onto the new edges' curves a second time.
TEST_F(WireTest, ACurveUsedTwiceOrTakenFromAnotherBodyKeepsItsLabelsOnEveryNewEdge) {
  const Tag ellipse = utils.EllipseCreate({}, z, x, 1, 3);
  LabelledData original;
  ASSERT_TRUE(utils.GetState().GetLabelledData(ellipse, original));
  // The ASSERT in this lambda returns from the lambda alone, so after a missing label the test
  // itself carries on. The labels are compared with those read before the ellipse was used in a
  // wire.
  const auto expectLabelled = [&](const std::vector<Tag>& made) {
    for (Tag edge : made) {
      LabelledData data;
      ASSERT_TRUE(utils.GetState().GetLabelledData(utils.EdgeGetCurve(edge), data)) << edge;
      EXPECT_EQ(data.doubles, original.doubles);
      EXPECT_EQ(data.integers, original.integers);
    }
  };
  Add(ellipse, 0.2, 1.3);
  // The same ellipse is queued a second time with a separate stretch, so two edges ask for one
  // curve and both must end up with its labels.
  Add(ellipse, 2.2, 3.3);
  const ZELMOBody first = MakeWire();
  ASSERT_TRUE(first.IsNotNull());
  expectLabelled(edges);

  // The copy is needed because the second MakeWire replaces `edges`. These edges, now in another
  // partition, are then passed in place of curves, with intervals inside their own: 0.3 to 1.0
  // within 0.2 to 1.3, and 2.3 to 3.0 within 2.2 to 3.3.
  const std::vector<Tag> held = edges;
  ASSERT_TRUE(first.ChangePartition(kVersion, utils.PartitionCreateEmpty()));
  Add(held[0], 0.3, 1.0);
  Add(held[1], 2.3, 3.0);
  ASSERT_TRUE(MakeWire().IsNotNull());
  expectLabelled(edges);
  // The first body's edges are looked at again, since being used as a source must not cost them
  // their labels.
  expectLabelled(held);
}

TEST_F(WireTest, AnOffsetOfAnArcAcrossTheZeroAngleIsExactAtItsVertices) {
  for (const auto& [first, second] : {std::pair(3.0, 2.0), {2.0, 3.0}}) {
    // Both starts make the stretch of 1.5 pass the zero angle: 5.5 to 7.0 runs over 2 pi, about
    // 6.283, and -0.7 to 0.8 runs over 0.
    for (double start : {5.5, -0.7}) {
      const Tag ellipse = utils.EllipseCreate({}, z, x, first, second);
      Add(ellipse, start, start + 1.5);
      Add(utils.OffsetCurveCreate(ellipse, 0.1, 1), start, start + 1.5);
      ASSERT_TRUE(MakeWire().IsNotNull());
      std::vector<Vec> onBase, onOffset;
      utils.EdgeGetVertexPoints(edges[0], onBase);
      ASSERT_EQ(utils.EdgeGetVertexPoints(edges[1], onOffset), 2);
      // Base and offset share the same parameters, so their vertices pair up by index and lie
      // exactly the offset distance of 0.1 apart.
      for (int end : {0, 1}) EXPECT_NEAR(onBase[end].DistanceTo(onOffset[end]), 0.1, 1e-9) << start;
    }
  }
}

TEST_F(WireTest, AnOffsetThatIsTakenOutWithItsBaseStaysTiedToItOnce) {
  // This line isn't taken out, so the wire keeps an edge after the ellipse and its offset have
  // left it.
  AddLines({{5, 0, 0}, {6, 0, 0}});
  const Tag ellipse = utils.EllipseCreate({}, z, x, 3, 2);
  Add(ellipse, 0, 1);
  Add(utils.OffsetCurveCreate(ellipse, 0.1, 1), 0, 1);
  MakeWire();
  std::vector<ZELMOBody> removed, remaining;
  std::vector<TagPair> splits;
  ASSERT_TRUE(utils.EdgesRemoveToBodies(kVersion, {edges[1], edges[2]}, true, removed, remaining,
                                        splits, kNullTag));
  std::vector<Tag> offsets;
  EXPECT_TRUE(utils.GetOffsetGroupEntities(edges[1], &offsets));
  // The list must hold the offset a single time; an offset tied to its base twice over would show
  // up here as a second entry.
  EXPECT_THAT(offsets, ElementsAre(edges[2]));
}

TEST_F(WireTest, ConnectionsPutEdgesOfNoLengthBetweenTheirNeighbours) {
  AddLines({{0, 0, 0}, {1, 0, 0}});
  Add(utils.CircleCreate({1, 0, 0}, z, 0), 0, 1);
  Add(utils.LineCreate({1, 0, 0}, y), 0, 0);
  AddLines({{1, 0, 0}, {1, 1, 0}});
  // Three of the four curves begin at (1, 0, 0) and two have no length, so position can't tell
  // their order. The loop links end 1 of each curve to end 0 of the next and writes the link from
  // both sides, six entries in all. It must run before MakeWire, which empties `curves`.
  CurveConnections connections;
  for (int i = 1; i < 4; ++i) {
    connections[{curves[i - 1], 1}] = {{curves[i], 0}};
    connections[{curves[i], 0}] = {{curves[i - 1], 1}};
  }
  const ZELMOBody wire = MakeWire(&connections);
  EXPECT_TRUE(wire.IsWireType());
  EXPECT_TRUE(wire.Check());
  // An open chain of four edges has five vertices. Three of them stand at (1, 0, 0) and must stay
  // separate, or the edges of no length would lose their two ends.
  EXPECT_EQ(wire.GetOwnVertices(nullptr), 5);
  std::vector<EdgeWithSense> chain;
  utils.EdgeGetConnectedEdgesWithSenses(edges[0], chain);
  EXPECT_THAT(chain, ElementsAre(EdgeWithSense(edges[0], 1), EdgeWithSense(edges[1], 1),
                                 EdgeWithSense(edges[2], 1), EdgeWithSense(edges[3], 1)));
}

TEST_F(WireTest, AnEdgeOfNoLengthJoinsABodyOfAnotherPartition) {
  const ZELMOBody wire = MakeCutSquare();
  // The body is moved away first, so that the circle made below starts in a different partition
  // from it. The new edge's curve must end up in the body's partition.
  ASSERT_TRUE(wire.ChangePartition(kVersion, utils.PartitionCreateEmpty()));
  const Tag edge =
      utils.CurveMakeZeroLengthEdge(kVersion, utils.CircleCreate({3, 3, 0}, z, 0), {0, 1}, wire);
  EXPECT_TRUE(utils.IsZeroLengthEdge(edge));
  EXPECT_EQ(GetOwningBody(edge), wire);
  EXPECT_EQ(utils.EntityGetPartition(utils.EdgeGetCurve(edge)), wire.GetPartition());
}

TEST_F(WireTest, AnEdgeOfNoLengthMovesWithItsBodyAndGivesUpItsCurve) {
  const Tag circle = utils.CircleCreate({3, 3, 0}, z, 0);
  Add(circle, 0, 1);
  const ZELMOBody wire = MakeWire();
  ASSERT_TRUE(wire.Transform(utils.TransfCreateTranslation({1, 0, 0}), 1e-6));
  Vec middle;
  ASSERT_TRUE(utils.EdgeGetMidPoint(edges[0], &middle));
  // The edge stands at the centre of its circle, so moving the body by 1 in x takes it from (3, 3,
  // 0) to (4, 3, 0).
  EXPECT_THAT(middle, IsNear(Vec(4, 3, 0)));

  ASSERT_TRUE(utils.TopolDetachGeom(edges[0]));
  EXPECT_EQ(utils.EdgeGetCurve(edges[0]), kNullTag);
  EXPECT_TRUE(utils.IsZeroRadiusCircle(circle));
  // Detaching doesn't delete the circle: the edge has no curve any more, but the circle still
  // belongs to the body.
  EXPECT_EQ(GetOwningBody(circle), wire);
}

TEST_F(WireTest, AConicTakenOffItsEdgeStaysInTheBodyWithItsRho) {
  const Tag conic = utils.ConicCreate(ConicDataUnit({{0, 4, 0}, {1, 6, 0}, {2, 4, 0}}, 0.75));
  Add(conic, 0, 1);
  const ZELMOBody wire = MakeWire();
  ASSERT_TRUE(wire.IsNotNull());
  ASSERT_TRUE(utils.TopolDetachGeom(edges[0]));
  EXPECT_EQ(utils.EdgeGetCurve(edges[0]), kNullTag);
  EXPECT_EQ(GetOwningBody(conic), wire);
  EXPECT_EQ(utils.GetEntityClass(conic), EntityClass::kConic);
  // The comparison is exact on purpose: 0.75 has an exact binary form, and detaching should hand
  // the value back unchanged.
  EXPECT_EQ(ConicDataUnit(conic).rho, 0.75);
}

TEST_F(WireTest, AStretchOfNoLengthBecomesAnEdgeThatStandsOnItsCurve) {
  AddLines({{0, 0, 0}, {1, 0, 0}});
  // Three stretches of no length follow, each for another reason: a line from (5, 0, 0) held at
  // parameter 2, a circle of radius 0, and a conic held at its end parameter 1, which is (2, 4,
  // 0).
  Add(utils.LineCreate({5, 0, 0}, y), 2, 2);
  Add(utils.CircleCreate({7, 7, 0}, z, 0), 0, 1);
  Add(utils.ConicCreate(ConicDataUnit({{0, 4, 0}, {1, 6, 0}, {2, 4, 0}}, 0.5)), 1, 1);
  // Copied because MakeWire empties `curves`, and the tags are needed below to show that the edges
  // stand on these very curves and not on copies.
  const std::vector<Tag> given = curves;
  const ZELMOBody wire = MakeWire();
  ASSERT_TRUE(wire.IsNotNull());
  EXPECT_EQ(PartCount(), 1);
  EXPECT_TRUE(wire.Check());
  EXPECT_NEAR(LengthOf(wire), 1, 1e-12);
  EXPECT_TRUE(utils.BodyEdgesLieOnGeom(kVersion, wire, utils.PlaneCreate({}, z)));

  // The first entry is only a filler for the ordinary line, which keeps the indices in step with
  // `edges` and `given`.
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
    // An edge of no length already stands on its curve and must refuse another one.
    EXPECT_FALSE(utils.EdgeAttachCurve(edges[i], utils.LineCreate({}, x)));
  }
  std::vector<Tag> listed;
  // The curves under these edges must not be listed as loose geometry of the part.
  utils.PartGetGeoms(wire.GetTag(), listed);
  EXPECT_THAT(listed, testing::IsEmpty());

  double distance = 0.0;
  TagPair closest;
  ASSERT_TRUE(utils.TopolRangeArray({edges[1]}, {edges[0]}, distance, closest));
  // The edge stands at (5, 2, 0) and the line ends at (1, 0, 0), so the gap is 4 across and 2 up,
  // about 4.472.
  EXPECT_NEAR(distance, std::hypot(4, 2), 1e-12);

  ASSERT_TRUE(utils.ZeroLengthEdgeAttachCurve(edges[1], true));
  EXPECT_FALSE(utils.IsZeroLengthEdge(edges[1]));
  EXPECT_EQ(utils.EdgeGetCurve(edges[1]), given[1]);
}

TEST_F(WireTest, ReplacingACircleByItsReverseKeepsTheArc) {
  Add(utils.CircleCreate({}, z, 2, &x), 0, kPi / 2);
  const ZELMOBody wire = MakeWire();
  // The second pass puts in the same circle with the opposite sense. The edge's alignment must
  // follow the sense, while the arc stays the quarter of length pi and doesn't become the other
  // three quarters, 3 pi long.
  for (int sense : {1, -1}) {
    const Tag old = utils.EdgeGetCurve(edges[0]);
    ASSERT_TRUE(utils.EdgeReplaceCircle(edges[0], utils.CircleCreate({}, -z, 2, &x), sense));
    EXPECT_FALSE(utils.IsEntity(old));
    EXPECT_EQ(utils.IsGeometryAligned(edges[0]), sense > 0);
    EXPECT_NEAR(LengthOf(wire), kPi, 1e-12);
  }
}

// A sketch may cross itself: the kernel's check says so, and the body's check lets it pass.
TEST_F(WireTest, AWireThatCrossesItselfPassesItsCheck) {
  // The first and third lines cross at (5, 5, 0), where there is no vertex.
  AddLines({{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}});
  const ZELMOBody wire = MakeWire();
  ASSERT_TRUE(wire.IsWireType());
  corvane::Owned<SLB_check_fault_s> reported;
  ASSERT_EQ(SLB_BODY_check(wire.GetTag(), {}, &reported.count, &reported.data), SLB_ERROR_none_c);
  EXPECT_GT(reported.count, 0);
  // The list starts with an entry in it, so that finding it empty afterwards proves the check
  // cleared it.
  std::vector<SLB_check_fault_s> faults = {SLB_check_fault_s{}};
  EXPECT_TRUE(wire.Check(&faults));
  EXPECT_TRUE(faults.empty());
}

TEST_F(WireTest, DeletingAnEdgeLeavesAGapOrHealsIt) {
  const ZELMOBody open = MakeCutSquare();
  ASSERT_EQ(utils.EdgeDeleteWireframe({edges[2]}), SLB_ERROR_none_c);
  // The cut is simply gone and its neighbours keep their lengths: 10 + 8 + 8 + 10 = 36.
  EXPECT_NEAR(LengthOf(open), 36, 1e-9);

  const ZELMOBody healed = MakeCutSquare();
  ASSERT_EQ(utils.EdgesDeleteAndMerge(kVersion, {edges[2]}), SLB_ERROR_none_c);
  // Here the two sides of 8 grow to meet at (10, 10), which completes the square: 4 * 10 = 40.
  EXPECT_NEAR(LengthOf(healed), 40, 1e-9);
  EXPECT_TRUE(healed.IsWireType());
}

TEST_F(WireTest, DeletingEveryEdgeSucceedsAndLeavesALoneVertex) {
  const ZELMOBody wire = MakeCutSquare();
  EXPECT_EQ(utils.EdgeDeleteWireframe(edges), SLB_ERROR_none_c);
  EXPECT_EQ(wire.GetEdges(kVersion, nullptr), 0);
  // The body outlives its last edge and can still be asked about itself, but it is no longer of
  // the wire type.
  EXPECT_EQ(wire.GetType(), SLB_BODY_type_minimum_c);
}

TEST_F(WireTest, HealingANotchMakesOneEdgeOfThoseBesideIt) {
  AddLines({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}, {3, 0, 0}});
  const ZELMOBody wire = MakeWire();
  // The five edges add up to 5. With the notch's three gone, the outer two, both on y = 0, grow
  // together and merge into one edge from x = 0 to x = 3.
  ASSERT_EQ(utils.EdgesDeleteAndMerge(kVersion, {edges[1], edges[2], edges[3]}), SLB_ERROR_none_c);
  EXPECT_EQ(wire.GetOwnEdges(nullptr), 1);
  EXPECT_NEAR(LengthOf(wire), 3, 1e-12);
}

TEST_F(WireTest, AChainIsBridgedByALineThatOwesItNothing) {
  AddLines({{0, 0, 0}, {0, 1, 0}, {1, 2, 0}, {2, 2, 0}, {3, 1, 0}, {3, 0, 0}});
  const ZELMOBody wire = MakeWire();
  const Tag group = utils.GroupCreateFromEntities(wire.GetTag(), {edges[1]});
  // The first request takes in the chain's free end at (0, 0, 0), and the second is a single edge.
  // Both are refused.
  EXPECT_EQ(utils.EdgesReplaceByLines({edges[0], edges[1]}), SLBUtils::kEditRefused);
  EXPECT_EQ(utils.EdgesReplaceByLines({edges[2]}), SLBUtils::kEditRefused);

  // The edges needn't be given in chain order. The three give way to one line from (0, 1, 0) to
  // (3, 1, 0), which leaves three edges with a total of 1 + 3 + 1 = 5.
  ASSERT_EQ(utils.EdgesReplaceByLines({edges[2], edges[1], edges[3]}), SLB_ERROR_none_c);
  EXPECT_EQ(wire.GetOwnEdges(nullptr), 3);
  EXPECT_NEAR(LengthOf(wire), 5, 1e-12);
  EXPECT_TRUE(wire.Check());
  // The group held just edges[1]. It is now empty, so the new line hasn't taken over the
  // membership of an edge it replaced.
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
  // The cut touched the rest at two vertices. Each was split in two, and the pairs are what
  // BodyKnit needs to join them again.
  EXPECT_EQ(splits.size(), 2u);
  EXPECT_FALSE(utils.DebugBodyCompare(kVersion, wire, before));

  ASSERT_TRUE(utils.BodyKnit(wire.GetTag(), splits));
  wire.SetType(SLB_BODY_type_wire_c);
  EXPECT_TRUE(utils.DebugBodyCompare(kVersion, wire, before, {.compareGeometryData = true}));
}

TEST_F(WireTest, ABodyThatIsSplitOffLosesItsCopiesOfMarkedGroups) {
  const Tag definition =
      utils.AttDefCreate({.name = "TEST/MARK", .owner_classes = {SLB_CLASS_group}});
  // The first pass names no unwanted definition, so the body split off keeps its copy of the
  // group. The second names the mark's definition, and the copy goes. In both, the original group
  // stays with the wire and still holds edges[0].
  for (Tag unwanted : {kNullTag, definition}) {
    const ZELMOBody wire = MakeCutSquare();
    const Tag group = utils.GroupCreateFromEntities(wire.GetTag(), {edges[0], edges[2]});
    Tag attrib = kNullTag;
    ASSERT_TRUE(utils.AttribCreateEmpty(group, definition, attrib));

    std::vector<ZELMOBody> removed, remaining;
    std::vector<TagPair> splits;
    ASSERT_TRUE(utils.EdgesRemoveToBodies(kVersion, {edges[2]}, true, removed, remaining, splits,
                                          unwanted));
    std::vector<Tag> copies;
    removed.front().GetGroups(copies);
    EXPECT_EQ(copies.size(), unwanted == kNullTag ? 1u : 0u);
    EXPECT_EQ(utils.GroupGetFirstEntity(group), edges[0]);
  }
}

TEST_F(WireTest, EdgesTakenOffAVertexShareANewOneOrHaveOneEach) {
  for (bool knit : {true, false}) {
    // Each call queues one line from the origin to a tip, so all three edges start at a shared
    // centre.
    for (const Vec& tip : {Vec(1, 0, 0), Vec(0, 1, 0), Vec(-1, 0, 0)}) AddLines({{}, tip});
    const ZELMOBody star = MakeWire();
    const Tag centre = utils.EdgesGetCommonVertex(edges[0], edges[1]);
    std::vector<Tag> made;
    ASSERT_TRUE(
        utils.VertexRemoveEdges(kVersion, centre, {edges[1], edges[2]}, kNullTag, {}, knit, &made));
    EXPECT_EQ(made.size(), knit ? 1u : 2u);
    // Without knitting, the two edges get vertices of their own at the same position, and sharing
    // a position doesn't make a common vertex.
    EXPECT_EQ(utils.EdgesGetCommonVertex(edges[1], edges[2]), knit ? made[0] : kNullTag);
    EXPECT_TRUE(utils.VertexGetSingleEdge(centre));
    EXPECT_EQ(star.GetOwnEdges(nullptr), 3);
  }
}

TEST_F(WireTest, EndsAndBranchesAreCountedFromTheEdgesThatMeetThere) {
  // A chain of three, and a star of three whose centre is a branch.
  AddLines({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  MakeWire();
  const std::vector<Tag> chain = edges;
  for (const Vec& tip : {Vec(0, 5, 0), Vec(1, 5, 0), Vec(0, 6, 0)}) AddLines({{0, 4, 0}, tip});
  MakeWire();
  const std::vector<Tag> star = edges;
  const Tag centre = utils.EdgesGetCommonVertex(star[0], star[1]);

  std::vector<Tag> found;
  // Two edges meet at both ends of the middle edge, which is neither an end nor a branch. The
  // first edge has its free end at x = 0, hence 1 below.
  EXPECT_EQ(utils.EdgeGetBranchOrEndVertices(chain[1], found), 0);
  EXPECT_EQ(utils.EdgeGetBranchOrEndVertices(chain[0], found), 1);
  found.clear();
  EXPECT_EQ(utils.EdgeGetBranchOrEndVertices(star[0], found), 2);
  EXPECT_THAT(found, testing::Contains(centre));
  // The list must be emptied here, since a centre left over from the call before could spoil the
  // test that it is absent.
  found.clear();
  EXPECT_EQ(utils.EdgeGetSingleEdgeVertices(star[0], found), 1);
  EXPECT_THAT(found, testing::Not(testing::Contains(centre)));

  EXPECT_FALSE(utils.VertexGetSingleEdge(centre));
  // The sense is 0 for an edge that doesn't touch the vertex, and 1 for star[2], which was drawn
  // outwards from the centre.
  EXPECT_EQ(utils.VertexGetEdgeSense(centre, chain[0]), 0);
  EXPECT_EQ(utils.VertexGetEdgeSense(centre, star[2]), 1);
  int index = 0;
  EXPECT_EQ(utils.EdgeFindVertexCoincidentWith(centre, star[2], &index), centre);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(utils.EdgeFindVertexCoincidentWith(centre, chain[0], &index), kNullTag);
  EXPECT_EQ(index, -1);
}

TEST_F(WireTest, AClosedEdgeAloneAtItsVertexIsListedOnce) {
  // Its ends meet, but it is no stretch of zero length.
  const Tag loop = utils.BCurveCreateSpline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 0, 0}}, false);
  // The whole curve starts and ends at (0, 0, 0) yet has length between, so comparing end points
  // isn't enough. The stretch from 0.5 to 0.5 has none.
  EXPECT_FALSE(utils.CurveIsZeroLengthBetween(loop, 0, 1));
  EXPECT_TRUE(utils.CurveIsZeroLengthBetween(loop, 0.5, 0.5));
  Add(loop, 0, 1);
  MakeWire();
  ASSERT_EQ(edges.size(), 1u);
  EXPECT_FALSE(utils.IsZeroLengthEdge(edges[0]));
  std::vector<Tag> ends;
  ASSERT_EQ(utils.GetEdgeVertices(edges[0], ends), 2);
  ASSERT_EQ(ends[0], ends[1]);
  const Tag vertex = ends[0];

  std::vector<Tag> all, distinct;
  std::vector<int> allSenses, senses;
  // The loop is listed twice at its vertex, once for each end. The distinct list keeps one entry,
  // with the sense of the second. Because both ends meet here, the vertex counts neither as a
  // single end nor as a branch.
  ASSERT_EQ(utils.VertexGetOrientedEdges(vertex, all, &allSenses), 2);
  EXPECT_EQ(utils.VertexGetDistinctOrientedEdges(vertex, distinct, &senses), 1);
  EXPECT_THAT(distinct, ElementsAre(edges[0]));
  EXPECT_THAT(senses, ElementsAre(allSenses[1]));
  EXPECT_FALSE(utils.VertexGetSingleEdge(vertex));
  EXPECT_EQ(utils.EdgeGetSingleEdgeVertices(edges[0], ends), 0);
  std::vector<Tag> branches;
  EXPECT_EQ(utils.EdgeGetBranchOrEndVertices(edges[0], branches), 0);
}

TEST_F(WireTest, AnEdgeThatRunsThroughAVertexIsTangentInEitherSense) {
  AddLines({{0, 0, 0}, {1, 0, 0}});
  AddLines({{0, 0, 0}, {0, 1, 0}});
  MakeWire();
  const std::vector<Tag> corner = edges;
  const Tag vertex = utils.EdgesGetCommonVertex(corner[0], corner[1]);
  EXPECT_FALSE(utils.EdgesTangentAtVertex(vertex, corner[0], corner[1], 1e-9));

  // The line passes through the corner's vertex at the origin without having a vertex there, and
  // belongs to another body. It is tried in both directions, and must be tangent to the corner's
  // edge along x but not to the one along y.
  for (const auto& [from, to] :
       {std::pair(Vec(-1, 0, 0), Vec(2, 0, 0)), {Vec(2, 0, 0), Vec(-1, 0, 0)}}) {
    AddLines({from, to});
    MakeWire();
    EXPECT_TRUE(utils.EdgesTangentAtVertex(vertex, corner[0], edges[0], 1e-9));
    EXPECT_FALSE(utils.EdgesTangentAtVertex(vertex, corner[1], edges[0], 1e-9));
  }
}

TEST_F(WireTest, KnittingLeavesTheGeneralTopologySettingAsItWas) {
  // Both settings are tried, because a knit that left the setting at a fixed value would pass with
  // one of them.
  for (bool before : {false, true}) {
    const ZELMOBody wire = MakeCutSquare();
    std::vector<ZELMOBody> removed, remaining;
    std::vector<TagPair> splits;
    ASSERT_TRUE(utils.EdgesRemoveToBodies(kVersion, {edges[2]}, true, removed, remaining, splits,
                                          kNullTag));
    ASSERT_EQ(SLB_SESSION_set_general_topology(before), SLB_ERROR_none_c);
    // The second list pairs an edge with itself instead of two split vertices. The knit's result
    // is ignored, as the setting must survive whatever comes of it.
    for (const std::vector<TagPair>& pairs : {splits, std::vector{TagPair(edges[0], edges[0])}}) {
      utils.BodyKnit(wire.GetTag(), pairs);
      // Starting from the opposite value means that a question which writes nothing can't pass by
      // chance.
      bool after = !before;
      SLB_SESSION_ask_general_topology(&after);
      EXPECT_EQ(after, before);
    }
  }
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
  // The circles cover the same points, yet with their data compared the first one's edge is named
  // with no partner.
  EXPECT_THAT(faults, testing::Contains(TagPair(firstEdge, kNullTag)));
}

// Conics through the same three points whose rho values differ by less than the curves part.
TEST_F(WireTest, ConicsOfNearlyEqualRhoDifferOnlyInTheirData) {
  const auto conicWire = [&](double rho) {
    const Tag conic = utils.ConicCreate(ConicDataUnit({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, rho));
    SLB_interval_s interval;
    EXPECT_TRUE(utils.CurveGetInterval(conic, interval));
    Add(conic, interval.low, interval.high);
    return MakeWire();
  };
  const ZELMOBody first = conicWire(0.75);
  EXPECT_TRUE(
      utils.DebugBodyCompare(kVersion, first, conicWire(0.75), {.compareGeometryData = true}));
  // The top of the conic stands at twice rho, so it moves from 1.5 by a mere 2e-10. That is too
  // little for the plain comparison to notice, but the data comparison must.
  const ZELMOBody second = conicWire(0.75 + 1e-10);
  EXPECT_TRUE(utils.DebugBodyCompare(kVersion, first, second));
  EXPECT_FALSE(utils.DebugBodyCompare(kVersion, first, second, {.compareGeometryData = true}));
}

TEST_F(WireTest, ACloseComparisonNamesWhatFindsNoPartner) {
  const auto compare = [&](ZELMOBody first, ZELMOBody second, std::vector<TagPair>& faults) {
    // Cleared for each comparison, so the faults looked at afterwards belong to that one alone.
    faults.clear();
    return BodyCompareContext(true, kVersion, utils, 0.0).CompareWireBodies(first, second, &faults);
  };
  AddLines({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  const ZELMOBody straight = MakeWire();
  const std::vector<Tag> straightEdges = edges;
  std::vector<TagPair> faults;
  EXPECT_TRUE(compare(straight, straight.Copy(kVersion), faults));
  EXPECT_THAT(faults, testing::IsEmpty());

  // The same corners, the second side bowed out.
  AddLines({{0, 0, 0}, {10, 0, 0}});
  // Starting downwards from the centre (10, 5, 0), the half turn runs from (10, 0, 0) through (15,
  // 5, 0) to (10, 10, 0), and so joins the same corners as the straight side.
  const Dir down(0, -1, 0);
  Add(utils.CircleCreate({10, 5, 0}, z, 5, &down), 0, kPi);
  const ZELMOBody bowed = MakeWire();
  EXPECT_FALSE(compare(straight, bowed, faults));
  const Tag corner = utils.EdgesGetCommonVertex(straightEdges[0], straightEdges[1]);
  const Tag bowedCorner = utils.EdgesGetCommonVertex(edges[0], edges[1]);
  EXPECT_THAT(faults, testing::Contains(TagPair(straightEdges[1], edges[1])));
  EXPECT_THAT(faults, testing::Contains(TagPair(corner, bowedCorner)));
  EXPECT_THAT(faults, testing::Not(testing::Contains(TagPair(straightEdges[0], kNullTag))));

  AddLines({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  const ZELMOBody longer = MakeWire();
  EXPECT_FALSE(compare(straight, longer, faults));
  // A pair holds the first body's entity and then the second's. The extra third side has no
  // counterpart in the first body, which leaves the null tag in front.
  EXPECT_THAT(faults, testing::Contains(TagPair(kNullTag, edges[2])));

  const ZELMOBody sheet = FaceMakeSheetBody(FaceAt(MakeBlock(10, 10, 10), {5, 5, 10}));
  ASSERT_TRUE(sheet.IsSheet());
  EXPECT_FALSE(compare(straight, sheet, faults));
  // Bodies of different types are told apart without a fault being named, so an empty list doesn't
  // mean that the bodies match; the returned value has to be read.
  EXPECT_THAT(faults, testing::IsEmpty());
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
    // The sweep is 2 high, so a side face has twice its edge's length as area: the cut, 2.828
    // long, gives about 5.657.
    EXPECT_NEAR(area, 2 * length, 1e-9);
    EXPECT_TRUE(utils.IsSheetFace(face));
    EXPECT_TRUE(utils.FaceHasSameShellOnBothSides(face));
    utils.FaceGetLaminarEdges(face, laminar);
    // The chain is closed, so a face shares its two uprights with its neighbours. That leaves the
    // swept edge below and its counterpart above as the laminar ones.
    EXPECT_THAT(laminar, testing::AllOf(testing::SizeIs(2), testing::Contains(edge)));
  }
}

TEST_F(WireTest, ASectionIsAWireAndAMissIsNothing) {
  const ZELMOBody block(MakeBlock(3, 2, 1));
  std::vector<ZELMOBody> sections;
  // The plane at height 5 misses the block, which is 1 high; that call must still succeed and add
  // no body. The one at 0.5 cuts a 3 by 2 rectangle, with a perimeter of 10.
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
