// A difference is planted in a copy of a session, and the comparison must name it.

#include "io/comparison.h"

#include <functional>

#include "foundation/feature_properties.h"
#include "io/snapshots_test.h"
#include "io/unit_access.h"
#include "model/parts/part.h"
#include "model/references/instance.h"
#include "model/relations/relation.h"
#include "toolkit/feature_edits.h"

namespace ZELMOUNIT017 {
namespace {

using testing::HasSubstr;
using testing::Not;

// Holds the two steps that the planted differences need beyond the base fixture: finding the
// copy's counterpart of a reference, and moving geometry by its tag.
class ComparisonTest : public SnapshotsTest {
 protected:
  // The lookup goes by id, so it works only while a loaded copy keeps the ids of the saved
  // session. An entity of another type under that id makes the cast throw std::bad_cast.
  static Tag TwinOf(Interaction* copy, const Reference* reference) {
    return dynamic_cast<Reference&>(*copy->FindTaggedEntityById(reference->GetId())).GetEntityTag();
  }
  // Works on the bare geometry and not through a body, one unit along z, which suits the free
  // point below.
  void Shift(Tag geometry) {
    utils.GeomTransform(geometry, utils.TransfCreateTranslation({0, 0, 1}));
  }
};

// Each row loads its own copy of one saved text, checks that it agrees, plants one difference and
// compares again. A failure can therefore come only from that row's plant.
TEST_F(ComparisonTest, NamesEachPlantedDifference) {
  // The rows need something to alter: a part with an instance, a relation with a value, a second
  // body and a free point. They index BodiesOf(copy), where 0 must be the body in the part and 1 a
  // body that no part holds yet.
  session->AddSeenBody(block);
  Instance::Create(session, Part::Create(session, {block}));
  Relation::CreateUnary(session, RelationTypeLength, Ref(EdgeAt(slotted.GetTag(), {60, 20, 0})));
  const Reference* point = Ref(utils.PointCreate({7, 8, 9}));
  const std::string text = Save(session);

  struct Case {
    std::function<void(Interaction*)> plant;
    // The same scope serves for the check before the plant and for the comparison after it.
    InteractionCompareType type;
    ResultType result;
    // A fragment of the expected report, not the whole of it.
    const char* report;
  };
  const auto changeValue = [](Interaction* copy) { copy->GetRelations()[0]->SetValue(4); };
  const auto drill = [](Interaction* copy) {
    DrillHole(BodiesOf(copy)[1].GetTag(), {50, 10, 20}, 1, 2);
  };
  // A plant that appears twice shows what a scope passes over. The changed relation value is told
  // under InteractionCompareTypeAll but not under InteractionCompareTypePartsAndBodies, and the
  // drilled hole is told under All but not under Objects.
  const Case cases[] = {
      {changeValue, InteractionCompareTypeAll, ResultTypeObjectsDiffer,
       ", ObjectTypeRelation]'Object differs'\n"},
      {changeValue, InteractionCompareTypePartsAndBodies, ResultTypeOk, ""},
      {[](Interaction* copy) { copy->GetRelations()[0]->Destroy(); }, InteractionCompareTypeObjects,
       ResultTypeObjectsDiffer, "ObjectTypeRelation] != [Null Object] 'Missing object'"},
      {[](Interaction* copy) { Instance::Create(copy, copy->GetParts()[0]); },
       InteractionCompareTypeParts, ResultTypeObjectsDiffer, "'Instance count differs'"},
      {[](Interaction* copy) {
         MoveBody(BodiesOf(copy)[0].GetTag(), {1, 0, 0});
       },
       InteractionCompareTypeParts, ResultTypeObjectsDiffer, "'Parts differ'"},
      {[](Interaction* copy) { copy->GetInstances()[0]->SetXform({Rot(), {0, 0, 1}}); },
       InteractionCompareTypeParts, ResultTypeObjectsDiffer, "'Instance transform differs'"},
      {[](Interaction* copy) { Part::Create(copy, {BodiesOf(copy)[1]}); },
       InteractionCompareTypeParts, ResultTypeObjectsDiffer, "'Part count differs'"},
      {drill, InteractionCompareTypeAll, ResultTypeBodiesDiffer,
       "'Body compare failed'\n'CompareBodiesAndGYXAttributes failed'\n"},
      {drill, InteractionCompareTypeObjects, ResultTypeOk, ""},
      {[](Interaction* copy) { copy->AddSeenBody(ZELMOBody(MakeSphere(1))); },
       InteractionCompareTypeAll, ResultTypeBodiesDiffer, "Different number of bodies"},
      {[&](Interaction* copy) { Shift(TwinOf(copy, point)); }, InteractionCompareTypePartsAndBodies,
       ResultTypeBodiesDiffer, "'Virtual geometry different'"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(&each - cases);
    Interaction* copy = Load(text);
    ASSERT_TRUE(Agrees(copy, each.type));
    each.plant(copy);
    // Compare must return true exactly when it sets ResultTypeOk, so the return value and the
    // result are held to the same row.
    EXPECT_EQ(session->Compare(copy, each.type, &result, 0.0), each.result == ResultTypeOk);
    EXPECT_EQ(result, each.result);
    // The rows that expect ResultTypeOk have an empty report, which is found in any text, so for
    // them only the result decides.
    EXPECT_THAT(ZELMO::StaticData::GetComparisonError(), HasSubstr(each.report));
  }
}

TEST_F(ComparisonTest, SessionsWithoutBodiesAgreeUnlessTheirBodiesAreAskedForAlone) {
  Interaction* copy = Load(Save(session));
  EXPECT_TRUE(session->Compare(copy, InteractionCompareTypeAll, &result, 0.0));
  EXPECT_EQ(result, ResultTypeOk);
  // An agreeing comparison leaves an empty error text.
  EXPECT_EQ(ZELMO::StaticData::GetComparisonError(), "");

  // With neither bodies nor objects to look at, this scope counts as a difference and not as
  // agreement.
  EXPECT_FALSE(session->Compare(copy, InteractionCompareTypePartsAndBodies, &result, 0.0));
  EXPECT_EQ(result, ResultTypeBodiesDiffer);
  EXPECT_EQ(ZELMO::StaticData::GetComparisonError(), "'No bodies to compare'\n");
}

TEST_F(ComparisonTest, EntitiesWithoutAPartnerAreLeftForTheTestToRead) {
  session->AddSeenBody(block);
  Interaction* copy = Load(Save(session));
  // The tag is kept because the same body is moved back below.
  const Tag moved = BodiesOf(copy).front().GetTag();
  MoveBody(moved, {0, 0, 1});
  EXPECT_FALSE(Agrees(copy));

  std::vector<TagPair> unmatched;
  // This has to be an ASSERT, since back() on an empty vector is undefined.
  ASSERT_GT(UnitAccess::GetDebugBodyCompareUnmatchedEntityPairs(session->GetTag(), unmatched), 0);
  // The first of each pair is expected on the session's side, the second being left for the
  // copy's.
  EXPECT_EQ(GetOwningBody(unmatched.back().first), block);
  // A tag that is not a session's yields 0 and leaves the vector as it was, which is why the
  // earlier pairs are still in it on the next line.
  EXPECT_EQ(UnitAccess::GetDebugBodyCompareUnmatchedEntityPairs(block.GetTag(), unmatched), 0);
  EXPECT_THAT(unmatched, Not(IsEmpty()));

  MoveBody(moved, {0, 0, -1});
  EXPECT_TRUE(Agrees(copy));
  // The pairs belong to the latest comparison, so one that agrees leaves none.
  EXPECT_EQ(UnitAccess::GetDebugBodyCompareUnmatchedEntityPairs(session->GetTag(), unmatched), 0);
}

// The copies are taken at three stages of the session, and the moment of each save decides which
// message is due: before the feature exists, before it has properties, and after both.
TEST_F(ComparisonTest, RigidFeaturesAreComparedByTheirAttributes) {
  session->AddSeenBody(slotted);
  // Calls the attribute comparison directly for the one pair of bodies. An empty message means
  // that no difference was found.
  const auto compare = [&](Interaction* copy) {
    std::string message;
    session->CompareGYXAttributes(slotted, BodiesOf(copy).front(), message, copy);
    return message;
  };
  Interaction* plain = Load(Save(session));
  const Tag feature =
      ToolkitTopolMakeFeat(session->GetFeatureMultipleBodyParameters(slotted), {nearHole}, {1}, 1,
                           7, {.unders = {leftTop}, .under_labels = {1}, .type = GYX_feat_rigid_c});
  EXPECT_EQ(compare(plain), "RPF counts differ");

  // Saved after the feature was made but before its properties are set, so the counts agree and
  // the attribute is what is missing.
  Interaction* bare = Load(Save(session));
  FeaturePropertiesAttribData properties(session->GetFeaturePropertiesAttDefTag(), Version_17_03,
                                         feature);
  properties.SetFindInclusion(FeatureFindInclusion::kInclude);
  EXPECT_EQ(compare(bare), "Missing RPF feature properties attribute");

  Interaction* included = Load(Save(session));
  EXPECT_EQ(compare(included), "");
  // Changed in the session alone, so both sides have the attribute and only its content differs.
  properties.SetFindInclusion(FeatureFindInclusion::kExclude);
  EXPECT_EQ(compare(included), "RPF feature properties differ");
}

// A pair of bodies that differ both in shape and in the toolkit's attributes has both told.
TEST_F(ComparisonTest, BodiesThatDifferInShapeAndInAttributesReportBoth) {
  session->AddSeenBody(slotted);
  Interaction* copy = Load(Save(session));
  // Made after the copy was saved, so the session has one rigid feature more than the copy.
  ToolkitTopolMakeFeat(session->GetFeatureMultipleBodyParameters(slotted), {nearHole}, {1}, 1, 7,
                       {.unders = {leftTop}, .under_labels = {1}, .type = GYX_feat_rigid_c});
  MoveBody(BodiesOf(copy).front().GetTag(), {0, 0, 1});
  // Hides the fixture's result and starts as ResultTypeOk, so the value checked below must come
  // from Compare.
  ResultType result = ResultTypeOk;
  EXPECT_FALSE(session->Compare(copy, InteractionCompareTypeAll, &result, 0.0));
  EXPECT_EQ(result, ResultTypeBodiesDiffer);
  const std::string report = ZELMO::StaticData::GetComparisonError();
  EXPECT_THAT(report, HasSubstr("'Body compare failed'\n"));
  EXPECT_THAT(report, HasSubstr("'Body compare failed - RPF counts differ'\n"));
}

TEST(IntArrayListsTest, CountThenLengthThenContentsDecide) {
  using Lists = std::vector<std::vector<int>>;
  struct Case {
    Lists a, b;
    int sign;
  };
  // In the fourth row the first lists are equal and the second ones equally long, so 5 against 3
  // decides.
  const Case cases[] = {
      {{{1}, {2}}, {{1}}, +1},   // more lists
      {{{9}}, {{1, 2}}, -1},     // a shorter list, whatever it holds
      {{{1, 2, 3}}, {{2}}, +1},  // a longer list before its contents are read
      {{{4}, {1, 5}}, {{4}, {1, 3}}, +1},
      {{{4}, {}}, {{4}, {}}, 0},
  };
  for (const Case& c : cases) {
    const int order = CompareIntArrayLists(c.a, c.b);
    // Only the sign of the order counts. The expression folds an order of 5 to 1 - 0 = 1 and one
    // of -5 to 0 - 1 = -1.
    EXPECT_EQ((order > 0) - (order < 0), c.sign);
    // Swapping the arguments must turn a positive order into a negative one, and must not give a
    // negative one for the other rows.
    EXPECT_EQ(-CompareIntArrayLists(c.b, c.a) > 0, c.sign > 0);
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
