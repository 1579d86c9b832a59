/*
 * Checks the questions a configure manager answers about faces, blends, offsets, rigid features
 * and the results of geometric find. The fixture makes one manager on first use and hands out the
 * same one for the rest of the test, so sets filled through one call are seen by the next. Tests
 * put relations, options or found relationships into the session's own objects, and the manager
 * reads them when it is asked. Several tests therefore change the session between two queries to
 * the same manager.
 */
#include <gmock/gmock.h>

#include <array>
#include <memory>

#include "configure/framework/configure_connection.h"
#include "configure/framework/configure_manager_base.h"
#include "corvane/geometry.h"
#include "finding/found_relationship.h"
#include "finding/found_relationship_aux_info.h"
#include "finding/geometric_finder.h"
#include "finding/geometric_finder_cache.h"
#include "finding/relation_finder.h"
#include "finding/relationship_finder.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "toolkit/feature_edits.h"
#include "zelmo/geometric_find_data.h"

namespace ZELMOUNIT017 {
namespace {

class ConfigureManagerQueries : public SessionTest {
 protected:
  // No update manager is passed, so the manager has no solver. It does get the fixture's
  // connection array, which tests can also use directly.
  ConfigureManagerBase& Manager() {
    if (!manager_) {
      manager_.reset(ConfigureManagerFactory::CreateConfigureManager(
          session, nullptr, session->GetOperationsManager(), ConfigureAlgorithm1, &connections_));
    }
    return *manager_;
  }

  // Wraps bare faces as pairs with a null second half: {top, side} becomes {{top, null}, {side,
  // null}}, in the same order.
  std::vector<RefDefPair> Pairs(const std::vector<Tag>& faces) const {
    std::vector<RefDefPair> pairs;
    for (const Tag face : faces) pairs.push_back({face, nullptr});
    return pairs;
  }

  // Members are destroyed in reverse order, so the array must stay declared before the manager
  // that points to it.
  ConfigureConnectionArray connections_;
  std::unique_ptr<ConfigureManagerBase> manager_;
};

TEST_F(ConfigureManagerQueries, TakesTheOperationsWordOnBlendsButNeverOnEdges) {
  ConfigureManagerBase& manager = Manager();
  EXPECT_FALSE(manager.IsReblend(top));
  // The getter returns a reference to the manager's own set, so the insertion changes the next
  // answer.
  manager.GetOperationBlendFaces().insert(top);
  EXPECT_TRUE(manager.IsReblend(top));
  EXPECT_TRUE(manager.IsOperationBlendFace(top));
  // Top is now in both sets, and the non-blend set wins.
  manager.GetOperationNonBlendFaces().insert(top);
  EXPECT_FALSE(manager.IsReblend(top));
  std::vector<Tag> edges;
  utils.FaceGetEdges(top, edges);
  // An edge is needed for the next check, and front() on an empty list would be undefined.
  ASSERT_FALSE(edges.empty());
  // Being listed by the operation is not enough for an edge: its tag is in the blend set, yet the
  // answer stays no.
  manager.GetOperationBlendFaces().insert(edges.front());
  EXPECT_FALSE(manager.IsReblend(edges.front()));
  EXPECT_FALSE(manager.IsChamfer(top));
  EXPECT_FALSE(manager.TestFaceIsLabelledBlend(side));
}

TEST_F(ConfigureManagerQueries, FindsTheFacesThatLieInsideAGroup) {
  const auto tags = BodyFaces(block.GetTag());
  const std::vector<Tag> faces(tags.begin(), tags.end());
  ASSERT_EQ(faces.size(), 6u);
  ConfigureManagerBase& manager = Manager();
  // The second list holds the faces expected inside the group and the third those on its boundary.
  // All six faces of the block leave no neighbour outside, so all are inside; top alone, or top
  // with side, still borders other faces and lies on the boundary.
  EXPECT_TRUE(manager.TestIdentifyEntitiesNotOnBoundary(Pairs(faces), Pairs(faces), {}));
  EXPECT_TRUE(manager.TestIdentifyEntitiesNotOnBoundary(Pairs({top}), {}, Pairs({top})));
  EXPECT_TRUE(
      manager.TestIdentifyEntitiesNotOnBoundary(Pairs({top, side}), {}, Pairs({top, side})));
}

TEST_F(ConfigureManagerQueries, AnswersNoForGeometricFindThatDidNotRun) {
  ConfigureManagerBase& manager = Manager();
  EXPECT_NE(manager.GetGeometricFindAlgorithm(), GeometricFindAlgorithmEquivalenceClassBased);
  // A null relation is accepted and gets the answer no.
  EXPECT_FALSE(manager.IsCreatedByGeometricFind(nullptr));
  EXPECT_FALSE(manager.IsFoundByGeometricFind(nullptr));
  EXPECT_FALSE(manager.HasRelationOfTypeToDrag(top, RelationTypeOffset));
  EXPECT_FALSE(manager.HasSectionCircleCoincidentWithCircle(top));
  EXPECT_FALSE(manager.IsDependentOffsetOfReplacedEntity(top));
}

// What the last find found and what it made answer different questions under each algorithm: the
// relation-based find counts a found relation as its own, the class-based one a made one. The
// relation finder keeps its own records of both, the class-based find those of the last find.
TEST_F(ConfigureManagerQueries, EachAlgorithmOfGeometricFindAnswersForWhatItsFindRecords) {
  Relation* found = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  Relation* made = Relation::CreateBinary(session, RelationTypePerpendicular, Ref(top), Ref(side));
  ASSERT_TRUE(found && made);
  NonPersistentObjectManager& objects = session->GetNonPersistentObjectManager();
  // The same two facts go into both stores, the session's object manager and the relation finder,
  // so that a row's answers depend on the algorithm and not on which store was filled.
  objects.AddObject(found, 1);
  objects.AddCreatedObject(made);
  RelationFinder& finder = session->GetRelationFinder();
  finder.AddFoundRelation(found, 1);
  finder.AddCreatedRelation(made);

  // Created, found, from, found as a relation, created as a relation.
  using Answers = std::array<bool, 5>;
  struct Row {
    GeometricFindAlgorithm algorithm;
    const Relation* relation;
    Answers answers;
  };
  // The third column shows the difference: it follows the found relation under the relation-based
  // find and the made one under the class-based find. The first two columns are true only in
  // class-based rows.
  const Row rows[] = {
      {GeometricFindAlgorithmNone, found, {false, false, false, false, false}},
      {GeometricFindAlgorithmNone, made, {false, false, false, false, false}},
      {GeometricFindAlgorithmRelationBased, found, {false, false, true, true, false}},
      {GeometricFindAlgorithmRelationBased, made, {false, false, false, false, true}},
      {GeometricFindAlgorithmEquivalenceClassBased, found, {false, true, false, true, false}},
      {GeometricFindAlgorithmEquivalenceClassBased, made, {true, false, true, false, true}},
  };
  ConfigureManagerBase& manager = Manager();
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(row.algorithm) << " "
                                    << (row.relation == found ? "found" : "made"));
    // The option is changed on the session while the manager stays the same, so the manager must
    // look the algorithm up at each query and not when it is built.
    session->GetGeometricFindOptions()->SetGeometricFindAlgorithm(row.algorithm);
    ASSERT_EQ(manager.GetGeometricFindAlgorithm(), row.algorithm);
    // The order of the calls must match the columns of the table, as the arrays are compared
    // position by position.
    const Answers answers = {manager.IsCreatedByGeometricFind(row.relation),
                             manager.IsFoundByGeometricFind(row.relation),
                             manager.IsRelationFromGeometricFind(row.relation),
                             manager.IsRelationFoundByGeometricFind(row.relation),
                             manager.IsRelationCreatedByGeometricFind(row.relation)};
    EXPECT_EQ(answers, row.answers);
  }
}

TEST_F(ConfigureManagerQueries, MarksEachOffsetGroupImpureOnce) {
  ConfigureManagerBase& manager = Manager();
  const OffsetData wall({top}, {bottom}, 4.0, GYX_offset_opposed_c);
  manager.GetOffsetData().AddOffsetData(wall, &connections_);
  // The entry starts out pure, so the false below can only come from the marking.
  manager.GetFoundData().AddData(
      ConfigureFoundData(ConfigureFoundDataTypeOffset, wall, false, 0, /*isPure=*/true));
  // Top and bottom both lead to the one offset group, while side belongs to none. Meeting the
  // group a second time must leave it impure.
  manager.MarkOffsetAndCoincidentFoundDataImpure({top, bottom, side});
  EXPECT_FALSE(manager.GetFoundData().GetDataVector()[0].GetIsPure());
  EXPECT_FALSE(manager.HasChamferOffsetFace(top));
}

}  // namespace
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {
namespace {

TEST_F(ConfigureManagerQueries, FindsNoRigidRelationBetweenTwoFacesOfABlock) {
  ConfigureManagerBase& manager = Manager();
  // An empty selection forms no rigid group.
  EXPECT_FALSE(manager.AreReferencesInSelectionRigidGroup({}));
  // No selection or rigid relation holds them.
  EXPECT_FALSE(manager.AreReferencesInRigidRelation(Pairs({top, side})));
  std::vector<RefDefPair> expanded;
  manager.ExpandEntityToRefDefPairs({top, nullptr}, expanded, true);
  EXPECT_EQ(expanded, Pairs({top}));
}

// The two tops of a slotted block carry one rigid feature on the floor of the slot.
TEST_F(ConfigureManagerQueries, GathersTheFacesThatOneFeatureStandsOnInOnePlaneOnce) {
  // The slot runs from x = 4 to 6 and down to z = 2, which splits the top at z = 4 into a left
  // face around x = 2 and a right face around x = 8.
  const Tag slotted = CutPocket(block.GetTag(), {4, -1, 2}, {6, 7, 5});
  const Tag left = FaceAt(slotted, {2, 3, 4});
  const Tag right = FaceAt(slotted, {8, 3, 4});
  const Tag floor = FaceAt(slotted, {5, 3, 2});
  FeatureMultipleBodyParameters& parameters = session->GetFeatureMultipleBodyParameters(floor);
  ASSERT_NE(
      ToolkitTopolMakeFeat(
          parameters, {floor}, {1}, 1, 1,
          {.unders = {left, right, bottom}, .under_labels = {1, 1, 1}, .type = GYX_feat_rigid_c}),
      kNullTag);
  ConfigureManagerBase& manager = Manager();
  std::set<Tag> faces;
  manager.CollectCoincidentFeatureUnders(left, faces);
  // Bottom also lies under the feature but in another plane, so it is left out.
  EXPECT_EQ(faces, (std::set<Tag>{left, right}));
  // Each face is met once in a configure.
  std::set<Tag> again;
  // Right was already gathered along with left, so asking from it yields nothing, not even the
  // face itself. The manager remembers this between calls, and the order of the two queries
  // matters.
  manager.CollectCoincidentFeatureUnders(right, again);
  EXPECT_TRUE(again.empty());
  std::set<Tag> alone;
  // A face with no feature standing on it comes back alone.
  manager.CollectCoincidentFeatureUnders(side, alone);
  EXPECT_EQ(alone, std::set<Tag>{side});
}

// The two tops of a slotted block are one identical group, which the plane x = 5 maps onto itself:
// each top keeps its radius with the other, though no relation ties them. The finder is handed
// the self symmetry, as its mirror search would record it.
TEST_F(ConfigureManagerQueries, ASelfSymmetricGroupGivesPartnersWithoutATie) {
  const Tag slotted = CutPocket(block.GetTag(), {4, -1, 2}, {6, 7, 5});
  const Tag left = FaceAt(slotted, {2, 3, 4});
  const Tag right = FaceAt(slotted, {8, 3, 4});
  GeometricFindOptions* options = session->GetGeometricFindOptions();
  options->SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased);
  ZELMO::GeometricFindData levels;
  // The current levels are copied, one entry is changed and the whole set is written back, so the
  // other levels keep their values.
  session->CopyFindLevelsToData(levels, result);
  levels.SetFindLevel(GeometricFindRelationshipTypeIdentical, GeometricFindGeometryTypePlane,
                      GeometricFindLevelAll);
  session->SetGeometricFindData(levels, result);
  ASSERT_EQ(result, ResultTypeOk);
  RelationshipFinder& finder = session->GetRelationshipFinder();
  finder.Initialise(options);
  std::vector<FoundRelationship*> found;
  ASSERT_TRUE(finder.FindGeometricRelationships({left, nullptr}, false, found));
  // Exactly one relationship is required, because found[0] becomes a member of the symmetry built
  // below.
  ASSERT_EQ(found.size(), 1u);
  ASSERT_EQ(found[0]->GetType(), GeometricFindRelationshipTypeIdentical);

  // The plane stands midway between the slot's sides at x = 4 and 6. It carries the point (2, 3,
  // 4) on the left top to (8, 3, 4) on the right one.
  SLB_tag plane = SLB_null_tag;
  MustSucceed(SLB_PLANE_create(
      {.basis = {.location = {5, 0, 0}, .axis = {1, 0, 0}, .ref_direction = {0, 1, 0}}}, &plane));
  FoundRelationshipAuxInfo about(GeometricFindRelationshipTypeSymmetric, {plane, nullptr}, nullptr,
                                 /*selfSymmetry=*/true);
  FoundRelationship* symmetry =
      FoundRelationship::Create(GeometricFindRelationshipTypeSymmetric,
                                {FoundRelationshipMember({found[0], nullptr}),
                                 FoundRelationshipMember(RefDefPair{left, nullptr}),
                                 FoundRelationshipMember(RefDefPair{right, nullptr})},
                                &about);
  ASSERT_TRUE(symmetry && symmetry->IsSelfSymmetry());
  // The manager looks for symmetries in the finder's found data, so the record has to be there
  // before it is asked.
  ASSERT_TRUE(finder.TestGetGeometricFinder()->GetFoundData().AddFoundRelationships({symmetry}));

  std::vector<Tag> partners;
  // The return value and the list are separate answers: the call returns false, yet it fills in
  // right as a partner.
  EXPECT_FALSE(Manager().GetSymmetricAndOffsetPartners(left, partners));
  EXPECT_THAT(partners, testing::Contains(right));
  EXPECT_THAT(partners, testing::Not(testing::Contains(left)));

  // The same manager and the same recorded symmetry now give no partner, so this option is read at
  // each query.
  options->SetSelfSymmetricBehaviour(SelfSymmetricBehaviourTypeMergeIntoPositiveSide);
  // The list still holds right from the first query, so it is emptied to make the last check speak
  // for the second query alone.
  partners.clear();
  Manager().GetSymmetricAndOffsetPartners(left, partners);
  EXPECT_TRUE(partners.empty());
}

}  // namespace
}  // namespace ZELMOUNIT017
