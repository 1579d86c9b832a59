// What hangs on faces, and the small questions a session answers about pairs of faces.

#include "cache/offset_data_units.h"
#include "configure/framework/coincident_control_data.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/reblend_chain.h"
#include "gyx/relations.h"
#include "options/chamfer_chain_array.h"
#include "session/filter_corner_cpfs.h"
#include "support/engine/session_test.h"
#include "toolkit/identify_blends_options.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The point of a unit blend's face that lies furthest into the corner it has replaced.
const double kInset = 1 - std::sqrt(0.5);

// The five arrays start empty for each test, since the framework builds a new fixture every time.
// Within a test they are never cleared, so a later Collect adds to what an earlier one found.
class DependentsTest : public SessionTest {
 protected:
  // The reblend chains filed for each face, as the faces of each chain.
  std::map<Tag, std::vector<std::vector<Tag>>> ChainsByUnder() const {
    // The session files chains by index. Each index is resolved here to the blend faces of its
    // chain, so a test can compare tags instead of positions that depend on the order of finding.
    std::map<Tag, std::vector<std::vector<Tag>>> chains;
    for (const auto& [under, indices] : reblends.GetDependentChainsByUnder()) {
      for (int index : indices) {
        // Declared inside the loop so that each chain starts from an empty list and no faces run
        // over from the chain before.
        std::vector<Tag> faces;
        reblends.GetDependentChains()[index]->GetBlendFaces(&faces);
        chains[under].push_back(faces);
      }
    }
    return chains;
  }

  ResultType Collect(const std::set<Tag>& faces) {
    return session->FindAllDependentDataRecursivelyFromFaces(
        /*includeMutuallyDependent=*/false, faces,
        {reblends, offsets, chamfers, laminarEdgeControls, coincidentControls});
  }

  ReblendChainArray reblends;
  OffsetDataArray offsets;
  ChamferChainArray chamfers;
  LaminarEdgeControlDataUnitArray laminarEdgeControls;
  CoincidentControlDataArray coincidentControls;
};

TEST_F(DependentsTest, AWallAndABlendAreFoundFromTheFaceTheyHangOn) {
  const ZELMOBody body(MakeBlendedBlock(10, 6, 4, 1));
  const Tag lid = FaceAt(body.GetTag(), {5, 3, 4});
  const Tag base = FaceAt(body.GetTag(), {5, 3, 0});
  const Tag end = FaceAt(body.GetTag(), {10, 3, 2});
  // With kInset about 0.293 the point is (9.707, 3, 3.707). It lies 1 from the blend's axis at x =
  // 9, z = 3, because 0.707 squared twice makes 1, so it is on the rounded face and on neither
  // neighbour.
  const Tag blend = FaceAt(body.GetTag(), {10 - kInset, 3, 4 - kInset});
  ASSERT_TRUE(body.MakeOffsetFaces(session->GetVersion(),
                                   {{{lid}, {base}, 4, GYX_dominance_none_c, GYX_offset_opposed_c}},
                                   1e-6, 1e-6));

  // An empty set of faces is valid input and succeeds without finding anything.
  EXPECT_EQ(Collect({}), ResultTypeOk);
  EXPECT_THAT(ChainsByUnder(), IsEmpty());
  EXPECT_EQ(offsets.Count(), 0);

  EXPECT_EQ(Collect({lid}), ResultTypeOk);
  // The blend touches both the lid and the end, yet its chain is filed under the lid alone,
  // because only the lid was asked about.
  EXPECT_EQ(ChainsByUnder(), (std::map<Tag, std::vector<std::vector<Tag>>>{{lid, {{blend}}}}));
  ASSERT_EQ(offsets.Count(), 1);
  EXPECT_THAT(offsets[0]->GetSide1Faces(), ElementsAre(lid));
  EXPECT_THAT(offsets[0]->GetSide2Faces(), ElementsAre(base));
  // The sign of the thickness is left open here; its size is the block's height.
  EXPECT_DOUBLE_EQ(std::abs(offsets[0]->GetThickness()), 4);
  EXPECT_EQ(coincidentControls.Size(), 0u);

  // The wall is known by now, so the base adds no second record; the end has a blend of its own.
  EXPECT_EQ(Collect({base, end}), ResultTypeOk);
  EXPECT_EQ(offsets.Count(), 1);
  EXPECT_EQ(ChainsByUnder().at(end), (std::vector<std::vector<Tag>>{{blend}}));
}

TEST_F(DependentsTest, FacesThatAreNotAShellAreRefusedBeforeAnyGroupIsWritten) {
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  // Top and bottom become an offset pair, so the last two cases must be refused for some reason
  // other than a missing offset.
  ASSERT_TRUE(block.MakeOffsetFaces(
      session->GetVersion(), {{{top}, {bottom}, 4, GYX_dominance_none_c, GYX_offset_opposed_c}},
      1e-6, 1e-6));
  // The list holds a face that no case asks about, so clearing it, replacing it or appending to it
  // would all show.
  const Interaction::TagLists untouched = {{front}};

  struct Case {
    const char* what;
    Tag first, second;
    bool useBlendUnders;
  };
  const Case cases[] = {{"one face twice", top, top, false},
                        {"faces not offset", top, side, false},
                        {"no smooth neighbours", top, bottom, false},
                        {"no blend unders", top, bottom, true}};
  for (const Case& each : cases) {
    // Each case gets a fresh copy, so groups written by one case could not spoil the comparison in
    // the next.
    Interaction::TagLists groups = untouched;
    EXPECT_FALSE(session->AreFacesShellLike(each.first, each.second, each.useBlendUnders, groups))
        << each.what;
    EXPECT_EQ(groups, untouched) << each.what;
  }
}

TEST_F(DependentsTest, TwoFacesOfOneBodyAreNoNotchAndConstructionUnder) {
  // Starting from a real face shows that a refusal also writes the output: it comes back null, not
  // as it was.
  Tag notch = top;
  EXPECT_FALSE(session->AreFacesNotchBlendAndConstructionUnder(top, side, &notch));
  EXPECT_EQ(notch, kNullTag);
  // A null second face and a null output pointer are both accepted and give a plain false.
  EXPECT_FALSE(session->AreFacesNotchBlendAndConstructionUnder(top, kNullTag, nullptr));
}

TEST_F(DependentsTest, WithoutCornersTheCornerFilterIsLeftAsItWas) {
  constexpr int kApplicationsDefinition = 4321;
  // The definition is static data and belongs to no one session, which is why the test puts it
  // back to 0 at the end.
  ZELMO::StaticData::SetCornerCPFAttDefForFiltering(kApplicationsDefinition);
  {
    // Asking the guard to filter changes nothing for a session without corners. The value is read
    // while the guard lives and again after its destructor, so neither end may disturb it.
    const FilterCornerCPFs hidden(session, /*filter=*/true);
    EXPECT_EQ(ZELMO::StaticData::GetCornerCPFAttDefForFiltering(), kApplicationsDefinition);
  }
  EXPECT_FALSE(session->IsCornerThicknessFace(top));
  EXPECT_EQ(ZELMO::StaticData::GetCornerCPFAttDefForFiltering(), kApplicationsDefinition);
  ZELMO::StaticData::SetCornerCPFAttDefForFiltering(0);
}

TEST_F(DependentsTest, BlendsAreIdentifiedAtTheSessionsOwnTolerance) {
  EXPECT_EQ(session->SetModellingTolerance(1e-5), ResultTypeOk);
  const GYXIdentifyBlendsOptions options = session->GetDefaultFaceIdentifyBlendsOptions();
  // Compared exactly, because the tolerance must be handed on unchanged, without rounding or
  // scaling.
  EXPECT_EQ(options.tolerance, 1e-5);
  EXPECT_EQ(options.version, session->GetVersion());
  EXPECT_TRUE(options.useRadiusRatioForMutualDependency);
}

TEST_F(DependentsTest, ReportsReachNoHistoryWhileRollbackIsOff) {
  EXPECT_EQ(session->GetId(), 0);
  // The flag stays up once raised, so it is lowered before each half; otherwise an earlier report
  // could pass for the one being tested.
  session->ResetObjectActionReceived();
  session->ObjectModified(session);
  EXPECT_TRUE(session->GetObjectActionReceived());

  session->ResetObjectActionReceived();
  // Turning rollback off removes the manager altogether, so the same report that raised the flag
  // above now has nowhere to go.
  session->DisableRollback();
  session->ObjectModified(session);
  session->ObjectCreated(session);
  EXPECT_FALSE(session->GetObjectActionReceived());
  EXPECT_EQ(session->GetRollbackManager(), nullptr);
}

}  // namespace
}  // namespace ZELMOUNIT017
