// The relation finder's drivers, its records and the entity lists of a find, on a real block.

#include "finding/relation_finder.h"

#include "configure/framework/configure_options.h"
#include "finding/relation_finder_info.h"
#include "model/datums/virtual_vertex.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

using RelationFinderTest = SessionTest;

// With no level switch set the finds run their lists through and answer success with nothing.
TEST_F(RelationFinderTest, DefaultOptionsFindNothingAndSucceed) {
  RelationFinder& finder = session->GetRelationFinder();
  RelationFinderInfo info(session, nullptr);
  const std::vector<RefDefPair> seeds = {{top, nullptr}};

  std::vector<Relation*> relations;
  EXPECT_TRUE(finder.FindFromSeeds(1, seeds, info, relations));
  EXPECT_TRUE(relations.empty());
  EXPECT_EQ(info.GetLevel(), 1);
  EXPECT_EQ(info.GetVaryInput().GetData(), seeds);
  // An instance-less face relates to the bodies of its part, without instance.
  EXPECT_TRUE(info.GetEnvironmentInput().Contains(nullptr, block.GetTag()));

  std::vector<Tag> marked;
  EXPECT_TRUE(finder.FindForConfigureLevel(2, true, seeds, info, relations, marked));
  EXPECT_TRUE(relations.empty());
  EXPECT_TRUE(marked.empty());
  EXPECT_EQ(info.GetLevel(), 2);
  EXPECT_EQ(info.GetFoundRelationDataArray().GetSize(), 0);
  EXPECT_TRUE(finder.GetFoundRelations().empty());
}

// A switch is on up to the level that its option names; the next-vary finds may turn on only the
// tangent, tangent-at-edge and symmetric switches.
TEST_F(RelationFinderTest, ALevelTurnsOnTheSwitchesSetUpToItThatItsFindMayUse) {
  struct Case {
    FindRelationType type;
    FindGeometryType from;
    FindGeometryType to;
    int upTo;  // 0: no switch set.
    int level;
    bool anyForLevel;
    bool anyForNextVary;
  };
  const Case cases[] = {
      {FindRelationTypeParallel, FindGeometryTypePlane, FindGeometryTypePlane, 0, 1, false, false},
      {FindRelationTypeParallel, FindGeometryTypePlane, FindGeometryTypePlane, 2, 2, true, false},
      {FindRelationTypeParallel, FindGeometryTypePlane, FindGeometryTypePlane, 2, 1, true, false},
      {FindRelationTypeParallel, FindGeometryTypePlane, FindGeometryTypePlane, 2, 3, false, false},
      {FindRelationTypeTangent, FindGeometryTypePlane, FindGeometryTypeCylinderFull, 1, 1, true,
       true},
      {FindRelationTypeSymmetric, FindGeometryTypePlane, FindGeometryTypePlane, 1, 1, true, true},
      {FindRelationTypeSymmetric, FindGeometryTypePlane, FindGeometryTypePlane, 1, 2, false, false},
  };
  RelationFinder& finder = session->GetRelationFinder();
  GeometricFindOptions* options = session->GetGeometricFindOptions();
  for (const Case& c : cases) {
    options->ResetAllRelationGeometryOptions();
    if (c.upTo > 0) options->SetRelationGeometryOption(c.type, c.from, c.to, c.upTo);
    EXPECT_EQ(finder.SetFindOptionsForLevel(c.level), c.anyForLevel) << c.type << " " << c.level;
    EXPECT_EQ(finder.SetNextVaryFindOptions(c.level), c.anyForNextVary)
        << c.type << " " << c.level;
  }
}

// Nothing to work from: no seeds, no selection.
TEST_F(RelationFinderTest, EnvironmentOfNothingFails) {
  RelationFinderInputData environment(session);
  EXPECT_EQ(environment.GenerateInitialZOBEnvironmentArray(nullptr), ResultTypeFailure);
  EXPECT_TRUE(environment.GetData().empty());

  RelationFinderInfo info(session, nullptr);
  std::vector<Relation*> relations;
  EXPECT_TRUE(session->GetRelationFinder().FindFromSeeds(1, {}, info, relations));
}

TEST_F(RelationFinderTest, InputListsKeepOrderWithoutRepeats) {
  RelationFinderInputData input(session);
  input.AddEntity(nullptr, top);
  input.AddEntity(nullptr, block.GetTag());
  input.AddEntity(nullptr, top);
  // The body brings the parent bodies of its part, itself among them, once.
  EXPECT_EQ(input.GetData(), (std::vector<RefDefPair>{{top, nullptr}, {block.GetTag(), nullptr}}));
  EXPECT_EQ(input.GetSelectionKind(), RelationFinderInputData::kBodyLevel);

  RelationFinderInputData merged(session);
  merged.MergeFrom(input, {{top, nullptr}});
  EXPECT_EQ(merged.GetData(), (std::vector<RefDefPair>{{block.GetTag(), nullptr}}));
  input.ClearData();
  EXPECT_FALSE(input.Contains(nullptr, top));
  EXPECT_EQ(input.GetSelectionKind(), RelationFinderInputData::kNothing);
}

// A body brings the construction bodies that the toolkit attaches to it, after it; a construction
// body brings nothing more. A body named as an entity brings its part's bodies, itself once.
TEST_F(RelationFinderTest, ABodyBringsItsConstructionBodiesAfterIt) {
  const ZELMOBody construction{MakeCylinder(1, 1, {20, 0, 0})};
  ResultType result = ResultTypeOk;
  block.AddConstruction(session->GetInterfaceVersion(), construction.GetTag(), &result);
  ASSERT_EQ(result, ResultTypeOk);
  const std::vector<RefDefPair> both = {{block.GetTag(), nullptr},
                                        {construction.GetTag(), nullptr}};

  RelationFinderInputData input(session);
  input.AddBody(nullptr, block);
  EXPECT_EQ(input.GetData(), both);
  RelationFinderInputData alone(session);
  alone.AddBody(nullptr, construction);
  EXPECT_EQ(alone.GetData(), (std::vector<RefDefPair>{{construction.GetTag(), nullptr}}));
  RelationFinderInputData named(session);
  named.AddEntity(nullptr, block.GetTag());
  EXPECT_EQ(named.GetData(), both);
}

TEST_F(RelationFinderTest, InfoWithoutConfigureKeepsItsOwnFixedEntities) {
  RelationFinderInfo info(session, nullptr);
  EXPECT_FALSE(info.IsFixed(top));
  info.AddFixed(top);
  EXPECT_TRUE(info.IsFixed(top));
  EXPECT_FALSE(info.IsAxisFixed(top, nullptr));
  std::set<RefDefPair, RefDefPairLessThan> fixed;
  info.GetFixedRefDefPairs(fixed);
  EXPECT_EQ(fixed.size(), 1u);

  info.AddCoplanarCovered(top, nullptr);
  const RelationFinderInfo copy(info, false);
  EXPECT_TRUE(info.IsCoplanarCovered(top, nullptr));
  EXPECT_FALSE(copy.IsCoplanarCovered(top, nullptr));
  EXPECT_TRUE(copy.IsFixed(top));
}

TEST_F(RelationFinderTest, FoundLevelIsTheLastRecorded) {
  RelationFinder& finder = session->GetRelationFinder();
  Relation* relation = Relation::CreateBinary(session, RelationTypeCoPlanar, Ref(top), Ref(bottom));
  ASSERT_NE(relation, nullptr);
  ResultType result = ResultTypeOk;
  EXPECT_EQ(finder.GetFoundRelationLevel(relation, result), 0);
  EXPECT_EQ(result, ResultTypeNotSupported);
  finder.AddFoundRelation(relation, 1);
  finder.AddFoundRelation(relation, 3);
  EXPECT_EQ(finder.GetFoundRelationLevel(relation, result), 3);
  EXPECT_EQ(result, ResultTypeOk);
  finder.ClearFoundRelations();
  EXPECT_FALSE(finder.IsFoundRelation(relation));
}

// Forgetting keeps the objects; destroying takes exactly those the finder made.
TEST_F(RelationFinderTest, ClearDestroysOnlyWhatTheFinderMade) {
  RelationFinder& finder = session->GetRelationFinder();
  Relation* made = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  Relation* foundOnly =
      Relation::CreateBinary(session, RelationTypePerpendicular, Ref(top), Ref(side));
  ASSERT_TRUE(made && foundOnly);
  const auto record = [&] {
    finder.AddCreatedRelation(made);
    finder.AddFoundRelation(made, 1);
    finder.AddFoundRelation(foundOnly, 2);
  };
  record();
  finder.Clear(false);
  EXPECT_TRUE(finder.GetFoundRelations().empty());
  EXPECT_EQ(session->GetRelations().size(), 2u);
  record();
  finder.Clear(true);
  EXPECT_EQ(session->GetRelations(), std::vector<Relation*>{foundOnly});
  EXPECT_TRUE(finder.GetFoundRelations().empty());
  EXPECT_TRUE(finder.GetRecords().createdRelations.empty());
}

// Found virtual vertices count only when both sides have some; levels always count.
TEST_F(RelationFinderTest, ComparisonSkipsFoundVirtualVerticesMissingOnOneSide) {
  Relation* made = Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
  VirtualVertex* vertex = VirtualVertex::Create(session, Refs({top, side}), {10, 3, 4}, result);
  ASSERT_TRUE(made && vertex);
  RelationFinder::Records records;
  records.createdRelations.insert(made);
  records.foundRelations.insert_or_assign(made, 1);
  RelationFinder other(session);
  other.RestoreRecords(records);
  records.foundVirtualVertices.insert(vertex);
  RelationFinder& finder = session->GetRelationFinder();
  finder.RestoreRecords(records);
  const auto mode = TaggedEntity::CompareMode::kTypeAndId;
  EXPECT_TRUE(finder.Compare(&other, mode));
  EXPECT_FALSE(finder.Compare(nullptr, mode));
  records.foundRelations.insert_or_assign(made, 2);
  other.RestoreRecords(records);
  EXPECT_FALSE(finder.Compare(&other, mode));
}

// The environment holds the bodies at the levels the vary list holds: every instance's for placed
// entities, the part's own for unplaced ones, and both for a mix.
TEST_F(RelationFinderTest, TheEnvironmentFollowsTheKindOfTheVaryList) {
  Instance* first = Instance::Create(session, block);
  Instance* second = Instance::Create(session, block);
  const RefDefPair inFirst{block.GetTag(), first};
  const RefDefPair inSecond{block.GetTag(), second};
  const RefDefPair own{block.GetTag(), nullptr};
  const struct {
    std::vector<RefDefPair> vary;
    std::vector<RefDefPair> environment;
  } cases[] = {
      {{{top, first}}, {inFirst, inSecond}},
      {{{top, nullptr}}, {own}},
      {{{top, first}, {bottom, nullptr}}, {inFirst, inSecond, own}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.vary.size());
    RelationFinderInputData vary(session);
    for (const RefDefPair& pair : each.vary) vary.AddEntity(pair.instance, pair.entity);
    RelationFinderInputData environment(session);
    EXPECT_EQ(environment.GenerateInitialZOBEnvironmentArray(&vary), ResultTypeOk);
    EXPECT_EQ(environment.GetData(), each.environment);
  }
}

// Ortho-locking directions are the axes in local mode, and the normals of the principle planes of
// the face's own body in that mode; none when it is off or relationship based.
TEST_F(RelationFinderTest, APlaneIsAlongAnOrthoLockAxisByTheModeOfTheOptions) {
  const SLB_tag other = MakeBlock(10, 6, 4, {20, 0, 0});
  const Tag otherSide = FaceAt(other, {30, 3, 2});
  const SLB_tag turned = TurnSkew(MakeBlock(10, 6, 4, {0, 20, 0}));
  const Tag turnedTop = FaceAt(turned, Skewed({5, 23, 4}));
  const Tag pin = FaceAt(MakeCylinder(1, 4, {0, 40, 0}), {1, 40, 2});
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  ConfigureOptions* options = session->GetConfigureOptions();
  const struct {
    OrthoLockingMode mode;
    std::vector<Tag> principlePlanes;
    Tag face;
    bool along;
  } cases[] = {
      {OrthoLockingModeOff, {}, top, false},
      {OrthoLockingModeLocalXYZ, {}, top, true},
      {OrthoLockingModeLocalXYZ, {}, turnedTop, false},
      {OrthoLockingModeLocalXYZ, {}, pin, false},
      {OrthoLockingModeLocalXYZRelationshipBased, {}, top, false},
      {OrthoLockingModePrinciplePlanes, {side}, side, true},
      {OrthoLockingModePrinciplePlanes, {side}, front, false},
      {OrthoLockingModePrinciplePlanes, {otherSide}, side, false},
  };
  const RelationFinder& finder = session->GetRelationFinder();
  for (const auto& each : cases) {
    SCOPED_TRACE(testing::Message() << each.mode << " " << each.face);
    options->SetOrthoLockingMode(each.mode);
    options->SetPrinciplePlanes(Refs(each.principlePlanes));
    EXPECT_EQ(finder.IsPlaneAlongOrthoLockAxis(each.face), each.along);
  }
}

// A far member goes on unplaced and in each instance of its own part that the source list names,
// less what the excluded list holds.
TEST_F(RelationFinderTest, AnEntityGoesIntoEveryInstanceOfItsPartThatTheSourceNames) {
  Instance* first = Instance::Create(session, block);
  Instance* second = Instance::Create(session, block);
  Instance* elsewhere = Instance::Create(session, ZELMOBody(MakeBlock(1, 1, 1, {20, 0, 0})));
  RelationFinderInputData source(session);
  for (Instance* instance : {first, elsewhere, second, first}) source.AddEntity(instance, bottom);
  RelationFinderInputData excluded(session);
  excluded.AddEntity(second, top);
  RelationFinderInputData input(session);
  input.AddEntityInAllInstances(top, source, excluded);
  EXPECT_EQ(input.GetData(), (std::vector<RefDefPair>{{top, nullptr}, {top, first}}));

  excluded.AddEntity(nullptr, top);
  input.ClearData();
  input.AddEntityInAllInstances(top, source, excluded);
  EXPECT_EQ(input.GetData(), (std::vector<RefDefPair>{{top, first}}));
}

// Both lists of a find are brought to one kind: placed where both mix, else the single kind that
// one of them holds.
TEST_F(RelationFinderTest, BothListsOfAFindAreBroughtToOneKind) {
  Instance* placed = Instance::Create(session, block);
  const auto listOf = [&](const std::vector<RefDefPair>& pairs) {
    RelationFinderInputData list(session);
    for (const RefDefPair& pair : pairs) list.AddEntity(pair.instance, pair.entity);
    return list;
  };
  RelationFinder& finder = session->GetRelationFinder();
  RelationFinderInputData vary = listOf({{top, nullptr}, {top, placed}});
  RelationFinderInputData environment = listOf({{bottom, nullptr}, {bottom, placed}});
  finder.ReconcileSelectionKinds(vary, environment);
  EXPECT_EQ(vary.GetData(), (std::vector<RefDefPair>{{top, placed}}));
  EXPECT_EQ(environment.GetData(), (std::vector<RefDefPair>{{bottom, placed}}));

  vary = listOf({{top, nullptr}, {top, placed}, {side, placed}});
  environment = listOf({{block.GetTag(), nullptr}});
  finder.ReconcileSelectionKinds(vary, environment);
  EXPECT_EQ(vary.GetData(), (std::vector<RefDefPair>{{top, nullptr}, {side, placed}}));
  EXPECT_EQ(environment.GetData(), (std::vector<RefDefPair>{{block.GetTag(), nullptr}}));
}

}  // namespace
}  // namespace ZELMOUNIT017
