// The faces of a pattern that the relationship find passes over: those of the occurrences that the
// find settings leave out, and those that a pending edit of the pattern's spacing moves.

#include <set>
#include <vector>

#include "finding/found_relationship.h"
#include "finding/relationship_finder.h"
#include "model/structures/rectangular_pattern.h"
#include "model/structures_test.h"
#include "options/geometric_find_options.h"

namespace ZELMOUNIT017 {
namespace {

class UnsearchedPatternFacesTest : public StructuresTest {
 protected:
  void SetUp() override {
    row = RectangularPattern::Create(session, {Hole(0)}, 3, 1, kPlateCell, 0,
                                     Line({}, Dir::XAxis()), nullptr);
    ASSERT_NE(row, nullptr);
    for (int i = 1; i < 3; ++i) ASSERT_TRUE(row->SetOccurrence({Hole(i)}, i, 0));
    row->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeAllRigid, kNoSpacingLevel);
    row->SetSpacingBehaviour(FacePatternSpacingBehaviourTypeChange);
    SearchEverything(*session->GetGeometricFindOptions());
  }

  // The holes that a fresh find from the seed relates to anything.
  std::set<Tag> HolesFoundFrom(Tag seed) {
    RelationshipFinder& finder = session->GetRelationshipFinder();
    finder.ClearFoundRelationships();
    finder.Initialise(session->GetGeometricFindOptions());
    std::vector<FoundRelationship*> found;
    EXPECT_TRUE(finder.FindGeometricRelationships({seed, nullptr}, true, found));
    std::set<Tag> holes;
    for (const FoundRelationship* relationship : found) {
      std::vector<RefDefPair> members;
      relationship->GetMembers(members);
      for (const RefDefPair& member : members) {
        for (int cell = 0; cell < kCells; ++cell) {
          if (member.entity == HoleFace(cell)) holes.insert(member.entity);
        }
      }
    }
    return holes;
  }

  std::set<Tag> AllHolesBut(const std::set<int>& left) {
    std::set<Tag> holes;
    for (int cell = 0; cell < kCells; ++cell) {
      if (!left.contains(cell)) holes.insert(HoleFace(cell));
    }
    return holes;
  }

  static constexpr int kCells = kColumns * 3;
  RectangularPattern* row = nullptr;
};

// The corners of a row of three are its ends: the middle hole is neither seed nor target.
TEST_F(UnsearchedPatternFacesTest, OccurrencesOutsideTheFindSettingAreNotSearched) {
  GeometricFindOptions& options = *session->GetGeometricFindOptions();
  EXPECT_EQ(HolesFoundFrom(HoleFace(0)), AllHolesBut({})) << "every occurrence is searched";

  options.SetFindRectangularPatternOccurrencesType(FindRectangularPatternOccurrencesTypeCorners);
  EXPECT_EQ(HolesFoundFrom(HoleFace(0)), AllHolesBut({1}));
  EXPECT_EQ(HolesFoundFrom(HoleFace(3)), AllHolesBut({1}));
  EXPECT_TRUE(HolesFoundFrom(HoleFace(1)).empty()) << "an unsearched seed finds nothing";

  options.SetFindRectangularPatternOccurrencesType(FindRectangularPatternOccurrencesTypeNone);
  EXPECT_EQ(HolesFoundFrom(HoleFace(3)), AllHolesBut({0, 1, 2}));
}

// The holes that the edit moves are left to the pattern; when it is cleared they are found again.
TEST_F(UnsearchedPatternFacesTest, FacesOfAPendingSpacingEditAreNotSearched) {
  ASSERT_EQ(session->OperationSetDragRectangularFacePatternXSpacing(row), ResultTypeOk);
  EXPECT_EQ(HolesFoundFrom(HoleFace(3)), AllHolesBut({0, 1, 2}));
  ASSERT_EQ(session->OperationClear(), ResultTypeOk);
  EXPECT_EQ(HolesFoundFrom(HoleFace(3)), AllHolesBut({}));
}

}  // namespace
}  // namespace ZELMOUNIT017
