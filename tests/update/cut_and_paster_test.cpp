#include "update/cut_and_paster.h"

#include <gmock/gmock.h>

#include "corvane/geometry.h"
#include "corvane/measures.h"
#include "corvane/topology_edit.h"
#include "solver/core/solver.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "toolkit/feature_edits.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Tells the changes apart by their kind.
GYX_FACE_change_s Offset(double distance) { return {GYX_FACE_change_offset_s{.data = {distance}}}; }

double DistanceOf(const GYX_FACE_change_s& change) {
  return change.As<GYX_FACE_change_offset_s>()->data.distance;
}

struct RemovalCase {
  const char* name;
  std::set<Tag> cut;
  std::vector<Tag> faces;               // Left of those below.
  std::vector<int> indices;             // Into the remaining changes.
  std::vector<double> changeDistances;  // The remaining changes, by their distance.
};

class RemoveCutFacesTest : public testing::TestWithParam<RemovalCase> {};

// Faces 11 and 12 share the first change; 13 and 14 have one each.
TEST_P(RemoveCutFacesTest, KeepsTheChangesThatRemainingFacesUseAndRenumbersThem) {
  const RemovalCase& expected = GetParam();
  std::vector<Tag> faces = {11, 12, 13, 14};
  std::vector<int> indices = {0, 0, 1, 2};
  std::vector<GYX_FACE_change_s> changes = {Offset(1), Offset(2), Offset(3)};

  CutAndPaster lumps(nullptr);
  lumps.RemoveCutFacesFromChange(expected.cut, faces, indices, changes);

  EXPECT_THAT(faces, ElementsAreArray(expected.faces));
  EXPECT_THAT(indices, ElementsAreArray(expected.indices));
  std::vector<double> distances;
  for (const GYX_FACE_change_s& change : changes) distances.push_back(DistanceOf(change));
  EXPECT_THAT(distances, ElementsAreArray(expected.changeDistances));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveCutFacesTest,
    testing::Values(RemovalCase{"NothingCut", {}, {11, 12, 13, 14}, {0, 0, 1, 2}, {1, 2, 3}},
                    RemovalCase{"OneOfASharedChange", {11}, {12, 13, 14}, {0, 1, 2}, {1, 2, 3}},
                    RemovalCase{"BothOfASharedChange", {11, 12}, {13, 14}, {0, 1}, {2, 3}},
                    RemovalCase{"AChangeInTheMiddle", {13}, {11, 12, 14}, {0, 0, 1}, {1, 3}},
                    RemovalCase{"Everything", {11, 12, 13, 14}, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class LumpBoundaryTest : public SessionTest {
 protected:
  std::set<Tag> BoundaryEdges(const std::set<Tag>& piece) const {
    std::set<Tag> boundary;
    for (const Tag face : piece) {
      std::vector<Tag> edges;
      utils.FaceGetEdges(face, edges);
      for (const Tag edge : edges) {
        std::vector<Tag> faces;
        utils.EdgeGetFaces(edge, faces);
        const bool inside =
            std::ranges::all_of(faces, [&](Tag other) { return piece.contains(other); });
        if (!inside) boundary.insert(edge);
      }
    }
    return boundary;
  }

  CutAndPaster lumps{session};
};

TEST_F(LumpBoundaryTest, OneClosedConvexLoopBelongsToTheGroupThatIsCutLast) {
  int convexity = 0;
  EXPECT_TRUE(lumps.AnalyseBoundaryEdgesOfLump(BoundaryEdges({top}), &convexity));
  EXPECT_EQ(convexity, SLB_EDGE_convexity_convex_c);
  // Two faces that meet still have one loop round both.
  EXPECT_TRUE(lumps.AnalyseBoundaryEdgesOfLump(BoundaryEdges({top, side}), &convexity));
}

// A round boss meets the block along one closed edge. The kernel makes it a ring; a part read from
// a file may have a vertex on it, which then lies at both its ends.
TEST_F(LumpBoundaryTest, OneClosedEdgeIsAClosedLoopOnItsOwn) {
  const Tag bossed = MakeBlockWith(10, 10, 5, {RoundInset(5, 5, 2, 7)});
  const std::set<Tag> boundary =
      BoundaryEdges({FaceAt(bossed, {5, 5, 7}), FaceAt(bossed, {7, 5, 6})});
  ASSERT_EQ(boundary.size(), 1u);
  int convexity = 0;
  EXPECT_TRUE(lumps.AnalyseBoundaryEdgesOfLump(boundary, &convexity));
  EXPECT_EQ(convexity, SLB_EDGE_convexity_concave_c);

  SLB_tag vertex = kNullTag, half = kNullTag, point = kNullTag;
  ASSERT_EQ(SLB_EDGE_euler_split(*boundary.begin(), true, &vertex, &half), SLB_ERROR_none_c);
  ASSERT_EQ(SLB_POINT_create({{7, 5, 5}}, &point), SLB_ERROR_none_c);
  const std::array<SLB_tag, 1> vertices{vertex}, points{point};
  ASSERT_EQ(SLB_VERTEX_attach_points(vertices, points), SLB_ERROR_none_c);
  std::vector<Tag> ends;
  ASSERT_EQ(utils.GetEdgeVertices(*boundary.begin(), ends), 2);
  ASSERT_EQ(ends[0], ends[1]);
  EXPECT_TRUE(lumps.AnalyseBoundaryEdgesOfLump(boundary, &convexity));
  EXPECT_EQ(convexity, SLB_EDGE_convexity_concave_c);
}

TEST_F(LumpBoundaryTest, TwoLoopsAreNoLump) {
  int convexity = 0;
  EXPECT_FALSE(lumps.AnalyseBoundaryEdgesOfLump(BoundaryEdges({top, bottom}), &convexity));
}

TEST_F(LumpBoundaryTest, APocketFloorHasAConcaveLoop) {
  const Tag pocketed = CutPocket(MakeBlock(10, 6, 4), {3, 2, 2}, {7, 4, 5});
  const Tag floor = FaceAt(pocketed, {5, 3, 2});
  int convexity = 0;
  EXPECT_TRUE(lumps.AnalyseBoundaryEdgesOfLump(BoundaryEdges({floor}), &convexity));
  EXPECT_EQ(convexity, SLB_EDGE_convexity_concave_c);
}

TEST_F(LumpBoundaryTest, ALoopOfMixedConvexityIsNoLump) {
  // The top of a block with a pocket that opens to one side: its outer boundary runs along
  // convex edges of the block and concave edges of the pocket.
  const Tag stepped = CutPocket(MakeBlock(10, 6, 4), {5, -1, 2}, {11, 7, 5});
  const Tag high = FaceAt(stepped, {2, 3, 4});
  const Tag riser = FaceAt(stepped, {5, 3, 3});
  int convexity = 0;
  EXPECT_FALSE(lumps.AnalyseBoundaryEdgesOfLump(BoundaryEdges({high, riser}), &convexity));
}

TEST_F(LumpBoundaryTest, BorderingFacesOnOnePlaneAreNoLump) {
  std::set<Tag> onePlane = {top};
  EXPECT_FALSE(lumps.AnalyseBoundaryFacesOfLump({top}, onePlane));
  std::set<Tag> twoPlanes = {top, side};
  EXPECT_TRUE(lumps.AnalyseBoundaryFacesOfLump({top, side}, twoPlanes));
}

TEST_F(LumpBoundaryTest, ABoundaryBlendIsReplacedByTheLumpFacesBesideIt) {
  const Tag rounded = MakeBlendedBlock(10, 6, 4, 1);
  const Tag roundedTop = FaceAt(rounded, {5, 3, 4});
  const Tag end = FaceAt(rounded, {10, 3, 1});
  const Tag blend = FaceAt(rounded, {10 - 1 + std::sqrt(0.5), 3, 3 + std::sqrt(0.5)});
  lumps.TestSetChamfersAndBlends({}, {blend});

  // The blend on the boundary gives way to the lump's top, the one face it touches in the lump.
  std::set<Tag> boundary = {blend};
  EXPECT_FALSE(lumps.AnalyseBoundaryFacesOfLump({roundedTop, blend}, boundary));
  EXPECT_THAT(boundary, ElementsAre(roundedTop));
  boundary = {blend, end};
  EXPECT_TRUE(lumps.AnalyseBoundaryFacesOfLump({roundedTop, end, blend}, boundary));
}

// The lump is the top of a block with a blend down to the end x = 10, pasted back where it was,
// so that each face is its own image. The top is taken as inside the lump when all its other
// neighbours came back with it, and as on its boundary when they did not.
TEST_F(LumpBoundaryTest, APastedLumpKeepsItsBlendsWhenEachFaceTouchesThemAsBefore) {
  const Tag rounded = MakeBlendedBlock(10, 6, 4, 1);
  const Tag roundedTop = FaceAt(rounded, {5, 3, 4});
  const Tag blend = FaceAt(rounded, {10 - 1 + std::sqrt(0.5), 3, 3 + std::sqrt(0.5)});
  const Tag start = FaceAt(rounded, {0, 3, 2});
  const Tag front = FaceAt(rounded, {5, 0, 2});
  const Tag back = FaceAt(rounded, {5, 6, 2});
  lumps.TestSetChamfersAndBlends({}, {blend});
  const auto itself = [](std::initializer_list<Tag> faces) {
    std::map<Tag, Tag> entities;
    for (const Tag face : faces) entities[face] = face;
    return entities;
  };

  std::set<Tag> boundary = {blend};
  lumps.AnalyseBoundaryFacesOfLump({roundedTop, blend}, boundary);
  EXPECT_TRUE(lumps.CheckBlendStatusOfLump(itself({roundedTop, blend, start, front, back})));
  // Came back beside faces that were not pasted, it no longer lies inside.
  EXPECT_FALSE(lumps.CheckBlendStatusOfLump(itself({roundedTop, blend})));
  // Faces that the paste made from the lump count as pasted, whether a reference knew them or not.
  EXPECT_TRUE(lumps.CheckBlendStatusOfLump(itself({roundedTop}), {blend, start, front, back}));

  CutAndPaster bordering(session);
  bordering.TestSetChamfersAndBlends({}, {blend});
  boundary = {blend, roundedTop};
  bordering.AnalyseBoundaryFacesOfLump({roundedTop, blend}, boundary);
  EXPECT_TRUE(bordering.CheckBlendStatusOfLump(itself({roundedTop, blend})));
  EXPECT_FALSE(bordering.CheckBlendStatusOfLump(itself({roundedTop, blend, start, front, back})));
}

// A round pocket in the lid of a block, a rigid feature of the solver standing on the lid. Its
// unders are handed back with their labels, so that they can be set again as they were.
TEST_F(LumpBoundaryTest, ARigidFeatureIsPreparedWithItsUndersAndTheirLabels) {
  const ZELMOBody pocketed(MakeBlockWith(10, 10, 5, {RoundInset(5, 5, 2, 3)}));
  const Tag lid = FaceAt(pocketed.GetTag(), {1, 1, 5});
  const Tag wall = FaceAt(pocketed.GetTag(), {7, 5, 4});
  const Tag floor = FaceAt(pocketed.GetTag(), {5, 5, 3});
  const int identifier = 4;
  const Tag pocket = ToolkitTopolMakeFeat(
      session->GetFeatureMultipleBodyParameters(pocketed), {wall, floor}, {1, 2}, 2, identifier,
      {.unders = {lid}, .under_labels = {7}, .type = GYX_feat_rigid_c});
  ASSERT_NE(pocket, kNullTag);
  session->CreateUpdateManager();
  UpdateManager* update = session->GetUpdateManager();
  update->TestCreateSolver();
  update->GetSolver()->AddRPFUnder(pocket, /*defineRigidity=*/false, /*fixed=*/false,
                                   /*ncsCondition=*/false);

  std::vector<Tag> faces = {wall, floor, lid};
  CutAndPaster::UnderMap unders, labels;
  std::map<int, CoordinateSystem*> systems;
  lumps.PrepareRigidFeatures(pocketed, faces, unders, labels, systems);
  EXPECT_THAT(unders[identifier], ElementsAre(lid));
  EXPECT_THAT(labels[identifier], ElementsAre(7));
  EXPECT_THAT(faces, ElementsAre(wall, floor, lid));  // None is marked to stay whole.
}

TEST_F(LumpBoundaryTest, AnAttemptWithoutLumpsHasNothingToCutOrPaste) {
  std::set<Tag> cut = {top};
  GYX_error error = GYX_ERROR_caller_failed_c;
  EXPECT_TRUE(lumps.CutFaces(cut, error));
  EXPECT_TRUE(cut.empty());
  EXPECT_EQ(error, GYX_ERROR_none_c);
  EXPECT_TRUE(lumps.PasteFaces());
  EXPECT_EQ(lumps.CountFlaggedLumps(), 0);
  EXPECT_EQ(lumps.GetFacesToCut(cut), 0);
  EXPECT_TRUE(lumps.ClearGYXData(/*reset=*/false));
}

}  // namespace
}  // namespace ZELMOUNIT017
