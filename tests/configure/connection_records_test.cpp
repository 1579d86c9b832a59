// The records that configure keeps about which faces go together: rigid collections, reblend
// chains, offsets, coincident controls, the face-group dependencies, and the tipping and reblend
// records handed to the solver.

#include <gmock/gmock.h>

#include "cache/chamfer_data_unit.h"
#include "cache/offset_data_units.h"
#include "configure/framework/coincident_control_data.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/dependency_connections.h"
#include "configure/framework/dependent_chamfer_connection.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/pure_connection_searcher.h"
#include "configure/framework/reblend_chain.h"
#include "configure/framework/reblend_data.h"
#include "configure/framework/rigid_collections.h"
#include "configure/framework/section_cluster_data.h"
#include "configure/framework/single_fact_connections.h"
#include "configure/framework/tipping_condition.h"
#include "configure/framework/tipping_data.h"
#include "configure/framework/tipping_point_data.h"
#include "model/references/instance.h"
#include "model/sheet_metal/contour_flange.h"
#include "support/engine/session_test.h"
#include "support/engine/sheet_metal.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"
#include "update/geometry_change.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// Turns the out-parameter of GetBlendFaces into a return value, so a chain's faces can be matched
// inside one expectation. The order is the chain's own, and the ElementsAre checks below depend on
// it.
std::vector<Tag> FacesOf(const ReblendChain* chain) {
  std::vector<Tag> faces;
  chain->GetBlendFaces(&faces);
  return faces;
}

// Instances are only compared by address here, so any non-null pointer stands for one.
Instance* const kPlaced = reinterpret_cast<Instance*>(0x10);

// ---- Rigid collections ----

TEST(RigidCollectionsTest, CollectionsThatShareAPairMergeIntoTheSmallestIndex) {
  const RefDefPair a{1}, b{2}, c{3}, d{4}, e{5};
  RigidCollections collections;
  collections.AddCollection({a, b});
  collections.AddCollection({c, d});
  collections.AddCollection({e});
  // The bridge: b already lives in collection 0 and c in collection 1, so both groups and the new
  // pair 6 end up in collection 0. The call takes no slot of its own, which is why three entries
  // remain after four additions, and e stays alone at index 2.
  collections.AddCollection({b, c, {6}});

  ASSERT_EQ(collections.GetData().size(), 3u);  // Merged collections keep their index, empty.
  EXPECT_THAT(collections.GetData()[0], ElementsAre(a, b, c, d, RefDefPair{6}));
  EXPECT_THAT(collections.GetData()[1], IsEmpty());
  EXPECT_TRUE(collections.AreRefDefPairsInSameRigidCollection(a, d));
  EXPECT_TRUE(collections.AreRefDefPairsInSameRigidCollection({a, b, c, d, {6}}));
  EXPECT_FALSE(collections.AreRefDefPairsInSameRigidCollection(a, e));
  // One pair is no group, even when it is mapped.
  EXPECT_FALSE(collections.AreRefDefPairsInSameRigidCollection(std::vector<RefDefPair>{a}));
  // Compared with itself, a pair passes only if some collection holds it: a is mapped, while 9 was
  // never added and so fails even against itself.
  EXPECT_TRUE(collections.AreRefDefPairsInSameRigidCollection(a, a));
  EXPECT_FALSE(collections.AreRefDefPairsInSameRigidCollection({9}, {9}));

  // An empty collection still takes a slot, so the count goes from 3 to 4. The size of GetData is
  // therefore a number of indices, not a number of groups with members.
  collections.AddCollection({});
  EXPECT_EQ(collections.GetData().size(), 4u);
}

// The key is the tag together with its instance, so tag 1 without an instance and tag 1 in kPlaced
// are two different pairs, and only the first is in a collection here.
TEST(RigidCollectionsTest, APairInAnInstanceIsNotThePairWithout) {
  RigidCollections collections;
  // The repeated pair is kept: a collection stores the list as it was given and does not reduce it
  // to distinct members.
  collections.AddCollection({{1}, {2}, {1}});
  EXPECT_THAT(collections.GetData()[0], ElementsAre(RefDefPair{1}, RefDefPair{2}, RefDefPair{1}));
  EXPECT_TRUE(collections.AreEntitiesInSameRigidCollection(1, 2, nullptr));
  EXPECT_FALSE(collections.AreEntitiesInSameRigidCollection(1, 2, kPlaced));
  EXPECT_FALSE(collections.IsRefDefPairInRigidCollection({1, kPlaced}));

  // The processed mark is kept per index and does not ask whether such a collection exists: only
  // index 0 is filled here, yet 3 can be marked, and 0 stays unmarked.
  collections.SetCollectionIndexProcessedForOrtholocking(3);
  EXPECT_TRUE(collections.IsCollectionIndexProcessedForOrtholocking(3));
  EXPECT_FALSE(collections.IsCollectionIndexProcessedForOrtholocking(0));
}

// ---- Reblend chains ----

TEST(ReblendChainArrayTest, AChainThatOverlapsAKnownOneOnlyAddsItsNewFaces) {
  ReblendChainArray array;
  std::vector<Tag> added;
  array.AddChain(ReblendChain({10, 11}, 2.0), added, nullptr);
  array.AddChain(ReblendChain({20}, 3.0), added, nullptr);
  // Emptied so that the next check sees only what the third call reports.
  added.clear();
  // Face 11 belongs to the first chain and 20 to the second, so only 5 is new. It is appended to
  // the first chain that overlaps, the second chain stays separate, and the radius 9.0 of the
  // incoming chain is dropped.
  ASSERT_TRUE(array.AddChain(ReblendChain({5, 11, 20}, 9.0), added, nullptr));

  EXPECT_THAT(added, ElementsAre(5));
  ASSERT_EQ(array.GetChains().size(), 2u);
  EXPECT_THAT(FacesOf(array.GetChains()[0]), ElementsAre(10, 11, 5));
  EXPECT_EQ(array.GetChains()[0]->GetRadius(), 2.0);  // The known chain's radius stays.
  ReblendChain holder;
  // The lookup by face must follow the growth of a chain: 5 was not in the first chain when that
  // was added, but it has to lead to the whole extended chain now.
  ASSERT_TRUE(array.ContainsTagAsBlend(5, &holder));
  EXPECT_THAT(FacesOf(&holder), ElementsAre(10, 11, 5));

  ReblendChain same({20}, 3.0);
  // A difference of 1e-12 is enough to make another chain, so the radius is not compared with a
  // modelling tolerance here, unlike the thickness of an offset further down.
  ReblendChain otherRadius({20}, 3.0 + 1e-12);
  EXPECT_TRUE(array.ContainsChain(same));
  EXPECT_FALSE(array.ContainsChain(otherRadius));
}

// Two counts are kept apart here: the blend faces, each counted once, and the total, which adds
// one for a dependent chain whatever its length.
TEST(ReblendChainArrayTest, CountsIndexedFacesAndDependentChains) {
  ReblendChainArray array;
  EXPECT_EQ(array.FindAndAddReblendChainData(Version_17_03, {}), 0);
  // The repeated 1 is counted once, so three tags give 2.
  EXPECT_EQ(array.FindAndAddReblendChainData(Version_17_03, {1, 1, 2}), 2);
  std::vector<Tag> added;
  array.AddChain(ReblendChain({3, 4, 5}, 1.0), added, nullptr);
  // The five faces of this chain hang under face 3. They add one to the total, not five, and do
  // not show up among the blend faces.
  array.AddDependentChain(3, ReblendChain({30, 31, 32, 33, 34}, 0.0));
  EXPECT_EQ(array.GetTotalFaceCount(), 6);  // Five blend faces and one dependent chain.

  // The vector starts with a stray tag to show that GetAllBlendFaces replaces the content of its
  // output instead of appending to it.
  std::vector<Tag> faces = {99};
  EXPECT_EQ(array.GetAllBlendFaces(&faces), 5);
  EXPECT_THAT(faces, ElementsAre(1, 2, 3, 4, 5));
  EXPECT_EQ(array.GetAllBlendFaces(), 5);
}

// Dependent chains are stored once and referred to by index from each under. Merging therefore
// shares indices between the unders and does not copy the chains.
TEST(ReblendChainArrayTest, MergingMakesEveryUnderDriveAllTheDependentChains) {
  ReblendChainArray array;
  array.AddDependentChain(7, ReblendChain({21}, 0.0));
  array.AddDependentChain(7, ReblendChain({22}, 0.0));
  // A single under has nothing to share with, so this returns false although 7 does have dependent
  // chains.
  EXPECT_FALSE(array.MergeDependentChains({7}, nullptr));
  EXPECT_FALSE(array.MergeDependentChains({8, 9}, nullptr));  // Neither has dependents.

  // Face 8 had no dependents before. Afterwards it refers to indices 0 and 1, the two chains that
  // were added for 7.
  ASSERT_TRUE(array.MergeDependentChains({7, 8, 8}, nullptr));
  EXPECT_THAT(array.GetDependentChainsByUnder().at(8), ElementsAre(0, 1));
  std::vector<Tag> unders;
  ASSERT_TRUE(array.ContainsTagAsDependentBlend(22, unders));
  EXPECT_THAT(unders, ElementsAre(7, 8));  // A repeated under is recorded once.
  // Filled beforehand to show that a failed lookup leaves the output alone. Face 7 is an under,
  // and being one does not make it a dependent blend.
  unders = {1};
  EXPECT_FALSE(array.ContainsTagAsDependentBlend(7, unders));
  EXPECT_THAT(unders, ElementsAre(1));
}

// Assignment takes over faces and radius but leaves the purity and the rigid-unders flag of the
// target as they were. That is why other is marked impure first: chain must still answer pure
// after it.
TEST(ReblendChainTest, ACopyKeepsItsOwnStateWhenAssigned) {
  ReblendChain chain({1, 2}, 4.0);
  chain.SetPurity(true);
  chain.SetRigidUnders(true);
  ReblendChain other({3}, 5.0);
  other.SetPurity(false);
  chain = other;
  EXPECT_THAT(FacesOf(&chain), ElementsAre(3));
  EXPECT_EQ(chain.GetRadius(), 5.0);
  EXPECT_TRUE(chain.IsPure());
  EXPECT_TRUE(chain.HasRigidUnders());

  // A chain walks to all its faces from anywhere; a dependent blend not from itself.
  std::vector<Tag> next;
  // An empty chain also returns true, so a true result does not promise that a next face was
  // found.
  EXPECT_TRUE(ReblendChain().ConfigureConnectionGetNextSteps(42, next, nullptr));
  // Face 42 is not in the chain, yet the step still yields the chain's face 3: the starting entity
  // is not checked for membership.
  EXPECT_TRUE(chain.ConfigureConnectionGetNextSteps(42, next, nullptr));
  EXPECT_THAT(next, ElementsAre(3));
  next.clear();
  EXPECT_FALSE(ReblendFace(3).ConfigureConnectionGetNextSteps(3, next, nullptr));
  EXPECT_THAT(next, IsEmpty());
}

// ---- Offsets ----

TEST(OffsetDataArrayTest, IndexesEachFaceOncePerAlignmentTheLatestWinning) {
  // Entries are looked up by face and alignment together. After the three additions the opposed
  // index knows 1, 2 and 4 and the aligned one knows 1 and 3, which gives the total of 5.
  OffsetDataArray array;
  array.AddOffsetData(OffsetData({1}, {2}, 1.0, GYX_offset_opposed_c));
  array.AddOffsetData(OffsetData({1}, {3}, 2.0, GYX_offset_aligned_c));
  array.AddOffsetData(OffsetData({4}, {2}, 3.0, GYX_offset_opposed_c));

  EXPECT_EQ(array.GetTotalFaceCount(), 5u);  // Face 1 is known under both alignments.
  // Face 2 is in two opposed offsets, with thickness 1.0 and 3.0, and the one added last answers
  // for it.
  EXPECT_EQ(array.GetOffsetDataOfType(2, GYX_offset_opposed_c)->GetThickness(), 3.0);
  EXPECT_EQ(array.GetOffsetDataOfType(2, GYX_offset_aligned_c), nullptr);
  std::vector<const OffsetData*> holding;
  ASSERT_TRUE(array.GetOffsetDataConst(1, &holding));
  ASSERT_EQ(holding.size(), 2u);
  EXPECT_EQ(holding[0]->GetThickness(), 1.0);  // The opposed one first.
  std::vector<Tag> faces = {77};
  // Both offsets of face 1 contribute: {1, 2} and {1, 3} become 1, 2, 3 with the shared face
  // listed once. The stray 77 shows that the output is replaced.
  EXPECT_TRUE(array.GetOffsetsFaces(1, faces));
  EXPECT_THAT(faces, ElementsAre(1, 2, 3));
  EXPECT_FALSE(array.GetOffsetsFaces(9, faces));
  // This list is of distinct faces, so face 1 appears once and there are four entries against the
  // total count of 5.
  array.GetAllOffsetFaces(faces);
  EXPECT_THAT(faces, ElementsAre(1, 2, 3, 4));
}

// Equivalence ignores which side is named first and the order within a side. It tolerates a tiny
// difference in thickness, here 1e-9, but not 0.1, and the alignment must match.
TEST(OffsetDataTest, IsEquivalentWithSidesExchangedAndFacesInAnyOrder) {
  const OffsetData wall({1, 2}, {3}, 5.0, GYX_offset_opposed_c);
  EXPECT_TRUE(
      OffsetData::IsEquivalent(wall, OffsetData({3}, {2, 1}, 5.0 + 1e-9, GYX_offset_opposed_c)));
  EXPECT_FALSE(OffsetData::IsEquivalent(wall, OffsetData({3}, {2, 1}, 5.1, GYX_offset_opposed_c)));
  EXPECT_FALSE(OffsetData::IsEquivalent(wall, OffsetData({1, 2}, {3}, 5.0, GYX_offset_aligned_c)));
  // Sides are matched by their members and not just by their size: {1, 1} has as many entries as
  // {1, 2} but lacks face 2.
  EXPECT_FALSE(OffsetData::IsEquivalent(wall, OffsetData({1, 1}, {3}, 5.0, GYX_offset_opposed_c)));

  std::vector<Tag> next;
  // From one face the walk reaches the others of its own side and the whole opposite side, leaving
  // out the starting face itself.
  EXPECT_TRUE(wall.ConfigureConnectionGetNextSteps(1, next, nullptr));
  EXPECT_THAT(next, ElementsAre(2, 3));
  next.clear();
  EXPECT_TRUE(OffsetData({1}, {}, 1.0, GYX_offset_opposed_c)
                  .ConfigureConnectionGetNextSteps(1, next, nullptr));
  EXPECT_THAT(next, IsEmpty());
}

// Copy construction and assignment differ: a constructed copy begins with unknown purity, while an
// assigned one takes the purity over. Neither carries the rigid flag along, so code that needs it
// must set it again.
TEST(OffsetDataTest, ACopyStartsAsANewConnection) {
  OffsetData wall({1}, {2}, 5.0, GYX_offset_aligned_c);
  wall.SetPurity(true);
  wall.SetIsRigid(true);
  wall.ClearFixDominantSide();
  const OffsetData copy(wall);
  EXPECT_EQ(copy.GetPurity(), ConfigureConnectionPurityStatusUnknown);
  EXPECT_FALSE(copy.IsRigid());
  EXPECT_FALSE(copy.GetFixDominantSide());
  EXPECT_EQ(copy.GetAlignment(), GYX_offset_aligned_c);

  OffsetData assigned;
  assigned = wall;  // Assignment takes the purity too.
  EXPECT_EQ(assigned.GetPurity(), ConfigureConnectionPurityStatusPure);
  EXPECT_FALSE(assigned.IsRigid());
}

// ---- Coincident controls ----

TEST(CoincidentControlDataArrayTest, AFaceNamesTheLatestEntryAndOrderMatters) {
  CoincidentControlDataArray array;
  array.AddCoincidentControlData(CoincidentControlData({1, 2}));
  // Face 2 now leads to this entry. The first one stays in the array and is still found through
  // face 1.
  array.AddCoincidentControlData(CoincidentControlData({2, 3}));
  CoincidentControlData found;
  ASSERT_TRUE(array.ContainsFace(2, found));
  EXPECT_THAT(found.GetCoincidentFaces(), ElementsAre(2, 3));
  // The lookup returns the very entry that the array holds, and null for a face that no entry
  // contains.
  EXPECT_EQ(array.GetCoincidentControlDataOfFace(1), array[0]);
  EXPECT_EQ(array.GetCoincidentControlDataOfFace(9), nullptr);

  // The faces are compared as a sequence, so the same two in another order make a different
  // control.
  EXPECT_FALSE(CoincidentControlData({1, 2}) == CoincidentControlData({2, 1}));
  CoincidentControlDataArray copy(array);
  EXPECT_TRUE(copy == array);
  copy.AddCoincidentControlData(CoincidentControlData({4}));
  EXPECT_TRUE(copy != array);
}

// ---- Face-group dependencies ----

TEST(CornerThicknessFaceConnectionTest, WalksBetweenNeighbouringGroups) {
  // The third group is optional, and the opposite label depends on it: with it the number of the
  // label changes sign, 2 to -2, and without it GetOppositeLabel returns false.
  const std::vector<Tag> third = {7};
  const CornerThicknessFaceConnection withThird({nullptr, 2}, {1, 2}, {2, 3}, &third);
  const CornerThicknessFaceConnection withoutThird({nullptr, 2}, {1}, {3});
  CornerThicknessFaceConnection::Label opposite;
  EXPECT_FALSE(withoutThird.GetOppositeLabel(opposite));
  ASSERT_TRUE(withThird.GetOppositeLabel(opposite));
  EXPECT_EQ(opposite.second, -2);

  // The groups form a row: {1, 2}, then {2, 3}, then {7}. An entity of an outer group leads to the
  // middle one, and an entity of the middle group leads to both outer ones, so 3 gives 1, 2, 7.
  // Face 2 is in the first and the middle group and is treated as one of the first, so it leads to
  // {2, 3}, itself included. Face 9 is in none and gives nothing.
  const std::tuple<Tag, std::vector<Tag>> cases[] = {
      {1, {2, 3}}, {2, {2, 3}}, {3, {1, 2, 7}}, {7, {2, 3}}, {9, {}}};
  for (const auto& [entity, expected] : cases) {
    std::vector<Tag> next;
    EXPECT_TRUE(withThird.ConfigureConnectionGetNextSteps(entity, next, nullptr));
    EXPECT_EQ(next, expected) << entity;
  }
  // The groups are simply joined in order, so face 2, which is in two of them, appears twice.
  std::vector<Tag> all;
  withThird.GetConnectionEntities(all);
  EXPECT_THAT(all, ElementsAre(1, 2, 2, 3, 7));
}

// The channel as a flange of one row: the left wall is the master column, the right the dependent.
class ContourFlangeMasterDependencyTest : public SessionTest {
 protected:
  void SetUp() override {
    flange = ContourFlange::Create(session, {Refs({channel.leftInside}), Refs({channel.rightInside})},
                                   {Refs({channel.leftTop}), Refs({channel.rightTop})},
                                   Refs({channel.baseTop}), /*isOpen=*/true, result);
    ASSERT_NE(flange, nullptr) << result;
    // The tests rely on this: with one row, row 0 is the only layer and row 1 is the thickness
    // row. A failure here ends SetUp, and the test body is then not run.
    ASSERT_EQ(flange->GetNumRows(), 1);
  }

  // Both columns keep the same faces in every call and only the position changes, so any
  // difference in behaviour between two of these dependencies comes from the column or the row.
  ContourFlangeMasterDependency AtRow(int column, int row) {
    return ContourFlangeMasterDependency(session, {channel.leftInside, channel.leftTop},
                                         {channel.rightInside, channel.rightTop},
                                         {flange, {column, row}});
  }

  static std::vector<Tag> NextSteps(const ConfigureConnection& connection, Tag from) {
    std::vector<Tag> next;
    // EXPECT and not ASSERT, because the fatal form can only be used in a function that returns
    // void.
    EXPECT_TRUE(connection.ConfigureConnectionGetNextSteps(from, next, nullptr));
    return next;
  }

  SheetMetalChannel channel;
  ContourFlange* flange = nullptr;
};

TEST_F(ContourFlangeMasterDependencyTest, BelowTheThicknessRowOnlyALayerFaceLeadsBack) {
  const ContourFlangeMasterDependency below = AtRow(1, 0);
  // The dependency reports its faces in ascending tag order. Which of the two faces has the
  // smaller tag depends on how the body was built, so the expected lists are sorted here too.
  const std::vector<Tag> masters = {std::min(channel.leftInside, channel.leftTop),
                                    std::max(channel.leftInside, channel.leftTop)};
  const std::vector<Tag> dependents = {std::min(channel.rightInside, channel.rightTop),
                                       std::max(channel.rightInside, channel.rightTop)};
  EXPECT_FALSE(below.IsThicknessRowDependency());
  EXPECT_EQ(NextSteps(below, channel.leftTop), dependents);
  EXPECT_EQ(NextSteps(below, channel.rightInside), masters);
  EXPECT_THAT(NextSteps(below, channel.rightTop), IsEmpty());  // A thickness face.
  EXPECT_THAT(NextSteps(below, channel.baseTop), IsEmpty());
  // Below the thickness row the masters are the master column's two faces plus the one dependent
  // face that leads back, rightInside; rightTop is left out.
  std::vector<Tag> all = masters;
  all.push_back(channel.rightInside);
  std::vector<Tag> found;
  below.GetAllMasterFaces(found);
  EXPECT_EQ(found, all);

  // At the thickness row every dependent face leads back, and every one is a master.
  const ContourFlangeMasterDependency top = AtRow(1, 1);
  EXPECT_TRUE(top.IsThicknessRowDependency());
  EXPECT_EQ(NextSteps(top, channel.rightTop), masters);
  all = masters;
  all.insert(all.end(), dependents.begin(), dependents.end());
  found.clear();
  top.GetAllMasterFaces(found);
  EXPECT_EQ(found, all);
}

// Stacked rows of one flange are a pure path when the lower is past the first column and the upper
// stands at the thickness row.
TEST_F(ContourFlangeMasterDependencyTest, StackedRowsOfOneFlangeArePureFromTheSecondColumn) {
  const ContourFlangeMasterDependency top = AtRow(1, 1);
  // Only the column of the lower dependency varies: 1 is past the first column and gives a pure
  // path, 0 is the first column and does not.
  for (const int column : {1, 0}) {
    const ContourFlangeMasterDependency lower = AtRow(column, 0);
    PureConnectionSearcher searcher{nullptr};
    searcher.ResetPaths(channel.leftInside);
    // The path runs from leftInside through lower to rightInside and through top to rightTop. The
    // searcher holds plain pointers, so both dependencies must live until PathIsPure has run.
    searcher.GetConnectionPath() = {&lower, &top};
    searcher.GetEntityPath() = {channel.rightInside, channel.rightTop};
    EXPECT_EQ(searcher.PathIsPure(), column == 1) << column;
  }
}

// The top of the block stands for a chamfer on the side and the bottom: when the side changes, the
// chamfer is remade as a dependent of it.
class DependentChamferConnectionTest : public SessionTest {
 protected:
  DependentChamferConnectionTest() {
    session->CreateUpdateManager();
    chamfer.SetChamferEntity(top);
    chamfer.SetUnderPair(side, bottom);
  }

  // Both arrays stay empty going into the changer, so the only thing that can tie the chamfer to
  // the side is the connection under test.
  ConfigureConnectionArray connections;
  const LaminarEdgeControlDataUnitArray noControls;
  ChamferDataUnit chamfer;
};

TEST_F(DependentChamferConnectionTest, AChangedUnderMakesOneDependentChamferOperation) {
  GeometryChangeForUpdate moved;
  // One entry is moved away from the identity so that the side has a real change to pass on.
  TransformMatrix matrix = kIdentityMatrix;
  matrix[3] = 1;
  moved.SetTransform(matrix);
  moved.SetChange(kChangeTransform);
  FaceChanger::GeometryChanges changes = {{side, moved}};
  FaceChanger changer(session, {block}, connections, noControls, FaceChanger::Settings{});
  ASSERT_TRUE(changer.Setup(changes, nullptr, session->GetUpdateManager()));

  // Offset configuration 2 asks for the offset partner's operations too, but without offset
  // chamfer constructions in the interaction only the chamfer itself follows.
  chamfer.SetOffsetChamferConfiguration(ChamferDataUnit::OffsetChamferConfigurationType::kDependent,
                                        bottom);
  ASSERT_FALSE(session->IsSupportingOffsetChamferConstructions());
  const DependentChamferConnection connection(chamfer);
  std::vector<Tag> entities, masters;
  connection.GetConnectionEntities(entities);
  connection.GetAllMasterFaces(masters);
  EXPECT_THAT(entities, ElementsAre(top));
  EXPECT_THAT(masters, ElementsAre(side, bottom));

  std::vector<Tag> faces;
  std::vector<GYXFaceChangeOperationData*> operations;
  FaceGroups equivalent, dependent;
  // The two propagation calls differ in what they leave out. The chamfer's operation is a
  // dependent one, so this call adds nothing and the next one supplies it. Both write to the same
  // vectors, hence the check for emptiness in between.
  connection.ConfigureConnectionGYXPropagationWithoutDependentOperations(
      changer, side, nullptr, faces, operations, connections, equivalent, dependent);
  EXPECT_THAT(faces, IsEmpty());
  connection.ConfigureConnectionGYXPropagationWithoutChainOperations(
      changer, side, nullptr, faces, operations, connections, equivalent, dependent);
  ASSERT_THAT(faces, ElementsAre(top));
  ASSERT_EQ(operations.size(), 1u);
  EXPECT_EQ(operations[0]->GetFaceChangeType(), GYXFaceChangeTypeDependentChamfer);
  // The dependent group is filed under the face that changed, the side, and not under the other
  // master. Nothing is equivalent, because the chamfer is remade and does not simply take the
  // side's change.
  EXPECT_THAT(dependent[side], ElementsAre(top));
  EXPECT_THAT(equivalent, IsEmpty());
}

// ---- Path rules of the purity search ----

// A searcher with a path set by hand; the rules read only the path and its connections.
struct PathFixture {
  PureConnectionSearcher searcher{nullptr};

  // Entity i is the one that connection i leads to, so both lists have the same length and the
  // start is in neither. The connections are kept as raw pointers and must outlive the checks made
  // on the path.
  void Set(Tag start, std::vector<const ConfigureConnection*> connections,
           std::vector<Tag> entities) {
    searcher.ResetPaths(start);
    searcher.GetConnectionPath() = std::move(connections);
    searcher.GetEntityPath() = std::move(entities);
  }
};

TEST(PureConnectionSearcherTest, ALoopOfFullyDefiningConnectionsIsPureAndOperationsFight) {
  const ConfigureConnectionOffsetRelation first(nullptr);
  const ConfigureConnectionOffsetRelation second(nullptr);
  const ConfigureConnectionScaledEdge scaledA(5);  // Scaled edges are operation connections.
  const ConfigureConnectionScaledEdge scaledB(6);
  PathFixture path;

  path.Set(1, {&first}, {2});
  EXPECT_FALSE(path.searcher.PathIsPure());  // One connection is no path.
  EXPECT_FALSE(path.searcher.PathIsImpure());

  // The path goes 1 to 2 and back to 1. A path counts as a loop when its last entity is the start.
  path.Set(1, {&first, &second}, {2, 1});
  EXPECT_TRUE(path.searcher.PathIsPure());
  EXPECT_FALSE(path.searcher.PathIsImpure());

  path.Set(1, {&first, &scaledA}, {2, 3});
  EXPECT_FALSE(path.searcher.PathIsImpure());  // One operation on an open path is fine.
  // The path is open, but two operations on it are enough to make it impure; one alone was
  // accepted just above.
  path.Set(1, {&scaledA, &scaledB}, {2, 3});
  EXPECT_TRUE(path.searcher.PathIsImpure());
  path.Set(1, {&first, &scaledA}, {2, 1});
  EXPECT_TRUE(path.searcher.PathIsImpure());  // A loop through an operation.
  EXPECT_FALSE(path.searcher.PathIsPure());
}

// A later copy of an occurrence that an earlier connection of the path already led to is no new
// fact about the pattern.
TEST(PureConnectionSearcherTest, ARepeatedPatternOccurrenceIsPure) {
  // The last argument is the occurrence a connection leads to. first and again both lead to
  // occurrence 2, from different origins, whereas other leads to 3. So first makes again
  // redundant, and other does not.
  const PatternPositionConfigureConnection first(0, {nullptr, 0, 0}, {nullptr, 2, 0});
  const PatternPositionConfigureConnection other(0, {nullptr, 0, 0}, {nullptr, 3, 0});
  const PatternPositionConfigureConnection again(0, {nullptr, 1, 0}, {nullptr, 2, 0});
  const ConfigureConnectionOffsetRelation between(nullptr);
  PathFixture path;
  // The offset relation in the middle brings the path to the three connections that this rule
  // needs.
  path.Set(1, {&first, &between, &again}, {2, 3, 4});
  EXPECT_TRUE(path.searcher.PathIsPure());
  path.Set(1, {&other, &between, &again}, {2, 3, 4});
  EXPECT_FALSE(path.searcher.PathIsPure());
  path.Set(1, {&first, &again}, {2, 3});  // Two connections are too few for this rule.
  EXPECT_FALSE(path.searcher.PathIsPure());
}

// The depth limit is tested before anything is recorded: at depth 0 the step returns true without
// adding to the path or to the set of connections seen.
TEST(PureConnectionSearcherTest, TheRedundancyWalkStopsAtTheDepthLimitUntouched) {
  PathFixture path;
  path.searcher.TestSetMaxSearchDepth(0);
  std::set<const ConfigureConnection*> seen;
  EXPECT_TRUE(path.searcher.RedundanciesStep(5, seen));
  EXPECT_THAT(path.searcher.GetEntityPath(), IsEmpty());
  EXPECT_THAT(path.searcher.GetConnectionPath(), IsEmpty());
  EXPECT_THAT(seen, IsEmpty());
}

// The rule looks back from a mirror pair at the end of the path. An offset relation directly
// before it makes the path impure. With a second mirror pair in between, the walk ends there and
// does not get as far as the offset.
TEST(PureConnectionSearcherTest, AMirrorPairIsReachedOnlyThroughRedundancyConnections) {
  const ConfigureConnectionMirrorSymmetryPair mirrorA({nullptr, {nullptr, nullptr}});
  const ConfigureConnectionMirrorSymmetryPair mirrorB({nullptr, {nullptr, nullptr}});
  const ConfigureConnectionOffsetRelation offset(nullptr);
  PathFixture path;
  path.Set(1, {&offset, &mirrorA}, {2, 3});
  EXPECT_TRUE(path.searcher.PathIsImpure());
  path.Set(1, {&offset, &mirrorB, &mirrorA}, {2, 3, 4});
  EXPECT_FALSE(path.searcher.PathIsImpure());  // The walk back stops at the first mirror pair.
}

TEST(PureConnectionSearcherTest, AnOffsetIsSpannedOnceThePathHasMetBothSides) {
  const OffsetData wall({1, 2}, {3}, 1.0, GYX_offset_opposed_c);
  const OffsetData openSide({}, {3}, 1.0, GYX_offset_opposed_c);
  const ConfigureConnectionOffsetRelation relation(nullptr);
  PathFixture path;
  // The start counts as met: 2 lies on the first side and 3 on the second, while 5 belongs to
  // neither and does no harm.
  path.Set(2, {&wall}, {5, 3});
  EXPECT_TRUE(path.searcher.OffsetSidesOnPath(&wall));
  // A connection that is not an offset has no sides to span, so the question is answered with true
  // for it.
  EXPECT_TRUE(path.searcher.OffsetSidesOnPath(&relation));
  path.Set(3, {&wall}, {5});
  EXPECT_FALSE(path.searcher.OffsetSidesOnPath(&wall));
  // Face 3 is on the path, but a side without faces can never be met, so this offset is not
  // spanned.
  path.Set(1, {&openSide}, {3});
  EXPECT_FALSE(path.searcher.OffsetSidesOnPath(&openSide));

  std::set<const ConfigureConnection*> seen;
  // The path set just above is still in place, so this shows that a step stopped by the limit
  // keeps an existing path, too.
  path.searcher.TestSetMaxSearchDepth(0);
  EXPECT_TRUE(path.searcher.RedundanciesStep(1, seen));
  EXPECT_THAT(path.searcher.GetEntityPath(), ElementsAre(3));  // Untouched.
}

// ---- Tipping conditions ----

TEST(TippingRecordsTest, KeepWhatTheSolverNeedsOfATippingPoint) {
  TippingData entry;
  EXPECT_FALSE(entry.IsGeometryRuleUnsolved());
  EXPECT_EQ(entry.GetRuleIndex(), -1);
  // A geometry rule is unsolved only while geometry is to be made and the rule is not yet solved.
  // A fresh entry is therefore not unsolved, and setting either flag changes the answer.
  entry.SetMakeGeometry(true);
  EXPECT_TRUE(entry.IsGeometryRuleUnsolved());
  entry.SetRuleSolved(true);
  EXPECT_FALSE(entry.IsGeometryRuleUnsolved());

  // Without a virtual vertex the point stands for itself; the short form names no entity.
  const TippingPointData alone(4, 9, {7}, nullptr, true, false, true);
  EXPECT_THAT(alone.GetDefiningEntities(), ElementsAre(4));
  EXPECT_THAT(TippingPointData(4, 9, true, false, true).GetDefiningEntities(), IsEmpty());
  const TippingPointData unset;
  EXPECT_TRUE(unset.GetAddSupportingConstraints());
  EXPECT_FALSE(unset.GetUseConstructionPoint());
  EXPECT_EQ(unset.GetCreatedGeometry(), nullptr);

  // The clusters agree in both pointers here, so the number decides: -1 comes before 0. Equal
  // clusters must compare false in both directions, as ordered containers require of a comparison.
  const SectionClusterDataLessThan less;
  EXPECT_TRUE(less({nullptr, nullptr, -1}, {nullptr, nullptr, 0}));
  EXPECT_FALSE(less({nullptr, nullptr, 0}, {nullptr, nullptr, 0}));

  std::vector<Tag> tangents = {2, 3};
  const ReblendData reblend(1, tangents, 0.5, true);
  // Extending the caller's vector afterwards does not reach the record, which keeps its own copy
  // of the tangent faces.
  tangents.push_back(4);
  EXPECT_THAT(reblend.GetTangentFaces(), ElementsAre(2, 3));
  const ReblendData none;
  EXPECT_EQ(none.GetBlendFace(), kNullTag);
  EXPECT_THAT(none.GetTangentFaces(), IsEmpty());
  EXPECT_EQ(none.GetRadius(), 0.0);
  EXPECT_FALSE(none.AddRadiusConstraint());
}

TEST(TippingConditionTest, IsTheSameConditionByTypeTopologyAndTangentsOnly) {
  const RefDefPair seed{1};
  const TippingCondition byTopology = TippingCondition::CreateTippingCondition(seed, 5);
  EXPECT_TRUE(byTopology.IntentIsToAttempt());
  EXPECT_TRUE(byTopology.GetFindVirtualVertexForUnstableVertex());
  EXPECT_EQ(byTopology.GetSupportingRefDef(), seed);
  EXPECT_EQ(byTopology.GetType(), TippingConditionTypeConnectedTopol);
  // The seed and the last argument differ, but type and topology agree, so these count as the same
  // condition.
  EXPECT_TRUE(byTopology == TippingCondition::CreateTippingCondition({2}, 5, false));

  const TippingCondition tangent = TippingCondition::CreateTippingCondition(seed, {{3}, {4}});
  EXPECT_TRUE(tangent == TippingCondition::CreateTippingCondition({9}, {{3}, {4}}));
  // Tangents are compared as pairs, so face 4 inside an instance is not face 4 without one.
  EXPECT_FALSE(tangent == TippingCondition::CreateTippingCondition(seed, {{3}, {4, kPlaced}}));
  EXPECT_FALSE(tangent == byTopology);

  TippingCondition decided = tangent;
  // The intent is not part of the comparison, so a condition that has been decided against is
  // still recognised as equal to the undecided one.
  decided.SetIntentIsNotToAttempt();
  EXPECT_TRUE(decided.IntentIsNotToAttempt());
  EXPECT_TRUE(decided == tangent);
}

}  // namespace
}  // namespace ZELMOUNIT017
