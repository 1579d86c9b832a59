#include "configure/algorithm1/configure_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/coincident_control_data.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/tipping_data.h"
#include "finding/geometry_data.h"
#include "finding/relation_finder.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/csys_attrib_data.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "support/engine/session_test.h"
#include "support/engine/sheet_metal.h"
#include "support/shaping.h"
#include "toolkit/feature_edits.h"
#include "toolkit/feature_traversal.h"
#include "toolkit/items.h"
#include "update/section.h"
#include "update/update_manager.h"
#include "zelmo/callback_records.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

class ConfigureManagerTest : public SessionTest {
 protected:
  ConfigureManagerTest() {
    Ref(top);  // The session sees the block.
    session->CreateUpdateManager();
    manager = std::make_unique<ConfigureManager>(session, session->GetUpdateManager(),
                                                 session->GetOperationsManager(), nullptr);
  }

  ~ConfigureManagerTest() override {
    ZELMO::StaticData::Settings().codePositionObserver = nullptr;
    ZELMO::StaticData::ClearAbortRequest();
  }

  std::size_t FoundDataCount() { return manager->GetFoundData().GetDataVector().size(); }

  std::unique_ptr<ConfigureManager> manager;
};

TEST_F(ConfigureManagerTest, AFreshManagerUsesItsOwnArrayAndHasProcessedNothing) {
  ASSERT_NE(manager->TestGetConfigureConnectionArray(), nullptr);
  EXPECT_EQ(manager->GetProcessedReferenceCount(), 0);
  EXPECT_EQ(manager->TestGetPropLevel(), ConfigureManager::kNoLevel);
  EXPECT_FALSE(manager->TestCreatedTaggedEntityDuringPropagation(*Ref(top)))
      << "nothing is made by a configure that has not run";
}

// The walk from a face reaches its neighbours through the topology; a pair met again, in this
// call or a later one, adds nothing.
TEST_F(ConfigureManagerTest, TheCollectionProcessesEachPairOnce) {
  RefDefPairs related;
  EXPECT_TRUE(manager->BuildFoundDataFromRefDefPairs(0, {}, related, true, nullptr));
  EXPECT_EQ(manager->GetProcessedReferenceCount(), 0);

  ASSERT_TRUE(manager->BuildFoundDataFromRefDefPairs(0, {{top, nullptr}}, related, true, nullptr));
  const int processed = manager->GetProcessedReferenceCount();
  EXPECT_GE(processed, 1);
  const std::size_t records = FoundDataCount();
  EXPECT_TRUE(manager->BuildFoundDataFromRefDefPairs(0, {{top, nullptr}}, related, true, nullptr));
  EXPECT_EQ(manager->GetProcessedReferenceCount(), processed);
  EXPECT_EQ(FoundDataCount(), records);
}

// An abort must not pass for a finished collection: the configure result says it was aborted,
// and the pair that met the abort is not taken as processed.
TEST_F(ConfigureManagerTest, AnAbortStopsTheCollectionWithTheAbortCode) {
  ZELMO::StaticData::Settings().codePositionObserver = [](CodePosition position) {
    if (position == CodePositionCollectionPair) ZELMO::StaticData::RequestAbort();
  };
  RefDefPairs related;
  EXPECT_FALSE(manager->BuildFoundDataFromRefDefPairs(0, {{top, nullptr}}, related, true, nullptr));
  EXPECT_EQ(manager->GetConfigureResult(), ResultTypeAborted);
  EXPECT_EQ(manager->GetProcessedReferenceCount(), 0);
}

// A relation that a find pass found becomes found data, and what it ties in beyond the level's
// seeds starts the next level; an abort ends the call with the abort code and adds nothing more.
TEST_F(ConfigureManagerTest, AFoundRelationSeedsTheNextLevelUnlessTheCallIsAborted) {
  Relation* parallel = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  ASSERT_TRUE(parallel);
  RefDefPairs next, related;
  manager->AddFoundRelations(1, {{top, nullptr}}, {parallel}, next, related);
  EXPECT_EQ(std::ranges::count(next, RefDefPair{bottom, nullptr}), 1);
  EXPECT_EQ(std::ranges::count(next, RefDefPair{top, nullptr}), 0);
  EXPECT_EQ(manager->GetConfigureResult(), ResultTypeOk);

  ZELMO::StaticData::Settings().codePositionObserver = [](CodePosition position) {
    if (position == CodePositionAddFoundRelations) ZELMO::StaticData::RequestAbort();
  };
  Relation* square = Relation::CreateBinary(session, RelationTypePerpendicular, Ref(top), Ref(side));
  next.clear();
  manager->AddFoundRelations(1, {{top, nullptr}}, {square}, next, related);
  EXPECT_EQ(manager->GetConfigureResult(), ResultTypeAborted);
  EXPECT_THAT(next, testing::IsEmpty());
}

// The reduced configure takes every persistent relation as found data and its references as
// seeds; a fixed relation fixes its reference only for the whole entity.
TEST_F(ConfigureManagerTest, PersistentRelationsSeedTheReducedConfigure) {
  Relation::CreateUnary(session, RelationTypeFixed, Ref(top));
  Relation* axis = Relation::CreateUnary(session, RelationTypeFixed, Ref(side));
  axis->SetRelationSubtype(Ref(side), RelationSubtypeAxis, false);
  RefDefPairs seeds;
  ASSERT_TRUE(manager->AddPersistentRelationData(0, seeds));
  EXPECT_EQ(seeds, (RefDefPairs{{top, nullptr}, {side, nullptr}}));
  ASSERT_EQ(FoundDataCount(), 2u);
  for (const ConfigureFoundData& record : manager->GetFoundData().GetDataVector()) {
    EXPECT_EQ(record.GetType(), ConfigureFoundDataTypeRelation);
  }
  EXPECT_TRUE(manager->GetFixedReferenceCache().IsFixedByConfigure({top, nullptr}));
  EXPECT_FALSE(manager->GetFixedReferenceCache().IsFixedByConfigure({side, nullptr}));
}

// Every rule passes one gate: it is stored once, and a rule that the application relaxed on a
// persistent rule is not stored at all.
TEST_F(ConfigureManagerTest, TheRuleGateStoresARuleOnceAndRefusesARelaxedOne) {
  ResultType made = ResultTypeOk;
  ASSERT_NE(Rule::Create(session, {Ref(side)}, RuleTypeDoNotMove, RuleStateRelax, Vec(), false,
                         false, made),
            nullptr);
  manager->MapExistingFoundDataAndRules();

  ConfigureRule top1({top, nullptr}, RuleTypeDoNotMove, Vec(), 0);
  ConfigureRule top2 = top1;
  int position = -1;
  EXPECT_TRUE(manager->AddConfigureRule(top1, &position));
  EXPECT_EQ(position, 0);
  position = -1;
  EXPECT_FALSE(manager->AddConfigureRule(top2, &position));
  EXPECT_EQ(position, 0) << "the stored rule's position";

  ConfigureRule relaxed({side, nullptr}, RuleTypeDoNotMove, Vec(), 0);
  EXPECT_FALSE(manager->AddConfigureRule(relaxed, &position));
  EXPECT_EQ(position, -1);
  EXPECT_EQ(manager->GetRules().GetRuleVector().size(), 1u);
}

// The first rule of a type on a member of an identical class stands for the same rule on the
// class's other members; the rule itself, offered again, has no other rule to stand for it.
TEST_F(ConfigureManagerTest, TheFirstRuleOfATypeOnAClassStandsForItsOtherMembers) {
  ResultType result = ResultTypeOk;
  ASSERT_NE(EquivalenceClass::Create(session, {Ref(top), Ref(bottom)}, result), nullptr);
  const ConfigureRule onTop({top, nullptr}, RuleTypeDoNotRotate, Vec(), 0);
  const ConfigureRule onBottom({bottom, nullptr}, RuleTypeDoNotRotate, Vec(), 0);
  ConfigureRule standIn = onTop;
  EXPECT_FALSE(manager->FindEquivalentRule(onTop, standIn)) << "the first is stored";
  EXPECT_FALSE(manager->FindEquivalentRule(onTop, standIn)) << "the stored rule is the same";
  ASSERT_TRUE(manager->FindEquivalentRule(onBottom, standIn));
  EXPECT_EQ(standIn.GetSLBEntity(), top);
  const ConfigureRule other({bottom, nullptr}, RuleTypeDoNotMove, Vec(), 0);
  EXPECT_FALSE(manager->FindEquivalentRule(other, standIn)) << "another type is stored apart";
  EXPECT_FALSE(manager->FindEquivalentRule(ConfigureRule({side, nullptr}, RuleTypeDoNotRotate,
                                                         Vec(), 0),
                                           standIn))
      << "a face of no class has no stand-in";
}

// The first algorithm keeps no rule clusters, reports no rule status, and keeps a virtual vertex's
// record out of what it publishes while leaving the caller's second flag alone.
TEST_F(ConfigureManagerTest, TheFirstAlgorithmsOwnAnswersToTheFramework) {
  EXPECT_FALSE(manager->DefineRuleCluster(nullptr));
  EXPECT_FALSE(manager->DefineRuleCluster(new ConfigureRuleCluster(
      ClusterBehaviourClassOrtholocking, ConfigureRule({top, nullptr}, RuleTypeDoNotRotate,
                                                       Vec(), 0))));
  EXPECT_TRUE(manager->TestGetRuleStatusSummary().empty());
  ConfigureFoundData vertex(ConfigureFoundDataTypeVirtualVertex, static_cast<Object*>(nullptr),
                            false, 0, kNullTag);
  bool publish = true;
  bool impure = true;
  EXPECT_TRUE(manager->ShouldAddToSolver(&vertex, publish, impure));
  EXPECT_FALSE(publish);
  EXPECT_TRUE(impure) << "left as the caller set it";
}

// The full purity test with the standard flags: no found objects, no ignored object, dependent
// blends, relation ends and the boundary checked, no plate.
bool IsPure(ConfigureManager& manager, Tag entity, bool checkBoundary = true) {
  return manager.IsPureZELMOEntity(entity, false, nullptr, true, kNullTag, true, checkBoundary);
}

// A face is pure until an object that the application holds to uses it; relaxing that object, or
// holding it by a rule that the application did not define, leaves the face pure.
TEST_F(ConfigureManagerTest, AFaceIsPureUnlessAnObjectInForceUsesIt) {
  EXPECT_TRUE(IsPure(*manager, side));
  Relation* fixed = Relation::CreateUnary(session, RelationTypeFixed, Ref(side));
  EXPECT_FALSE(IsPure(*manager, side));
  session->GetFoundDataManager().RecordFoundRelation(fixed)->SetState(FoundDataStateRelax);
  manager->MapExistingFoundDataAndRules();
  EXPECT_TRUE(IsPure(*manager, side)) << "a relaxed relation holds nothing";

  struct Case {
    bool applicationDefined;
    RuleState state;
    bool pure;
  };
  for (const Case& rule : {Case{false, RuleStateApply, true}, Case{true, RuleStateRelax, true},
                           Case{true, RuleStateApply, false}}) {
    SCOPED_TRACE(rule.applicationDefined);
    ResultType made = ResultTypeOk;
    Rule* held = Rule::Create(session, {Ref(bottom)}, RuleTypeDoNotMove, rule.state, Vec(), false,
                              rule.applicationDefined, made);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(IsPure(*manager, bottom), rule.pure);
    held->Destroy();
  }
}

// The boundary counts only when asked for: a fixed corner makes the top and the edges that end at
// it impure, and the top is pure again when its boundary is not checked.
TEST_F(ConfigureManagerTest, AnImpureCornerMakesItsFaceImpureOnlyWithTheBoundary) {
  const Tag corner = VertexAt(block.GetTag(), {10, 6, 4});
  Relation::CreateUnary(session, RelationTypeFixed, Ref(corner));
  EXPECT_FALSE(IsPure(*manager, corner));
  EXPECT_FALSE(IsPure(*manager, top));
  EXPECT_TRUE(IsPure(*manager, top, false));
  const Tag edge = EdgeAt(block.GetTag(), {10, 6, 2});
  EXPECT_FALSE(IsPure(*manager, edge)) << "the corner ends the edge";
}

// Standard purity answers are kept for the whole configure, so that a question asked twice is
// answered the same; only the test hook forgets them.
TEST_F(ConfigureManagerTest, AStandardPurityAnswerHoldsForTheConfigure) {
  std::set<Tag> impure;
  auto standard = [&] {
    impure.clear();
    return manager->IsPureIncludingCoincidentFaces(side, impure, false, false, true, true, true,
                                                   nullptr, kNullTag);
  };
  EXPECT_TRUE(standard());
  Relation::CreateUnary(session, RelationTypeFixed, Ref(side));
  EXPECT_TRUE(standard());
  manager->TestResetPurityCache();
  EXPECT_FALSE(standard());
  EXPECT_EQ(impure, std::set<Tag>{side});
}

std::vector<RuleType> RuleTypesOf(ConfigureManager& manager) {
  std::vector<RuleType> types;
  for (const ConfigureRule& rule : manager.GetRules().GetRuleVector()) {
    types.push_back(rule.GetType());
  }
  return types;
}

// A hole keeps its radius only when the options ask for it and no radius relation of the
// application's speaks for the radius already.
TEST_F(ConfigureManagerTest, AHoleKeepsItsRadiusOnlyWhenTheOptionsAskAndNoRelationDoes) {
  const Tag drilled = MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1)});
  const Tag hole = FaceAt(drilled, {4, 3, 2});
  Ref(hole);
  ConfigureOptions* options = session->GetConfigureOptions();
  options->SetOrthoLockingMode(OrthoLockingModeOff);

  manager->GenerateEntityRules({{hole, nullptr}});
  EXPECT_TRUE(RuleTypesOf(*manager).empty()) << "no lock option is set";

  options->SetLockCylinderRadius(true);
  auto again = std::make_unique<ConfigureManager>(session, session->GetUpdateManager(),
                                                  session->GetOperationsManager(), nullptr);
  again->GenerateEntityRules({{hole, nullptr}});
  EXPECT_EQ(RuleTypesOf(*again), std::vector<RuleType>{RuleTypeKeepRadius});
  again->GenerateEntityRules({{hole, nullptr}});
  EXPECT_EQ(RuleTypesOf(*again).size(), 1u) << "one rule for the hole in a configure";

  Relation::CreateUnary(session, RelationTypeRadius, Ref(hole));
  again = std::make_unique<ConfigureManager>(session, session->GetUpdateManager(),
                                             session->GetOperationsManager(), nullptr);
  again->GenerateEntityRules({{hole, nullptr}});
  EXPECT_TRUE(RuleTypesOf(*again).empty()) << "the radius relation holds the radius";
}

// A face along the working axes keeps its direction: along the local axes its normal lies on one
// axis and it may not turn; with the top as the only principal plane it is perpendicular to that
// plane's normal and keeps its angle to it. Without locking, or without principal planes, it gets
// no rule.
TEST_F(ConfigureManagerTest, AFaceAlongTheWorkingAxesKeepsItsDirection) {
  struct Case {
    OrthoLockingMode mode;
    std::vector<Reference*> principalPlanes;
    std::vector<RuleType> rules;
  };
  const Case cases[] = {{OrthoLockingModeOff, {}, {}},
                        {OrthoLockingModePrinciplePlanes, {}, {}},
                        {OrthoLockingModeLocalXYZ, {}, {RuleTypeDoNotRotate}},
                        {OrthoLockingModePrinciplePlanes, {Ref(top)}, {RuleTypeRelativeAngle}}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.mode);
    ConfigureOptions* options = session->GetConfigureOptions();
    options->SetOrthoLockingMode(row.mode);
    options->SetPrinciplePlanes(row.principalPlanes);
    ConfigureManager locked(session, session->GetUpdateManager(), session->GetOperationsManager(),
                            nullptr);
    locked.GenerateEntityRules({{side, nullptr}});
    EXPECT_EQ(RuleTypesOf(locked), row.rules);
  }
}

// Rules are equivalent when they hold the same kinds of geometry the same way: a direction that
// differs by more than the rule tolerance, or a cylinder for a plane, makes another rule.
TEST_F(ConfigureManagerTest, RulesAreEquivalentOnlyOnLikeGeometryAndDirection) {
  const Tag drilled = MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1)});
  const Tag hole = FaceAt(drilled, {4, 3, 2});
  const ConfigureRule onTop({top, nullptr}, RuleTypeDoNotRotate, Vec{0, 0, 1}, 0);
  struct Case {
    Tag entity;
    Vec direction;
    bool equivalent;
  };
  for (const Case& other :
       {Case{bottom, Vec{0, 0, 1}, true}, Case{side, Vec{0, 0, 1 + 5e-9}, true},
        Case{bottom, Vec{0, 1e-7, 1}, false}, Case{hole, Vec{0, 0, 1}, false}}) {
    SCOPED_TRACE(other.direction.y);
    const ConfigureRule rule({other.entity, nullptr}, RuleTypeDoNotRotate, other.direction, 0);
    EXPECT_EQ(manager->AreRulesEquivalent(onTop, rule), other.equivalent);
  }
}

// After a collection, what it reached and did not fix may move; what is fixed is configured all
// the same. A do-not-move rule keeps an entity from counting as free unless it is fixed anyway.
TEST_F(ConfigureManagerTest, TheFixedAndTheMovableAreToldApartAfterACollection) {
  Relation::CreateUnary(session, RelationTypeFixed, Ref(bottom));
  RefDefPairs related;
  ASSERT_TRUE(manager->BuildFoundDataFromRefDefPairs(0, {{top, nullptr}, {bottom, nullptr}},
                                                     related, true, nullptr));
  RefDefPairSet movable;
  manager->CollectRefDefPairsAbleToMove(movable);
  EXPECT_TRUE(movable.count({top, nullptr}));
  EXPECT_FALSE(movable.count({bottom, nullptr}));
  std::set<Tag> configured;
  manager->CollectConfiguredEntities(configured);
  EXPECT_TRUE(configured.count(top) && configured.count(bottom));

  EXPECT_TRUE(manager->IsFixedOrFreeOfDoNotMoveRule(side));
  ResultType made = ResultTypeOk;
  for (Tag held : {side, bottom}) {
    ASSERT_NE(Rule::Create(session, {Ref(held)}, RuleTypeDoNotMove, RuleStateApply, Vec(), false,
                           true, made),
              nullptr);
  }
  EXPECT_FALSE(manager->IsFixedOrFreeOfDoNotMoveRule(side));
  EXPECT_TRUE(manager->IsFixedOrFreeOfDoNotMoveRule(bottom)) << "fixed, whatever its rules";
}

// A rigid feature that configure takes up from a face it owns stays on the face it stands on
// unless the walk reaches that face: the feature is then held fixed through that under.
TEST_F(ConfigureManagerTest, ARigidFeatureThatIsTakenUpIsHeldByAnUnderThatNothingReaches) {
  const Tag slotted = CutPocket(block.GetTag(), {4, -1, 2}, {6, 7, 5});
  const Tag left = FaceAt(slotted, {2, 3, 4});
  const Tag floor = FaceAt(slotted, {5, 3, 2});
  FeatureMultipleBodyParameters& parameters = session->GetFeatureMultipleBodyParameters(floor);
  const Tag feature =
      ToolkitTopolMakeFeat(parameters, {floor}, {1}, 1, 1,
                           {.unders = {left}, .under_labels = {1}, .type = GYX_feat_rigid_c});
  ASSERT_NE(feature, kNullTag);
  Ref(floor);

  RefDefPairs related;
  ASSERT_TRUE(
      manager->BuildFoundDataFromRefDefPairs(0, {{floor, nullptr}}, related, true, nullptr));
  std::vector<std::pair<ConfigureFoundDataType, Tag>> records;
  for (const ConfigureFoundData& record : manager->GetFoundData().GetDataVector()) {
    records.emplace_back(record.GetType(), record.GetEntityTag());
    if (record.GetType() == ConfigureFoundDataTypeRPFUnder) {
      EXPECT_TRUE(record.IsFixedEntity());
    }
  }
  EXPECT_EQ(records, (std::vector<std::pair<ConfigureFoundDataType, Tag>>{
                         {ConfigureFoundDataTypeProceduralFeature, feature},
                         {ConfigureFoundDataTypeRPFUnder, feature}}));
  EXPECT_TRUE(manager->GetFixedReferenceCache().IsFixedByConfigure({left, nullptr}));
}

// A rigid feature that stands on a face of a feature that stands on the seed depends on the seed
// too, and is tied to it as an under just as the nearer one is.
TEST_F(ConfigureManagerTest, ARigidFeatureOnARigidFeatureOnTheSeedIsTiedToItToo) {
  const Tag slotted = CutPocket(block.GetTag(), {4, -1, 2}, {6, 7, 5});
  const Tag left = FaceAt(slotted, {2, 3, 4});
  const Tag floor = FaceAt(slotted, {5, 3, 2});
  const Tag right = FaceAt(slotted, {8, 3, 4});
  FeatureMultipleBodyParameters& parameters = session->GetFeatureMultipleBodyParameters(floor);
  const Tag near =
      ToolkitTopolMakeFeat(parameters, {floor}, {1}, 1, 1,
                           {.unders = {left}, .under_labels = {1}, .type = GYX_feat_rigid_c});
  const Tag far =
      ToolkitTopolMakeFeat(parameters, {right}, {1}, 1, 1,
                           {.unders = {floor}, .under_labels = {1}, .type = GYX_feat_rigid_c});
  ASSERT_NE(near, kNullTag);
  ASSERT_NE(far, kNullTag);
  Ref(left);

  RefDefPairs expansion;
  RefDefPairs related;
  ASSERT_EQ(manager->AddProceduralFeatureData(0, {left, nullptr}, expansion, related, true,
                                              nullptr),
            ResultTypeOk);
  std::set<Tag> tied;
  for (const ConfigureFoundData& record : manager->GetFoundData().GetDataVector()) {
    if (record.GetType() == ConfigureFoundDataTypeRPFUnder) tied.insert(record.GetEntityTag());
  }
  EXPECT_EQ(tied, (std::set<Tag>{near, far}));
}

// A rigid feature standing on a plate's layer face may be held rigid to it; when the question
// also asks after the feature's frame, only a frame stored rigid to the model's own will do, read
// from the feature's attribute whether or not a coordinate system was made from it.
TEST_F(ConfigureManagerTest, ARigidFeatureOnAPlateIsRigidByItsFrameOnlyWhenHeldToTheModels) {
  const SheetMetalPlate sheet;
  const Tag border = FaceAt(sheet.body, {0, 3, 0.5});
  const Tag feature =
      ToolkitTopolMakeFeat(session->GetFeatureMultipleBodyParameters(border), {border}, {1}, 1, 1,
                           {.unders = {sheet.top}, .under_labels = {1}, .type = GYX_feat_rigid_c});
  ASSERT_NE(feature, kNullTag);
  Tag attribute = kNullTag;
  ToolkitAttribCreateEmpty(session->GetInterfaceVersion(), feature,
                           session->GetCoordinateSystemAttDefTag(), attribute);
  ASSERT_NE(attribute, kNullTag);
  ASSERT_EQ(session->FindCoordinateSystem(feature), nullptr);

  for (const auto type : {CoordinateSystemConstrainingTypeRigidToNCS,
                          CoordinateSystemConstrainingTypeAxisLocking}) {
    SCOPED_TRACE(static_cast<int>(type));
    CSysAttribData frame(attribute, session);
    frame.version = CoordinateSystem::GetCurrentAttribVersion();
    frame.origin = {5, 3, 1};
    frame.axes[2] = {.present = 1, .direction = {0, 0, 1}};
    frame.constrainingType = type;
    ASSERT_TRUE(frame.WriteAttributeData(frame.version));
    // Each manager remembers its answers, so each question goes to a new one.
    const auto fresh = [this] {
      return std::make_unique<ConfigureManager>(session, session->GetUpdateManager(),
                                                session->GetOperationsManager(), nullptr);
    };
    EXPECT_TRUE(fresh()->CanDefineRPFUnderRigidity(sheet.top, feature, false, false));
    EXPECT_EQ(fresh()->CanDefineRPFUnderRigidity(sheet.top, feature, false, true),
              type == CoordinateSystemConstrainingTypeRigidToNCS);
  }
}

// The records of one type in the found data, in order.
std::vector<const ConfigureFoundData*> RecordsOfType(ConfigureManager& manager,
                                                     ConfigureFoundDataType type) {
  std::vector<const ConfigureFoundData*> records;
  for (const ConfigureFoundData& record : manager.GetFoundData().GetDataVector()) {
    if (record.GetType() == type) records.push_back(&record);
  }
  return records;
}

// What the application's construction callback answers for a complex feature: the objects that
// govern it and equations over relation values.
struct FeatureAnswer {
  int calls = 0;
  int object = 0;
  int equationRelation = 0;
};
FeatureAnswer answer;

FeatureProcedureCallbackStatus AnswerForFeature(
    int, int, int, int, ZELMO::Array<int>& objects,
    ZELMO::Array<ZELMO::Array<ZELMO::IntegerDoublePair>>& equations) {
  ++answer.calls;
  objects.Add(answer.object);
  ZELMO::Array<ZELMO::IntegerDoublePair> terms;
  terms.Add({answer.equationRelation, 2.0});
  terms.Add({0, -5.0});
  equations.Add(terms);
  return FeatureProcedureCallbackStatusOk;
}

// Every usable rule is indexed and told whether configure found it; only the application's rules
// that apply become configure rules, with the found flag given and the subtype of their reference.
TEST_F(ConfigureManagerTest, RulesAreIndexedAndTheApplicationsAppliedOnesBecomeConfigureRules) {
  ResultType made = ResultTypeOk;
  const auto rule = [&](Tag face, RuleState state, bool applicationDefined) {
    return Rule::Create(session, {Ref(face)}, RuleTypeDoNotMove, state, Vec(), false,
                        applicationDefined, made);
  };
  Rule* applied = rule(top, RuleStateApply, true);
  Rule* relaxed = rule(bottom, RuleStateRelax, true);
  Rule* own = rule(side, RuleStateApply, false);
  ASSERT_TRUE(applied && relaxed && own);
  const Tag hole = FaceAt(MakeBlockWith(10, 6, 4, {RoundInset(5, 3, 1)}), {6, 3, 3});
  Rule* axis = rule(hole, RuleStateApply, true);
  ASSERT_TRUE(axis && axis->SetReferenceSubtype(Ref(hole), ReferenceSubtypeAxis));

  manager->MapRules({applied, relaxed, own, axis}, true, 2);
  const auto at = [](Tag face) {
    return ConfigureRule({face, nullptr}, RuleTypeDoNotMove, Vec(), 2);
  };
  for (const auto& [face, mapped, entered] :
       {std::tuple(top, applied, true), std::tuple(bottom, relaxed, false),
        std::tuple(side, own, false)}) {
    SCOPED_TRACE(face);
    EXPECT_EQ(manager->FindExistingRule(at(face)), mapped);
    EXPECT_EQ(manager->EquivalentRuleExists(at(face)), entered);
    EXPECT_TRUE(mapped->GetFoundInLastConfigure());
  }
  const ConfigureRule* entered = manager->GetEquivalentRule(at(top));
  ASSERT_TRUE(entered);
  EXPECT_TRUE(entered->IsUserDefined() && entered->GetFound());
  ConfigureRule aboutAxis = at(hole);
  EXPECT_FALSE(manager->EquivalentRuleExists(aboutAxis));
  aboutAxis.SetRefDefGeometrySubType({hole, nullptr}, GeometrySubtype::kAxis);
  EXPECT_TRUE(manager->EquivalentRuleExists(aboutAxis));

  manager->MapUserDefinedRules();
  EXPECT_FALSE(applied->GetFoundInLastConfigure());
  EXPECT_EQ(manager->FindExistingRule(at(top)), applied);
}

// Two rules that make equal configure rules: the entry is made once and stands for the later.
TEST_F(ConfigureManagerTest, OfTwoEqualRulesTheLaterIsTheOneMapped) {
  ResultType made = ResultTypeOk;
  const auto onTop = [&](RuleState state) {
    return Rule::TestCreate(session, {Ref(top)}, RuleTypeDoNotMove, state, Vec(), false, false,
                            made);
  };
  Rule* first = onTop(RuleStateApply);
  Rule* later = onTop(RuleStateRelax);
  ASSERT_TRUE(first && later && first != later);
  manager->MapRules({first, later}, false, ConfigureManager::kNoLevel);
  EXPECT_EQ(manager->FindExistingRule(ConfigureRule({top, nullptr}, RuleTypeDoNotMove, Vec(),
                                                    ConfigureManager::kNoLevel)),
            later);
}

// A complex feature that stands on the thickness faces of two joined plates lets the touched
// faces of one plate tip: the plate with a fixed layer face, and neither while their records
// are equal. Faces of one plate alone let nothing tip.
TEST_F(ConfigureManagerTest, AComplexFeatureOnTwoJoinedPlatesLetsThePlateWithAFixedLayerTip) {
  const SheetMetalBracket bracket;
  const Tag side = FaceAt(bracket.body, {20, 0, 1});
  GYX_TOPOL_make_feat_o_s options{.type = GYX_feat_complex_c};
  options.unders = {bracket.footEnd, bracket.wallTop};
  options.under_labels = {1, 2};
  const Tag feature = ToolkitTopolMakeFeat(session->GetFeatureMultipleBodyParameters(side), {side},
                                           {1}, 1, 77, options);
  ASSERT_NE(feature, kNullTag);
  const Tag wallTopEdge = EdgeAt(bracket.body, {1, 0, 30});
  RefDefPairs touched = {{bracket.footEnd, nullptr}, {wallTopEdge, nullptr}};
  const auto tippingFaces = [&](RefDefPairs pairs) {
    std::vector<TippingData> tipping;
    manager->AddCPFThicknessFaceTippingData(feature, pairs, tipping);
    std::vector<Tag> faces;
    for (const TippingData& record : tipping) faces.push_back(record.GetEntity());
    return faces;
  };
  EXPECT_TRUE(tippingFaces(touched).empty());
  manager->TestGetFixedReferenceCache()->AddFixedByConfigure({bracket.wallInside, nullptr});
  EXPECT_EQ(tippingFaces(touched), std::vector<Tag>{bracket.wallTop});
  EXPECT_TRUE(tippingFaces({{bracket.wallTop, nullptr}}).empty());
}

// A complex feature is asked about once: its relation becomes found data held by the feature and
// made by the callback, and its equation found data with the feature as the callback's. An answer
// that names no relation or rule fails the feature, and an equation over a missing relation too.
TEST_F(ConfigureManagerTest, AComplexFeatureTakesUpWhatItsCallbackAnswersOnce) {
  Relation* height =
      Relation::CreateBinary(session, RelationTypeDistance, Ref(top), Ref(bottom));
  ASSERT_NE(height, nullptr);
  answer = {.object = height->GetTag(), .equationRelation = height->GetTag()};
  session->SetComplexProceduralFeatureCallbacks(nullptr, nullptr, nullptr, AnswerForFeature);
  RefDefPairs expansion;
  RefDefPairs related;
  EXPECT_EQ(manager->AddComplexProceduralFeatureData(0, top, expansion, related, false, nullptr),
            ResultTypeOk);
  EXPECT_EQ(manager->AddComplexProceduralFeatureData(0, top, expansion, related, false, nullptr),
            ResultTypeOk);
  EXPECT_EQ(answer.calls, 1);
  EXPECT_EQ(RecordsOfType(*manager, ConfigureFoundDataTypeProceduralFeature).size(), 1u);
  EXPECT_EQ(RecordsOfType(*manager, ConfigureFoundDataTypeRelation).size(), 1u);
  const auto equations = RecordsOfType(*manager, ConfigureFoundDataTypeEquation);
  ASSERT_EQ(equations.size(), 1u);
  EXPECT_EQ(equations.front()->GetCallbackFeature(), top);
  const auto& terms = equations.front()->GetEquationData().GetTerms();
  ASSERT_FALSE(terms.empty());
  EXPECT_EQ(terms.front(), (std::pair<Relation*, double>{height, 2.0}));
  const auto made = session->GetCallbackCreatedObjects();
  EXPECT_NE(std::find(made.begin(), made.end(), height), made.end());

  answer = {.object = -1, .equationRelation = height->GetTag()};
  EXPECT_EQ(manager->AddComplexProceduralFeatureData(0, side, expansion, related, false, nullptr),
            ResultTypeBadCallbackObject);
  answer = {.object = height->GetTag(), .equationRelation = -1};
  EXPECT_EQ(manager->AddComplexProceduralFeatureData(0, bottom, expansion, related, false, nullptr),
            ResultTypeBadEquationRelation);
  session->SetComplexProceduralFeatureCallbacks(nullptr, nullptr, nullptr, nullptr);
}

// A section line that nothing holds makes no cluster of the face it was cut from; a held one
// makes one cluster of the section, however often the face is reached, and brings the line and
// the section plane along.
TEST_F(ConfigureManagerTest, ACutFaceMakesAClusterOnlyOfTheSectionLinesThatAreHeld) {
  Instance* cut = Instance::Create(session, block);
  Section* section = Section::Create(session, Ref(utils.PlaneCreate({0, 3, 0}, Dir(0, 1, 0))));
  ASSERT_NE(section, nullptr);
  section->GenerateSectionGeometry(cut);
  Instance* cutOut = section->GetSectionInstance(cut);
  ASSERT_NE(cutOut, nullptr);
  const Tag line = EdgeAt(cutOut->TestGetFirstBody().GetTag(), {5, 3, 4});
  const RefDefPair plane = section->GetSectionPlane()->GetRefDefPair();
  const auto holds = [](const RefDefPairs& pairs, const RefDefPair& pair) {
    return std::find(pairs.begin(), pairs.end(), pair) != pairs.end();
  };

  RefDefPairs expansion;
  RefDefPairs related;
  manager->AddSectionClusterData(0, {top, cut}, expansion, related, false);
  EXPECT_FALSE(holds(expansion, plane));
  EXPECT_TRUE(RecordsOfType(*manager, ConfigureFoundDataTypeSectionCluster).empty());

  ASSERT_NE(Relation::CreateUnary(session, RelationTypeFixed, Ref(line, cutOut)), nullptr);
  ConfigureManager fresh(session, session->GetUpdateManager(), session->GetOperationsManager(),
                         nullptr);
  expansion.clear();
  fresh.AddSectionClusterData(0, {top, cut}, expansion, related, false);
  fresh.AddSectionClusterData(0, {top, cut}, expansion, related, false);
  EXPECT_TRUE(holds(expansion, plane));
  EXPECT_TRUE(holds(expansion, {line, cutOut})) << "the held line follows";
  EXPECT_EQ(RecordsOfType(fresh, ConfigureFoundDataTypeSectionCluster).size(), 1u);
}

// A held section line reached as a seed, or through the section plane as a seed, makes the one
// cluster of its section and cut instance and relates the face it was cut from, in the cut
// instance, and the plane. The line also brings its ends and the plane along. A plane that no
// section uses brings nothing.
TEST_F(ConfigureManagerTest, ASectionLineOrItsPlaneAsSeedMakesTheLinesClusterWithItsSource) {
  Instance* cut = Instance::Create(session, block);
  Section* section = Section::Create(session, Ref(utils.PlaneCreate({0, 3, 0}, Dir(0, 1, 0))));
  ASSERT_NE(section, nullptr);
  section->GenerateSectionGeometry(cut);
  Instance* cutOut = section->GetSectionInstance(cut);
  ASSERT_NE(cutOut, nullptr);
  const Tag line = EdgeAt(cutOut->TestGetFirstBody().GetTag(), {5, 3, 4});
  // Held by the application, though not fixed, which would keep it out of the clusters.
  ASSERT_NE(Relation::CreateBinary(session, RelationTypeParallel, Ref(line, cutOut),
                                   Ref(utils.LineCreate({0, 0, 9}, Dir(1, 0, 0)))),
            nullptr);
  std::vector<Tag> ends;
  utils.GetEdgeVertices(line, ends);
  ASSERT_EQ(ends.size(), 2u);
  const RefDefPair plane = section->GetSectionPlane()->GetRefDefPair();
  const auto holds = [](const RefDefPairs& pairs, const RefDefPair& pair) {
    return std::find(pairs.begin(), pairs.end(), pair) != pairs.end();
  };

  for (const bool fromPlane : {false, true}) {
    SCOPED_TRACE(fromPlane ? "the plane" : "the line");
    ConfigureManager fresh(session, session->GetUpdateManager(), session->GetOperationsManager(),
                           nullptr);
    RefDefPairs expansion;
    RefDefPairs related;
    fresh.AddSectionClusterData(0, fromPlane ? plane : RefDefPair{line, cutOut}, expansion, related,
                                false);
    const auto clusters = RecordsOfType(fresh, ConfigureFoundDataTypeSectionCluster);
    ASSERT_EQ(clusters.size(), 1u);
    const SectionClusterData& cluster = clusters.front()->GetSectionClusterData();
    EXPECT_EQ(cluster.GetSection(), section);
    EXPECT_EQ(cluster.GetCutInstance(), cut);
    EXPECT_EQ(cluster.GetEntity(), line);
    for (const RefDefPair& pair : {RefDefPair{top, cut}, RefDefPair{line, cutOut}, plane}) {
      EXPECT_TRUE(holds(related, pair)) << pair.entity;
    }
    EXPECT_TRUE(holds(expansion, {top, nullptr}));
    if (fromPlane) continue;
    for (const Tag end : ends) EXPECT_TRUE(holds(expansion, {end, nullptr}));
    EXPECT_TRUE(holds(expansion, plane));
  }

  Reference* unused = Ref(utils.PlaneCreate({0, 1, 0}, Dir(0, 1, 0)));
  ASSERT_NE(Relation::CreateBinary(session, RelationTypeParallel, unused,
                                   Ref(utils.PlaneCreate({0, 9, 0}, Dir(0, 1, 0)))),
            nullptr);
  ConfigureManager idle(session, session->GetUpdateManager(), session->GetOperationsManager(),
                        nullptr);
  RefDefPairs expansion;
  RefDefPairs related;
  idle.AddSectionClusterData(0, unused->GetRefDefPair(), expansion, related, false);
  EXPECT_THAT(expansion, testing::IsEmpty());
  EXPECT_THAT(related, testing::IsEmpty());
  EXPECT_TRUE(RecordsOfType(idle, ConfigureFoundDataTypeSectionCluster).empty());
}

// A layer face takes its plate along at once, with the plate's joint as a connector, and lists the
// plate it is joined to. That plate waits a level and is then fixed, at the level it was listed,
// once however often it is asked for.
TEST_F(ConfigureManagerTest, APlateJoinedToAMovingOneWaitsALevelAndIsThenFixed) {
  const SheetMetalBracket bracket;
  Ref(bracket.footTop);
  RefDefPairs expansion;
  RefDefPairs related;
  EXPECT_EQ(manager->AddPlateData(0, {bracket.footTop, nullptr}, expansion, related, true),
            ResultTypeOk);
  PotentialFixedPlateList& listed = manager->GetPotentialFixedPlateList();
  EXPECT_FALSE(listed.FindPlate(bracket.foot));
  EXPECT_TRUE(listed.FindPlate(bracket.wall));
  EXPECT_TRUE(manager->IsPlateRecordComplete(bracket.foot));
  const auto plates = RecordsOfType(*manager, ConfigureFoundDataTypePlate);
  ASSERT_EQ(plates.size(), 1u);
  EXPECT_EQ(plates.front()->GetEntityTag(), bracket.foot);
  const auto connectors = RecordsOfType(*manager, ConfigureFoundDataTypeConnector);
  ASSERT_EQ(connectors.size(), 1u);
  EXPECT_EQ(connectors.front()->GetEntityTag(), bracket.joint);
  for (Tag pushed : {bracket.footBottom, bracket.footEnd}) {
    EXPECT_NE(std::find(expansion.begin(), expansion.end(), RefDefPair{pushed, nullptr}),
              expansion.end());
  }

  manager->ProcessPotentialFixedPlates(0);
  EXPECT_TRUE(listed.FindPlate(bracket.wall)) << "listed at this level, it waits";
  manager->ProcessPotentialFixedPlates(1);
  EXPECT_TRUE(listed.IsEmpty());
  manager->FixPlate(bracket.wall, 2);
  const auto fixed = RecordsOfType(*manager, ConfigureFoundDataTypePlate);
  ASSERT_EQ(fixed.size(), 2u);
  EXPECT_EQ(fixed.back()->GetEntityTag(), bracket.wall);
  EXPECT_TRUE(fixed.back()->IsFixedEntity());
  EXPECT_EQ(fixed.back()->GetFoundLevel(), 0);
  EXPECT_TRUE(manager->GetFixedReferenceCache().IsFixedByConfigure({bracket.wallInside, nullptr}));
}

// A complex feature is taken up once configure has reached one of its unders and left it free to
// move, and only once however often it is offered.
TEST_F(ConfigureManagerTest, ABendIsTakenUpFromAnUnderThatConfigureReached) {
  const SheetMetalBracket bracket;
  Ref(bracket.footBottom);
  std::vector<Tag> chosen;
  manager->SelectSeedCPFs({bracket.bendFeature}, chosen);
  EXPECT_TRUE(chosen.empty()) << "nothing reached yet";

  RefDefPairs related;
  ASSERT_TRUE(manager->BuildFoundDataFromRefDefPairs(0, {{bracket.footBottom, nullptr}}, related,
                                                     true, nullptr));
  manager->SelectSeedCPFs({bracket.bendFeature, bracket.bendFeature}, chosen);
  EXPECT_EQ(chosen, std::vector<Tag>{bracket.bendFeature});
}

// A joint without a coordinate system is a connector with nothing else to follow, made once
// however often it is reached.
TEST_F(ConfigureManagerTest, AJointWithoutACoordinateSystemIsAConnectorOnce) {
  const SheetMetalBracket bracket;
  RefDefPairs expansion;
  RefDefPairs related;
  EXPECT_TRUE(manager->AddConnectorData(0, bracket.joint, expansion, related, true, kNullTag,
                                        nullptr));
  EXPECT_TRUE(expansion.empty());
  EXPECT_FALSE(manager->GetPotentialFixedPlateList().FindPlate(bracket.wall));
  EXPECT_FALSE(manager->AddConnectorData(1, bracket.joint, expansion, related, true, bracket.foot,
                                         nullptr));
  const auto connectors = RecordsOfType(*manager, ConfigureFoundDataTypeConnector);
  ASSERT_EQ(connectors.size(), 1u);
  EXPECT_EQ(connectors.front()->GetZELMOObject(), nullptr);
  EXPECT_EQ(connectors.front()->GetFoundLevel(), 0);
}

// A connector's frame is followed; its other plate may stay where it is while nothing holds the
// frame, and otherwise follows with its layer faces. The plate it was reached from is left alone.
TEST_F(ConfigureManagerTest, AConnectorsFrameDecidesWhetherItsOtherPlateFollows) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "frame held" : "frame free");
    const SheetMetalBracket bracket;
    CoordinateSystem* system = CoordinateSystem::Create(session, bracket.joint);
    ASSERT_TRUE(system && system->GetOrigin() && system->GetXAxis());
    if (held) {
      ASSERT_TRUE(Relation::CreateUnary(session, RelationTypeFixed, system->GetOrigin()));
    }
    manager = std::make_unique<ConfigureManager>(session, session->GetUpdateManager(),
                                                 session->GetOperationsManager(), nullptr);
    RefDefPairs expansion;
    RefDefPairs related;
    EXPECT_TRUE(
        manager->AddConnectorData(3, bracket.joint, expansion, related, true, bracket.foot, nullptr));
    const auto connectors = RecordsOfType(*manager, ConfigureFoundDataTypeConnector);
    ASSERT_EQ(connectors.size(), 1u);
    EXPECT_EQ(connectors.front()->GetZELMOObject(), system);

    const auto pushed = [&](Tag entity) {
      return std::ranges::count(expansion, RefDefPair{entity, nullptr});
    };
    EXPECT_EQ(pushed(system->GetOrigin()->GetEntityTag()), 1);
    EXPECT_EQ(pushed(system->GetXAxis()->GetEntityTag()), 1);
    EXPECT_EQ(pushed(bracket.wallInside), held ? 1 : 0);
    EXPECT_EQ(pushed(bracket.wallOutside), held ? 1 : 0);
    EXPECT_EQ(pushed(bracket.footTop) + pushed(bracket.footBottom), 0);
    EXPECT_EQ(manager->GetPotentialFixedPlateList().FindPlate(bracket.wall), !held);
    EXPECT_FALSE(manager->GetPotentialFixedPlateList().FindPlate(bracket.foot));
  }
}

// A thickness face met at one level is decided at the end of the next: nothing holds it, so it
// becomes a rigid thickness face of its plate, once.
TEST_F(ConfigureManagerTest, AThicknessFaceMetAtOneLevelIsMadeRigidAtTheEndOfTheNext) {
  const SheetMetalBracket bracket;
  Ref(bracket.wallTop);
  RefDefPairs expansion;
  RefDefPairs related;
  EXPECT_EQ(manager->AddPlateData(0, {bracket.wallTop, nullptr}, expansion, related, true),
            ResultTypeOk);
  const auto rigidFaces = [&] {
    std::vector<Tag> faces;
    for (const ConfigureFoundData* record : RecordsOfType(*manager, ConfigureFoundDataTypePlate)) {
      std::vector<Tag> own;
      record->GetPlateData().GetRigidPlateThicknessFaces(&own);
      faces.insert(faces.end(), own.begin(), own.end());
    }
    return faces;
  };
  manager->ProcessNonRigidThicknessFaces(0);
  EXPECT_TRUE(rigidFaces().empty()) << "met at this level, it waits";
  manager->ProcessNonRigidThicknessFaces(1);
  EXPECT_EQ(rigidFaces(), std::vector<Tag>{bracket.wallTop});
  manager->ProcessNonRigidThicknessFaces(2);
  EXPECT_EQ(rigidFaces(), std::vector<Tag>{bracket.wallTop}) << "decided once";
}

// A thickness face whose only impurity is a relation the last find made and found is pure enough to
// stay rigid, but not pure as an entity: its plate is held by rules instead, once.
TEST_F(ConfigureManagerTest, AThicknessFaceImpureByAFoundRelationHoldsItsPlateByRules) {
  const SheetMetalBracket bracket;
  Relation* parallel = Relation::Create(session, RelationTypeParallel,
                                        std::vector{Ref(bracket.wallTop), Ref(bracket.footBottom)});
  ASSERT_NE(parallel, nullptr);
  session->GetRelationFinder().AddCreatedRelation(parallel);
  session->GetRelationFinder().AddFoundRelation(parallel, 0);
  RefDefPairs expansion;
  RefDefPairs related;
  ASSERT_EQ(manager->AddPlateData(0, {bracket.wallTop, nullptr}, expansion, related, true),
            ResultTypeOk);
  const std::size_t rulesBefore = manager->GetRules().GetRuleVector().size();
  manager->ProcessNonRigidThicknessFaces(0);
  manager->ProcessNonRigidThicknessFaces(1);
  manager->ProcessNonRigidThicknessFaces(2);

  const std::vector<ConfigureRule>& rules = manager->GetRules().GetRuleVector();
  ASSERT_EQ(rules.size(), rulesBefore + 2);
  EXPECT_EQ(rules[rulesBefore].GetType(), RuleTypeDoNotMove);
  EXPECT_EQ(rules[rulesBefore].GetRefDefPairs().front().first, (RefDefPair{bracket.wall}));
  const ConfigureRule& rigid = rules[rulesBefore + 1];
  EXPECT_EQ(rigid.GetType(), RuleTypeKeepRigid);
  ASSERT_EQ(rigid.GetRefDefPairs().size(), 2u);
  EXPECT_EQ(rigid.GetRefDefPairs().front().first, (RefDefPair{bracket.wallTop}));
  const Tag layer = rigid.GetRefDefPairs().back().first.entity;
  EXPECT_TRUE(layer == bracket.wallOutside || layer == bracket.wallInside);
  for (const ConfigureFoundData* record : RecordsOfType(*manager, ConfigureFoundDataTypePlate)) {
    std::vector<Tag> faces;
    record->GetPlateData().GetRigidPlateThicknessFaces(&faces);
    EXPECT_TRUE(faces.empty());
  }
}

// A symmetry of the channel's two walls gives symmetric plates once. The walk over its ends stops
// at an end that the model's faces use, such as a face taken for the plane, and the two walls'
// plates met before it still count; a third wall's plate spoils the pair.
TEST_F(ConfigureManagerTest, ASymmetryOfTwoWallsGivesSymmetricPlatesOnce) {
  const SheetMetalChannel channel;
  const auto symmetricPlates = [&](Tag plane) {
    Relation* relation =
        Relation::Create(session, RelationTypeSymmetric,
                         std::vector{Ref(channel.leftInside), Ref(channel.rightInside), Ref(plane)});
    EXPECT_NE(relation, nullptr);
    RefDefPairs expansion;
    RefDefPairs related;
    if (relation) manager->AddSymmetricPlatesData(0, relation, expansion, related, true);
    std::vector<std::vector<Tag>> plates;
    for (const ConfigureFoundData* record :
         RecordsOfType(*manager, ConfigureFoundDataTypeSymmetricPlates)) {
      plates.push_back(record->GetEntityData());
    }
    return plates;
  };
  const std::vector<std::vector<Tag>> once = {{channel.left, channel.right}};
  EXPECT_EQ(symmetricPlates(channel.baseTop), (std::vector<std::vector<Tag>>{}));
  EXPECT_EQ(symmetricPlates(channel.leftTop), once);
  EXPECT_EQ(symmetricPlates(channel.rightTop), once);
}

// A class whose members lie in two instances has no part. Fixed by its member, placed in a part
// that is being modelled, it keeps its parents out of the walk, and records no fixed pair.
TEST_F(ConfigureManagerTest, AFixedClassAcrossInstancesKeepsItsParentsOutOfTheWalk) {
  Instance* below = Instance::Create(session, block, Xform(Rot(), Vec(0, 0, -10)));
  Instance* above = Instance::Create(session, block, Xform(Rot(), Vec(0, 0, 10)));
  ResultType result = ResultTypeOk;
  EquivalenceClass* tops = EquivalenceClass::Create(session, {Ref(top)}, result);
  EquivalenceClass* bottoms = EquivalenceClass::Create(session, {Ref(bottom)}, result);
  const auto placed = [&](EquivalenceClass* placedClass, Instance* instance) -> Object* {
    return EquivalenceClassReference::Create(session, placedClass, instance);
  };
  EquivalenceClass* across = EquivalenceClass::Create(
      session, EquivalenceClassTypeSameDirection,
      std::vector<Object*>{placed(tops, below), placed(tops, above)}, result);
  EquivalenceClass* other = EquivalenceClass::Create(
      session, EquivalenceClassTypeSameDirection, std::vector<Object*>{placed(bottoms, below)},
      result);
  ASSERT_TRUE(across && other);
  EquivalenceClass* parent = EquivalenceClass::Create(
      session, EquivalenceClassTypeSameDirection, std::vector<EquivalenceClass*>{across, other},
      result);
  ASSERT_TRUE(parent) << result;
  ASSERT_TRUE(across->GetPart().IsNull());

  manager = std::make_unique<ConfigureManager>(session, session->GetUpdateManager(),
                                               session->GetOperationsManager(), nullptr);
  manager->GetFixedReferenceCache().AddFixedByConfigure({top, nullptr});
  RefDefPairs expansion;
  RefDefPairs related;
  EXPECT_TRUE(manager->AddEquivalenceClassData(0, across, expansion, related, true));
  EXPECT_TRUE(manager->GetFoundData().FindObjectData(across->GetTag()));
  EXPECT_FALSE(manager->GetFoundData().FindObjectData(parent->GetTag()));
  EXPECT_FALSE(manager->GetFoundData().FindObjectData(other->GetTag()));
}


// A face that configure fixes takes along the same face in the other instances of its block, its
// offset partner and the faces of its identical class, but not a member relaxed from that class.
TEST_F(ConfigureManagerTest, AFixedFaceFixesItsInstancesOffsetsAndClassMates) {
  Instance* placed = Instance::Create(session, block, Xform(Rot(), Vec(0, 0, 20)));
  manager = std::make_unique<ConfigureManager>(session, session->GetUpdateManager(),
                                               session->GetOperationsManager(), nullptr);
  const Tag otherTop = FaceAt(MakeBlock(10, 6, 4, {20, 0, 0}), {25, 3, 4});
  const Tag relaxedTop = FaceAt(MakeBlock(10, 6, 4, {40, 0, 0}), {45, 3, 4});
  ResultType result = ResultTypeOk;
  EquivalenceClass* tops =
      EquivalenceClass::Create(session, {Ref(top), Ref(otherTop), Ref(relaxedTop)}, result);
  ASSERT_NE(tops, nullptr) << result;
  FoundData* found = session->GetFoundDataManager().RecordFoundEquivalenceClass(tops);
  ASSERT_TRUE(found && found->SetMemberState(Ref(relaxedTop), FoundDataStateRelax));
  manager->TestGetConfigureConnectionArray()->AddOffsetData(
      OffsetData({top}, {bottom}, 4.0, GYX_offset_opposed_c));

  manager->AddFixedReference({top, nullptr});
  FixedReferenceCache& fixed = manager->GetFixedReferenceCache();
  for (const RefDefPair& pair : {RefDefPair{top, placed}, RefDefPair{bottom, nullptr},
                                 RefDefPair{bottom, placed}, RefDefPair{otherTop, nullptr}}) {
    EXPECT_TRUE(fixed.IsFixedByConfigure(pair)) << pair.entity << (pair.instance ? " placed" : "");
  }
  EXPECT_FALSE(fixed.IsFixedByConfigure({relaxedTop, nullptr}));
  EXPECT_FALSE(fixed.IsFixedByConfigure({side, nullptr}));
}

// A fixed corner holds a tipping point on each face around it that is tied to the seeds, once for
// each face whichever face led to it; a face not yet tied gets none.
TEST_F(ConfigureManagerTest, AFixedCornerTipsOnceOnEachRelatedFace) {
  const Tag corner = VertexAt(block.GetTag(), {10, 6, 4});
  manager->TestGetFixedReferenceCache()->AddFixedByConfigure({corner, nullptr});
  auto tips = [this, corner] {
    std::vector<Tag> faces;
    for (const ConfigureFoundData& record : manager->GetFoundData().GetDataVector()) {
      if (record.GetType() != ConfigureFoundDataTypeTippingPoint) continue;
      EXPECT_EQ(record.GetTippingPointData().GetFixedEntity(), corner);
      faces.push_back(record.GetTippingPointData().GetSupportingFace());
    }
    return faces;
  };
  manager->AddFixedVertexTippingPoints(0, {top, nullptr}, true);
  EXPECT_TRUE(tips().empty()) << "no face around the corner is related yet";

  RefDefPairs related;
  manager->AddToRelatedList(top, nullptr, related);
  manager->AddFixedVertexTippingPoints(0, {top, nullptr}, true);
  manager->AddFixedVertexTippingPoints(0, {top, nullptr}, true);
  EXPECT_EQ(tips(), std::vector<Tag>{top});

  manager->AddToRelatedList(side, nullptr, related);
  manager->AddFixedVertexTippingPoints(0, {top, nullptr}, true);
  EXPECT_EQ(tips(), (std::vector<Tag>{top, side})) << "the side is reached through the top";

  manager->TestGetFixedReferenceCache()->AddFixedByConfigure({bottom, nullptr});
  const std::size_t before = FoundDataCount();
  manager->AddFixedVertexTippingPoints(0, {bottom, nullptr}, true);
  EXPECT_EQ(FoundDataCount(), before) << "a fixed face holds no tipping point";
}


// A list widened by its connections takes each face once, in the order met: a face, the faces
// coincident with it and the offset partners of each of them, the coincident ones' included.
TEST_F(ConfigureManagerTest, AListTakesTheCoincidentFacesAndTheOffsetsOfEachOnce) {
  const Tag left = FaceAt(block.GetTag(), {0, 3, 2});
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  ConfigureConnectionArray& connections = *manager->TestGetConfigureConnectionArray();
  connections.AddOffsetData(OffsetData({top}, {bottom}, 4.0, GYX_offset_opposed_c));
  connections.AddOffsetData(OffsetData({left}, {front}, 5.0, GYX_offset_opposed_c));
  connections.AddCoincidentControlData(CoincidentControlData({side, left}));

  RefDefPairs pairs{{side, nullptr}, {top, nullptr}, {side, nullptr}, {bottom, nullptr}};
  manager->ExpandByConnectedFaces(pairs);
  EXPECT_EQ(pairs, (RefDefPairs{{side, nullptr},
                                {left, nullptr},
                                {front, nullptr},
                                {top, nullptr},
                                {bottom, nullptr}}));
}

}  // namespace
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {
namespace {

// Two offsets that share their first face are two findings: each is published as its own record,
// on the first configure as on the next.
TEST_F(ConfigureManagerTest, TwoOffsetsOfOneFaceArePublishedApart) {
  session->GetUpdateManager()->CreateSolver();
  const OffsetData across({top}, {bottom}, 4.0, GYX_offset_opposed_c);
  const OffsetData aside({top}, {side}, 2.0, GYX_offset_opposed_c);
  auto offsets = [this] {
    int count = 0;
    for (const FoundData* record : session->GetFoundData()) {
      if (record->GetType() == FoundDataTypeOffset) ++count;
    }
    return count;
  };
  for (int configure = 0; configure < 2; ++configure) {
    manager = std::make_unique<ConfigureManager>(session, session->GetUpdateManager(),
                                                 session->GetOperationsManager(), nullptr);
    ASSERT_NE(manager->GetSolver()->MakeRigidGroup(std::vector<Tag>{top, bottom, side}), nullptr);
    manager->TestMapExistingFoundDataAndRules();
    manager->GetFoundData().AddData(
        ConfigureFoundData(ConfigureFoundDataTypeOffset, across, false, 0, false));
    manager->GetFoundData().AddData(
        ConfigureFoundData(ConfigureFoundDataTypeOffset, aside, false, 0, false));
    manager->CreateOrUpdateFoundDataAndRules();
    EXPECT_EQ(offsets(), 2) << "configure " << configure;
  }
}

}  // namespace
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {
namespace {

// Only persistent relations that place the other entity completely are followed from a seed:
// symmetric ones and coplanar ones between two planes, made by the application, on a seed that is
// not fixed.
TEST_F(ConfigureManagerTest, OnlyFullyDefiningRelationsOfTheApplicationLeadOnFromASeed) {
  const Tag rim = EdgeAt(block.GetTag(), {5, 0, 4});  // A line in the top's plane.
  Relation* planes = Relation::CreateBinary(session, RelationTypeCoPlanar, Ref(top), Ref(bottom));
  Relation* mixed = Relation::CreateBinary(session, RelationTypeCoPlanar, Ref(top), Ref(rim));
  Relation* mirror =
      Relation::Create(session, RelationTypeSymmetric, std::vector{Ref(top), Ref(bottom), Ref(side)});
  Relation* found =
      Relation::Create(session, RelationTypeSymmetric, std::vector{Ref(top), Ref(side), Ref(bottom)});
  ASSERT_TRUE(planes); ASSERT_TRUE(mixed); ASSERT_TRUE(mirror); ASSERT_TRUE(found);
  session->GetGeometricFindOptions()->SetGeometricFindAlgorithm(GeometricFindAlgorithmRelationBased);
  session->GetRelationFinder().AddFoundRelation(found, 1);

  std::vector<Relation*> defining;
  manager->FindFullyDefiningPersistentRelations({top, nullptr}, defining);
  EXPECT_EQ(defining, (std::vector<Relation*>{planes, mirror}));

  defining.clear();
  manager->GetFixedReferenceCache().AddFixedByConfigure({top, nullptr});
  manager->FindFullyDefiningPersistentRelations({top, nullptr}, defining);
  EXPECT_TRUE(defining.empty()) << "a fixed seed leads nowhere";
}

// A seed entity under blend-radius-change control is held hard by fixing it, once, or else by a
// do-not-move rule unless it is fixed already; one that keeps its own radius also keeps its axis.
TEST_F(ConfigureManagerTest, ASeedUnderBlendRadiusControlIsFixedOrHeldByRules) {
  std::map<Tag, BlendRadiusChangeRuleData>& control = manager->TestGetBlendRadiusChangeRuleData();
  control[top] = {.blends = {side}, .mutual = true};
  control[side] = {.blends = {top}, .entity = side};
  control[bottom] = {.blends = {top}, .entity = bottom};
  manager->GetFixedReferenceCache().AddFixedByConfigure({bottom, nullptr});

  for (int pass = 0; pass < 2; ++pass) {
    for (Tag entity : {top, side, bottom}) manager->AddSeedEntityRules(entity);
  }
  EXPECT_TRUE(manager->GetFixedReferenceCache().IsFixedByConfigure({top, nullptr}));
  EXPECT_EQ(RecordsOfType(*manager, ConfigureFoundDataTypeFixedEntity).size(), 1u);
  std::vector<std::pair<Tag, bool>> rules;  // Entity, and whether the rule holds the axis only.
  for (const ConfigureRule& rule : manager->GetRules().GetRuleVector()) {
    GeometrySubtype subtype{};
    rule.GetRefDefGeometrySubType(rule.GetRefDefPair(0), subtype);
    EXPECT_EQ(rule.GetType(), RuleTypeDoNotMove);
    rules.emplace_back(rule.GetSLBEntity(), subtype == GeometrySubtype::kAxis);
  }
  EXPECT_EQ(rules, (std::vector<std::pair<Tag, bool>>{{side, false}, {side, true}, {bottom, true}}));
  for (Tag entity : {top, side, bottom}) EXPECT_TRUE(control[entity].flag);
}

// Tipping records that the propagation does not use get no rule, and the solver's configure is
// not asked for one.
TEST_F(ConfigureManagerTest, TippingRecordsThatThePropagationLeavesGetNoRule) {
  session->GetUpdateManager()->CreateSolver();
  manager = std::make_unique<ConfigureManager>(session, session->GetUpdateManager(),
                                               session->GetOperationsManager(), nullptr);
  std::vector<TippingData> records(2);
  records[0].SetEntity(top);
  records[0].SetRuleIndex(4);
  records[1].SetEntity(side);
  ASSERT_TRUE(manager->AddTippingRules(records));
  EXPECT_TRUE(manager->GetRules().GetRuleVector().empty());
  for (const TippingData& record : records) EXPECT_EQ(record.GetRuleIndex(), -1);

  records[1].SetTippingCandidate(true);
  ASSERT_TRUE(manager->AddTippingRules(records));
  ASSERT_EQ(manager->GetRules().GetRuleVector().size(), 1u);
  EXPECT_EQ(manager->GetRules().GetRuleVector()[0].GetSLBEntity(), side);
  EXPECT_EQ(records[0].GetRuleIndex(), -1);
  EXPECT_EQ(records[1].GetRuleIndex(), 0);
}

}  // namespace
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {
namespace {

// Ortho-locking looks at a planar thickness face once: the face joins the processed pairs itself,
// where the shared record of a processed face leaves a thickness face out.
TEST_F(ConfigureManagerTest, OrthoLockingLooksAtAPlanarThicknessFaceOnce) {
  const SheetMetalPlate sheet;
  const Tag border = FaceAt(sheet.body, {SheetMetalPlate::kLength, 3, 0.5});
  ASSERT_TRUE(session->FaceIsThicknessFace(border));
  const RefDefPair pair{border, nullptr};
  EXPECT_TRUE(manager->ShouldGenerateCantedRule(pair));
  manager->AddOrthoLockRules({pair}, nullptr);
  EXPECT_TRUE(manager->GetOrthoLockExemptPairs().count(pair));
  EXPECT_FALSE(manager->ShouldGenerateCantedRule(pair));
}

}  // namespace
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {
namespace {

// A radius or half angle is locked only when the options ask and no relation holds it already: a
// cylinder with an equal radius, and a cone with a radius, are left to the relation; a half angle
// relation does not stop the cone's lock. Without any lock option nothing is looked at.
TEST_F(ConfigureManagerTest, ASizeIsLockedOnlyWhenAskedAndNoRelationHoldsIt) {
  const SLB_tag twoHoles = MakeBlockWith(30, 6, 4, {RoundInset(5, 3, 1), RoundInset(20, 3, 1)});
  const Tag first = FaceAt(twoHoles, {6, 3, 2});
  const Tag other = FaceAt(twoHoles, {21, 3, 2});
  const Tag cone = FaceAt(MakeCone(2, 1, 3, {40, 0, 0}), {41.5, 0, 1.5});
  auto locks = [this](Tag face, RuleType type) {
    int count = 0;
    for (const ConfigureRule& rule : manager->GetRules().GetRuleVector()) {
      count += rule.GetSLBEntity() == face && rule.GetType() == type ? 1 : 0;
    }
    return count;
  };
  auto fresh = [this] {
    manager.reset();
    manager = std::make_unique<ConfigureManager>(session, session->GetUpdateManager(),
                                                 session->GetOperationsManager(), nullptr);
  };

  manager->AddInternalFreedomRules({{first, nullptr}, {cone, nullptr}});
  EXPECT_TRUE(manager->GetRules().GetRuleVector().empty()) << "no lock option";
  ConfigureOptions& options = *session->GetConfigureOptions();
  options.SetLockCylinderRadius(true);
  options.SetLockConeHalfAngle(true);
  manager->AddInternalFreedomRules({{first, nullptr}, {cone, nullptr}});
  EXPECT_EQ(locks(first, RuleTypeKeepRadius), 1) << "not marked while no option was set";
  EXPECT_EQ(locks(cone, RuleTypeKeepHalfAngle), 1);

  ASSERT_NE(Relation::CreateUnary(session, RelationTypeHalfAngle, Ref(cone)), nullptr);
  fresh();
  manager->AddInternalFreedomRules({{cone, nullptr}});
  EXPECT_EQ(locks(cone, RuleTypeKeepHalfAngle), 1) << "a half angle relation";

  ASSERT_NE(Relation::CreateBinary(session, RelationTypeEqualRadius, Ref(first), Ref(other)),
            nullptr);
  ASSERT_NE(Relation::CreateUnary(session, RelationTypeRadius, Ref(cone)), nullptr);
  fresh();
  manager->AddInternalFreedomRules({{first, nullptr}, {cone, nullptr}, {other, nullptr}});
  EXPECT_EQ(locks(first, RuleTypeKeepRadius), 0);
  EXPECT_EQ(locks(other, RuleTypeKeepRadius), 0);
  EXPECT_EQ(locks(cone, RuleTypeKeepHalfAngle), 0);
}

}  // namespace
}  // namespace ZELMOUNIT017
