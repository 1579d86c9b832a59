/*
 * Checks which arcs of a wire are reported as blends, on which edges they rest and with what
 * radius. The tests take edges from the z = 0 outline of a prism, copy them into a wire body of
 * their own and ask for the blend chains. The edges keep the order of the points that picked them,
 * so edges[1] lies at the second point.
 */
#include <gmock/gmock.h>

#include <numbers>

#include "corvane/call.h"
#include "support/solids.h"
#include "toolkit/blends.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

constexpr double kQuarter = std::numbers::pi / 2;
// Where a circle of radius 10 crosses the diagonal through its centre.
constexpr double kHalfDiagonal = 5 * std::numbers::sqrt2;

// The edges of a wire along the outline, in its order.
std::vector<Tag> MakeWire(const Corners& outline, const std::vector<SLB_vector_s>& onEdges) {
  const Tag prism = MakePrism(outline, 1);
  std::vector<Tag> edges;
  for (const SLB_vector_s& point : onEdges) edges.push_back(EdgeAt(prism, point));
  MustSucceed(corvane::Edit([&](corvane::Editor& editor) {
    const Tag wire = editor.MakeBody(SLB_BODY_type_wire_c);
    const corvane::CopyMap copies = editor.CopyToBody(edges, wire, corvane::CopyWith::kShapeOnly);
    editor.RebuildShells(wire);
    // Until here the tags name the prism's edges. The copies in the wire have their own, so each
    // tag is swapped for its copy, which keeps the order of the points.
    for (Tag& edge : edges) edge = copies.at(edge);
  }));
  return edges;
}

std::vector<GYX_blend_chain_s> Identify(const std::vector<Tag>& edges, GYX_identify_mode mode) {
  GYX_FACE_identify_blends_r_s found;
  MustSucceed(WireBodyIdentifyBlends(edges, mode, {.want_data = true}, &found));
  return found.chains;
}

using WireBlendTest = KernelTest;

TEST_F(WireBlendTest, ARoundedCornerIsABlendOnItsTwoLines) {
  // The third number of a corner is the turn of the arc that leaves it. A quarter turn from (15,
  // 0) to (20, 5) has its centre at (15, 5) and radius 5, and (18, 1) lies on it, as 3 and 4 give
  // 5.
  const auto edges = MakeWire({{0, 0}, {15, 0, kQuarter}, {20, 5}, {20, 20}, {0, 20}},
                              {{5, 0, 0}, {18, 1, 0}, {20, 10, 0}});
  for (const auto& chains :
       {Identify(edges, GYX_identify_within_c), Identify({edges[0]}, GYX_identify_dependent_c)}) {
    ASSERT_EQ(chains.size(), 1);
    EXPECT_THAT(chains[0].faces, ElementsAre(edges[1]));
    EXPECT_THAT(chains[0].data.at(0).unders,
                UnorderedElementsAre(ElementsAre(edges[0]), ElementsAre(edges[2])));
    EXPECT_NEAR(chains[0].data[0].parameters.at(0), 5, 1e-12);
  }
  // Asked the other way round there is nothing to find: the arc rests on the lines, and no blend
  // rests on the arc.
  EXPECT_THAT(Identify({edges[1]}, GYX_identify_dependent_c), IsEmpty());
  EXPECT_EQ(WireBodyIdentifyBlends({edges[0], edges[0]}, GYX_identify_within_c, {}, nullptr),
            GYX_ERROR_duplicate_c);
}

// Two arcs that turn the same way and touch inside: each blends the other and its line, with the
// smaller radius of the two where they meet.
TEST_F(WireBlendTest, ArcsTangentToEachOtherAreBothBlends) {
  const auto edges =
      MakeWire({{0, 0}, {15, 0, kQuarter}, {20, 5, kQuarter}, {10, 15}, {0, 15}},
               {{5, 0, 0}, {18, 1, 0}, {10 + kHalfDiagonal, 5 + kHalfDiagonal, 0}, {5, 15, 0}});
  const auto chains = Identify(edges, GYX_identify_within_c);
  ASSERT_EQ(chains.size(), 2);
  EXPECT_THAT(chains[0].faces, ElementsAre(edges[1]));
  EXPECT_THAT(chains[0].data.at(0).unders,
              UnorderedElementsAre(ElementsAre(edges[0]), ElementsAre(edges[2])));
  EXPECT_NEAR(chains[0].data[0].parameters.at(0), 5, 1e-12);
  EXPECT_THAT(chains[1].faces, ElementsAre(edges[2]));
  EXPECT_NEAR(chains[1].data.at(0).parameters.at(0), 10, 1e-12);
}

TEST_F(WireBlendTest, AHalfTurnAKinkAndAFreeEndAreNoBlends) {
  // In turn: a half turn between parallel lines; an arc that arrives at (20, 5) heading along y,
  // where the next line leaves at 45 degrees to it; and an arc with no edge picked beyond (20, 5).
  const std::vector<Tag> wires[] = {
      MakeWire({{0, 0}, {15, 0, 2 * kQuarter}, {15, 10}, {0, 10}},
               {{5, 0, 0}, {20, 5, 0}, {5, 10, 0}}),
      MakeWire({{0, 0}, {15, 0, kQuarter}, {20, 5}, {10, 15}, {0, 15}},
               {{5, 0, 0}, {18, 1, 0}, {15, 10, 0}}),
      MakeWire({{0, 0}, {15, 0, kQuarter}, {20, 5}, {20, 20}, {0, 20}}, {{5, 0, 0}, {18, 1, 0}})};
  for (const auto& edges : wires) EXPECT_THAT(Identify(edges, GYX_identify_within_c), IsEmpty());
}

}  // namespace
}  // namespace ZELMOUNIT017
