// The face-edge graphs and the graph matcher on pockets cut in real blocks: a copy matches face for
// face, a pocket of another size or the mirror image of an L pocket does not, a symmetric pocket
// matches itself in each of its symmetries, and loops cut by the sample's boundary are matched
// piece by piece.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "features/clones/edge_chain_element.h"
#include "features/clones/edge_element.h"
#include "features/clones/face_edge_graph.h"
#include "features/clones/face_element.h"
#include "features/clones/graph_match_solution_group.h"
#include "features/clones/graph_matcher.h"
#include "kernel/slb_utils.h"
#include "support/solids.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

constexpr double kTop = 10;
constexpr double kFloor = 6;
constexpr double kWallZ = (kTop + kFloor) / 2;

struct Pocket {
  double x0, y0, x1, y1;

  SLB_vector_s Floor() const { return {(x0 + x1) / 2, (y0 + y1) / 2, kFloor}; }
  // The walls at y0, x1, y1 and x0.
  std::vector<SLB_vector_s> Walls() const {
    return {{(x0 + x1) / 2, y0, kWallZ},
            {x1, (y0 + y1) / 2, kWallZ},
            {(x0 + x1) / 2, y1, kWallZ},
            {x0, (y0 + y1) / 2, kWallZ}};
  }
  std::set<Tag> Faces(SLB_tag body) const {
    std::set<Tag> faces = {FaceAt(body, Floor())};
    for (const SLB_vector_s& wall : Walls()) faces.insert(FaceAt(body, wall));
    return faces;
  }
};

SLB_vector_s Shifted(const Vec& point, double dx) { return {point.x + dx, point.y, point.z}; }

Vec InteriorPoint(Tag face) {
  Vec point;
  EXPECT_TRUE(SLBUtils().FaceFindInteriorVector(face, point));
  return point;
}

Vec MidPoint(Tag edge) {
  Vec point;
  EXPECT_TRUE(SLBUtils().EdgeGetMidPoint(edge, &point));
  return point;
}

FaceEdgeGraph MakeSampleGraph(const std::set<Tag>& faces, Tag root,
                              BoundaryMatchType type = BoundaryMatchTypeAuto) {
  return FaceEdgeGraph(faces, 0, root, kNullTag, -1, nullptr, type, false);
}

// Every start on the candidate face: each of its edges.
int CountMatchesFromAllEdges(FaceEdgeGraph& sample, Tag candidateFace) {
  FaceEdgeGraph candidate;
  int matches = 0;
  std::vector<Tag> edges;
  SLBUtils().FaceGetEdges(candidateFace, edges);
  for (const Tag edge : edges) {
    GraphMatcher matcher(&candidate, nullptr);
    GraphMatchSolutionGroup solutions;
    matches += matcher.FindAllMatches(&sample, {candidateFace, 0}, {edge, 0}, solutions, nullptr);
  }
  return matches;
}

using CloneGraphMatcherTest = KernelTest;

TEST_F(CloneGraphMatcherTest, APocketMatchesItsCopyFaceForFaceAndEdgeForEdge) {
  const Pocket first{20, 15, 30, 21};
  const Pocket second{50, 15, 60, 21};
  const double dx = second.x0 - first.x0;
  const SLB_tag block =
      MakeBlockWith(100, 60, kTop,
                    {RectangularInset(first.x0, first.y0, first.x1, first.y1, kFloor),
                     RectangularInset(second.x0, second.y0, second.x1, second.y1, kFloor)});
  FaceEdgeGraph sample = MakeSampleGraph(first.Faces(block), FaceAt(block, first.Floor()));
  const Tag zeroEdge = sample.GetRootFaceElement()->GetFirstEdge()->GetTag();

  FaceEdgeGraph candidate;
  GraphMatcher matcher(&candidate, nullptr);
  GraphMatchSolutionGroup solutions;
  const Tag candidateFace = FaceAt(block, second.Floor());
  const Tag candidateEdge = EdgeAt(block, Shifted(MidPoint(zeroEdge), dx));
  ResultType result = ResultTypeOk;
  ASSERT_EQ(1, matcher.FindAllMatches(&sample, {candidateFace, 0}, {candidateEdge, 0}, solutions,
                                      &result));
  EXPECT_EQ(ResultTypeOk, result);

  const CloneEntityPairMap& faces = solutions.GetFaceMapAtIndex(0);
  EXPECT_EQ(5u, faces.size());
  for (const auto& [face, image] : faces) {
    EXPECT_EQ(FaceAt(block, Shifted(InteriorPoint(face.first), dx)), image.first);
  }
  // The four floor edges and the four corners. The rim edges, where the sample ends, lie in no
  // piece of the walls' loops, so no walk steps onto them.
  const CloneEntityPairMap& edges = solutions.GetEdgeMapAtIndex(0);
  EXPECT_EQ(8u, edges.size());
  for (const auto& [edge, image] : edges) {
    EXPECT_EQ(EdgeAt(block, Shifted(MidPoint(edge.first), dx)), image.first);
  }
}

// Edges beside the boundary do not compare their lengths, so a deeper pocket matches as a graph in
// both its turns; the exact comparison of the floor's plane tells it apart.
TEST_F(CloneGraphMatcherTest, APocketOfAnotherWidthMatchesFromNoEdgeButADeeperOneDoes) {
  const Pocket sample{20, 15, 30, 21};
  const SLB_tag block = MakeBlockWith(
      100, 60, kTop,
      {RectangularInset(20, 15, 30, 21, kFloor), RectangularInset(50, 15, 60, 22, kFloor),
       RectangularInset(20, 40, 30, 46, kFloor - 1)});
  FaceEdgeGraph graph = MakeSampleGraph(sample.Faces(block), FaceAt(block, sample.Floor()));
  EXPECT_EQ(0, CountMatchesFromAllEdges(graph, FaceAt(block, {55, 18, kFloor})));
  EXPECT_EQ(2, CountMatchesFromAllEdges(graph, FaceAt(block, {25, 43, kFloor - 1})));
}

// The arms of the L differ, so its mirror image runs round its floor in an order that no turn of
// the original has.
TEST_F(CloneGraphMatcherTest, AnLPocketMatchesItsCopyOnceAndItsMirrorImageNever) {
  const Corners l = {{20, 30}, {28, 30}, {28, 33}, {23, 33}, {23, 36}, {20, 36}};
  Corners copy;
  Corners mirrored;
  for (const SLB_outline_corner_s& corner : l) {
    copy.push_back({corner.x + 40, corner.y});
    mirrored.push_back({108 - corner.x, corner.y});
  }
  const SLB_tag block = MakeBlockWith(100, 60, kTop,
                                      {{.corners = l, .level = kFloor},
                                       {.corners = copy, .level = kFloor},
                                       {.corners = mirrored, .level = kFloor}});
  std::set<Tag> faces;
  for (const Tag face : BodyFaces(block)) {
    const Vec point = InteriorPoint(face);
    if (point.x < 30 && point.z < kTop - 1 && point.z > kFloor - 1) faces.insert(face);
  }
  ASSERT_EQ(7u, faces.size());
  FaceEdgeGraph graph = MakeSampleGraph(faces, FaceAt(block, {21, 31, kFloor}));
  EXPECT_EQ(1, CountMatchesFromAllEdges(graph, FaceAt(block, {61, 31, kFloor})));
  EXPECT_EQ(0, CountMatchesFromAllEdges(graph, FaceAt(block, {87, 31, kFloor})));
}

// From its floor, a rectangular pocket maps onto itself in two ways and a square one in four.
TEST_F(CloneGraphMatcherTest, ASymmetricPocketMatchesItselfOnceForEachSymmetry) {
  struct Case {
    Pocket pocket;
    int symmetries;
  };
  for (const Case& c : {Case{{20, 15, 30, 21}, 2}, Case{{20, 15, 26, 21}, 4}}) {
    const Pocket& p = c.pocket;
    const SLB_tag block =
        MakeBlockWith(100, 60, kTop, {RectangularInset(p.x0, p.y0, p.x1, p.y1, kFloor)});
    const Tag floor = FaceAt(block, p.Floor());
    FaceEdgeGraph graph = MakeSampleGraph(p.Faces(block), floor);
    EXPECT_EQ(c.symmetries, CountMatchesFromAllEdges(graph, floor));
  }
}

// The sample is the floor and two opposite walls: the floor's loop is cut into two pieces at the
// two walls left out, so the second piece is a branch of the first walk.
TEST_F(CloneGraphMatcherTest, ALoopCutByTheBoundaryIsMatchedPieceByPiece) {
  const Pocket first{20, 15, 30, 21};
  const Pocket second{50, 15, 60, 21};
  const double dx = second.x0 - first.x0;
  const SLB_tag block = MakeBlockWith(
      100, 60, kTop,
      {RectangularInset(20, 15, 30, 21, kFloor), RectangularInset(50, 15, 60, 21, kFloor)});
  const Tag floor = FaceAt(block, first.Floor());
  const std::set<Tag> faces = {floor, FaceAt(block, first.Walls()[0]),
                               FaceAt(block, first.Walls()[2])};
  FaceEdgeGraph sample = MakeSampleGraph(faces, floor);
  ASSERT_EQ(2, sample.GetRootFaceElement()->GetNumLoopElements());
  EXPECT_TRUE(sample.GetRootFaceElement()->GetLoopElement(0)->IsOpen());

  std::vector<std::pair<Tag, Tag>> starts;
  std::vector<std::vector<Tag>> reached;
  ASSERT_EQ(2, sample.TestFindAllBranchFaces(starts, reached));
  EXPECT_EQ(2u, reached[0].size());
  EXPECT_EQ(1u, reached[1].size());
  EXPECT_EQ(floor, starts[1].first);

  const Tag zeroEdge = sample.GetRootFaceElement()->GetFirstEdge()->GetTag();
  FaceEdgeGraph candidate;
  GraphMatcher matcher(&candidate, nullptr);
  GraphMatchSolutionGroup solutions;
  ASSERT_EQ(1, matcher.FindAllMatches(&sample, {FaceAt(block, second.Floor()), 0},
                                      {EdgeAt(block, Shifted(MidPoint(zeroEdge), dx)), 0},
                                      solutions, nullptr));
  const CloneEntityPairMap& mapped = solutions.GetFaceMapAtIndex(0);
  ASSERT_EQ(3u, mapped.size());
  for (const auto& [face, image] : mapped) {
    EXPECT_EQ(FaceAt(block, Shifted(InteriorPoint(face.first), dx)), image.first);
  }
}

// The sample is the top with two pockets in it. The walk enters the top through the first
// pocket's rim; its second pocket's loop is a branch whose starts are every edge of the
// candidate top's loops not yet used. Only the second pocket's edges of its long sides succeed:
// the graph cannot tell that pocket from itself turned end for end.
TEST_F(CloneGraphMatcherTest, AnotherLoopOfAMatchedFaceIsABranchOverTheCandidatesUnusedLoops) {
  const double dy = 100;
  const std::vector<Inset> pockets = {RectangularInset(20, 15, 30, 21, kFloor),
                                      RectangularInset(50, 15, 60, 21, kFloor)};
  const SLB_tag block = MakeBlockWith(100, 60, kTop, pockets);
  const SLB_tag copy = MakeBlockWith(100, 60, kTop, pockets);
  MoveBody(copy, {0, dy, 0});
  std::set<Tag> faces = Pocket{20, 15, 30, 21}.Faces(block);
  faces.merge(Pocket{50, 15, 60, 21}.Faces(block));
  faces.insert(FaceAt(block, {5, 5, kTop}));
  FaceEdgeGraph sample = MakeSampleGraph(faces, FaceAt(block, {25, 18, kFloor}));
  const Tag zeroEdge = sample.GetRootFaceElement()->GetFirstEdge()->GetTag();
  const Vec start = MidPoint(zeroEdge);

  FaceEdgeGraph candidate;
  GraphMatcher matcher(&candidate, nullptr);
  GraphMatchSolutionGroup solutions;
  ASSERT_EQ(2, matcher.FindAllMatches(&sample, {FaceAt(copy, {25, 18 + dy, kFloor}), 0},
                                      {EdgeAt(copy, {start.x, start.y + dy, start.z}), 0},
                                      solutions, nullptr));
  int translated = 0;
  for (std::uint64_t i = 0; i < solutions.GetNumSolutions(); ++i) {
    const CloneEntityPairMap& mapped = solutions.GetFaceMapAtIndex(i);
    ASSERT_EQ(11u, mapped.size());
    bool all = true;
    for (const auto& [face, image] : mapped) {
      const Vec point = InteriorPoint(face.first);
      all = all && FaceAt(copy, {point.x, point.y + dy, point.z}) == image.first;
    }
    translated += all;
  }
  EXPECT_EQ(1, translated);
}

TEST_F(CloneGraphMatcherTest, AnAbortAtTheFirstNodeGivesNoMatchAndTheAbortResult) {
  const Pocket p{20, 15, 30, 21};
  const SLB_tag block =
      MakeBlockWith(100, 60, kTop, {RectangularInset(p.x0, p.y0, p.x1, p.y1, kFloor)});
  const Tag floor = FaceAt(block, p.Floor());
  FaceEdgeGraph sample = MakeSampleGraph(p.Faces(block), floor);
  FaceEdgeGraph candidate;
  GraphMatcher matcher(&candidate, nullptr);
  GraphMatchSolutionGroup solutions;
  ResultType result = ResultTypeOk;
  ZELMO::StaticData::RequestAbort();
  const int matches = matcher.FindAllMatches(
      &sample, {floor, 0}, {sample.GetRootFaceElement()->GetFirstEdge()->GetTag(), 0}, solutions,
      &result);
  ZELMO::StaticData::ClearAbortRequest();
  EXPECT_EQ(0, matches);
  EXPECT_EQ(ResultTypeAborted, result);
}

// Squared lengths are compared: 2 and 2.000000003 differ by about 1.2e-8 in their squares.
TEST_F(CloneGraphMatcherTest, StraightEdgesCompareTheirSquaredLengthsWithinTheTolerance) {
  struct Case {
    double length;
    bool matches;
  };
  const SLB_tag reference = MakeBlock(2, 1, 1);
  EdgeElement sample(nullptr, EdgeAt(reference, {1, 0, 0}));
  sample.AddComparisonProperties(FaceEdgeGraph::kDefaultComparisonLevel);
  for (const Case& c : {Case{2.000000001, true}, Case{2.000000003, false}}) {
    const SLB_tag other = MakeBlock(c.length, 1, 1, {0, 10, 0});
    EdgeElement candidate(nullptr, EdgeAt(other, {1, 10, 0}));
    EXPECT_EQ(c.matches, sample.Compare(candidate)) << c.length;
  }
}

GraphMatchSolution Solution(std::map<int, int> faces) {
  GraphMatchSolution solution;
  for (const auto& [sample, candidate] : faces) solution.faces[{sample, 0}] = {candidate, 0};
  return solution;
}

TEST(CloneGraphMatchSolutionGroupTest, CombiningTakesEveryPairingInTheStatedOrder) {
  GraphMatchSolutionGroup group;
  group.CombineWith({Solution({{1, 10}}), Solution({{1, 11}, {5, 50}})});
  ASSERT_EQ(2u, group.GetNumSolutions());
  group.CombineWith({});
  ASSERT_EQ(2u, group.GetNumSolutions());
  // The first solution's own mapping of face 5 stays.
  group.CombineWith({Solution({{2, 20}, {5, 55}}), Solution({{2, 21}}), Solution({{2, 22}})});
  const std::vector<std::pair<int, int>> expected = {{10, 20}, {11, 20}, {10, 21},
                                                     {10, 22}, {11, 21}, {11, 22}};
  ASSERT_EQ(expected.size(), group.GetNumSolutions());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const CloneEntityPairMap& faces = group.GetFaceMapAtIndex(i);
    EXPECT_EQ(expected[i].first, faces.at({1, 0}).first) << i;
    EXPECT_EQ(expected[i].second, faces.at({2, 0}).first) << i;
  }
  EXPECT_EQ(55, group.GetFaceMapAtIndex(0).at({5, 0}).first);
  EXPECT_EQ(50, group.GetFaceMapAtIndex(1).at({5, 0}).first);
}

}  // namespace
}  // namespace ZELMOUNIT017
