// The small questions that the second configure algorithm asks of its own state while it decides:
// whether neighbours let an entity tip, whether a face is held by a rigid feature, whether
// references lie in the operations' rigid groups, and the equations that features supply.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/configure_rule.h"
#include "configure/framework/section_cluster_data.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/csys_attrib_data.h"
#include "model/references/reference.h"
#include "model/references/instance.h"
#include "model/relations/relation.h"
#include "model/structures/user_defined_pattern.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "toolkit/feature_edits.h"
#include "toolkit/items.h"
#include "update/section.h"
#include "update/update_manager.h"
#include "zelmo/callback_records.h"

namespace ZELMOUNIT017 {
namespace {

class ConfigureManager2QueriesTest : public SessionTest {
 protected:
  const Tag body = block.GetTag();
  const Tag topFront = EdgeAt(body, {5, 0, 4});
  const Tag topRight = EdgeAt(body, {10, 3, 4});
  const Tag frontRight = EdgeAt(body, {10, 0, 2});
  const Tag corner = VertexAt(body, {10, 0, 4});
};

// A face has no neighbours to hold it; an edge tips unless it is selected or the edges at its
// ends are held rigid to each other, and a vertex unless the edges that meet there are.
TEST_F(ConfigureManager2QueriesTest, NeighboursLetAnEntityTipUnlessTheyAreHeldOrItIsSelected) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
  EXPECT_TRUE(manager->AllowsTippingByNeighbourRigidity({top, nullptr}));
  EXPECT_TRUE(manager->AllowsTippingByNeighbourRigidity({topFront, nullptr}));
  EXPECT_TRUE(manager->AllowsTippingByNeighbourRigidity({corner, nullptr}));

  ResultType made = ResultTypeOk;
  ASSERT_NE(
      Relation::Create(session, RelationTypeRigid, Refs({topFront, topRight, frontRight}), &made),
      nullptr)
      << made;
  EXPECT_FALSE(manager->AllowsTippingByNeighbourRigidity({corner, nullptr}));
  EXPECT_TRUE(manager->AllowsTippingByNeighbourRigidity({top, nullptr}));

  const Tag bottomFront = EdgeAt(body, {5, 0, 0});
  EXPECT_TRUE(manager->AllowsTippingByNeighbourRigidity({bottomFront, nullptr}));
  manager->AddSelectedRefDefPairs({{bottomFront, nullptr}});
  EXPECT_FALSE(manager->AllowsTippingByNeighbourRigidity({bottomFront, nullptr}));

  // Nothing patterns the block and no drag offsets it.
  EXPECT_TRUE(manager->AllowsTippingInPatterns({top, nullptr}));
  EXPECT_TRUE(manager->AllowsTippingForOperationSeeds({top, nullptr}, false));
  EXPECT_TRUE(manager->AllowsTippingForOperationSeeds({top, nullptr}, true));
}

// A pattern pins what it holds: every occurrence when the occurrences are rigid, and otherwise a
// user-defined pattern's later occurrences, which follow its first.
TEST_F(ConfigureManager2QueriesTest, APatternPinsItsOccurrencesFromTipping) {
  auto* pattern = UserDefinedPattern::Create(session, {Ref(top)});
  ASSERT_NE(pattern, nullptr);
  ASSERT_TRUE(pattern->AddOccurrence({Ref(bottom)}, {Rot(), {0, 0, -4}}));
  pattern->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeAllRigid, kNoSpacingLevel);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(false);
  ASSERT_TRUE(pattern->GetRigidOccurrences());
  EXPECT_FALSE(manager->AllowsTippingInPatterns({top, nullptr}));
  EXPECT_FALSE(manager->AllowsTippingInPatterns({bottom, nullptr}));
  EXPECT_TRUE(manager->AllowsTippingInPatterns({side, nullptr}));

  pattern->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeLeafShape,
                                           kNoSpacingLevel);
  ASSERT_FALSE(pattern->GetRigidOccurrences());
  EXPECT_TRUE(manager->AllowsTippingInPatterns({top, nullptr}));
  EXPECT_FALSE(manager->AllowsTippingInPatterns({bottom, nullptr}));

  // A second reference to the face is no longer the pattern's alone to hold.
  Ref(bottom, Instance::Create(session, block));
  EXPECT_TRUE(manager->AllowsTippingInPatterns({bottom, nullptr}));
}

// The seeds of an offset drag do not tip.
TEST_F(ConfigureManager2QueriesTest, SeedsOfOffsetDragsDoNotTip) {
  ASSERT_EQ(session->OperationSetDragOffsetValues({top}, nullptr), ResultTypeOk);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(false);
  EXPECT_FALSE(manager->AllowsTippingForOperationSeeds({top, nullptr}, false));
  EXPECT_TRUE(manager->AllowsTippingForOperationSeeds({side, nullptr}, false));
}

// A feature can move when one of its unders can, or when an under is a seed that configure has not
// reached yet.
TEST_F(ConfigureManager2QueriesTest, AFeatureMovesWithAnUnderOrAnUnconfiguredSeed) {
  const Tag feature = ToolkitTopolMakeFeat(
      session->GetFeatureMultipleBodyParameters(block.GetTag()), {side}, {1}, 1, 7,
      {.unders = {top}, .under_labels = {1}, .type = GYX_feat_rigid_c});
  ASSERT_NE(feature, kNullTag);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
  EXPECT_FALSE(manager->TestIsCPFAbleToMove(feature));

  manager->TestGetAbleToMoveRdps().insert({bottom, nullptr});
  EXPECT_FALSE(manager->TestIsCPFAbleToMove(feature));
  manager->TestGetAbleToMoveRdps().insert({top, nullptr});
  EXPECT_TRUE(manager->TestIsCPFAbleToMove(feature));
  manager->TestGetAbleToMoveRdps().clear();

  manager->TestSetInitialSeedEntities({{top, nullptr}});
  EXPECT_TRUE(manager->TestIsCPFAbleToMove(feature));
  manager->TestGetConfiguredRdps().insert({top, nullptr});
  EXPECT_FALSE(manager->TestIsCPFAbleToMove(feature));
}

// The first question about a face and a feature decides for the rest of the run, whatever the
// later questions ask for; a manager without a solver answers too.
TEST_F(ConfigureManager2QueriesTest, AFaceOfARigidFeatureKeepsTheAnswerItWasFirstGiven) {
  GYX_TOPOL_make_feat_o_s options;
  options.unders = {top};
  options.under_labels = {1};
  options.type = GYX_feat_rigid_c;
  const Tag feature = ToolkitTopolMakeFeat(session->GetFeatureMultipleBodyParameters(body), {side},
                                           {1}, 1, 7, options);
  ASSERT_NE(feature, kNullTag);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(false);
  EXPECT_TRUE(manager->IsFaceRigidInRPF(side, feature, false, false));
  // The feature has no coordinate system, which a fresh question that asks for one finds.
  EXPECT_TRUE(manager->IsFaceRigidInRPF(side, feature, false, true));
  EXPECT_FALSE(manager->IsFaceRigidInRPF(bottom, feature, false, true));

  // An under that the feature does not hold rigid is set up for nothing: no rule, no found data.
  manager->SetupRPFUnderFace(top, feature, false);
  EXPECT_TRUE(manager->GetRules().GetRuleVector().empty());
  EXPECT_TRUE(manager->GetFoundData().GetDataVector().empty());
}

// A boss of radius 1 on the top, a rigid feature whose frame is held rigid to the model's own:
// its under is held still, by a keep-rigid-feature-under rule too unless the caller asks for none.
TEST_F(ConfigureManager2QueriesTest, AnUnderOfARigidFeatureHeldToTheModelsFrameIsHeldStill) {
  AddBoss(body, {5, 3, 4}, 1, 2);
  const std::vector<Tag> members = {FaceAt(body, {6, 3, 5}), FaceAt(body, {5, 3, 6})};
  const Tag boss = ToolkitTopolMakeFeat(
      session->GetFeatureMultipleBodyParameters(members.front()), members, {1, 2}, 2, 7,
      {.unders = {top}, .under_labels = {1}, .type = GYX_feat_rigid_c});
  ASSERT_NE(boss, kNullTag);
  Tag attribute = kNullTag;
  ToolkitAttribCreateEmpty(session->GetInterfaceVersion(), boss,
                           session->GetCoordinateSystemAttDefTag(), attribute);
  CSysAttribData frame(attribute, session);
  frame.version = CoordinateSystem::GetCurrentAttribVersion();
  frame.origin = {5, 3, 4};
  frame.axes[2] = {.present = 1, .direction = {0, 0, 1}};
  frame.constrainingType = CoordinateSystemConstrainingTypeRigidToNCS;
  ASSERT_TRUE(frame.WriteAttributeData(frame.version));

  for (const bool withoutKeepRigidRules : {false, true}) {
    SCOPED_TRACE(withoutKeepRigidRules);
    const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
    ASSERT_TRUE(manager->IsFaceRigidInRPF(top, boss, false, true));
    manager->SetupRPFUnderFace(top, boss, withoutKeepRigidRules);
    int stills = 0;
    int keepUnders = 0;
    for (const ConfigureRule& rule : manager->GetRules().GetRuleVector()) {
      if (rule.GetSLBEntity() != top) continue;
      stills += rule.GetType() == RuleTypeDoNotMove;
      keepUnders += rule.GetInternalRuleType() == RuleData::InternalRuleTypeKeepRigidFeatureUnder;
    }
    EXPECT_EQ(stills, 1);
    EXPECT_EQ(keepUnders, withoutKeepRigidRules ? 0 : 1);
  }
}

TEST_F(ConfigureManager2QueriesTest, ReferencesPassOnlyWhenTheOperationsHoldThemAll) {
  Reference* topRef = Ref(top);
  Reference* sideRef = Ref(side);
  EXPECT_TRUE(ConfigureManager2::AreReferencesInOperationRigidGroups(session, {}));
  EXPECT_FALSE(ConfigureManager2::AreReferencesInOperationRigidGroups(session, {topRef}));
  Select(top);
  ASSERT_EQ(session->OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}), ResultTypeOk);
  // The operation makes its rigid group when it hands its data to the solver.
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
  session->GetOperationsManager()->AddSolverData(manager->GetSolver());
  EXPECT_TRUE(ConfigureManager2::AreReferencesInOperationRigidGroups(session, {topRef}));
  EXPECT_FALSE(ConfigureManager2::AreReferencesInOperationRigidGroups(session, {topRef, sideRef}));

  // No auxiliary body holds the block, so nothing is refused for lying in one.
  EXPECT_FALSE(manager->AreEntitiesInOneAuxiliaryBody({}));
  EXPECT_FALSE(manager->AreEntitiesInOneAuxiliaryBody({top, side}));
  Relation* distance = Relation::CreateBinary(session, RelationTypeDistance, topRef, Ref(bottom));
  ASSERT_NE(distance, nullptr);
  bool refused = false;
  EXPECT_TRUE(manager->CheckRelationAgainstAuxiliaryBody(distance, nullptr, refused));
  EXPECT_TRUE(manager->CheckRelationAgainstAuxiliaryBody(distance, &side, refused));
  EXPECT_FALSE(refused);
  bool admitted = true;
  const RefDefPair seed{top, nullptr};
  EXPECT_TRUE(manager->CheckRelationAdmission(distance, &seed, admitted));
  EXPECT_TRUE(admitted);
}

// An equation may name value relations and constants; one that names anything else stops the
// hand-over with a reason, and the equations before it are kept.
TEST_F(ConfigureManager2QueriesTest, EquationsOfFeaturesNameOnlyRelationsWithValues) {
  Relation* distance = Relation::CreateBinary(session, RelationTypeDistance, Ref(top), Ref(bottom));
  Relation* fixed = Relation::CreateUnary(session, RelationTypeFixed, Ref(side));
  ASSERT_NE(distance, nullptr);
  ASSERT_NE(fixed, nullptr);
  using Equation = ZELMO::Array<ZELMO::IntegerDoublePair>;
  const Equation withConstant({{distance->GetTag(), 1.0}, {0, 2.5}});
  const Equation onFixed({{fixed->GetTag(), 1.0}});
  const Equation onNothing({{distance->GetTag() + 1000, 1.0}});

  std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
  EXPECT_TRUE(manager->UpdateRelationEquationData(ZELMO::Array<Equation>()));
  EXPECT_FALSE(manager->IsRelationInEquation(distance));
  EXPECT_TRUE(manager->UpdateRelationEquationData(ZELMO::Array<Equation>({Equation({{0, 4.0}})})));
  EXPECT_EQ(manager->GetConfigureResult(), ResultTypeOk);

  for (const Equation& bad : {onFixed, onNothing}) {
    // A new manager comes with a new solver; the old one must not outlive its own.
    manager.reset();
    manager = MakeConfigureManager2(true);
    EXPECT_FALSE(manager->UpdateRelationEquationData(ZELMO::Array<Equation>({withConstant, bad})));
    EXPECT_EQ(manager->GetConfigureResult(), ResultTypeBadEquationRelation);
    EXPECT_TRUE(manager->IsRelationInEquation(distance));
    EXPECT_FALSE(manager->IsRelationInEquation(fixed));
  }
}

// The pairs that satisfy a relation are asked for once a run; a seed face without a rigid feature
// only takes itself out of a list of faces, and a seed that is no face leaves the list alone.
// Only a fixed relation makes a face known to be fixed.
TEST_F(ConfigureManager2QueriesTest, SmallLookupsAskOnceAndTouchOnlyWhatTheySay) {
  Relation* distance = Relation::CreateBinary(session, RelationTypeDistance, Ref(top), Ref(bottom));
  ASSERT_NE(distance, nullptr);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
  const auto& first = manager->RelationGetPairsThatSatisfyRelation(distance);
  EXPECT_EQ(&manager->RelationGetPairsThatSatisfyRelation(distance), &first);

  std::vector<Tag> faces{top, side, top, bottom};
  manager->RemoveFacesOfSeedRigidFeature(topFront, faces);
  EXPECT_EQ(faces, (std::vector<Tag>{top, side, top, bottom}));
  manager->RemoveFacesOfSeedRigidFeature(top, faces);
  EXPECT_EQ(faces, (std::vector<Tag>{side, bottom}));
  EXPECT_TRUE(manager->RefDefPairsArePure({}));

  // A boundary end of a fixed relation holds its face; the faces around it stay free.
  ASSERT_NE(Relation::CreateUnary(session, RelationTypeFixed, Ref(side)), nullptr);
  EXPECT_TRUE(manager->IsKnownFixedRefDefPair({side, nullptr}));
  EXPECT_FALSE(manager->IsKnownFixedRefDefPair({top, nullptr}));
}

// A rigid feature gives its own faces, without an instance, the first time it is asked for them.
TEST_F(ConfigureManager2QueriesTest, ARigidFeatureGivesItsEntitiesOnce) {
  const Tag feature = ToolkitTopolMakeFeat(
      session->GetFeatureMultipleBodyParameters(block.GetTag()), {side}, {1}, 1, 7,
      {.unders = {top}, .under_labels = {1}, .type = GYX_feat_rigid_c});
  ASSERT_NE(feature, kNullTag);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(false);
  std::vector<RefDefPair> pairs{{bottom, nullptr}};
  manager->CollectAllRPFEntities(feature, pairs);
  EXPECT_EQ(pairs, (std::vector<RefDefPair>{{bottom, nullptr}, {side, nullptr}}));
  manager->CollectAllRPFEntities(feature, pairs);
  EXPECT_EQ(pairs.size(), 2);
}

// A section cluster is handed to the solver once, and only for an entity that moves impurely or is
// a seed; a refusal fails the step with the solver's code, and the cluster asked for again answers
// from what was recorded without a second record.
TEST_F(ConfigureManager2QueriesTest, ASectionClusterIsDecidedOnceAndARefusalFailsTheStep) {
  Instance* cut = Instance::Create(session, block);
  Section* section = Section::Create(session, Ref(utils.PlaneCreate({0, 3, 0}, Dir(0, 1, 0))));
  ASSERT_NE(section, nullptr);
  session->GetConfigureOptions()->SetUnsupportedGeometryChecking(true);
  // No body holds the line, so the solver cannot place it.
  const Tag loose = utils.LineCreate({0, 3, 4}, Dir(1, 0, 0));
  const SectionClusterData data(section, cut, loose);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2(true);
  const auto records = [&manager] {
    const auto& all = manager->GetFoundData().GetDataVector();
    return std::count_if(all.begin(), all.end(), [](const ConfigureFoundData& record) {
      return record.GetType() == ConfigureFoundDataTypeSectionCluster;
    });
  };

  bool accepted = true;
  manager->TestSetInitialSeedEntities({{loose, nullptr}});
  EXPECT_FALSE(manager->AddSectionClusterFoundData(data, accepted));
  EXPECT_FALSE(accepted);
  EXPECT_EQ(manager->GetConfigureResult(), ResultTypeUnsupportedSectionGeometry);
  EXPECT_EQ(records(), 1);

  accepted = true;
  EXPECT_TRUE(manager->AddSectionClusterFoundData(data, accepted));
  EXPECT_FALSE(accepted);
  EXPECT_EQ(records(), 1);

  // An entity that is neither a seed nor impure is recorded as not taken, and nothing is handed
  // over for it.
  const std::unique_ptr<ConfigureManager2> other = MakeConfigureManager2(true);
  const SectionClusterData still(section, cut, utils.LineCreate({0, 3, 0}, Dir(1, 0, 0)));
  accepted = true;
  EXPECT_TRUE(other->AddSectionClusterFoundData(still, accepted));
  EXPECT_FALSE(accepted);
  EXPECT_EQ(other->GetConfigureResult(), ResultTypeOk);
  EXPECT_TRUE(other->GetFoundData().GetDataVector().empty());
}

}  // namespace
}  // namespace ZELMOUNIT017
