// The information through which the application sees and regroups candidate relationships, and
// the option object of the search for missed relationships.

#include "finding/found_relationship_information.h"

#include "finding/missed_relationships_options.h"
#include "finding/relationship_finder.h"
#include "io/snapshot_xml_io.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "options/geometric_find_options.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

using Groupings = FoundRelationshipInformation::MemberGroupings;
using Unit = RelationshipMemberDataUnit;

// Builds entity members whose indices run on from 1 across the groupings, so no member occurs
// twice: {2, 1, 3} gives {1, 2}, {3} and {4, 5, 6}.
Groupings OfSizes(std::initializer_list<int> sizes) {
  Groupings groupings;
  int index = 1;
  for (const int size : sizes) {
    groupings.emplace_back();
    for (int i = 0; i < size; ++i)
      groupings.back().push_back({index++, 0, RelationshipMemberTypeEntity});
  }
  return groupings;
}

class FoundRelationshipInformationTest : public SessionTest {
 protected:
  // Held by reference to the object the session made; the fixture does not free it.
  FoundRelationshipInformation& information = *session->CreateFoundRelationshipInformation();

  // Sets the type and the groupings, then reads the indices they earn. The highest index is left
  // as the test set it, and empty groupings with a count of 0 fall back on the member records
  // already held.
  std::vector<int> IndicesFor(GeometricFindRelationshipType type, const Groupings& groupings,
                              int count) {
    information.SetFoundRelationshipType(type);
    information.SetMemberGroupings(groupings, count);
    std::vector<int> indices;
    information.GetRelationshipIndices(indices);
    return indices;
  }
};

// Each grouping that makes a relationship of the type takes the next index; without a count, each
// member record held so far stands alone.
TEST_F(FoundRelationshipInformationTest, GroupingsThatMakeARelationshipTakeTheNextIndices) {
  // Numbering starts at this value itself, not one above it: three same-plane groupings take 7, 8
  // and 9, the one with a single member included.
  information.SetMaxIndex(7);
  EXPECT_EQ(IndicesFor(GeometricFindRelationshipTypeSamePlane, OfSizes({2, 1, 3}), 6),
            (std::vector<int>{7, 8, 9}));
  EXPECT_TRUE(information.IsCreated());
  // The same three groupings make just one perpendicular relationship. It gets 7 again, because
  // handing out indices does not move the starting value.
  EXPECT_EQ(IndicesFor(GeometricFindRelationshipTypePerpendicular, OfSizes({2, 1, 3}), 6),
            (std::vector<int>{7}));
  EXPECT_EQ(information.GetMaxIndex(), 7);

  // Puts four records in one grouping for the next call to split: as identical relationships they
  // become four lone members with indices 7 to 10.
  information.SetMemberGroupings(OfSizes({4}), 4);
  EXPECT_EQ(IndicesFor(GeometricFindRelationshipTypeIdentical, {}, 0),
            (std::vector<int>{7, 8, 9, 10}));
  // Grouped as one again, so that the tangent case starts from the same state as the identical
  // one.
  information.SetMemberGroupings(OfSizes({4}), 4);
  EXPECT_TRUE(IndicesFor(GeometricFindRelationshipTypeTangent, {}, 0).empty());
  // Lone members make no tangent, so no index is given out and the earlier created state does not
  // linger.
  EXPECT_FALSE(information.IsCreated());
}

// Only the application's setting of the groupings counts as a change; clearing keeps the plane.
TEST_F(FoundRelationshipInformationTest, TheFinderFillingIsNoChangeAndClearingKeepsThePlane) {
  information.SetCoplaxisPlaneData({1, 2, 3}, Dir(0, 0, 1));
  information.SetMaxIndex(3);
  // Fills the same kind of data as the application's setter does, but must leave the modified mark
  // alone, or every callback would look as if it had changed something.
  information.SetMemberDataBeforeCallback(nullptr, OfSizes({2}), 2,
                                          GeometricFindRelationshipTypeIdentical, {});
  EXPECT_FALSE(information.IsModified());
  // Splits the pair the finder supplied into two lone members, this time through the application's
  // setter.
  information.SetMemberGroupings(OfSizes({1, 1}), 2);
  EXPECT_TRUE(information.IsModified());

  information.Clear();
  // After clearing, the Max enumerator stands for no type being set.
  EXPECT_EQ(information.GetFoundRelationshipType(), GeometricFindRelationshipTypeMax);
  EXPECT_EQ(information.GetMaxIndex(), 0);
  EXPECT_FALSE(information.IsModified());
  Vec point;
  Dir direction;
  information.GetCoplaxisPlaneData(point, direction);
  EXPECT_TRUE(point.IsEqual({1, 2, 3}));
  EXPECT_FALSE(information.GetIsPreConfigureFind());
}

TEST_F(FoundRelationshipInformationTest, MemberRecordsMatchByIndexInstanceAndType) {
  information.SetMemberGroupings({{{5, 0, RelationshipMemberTypeEntity}},
                                  {{6, 0, RelationshipMemberTypeFoundRelationship},
                                   {5, 0, RelationshipMemberTypeFoundRelationship}}},
                                 3);
  struct Case {
    RelationshipMemberDataUnitSet given;
    bool identical;
    ResultType code;
  };
  // Order and grouping play no part in the match. In the first case two given records match
  // although three are held: the second held record with index 5 needs no partner of its own. The
  // second case differs only in the type of member 6, the third gives too few records, and each
  // failure has its own code.
  const Case cases[] = {
      {{Unit{5, 0, RelationshipMemberTypeEntity},
        Unit{6, 0, RelationshipMemberTypeFoundRelationship}},
       true,
       ResultTypeOk},
      {{Unit{5, 0, RelationshipMemberTypeEntity}, Unit{6, 0, RelationshipMemberTypeEntity}},
       false,
       ResultTypeMembersDoNotMatch},
      {{Unit{5, 0, RelationshipMemberTypeEntity}}, false, ResultTypeFailure},
  };
  for (const Case& c : cases) {
    // Starts at a code that no case expects, which proves that the call writes the result on
    // success as well as on failure.
    ResultType code = ResultTypeBadInput;
    EXPECT_EQ(information.AreMemberDataIdenticalWith(c.given, &code), c.identical);
    EXPECT_EQ(code, c.code);
  }
}

TEST_F(FoundRelationshipInformationTest, SymmetricPairsAreEqualWithTheirMembersSwapped) {
  Instance* instance = Instance::Create(session, block);
  const SymmetricMembersInfo pair{.firstMember = 1, .secondMember = 2, .plane = {top, nullptr}};
  EXPECT_EQ(pair,
            (SymmetricMembersInfo{.firstMember = 2, .secondMember = 1, .plane = {top, nullptr}}));
  // Members, their order and the plane's entity all agree here; the instance that places the plane
  // is enough to make the pairs differ.
  EXPECT_FALSE(pair == (SymmetricMembersInfo{.firstMember = 1,
                                             .secondMember = 2,
                                             .plane = {top, nullptr},
                                             .planeInstance = instance}));
}

// The fields roll back with the interaction; the finder of the running find does not.
// Unsorted lists are compared as sorted copies; a repeated value counts as often as it occurs.
TEST(VectorSetTest, DifferenceAndIntersectionFollowTheSortedMultisets) {
  struct Case {
    std::vector<int> first;
    std::vector<int> second;
    // The caller's word that both inputs are already in order; when false, the functions must sort
    // for themselves.
    bool sorted;
    std::vector<int> difference;
    std::vector<int> intersection;
  };
  // In the third case one 4 of the second list cancels one of the three 4s, leaving {1, 4, 4}, and
  // the intersection holds a single 4.
  const Case cases[] = {
      {{1, 2, 3, 5}, {2, 5, 7}, true, {1, 3}, {2, 5}},
      {{5, 1, 3, 2}, {7, 2, 5}, false, {1, 3}, {2, 5}},
      {{4, 4, 4, 1}, {4, 9}, false, {1, 4, 4}, {4}},
      {{}, {1, 2}, true, {}, {}},
      {{3, 3}, {}, true, {3, 3}, {}},
  };
  for (const Case& c : cases) {
    // The old content shows that the outputs are replaced rather than appended to, even when the
    // result is empty.
    std::vector<int> difference{99};
    std::vector<int> intersection{99};
    VectorSetDifference(c.first, c.second, difference, c.sorted);
    VectorSetIntersection(c.first, c.second, intersection, c.sorted);
    EXPECT_EQ(difference, c.difference);
    EXPECT_EQ(intersection, c.intersection);
  }
}

TEST_F(FoundRelationshipInformationTest, AnUndoRestoresTheGroupingsButNotTheFinder) {
  information.SetFoundRelationshipType(GeometricFindRelationshipTypeIdentical);
  information.SetMemberGroupings(OfSizes({2}), 2);
  // What was set above this mark is what the roll must bring back; everything below it up to the
  // roll is to be undone, except the finder.
  const Tag mark = session->CreateMark();
  GeometricFinder* finder = session->GetRelationshipFinder().GetGeometricFinder();
  information.SetGeometricFinder(finder);
  information.SetFoundRelationshipType(GeometricFindRelationshipTypeSymmetric);
  information.SetMemberGroupings(OfSizes({1, 1, 1}), 3);
  session->RollToMark(mark);

  Groupings groupings;
  information.GetMemberGroupings(groupings);
  EXPECT_EQ(groupings, OfSizes({2}));
  EXPECT_EQ(information.GetFoundRelationshipType(), GeometricFindRelationshipTypeIdentical);
  EXPECT_EQ(information.GetNumberOfMemberData(), 2);
  // The finder was set after the mark, so a field that rolled back would have lost it.
  EXPECT_EQ(information.GetGeometricFinder(), finder);
}

using MissedRelationshipsOptionsTest = SessionTest;

// The search never runs at All: each level becomes the higher of the two, with All taken as One.
TEST_F(MissedRelationshipsOptionsTest, ApplyingRaisesLevelsButNeverToAll) {
  MissedRelationshipsOptions missed(nullptr);
  // Same-plane does not apply to a cylinder. Setting a level for such a pairing still returns
  // true, but it has no effect and the pairing keeps reading as not supported.
  EXPECT_TRUE(missed.SetFindLevel(GeometricFindRelationshipTypeSamePlane,
                                  GeometricFindGeometryTypeCylinder, GeometricFindLevelOne));
  EXPECT_EQ(missed.GetFindLevel(GeometricFindRelationshipTypeSamePlane,
                                GeometricFindGeometryTypeCylinder),
            GeometricFindLevelNotSupported);
  // Not supported is an answer, not a level to ask for, so it is refused even for a pairing that
  // exists.
  EXPECT_FALSE(missed.SetFindLevel(GeometricFindRelationshipTypeIdentical,
                                   GeometricFindGeometryTypePlane, GeometricFindLevelNotSupported));

  struct Case {
    GeometricFindLevel own, current, applied;
  };
  // The second case lowers the options: their All counts as One, and the higher of None and One is
  // One. When both sides are None the level stays None, so applying does not switch a search on by
  // itself.
  const Case cases[] = {{GeometricFindLevelAll, GeometricFindLevelNone, GeometricFindLevelOne},
                        {GeometricFindLevelNone, GeometricFindLevelAll, GeometricFindLevelOne},
                        {GeometricFindLevelOne, GeometricFindLevelOne, GeometricFindLevelOne},
                        {GeometricFindLevelNone, GeometricFindLevelOne, GeometricFindLevelOne},
                        {GeometricFindLevelNone, GeometricFindLevelNone, GeometricFindLevelNone}};
  const auto type = GeometricFindRelationshipTypeSameAxis;
  const auto geometry = GeometricFindGeometryTypeCylinder;
  for (const Case& c : cases) {
    // New options for each case keep an applied level from reaching the next; the other object can
    // be reused, since its own level is overwritten each time.
    GeometricFindOptions options(nullptr);
    options.SetFindLevel(type, geometry, c.current);
    missed.SetFindLevel(type, geometry, c.own);
    ResultType code = ResultTypeOk;
    missed.ApplyTo(options, code);
    EXPECT_EQ(code, ResultTypeOk);
    EXPECT_EQ(options.GetFindLevel(type, geometry), c.applied) << c.own << " over " << c.current;
  }
}

TEST_F(MissedRelationshipsOptionsTest, PlanesAreAddedOnceAndADestroyedOneIsDropped) {
  auto* missed = new MissedRelationshipsOptions(session);
  Reference* plane = Ref(side);
  Reference* gone = Ref(bottom);
  missed->SetSymmetryPlaneRefs({plane, gone});
  GeometricFindOptions options(nullptr);
  ResultType code = ResultTypeOk;
  missed->ApplyTo(options, code);
  // The second pass finds both planes already listed, so the list stays at two instead of growing
  // to four.
  missed->ApplyTo(options, code);
  EXPECT_EQ(options.GetSymmetryPlanes(), (std::vector<Reference*>{plane, gone}));

  // The list must let go of the reference by itself, without a call from its user, or it would
  // hand out a pointer to a destroyed object.
  gone->Destroy();
  EXPECT_EQ(missed->GetSymmetryPlaneRefs(), (std::vector<Reference*>{plane}));
}

// Writes the object as XML below a root node and returns the text. A failed write is reported, but
// the text gathered so far is still returned.
std::string Written(SerializableObject& object) {
  SnapshotXMLIO io("Root", false, false);
  EXPECT_TRUE(object.DoIO(io));
  std::string text;
  io.GetXMLString(text);
  return text;
}

// Makes a new object from the text through a journal reader placed on the options' node. The
// result is null when the content is refused, so callers check it before use.
MissedRelationshipsOptions* Read(Interaction* session, const std::string& text) {
  SnapshotXMLIO reader("Root", /*journal=*/true, false);
  EXPECT_TRUE(reader.LoadNodeFromString(text.c_str(), "MissedRelationshipsOptions"));
  return MissedRelationshipsOptions::CreateFromXML(session, reader);
}

// The lists and the levels go through a snapshot; an id that names no reference fails the read.
TEST_F(MissedRelationshipsOptionsTest, ASnapshotKeepsTheListsAndRefusesAnIdOfAnotherClass) {
  auto* missed = new MissedRelationshipsOptions(session);
  Reference* plane = Ref(side);
  missed->SetCoplaxisPlaneRefs({plane});
  missed->SetFindLevel(GeometricFindRelationshipTypeCoplaxis, GeometricFindGeometryTypeLine,
                       GeometricFindLevelAll);
  const std::string text = Written(*missed);

  MissedRelationshipsOptions* read = Read(session, text);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetCoplaxisPlaneRefs(), (std::vector<Reference*>{plane}));
  // The object read is a separate one with its own identity, so this comparison has to rest on
  // content: equal now, and unequal once a single level is changed below.
  EXPECT_EQ(read->Compare(missed, TaggedEntity::CompareMode::kTypeOnly), 0);
  read->SetFindLevel(GeometricFindRelationshipTypeCoplaxis, GeometricFindGeometryTypeLine,
                     GeometricFindLevelOne);
  EXPECT_NE(read->Compare(missed, TaggedEntity::CompareMode::kTypeOnly), 0);

  // The options' own id in place of the reference's.
  std::string wrong = text;
  // The quotes belong to the search text: without the closing one, id 12 would also match the
  // start of id 123.
  const std::string id = "\"id" + std::to_string(plane->GetId()) + "\"";
  const size_t at = wrong.find("referenceRef=" + id);
  ASSERT_NE(at, std::string::npos);
  // Skips the attribute's name and replaces just the quoted value. The new id does name a live
  // object, so the read has to fail on its class and not on a missing object.
  wrong.replace(at + std::string("referenceRef=").size(), id.size(),
                "\"id" + std::to_string(missed->GetId()) + "\"");
  EXPECT_EQ(Read(session, wrong), nullptr);
}

}  // namespace
}  // namespace ZELMOUNIT017
