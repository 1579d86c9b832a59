// The drivers that call the toolkit's modelling operations.

#include <numbers>

#include "model/references/instance.h"
#include "model/references/reference.h"
#include "options/copy_cut_paste.h"
#include "options/delete_options.h"
#include "options/shell_options.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

using std::numbers::pi;
using testing::ElementsAre;
using ModellingDrivers = SessionTest;

TEST_F(ModellingDrivers, TheShellTypeSaysWhereTheWallLies) {
  // No face is pierced, so the hollow is closed. With a wall of 1, inwards takes 2 off each
  // dimension of the hollow, outwards adds 2 to each of the outside, and symmetric puts half a
  // unit either side of the old faces.
  const std::pair<ShellType, double> cases[] = {{ShellTypeInwards, 240 - 8 * 4 * 2},
                                                {ShellTypeOutwards, 12 * 8 * 6 - 240},
                                                {ShellTypeSymmetric, 11 * 7 * 5 - 9 * 5 * 3}};
  for (const auto& [type, volume] : cases) {
    const ZELMOBody body(MakeBlock(10, 6, 4));
    ShellOptions options(nullptr);
    options.SetShellType(type);
    EXPECT_EQ(DoShellBody(session, body, 1, options), ResultTypeOk);
    EXPECT_TRUE(IsValidSolid(body.GetTag(), volume));
  }
}

TEST_F(ModellingDrivers, ADeletedFaceTakesItsReferenceAndAFailureTakesNothing) {
  const Tag body = MakeBlendedBlock(10, 6, 4, 1);
  const Tag blend = FaceAt(body, {9.6, 3, 3.8});
  // On the fixture's block, not on the body being edited, so deleting the blend must leave it
  // alone.
  Reference* kept = Ref(top);
  Ref(blend);
  const DeleteFacesOptions options(nullptr);
  EXPECT_EQ(DoDeleteFaces(session, {blend}, options), ResultTypeOk);
  EXPECT_TRUE(IsValidSolid(body, 240));
  EXPECT_THAT(session->GetReferencesInMapOrder(), ElementsAre(kept));

  DeleteFacesOptions withoutHealing(nullptr);
  withoutHealing.SetHealAction(DeleteFacesOptionsHealActionNo);
  // The top cannot go without its neighbours being extended. The reference kept is on this very
  // face, so it shows that a failed delete removes none.
  EXPECT_EQ(DoDeleteFaces(session, {top}, withoutHealing), ResultTypeCannotHeal);
  EXPECT_TRUE(IsValidSolid(block.GetTag(), 240));
  EXPECT_THAT(session->GetReferencesInMapOrder(), ElementsAre(kept));
}

TEST_F(ModellingDrivers, TheReferencesOfMergedFacesBecomeOne) {
  const Tag bar =
      MakeProfiledBar({{0, 0}, {10, 0}, {10, 4}, {6, 4}, {6, 3}, {4, 3}, {4, 4}, {0, 4}}, 6);
  // One reference on the top at either side of the groove. Deleting the groove joins those two
  // coplanar faces into one, which must end up with a single reference.
  Ref(FaceAt(bar, {2, 3, 4}));
  Ref(FaceAt(bar, {8, 3, 4}));
  const std::vector groove = {FaceAt(bar, {4, 3, 3.5}), FaceAt(bar, {5, 3, 3}),
                              FaceAt(bar, {6, 3, 3.5})};
  EXPECT_EQ(DoDeleteFaces(session, groove, DeleteFacesOptions(nullptr)), ResultTypeOk);
  EXPECT_TRUE(IsValidSolid(bar, 240));
  ASSERT_EQ(session->GetReferencesInMapOrder().size(), 1u);
  EXPECT_EQ(session->GetReferencesInMapOrder()[0]->GetEntityTag(), FaceAt(bar, {5, 3, 4}));
}

TEST_F(ModellingDrivers, ABossIsCopiedCutAndPasted) {
  // A boss of radius 1 about (3, 3), from the top at z = 4 up to z = 6, which adds 2 * pi.
  const ZELMOBody body(MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1, 6)}));
  const std::vector boss = {FaceAt(body.GetTag(), {4, 3, 5}), FaceAt(body.GetTag(), {3, 3, 6})};
  Instance* copy = nullptr;
  Instance* cut = nullptr;
  // The copy has to come first, since the cut removes the faces that both calls name.
  ASSERT_EQ(DoCopyFaces(session, boss, kNullTag, CopyOptions(nullptr), copy), ResultTypeOk);
  EXPECT_TRUE(IsValidSolid(body.GetTag(), 240 + 2 * pi));
  ASSERT_EQ(DoCutFaces(session, boss, kNullTag, CutOptions(nullptr), cut), ResultTypeOk);
  EXPECT_TRUE(IsValidSolid(body.GetTag(), 240));

  const PasteOptions options(nullptr);
  EXPECT_EQ(DoPasteBody(session, copy->TestGetFirstBody(), body, kNullTag, options), ResultTypeOk);
  // Moved by 4 in x, the second boss spans x = 6 to 8, clear of the first at 2 to 4, so their
  // volumes simply add up.
  EXPECT_EQ(DoPasteBody(session, cut->TestGetFirstBody(), body,
                        utils.TransfCreateTranslation({4, 0, 0}), options),
            ResultTypeOk);
  EXPECT_TRUE(IsValidSolid(body.GetTag(), 240 + 4 * pi));
}

TEST_F(ModellingDrivers, ACutThatFailsGivesNoInstance) {
  Instance* tool = nullptr;
  // The same face twice makes the cut fail, and no half-made instance may stay in the session.
  EXPECT_EQ(DoCutFaces(session, {top, top}, kNullTag, CutOptions(nullptr), tool),
            ResultTypeFailure);
  EXPECT_TRUE(session->GetInstances().empty());
  EXPECT_TRUE(IsValidSolid(block.GetTag(), 240));
}

}  // namespace
}  // namespace ZELMOUNIT017
