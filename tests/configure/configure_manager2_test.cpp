#include "configure/algorithm2/configure_manager2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "configure/algorithm2/configure_exhaustive_propagation_manager.h"
#include "configure/framework/configure_found_data.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/framework/configure_options.h"
#include "configure/algorithm2/purity_manager.h"
#include "foundation/curve_data.h"
#include "model/references/curve_point.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/help_data.h"
#include "solver/graph/rule_node.h"
#include "solver/graph/user_curve_data.h"
#include "solver/operations/operations_manager.h"
#include "support/engine/session_test.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

class ConfigureManager2Test : public SessionTest {
 protected:
  ConfigureRule SoftRule(RuleType type) const {
    return ConfigureRule(RefDefPair{top, nullptr}, type, Vec(), -1);
  }
};

TEST_F(ConfigureManager2Test, TheFactoryMakesTheSecondAlgorithmWithItsCollaborators) {
  for (const bool withSolver : {false, true}) {
    const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(withSolver);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetSolver() != nullptr, withSolver);
    EXPECT_NE(manager->GetBehaviourGraph(), nullptr);
    EXPECT_NE(manager->GetTippingRulePriority(), nullptr);
    EXPECT_NE(manager->GetMirrorManager(), nullptr);
    EXPECT_NE(manager->TestGetConfigureConnectionArray(), nullptr);
    EXPECT_EQ(manager->TestCountRulesStored(), 0);
    EXPECT_EQ(manager->GetConfigureResult(), ResultTypeOk);
    // A manager that never configured goes without trouble.
  }
}

// Hard rules are not counted; a soft rule counts in the second list only until the solver has
// been handed it for a decision.
TEST_F(ConfigureManager2Test, RuleTypeCountsListSoftRulesAndThoseNotYetOffered) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
  ConfigureRule hard(RefDefPair{side, nullptr}, RuleTypeDoNotMove, Vec(), -1);
  hard.SetIsHardRule(true);
  ASSERT_TRUE(manager->TestAddRule(hard));
  EXPECT_TRUE(manager->TestGetRuleStatusSummary().empty());

  const ConfigureRule soft = SoftRule(RuleTypeDoNotMove);
  ASSERT_TRUE(manager->TestAddRule(soft));
  manager->TestAddRuleToSolver(soft);
  const std::string oneDoNotMove = "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
  const std::string none = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
  EXPECT_EQ(manager->TestGetRuleStatusSummary(),
            (std::vector<std::string>{oneDoNotMove, oneDoNotMove}));
  soft.SetConfigureRuleStatus(manager->GetSolver(), 4);
  ASSERT_EQ(soft.GetConfigureRuleStatus(manager->GetSolver()), 4);
  EXPECT_EQ(manager->TestGetRuleStatusSummary(), (std::vector<std::string>{oneDoNotMove, none}));
  EXPECT_EQ(manager->TestGetUserDefinedRuleCount() + manager->TestGetFoundRuleCount(), 2);
}

TEST_F(ConfigureManager2Test, CollectorsAnswerFromTheConfiguredAndMovablePairs) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(false);
  Instance* instance = Instance::Create(session, block);
  manager->TestGetConfiguredRdps() = {{top, nullptr}, {top, instance}, {side, instance}};
  manager->TestGetAbleToMoveRdps() = {{top, nullptr}, {side, instance}};

  std::set<Tag> entities{bottom};
  manager->CollectConfiguredEntities(entities);
  EXPECT_EQ(entities, (std::set<Tag>{top, side}));

  RefDefPairSet movable{{bottom, nullptr}};
  manager->CollectRefDefPairsAbleToMove(movable);
  EXPECT_EQ(movable, manager->TestGetAbleToMoveRdps());
  manager->CollectRefDefPairsAbleToMove(manager->TestGetAbleToMoveRdps());
  EXPECT_EQ(manager->TestGetAbleToMoveRdps().size(), 2u);

  RefDefPairSet withoutInstance{{bottom, nullptr}};
  manager->CollectEntitiesAbleToMove(withoutInstance);
  EXPECT_EQ(withoutInstance, (RefDefPairSet{{bottom, nullptr}, {top, nullptr}}));
}

TEST_F(ConfigureManager2Test, SmallAnswersKeepTheirPromises) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(false);
  std::set<int> relations{7};
  EXPECT_FALSE(manager->ShouldAddRelations(relations));
  EXPECT_TRUE(relations.empty());  // No operation adds a relation.
  EXPECT_FALSE(manager->ConfigureFromOperations());
  EXPECT_FALSE(manager->ShouldTreatAsFixed({top, nullptr}, RelationSubtypeBoundary));

  bool solved = true;
  EXPECT_TRUE(manager->ShouldConsiderRuleStatus(SoftRule(RuleTypeDoNotMove), false, solved));
  EXPECT_FALSE(solved);

  // Partner lists of a bend are appended, never replaced or deduplicated.
  manager->StoreWrapCutBendPartnerData({{top, {side}}});
  manager->StoreWrapCutBendPartnerData({{top, {side, bottom}}});
  EXPECT_EQ(manager->GetWrapCutBendPartnerData().at(top), (std::vector<Tag>{side, side, bottom}));

  // A record that is to count as configured does so without asking the solver.
  ConfigureFoundData chain(ConfigureFoundDataTypeChamferChain, std::vector<ChamferDataUnit>{},
                           false, 0, false, true);
  bool configured = false;
  bool impure = false;
  EXPECT_TRUE(manager->ShouldAddToSolver(&chain, configured, impure));
  EXPECT_TRUE(configured);
  EXPECT_TRUE(impure);
}

// A virtual-vertex record without its vertex is never configured; before the solver's configure
// has a status a record is configured exactly when it is in the solver. Either way it counts as
// impure.
TEST_F(ConfigureManager2Test, AFoundDataRecordIsConfiguredOnlyWhatTheSolverHolds) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
  ConfigureFoundData lost(ConfigureFoundDataTypeVirtualVertex, static_cast<Object*>(nullptr), false,
                          0, kNullTag);
  bool configured = true;
  bool impure = false;
  EXPECT_TRUE(manager->ShouldAddToSolver(&lost, configured, impure));
  EXPECT_FALSE(configured);
  EXPECT_TRUE(impure);

  manager->GetSolver()->SetQZHConfigureStatusIsAvailable(false);
  ConfigureFoundData group(ConfigureFoundDataTypeRigidGroup, std::vector<Tag>{top, side}, false, 0);
  configured = true;
  impure = false;
  EXPECT_TRUE(manager->ShouldAddToSolver(&group, configured, impure));
  EXPECT_EQ(configured, group.IsEffectivelyInSolver(manager->GetSolver()));
  EXPECT_FALSE(configured);
  EXPECT_TRUE(impure);
}

// Nothing is worked out when asked: an entity with no stretchable-cylinder record answers no and
// leaves the outs as they were.
TEST_F(ConfigureManager2Test, ACylinderHeightIsOnlyReadFromItsRecord) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(false);
  int first = 7;
  int second = 8;
  std::vector<Tag> entities{9};
  EXPECT_FALSE(manager->GetCachedCPFData(top, first, second, entities));
  EXPECT_EQ(first, 7);
  EXPECT_EQ(second, 8);
  EXPECT_EQ(entities, std::vector<Tag>{9});
}

// What the test members read back: positions and weights only of rules that are held, defining
// ends only once set, and a plate-width reset that leaves the bends' end caps.
TEST_F(ConfigureManager2Test, TestMembersAnswerFromWhatTheManagerHolds) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
  const ConfigureRule rule = SoftRule(RuleTypeDoNotMove);
  EXPECT_EQ(manager->TestGetRulePosition(rule), -1);
  ASSERT_TRUE(manager->TestAddRule(rule));
  EXPECT_EQ(manager->TestGetRulePosition(rule), 0);
  EXPECT_TRUE(manager->TestGetDualConditionTippingRuleWeights({side}).empty());

  EXPECT_TRUE(manager->TestGetDefiningEndsForProfileEdge(side).empty());
  manager->TestSetDefiningEndsForProfileEdge(side, {top, bottom});
  EXPECT_EQ(manager->TestGetDefiningEndsForProfileEdge(side), (std::vector<Tag>{top, bottom}));

  manager->TestGetBendEndCapsMap()[side] = {{top}, Dir::ZAxis()};
  manager->TestGetPlateWidthThicknessFaces()[top] = true;
  manager->TestClearPlateWidthCaches();
  EXPECT_TRUE(manager->TestGetPlateWidthThicknessFaces().empty());
  EXPECT_EQ(manager->TestGetBendEndCapsMap().count(side), 1u);
}

// A rule of the entity that the application has no rule for counts as unrelaxed, unless it came
// from relationship finding and such rules are left out.
TEST_F(ConfigureManager2Test, AnEntityIsTiedToAnUnrelaxedRuleByItsOwnRulesOnly) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
  EXPECT_FALSE(manager->TestIsEntityAssociatedWithUnRelaxedRule(top, true));
  EXPECT_TRUE(manager->TestGetConfigureRulesInCacheForEntity(top).empty());
  ConfigureRule found = SoftRule(RuleTypeDoNotMove);
  found.SetIsFromFoundRelationship(true);
  manager->AddRuleToCache(found);
  ASSERT_EQ(manager->TestGetConfigureRulesInCacheForEntity(top).size(), 1u);
  EXPECT_FALSE(manager->TestIsEntityAssociatedWithUnRelaxedRule(top, false));
  EXPECT_TRUE(manager->TestIsEntityAssociatedWithUnRelaxedRule(top, true));
}

// The second algorithm refuses a planar profile solver unless the find algorithm is one it can
// work with; the refusal says why.
TEST_F(ConfigureManager2Test, APlanarProfileSolverNeedsNoneOrTheClassBasedFindAlgorithm) {
  session->SetProfileSolverType(ProfileSolverType2D);
  session->GetGeometricFindOptions()->SetGeometricFindAlgorithm(
      GeometricFindAlgorithmRelationBased);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
  bool nothingToConfigure = true;
  EXPECT_FALSE(manager->ConfigurePreQZH(nothingToConfigure));
  EXPECT_FALSE(nothingToConfigure);
  EXPECT_EQ(manager->GetConfigureResult(), ResultTypeNotSupported);
}

// Before the solver's configure has a status, having been taken is enough; afterwards the
// solver's node must be configured too, and a soft rule never taken is not configured.
TEST_F(ConfigureManager2Test, ARuleIsConfiguredByItsStatusUntilTheSolverHasDecided) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
  Solver* solver = manager->GetSolver();
  const ConfigureRule rule = SoftRule(RuleTypeDoNotMove);
  ASSERT_TRUE(manager->TestAddRule(rule));
  manager->TestAddRuleToSolver(rule);
  ASSERT_NE(solver->FindRuleNode(rule), nullptr);

  solver->SetQZHConfigureStatusIsAvailable(false);
  rule.SetConfigureRuleStatus(solver, 0);
  EXPECT_FALSE(manager->IsRuleConfigured(rule));
  rule.SetConfigureRuleStatus(solver, 2);
  EXPECT_TRUE(manager->IsRuleConfigured(rule));
  solver->SetQZHConfigureStatusIsAvailable(true);
  EXPECT_EQ(manager->IsRuleConfigured(rule), solver->FindRuleNode(rule)->IsConfigured());
  rule.SetConfigureRuleStatus(solver, 0);
  EXPECT_FALSE(manager->IsRuleConfigured(rule));
}

// A drag of nothing is refused before any expansion, and the refusal says that the selection is
// empty; the configure as a whole fails without asking the solver.
TEST_F(ConfigureManager2Test, ADragWithoutASelectionIsRefusedBeforeTheExpansion) {
  ASSERT_EQ(session->OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}), ResultTypeOk);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
  bool nothingToConfigure = true;
  EXPECT_FALSE(manager->ConfigurePreQZH(nothingToConfigure));
  EXPECT_FALSE(nothingToConfigure);
  EXPECT_EQ(manager->GetConfigureResult(), ResultTypeEmptySelection);
  EXPECT_EQ(manager->TestCountRulesStored(), 0);
  EXPECT_TRUE(manager->GetFoundData().GetDataVector().empty());
  // A result already set stops the next attempt at once.
  EXPECT_FALSE(manager->Configure());
  EXPECT_EQ(manager->GetConfigureResult(), ResultTypeEmptySelection);
}

// No operation asks for anything: the configure succeeds before the solver is asked to configure.
TEST_F(ConfigureManager2Test, WithNothingToConfigureTheConfigureSucceedsAtOnce) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
  EXPECT_TRUE(manager->Configure());
  EXPECT_EQ(manager->GetConfigureResult(), ResultTypeOk);
  EXPECT_EQ(manager->GetUpdateManager()->TestGetState(), UpdateManagerStateConfigureRunning);
  // The solver's configure did not run, so its status was never reset from the result.
  EXPECT_TRUE(manager->GetSolver()->IsQZHConfigureStatusAvailable());
  EXPECT_EQ(manager->TestCountRulesStored(), 0);
}

// After the solver's own configure its status can be read only when it succeeded, found no
// driving dimension or found the problem over-defined; the step writes its results every time.
TEST_F(ConfigureManager2Test, TheStepAfterTheSolverKnowsWhichResultsLeaveAStatusToRead) {
  struct Case {
    DimSysConfigureResult result;
    bool available;
  };
  for (const Case& c : {Case{DimSysConfigureResultSucceeded, true},
                        Case{DimSysConfigureResultFailedOverDefined, true},
                        Case{DimSysConfigureResultNoDrivingDimension, true},
                        Case{DimSysConfigureResultFailedNoSolution, false},
                        Case{DimSysConfigureResultAborted, false}}) {
    const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
    Solver* solver = manager->GetSolver();
    solver->SetQZHConfigureStatusIsAvailable(!c.available);
    EXPECT_TRUE(manager->ConfigurePostQZH(c.result)) << c.result;
    EXPECT_EQ(solver->IsQZHConfigureStatusAvailable(), c.available) << c.result;
  }
}

// The solver asks for a seed's supports once it reaches it; the answer names the pair exactly.
TEST_F(ConfigureManager2Test, ASeedWhoseSupportsWereAddedIsKnownByEntityAndInstance) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
  Instance* instance = Instance::Create(session, block);
  Ref(top);
  EXPECT_FALSE(manager->CheckSeedProcessedByAddSupports({top, nullptr}));
  EXPECT_TRUE(manager->AddSupportsFromRefDefPair({top, nullptr}));
  EXPECT_TRUE(manager->CheckSeedProcessedByAddSupports({top, nullptr}));
  EXPECT_FALSE(manager->CheckSeedProcessedByAddSupports({top, instance}));
  EXPECT_FALSE(manager->CheckSeedProcessedByAddSupports({bottom, nullptr}));
}

// The solver is given a curve's points that a drag moves, and always the middle point of a conic;
// of two points with one U index the later wins, though both join the behaviour graph. It is told
// at which of them the curve keeps its direction or its curvature. A point whose own reference has
// gone has nothing to give.
TEST_F(ConfigureManager2Test, ACurveGivesTheSolverItsMovedPointsAndAConicsMiddlePoint) {
  // Edges of a wire: the points of a free curve are never pure.
  const Tag curves[] = {
      utils.ConicCreate(ConicDataUnit({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, 0.75)),
      utils.BCurveCreateSpline({{2, 0, 0}, {3, 1, 0}, {4, 1, 0}, {5, 0, 0}}, false)};
  std::vector<SLB_interval_s> intervals(2);
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(utils.CurveGetInterval(curves[i], intervals[i]));
  std::vector<Tag> edges;
  ASSERT_NE(utils.CurvesMakeWireBody({curves[0], curves[1]}, intervals, false, &edges), kNullTag);
  ASSERT_EQ(edges.size(), 2u);
  Reference* conic = Ref(edges[0]);
  Reference* spline = Ref(edges[1]);
  ControlPoint* conicEnd = ControlPoint::Create(session, conic, 0, 0, &result);
  ControlPoint* conicMiddle = ControlPoint::Create(session, conic, 1, 0, &result);
  ControlPoint* first = ControlPoint::Create(session, spline, 1, 0, &result);
  ControlPoint* second = ControlPoint::Create(session, spline, 1, 1, &result);
  ControlPoint* still = ControlPoint::Create(session, spline, 2, 0, &result);
  ControlPoint* start = ControlPoint::Create(session, spline, 0, 0, &result);
  ASSERT_TRUE(conicEnd && conicMiddle && first && second && still && start);
  for (ControlPoint* moved : {first, second, start}) Select(moved->GetVirtualPointTag());
  // The curve keeps its direction at the point of index 1 and its curvature at the start. A
  // relation that gives no place on the curve counts for nothing.
  const struct {
    RelationType type;
    ControlPoint* point;
    bool placed;
  } ties[] = {{RelationTypeEqualDirection, second, true},
              {RelationTypeEqualCurvature, start, true},
              {RelationTypeEqualDirection, start, false}};
  for (const auto& [type, point, placed] : ties) {
    Relation* tie = Relation::CreateBinary(session, type, point->GetPointReference(), spline);
    ASSERT_NE(tie, nullptr);
    if (placed) tie->SetReferenceHelpData(spline, HelpData(0.3, 0));
  }
  ASSERT_EQ(session->OperationSetDragLinear({}, {0, 0, 1}, {}), ResultTypeOk);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
  session->GetOperationsManager()->AddSolverData(manager->GetSolver());
  manager->GetPurityManager().InitialiseSeedPurity();

  std::set<int> g1, g2;
  const auto collect = [&](Reference* curve) {
    DimSysUserCurveData data;
    EXPECT_TRUE(manager->CollectAdditionalCurveData(curve->GetRefDefPair(), data));
    EXPECT_THAT(data.GetInterpolationPoints(), testing::IsEmpty());
    g1 = data.GetG1ConstrainedIndices();
    g2 = data.GetG2ConstrainedIndices();
    return data.GetControlPoints();
  };
  using Points = DimSysUserCurveData::Points;
  EXPECT_EQ(collect(conic), (Points{{1, conicMiddle->GetPointReference()->GetRefDefPair()}}));
  EXPECT_THAT(g1, testing::IsEmpty());
  EXPECT_EQ(collect(spline), (Points{{0, start->GetPointReference()->GetRefDefPair()},
                                     {1, second->GetPointReference()->GetRefDefPair()}}));
  EXPECT_EQ(g1, std::set<int>{1});
  EXPECT_EQ(g2, std::set<int>{0});
  BehaviourGraph& graph = *manager->GetBehaviourGraph();
  for (const ControlPoint* point : {conicMiddle, first, second}) {
    EXPECT_NE(graph.FindBehaviourNode({point->GetVirtualPointTag()}), nullptr);
  }
  EXPECT_EQ(graph.FindBehaviourNode({still->GetVirtualPointTag()}), nullptr);

  conicMiddle->GetPointReference()->Destroy();
  EXPECT_THAT(collect(conic), testing::IsEmpty());
  DimSysUserCurveData unknown;
  EXPECT_TRUE(manager->CollectAdditionalCurveData({top, nullptr}, unknown));
  EXPECT_THAT(unknown.GetControlPoints(), testing::IsEmpty());
}

// A fixed relation on the face is a direct condition: it reaches the found data at once.
TEST_F(ConfigureManager2Test, AFixedFaceGivesItsDirectConditionsWhenTheSolverReachesIt) {
  Relation* fixed = Relation::CreateUnary(session, RelationTypeFixed, Ref(top));
  ASSERT_NE(fixed, nullptr);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
  EXPECT_TRUE(manager->AddDirectConditionsFromRefDefPair({top, nullptr}));
  int relations = 0;
  for (const ConfigureFoundData& record : manager->GetFoundData().GetDataVector()) {
    relations +=
        record.GetType() == ConfigureFoundDataTypeRelation && record.GetZELMOObject() == fixed;
  }
  EXPECT_EQ(relations, 1);
  EXPECT_EQ(manager->GetConfigureResult(), ResultTypeOk);
}

class ExhaustivePropagationTest : public ConfigureManager2Test {
 protected:
  std::unique_ptr<ConfigureExhaustivePropagationManager> MakePropagation(
      const std::vector<RefDefPair>& pairs) {
    return std::make_unique<ConfigureExhaustivePropagationManager>(
        session, nullptr, session->GetOperationsManager(), pairs, nullptr);
  }
};

TEST_F(ExhaustivePropagationTest, SeedsFromItsOwnPairsAndSaysWhenThereAreNone) {
  const std::vector<RefDefPair> pairs{{side, nullptr}, {top, nullptr}};
  const auto propagation = MakePropagation(pairs);
  std::vector<RefDefPair> seeds;
  propagation->GetInitialSeeds(seeds);
  EXPECT_EQ(seeds, pairs);  // In the order given.
  EXPECT_EQ(propagation->GetConfigureResult(), ResultTypeOk);

  const auto empty = MakePropagation({});
  empty->GetInitialSeeds(seeds);
  EXPECT_TRUE(seeds.empty());
  EXPECT_EQ(empty->GetConfigureResult(), ResultTypeNoOperationSet);
}

// With an operation set, the operation's seeds stand; pairs of the propagation's own beside them
// are refused.
TEST_F(ExhaustivePropagationTest, AnOperationsSeedsStandAndOwnPairsBesideThemAreRefused) {
  Select(top);
  ASSERT_EQ(session->OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}), ResultTypeOk);
  std::vector<RefDefPair> operationSeeds;
  session->GetOperationsManager()->GetSeedData(operationSeeds);
  ASSERT_FALSE(operationSeeds.empty());
  for (const bool ownPairs : {false, true}) {
    SCOPED_TRACE(ownPairs);
    const auto propagation = MakePropagation(ownPairs ? std::vector<RefDefPair>{{side, nullptr}}
                                                      : std::vector<RefDefPair>{});
    std::vector<RefDefPair> seeds;
    propagation->GetInitialSeeds(seeds);
    EXPECT_EQ(seeds, operationSeeds);
    EXPECT_EQ(propagation->GetConfigureResult(),
              ownPairs ? ResultTypeIncompatibleInput : ResultTypeOk);
  }
}

TEST_F(ExhaustivePropagationTest, MakesNoRulesAndAnswersItsOwnQuestions) {
  const auto propagation = MakePropagation({{top, nullptr}});
  EXPECT_FALSE(propagation->GenerateRulesDuringExpansion());
  EXPECT_FALSE(propagation->HasRuleBeenSolved(SoftRule(RuleTypeDoNotMove), true));
  EXPECT_TRUE(propagation->IsRuleConfigured(SoftRule(RuleTypeDoNotMove)));
  EXPECT_FALSE(propagation->ShouldIgnoreProfileVertexSymmetry());
  std::set<Tag> active{bottom};
  propagation->GetActiveEntities(active);
  EXPECT_EQ(active, (std::set<Tag>{top}));
  for (const int type : {0, 7, 8, 11, 21}) {
    EXPECT_TRUE(
        propagation->IsHandledByExhaustivePropagation(static_cast<RedundantConditionType>(type)))
        << type;
  }
  for (const int type : {1, 6, 12, 13}) {
    EXPECT_FALSE(
        propagation->IsHandledByExhaustivePropagation(static_cast<RedundantConditionType>(type)))
        << type;
  }
}

// A detach-mode configure changes the find algorithm and the ortho-locking mode for its run only;
// a run that changed nothing must leave the application's settings alone.
TEST_F(ConfigureManager2Test, OptionsRestorerPutsBackOnlyWhatAConfigureChanged) {
  GeometricFindOptions* find = session->GetGeometricFindOptions();
  ConfigureOptions* configure = session->GetConfigureOptions();
  struct Case {
    bool changed;
    GeometricFindAlgorithm expectedAlgorithm;
    OrthoLockingMode expectedMode;
  };
  for (const Case& c : {Case{true, GeometricFindAlgorithmRelationBased, OrthoLockingModeLocalXYZ},
                        Case{false, GeometricFindAlgorithmNone, OrthoLockingModeOff}}) {
    find->SetGeometricFindAlgorithm(GeometricFindAlgorithmRelationBased);
    configure->SetOrthoLockingMode(OrthoLockingModeLocalXYZ);
    {
      ConfigureOptionsRestorer restorer(session);
      restorer.changed = c.changed;
      restorer.findAlgorithm = GeometricFindAlgorithmRelationBased;
      restorer.orthoLockingMode = OrthoLockingModeLocalXYZ;
      // What the detach-mode step sets for the run.
      find->SetGeometricFindAlgorithm(GeometricFindAlgorithmNone);
      configure->SetOrthoLockingMode(OrthoLockingModeOff);
    }
    EXPECT_EQ(find->GetGeometricFindAlgorithm(), c.expectedAlgorithm) << c.changed;
    EXPECT_EQ(configure->GetOrthoLockingMode(), c.expectedMode) << c.changed;
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
