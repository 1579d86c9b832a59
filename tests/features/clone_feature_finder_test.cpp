// The clone finder's own pieces on real solids: placed bodies, candidates, the sample's checks
// and topology, the records and their orientations, and the finder's refusals.

#include "features/clones/clone_feature_finder.h"

#include <gtest/gtest.h>

#include <numbers>

#include "features/clones/body_instance_manager.h"
#include "features/clones/clone_feature_data_unit.h"
#include "features/clones/clone_feature_finder_utils.h"
#include "features/clones/clone_feature_finding_environment.h"
#include "features/clones/clone_group_normalisation.h"
#include "features/clones/clone_internal_symmetry_feature_data.h"
#include "features/clones/clone_sample_feature.h"
#include "features/clones/clone_sample_feature_csys_manager.h"
#include "features/clones/clone_topology_analyser.h"
#include "features/feature_finder.h"
#include "foundation/api_geometry.h"
#include "foundation/line_plane_geometry.h"
#include "io/unit_access.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "options/chamfer_label_data.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "zelmo/clone_records.h"

namespace ZELMOUNIT017 {
namespace {

// An angle in radians, which is how the tests below hand half and quarter turns to SetAxisAngle.
constexpr double kQuarterTurn = std::numbers::pi / 2;

// A 10 by 6 pocket, 4 deep, centred at (x, y) in the top of a 100 by 60 by 10 plate.
Inset Pocket(double x, double y) { return RectangularInset(x - 5, y - 3, x + 5, y + 3, 6); }

// The order is part of the contract: floor, south, east, north, west. Tests take the floor as
// element 0 and the south wall as element 1. Walls are picked at z = 8, halfway between the floor
// at 6 and the top at 10, so the probe stays clear of the edges. The offsets 5 and 3 fit only
// pockets of the size that Pocket makes.
std::vector<Tag> PocketFaces(Tag body, double x, double y) {
  return {FaceAt(body, {x, y, 6}), FaceAt(body, {x, y - 3, 8}), FaceAt(body, {x + 5, y, 8}),
          FaceAt(body, {x, y + 3, 8}), FaceAt(body, {x - 5, y, 8})};
}

// Keeps the order of the faces, so the floor stays first, and gives them one and the same
// placement index.
std::vector<CloneEntityPair> InPlacement(const std::vector<Tag>& faces, int instance) {
  std::vector<CloneEntityPair> pairs;
  for (Tag face : faces) pairs.emplace_back(face, instance);
  return pairs;
}

using CloneFinderPartsTest = SessionTest;

TEST(CloneFinderUtilsTest, FramesListsAndCleanUps) {
  Xform transform;
  const Vec origin(1, 2, 3);
  // The arguments come in from-and-to pairs: the two origins, then the first directions, then the
  // second ones. With both halves of each pair equal the result has to be the identity.
  EXPECT_TRUE(CloneFeatureFinderUtils::CalculateTransform(
      transform, origin, origin, Dir::XAxis(), Dir::XAxis(), Dir::YAxis(), Dir::YAxis()));
  EXPECT_TRUE(transform.IsEqual(Xform::Identity()));
  // A quarter turn about z, then a shift: carries the x axis onto y and y onto -x.
  ASSERT_TRUE(CloneFeatureFinderUtils::CalculateTransform(
      transform, origin, Vec(0, 0, 0), Dir::XAxis(), Dir::YAxis(), Dir::YAxis(), -Dir::XAxis()));
  // The point lies one unit along x from the source origin (1, 2, 3), so it must land one unit
  // along y from the target origin (0, 0, 0).
  EXPECT_TRUE(transform.TransformedPoint(Vec(2, 2, 3)).IsCoincident(Vec(0, 1, 0)));
  // Pairs at different angles cannot be carried onto each other.
  EXPECT_FALSE(CloneFeatureFinderUtils::CalculateTransform(
      transform, origin, origin, Dir::XAxis(), Dir::XAxis(), Dir::YAxis(), Dir(1, 1, 0)));
  // A copy taken so that the refused call below can be shown to leave the caller's transform as it
  // was.
  const Xform before = transform;
  // The source directions are opposite, 180 degrees apart, while the targets are 90 degrees apart,
  // so no rigid motion fits both.
  EXPECT_FALSE(CloneFeatureFinderUtils::CalculateTransform(
      transform, origin, origin, Dir::XAxis(), Dir::XAxis(), -Dir::XAxis(), Dir::YAxis()));
  EXPECT_EQ(transform, before);

  std::vector<Tag> edges = {1, 2, 3, 4};
  // With true the list is rotated until the given edge stands first, and no edge is lost.
  CloneFeatureFinderUtils::CycleEdgeArrayToBeginWithEdge(3, edges, true);
  EXPECT_EQ(edges, (std::vector<Tag>{3, 4, 1, 2}));
  edges = {1, 2, 3, 4};
  // With false the walk starts just after the given edge, and that edge itself is left out: 3 is
  // gone and 4, 1, 2 remain in cyclic order.
  CloneFeatureFinderUtils::CycleEdgeArrayToBeginWithEdge(3, edges, false);
  EXPECT_EQ(edges, (std::vector<Tag>{4, 1, 2}));
  // The value -1 alone is dropped. Zero and other negative numbers such as -2 stay, in their old
  // order.
  EXPECT_EQ(CloneFeatureFinderUtils::RemoveMinusOnesFromArray({-1, 0, -2, -1, 5}),
            (std::vector<int>{0, -2, 5}));
  // The counterpart for zeros has to keep -1, which the function above would have removed.
  EXPECT_EQ(CloneFeatureFinderUtils::RemoveZerosFromArray({0, 3, 0, -1}),
            (std::vector<int>{3, -1}));
}

// The floor and the south wall of a pocket share the edge along y = 12, which each runs its own
// way.
TEST_F(CloneFinderPartsTest, EdgesAreSortedByTheirFacesAndRunAsTheirLoopsRun) {
  const Tag plate =
      MakeBlockWith(100, 60, 10, {Pocket(20, 15), Pocket(50, 15), RoundInset(80, 40, 2)});
  // Indexed by the order that PocketFaces fixes: 0 is the floor and 1 the south wall.
  const std::vector<Tag> pocket = PocketFaces(plate, 20, 15);
  const Tag floor = pocket[0];
  const Tag south = pocket[1];
  const Tag shared = EdgeAt(plate, {20, 12, 6});
  CloneEntityPairSet internal;
  CloneEntityPairSet boundary;
  // An edge is internal when two faces of the given set meet in it. With the floor alone that
  // holds for none, so its four edges are boundary. The 2 is a placement index, and it comes back
  // in the pairs.
  CloneFeatureFinderUtils::IdentifyInternalAndBoundaryEdges({2, {floor}}, internal, boundary);
  EXPECT_TRUE(internal.empty());
  EXPECT_EQ(boundary.size(), 4u);
  // Emptied so that the next count speaks for the second call alone.
  boundary.clear();
  // Floor and south wall have four edges apiece. The shared one is counted by both and becomes
  // internal, which leaves 4 + 4 - 2 = 6 on the boundary.
  CloneFeatureFinderUtils::IdentifyInternalAndBoundaryEdges({2, {floor, south}}, internal,
                                                            boundary);
  EXPECT_EQ(internal, (CloneEntityPairSet{{shared, 2}}));
  EXPECT_EQ(boundary.size(), 6u);

  const Vec west(15, 12, 6);
  const Vec east(25, 12, 6);
  Vec floorStart;
  Vec southStart;
  // Asks the same edge twice, once for each of its faces. Neighbouring faces of a solid run along
  // their common edge in opposite senses, so the two starting points must be its two different
  // ends.
  CloneFeatureFinderUtils::EdgeGetStartingVertexPosition(floor, shared, floorStart);
  CloneFeatureFinderUtils::EdgeGetStartingVertexPosition(south, shared, southStart);
  // Which end the floor starts from is up to the modeller, so either is accepted here, and the
  // south wall is then held to the other one.
  ASSERT_TRUE(floorStart.IsCoincident(west) || floorStart.IsCoincident(east));
  EXPECT_TRUE(southStart.IsCoincident(floorStart.IsCoincident(west) ? east : west));
  const Tag start = VertexAt(plate, {floorStart.x, floorStart.y, floorStart.z});
  Dir alongFloor;
  Dir alongSouth;
  // Both calls get the same vertex, the floor's starting end. The two directions may therefore
  // differ only because of the face through which the edge is seen.
  CloneFeatureFinderUtils::EdgeGetOrientedDirection(floor, shared, start, alongFloor);
  CloneFeatureFinderUtils::EdgeGetOrientedDirection(south, shared, start, alongSouth);
  // The south wall starts where the floor's run ends, so the vector between the two starts points
  // along the floor's run, and the dot product must be positive.
  EXPECT_GT(alongFloor.Dot(Dir(southStart - floorStart)), 0);
  EXPECT_TRUE(alongSouth.IsEqual(-alongFloor));

  // The copy's floor edge runs as the sample's: its vertex at the same end is the one shifted
  // by 30.
  std::vector<Tag> vertices;
  utils.GetEdgeVertices(shared, vertices);
  ASSERT_EQ(vertices.size(), 2u);
  // The 1 picks the second of the sample edge's two vertices, the one in vertices[1]. The answer
  // is a vertex of the copy in the pocket at x = 50, hence the shift of 50 - 20 = 30.
  const Tag copy = CloneFeatureFinderUtils::GetCandidateEquivalentVertex(
      floor, shared, 1, FaceAt(plate, {50, 15, 6}), EdgeAt(plate, {50, 12, 6}));
  EXPECT_TRUE(
      utils.VertexGetPoint(copy).IsCoincident(utils.VertexGetPoint(vertices[1]) + Vec(30, 0, 0)));
  // The rim of the round hole is a closed circle without two end vertices, so there is no
  // equivalent to give, and the null tag says so.
  EXPECT_EQ(CloneFeatureFinderUtils::GetCandidateEquivalentVertex(
                floor, shared, 1, FaceAt(plate, {82, 40, 5}), EdgeAt(plate, {82, 40, 10})),
            kNullTag);
  EXPECT_TRUE(
      CloneFeatureFinderUtils::GetDebugStringForPair({floor, 3}).ends_with("(instance index: 3)"));
}

TEST(CloneFeatureDataUnitTest, OrientationsMatchOnlyClonesThatTheTransformCarries) {
  const Xform identity;
  // Builds records that differ in their origin, x directions and transforms alone. Face,
  // signature, z and x axis and face map are the same throughout, so a differing answer must come
  // from these three.
  const auto make = [&](const Vec& origin, std::vector<Dir> xs, std::vector<Xform> transforms) {
    return CloneFeatureDataUnit({{11, 0}}, origin, Dir::ZAxis(), Dir::XAxis(),
                                new CloneSignatureUnit(3), {}, xs, {{0}}, transforms);
  };
  const CloneFeatureDataUnit bare = make(Vec(), {}, {});
  // The index returned for a direction that isn't found equals the length of the x direction list.
  // For an empty list that is 0, so a caller has to compare the result with the size before using
  // it.
  EXPECT_EQ(bare.CalculateOrientationIndex(Dir::XAxis()), 0u);
  const CloneFeatureDataUnit two = make(Vec(), {Dir::XAxis(), -Dir::XAxis()}, {identity, identity});
  // The opposite direction counts as a different orientation: -x is found at place 1 and is not
  // taken for x at place 0.
  EXPECT_EQ(two.CalculateOrientationIndex(-Dir::XAxis()), 1u);
  // The y direction is in neither place, so the answer is the list's length, 2.
  EXPECT_EQ(two.CalculateOrientationIndex(Dir::YAxis()), 2u);
  // Lists of different lengths: no orientation, even for a direction that is there.
  const CloneFeatureDataUnit uneven = make(Vec(), {Dir::XAxis(), Dir::YAxis()}, {identity});
  EXPECT_EQ(uneven.CalculateOrientationIndex(Dir::XAxis()), 2u);

  const Xform shift(Rot(), Vec(30, 0, 0));
  const CloneFeatureDataUnit there = make(Vec(30, 0, 0), {Dir::XAxis()}, {identity});
  const CloneFeatureDataUnit here = make(Vec(), {Dir::XAxis()}, {identity});
  // Two things must hold: the transform carries this record's origin onto the other's, here (0, 0,
  // 0) onto (30, 0, 0), and the carried x direction is among the other's orientations.
  EXPECT_TRUE(here.ConfirmOrientation(shift, &there));
  // The identity leaves the origin 30 short of the other one, which alone is enough to refuse.
  EXPECT_FALSE(here.ConfirmOrientation(identity, &there));
  Rot quarter;
  quarter.SetAxisAngle(Dir::ZAxis(), kQuarterTurn);
  // Here the origin does land on (30, 0, 0), but the turn carries x onto y, which the other record
  // doesn't list.
  EXPECT_FALSE(here.ConfirmOrientation(Xform(quarter, Vec(30, 0, 0)), &there));
  // Without x directions on either side there is nothing to look up, and the shift that carries
  // the origin is still confirmed.
  const CloneFeatureDataUnit plainHere = make(Vec(), {}, {});
  const CloneFeatureDataUnit plainThere = make(Vec(30, 0, 0), {}, {});
  EXPECT_TRUE(plainHere.ConfirmOrientation(shift, &plainThere));
}

TEST(CloneFeatureDataUnitTest, OnlyTheAssemblyRecordCarriesPlacementsAndZDirections) {
  Rot half;
  half.SetAxisAngle(Dir::ZAxis(), std::numbers::pi);
  // One record with two faces in placement 1 and two orientations, the second a half turn with a
  // rise of 1 along z. The face maps {0, 1} and {1, 0} say that the half turn swaps the two faces.
  const CloneFeatureDataUnit clone({{21, 1}, {22, 1}}, Vec(1, 2, 3), Dir::ZAxis(), Dir::XAxis(),
                                   new CloneSignatureUnit(7), {Dir::ZAxis(), Dir::ZAxis()},
                                   {Dir::XAxis(), -Dir::XAxis()}, {{0, 1}, {1, 0}},
                                   {Xform(), Xform(half, Vec(0, 0, 1))});
  ZELMO::CloneFeatureData part;
  clone.PopulateCloneFeatureData(part);
  // The part record holds bare face tags: the placement index 1 is dropped on the way.
  EXPECT_EQ(part.GetFaces(), (ZELMO::Array<int>{21, 22}));
  EXPECT_EQ(part.GetCloneSignature().GetGroupIdentifier(), 7);
  EXPECT_EQ(part.GetFaceMaps(), (ZELMO::Array<ZELMO::Array<int>>{{0, 1}, {1, 0}}));
  ASSERT_EQ(part.GetTransforms().GetSize(), 2);
  // Compared after conversion back, so both the turn and the shift of 1 along z must have
  // survived.
  EXPECT_TRUE(ToXform(part.GetTransforms()[1]).IsEqual(Xform(half, Vec(0, 0, 1))));
  ZELMO::AssemblyCloneFeatureData assembly;
  clone.PopulateCloneFeatureData(assembly);
  // The same source record now gives tags together with their placement indices, and the two z
  // directions as well. The x directions must be equal to those of the part record.
  EXPECT_EQ(assembly.GetFaces(), (ZELMO::Array<ZELMO::TagIndexPair>{{21, 1}, {22, 1}}));
  EXPECT_EQ(assembly.GetZDirections().GetSize(), 2);
  EXPECT_EQ(assembly.GetXDirections(), part.GetXDirections());
}

TEST_F(CloneFinderPartsTest, PlacedBodiesAnswerInTheCommonFrame) {
  const Tag plate = MakeBlockWith(20, 20, 10, {RoundInset(10, 10, 2)});
  const Tag rim = EdgeAt(plate, {12, 10, 10});
  const Tag straight = EdgeAt(plate, {10, 0, 10});
  // One body in two placements, the second shifted by 100 along x. The tags are the same in both,
  // so the index in the pair is what tells the placements apart.
  const BodyInstanceManager manager({plate, plate}, {Xform(), Xform(Rot(), Vec(100, 0, 0))});
  Vec centre;
  bool isCentre = false;
  EntityClass geometryClass = EntityClass::kNone;
  // For a circular edge the reference point is its centre, not a point on it: (10, 10, 10) in the
  // body, moved by 100 to x = 110. The flag and the geometry class tell the caller which kind of
  // point it got.
  ASSERT_TRUE(manager.GetEdgeReferencePoint({rim, 1}, centre, isCentre, geometryClass));
  EXPECT_TRUE(isCentre);
  EXPECT_EQ(geometryClass, EntityClass::kCircle);
  EXPECT_TRUE(centre.IsCoincident(Vec(110, 10, 10)));
  // A straight edge answers with its midpoint, x = 10 of 0 to 20, again moved into the common
  // frame, and clears the flag.
  ASSERT_TRUE(manager.GetEdgeReferencePoint({straight, 1}, centre, isCentre, geometryClass));
  EXPECT_FALSE(isCentre);
  EXPECT_TRUE(centre.IsCoincident(Vec(110, 0, 10)));
  // A face tag has no edge reference point, so the call returns false even though the tag and the
  // placement both exist.
  EXPECT_FALSE(manager.GetEdgeReferencePoint({FaceAt(plate, {5, 5, 10}), 0}, centre, isCentre,
                                             geometryClass));
  // The valid indices are 0 and 1. One past the end and a negative index give null answers instead
  // of reading outside the lists.
  EXPECT_EQ(manager.GetBody(2), kNullTag);
  EXPECT_EQ(manager.GetInstanceTransform(-1), nullptr);
}

TEST_F(CloneFinderPartsTest, CandidatesAreTheEdgesOfFacesOfTheRootFacesClass) {
  const Tag plate = MakeBlockWith(100, 60, 10, {Pocket(20, 15), Pocket(50, 15)});
  const BodyInstanceManager manager({plate, plate}, {Xform(), Xform()});
  const CloneSampleFeature sample(*session, nullptr, manager,
                                  InPlacement(PocketFaces(plate, 20, 15), 0), 0, nullptr,
                                  CloneInternalSymmetryType::kPart, result);
  ASSERT_EQ(result, ResultTypeOk);
  // 16 planar faces: the 6 of the plate, of which the top has 12 edges, and 10 pocket faces.
  const std::size_t perPlacement = 4 * 5 + 12 + 10 * 4;
  // An edge is a candidate once for each planar face it borders, so a shared edge counts twice and
  // a placement gives 20 + 12 + 40 = 72. Two placements give 144 although they lie in the same
  // spot. No index at all means nothing is searched.
  for (const auto& [indices, expected] : std::vector<std::pair<std::vector<int>, std::size_t>>{
           {{}, 0}, {{0}, perPlacement}, {{0, 1}, 2 * perPlacement}}) {
    CloneFeatureFindingEnvironment environment(session);
    environment.ConfigureEnvironmentUsingBodyTagArray(manager, indices);
    std::vector<CloneFeatureCandidate> candidates;
    environment.GetCandidates(nullptr, sample, candidates, result);
    EXPECT_EQ(candidates.size(), expected);
  }
  // Matching mode gives exactly the forced candidate, whatever is searched.
  CloneFeatureFinderDebugData debug;
  debug.matchingMode = true;
  debug.forcedCandidate = {1, 0, 2, 0};
  // Set up without a body to search, so that the one candidate expected below can come from the
  // debug data alone.
  CloneFeatureFindingEnvironment empty(session);
  empty.ConfigureEnvironmentUsingBodyTagArray(manager, {});
  std::vector<CloneFeatureCandidate> candidates;
  empty.GetCandidates(&debug, sample, candidates, result);
  EXPECT_EQ(candidates, (std::vector<CloneFeatureCandidate>{debug.forcedCandidate}));
  // An environment that was never configured reports a failure, unlike one configured with an
  // empty list.
  CloneFeatureFindingEnvironment unconfigured(session);
  unconfigured.GetCandidates(nullptr, sample, candidates, result);
  EXPECT_EQ(result, ResultTypeFailure);
}

TEST_F(CloneFinderPartsTest, TheSupportCheckRefusesWhatCannotBeMatched) {
  const Tag plate =
      MakeBlockWith(60, 20, 10,
                    {RoundInset(10, 10, 2), RoundInset(20, 10, 2), RoundInset(30, 10, 2),
                     RoundInset(40, 10, 2), RoundInset(50, 10, 2, 5)});
  const Tag top = FaceAt(plate, {5, 5, 10});
  const Tag bore = FaceAt(plate, {12, 10, 5});
  // Both are lone faces of separate bodies placed away from the plate: the one face of a ball, and
  // one face of a plain block.
  const Tag sphere = FaceAt(MakeSphere(3, {200, 0, 0}), {203, 0, 0});
  const Tag plain = FaceAt(MakeBlock(4, 4, 4, {300, 0, 0}), {302, 2, 4});
  const Tag blindFloor = FaceAt(plate, {50, 10, 5});
  // A lone cylinder passes, while a lone plane or sphere is unsupported, as is an empty sample. An
  // entity that is no face is bad input rather than unsupported geometry, so the two codes are not
  // interchangeable. A plane passes beside the bore when it has few loops, as the blind floor has.
  for (const auto& [faces, expected] : std::vector<std::pair<std::vector<Tag>, ResultType>>{
           {{}, ResultTypeUnsupportedGeometry},
           {{plain}, ResultTypeUnsupportedGeometry},
           {{bore}, ResultTypeOk},
           {{sphere}, ResultTypeUnsupportedGeometry},
           {{bore, EdgeAt(plate, {12, 10, 10})}, ResultTypeBadInput},
           {{bore, blindFloor}, ResultTypeOk},
           // The top: its outer loop and one for each of the four through holes and the blind one.
           {{top, bore}, ResultTypeUnsupportedGeometry}}) {
    // Starts as OK in every round, so a code left from the row before can't decide this one.
    ResultType check = ResultTypeOk;
    CloneSampleFeature::TestCheckSampleEntitiesAreSupported(faces, check);
    EXPECT_EQ(check, expected) << faces.size() << " faces";
  }
}

TEST_F(CloneFinderPartsTest, TooFewFacesMeansASlotsFloorAndWalls) {
  const Tag plate =
      MakeBlockWith(100, 60, 10, {Pocket(20, 15), Pocket(50, 15), RoundInset(60, 40, 3, 6)});
  const std::vector<Tag> pocket = PocketFaces(plate, 20, 15);
  const Tag floor = pocket[0];
  const Tag south = pocket[1];
  const Tag east = pocket[2];
  const Tag north = pocket[3];
  const Tag west = pocket[4];
  const Tag top = FaceAt(plate, {90, 50, 10});
  const Tag bore = FaceAt(plate, {63, 40, 8});
  // Lies at z = 6 like the first floor, so the two are one plane although they are separate faces.
  const Tag otherFloor = FaceAt(plate, {50, 15, 6});
  // What counts is one floor plane with two walls that face each other. Four walls make two such
  // pairs and no floor, one wall has no partner, the south and east walls are at right angles, and
  // the bore isn't planar, so those rows fail.
  for (const auto& [faces, expected] : std::vector<std::pair<std::vector<Tag>, bool>>{
           {{floor, south, north}, true},
           {{south, east, north, west}, false},
           {{floor, south}, false},
           {{floor, south, north, bore}, false},
           // The floor and the top face one way as two planes: two planes each way.
           {{floor, top, south, north}, false},
           // Two coplanar floors are one plane.
           {{floor, otherFloor, south, north}, true},
           {{floor, south, east}, false}}) {
    EXPECT_EQ(CloneSampleFeature::TestSampleFacesSatisfyTooFewCasesCriteria(faces), expected)
        << faces.size() << " faces";
  }
}

TEST_F(CloneFinderPartsTest, ASampleSplitsIntoRegionsWithTheRootsFirst) {
  const Tag plate = MakeBlockWith(100, 60, 10, {Pocket(20, 15), Pocket(50, 15)});
  // The pocket at x = 50 goes in first, while the region asked for later is the one at x = 20. The
  // order of the input faces therefore doesn't hand the test its answer.
  std::vector<Tag> faces = PocketFaces(plate, 50, 15);
  const std::vector<Tag> first = PocketFaces(plate, 20, 15);
  faces.insert(faces.end(), first.begin(), first.end());
  TopologyAnalyser topology;
  // Faces are grouped under their placement index. The two pockets share no edge, so they fall
  // into two regions although they are cut in the same plate.
  topology.Analyse({{0, faces}});
  ASSERT_EQ(topology.GetNumRegions(), 2);
  // A pocket has 8 edges between its faces and 4 round its mouth.
  EXPECT_EQ(topology.GetInternalEdges().size(), 16u);
  EXPECT_EQ(topology.GetBoundaryEdges().size(), 8u);
  EXPECT_EQ(topology.GetBoundaryEdgeFaces().size(), 8u);
  // Any face of the region can name it; here it is the floor of the pocket at x = 20. Region
  // numbers held from before this call may mean another region afterwards.
  topology.MoveRegionToFront({first[0], 0});
  EXPECT_TRUE(topology.GetRegionFaces()[0].contains({first[0], 0}));
  // A mouth edge has just one of its faces in the sample, yet it still belongs to that face's
  // region.
  const CloneEntityPair mouth{EdgeAt(plate, {20, 12, 10}), 0};
  EXPECT_TRUE(topology.EdgeIsInRegion(mouth, 0));
  EXPECT_FALSE(topology.EdgeIsInRegion(mouth, 1));
}

TEST_F(CloneFinderPartsTest, DebugEntitiesFixTheRootAndFiveForceTheOnlyCandidate) {
  const Tag plate = MakeBlockWith(
      100, 60, 10, {Pocket(20, 15), Pocket(50, 15), Pocket(80, 45), RoundInset(80, 15, 2)});
  const std::vector<Tag> sample = PocketFaces(plate, 20, 15);
  // The floor, its edge along the south wall, and that edge's west end; then the same floor edge
  // of the middle pocket.
  const UnitAccessData::TagPairs root = {
      {sample[0], 0}, {EdgeAt(plate, {20, 12, 6}), 0}, {VertexAt(plate, {15, 12, 6}), 0}};
  // The first three entities fix the root on the sample. The two added ones name a face and an
  // edge to try as the candidate, which leaves the search no other place to look.
  UnitAccessData::TagPairs forced = root;
  forced.insert(forced.end(), {{FaceAt(plate, {50, 15, 6}), 0}, {EdgeAt(plate, {50, 12, 6}), 0}});
  // Set on the session, which the finders below share, so it stays in force for the rest of this
  // test.
  UnitAccess::SetFindGeometricCloneFeatureIsDebugging(session->GetTag(), true);
  // With the root alone the sample and both other pockets are found, 3 in all. With the candidate
  // forced it is the sample and the middle pocket, 2 in all.
  for (const auto& [entities, expected] :
       std::vector<std::pair<UnitAccessData::TagPairs, std::size_t>>{{root, 3}, {forced, 2}}) {
    UnitAccess::SetFindGeometricCloneFeaturesDebugEntities(session->GetTag(), entities);
    FeatureFinder finder(*session);
    std::vector<CloneFeatureDataUnit*> clones;
    EXPECT_EQ(finder.FindCloneFeatures(*session, sample, {plate}, nullptr,
                                       CloneInternalSymmetryType::kPart, clones, result),
              static_cast<int>(expected));
    EXPECT_EQ(result, ResultTypeOk);
    ASSERT_EQ(clones.size(), expected);
    // The sample comes first in the list, so the last clone is the telling one: the forced middle
    // pocket, or the pocket at (80, 45) when the search ran freely.
    EXPECT_EQ(clones.back()->GetFaces().front(),
              expected == 2 ? FaceAt(plate, {50, 15, 6}) : FaceAt(plate, {80, 45, 6}));
  }
  // A root edge without two vertices, the hole's rim, frames nothing on a candidate: only the
  // sample is found, and nothing is thrown out of the search.
  UnitAccess::SetFindGeometricCloneFeaturesDebugEntities(
      session->GetTag(), {root[0], {EdgeAt(plate, {82, 15, 10}), 0}, root[2]});
  FeatureFinder finder(*session);
  std::vector<CloneFeatureDataUnit*> clones;
  // Starts at 0, so that if the call threw, the count check after it would fail as well instead of
  // reading an unset value.
  int count = 0;
  EXPECT_NO_THROW(count =
                      finder.FindCloneFeatures(*session, sample, {plate}, nullptr,
                                               CloneInternalSymmetryType::kPart, clones, result));
  EXPECT_EQ(count, 1);
}

TEST_F(CloneFinderPartsTest, ABlendOrChamferHalfOnTheSampleIsFilteredOut) {
  // The blend of radius 1 joins the top to the side at x = 10; so does the chamfer of range 1 of
  // the other block, once it carries the toolkit's label.
  const Tag blended = MakeBlendedBlock(10, 6, 4, 1);
  const Tag top = FaceAt(blended, {5, 3, 4});
  const Tag side = FaceAt(blended, {10, 3, 1.5});
  // The blend's axis runs through x = 9, z = 3. The point halfway round a quarter circle of radius
  // 1 is therefore offset by the square root of 2 over 2, about 0.707, in x and in z.
  const Tag blend = FaceAt(blended, {9 + std::numbers::sqrt2 / 2, 3, 3 + std::numbers::sqrt2 / 2});
  const Tag chamfered = MakeChamferedBlock(10, 6, 4, 1);
  const Tag chamferTop = FaceAt(chamfered, {5, 3, 4});
  const Tag chamferSide = FaceAt(chamfered, {10, 3, 1});
  // The chamfer runs from (9, 4) to (10, 3) in x and z, and this is its middle.
  const Tag chamfer = FaceAt(chamfered, {9.5, 3, 3.5});
  // The label names the two faces that the chamfer joins, one on each side, and a range of 1 for
  // each.
  const TemporaryChamferLabelData label(session, chamfer,
                                        {.unders = {{chamferTop}, {chamferSide}},
                                         .parameter_type = GYX_parameter_edge_offset_c,
                                         .parameters = {1, 1}});
  label.ApplyLabels(result);
  ASSERT_EQ(result, ResultTypeOk);
  // A blend or chamfer goes when just one of the faces it joins is in the sample, and stays when
  // both are. Alone it stays too, since dropping it would leave no sample.
  for (const auto& [faces, kept] : std::vector<std::pair<std::vector<Tag>, std::vector<Tag>>>{
           {{top, blend}, {top}},
           {{top, side, blend}, {top, side, blend}},
           {{blend}, {blend}},
           {{chamferTop, chamfer}, {chamferTop}},
           {{chamferTop, chamferSide, chamfer}, {chamferTop, chamferSide, chamfer}}}) {
    const BodyInstanceManager manager(GetOwningBodyTag(faces.front()));
    // Deliberately not compared: this test looks at which faces are kept, whatever the rest of the
    // construction makes of them.
    ResultType ignored = ResultTypeOk;
    const CloneSampleFeature sample(*session, nullptr, manager, InPlacement(faces, 0), 0, nullptr,
                                    CloneInternalSymmetryType::kPart, ignored);
    EXPECT_EQ(sample.GetFilteredSample(), (CloneSampleFeature::FacesOfInstance{{0, kept}}))
        << faces.size() << " faces";
  }
}

TEST_F(CloneFinderPartsTest, TheFrameIsBuiltTheMostLocalWayThatTheSampleAllows) {
  const Tag plate = MakeBlockWith(100, 60, 10, {Pocket(20, 15), RoundInset(60, 30, 2, 5)});
  const Tag bore = FaceAt(plate, {62, 30, 8});
  const Tag blindFloor = FaceAt(plate, {60, 30, 5});
  const Tag top = FaceAt(plate, {90, 50, 10});
  const BodyInstanceManager manager(plate);
  using enum CloneCSysConstructionMethod;
  // One row of the table: the sample's faces, and what the frame built on them is expected to look
  // like.
  struct Case {
    std::vector<Tag> faces;
    CloneCSysConstructionMethod method;
    bool exact;  // Whether the sample had to be matched with exact boundaries.
    bool axial;
  };
  // The pocket has straight edges with vertices to build on. The bore alone offers its axis and no
  // edge between sample faces. Adding the blind floor brings in the circle at z = 5 where the two
  // meet, and that circle is used instead. Both round samples count as axial.
  for (const Case& c : std::vector<Case>{{PocketFaces(plate, 20, 15), kEdgeAndVertex, false, false},
                                         {{bore}, kSingleCylinderFaceOnly, false, true},
                                         {{bore, blindFloor}, kCircularEdgeOnly, false, true},
                                         // A lone plane is refused, then framed on its boundary.
                                         {{top}, kEdgeAndVertex, true, false}}) {
    ResultType code = ResultTypeOk;
    const CloneSampleFeature sample(*session, nullptr, manager, InPlacement(c.faces, 0), 0, nullptr,
                                    CloneInternalSymmetryType::kPart, code);
    EXPECT_EQ(code, ResultTypeOk) << c.faces.size() << " faces";
    EXPECT_EQ(sample.TestGetCsysManager()->GetCSysConstructionMethod(), c.method);
    EXPECT_EQ(sample.IsBoundaryMatchTypeExact(), c.exact);
    EXPECT_EQ(sample.GetIsCloneAxial(), c.axial);
  }
}

// A 10 by 6 pocket keeps its root face and edge in place only as it is, and its half turn carries
// the root edge onto the opposite one: one self-match at the root, two root images.
TEST_F(CloneFinderPartsTest, TheIdentityAtTheRootIsCountedOnceAndIsNoRootImage) {
  const Tag plate = MakeBlockWith(100, 60, 10, {Pocket(20, 15)});
  const BodyInstanceManager manager(plate);
  ResultType code = ResultTypeOk;
  const CloneSampleFeature sample(*session, nullptr, manager,
                                  InPlacement(PocketFaces(plate, 20, 15), 0), 0, nullptr,
                                  CloneInternalSymmetryType::kPart, code);
  ASSERT_EQ(code, ResultTypeOk);
  EXPECT_EQ(sample.GetSelfMatchCount(), 1);
  const std::vector<CloneFeatureCandidate>& images = sample.GetRootImages();
  ASSERT_EQ(images.size(), 2u);
  // The half turn keeps the floor as a whole but swaps its opposite edges, so the two images agree
  // in the face and differ in the edge.
  EXPECT_EQ(images[0].faceTag, images[1].faceTag);
  EXPECT_NE(images[0].edgeTag, images[1].edgeTag);
}

TEST_F(CloneFinderPartsTest, MatchesGroupRoundTheFaceMostOfThemBorder) {
  const auto identifier = [&](Tag face) { return utils.EntityGetIdentifier(face); };
  // Top and bottom border the same two entries, so which one wins depends on their identifiers.
  // These aren't fixed numbers, so the expected winner is worked out here.
  const Tag later = identifier(top) > identifier(bottom) ? top : bottom;
  std::vector<CloneMatchGroup> groups;
  std::set<int> grouped;
  // A tie goes to the greater identifier; the side, bordered by one match, is left alone.
  CloneFeatureFinder::GroupMatchesByNeighbourFaces(
      2, {{{top, 0}, {-1, 0}}, {{bottom, 0}, {-1, 0}}, {{side, 0}, {1}}}, groups, grouped);
  ASSERT_EQ(groups.size(), 2u);
  // Just the winning face is kept as shared. The other tied face would cover the same indices, so
  // it gets no group of its own.
  EXPECT_EQ(groups[0].sharedFaces, (CloneEntityPairSet{{later, 0}}));
  EXPECT_EQ(groups[0].indices, (std::set<int>{-1, 0}));
  EXPECT_EQ(groups[1].faceOfIndex.at(1), (CloneEntityPair{side, 0}));
  // Collects the indices that ended up in some group, -1 for the sample itself included.
  EXPECT_EQ(grouped, (std::set<int>{-1, 0, 1}));
  // The same face in two placements of an assembly is one group.
  grouped.clear();
  // The groups of the first call are still in the list here, and a single one is expected
  // afterwards, so the call has to start the list afresh.
  CloneFeatureFinder::GroupMatchesByNeighbourFaces(1, {{{top, 0}, {-1}}, {{top, 1}, {0}}}, groups,
                                                   grouped);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].indices, (std::set<int>{-1, 0}));
  // The group is one, but each index keeps the face in its own placement: match 0 borders the top
  // in placement 1, not in 0.
  EXPECT_EQ(groups[0].faceOfIndex.at(0), (CloneEntityPair{top, 1}));
}

// A plate 10 thick whose right half is cut away from below to 4 thick, with a 10 by 6 hole right
// through each half. The walls of a through hole are swept along z and fix no height, so the clone
// keeps the sample's distance from the top, the face both border, though its own walls end at 4.
TEST_F(CloneFinderPartsTest, ASweptSamplesClonesKeepItsDistanceFromTheFaceTheyShare) {
  // This cut removes z below 4 where x is above 50, so the left hole's walls run from 0 to 10 and
  // the right one's from 4 to 10. The boxes reach 1 past the plate so that no thin skin is left on
  // its faces.
  Tag plate = CutPocket(MakeBlock(100, 60, 10), {50, -1, -1}, {101, 61, 4});
  plate = CutPocket(CutPocket(plate, {20, 25, -1}, {30, 31, 11}), {70, 25, -1}, {80, 31, 11});
  const std::vector<CloneEntityPair> walls =
      InPlacement({FaceAt(plate, {25, 25, 7}), FaceAt(plate, {30, 28, 7}),
                   FaceAt(plate, {25, 31, 7}), FaceAt(plate, {20, 28, 7})},
                  0);
  CloneFeatureFinder finder(session);
  // Left empty, which asks for every body to be searched.
  std::vector<int> searched;
  ASSERT_EQ(finder.FindCloneFeatures(*session, {plate}, {Xform()}, walls, searched, nullptr,
                                     CloneInternalSymmetryType::kPart, result),
            2u);
  // The sample itself comes first among the results and the clone after it.
  const CloneFeatureDataUnit& own = *finder.GetFoundCloneFeatures()[0];
  const CloneFeatureDataUnit& clone = *finder.GetFoundCloneFeatures()[1];
  // The middles of the two holes' own walls lie at z = 5 and z = 7. Equal heights therefore show
  // that the origin was set from the shared top and not from the walls.
  EXPECT_NEAR(clone.GetOrigin().z, own.GetOrigin().z, 1e-8);
  EXPECT_TRUE(clone.GetOrigin().IsCoincident(own.GetOrigin() + Vec(50, 0, 0)));
  // The transforms run from the clone back to the sample, so the clone's origin at x = 75 goes to
  // the sample's at x = 25.
  EXPECT_TRUE(clone.GetTransforms()
                  .front()
                  .TransformedPoint(clone.GetOrigin())
                  .IsCoincident(own.GetOrigin()));

  // A clone that faces down from the top is turned round: the through hole's half turn about a
  // level axis carries it onto itself.
  const BodyInstanceManager manager(plate);
  ResultType code = ResultTypeOk;
  const CloneSampleFeature sample(*session, nullptr, manager, walls, 0, nullptr,
                                  CloneInternalSymmetryType::kPart, code);
  ASSERT_EQ(code, ResultTypeOk);
  ASSERT_TRUE(sample.GetIsSwept() && sample.GetIsReversible());
  const CloneEntityPair topFace{FaceAt(plate, {5, 5, 10}), 0};
  // Made by hand in the form that the grouping gives: -1 is the sample, 0 the first match, and
  // both border the top.
  const CloneMatchGroup group = {
      .indices = {-1, 0}, .sharedFaces = {topFace}, .faceOfIndex = {{-1, topFace}, {0, topFace}}};
  Rot halfTurn;
  halfTurn.SetAxisAngle(Dir::XAxis(), std::numbers::pi);
  // Both transforms carry the right hole's axis at (75, 28) onto the sample's at (25, 28). The
  // first keeps the top at z = 10. The second maps z to 10 - z, so the top lands at 0, on the
  // sample's other side, and that match has to be reversed.
  for (const auto& [transform, reversed] : std::vector<std::pair<Xform, bool>>{
           {Xform(Rot(), Vec(-50, 0, 0)), false}, {Xform(halfTurn, Vec(-50, 56, 10)), true}}) {
    CloneGroupNormalisation normalisation;
    CloneFeatureFinder::CalculateGroupNormalisation(normalisation, group, {transform}, sample);
    EXPECT_EQ(normalisation.kind, CloneGroupNormalisation::kAxial);
    // Needs the normalisation filled in by the call above, and adds to it the reversal of one
    // match, here match 0.
    CloneFeatureFinder::CalculateMatchReversal(normalisation, sample, {transform}, group, 0);
    EXPECT_EQ(normalisation.reverse, reversed);
  }
}

// The walls of a 10 by 6 hole through a plate 10 thick turn onto themselves by a half turn about
// each of three axes through its centre. In a part only the one about the sweep counts; in an
// assembly all three do, and they move the origin to where they meet, which then stays put.
TEST_F(CloneFinderPartsTest, InAnAssemblyAHolesHalfTurnsMeetAtItsCentre) {
  const Tag plate = CutPocket(MakeBlock(100, 60, 10), {20, 25, -1}, {30, 31, 11});
  const std::vector<CloneEntityPair> walls =
      InPlacement({FaceAt(plate, {25, 25, 5}), FaceAt(plate, {30, 28, 5}),
                   FaceAt(plate, {25, 31, 5}), FaceAt(plate, {20, 28, 5})},
                  0);
  const BodyInstanceManager manager(plate);
  // The same walls are measured as a part and as an assembly, so that the differences below come
  // from the symmetry type alone.
  for (const auto type : {CloneInternalSymmetryType::kPart, CloneInternalSymmetryType::kAssembly}) {
    const bool assembly = type == CloneInternalSymmetryType::kAssembly;
    ResultType code = ResultTypeOk;
    const CloneSampleFeature sample(*session, nullptr, manager, walls, 0, nullptr, type, code);
    ASSERT_EQ(code, ResultTypeOk);
    const CloneInternalSymmetryFeatureData& data = *sample.GetFeatureData();
    // The identity is counted too: with one half turn that makes 2, with three it makes 4. The
    // assembly has a z direction for each of them, since a turn about a level axis flips z; the
    // part leaves that list empty.
    EXPECT_EQ(data.preferredTransforms.size(), assembly ? 4u : 2u);
    EXPECT_EQ(data.preferredZDirections.size(), assembly ? 4u : 0u);
    // Both types put the origin on the hole's axis. For a part its height is left open, and for an
    // assembly it is the middle of the walls, z = 5.
    EXPECT_TRUE(IsPointOnLine(data.preferredOrigin, Vec(25, 28, 0), Dir::ZAxis()));
    if (assembly) {
      EXPECT_TRUE(data.preferredOrigin.IsCoincident(Vec(25, 28, 5)));
    }
    // In a part the origin may still slide along the sweep to suit a group. In an assembly the
    // meeting point of the axes has fixed it, so it must not be moved again.
    EXPECT_EQ(sample.GetOriginCouldBeNormalised(), !assembly);
  }
}

TEST(CloneRecordingTest, TheLocusOfRevolutionIsTheAxisOrTheTorusCircle) {
  Vec closest;
  // The nearest point on the axis keeps the height 7 and loses x and y. The radius 2 has no
  // influence for a cylinder.
  ASSERT_TRUE(ClosestPointOnRevolutionLocus(Vec(3, 4, 7), EntityClass::kCylinder, Vec(),
                                            Dir::ZAxis(), 2, closest));
  EXPECT_TRUE(closest.IsCoincident(Vec(0, 0, 7)));
  // Seen from above the point is 5 from the axis. The circle has radius 10 and lies at z = 0, so x
  // and y are doubled to (6, 8) and the height is dropped.
  ASSERT_TRUE(ClosestPointOnRevolutionLocus(Vec(3, 4, 7), EntityClass::kTorus, Vec(), Dir::ZAxis(),
                                            10, closest));
  EXPECT_TRUE(closest.IsCoincident(Vec(6, 8, 0)));
  // A point on the torus's axis is equally far from the whole circle, so there is no single
  // closest point and the call says no.
  EXPECT_FALSE(ClosestPointOnRevolutionLocus(Vec(0, 0, 7), EntityClass::kTorus, Vec(), Dir::ZAxis(),
                                             10, closest));
  CloneNeighbourFaceMap neighbours = {{{5, 0}, {-1, 0}}, {{6, 0}, {1}}};
  std::set<int> taken = {-1, 0};
  // Taking out -1 and 0 empties the entry of face 5, which is then dropped as a whole. Face 6
  // still has match 1, so the result is false: the map isn't used up yet.
  EXPECT_FALSE(RemoveMatchesFromNeighbourFaceMap(neighbours, taken));
  EXPECT_EQ(neighbours.size(), 1u);
  taken = {1};
  // True reports that nothing is left, which a caller can use to end its loop.
  EXPECT_TRUE(RemoveMatchesFromNeighbourFaceMap(neighbours, taken));
}

TEST_F(CloneFinderPartsTest, ABadCallFindsNothing) {
  const Tag plate = MakeBlockWith(100, 60, 10, {Pocket(20, 15), Pocket(50, 15)});
  const std::vector<CloneEntityPair> sample = InPlacement(PocketFaces(plate, 20, 15), 0);
  CloneFeatureFinder finder(session);
  std::vector<int> searched;
  // Takes the index list by value because the finder writes to it, and checks for each call that
  // the count returned agrees with the list the finder holds.
  const auto find = [&](const std::vector<Tag>& bodies, const std::vector<Xform>& transforms,
                        const std::vector<CloneEntityPair>& faces, std::vector<int> indices) {
    ResultType code = ResultTypeOk;
    const std::size_t count =
        finder.FindCloneFeatures(*session, bodies, transforms, faces, indices, nullptr,
                                 CloneInternalSymmetryType::kPart, code);
    EXPECT_EQ(count, finder.GetFoundCloneFeatures().size());
    return std::pair(count, code);
  };
  // In turn these are a sample without faces, fewer transforms than bodies, an index 1 where body
  // 0 is the only one, and sample faces in a placement 2 that doesn't exist.
  EXPECT_EQ(find({plate}, {Xform()}, {}, {}), std::pair(std::size_t{0}, ResultTypeBadInput));
  EXPECT_EQ(find({plate}, {}, sample, {}), std::pair(std::size_t{0}, ResultTypeBadInput));
  EXPECT_EQ(find({plate}, {Xform()}, sample, {1}), std::pair(std::size_t{0}, ResultTypeBadInput));
  EXPECT_EQ(find({plate}, {Xform()}, InPlacement(PocketFaces(plate, 20, 15), 2), {}),
            std::pair(std::size_t{0}, ResultTypeBadInput));
  // Refused calls must not use up a signature number, or the first good find below wouldn't get 0.
  EXPECT_EQ(session->GetCloneFindCounter(), 0);

  // An empty index list is filled with every body; each find has the next signature.
  std::vector<int> all;
  ResultType code = ResultTypeOk;
  ASSERT_EQ(finder.FindCloneFeatures(*session, {plate}, {Xform()}, sample, all, nullptr,
                                     CloneInternalSymmetryType::kPart, code),
            2u);
  EXPECT_EQ(code, ResultTypeOk);
  // The list is an output as well: the caller learns which bodies were searched.
  EXPECT_EQ(all, (std::vector<int>{0}));
  // The clones of one find share its number, so the last clone carries 0 here and the first clone
  // of the next find carries 1.
  EXPECT_EQ(finder.GetFoundCloneFeatures().back()->GetCloneSignature()->GetGroupIdentifier(), 0);
  finder.FindCloneFeatures(*session, {plate}, {Xform()}, sample, all, nullptr,
                           CloneInternalSymmetryType::kPart, code);
  EXPECT_EQ(finder.GetFoundCloneFeatures().front()->GetCloneSignature()->GetGroupIdentifier(), 1);
}

}  // namespace
}  // namespace ZELMOUNIT017
