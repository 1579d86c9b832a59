#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "cache/chamfer_data_unit.h"
#include "configure/algorithm2/configure_manager2.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/tipping_condition.h"
#include "finding/relationship_finder.h"
#include "foundation/line_plane_geometry.h"
#include "io/info_collector.h"
#include "model/datums/coplaxis_plane.h"
#include "model/datums/virtual_vertex_foundation.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "support/solids.h"
#include "zelmo/geometric_find_data.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// A second-algorithm manager on the session's block, and a slotted block beside it whose two top
// faces lie on one plane.
class ConfigureManager2ExpansionTest : public SessionTest {
 protected:
  ConfigureManager2& Manager() {
    if (!manager_) {
      manager_.reset(
          static_cast<ConfigureManager2*>(ConfigureManagerFactory::CreateConfigureManager(
              session, nullptr, session->GetOperationsManager(), ConfigureAlgorithm2,
              &connections_)));
    }
    return *manager_;
  }

  EquivalenceClass* Identical(const std::vector<Tag>& entities) {
    return EquivalenceClass::Create(session, Refs(entities), result);
  }

  const ZELMOBody slotted{CutPocket(MakeBlock(10, 6, 4, {20, 0, 0}), {24, 0, 2}, {26, 6, 4})};
  const Tag leftTop = FaceAt(slotted.GetTag(), {22, 3, 4});
  const Tag rightTop = FaceAt(slotted.GetTag(), {28, 3, 4});
  ConfigureConnectionArray connections_;
  std::unique_ptr<ConfigureManager2> manager_;
};

TEST_F(ConfigureManager2ExpansionTest, WideningKeepsInputOrderAndAddsClassMembersOfHeadsOnly) {
  EquivalenceClass* tops = Identical({leftTop, rightTop});
  ASSERT_NE(tops, nullptr);
  const RefDefPair head = tops->GetOrMakeHeadReference()->GetRefDefPair();
  ConfigureManager2& manager = Manager();

  std::vector<RefDefPair> widened;
  manager.CollectEquivalenceClassMembersOfHeadSeeds({{top}, head, {top}}, widened);
  ASSERT_GE(widened.size(), 5u);
  EXPECT_EQ(widened[0], (RefDefPair{top}));
  EXPECT_EQ(widened[1], head);
  EXPECT_EQ(widened[2], (RefDefPair{top}));
  const std::vector<RefDefPair> added(widened.begin() + 3, widened.end());
  EXPECT_THAT(added, testing::IsSupersetOf({RefDefPair{leftTop}, RefDefPair{rightTop}}));

  // A member that is not the head adds nothing.
  manager.CollectEquivalenceClassMembersOfHeadSeeds({{leftTop}}, widened);
  EXPECT_THAT(widened, ElementsAre(RefDefPair{leftTop}));

  // No profile or sketch: open wire ends are not looked for. Repeats go only at the last step.
  manager.CollectLoneEdgesAtOpenProfileVertices({{top}, {top}}, widened);
  EXPECT_THAT(widened, ElementsAre(RefDefPair{top}, RefDefPair{top}));
  manager.CollectInstancedSeeds({{top}, {side}, {top}}, widened);
  EXPECT_THAT(widened, ElementsAre(RefDefPair{top}, RefDefPair{side}));
}

// Finding by classes runs only on demand here, so a question about a radius must find the classes
// of the face first: a radius held on one hole then holds the other hole of its class.
TEST_F(ConfigureManager2ExpansionTest, ARadiusQuestionFindsTheClassesThatTieTheRadius) {
  const Tag plate = MakePlateWithHoles(2, 1);
  const auto hole = [&](int column) {
    return FaceAt(plate, {(column + 0.5) * kPlateCell + kPlateHoleRadius, 0.5 * kPlateCell, 1});
  };
  ASSERT_NE(Relation::CreateUnary(session, RelationTypeRadius, Ref(hole(0))), nullptr);
  GeometricFindOptions& find = *session->GetGeometricFindOptions();
  find.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased);
  SearchEverything(find);

  session->GetRelationshipFinder().Initialise(&find);

  bool fixed = false;
  EXPECT_TRUE(
      Manager().TestGetEntitiesWithImpliedRadiusCache().IsRadiusConstrained(hole(1), &fixed));
  EXPECT_TRUE(fixed);
  EXPECT_FALSE(Manager().TestGetEntitiesWithImpliedRadiusCache().IsRadiusConstrained(top));
}

TEST_F(ConfigureManager2ExpansionTest, RigidRelationTiesItsPairsOnlyOnce) {
  Relation* rigid = Relation::CreateBinary(session, RelationTypeRigid, Ref(top), Ref(side));
  ASSERT_NE(rigid, nullptr);
  ConfigureManager2& manager = Manager();
  std::vector<RefDefPair> pairs;
  EXPECT_TRUE(manager.AddRelationRefDefPairs(rigid, Ref(top), pairs));
  EXPECT_THAT(pairs, UnorderedElementsAre(RefDefPair{top}, RefDefPair{side}));
  pairs.clear();
  EXPECT_TRUE(manager.AddRelationRefDefPairs(rigid, Ref(side), pairs));
  EXPECT_THAT(pairs, IsEmpty());
}

TEST_F(ConfigureManager2ExpansionTest, RelationsThatCannotTieAddNoPairs) {
  ConfigureManager2& manager = Manager();
  std::vector<RefDefPair> pairs;
  // An offset between faces that are no profile entities.
  Relation* offset = Relation::CreateBinary(session, RelationTypeOffset, Ref(top), Ref(bottom));
  ASSERT_NE(offset, nullptr);
  EXPECT_TRUE(manager.AddRelationRefDefPairs(offset, Ref(top), pairs));
  EXPECT_THAT(pairs, IsEmpty());

  // A relaxed relation, and one from which the reference's membership is relaxed.
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  ASSERT_NE(parallel, nullptr);
  FoundData* record = session->GetFoundDataManager().RecordFoundRelation(parallel);
  ASSERT_NE(record, nullptr);
  ASSERT_TRUE(record->SetMemberState(Ref(top), FoundDataStateRelax));
  EXPECT_TRUE(manager.AddRelationRefDefPairs(parallel, Ref(top), pairs));
  EXPECT_THAT(pairs, IsEmpty());
  EXPECT_TRUE(manager.AddRelationRefDefPairs(parallel, Ref(bottom), pairs));
  EXPECT_THAT(pairs, UnorderedElementsAre(RefDefPair{bottom}));

  record->SetState(FoundDataStateRelax);
  pairs.clear();
  EXPECT_TRUE(manager.AddRelationRefDefPairs(parallel, Ref(bottom), pairs));
  EXPECT_THAT(pairs, IsEmpty());
  bool result = true;
  EXPECT_FALSE(manager.CheckRelationAdmission(parallel, nullptr, result));
  EXPECT_TRUE(result);  // Refused without a reason.
}

TEST_F(ConfigureManager2ExpansionTest, TangencyBetweenClassHeadsIsFoundEitherWayRound) {
  EquivalenceClass* tops = Identical({leftTop, rightTop});
  const Tag slottedBottom = FaceAt(slotted.GetTag(), {25, 3, 0});
  EquivalenceClass* bottoms = Identical({slottedBottom});
  ASSERT_NE(tops, nullptr);
  ASSERT_NE(bottoms, nullptr);
  Reference* a = tops->GetOrMakeHeadReference();
  Reference* b = bottoms->GetOrMakeHeadReference();
  ConfigureManager2& manager = Manager();

  Relation* between =
      Relation::CreateBinary(session, RelationTypeParallel, Ref(leftTop), Ref(slottedBottom));
  ASSERT_NE(between, nullptr);
  EXPECT_FALSE(manager.EquivalentECRelationExists(between));
  EXPECT_FALSE(manager.EquivalentECRelationExists(nullptr));

  // The class-level relation is stored under the first head; it counts in either order.
  ASSERT_NE(Relation::Create(session, RelationTypeTangent, std::vector<Reference*>{b, a}), nullptr);
  EXPECT_TRUE(manager.EquivalentECRelationExists(between));
  Relation* reversed =
      Relation::CreateBinary(session, RelationTypeParallel, Ref(slottedBottom), Ref(rightTop));
  ASSERT_NE(reversed, nullptr);
  EXPECT_TRUE(manager.EquivalentECRelationExists(reversed));
  // A face in no class has no class relation to share.
  Relation* plain = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  EXPECT_FALSE(manager.EquivalentECRelationExists(plain));
}

// Unless analytic entities are asked for, a tangency is kept only where no reference is a loop
// or an entity of an analytic class; a relation of another type never is. A loop reference names
// no kernel entity, so only its own kind marks it.
TEST_F(ConfigureManager2ExpansionTest, TangenciesOnLoopsOrAnalyticEntitiesPassOnlyWhenAskedFor) {
  const auto tangent = [&](RelationType type, ReferenceBase* first, ReferenceBase* second) {
    Relation* relation = Relation::TestCreateInvalid(Relation::Damage::kNone, session, type, 0,
                                                     first, second, nullptr);
    relation->NotifyAdded();
    return relation;
  };
  const auto loopRound = [&](Tag face) {
    std::vector<Tag> rim;
    utils.FaceGetEdges(face, rim);
    return LoopReference::Create(session, Loop::Create(session, Refs(rim)));
  };
  LoopReference* loop = loopRound(top);
  LoopReference* other = loopRound(bottom);
  ASSERT_TRUE(loop && other);
  Relation* onLoop = tangent(RelationTypeTangent, loop, other);
  Relation* onFaces = tangent(RelationTypeTangent, Ref(top), Ref(side));
  Relation* parallel = tangent(RelationTypeParallel, loop, Ref(side));
  ConfigureManager2& manager = Manager();
  for (const bool keepAnalytic : {false, true}) {
    SCOPED_TRACE(keepAnalytic);
    std::vector<Relation*> relations = {parallel, onLoop, onFaces};
    manager.FilterTangentRelations(relations, keepAnalytic);
    const std::vector<Relation*> kept = {onLoop, onFaces};
    EXPECT_EQ(relations, keepAnalytic ? kept : std::vector<Relation*>());
  }
}

TEST_F(ConfigureManager2ExpansionTest, DistanceRelationsAreSharedOnlyBetweenTheirOwnEnds) {
  Relation* distance = Relation::CreateBinary(session, RelationTypeDistance, Ref(top), Ref(bottom));
  ASSERT_NE(distance, nullptr);
  ConfigureManager2& manager = Manager();
  EXPECT_TRUE(manager.ReferencesShareDistanceRelation(Ref(top), Ref(bottom)));
  EXPECT_TRUE(manager.ReferencesShareDistanceRelation(Ref(bottom), Ref(top)));
  EXPECT_FALSE(manager.ReferencesShareDistanceRelation(Ref(top), Ref(side)));
  // Faces have no coincident points, so no dimensioned coincident points either.
  EXPECT_FALSE(manager.ReferencesShareDimensionedCoincidentPoints(Ref(top), Ref(bottom)));
}

TEST_F(ConfigureManager2ExpansionTest, ConcentricBlendsGiveTheLargerTheSecondType) {
  const ZELMOBody wide{MakeCylinder(3, 5)};
  const ZELMOBody narrow{MakeCylinder(2, 5)};
  const ZELMOBody apart{MakeCylinder(2, 5, {20, 0, 0})};
  const Tag wideRim = EdgeAt(wide.GetTag(), {0, 3, 0});
  const Tag narrowRim = EdgeAt(narrow.GetTag(), {0, 2, 0});
  const Tag apartRim = EdgeAt(apart.GetTag(), {20, 2, 0});
  const Tag equalRim = EdgeAt(MakeCylinder(2, 9), {0, 2, 0});
  const auto condition = [&](Tag blend) {
    TippingCondition made = TippingCondition::CreateTippingCondition({top}, side);
    made.SetBlendEntity(blend);
    return made;
  };
  struct Case {
    Tag a;
    Tag b;
    OffsetBlendConfigurationType typeA;
    OffsetBlendConfigurationType typeB;
    bool setA;
    bool setB;
  };
  const Case cases[] = {
      {wideRim, narrowRim, OffsetBlendConfigurationTypeSecond, OffsetBlendConfigurationTypeFirst,
       false, true},
      {narrowRim, wideRim, OffsetBlendConfigurationTypeFirst, OffsetBlendConfigurationTypeSecond,
       true, false},
      {narrowRim, equalRim, OffsetBlendConfigurationTypeFirst, OffsetBlendConfigurationTypeSecond,
       true, false},
      {wideRim, apartRim, OffsetBlendConfigurationTypeNone, OffsetBlendConfigurationTypeNone, false,
       false},
  };
  ConfigureManager2& manager = Manager();
  for (const Case& each : cases) {
    std::vector<TippingCondition> a{condition(each.a)};
    std::vector<TippingCondition> b{condition(each.b)};
    bool setA = false;
    bool setB = false;
    manager.SetOffsetBlendTypesForConcentricBlends(a, b, setA, setB);
    EXPECT_EQ(a[0].GetOffsetBlendType(), each.typeA);
    EXPECT_EQ(b[0].GetOffsetBlendType(), each.typeB);
    EXPECT_EQ(setA, each.setA);
    EXPECT_EQ(setB, each.setB);
  }
}

TEST_F(ConfigureManager2ExpansionTest, RigidPropagationTakesEachPairOnceAndRecordsItsGroup) {
  ASSERT_NE(Relation::CreateBinary(session, RelationTypeRigid, Ref(top), Ref(side)), nullptr);
  ConfigureManager2& manager = Manager();
  std::vector<RefDefPair> pairs;
  std::vector<std::vector<RefDefPair>> collections;
  manager.TestExhaustiveRigidAndInstancePropagation({top}, pairs, collections);
  EXPECT_THAT(pairs, UnorderedElementsAre(RefDefPair{top}, RefDefPair{side}));
  ASSERT_EQ(collections.size(), 1u);
  EXPECT_THAT(collections[0], UnorderedElementsAre(RefDefPair{top}, RefDefPair{side}));

  // A pair that an earlier propagation took adds nothing, and no collection.
  pairs.clear();
  manager.TestExhaustiveRigidAndInstancePropagation({side}, pairs, collections);
  EXPECT_THAT(pairs, IsEmpty());
  EXPECT_EQ(collections.size(), 1u);
  // A pair with no rigid tie is taken alone and makes no collection.
  manager.TestExhaustiveRigidAndInstancePropagation({bottom}, pairs, collections);
  EXPECT_THAT(pairs, ElementsAre(RefDefPair{bottom}));
  EXPECT_EQ(collections.size(), 1u);
}

// A pair is expanded once for the manager's life, whichever call reaches it; in detach mode the
// seeds are only marked, and nothing is found for them.
TEST_F(ConfigureManager2ExpansionTest, EachPairIsExpandedOnceAndDetachedSeedsAreOnlyMarked) {
  ASSERT_NE(Relation::CreateBinary(session, RelationTypeRigid, Ref(top), Ref(side)), nullptr);
  ConfigureManager2& manager = Manager();
  const auto foundData = [&] { return manager.GetFoundData().GetDataVector().size(); };
  EXPECT_TRUE(manager.ExpandData({}));
  EXPECT_TRUE(manager.TestGetProcessedForExpandData().empty());

  EXPECT_TRUE(manager.TestExpandData({top}));
  EXPECT_THAT(manager.TestGetProcessedForExpandData(),
              UnorderedElementsAre(RefDefPair{top}, RefDefPair{side}));
  const std::size_t afterFirst = foundData();
  EXPECT_GT(afterFirst, 0u);
  // Neither the seed again nor the pair it took along adds anything.
  for (const Tag again : {top, side}) {
    EXPECT_TRUE(manager.TestExpandData({again}));
    EXPECT_EQ(foundData(), afterFirst);
  }

  session->SetOperationDetachMode(OperationDetachModeOn);
  EXPECT_TRUE(manager.TestExpandData({bottom}));
  EXPECT_TRUE(manager.TestGetProcessedForExpandData().contains(RefDefPair{bottom}));
  EXPECT_FALSE(manager.TestGetProcessedRefsForRigidExpansion().contains(RefDefPair{bottom}));
  EXPECT_EQ(foundData(), afterFirst);
}

// A member of an identical class that is not its head hands the class's head on to the tipping
// step, which meets it as a class head: a model edge tips only as a class, through its head.
TEST_F(ConfigureManager2ExpansionTest, AClassMemberHandsItsHeadOnToTheTippingStep) {
  const Tag leftEdge = EdgeAt(slotted.GetTag(), {22, 0, 4});
  const Tag rightEdge = EdgeAt(slotted.GetTag(), {28, 0, 4});
  EquivalenceClass* edges = Identical({leftEdge, rightEdge});
  ASSERT_NE(edges, nullptr);
  const Tag head = edges->GetOrMakeHeadReference()->GetEntityTag();
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  manager->GenerateTippingRules({{leftEdge}});
  // The class's tipping stands for all its members.
  EXPECT_THAT(manager->TestGetTippingEntities(),
              testing::IsSupersetOf({head, leftEdge, rightEdge}));
}

// A tipping rule keeps still the member of an identical class that a do-not-move rule already
// holds; without one, a member keeps itself and the head stands for the class's first member.
TEST_F(ConfigureManager2ExpansionTest, ATippingRuleKeepsStillTheClassMemberThatIsHeld) {
  EquivalenceClass* tops = Identical({leftTop, rightTop});
  ASSERT_NE(tops, nullptr);
  const RefDefPair head = tops->GetOrMakeHeadReference()->GetRefDefPair();
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  RefDefPair kept;
  EXPECT_EQ(manager->FindIdenticalClassRepresentative(kept, {rightTop}), RefDefPair{rightTop});
  // No member has solver geometry yet, so the head stands for the first.
  EXPECT_EQ(manager->FindIdenticalClassRepresentative(kept, head), RefDefPair{leftTop});
  EXPECT_EQ(manager->FindIdenticalClassRepresentative(kept, {top}), RefDefPair{top});

  ASSERT_TRUE(manager->AddRule(ConfigureRule(RefDefPair{rightTop}, RuleTypeDoNotMove, Vec(), -1)));
  for (const RefDefPair& asked : {RefDefPair{leftTop}, head}) {
    EXPECT_EQ(manager->FindIdenticalClassRepresentative(kept, asked), RefDefPair{rightTop});
  }
}

// An end's pivots are the corners of its faces nearest the turning line: corners tied at the least
// distance count only when they lie on one line along it, and the first decides that line.
TEST_F(ConfigureManager2ExpansionTest, AnEndTurnsAboutItsNearestCornersOnOneLineAlongTheAxis) {
  struct Case {
    const char* name;
    Vec axisPoint;
    Dir axis;
    std::vector<Vec> pivots;  // None: no pivot is found.
  };
  const Case cases[] = {
      {"on the top edge, along it", {10, 0, 4}, Dir::YAxis(), {{10, 0, 4}, {10, 6, 4}}},
      {"through one corner, across the face", {10, 0, 4}, Dir::XAxis(), {{10, 0, 4}}},
      {"above the face, across it", {10, 3, 8}, Dir::XAxis(), {}},
  };
  ConfigureManager2& manager = Manager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PivotVertexData> pivots;
    const bool found =
        manager.TestFindClosestRotationPoint({side}, c.axisPoint, c.axis, Ref(side), pivots);
    ASSERT_EQ(found, !c.pivots.empty());
    ASSERT_EQ(pivots.size(), c.pivots.size());
    // Whatever the order of the face's corners.
    for (const Vec& expected : c.pivots) {
      EXPECT_TRUE(std::any_of(pivots.begin(), pivots.end(), [&](const PivotVertexData& pivot) {
        return pivot.position.IsCoincident(expected) && !pivot.isVirtual;
      }));
    }
  }
}

// A pivot that was worked out, rather than read from a vertex, needs a face that holds it: a
// blend holds it only while the blend turns about the axis, and a pivot that no face holds goes.
TEST_F(ConfigureManager2ExpansionTest, AWorkedOutPivotNeedsAFaceThatHoldsIt) {
  const Tag blended = MakeBlendedBlock(10, 6, 4, 1);
  const Tag blend = FaceAt(blended, {9 + std::sqrt(0.5), 3, 3 + std::sqrt(0.5)});
  const Tag end = FaceAt(blended, {10, 3, 1});
  const auto pivot = [](bool workedOut, std::vector<Tag> faces, double y = 0) {
    PivotVertexData data;
    data.isVirtual = workedOut;
    data.position = Vec(10, y, 4);
    data.adjacentEntities = std::move(faces);
    return data;
  };
  struct Case {
    const char* name;
    PivotVertexData pivot;
    Dir axis;
    bool kept;
  };
  const Case cases[] = {
      {"on the blend, along its axis", pivot(true, {blend}), Dir::YAxis(), true},
      {"on the blend, across its axis", pivot(true, {blend}), Dir::XAxis(), false},
      {"on the blend and a plain face", pivot(true, {blend, end}), Dir::XAxis(), true},
      {"a vertex's own, on the blend", pivot(false, {blend}), Dir::XAxis(), true},
      {"on no face", pivot(true, {}), Dir::YAxis(), false},
  };
  ConfigureManager2& manager = Manager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PivotVertexData> pivots{c.pivot};
    EXPECT_EQ(manager.FilterPivotsOnRealFaces(pivots, c.axis), c.kept);
    EXPECT_EQ(pivots.size(), c.kept ? 1U : 0U);
  }
  // Those kept keep their order.
  std::vector<PivotVertexData> pivots{pivot(true, {end}, 1), pivot(true, {blend}, 2),
                                      pivot(false, {blend}, 3)};
  EXPECT_TRUE(manager.FilterPivotsOnRealFaces(pivots, Dir::XAxis()));
  ASSERT_EQ(pivots.size(), 2U);
  EXPECT_EQ(pivots[0].position[1], 1);
  EXPECT_EQ(pivots[1].position[1], 3);
}

// A face coincident with a coplaxis plane keeps its angle to each of the plane's directions that
// is square to it, and to no other; a pair that names no single reference ends the step.
TEST_F(ConfigureManager2ExpansionTest, ACoplaxisMemberKeepsItsAngleOnlyToSquareDirections) {
  const Tag chamfered = MakeChamferedBlock(10, 6, 4, 1);
  const Tag chamferedTop = FaceAt(chamfered, {5, 3, 4});
  const Tag end = FaceAt(chamfered, {10, 3, 1});
  const Tag chamfer = FaceAt(chamfered, {9.5, 3, 3.5});
  const Tag floor = FaceAt(chamfered, {5, 3, 0});
  CoplaxisPlane* plane =
      CoplaxisPlane::Create(session, Refs({end, chamfer}), {10, 0, 0}, Dir::ZAxis());
  ASSERT_NE(plane, nullptr);
  ASSERT_NE(Relation::CreateBinary(session, RelationTypeCoincident, Ref(chamferedTop),
                                   plane->GetPlaneReference()),
            nullptr);
  for (const bool unreferencedFirst : {true, false}) {
    SCOPED_TRACE(unreferencedFirst);
    manager_.reset();
    ConfigureManager2& manager = Manager();
    std::vector<RefDefPair> pairs{{chamferedTop, nullptr}};
    if (unreferencedFirst) pairs.insert(pairs.begin(), {floor, nullptr});
    manager.GenerateCoplaxisMemberRules(pairs);
    const std::vector<ConfigureRule>& rules = manager.GetRules().GetRuleVector();
    if (unreferencedFirst) {
      EXPECT_THAT(rules, IsEmpty());
      continue;
    }
    ASSERT_EQ(rules.size(), 1U);
    EXPECT_EQ(rules[0].GetType(), RuleTypeRelativeAngle);
    ASSERT_EQ(rules[0].GetRefDefPairs().size(), 1U);
    EXPECT_EQ(rules[0].GetRefDefPairs()[0].first, (RefDefPair{chamferedTop, nullptr}));
    EXPECT_TRUE(Dir(rules[0].GetTranslateDirOrAxis()).IsParallel(Dir::XAxis()));
  }
}

// The time of an expansion outside the solver's own configure goes to the expansion's counters
// alone: their twins hold only what the solver's requests for supports cost.
TEST_F(ConfigureManager2ExpansionTest, AnExpansionBeforeTheSolversConfigureCountsNoSupportTime) {
  InfoCollector& collector = session->GetInfoCollector();
  ASSERT_TRUE(
      collector.StartInfoCollectionForFunction(InfocollectorMainFunctions::kOperationConfigure));
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  ASSERT_NE(manager->GetSolver(), nullptr);
  EXPECT_TRUE(manager->TestExpandData({top}));
  double seconds = 0.0;
  double inSupports = 0.0;
  collector.GetExpandDataTime(seconds, inSupports);
  EXPECT_GT(seconds, 0.0);
  EXPECT_EQ(inSupports, 0.0);
  collector.GetExpandDeterminePatternbehaviourTime(seconds, inSupports);
  EXPECT_GT(seconds, 0.0);
  EXPECT_EQ(inSupports, 0.0);
  collector.GetExpandRigidTime(seconds, inSupports);
  EXPECT_GT(seconds, 0.0);
  EXPECT_EQ(inSupports, 0.0);
}

// A chamfer edit hands its seed chamfer's records over as found data; a seed that the edit holds
// no record for fails the configure as an inner failure, not as bad input.
TEST_F(ConfigureManager2ExpansionTest, AnEditedChamferWithoutItsRecordFailsTheConfigure) {
  const SLB_tag body = MakeChamferedBlock(10, 6, 4, 1);
  MoveBody(body, {30, 0, 0});
  const Tag chamfer = FaceAt(body, {39.5, 3, 3.5});
  const Tag lid = FaceAt(body, {34, 3, 4});
  const Tag end = FaceAt(body, {40, 3, 1});
  struct Case {
    const char* name;
    std::vector<std::vector<Tag>> unders;
    ResultType result;
  };
  const Case cases[] = {{"found by its two unders", {{end}, {lid}}, ResultTypeOk},
                        {"not found, so no record", {{lid, end}}, ResultTypeFailure}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager_.reset();
    OperationsManager& operations = *session->GetOperationsManager();
    operations.Clear();
    ChamferDataUnit unit;
    unit.SetChamferEntity(chamfer);
    unit.SetUnders(c.unders);
    operations.CreateSolverEditChamfers(session, {{unit}});
    ConfigureManager2& manager = Manager();
    manager.TestSetInitialSeedEntities({{chamfer}});
    EXPECT_EQ(manager.TestExpandData({chamfer}), c.result == ResultTypeOk);
    EXPECT_EQ(manager.GetConfigureResult(), c.result);
    const auto& records = manager.GetFoundData().GetDataVector();
    const bool handedOver = std::any_of(records.begin(), records.end(), [](const auto& record) {
      return record.GetType() == ConfigureFoundDataTypeChamferChain;
    });
    EXPECT_EQ(handedOver, c.result == ResultTypeOk);
  }
  session->GetOperationsManager()->Clear();
}

// A planar angle turns about the line where its first two planes meet, or about its third reference
// when they are parallel; that line is held by the body itself when it is a global axis or a face
// of revolution goes more than half way round it.
TEST_F(ConfigureManager2ExpansionTest, APlanarAngleTurnsAboutTheLineOfItsPlanes) {
  const SLB_tag cylinder = MakeCylinder(2, 5, {20, 0, 0});
  const Tag round = FaceAt(cylinder, {22, 0, 2});
  const Tag cap = FaceAt(cylinder, {20, 0, 5});
  const Tag base = FaceAt(cylinder, {20, 0, 0});
  const Tag left = FaceAt(block.GetTag(), {0, 3, 2});
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  const SLB_tag drilled = MakeBlockWith(10, 6, 4, {RoundInset(5, 3, 1)});
  const Tag hole = FaceAt(drilled, {6, 3, 2});
  struct Case {
    const char* name;
    std::vector<Tag> faces;
    bool hasAxis;
    Vec onAxis;
    Dir along;
    bool significant;
  };
  const Case cases[] = {
      {"top and end", {top, side, front}, true, {10, 0, 4}, Dir::YAxis(), false},
      {"bottom and start, through the origin",
       {bottom, left, front},
       true,
       {0, 0, 0},
       Dir::YAxis(),
       true},
      {"parallel caps about the round face",
       {cap, base, round},
       true,
       {20, 0, 0},
       Dir::ZAxis(),
       true},
      {"a plane and a cylinder",
       {FaceAt(drilled, {1, 1, 4}), hole, FaceAt(drilled, {5, 0, 2})},
       false,
       {},
       {},
       false},
  };
  ConfigureManager2& manager = Manager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ReferenceBase*> references;
    for (const Tag face : c.faces) references.push_back(Ref(face));
    Relation* relation = Relation::Create(session, RelationTypePlanarAngle, references);
    ASSERT_NE(relation, nullptr);
    Vec point;
    Dir direction;
    ASSERT_EQ(manager.GetIntersectionAxisForPlanarAngleRelation(relation, point, direction),
              c.hasAxis);
    if (!c.hasAxis) continue;
    EXPECT_TRUE(direction.IsParallel(c.along));
    EXPECT_TRUE(IsPointOnLine(c.onAxis, point, direction));
    EXPECT_EQ(manager.IsIntersectionSignificantForGlobalAxis(relation, point, direction),
              c.significant);
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
