// The coordinate systems of samples and candidates, the transforms between them, the exact
// comparisons of a graph match and the internal symmetries of a sample, on real solids.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "features/clones/body_instance_manager.h"
#include "features/clones/clone_feature_candidate.h"
#include "features/clones/clone_feature_finding_environment.h"
#include "features/clones/clone_internal_symmetry_manager.h"
#include "features/clones/clone_internal_symmetry_type.h"
#include "features/clones/clone_sample_comparisons.h"
#include "features/clones/clone_sample_feature.h"
#include "features/clones/clone_sample_feature_csys_manager.h"
#include "features/clones/face_edge_graph.h"
#include "features/clones/face_edge_graph_chain.h"
#include "features/clones/face_element.h"
#include "features/clones/graph_match_solution_group.h"
#include "features/clones/graph_matcher.h"
#include "features/clones/graph_matcher_branching_manager.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

constexpr double kTop = 10;
constexpr double kFloor = 6;
constexpr double kWallZ = (kTop + kFloor) / 2;

std::set<Tag> PocketFaces(SLB_tag body, double x0, double y0, double x1, double y1,
                          double floor = kFloor) {
  const double wall = (kTop + floor) / 2;
  return {FaceAt(body, {(x0 + x1) / 2, (y0 + y1) / 2, floor}),
          FaceAt(body, {(x0 + x1) / 2, y0, wall}), FaceAt(body, {x1, (y0 + y1) / 2, wall}),
          FaceAt(body, {(x0 + x1) / 2, y1, wall}), FaceAt(body, {x0, (y0 + y1) / 2, wall})};
}

int VertexEnd(Tag edge, Tag vertex) {
  std::vector<Tag> vertices;
  SLBUtils().GetEdgeVertices(edge, vertices);
  return vertices.at(1) == vertex ? 1 : 0;
}

Xform Translation(double x, double y, double z) { return Xform(Rot(), Vec(x, y, z)); }

using CloneFramesTest = KernelTest;

// In a part both pockets are placed by the identity; in an assembly the candidate is the sample's
// own pocket in a second, turned placement, whose inverse carries it back.
TEST_F(CloneFramesTest, AnEdgeAndVertexFrameGivesTheTransformThatCarriesTheCandidateOntoTheSample) {
  const SLB_tag block = MakeBlockWith(
      100, 60, kTop,
      {RectangularInset(20, 15, 30, 21, kFloor), RectangularInset(50, 15, 60, 21, kFloor)});
  const Tag floor = FaceAt(block, {25, 18, kFloor});
  const Tag edge = EdgeAt(block, {25, 15, kFloor});
  const Tag vertex = VertexAt(block, {20, 15, kFloor});

  Rot quarterTurn;
  quarterTurn.SetAxisAngle(Dir::ZAxis(), std::numbers::pi / 2);
  const Xform placement(quarterTurn, Vec(200, 0, 0));
  struct Case {
    BodyInstanceManager bodies;
    CloneFeatureCandidate candidate;
    Xform expected;
  };
  const std::vector<Case> cases = {
      {BodyInstanceManager(block),
       {FaceAt(block, {55, 18, kFloor}), 0, EdgeAt(block, {55, 15, kFloor}), 0},
       Translation(-30, 0, 0)},
      {BodyInstanceManager({block, block}, {Xform::Identity(), placement}),
       {floor, 1, edge, 1},
       placement.Inverse()}};
  for (const Case& c : cases) {
    CloneSampleFeatureCsysManager csys(c.bodies);
    csys.SetCSysConstructionMethodEdgeAndVertex({floor, 0}, {edge, 0}, {vertex, 0},
                                                VertexEnd(edge, vertex));
    Vec origin;
    Dir z;
    Dir x;
    ASSERT_TRUE(csys.GetSampleCoordinateSystem(origin, z, x));
    EXPECT_TRUE(origin.IsCoincident({20, 15, kFloor}));
    EXPECT_TRUE(z.IsPerpendicular(x));
    std::vector<Xform> transforms;
    ASSERT_TRUE(csys.GetCandidateTransformUsingCandidate(c.candidate, transforms));
    ASSERT_EQ(1u, transforms.size());
    EXPECT_TRUE(transforms[0].IsEqual(c.expected));
  }
}

// A list of entities too short for the method, or a debug list whose edge has no two vertices,
// builds no frame: it is refused, not thrown out of the search.
TEST_F(CloneFramesTest, EntitiesThatCannotFrameTheMethodBuildNoFrame) {
  const SLB_tag block = MakeBlockWith(
      100, 60, kTop, {RectangularInset(20, 15, 30, 21, kFloor), RoundInset(60, 30, 3)});
  const Tag floor = FaceAt(block, {25, 18, kFloor});
  const Tag edge = EdgeAt(block, {25, 15, kFloor});
  const Tag vertex = VertexAt(block, {20, 15, kFloor});
  const Tag ring = EdgeAt(block, {63, 30, kTop});
  const BodyInstanceManager bodies(block);
  CloneSampleFeatureCsysManager csys(bodies);
  Vec origin;
  Dir z;
  Dir x;
  csys.SetCsysConstructionMethodTwoCircles({floor, 0}, {ring, 0}, {ring, 0});
  EXPECT_FALSE(csys.GenerateCandidateCoordinateSystem({{floor, 0}, {ring, 0}}, origin, z, x));
  csys.SetCSysConstructionMethodEdgeAndVertex({floor, 0}, {edge, 0}, {vertex, 0},
                                              VertexEnd(edge, vertex));
  EXPECT_FALSE(csys.GenerateCandidateCoordinateSystem({{floor, 0}}, origin, z, x));
  EXPECT_NO_THROW(csys.SetSampleReferenceEntities({{floor, 0}, {ring, 0}, {vertex, 0}}));
  csys.SetSampleReferenceEntities({{floor, 0}, {edge, 0}});
  EXPECT_FALSE(csys.GetSampleCoordinateSystem(origin, z, x));
}

// The second transform of an ellipse is made with the candidate x reversed and z leading, and the
// x stays reversed, so asking again gives the two in the other order. When only the first can be
// made the answer is still true: a transform was given.
TEST_F(CloneFramesTest, AnEllipseFrameGivesBothSensesOfXAndAnswersForEitherAttempt) {
  const BodyInstanceManager bodies;
  CloneSampleFeatureCsysManager csys(bodies);
  csys.SetCSysConstructionMethodEllipseEdgeOnly({1, 0}, {2, 0});
  const Vec origin;
  const Vec candidateOrigin(5, 0, 0);
  Dir candidateX = Dir::YAxis();
  std::vector<Xform> first;
  std::vector<Xform> second;
  ASSERT_TRUE(csys.CalculateCandidateToSampleTransform(
      origin, Dir::ZAxis(), Dir::XAxis(), candidateOrigin, Dir::ZAxis(), candidateX, first));
  EXPECT_TRUE(candidateX.IsEqual(-Dir::YAxis()));
  ASSERT_TRUE(csys.CalculateCandidateToSampleTransform(
      origin, Dir::ZAxis(), Dir::XAxis(), candidateOrigin, Dir::ZAxis(), candidateX, second));
  ASSERT_EQ(2u, first.size());
  ASSERT_EQ(2u, second.size());
  EXPECT_TRUE(first[0].IsEqual(second[1]));
  EXPECT_TRUE(first[1].IsEqual(second[0]));
  EXPECT_TRUE(first[0].TransformDirection(Dir::YAxis()).IsEqual(Dir::XAxis()));
  EXPECT_TRUE(first[1].TransformDirection(Dir::YAxis()).IsEqual(-Dir::XAxis()));

  // x at 60 degrees to z on both sides: with x reversed the angle is 120 degrees.
  const double sine = std::sqrt(3.0) / 2;
  Dir tilted(0, sine, 0.5);
  std::vector<Xform> one;
  EXPECT_TRUE(csys.CalculateCandidateToSampleTransform(origin, Dir::ZAxis(), Dir(sine, 0, 0.5),
                                                       candidateOrigin, Dir::ZAxis(), tilted, one));
  EXPECT_EQ(1u, one.size());
}

// The candidate cone is cut at other heights, so its own position is elsewhere on its axis; the
// origin goes where its radius is the sample's radius at the sample's origin.
TEST_F(CloneFramesTest, AConeFrameSitsWhereTheCandidateHasTheSamplesRadius) {
  const SLB_tag sample = MakeCone(10, 5, 10);
  const SLB_tag candidate = MakeCone(8, 5, 6, {50, 0, 0});
  const BodyInstanceManager bodies({sample, candidate}, {Xform::Identity(), Xform::Identity()});
  CloneSampleFeatureCsysManager csys(bodies);
  csys.SetCsysConstructionMethodSingleConeFaceOnly({FaceAt(sample, {7.5, 0, 5}), 0});
  Vec origin;
  Dir z;
  Dir x;
  ASSERT_TRUE(csys.GetSampleCoordinateSystem(origin, z, x));
  Vec candidateOrigin;
  Dir candidateZ;
  Dir candidateX;
  ASSERT_TRUE(csys.GenerateCandidateCoordinateSystem({{FaceAt(candidate, {56.5, 0, 3}), 1}},
                                                     candidateOrigin, candidateZ, candidateX));
  const Vec sampleApex(0, 0, 20);
  const Vec candidateApex(50, 0, 16);
  EXPECT_TRUE(IsPointOnLine(candidateOrigin, candidateApex, Dir::ZAxis()));
  EXPECT_NEAR(sampleApex.DistanceTo(origin), candidateApex.DistanceTo(candidateOrigin), 1e-9);
}

struct PocketMatch {
  GraphMatchSolutionGroup solutions;
  FaceEdgeGraphChain chain;
};

// Matches the sample pocket's graph onto the candidate pocket from the floor's edge at y0.
void MatchPocket(SLB_tag body, const std::set<Tag>& sample, const SLB_vector_s& floor,
                 const SLB_vector_s& candidateFloor, BoundaryMatchType type, PocketMatch& match) {
  const Tag root = FaceAt(body, floor);
  const Tag zeroEdge = EdgeAt(body, {floor.x, floor.y - 3, floor.z});
  CloneEntityPairSet faces;
  for (const Tag face : sample) faces.insert({face, 0});
  match.chain.SetRootFaceAndZeroEdge({root, 0}, {zeroEdge, 0});
  match.chain.Build(nullptr, {faces}, type, false);
  FaceEdgeGraph candidate;
  GraphMatcher matcher(&candidate, nullptr);
  const Tag candidateEdge =
      EdgeAt(body, {candidateFloor.x, candidateFloor.y - 3, candidateFloor.z});
  matcher.FindAllMatches(match.chain.GetFirstGraph(), {FaceAt(body, candidateFloor), 0},
                         {candidateEdge, 0}, match.solutions, nullptr);
}

// Faces compare as whole surfaces: a deeper pocket coincides with the sample once it is raised by
// the difference, and only its rim, compared when boundaries are matched exactly, tells it apart.
TEST_F(CloneFramesTest, ExactComparisonsAcceptOnlyTheTransformThatLaysEveryFaceOnTheSample) {
  const SLB_tag block = MakeBlockWith(
      100, 60, kTop,
      {RectangularInset(20, 15, 30, 21, kFloor), RectangularInset(50, 15, 60, 21, kFloor),
       RectangularInset(50, 45, 60, 51, kFloor - 1)});
  const BodyInstanceManager bodies(block);
  const std::set<Tag> sample = PocketFaces(block, 20, 15, 30, 21);
  struct Case {
    SLB_vector_s candidateFloor;
    Xform transform;
    bool coincides;
  };
  const std::vector<Case> cases = {{{55, 18, kFloor}, Translation(-30, 0, 0), true},
                                   {{55, 18, kFloor}, Xform::Identity(), false},
                                   {{55, 48, kFloor - 1}, Translation(-30, -30, 1), true},
                                   {{55, 48, kFloor - 1}, Translation(-30, -30, 0), false}};
  for (const Case& c : cases) {
    PocketMatch match;
    MatchPocket(block, sample, {25, 18, kFloor}, c.candidateFloor, BoundaryMatchTypeAuto, match);
    ASSERT_LE(1u, match.solutions.GetNumSolutions());
    const auto comparisons = CloneSampleComparisons::CreateFromMaps(
        match.solutions.GetFaceMapAtIndex(0), match.solutions.GetEdgeMapAtIndex(0), bodies, false,
        {}, false, match.chain, {});
    EXPECT_EQ(5u, comparisons->GetComparisons().size());
    EXPECT_TRUE(comparisons->GetExactMatchEdges().empty());
    EXPECT_EQ(c.coincides, comparisons->PerformExactMatchTestComparisonsForXform(c.transform));
  }

  // Matched exactly, the rim edges are compared too, in the order of the boundary edges given.
  PocketMatch match;
  MatchPocket(block, sample, {25, 18, kFloor}, {55, 18, kFloor}, BoundaryMatchTypeExact, match);
  ASSERT_EQ(1u, match.solutions.GetNumSolutions());
  const std::vector<CloneEntityPair> rim = {{EdgeAt(block, {25, 21, kTop}), 0},
                                            {EdgeAt(block, {25, 15, kTop}), 0}};
  const auto comparisons = CloneSampleComparisons::CreateFromMaps(
      match.solutions.GetFaceMapAtIndex(0), match.solutions.GetEdgeMapAtIndex(0), bodies, true, rim,
      false, match.chain, {});
  EXPECT_EQ(rim, comparisons->GetExactMatchEdges());
  EXPECT_TRUE(comparisons->PerformExactMatchTestComparisonsForXform(Translation(-30, 0, 0)));
}

// With too few faces for pieces of loops to be told apart, a face that the boundary would cut into
// several pieces is kept whole, matched by its whole loop, and its edges are compared exactly.
TEST_F(CloneFramesTest, AFaceKeptWholeIsWalkedInOneLoopAndItsEdgesAreCompared) {
  const SLB_tag block = MakeBlockWith(
      100, 60, kTop,
      {RectangularInset(20, 15, 30, 21, kFloor), RectangularInset(50, 15, 60, 21, kFloor)});
  const BodyInstanceManager bodies(block);
  const Tag floor = FaceAt(block, {25, 18, kFloor});
  const Tag zeroEdge = EdgeAt(block, {25, 15, kFloor});
  const CloneEntityPairSet faces = {
      {floor, 0}, {FaceAt(block, {25, 15, kWallZ}), 0}, {FaceAt(block, {25, 21, kWallZ}), 0}};
  FaceEdgeGraphChain chain;
  chain.SetRootFaceAndZeroEdge({floor, 0}, {zeroEdge, 0});
  chain.Build(nullptr, {faces}, BoundaryMatchTypeAuto, true);
  FaceElement* root = chain.GetFaceElement({floor, 0});
  ASSERT_TRUE(root->IsMoreInternal());
  ASSERT_EQ(1, root->GetNumLoopElements());
  std::vector<std::pair<Tag, Tag>> starts;
  std::vector<std::vector<Tag>> reached;
  EXPECT_EQ(1, chain.GetFirstGraph()->TestFindAllBranchFaces(starts, reached));

  FaceEdgeGraph candidate;
  GraphMatcher matcher(&candidate, nullptr);
  GraphMatchSolutionGroup solutions;
  ASSERT_EQ(1, matcher.FindAllMatches(chain.GetFirstGraph(), {FaceAt(block, {55, 18, kFloor}), 0},
                                      {EdgeAt(block, {55, 15, kFloor}), 0}, solutions, nullptr));
  const auto comparisons = CloneSampleComparisons::CreateFromMaps(
      solutions.GetFaceMapAtIndex(0), solutions.GetEdgeMapAtIndex(0), bodies, false, {}, true,
      chain, {});
  EXPECT_EQ(4u, comparisons->GetExactMatchEdges().size());
  EXPECT_TRUE(comparisons->PerformExactMatchTestComparisonsForXform(Translation(-30, 0, 0)));
  // Slid along x the three planes still coincide: only the floor's edges tell.
  const Xform slid = Translation(-29, 0, 0);
  EXPECT_FALSE(comparisons->PerformExactMatchTestComparisonsForXform(slid));
  const auto facesOnly = CloneSampleComparisons::CreateFromMaps(
      solutions.GetFaceMapAtIndex(0), solutions.GetEdgeMapAtIndex(0), bodies, false, {}, false,
      chain, {});
  EXPECT_TRUE(facesOnly->PerformExactMatchTestComparisonsForXform(slid));
}

// A single face: a cylinder may be turned end for end by the half turn about x, a cone never. In
// a part that is a normalisation only; in an assembly it is a second symmetry, with z reversed.
TEST_F(CloneFramesTest, ASingleFaceIsReversedByTheHalfTurnAboutItsXAxisWhenItCanBe) {
  const SLB_tag cylinder = MakeCylinder(5, 10);
  const SLB_tag cone = MakeCone(10, 5, 10, {50, 0, 0});
  const Tag cylinderFace = FaceAt(cylinder, {5, 0, 5});
  const Tag coneFace = FaceAt(cone, {57.5, 0, 5});
  const BodyInstanceManager bodies({cylinder, cone}, {Xform::Identity(), Xform::Identity()});
  struct Case {
    Tag face;
    CloneInternalSymmetryType type;
    std::size_t transforms;
    std::size_t zDirections;
    bool reversible;
  };
  const std::vector<Case> cases = {{cylinderFace, CloneInternalSymmetryType::kPart, 1, 0, true},
                                   {cylinderFace, CloneInternalSymmetryType::kAssembly, 2, 2, true},
                                   {coneFace, CloneInternalSymmetryType::kAssembly, 1, 1, false}};
  for (const Case& c : cases) {
    CloneSampleFeatureCsysManager csys(bodies);
    if (c.face == cylinderFace) {
      csys.SetCsysConstructionMethodSingleCylinderFaceOnly({c.face, 0});
    } else {
      csys.SetCsysConstructionMethodSingleConeFaceOnly({c.face, 1});
    }
    CloneInternalSymmetryManager symmetry(c.type);
    const CloneInternalSymmetryManager::SampleTraits traits = {
        .singleFace = true, .axial = true, .entities = {{c.face, 0}}};
    ResultType result = ResultTypeOk;
    symmetry.Init(traits, csys, {}, {}, result);
    ASSERT_EQ(ResultTypeOk, result);
    ASSERT_TRUE(symmetry.InitCompleted());
    const std::vector<Xform> transforms = symmetry.GetPreferredTransforms();
    ASSERT_EQ(c.transforms, transforms.size());
    EXPECT_TRUE(transforms[0].IsIdentity());
    EXPECT_EQ(c.zDirections, symmetry.GetPreferredZDirections().size());
    EXPECT_EQ(c.reversible, symmetry.GetNormalisationData().reversible);
    if (c.transforms == 2) {
      const Vec& origin = symmetry.GetPreferredOrigin();
      EXPECT_TRUE(transforms[1].TransformedPoint(origin).IsCoincident(origin));
      EXPECT_TRUE(transforms[1]
                      .TransformDirection(symmetry.GetPreferredZAxis())
                      .IsEqual(-symmetry.GetPreferredZAxis()));
      EXPECT_FALSE(symmetry.GetNormalisationData().originCanBeNormalised);
    }
  }
}

// A square pocket maps onto itself by three quarter turns about its axis. The preferred z is that
// axis, the origin moves onto it from the corner where the edge-and-vertex frame began, and x
// points from the corner to the axis.
TEST_F(CloneFramesTest, ASquarePocketsQuarterTurnsBecomeItsSymmetriesAboutItsAxis) {
  const SLB_tag block = MakeBlockWith(100, 60, kTop, {RectangularInset(20, 15, 26, 21, kFloor)});
  const BodyInstanceManager bodies(block);
  const std::set<Tag> faces = PocketFaces(block, 20, 15, 26, 21);
  const Tag floor = FaceAt(block, {23, 18, kFloor});
  const Tag edge = EdgeAt(block, {23, 15, kFloor});
  const Tag vertex = VertexAt(block, {20, 15, kFloor});
  CloneSampleFeatureCsysManager csys(bodies);
  csys.SetCSysConstructionMethodEdgeAndVertex({floor, 0}, {edge, 0}, {vertex, 0},
                                              VertexEnd(edge, vertex));

  // The self-matches from the floor's other three edges, as the sample finds them.
  FaceEdgeGraph graph(faces, 0, floor, edge, -1, nullptr, BoundaryMatchTypeAuto, false);
  std::vector<CloneEntityPairMap> mappings;
  std::vector<Xform> transforms;
  std::vector<Tag> edges;
  SLBUtils().FaceGetEdges(floor, edges);
  for (const Tag start : edges) {
    if (start == edge) continue;
    FaceEdgeGraph candidate;
    GraphMatcher matcher(&candidate, nullptr);
    GraphMatchSolutionGroup solutions;
    ASSERT_EQ(1, matcher.FindAllMatches(&graph, {floor, 0}, {start, 0}, solutions, nullptr));
    std::vector<Xform> found;
    ASSERT_TRUE(csys.GetCandidateTransformUsingCandidate({floor, 0, start, 0}, found));
    mappings.push_back(solutions.GetFaceMapAtIndex(0));
    transforms.push_back(found.at(0));
  }
  CloneInternalSymmetryManager::SampleTraits traits;
  for (const Tag face : faces) traits.entities.push_back({face, 0});

  for (const auto type : {CloneInternalSymmetryType::kPart, CloneInternalSymmetryType::kAssembly}) {
    CloneInternalSymmetryManager symmetry(type);
    ResultType result = ResultTypeOk;
    symmetry.Init(traits, csys, mappings, transforms, result);
    ASSERT_EQ(ResultTypeOk, result);
    const std::vector<Xform> symmetric = symmetry.GetPreferredTransforms();
    ASSERT_EQ(4u, symmetric.size());
    EXPECT_TRUE(symmetric[0].IsIdentity());
    const Dir& z = symmetry.GetPreferredZAxis();
    const Vec& origin = symmetry.GetPreferredOrigin();
    EXPECT_TRUE(z.IsParallel(Dir::ZAxis()));
    EXPECT_TRUE(IsPointOnLine(origin, {23, 18, 0}, Dir::ZAxis()));
    EXPECT_TRUE(symmetry.GetPreferredXAxis().IsEqual(Dir(3, 3, 0)));
    EXPECT_EQ(4u, symmetry.GetPreferredXDirections().size());
    EXPECT_EQ(type == CloneInternalSymmetryType::kPart ? 0u : 4u,
              symmetry.GetPreferredZDirections().size());
    for (const std::vector<int>& mapping : symmetry.GetPreferredFaceMappings()) {
      EXPECT_EQ((std::set<int>{0, 1, 2, 3, 4}), std::set<int>(mapping.begin(), mapping.end()));
    }
  }
}

// A sample of two pockets apart: the walk covers the first, and the branching manager places the
// second region's start through the candidate's frame, so the copies of both are found together.
TEST_F(CloneFramesTest, TheSecondRegionOfASampleStartsWhereTheCandidateFramePlacesIt) {
  const double dx = 40;
  const SLB_tag block = MakeBlockWith(
      100, 60, kTop,
      {RectangularInset(20, 15, 30, 21, kFloor), RectangularInset(20, 35, 30, 41, kFloor),
       RectangularInset(20 + dx, 15, 30 + dx, 21, kFloor),
       RectangularInset(20 + dx, 35, 30 + dx, 41, kFloor)});
  const BodyInstanceManager bodies(block);
  const Tag floor = FaceAt(block, {25, 18, kFloor});
  const Tag edge = EdgeAt(block, {25, 15, kFloor});
  const Tag vertex = VertexAt(block, {20, 15, kFloor});
  CloneSampleFeatureCsysManager csys(bodies);
  csys.SetCSysConstructionMethodEdgeAndVertex({floor, 0}, {edge, 0}, {vertex, 0},
                                              VertexEnd(edge, vertex));
  std::vector<CloneEntityPairSet> regions(2);
  for (const Tag face : PocketFaces(block, 20, 15, 30, 21)) regions[0].insert({face, 0});
  for (const Tag face : PocketFaces(block, 20, 35, 30, 41)) regions[1].insert({face, 0});
  FaceEdgeGraphChain chain;
  chain.SetRootFaceAndZeroEdge({floor, 0}, {edge, 0});
  chain.Build(nullptr, regions, BoundaryMatchTypeAuto, false);
  ASSERT_EQ(2u, chain.GetGraphs().size());

  CloneFeatureFindingEnvironment environment(nullptr);
  environment.ConfigureEnvironmentUsingBodyTagArray(bodies);
  GraphMatcherBranchingManager branching(csys, bodies, environment);
  const CloneEntityPair candidateFace{FaceAt(block, {25 + dx, 18, kFloor}), 0};
  const CloneEntityPair candidateEdge{EdgeAt(block, {25 + dx, 15, kFloor}), 0};
  branching.ConfigureBranchingManagerForCandidate(candidateFace, candidateEdge);
  FaceEdgeGraph candidate;
  GraphMatcher matcher(&candidate, &branching);
  GraphMatchSolutionGroup solutions;
  ASSERT_EQ(1, matcher.FindAllMatches(chain.GetFirstGraph(), candidateFace, candidateEdge,
                                      solutions, nullptr));
  const CloneEntityPairMap& faces = solutions.GetFaceMapAtIndex(0);
  ASSERT_EQ(10u, faces.size());
  for (const auto& [face, image] : faces) {
    Vec point;
    ASSERT_TRUE(SLBUtils().FaceFindInteriorVector(face.first, point));
    EXPECT_EQ(FaceAt(block, {point.x + dx, point.y, point.z}), image.first);
  }
  std::vector<Xform> transforms;
  ASSERT_TRUE(branching.GetCandidateTransforms(transforms, faces, solutions.GetEdgeMapAtIndex(0)));
  ASSERT_EQ(1u, transforms.size());
  EXPECT_TRUE(transforms[0].IsEqual(Translation(-dx, 0, 0)));
}

// Without rotational symmetry the frame comes from the faces round the sample's boundary: an L
// pocket's walls meet along the vertical, a boss's cylinder has its axis; either is turned out of
// the plate's top, the first face next to the sample.
TEST_F(CloneFramesTest, ASampleWithoutSymmetryTakesItsFrameFromItsWallsOrItsCylinders) {
  const Corners l = {{20, 30}, {28, 30}, {28, 33}, {23, 33}, {23, 36}, {20, 36}};
  const SLB_tag pocketed = MakeBlockWith(100, 60, kTop, {{.corners = l, .level = kFloor}});
  std::vector<CloneEntityPair> pocket;
  for (const Tag face : BodyFaces(pocketed)) {
    Vec point;
    ASSERT_TRUE(SLBUtils().FaceFindInteriorVector(face, point));
    const bool inL = point.x > 19 && point.x < 29 && point.y > 29 && point.y < 37;
    if (inL && point.z < kTop - 1) pocket.push_back({face, 0});
  }
  ASSERT_EQ(7u, pocket.size());
  const SLB_tag bossed = MakeBlockWith(100, 60, kTop, {RoundInset(50, 30, 5, kTop + 4)});
  const std::vector<CloneEntityPair> boss = {{FaceAt(bossed, {55, 30, kTop + 2}), 0},
                                             {FaceAt(bossed, {50, 30, kTop + 4}), 0}};
  for (const auto& sample : {pocket, boss}) {
    Dir x;
    Dir z;
    ASSERT_TRUE(CloneSampleFeature::CalculateAndSetCoordSystemForNonRotationalSample(sample, x, z));
    EXPECT_TRUE(z.IsEqual(Dir::ZAxis()));
    EXPECT_TRUE(x.IsPerpendicular(z));
  }
  // The faces are a set: the order in which the application lists them changes nothing.
  Dir x;
  Dir z;
  ASSERT_TRUE(CloneSampleFeature::CalculateAndSetCoordSystemForNonRotationalSample(pocket, x, z));
  std::ranges::reverse(pocket);
  Dir reversedX;
  Dir reversedZ;
  ASSERT_TRUE(CloneSampleFeature::CalculateAndSetCoordSystemForNonRotationalSample(
      pocket, reversedX, reversedZ));
  EXPECT_TRUE(reversedX.IsEqual(x));
  EXPECT_TRUE(reversedZ.IsEqual(z));
}

}  // namespace
}  // namespace ZELMOUNIT017
