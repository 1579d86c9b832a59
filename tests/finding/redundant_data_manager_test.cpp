// Redundant conditions, their registry, and the grouping of relationship members they imply.

#include "finding/redundant_data_manager.h"

#include <algorithm>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/framework/configure_options.h"
#include "finding/found_relationship.h"
#include "finding/geometric_finder.h"
#include "finding/geometric_finder_cache.h"
#include "finding/redundant_condition.h"
#include "finding/relationship_finder.h"
#include "gyx/relations.h"
#include "kernel/slb_utils.h"
#include "model/parts/profile.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/solver_operation.h"
#include "support/engine/session_test.h"
#include "support/solids.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

const RefDefPair a{101, nullptr};
const RefDefPair b{102, nullptr};
const RefDefPair c{103, nullptr};

TEST(RedundantConditionTest, SubsetsHoldEachPairOnceAndKeepTheirPositions) {
  RedundantCondition condition(RedundantConditionTypeOffsetFaces, RedundantCondition::Subsets{},
                               -1);
  EXPECT_TRUE(condition.AddRefDefPairSubsets({{a, b}, {b}, {c, a}}));
  EXPECT_EQ(condition.GetRefDefPairSubsets(), (RedundantCondition::Subsets{{a, b}, {c}}));
  EXPECT_FALSE(condition.AddRefDefPairSubsets({{a, b}, {b}, {c, a}}));
  int subset = 7;
  EXPECT_TRUE(condition.IsRefDefPairInRedundantCondition(c, subset));
  EXPECT_EQ(subset, 1);
  EXPECT_FALSE(condition.IsRefDefPairInRedundantCondition(RefDefPair{104, nullptr}, subset));
  EXPECT_EQ(subset, -1);
  EXPECT_FALSE(condition.IsRefDefPairInPreferredSubset(a));  // No preferred subset.

  const RedundantCondition fromList(RedundantConditionTypeFixed, std::vector{a, b, a}, 1);
  EXPECT_EQ(fromList.GetRefDefPairSubsets(), (RedundantCondition::Subsets{{a}, {b}}));
  EXPECT_TRUE(fromList.IsRefDefPairInPreferredSubset(b));
  EXPECT_FALSE(fromList.IsRefDefPairInPreferredSubset(a));
}

// A copy holds what the original holds, and a geometry of its own that outlives the original.
TEST(RedundantConditionTest, ACopyKeepsEverythingWithAGeometryOfItsOwn) {
  auto original = std::make_unique<RedundantCondition>(RedundantConditionTypeProfileLines,
                                                       RedundantCondition::Subsets{{a, b}, {c}}, 1);
  original->SetValidForType(GeometricFindRelationshipTypeCoplaxis);
  original->SetConditionGeometry(GeometryData::CreatePlane({0, 0, 5}, Dir::ZAxis()));
  original->SetEffectivelyRigidVertices({b});
  const RedundantCondition copy(*original);
  original->SetConditionGeometry(GeometryData::CreatePlane({0, 0, 9}, Dir::ZAxis()));
  original.reset();
  EXPECT_EQ(copy.GetType(), RedundantConditionTypeProfileLines);
  EXPECT_EQ(copy.GetRefDefPairSubsets(), (RedundantCondition::Subsets{{a, b}, {c}}));
  EXPECT_TRUE(copy.IsRefDefPairInPreferredSubset(c));
  EXPECT_EQ(copy.GetValidRelationshipTypes(),
            RelationshipTypeBit(GeometricFindRelationshipTypeCoplaxis));
  EXPECT_EQ(copy.GetEffectivelyRigidVertices().size(), 1u);
  ASSERT_NE(copy.GetConditionGeometry(), nullptr);
  EXPECT_NEAR(copy.GetConditionGeometry()->position.z, 5, 1e-12);

  std::set<int> subsets{7};
  EXPECT_TRUE(copy.AreRefDefPairsInRedundantCondition({c, RefDefPair{104, nullptr}, b}, subsets));
  EXPECT_EQ(subsets, (std::set<int>{0, 1}));
  EXPECT_FALSE(copy.AreRefDefPairsInRedundantCondition({RefDefPair{104, nullptr}}, subsets));
  EXPECT_TRUE(subsets.empty());
}

// Exhaustive propagation reaches by itself what offsets, fixed references, rigid relations and
// offset sides would tie, and no other kind of condition.
TEST(RedundantConditionTest, OnlyConditionsWithAPropagationCodeAreLeftToThePropagation) {
  std::set<RedundantConditionType> coded;
  for (int t = 0; t < RedundantConditionTypeMax; ++t) {
    const auto type = static_cast<RedundantConditionType>(t);
    int code = -1;
    if (RedundantCondition::GetPropagationCode(type, code)) coded.insert(type);
  }
  EXPECT_EQ(coded, (std::set<RedundantConditionType>{
                       RedundantConditionTypeOffsetFaces, RedundantConditionTypeFixed,
                       RedundantConditionTypeFixedAxis, RedundantConditionTypeRigidRelation,
                       RedundantConditionTypeOffsetSides}));
}

TEST(RedundantConditionTest, ValidTypesDecideWhichGroupsItMayTie) {
  RedundantCondition all(RedundantConditionTypeCoiControlFaces, std::vector{a, b}, -1);
  all.SetValidForAllTypes();
  EXPECT_TRUE(all.IsValidForRelationshipType(GeometricFindRelationshipTypeLiesOnEdge));
  EXPECT_FALSE(all.IsValidForRelationshipType(GeometricFindRelationshipTypeMax));
  EXPECT_TRUE(all.IsSuitableForBetweenGroupCondition(GeometricFindRelationshipTypeSymmetric));

  RedundantCondition sides(RedundantConditionTypeOffsetSides, RedundantCondition::Subsets{{a}, {b}},
                           0);
  sides.SetValidForAllTypes();
  EXPECT_FALSE(sides.IsSuitableForBetweenGroupCondition(GeometricFindRelationshipTypeSymmetric));
  EXPECT_TRUE(sides.IsSuitableForBetweenGroupCondition(GeometricFindRelationshipTypeTangent));

  RedundantCondition onlyOffset(RedundantConditionTypeChangedOffsetRelations,
                                RedundantCondition::Subsets{{a}, {b}}, -1);
  onlyOffset.SetValidForType(GeometricFindRelationshipTypeOffset);
  EXPECT_FALSE(onlyOffset.IsSuitableForBetweenGroupCondition(GeometricFindRelationshipTypeOffset));
}

class RedundantDataManagerTest : public SessionTest {
 protected:
  RedundantDataManagerTest() { manager.SetInteraction(session); }

  RedundantCondition* Add(RedundantConditionType type, const RedundantCondition::Subsets& subsets,
                          bool validForAll = true) {
    auto condition = std::make_unique<RedundantCondition>(type, subsets, -1);
    if (validForAll) condition->SetValidForAllTypes();
    RedundantCondition* added = condition.get();
    manager.AddRedundantCondition(std::move(condition));
    return added;
  }

  // The members that each group of a fresh Identical relationship of these faces holds.
  std::vector<std::set<Tag>> Groups(const std::vector<Tag>& faces) {
    std::vector<FoundRelationshipMember> members;
    for (Tag face : faces) members.emplace_back(RefDefPair{face, nullptr});
    std::unique_ptr<FoundRelationship> relationship(
        FoundRelationship::Create(GeometricFindRelationshipTypeIdentical, members, nullptr));
    manager.CreateRedundantGroups(relationship.get());
    std::vector<std::set<Tag>> groups;
    for (const RedundantGroup* group : relationship->GetRedundantGroups()) {
      std::set<Tag> tags;
      for (const FoundRelationshipMember& member : group->GetMembers()) {
        RefDefPair entity;
        member.GetMemberData(entity);
        tags.insert(entity.entity);
      }
      groups.push_back(tags);
    }
    return groups;
  }

  RedundantDataManager manager;
};

TEST_F(RedundantDataManagerTest, RegistryListsTheHighestTypeFirstAndForgetsAllOnClear) {
  RedundantCondition* offsetFaces = Add(RedundantConditionTypeOffsetFaces, {{a}, {b}});
  RedundantCondition* offsetSides = Add(RedundantConditionTypeOffsetSides, {{a}, {c}});
  RedundantDataManager::Conditions held;
  manager.GetRedundantConditionsForRefDefPair(a, held);
  EXPECT_EQ(held, (RedundantDataManager::Conditions{offsetSides, offsetFaces}));
  manager.GetRedundantConditionsOfTypeForRefDefPair(c, RedundantConditionTypeOffsetSides, held);
  EXPECT_EQ(held, (RedundantDataManager::Conditions{offsetSides}));

  // Between-group conditions are looked for every time; mirror groups once.
  manager.FindRedundantConditionsOfType(a, RedundantConditionTypeBetweenGroups);
  manager.FindRedundantConditionsOfType(a, RedundantConditionTypeMirrorRigidGroups);
  EXPECT_FALSE(manager.IsRefDefPairProcessedForRedundantConditionsOfType(
      a, RedundantConditionTypeBetweenGroups));
  EXPECT_TRUE(manager.IsRefDefPairProcessedForRedundantConditionsOfType(
      a, RedundantConditionTypeMirrorRigidGroups));
  EXPECT_TRUE(manager.IsRefDefPairProcessedForRedundantConditionsOfType(
      b, RedundantConditionTypeOffsetFaces, &held));
  EXPECT_EQ(held, (RedundantDataManager::Conditions{offsetFaces}));

  manager.Clear();
  EXPECT_TRUE(manager.GetAllRedundantConditions().empty());
  EXPECT_FALSE(manager.IsRefDefPairProcessedForRedundantConditionsOfType(
      a, RedundantConditionTypeMirrorRigidGroups));
}

// A type past the known ones is only marked processed, and marks no known type with it.
TEST_F(RedundantDataManagerTest, ATypePastTheKnownOnesMarksNoKnownType) {
  for (const int past : {static_cast<int>(RedundantConditionTypeMax), 32, 33, 40}) {
    SCOPED_TRACE(past);
    manager.Clear();
    const auto type = static_cast<RedundantConditionType>(past);
    manager.FindRedundantConditionsOfType(a, type);
    manager.SetRefDefPairProcessedForRedundantConditionsOfType(b, type);
    EXPECT_FALSE(manager.IsRefDefPairProcessedForRedundantConditionsOfType(a, type));
    for (int known = 0; known < RedundantConditionTypeMax; ++known) {
      for (const RefDefPair& pair : {a, b}) {
        EXPECT_FALSE(manager.IsRefDefPairProcessedForRedundantConditionsOfType(
            pair, static_cast<RedundantConditionType>(known)))
            << known;
      }
    }
  }
}

TEST_F(RedundantDataManagerTest, MembersTiedByOneConditionFormOneGroup) {
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  Add(RedundantConditionTypeOffsetFaces,
      {{{top, nullptr}}, {{bottom, nullptr}}, {{side, nullptr}}});
  const std::vector<std::set<Tag>> groups = Groups({top, bottom, side, front});
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0], (std::set<Tag>{top, bottom, side}));
}

TEST_F(RedundantDataManagerTest, ATwoSidedConditionTiesOnlyAcrossItsSides) {
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  Add(RedundantConditionTypeOffsetSides, {{{top, nullptr}, {side, nullptr}}, {{bottom, nullptr}}});
  EXPECT_EQ(Groups({top, bottom}), (std::vector<std::set<Tag>>{{top, bottom}}));
  EXPECT_TRUE(Groups({top, side}).empty());
  EXPECT_TRUE(Groups({top, front}).empty());
}

// Members that two conditions join are recorded as one condition for later relationships of the
// same type; one condition that joins a single group says all there is, and members that such a
// record covers already add nothing.
TEST_F(RedundantDataManagerTest, GroupsThatTwoConditionsMakeAreRecordedForTheirType) {
  const auto relate = [&](const std::vector<Tag>& faces) {
    std::vector<FoundRelationshipMember> members;
    for (Tag face : faces) members.emplace_back(RefDefPair{face, nullptr});
    std::unique_ptr<FoundRelationship> relationship(
        FoundRelationship::Create(GeometricFindRelationshipTypeIdentical, members, nullptr));
    manager.CreateRedundantGroups(relationship.get());
    manager.CreateBetweenGroupConditions(relationship.get());
    RedundantDataManager::Conditions made;
    manager.GetRedundantConditionsOfTypeForRefDefPair({top, nullptr},
                                                      RedundantConditionTypeBetweenGroups, made);
    return made;
  };
  Add(RedundantConditionTypeCoiControlFaces, {{{top, nullptr}}, {{bottom, nullptr}}});
  EXPECT_TRUE(relate({top, bottom}).empty());

  Add(RedundantConditionTypePlateLayers, {{{bottom, nullptr}}, {{side, nullptr}}});
  const RedundantDataManager::Conditions recorded = relate({top, bottom, side});
  ASSERT_EQ(recorded.size(), 1u);
  const RedundantCondition& between = *recorded.front();
  EXPECT_EQ(between.GetValidRelationshipTypes(), 1u << GeometricFindRelationshipTypeIdentical);
  std::vector<RefDefPair> held;
  between.GetAllRefDefPairs(held);
  EXPECT_EQ(RedundantDataManager::PairSet(held.begin(), held.end()),
            (RedundantDataManager::PairSet{{top, nullptr}, {bottom, nullptr}, {side, nullptr}}));
  EXPECT_EQ(between.GetRefDefPairSubsets().size(), 3u);

  const std::size_t count = manager.GetAllRedundantConditions().size();
  EXPECT_EQ(relate({top, bottom, side}).size(), 1u);
  EXPECT_EQ(manager.GetAllRedundantConditions().size(), count);
}

// A pattern ties an equivalence only where it ties every member; one that ties nothing, its
// members lying in one subset, does not hold back what an offset ties.
TEST_F(RedundantDataManagerTest, APatternStopsOnlyAPartialGroupingThatItMakes) {
  Add(RedundantConditionTypePattern, {{{top, nullptr}}, {{bottom, nullptr}}});
  EXPECT_TRUE(Groups({top, bottom, side}).empty());

  manager.Clear();
  Add(RedundantConditionTypeOffsetFaces, {{{top, nullptr}}, {{bottom, nullptr}}});
  Add(RedundantConditionTypePattern, {{{top, nullptr}, {side, nullptr}}});
  EXPECT_EQ(Groups({top, bottom, side}), (std::vector<std::set<Tag>>{{top, bottom}}));
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  EXPECT_EQ(manager.TestCreateRedundantGroupsForOffsets(
                {{{top, nullptr}, {bottom, nullptr}}, {{side, nullptr}, {front, nullptr}}}),
            2);  // One from before, one for the first list; the second ties nothing.
}

TEST_F(RedundantDataManagerTest, AConditionOfAnotherTypeTiesNothing) {
  Add(RedundantConditionTypeChangedOffsetRelations, {{{top, nullptr}}, {{bottom, nullptr}}}, false)
      ->SetValidForType(GeometricFindRelationshipTypeOffset);
  EXPECT_TRUE(Groups({top, bottom}).empty());
}

// Where two edges of a rigid set meet, the vertex is held; the far end of a lone edge is not.
TEST_F(RedundantDataManagerTest, VerticesWhereRigidEdgesMeetAreEffectivelyRigid) {
  const Tag body = block.GetTag();
  const Tag alongX = EdgeAt(body, {5, 0, 0});
  const Tag alongY = EdgeAt(body, {0, 3, 0});
  const Tag farEdge = EdgeAt(body, {10, 3, 4});
  RedundantDataManager::PairSet vertices;
  manager.CollectEffectivelyRigidVertices(
      {{alongX, nullptr}, {alongY, nullptr}, {farEdge, nullptr}, {top, nullptr}}, vertices);
  EXPECT_EQ(vertices, (RedundantDataManager::PairSet{{VertexAt(body, {0, 0, 0}), nullptr}}));

  // The fourth edge of the bottom closes a loop: all four corners are held.
  const Tag backX = EdgeAt(body, {5, 6, 0});
  const Tag frontY = EdgeAt(body, {10, 3, 0});
  manager.CollectEffectivelyRigidVertices(
      {{alongX, nullptr}, {alongY, nullptr}, {backX, nullptr}, {frontY, nullptr}}, vertices);
  EXPECT_EQ(vertices.size(), 4u);
}

// Every pair held fixed joins the one fixed condition; a pair that is not fixed is asked again
// later, when a configure may have fixed it.
TEST_F(RedundantDataManagerTest, FixedPairsJoinTheOneFixedCondition) {
  Relation::CreateUnary(session, RelationTypeFixed, Ref(top));
  const RefDefPair upper{top, nullptr}, wall{side, nullptr};
  RedundantDataManager::Conditions found;
  manager.FindRedundantConditionsOfType(wall, RedundantConditionTypeFixed, &found);
  EXPECT_TRUE(found.empty());
  manager.FindRedundantConditionsOfType(upper, RedundantConditionTypeFixed, &found);
  ASSERT_EQ(found.size(), 1u);
  RedundantCondition* fixed = found.front();

  Relation::CreateUnary(session, RelationTypeFixed, Ref(side));
  manager.FindRedundantConditionsOfType(wall, RedundantConditionTypeFixed);
  manager.GetRedundantConditionsOfTypeForRefDefPair(wall, RedundantConditionTypeFixed, found);
  EXPECT_EQ(found, (RedundantDataManager::Conditions{fixed}));
  int subset = -1;
  EXPECT_TRUE(fixed->IsRefDefPairInRedundantCondition(wall, subset));
  EXPECT_EQ(manager.GetAllRedundantConditions().size(), 1u);
  EXPECT_FALSE(manager.IsRefDefPairProcessedForRedundantConditionsOfType(
      upper, RedundantConditionTypeFixed));
}

// Without a configure manager the fixed pairs are asked of the update manager, which is made for
// the question under any configure algorithm.
TEST_F(RedundantDataManagerTest, AskingForFixedPairsMakesTheUpdateManager) {
  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  ASSERT_EQ(session->GetUpdateManager(), nullptr);
  Relation::CreateUnary(session, RelationTypeFixed, Ref(top));
  RedundantDataManager::Conditions found;
  manager.FindRedundantConditionsOfType({top, nullptr}, RedundantConditionTypeFixed, &found);
  EXPECT_NE(session->GetUpdateManager(), nullptr);
  ASSERT_EQ(found.size(), 1u);
}

// A rigid relation between two instances of a part holds its two entities together in each of
// them: the closure walks every reference of the entity, whichever instance it lies in.
TEST_F(RedundantDataManagerTest, ARigidRelationAcrossInstancesHoldsItsEntitiesInEach) {
  Instance* first = Instance::Create(session, block);
  Instance* second = Instance::Create(session, block);
  ASSERT_NE(Relation::CreateBinary(session, RelationTypeRigid, Ref(top, first), Ref(side, second)),
            nullptr);
  for (const RefDefPair& asked : {RefDefPair{top, second}, RefDefPair{side, first}}) {
    SCOPED_TRACE(asked.instance == first ? "first" : "second");
    RedundantDataManager::Conditions found;
    manager.FindRedundantConditionsOfType(asked, RedundantConditionTypeRigidRelation, &found);
    ASSERT_EQ(found.size(), 1u);
    const RedundantCondition::Subsets held = {{{std::min(top, side), asked.instance}},
                                              {{std::max(top, side), asked.instance}}};
    EXPECT_EQ(found.front()->GetRefDefPairSubsets(), held);
  }
}

// A face's offsets make one condition however often they are asked for, and only for a
// relationship that lies in one instance.
TEST_F(RedundantDataManagerTest, OffsetFacesTieMembersOfOneInstanceOnly) {
  ASSERT_TRUE(block.MakeOffsetFaces(
      session->GetVersion(), {{{top}, {bottom}, 4, GYX_dominance_none_c, GYX_offset_opposed_c}},
      1e-6, 1e-6));
  Instance* first = Instance::Create(session, block);
  Instance* second = Instance::Create(session, block);
  RedundantDataManager::Conditions made;
  int pairs = 0;
  manager.TestFindRedundantConditions({{top, first}, {top, second}}, made, pairs);
  EXPECT_TRUE(std::ranges::none_of(made, [](const RedundantCondition* condition) {
    return condition->GetType() == RedundantConditionTypeOffsetFaces;
  }));

  const RefDefPair upper{top, first};
  for (int ask = 0; ask < 2; ++ask) {
    manager.TestFindRedundantConditions({upper, {side, first}}, made, pairs);
  }
  RedundantDataManager::Conditions offsets;
  manager.GetRedundantConditionsOfTypeForRefDefPair(upper, RedundantConditionTypeOffsetFaces,
                                                    offsets);
  ASSERT_EQ(offsets.size(), 1u);
  EXPECT_EQ(offsets.front()->GetRefDefPairSubsets(),
            (RedundantCondition::Subsets{{upper}, {{bottom, first}}}));
}

// A selection made in one instance of a part is carried once into the pair's own instance: each
// selected edge counts once, so the ends of two edges that do not meet are held by nothing.
TEST_F(RedundantDataManagerTest, ASelectionInOneInstanceIsCarriedOnceIntoAnother) {
  Instance* first = Instance::Create(session, block);
  Instance* second = Instance::Create(session, block);
  const Tag near = EdgeAt(block.GetTag(), {5, 0, 0});
  const Tag far = EdgeAt(block.GetTag(), {5, 6, 4});
  Select(near, first);
  Select(far, first);
  ASSERT_EQ(session->OperationSetDragLinear({5, 0, 0}, {0, 0, 1}, {5, 0, 0}), ResultTypeOk);
  const std::unique_ptr<ConfigureManager2> configure = MakeConfigureManager2();
  ASSERT_NE(configure, nullptr);
  UpdateManager* update = session->GetUpdateManager();
  // The operation's rigid group, which the configure takes as its selection.
  session->GetOperationsManager()->GetOperation(0)->AddSolverData(update->GetSolver(), true);
  update->SetConfigureManager(configure.get());

  RedundantDataManager::Conditions found;
  manager.FindRedundantConditionsOfType({near, second}, RedundantConditionTypeRigidSet, &found);
  update->SetConfigureManager(nullptr);
  ASSERT_EQ(found.size(), 1u);
  const RedundantCondition::Subsets carried = {{{std::min(near, far), second}},
                                               {{std::max(near, far), second}}};
  EXPECT_EQ(found.front()->GetRefDefPairSubsets(), carried);
  EXPECT_TRUE(found.front()->GetEffectivelyRigidVertices().empty());
}

// A rigid set holds the vertices where its edges meet only where there are profiles or sketches,
// whose free vertices those are; the edges of a plain body hold no vertex of their own.
TEST_F(RedundantDataManagerTest, ARigidSetHoldsVerticesOnlyWhereThereAreProfiles) {
  const Tag alongX = EdgeAt(block.GetTag(), {5, 0, 0});
  const Tag alongY = EdgeAt(block.GetTag(), {0, 3, 0});
  Select(alongX);
  Select(alongY);
  ASSERT_EQ(session->OperationSetDragLinear({5, 0, 0}, {0, 0, 1}, {5, 0, 0}), ResultTypeOk);
  const std::unique_ptr<ConfigureManager2> configure = MakeConfigureManager2();
  ASSERT_NE(configure, nullptr);
  UpdateManager* update = session->GetUpdateManager();
  session->GetOperationsManager()->GetOperation(0)->AddSolverData(update->GetSolver(), true);
  update->SetConfigureManager(configure.get());
  const auto heldVertices = [&] {
    manager.Clear();
    RedundantDataManager::Conditions found;
    manager.FindRedundantConditionsOfType({alongX, nullptr}, RedundantConditionTypeRigidSet,
                                          &found);
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? RedundantDataManager::PairSet{}
                         : found.front()->GetEffectivelyRigidVertices();
  };
  EXPECT_TRUE(heldVertices().empty());

  const SLBUtils utils;
  std::vector<Tag> edges;
  utils.CurvesMakeWireBody({utils.LineCreate({0, 0, 20}, Dir::XAxis())}, {{0, 4}}, false, &edges);
  ASSERT_EQ(edges.size(), 1u);
  const Tag edge = edges.front();
  ASSERT_NE(Profile::Create(session, {ZELMOBody(utils.EntityGetOwner(edge))}, {}, Dir::ZAxis(),
                            Dir::XAxis()),
            nullptr);
  EXPECT_EQ(heldVertices(),
            (RedundantDataManager::PairSet{{VertexAt(block.GetTag(), {0, 0, 0}), nullptr}}));
  update->SetConfigureManager(nullptr);
}

TEST_F(RedundantDataManagerTest, TheFirstConditionOfATypeAndEveryGroupCanBeAskedFor) {
  EXPECT_EQ(manager.GetRedundantConditionOfTypeForRefDefPair(a, RedundantConditionTypeOffsetFaces),
            nullptr);
  RedundantCondition* first = Add(RedundantConditionTypeOffsetFaces, {{a}, {b}});
  Add(RedundantConditionTypeOffsetFaces, {{a}, {c}});
  EXPECT_EQ(manager.GetRedundantConditionOfTypeForRefDefPair(a, RedundantConditionTypeOffsetFaces),
            first);
  EXPECT_EQ(first->GetValidRelationshipTypes(), RedundantCondition::kAllRelationshipTypes);

  Add(RedundantConditionTypeOffsetFaces, {{{top, nullptr}}, {{bottom, nullptr}}});
  std::vector<RedundantGroup*> groups;
  EXPECT_EQ(manager.TestCreateRedundantGroups({{top, nullptr}, {bottom, nullptr}}, groups), 1);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups.front()->GetMembers().size(), 2u);
}

// The top and the bottom are one mirror group: pre-filtering the top hands both to the finder.
// With nothing searched neither relates to anything outside, so both are completed at once; with
// everything searched the sides lie outside and are what they may relate to.
TEST_F(RedundantDataManagerTest, APreFilteredSeedHandsTheFinderWhatItsConditionsTieToIt) {
  const RefDefPair upper{top, nullptr};
  const RefDefPair lower{bottom, nullptr};
  GeometricFindOptions* options = session->GetGeometricFindOptions();
  GeometricFinder finder(session, false, false);
  finder.Initialise(false, options);
  manager.Initialise(&finder, false);
  Add(RedundantConditionTypeMirrorRigidGroups, {{upper}, {lower}});
  RedundantDataManager::PairSet tied;
  manager.TestPreFilterCollectRefDefPairsFromRedundantConditions(upper, tied);
  EXPECT_EQ(tied, (RedundantDataManager::PairSet{upper, lower}));
  EXPECT_TRUE(manager.TestPreFilterSeed(upper, {upper, lower}, {upper, lower}));
  EXPECT_TRUE(manager.PreFilterSeed(upper));  // Once is enough.

  for (int t = 0; t < GeometricFindRelationshipTypeMax; ++t) {
    for (int g = 0; g < GeometricFindGeometryTypeMax; ++g) {
      const auto type = static_cast<GeometricFindRelationshipType>(t);
      const auto geometry = static_cast<GeometricFindGeometryType>(g);
      if (options->GetFindLevel(type, geometry) != GeometricFindLevelNotSupported) {
        options->SetFindLevel(type, geometry, GeometricFindLevelAll);
      }
    }
  }
  finder.Initialise(true, options);
  EXPECT_TRUE(
      manager.TestPreFilterRedundantDataAndExternalData(upper, {upper, lower}, {{side, nullptr}}));
}

// A find with the geometric finder runs the redundancy analysis after each seed: a box's top
// finds its classes, and an unplaced seed is pre-filtered once.
TEST_F(RedundantDataManagerTest, AGeometricFindAnalysesEachSeedItCompletes) {
  GeometricFindOptions* options = session->GetGeometricFindOptions();
  options->SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased);
  for (int t = 0; t < GeometricFindRelationshipTypeMax; ++t) {
    for (int g = 0; g < GeometricFindGeometryTypeMax; ++g) {
      const auto type = static_cast<GeometricFindRelationshipType>(t);
      const auto geometry = static_cast<GeometricFindGeometryType>(g);
      if (options->GetFindLevel(type, geometry) != GeometricFindLevelNotSupported) {
        options->SetFindLevel(type, geometry, GeometricFindLevelAll);
      }
    }
  }
  RelationshipFinder& finder = session->GetRelationshipFinder();
  finder.Initialise(options);
  ASSERT_TRUE(finder.FindGeometricRelationships(std::vector<RefDefPair>{{top, nullptr}}, nullptr,
                                                false, false, result));
  EXPECT_EQ(result, ResultTypeOk);
  RedundantDataManager* redundancy = finder.TestGetRedundantDataManager();
  ASSERT_NE(redundancy, nullptr);
  EXPECT_TRUE(redundancy->IsRefDefPairPreFiltered({top, nullptr}));

  const GeometricFinder* geometric = finder.GetGeometricFinder();
  ASSERT_NE(geometric, nullptr);
  bool sameDirection = false;
  for (const FoundRelationship* relationship : geometric->GetFoundRelationships()) {
    EXPECT_TRUE(relationship->IsProcessedForRedundantData());
    if (relationship->GetType() != GeometricFindRelationshipTypeSameDirection) continue;
    std::vector<RefDefPair> members;
    relationship->GetMembers(members);
    sameDirection =
        sameDirection || (std::ranges::count(members, RefDefPair{top, nullptr}) == 1 &&
                          std::ranges::count(members, RefDefPair{bottom, nullptr}) == 1);
  }
  EXPECT_TRUE(sameDirection);
}

}  // namespace
}  // namespace ZELMOUNIT017
