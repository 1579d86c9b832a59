// Configure rules in an operation's solver: what each kind of rule builds on the real dimension
// system, and whether the solver then holds what the rule names.

#include <gmock/gmock.h>

#include <memory>
#include <numbers>

#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/configure_rule.h"
#include "configure/framework/tipping_point_data.h"
#include "gyx/features.h"
#include "kernel/zelmo_body.h"
#include "model/datums/coordinate_system.h"
#include "model/parts/profile.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "solver/constructions/plate_star_link.h"
#include "solver/constructions/rigid_group.h"
#include "solver/constructions/solver_rigid_feature.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/equations.h"
#include "solver/graph/rule_node.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
#include "solver/graph_test.h"
#include "solver/rules/solver_rule.h"
#include "support/engine/session_test.h"
#include "toolkit/feature_edits.h"
#include "toolkit/features.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::SizeIs;

// A solver over a bar with a groove along its top: two lands at z = 10 beside a floor at z = 6,
// a bottom at z = 0, ends at x = 0 and x = 30.
class SolverRulesTest : public SessionTest {
 protected:
  // The fixture's solver and the further solvers that single tests build are given this same
  // version, so a difference between two of them comes from their options or content and not from
  // the version.
  static constexpr int kSolverVersion = 530002;

  // The point must lie on the wanted face of the bar. The pair's second member stays null, so it
  // names the face itself rather than its occurrence in an instance, and a node looked up later
  // must be asked for with the same null.
  RefDefPair At(const SLB_vector_s& point) const { return {FaceAt(bar, point), nullptr}; }

  // Builds a rule that is soft unless passed through Hard. Without a direction argument the rule
  // carries the zero vector, which suits the kinds that need no direction.
  static RuleData Rule(RuleType type, const std::vector<RefDefPair>& pairs,
                       const Vec& direction = {}) {
    return RuleData(type, pairs, direction, RuleData::CSysRuleTypeNone,
                    RuleData::PatternRuleTypeNone, nullptr);
  }

  // Takes its argument by value, so a caller's RuleData stays soft while the returned copy is
  // hard.
  static RuleData Hard(RuleData rule) {
    rule.SetIsHardRule(true);
    return rule;
  }

  // Builds the rule straight from the factory, so the caller owns it and it is destroyed before
  // the fixture's solver. A refused rule shows up as a null pointer. Tests that need the solver
  // itself to hold the rule, for FindSolverRule or FindRuleNode, go through AddOrUpdateRule or the
  // rule arrays instead.
  std::unique_ptr<SolverRule> Make(const RuleData& rule, double priority = 0.0) {
    return std::unique_ptr<SolverRule>(SolverRule::Create(&solver, rule, priority));
  }

  // Looks a node up without making one. A null result therefore tells that nothing has built a
  // node for the entity, which several tests rely on to show that a refused or empty rule left no
  // trace.
  GeometryBase* NodeOf(const RefDefPair& pair) { return solver.FindGeometry(pair); }

  // Every component of the rule node, as its types.
  static std::vector<DimSysRuleType> TypesOf(const SolverRule& rule) {
    // A rule without a node gives an empty list, so a comparison with expected types fails with a
    // readable message instead of dereferencing null.
    return rule.GetRuleNode() ? rule.GetRuleNode()->GetTypeArray() : std::vector<DimSysRuleType>{};
  }

  // The profile's points are (x, z) and the bar runs along y from 0 to 8. The corner pair (20,
  // 10), (20, 6) is one wall of the groove and (10, 6), (10, 10) the other. This member has to
  // stand above the face pairs, because At reads it while they are initialised.
  const Tag bar = MakeProfiledBar(
      {{0, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 6}, {10, 6}, {10, 10}, {0, 10}}, 8);
  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
  // Borrowed from the solver, so it has to be declared after it and is valid just as long as the
  // solver lives.
  DimSys* dimSys = solver.GetDimSys();
  // The points of these faces sit at y = 4, half way across the bar, well away from the edges.
  // Left spans x from 0 to 10, right from 20 to 30 and the floor from 10 to 20, so x = 5, 25 and
  // 15 are their middles.
  const RefDefPair left = At({5, 4, 10});
  const RefDefPair right = At({25, 4, 10});
  const RefDefPair floor = At({15, 4, 6});
  const RefDefPair bottom = At({15, 4, 0});
  const RefDefPair end = At({0, 4, 3});
};

TEST_F(SolverRulesTest, ASoftRuleOfEachPlainTypeIsOneComponentOverItsEntities) {
  struct Case {
    RuleType type;
    DimSysRuleType expected;
  };
  // The cases share one solver and the same two faces. The rule of a case is destroyed at the end
  // of its pass, while the nodes of the faces are found again in the next one.
  for (const Case& c : {Case{RuleTypeDoNotMove, DimSysRuleTypeDoNotMove},
                        Case{RuleTypeDoNotRotate, DimSysRuleTypeDoNotRotate},
                        Case{RuleTypeMinimiseTranslation, DimSysRuleTypeMinimiseTranslation},
                        Case{RuleTypeKeepParallel, DimSysRuleTypeKeepParallel},
                        Case{RuleTypeKeepDistance, DimSysRuleTypeKeepDistance}}) {
    SCOPED_TRACE(c.type);
    const auto rule = Make(Rule(c.type, {left, bottom}));
    ASSERT_TRUE(rule);
    ASSERT_TRUE(rule->GetRuleNode());
    EXPECT_EQ(rule->GetSolverStatus(), SolverRule::kSolverStatusRuleNodeMade);
    EXPECT_THAT(TypesOf(*rule), ElementsAre(c.expected));
    // The outer list has one entry per component and the inner one an entry per entity. Two faces
    // under one plain rule thus give a single component of two nodes, in the order in which the
    // rule names them.
    EXPECT_THAT(rule->GetRuleNode()->GetGNodeArrays(),
                ElementsAre(ElementsAre(NodeOf(left), NodeOf(bottom))));
    EXPECT_TRUE(rule->GetRuleNode()->GetGaltorNode());
  }
}

TEST_F(SolverRulesTest, ARuleTypeWithoutASolverFormBuildsNoRule) {
  // Starts at a value other than the one expected afterwards, which shows that the conversion
  // writes its output even when it returns false: a caller that ignores the result would read a
  // do-not-move.
  DimSysRuleType type = DimSysRuleTypeKeepDistance;
  EXPECT_FALSE(SolverRule::RuleTypeToDimSysRuleType(RuleTypeTreatAsBlend, type));
  EXPECT_EQ(type, DimSysRuleTypeDoNotMove);
  EXPECT_FALSE(Make(Rule(RuleTypeTreatAsBlend, {left})));
  // The solver's own entry point refuses the type just as the factory does, and reports it by a
  // null result.
  EXPECT_EQ(solver.AddOrUpdateRule(Rule(RuleTypeTreatAsBlend, {left}), 0.0,
                                   Solver::RuleUpdateBehaviourNone),
            nullptr);
}

// A C1 rule reaches the solver once; an application's rule that configure did not find, and a
// rule without a solver form, not at all.
TEST_F(SolverRulesTest, AC1RuleIsAddedOnceAndOnlyWhenItIsToBeSolved) {
  // A C1 rule is passed by address and later found again by its value. The second call below
  // returns null although the rule is in the solver, so null from AddC1Rule means that no node was
  // added by this call, not that the rule is absent.
  ConfigureRule still(left, RuleTypeDoNotMove, Vec(), 0);
  RuleNode* node = solver.AddC1Rule(&still, 0.0);
  ASSERT_NE(node, nullptr);
  SolverRule* held = solver.FindSolverRule(still);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->GetRuleNode(), node);
  EXPECT_EQ(solver.AddC1Rule(&still, 0.0), nullptr);
  EXPECT_EQ(solver.FindSolverRule(still), held);

  // A user-defined rule is held back while its found flag is false. Setting just that flag
  // afterwards lets the same rule in, so the refusal leaves nothing behind that would block a
  // later attempt.
  ConfigureRule unfound(bottom, RuleTypeDoNotMove, Vec(), 0);
  unfound.SetUserDefined(true);
  unfound.SetFound(false);
  EXPECT_EQ(solver.AddC1Rule(&unfound, 0.0), nullptr);
  EXPECT_EQ(solver.FindSolverRule(unfound), nullptr);
  unfound.SetFound(true);
  EXPECT_NE(solver.AddC1Rule(&unfound, 0.0), nullptr);

  ConfigureRule blend(floor, RuleTypeTreatAsBlend, Vec(), 0);
  EXPECT_EQ(solver.AddC1Rule(&blend, 0.0), nullptr);
  EXPECT_EQ(solver.FindSolverRule(blend), nullptr);
}

TEST_F(SolverRulesTest, AHardDoNotMoveFixesItsEntitiesAndMakesNeitherNodeNorBond) {
  // The hard form acts directly on the nodes by fixing them. As there is neither a rule node nor a
  // bond to report, the status stays at none, which is a success here and differs from the status
  // for a rule that wanted a node and got none.
  const auto rule = Make(Hard(Rule(RuleTypeDoNotMove, {left, floor})));
  ASSERT_TRUE(rule);
  EXPECT_FALSE(rule->GetRuleNode());
  EXPECT_FALSE(rule->GetHardRuleBond());
  EXPECT_EQ(rule->GetSolverStatus(), SolverRule::kSolverStatusNone);
  EXPECT_TRUE(NodeOf(left)->IsFixed());
  EXPECT_TRUE(NodeOf(floor)->IsFixed());
  // Nodes are made for the entities the rule names and for no other face of the bar.
  EXPECT_FALSE(solver.FindGeometry(right));
}

TEST_F(SolverRulesTest, AHardRuleOfAKindWithoutAHardFormBuildsNothingAndSucceeds) {
  RuleData data = Hard(Rule(RuleTypeDoNotMove, {left}));
  // The internal type takes precedence over the plain do-not-move type. Without this line the rule
  // would fix the left land, as in the test above; with it the land does not even get a node, and
  // the rule pointer alone does not tell a caller that nothing was built.
  data.SetInternalRuleType(RuleData::InternalRuleTypePlanarAngleGlobalRotation);
  const auto rule = Make(data);
  ASSERT_TRUE(rule);
  EXPECT_FALSE(rule->GetHardRuleBond());
  EXPECT_FALSE(solver.FindGeometry(left));
}

TEST_F(SolverRulesTest, WithoutFixedBaseLinesAHardOrthoLockingRuleFails) {
  // The interaction's default ortho-locking mode makes no lines.
  EXPECT_TRUE(solver.GetHardOrthoLockingConstruction().GetFixedBaseAxisLines().empty());
  EXPECT_FALSE(Make(Hard(Rule(RuleTypeDoNotRotate, {left}, {0, 0, 1}))));
}

// Gives the hard rules a solver that does have fixed base lines. The mode has to be set in the
// session's options before that solver is constructed, since the base class's solver, built
// earlier under the default mode, has none. The member order below carries this sequence.
class HardOrthoLockingTest : public SolverRulesTest {
 protected:
  // Returns a value so that it can run as a member initialiser; the value itself carries no
  // information.
  bool LockByRelations() {
    session->GetConfigureOptions()->SetOrthoLockingMode(OrthoLockingModeLocalXYZRelationshipBased);
    return true;
  }

  // Has to stand before the solver below: members are initialised in the order of their
  // declaration, and the solver is to be constructed with the mode already switched.
  const bool locked = LockByRelations();
  Solver locking{session, nullptr, /*noJournal=*/true, kSolverVersion};
  // A reference into the solver's construction, not a copy, so it must not be used beyond that
  // solver's life.
  const std::vector<GeometryBase*>& lines =
      locking.GetHardOrthoLockingConstruction().GetFixedBaseAxisLines();
};

TEST_F(HardOrthoLockingTest, AHardRuleIsTiedToTheFixedLineAlongItsDirection) {
  ASSERT_THAT(lines, SizeIs(3));
  struct Case {
    RuleType type;
    Vec direction;
    int line;
    DimSysDType bond;
  };
  for (const Case& c : {Case{RuleTypeDoNotRotate, {0, 0, -2}, 2, DimSysDTypeParallel},
                        Case{RuleTypeRelativeAngle, {3, 0, 0}, 0, DimSysDTypePerpendicular}}) {
    SCOPED_TRACE(c.type);
    // Built on the solver with the lines instead of through Make, whose solver has none and would
    // refuse the rule.
    std::unique_ptr<SolverRule> rule(
        SolverRule::Create(&locking, Hard(Rule(c.type, {left}, c.direction)), 0.0));
    ASSERT_TRUE(rule);
    auto* bond = dynamic_cast<TypedBond*>(rule->GetHardRuleBond());
    ASSERT_TRUE(bond);
    // Starts at a type that neither case expects, so a call that left it untouched would be
    // noticed. The value below starts at 1.0 for the same reason, as 0.0 is what the bond should
    // give.
    DimSysDType type = DimSysDTypeDistance;
    ASSERT_TRUE(bond->GetDType(type));
    EXPECT_EQ(type, c.bond);
    EXPECT_THAT(bond->GetGeoms(), ElementsAre(locking.FindGeometry(left), lines[c.line]));
    double value = 1.0;
    bond->GetValue(value);
    EXPECT_EQ(value, 0.0);
    EXPECT_TRUE(bond->GetGaltorNode());
  }
  // Between two axes, and of a type without a hard form, nothing is tied.
  EXPECT_FALSE(
      SolverRule::Create(&locking, Hard(Rule(RuleTypeDoNotRotate, {left}, {1, 1, 0})), 0.0));
  // The direction (0, 0, 1) does have a line here, so it is the type that is refused and not the
  // direction.
  EXPECT_FALSE(
      SolverRule::Create(&locking, Hard(Rule(RuleTypeKeepRadius, {left}, {0, 0, 1})), 0.0));
}

TEST_F(SolverRulesTest, UpdatingByPriorityKeepsTheNodeAndRebuildingReplacesIt) {
  // The priorities run 3, 7, 9 and 5, all different, so the number read back tells which update
  // took effect: 7 is written by the priority update, 9 is ignored by the update of no behaviour,
  // and 5 arrives with the rebuilt node.
  const auto rule = Make(Rule(RuleTypeDoNotMove, {left}), 3.0);
  ASSERT_TRUE(rule && rule->GetRuleNode());
  RuleNode* first = rule->GetRuleNode();
  rule->UpdateRule(Solver::RuleUpdateBehaviourPriority, 7.0);
  EXPECT_EQ(rule->GetRuleNode(), first);
  EXPECT_EQ(first->GetC1Priority(), 7.0);
  rule->UpdateRule(Solver::RuleUpdateBehaviourNone, 9.0);
  EXPECT_EQ(first->GetC1Priority(), 7.0);
  EXPECT_EQ(solver.GetDroppedRuleNodeCount(), 0);
  rule->UpdateRule(Solver::RuleUpdateBehaviourRebuild, 5.0);
  ASSERT_TRUE(rule->GetRuleNode());
  // From here on the old node's pointer serves as an address to compare with and is not
  // dereferenced, because the rebuild has replaced the node.
  EXPECT_NE(rule->GetRuleNode(), first);
  EXPECT_EQ(rule->GetRuleNode()->GetC1Priority(), 5.0);
  // The new node starts undecided, so whoever kept the old one's decision must know.
  EXPECT_EQ(solver.GetDroppedRuleNodeCount(), 1);
  // Removing a node counts as a drop just as replacing one does, which brings the count from 1 to
  // 2. The calls after it find no node to drop and leave the count where it is.
  rule->RemoveRuleNode();
  EXPECT_FALSE(rule->GetRuleNode());
  EXPECT_EQ(solver.GetDroppedRuleNodeCount(), 2);
  // Without a node, neither an update nor a rebuild makes one.
  rule->UpdateRule(Solver::RuleUpdateBehaviourRebuild, 1.0);
  rule->RebuildRuleNode(1.0);
  EXPECT_FALSE(rule->GetRuleNode());
  EXPECT_EQ(solver.GetDroppedRuleNodeCount(), 2);
}

TEST_F(SolverRulesTest, KeepRigidBetweenFreeFacesHoldsACopyOfTheSecondInAGroupAroundTheFirst) {
  // An entity that no reference names has no behaviour, and so no group of its own.
  EXPECT_FALSE(Make(Rule(RuleTypeKeepRigid, {left, bottom})));
  // The reference gives the left land a behaviour, on which its rigid group depends. The same rule
  // over the same two faces was refused just before, so the reference is the one thing that makes
  // the difference.
  ASSERT_TRUE(Reference::Create(session, left.entity));
  const auto rule = Make(Rule(RuleTypeKeepRigid, {left, bottom}));
  ASSERT_TRUE(rule && rule->GetRuleNode());
  // Rigidity is expressed as a coincidence. A copy of the second face travels in the set of the
  // first, and the real second face is wished onto that copy, so it has to follow wherever the set
  // goes.
  EXPECT_THAT(TypesOf(*rule), ElementsAre(DimSysRuleTypeKeepCoincident));
  const auto& groups = solver.GetRigidGroups();
  ASSERT_TRUE(groups.contains(left));
  ASSERT_THAT(groups.at(left), SizeIs(1));
  // The group's set at body level, asked for with no instance, matching the null second member of
  // the pair.
  Set* set = groups.at(left).front()->GetBodyLevelSet(nullptr);
  ASSERT_TRUE(set);
  const auto& component = rule->GetRuleNode()->GetGNodeArrays().front();
  ASSERT_THAT(component, SizeIs(2));
  // The copy comes first in the component and the real node second. The checks below tell them
  // apart: the copy belongs to the group's set and is a node other than the bottom's own, yet lies
  // parallel to it.
  auto* copy = dynamic_cast<GeometryBase*>(component[0]);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetSet(), set);
  EXPECT_NE(copy, NodeOf(bottom));
  EXPECT_EQ(component[1], NodeOf(bottom));
  EXPECT_TRUE(copy->IsParallel(NodeOf(bottom)));
}

TEST_F(SolverRulesTest, KeepRigidWithTheSecondInASetCopiesTheFirstIntoThatSet) {
  Geometry* held = solver.GetOrMakeGeometry(bottom, true, false);
  held->AddToGaltor();
  Set* set = Set::Create(dimSys, /*addNow=*/true);
  // Puts the bottom in a set before the rule is built. The roles then turn round: the second
  // entity's set is the one used, the first is copied into it, and the real node in the component
  // is the left land's.
  solver.UnionGeometryWithSet(set, held);
  const auto rule = Make(Rule(RuleTypeKeepRigid, {left, bottom}));
  ASSERT_TRUE(rule && rule->GetRuleNode());
  const auto& component = rule->GetRuleNode()->GetGNodeArrays().front();
  ASSERT_THAT(component, SizeIs(2));
  EXPECT_EQ(static_cast<GeometryBase*>(component[0])->GetSet(), set);
  EXPECT_EQ(component[1], NodeOf(left));
  // The set that was there already is enough, so no rigid group is made for the left land, and
  // unlike in the test above no reference to it is needed.
  EXPECT_FALSE(solver.GetRigidGroups().contains(left));
}

TEST_F(SolverRulesTest, KeepPerpendicularKeepsTheFirstParallelToALineSquareToTheSecond) {
  // The left land has its normal along z and the end face along x, so they start out square to
  // each other. The rule brings in a line along z, bonds it perpendicular to the end and wishes
  // the land parallel to that line; if the end turns, the line turns with it and the wish carries
  // the land along.
  const auto rule = Make(Rule(RuleTypeKeepPerpendicular, {left, end}));
  ASSERT_TRUE(rule && rule->GetRuleNode());
  EXPECT_THAT(TypesOf(*rule), ElementsAre(DimSysRuleTypeKeepParallel));
  const auto& component = rule->GetRuleNode()->GetGNodeArrays().front();
  ASSERT_THAT(component, SizeIs(2));
  EXPECT_EQ(component[0], NodeOf(left));
  auto* line = dynamic_cast<GeometryBase*>(component[1]);
  ASSERT_TRUE(line && line->IsOfGType(DimSysGTypeLine));
  Dir direction;
  ASSERT_TRUE(line->GetDirection(direction, true));
  EXPECT_TRUE(direction.IsParallel(Dir::ZAxis()));
  // This bond is what links the line to the second face. Without it the land would be kept
  // parallel to a line that is free to turn.
  EXPECT_TRUE(solver.AlreadyHasBond(line, NodeOf(end), DimSysDTypePerpendicular));
}

TEST_F(SolverRulesTest, ATranslationOfATiltedFaceInASetActsOnTheSet) {
  Geometry* held = solver.GetOrMakeGeometry(left, true, false);
  held->AddToGaltor();
  Set* set = Set::Create(dimSys, /*addNow=*/true);
  solver.UnionGeometryWithSet(set, held);
  // The face's normal is z, so a translation along x slides the plane within itself and would say
  // nothing about the plane alone. The rule is therefore put on the set that holds the face.
  const auto across = Make(Rule(RuleTypeTranslateInDir, {left}, {1, 0, 0}));
  ASSERT_TRUE(across && across->GetRuleNode());
  EXPECT_THAT(across->GetRuleNode()->GetGNodeArrays(), ElementsAre(ElementsAre(set)));
  // Along its normal the same face does move visibly, so the rule acts on the face's own node, and
  // the direction is passed on as (0, 0, 1).
  const auto along = Make(Rule(RuleTypeTranslateInDir, {left}, {0, 0, 1}));
  ASSERT_TRUE(along && along->GetRuleNode());
  EXPECT_THAT(along->GetRuleNode()->GetGNodeArrays(), ElementsAre(ElementsAre(held)));
  EXPECT_THAT(along->GetRuleNode()->GetTranslateDirOrAxisArray(), ElementsAre(Vec(0, 0, 1)));
}

TEST_F(SolverRulesTest, ARuleOnARigidSetIsRegisteredOnItEvenWhenItGetsNoNode) {
  Geometry* held = solver.GetOrMakeGeometry(left, true, false);
  held->AddToGaltor();
  Set* set = Set::Create(dimSys, /*addNow=*/true);
  solver.UnionGeometryWithSet(set, held);
  // A set absorbed into another rebuilds the rules registered on it.
  const RuleData data = Rule(RuleTypeTranslateInDir, {left}, {1, 0, 0});
  // Added through the solver and not through Make, because the rebuild after the union is looked
  // up in the solver by the rule's value.
  ASSERT_TRUE(solver.AddOrUpdateRule(data, 0.0, Solver::RuleUpdateBehaviourNone));
  RuleNode* before = solver.FindRuleNode(data);
  Set* kept = Set::Create(dimSys, /*addNow=*/true);
  // The first set survives and takes in the second. The rule's node named the absorbed set, so it
  // has to be replaced by one that names the surviving set; a node left as it was would refer to a
  // set that no longer stands for the face.
  solver.UnionSets(kept, set);
  RuleNode* after = solver.FindRuleNode(data);
  ASSERT_TRUE(after);
  EXPECT_NE(after, before);
  EXPECT_THAT(after->GetGNodeArrays(), ElementsAre(ElementsAre(kept)));
}

TEST_F(SolverRulesTest, AnAxisLockingRuleIsACompositeOfOneDoNotMovePerEntityWithANode) {
  // The bottom is left out on purpose of the check: the rule below names four faces, three have a
  // node, and the composite ends up with three components. The missing face is skipped, neither
  // made on demand nor a reason to fail.
  for (const RefDefPair& pair : {left, right, floor}) {
    solver.GetOrMakeGeometry(pair, true, false)->AddToGaltor();
  }
  const auto rule =
      Make(ConfigureRule::CreateDNMAxisLockingCompositeRule({left, right, floor, bottom}));
  ASSERT_TRUE(rule && rule->GetRuleNode());
  EXPECT_TRUE(rule->GetRuleNode()->IsCompositeRuleNode());
  EXPECT_THAT(TypesOf(*rule), ElementsAre(DimSysRuleTypeDoNotMove, DimSysRuleTypeDoNotMove,
                                          DimSysRuleTypeDoNotMove));
  EXPECT_THAT(rule->GetRuleNode()->GetGNodeArrays(),
              ElementsAre(ElementsAre(NodeOf(left)), ElementsAre(NodeOf(right)),
                          ElementsAre(NodeOf(floor))));
}

TEST_F(SolverRulesTest, AProfileVertexRuleOnAnythingButAVertexAndAnEdgeSucceedsWithoutANode) {
  const auto rule =
      Make(ConfigureRule::CreateKeepProfileVertexRigidToEdgeRule(left.entity, right.entity));
  ASSERT_TRUE(rule);
  EXPECT_FALSE(rule->GetRuleNode());
  // This status separates a soft rule that could not get a node from a hard rule that needs none,
  // whose status is none. The factory returns a rule in both cases, so a caller has to read the
  // status to know.
  EXPECT_EQ(rule->GetSolverStatus(), SolverRule::kSolverStatusNoRuleNode);
}

TEST_F(SolverRulesTest, AVertexKeptRigidToItsEdgeIsHeldByACopyInTheEdgesSet) {
  // The edge runs along x at y = 0 and z = 0, from x = 0 to 30, so this corner is one of its ends.
  const Tag vertex = VertexAt(bar, {0, 0, 0});
  const Tag edge = EdgeAt(bar, {15, 0, 0});
  Geometry* edgeNode = solver.GetOrMakeGeometry({edge, nullptr}, true, false);
  edgeNode->AddToGaltor();
  Set* set = Set::Create(dimSys, /*addNow=*/true);
  solver.UnionGeometryWithSet(set, edgeNode);
  const auto rule = Make(ConfigureRule::CreateKeepProfileVertexRigidToEdgeRule(vertex, edge));
  ASSERT_TRUE(rule && rule->GetRuleNode());
  EXPECT_THAT(TypesOf(*rule), ElementsAre(DimSysRuleTypeKeepCoincident));
  const auto& component = rule->GetRuleNode()->GetGNodeArrays().front();
  ASSERT_THAT(component, SizeIs(2));
  // Here the real vertex comes first and the copy second, the reverse of the order in a keep-rigid
  // rule. The copy stands where the vertex stands now and belongs to the edge's set, so it moves
  // with the edge and the vertex is wished onto it.
  EXPECT_EQ(component[0], solver.FindGeometry({vertex, nullptr}));
  EXPECT_EQ(static_cast<GeometryBase*>(component[1])->GetSet(), set);
  Vec copied;
  ASSERT_TRUE(static_cast<GeometryBase*>(component[1])->GetLocation(copied, true));
  EXPECT_THAT(copied, IsAt(Vec(0, 0, 0)));
}

TEST_F(SolverRulesTest, AKeepCoincidentRuleOnALineAndAPlaneHoldsAPlaneThroughTheLine) {
  const RefDefPair edge{EdgeAt(bar, {15, 0, 0}), nullptr};
  const auto rule = Make(Rule(RuleTypeKeepCoincident, {bottom, edge}));
  ASSERT_TRUE(rule && rule->GetRuleNode());
  // The rule's own data differ from what was passed in: while it is built, the rule marks itself
  // with this internal type, since a line and a plane take another path than two planes.
  EXPECT_EQ(rule->GetRuleData().GetInternalRuleType(), RuleData::InternalRuleTypeSolverLineAxis);
  const auto& component = rule->GetRuleNode()->GetGNodeArrays().front();
  ASSERT_THAT(component, SizeIs(2));
  EXPECT_EQ(component[0], NodeOf(bottom));
  // The edge's node does not appear in the component. A plane bonded onto the edge stands in for
  // it, so that the wish compares plane with plane.
  auto* plane = dynamic_cast<GeometryBase*>(component[1]);
  ASSERT_TRUE(plane && plane->IsOfGType(DimSysGTypePlane));
  EXPECT_TRUE(solver.AlreadyHasBond(plane, NodeOf(edge), DimSysDTypeCoincident));
}

TEST_F(SolverRulesTest, ATippingCompositeWithoutRecordsHoldsItsVerticesAndJoinsTheirOwnRules) {
  const RefDefPair a{VertexAt(bar, {0, 0, 0}), nullptr};
  const RefDefPair b{VertexAt(bar, {30, 0, 0}), nullptr};
  for (const RefDefPair& vertex : {a, b}) {
    solver.GetOrMakeGeometry(vertex, true, false)->AddToGaltor();
    // The vertices get their own rules before the composite is added, so the composite can enter
    // itself in them. That entry is what a vertex rule falls back on for its solve status once its
    // own node is gone.
    ASSERT_TRUE(solver.AddOrUpdateRule(Rule(RuleTypeDoNotMove, {vertex}), 0.0,
                                       Solver::RuleUpdateBehaviourNone));
  }
  // The list of records is empty, so the components come from the vertices themselves, one for
  // each and in the order given.
  const ConfigureRule composite =
      ConfigureRule::CreateDualConditionTippingCompositeRule({a, b}, {});
  ASSERT_TRUE(solver.AddOrUpdateRule(composite, 0.0, Solver::RuleUpdateBehaviourNone));
  // A rule held by the solver is fetched by its value; the pointer is then compared with the
  // entries in the vertex rules, which shows that they hold the composite's solver rule itself.
  SolverRule* built = solver.FindSolverRule(composite);
  EXPECT_THAT(built->GetRuleNode()->GetGNodeArrays(),
              ElementsAre(ElementsAre(NodeOf(a)), ElementsAre(NodeOf(b))));
  for (const RefDefPair& vertex : {a, b}) {
    EXPECT_THAT(
        solver.FindSolverRule(Rule(RuleTypeDoNotMove, {vertex}))->TestGetUsingCompositeRules(),
        ElementsAre(built));
  }
}

// A tipping composite over two corners, each with a do-not-move rule of its own. A corner whose
// own node is gone reads its solve status from the composite; a rule with neither reads none.
TEST_F(SolverRulesTest, ARulesSolveStatusIsItsNodesOrElseThatOfTheCompositesOnItsVertex) {
  const RefDefPair a{VertexAt(bar, {0, 0, 0}), nullptr};
  const RefDefPair b{VertexAt(bar, {30, 0, 0}), nullptr};
  for (const RefDefPair& vertex : {a, b}) {
    ASSERT_TRUE(solver.GetOrMakeGeometry(vertex, true, false)->AddToGaltor());
  }
  ConfigureRuleArray rules;
  int position = 0;
  rules.AddRule(ConfigureRule(a, RuleTypeDoNotMove, Vec(), 0), position);
  rules.AddRule(ConfigureRule(b, RuleTypeDoNotMove, Vec(), 0), position);
  // Added after the two corner rules, so rules 0 and 1 in the array are the corners' own and the
  // composite is the last.
  rules.AddRule(ConfigureRule::CreateDualConditionTippingCompositeRule({a, b}, {}), position);
  ASSERT_TRUE(solver.AddArrayOfRulesAndAttemptAutoDefineC1(rules));
  ASSERT_EQ(solver.SolveSystem(/*isOperationStep=*/false), SolvedStatusSolved);

  SolverRule* own = solver.FindSolverRule(rules.GetRuleVector()[0]);
  ASSERT_TRUE(own && own->GetRuleNode());
  ASSERT_THAT(own->TestGetUsingCompositeRules(), SizeIs(1));
  // Set to the opposite of the expected answer before each call, so that a status left unwritten
  // cannot pass for a right one.
  SolveStatus status = SolveStatusSolved;
  EXPECT_TRUE(own->ComputeSolveStatus(status));
  EXPECT_EQ(status, SolveStatusUndecided);

  // Takes away the corner's own source of a status. The composite still has its node and is still
  // listed in this rule, so the next call answers from there with the same result.
  own->RemoveRuleNode();
  status = SolveStatusSolved;
  EXPECT_TRUE(own->ComputeSolveStatus(status));
  EXPECT_EQ(status, SolveStatusUndecided);

  // The right land belongs to no composite, so after its node is removed there is nothing left to
  // ask. The call then returns false, and it still writes a solved status into its output, which
  // makes the return value the one to go by.
  const auto alone = Make(Rule(RuleTypeDoNotMove, {right}));
  ASSERT_TRUE(alone);
  alone->RemoveRuleNode();
  status = SolveStatusUndecided;
  EXPECT_FALSE(alone->ComputeSolveStatus(status));
  EXPECT_EQ(status, SolveStatusSolved);
}

// The bar's two long bottom edges, kept coincident, are held as two unit cylinders on them.
TEST_F(SolverRulesTest, TwoLinesKeptCoincidentAreHeldAsUnitCylindersOnThem) {
  const RefDefPair front{EdgeAt(bar, {15, 0, 0}), nullptr};
  const RefDefPair back{EdgeAt(bar, {15, 8, 0}), nullptr};
  const auto rule = Make(Rule(RuleTypeKeepCoincident, {front, back}));
  ASSERT_TRUE(rule && rule->GetRuleNode());
  EXPECT_EQ(rule->GetRuleData().GetInternalRuleType(), RuleData::InternalRuleTypeSolverLineAxis);
  EXPECT_THAT(TypesOf(*rule), ElementsAre(DimSysRuleTypeKeepCoincident));
  const auto& component = rule->GetRuleNode()->GetGNodeArrays().front();
  ASSERT_THAT(component, SizeIs(2));
  const RefDefPair lines[] = {front, back};
  for (int i = 0; i < 2; ++i) {
    auto* cylinder = static_cast<GeometryBase*>(component[i]);
    ASSERT_TRUE(cylinder->IsOfGType(DimSysGTypeCylinder));
    double radius = 0.0;
    ASSERT_TRUE(cylinder->GetRadius(radius));
    // The radius is 1 for both cylinders, so the coincidence depends on their axes alone. The
    // concentric bonds below tie the axes to the edges, and thus the wish on the cylinders acts on
    // the lines.
    EXPECT_EQ(radius, 1.0);
    EXPECT_TRUE(solver.AlreadyHasBond(NodeOf(lines[i]), cylinder, DimSysDTypeConcentric));
  }
}

// The set that already holds the entity is the one held still; no group is made for it.
TEST_F(SolverRulesTest, ARigidFeatureUnderAlreadyInASetIsHeldThroughThatSet) {
  Geometry* held = solver.GetOrMakeGeometry(floor, true, false);
  ASSERT_TRUE(held->AddToGaltor());
  Set* set = Set::Create(dimSys, /*addNow=*/true);
  solver.UnionGeometryWithSet(set, held);
  const auto rule = Make(ConfigureRule::CreateDNMRigidFeatureUnderRule(floor.entity, left.entity));
  ASSERT_TRUE(rule && rule->GetRuleNode());
  EXPECT_THAT(rule->GetRuleNode()->GetGNodeArrays(), ElementsAre(ElementsAre(set)));
  EXPECT_THAT(TypesOf(*rule), ElementsAre(DimSysRuleTypeDoNotMove));
  // Checked before the second rule is made, because that one does add a group.
  EXPECT_TRUE(solver.GetRigidGroups().empty());
  // Free, it gets a group of its own, whose set is held.
  const auto free = Make(ConfigureRule::CreateDNMRigidFeatureUnderRule(right.entity, left.entity));
  ASSERT_TRUE(free && free->GetRuleNode());
  ASSERT_TRUE(solver.GetRigidGroups().contains(right));
  EXPECT_THAT(free->GetRuleNode()->GetGNodeArrays(),
              ElementsAre(ElementsAre(
                  solver.GetRigidGroups().at(right).front()->GetBodyLevelSet(nullptr))));
}

// An ellipse of radii 4 and 2 keeps its angle to the chord from its end of parameter 0 to that of
// parameter π/2.
TEST_F(SolverRulesTest, AnEllipseKeepsItsAngleToItsQuarterChord) {
  const SLBUtils utils;
  // The parameter 0 is at (50 + 4, 0, 0) = (54, 0, 0) and π/2 at (50, 2, 0), so the chord runs
  // along (4, -2, 0) up to its sense. The checks at the end use these numbers.
  const Tag curve = utils.EllipseCreate({50, 0, 0}, Dir::ZAxis(), Dir::XAxis(), 4, 2);
  std::vector<Tag> edges;
  ASSERT_TRUE(utils.CurvesMakeWireBody({curve}, {{0, 2 * std::numbers::pi}}, false, &edges));
  ASSERT_THAT(edges, SizeIs(1));
  const auto rule = Make(ConfigureRule::CreateKeepEllipseShapeRule({edges.front(), nullptr}));
  ASSERT_TRUE(rule && rule->GetRuleNode());
  EXPECT_THAT(TypesOf(*rule), ElementsAre(DimSysRuleTypeKeepAngle));
  // One entry per component, and a zero vector here: the angle is kept without an axis being named
  // for it.
  EXPECT_THAT(rule->GetRuleNode()->GetTranslateDirOrAxisArray(), ElementsAre(Vec()));
  const auto& component = rule->GetRuleNode()->GetGNodeArrays().front();
  ASSERT_THAT(component, SizeIs(2));
  EXPECT_EQ(component[0], NodeOf({edges.front(), nullptr}));
  auto* chord = static_cast<GeometryBase*>(component[1]);
  ASSERT_TRUE(chord->IsOfGType(DimSysGTypeLine));
  Vec at;
  Dir along;
  ASSERT_TRUE(chord->GetLocation(at, true) && chord->GetDirection(along, true));
  EXPECT_THAT(at, IsAt(Vec(54, 0, 0)));
  EXPECT_TRUE(along.IsParallel(Dir(Vec(4, -2, 0))));
}

// A rigid feature: a hole through a block, standing on the block's top.
class RigidFeatureRuleTest : public SolverRulesTest {
 protected:
  // Makes a rigid feature whose own face is the hole and whose under is the plate's top. It reads
  // the hole and the top from the fixture, so the member that it initialises has to come after
  // both.
  Tag MakeFeature() {
    FeatureMultipleBodyParameters& parameters = session->GetFeatureMultipleBodyParameters(hole);
    return ToolkitTopolMakeFeat(
        parameters, {hole}, {1}, 1, 1,
        {.unders = {plateTop}, .under_labels = {1}, .type = GYX_feat_rigid_c});
  }

  const Tag drilled = MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10)});
  // The hole has its axis at x = 50, y = 30 and radius 10, so (40, 30, 20) lies on its wall, half
  // way down the 40 thick block.
  const Tag hole = FaceAt(drilled, {40, 30, 20});
  const Tag plateTop = FaceAt(drilled, {10, 10, 40});
  const Tag plateSide = FaceAt(drilled, {100, 30, 20});
  const Tag feature = MakeFeature();
};

// A free face kept rigid with the feature gets a group of its own, in whose set copies of the
// axes of the feature's frame are kept on those axes.
TEST_F(RigidFeatureRuleTest, AFreeFaceKeptRigidWithAFeatureHoldsCopiesOfTheFeaturesAxes) {
  ASSERT_NE(feature, kNullTag);
  // The feature goes into the solver first and its axes are read from there, so that the
  // components of the rule can be compared with these very nodes. With the fixed flag false this
  // makes a solver feature; with it true it would make none.
  solver.AddRPFUnder(feature, /*defineRigidity=*/false, /*fixed=*/false, /*ncsCondition=*/false);
  SolverRigidFeature* rigid = solver.FindSolverRigidFeature(feature);
  ASSERT_TRUE(rigid);
  GeometryBase* xAxis = rigid->GetUnderFrameAxis(feature, CSysRuleTypeXAxis);
  GeometryBase* zAxis = rigid->GetUnderFrameAxis(feature, CSysRuleTypeZAxis);
  ASSERT_TRUE(xAxis && zAxis);
  // Not a rigid feature in second place: no rule.
  EXPECT_FALSE(Make(ConfigureRule::CreateKeepRigidFeatureUnderRule(plateSide, plateTop)));

  // As for the plain keep-rigid rule, the free face needs a reference before it can have a group
  // of its own.
  ASSERT_TRUE(Reference::Create(session, plateSide));
  const auto rule = Make(ConfigureRule::CreateKeepRigidFeatureUnderRule(plateSide, feature));
  ASSERT_TRUE(rule && rule->GetRuleNode());
  // Two components, for the x axis and the z axis. Holding two axes that are not parallel settles
  // the directions of the whole frame, so a third would add nothing.
  EXPECT_THAT(TypesOf(*rule),
              ElementsAre(DimSysRuleTypeKeepCoincident, DimSysRuleTypeKeepCoincident));
  const RefDefPair side{plateSide, nullptr};
  ASSERT_TRUE(solver.GetRigidGroups().contains(side));
  Set* set = solver.GetRigidGroups().at(side).front()->GetBodyLevelSet(nullptr);
  ASSERT_TRUE(set);
  const auto& components = rule->GetRuleNode()->GetGNodeArrays();
  ASSERT_THAT(components, SizeIs(2));
  GeometryBase* axes[] = {xAxis, zAxis};
  for (int i = 0; i < 2; ++i) {
    ASSERT_THAT(components[i], SizeIs(2));
    auto* copy = static_cast<GeometryBase*>(components[i][0]);
    EXPECT_EQ(copy->GetSet(), set);
    EXPECT_EQ(components[i][1], axes[i]);
    EXPECT_TRUE(copy->IsParallel(axes[i]));
  }
}

// Only a rigid feature becomes one of the solver, once however often it is added; a feature held
// fixed holds its first under fixed and becomes none.
TEST_F(RigidFeatureRuleTest, ARigidFeatureIsMadeOnceAndAFixedOneOnlyFixesItsUnder) {
  ASSERT_NE(feature, kNullTag);
  FeatureMultipleBodyParameters& parameters = session->GetFeatureMultipleBodyParameters(hole);
  // A feature of another type over the plate's side. Adding it below returns true although no
  // rigid feature is made, so a true result means that there was no error, not that something was
  // built.
  const Tag complex =
      ToolkitTopolMakeFeat(parameters, {plateSide}, {1}, 1, 2, {.type = GYX_feat_complex_c});
  ASSERT_NE(complex, kNullTag);
  ConfigureFoundData complexData(ConfigureFoundDataTypeProceduralFeature, complex, true, 0);
  EXPECT_TRUE(solver.AddProceduralFeature(&complexData));
  EXPECT_EQ(solver.FindSolverRigidFeature(complex), nullptr);

  ConfigureFoundData data(ConfigureFoundDataTypeProceduralFeature, feature, true, 0);
  ASSERT_TRUE(solver.AddProceduralFeature(&data));
  SolverRigidFeature* made = solver.FindSolverRigidFeature(feature);
  ASSERT_NE(made, nullptr);
  // Adding the same feature again also succeeds and leaves the first object in place, so pointers
  // to it stay valid. The list below holds the feature a single time.
  EXPECT_TRUE(solver.AddProceduralFeature(&data));
  EXPECT_EQ(solver.FindSolverRigidFeature(feature), made);
  std::vector<Tag> features;
  solver.GetRigidFeatures(features);
  EXPECT_THAT(features, ElementsAre(feature));

  // A fresh solver, because the first one already has the feature and could not show what the
  // fixed path builds by itself. The null lookup before the call makes the later one meaningful.
  Solver other{session, nullptr, /*noJournal=*/true, kSolverVersion};
  const RefDefPair under{plateTop, nullptr};
  EXPECT_EQ(other.FindGeometry(under), nullptr);
  other.AddRPFUnder(feature, /*defineRigidity=*/false, /*fixed=*/true, /*ncsCondition=*/false);
  EXPECT_EQ(other.FindSolverRigidFeature(feature), nullptr);
  // The under is held by a fixed copy of its plane.
  EXPECT_NE(other.FindGeometry(under), nullptr);
  // The fixed path deals with the under alone and does not touch the feature's own face.
  EXPECT_EQ(other.FindGeometry(RefDefPair{hole, nullptr}), nullptr);
}

// Only a body's own coordinate system holds the faces it is given as one rigid group.
TEST_F(RigidFeatureRuleTest, OnlyACoordinateSystemOfABodyMakesItsFacesOneRigidGroup) {
  CoordinateSystem* ofBody = CoordinateSystem::Create(session, drilled);
  CoordinateSystem* ofFeature = CoordinateSystem::Create(session, feature);
  ASSERT_TRUE(ofBody && ofFeature);
  ResultType result = ResultTypeOk;
  // Three refusals in turn: no coordinate system, no faces, and a system that belongs to a feature
  // instead of a body. The group lookup after them shows that none left anything in the solver.
  EXPECT_FALSE(solver.AddBodyCoordinateSystem(nullptr, {plateTop}, &result));
  EXPECT_FALSE(solver.AddBodyCoordinateSystem(ofBody, {}, &result));
  EXPECT_FALSE(solver.AddBodyCoordinateSystem(ofFeature, {plateTop}, &result));
  const RefDefPair top{plateTop, nullptr}, side{plateSide, nullptr};
  EXPECT_FALSE(solver.GetRigidGroups().contains(top));

  ASSERT_TRUE(solver.AddBodyCoordinateSystem(ofBody, {plateTop, plateSide}, &result));
  EXPECT_EQ(result, ResultTypeOk);
  ASSERT_TRUE(solver.GetRigidGroups().contains(top) && solver.GetRigidGroups().contains(side));
  // The groups are stored per entity, so a group over two faces is listed under both. The same
  // pointer under both keys is what makes it one group and not two.
  EXPECT_EQ(solver.GetRigidGroups().at(top).front(), solver.GetRigidGroups().at(side).front());
}

// The do-not-move type is just the outer form: the internal type decides what is built, and the
// flag chooses between a single rotation axis and a list of separate rotation points. The rotation
// details have to be set afterwards by the caller, through the setter that fits the flag.
RuleData PlanarAngleRule(const std::vector<RefDefPair>& pairs, bool global) {
  RuleData rule(RuleTypeDoNotMove, pairs, Vec(), RuleData::CSysRuleTypeNone,
                RuleData::PatternRuleTypeNone, nullptr);
  rule.SetInternalRuleType(RuleData::InternalRuleTypePlanarAngleGlobalRotation);
  rule.SetPlanarAngleAxisDefined(global);
  return rule;
}

TEST_F(SolverRulesTest, AGlobalPlanarAngleRuleHoldsItsRotationAxisOnThePlanes) {
  RuleData onPlanes = PlanarAngleRule({bottom, floor}, /*global=*/true);
  ASSERT_TRUE(onPlanes.SetPlanarAngleGlobalRotationDetails({5, 0, 0}, Dir::YAxis(), 7));
  const auto rule = Make(onPlanes);
  ASSERT_TRUE(rule && rule->GetRuleNode());
  EXPECT_THAT(TypesOf(*rule), ElementsAre(DimSysRuleTypeDoNotMove));
  // The axis sits in the component as a node, so the rule's own direction entry stays at the zero
  // vector.
  EXPECT_THAT(rule->GetRuleNode()->GetTranslateDirOrAxisArray(), ElementsAre(Vec()));
  const auto& component = rule->GetRuleNode()->GetGNodeArrays().front();
  ASSERT_THAT(component, SizeIs(1));
  auto* axis = static_cast<GeometryBase*>(component[0]);
  ASSERT_TRUE(axis->IsOfGType(DimSysGTypeLine));
  EXPECT_TRUE(solver.AlreadyHasBond(axis, NodeOf(bottom), DimSysDTypeCoincident));
  EXPECT_TRUE(solver.AlreadyHasBond(axis, NodeOf(floor), DimSysDTypeCoincident));

  // On an edge the rotation centre is a point.
  RuleData onEdge = PlanarAngleRule({{EdgeAt(bar, {15, 0, 0}), nullptr}}, /*global=*/true);
  ASSERT_TRUE(onEdge.SetPlanarAngleGlobalRotationDetails({5, 0, 0}, Dir::YAxis(), 7));
  const auto centred = Make(onEdge);
  ASSERT_TRUE(centred && centred->GetRuleNode());
  EXPECT_TRUE(
      centred->GetRuleNode()->GetGNodeArrays().front().front()->IsOfGType(DimSysGTypePoint));
}

// The floor is the plane z = 6, so the points at z = 9 and z = 1 lie 3 and 5 away from it. The
// distances are positive on both sides of the plane, and the points come in the order in which
// they were given.
TEST_F(SolverRulesTest, ALocalPlanarAngleRuleHoldsEachRotationPointAtItsDistanceFromThePlane) {
  RuleData data = PlanarAngleRule({floor}, /*global=*/false);
  ASSERT_TRUE(data.SetPlanarAngleGlobalRotationPoints({{1, 1, 9}, {2, 1, 1}}, 3));
  const auto rule = Make(data);
  ASSERT_TRUE(rule && rule->GetRuleNode());
  const auto& component = rule->GetRuleNode()->GetGNodeArrays().front();
  ASSERT_THAT(component, SizeIs(2));
  const double expected[] = {3, 5};
  for (int i = 0; i < 2; ++i) {
    auto* point = static_cast<GeometryBase*>(component[i]);
    ASSERT_TRUE(point->IsOfGType(DimSysGTypePoint));
    std::vector<Bond*> bonds;
    // Collects the bonds between the two nodes, so that the size check can show that there is one
    // and no duplicate before its value is read.
    ASSERT_TRUE(solver.DebugFindAddedGLRBondBetweenGeoms(point, NodeOf(floor), DimSysDTypeDistance,
                                                         &bonds));
    double value = 0.0;
    ASSERT_THAT(bonds, SizeIs(1));
    bonds.front()->GetValue(value);
    EXPECT_NEAR(value, expected[i], 1e-12);
  }
  // A plane is needed: with two pairs there is none.
  RuleData twoPairs = PlanarAngleRule({floor, bottom}, /*global=*/false);
  // The setter accepts the points, so it is the factory that refuses the rule, on account of its
  // two pairs.
  ASSERT_TRUE(twoPairs.SetPlanarAngleGlobalRotationPoints({{1, 1, 9}}, 3));
  EXPECT_FALSE(Make(twoPairs));
}

TEST_F(SolverRulesTest, ASoftRelationRuleIsOneRuleNodeOverTheRelationsBonds) {
  Relation* relation =
      Relation::CreateBinary(session, RelationTypeParallel, Ref(left.entity), Ref(bottom.entity));
  ASSERT_TRUE(relation);
  ResultType added = ResultTypeFailure;
  // The relation is added first, as the rule is laid over the bonds that this makes. The bond list
  // is then checked for not being empty, since two empty lists would compare equal below and prove
  // nothing.
  ASSERT_TRUE(solver.AddRelation(relation, false, nullptr, &added));
  std::vector<Bond*> bonds;
  ASSERT_TRUE(solver.CopyRelationBonds(relation, bonds));
  ASSERT_FALSE(bonds.empty());
  const auto rule = Make(ConfigureRule::CreateSoftRelationRule(relation));
  ASSERT_TRUE(rule && rule->GetRuleNode());
  EXPECT_EQ(rule->GetRuleNode()->GetBondArray(), bonds);
  // The wish follows from the relation: a parallel relation gives keep-parallel.
  EXPECT_THAT(TypesOf(*rule), ElementsAre(DimSysRuleTypeKeepParallel));
  EXPECT_EQ(rule->GetSolverStatus(), SolverRule::kSolverStatusRuleNodeMade);
}

TEST_F(SolverRulesTest, ADoNotSlideRuleKeepsAPlaneAcrossTheFaceOnAFixedPlane) {
  const Tag cylinder = MakeCylinder(2, 10, {50, 0, 0});
  const RefDefPair side{FaceAt(cylinder, {52, 0, 5}), nullptr};
  const auto rule = Make(Rule(RuleTypeDoNotSlide, {side}));
  ASSERT_TRUE(rule && rule->GetRuleNode());
  EXPECT_THAT(TypesOf(*rule), ElementsAre(DimSysRuleTypeKeepCoincident));
  const auto& component = rule->GetRuleNode()->GetGNodeArrays().front();
  ASSERT_THAT(component, SizeIs(2));
  // The first plane belongs to the moving side and the second is its fixed counterpart. A wish for
  // the two to coincide lets the face turn about its axis while it resists a slide along it.
  auto* moving = static_cast<GeometryBase*>(component[0]);
  auto* fixed = static_cast<GeometryBase*>(component[1]);
  ASSERT_TRUE(moving->IsOfGType(DimSysGTypePlane) && fixed->IsOfGType(DimSysGTypePlane));
  EXPECT_FALSE(moving->IsFixed());
  EXPECT_TRUE(fixed->IsFixed());
  // The plane is that of a circular edge of the face, across its axis.
  Vec at;
  Dir normal;
  ASSERT_TRUE(fixed->GetLocation(at, true) && fixed->GetNormal(normal, true));
  EXPECT_TRUE(normal.IsParallel(Dir::ZAxis()));
  // The side face of the cylinder has a circular edge at either end, at z = 0 and at z = 10. Both
  // are accepted, so the check does not depend on which edge is taken.
  EXPECT_TRUE(IsLinearEqual(at.z, 0.0) || IsLinearEqual(at.z, 10.0));
}

// The drive moves the left land; the floor is held to it, the right land is free.
TEST_F(SolverRulesTest, ARuleIsGrantedWhereItHoldsAndGivesWayWhereItWouldBlockTheDrive) {
  Geometry* dragged = solver.GetOrMakeGeometry(left, true, false);
  Geometry* held = solver.GetOrMakeGeometry(floor, true, false);
  Geometry* free = solver.GetOrMakeGeometry(right, true, false);
  for (Geometry* node : {dragged, held, free}) ASSERT_TRUE(node->AddToGaltor());
  Set* set = Set::Create(dimSys, /*addNow=*/true);
  solver.UnionGeometryWithSet(set, dragged);
  // The distance 4 is the present one, 10 - 6, so the bond starts out met. It makes the floor
  // follow the left land, which is why a wish to hold the floor still conflicts with the drive.
  TypedBond* tie = TypedBond::Create(dimSys, DimSysDTypeDistance, {dragged, held}, 4.0);
  ASSERT_TRUE(tie && solver.AddBondToGLR(tie));
  DimSys::Bonds drivers;
  // Asks for a drive of the left land's set along z and fills the list with the bonds that carry
  // it. The drive has to be in the system before the rules are defined, or nothing would conflict
  // with the floor's rule.
  ASSERT_TRUE(dimSys->AddDesiredTranslation(set, {0, 0, 1}, drivers));
  ASSERT_FALSE(drivers.empty());

  ConfigureRuleArray rules;
  int position = 0;
  rules.AddRule(ConfigureRule(floor, RuleTypeDoNotMove, Vec(), 0), position);
  rules.AddRule(ConfigureRule(right, RuleTypeDoNotMove, Vec(), 0), position);
  ASSERT_TRUE(solver.AddArrayOfRulesAndAttemptAutoDefineC1(rules));
  EXPECT_EQ(solver.GetRuleImposedStatus(rules.GetRuleVector()[0]),
            DimSysRuleStatusNotImposedOverDefining);
  EXPECT_EQ(solver.GetRuleImposedStatus(rules.GetRuleVector()[1]), DimSysRuleStatusImposed);

  double value = 0.0;
  // Reads the present value and adds 3 to it, so the move does not depend on what value the driver
  // starts from.
  drivers.back()->GetValue(value);
  drivers.back()->SetValue(value + 3.0);
  ASSERT_EQ(solver.SolveSystem(/*isOperationStep=*/true), SolvedStatusSolved);
  const auto shiftOf = [&](GNode* node) {
    GeometryChangeForUpdate change;
    solver.GetDimSysTransform(node, &change);
    return Xform(change.GetTransform()).translation;
  };
  // The floor moved by the full 3 with the left land, so its refused rule did not hold it back.
  // The right land, whose rule was granted, stayed where it was.
  EXPECT_THAT(shiftOf(held), IsAt(Vec(0, 0, 3)));
  EXPECT_THAT(shiftOf(free), IsAt(Vec(0, 0, 0)));
}

// Each rule value gets one solver rule. A rule the solver holds goes to the autodefine no more,
// unless it comes again as a late rule, which is rebuilt at its new place; a rule that replaces
// another takes over the other's solver rule.
TEST_F(SolverRulesTest, ARuleIsBuiltOnceAndRebuiltOnlyAsALateRuleAtItsNewPlace) {
  for (const RefDefPair& pair : {floor, right}) {
    ASSERT_TRUE(solver.GetOrMakeGeometry(pair, true, false)->AddToGaltor());
  }
  ConfigureRuleArray rules;
  int position = 0;
  rules.AddRule(ConfigureRule(floor, RuleTypeDoNotMove, Vec(), 0), position);
  rules.AddRule(ConfigureRule(right, RuleTypeDoNotMove, Vec(), 0), position);
  // References into the array, taken after its last rule has been added, since another addition
  // could move the elements.
  const ConfigureRule& onFloor = rules.GetRuleVector()[0];
  const ConfigureRule& onRight = rules.GetRuleVector()[1];
  ASSERT_TRUE(solver.AddArrayOfRulesAndAttemptAutoDefineC1(rules));
  SolverRule* floorRule = solver.FindSolverRule(onFloor);
  SolverRule* rightRule = solver.FindSolverRule(onRight);
  ASSERT_TRUE(floorRule && rightRule && floorRule != rightRule);
  EXPECT_EQ(solver.GetConfigureRuleStatus(onRight), 4);
  // The priority is the rule's place in the array: 0 for the floor, 1 for the right land.
  EXPECT_EQ(floorRule->GetRuleNode()->GetC1Priority(), 0.0);
  EXPECT_EQ(rightRule->GetRuleNode()->GetC1Priority(), 1.0);

  // Again: nothing is made and nothing is handed over, so no status is set.
  for (const ConfigureRule& rule : rules.GetRuleVector()) solver.SetConfigureRuleStatus(rule, 0);
  const RuleNode* rightNode = rightRule->GetRuleNode();
  ASSERT_TRUE(solver.AddArrayOfRulesAndAttemptAutoDefineC1(rules));
  EXPECT_EQ(solver.FindSolverRule(onRight), rightRule);
  EXPECT_EQ(rightRule->GetRuleNode(), rightNode);
  EXPECT_EQ(solver.GetConfigureRuleStatus(onRight), 0);

  ConfigureRuleArray late;
  position = 0;
  // The order is turned round against the first array, so a rebuilt rule can be told by its new
  // priority: the right land goes from 1 to 0 and the floor from 0 to 1. The solver rules stay the
  // same objects, so pointers to them remain good, while their nodes are to be fetched again.
  late.AddRule(onRight, position);
  late.AddRule(onFloor, position);
  ASSERT_TRUE(solver.AddLateRulesAndAttemptC1AutoDefine(late));
  EXPECT_EQ(solver.FindSolverRule(onRight), rightRule);
  EXPECT_EQ(rightRule->GetRuleNode()->GetC1Priority(), 0.0);
  EXPECT_EQ(floorRule->GetRuleNode()->GetC1Priority(), 1.0);
  EXPECT_EQ(solver.GetConfigureRuleStatus(onRight), 4);

  ConfigureRule onBottom(bottom, RuleTypeDoNotMove, Vec(), 0);
  // The last argument names the rule to be replaced. The new rule on the bottom is then found as
  // the very object that served the floor, so whoever holds that pointer now holds the rule for
  // another face.
  ASSERT_TRUE(solver.AddOrUpdateConfigureRuleC2(onBottom, Solver::RuleUpdateBehaviourPriority,
                                                &rules.GetRuleVector()[0]));
  EXPECT_EQ(solver.FindSolverRule(onBottom), floorRule);
}

// k = 0.5 and t = 2 for a bend whose radius relation reads 10.
TEST_F(SolverRulesTest, ABendRadiusCoefficientFollowsTheRadiusAsTheSolverHasIt) {
  PlateStarLink link(nullptr, kNullTag, kNullTag);
  link.TestSetMeasurement(0.5, 2.0, 3.0, 1.0);
  Relation* relation =
      Relation::CreateBinary(session, RelationTypeDistance, Ref(left.entity), Ref(bottom.entity));
  ASSERT_TRUE(relation);
  relation->SetValue(10.0);
  // With 0.0 as the third argument the value is -(0.5 · 2 + 10) = -11, and with -1.0 it comes out
  // 2 higher, at -9. The relation is not yet in the solver, so its 10 is read from the relation
  // itself.
  const EquationCoefficientStepDragWrapCutBendRadiusRelationValue outer(&solver, &link, -1.0,
                                                                        relation);
  const EquationCoefficientStepDragWrapCutBendRadiusRelationValue inner(&solver, &link, 0.0,
                                                                        relation);
  EXPECT_DOUBLE_EQ(outer.GetValue(), -9.0);
  EXPECT_DOUBLE_EQ(inner.GetValue(), -11.0);
  // Tells the solver's equations that the value can change and may not be taken once and kept.
  EXPECT_FALSE(outer.IsConstant());

  // Once the relation is in the solver, its bond's value counts, as it changes.
  ResultType added = ResultTypeFailure;
  ASSERT_TRUE(solver.AddRelation(relation, false, nullptr, &added));
  ASSERT_TRUE(solver.SetRelationValue(relation, 13.0));
  // The radius rose by 3 to 13, and the coefficient went from -9 to -12. The relation in the model
  // still reads 10, as the next check shows: the new value lives in the solver's bond alone.
  EXPECT_DOUBLE_EQ(outer.GetValue(), -12.0);
  EXPECT_DOUBLE_EQ(relation->GetValue(), 10.0);
}

// A sphere's radius r is held by the equation c·r + 11 = 0, whose coefficient c = −(k·t + R) the
// wrap cut works out from the bend-radius relation R: the solver reads it afresh at every solve.
TEST_F(SolverRulesTest, AnEquationReadsTheBendRadiusCoefficientAtEverySolve) {
  PlateStarLink link(nullptr, kNullTag, kNullTag);
  link.TestSetMeasurement(0.5, 2.0, 3.0, 1.0);
  Relation* relation =
      Relation::CreateBinary(session, RelationTypeDistance, Ref(left.entity), Ref(bottom.entity));
  ASSERT_TRUE(relation);
  relation->SetValue(10.0);
  ResultType added = ResultTypeFailure;
  ASSERT_TRUE(solver.AddRelation(relation, false, nullptr, &added));
  // Handed to the solver before any equation uses it. The test keeps the raw pointer for the
  // equation's term and does not delete it.
  auto* coefficient =
      new EquationCoefficientStepDragWrapCutBendRadiusRelationValue(&solver, &link, 0.0, relation);
  solver.AddEquationCoefficient(coefficient);

  Geometry* ball = solver.GetOrMakeGeometry({BodyFaces(MakeSphere(1, {50, 0, 0})).front(), nullptr},
                                            true, false);
  ASSERT_TRUE(ball && ball->AddToGaltor());
  // The equation acts on values, not on geometry: the radius bond holds the sphere's radius, and
  // the value node below makes that number a variable of the equation.
  TypedBond* size = TypedBond::Create(dimSys, DimSysDTypeRadius, {ball}, 1.0);
  ASSERT_TRUE(size && solver.AddBondToGLR(size));
  VNode* radius = VNode::Create(dimSys, size);
  // With R = 10 the coefficient is -(0.5 · 2 + 10) = -11, and the sphere starts at radius 1, so
  // -11 · 1 + 11 = 0 is met from the start. The first solve should thus leave the radius at 1.
  LinearEquation* equation =
      LinearEquation::Create(dimSys, {{radius, coefficient}}, 11.0, /*rigid=*/true);
  ASSERT_TRUE(equation);
  solver.AddEquation(equation);
  ASSERT_EQ(solver.SolveSystem(/*isOperationStep=*/false), SolvedStatusSolved);
  double value = 0.0;
  ASSERT_TRUE(radius->GetValue(value));
  EXPECT_NEAR(value, 1.0, 1e-8);

  // R from 10 to 21: c = −22, so r = 0.5.
  ASSERT_TRUE(solver.SetRelationValue(relation, 21.0));
  ASSERT_EQ(solver.SolveSystem(/*isOperationStep=*/true), SolvedStatusSolved);
  ASSERT_TRUE(radius->GetValue(value));
  EXPECT_NEAR(value, 0.5, 1e-8);
}

// A face kept rigid with a dragged one follows it, unless it is fixed: then the rule gives way.
TEST_F(SolverRulesTest, AKeepRigidRuleCarriesItsSecondEntityWithTheFirst) {
  for (bool fixed : {false, true}) {
    SCOPED_TRACE(fixed);
    // A solver for each pass, so the set, the drive and the rule of the free case cannot affect
    // the fixed one.
    Solver own{session, nullptr, /*noJournal=*/true, kSolverVersion};
    Geometry* dragged = own.GetOrMakeGeometry(left, true, false);
    Geometry* carried = own.GetOrMakeGeometry(bottom, true, false);
    ASSERT_TRUE(dragged->AddToGaltor() && carried->AddToGaltor());
    // Fixing the bottom has to come before the rules are defined, because their imposed status is
    // decided there.
    if (fixed) carried->Fix(true);
    Set* set = Set::Create(own.GetDimSys(), /*addNow=*/true);
    own.UnionGeometryWithSet(set, dragged);
    DimSys::Bonds drivers;
    ASSERT_TRUE(own.GetDimSys()->AddDesiredTranslation(set, {0, 0, 1}, drivers));
    ASSERT_FALSE(drivers.empty());

    ConfigureRuleArray rules;
    int position = 0;
    rules.AddRule(ConfigureRule(std::vector{left, bottom}, RuleTypeKeepRigid, Vec(), 0), position);
    ASSERT_TRUE(own.AddArrayOfRulesAndAttemptAutoDefineC1(rules));
    EXPECT_EQ(own.GetRuleImposedStatus(rules.GetRuleVector()[0]),
              fixed ? DimSysRuleStatusNotImposedOverDefining : DimSysRuleStatusImposed);

    double value = 0.0;
    drivers.back()->GetValue(value);
    drivers.back()->SetValue(value + 2.0);
    ASSERT_EQ(own.SolveSystem(/*isOperationStep=*/true), SolvedStatusSolved);
    GeometryChangeForUpdate change;
    own.GetDimSysTransform(carried, &change);
    // The drive adds 2 along z. The free bottom moves by the same 2, the fixed one by 0, which
    // matches the status read before the solve.
    EXPECT_THAT(Xform(change.GetTransform()).translation, IsAt(Vec(0, 0, fixed ? 0 : 2)));
  }
}

// A corner of the bar resting on the floor of two records, each naming the other's face.
TEST_F(SolverRulesTest, AVertexTippingRuleHoldsTheVertexAndItsNeighboursOnceEach) {
  const Tag vertex = VertexAt(bar, {0, 0, 0});
  // The faces x = 0, y = 0 and z = 0 meet at this corner. The first record stands on the bottom
  // and names the end and the front as neighbours, the second stands on the end and names the
  // bottom and the front.
  const Tag front = FaceAt(bar, {15, 0, 3});
  for (const RefDefPair& face : {end, RefDefPair{front, nullptr}}) {
    solver.GetOrMakeGeometry(face, true, false)->AddToGaltor();
  }
  TippingPointData onBottom(vertex, bottom.entity, {end.entity, front}, nullptr, true, false,
                            false);
  TippingPointData onEnd(vertex, end.entity, {bottom.entity, front}, nullptr, true, false, false);
  // The rule is given just the vertex and takes its neighbours from the records in the solver, so
  // both records have to be added before it is made.
  solver.AddTippingPoint(onBottom, session);
  solver.AddTippingPoint(onEnd, session);

  const auto rule = Make(ConfigureRule::CreateDNMEntityForVertexTippingRule(vertex));
  ASSERT_TRUE(rule && rule->GetRuleNode());
  // The vertex, and the one neighbour that supports neither record.
  EXPECT_THAT(rule->GetRuleNode()->GetGNodeArrays(),
              ElementsAre(ElementsAre(solver.FindGeometry({vertex, nullptr})),
                          ElementsAre(solver.FindGeometry({front, nullptr}))));
  EXPECT_THAT(TypesOf(*rule), ElementsAre(DimSysRuleTypeDoNotMove, DimSysRuleTypeDoNotMove));
}

// A tipping point on a point of its own: a new node at the vertex, apart from the vertex's node,
// kept on the supporting face and held by the rule.
TEST_F(SolverRulesTest, AVertexTippingRuleHoldsItsConstructionPoint) {
  const Tag vertex = VertexAt(bar, {0, 0, 0});
  // The vertex already has a node in the system before the tipping point is added, so the check
  // below can show that the construction point is a second node and not this one reused.
  Geometry* own = solver.GetOrMakeGeometry({vertex, nullptr}, true, false);
  ASSERT_TRUE(own && own->AddToGaltor());
  solver.GetOrMakeGeometry(bottom, true, false)->AddToGaltor();
  // Differs from the records of the test above in its last two flags, which are true here, and in
  // having no neighbours.
  TippingPointData onBottom(vertex, bottom.entity, {}, nullptr, true, true, true);
  solver.AddTippingPoint(onBottom, session);

  const std::vector<TippingPointData>& stored = solver.GetTippingPointDataForVertex(vertex);
  ASSERT_EQ(stored.size(), 1u);
  Geometry* point = stored.front().GetCreatedGeometry();
  ASSERT_TRUE(point);
  EXPECT_NE(point, own);
  // Read from the local record and not from the stored one: adding the tipping point also writes
  // what it made back into the object passed in.
  EXPECT_TRUE(onBottom.GetCreatedBond());
  const auto rule = Make(ConfigureRule::CreateDNMEntityForVertexTippingRule(vertex));
  ASSERT_TRUE(rule && rule->GetRuleNode());
  EXPECT_THAT(rule->GetRuleNode()->GetGNodeArrays(), ElementsAre(ElementsAre(point)));
}

// A half circle of radius 5 on the chord from the origin to (10, 0, 0), in the plane z = 0.
class ChordHeightTest : public SolverRulesTest {
 protected:
  // Returns the wire and sets the arc's tag on the way. As it runs while the members are being
  // initialised, the tag has to be declared above the wire: declared below, it would be reset to
  // null after it had been set.
  Tag MakeWire() {
    const SLBUtils utils;
    const std::vector<Tag> curves = {utils.LineCreate({}, Dir::XAxis()),
                                     utils.CircleCreate({5, 0, 0}, Dir::ZAxis(), 5)};
    std::vector<Tag> edges;
    // The line runs over its parameter from 0 to 10, so from the origin to (10, 0, 0). The circle
    // runs from 0 to π, so from (10, 0, 0) over (5, 5, 0) back to the origin, which closes the
    // wire. The edges come in the order of the curves, hence index 1 for the arc.
    const Tag wire =
        utils.CurvesMakeWireBody(curves, {{0, 10}, {0, std::numbers::pi}}, false, &edges);
    arc = edges.at(1);
    return wire;
  }

  RuleData HeightOf(Tag first, Tag second) const {
    return ConfigureRule::CreateKeepCurveHeightRule({arc, nullptr}, first, second);
  }

  Tag arc = kNullTag;
  const Tag wire = MakeWire();
  const Tag origin = VertexAt(wire, {0, 0, 0});
  const Tag far = VertexAt(wire, {10, 0, 0});
};

// The arc's mid point is found on the arc's side of the centre whichever way the chord runs.
TEST_F(ChordHeightTest, TheHeightOfTheArcsMidPointAboveItsChordIsHeld) {
  // The profile supplies the plane in which the mid point is held. Without one the same rule
  // fails, as the next test shows.
  Profile* profile = Profile::Create(session, {ZELMOBody(wire)}, {}, Dir::ZAxis(), Dir::XAxis());
  ASSERT_TRUE(profile);
  for (const auto& [first, second] : {std::pair{origin, far}, std::pair{far, origin}}) {
    Solver own{session, nullptr, /*noJournal=*/true, kSolverVersion};
    std::unique_ptr<SolverRule> rule(SolverRule::Create(&own, HeightOf(first, second), 0.0));
    ASSERT_TRUE(rule);
    // The height is held by a bond and not by a wish, so there is no rule node although the rule
    // was not passed through Hard.
    EXPECT_FALSE(rule->GetRuleNode());
    auto* bond = dynamic_cast<TypedBond*>(rule->GetHardRuleBond());
    ASSERT_TRUE(bond);
    DimSysDType type = DimSysDTypeAngle;
    ASSERT_TRUE(bond->GetDType(type));
    EXPECT_EQ(type, DimSysDTypeDistance);
    double value = 0.0;
    bond->GetValue(value);
    // The arc is a half circle, so its height above the chord is its radius, 5.
    EXPECT_NEAR(value, 5.0, 1e-9);
    ASSERT_THAT(bond->GetGeoms(), SizeIs(2));
    GeometryBase* mid = bond->GetGeoms()[0];
    Vec at;
    ASSERT_TRUE(mid->IsOfGType(DimSysGTypePoint) && mid->GetLocation(at, true));
    // The chord's direction flips between the two passes, and a side taken from it alone would
    // give (5, -5, 0) in one of them.
    EXPECT_THAT(at, IsAt(Vec(5, 5, 0)));
    EXPECT_TRUE(bond->GetGeoms()[1]->IsOfGType(DimSysGTypeLine));
    EXPECT_TRUE(own.AlreadyHasBond(own.GetOrMakeProfilePlane(profile), mid, DimSysDTypeCoincident));
  }
}

TEST_F(ChordHeightTest, AnArcOutsideAProfileOrWithOneChordEndFails) {
  // Has to come before the profile is made, as the missing profile is the reason for this failure.
  // The later one has its profile and fails for its missing chord end.
  EXPECT_FALSE(Make(HeightOf(origin, far)));
  ASSERT_TRUE(Profile::Create(session, {ZELMOBody(wire)}, {}, Dir::ZAxis(), Dir::XAxis()));
  Solver own{session, nullptr, /*noJournal=*/true, kSolverVersion};
  // It fails before anything is built: nothing beyond the one end's own node.
  ASSERT_TRUE(own.GetOrMakeGeometry({origin, nullptr}, true, false));
  // Called with null, the listing serves as a plain count. Equal counts of geometries and of bonds
  // before and after show that the failed rule left nothing half built in the system.
  const int geometries = own.GetDimSys()->ListGNodes(nullptr);
  const int bonds = own.GetDimSys()->ListDNodes(nullptr);
  EXPECT_FALSE(SolverRule::Create(&own, HeightOf(origin, kNullTag), 0.0));
  EXPECT_EQ(own.GetDimSys()->ListGNodes(nullptr), geometries);
  EXPECT_EQ(own.GetDimSys()->ListDNodes(nullptr), bonds);
}

}  // namespace
}  // namespace ZELMOUNIT017
