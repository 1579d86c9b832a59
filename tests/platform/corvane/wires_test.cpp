// Making, parting, joining and healing wires.

#include "platform/corvane/modelling_fixture.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using WiresTest = ModellingTest;

TEST_F(WiresTest, NearEndsShareATolerantVertexButAShortCurveKeepsTwo) {
  // The ends are 5e-7 apart and become one vertex, so two segments have three vertices rather than
  // four.
  const Tag gapped = MakeWire({Segment({}, {1, 0, 0}), Segment({1, 5e-7, 0}, {1, 1, 0})});
  EXPECT_EQ(VerticesOf(gapped).size(), 3u);
  EXPECT_TRUE(IsValidBody(gapped));

  // The same distance along a single curve must not merge its ends, or the edge would collapse.
  EXPECT_EQ(VerticesOf(MakeWire({Segment({}, {5e-7, 0, 0})})).size(), 2u);
  EXPECT_EQ(VerticesOf(MakeWire({Round({}, 1)})).size(), 0u);
  // A lone circle needs no vertex, but here it gets one where the segment starts, and the
  // segment's far end is the other.
  EXPECT_EQ(VerticesOf(MakeWire({Round({}, 1), Segment({1, 0, 0}, {2, 0, 0})})).size(), 2u);
}

TEST_F(WiresTest, ABranchIsGeneralUntilItIsTakenOffAndAgainWhenKnittedBack) {
  const Tag wire = MakeWire(Chain({{}, {1, 0, 0}, {2, 0, 0}}) + Chain({{1, 0, 0}, {1, 1, 0}}));
  // Three edges meet at this vertex, which is what makes the body general rather than a wire.
  const Tag fork = VertexAt(wire, {1, 0, 0});
  const Tag spur = EdgesOf(wire).back();
  EXPECT_EQ(BodyTypeOf(wire), SLB_BODY_type_general_c);

  Tag twin = SLB_null_tag;
  // The spur gets a vertex of its own, `twin`, at the same place as `fork`. The body still holds
  // both pieces until it is disjoined.
  MustSucceed(SLB_VERTEX_remove_edge(fork, spur, &twin));
  EXPECT_EQ(BodyTypeOf(wire), SLB_BODY_type_wire_c);
  Owned<Tag> pieces;
  MustSucceed(SLB_BODY_disjoin(wire, &pieces.count, &pieces.data));
  ASSERT_THAT(pieces.ToVector(), ElementsAre(wire, BodyOf(spur)));

  const std::string before = FullCopy();
  const Tag tip = OtherVertex(spur, twin);
  // `tip` is the spur's far end, 1 away from `fork`, so the two cannot be knitted and nothing may
  // change.
  EXPECT_EQ(SLB_BODY_knit(wire, {&fork, 1}, {&tip, 1}, nullptr), SLB_ERROR_bad_geometry_c);
  EXPECT_EQ(FullCopy(), before);

  // The same pair is listed twice on purpose: the repeat must do no harm. The spur's body is used
  // up, and its edge is back at `fork`.
  MustSucceed(SLB_BODY_knit(wire, Tags{fork, fork}, Tags{twin, twin}, nullptr));
  EXPECT_FALSE(IsLive(pieces[1]));
  EXPECT_EQ(EdgesOf(fork).size(), 3u);
  EXPECT_EQ(BodyTypeOf(wire), SLB_BODY_type_general_c);
  EXPECT_TRUE(IsValidBody(wire));
}

TEST_F(WiresTest, AnEdgeTakesAlongTheListedCurveThatItIsGroupedWith) {
  const Tag wire = MakeWire(Chain({{}, {1, 0, 0}, {1, 1, 0}}));
  const Tag edge = EdgesOf(wire).back();
  const Tag curve = Make(Round({}, 1).curve);
  const Tag group = Edited([&](Editor& editor) {
    // The curve is no part of any edge, so it is listed in the wire's part before a group there
    // takes it as a member.
    editor.AddToPart(wire, curve);
    return editor.MakeGroup(wire, {{edge}, {curve}});
  });
  MustSucceed(
      SLB_EDGE_remove_to_bodies({&edge, 1}, {}, nullptr, nullptr, nullptr, nullptr, nullptr));
  // The group moves to the edge's new body and still holds both members, so the curve has not been
  // dropped from it on the way.
  EXPECT_NE(BodyOf(edge), wire);
  EXPECT_EQ(BodyOf(group), BodyOf(edge));
  EXPECT_THAT(MembersOfGroup(group), ElementsAre(edge, curve));
}

TEST_F(WiresTest, SolidsAreDisjoinedWithTheirCavities) {
  const Tag body = MakeBlock(4, 4, 4);
  const Tag cavity = MakeSphere(1, {2, 2, 2});
  // With its face reversed the sphere bounds a void, so it can serve as a cavity in the block.
  Edited([&](Editor& editor) { editor.ReverseFace(FacesOf(cavity).front()); });
  for (Tag other : {MakeBlock(1, 1, 1, {9, 0, 0}), cavity}) {
    MustSucceed(SLB_REGION_combine_bodies(MembersOf(body, SLB_CLASS_region).front(), other));
  }
  Owned<Tag> pieces;
  MustSucceed(SLB_BODY_disjoin(body, &pieces.count, &pieces.data));
  // The cavity touches nothing, yet it must stay with the block around it: two pieces, not three.
  ASSERT_EQ(pieces.count, 2);
  EXPECT_TRUE(IsValidSolid(pieces[0], 64 - 4 * kPi / 3));
  EXPECT_TRUE(IsValidSolid(pieces[1], 1));
}

TEST_F(WiresTest, TheLastEdgeLeavesAVertexThatCanGoOnceThereIsMore) {
  // A ring has no vertex to leave behind and a segment has two, yet both must end as a minimum
  // body.
  for (const Arc& only : {Round({}, 1), Segment({}, {1, 0, 0})}) {
    const Tag body = MakeWire({only});
    MustSucceed(SLB_EDGE_delete_wireframe(EdgesOf(body)));
    EXPECT_EQ(BodyTypeOf(body), SLB_BODY_type_minimum_c);
    const Tags acorn = VerticesOf(body);
    // The vertex is all that the body has, so it cannot go yet.
    EXPECT_EQ(SLB_VERTEX_delete_acorn(acorn), SLB_ERROR_in_use_c);

    const Tag region = MembersOf(body, SLB_CLASS_region).front();
    // The ring brings an edge into the same region. With it the body is general, and once the lone
    // vertex goes it is a wire.
    MustSucceed(SLB_REGION_combine_bodies(region, MakeWire({Round({}, 3)})));
    EXPECT_EQ(BodyTypeOf(body), SLB_BODY_type_general_c);
    MustSucceed(SLB_VERTEX_delete_acorn(acorn));
    EXPECT_EQ(BodyTypeOf(body), SLB_BODY_type_wire_c);
    EXPECT_TRUE(IsValidBody(body));
  }
}

TEST_F(WiresTest, HealingExtendsTheNeighboursUntilTheyMeet) {
  struct Case {
    const char* name;
    Arcs kept;
    Arcs deleted;
    double length;  // Afterwards; 0 when the gap cannot be healed.
  };
  // The lengths follow from where the extended neighbours first meet. At the rounded corner both
  // lines of 2 grow by 1 to (1, 1), which gives 6. Where line and arc meet twice, the arc runs on
  // from (1, 0) to (0, 1) and is pi long, and the line comes down from y = 5 to 1, which adds 4.
  // The tail has a neighbour at one end only, so nothing is extended. In the last three cases the
  // neighbours are parallel, or their lines meet only on the side away from the gap.
  const Case cases[] = {
      {"a rounded corner",
       {Segment({1, -2, 0}, {1, 0, 0}), Segment({-2, 1, 0}, {0, 1, 0})},
       {Round({}, 1, {0, kHalfPi})},
       6},
      {"a notch in a line",
       {Segment({}, {1, 0, 0}), Segment({3, 0, 0}, {2, 0, 0})},
       Chain({{1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}}),
       3},
      {"the flat of a disc", {Round({}, 1, {0, kPi})}, {Segment({1, 0, 0}, {-1, 0, 0})}, kTwoPi},
      {"a line and an arc that meet twice",
       {Round({}, 1, {-kHalfPi, 0}), Segment({0, 5, 0}, {0, 3, 0})},
       {Segment({1, 0, 0}, {0, 3, 0})},
       kPi + 4},
      {"a line and an arc that touch",
       {Round({}, 1, {-kHalfPi, 0}), Segment({-4, 1, 0}, {-2, 1, 0})},
       {Segment({1, 0, 0}, {-2, 1, 0})},
       kPi + 4},
      {"a tail", Chain({{}, {1, 0, 0}}), Chain({{1, 0, 0}, {1, 1, 0}}), 1},
      {"a side of a rectangle", Chain({{}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}}),
       Chain({{2, 0, 0}, {}}), 0},
      {"a side of a triangle", Chain({{}, {1, 1, 0}, {2, 0, 0}}), Chain({{2, 0, 0}, {}}), 0},
      {"sides that meet behind them", Chain({{}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}),
       Chain({{3, 0, 0}, {}}), 0},
  };
  for (const auto& [name, kept, deleted, length] : cases) {
    SCOPED_TRACE(name);
    const Tag wire = MakeWire(kept + deleted);
    const Tags edges = EdgesOf(wire);
    const std::string before = FullCopy();
    // The wire was made from `kept` and then `deleted`, so the edges past `kept.size()` are the
    // ones to delete.
    const SLB_error error =
        SLB_EDGE_delete(std::span(edges).subspan(kept.size()), nullptr, nullptr);
    if (length == 0) {
      EXPECT_EQ(error, SLB_ERROR_operation_failed_c);
      EXPECT_EQ(FullCopy(), before);
      continue;
    }
    ASSERT_EQ(error, SLB_ERROR_none_c);
    // Healing changes the neighbours in place: the kept edges are the same entities, in the same
    // order.
    EXPECT_EQ(EdgesOf(wire), Tags(edges.begin(), edges.begin() + std::ssize(kept)));
    EXPECT_EQ(ConnectedPieces(wire).size(), 1u);
    EXPECT_NEAR(TotalLength(wire), length, 1e-9);
    EXPECT_TRUE(IsValidBody(wire));
  }
}

TEST_F(WiresTest, DeletingACollapsedEdgeMergesItsEnds) {
  const Tag wire = MakeWire(Chain({{}, {1, 0, 0}, {2, 1, 0}, {2, 2, 0}}));
  const Tag cut = EdgesOf(wire)[1];
  Edited([&](Editor& editor) {
    // Both ends go to (2, 0, 0), where the lines of the two neighbours cross, so these still pass
    // through their vertices and only the middle edge has no length left.
    for (Tag vertex : VerticesOf(cut)) editor.SetPosition(vertex, {2, 0, 0});
  });
  MustSucceed(SLB_EDGE_delete({&cut, 1}, nullptr, nullptr));
  // Four vertices become three, because the two ends of the deleted edge are now one.
  EXPECT_EQ(VerticesOf(wire).size(), 3u);
  EXPECT_TRUE(IsValidBody(wire));
}

}  // namespace
}  // namespace corvane
