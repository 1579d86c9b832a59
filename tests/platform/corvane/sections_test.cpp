// Sections and imprints.

#include "corvane/section.h"
#include "platform/corvane/modelling_fixture.h"

namespace corvane {
namespace {

// A body, a plane through `point` across `normal`, which need not be of unit length, and what a
// section and an imprint by that plane should give.
struct Cut {
  const char* name;
  Tag body;
  Vec3 point;
  Vec3 normal;
  std::size_t edges;     // Of the section,
  double length;         // and theirs, unless it is 0.
  std::size_t newFaces;  // Of the imprint.
};

class SectionsTest : public ModellingTest {
 protected:
  // Builds new bodies at each call, which the imprint test relies on because it changes them.
  static std::vector<Cut> Cuts() {
    const auto drilled = [] { return MakeBlockWith(10, 6, 4, {RoundInset(5, 3, 1)}); };
    const double root2 = std::sqrt(2.0);
    // Across the hole, the outline of 2 * (10 + 6) = 32 and a circle of radius 1 make 5 edges, and
    // the four sides and the hole's wall are each split, giving 5 new faces. Touching the hole,
    // the outline of 20 gains a ruling of 4, whose ends split two of its edges: 4 + 2 + 1 = 7.
    // That ruling only slits the wall, so the 4 new faces come from the flat ones.
    return {
        {"across a hole", drilled(), {0, 0, 1}, kZAxis, 5, 32 + kTwoPi, 5},
        {"along a hole", drilled(), {0, 3, 0}, kYAxis, 8, 32, 5},
        {"beside a hole", drilled(), {2, 0, 0}, kXAxis, 4, 20, 4},
        {"touching a hole", drilled(), {4, 0, 0}, kXAxis, 7, 24, 4},
        {"in a face", drilled(), {0, 0, 4}, kZAxis, 5, 32 + kTwoPi, 0},
        {"through edges", MakeBlock(1, 1, 1), {}, {1, -1, 0}, 4, 2 + 2 * root2, 2},
        {"through corners", MakeBlock(1, 1, 1), {1, 0, 0}, {1, 1, 1}, 3, 3 * root2, 3},
        {"a slanted cylinder", MakeCylinder(1, 9), {0, 0, 4}, {1, 0, 1}, 1, 0, 1},
        {"a cylinder's corner", MakeCylinder(1, 9), {}, {1, 0, 1}, 2, 0, 2},
        {"an apex", MakeCone(3, 0, 4), {}, kXAxis, 3, 16, 2},
        {"a hyperbola", MakeCone(3, 0, 4), {1, 0, 0}, kXAxis, 2, 0, 2},
        {"a sphere", MakeSphere(5), {3, 0, 0}, kXAxis, 1, 8 * kPi, 1},
        {"round a torus", MakeTorus(3, 1), {0, 0, 0.6}, kZAxis, 2, 12 * kPi, 1},
        {"across a torus", MakeTorus(3, 1), {}, kXAxis, 2, 4 * kPi, 1},
        {"a torus's side", MakeTorus(3, 1), {3.5, 0, 0}, kXAxis, 1, 0, 1},
        {"a blend", MakeBlendedBlock(10, 3, 10, 2), {0, 1, 0}, kYAxis, 5, 36 + kPi, 5},
    };
  }

  // Null for a miss.
  static Tag SectionOf(Tag body, Tag plane, Tracking* tracking = nullptr) {
    // The tag is read out before the result is released. The first body suffices, as separate
    // loops share one wire: along the hole, both rectangles are counted as its 8 edges.
    SLB_BODY_make_section_r_s result;
    MustSucceed(SLB_BODY_make_section_with_surfs({&body, 1}, {&plane, 1}, {}, tracking, &result));
    const Tag wire = result.bodies.count > 0 ? result.bodies.tags[0] : SLB_null_tag;
    SLB_BODY_make_section_r_f(&result);
    return wire;
  }
};

TEST_F(SectionsTest, EachEdgeOfASectionLiesInThePlaneAndInTheFaceThatItIsTrackedTo) {
  for (const Cut& cut : Cuts()) {
    SCOPED_TRACE(cut.name);
    const Tag plane = MakePlane(cut.point, cut.normal);
    Tracking tracking;
    const Tag wire = SectionOf(cut.body, plane, &tracking);
    ASSERT_NE(wire, SLB_null_tag);
    EXPECT_TRUE(IsValidBody(wire));
    EXPECT_EQ(EdgesOf(wire).size(), cut.edges);
    EXPECT_EQ(tracking.Records().size(), cut.edges);
    // Rows with 0 have curves whose length has no simple closed form, such as an ellipse.
    if (cut.length > 0) {
      EXPECT_NEAR(TotalLength(wire), cut.length, 1e-9);
    }
    // No loose ends: at least two edge ends meet at each vertex, so the wire is closed.
    for (Tag vertex : VerticesOf(wire)) EXPECT_GE(EdgeEndsAt(vertex).size(), 2u);
    for (const auto& record : tracking.Records()) {
      // One point partway along each edge stands for the whole of it. The first source is the face
      // that was cut, the second the plane.
      const Vec3 point = ArcOfEdge(record.products[0]).At(0.3);
      EXPECT_TRUE(ShapeOfFace(record.sources[0]).Locate(point));
      EXPECT_EQ(record.sources[1], plane);
      EXPECT_TRUE(SurfaceOf(plane).Contains(point));
    }
  }
}

// The plane crosses the front over a length of 3 and the side over 2, and misses the bottom. That
// makes 5 in all, with three vertices because the two edges share one.
TEST_F(SectionsTest, ChosenFacesGiveAnOpenWire) {
  const Tag block = MakeBlock(3, 2, 1);
  const Tags faces{FaceAt(block, {1, 0, 0.5}), FaceAt(block, {0, 1, 0.5}),
                   FaceAt(block, {1, 1, 0})};
  SLB_BODY_make_section_r_s result;
  MustSucceed(SLB_FACE_make_sect_with_sfs(faces, Tags{MakePlane({0, 0, 0.5}, kZAxis)}, {}, nullptr,
                                          &result));
  ASSERT_EQ(result.bodies.count, 1);
  EXPECT_NEAR(TotalLength(result.bodies.tags[0]), 5, 1e-12);
  EXPECT_EQ(VerticesOf(result.bodies.tags[0]).size(), 3u);
  SLB_BODY_make_section_r_f(&result);
}

TEST_F(SectionsTest, AnImprintLeavesTheSolidWholeWithNoFaceAcrossThePlane) {
  for (const Cut& cut : Cuts()) {
    SCOPED_TRACE(cut.name);
    const double volume = BodyVolume(cut.body);
    const Tags faces = FacesOf(cut.body);
    // All the faces are grouped beforehand, to show that when a face is split its new part joins
    // the group as well.
    const Tag group = Edited([&](Editor& editor) {
      std::vector<GroupMember> members;
      for (Tag face : faces) members.push_back({face});
      return editor.MakeGroup(cut.body, members);
    });
    EXPECT_EQ(SLB_BODY_imprint_plane_2(cut.body, MakePlane(cut.point, cut.normal), nullptr), 0);
    // By our own check alone: a loop that touches itself is valid here, but not to Open CASCADE.
    EXPECT_TRUE(IsValidBody(cut.body));
    EXPECT_NEAR(BodyVolume(cut.body), volume, 1e-9 * volume);
    EXPECT_EQ(FacesOf(cut.body).size(), faces.size() + cut.newFaces);
    EXPECT_EQ(MembersOfGroup(group).size(), faces.size() + cut.newFaces);
    // The plane's height along its unit normal. For the plane through {1, 0, 0} across {1, 1, 1}
    // it is 1 / sqrt(3), about 0.577.
    const double level = Dot(cut.point, Unit(cut.normal));
    for (Tag face : FacesOf(cut.body)) {
      // The negative tolerance shrinks the extent, so a face may end at the plane or lie in it but
      // not pass through. Cut at height 1, a side of height 4 becomes 0 to 1 and 1 to 4, and
      // neither holds 1 once shrunk.
      EXPECT_FALSE(ShapeOfFace(face).Extent(Unit(cut.normal)).Contains(level, -1e-7));
    }
  }
}

// Twelve slanted positions, so that the tangency has to be recognised despite rounding.
TEST_F(SectionsTest, APlaneThatTouchesACylinderSplitsItAlongTheRuling) {
  constexpr double kRadius = 2e-3;
  for (double lean = 0; lean < 3; lean += 0.25) {
    SCOPED_TRACE(lean);
    const Frame frame = Frame::About({0.3, -0.2, 0.1}, {lean, 1, 2 - lean});
    const Tag bar = MakeCylinder(kRadius, 0.04, ToRecord(frame.origin), ToRecord(frame.axis));
    const Vec3 side = frame.Radial(lean);
    for (Tag plane : {MakePlane(frame.ToWorld({0, 0, 0.01}), frame.axis + frame.reference),
                      MakePlane(frame.origin, frame.Radial(lean + 1)),
                      MakePlane(frame.origin + kRadius * side, side)}) {
      ASSERT_EQ(SLB_BODY_imprint_plane_2(bar, plane, nullptr), SLB_ERROR_none_c);
    }
    // The bar starts with 3 faces. The oblique plane splits the wall, giving 4; the plane through
    // the axis halves all of them, giving 8; the tangent plane's ruling splits the two wall pieces
    // it runs along, giving 10.
    EXPECT_EQ(FacesOf(bar).size(), 10u);
    EXPECT_TRUE(IsValidSolid(bar, kPi * Square(kRadius) * 0.04));
  }
}

// The section is a rectangle with two sides of 5e-6 between sides of 1e-2. Four vertices show that
// the ends of the short sides were not merged.
TEST_F(SectionsTest, AShortEdgeIsNotSwallowedByItsNeighbours) {
  const Tag wire = SectionOf(MakeBlock(1e-2, 5e-6, 1e-2), MakePlane({0, 0, 5e-3}, kZAxis));
  EXPECT_EQ(VerticesOf(wire).size(), 4u);
  EXPECT_TRUE(IsValidBody(wire));
}

TEST_F(SectionsTest, APlaneSplitsTheEdgesOfAWire) {
  const Tag wire = MakeWire({Round({}, 1), Segment({0, 2, 0}, {3, 2, 0})});
  MustSucceed(SLB_BODY_imprint_plane_2(wire, MakePlane({}, kXAxis), nullptr));
  // The circle is cut at two points into two arcs. The segment only starts on the plane, so it
  // stays in one piece.
  EXPECT_EQ(EdgesOf(wire).size(), 3u);
  EXPECT_TRUE(IsValidBody(wire));
}

TEST_F(SectionsTest, AProjectedCircleCutsADiscOutWithTheHoleThatIsInIt) {
  const Tag block = MakeBlockWith(10, 10, 2, {RoundInset(3, 3, 1), RoundInset(8, 8, 1)});
  const Tag top = FaceAt(block, {9, 1, 2});
  MustSucceed(SLB_CURVE_project(Make(Round({3, 3, 7}, 2).curve), {0, kTwoPi}, top, {}, nullptr));
  // The disc of radius 2 less the hole of radius 1 in it: 4 pi - pi. The face that keeps the tag
  // `top` loses the whole disc and still has the other hole, hence 100 - 4 pi - pi.
  EXPECT_NEAR(AreaOf(FaceAt(block, {4.5, 3, 2})), 3 * kPi, 1e-9);
  EXPECT_NEAR(AreaOf(top), 100 - 5 * kPi, 1e-9);
  EXPECT_TRUE(IsValidSolid(block, 200 - 4 * kPi));
}

}  // namespace
}  // namespace corvane
