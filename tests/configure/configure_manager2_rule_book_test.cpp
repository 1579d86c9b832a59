#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/behaviour_graph/tipping_rule_priority.h"
#include "configure/framework/configure_found_data.h"
#include "kernel/zelmo_body.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "support/engine/session_test.h"
#include "support/solids.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

class RuleBookTest : public SessionTest {
 protected:
  static ConfigureRule DoNotMove(Tag entity, Vec direction = Vec()) {
    return ConfigureRule(RefDefPair{entity, nullptr}, RuleTypeDoNotMove, direction, -1);
  }

  // The clusters of the class that the manager's graph holds.
  static int ClustersOfClass(ConfigureManager2& manager, ClusterBehaviourClass behaviourClass) {
    int count = 0;
    for (ConfigureRuleCluster* cluster :
         manager.GetBehaviourGraph()->TestGetDefinedRuleClusters()) {
      count += cluster->GetBehaviourClass() == behaviourClass ? 1 : 0;
    }
    return count;
  }
};

TEST_F(RuleBookTest, ARuleIsStoredOnceAndKeepsItsPosition) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  ASSERT_NE(manager, nullptr);
  int first = -1, again = -1;
  bool redundant = true;
  EXPECT_TRUE(manager->TestAddRule(DoNotMove(side), &first, &redundant));
  EXPECT_FALSE(redundant);
  EXPECT_TRUE(manager->TestAddRule(DoNotMove(top)));
  EXPECT_FALSE(manager->TestAddRule(DoNotMove(side), &again));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(again, first);
  EXPECT_EQ(manager->GetRules().GetRuleVector().size(), 2u);
}

// The solver holds one rule for a rule and the stored rule it stands for.
TEST_F(RuleBookTest, HandsAStoredRuleToTheSolverOnce) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  const ConfigureRule kept = DoNotMove(side);
  ASSERT_TRUE(manager->TestAddRule(kept));
  EXPECT_EQ(manager->GetSolver()->FindSolverRule(kept), nullptr);
  manager->TestAddRuleToSolver(kept);
  SolverRule* held = manager->GetSolver()->FindSolverRule(kept);
  EXPECT_NE(held, nullptr);
  manager->TestAddRuleToSolver(kept);
  EXPECT_EQ(manager->GetSolver()->FindSolverRule(kept), held);
}

// As under the first algorithm, an entry met again stands for the later rule.
TEST_F(RuleBookTest, OfTwoEqualRulesTheLaterIsTheOneMapped) {
  ResultType made = ResultTypeOk;
  Rule* first = Rule::TestCreate(session, {Ref(top)}, RuleTypeDoNotMove, RuleStateApply, Vec(),
                                 false, false, made);
  Rule* later = Rule::TestCreate(session, {Ref(top)}, RuleTypeDoNotMove, RuleStateRelax, Vec(),
                                 false, false, made);
  ASSERT_TRUE(first && later && first != later);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  manager->MapUserDefinedRules();
  EXPECT_EQ(manager->FindExistingRule(DoNotMove(top)), later);
}

TEST_F(RuleBookTest, RulesAreInterchangeableOnlyWithinTheDirectionTolerance) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  const ConfigureRule base = DoNotMove(side, Vec(0, 0, 1));
  // Another face of the same geometric class stands in; the tags need not agree.
  EXPECT_TRUE(manager->AreRulesEquivalent(base, DoNotMove(top, Vec(0.5e-8, 0, 1))));
  EXPECT_FALSE(manager->AreRulesEquivalent(base, DoNotMove(top, Vec(1e-8, 0, 1))));
  ConfigureRule hard = DoNotMove(top, Vec(0, 0, 1));
  hard.SetIsHardRule(true);
  EXPECT_FALSE(manager->AreRulesEquivalent(base, hard));
  const ConfigureRule two({{side, nullptr}, {top, nullptr}}, RuleTypeDoNotMove, Vec(0, 0, 1), -1);
  EXPECT_FALSE(manager->AreRulesEquivalent(base, two));
}

TEST_F(RuleBookTest, CachesARuleUnderEachOfItsEntities) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  const ConfigureRule twice({{side, nullptr}, {side, nullptr}}, RuleTypeKeepRigid, Vec(), -1);
  manager->AddRuleToCache(twice);
  manager->AddRuleToCache(ConfigureRule(std::vector<RefDefPair>{}, RuleTypeKeepRigid, Vec(), -1));
  EXPECT_EQ(manager->TestGetConfigureRulesInCacheForEntity(side).size(), 2u);
  EXPECT_TRUE(manager->IsEntityAssociatedWithUnRelaxedRule(side, false));
  EXPECT_FALSE(manager->IsEntityAssociatedWithUnRelaxedRule(top, false));
}

// An applied application rule is stored and clustered; a relaxed one is only known, and refuses
// its configure rule afterwards.
TEST_F(RuleBookTest, MapsApplicationRulesAndRefusesTheRelaxedOnes) {
  ResultType made = ResultTypeOk;
  Rule* applied = Rule::Create(session, {Ref(side)}, RuleTypeDoNotMove, RuleStateApply, Vec(),
                               false, true, made);
  Rule* relaxed = Rule::Create(session, {Ref(top)}, RuleTypeDoNotMove, RuleStateRelax, Vec(), false,
                               true, made);
  ASSERT_NE(applied, nullptr);
  ASSERT_NE(relaxed, nullptr);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  manager->MapUserDefinedRules();
  EXPECT_EQ(manager->FindExistingRule(DoNotMove(side)), applied);
  EXPECT_EQ(manager->FindExistingRule(DoNotMove(top)), relaxed);
  EXPECT_EQ(manager->GetRules().GetRuleVector().size(), 1u);
  EXPECT_TRUE(manager->GetRules().GetRuleVector().front().IsUserDefined());
  EXPECT_EQ(ClustersOfClass(*manager, ClusterBehaviourClassUserDefined), 1);
  int position = 0;
  EXPECT_FALSE(manager->TestAddRule(DoNotMove(top), &position));
  EXPECT_EQ(position, -1);
}

TEST_F(RuleBookTest, APreventedTippingRuleGetsNoCluster) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  const ConfigureRule tipping = DoNotMove(side);
  const ConfigureRule other = DoNotMove(top);
  ASSERT_TRUE(manager->TestAddRule(tipping));
  ASSERT_TRUE(manager->TestAddRule(other));
  manager->GetTippingRulePriority()->RegisterRuleToPrevent(0);
  EXPECT_FALSE(manager->DefineTippingRuleCluster(tipping));
  EXPECT_TRUE(manager->DefineTippingRuleCluster(other));
  EXPECT_EQ(ClustersOfClass(*manager, ClusterBehaviourClassTipping), 1);
  // A second definition is refused as equivalent, but still counts as defined.
  EXPECT_TRUE(manager->DefineTippingRuleCluster(other));
  EXPECT_EQ(ClustersOfClass(*manager, ClusterBehaviourClassTipping), 1);
}

// Two conditions on planes with parallel normals about a cylinder seed cannot be told apart, and
// the rule is kept out of the composites; planes square to each other, or a planar seed, can.
TEST_F(RuleBookTest, ADualConditionOnParallelPlanesAboutACylinderIsKeptOutOfComposites) {
  const ZELMOBody cylinder{MakeCylinder(2, 5, {20, 0, 0})};
  const Tag round = FaceAt(cylinder.GetTag(), {22, 0, 2.5});
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  struct Case {
    Tag entity;
    Tag seed;
    Tag partner;
    bool excluded;
  };
  const Case cases[] = {
      {top, round, bottom, true}, {side, round, top, false}, {bottom, side, top, false}};
  for (const Case& c : cases) {
    const ConfigureRule rule = DoNotMove(c.entity);
    const ConfigureRule partner = DoNotMove(c.partner);
    manager->TestAddRule(rule);
    manager->TestAddRule(partner);
    int position = -1;
    ASSERT_TRUE(manager->GetRules().GetRulePosition(rule, position));
    manager->DefineDualConditionTippingRulePriority(rule, c.seed, partner);
    const std::set<int>& excluded =
        manager->GetTippingRulePriority()->GetCompositeRules().GetExcludedRules();
    EXPECT_EQ(excluded.count(position) != 0, c.excluded) << position;
  }
}

// A rule handed over as a cluster of its own is stored, reaches the solver and gets one cluster;
// the same rule again changes nothing, and a rule that another stands for reaches the solver as
// that rule's partner without a cluster of its own.
TEST_F(RuleBookTest, ARuleHandedOverAsAClusterGetsOneUnlessAnotherStandsForIt) {
  ASSERT_NE(EquivalenceClass::Create(session, Refs({top, bottom}), result), nullptr) << result;
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  Solver* solver = manager->GetSolver();
  const ConfigureRule first = DoNotMove(top);
  manager->AddRuleAsCluster(first);
  manager->AddRuleAsCluster(first);
  EXPECT_EQ(manager->TestCountRulesStored(), 1);
  EXPECT_EQ(ClustersOfClass(*manager, ClusterBehaviourClassSizeLocking), 1);
  SolverRule* held = solver->FindSolverRule(first);
  ASSERT_NE(held, nullptr);

  const ConfigureRule partner = DoNotMove(bottom);
  manager->AddRuleAsCluster(partner);
  EXPECT_EQ(ClustersOfClass(*manager, ClusterBehaviourClassSizeLocking), 1);
  EXPECT_EQ(solver->FindSolverRule(partner), held);
  int position = -1;
  ASSERT_TRUE(manager->GetRules().GetRulePosition(partner, position));
  EXPECT_EQ(position, 0);
}

// The rules of a rigid feature's coordinate system reach the solver one by one and the graph as
// one cluster; no rules, no cluster.
TEST_F(RuleBookTest, CoordinateSystemRulesMakeOneClusterWhenThereAreAny) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  manager->AddRPFCsysRules(side, {});
  EXPECT_EQ(ClustersOfClass(*manager, ClusterBehaviourClassRPFCsys), 0);
  const std::vector<ConfigureRule> rules{DoNotMove(side), DoNotMove(top)};
  manager->AddRPFCsysRules(side, rules);
  EXPECT_EQ(ClustersOfClass(*manager, ClusterBehaviourClassRPFCsys), 1);
  EXPECT_EQ(manager->TestCountRulesStored(), 2);
  for (const ConfigureRule& rule : rules) {
    EXPECT_NE(manager->GetSolver()->FindSolverRule(rule), nullptr);
  }
}

// Preventing a rule from tipping takes its tipping cluster away and keeps it from getting one
// again; a rule never stored is registered as position -1 and takes no cluster of a stored rule.
TEST_F(RuleBookTest, PreventingTippingTakesOnlyTheRulesOwnTippingClusterAway) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  const ConfigureRule tipping = DoNotMove(side);
  const ConfigureRule other = DoNotMove(top);
  ASSERT_TRUE(manager->TestAddRule(tipping));
  ASSERT_TRUE(manager->TestAddRule(other));
  ASSERT_TRUE(manager->DefineTippingRuleCluster(tipping));
  ASSERT_TRUE(manager->DefineTippingRuleCluster(other));
  ASSERT_EQ(ClustersOfClass(*manager, ClusterBehaviourClassTipping), 2);

  manager->TestPreventTippingBehaviour(DoNotMove(bottom));
  EXPECT_TRUE(manager->TestIsRulePositionInPreventedForTippingSet(-1));
  EXPECT_EQ(ClustersOfClass(*manager, ClusterBehaviourClassTipping), 2);

  manager->TestPreventTippingBehaviour(tipping);
  EXPECT_TRUE(manager->TestIsRulePositionInPreventedForTippingSet(0));
  EXPECT_FALSE(manager->TestIsRulePositionInPreventedForTippingSet(1));
  ASSERT_EQ(ClustersOfClass(*manager, ClusterBehaviourClassTipping), 1);
  EXPECT_FALSE(manager->DefineTippingRuleCluster(tipping));
}

// The first rule of a type on a member of a class stands for every later rule of that type on any
// member; a rule over several entities, one off any class, or one that keeps a thickness face to
// its plate is never shared.
TEST_F(RuleBookTest, TheFirstRuleOfATypeOnAClassMemberStandsForTheLaterOnes) {
  ASSERT_NE(EquivalenceClass::Create(session, Refs({top, bottom}), result), nullptr) << result;
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  ConfigureRule equivalent = DoNotMove(side);
  EXPECT_FALSE(manager->FindEquivalentRule(DoNotMove(top), equivalent));
  EXPECT_TRUE(manager->FindEquivalentRule(DoNotMove(bottom), equivalent));
  EXPECT_EQ(equivalent.GetSLBEntity(), top);
  // The first rule itself has no other equivalent.
  EXPECT_FALSE(manager->FindEquivalentRule(DoNotMove(top), equivalent));

  const ConfigureRule keepRadius(RefDefPair{bottom, nullptr}, RuleTypeKeepRadius, Vec(), -1);
  EXPECT_FALSE(manager->FindEquivalentRule(keepRadius, equivalent));
  ConfigureRule toPlate = DoNotMove(bottom);
  toPlate.SetInternalRuleType(RuleData::InternalRuleTypeKeepThicknessFaceRigidToPlate);
  EXPECT_FALSE(manager->FindEquivalentRule(toPlate, equivalent));
  EXPECT_FALSE(manager->FindEquivalentRule(DoNotMove(side), equivalent));
  const ConfigureRule both(std::vector<RefDefPair>{{top, nullptr}, {bottom, nullptr}},
                           RuleTypeDoNotMove, Vec(), -1);
  EXPECT_FALSE(manager->FindEquivalentRule(both, equivalent));
}

// A rule that orders equal to a stored one but lists its entities the other way round is an added
// equivalent of it; the stored rule itself, and a rule never stored, are not.
TEST_F(RuleBookTest, AnAddedEquivalentOrdersEqualToAStoredRuleButDiffersFromIt) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  const ConfigureRule stored({{side, nullptr}, {top, nullptr}}, RuleTypeKeepRigid, Vec(), -1);
  const ConfigureRule swapped({{top, nullptr}, {side, nullptr}}, RuleTypeKeepRigid, Vec(), -1);
  ASSERT_TRUE(manager->TestAddRule(DoNotMove(bottom)));
  ASSERT_TRUE(manager->TestAddRule(stored));
  int index = -1;
  EXPECT_FALSE(manager->IsAddedEquivalentRule(stored, &index));
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(manager->IsAddedEquivalentRule(swapped, &index));
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(manager->GetConfiguredRuleIndex(swapped, index));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(manager->GetEquivalentRule(swapped), &manager->GetRules().GetRuleVector()[1]);

  const ConfigureRule never = DoNotMove(side);
  EXPECT_FALSE(manager->IsAddedEquivalentRule(never, &index));
  EXPECT_FALSE(manager->GetConfiguredRuleIndex(never, index));
  EXPECT_EQ(index, -1);
  EXPECT_EQ(manager->GetRuleImposedStatus(never), DimSysRuleStatusUnknown);
  // An entity without rules holds none that is applied, and is listed with none from then on.
  EXPECT_FALSE(manager->IsEntityAssociatedWithUnRelaxedRule(side, true));
  EXPECT_TRUE(manager->TestGetConfigureRulesInCacheForEntity(side).empty());
}

// Mapping starts afresh each time and clears every rule's mark of the last configure.
TEST_F(RuleBookTest, MappingForgetsTheLastConfigure) {
  ResultType made = ResultTypeOk;
  Rule* found = Rule::Create(session, {Ref(side)}, RuleTypeDoNotMove, RuleStateApply, Vec(), true,
                             false, made);
  ASSERT_NE(found, nullptr);
  ASSERT_TRUE(found->GetFoundInLastConfigure());
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  manager->MapUserDefinedRules();
  EXPECT_FALSE(found->GetFoundInLastConfigure());
  EXPECT_EQ(manager->FindExistingRule(DoNotMove(side)), found);
  // Not the application's own: it is known, but neither stored nor clustered.
  EXPECT_TRUE(manager->GetRules().GetRuleVector().empty());
  EXPECT_EQ(ClustersOfClass(*manager, ClusterBehaviourClassUserDefined), 0);
}

// Two holes of one radius in one class, held by Fixed relations on their members.
class LockedClassTest : public RuleBookTest {
 protected:
  // A Fixed relation on the hole, measured at the given part of it.
  Relation* Fix(Tag hole, RelationSubtype subtype) {
    Relation* fixed = Relation::CreateUnary(session, RelationTypeFixed, Ref(hole));
    if (fixed) fixed->SetRelationSubtype(Ref(hole), subtype, false);
    return fixed;
  }

  const Tag drilled = MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1), RoundInset(7, 3, 1)});
  const Tag left = FaceAt(drilled, {2, 3, 2});
  const Tag right = FaceAt(drilled, {8, 3, 2});
  EquivalenceClass* holes = EquivalenceClass::Create(session, Refs({left, right}), result);
};

// A Fixed boundary on any member locks the class at once; else an axis outranks a centre.
TEST_F(LockedClassTest, TheFixedRelationsOfItsMembersLockAClass) {
  ASSERT_NE(holes, nullptr) << result;
  struct Step {
    Tag hole;
    RelationSubtype subtype;
    RelationSubtype locked;
  };
  const Step steps[] = {{left, RelationSubtypeCentre, RelationSubtypeCentre},
                        {right, RelationSubtypeAxis, RelationSubtypeAxis},
                        {right, RelationSubtypeBoundary, RelationSubtypeBoundary}};
  {
    RelationSubtype subtype = RelationSubtypeAxis;
    EXPECT_FALSE(MakeConfigureManager2()->IsLockedEquivalenceClass(holes, subtype));
  }
  std::size_t fixes = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.locked);
    ASSERT_NE(Fix(step.hole, step.subtype), nullptr);
    ++fixes;
    const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
    RelationSubtype subtype = RelationSubtypeBoundary;
    std::vector<Relation*> relations;
    ASSERT_TRUE(manager->IsLockedEquivalenceClass(holes, subtype, &relations));
    EXPECT_EQ(subtype, step.locked);
    EXPECT_EQ(relations.size(), fixes) << "each Fixed relation of each member, once";
  }
}

// A relation holds an entity at the subtype of the reference it uses, also when an instance
// places that reference.
TEST_F(LockedClassTest, ARelationOfAPlacedReferenceHoldsItAtThatReferencesSubtype) {
  Instance* instance = Instance::Create(session, ZELMOBody(drilled));
  Reference* placed = Ref(left, instance);
  Relation* fixed = Relation::CreateUnary(session, RelationTypeFixed, placed);
  ASSERT_NE(fixed, nullptr);
  fixed->SetRelationSubtype(placed, RelationSubtypeAxis, false);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  const RelationSubtype axis = RelationSubtypeAxis;
  const RelationSubtype boundary = RelationSubtypeBoundary;
  EXPECT_TRUE(manager->HasRelationOfType(left, RelationTypeFixed, nullptr));
  EXPECT_TRUE(manager->HasRelationOfType(left, RelationTypeFixed, &axis));
  EXPECT_FALSE(manager->HasRelationOfType(left, RelationTypeFixed, &boundary));
}

// A member of one identical class is on the axis of that class's first same-axis parent, or of
// the class itself when no same-axis class holds it; a reference in no class, or in two, is on
// no axis.
TEST_F(LockedClassTest, AMemberIsOnTheAxisOfItsClassOrOfTheClassesSameAxisParent) {
  ASSERT_NE(holes, nullptr) << result;
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  EXPECT_EQ(manager->GetSameAxisClass(Ref(left)), holes);
  EXPECT_EQ(manager->GetSameAxisClass(Ref(top)), nullptr);
  EquivalenceClass* axis = EquivalenceClass::Create(session, EquivalenceClassTypeSameAxis,
                                                    std::vector<EquivalenceClass*>{holes}, result);
  ASSERT_NE(axis, nullptr) << result;
  EXPECT_EQ(manager->GetSameAxisClass(Ref(left)), axis);
  EXPECT_EQ(manager->GetSameAxisClass(Ref(right)), axis);
  ASSERT_NE(EquivalenceClass::Create(session, Refs({right, top}), result), nullptr) << result;
  EXPECT_EQ(manager->GetSameAxisClass(Ref(right)), nullptr);
}

// The effectively selected pairs follow what the list held, then the effectively scaled ones; a
// pair in both is listed twice.
TEST_F(RuleBookTest, TheEffectivelySelectedAndScaledPairsFollowWhatTheListHeld) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  manager->AddAdditionallySelectedRefDefPair({top, nullptr});
  manager->AddAdditionallySelectedRefDefPair({side, nullptr});
  manager->TestAddEffectivelyScaledEntity({top, nullptr});
  std::vector<RefDefPair> pairs{{bottom, nullptr}};
  manager->GetEffectivelySelectedAndScaledRefDefPairs(pairs);
  std::vector<RefDefPair> selected{{top, nullptr}, {side, nullptr}};
  std::ranges::sort(selected, RefDefPairLessThan());
  const std::vector<RefDefPair> expected{{bottom, nullptr}, selected[0], selected[1],
                                         {top, nullptr}};
  EXPECT_EQ(pairs, expected);
}

TEST_F(LockedClassTest, OnlyTheHeadOfAClassIsItsHeadReference) {
  ASSERT_NE(holes, nullptr) << result;
  const Reference* head = holes->GetOrMakeHeadReference();
  ASSERT_NE(head, nullptr);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  EquivalenceClass* found = nullptr;
  EXPECT_TRUE(manager->IsRefDefPairHeadReference(head->GetRefDefPair(), &found));
  EXPECT_EQ(found, holes);
  found = nullptr;
  EXPECT_TRUE(manager->IsRefDefPairHeadReferenceOfIdenticalClasses(head->GetRefDefPair(), &found));
  EXPECT_EQ(found, holes);
  // The head stands for the class's shared geometry; the members are not it.
  EXPECT_FALSE(manager->IsRefDefPairHeadReference({left, nullptr}));
  EXPECT_FALSE(manager->IsRefDefPairHeadReference({right, nullptr}));
  EXPECT_FALSE(manager->IsRefDefPairHeadReference({top, nullptr}));
}

// The head of a class whose member is held fixed is fixed itself when the solver reaches it, where
// the kind of class lets the hold fix it as a whole: by a boundary, a same-axis class also by its
// axis and a same-centre one by its centre, a same-direction class never. Only an identical class
// fixed on its boundary joins the fixed classes.
TEST_F(RuleBookTest, TheHeadOfAClassHeldAsAWholeIsFixedWhenTheSolverReachesIt) {
  struct Case {
    EquivalenceClassType type;
    RelationSubtype held;
    bool fixed;
    bool listed;
  };
  const Case cases[] = {
      {EquivalenceClassTypeIdentical, RelationSubtypeBoundary, true, true},
      {EquivalenceClassTypeIdentical, RelationSubtypeAxis, false, false},
      {EquivalenceClassTypeSamePlane, RelationSubtypeBoundary, true, false},
      {EquivalenceClassTypeSamePlane, RelationSubtypeCentre, false, false},
      {EquivalenceClassTypeSameAxis, RelationSubtypeAxis, true, false},
      {EquivalenceClassTypeSameAxis, RelationSubtypeCentre, false, false},
      {EquivalenceClassTypeSameCentre, RelationSubtypeCentre, true, false},
      {EquivalenceClassTypeSameDirection, RelationSubtypeBoundary, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "class type " << c.type << ", held " << c.held);
    const Tag drilled = MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1), RoundInset(7, 3, 1)});
    const Tag left = FaceAt(drilled, {2, 3, 2});
    const Tag right = FaceAt(drilled, {8, 3, 2});
    EquivalenceClass* holes = EquivalenceClass::Create(
        session, c.type, std::vector<Object*>{Ref(left), Ref(right)}, result);
    ASSERT_NE(holes, nullptr) << result;
    Relation* fixed = Relation::CreateUnary(session, RelationTypeFixed, Ref(right));
    ASSERT_NE(fixed, nullptr);
    fixed->SetRelationSubtype(Ref(right), c.held, false);
    const Reference* head = holes->GetOrMakeHeadReference();
    ASSERT_NE(head, nullptr);

    const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
    EXPECT_TRUE(manager->AddDirectConditionsFromRefDefPair(head->GetRefDefPair()));
    int records = 0;
    for (const ConfigureFoundData& record : manager->GetFoundData().GetDataVector()) {
      records += record.GetType() == ConfigureFoundDataTypeFixedEntity &&
                 record.GetEntityTag() == head->GetEntityTag();
    }
    EXPECT_EQ(records, c.fixed ? 1 : 0);
    EXPECT_EQ(manager->TestGetFixedEquivalenceClasses().contains(holes), c.listed);
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
