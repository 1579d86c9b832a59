// What an application reads after a tracked call, and what it learns of found things.

#include "finding/found_relationship_information.h"
#include "finding/relation_finder.h"
#include "foundation/tag_manager.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

// Reads back what calls on the interface leave behind: tracking records, found relations and the
// data of found relationships. A tracked call is made by referring to a face, and the lists are
// then read, read again, or checked to be empty. Where a test needs found data, it goes through
// TagManager to the interaction, plants the data there and works on it through the interface.
// Readers append to the array they are given and return the number of entries added, so an array
// read twice holds twice the count. The last two tests compute a corner from faces and need no
// tracking.
TEST_F(ApiTest, ATrackedCallLeavesRecordsThatReadersAppend) {
  const int reference = Ref(top);
  Array<int> records;
  const int count = Ok(api.TrackingGetZELMOData(&records));
  ASSERT_GT(count, 0);
  // Reading does not use the records up: the second call returns the same count. The array is not
  // cleared between the calls, which is why its size is twice the count.
  EXPECT_EQ(Ok(api.TrackingGetZELMOData(&records)), count);
  EXPECT_EQ(records.GetSize(), 2 * count);

  bool named = false;
  for (int i = 0; i < count; ++i) {
    Array<int> tags;
    // The index stays below count, so it walks the records of the first read; the second half of
    // the array repeats them.
    const int news = Ok(api.TrackingDataGetNewTags(records[i], &tags));
    EXPECT_EQ(Ok(api.TrackingDataGetNewTags(records[i], &tags)), news);
    EXPECT_EQ(tags.GetSize(), 2 * news);
    // One record that lists the new reference is enough, so the flag is gathered over all records
    // and tested after the loops.
    for (int tag : tags) named = named || tag == reference;
  }
  EXPECT_TRUE(named);

  // A call that changes nothing leaves every list empty.
  Ok(api.CreateMark());
  // A null array asks for the count alone.
  EXPECT_EQ(Ok(api.TrackingGetZELMOData(nullptr)), 0);
  EXPECT_EQ(Ok(api.TrackingGetCorvaneLabelData(nullptr)), 0);
  EXPECT_EQ(Ok(api.TrackingGetCorvaneMapData(nullptr)), 0);
  EXPECT_EQ(Ok(api.TrackingGetZELMOUpdateData(nullptr)), 0);
  // The tag in records[0] was good until CreateMark replaced the records. It now fails in the same
  // way as a tag that was never a record.
  EXPECT_EQ(api.TrackingDataGetType(records[0]).code, ResultTypeFailure);
  EXPECT_EQ(api.TrackingDataGetOldTags(reference, nullptr).code, ResultTypeFailure);
}

TEST_F(ApiTest, CallsOnIdsAndTheOwnPartitionKeepTheRecordsOfTheLastTrackedCall) {
  const int reference = Ref(top);
  Array<int> records;
  const int count = Ok(api.TrackingGetZELMOData(&records));
  ASSERT_GT(count, 0);
  // The three calls between the two reads set an id, ask for the partition and look the id up
  // again. None of them may replace the records.
  EXPECT_TRUE(Ok(api.SetTaggedEntityId(reference, 500)));
  EXPECT_NE(Ok(api.GetZELMOPartition()), 0);
  EXPECT_EQ(Ok(api.GetTagFromId(500)), reference);
  Array<int> after;
  EXPECT_EQ(Ok(api.TrackingGetZELMOData(&after)), count);
  // Compares the tags themselves, since a list built anew could have the same length.
  EXPECT_EQ(after, records);
}

TEST_F(ApiTest, WithTrackingOffACallLeavesNoRecords) {
  Ok(api.SetTrackChanges(false));
  Ref(top);
  EXPECT_EQ(Ok(api.TrackingGetZELMOData(nullptr)), 0);
  Ok(api.SetTrackChanges(true));
  // Refers to another face than the call above, so the result does not hang on what a second
  // reference to the same face would record.
  Ref(side);
  EXPECT_GT(Ok(api.TrackingGetZELMOData(nullptr)), 0);
}

TEST_F(ApiTest, FoundThingsAreRefusedForTagsOfAnythingElse) {
  const int reference = Ref(top);
  struct Row {
    const char* name;
    ResultType code;
    ResultType expected;
  };
  // These two are just places for output. The calls in the table run while the table is built, so
  // both must exist before it.
  OffsetClusterData offset;
  Array<int> sides;
  const Row rows[] = {
      {"type", api.FoundDataGetType(reference).code, ResultTypeFailure},
      {"state", api.FoundDataGetState(0).code, ResultTypeFailure},
      {"object", api.FoundDataGetObject(reference).code, ResultTypeBadInput},
      {"member state", api.FoundDataGetMemberState(reference, top, 0).code, ResultTypeBadInput},
      {"set member state", api.FoundDataSetMemberState(reference, top, 0, FoundDataStateRelax).code,
       ResultTypeBadInput},
      {"set state", api.FoundDataSetState(reference, FoundDataStateRelax).code, ResultTypeFailure},
      {"offset", api.FoundDataGetOffsetData(reference, offset).code, ResultTypeFailure},
      {"shell", api.FoundDataGetShellData(reference, sides, sides, nullptr).code,
       ResultTypeFailure},
      {"class", api.FoundDataCreateEquivalenceClass(reference, EquivalenceClassType(0)).code,
       ResultTypeFailure},
      {"found value", api.GetFoundRelationValue(reference).code, ResultTypeNotSupported},
      {"relationship", api.FoundRelationshipGetType(0).code, ResultTypeBadInput},
      {"information", api.FoundRelationshipInformationGetType(reference).code, ResultTypeFailure},
      {"symmetries", api.FoundRelationshipInformationSetSymmetryInfoData(reference, {}).code,
       ResultTypeFailure},
  };
  // A failed call still returns a value, here the enumerator that closes the list of types.
  EXPECT_EQ(api.FoundRelationshipGetType(0).value, GeometricFindRelationshipTypeMax);
  for (const Row& row : rows) EXPECT_EQ(row.code, row.expected) << row.name;
  // The 7 shows that a reader with nothing to report leaves the earlier content alone instead of
  // clearing it.
  Array<int> found{7};
  EXPECT_EQ(Ok(api.GetFoundRelations(&found)), 0);
  EXPECT_EQ(found, (Array<int>{7}));
}

// The application may swap the sides of a symmetry and leave out a group that is its own image;
// anything else leaves the symmetries as they were.
TEST_F(ApiTest, SymmetriesMayBeReorderedAndThinnedButNotChanged) {
  using ZELMOUNIT017::SymmetricMembersInfo;
  // The interface names the plane by this reference, while the engine's records below hold the
  // face itself.
  const int plane = Ref(side);
  auto* information = ZELMOUNIT017::FoundRelationshipInformation::Create(
      ZELMOUNIT017::TagManager::FindInteractionFromTag(api.GetTag()));
  ASSERT_NE(information, nullptr);
  // Members 1 and 2 are images of each other across the side; member 3 is its own image.
  const std::vector<SymmetricMembersInfo> present = {{1, 2, {side, nullptr}},
                                                     {3, 3, {side, nullptr}}};
  // A reference of 0 stands for the plane above, so a case names a tag only when it wants a wrong
  // one.
  const auto symmetry = [&](int one, int two, int reference = 0) {
    return RelationshipSymmetryData({reference ? reference : plane, 0}, one, two);
  };
  struct Case {
    const char* what;
    Array<RelationshipSymmetryData> given;
    ResultType code;
  };
  // The pair 1, 2 may come back as 2, 1 but may not be missing, whereas 3, 3 may be left out. The
  // wrong plane is a face tag where a reference is needed.
  const Case cases[] = {
      {"a record the information lacks",
       {symmetry(1, 2), symmetry(3, 3), symmetry(4, 5)},
       ResultTypeBadInput},
      {"a pair of sides left out", {symmetry(3, 3)}, ResultTypeBadInput},
      {"a plane that is no reference", {symmetry(1, 2, top), symmetry(3, 3)}, ResultTypeBadInput},
      {"the sides swapped", {symmetry(2, 1), symmetry(3, 3)}, ResultTypeOk},
      {"a self image left out", {symmetry(1, 2)}, ResultTypeOk},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    // Resets the symmetries for each case, because an accepted case changes them: after the
    // swapped one the information would hold 2, 1 instead of 1, 2.
    information->SetSymmetryInfoData(present);
    EXPECT_EQ(
        api.FoundRelationshipInformationSetSymmetryInfoData(information->GetTag(), each.given).code,
        each.code);
    Array<RelationshipSymmetryData> stored;
    Ok(api.FoundRelationshipInformationGetSymmetryInfoData(information->GetTag(), stored));
    // Accepted symmetries are stored as given, swapped or thinned; after a refusal both original
    // pairs must still be there.
    if (each.code == ResultTypeOk) {
      EXPECT_EQ(stored, each.given);
    } else {
      EXPECT_EQ(stored, (Array<RelationshipSymmetryData>{symmetry(1, 2), symmetry(3, 3)}));
    }
  }
}

// The application may regroup the members of a found relationship, but neither add, drop nor
// repeat one.
TEST_F(ApiTest, RegroupedMembersMustBeTheMembersFound) {
  auto* information = ZELMOUNIT017::FoundRelationshipInformation::Create(
      ZELMOUNIT017::TagManager::FindInteractionFromTag(api.GetTag()));
  ASSERT_NE(information, nullptr);
  const RelationshipMemberData first{0, 0, RelationshipMemberTypeEntity};
  const RelationshipMemberData second{1, 0, RelationshipMemberTypeEntity};
  const RelationshipMemberData stranger{2, 0, RelationshipMemberTypeEntity};
  // Plants the first two members as one group. The stranger stays out, so that a case can offer a
  // member that was not found.
  information->SetMemberDataBeforeCallback(nullptr,
                                           {{ZELMOUNIT017::RelationshipMemberDataUnit(first),
                                             ZELMOUNIT017::RelationshipMemberDataUnit(second)}},
                                           2, GeometricFindRelationshipTypeSamePlane, {});
  struct Case {
    const char* what;
    Array<Array<RelationshipMemberData>> groups;
    ResultType code;
  };
  // Two members were found. Three give too many and one gives too few, while two wrong ones, such
  // as first twice, pass the count and fail the match. An empty group is refused even though both
  // members are present.
  const Case cases[] = {
      {"as found", {{first, second}}, ResultTypeOk},
      {"in two groups", {{first}, {second}}, ResultTypeOk},
      {"an empty group", {{first, second}, {}}, ResultTypeBadInput},
      {"a member twice", {{first, first}}, ResultTypeMembersDoNotMatch},
      {"a member more", {{first, second, stranger}}, ResultTypeTooManyMembers},
      {"a member less", {{first}}, ResultTypeTooFewMembers},
      {"a member changed", {{first, stranger}}, ResultTypeMembersDoNotMatch},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(api.ValidateFoundRelationshipMembers(information->GetTag(), each.groups).code,
              each.code)
        << each.what;
  }
}

// Under the finder by relations, the relations that the last find recorded are counted, in the
// order of their tags, and appended: an array given twice holds each of them twice.
TEST_F(ApiTest, TheRelationsOfTheLastFindAreAppendedEachTime) {
  // Made before the perpendicular relation, so its tag is expected to come first in the list.
  const int parallel = Ok(api.CreateRelation(RelationTypeParallel, {Ref(top), Ref(bottom)}));
  const int square = Ok(api.CreateRelation(RelationTypePerpendicular, {Ref(top), Ref(side)}));
  auto* interaction = ZELMOUNIT017::TagManager::FindInteractionFromTag(api.GetTag());
  auto& finder = interaction->GetRelationFinder();
  const auto relation = [&](int tag) {
    return dynamic_cast<ZELMOUNIT017::Relation*>(interaction->FindTaggedEntityFromTag(tag));
  };
  // Recorded in the opposite order to their making. The expected order further down can therefore
  // come from the tags alone, not from the order of recording.
  finder.AddFoundRelation(relation(square), 3);
  finder.AddFoundRelation(relation(parallel), 2);

  Array<int> found{7};
  // The finder by classes has found nothing.
  Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
  EXPECT_EQ(Ok(api.GetFoundRelations(&found)), 0);
  Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmRelationBased));
  EXPECT_EQ(Ok(api.GetFoundRelations(&found)), 2);
  EXPECT_EQ(Ok(api.GetFoundRelations(&found)), 2);
  EXPECT_EQ(found, (Array<int>{7, parallel, square, parallel, square}));
  EXPECT_EQ(Ok(api.GetFoundRelationValue(square)), 3);
  // The same type and references as the first parallel relation, but the find did not record this
  // one, so it has no value although the other has 2.
  const int other = Ok(api.CreateRelation(RelationTypeParallel, {Ref(top), Ref(bottom)}));
  const Result<int> unfound = api.GetFoundRelationValue(other);
  EXPECT_EQ(unfound.code, ResultTypeNotSupported);
  EXPECT_EQ(unfound.value, 0);
}

TEST_F(ApiTest, ThreeFacesOfABlockGiveTheirCorner) {
  // The faces lie in z = 4, x = 10 and y = 0 and so meet at (10, 0, 4). The starting point is off
  // that corner, which shows that the result comes from the faces.
  Position corner;
  const Result<bool> made = api.GenerateVirtualVertexPosition({top, side, FaceAt(block, {5, 0, 2})},
                                                              {9, 0.5, 4.5}, corner);
  EXPECT_EQ(made.code, ResultTypeOk);
  EXPECT_TRUE(made.value);
  EXPECT_NEAR(corner.x, 10, 1e-9);
  EXPECT_NEAR(corner.y, 0, 1e-9);
  EXPECT_NEAR(corner.z, 4, 1e-9);
}

TEST_F(ApiTest, AVirtualVertexOfNothingIsTheStartingPoint) {
  // Filled with other numbers first, to prove that the failing call still writes the starting
  // point.
  Position corner{1, 1, 1};
  const Result<bool> none = api.GenerateVirtualVertexPosition({}, {1, 2, 3}, corner);
  EXPECT_FALSE(none.value);
  EXPECT_EQ(none.code, ResultTypeFailure);
  EXPECT_EQ(corner, (Position{1, 2, 3}));
}

}  // namespace
}  // namespace ZELMO
