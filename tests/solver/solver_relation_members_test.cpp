// Relations between equivalence classes, length relations and equations given as data.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

#include "configure/framework/configure_options.h"
#include "configure/framework/configure_rule.h"
#include "configure/framework/section_cluster_data.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "solver/core/solver.h"
#include "solver/core/solver_relation.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/equations.h"
#include "solver/graph/geometry.h"
#include "solver/graph/rule_node.h"
#include "solver/rules/solver_rule.h"
#include "support/engine/session_test.h"
#include "update/section.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

using testing::DoubleEq;
using testing::ElementsAre;
using testing::Pointwise;

class SolverRelationMembersTest : public SessionTest {
 protected:
  static constexpr int kSolverVersion = 530002;

  EquivalenceClass* Identical(const std::vector<Tag>& entities) {
    EquivalenceClass* made = EquivalenceClass::Create(session, Refs(entities), result);
    if (!made) throw std::runtime_error("No class.");
    return made;
  }
  void Relax(EquivalenceClass* equivalenceClass, Tag member) {
    FoundData* record =
        session->GetFoundDataManager().RecordFoundEquivalenceClass(equivalenceClass);
    if (!record || !record->SetMemberState(Ref(member), FoundDataStateRelax)) {
      throw std::runtime_error("The member was not relaxed.");
    }
  }
  int CountBondsOfType(const SolverRelation& record, DimSysDType type) const {
    int count = 0;
    for (Bond* bond : record.GetBonds()) count += bond->IsOfDType(type) ? 1 : 0;
    return count;
  }

  // A second block beside the first, whose top face is the first block's top face moved in x.
  const ZELMOBody other{MakeBlock(10, 6, 4, {20, 0, 0})};
  const Tag otherTop = FaceAt(other.GetTag(), {25, 3, 4});
  const Tag otherSide = FaceAt(other.GetTag(), {30, 3, 2});
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
};

// A class stood for by a proxy is bonded from the proxy to each member: each soft group holds the
// class and one member, in bond order, and its geometries are those of the same bond. A class
// without a proxy offers no groups.
TEST_F(SolverRelationMembersTest, SoftGroupsOfAProxyClassFollowItsBondsIndexForIndex) {
  const ZELMOBody third{MakeBlock(10, 6, 4, {40, 0, 0})};
  const Tag thirdTop = FaceAt(third.GetTag(), {45, 3, 4});
  EquivalenceClass* tops = Identical({top, otherTop, thirdTop});
  EquivalenceClass* sides = Identical({side, otherSide});
  std::vector<std::vector<Object*>> groups{{nullptr}};
  EXPECT_FALSE(solver.GetSoftEquivalenceGroups(tops, groups));
  EXPECT_TRUE(groups.empty());

  ASSERT_TRUE(session->CreateUpdateManager());
  session->GetUpdateManager()->RepresentEquivalenceClassByProxy(tops);
  ASSERT_TRUE(solver.AddEquivalenceClass(tops, /*headReferenceOnly=*/false));
  ASSERT_TRUE(solver.AddEquivalenceClass(sides, /*headReferenceOnly=*/false));
  EXPECT_FALSE(solver.GetSoftEquivalenceGroups(sides, groups));
  EXPECT_TRUE(groups.empty());

  ASSERT_TRUE(solver.GetSoftEquivalenceGroups(tops, groups));
  std::vector<std::vector<GeometryBase*>> geometries;
  ASSERT_TRUE(solver.CollectEquivalenceClassBondGeometries(tops, geometries));
  ASSERT_EQ(groups.size(), 3u);
  ASSERT_EQ(geometries.size(), groups.size());
  std::set<Tag> members;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(groups[i].size(), 2u);
    EXPECT_EQ(groups[i][0], tops);
    members.insert(static_cast<Reference*>(groups[i][1])->GetEntityTag());
    EXPECT_EQ(solver.GetEquivalenceClassBond(tops, static_cast<int>(i))->GetGeoms(), geometries[i]);
  }
  EXPECT_EQ(members, (std::set<Tag>{top, otherTop, thirdTop}));
}

// A soft rule over one bond of a class holds that bond's geometries, with the wish that its kind
// of bond answers to, and owns the bond. A bond index past the class's bonds makes the rule
// without a node: it is built, and its status tells that nothing was made.
TEST_F(SolverRelationMembersTest, ASoftClassRuleIsARuleNodeOverTheBondItNames) {
  EquivalenceClass* tops = Identical({top, otherTop});
  ASSERT_TRUE(session->CreateUpdateManager());
  session->GetUpdateManager()->RepresentEquivalenceClassByProxy(tops);
  ASSERT_TRUE(solver.AddEquivalenceClass(tops, /*headReferenceOnly=*/false));
  Bond* bond = solver.GetEquivalenceClassBond(tops, 0);
  ASSERT_NE(bond, nullptr);
  DimSysDType type = DimSysDTypeDistance;
  ASSERT_TRUE(bond->GetDType(type));
  const DimSysRuleType wish = type == DimSysDTypeDistance     ? DimSysRuleTypeKeepDistance
                              : type == DimSysDTypeParallel   ? DimSysRuleTypeKeepParallel
                              : type == DimSysDTypeCoincident ? DimSysRuleTypeKeepCoincident
                                                              : DimSysRuleTypeDoNotMove;

  const auto make = [&](std::uint64_t index) {
    return std::unique_ptr<SolverRule>(
        SolverRule::Create(&solver,
                           ConfigureRule::CreateSoftEquivalenceClassRule(
                               tops, {RefDefPair{top, nullptr}}, tops, index),
                           0.0));
  };
  const auto rule = make(0);
  ASSERT_TRUE(rule);
  const RuleNode* node = rule->GetRuleNode();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(rule->GetSolverStatus(), SolverRule::kSolverStatusRuleNodeMade);
  EXPECT_THAT(node->GetTypeArray(), ElementsAre(wish));
  ASSERT_EQ(node->GetGNodeArrays().size(), 1u);
  EXPECT_TRUE(std::equal(node->GetGNodeArrays().front().begin(),
                         node->GetGNodeArrays().front().end(), bond->GetGeoms().begin(),
                         bond->GetGeoms().end()));
  EXPECT_THAT(node->GetBondArray(), ElementsAre(bond));

  const auto past = make(99);
  ASSERT_TRUE(past);
  EXPECT_EQ(past->GetRuleNode(), nullptr);
  EXPECT_EQ(past->GetSolverStatus(), SolverRule::kSolverStatusNoRuleNode);
}

// Bound: the heads' bond alone. Relaxed: the other block's side, no longer tied to the first
// side by its class, gets a perpendicular bond of its own to the tops' head.
TEST_F(SolverRelationMembersTest, OnlyAMemberRelaxedFromItsClassGetsABondOfItsOwn) {
  for (const bool relaxed : {false, true}) {
    SCOPED_TRACE(relaxed ? "relaxed" : "bound");
    EquivalenceClass* tops = Identical({top, otherTop});
    EquivalenceClass* sides = Identical({side, otherSide});
    if (relaxed) Relax(sides, otherSide);
    Relation* square =
        Relation::CreateBinary(session, RelationTypePerpendicular, tops->GetOrMakeHeadReference(),
                               sides->GetOrMakeHeadReference());
    ASSERT_NE(square, nullptr);

    Solver fresh{session, nullptr, /*noJournal=*/true, kSolverVersion};
    ASSERT_TRUE(fresh.AddRelation(square, false, nullptr, nullptr));
    const SolverRelation* record = fresh.GetSolverRelation(square);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(CountBondsOfType(*record, DimSysDTypePerpendicular), relaxed ? 2 : 1);
    for (Bond* bond : record->GetBonds()) EXPECT_TRUE(bond->DoesGaltorNodeExist());
  }
}

TEST_F(SolverRelationMembersTest, ALengthRelationSumsItsEdgesInOneEquation) {
  // The block's top edges along x (10 long) and along y (6 long).
  const Tag alongX = EdgeAt(block.GetTag(), {5, 0, 4});
  const Tag alongY = EdgeAt(block.GetTag(), {10, 3, 4});
  Relation* length = Relation::Create(session, RelationTypeLength,
                                      std::vector<ReferenceBase*>{Ref(alongX), Ref(alongY)});
  ASSERT_NE(length, nullptr);
  length->SetValue(16.0);

  ASSERT_TRUE(solver.AddRelation(length, false, nullptr, nullptr));
  const SolverRelation* record = solver.GetSolverRelation(length);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->GetBonds().size(), 2u);
  std::vector<double> values;
  for (Bond* bond : record->GetBonds()) {
    EXPECT_TRUE(bond->IsOfDType(DimSysDTypeDistance));
    double value = 0.0;
    bond->GetValue(value);
    values.push_back(value);
  }
  EXPECT_THAT(values, Pointwise(DoubleEq(), {10.0, 6.0}));

  LinearEquation* equation = record->GetEquation();
  ASSERT_NE(equation, nullptr);
  EXPECT_TRUE(equation->DoesGaltorNodeExist());
  EXPECT_THAT(equation->TestGetCoefficients(), Pointwise(DoubleEq(), {-1.0, -1.0}));
  EXPECT_EQ(equation->TestGetVNodes().size(), 2u);
  EXPECT_DOUBLE_EQ(equation->GetConstantValue(), 16.0);
  EXPECT_DOUBLE_EQ(record->GetValue(), 16.0);
  EXPECT_THAT(solver.GetLinearEquations(), ElementsAre(equation));
}

// After a solve the update asks whether every length relation still measures its value: with
// none there is nothing to fail, and one whose edges are longer than its value fails.
TEST_F(SolverRelationMembersTest, LengthRelationsAreMetOnlyWhereTheirEdgesMeasureTheirValue) {
  EXPECT_TRUE(solver.AreLengthRelationsSatisfied());
  const Tag alongX = EdgeAt(block.GetTag(), {5, 0, 4});
  const Tag alongY = EdgeAt(block.GetTag(), {10, 3, 4});
  Relation* met = Relation::Create(session, RelationTypeLength,
                                   std::vector<ReferenceBase*>{Ref(alongX), Ref(alongY)});
  ASSERT_NE(met, nullptr);
  met->SetValue(16.0);
  ASSERT_TRUE(solver.AddRelation(met, false, nullptr, nullptr));
  EXPECT_TRUE(solver.AreLengthRelationsSatisfied());

  Relation* unmet =
      Relation::Create(session, RelationTypeLength, std::vector<ReferenceBase*>{Ref(alongX)});
  ASSERT_NE(unmet, nullptr);
  unmet->SetValue(12.0);
  ASSERT_TRUE(solver.AddRelation(unmet, false, nullptr, nullptr));
  EXPECT_FALSE(solver.AreLengthRelationsSatisfied());
}

TEST_F(SolverRelationMembersTest, ALengthRelationOverAFaceIsRefused) {
  Relation* length =
      Relation::Create(session, RelationTypeLength, std::vector<ReferenceBase*>{Ref(top)});
  ASSERT_NE(length, nullptr);
  EXPECT_FALSE(solver.AddRelation(length, false, nullptr, nullptr));
  EXPECT_EQ(solver.GetSolverRelation(length), nullptr);
  EXPECT_TRUE(solver.GetLinearEquations().empty());
}

TEST_F(SolverRelationMembersTest, EquationDataTiesTheRelationsValuesOrMakesNothing) {
  Relation* height = Relation::CreateBinary(session, RelationTypeDistance, Ref(top), Ref(bottom));
  Relation* width = Relation::CreateBinary(session, RelationTypeDistance, Ref(side), Ref(front));
  ASSERT_TRUE(height && width);
  ASSERT_TRUE(solver.AddRelation(height, false, nullptr, nullptr));
  ASSERT_TRUE(solver.AddRelation(width, false, nullptr, nullptr));

  LinearEquation* made =
      solver.AddEquation(EquationDataForRelation({{height, 2.0}, {width, -1.0}}, 5.0));
  ASSERT_NE(made, nullptr);
  EXPECT_THAT(made->TestGetCoefficients(), Pointwise(DoubleEq(), {2.0, -1.0}));
  EXPECT_THAT(made->TestGetVNodes(), ElementsAre(solver.GetVNodeForRelation(height, false),
                                                 solver.GetVNodeForRelation(width, false)));
  EXPECT_DOUBLE_EQ(made->GetConstantValue(), 5.0);
  EXPECT_THAT(solver.GetLinearEquations(), ElementsAre(made));

  // A term whose relation has no value node leaves the equation unmade.
  EXPECT_EQ(solver.AddEquation(EquationDataForRelation({{height, 1.0}, {nullptr, 1.0}}, 0.0)),
            nullptr);
  EXPECT_EQ(solver.GetSolverResult(), ResultTypeFailure);
  EXPECT_THAT(solver.GetLinearEquations(), ElementsAre(made));
  solver.AddEquation(static_cast<LinearEquation*>(nullptr));
  EXPECT_EQ(solver.GetLinearEquations().size(), 1u);
}

TEST_F(SolverRelationMembersTest, ASectionLineLiesOnItsSectionPlaneAndOnTheFaceItWasCutFrom) {
  Instance* cut = Instance::Create(session, block);
  Section* section = Section::Create(session, Ref(utils.PlaneCreate({0, 3, 0}, Dir(0, 1, 0))));
  ASSERT_NE(section, nullptr);
  section->GenerateSectionGeometry(cut);
  Instance* cutOut = section->GetSectionInstance(cut);
  ASSERT_NE(cutOut, nullptr);
  const Tag line = EdgeAt(cutOut->TestGetFirstBody().GetTag(), {5, 3, 4});
  solver.CreateBodyStars({cut, cutOut});

  const SectionClusterData data(section, cut, line);
  ResultType code = ResultTypeOk;
  ASSERT_TRUE(solver.AddSectionCluster(data, &code));
  EXPECT_EQ(code, ResultTypeOk);
  GeometryBase* lineNode = solver.FindGeometry({line, cutOut});
  GeometryBase* planeNode = solver.FindGeometry(section->GetSectionPlane()->GetRefDefPair());
  GeometryBase* topNode = solver.FindGeometry({top, cut});
  ASSERT_TRUE(lineNode && planeNode && topNode);
  EXPECT_TRUE(solver.AlreadyHasBond(lineNode, planeNode, DimSysDTypeCoincident));
  EXPECT_TRUE(solver.AlreadyHasBond(lineNode, topNode, DimSysDTypeCoincident));

  // Added again, it makes no second bond.
  DimSys::Nodes before;
  solver.GetDimSys()->ListDNodes(&before);
  ASSERT_TRUE(solver.AddSectionCluster(data, &code));
  DimSys::Nodes after;
  solver.GetDimSys()->ListDNodes(&after);
  EXPECT_EQ(after.size(), before.size());
}

// A section entity that no body holds cannot join a body star: while unsupported geometry is
// checked the section fails with its code; otherwise the entity is skipped and nothing is bonded.
TEST_F(SolverRelationMembersTest, ASectionEntityOutsideAnyBodyFailsOnlyWhileCheckedFor) {
  Instance* cut = Instance::Create(session, block);
  Section* section = Section::Create(session, Ref(utils.PlaneCreate({0, 3, 0}, Dir(0, 1, 0))));
  ASSERT_NE(section, nullptr);
  const Tag loose = utils.LineCreate({0, 3, 4}, Dir(1, 0, 0));
  const SectionClusterData data(section, cut, loose);
  for (const bool checked : {true, false}) {
    SCOPED_TRACE(checked);
    session->GetConfigureOptions()->SetUnsupportedGeometryChecking(checked);
    ResultType code = ResultTypeOk;
    EXPECT_EQ(solver.AddSectionCluster(data, &code), !checked);
    EXPECT_EQ(code, checked ? ResultTypeUnsupportedSectionGeometry : ResultTypeOk);
    EXPECT_EQ(solver.FindGeometry(section->GetSectionPlane()->GetRefDefPair()), nullptr);
  }
}

// A face of the relation takes its own sense; a member of a class whose head is in the relation
// takes the head's, turned when the member faces the other way.
TEST_F(SolverRelationMembersTest, AFaceTakesItsSenseFromTheRelationOrFromItsClassHead) {
  EquivalenceClass* floors = Identical({bottom, FaceAt(other.GetTag(), {25, 3, 0})});
  Relation* height = Relation::CreateBinary(session, RelationTypeDistance, Ref(top),
                                            floors->GetOrMakeHeadReference());
  ASSERT_NE(height, nullptr);
  height->SetReferenceSense(Ref(top), false, /*remeasure=*/false);
  const auto senseOf = [&](Tag face, bool& sense) {
    Geometry* node = solver.GetOrMakeGeometry({face, nullptr}, true, false);
    return node && solver.GetFaceSenseInRelation(node, height, sense);
  };

  bool sense = true;
  ASSERT_TRUE(senseOf(top, sense));
  EXPECT_FALSE(sense);
  // The other floor faces as the head does: the head's sense, unset and so true.
  sense = false;
  ASSERT_TRUE(senseOf(FaceAt(other.GetTag(), {25, 3, 0}), sense));
  EXPECT_TRUE(sense);
  // A face in neither has no sense here.
  EXPECT_FALSE(senseOf(side, sense));
}

}  // namespace
}  // namespace ZELMOUNIT017
