// The relation finder's drivers, its records and the entity lists of a find, on a real block.

#include "finding/relation_finder.h"

#include "finding/relation_finder_info.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "support/engine/session_test.h"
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

}  // namespace
}  // namespace ZELMOUNIT017
