// What a test reads back through UnitAccess, and what it gets for a tag that names no interaction.

#include "io/unit_access.h"

#include <gmock/gmock.h>

#include "io/unit_access_data.h"
#include "support/engine/session_test.h"
#include "zelmo/blend_records.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using UnitAccessTest = SessionTest;

constexpr Tag kNoInteraction = 999'999;
// Put into an output beforehand, to tell one that was left alone from one that was emptied.
constexpr Tag kStale = 77;

// A getter of a list of tags, and whether it empties its output for an unknown interaction.
struct TagGetter {
  const char* name;
  int (*get)(Tag interaction, UnitAccess::Tags& output);
  // A pointer to member, so that one loop can fill the record that belongs to the getter under
  // test.
  std::vector<Tag> UnitAccessData::*record;
  bool emptiesForUnknown;
};

TEST_F(UnitAccessTest, AGetterCopiesItsRecordOrLeavesOrEmptiesItsOutputAsItsGroupSays) {
  const TagGetter getters[] = {
      {"FixedPlates", UnitAccess::GetFixedPlates, &UnitAccessData::fixedPlates, false},
      {"HardOrtholockedFaces", UnitAccess::GetHardOrtholockedFaces,
       &UnitAccessData::hardOrtholockedFaces, false},
      {"ReblendEntities", UnitAccess::GetReblendEntities, &UnitAccessData::reblendEntities, false},
      {"SweptProfileEdges", UnitAccess::GetSweptProfileEdges, &UnitAccessData::sweptProfileEdges,
       false},
  };
  for (const TagGetter& getter : getters) {
    // Member access binds tighter than `.*`, so this picks getter.record first and then applies it
    // to the session's data.
    session->GetUnitAccessData().*getter.record = {top, bottom};
    UnitAccess::Tags output = {kStale};
    EXPECT_EQ(getter.get(session->GetTag(), output), 2) << getter.name;
    // The stale tag is gone, so the getter replaces the output rather than appending to it.
    EXPECT_THAT(output, ElementsAre(top, bottom)) << getter.name;

    output = {kStale};
    // The returned 0 does not say what became of the output: here the old tag survives, so a
    // caller that reuses a list has to look at the count.
    EXPECT_EQ(getter.get(kNoInteraction, output), 0) << getter.name;
    EXPECT_THAT(output, ElementsAre(kStale)) << getter.name;
  }

  // The thickness faces are kept as sets; their getters empty the output for an unknown tag.
  session->GetUnitAccessData().rigidThicknessFaces = {side};
  UnitAccess::Tags output = {kStale, kStale};
  EXPECT_EQ(UnitAccess::GetRigidThicknessFaces(session->GetTag(), output), 1);
  EXPECT_THAT(output, ElementsAre(side));
  output = {kStale};
  EXPECT_EQ(UnitAccess::GetNonRigidThicknessFaces(kNoInteraction, output), 0);
  EXPECT_THAT(output, IsEmpty());
  // The getter that fills a map follows the sets: it empties its output for an unknown
  // interaction.
  std::map<Tag, bool> rigidIfPossible = {{kStale, true}};
  EXPECT_EQ(UnitAccess::GetRigidIfPossibleWrapCutFaces(kNoInteraction, rigidIfPossible), 0);
  EXPECT_THAT(rigidIfPossible, IsEmpty());
}

TEST_F(UnitAccessTest, TheEnquiriesAnswerNothingBeforeAConfigureAndForNoInteraction) {
  // A known session that was never configured gives the same empty name as a tag without an
  // interaction.
  EXPECT_EQ(UnitAccess::GetDimSysName(session->GetTag()), "");
  EXPECT_EQ(UnitAccess::GetDimSysName(kNoInteraction), "");

  // Declarators are initialised in order, so the two copies see a filled engineOnly and all three
  // start out stale.
  UnitAccess::TagPairs engineOnly = {{kStale, 0}}, configured = engineOnly, idle = engineOnly;
  UnitAccess::GetConfiguredEntities(kNoInteraction, engineOnly, configured, idle);
  EXPECT_THAT(engineOnly, IsEmpty());
  EXPECT_THAT(configured, IsEmpty());
  EXPECT_THAT(idle, IsEmpty());

  UnitAccess::ChordEnds ends = {{kStale, {kStale, kStale}}};
  UnitAccess::Values values = {{kStale, 1.0}};
  // The session is known here, yet both maps are emptied because there is nothing to report.
  UnitAccess::GetCylinderScalingInfo(session->GetTag(), ends, values);
  EXPECT_THAT(ends, IsEmpty());
  EXPECT_THAT(values, IsEmpty());

  UnitAccess::Tags notchBlends = {kStale};
  ZELMO::Array<ZELMO::BlendData> blends;
  UnitAccess::IdentifyNotchBlends(session->GetTag(), {}, notchBlends, blends);
  // Unlike the enquiries above, this one leaves the list as it was when it is given no input.
  EXPECT_THAT(notchBlends, ElementsAre(kStale));
  EXPECT_TRUE(blends.IsEmpty());
}

}  // namespace
}  // namespace ZELMOUNIT017
