// What the second configure algorithm does with features, on real solids and without a solver.

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_rule.h"
#include "features/slotdog.h"
#include "finding/geometry_data.h"
#include "model/datums/virtual_vertex.h"
#include "model/datums/virtual_vertex_foundation.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/solver_evaluate.h"
#include "support/engine/session_test.h"
#include "support/engine/sheet_metal.h"
#include "toolkit/feature_edits.h"
#include "toolkit/items.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"
#include "update/update_manager.h"
#include "zelmo/callback_records.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

class ConfigureManager2FeaturesTest : public SessionTest {
 protected:
  ConfigureManager2FeaturesTest() {
    session->GetGeometricFindOptions()->SetFindGeometricSlotdogsMode(FindGeometricSlotdogsTypeOff);
  }

  std::unique_ptr<ConfigureManager2> Make() {
    return std::unique_ptr<ConfigureManager2>(
        static_cast<ConfigureManager2*>(ConfigureManagerFactory::CreateConfigureManager(
            session, nullptr, session->GetOperationsManager(), ConfigureAlgorithm2, nullptr)));
  }
};

TEST_F(ConfigureManager2FeaturesTest, AnEntityWhoseFeaturesFailedFailsAgainWhenAskedAgain) {
  // The top's reference names a feature that its body does not have.
  Ref(top)->SetUsingFeaturesGYXIdentifiers({12345});
  const auto manager = Make();
  EXPECT_FALSE(manager->AddConnectedComplexProceduralFeatureData(top));
  EXPECT_FALSE(manager->AddConnectedComplexProceduralFeatureData(top));
  EXPECT_TRUE(manager->AddConnectedComplexProceduralFeatureData(bottom));
  // Edges and vertices never lead to features.
  EXPECT_TRUE(manager->AddConnectedComplexProceduralFeatureData(EdgeAt(block.GetTag(), {5, 0, 4})));
}

TEST_F(ConfigureManager2FeaturesTest, OnlyAPlanarUnderOfARigidFeatureIsHeldStill) {
  const SLB_tag cylinder = MakeCylinder(2, 5, {20, 0, 0});
  const Tag round = FaceAt(cylinder, {22, 0, 2});
  const auto manager = Make();
  const std::size_t clusters = manager->GetBehaviourGraph()->TestGetDefinedRuleClusters().size();
  constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();

  EXPECT_EQ(manager->TestAddDNMToFeatureUnderSet(session->GetVersion(), kNullTag, round), kNone);
  EXPECT_EQ(manager->GetBehaviourGraph()->TestGetDefinedRuleClusters().size(), clusters);

  EXPECT_EQ(manager->TestAddDNMToFeatureUnderSet(session->GetVersion(), kNullTag, top), 0u);
  const ConfigureRule& rule = manager->GetRules().GetRuleVector().front();
  EXPECT_EQ(rule.GetType(), RuleTypeDoNotMove);
  EXPECT_EQ(rule.GetSLBEntity(), top);
  // A second time the rule is there already and nothing is added.
  EXPECT_EQ(manager->TestAddDNMToFeatureUnderSet(session->GetVersion(), kNullTag, top), kNone);
  EXPECT_EQ(manager->GetRules().GetRuleVector().size(), 1u);
}

TEST_F(ConfigureManager2FeaturesTest, APlateWidthVerdictIsRecordedOnce) {
  const auto manager = Make();
  manager->RecordPlateWidthThicknessFace(side, true);
  manager->RecordPlateWidthThicknessFace(side, false);
  EXPECT_TRUE(manager->TestGetPlateWidthThicknessFaces().at(side));
}

TEST_F(ConfigureManager2FeaturesTest, WithoutContourFlangesEveryGivenFeatureIsRecreatedInTagOrder) {
  const auto manager = Make();
  manager->GetRecreateFeatures() = {99};
  manager->SetRecreateFeatures({7, 3, 5});
  EXPECT_THAT(manager->GetRecreateFeatures(), ElementsAre(3, 5, 7));
}

// The mitred lipped box as a closed contour flange of two rows, with a corner of two levels at each
// of its corners. Of the bends that move, the second algorithm places the upper ones itself, whose
// caps lie between two corners, and leaves the others to be made again; unless a switch is off,
// the flange is edited by columns, or one of a bend's corners is itself being edited.
class BendsToPlaceTest : public ConfigureManager2FeaturesTest {
 protected:
  using Box = SheetMetalMitredLippedBox;

  BendsToPlaceTest() {
    session->SetPositionContourFlangeBends(true);
    session->SetAllowCallbackBendConstructions(true);
    std::vector<std::vector<Reference*>> columns, ends;
    for (int wall = 0; wall < Box::kWalls; ++wall) {
      const int next = (wall + 1) % Box::kWalls;
      ResultType made = ResultTypeOk;
      corners[wall] =
          Corner::Create(session, {{box.finishEnds[wall]}, {box.lipFinishEnds[wall]}},
                         {{box.startEnds[next]}, {box.lipStartEnds[next]}}, Ref(box.baseTop),
                         Ref(box.baseTop), CornerTypeFixedGapSize, made);
      columns.push_back(Refs({box.inside[wall], box.lipTops[wall]}));
      ends.push_back(Refs({box.lipEnds[wall]}));
    }
    ResultType made = ResultTypeOk;
    flange = ContourFlange::Create(session, columns, ends, Refs({box.baseTop}), false, made);
    for (int wall = 0; wall < Box::kWalls; ++wall) {
      bends.insert(box.lowerBends[wall]);
      bends.insert(box.upperBends[wall]);
    }
  }

  // The bends that the manager would have made again, of all eight.
  std::vector<Tag> Recreated(ConfigureManager2& manager) const {
    manager.TestSetRecreateFeatures(bends);
    return manager.GetRecreateFeatures();
  }

  SheetMetalMitredLippedBox box;
  std::array<Corner*, Box::kWalls> corners{};  // Corner i lies between wall i and the next.
  ContourFlange* flange = nullptr;
  std::set<Tag> bends;
};

TEST_F(BendsToPlaceTest, OnlyTheLowerBendsAreMadeAgain) {
  ASSERT_TRUE(flange);
  ASSERT_TRUE(std::ranges::all_of(corners, [](const Corner* corner) { return corner; }));
  const std::set<Tag> lower(box.lowerBends.begin(), box.lowerBends.end());
  EXPECT_THAT(Recreated(*Make()), testing::ElementsAreArray(lower));
}

TEST_F(BendsToPlaceTest, EveryBendIsMadeAgainWithASwitchOffOrAnEditByColumns) {
  const auto manager = Make();
  manager->GetContourFlangeEditTypes()[flange] = ContourFlangeEditTypeColumn;
  EXPECT_THAT(Recreated(*manager), testing::ElementsAreArray(bends));

  session->SetPositionContourFlangeBends(false);
  EXPECT_THAT(Recreated(*Make()), testing::ElementsAreArray(bends));
  session->SetPositionContourFlangeBends(true);
  session->SetAllowCallbackBendConstructions(false);
  EXPECT_THAT(Recreated(*Make()), testing::ElementsAreArray(bends));
}

// The corner between the first two walls is edited: the upper bends that end at it are made again.
TEST_F(BendsToPlaceTest, ABendEndingAtAnEditedCornerIsMadeAgain) {
  ASSERT_EQ(session->OperationSetEditCorners({corners[0]}), ResultTypeOk);
  std::set<Tag> expected(box.lowerBends.begin(), box.lowerBends.end());
  expected.insert(box.upperBends[0]);
  expected.insert(box.upperBends[1]);
  EXPECT_THAT(Recreated(*Make()), testing::ElementsAreArray(expected));
}

// A quarter of a tube, its layers the cylinders of radius 10 and 12 about the z axis, made one
// rolled plate whose inside radius an evaluate changes. The plate reaches the solver; an abort met
// at a layer face of a plate leaves the solver with what it had, and the configure aborted.
TEST_F(ConfigureManager2FeaturesTest, APlateWhoseRadiusAnEvaluateChangesReachesTheSolver) {
  constexpr double kQuarter = 1.5707963267948966;
  const SLB_tag tube = MakePrism({{10, 0, kQuarter}, {0, 10}, {0, 12, -kQuarter}, {12, 0}}, 5);
  const double diagonal = std::sqrt(0.5);
  const Tag inside = FaceAt(tube, {10 * diagonal, 10 * diagonal, 2.5});
  const Tag outside = FaceAt(tube, {12 * diagonal, 12 * diagonal, 2.5});
  const int version = session->GetVersion();
  MustSucceed(ToolkitBodyMakeOffset(version, tube, {{{inside}, {outside}, 2}}, {}));
  const Tag plate = ToolkitFaceMakePlate(version, {inside}, {outside}, 1, {});
  ASSERT_NE(plate, kNullTag);
  Relation* radius = Relation::CreateUnary(session, RelationTypeRadius, Ref(inside));
  ASSERT_NE(radius, nullptr);
  session->GetOperationsManager()->Add(std::make_unique<SolverEvaluate>(session, radius, 11.0),
                                       radius->GetTag());
  session->CreateUpdateManager();
  session->GetUpdateManager()->CreateSolver();
  const auto manager = std::unique_ptr<ConfigureManager2>(
      static_cast<ConfigureManager2*>(ConfigureManagerFactory::CreateConfigureManager(
          session, session->GetUpdateManager(), session->GetOperationsManager(),
          ConfigureAlgorithm2, nullptr)));
  Solver* solver = manager->GetSolver();
  ASSERT_NE(solver, nullptr);
  EXPECT_TRUE(manager->SetPlatesChangingRadius());
  EXPECT_THAT(solver->GetPlatesChangingRadius(), ElementsAre(plate));

  solver->SetPlatesChangingRadius({top});
  ZELMO::StaticData::Settings().codePositionObserver = [](CodePosition position) {
    if (position == CodePositionPlateLayerFace) ZELMO::StaticData::RequestAbort();
  };
  EXPECT_EQ(manager->GetConfigureResult(), ResultTypeOk);
  EXPECT_FALSE(manager->SetPlatesChangingRadius());
  EXPECT_THAT(solver->GetPlatesChangingRadius(), ElementsAre(top));
  EXPECT_EQ(manager->GetConfigureResult(), ResultTypeAborted);
}

// A virtual vertex on the edge where the top meets the side is handed over once, as a record of
// its own kind, and stands in the behaviour graph at its point.
TEST_F(ConfigureManager2FeaturesTest, AVirtualVertexGoesOverOnceAndStandsInTheGraphAtItsPoint) {
  const std::vector<Reference*> faces = Refs({top, side});
  const Tag point = VirtualVertexFoundation::s_makeVirtualPointEntity(session, faces, {10, 3, 4});
  VirtualVertex* vertex = VirtualVertex::CreateFromVirtualPoint(session, faces, point);
  ASSERT_NE(vertex, nullptr);
  const auto manager = Make();
  EXPECT_EQ(manager->GetBehaviourGraph()->FindBehaviourNode({point, nullptr}), nullptr);
  manager->ProcessVirtualVertex(vertex, false);
  manager->ProcessVirtualVertex(vertex, true);
  const std::vector<ConfigureFoundData>& records = manager->GetFoundData().GetDataVector();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.front().GetType(), ConfigureFoundDataTypeVirtualVertex);
  EXPECT_EQ(records.front().GetZELMOObject(), vertex);
  EXPECT_NE(manager->GetBehaviourGraph()->FindBehaviourNode({point, nullptr}), nullptr);
}

TEST_F(ConfigureManager2FeaturesTest, GroupsAroundASelectedSeedBecomeSelectedAndOneRigidGroup) {
  const auto manager = Make();
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  std::vector<RefDefPair> pairs;
  manager->ProcessEffectivelyScaledEntities({top}, {{side}, {front, bottom}}, pairs);
  EXPECT_THAT(pairs, ElementsAre(RefDefPair{side}, RefDefPair{front}, RefDefPair{bottom}));
  EXPECT_TRUE(manager->IsAdditionallySelectedRefDefPair({front}));
  EXPECT_FALSE(manager->IsEffectivelyScaledRefDefPair({front}));

  // Without a solver the record is stored but goes no further.
  const std::vector<ConfigureFoundData>& records = manager->GetFoundData().GetDataVector();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.front().GetType(), ConfigureFoundDataTypeRigidGroup);
  EXPECT_THAT(records.front().GetEntityData(), ElementsAre(top, side, front, bottom));
}

TEST_F(ConfigureManager2FeaturesTest, GroupsAroundAScaledSeedEachBecomeARigidGroupOfTwoOrMore) {
  const auto manager = Make();
  manager->AddSeedRefDefPairs({{top}});
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  std::vector<RefDefPair> pairs;
  manager->ProcessEffectivelyScaledEntities({top}, {{side}, {front, bottom}}, pairs);
  EXPECT_TRUE(manager->IsEffectivelyScaledRefDefPair({side}));
  const std::vector<ConfigureFoundData>& records = manager->GetFoundData().GetDataVector();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_THAT(records.front().GetEntityData(), ElementsAre(front, bottom));
}

TEST_F(ConfigureManager2FeaturesTest, ASlotdogKeepsItsSmallerRadiusFirstAndItsAxesApart) {
  const Tag wide = FaceAt(MakeCylinder(5, 4, {20, 0, 0}), {25, 0, 2});
  const Tag narrow = FaceAt(MakeCylinder(3, 4, {40, 0, 0}), {43, 0, 2});
  // Both connectors face the same way at the first end: they are parallel.
  const Dir out = Dir::YAxis();
  const Slotdog slotdog(7, wide, narrow, top, bottom, {}, {{}, {}, {}, {}}, {out, out, out, out});
  const auto manager = Make();
  const std::vector<ConfigureRuleCluster*>& clusters =
      manager->GetBehaviourGraph()->TestGetDefinedRuleClusters();
  const std::size_t before = clusters.size();

  EXPECT_TRUE(manager->GenerateSlotdogRules(slotdog));
  const std::vector<ConfigureRule>& rules = manager->GetRules().GetRuleVector();
  ASSERT_EQ(rules.size(), 6u);
  EXPECT_EQ(rules[0].GetType(), RuleTypeDoNotRotate);
  EXPECT_EQ(rules[0].GetInternalRuleType(),
            RuleData::InternalRuleTypeSlotdogKeepConnectorsParallel);
  EXPECT_EQ(rules[1].GetType(), RuleTypeKeepRadius);
  EXPECT_EQ(rules[2].GetType(), RuleTypeKeepRadius);
  EXPECT_EQ(rules[1].GetSLBEntity(), narrow);
  EXPECT_EQ(rules[2].GetSLBEntity(), wide);
  for (const int axisRule : {3, 4}) {
    EXPECT_EQ(rules[axisRule].GetType(), RuleTypeDoNotMove);
    EXPECT_FALSE(rules[axisRule].IsExternallyVisible());
    GeometrySubtype subtype = GeometrySubtype::kWhole;
    ASSERT_TRUE(rules[axisRule].GetRefDefGeometrySubType(rules[axisRule].GetRefDefPair(), subtype));
    EXPECT_EQ(subtype, GeometrySubtype::kAxis);
  }
  EXPECT_EQ(rules[5].GetType(), RuleTypeKeepDistance);
  EXPECT_EQ(rules[5].GetRefDefPairs().size(), 2u);

  ASSERT_EQ(clusters.size(), before + 3);
  EXPECT_EQ(clusters[before]->GetBehaviourClass(), ClusterBehaviourClassKeepSlotdogParallel);
  EXPECT_EQ(clusters[before + 1]->GetBehaviourClass(), ClusterBehaviourClassSlotdogRadius);
  EXPECT_EQ(clusters[before + 2]->GetBehaviourClass(), ClusterBehaviourClassSlotdogGeneral);
}

TEST_F(ConfigureManager2FeaturesTest, PlainSeedsBreakTheRibbonsThemselvesAndABlendSeedDoesNot) {
  const SLB_tag blended = MakeBlendedBlock(10, 6, 4, 1);
  const Tag flat = FaceAt(blended, {5, 3, 4});
  const Tag blend = FaceAt(blended, {10 - (1 - std::sqrt(0.5)), 3, 4 - (1 - std::sqrt(0.5))});
  const auto manager = Make();
  manager->TestSetInitialSeedEntities({{flat}, {blend}});
  manager->GenerateRibbonBreakers({});
  EXPECT_THAT(session->TestGetModelDataCacheBreakers(), ElementsAre(flat));

  // In the selection group the blend breaks ribbons too.
  const auto second = Make();
  second->TestSetInitialSeedEntities({{flat}, {blend}});
  second->GenerateRibbonBreakers({blend});
  EXPECT_THAT(session->TestGetModelDataCacheBreakers(), UnorderedElementsAre(flat, blend));
}

// A virtual vertex on the edge between the top and the side, reached from the top through its
// point: it is processed once the rigid expansion has handled its other face, the side, and once
// only.
TEST_F(ConfigureManager2FeaturesTest, AVirtualVertexFollowsOnceItsOtherFaceIsRigid) {
  const Tag point = utils.PointCreate({10, 3, 4}, block);
  VirtualVertex* vertex = VirtualVertex::CreateFromVirtualPoint(session, Refs({top, side}), point);
  ASSERT_NE(vertex, nullptr);
  const auto manager = Make();
  const auto records = [&] {
    int count = 0;
    for (const ConfigureFoundData& record : manager->GetFoundData().GetDataVector()) {
      count += record.GetType() == ConfigureFoundDataTypeVirtualVertex ? 1 : 0;
    }
    return count;
  };
  manager->ProcessDependentVirtualVertices(top, {point});
  EXPECT_EQ(records(), 0);
  // Handled from the side, the other face is the top, which the expansion has not handled.
  manager->TestGetProcessedRefsForRigidExpansion().insert({side, nullptr});
  manager->ProcessDependentVirtualVertices(side, {point});
  EXPECT_EQ(records(), 0);
  for (int twice = 0; twice < 2; ++twice) manager->ProcessDependentVirtualVertices(top, {point});
  EXPECT_EQ(records(), 1);
}

// ---- Complex procedural features

// What the application's construction callback hands back for the feature, and how often it was
// asked.
struct ConstructionSeen {
  std::vector<int> objects;
  FeatureProcedureCallbackStatus answer = FeatureProcedureCallbackStatusOk;
  // One equation of a single term on this relation tag, when not 0.
  int equationRelation = kNullTag;
  int calls = 0;
};
ConstructionSeen construction;

FeatureProcedureCallbackStatus DescribeFeature(
    int, int, int, int, ZELMO::Array<int>& objects,
    ZELMO::Array<ZELMO::Array<ZELMO::IntegerDoublePair>>& equations) {
  ++construction.calls;
  for (const int object : construction.objects) objects.Add(object);
  if (construction.equationRelation != kNullTag) {
    ZELMO::Array<ZELMO::IntegerDoublePair> equation;
    equation.Add({construction.equationRelation, 1.0});
    equations.Add(equation);
  }
  return construction.answer;
}

// The callback's relation and rule are taken over, once: the relation learns its feature, the
// rule becomes the application's, and the feature's found data holds every pair they use.
TEST_F(ConfigureManager2FeaturesTest, AFeatureTakesOverWhatItsCallbackMadeOnce) {
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  ASSERT_NE(parallel, nullptr);
  ResultType made = ResultTypeOk;
  Rule* rule = Rule::Create(session, {Ref(side)}, RuleTypeDoNotMove, RuleStateApply, Vec(), false,
                            true, made);
  ASSERT_NE(rule, nullptr) << made;
  construction = {.objects = {parallel->GetTag(), rule->GetTag()}};
  session->SetComplexProceduralFeatureCallbacks(nullptr, nullptr, nullptr, DescribeFeature);
  const Tag feature = top;

  const auto manager = Make();
  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_TRUE(manager->ProcessComplexProceduralFeatureData(feature));
  }
  EXPECT_EQ(construction.calls, 1);
  EXPECT_EQ(parallel->GetBehaviour(), feature);
  EXPECT_THAT(
      session->GetCallbackCreatedObjects(),
      UnorderedElementsAre(static_cast<TaggedEntity*>(parallel), static_cast<TaggedEntity*>(rule)));
  ASSERT_EQ(manager->GetRules().GetRuleVector().size(), 1u);
  EXPECT_TRUE(manager->GetRules().GetRuleVector().front().IsUserDefined());
  const std::vector<ConfigureFoundData>& records = manager->GetFoundData().GetDataVector();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].GetType(), ConfigureFoundDataTypeProceduralFeature);
  std::vector<Tag> used;
  for (const RefDefPair& pair : records[0].GetEntitiesUsedInFeatureCallback()) {
    used.push_back(pair.entity);
  }
  EXPECT_THAT(used, UnorderedElementsAre(top, bottom, side));
}

// A failed callback, an object of a kind it may not make or an equation on a relation without a
// value fails the feature with its code and gives it no found data.
TEST_F(ConfigureManager2FeaturesTest, AFeatureFailsWithTheCodeOfWhatItsCallbackGotWrong) {
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  ASSERT_NE(parallel, nullptr);
  session->SetComplexProceduralFeatureCallbacks(nullptr, nullptr, nullptr, DescribeFeature);
  struct Case {
    std::vector<int> objects;
    FeatureProcedureCallbackStatus answer;
    int equationRelation;
    ResultType code;
  };
  const Case cases[] = {
      {{parallel->GetTag()},
       FeatureProcedureCallbackStatusFailed,
       kNullTag,
       ResultTypeFeatureCallbackFailed},
      // A reference is no object for a callback to make, nor is a tag that names nothing.
      {{Ref(side)->GetTag()},
       FeatureProcedureCallbackStatusOk,
       kNullTag,
       ResultTypeBadCallbackObject},
      {{kNullTag}, FeatureProcedureCallbackStatusOk, kNullTag, ResultTypeBadCallbackObject},
      // A parallel relation has no value for an equation to hold.
      {{parallel->GetTag()},
       FeatureProcedureCallbackStatusOk,
       parallel->GetTag(),
       ResultTypeBadEquationRelation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    construction = {
        .objects = c.objects, .answer = c.answer, .equationRelation = c.equationRelation};
    const auto manager = Make();
    EXPECT_FALSE(manager->ProcessComplexProceduralFeatureData(top));
    EXPECT_EQ(manager->GetConfigureResult(), c.code);
    EXPECT_TRUE(manager->GetFoundData().GetDataVector().empty());
    // Asked again, the feature is not looked at twice.
    EXPECT_TRUE(manager->ProcessComplexProceduralFeatureData(top));
  }
}

// A rigid feature reaches the solver once: its found data, and a hidden asymmetric do-not-move
// rule on its first analytic face in a cluster of its own.
TEST_F(ConfigureManager2FeaturesTest, ARigidFeatureIsHandedOverOnceAndHeldByItsFirstFace) {
  const Tag feature = ToolkitTopolMakeFeat(
      session->GetFeatureMultipleBodyParameters(block.GetTag()), {side}, {1}, 1, 7,
      {.unders = {top}, .under_labels = {1}, .type = GYX_feat_rigid_c});
  ASSERT_NE(feature, kNullTag);
  Tag first = kNullTag;
  ASSERT_TRUE(session->GetRigidFeatureFirstAnalyticFace(feature, first));
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
  const auto& clusters = manager->GetBehaviourGraph()->TestGetDefinedRuleClusters();
  const std::size_t clustersBefore = clusters.size();
  for (int twice = 0; twice < 2; ++twice) {
    SCOPED_TRACE(twice);
    manager->ProcessRigidProceduralFeatureData(feature);
    const std::vector<ConfigureFoundData>& records = manager->GetFoundData().GetDataVector();
    ASSERT_GE(records.size(), 1u);
    EXPECT_EQ(std::ranges::count_if(records,
                                    [&](const ConfigureFoundData& record) {
                                      return record.GetType() ==
                                                 ConfigureFoundDataTypeProceduralFeature &&
                                             record.GetEntityTag() == feature;
                                    }),
              1);
    const std::vector<ConfigureRule>& rules = manager->GetRules().GetRuleVector();
    const auto holding = std::ranges::find_if(rules, [&](const ConfigureRule& rule) {
      return rule.GetType() == RuleTypeDoNotMove && rule.GetSLBEntity() == first;
    });
    ASSERT_NE(holding, rules.end());
    EXPECT_TRUE(holding->GetIsForAsymmetricBond());
    EXPECT_FALSE(holding->IsExternallyVisible());
    EXPECT_EQ(std::ranges::count_if(clusters,
                                    [](const ConfigureRuleCluster* cluster) {
                                      return cluster->GetBehaviourClass() ==
                                             ClusterBehaviourClassAsymmetricActivationRPF;
                                    }),
              1);
  }
  EXPECT_GT(clusters.size(), clustersBefore);
}

}  // namespace
}  // namespace ZELMOUNIT017
