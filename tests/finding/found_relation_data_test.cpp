// Found relation records, their keys and the array that collects them.

#include "finding/found_relation_data.h"

#include "finding/relation_finder.h"
#include "finding/relation_finder_cluster_data.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/graph/dim_sys_records.h"
#include "support/engine/session_test.h"
#include "support/engine/sheet_metal.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

using FoundRelationDataTest = SessionTest;

FoundRelationData Record(Interaction* interaction, RelationType type, Tag from, Tag to,
                         int level = 1) {
  return {interaction, level, type, nullptr, from, nullptr, to, nullptr, kNullTag};
}

TEST_F(FoundRelationDataTest, MembersFollowTheType) {
  const struct {
    RelationType type;
    int members;
  } cases[] = {{RelationTypeCoPlanar, 2}, {RelationTypeTangent, 2}, {RelationTypeRigid, 2},
               {RelationTypeSymmetric, 3}, {RelationTypeCoPlaxis, 3}, {RelationTypeFixed, 1},
               {RelationTypeDistance, 0},  {RelationTypeOffset, 0}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.type);
    EXPECT_EQ(Record(session, each.type, top, bottom).GetMemberCount(), each.members);
  }
}

// A record from the solver takes the relation type of its relationship, and drops an instance
// that all its members share.
TEST_F(FoundRelationDataTest, SolverRelationshipBecomesARecord) {
  ZOBFoundRelationship found;
  found.type = ZOBRelationshipTypeCoaxial;
  found.first = {top, nullptr};
  found.second = {bottom, nullptr};
  const FoundRelationData record(session, found, 4);
  EXPECT_EQ(record.GetRelationType(), RelationTypeConcentric);
  EXPECT_EQ(record.GetLevel(), 4);
  EXPECT_EQ(record.GetFromEntity(), top);
  EXPECT_EQ(record.GetToEntity(), bottom);
  EXPECT_FALSE(record.IsAccepted());
  EXPECT_FALSE(record.IsConsumed());
}

TEST_F(FoundRelationDataTest, SwappedMembersShareAKeyAndDuplicatesGo) {
  const FoundRelationData forward = Record(session, RelationTypeParallel, top, bottom, 1);
  const FoundRelationData backward = Record(session, RelationTypeParallel, bottom, top, 2);
  EXPECT_EQ(forward.MakeKey(), backward.MakeKey());
  EXPECT_FALSE(forward.MakeKey() == Record(session, RelationTypeCoPlanar, top, bottom).MakeKey());

  FoundRelationDataArray array(session);
  array.Add(forward, false);
  array.Add(backward, false);
  array.Add(Record(session, RelationTypeParallel, top, side), false);
  int position = -1;
  // The index is rebuilt on demand, and points at the last of equal records.
  ASSERT_TRUE(array.Find(forward, position));
  EXPECT_EQ(position, 1);
  EXPECT_FALSE(array.Find(Record(session, RelationTypeParallel, side, bottom), position));
  array.Add(forward, false);
  EXPECT_EQ(array.RemoveDuplicates(), 2);
  EXPECT_EQ(array.GetAt(0).GetLevel(), 1);
  EXPECT_THROW(array.GetAt(2), std::out_of_range);
}

TEST_F(FoundRelationDataTest, AcceptedRecordsAreTakenOverOnce) {
  FoundRelationDataArray candidates(session);
  candidates.Add(Record(session, RelationTypeParallel, top, bottom), false);
  candidates.Add(Record(session, RelationTypeParallel, top, side), false);
  EXPECT_TRUE(candidates.GetRecord(0).Accept(true, false));
  EXPECT_FALSE(candidates.GetRecord(1).Accept(false, true));

  FoundRelationDataArray accepted(session);
  accepted.AppendAcceptedFrom(candidates);
  accepted.AppendAcceptedFrom(candidates);
  ASSERT_EQ(accepted.GetSize(), 1);
  EXPECT_EQ(accepted.GetAt(0).GetToEntity(), bottom);
  EXPECT_TRUE(candidates.GetAt(0).IsConsumed());
}

// The two tops of a slotted bar become one coplanar relation, made and found at its level.
TEST_F(FoundRelationDataTest, AcceptedRecordBecomesAFoundRelation) {
  const ZELMOBody bar{MakeProfiledBar({{0, 0}, {10, 0}, {10, 4}, {6, 4}, {6, 2}, {4, 2}, {4, 4},
                                       {0, 4}},
                                      6)};
  const Tag left = FaceAt(bar.GetTag(), {2, 3, 4});
  const Tag right = FaceAt(bar.GetTag(), {8, 3, 4});
  ASSERT_NE(left, right);
  FoundRelationDataArray array(session);
  array.Add(Record(session, RelationTypeCoPlanar, left, right, 3), false);
  array.Add(Record(session, RelationTypeCoPlanar, left, bar.GetTag(), 3), false);
  array.GetRecord(0).Accept(true, true);

  RelationFinderClusterData clusters(session);
  std::vector<Relation*> relations;
  ASSERT_EQ(array.CreateRelationObjects(clusters, &relations), ResultTypeOk);
  ASSERT_EQ(relations.size(), 1u);
  EXPECT_EQ(relations[0]->GetType(), RelationTypeCoPlanar);
  EXPECT_EQ(relations[0]->GetReferences().size(), 2u);
  ResultType result = ResultTypeFailure;
  EXPECT_EQ(session->GetRelationFinder().GetFoundRelationLevel(relations[0], result), 3);
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_TRUE(array.GetAt(0).IsConsumed());

  // A record that an existing relation already stands for is matched to it, not made again.
  array.Add(Record(session, RelationTypeCoPlanar, right, left, 5), false);
  array.GetRecord(2).Accept(true, false);
  std::vector<Relation*> matched;
  ASSERT_EQ(array.CreateRelationObjects(clusters, &matched), ResultTypeOk);
  EXPECT_EQ(matched, relations);
  EXPECT_EQ(session->GetRelations().size(), 1u);
  EXPECT_EQ(session->GetRelationFinder().GetFoundRelationLevel(relations[0], result), 5);
  EXPECT_TRUE(array.GetAt(2).IsConsumed());
}

// Placed members keep their instances unless they all share one. With equal tags the to member
// goes first, so the same entity in two instances makes two keys, one for each order.
TEST_F(FoundRelationDataTest, ASharedInstanceIsDroppedAndKeysTellInstancesApart) {
  Instance* first = Instance::Create(session, block);
  Instance* second = Instance::Create(session, block);
  ZOBFoundRelationship found;
  found.type = ZOBRelationshipTypeParallel;
  found.first = {top, first};
  found.second = {bottom, first};
  const FoundRelationData shared(session, found, 1);
  EXPECT_EQ(shared.GetFromInstance(), nullptr);
  EXPECT_EQ(shared.GetToInstance(), nullptr);

  found.second = {top, second};
  const FoundRelationData apart(session, found, 1);
  EXPECT_EQ(apart.GetFromInstance(), first);
  EXPECT_EQ(apart.GetToInstance(), second);
  found.first = {top, second};
  found.second = {top, first};
  EXPECT_FALSE(FoundRelationData(session, found, 1).MakeKey() == apart.MakeKey());
}

int callbackCalls = 0;
bool CountAndAccept(int, int, RelationType, int, int, int, int, int, int) {
  ++callbackCalls;
  return true;
}

// The application is asked once per record, and only when a record is to be accepted.
TEST_F(FoundRelationDataTest, TheApplicationIsAskedOnceAndOnlyToAccept) {
  callbackCalls = 0;
  session->GetGeometricFindOptions()->SetFindAcceptRelationCallback(CountAndAccept);
  FoundRelationData record = Record(session, RelationTypeParallel, top, bottom);
  EXPECT_TRUE(record.Accept(true, true));
  EXPECT_TRUE(record.Accept(true, true));
  EXPECT_EQ(callbackCalls, 1);
  EXPECT_FALSE(record.Accept(false, true));
  EXPECT_TRUE(record.Accept(true, false));
  EXPECT_EQ(callbackCalls, 1);
  EXPECT_TRUE(record.IsAccepted());
}

TEST_F(FoundRelationDataTest, SymmetricPairsAreKnownInEitherOrderOnceRebuilt) {
  FoundRelationDataArray array(session);
  array.Add({session, 1, RelationTypeSymmetric, nullptr, top, nullptr, bottom, nullptr, side},
            false);
  EXPECT_FALSE(array.HasSymmetricPair(top, nullptr, bottom, nullptr));
  array.RebuildSymmetricPairs();
  EXPECT_TRUE(array.HasSymmetricPair(top, nullptr, bottom, nullptr));
  EXPECT_TRUE(array.HasSymmetricPair(bottom, nullptr, top, nullptr));
  EXPECT_FALSE(array.HasSymmetricPair(top, nullptr, side, nullptr));
  array.ClearSymmetricPairs();
  EXPECT_FALSE(array.HasSymmetricPair(top, nullptr, bottom, nullptr));
}

// Within one plate only thickness faces relate; faces of two plates, or of no plate, always may.
TEST_F(FoundRelationDataTest, FacesOfOnePlateAreWantedOnlyWhenBothAreThicknessFaces) {
  const SheetMetalSlottedBracket bracket;
  const struct {
    const char* what;
    Tag from, to;
    bool wanted;
  } cases[] = {
      {"two layers", bracket.footBottom, bracket.footTop, false},
      {"a layer and a thickness face", bracket.footEnd, bracket.footTop, false},
      {"two thickness faces", bracket.footSide1, bracket.footSide2, true},
      {"two plates", bracket.footTop, bracket.wallInside, true},
      {"a face of no plate", bracket.inner, bracket.footTop, true},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(Record(session, RelationTypeParallel, each.from, each.to).IsWantedForPlates(),
              each.wanted)
        << each.what;
  }
}

// Faces of two bodies, neither placed, make no relation. The reference that stood before the
// attempt is the application's even though nothing uses it, so only the one made for it goes.
TEST_F(FoundRelationDataTest, AFailedRelationTakesAwayOnlyTheReferencesItMade) {
  const Tag otherTop = FaceAt(MakeBlock(10, 6, 4, {20, 0, 0}), {25, 3, 4});
  Reference* standing = Ref(top);
  FoundRelationData record = Record(session, RelationTypeCoPlanar, top, otherTop);
  EXPECT_EQ(record.CreateRelationObject(), nullptr);
  EXPECT_EQ(session->FindInReferenceMap(top), standing);
  EXPECT_EQ(session->FindInReferenceMap(otherTop), nullptr);
  EXPECT_FALSE(record.IsConsumed());
  EXPECT_TRUE(session->GetRelationFinder().GetFoundRelations().empty());

  // Making the accepted records stops at the first that fails; those after it wait.
  FoundRelationDataArray array(session, record);
  array.Add(Record(session, RelationTypeParallel, top, bottom), false);
  for (int i = 0; i < 2; ++i) array.GetRecord(i).Accept(true, false);
  RelationFinderClusterData clusters(session);
  EXPECT_EQ(array.CreateRelationObjects(clusters, nullptr), ResultTypeFailure);
  EXPECT_FALSE(array.GetAt(1).IsConsumed());
  EXPECT_TRUE(session->GetRelations().empty());
}

}  // namespace
}  // namespace ZELMOUNIT017
