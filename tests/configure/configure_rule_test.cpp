/*
 * Checks how configure rules are ordered, stored, built by factories and described as text. Most
 * cases compare two rules through LessThan, and a rule array relies on the same notion of
 * equality: adding an equivalent rule yields the position of the one already held. The plain tests
 * use bare tag numbers with null second members, while the fixture tests take real faces from a
 * session, because equivalence classes and relations are created there. The remaining cases fix
 * what the accessors answer, or throw, for missing pairs, wrong internal kinds and a null solver.
 */
#include "configure/framework/configure_rule.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

// The values ascend with the letters, so an expected order by tag can be read straight from the
// names: kA before kB before kC.
constexpr Tag kA = 11, kB = 12, kC = 13;

// The pairs keep the order of the given tags, so a test chooses what the comparison has to sort.
// An empty list gives a rule without pairs, which the out_of_range cases depend on.
ConfigureRule Rule(RuleType type, std::vector<Tag> tags, Vec direction = {}) {
  std::vector<RefDefPair> pairs;
  for (const Tag tag : tags) pairs.push_back({tag, nullptr});
  return ConfigureRule(pairs, type, direction, 0);
}

// Equivalence in the sense of a strict weak order: neither side comes first. It can hold for rules
// whose types, pairs or objects differ.
bool Equivalent(const RuleData& a, const RuleData& b) { return !a.LessThan(b) && !b.LessThan(a); }

TEST(ConfigureRuleOrder, PutsHardRulesFirstUnlessComparedSoftly) {
  ConfigureRule soft = Rule(RuleTypeDoNotMove, {kA});
  // A copy that differs in the hard flag alone, so any order found between the two comes from that
  // flag.
  ConfigureRule hard = soft;
  hard.SetIsHardRule(true);
  EXPECT_TRUE(hard.LessThan(soft));
  EXPECT_FALSE(soft.LessThan(hard));
  EXPECT_FALSE(hard.SoftLessThan(soft) || soft.SoftLessThan(hard));
}

TEST(ConfigureRuleOrder, SortsThePairsButKeepsAPlanarAnglesPlaneLast) {
  // (c, a, b) against (a, c, b): equal once the first two are sorted and b stays last.
  EXPECT_TRUE(Equivalent(Rule(RuleTypeKeepPlanarAngle, {kC, kA, kB}),
                         Rule(RuleTypeKeepPlanarAngle, {kA, kC, kB})));
  // The same three tags with another plane: (13, 11, 12) sorts to (11, 13, 12), while (11, 12, 13)
  // stays as it is, so the two remain different.
  EXPECT_FALSE(Equivalent(Rule(RuleTypeKeepPlanarAngle, {kC, kA, kB}),
                          Rule(RuleTypeKeepPlanarAngle, {kA, kB, kC})));
  // Any other type sorts them all, and a shorter list that is a prefix orders first.
  EXPECT_TRUE(Equivalent(Rule(RuleTypeKeepRigid, {kC, kA, kB}), Rule(RuleTypeKeepRigid, {kA, kB, kC})));
  EXPECT_TRUE(Rule(RuleTypeKeepRigid, {kA, kB}).LessThan(Rule(RuleTypeKeepRigid, {kA, kB, kC})));
}

TEST(ConfigureRuleOrder, TellsDirectionsApartOnlyBeyondTheTolerance) {
  // The x offsets of the next two rules bracket the tolerance: 5e-9 has to be absorbed and 2e-8
  // has to count. Equality must agree with LessThan on both sides of it.
  const ConfigureRule base = Rule(RuleTypeTranslateInDir, {kA}, {0, 0, 1});
  const ConfigureRule near = Rule(RuleTypeTranslateInDir, {kA}, {5e-9, 0, 1});
  const ConfigureRule far = Rule(RuleTypeTranslateInDir, {kA}, {2e-8, 0, 1});
  EXPECT_TRUE(Equivalent(base, near));
  EXPECT_TRUE(base == near);
  EXPECT_TRUE(base.LessThan(far));
  EXPECT_FALSE(base == far);
}

// Ordering two set indices by value keeps the order strict and weak: otherwise rules of indices
// 0 and 1 would be equivalent while one of index 0 differs from another of index 0.
TEST(ConfigureRuleOrder, OrdersConicControlPointsSetFirstThenByIndex) {
  ConfigureRule none = Rule(RuleTypeDoNotMove, {kA});
  ConfigureRule first = none, second = Rule(RuleTypeDoNotMove, {kB});
  first.SetConicControlPointIndex(0);
  second.SetConicControlPointIndex(1);
  // Both rules hold the pair of kA, so only the index can decide, and a rule with an index
  // precedes one without.
  EXPECT_TRUE(first.LessThan(none));
  EXPECT_TRUE(first.LessThan(second));
  EXPECT_FALSE(second.LessThan(first));
  ConfigureRule other = Rule(RuleTypeDoNotMove, {kC});
  other.SetConicControlPointIndex(0);
  EXPECT_TRUE(first.LessThan(other));  // Equal indices: the pairs decide.
  // On a rule that already holds index 0, neither 3 nor -1 takes effect. Each pass works on a
  // fresh copy, so the passes do not influence each other.
  for (const int ignored : {3, -1}) {
    ConfigureRule rule = first;
    rule.SetConicControlPointIndex(ignored);
    EXPECT_EQ(rule.GetConicControlPointIndex(), 0);
  }
}

TEST(ConfigureRuleOrder, TreatsRulesOfTheSameHeightChordAsOne) {
  const RefDefPair edge{kA, nullptr};
  const ConfigureRule curve = ConfigureRule::CreateKeepCurveHeightRule(edge, kB, kC);
  const ConfigureRule cylinder = ConfigureRule::CreateKeepCylinderHeightRule(edge, kB, kC);
  EXPECT_TRUE(curve.GetIsHardRule());
  EXPECT_EQ(curve.GetChordEndEntities(), (std::vector<Tag>{kB, kC}));
  ConfigureRuleArray rules;
  int position = -1;
  EXPECT_TRUE(rules.AddRule(curve, position));
  // The cylinder rule has another internal type but the same edge and chord ends, so it is refused
  // as a duplicate. Position then names the held rule, and the first one added keeps its type.
  EXPECT_FALSE(rules.AddRule(cylinder, position));
  EXPECT_EQ(position, 0);
  EXPECT_EQ(rules.GetRuleVector().size(), 1u);
  EXPECT_EQ(rules.GetRuleVector()[0].GetInternalRuleType(), RuleData::InternalRuleTypeKeepCurveHeight);
}

TEST(ConfigureRuleArray, PointsARedundantRuleAtTheOneThatMakesItSo) {
  const ConfigureRule a = Rule(RuleTypeDoNotMove, {kA});
  const ConfigureRule b = Rule(RuleTypeDoNotMove, {kB});
  const ConfigureRule c = Rule(RuleTypeDoNotMove, {kC});
  ConfigureRuleArray rules;
  int position = -1;
  ASSERT_TRUE(rules.AddRule(a, position));
  // b is recorded as redundant because of a and is not stored itself. Looking up b afterwards
  // gives the position of a, which is 0, and GetAddedRule(b) answers with a's entity.
  rules.AddRedundantRule(a, b);
  rules.AddRedundantRule(c, a);  // c is not held: nothing changes.
  EXPECT_TRUE(rules.GetRulePosition(b, position));
  EXPECT_EQ(position, 0);
  EXPECT_EQ(rules.GetAddedRule(b).GetSLBEntity(), kA);
  // A failed lookup also resets position, here from 0 to -1, so an earlier result does not survive
  // it.
  EXPECT_FALSE(rules.GetRulePosition(c, position));
  EXPECT_EQ(position, -1);
  // For an unknown rule the returned reference is the argument itself, so it is valid only as long
  // as the caller's object lives.
  EXPECT_EQ(&rules.GetAddedRule(c), &c);
}

TEST(ConfigureRuleFactories, MakeInvisibleFoundRulesExceptForVertexTipping) {
  const ConfigureRule tipping = ConfigureRule::CreateDNMEntityForVertexTippingRule(kA);
  const ConfigureRule rigid = ConfigureRule::CreateKeepRigidFeatureUnderRule(kA, kB);
  EXPECT_TRUE(tipping.IsExternallyVisible());
  EXPECT_TRUE(tipping.GetIsVertexTipping());
  EXPECT_FALSE(rigid.IsExternallyVisible());
  EXPECT_FALSE(rigid.GetIsVertexTipping());
  for (const ConfigureRule* rule : {&tipping, &rigid}) {
    EXPECT_TRUE(rule->GetFound());
    EXPECT_FALSE(rule->IsUserDefined());
    EXPECT_EQ(rule->GetFoundLevel(), -1);
  }
  const ConfigureRule wrap = ConfigureRule::CreateKeepWrapCutRigidToConnectorRule(kA, kB);
  EXPECT_EQ(wrap.GetWrapCut(), kA);
  EXPECT_EQ(wrap.GetConnector(), kB);
}

using ConfigureRuleOnSolid = SessionTest;

TEST_F(ConfigureRuleOnSolid, DescribesItselfInOneLine) {
  ConfigureRule rule({top, nullptr}, RuleTypeDoNotMove, {}, 0, RuleData::CSysRuleTypeOrigin);
  const std::string text = rule.GetRuleConfigureRuleString(session->GetInterfaceVersion());
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the text begins with the type name.
  EXPECT_EQ(text.rfind("(RuleTypeDoNotMove)", 0), 0u) << text;
  EXPECT_TRUE(text.ends_with(" CsysOrigin")) << text;
  const ConfigureRule wrap = ConfigureRule::CreateKeepWrapCutRigidToConnectorRule(7, 8);
  EXPECT_NE(wrap.GetRuleConfigureRuleString(0).find("WrapCut 7 (con 8)"), std::string::npos);
  // The description needs a first pair, so a rule without one throws instead of giving a partial
  // line.
  EXPECT_THROW(Rule(RuleTypeDoNotMove, {}).GetRuleConfigureRuleString(0), std::out_of_range);
}

// A soft rule is keyed by its source alone: the class and its index, else the relation. The
// object a rule was made for never orders it, so no pair of rules is told apart by something that
// a third rule equivalent to both would not tell apart as well.
TEST_F(ConfigureRuleOnSolid, OrdersSoftRulesByTheirSourceAlone) {
  EquivalenceClass* samePlane = EquivalenceClass::Create(session, Refs({top, bottom}), result);
  ASSERT_NE(samePlane, nullptr);
  Relation* distance = Relation::CreateBinary(session, RelationTypeDistance, Ref(top), Ref(side));
  ASSERT_NE(distance, nullptr);
  const RefDefPair onTop{top, nullptr}, onSide{side, nullptr};
  const ConfigureRule forTop =
      ConfigureRule::CreateSoftEquivalenceClassRule(samePlane, {onTop}, Ref(top), 4);
  const ConfigureRule forSide =
      ConfigureRule::CreateSoftEquivalenceClassRule(samePlane, {onSide}, Ref(side), 4);
  const ConfigureRule nextIndex =
      ConfigureRule::CreateSoftEquivalenceClassRule(samePlane, {onTop}, Ref(top), 5);
  const ConfigureRule fromRelation = ConfigureRule::CreateSoftRelationRule(distance);
  EXPECT_TRUE(Equivalent(forTop, forSide));  // Other object and other pairs: one rule.
  EXPECT_TRUE(forTop.LessThan(nextIndex));
  EXPECT_TRUE(forSide.LessThan(nextIndex));
  EXPECT_TRUE(nextIndex.LessThan(fromRelation));  // A class orders before a relation.
  EXPECT_FALSE(fromRelation.LessThan(forTop));
  // This completes the expected order: class with index 4, class with index 5, relation, then a
  // rule that has neither.
  EXPECT_TRUE(fromRelation.LessThan(Rule(RuleTypeDoNotMove, {kA})));
  // Without class or relation the object and the index are passed over and the pairs decide.
  const auto classless = [this](Tag entity, Tag objectEntity, std::uint64_t index) {
    return ConfigureRule::CreateSoftEquivalenceClassRule(nullptr, {{entity, nullptr}},
                                                         Ref(objectEntity), index);
  };
  EXPECT_TRUE(classless(kA, top, 1).LessThan(classless(kB, side, 2)));
  // Objects top and side and indices 1 and 2 differ, yet the shared pair of kA makes the rules
  // equivalent.
  EXPECT_TRUE(Equivalent(classless(kA, top, 1), classless(kA, side, 2)));
}

TEST(ConfigureRule, AnswersForAMissingPairAndSubtype) {
  ConfigureRule rule = Rule(RuleTypeDoNotMove, {kA});
  // Starts at a value other than kWhole, so that the failed lookup below is seen to overwrite the
  // output.
  GeometrySubtype subtype = GeometrySubtype::kAxis;
  EXPECT_FALSE(rule.GetRefDefGeometrySubType({kB, nullptr}, subtype));
  EXPECT_EQ(subtype, GeometrySubtype::kWhole);
  EXPECT_TRUE(rule.SetRefDefGeometrySubType({kA, nullptr}, GeometrySubtype::kCentre));
  EXPECT_TRUE(rule.GetRefDefGeometrySubType({kA, nullptr}, subtype));
  EXPECT_EQ(subtype, GeometrySubtype::kCentre);
  // The rule holds one pair, so index 0 is the last valid one.
  EXPECT_THROW(rule.GetSLBEntity(1), std::out_of_range);
  EXPECT_THROW(Rule(RuleTypeDoNotMove, {}).GetRefDefPair(), std::out_of_range);
  // Planar-angle data belong to one internal kind alone.
  EXPECT_FALSE(rule.SetPlanarAngleGlobalRotationPoints({Vec{1, 0, 0}}, 5));
  // The internal type has to be set before the points: the same call was refused above and is
  // accepted once the kind matches.
  rule.SetInternalRuleType(RuleData::InternalRuleTypePlanarAngleGlobalRotation);
  EXPECT_TRUE(rule.SetPlanarAngleGlobalRotationPoints({Vec{1, 0, 0}}, 5));
  std::vector<Vec> points;
  int relation = 0;
  RuleData::Entries entries;
  EXPECT_TRUE(rule.GetPlanarAngleGlobalRotationPoints(points, relation, entries));
  EXPECT_EQ(relation, 5);
  EXPECT_EQ(entries.size(), 1u);
}

TEST(ConfigureRule, SaysNothingOfANullSolver) {
  const ConfigureRule rule = Rule(RuleTypeDoNotMove, {kA});
  EXPECT_EQ(rule.GetConfigureRuleStatus(nullptr), 0);
  // A null solver is answered with neutral values: status 0, not imposed, not solved.
  EXPECT_EQ(rule.GetRuleImposedStatus(nullptr), DimSysRuleStatusNotImposedRedundant);
  EXPECT_FALSE(rule.WasSolved(nullptr));
}

}  // namespace
}  // namespace ZELMOUNIT017
