/*
 * Checks what a manager derives from a stored mirror: image partners, rigid groups implied by the
 * mirror, the symmetries given to the solver and the behaviour graph, and which side a reference
 * lies on. The tests share one mirror and, but for the last, the rigid group that the fixture
 * stores before the manager is first asked. That order matters because the manager caches answers,
 * so a group changed later might not be seen.
 */
#include "configure/algorithm2/mirror_manager.h"

#include "model/structures/mirror.h"
#include "model/structures_test.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Holes of the plate, mirrored in a plane between its rows; the application holds e and f
// together, so that the mirror makes b and c an image of them:
//
//     d     e     f
//   ------------------ across
//     a     b     c
class MirrorManagerTest : public StructuresTest {
 protected:
  static RefDefPair PairOf(const Reference* reference) { return reference->GetRefDefPair(); }

  // Hole k has its image at k + 4, the next row; hole 3 is left out, so that a test has a hole
  // without an image. These members must stay above the mirror, whose initialiser reads them.
  Reference* const a = Hole(0);
  Reference* const b = Hole(1);
  Reference* const c = Hole(2);
  Reference* const d = Hole(4);
  Reference* const e = Hole(5);
  Reference* const f = Hole(6);
  Reference* const across = Plane({0, 10, 0}, Dir::YAxis());
  Mirror* const mirror = Mirror::Create(session, across, {a, b, c}, {d, e, f});
  MirrorManager manager{*session};

  void SetUp() override { session->SetRigidObjectGroups(*mirror, {{e, f}}); }
};

TEST_F(MirrorManagerTest, PartnersAreTheImagesAndAreAppended) {
  // The null tag already there shows that this call appends, unlike the reference variant below,
  // which clears its output even when it finds nothing.
  std::vector<Tag> partners = {kNullTag};
  manager.GetStructurePartnerTags(a->GetEntityTag(), partners);
  EXPECT_THAT(partners, ElementsAre(kNullTag, d->GetEntityTag()));

  // The image, asked second, answers from what the first question cached.
  std::vector<Reference*> ofImage;
  manager.GetStructurePartnerReferences(PairOf(d), ofImage);
  EXPECT_THAT(ofImage, ElementsAre(a));

  const Reference* loose = Ref(HoleFace(3));
  manager.GetStructurePartnerReferences(PairOf(loose), ofImage);
  EXPECT_THAT(ofImage, IsEmpty());
}

TEST_F(MirrorManagerTest, AStoredGroupAndItsImageAreImpliedRigid) {
  MirrorManager::RigidGroups groups;
  manager.GetImpliedRigidGroups(PairOf(b), groups);
  // Only the second group is stored; the first is its image, and asking for b, a member of the
  // image, gives both.
  EXPECT_THAT(groups, ElementsAre(ElementsAre(b, c), ElementsAre(e, f)));

  EXPECT_TRUE(manager.RDPIsInRigidGroupImpliedByStructures(PairOf(f)));
  EXPECT_FALSE(manager.RDPIsInRigidGroupImpliedByStructures(PairOf(a)));

  std::vector<RefDefPair> rigid = {PairOf(a)};
  // Adds the rest of the group that e is in, but not e itself. For a, which is in no group, the
  // list stays at two.
  manager.AddMirrorRigidity(PairOf(e), rigid);
  EXPECT_THAT(rigid, ElementsAre(PairOf(a), PairOf(f)));
  manager.AddMirrorRigidity(PairOf(a), rigid);
  EXPECT_EQ(rigid.size(), 2);
}

TEST_F(MirrorManagerTest, AGroupGivesItsFindingDataToTheFirstMemberThatAsks) {
  // Starts with one empty record, so a size of 1 afterwards shows that the output is replaced.
  std::vector<RCDataForStructureObject> data = {{}};
  manager.GetNewRCDataToPreventFindingBetweenImpliedRigidGroups(PairOf(c), data);
  ASSERT_EQ(data.size(), 1);
  EXPECT_THAT(data[0].subsets, ElementsAre(ElementsAre(PairOf(b), PairOf(c))));

  // The request for c has used the group up, so b gets nothing although it is in the same group; a
  // gets nothing because it is in none.
  manager.GetNewRCDataToPreventFindingBetweenImpliedRigidGroups(PairOf(b), data);
  EXPECT_THAT(data, IsEmpty());
  manager.GetNewRCDataToPreventFindingBetweenImpliedRigidGroups(PairOf(a), data);
  EXPECT_THAT(data, IsEmpty());
}

TEST_F(MirrorManagerTest, SymmetriesAndSidesComeFromTheStoredMirror) {
  MirrorManager::MirrorSymmetries symmetries;
  manager.FindMirrorSymmetries(PairOf(b), symmetries);
  const MirrorSymmetry be = {mirror, b, e};
  EXPECT_THAT(symmetries, ElementsAre(be));
  manager.FindMirrorSymmetriesForBehaviourGraph(PairOf(b), symmetries);
  EXPECT_THAT(symmetries, ElementsAre(be));

  MirrorManager::MirrorSymmetries matches;
  // Members are matched by position: a with d and b with e give two symmetries.
  EXPECT_TRUE(manager.CheckSymmetrySidesMatch({mirror, {{a, b}, {d, e}}}, matches));
  EXPECT_EQ(matches.size(), 2);
  matches.clear();
  // Sides of unequal length fail, and so does a against f, because the image of a is d. In the
  // first case a and d alone would match, yet a failure leaves no partial result.
  EXPECT_FALSE(manager.CheckSymmetrySidesMatch({mirror, {{a, b}, {d}}}, matches));
  EXPECT_FALSE(manager.CheckSymmetrySidesMatch({mirror, {{a}, {f}}}, matches));
  EXPECT_THAT(matches, IsEmpty());

  EXPECT_TRUE(manager.DoReferencesLieOnSameSideOfMirror(across, a->GetEntityTag(),
                                                        c->GetEntityTag()));
  EXPECT_FALSE(manager.DoReferencesLieOnSameSideOfMirror(across, a->GetEntityTag(),
                                                         e->GetEntityTag()));
  // The face top is on neither side of the stored mirror, so the answer is false.
  EXPECT_FALSE(manager.DoReferencesLieOnSameSideOfMirror(across, a->GetEntityTag(), top));
}

TEST_F(MirrorManagerTest, MirrorImageGroupsAreReportedOnlyAsTheirSymmetry) {
  MirrorManager::GroupSymmetries symmetries;
  MirrorManager::RigidGroups groups;
  // The group of c and its image come back as one symmetry and are not repeated as plain groups,
  // which would state the same rigidity twice.
  manager.FindRigidGroupsAndSymmetriesForSolver(PairOf(c), symmetries, groups);
  ASSERT_EQ(symmetries.size(), 1);
  EXPECT_EQ(symmetries[0].first, mirror);
  EXPECT_THAT(symmetries[0].second.first, ElementsAre(b, c));
  EXPECT_THAT(symmetries[0].second.second, ElementsAre(e, f));
  EXPECT_THAT(groups, IsEmpty());

  // A seed outside both groups is in no symmetry; one in the other group gets the cached one.
  manager.FindRigidGroupsAndSymmetriesForSolver(PairOf(a), symmetries, groups);
  EXPECT_THAT(symmetries, IsEmpty());
  manager.FindRigidGroupsAndSymmetriesForSolver(PairOf(e), symmetries, groups);
  EXPECT_EQ(symmetries.size(), 1);

  std::vector<Mirror*> mirrors;
  manager.FindRigidMirrorsAndRigidGroupSymmetriesForBehaviourGraph(PairOf(f), symmetries, mirrors,
                                                                   groups);
  EXPECT_EQ(symmetries.size(), 1);
  // The stored group lies wholly on one side, so the mirror itself is not rigid.
  EXPECT_THAT(mirrors, IsEmpty());
  EXPECT_THAT(groups, IsEmpty());
}

TEST_F(MirrorManagerTest, AGroupThatSpansTheMirrorAmountsToTheMirror) {
  // Replaces the fixture's group before the manager is first asked. With a on one side and e on
  // the other, the result is no pair of groups but one rigid whole: three holes a side and the
  // plane make 7.
  session->SetRigidObjectGroups(*mirror, {{a, e}});
  MirrorManager::GroupSymmetries symmetries;
  MirrorManager::RigidGroups groups;
  manager.FindRigidGroupsAndSymmetriesForSolver(PairOf(b), symmetries, groups);
  EXPECT_THAT(symmetries, IsEmpty());
  ASSERT_EQ(groups.size(), 1);
  EXPECT_EQ(groups[0].size(), 7);  // Both sides and the plane.

  std::vector<Mirror*> mirrors;
  manager.FindRigidMirrorsAndRigidGroupSymmetriesForBehaviourGraph(PairOf(b), symmetries, mirrors,
                                                                   groups);
  EXPECT_THAT(symmetries, IsEmpty());
  // The behaviour graph gets the mirror itself in place of that group of seven, even when asked
  // through b, which the stored group does not name.
  EXPECT_THAT(mirrors, ElementsAre(mirror));
  EXPECT_THAT(groups, IsEmpty());
}

}  // namespace
}  // namespace ZELMOUNIT017
