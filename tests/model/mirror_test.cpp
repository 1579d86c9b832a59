/*
 * Exercises mirror structure objects, which tie the members of two sides together place by place
 * about a plane. A small fixture builds stored mirrors, or registers them as found ones, and the
 * tests then follow them through links and undo, text, analysis, rigid groups, standardisation and
 * the data handed to the solver. Stored mirrors are read through a static analyser started from an
 * object, found ones through a dynamic analyser that is rebuilt before it is queried. Expected
 * values rest on the layout of holes drawn above the fixture and on the order of places within a
 * side.
 */
#include "model/non_persistent_object_manager.h"
#include "model/structures/dynamic_structure_analyser.h"
#include "model/structures/static_structure_analyser.h"
#include "model/structures_test.h"
#include "options/geometric_find_options.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using Group = StructureAnalyser::Group;
using Groups = StructureAnalyser::Groups;
using References = StructureAnalyser::References;
using Symmetries = StructureAnalyser::Symmetries;

// Holes of the plate, and planes between them:
//
//     d | e     f
//   ----+---------- across
//     a | b     c
//     along
class MirrorTest : public StructuresTest {
 protected:
  // Places on the two sides correspond by index, and a nullptr keeps a place open where a member
  // has no partner. In {a, b} against {d, nullptr}, a pairs with d and b stands alone.
  Mirror* Make(Reference* plane, const Members& side1, const Members& side2) {
    return Mirror::Create(session, plane, side1, side2);
  }
  // Registering the mirror with the non-persistent manager is what makes it a found one: the
  // dynamic analyser then works from it, and a static analysis keeps it apart from stored mirrors
  // that share its members.
  Mirror* Found(Reference* plane, const Members& side1, const Members& side2) {
    Mirror* mirror = Make(plane, side1, side2);
    session->GetNonPersistentObjectManager().AddCreatedObject(mirror);
    return mirror;
  }
  // The start may be a mirror or just one of its members; the analyser covers the structure around
  // it. The tests build a new one after changing mirrors.
  StaticStructureAnalyser Analyse(Object* object) {
    return {*object, StructureAnalysisType::kPersistent, *session};
  }
  static Symmetries SymmetriesOf(StructureAnalyser& analyser, const Reference* seed) {
    Symmetries symmetries;
    analyser.FindMirrorSymmetries(seed->GetRefDefPair(), symmetries);
    return symmetries;
  }
  // EXPECT_TRUE rather than ASSERT_TRUE, because a fatal assertion returns without a value and
  // can't be used in a function that returns one.
  static Groups Implied(const StructureAnalyser& analyser, const Group& group) {
    Groups implied;
    EXPECT_TRUE(analyser.GetImpliedRigidObjectGroups({group}, implied, /*keepMembers=*/false));
    return implied;
  }
  // Brings groups of objects into the form that the solver data keeps in its subsets, so the two
  // can be compared directly.
  static auto Subsets(const Groups& groups) {
    std::vector<std::vector<RefDefPair>> subsets;
    StructureObject::BuildRefDefPairGroups(groups, StructureObject::kNoOccurrence, subsets);
    return subsets;
  }

  // GoogleTest constructs a new fixture for each test, so these are made afresh every time. The
  // base class is constructed before them, which lets the initialisers use its helpers. Holes 3
  // and 7 have no name here and are fetched where needed.
  Reference* const a = Hole(0);
  Reference* const b = Hole(1);
  Reference* const c = Hole(2);
  Reference* const d = Hole(4);
  Reference* const e = Hole(5);
  Reference* const f = Hole(6);
  // The planes x = 10 and y = 10, the two lines of the drawing.
  Reference* const along = Plane({10, 0, 0}, Dir::XAxis());
  Reference* const across = Plane({0, 10, 0}, Dir::YAxis());
  // Output of StandardiseStructure: the mirrors it rearranged and those it had to make. A second
  // call replaces what the first one left.
  std::vector<StructureObject*> standardised;
  std::vector<StructureObject*> created;
};

TEST_F(MirrorTest, LinksFollowDestructionAndUndo) {
  Mirror* inner = Make(along, {a}, {b});
  Mirror* outer = Make(across, {inner, c}, {nullptr, c});
  // c stands on both sides of outer but counts it as a user once.
  EXPECT_EQ(c->GetObjectCount(), 1);
  References leaves;
  EXPECT_EQ(outer->GetLeafReferencesAndDepth(leaves), 2);
  // A nested mirror is replaced by its own leaves, side 1 before side 2, so inner gives a, b. The
  // empty place opposite it yields a single nullptr, not one for each missing leaf.
  EXPECT_THAT(leaves, ElementsAre(a, b, c, nullptr, c));
  const Occurrences sides = outer->GetOccurrences();
  const Tag mark = session->CreateMark();

  // c is already a member of outer. The refused call must leave no trace of d either, as the sides
  // compared below show.
  EXPECT_FALSE(outer->AddMirrorObjects({d}, {c}));
  EXPECT_TRUE(outer->AddMirrorObjects({d}, {e}));
  inner->Destroy();
  c->Destroy();
  across->Destroy();
  // Destroyed members leave empty places instead of closing the gap, so the remaining members keep
  // their index and thus their partners: d and e still face each other at place 2.
  EXPECT_EQ(outer->GetOccurrences(), (Occurrences{{nullptr, nullptr, d}, {nullptr, nullptr, e}}));
  EXPECT_EQ(outer->GetMirrorPlaneReference(), nullptr);
  EXPECT_EQ(a->GetObjectCount() + along->GetObjectCount(), 0);

  // The mark was set before the members were added, so the roll back undoes that addition as well
  // as the three destructions, and the old pointers to inner and across can be used again.
  session->RollToMark(mark);
  EXPECT_EQ(outer->GetOccurrences(), sides);
  EXPECT_EQ(outer->GetMirrorPlaneReference(), across);
  EXPECT_THAT(inner->GetStructureObjectParents(), ElementsAre(outer));
  EXPECT_THAT(inner->GetSide2Objects(), ElementsAre(b));
}

// Members at the given places of each side go into that side's child, which takes their place at
// the end; a member that the mirror still holds elsewhere keeps it as a user.
TEST_F(MirrorTest, GroupingMembersPutsOneChildAtTheEndOfEachSide) {
  Reference* const g = Hole(7);
  Mirror* mirror = Make(across, {a, b, c, nullptr}, {d, c, f, g});
  Mirror* left = Make(along, {a}, {c});
  Mirror* right = Make(along, {d}, {f});
  const Occurrences sides = mirror->GetOccurrences();
  // Given out of order on purpose: the call sorts the list in place. Places 0 and 2 hold a and c
  // on side 1, d and f on side 2, which is just what left and right hold.
  std::vector<std::size_t> places = {2, 0};
  // One child for two sides is refused, and the mirror stays as it was.
  EXPECT_FALSE(mirror->GroupMembersIntoChildren(places, {left}));
  EXPECT_EQ(mirror->GetOccurrences(), sides);

  ASSERT_TRUE(mirror->GroupMembersIntoChildren(places, {left, right}));
  EXPECT_THAT(places, ElementsAre(0, 2));
  EXPECT_EQ(mirror->GetOccurrences(), (Occurrences{{b, nullptr, left}, {c, g, right}}));
  EXPECT_THAT(left->GetStructureObjectParents(), ElementsAre(mirror));
  EXPECT_THAT(right->GetStructureObjectParents(), ElementsAre(mirror));
  EXPECT_THAT(a->GetUsers<Mirror>(), ElementsAre(left));
  EXPECT_THAT(c->GetUsers<Mirror>(), UnorderedElementsAre(mirror, left));
}

// One destruction has to clear the object from each side as well as from its role as plane; the
// places of a and b are unaffected.
TEST_F(MirrorTest, APlaneThatIsAlsoAMemberLeavesBothRoles) {
  Mirror* mirror = Make(along, {a, along}, {b, along});
  along->Destroy();
  EXPECT_EQ(mirror->GetOccurrences(), (Occurrences{{a, nullptr}, {b, nullptr}}));
}

TEST_F(MirrorTest, AMirrorIsReadAfterThoseItHolds) {
  Mirror* inner = Make(along, {a}, {b});
  Mirror* outer = Make(across, {inner, c}, {nullptr, f});
  const std::string texts[] = {Written(inner), Written(outer)};
  outer->Destroy();
  inner->Destroy();
  // The text of outer refers to inner, which is not there yet, so reading fails. A failed read
  // must not leave the plane with a user, hence the count of zero below.
  EXPECT_EQ(Read<Mirror>(texts[1], "Mirror"), nullptr);
  EXPECT_EQ(Read<Mirror>(R"(<Mirror id="id900"/>)", "Mirror"), nullptr);
  EXPECT_EQ(across->GetObjectCount(), 0);

  inner = Read<Mirror>(texts[0], "Mirror");
  outer = Read<Mirror>(texts[1], "Mirror");
  ASSERT_TRUE(inner && outer);
  EXPECT_EQ(outer->GetOccurrences(), (Occurrences{{inner, c}, {nullptr, f}}));
  EXPECT_THAT(inner->GetStructureObjectParents(), ElementsAre(outer));
  EXPECT_THAT(across->GetUsers<Mirror>(), ElementsAre(outer));
}

TEST_F(MirrorTest, OtherwiseEqualMirrorsCompareByTheirPlanes) {
  // Both mirrors hold a and b on the same sides, so the difference lies in the planes, x = -5
  // against x = 10.
  Mirror* near = Make(Plane({-5, 0, 0}, Dir::XAxis()), {a}, {b});
  EXPECT_LT(near->Compare(Make(along, {a}, {b}), TaggedEntity::CompareMode::kTypeOnly), 0);
  EXPECT_EQ(
      Make(across, {a}, {b})->Compare(Make(along, {a}, {b}), TaggedEntity::CompareMode::kTypeOnly),
      0);
}

// ---- Stored mirrors

TEST_F(MirrorTest, AStructureIsWhatSidesConnect) {
  // first and second are joined by b, which is a member of both. apart uses the same plane as
  // second, but a shared plane does not connect structures. found shares a with first and still
  // forms its own structure, because it is not a stored mirror.
  Mirror* first = Make(along, {a}, {b});
  Mirror* second = Make(across, {b}, {e});
  Mirror* apart = Make(across, {c}, {f});
  Mirror* found = Found(across, {a}, {d});

  std::vector<StaticStructureAnalyser> structures;
  // The mirrors are passed in mixed order, yet the structure of first comes out at the front and
  // the found one last.
  StaticStructureAnalyser::AnalyseAllStructures(*session, {found, apart, second, first},
                                                structures);
  ASSERT_EQ(structures.size(), 3);
  EXPECT_THAT(structures[0].GetAllMembersOfStructure(),
              UnorderedElementsAre(a, b, e, along, across, first, second));
  EXPECT_EQ(structures[0].GetTopLevelParentOfStructureWithLowestID(), first);
  EXPECT_THAT(structures[2].GetAllReferencesOfStructure(), UnorderedElementsAre(a, d, across));
  References partners;
  structures[0].GetStructurePartners(b->GetRefDefPair(), partners);
  // b has one partner through each mirror: a through first, e through second.
  EXPECT_THAT(partners, ElementsAre(a, e));
}

TEST_F(MirrorTest, SidesLineUpAcrossAMissingBranch) {
  // The leaves of outer's first side are a, d, b, e, c, those of its second side nullptr, f.
  // Matching by plain index would pair f with d; the empty place has to stand for the whole of
  // deep, so that f meets c.
  Mirror* deep = Make(along, {Make(across, {a}, {d})}, {Make(across, {b}, {e})});
  Mirror* outer = Make(Plane({0, 0, 9}, Dir::ZAxis()), {deep, c}, {nullptr, f});
  StaticStructureAnalyser analyser = Analyse(a);
  References partners;
  analyser.GetStructurePartners(f->GetRefDefPair(), partners);
  EXPECT_THAT(partners, ElementsAre(c));
  std::vector<StructureObject*> order;
  analyser.GetStructureObjectsInDepthOrder(order);
  // Children come before the mirrors that hold them. The two innermost mirrors have equal depth,
  // so their order is left open.
  EXPECT_THAT(order, ElementsAre(testing::_, testing::_, deep, outer));
}

TEST_F(MirrorTest, SymmetriesAreFoundThroughEveryNestedPair) {
  Reference* further = Plane({30, 0, 0}, Dir::XAxis());
  Mirror* left = Make(along, {a}, {b});
  Mirror* right = Make(further, {c}, {Hole(3)});
  Mirror* outer =
      Make(across, {left, right}, {Make(along, {d}, {e}), Make(further, {f}, {Hole(7)})});
  StaticStructureAnalyser analyser = Analyse(outer);
  // Asking twice checks that a query leaves nothing behind in the analyser that would change a
  // later answer. The outer mirror is listed before the inner one.
  for (int repeat = 0; repeat < 2; ++repeat) {
    EXPECT_EQ(SymmetriesOf(analyser, a), (Symmetries{{outer, a, d}, {left, a, b}}));
    EXPECT_EQ(SymmetriesOf(analyser, c), (Symmetries{{outer, c, f}, {right, c, Hole(3)}}));
  }
  // Started from a plane, the search gives one pair for each pair of nested mirrors, taken at
  // their first leaves; b with e is not listed.
  EXPECT_EQ(SymmetriesOf(analyser, across), (Symmetries{{outer, a, d}, {outer, c, f}}));

  bool sameSide = false;
  // a and d lie in different mirrors about along, both on the first side. The return value tells
  // whether the plane relates the two at all: c is mirrored about further, so along says nothing
  // about a and c.
  EXPECT_TRUE(analyser.ClassifyMirrorSides(along, a, d, sameSide) && sameSide);
  EXPECT_TRUE(analyser.ClassifyMirrorSides(across, a, d, sameSide) && !sameSide);
  EXPECT_FALSE(analyser.ClassifyMirrorSides(along, a, c, sameSide));
}

TEST_F(MirrorTest, ARigidGroupHasARigidImageUnlessItSpansTheMirror) {
  Mirror* mirror = Make(across, {a, b, c}, {d, e, f});
  const StaticStructureAnalyser analyser = Analyse(a);
  // The group comes back sorted, followed by its image: a goes to d and b to e.
  const Groups halves = Implied(analyser, {b, a});
  EXPECT_EQ(halves, (Groups{{a, b}, {d, e}}));
  // a and e lie on opposite sides without being partners, so holding them rigid fixes the whole
  // mirror. A group that contains the plane has the same effect.
  EXPECT_EQ(Implied(analyser, {a, e}), (Groups{{mirror}}));
  EXPECT_EQ(Implied(analyser, {a, across}), (Groups{{mirror}}));

  RigidSymmetryPair pair;
  // The symmetry of b and e selects the two groups that contain them, and the pair then carries
  // these groups in full.
  analyser.GetSymmetryPairsBetweenGroups({mirror, b, e}, halves, pair);
  EXPECT_EQ(pair, (RigidSymmetryPair{mirror, {a, b}, {d, e}}));
  Symmetries symmetries;
  EXPECT_TRUE(analyser.MatchMirrorSides(pair, symmetries));
  EXPECT_EQ(symmetries, (Symmetries{{mirror, a, d}, {mirror, b, e}}));
  // b has no partner in {d}, so the sides don't match.
  EXPECT_FALSE(analyser.MatchMirrorSides({mirror, {a, b}, {d}}, symmetries));
}

TEST_F(MirrorTest, AChainOfMirrorsBetweenTwoRigidFacesIsRigid) {
  Mirror* first = Make(along, {a}, {b});
  Mirror* second = Make(across, {b}, {e});
  // b is not in the group, but it links the two mirrors, so both of them become rigid.
  EXPECT_EQ(Implied(Analyse(a), {a, e}), (Groups{{first, second}}));
}

TEST_F(MirrorTest, GroupsThatShareAMemberMerge) {
  // {f, b} shares b with the first group and f with the third, which joins all three. The merged
  // group goes to the end, behind the untouched {c}.
  Groups groups = {{a, b}, {c}, {e, f}, {f, b}};
  StructureAnalyser::MergeRigidGroups(groups);
  EXPECT_EQ(groups, (Groups{{c}, {a, b, e, f}}));
}

TEST_F(MirrorTest, StoredGroupsReachTheSolverWithTheirImages) {
  Mirror* mirror = Make(across, {a, b, c}, {d, e, f});
  session->SetRigidObjectGroups(*mirror, {{e, f}, {across}});
  Groups stored;
  session->GetRigidObjectGroups(static_cast<Object*>(a), stored);
  // Both groups are reached through a, although neither names it: they belong to the mirror that
  // holds a.
  EXPECT_EQ(stored.size(), 2);

  StaticStructureAnalyser analyser = Analyse(a);
  StructureAnalyser::ReferenceGroups groups;
  analyser.FindRigidGroups(groups);
  // {b, c} is the image of the stored {e, f}. The group with only the plane adds nothing.
  EXPECT_THAT(groups, ElementsAre(ElementsAre(b, c), ElementsAre(e, f)));

  std::vector<RCDataForStructureObject> data;
  TaggedSet<StructureObject> covered;
  // The plane is none of the mirror's references, so it speaks for no side.
  for (Reference* seed : {across, e, a}) analyser.GetStructureGroupsForSeed(seed, data, covered);
  ASSERT_EQ(data.size(), 1);
  // The seed e comes first and makes its side the master: d, e, f form one subset and their images
  // stand singly. When a follows, the mirror is already in covered, so no second entry is made.
  EXPECT_EQ(data[0].subsets, Subsets({{d, e, f}, {a}, {b}, {c}}));
}

// A member taken away takes with it the groups of every structure that names it, not only of the
// first, and a structure its own; an empty list leaves a structure's groups alone. An undo gives
// the groups back.
TEST_F(MirrorTest, AnObjectTakenAwayTakesTheGroupsThatNameIt) {
  Mirror* first = Make(across, {a, b, c}, {d, e, f});
  Mirror* second = Make(along, {a}, {b});
  Mirror* third = Make(along, {d}, {e});
  session->SetRigidObjectGroups(*first, {{e, f}});
  session->SetRigidObjectGroups(*second, {{a}, {b}});
  session->SetRigidObjectGroups(*third, {{d, e}});
  session->SetRigidObjectGroups(*third, {});
  EXPECT_THAT(session->GetStructuresWithRigidObjectGroups(),
              UnorderedElementsAre(first, second, third));
  const Tag mark = session->CreateMark();

  // e is named in the groups of first and third, so both drop out, while second names only a and
  // b.
  session->RemoveRigidObjectGroups(e);
  EXPECT_THAT(session->GetStructuresWithRigidObjectGroups(), ElementsAre(second));
  session->RemoveRigidObjectGroups(second);
  EXPECT_THAT(session->GetStructuresWithRigidObjectGroups(), IsEmpty());

  session->RollToMark(mark);
  EXPECT_THAT(session->GetStructuresWithRigidObjectGroups(),
              UnorderedElementsAre(first, second, third));
  Groups stored;
  session->GetRigidObjectGroups(static_cast<StructureObject*>(third), stored);
  EXPECT_EQ(stored, (Groups{{d, e}}));
}

// ---- Standardisation

TEST_F(MirrorTest, StandardisingGivesTheOtherSideItsInnerMirror) {
  // Reflection in x = 20 takes a, b, d to Hole(3), c, Hole(7).
  Reference* middle = Plane({20, 0, 0}, Dir::XAxis());
  Reference* const images[] = {Hole(3), c, Hole(7)};
  Mirror* outer = Make(middle, {a, b, d}, {images[0], images[1], images[2]});
  Mirror* inner = Make(along, {a}, {b});
  const Occurrences flat = outer->GetOccurrences();
  const Tag mark = session->CreateMark();

  ASSERT_TRUE(Analyse(a).StandardiseStructure(standardised, created));
  EXPECT_THAT(standardised, ElementsAre(outer));
  ASSERT_EQ(created.size(), 1);
  Mirror* copy = AsMirror(created[0]);
  // a and b leave outer for inner, and their images go into a new mirror at the same place on the
  // other side. d and its image move to the front, as children are put at the end.
  EXPECT_EQ(outer->GetOccurrences(), (Occurrences{{d, inner}, {images[2], copy}}));
  EXPECT_EQ(copy->GetOccurrences(), (Occurrences{{images[0]}, {images[1]}}));
  EXPECT_THAT(a->GetUsers<Mirror>(), ElementsAre(inner));
  EXPECT_THAT(copy->GetStructureObjectParents(), ElementsAre(outer));
  // The plane of the copy is x = 10 reflected in x = 20: 2 * 20 - 10 = 30.
  EXPECT_NEAR(utils.PlaneGetOrigin(copy->GetMirrorPlaneReference()->GetEntityTag()).x, 30, 1e-12);

  // The structure is already nested, so another run succeeds and creates nothing.
  ASSERT_TRUE(Analyse(a).StandardiseStructure(standardised, created));
  EXPECT_THAT(created, IsEmpty());

  session->RollToMark(mark);
  EXPECT_EQ(outer->GetOccurrences(), flat);
  EXPECT_THAT(session->GetMirrors(), ElementsAre(outer, inner));
}

TEST_F(MirrorTest, FacesServeAsPlanesOfAStandardisation) {
  Make(Ref(side), {a, b}, {d, e});
  Make(Ref(FaceAt(block.GetTag(), {0, 3, 2})), {a}, {b});
  ASSERT_TRUE(Analyse(a).StandardiseStructure(standardised, created));
  // at() makes an empty list fail with an exception instead of reading past its end. The plane
  // that was made belongs to the same body as the face it was derived from.
  const Tag plane = AsMirror(created.at(0))->GetMirrorPlaneReference()->GetEntityTag();
  EXPECT_NEAR(utils.PlaneGetOrigin(plane).x, 20, 1e-12);
  EXPECT_EQ(session->EntityGetParentBody(plane), block);
}

TEST_F(MirrorTest, FourFlatLevelsBecomeAFullTree) {
  Members points;
  for (int x = 0; x < 16; ++x) points.push_back(Ref(session->CreatePoint({x + 0.5, 0, 0}, result)));
  Mirror* root = nullptr;
  // Side 2 runs backwards, so that partners lie at equal distance from the plane. For half = 2 the
  // sides are points 0, 1 and 3, 2 about x = 2, pairing 0.5 with 3.5 and 1.5 with 2.5.
  for (int half = 1; half < 16; half *= 2) {
    root = Make(Plane({1.0 * half, 0, 0}, Dir::XAxis()), {points.begin(), points.begin() + half},
                {points.rend() - 2 * half, points.rend() - half});
  }
  ASSERT_TRUE(Analyse(root).StandardiseStructure(standardised, created));
  // A full tree over 16 points has 8 + 4 + 2 + 1 mirrors. Four were given, so eleven are new.
  EXPECT_EQ(session->GetMirrors().size(), 15);
  EXPECT_THAT(Analyse(root).GetTopLevelParentsOfStructure(), ElementsAre(root));

  // Each mirror's plane lies midway between the corresponding leaves of its sides.
  const auto xOf = [&](const Reference* reference) {
    Vec position;
    utils.GetGeometryData(reference->GetEntityTag(), {.position = &position});
    return position.x;
  };
  for (const Mirror* mirror : session->GetMirrors()) {
    References leaves;
    mirror->GetLeafReferencesAndDepth(leaves);
    // The leaves of side 1 fill the first half of the list and those of side 2 the second, in the
    // same order, so leaf i faces leaf half + i.
    const std::size_t half = leaves.size() / 2;
    for (std::size_t i = 0; i < half; ++i) {
      EXPECT_NEAR(xOf(leaves[i]) + xOf(leaves[half + i]),
                  2 * xOf(mirror->GetMirrorPlaneReference()), 1e-12);
    }
  }
}

TEST_F(MirrorTest, StandardisingSparesAParentOfSeveralAndFailsWithoutAPlane) {
  Make(across, {a, b}, {d, e});
  Make(along, {a}, {b});
  Mirror* second = Make(along, {d}, {e});
  EXPECT_TRUE(Analyse(a).StandardiseStructure(standardised, created));
  // Each side already has its own inner mirror, so nothing is rearranged, yet the call reports
  // success.
  EXPECT_THAT(standardised, IsEmpty());

  // Without second, the side of d and e would need a new inner mirror, and its plane would come
  // from reflecting along in across. With across gone there is nothing to reflect in, so the call
  // fails.
  second->Destroy();
  across->Destroy();
  EXPECT_FALSE(Analyse(a).StandardiseStructure(standardised, created));
}

// ---- Found mirrors

TEST_F(MirrorTest, FoundMirrorsMakeRigidOnlyWhatCorresponds) {
  Mirror* lower = Found(along, {a}, {b});
  Mirror* upper = Found(along, {d}, {e});
  Mirror* outer = Found(across, {lower}, {upper});
  Mirror* other = Found(across, {c}, {f});
  // A stored mirror, which the dynamic analyser leaves out: it is not among the top level parents,
  // and f is not a partner of a.
  Make(across, {a}, {f});
  DynamicStructureAnalyser analyser(*session);
  analyser.RebuildDynamicStructure();
  EXPECT_THAT(analyser.GetTopLevelParentsOfStructure(), ElementsAre(outer, other));
  EXPECT_EQ(SymmetriesOf(analyser, a), (Symmetries{{outer, a, d}, {lower, a, b}}));

  // a and e are diagonal in the nested mirrors, which pulls in b and d. c and f belong to other
  // and stay out.
  Group diagonal = {a, e};
  analyser.CompleteRigidGroup(diagonal);
  EXPECT_THAT(diagonal, ElementsAre(a, b, d, e));

  // The mirrors of one plane give one image, and one pair, between them.
  session->GetGeometricFindOptions()->SetSymmetryPlanes({across});
  Groups groups;
  analyser.GetImpliedRigidObjectGroups({{a, c}}, groups, /*keepMembers=*/true);
  EXPECT_EQ(groups, (Groups{{a, c}, {d, f}}));
  RigidSymmetryPair pair;
  analyser.GetSymmetryPairsBetweenGroups({outer, a, d}, groups, pair);
  // a goes to d through outer and c to f through other. Both use across, so the pair names just
  // one of them.
  EXPECT_EQ(pair, (RigidSymmetryPair{outer, {a, c}, {d, f}}));

  StructureAnalyser::ReferenceGroups spanning = {{a, b}, {c}};
  analyser.AddSymmetryPlanesToRigidGroups(spanning);
  // a and b face each other across along, so this plane joins their group; c alone spans nothing.
  EXPECT_THAT(spanning, ElementsAre(ElementsAre(a, b, along), ElementsAre(c)));
}

TEST_F(MirrorTest, APlaneIsReportedOnceAndKeepsItsMasterSideAsItGrows) {
  Found(across, {a, b}, {d, e});
  DynamicStructureAnalyser analyser(*session);
  analyser.RebuildDynamicStructure();
  std::vector<RCDataForStructureObject> fresh;
  std::vector<RCDataForStructureObject> changed;
  // e is asked first, so its side becomes the master. a then meets a plane already reported and
  // adds nothing to fresh.
  for (Reference* seed : {e, a}) analyser.GetRCData(seed->GetRefDefPair(), fresh, changed);
  ASSERT_EQ(fresh.size(), 1);
  EXPECT_EQ(fresh[0].subsets, Subsets({{d, e}, {a}, {b}}));
  EXPECT_THAT(changed, IsEmpty());

  // The new mirror lies on the plane already reported, so it has to arrive as a change to that
  // plane's data rather than as a second entry.
  analyser.MarkMirrorPlanesChanged({Found(across, {c}, {f})});
  analyser.RebuildDynamicStructure();
  analyser.GetRCData(a->GetRefDefPair(), fresh, changed);
  ASSERT_EQ(changed.size(), 1);
  // The seed is now a, but d and e remain on the master side and f joins them. The unchanged
  // identifier ties the new data to the old.
  EXPECT_EQ(changed[0].subsets, Subsets({{d, e, f}, {a}, {b}, {c}}));
  EXPECT_EQ(changed[0].structureIdentifier, fresh[0].structureIdentifier);
}

// The longer side speaks for the other. A plane with something on one side only gives no data.
TEST_F(MirrorTest, TheLongerSideIsMasterAndAOneSidedPlaneGivesNoData) {
  Found(across, {a, b}, {d, nullptr});
  Found(along, {c}, {nullptr});
  DynamicStructureAnalyser analyser(*session);
  analyser.RebuildDynamicStructure();
  std::vector<RCDataForStructureObject> fresh;
  // Starts with one entry, so that finding it empty afterwards shows that the call clears this
  // list. fresh, in contrast, keeps its entry over the next call.
  std::vector<RCDataForStructureObject> changed = {{}};
  analyser.GetRCData(d->GetRefDefPair(), fresh, changed);
  ASSERT_EQ(fresh.size(), 1);
  // The seed d lies on the shorter side, but the side with a and b still leads. The empty place
  // gives no subset.
  EXPECT_EQ(fresh[0].subsets, Subsets({{a, b}, {d}}));
  EXPECT_THAT(changed, IsEmpty());
  analyser.GetRCData(c->GetRefDefPair(), fresh, changed);
  EXPECT_EQ(fresh.size(), 1);
  EXPECT_THAT(changed, IsEmpty());
}

TEST_F(MirrorTest, NoSideIsMasterWhenEachHasAnUnmatchedMember) {
  Found(across, {a, b, nullptr}, {d, nullptr, f});
  DynamicStructureAnalyser analyser(*session);
  analyser.RebuildDynamicStructure();
  std::vector<RCDataForStructureObject> fresh;
  std::vector<RCDataForStructureObject> changed;
  analyser.GetRCData(a->GetRefDefPair(), fresh, changed);
  // b lacks a partner on one side and f on the other, so neither side can speak for both. Each is
  // kept together as a subset, instead of one being split into single members.
  EXPECT_EQ(fresh.at(0).subsets, Subsets({{a, b}, {d, f}}));
}

}  // namespace
}  // namespace ZELMOUNIT017
