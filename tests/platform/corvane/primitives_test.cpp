/*
 * Checks solids against volumes and counts worked out by hand, then tests transforms and the
 * questions asked about edges, vertices and faces. MakeSolids builds the table that the first test
 * runs through, checking each solid, transforming it in place and checking it again.
 * CylinderWithRoundsOutside instead applies a Brep directly, to get edges that only nearly lie on
 * their faces.
 */
#include "corvane/brep.h"
#include "corvane/call.h"
#include "corvane/convert.h"
#include "corvane/transform.h"
#include "store_fixture.h"

namespace corvane {
namespace {

using PrimitivesTest = StoreTest;

struct Solid {
  const char* name;
  Tag body;
  double volume;
  // A full circle is an edge without vertices, so a cylinder has 3, 2 and 0; the apex of a cone
  // counts as a vertex.
  std::array<int, 3> facesEdgesVertices;
};

std::vector<Solid> MakeSolids() {
  // The frustum is pi * 3 / 3 * (1 + 2 + 4) = 7 pi. The prism loses a half disc of radius 2, which
  // is 2 pi. Blending one edge of length 6 with radius 2 takes 6 * (4 - pi) from 240, and
  // chamfering it takes 6 * 2. Among the insets, the boss rises from 4 to 7 and adds 3 pi, and the
  // pocket of 2 by 3 goes down from 4 to 1 and takes 18.
  return {
      {"block", MakeBlock(2, 3, 4, {1, 1, 1}), 24, {6, 12, 8}},
      {"cylinder", MakeCylinder(2, 5, {1, 0, 0}, {1, 2, 3}), 20 * kPi, {3, 2, 0}},
      {"frustum", MakeCone(1, 2, 3), 7 * kPi, {3, 2, 0}},
      {"cone", MakeCone(2, 0, 3), 4 * kPi, {2, 1, 1}},
      {"cone on its apex", MakeCone(0, 2, 3), 4 * kPi, {2, 1, 1}},
      {"sphere", MakeSphere(3), 36 * kPi, {1, 0, 0}},
      {"torus", MakeTorus(3, 1), 6 * kPi * kPi, {1, 0, 0}},
      {"clockwise prism with a hollow side",
       MakePrism({{0, 0}, {0, 4}, {4, 4, kPi}, {4, 0}}, 1),
       16 - 2 * kPi,
       {6, 12, 8}},
      {"blended", MakeBlendedBlock(10, 6, 4, 2), 216 + 6 * kPi, {7, 15, 10}},
      {"chamfered", MakeChamferedBlock(10, 6, 4, 2), 228, {7, 15, 10}},
      {"hole, boss, pocket and slot",
       MakeBlockWith(20, 10, 4,
                     {RoundInset(2, 2, 1), RoundInset(6, 2, 1, 7),
                      RectangularInset(10, 1, 12, 4, 1), SlotInset(3, 8, 7, 1)}),
       800 - 4 * kPi + 3 * kPi - 18 - 4 * (10 + kPi),
       {18, 40, 24}},
      {"plate", MakePlateWithPockets(3, 2), 3000 - 6 * 32, {36, 84, 56}},
  };
}

TEST_F(PrimitivesTest, AreValidAndExactAlsoWhenMirroredAndScaled) {
  Tag mirror = SLB_null_tag;
  Tag doubling = SLB_null_tag;
  Tag both = SLB_null_tag;
  MustSucceed(SLB_TRANSF_create_reflection({1, 2, 3}, {1, -2, 0.5}, &mirror));
  MustSucceed(SLB_TRANSF_create_equal_scale(2, {5, 0, 1}, &doubling));
  // Mirrors first, then doubles. The mirror turns the body inside out unless its orientation is
  // put right, and doubling multiplies the volume by 2 * 2 * 2 = 8.
  MustSucceed(SLB_TRANSF_transform(mirror, doubling, &both));

  for (const Solid& solid : MakeSolids()) {
    SCOPED_TRACE(solid.name);
    EXPECT_TRUE(IsValidSolid(solid.body, solid.volume));
    // The outer parentheses keep the macro from taking the commas between the braces as its own.
    EXPECT_EQ((std::array{CountMembers(solid.body, SLB_CLASS_face),
                          CountMembers(solid.body, SLB_CLASS_edge),
                          CountMembers(solid.body, SLB_CLASS_vertex)}),
              solid.facesEdgesVertices);
    const Tags members = MembersOf(solid.body, SLB_CLASS_entity);
    MustSucceed(SLB_BODY_transform_2(solid.body, both, 0, {}, nullptr, nullptr));
    EXPECT_TRUE(IsValidSolid(solid.body, 8 * solid.volume));
    // The transform must work on the body in place: the same tags in the same order.
    EXPECT_EQ(MembersOf(solid.body, SLB_CLASS_entity), members);
  }
}

// A cylinder whose rounds are exact, yet lie `gap` outside its side, as a reading can leave them.
Tag CylinderWithRoundsOutside(double radius, double length, double gap) {
  Brep brep;
  const Vec3 top = length * kZAxis;
  for (const Vec3& centre : {Vec3{}, top}) {
    brep.edges.push_back({.arc = Arc::Whole(Circle{{centre, kZAxis, kXAxis}, radius + gap})});
  }
  // Edge 0 is the lower circle and edge 1 the upper. The side and a cap use each of them in
  // opposite senses, as a closed solid needs.
  const auto loop = [](int edge, bool positive) { return Brep::Loop{.uses = {{edge, positive}}}; };
  brep.faces = {
      {.surface = Cylinder{{{}, kZAxis, kXAxis}, radius}, .loops = {loop(0, true), loop(1, false)}},
      {.surface = Plane{Frame::About({}, -kZAxis)}, .loops = {loop(0, false)}},
      {.surface = Plane{Frame::About(top, kZAxis)}, .loops = {loop(1, true)}},
  };
  Tag body = SLB_null_tag;
  MustSucceed(Edit([&](Editor& editor) {
    body = editor.MakeBody(SLB_BODY_type_solid_c);
    ApplyBrep(editor, body, brep);
  }));
  return body;
}

// Scaling up widens every gap: an exact edge that only just met its face must be given the room.
TEST_F(PrimitivesTest, AnEdgeThatOnlyJustMeetsItsFaceStillMeetsItOnceScaledUp) {
  // Within the tolerance as built, but 0.6 * 2.5 = 1.5 tolerances once scaled, which is too far
  // unless the edge is given a tolerance of its own.
  const double radius = 2, length = 5, gap = 0.6 * kLinearTolerance;
  const Tag body = CylinderWithRoundsOutside(radius, length, gap);
  ASSERT_TRUE(IsValidBody(body));
  Tag scale = SLB_null_tag;
  MustSucceed(SLB_TRANSF_create_equal_scale(2.5, {1, 2, 3}, &scale));
  MustSucceed(SLB_BODY_transform_2(body, scale, 0, {}, nullptr, nullptr));
  EXPECT_TRUE(IsValidBody(body));
}

TEST_F(PrimitivesTest, TransformsComposeFirstThenSecondWithTheScaleInTheLastElement) {
  Tag shift = SLB_null_tag;
  Tag scale = SLB_null_tag;
  Tag both = SLB_null_tag;
  MustSucceed(SLB_TRANSF_create_translation({1, 0, 0}, &shift));
  MustSucceed(SLB_TRANSF_create_equal_scale(4, {0, 1, 0}, &scale));
  MustSucceed(SLB_TRANSF_transform(shift, scale, &both));

  SLB_vector_s image;
  MustSucceed(SLB_VECTOR_transform({0, 0, 1}, both, &image));
  // The shift takes (0, 0, 1) to (1, 0, 1), and scaling by 4 about (0, 1, 0) takes that to (4, -3,
  // 4). The other order would give (1, -3, 4).
  EXPECT_EQ(image, (SLB_vector_s{4, -3, 4}));
  SLB_TRANSF_sf_s form;
  MustSucceed(SLB_TRANSF_ask(both, &form));
  // The last element is one over the scale, and the translation is held multiplied by it: -3 *
  // 0.25 = -0.75.
  EXPECT_EQ(form.matrix[3][3], 0.25);
  EXPECT_EQ(form.matrix[1][3], -0.75);
}

TEST_F(PrimitivesTest, EdgesComeAnticlockwiseRoundAVertex) {
  const Tag block = MakeBlock(1, 1, 1);
  const Tag corner = VertexAt(block, {1, 1, 1});
  Owned<Tag> edges;
  Owned<bool> starts;
  MustSucceed(SLB_VERTEX_ask_oriented_edges(corner, &edges.count, &edges.data, &starts.data));
  ASSERT_EQ(edges.count, 3);
  std::vector<Vec3> away;
  for (int i = 0; i < edges.count; ++i) {
    EXPECT_EQ(starts[i], GetEdge(edges[i]).start == corner);
    away.push_back(PositionOf(OtherVertex(edges[i], corner)) - PositionOf(corner));
  }
  // Seen from outside, along the diagonal of the corner. Leaving along -x and then -y gives the
  // cross product +z and so 1; the reverse order gives -1. With three edges, one pair settles the
  // order of all.
  EXPECT_GT(Dot(Cross(away[0], away[1]), {1, 1, 1}), 0);
}

TEST_F(PrimitivesTest, AnArcAcrossThePeriodHasAnAscendingInterval) {
  const Tag slotted = MakeBlockWith(10, 10, 1, {SlotInset(3, 7, 5, 1)});
  SLB_EDGE_geometry_s geometry;
  MustSucceed(SLB_EDGE_ask_geometry(EdgeAt(slotted, {8, 5, 1}), true, &geometry));
  EXPECT_EQ(geometry.curve_class, SLB_CLASS_circle);
  // The round end of the slot about (7, 5) runs from (7, 4) through (8, 5), where the angle passes
  // 2 pi, to (7, 6). The upper bound goes on to 2.5 pi and does not fall back to 0.5 pi.
  EXPECT_NEAR(geometry.interval.low, 1.5 * kPi, 1e-12);
  EXPECT_NEAR(geometry.interval.high, 2.5 * kPi, 1e-12);
  EXPECT_TRUE(AreCoincident(ReadVector(geometry.ends[0]), {7, 4, 1}));
}

TEST_F(PrimitivesTest, AdjacentFacesIncludeThoseThatOnlyTouchAtAVertex) {
  const Tag block = MakeBlock(1, 1, 1);
  const Tag top = FaceAt(block, {0.5, 0.5, 1});
  const Tag side = FaceAt(block, {0, 0.5, 0.5});
  Owned<Tag> common;
  MustSucceed(SLB_FACE_find_edges_common(top, side, &common.count, &common.data));
  EXPECT_THAT(common.ToVector(), testing::ElementsAre(EdgeAt(block, {0, 0.5, 1})));

  // Shrinking a post to nothing leaves the top and the bottom touching at its vertex.
  Edited([&](Editor& editor) {
    editor.MergeVertices(VertexAt(block, {1, 1, 0}), VertexAt(block, {1, 1, 1}));
  });
  for (bool withVertices : {false, true}) {
    int count = 0;
    MustSucceed(SLB_FACE_ask_faces_adjacent({&top, 1}, {withVertices}, &count, nullptr));
    // Four sides share an edge with the top; the bottom, which now meets it at the merged vertex
    // alone, is the fifth.
    EXPECT_EQ(count, withVertices ? 5 : 4);
  }
}

}  // namespace
}  // namespace corvane
