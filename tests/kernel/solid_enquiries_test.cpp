// Classifying and measuring the entities of solids.

#include "corvane/measures.h"
#include "corvane/topology.h"
#include "corvane/topology_edit.h"
#include "foundation/aligned_box.h"
#include "kernel_access_test.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// A block 100 x 60 x 40, with a hole of radius 10 through its middle.
class DrilledBlockTest : public KernelAccessTest {
 protected:
  const Tag body = MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10)});
  const Tag top = FaceAt(body, {10, 10, 40});
  const Tag bottom = FaceAt(body, {10, 10, 0});
  const Tag front = FaceAt(body, {10, 0, 10});
  const Tag back = FaceAt(body, {10, 60, 10});
  const Tag left = FaceAt(body, {0, 10, 10});
  const Tag right = FaceAt(body, {100, 10, 10});
  const Tag hole = FaceAt(body, {60, 30, 20});
  const Tag rim = EdgeAt(body, {60, 30, 40});
  const Tag topFront = EdgeAt(body, {50, 0, 40});
  const Tag corner = VertexAt(body, {0, 0, 40});
};

TEST_F(DrilledBlockTest, ClassifiesEachEntityAndFindsItsOwner) {
  using enum EntityClass;
  // Each row gives the entity, its own class and the class of its geometry. A body has no
  // geometry, hence kNone, while a bare surface answers with the same class twice and still leads
  // back to its body.
  const std::tuple<Tag, EntityClass, EntityClass> cases[] = {
      {body, kBody, kNone},
      {top, kFace, kPlane},
      {hole, kFace, kCylinder},
      {topFront, kEdge, kLine},
      {rim, kEdge, kCircle},
      {corner, kVertex, kPoint},
      {utils.GetGeometry(hole), kCylinder, kCylinder}};
  for (const auto& [entity, ownClass, geometryClass] : cases) {
    EXPECT_EQ(utils.GetEntityClass(entity), ownClass);
    EXPECT_EQ(utils.GetGeometricClass(entity), geometryClass);
    EXPECT_EQ(GetOwningBodyTag(entity), body);
  }
  const int identifier = utils.EntityGetIdentifier(hole);
  EXPECT_EQ(ZELMOBody(body).FindFaceByIdentifier(identifier), hole);
  EXPECT_TRUE(ZELMOBody(body).IsMinimum());
  // A surface in use by a face is not unused; the plane made on the next line is attached to
  // nothing.
  EXPECT_FALSE(utils.IsUnusedGeom(utils.GetGeometry(hole), true));
  EXPECT_TRUE(utils.IsUnusedGeom(utils.PlaneCreate({}, z), true));
}

// Values are read only when one is asked for; the text is appended to, and a transform that
// places nothing still adds the placed lines.
TEST_F(DrilledBlockTest, GeometryValuesAreReadOnlyWhenAskedForAndTheirTextIsAppended) {
  Tag plane = kNullTag;
  EXPECT_EQ(utils.GetGeometryData(top, {.geometry = &plane}), EntityClass::kPlane);
  EXPECT_EQ(plane, utils.GetGeometry(top));

  const Xform still;
  Vec placed;
  Vec unplaced;
  std::string text;
  // The query holds pointers, so every call made with it writes to the same position and text.
  const GeometryQuery query{.transform = &still, .position = &placed, .text = &text};
  ASSERT_EQ(utils.GetGeometryData(hole, query), EntityClass::kCylinder);
  ASSERT_EQ(utils.GetGeometryData(hole, {.position = &unplaced}), EntityClass::kCylinder);
  EXPECT_EQ(placed, unplaced);
  // A copy is needed, since the second call with this query extends the text itself.
  const std::string once = text;
  // pos, dir and refDir, each with its placed line, then rad.
  EXPECT_EQ(std::ranges::count(once, '\n'), 7) << once;
  EXPECT_NE(once.find("    POS:    "), std::string::npos);
  EXPECT_NE(once.find("    refDIR: "), std::string::npos);
  utils.GetGeometryData(hole, query);
  EXPECT_EQ(text, once + once);

  // A B-curve has no such values: the one asked for is left as it was, but the class answers.
  const Tag spline = utils.BCurveCreateSpline({{0, 0, 0}, {1, 1, 0}, {3, 0, 0}}, false);
  const Vec untouched(7, 8, 9);
  Vec position = untouched;
  EXPECT_EQ(utils.GetGeometryData(spline, {.position = &position}), EntityClass::kBCurve);
  EXPECT_EQ(position, untouched);
  const Tag offset = utils.OffsetCurveCreate(spline, 0.1, 0);
  EXPECT_EQ(utils.GetGeometryData(offset), EntityClass::kOffsetCurve);
  // Unlike the B-curve, an offset curve gives up its class as well once a value is asked for; the
  // position is again left alone.
  EXPECT_EQ(utils.GetGeometryData(offset, {.position = &position}), EntityClass::kNone);
  EXPECT_EQ(position, untouched);
}

TEST_F(KernelAccessTest, ClassesAndTokensMapOneToOne) {
  for (int value = 0; value <= static_cast<int>(EntityClass::kPolyline); ++value) {
    // Brace initialisation from an int compiles only while the enumeration's underlying type can
    // hold every int, and the loop relies on the values from 0 to kPolyline having no gaps.
    const EntityClass entityClass{value};
    EXPECT_EQ(SLBUtils::ClassTokenToEntityClass(SLBUtils::EntityClassToClassToken(entityClass)),
              entityClass);
  }
  EXPECT_EQ(SLBUtils::EntityClassToClassToken(EntityClass::kBCurve), SLB_CLASS_bcurve);
  EXPECT_EQ(SLBUtils::EntityClassToClassToken(EntityClass::kConic), SLB_CLASS_null);
  // Numbers that stand for no known class must come back as kNone, not as a cast of the number.
  for (int token : {-1, 5009, 100018}) {
    EXPECT_EQ(SLBUtils::ClassTokenToEntityClass(token), EntityClass::kNone);
  }
}

TEST_F(DrilledBlockTest, DeadTagsGiveEmptyAnswers) {
  // The fixture's tags outlive the body. From here each one is dead, and every query has to report
  // that through its return value instead of failing hard.
  ASSERT_TRUE(utils.EntityDelete(body));
  std::vector<Tag> list;
  Vec point;
  double value = 0.0;
  EXPECT_EQ(utils.GetGeometryData(top, {.position = &point}), EntityClass::kNone);
  EXPECT_TRUE(GetOwningBody(top).IsNull());
  EXPECT_EQ(utils.FaceGetAdjacentFaces(top, list), 0);
  EXPECT_EQ(utils.VertexGetOrientedEdges(corner, list), 0);
  EXPECT_EQ(ZELMOBody(body).GetFaces(kVersion, &list), 0);
  EXPECT_FALSE(utils.EdgeGetMidPoint(rim, &point));
  Dir tangent;
  EXPECT_FALSE(utils.EdgeEvalAtMidParameter(rim, tangent, &point));
  EXPECT_FALSE(utils.EdgeGetLength(rim, value));
  EXPECT_FALSE(utils.FaceGetArea(top, value));
  // Deleting twice is reported as a failure, not passed over.
  EXPECT_FALSE(utils.EntityDelete(body));
  EXPECT_FALSE(ZELMOBody(body).IsWire());
  // The same list went through three queries, so none of them may have left an entry in it.
  EXPECT_THAT(list, IsEmpty());
}

TEST_F(DrilledBlockTest, AnyClassOfCurveFindsACurveByItsIdentifier) {
  const Tag line = utils.GetGeometry(topFront);
  const int identifier = utils.EntityGetIdentifier(line);
  ASSERT_NE(identifier, 0);
  using enum EntityClass;
  // The class asked for selects only the family to search: the line is found even when a circle is
  // requested. A caller that needs the exact class must check the result. A surface class, as
  // below, finds no curve.
  for (EntityClass asked : {kLine, kCircle, kCurve, kConic, kOffsetCurve}) {
    EXPECT_EQ(ZELMOBody(body).FindEntityByIdentifier(asked, identifier), line);
  }
  EXPECT_EQ(ZELMOBody(body).FindEntityByIdentifier(kPlane, identifier), kNullTag);
  std::vector<Vec> positions;
  EXPECT_FALSE(utils.EntityGetMeshVertexPositions(top, positions));
  EXPECT_THAT(positions, IsEmpty());
}

TEST_F(KernelAccessTest, AHolderThatCannotTakeItsGeometryIsNotMade) {
  const Tag home = utils.SessionGetCurrentPartition();
  const Tag elsewhere = utils.PartitionCreateEmpty();
  // The guard lives only inside the lambda. The plane is made while the other partition is
  // current, and home is current again before the holder is made.
  const Tag free = [&] {
    const CurrentPartitionGuard guard(elsewhere);
    return utils.PlaneCreate({}, z);
  }();
  const ZELMOBody holder = MakeMinimumBodyWithGeom(free);
  // The holder goes where its geometry lives, not into the current partition.
  EXPECT_EQ(holder.GetPartition(), elsewhere);
  EXPECT_EQ(utils.SessionGetCurrentPartition(), home);

  // A surface of a face belongs to its face and cannot be listed in another part.
  const Tag block = MakeBlock(1, 1, 1);
  // Counted after the block is made, so that a holder left behind by the failed call would show as
  // one part more.
  const int parts = PartCount();
  EXPECT_TRUE(MakeMinimumBodyWithGeom(utils.GetGeometry(FaceAt(block, {0.5, 0.5, 1}))).IsNull());
  EXPECT_EQ(PartCount(), parts);
  std::vector<Tag> loose;
  // The refused surface must not end up loose in the partition either. The free plane does not
  // disturb this check, as it was made elsewhere.
  utils.PartitionGetGeoms(home, loose);
  EXPECT_THAT(loose, IsEmpty());
  EXPECT_EQ(utils.SessionGetCurrentPartition(), home);
}

TEST_F(DrilledBlockTest, FindsNeighboursAndSharedBoundaries) {
  std::vector<Tag> found;
  utils.FaceGetAdjacentFacesSorted(top, found);
  EXPECT_THAT(found, UnorderedElementsAre(front, back, left, right, hole));
  // Only the outer loop counts here, so the hole, which meets the top along the inner loop, drops
  // out.
  utils.FaceGetOuterLoopNeighbours(top, found);
  EXPECT_THAT(found, UnorderedElementsAre(front, back, left, right));
  // Neighbours of a set leave out its own members: the top brings the four sides, the hole brings
  // the bottom.
  utils.FacesGetAdjacentFaces({top, hole}, found);
  EXPECT_THAT(found, UnorderedElementsAre(front, back, left, right, bottom));
  // The list is emptied before each of the next three queries, so the exact matches hold whether a
  // call replaces the list or adds to it.
  found.clear();
  utils.FacesGetCommonNeighbours({front, hole}, found);
  EXPECT_THAT(found, UnorderedElementsAre(top, bottom));
  found.clear();
  // A face is interior when all its edges are shared within the set. Both rims of the hole are;
  // the top and the bottom also border the sides, which are outside it.
  utils.FacesGetInteriorFaces({top, hole, bottom}, found);
  EXPECT_THAT(found, ElementsAre(hole));
  found.clear();
  utils.FacesGetBoundaryFaces({top, hole, bottom}, found);
  EXPECT_THAT(found, ElementsAre(top, bottom));
  // No face of a block touches another only at a corner.
  EXPECT_EQ(utils.FaceGetKernelAdjacentFaces(top, found, true), 5);
  EXPECT_EQ(utils.FaceGetKernelAdjacentFaces(top, found, false), 0);

  std::vector<Tag> boundary, internal;
  utils.FacesGetBoundaryAndInternalEdges({top, hole}, boundary, internal);
  // The four outer edges of the top and the hole's lower rim; the upper rim lies between the two
  // given faces.
  EXPECT_EQ(boundary.size(), 5u);
  EXPECT_THAT(internal, ElementsAre(rim));

  std::set<Tag> outer;
  EXPECT_EQ(utils.FaceAskOuterLoopEdges(top, outer), 4);
  EXPECT_EQ(utils.FacesGetCommonEdge(top, front), topFront);
  EXPECT_EQ(utils.FacesGetCommonEdge(top, bottom), kNullTag);
  EXPECT_EQ(utils.EdgeGetOtherFace(top, rim), hole);
  EXPECT_EQ(utils.FacesGetCommonVertices(top, front, found), 2);
  EXPECT_TRUE(utils.FacesShareNonRedundantVertex(top, front));
  // Two further edges meet topFront at each of its two ends. The rim is a closed ring without
  // vertices, so the next query finds none.
  EXPECT_EQ(utils.EdgeGetAdjacentEdges(topFront, found), 4);
  EXPECT_EQ(utils.GetEdgeVertices(rim, found), 0);
}

TEST_F(DrilledBlockTest, NormalsPointOutOfTheMaterial) {
  EXPECT_THAT(utils.PlanarFaceGetOrientedNormal(top), IsNear(Vec(z)));
  EXPECT_THAT(utils.PlanarFaceGetOrientedNormal(bottom), IsNear(Vec(-z)));
  // The bottom lies behind the top's outward normal, and the top behind the bottom's, so neither
  // is on the other's positive side.
  EXPECT_FALSE(IsPlanarFaceOnPositiveSide(top, bottom));

  Dir normal;
  ASSERT_TRUE(utils.FaceEvalWithNormal(hole, {60, 30, 20}, {.normal = &normal}));
  // The material lies outside the hole, so the face's outward normal points at the axis. The
  // cylinder's own normal, asked for below, points away from it: the face is reversed against its
  // surface.
  EXPECT_THAT(normal, IsNear(Vec(-x)));
  // One unit off the surface is refused, not projected.
  EXPECT_FALSE(utils.FaceEvalWithNormal(hole, {61, 30, 20}, {.normal = &normal}));
  ASSERT_TRUE(utils.SurfaceNormalAtPoint(hole, {60, 30, 20}, normal));
  EXPECT_THAT(normal, IsNear(Vec(x)));

  Xform placement;
  placement.rotation.SetAxisAngle(z, kPi / 2);
  placement.translation = {1, 2, 3};
  // Point and answer are both in placed coordinates. The quarter turn takes (60, 30, 20) to (-30,
  // 60, 20), the shift to (-29, 62, 23), and the face normal -x becomes -y.
  EXPECT_THAT(utils.FaceGetCurvature(hole, placement.TransformedPoint({60, 30, 20}), placement),
              IsNear(Vec(-y)));
}

TEST_F(DrilledBlockTest, MeasuresLengthsAreasAndDistances) {
  double value = 0.0;
  ASSERT_TRUE(utils.EdgeGetLength(rim, value));
  EXPECT_NEAR(value, 20 * kPi, 1e-9);
  ASSERT_TRUE(utils.FaceGetArea(top, value));
  EXPECT_NEAR(value, 6000 - 100 * kPi, 1e-6);
  EXPECT_EQ(utils.GetRadius(hole), 10);
  EXPECT_EQ(utils.FaceIsPeriodic(hole), std::pair(true, false));
  std::vector<double> areas;
  // The edge among the faces makes the call fail, yet the areas of both faces are delivered in
  // order with no entry for the edge. After a failure, areas no longer match the input by index.
  EXPECT_FALSE(utils.FacesGetAreas({top, rim, front}, areas));
  EXPECT_THAT(areas, ElementsAre(testing::DoubleNear(6000 - 100 * kPi, 1e-6),
                                 testing::DoubleNear(4000, 1e-6)));
  EXPECT_NEAR(utils.EdgesGetCentreDistance(rim, EdgeAt(body, {60, 30, 0})), 40, 1e-12);
  // A straight edge has no centre, and the answer is then 0, which a caller cannot tell from
  // concentric circles.
  EXPECT_EQ(utils.EdgesGetCentreDistance(rim, topFront), 0.0);
  EXPECT_EQ(utils.EdgeGetConvexity(rim), SLB_EDGE_convexity_convex_c);

  TagPair closest;
  ASSERT_TRUE(utils.TopolRangeArray({hole}, {left, front}, value, closest));
  // From the hole the front is 30 - 10 = 20 away and the left side 50 - 10 = 40. The pair names
  // the entity from the first list first.
  EXPECT_NEAR(value, 20, 1e-9);
  EXPECT_EQ(closest, TagPair(hole, front));
  EXPECT_NEAR(utils.GeomGetDistance(utils.GetGeometry(top), utils.GetGeometry(bottom), true), 40,
              1e-9);

  Vec point;
  ASSERT_TRUE(utils.FaceParameteriseVector(hole, {70, 30, 5}, &point));
  EXPECT_THAT(point, IsNear(Vec(60, 30, 5)));
  ASSERT_TRUE(utils.EdgeGetMidPoint(topFront, &point));
  EXPECT_THAT(point, IsNear(Vec(50, 0, 40)));
  Tag hit = kNullTag;
  EXPECT_TRUE(utils.FaceContainsVector(top, {0, 0, 40}, &hit));
  // At a corner the hit is the vertex, not the face that was asked about.
  EXPECT_EQ(hit, corner);
  // This point is in the plane of the top but over the hole, so it is not on the face.
  EXPECT_FALSE(utils.FaceContainsVector(top, {50, 30, 40}));

  AlignedBox box;
  ASSERT_TRUE(box.SetFromEntity(hole));
  EXPECT_THAT(box.min, IsNear(Vec(40, 20, 0)));
  EXPECT_THAT(box.max, IsNear(Vec(60, 40, 40)));
}

TEST_F(DrilledBlockTest, EdgesLieOnThePlanesThatHoldThem) {
  EXPECT_TRUE(utils.EdgeLiesOnGeom(topFront, utils.GetGeometry(top)));
  EXPECT_TRUE(utils.EdgeLiesOnGeom(rim, utils.GetGeometry(top)));
  // The edge only touches the left plane, at one end; it must lie in the plane along its whole
  // length.
  EXPECT_FALSE(utils.EdgeLiesOnGeom(topFront, utils.GetGeometry(left)));
  EXPECT_FALSE(utils.BodyEdgesLieOnGeom(kVersion, ZELMOBody(body), utils.GetGeometry(top)));
}

// Tangents and ends follow an edge from its first vertex to its second, also once the edge is
// turned round against its curve; each face goes along the edge with its own fin.
TEST_F(DrilledBlockTest, AnEdgeRunsFromItsFirstVertexToItsSecondWhicheverWayItsCurveRuns) {
  const Tag edge = topFront;
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    if (reversed) MustSucceed(SLB_EDGE_reverse_2({&edge, 1}));
    std::vector<Tag> ends;
    // The ends are read again in each pass because the reversal swaps them, and the expected
    // direction is built from them.
    ASSERT_EQ(utils.GetEdgeVertices(edge, ends), 2);
    const Vec first = utils.VertexGetPoint(ends[0]);
    const Vec second = utils.VertexGetPoint(ends[1]);
    const Vec along(Dir(second - first));

    Dir tangent, normal;
    ASSERT_TRUE(utils.EntityTangentAtPoint(edge, {50, 0, 40}, tangent, normal));
    EXPECT_THAT(tangent, IsNear(along));
    ASSERT_TRUE(utils.EdgeEvalAtMidParameter(edge, tangent));
    EXPECT_THAT(tangent, IsNear(along));
    ASSERT_TRUE(utils.EdgeEvalAtPoint(edge, {20, 0, 40}, tangent));
    EXPECT_THAT(tangent, IsNear(along));
    Vec at;
    ASSERT_TRUE(utils.EdgeTangentAtVertex(edge, ends[1], tangent, &at));
    // At the second vertex the tangent still points along the edge, which is out of it, not back
    // inside.
    EXPECT_THAT(tangent, IsNear(along));
    EXPECT_THAT(at, IsNear(second));

    Dir onTop, onFront;
    ASSERT_TRUE(utils.EdgeGetChordDirectionInFace(edge, top, onTop));
    ASSERT_TRUE(utils.EdgeGetChordDirectionInFace(edge, front, onFront));
    // The directions in the faces stay the same in both passes, as each face must remain on the
    // left: z cross x = y leads into the top, and -y cross -x = -z leads down the front.
    EXPECT_THAT(onTop, IsNear(Vec(x)));
    EXPECT_THAT(onFront, IsNear(Vec(-x)));
    EXPECT_FALSE(utils.EdgeGetChordDirectionInFace(edge, bottom, onTop));

    Vec start, middle, end;
    ASSERT_TRUE(utils.EdgeGetStartMidEndPoints(edge, start, middle, end));
    EXPECT_THAT(middle, IsNear(Vec(50, 0, 40)));
    EXPECT_NEAR(start.DistanceTo(end), 100, 1e-12);
  }
}

// Edges meet at the vertices they share; a ring edge has none, so nothing is found at its ends.
TEST_F(DrilledBlockTest, EdgesMeetOnlyAtTheVerticesTheyShare) {
  const Tag topLeft = EdgeAt(body, {0, 30, 40});
  const Tag frontLeft = EdgeAt(body, {0, 0, 20});
  const Tag bottomBack = EdgeAt(body, {50, 60, 0});
  EXPECT_EQ(utils.EdgesGetSharedVertex(topFront, topLeft), corner);
  EXPECT_EQ(utils.EdgesGetCommonVertex(topFront, topLeft), corner);
  EXPECT_EQ(utils.EdgesGetSharedVertex(topFront, bottomBack), kNullTag);
  // The list starts with an unrelated entry, to show that the query replaces what it is given.
  std::vector<Tag> found = {rim};
  EXPECT_EQ(utils.EdgeGetVerticesOnEdge(topFront, topLeft, found), 1);
  EXPECT_THAT(found, ElementsAre(corner));
  EXPECT_EQ(utils.EdgeGetVerticesOnEdge(topFront, bottomBack, found), 0);

  EXPECT_EQ(utils.VertexGetOtherEdges(topFront, corner, found), 2);
  EXPECT_THAT(found, UnorderedElementsAre(topLeft, frontLeft));
  // The rim does not end at this corner, so the count is 0 and the two edges found before are
  // cleared away.
  EXPECT_EQ(utils.VertexGetOtherEdges(rim, corner, found), 0);
  EXPECT_THAT(found, IsEmpty());

  EXPECT_EQ(utils.EdgeCountVertices(rim), 0);
  EXPECT_TRUE(utils.EdgeIsCircular(rim));
  // A full circle is circular but not an arc, which has two ends.
  EXPECT_FALSE(utils.EdgeIsCircularArc(rim));
  Dir tangent;
  EXPECT_FALSE(utils.EdgeTangentAtVertex(rim, corner, tangent));
  EXPECT_FALSE(utils.EdgeGetChordDirectionInFace(rim, top, tangent));
  EXPECT_FALSE(utils.EdgeHasFreeEnd(topFront));
}

// Boxes, centres and normals of faces; what the analytic classes carry; coincidence of geometry.
TEST_F(DrilledBlockTest, FacesGiveTheirCornersCentresAndNormalsOutOfTheMaterial) {
  std::vector<Vec> corners;
  ASSERT_TRUE(utils.FaceGetUVBoxCornerPoints(top, corners));
  EXPECT_THAT(corners, UnorderedElementsAre(IsNear(Vec(0, 0, 40)), IsNear(Vec(100, 0, 40)),
                                            IsNear(Vec(0, 60, 40)), IsNear(Vec(100, 60, 40))));
  EXPECT_FALSE(utils.FaceGetUVBoxCornerPoints(rim, corners));
  // A failed call leaves the corners of the earlier one in place. The box widths behave
  // differently: given an edge, they are set to 0.
  EXPECT_EQ(corners.size(), 4u);
  double uWidth = 0.0, vWidth = 0.0;
  utils.FaceGetUVBox(hole, uWidth, vWidth);
  EXPECT_NEAR(uWidth, 2 * kPi, 1e-12);
  EXPECT_NEAR(vWidth, 40, 1e-12);
  utils.FaceGetUVBox(rim, uWidth, vWidth);
  EXPECT_EQ(std::pair(uWidth, vWidth), std::pair(0.0, 0.0));

  Vec point;
  Dir normal;
  utils.FaceEvalNormalAtUVCentre(hole, point, normal);
  EXPECT_NEAR(point.z, 20, 1e-12);
  // Where the middle of u falls round the hole depends on the cylinder's zero angle, so only the
  // height, the distance to the axis and the direction towards it are checked.
  const Vec towardsAxis = Vec(50, 30, 20) - point;
  EXPECT_NEAR(towardsAxis.Length(), 10, 1e-12);
  EXPECT_THAT(normal, IsNear(Vec(Dir(towardsAxis))));

  Vec origin(1, 1, 1);
  ASSERT_TRUE(utils.PlanarFaceGetNormalAndOrigin(bottom, normal, &origin));
  EXPECT_THAT(normal, IsNear(Vec(-z)));
  EXPECT_NEAR(origin.z, 0, 1e-12);
  // Set to a direction the call could not have found, so that an untouched normal can be
  // recognised. Success therefore does not prove that the face is planar.
  normal = y;
  ASSERT_TRUE(utils.PlanarFaceGetNormalAndOrigin(hole, normal, &origin));
  EXPECT_THAT(normal, IsNear(Vec(y))) << "a face that is not planar leaves both";

  EXPECT_EQ(utils.FaceGetConeHalfAngle(top), 0.0);
  EXPECT_TRUE(utils.HasAnalyticSurface(hole));
  EXPECT_FALSE(utils.HasAnalyticSurface(topFront));
  EXPECT_FALSE(utils.IsAnalyticGeom(utils.GetGeometry(topFront)));

  const Tag plane = utils.GetGeometry(top);
  // No geometry at all, or a single one, counts as coincident.
  EXPECT_TRUE(utils.GeomsAreCoincident({}));
  EXPECT_TRUE(utils.GeomsAreCoincident({plane}));
  EXPECT_FALSE(utils.GeomsAreCoincident({plane, utils.GetGeometry(bottom)}));
  std::vector<Tag> users;
  ASSERT_TRUE(utils.GeomGetTopology(plane, &users));
  EXPECT_THAT(users, ElementsAre(top));
  ASSERT_TRUE(utils.GeomGetTopology(utils.GetGeometry(corner), &users));
  EXPECT_THAT(users, ElementsAre(corner));
}

TEST_F(DrilledBlockTest, LoopPolygonsKeepTheFaceOnTheirLeft) {
  for (const auto& [face, normal] : {std::pair(top, z), std::pair(bottom, -z)}) {
    std::vector<Tag> loops;
    utils.FaceGetLoops(face, &loops);
    double area = 0.0;
    for (Tag loop : loops) {
      std::vector<Vec> polygon;
      ASSERT_TRUE(utils.LoopGetBoundaryPoints(loop, 0.01, polygon));
      EXPECT_FALSE(polygon.front().IsCoincident(polygon.back()));
      for (std::size_t i = 0; i < polygon.size(); ++i) {
        // Shoelace sum in space. The outer loop goes anticlockwise about the normal and adds 6000,
        // the hole's loop goes clockwise and takes away about 100 pi. The index wraps because a
        // polygon does not repeat its first point.
        area += normal.Dot(polygon[i].Cross(polygon[(i + 1) % polygon.size()])) / 2;
      }
    }
    // The tolerance is wide because a polygon only approximates the rim.
    EXPECT_NEAR(area, 6000 - 100 * kPi, 0.1);
  }

  const std::map<Tag, std::vector<Vec>> extra = {
      {topFront, {{20, 0, 40}, {30, 0, 40}, {0, 0, 40}}}};
  Tag outer = kNullTag;
  std::vector<Vec> polygon;
  utils.FaceFindOuterLoop(top, outer);
  ASSERT_TRUE(utils.LoopGetBoundaryPoints(outer, 0.01, polygon, &extra));
  // Four corners and one point more: of the three points given for the edge, the middle one, (30,
  // 0, 40), is the one that is added.
  EXPECT_EQ(polygon.size(), 5u);
  EXPECT_THAT(polygon, testing::Contains(IsNear(Vec(30, 0, 40))));
}

TEST_F(KernelAccessTest, ABlendMeetsItsUndersSmoothly) {
  const Tag body = MakeBlendedBlock(100, 60, 40, 10);
  // The blend's axis runs at x = 90, z = 30. Halfway round the arc both offsets are 10 * cos(45
  // degrees), about 7.07, which gives a point inside the face and not on its border.
  const double reach = 10 / std::sqrt(2.0);
  const Tag blend = FaceAt(body, {90 + reach, 30, 30 + reach});
  const Tag arc = EdgeAt(body, {90 + reach, 0, 30 + reach});
  const Tag upper = VertexAt(body, {90, 0, 40});

  std::vector<Tag> unders;
  utils.FaceGetSmoothNeighbours(blend, true, unders);
  EXPECT_THAT(unders, UnorderedElementsAre(FaceAt(body, {9, 9, 40}), FaceAt(body, {100, 9, 9})));
  // At its upper end the arc starts out along x, as the front edge does; the blend's long border
  // runs along y, at right angles to it.
  EXPECT_TRUE(utils.EdgesTangentAtVertex(upper, arc, EdgeAt(body, {50, 0, 40}), 1e-9));
  EXPECT_FALSE(utils.EdgesTangentAtVertex(upper, arc, EdgeAt(body, {90, 30, 40}), 1e-9));
  // The middle of the chord is 10 / sqrt(2) from the axis, so the arc rises about 2.93 above it.
  EXPECT_NEAR(utils.EdgeArcHeight(arc, upper, VertexAt(body, {100, 0, 30})), 10 - reach, 1e-12);
}

// Whatever the arc's size, and wherever it lies against the cylinder's zero angle.
TEST_F(KernelAccessTest, AnglesOnACylinderAreMeasuredAcrossTheFace) {
  for (double sweep : {kPi / 2, 3 * kPi / 2}) {
    // With -0.4 and 5.0 the face spans angle 0 or 2 pi, where a plain difference of angles would
    // go wrong.
    for (double start : {0.1, -0.4, 2.0, 5.0}) {
      const auto at = [](double angle) { return Vec(std::cos(angle), std::sin(angle), 0.5); };
      const Vec a = at(start), b = at(start + sweep), middle = at(start + sweep / 2);
      // The third number of the first point bends the side to the next point into an arc of that
      // sweep; the other side closes the outline with a straight chord. The middle of the arc then
      // picks the curved face.
      const Tag body = MakePrism({{a.x, a.y, sweep}, {b.x, b.y}}, 1);
      const Tag face = FaceAt(body, {middle.x, middle.y, middle.z});
      const Tag old = utils.GetGeometry(face);
      // Turning the surface alone about its axis moves the zero angle and nothing else.
      Xform turn;
      turn.rotation.SetAxisAngle(z, start);
      ASSERT_TRUE(utils.GeomTransform(old, utils.TransfCreateFromXform(turn)));

      double angle = 0.0;
      Vec found;
      // For a sweep of 3 pi / 2 the shorter way between the points is pi / 2, across the gap. The
      // angle must follow the face, and the middle must lie on it.
      ASSERT_TRUE(utils.FaceAngleOnCylinder(face, a, b, angle));
      ASSERT_TRUE(utils.FaceMidPointOnCylinder(face, a, b, found));
      EXPECT_NEAR(angle, sweep, 1e-12) << start;
      EXPECT_THAT(found, IsNear(middle)) << start;
    }
  }
}

TEST_F(KernelAccessTest, ReadsAndDescribesGeometryAsItIsPlaced) {
  const Tag cone = utils.GeomCreate(EntityClass::kCone, kNullTag, {},
                                    {.position = Vec(1, 2, 3),
                                     .axis = z,
                                     .radius = 2.0,
                                     .halfAngle = 0.5,
                                     .referenceDirection = x});
  const Xform lift(Rot(), {0, 0, 10});
  Vec position;
  std::string text;
  EXPECT_EQ(utils.GetGeometryData(cone, {.transform = &lift, .position = &position, .text = &text}),
            EntityClass::kCone);
  // The position comes back as placed, 3 + 10 = 13. In the text below, each value as stored
  // precedes its placed line, in capitals; the shift leaves the directions alone.
  EXPECT_THAT(position, IsNear(Vec(1, 2, 13)));
  EXPECT_EQ(text,
            "    pos:    1    2     3\n"
            "    POS:    1    2     13\n"
            "    dir:    0    0    1\n"
            "    DIR:    0    0    1\n"
            "    refDir: 1    0    0\n"
            "    refDIR: 1    0    0\n"
            "    rad:    2\n"
            " 1/2Ang:    0.5\n");

  double radius = 0.0;
  EXPECT_TRUE(utils.ConeGetRadiusAtPoint(cone, {1, 2, 2}, radius));
  // One unit below the position, where the radius is 2, it shrinks by tan(0.5) to about 1.454. The
  // point must be on the axis: (2, 2, 2) is 1 away from it and is refused.
  EXPECT_NEAR(radius, 2 - std::tan(0.5), 1e-12);
  EXPECT_FALSE(utils.ConeGetRadiusAtPoint(cone, {2, 2, 2}, radius));

  // A class without values is named only while none are asked for.
  const Tag offset = utils.OffsetSurfAskOrCreate(utils.OffsetSurfAskOrCreate(cone, 2), 1);
  Tag base = kNullTag;
  EXPECT_EQ(utils.GetGeometryData(offset), EntityClass::kOffsetSurface);
  EXPECT_EQ(utils.GetGeometryData(offset, {.position = &position}), EntityClass::kNone);
  ASSERT_TRUE(utils.OffsetGetBase(offset, base, &radius));
  // The offsets add up, 2 + 1 = 3, and the base is the cone under both of them, not the offset
  // surface between.
  EXPECT_EQ(radius, 3);
  EXPECT_TRUE(utils.GeomIsCoincident(base, cone));
}

}  // namespace
}  // namespace ZELMOUNIT017
