/*
 * Checks how edges of a profile are ordered into loops, and how vertices that merely coincide come
 * to count as connected. The fixture builds four separate one-edge wires, three of them meeting as
 * a triangle by position alone. The tests then add what joins them: an equivalence class, a merge
 * of vertices in one united body, or loop objects. Profile creation comes before the questions
 * about open ends, merging and loop membership, while the topology test works on bare edges.
 */
#include "session/profile_model_utils.h"

#include <numbers>

#include "model/equivalence/equivalence_class.h"
#include "model/parts/profile.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

class ProfileModelUtilsTest : public SessionTest {
 protected:
  // A wire body of its own, so that it shares no vertex with any other edge.
  Tag Segment(const Vec& from, const Vec& to) {
    std::vector<Tag> edges;
    // The direction is a unit vector, so the interval is measured in length from the start point:
    // for b, from (3, 0, 0) to (0, 4, 0), it is 0 to 5.
    wires.emplace_back(utils.CurvesMakeWireBody({utils.LineCreate(from, Dir(to - from))},
                                                {{0, from.DistanceTo(to)}}, false, &edges));
    return edges.at(0);
  }
  // Takes 0 for the start vertex and 1 for the end. An edge without vertices, such as a full
  // circle, makes at() throw.
  Tag EndOf(Tag edge, int end) {
    std::vector<Tag> vertices;
    utils.GetEdgeVertices(edge, vertices);
    return vertices.at(end);
  }

  // Must be declared before the edges below: members are initialised in order of declaration, and
  // Segment appends to this vector while they are being initialised.
  std::vector<ZELMOBody> wires;
  ProfileModelUtils& profiles = session->GetProfileModelUtils();
  // A triangle whose first and last edges run against the second.
  const Tag a = Segment({3, 0, 0}, {0, 0, 0});
  const Tag b = Segment({3, 0, 0}, {0, 4, 0});
  const Tag c = Segment({0, 0, 0}, {0, 4, 0});
  const Tag apart = Segment({9, 0, 0}, {9, 1, 0});
};

TEST_F(ProfileModelUtilsTest, EdgesAreTurnedToFollowEachOther) {
  LoopTopology loop;
  ASSERT_TRUE(profiles.ComputeLoopTopology(Refs({a, b, c}), loop, result));
  EXPECT_TRUE(loop.closed);
  std::vector<bool> senses;
  for (const LoopTopology::Entry& entry : loop.entries) senses.push_back(entry.alongCurve);
  // The walk goes from the origin back along a to (3, 0, 0), along b to (0, 4, 0), then back along
  // c to the origin. It therefore starts at the end vertex of a.
  EXPECT_THAT(senses, ElementsAre(false, true, false));
  EXPECT_EQ(loop.entries[0].startVertex, EndOf(a, 1));

  // The two edges meet at (3, 0, 0), but their other ends, the origin and (0, 4, 0), stay apart.
  ASSERT_TRUE(profiles.ComputeLoopTopology(Refs({a, b}), loop, result));
  EXPECT_FALSE(loop.closed);

  // One edge is a loop by itself: open as its vertices run, or closed on itself with none named.
  ASSERT_TRUE(profiles.ComputeLoopTopology(Refs({b}), loop, result));
  EXPECT_FALSE(loop.closed);
  ASSERT_EQ(loop.entries.size(), 1u);
  EXPECT_EQ(loop.entries[0].startVertex, EndOf(b, 0));
  EXPECT_EQ(loop.entries[0].endVertex, EndOf(b, 1));
  std::vector<Tag> ringEdges;
  wires.emplace_back(utils.CurvesMakeWireBody({utils.CircleCreate({20, 0, 0}, Dir::ZAxis(), 1)},
                                              {{0, 2 * std::numbers::pi}}, false, &ringEdges));
  ASSERT_TRUE(profiles.ComputeLoopTopology(Refs({ringEdges.at(0)}), loop, result));
  EXPECT_TRUE(loop.closed);
  ASSERT_EQ(loop.entries.size(), 1u);
  EXPECT_EQ(loop.entries[0].edge, ringEdges.at(0));
  EXPECT_EQ(loop.entries[0].startVertex, kNullTag);
  EXPECT_EQ(loop.entries[0].endVertex, kNullTag);
  EXPECT_TRUE(loop.entries[0].alongCurve);

  // The refused lists are an empty one, two edges that do not touch, a chain with a stray edge
  // after it, and the same edge given twice.
  for (const std::vector<Tag>& edges : {std::vector<Tag>{}, {a, apart}, {a, b, apart}, {a, a}}) {
    EXPECT_FALSE(profiles.ComputeLoopTopology(Refs(edges), loop, result));
    EXPECT_EQ(result, ResultTypeEdgesDoNotFormLoop);
  }
}

TEST_F(ProfileModelUtilsTest, AnIdenticalClassConnectsVerticesThatOnlyCoincide) {
  ASSERT_TRUE(Profile::Create(session, wires, {}, Dir::ZAxis(), Dir::XAxis()));
  const Tag corner = EndOf(a, 0);
  Tag edge = kNullTag;
  // The start of b lies at the same point but is a different vertex, so position alone does not
  // close this end.
  EXPECT_TRUE(profiles.ProfileVertexIsOpenEnd(corner, &edge));
  EXPECT_EQ(edge, a);

  ASSERT_TRUE(EquivalenceClass::Create(session, Refs({corner, EndOf(b, 0)}), result));
  EXPECT_TRUE(profiles.ProfileVertexIsOpenEnd(corner)) << "The first answer is remembered";
  // Dropping the remembered answer is what lets the next question take the new class into account.
  profiles.Clear();
  EXPECT_FALSE(profiles.ProfileVertexIsOpenEnd(corner));

  std::vector<Tag> connected, coincident;
  profiles.ProfileEntityGetConnectedEntities(corner, connected, &coincident);
  EXPECT_THAT(connected, ElementsAre(a, b));
  EXPECT_THAT(coincident, UnorderedElementsAre(corner, EndOf(b, 0)));
  EXPECT_TRUE(profiles.ProfileEntityHasNonCoincidentConnectedEntities(corner));
  EXPECT_FALSE(profiles.ProfileVertexGetEdges(corner, nullptr, nullptr));
}

TEST_F(ProfileModelUtilsTest, CoincidentVerticesAreKnitToTheSmallestTagOnlyWhereAsked) {
  Profile* profile = Profile::Create(session, wires, {}, Dir::ZAxis(), Dir::XAxis());
  ASSERT_TRUE(profile);
  ASSERT_TRUE(profile->UniteWireBodies());
  const ZELMOBody body = profile->GetWireBodies().front();
  // Reads the vertices afresh at each call, so the counts below follow the merges.
  const auto vertices = [&] {
    std::vector<Tag> all;
    body.GetVertices(session->GetVersion(), &all);
    return all;
  };
  // Four edges with two vertices each: uniting the wires into one body has not joined the vertices
  // that touch.
  ASSERT_EQ(vertices().size(), 8u);
  // Vertices of a wire that touch, or edges that cross, are no fault of a profile's body.
  EXPECT_EQ(session->CheckForBodyInvalidities(body, nullptr, nullptr), 0);

  // Both tags are taken before the merge, since one of these vertices is gone afterwards and could
  // no longer be looked up through its edge.
  const Tag origin[] = {EndOf(a, 1), EndOf(c, 0)};
  const std::set<Tag> asked = {origin[0]};
  // Naming one vertex of the pair is enough to merge both, giving 7 vertices. The pairs at the
  // other two corners are left alone.
  ASSERT_TRUE(profiles.ProfileBodyMergeCoiVertices(session->GetVersion(), body, &asked));
  EXPECT_EQ(vertices().size(), 7u);
  EXPECT_TRUE(utils.IsVertex(std::min(origin[0], origin[1])));
  EXPECT_FALSE(utils.IsVertex(std::max(origin[0], origin[1])));

  // With no set of vertices given, the remaining two corners are merged as well: 7 becomes 5,
  // three corners and the two ends of the lone edge.
  ASSERT_TRUE(session->MergeCoiVerticesOfProfileBodies(/*prepareFirst=*/false));
  EXPECT_EQ(vertices().size(), 5u);
  for (Tag corner : {EndOf(a, 0), EndOf(b, 1), EndOf(apart, 0)}) {
    std::vector<Tag> edges;
    utils.VertexGetOrientedEdges(corner, edges);
    EXPECT_EQ(edges.size(), corner == EndOf(apart, 0) ? 1u : 2u);
  }
}

// A vertex is in a loop through the edges round it.
TEST_F(ProfileModelUtilsTest, AnEntityIsInALoopThroughItsEdges) {
  std::vector<Tag> ringEdges;
  wires.emplace_back(utils.CurvesMakeWireBody({utils.CircleCreate({20, 0, 0}, Dir::ZAxis(), 1)},
                                              {{0, 2 * std::numbers::pi}}, false, &ringEdges));
  const Tag ring = ringEdges.at(0);
  ASSERT_TRUE(Profile::Create(session, wires, {}, Dir::ZAxis(), Dir::XAxis()));
  EXPECT_FALSE(session->EntityIsInALoop(ring)) << "There are no loops yet";

  ASSERT_TRUE(Loop::Create(session, Refs({ring})));
  ASSERT_TRUE(Loop::Create(session, Refs({a, b, c})));
  EXPECT_TRUE(session->EntityIsInALoop(ring));
  EXPECT_TRUE(session->EntityIsInALoop(a));
  EXPECT_TRUE(session->EntityIsInALoop(EndOf(a, 0)));
  // Belonging to the profile is not enough: this edge is in its wires, but no loop was made from
  // it.
  EXPECT_FALSE(session->EntityIsInALoop(apart));
  EXPECT_FALSE(session->EntityIsInALoop(EndOf(apart, 1)));
}

}  // namespace
}  // namespace ZELMOUNIT017
