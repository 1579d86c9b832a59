// Profiles in the update: sweeping their wire bodies into sheets and back, and where their
// vertices land after the curves at them move.

#include "model/parts/profile.h"
#include "support/engine/session_test.h"
#include "support/vec_matchers.h"
#include "update/profile_sweep_manager.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using testing::SizeIs;

class UpdateProfilesTest : public SessionTest {
 protected:
  // Two lines from the origin, along x for 3 and along `second` for 4.
  void MakeProfile(const Dir& second) {
    const std::vector<Tag> lines = {utils.LineCreate({}, Dir::XAxis()),
                                    utils.LineCreate({}, second)};
    wire = ZELMOBody(utils.CurvesMakeWireBody(lines, {{0, 3}, {0, 4}}, false, &edges));
    profile = Profile::Create(session, {wire}, {}, Dir::ZAxis(), Dir::XAxis());
    update.TestInitialiseProfileData();
  }
  Tag Corner() const { return VertexAt(wire.GetTag(), {0, 0, 0}); }

  UpdateManager update{session};
  ZELMOBody wire;
  std::vector<Tag> edges;
  Profile* profile = nullptr;
};

TEST_F(UpdateProfilesTest, AVertexIsAmbiguousOnlyWhereItsTwoLinesLieOnOneAnother) {
  MakeProfile(Dir::YAxis());
  ASSERT_TRUE(update.EntityIsProfileEdge(edges[0]));
  EXPECT_FALSE(update.VertexPositionIsAmbiguousAfterEdgeTransform(Corner(), nullptr, false));
  // The end of one line alone has a single profile edge.
  EXPECT_FALSE(update.VertexPositionIsAmbiguousAfterEdgeTransform(
      VertexAt(wire.GetTag(), {3, 0, 0}), nullptr, false));
}

TEST_F(UpdateProfilesTest, TwoLinesInLineLeaveTheirCommonVertexFree) {
  MakeProfile(Dir(-1, 0, 0));
  EXPECT_TRUE(update.VertexPositionIsAmbiguousAfterEdgeTransform(Corner(), nullptr, false));
  // Moved apart sideways, they no longer lie on one another.
  GeometryChangeForUpdate aside;
  aside.SetChange(kChangeTransform);
  aside.SetTransform(Xform(Rot(), {0, 1, 0}));
  const GeometryChanges changes = {{edges[1], aside}};
  EXPECT_FALSE(update.VertexPositionIsAmbiguousAfterEdgeTransform(Corner(), &changes, false));
}

TEST_F(UpdateProfilesTest, AProfileIsSweptIntoASheetAndRevertedToItsWire) {
  MakeProfile(Dir::YAxis());
  ProfileSweepManager* sweeps = update.TestGetProfileSweepManager();
  ASSERT_NE(sweeps, nullptr);
  ResultType swept = ResultTypeFailure;
  ASSERT_TRUE(update.TestPrepareProfilesForUpdate({edges[0]}, swept));
  EXPECT_EQ(swept, ResultTypeOk);
  const ProfileMappingData& mapping = sweeps->GetProfileMappingData();
  ASSERT_THAT(mapping.GetEdgeToFace(), SizeIs(2));
  for (const Tag edge : edges) {
    Tag face = kNullTag;
    ASSERT_TRUE(update.EntityIsProfileEdge(edge, &face));
    // The opposite edge of the face lies a tenth along the profile's normal.
    const Tag opposite = mapping.GetEdgeToOppositeEdge().at(edge);
    std::vector<Vec> ends;
    utils.EdgeGetEndPoints(opposite, ends);
    for (const Vec& end : ends) EXPECT_NEAR(end.z, 0.1, 1e-9);
    EXPECT_EQ(update.GetProfileEdgeForSweptFace(face), edge);
  }
  EXPECT_FALSE(sweeps->IsEmpty());  // The sweep is marked for the next step.

  ASSERT_TRUE(sweeps->RevertSweptProfiles());
  EXPECT_TRUE(sweeps->GetProfileMappingData().IsEmpty());
  EXPECT_TRUE(wire.IsWire());
  EXPECT_THAT(BodyEdges(wire.GetTag()), SizeIs(2));

  // The same entities again: the marked sweep is taken up instead of sweeping anew.
  const std::vector<Tag> marks = sweeps->TestGetSweptPMarks();
  ASSERT_TRUE(update.TestPrepareProfilesForUpdate({edges[0]}, swept));
  EXPECT_EQ(sweeps->TestGetSweptPMarks(), marks);
  EXPECT_THAT(sweeps->GetProfileMappingData().GetEdgeToFace(), SizeIs(2));
  EXPECT_TRUE(sweeps->RevertSweptProfiles());
}

}  // namespace
}  // namespace ZELMOUNIT017
