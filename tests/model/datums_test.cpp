/*
 * Drives coplaxis planes and virtual vertices through creation, refusal, lookup, merging,
 * destruction, rollback and snapshot reading. Some tests go through the session objects, which
 * hold references and own a piece of geometry, and others call the static Foundation functions,
 * which work out a corner from bare tags. Expected positions are plain numbers, so they hold just
 * as long as the bodies from the base fixture keep their dimensions. Refusals are told apart by
 * the reason code left in the shared result, not by the null return alone.
 */
#include <cmath>

#include "model/classes_test.h"
#include "model/datums/coplaxis_plane.h"
#include "model/datums/virtual_vertex.h"
#include "model/datums/virtual_vertex_foundation.h"
#include "model/parts/part.h"
#include "model/parts/profile.h"
#include "model/references/reference_analyser.h"
#include "model/references/instance.h"
#include "model/relations/relation.h"

namespace ZELMOUNIT017 {
namespace {

using Foundation = VirtualVertexFoundation;

class DatumsTest : public ClassesTest {
 protected:
  // The plane of the two holes, with one of them as a member.
  CoplaxisPlane* HolePlane(const std::vector<Tag>& directions, Tag member) {
    CoplaxisPlane* plane =
        CoplaxisPlane::Create(session, Refs(directions), {10, 0, 0}, Dir::XAxis());
    // Create is given directions and a position but no members. It is this relation to the plane's
    // own reference that makes the hole a member, as GetMemberReferences later reports.
    Relation::CreateBinary(session, RelationTypeCoincident, Ref(member),
                           plane->GetPlaneReference());
    return plane;
  }
  Tag Segment(const Vec& from, const Vec& to) {
    std::vector<Tag> edges;
    // The curve runs along a direction, so its parameter is a length: a segment from {1, 1, 0} to
    // {4, 1, 0} has the range 0 to 3.
    utils.CurvesMakeWireBody({utils.LineCreate(from, Dir(to - from))}, {{0, from.DistanceTo(to)}},
                             false, &edges);
    return edges.front();
  }
};

TEST_F(DatumsTest, ACoplaxisPlaneNeedsDistinctDirectionsInOnePlace) {
  // The same face twice is a bad reference. The faces end and top lie on different bodies, which
  // gives a reason of its own.
  const std::pair<std::vector<Tag>, ResultType> cases[] = {
      {{}, ResultTypeBadInput},
      {{end, end}, ResultTypeBadReference},
      {{end, top}, ResultTypeBadCoplaxisReferences},
      {{end, floor}, ResultTypeOk}};
  for (const auto& [directions, reason] : cases) {
    CoplaxisPlane::AreDirectionReferencesValid(session, Refs(directions), &result);
    EXPECT_EQ(result, reason);
    // Create has to agree with the validator, returning null for exactly the lists that the
    // validator turns down.
    EXPECT_EQ(CoplaxisPlane::Create(session, Refs(directions), {}, Dir::XAxis()) != nullptr,
              reason == ResultTypeOk);
  }
}

TEST_F(DatumsTest, CoplaxisPlanesAreFoundByPositionAndMerged) {
  CoplaxisPlane* kept = HolePlane({end, floor}, nearHole);
  CoplaxisPlane* absorbed = HolePlane({floor, leftTop}, farHole);
  std::vector<CoplaxisPlane*> found;
  // The point and the normal differ from those the planes were made with, but {10, 5, 5} is still
  // at x = 10 and the opposite normal spans the same plane. One shared direction is enough:
  // absorbed has only floor in common with the list.
  CoplaxisPlane::FindExistingCoplaxisPlanes(Refs({end, floor}), {10, 5, 5}, -Dir::XAxis(), found);
  EXPECT_THAT(found, ElementsAre(kept, absorbed));
  // This overload takes members first and then directions, here none. The vector still held two
  // planes from the call before, so the search must replace its content, not append.
  CoplaxisPlane::FindExistingCoplaxisPlanes(Refs({farHole}), {}, {10, 5, 5}, Dir::XAxis(), found);
  EXPECT_THAT(found, ElementsAre(absorbed));
  // A shift of 1e-7 already makes it another plane, whereas the comparison test at the end counts
  // 1e-9 as no shift.
  CoplaxisPlane::FindExistingCoplaxisPlanes(Refs({end}), {10 + 1e-7, 0, 0}, Dir::XAxis(), found);
  EXPECT_THAT(found, IsEmpty());

  kept->MergeCoplaxisPlane(absorbed);
  // The tag has to be read before Destroy, because the reference that gives it goes with the
  // plane.
  const Tag geometry = absorbed->GetPlaneReference()->GetEntityTag();
  absorbed->Destroy();
  std::vector<ReferenceBase*> members;
  kept->GetMemberReferences(members);
  EXPECT_FALSE(utils.IsEntity(geometry));
  EXPECT_THAT(members, ElementsAre(Ref(nearHole), Ref(farHole)));
  // The directions are united without repeats: floor was in both lists and stays once, and leftTop
  // is added at the end.
  EXPECT_EQ(kept->GetDirectionReferences(), Refs({end, floor, leftTop}));
  EXPECT_THAT(FaultsOf(kept), IsEmpty());
}

TEST_F(DatumsTest, AFreeCoplaxisPlaneGoesWithItsReference) {
  // A reference placed in an instance gives a plane whose geometry sits in no body, hence the null
  // owner below.
  Reference* placed = Ref(top, Instance::Create(session, block));
  CoplaxisPlane* plane = CoplaxisPlane::Create(session, {placed}, {}, Dir::XAxis());
  const Tag geometry = plane->GetPlaneReference()->GetEntityTag();
  EXPECT_TRUE(GetOwningBody(geometry).IsNull());
  plane->GetPlaneReference()->Destroy();
  EXPECT_FALSE(plane->GetPlaneReference() || utils.IsEntity(geometry));
}

TEST_F(DatumsTest, AVirtualVertexOwnsItsPoint) {
  Instance* instance = Instance::Create(session, slotted);
  // The last case pairs faces of two different bodies, which is reported as incompatible and not
  // as bad input.
  const std::pair<std::vector<Reference*>, ResultType> refused[] = {
      {{}, ResultTypeBadInput},
      {{Ref(end, instance)}, ResultTypeBadInput},
      {Refs({end, top}), ResultTypeIncompatibleInput}};
  for (const auto& [references, reason] : refused) {
    EXPECT_FALSE(VirtualVertex::Create(session, references, {}, result));
    EXPECT_EQ(result, reason);
  }

  const std::vector<Reference*> faces = Refs({end, floor});
  // The point {60, 0, 15} lies on both faces, at x = 60 and z = 15. It is first made as an entity
  // in the body and then handed to the vertex, which deletes it when destroyed.
  const Tag point = Foundation::s_makeVirtualPointEntity(session, faces, {60, 0, 15});
  VirtualVertex* vertex = VirtualVertex::CreateFromVirtualPoint(session, faces, point);
  EXPECT_EQ(GetOwningBody(point), slotted);
  EXPECT_TRUE(VirtualVertex::IsVirtualVertexPoint(session, point));
  EXPECT_FALSE(VirtualVertex::IsVirtualVertexPoint(session, end));
  // The relation holds the point as placed in an instance, so destroying the vertex has to reach
  // the placed references too.
  Relation* fixed = Relation::CreateUnary(session, RelationTypeFixed, Ref(point, instance));
  // Losing one defining face shortens the list but leaves the vertex alive.
  faces[0]->Destroy();
  EXPECT_THAT(vertex->GetDefiningReferences(), ElementsAre(faces[1]));

  // The mark comes after the face was dropped, so the roll brings back a vertex with one defining
  // face, and that must count as sound.
  const Tag mark = session->CreateMark();
  vertex->Destroy();
  EXPECT_FALSE(utils.IsEntity(point));
  EXPECT_THAT(fixed->GetReferences(), IsEmpty());
  session->RollToMark(mark);
  EXPECT_THAT(vertex->GetVirtualPointPosition(), IsNear(Vec(60, 0, 15)));
  EXPECT_THAT(FaultsOf(vertex), IsEmpty());
}

// The point falls from where it is asked for onto all three faces, and is kept in their part.
TEST_F(DatumsTest, AVirtualVertexStandsWhereItsFacesMeet) {
  // The three faces are x = 60, z = 0 and y = 0, which gives the corner {60, 0, 0}.
  const Tag front = FaceAt(slotted.GetTag(), {30, 0, 10});
  VirtualVertex* corner =
      VirtualVertex::Create(session, Refs({end, underside, front}), {59, 0.5, 0.5}, result);
  ASSERT_TRUE(corner);
  EXPECT_THAT(corner->GetVirtualPointPosition(), IsNear(Vec(60, 0, 0)));
  EXPECT_EQ(GetOwningBody(corner->GetVirtualPointEntityTag()), slotted);
  EXPECT_EQ(corner->GetDefiningReferences(), Refs({end, underside, front}));

  // A profile edge and a face of the same part have no corner in common.
  std::vector<Tag> edges;
  const ZELMOBody wire(utils.CurvesMakeWireBody({utils.LineCreate({}, Dir::XAxis())}, {{0, 3}},
                                                false, &edges));
  // The wire and the body have to share a part. Otherwise the refusal below could come from the
  // part check and say nothing about the missing corner.
  Part::Create(session, {slotted},
               {Profile::Create(session, {wire}, {}, Dir::ZAxis(), Dir::XAxis())});
  ASSERT_TRUE(ReferenceAnalyser(session, Refs({edges.front(), underside})).allInOnePart);
  result = ResultTypeOk;
  EXPECT_FALSE(VirtualVertex::Create(session, Refs({edges.front(), underside}), {}, result));
  EXPECT_EQ(result, ResultTypeIncompatibleInput);
}

TEST_F(DatumsTest, DatumsComeBackFromASnapshotUsingTheirReferences) {
  CoplaxisPlane* plane = HolePlane({end, floor}, nearHole);
  VirtualVertex* vertex = VirtualVertex::CreateFromVirtualPoint(
      session, Refs({end, floor}), utils.PointCreate({60, 0, 15}, slotted));
  SnapshotXMLIO written("Objects", false, false);
  ASSERT_TRUE(plane->DoIO(written) && vertex->DoIO(written));
  std::string text;
  written.GetXMLString(text);

  ObjectReader io(text);
  // The reader goes through the elements in turn, so the objects are read in the order they were
  // written.
  const CoplaxisPlane* planeRead = CoplaxisPlane::CreateFromXML(session, io);
  const VirtualVertex* vertexRead = VirtualVertex::CreateFromXML(session, io);
  ASSERT_TRUE(planeRead && vertexRead);
  // The originals are still alive, so the ids in the text lead to the same references, which old
  // and new objects then share.
  EXPECT_EQ(planeRead->GetPlaneReference(), plane->GetPlaneReference());
  EXPECT_EQ(vertexRead->GetPointReference(), vertex->GetPointReference());
  EXPECT_THAT(Ref(floor)->GetUsers<Object>(), ElementsAre(plane, vertex, planeRead, vertexRead));

  ObjectReader broken("<Objects><CoplaxisPlane id='id90'/><VirtualVertex id='id91'/></Objects>");
  EXPECT_FALSE(CoplaxisPlane::CreateFromXML(session, broken));
  EXPECT_FALSE(VirtualVertex::CreateFromXML(session, broken));
}

TEST_F(DatumsTest, EdgesMeetBeyondTheEndsThatFaceThePoint) {
  const Tag along = Segment({1, 1, 0}, {4, 1, 0});
  const Tag down = Segment({6, 3, 0}, {6, 8, 0});
  Vec meeting;
  // Extended, the segments cross at {6, 1, 0}, past x = 4 on one and y = 3 on the other. Those are
  // the ends nearest {5, 2, 0}. From {1, 2, 0} the nearest end of the first is x = 1, which leads
  // away from the crossing. A face in place of an edge also fails.
  EXPECT_TRUE(Foundation::s_computeEdgeEdgeVirtualIntersection(along, down, {5, 2, 0}, meeting));
  EXPECT_THAT(meeting, IsNear(Vec(6, 1, 0)));
  EXPECT_FALSE(Foundation::s_computeEdgeEdgeVirtualIntersection(along, down, {1, 2, 0}, meeting));
  EXPECT_FALSE(Foundation::s_computeEdgeEdgeVirtualIntersection(along, top, {5, 2, 0}, meeting));

  // Of two crossings, the nearer.
  PivotVertexData corner;
  bool underDefined = true;
  // The line y = 1 cuts this circle at x = 8 and x = 12. From {11, 0, 0} those are about 3.16 and
  // 1.41 away, so 12 wins.
  const Tag circle = utils.CircleCreate({10, 1, 0}, Dir::ZAxis(), 2);
  ASSERT_TRUE(Foundation::s_makeVirtualVertexData(session, {along, circle}, {11, 0, 0}, corner,
                                                  underDefined, /*curvesAllowed=*/true));
  EXPECT_THAT(corner.position, IsNear(Vec(12, 1, 0)));
  EXPECT_TRUE(corner.isVirtual && !underDefined);
}

// The point starts off the corner, so only a solve that moves it finds the corner.
TEST_F(DatumsTest, ThreeFacesMeetInTheirCornerFromANearbyStart) {
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  PivotVertexData corner;
  // Starts as true so that a solve which never writes the flag is caught.
  bool underDefined = true;
  ASSERT_TRUE(Foundation::s_makeVirtualVertexData(session, {top, side, front}, {9, 0.5, 4.5},
                                                  corner, underDefined, /*curvesAllowed=*/false));
  EXPECT_THAT(corner.position, IsNear(Vec(10, 0, 4)));
  EXPECT_TRUE(corner.isVirtual);
  EXPECT_FALSE(underDefined);
}

TEST_F(DatumsTest, TheCornersOfAFaceComeFarthestFromThePivotFirst) {
  std::vector<PivotVertexData> corners;
  // The pivot is itself a corner of the face and is left out, so three of four remain, at about
  // 11.66, 10 and 6 from it.
  ASSERT_TRUE(
      Foundation::s_findExisitingPivotPoints(VertexAt(block.GetTag(), {0, 0, 4}), top, corners));
  ASSERT_EQ(corners.size(), 3);
  EXPECT_THAT(corners[0].position, IsNear(Vec(10, 6, 4)));
  EXPECT_DOUBLE_EQ(corners[1].distance, 10);
  EXPECT_DOUBLE_EQ(corners[2].distance, 6);
  EXPECT_THAT(corners[1].adjacentEntities, testing::IsSupersetOf({top, side}));
}

// At either end of a blend, the face's corner is where the blend's unders meet the face: the
// vertex there gives that corner, virtual, with the blend among the faces it replaced.
TEST_F(DatumsTest, ACornerAtABlendsEndIsWhereItsUndersMeetTheFace) {
  // A quarter round of radius 1 has its middle sqrt(0.5) from its axis in each direction, so about
  // 0.293 in from the sharp edge. FaceAt needs a point on the blend itself.
  const double inset = 1 - std::sqrt(0.5);
  const Tag body = MakeBlendedBlock(10, 6, 4, 1);
  const Tag front = FaceAt(body, {5, 0, 2});
  const Tag blend = FaceAt(body, {10 - inset, 3, 4 - inset});
  const Tag lid = FaceAt(body, {5, 3, 4});
  const Tag end = FaceAt(body, {10, 3, 2});
  std::vector<PivotVertexData> corners;
  ASSERT_TRUE(Foundation::s_findPivotPoints(session, kNullTag, front, corners));
  // The rounded corner gives the front face five vertices: three sharp ones and the two ends of
  // the arc. Both ends report the same virtual corner, so hidden reaches 2.
  ASSERT_EQ(corners.size(), 5u);
  int hidden = 0;
  for (const PivotVertexData& corner : corners) {
    if (!corner.isVirtual) {
      EXPECT_THAT(corner.replacedBlends, testing::IsEmpty());
      continue;
    }
    ++hidden;
    EXPECT_THAT(corner.position, IsNear(Vec(10, 0, 4)));
    EXPECT_THAT(corner.adjacentEntities, testing::UnorderedElementsAre(front, lid, end));
    EXPECT_THAT(corner.replacedBlends, testing::ElementsAre(blend));
  }
  EXPECT_EQ(hidden, 2);
}

TEST_F(DatumsTest, CoplaxisPlanesCompareByTheirDistanceFromTheOrigin) {
  const auto at = [&](double x) {
    return CoplaxisPlane::Create(session, {Ref(end)}, {x, 0, 0}, Dir::XAxis());
  };
  constexpr auto kByContent = TaggedEntity::CompareMode::kTypeOnly;
  // These are two separate objects, so a result of 0 shows that the comparison goes by position
  // within a tolerance and not by identity.
  EXPECT_EQ(at(3)->Compare(at(3 + 1e-9), kByContent), 0);
  EXPECT_LT(at(2)->Compare(at(3), kByContent), 0);
}

}  // namespace
}  // namespace ZELMOUNIT017
