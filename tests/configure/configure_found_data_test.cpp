/*
 * Checks the records that a configure run collects and the array that holds them. Records are
 * built directly through their several constructors, then read back or added to a
 * ConfigureFoundDataArray, whose finders are expected to return pointers to its own elements or
 * null. The finders follow different rules for which record wins and which are passed over, so the
 * cases use repeated or overlapping tags. The last two tests run on a session's block, because
 * they need a solver and a real equivalence class.
 */
#include "configure/framework/configure_found_data.h"

#include <gtest/gtest.h>

#include "configure/framework/coincident_control_data.h"
#include "model/equivalence/equivalence_class.h"
#include "solver/core/solver.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = std::vector<Tag>;

// Both sides are taken by value and moved into the record. The distance of 1.0 and level 0 stay
// fixed, so records made here differ only in their tags and in the purity flag that the offset
// lookup filters on.
ConfigureFoundData Offset(Tags side1, Tags side2, bool pure) {
  return ConfigureFoundData(ConfigureFoundDataTypeOffset,
                            OffsetData(std::move(side1), std::move(side2), 1.0,
                                       GYX_offset_opposed_c),
                            false, 0, pure);
}

TEST(ConfigureFoundData, StartsWithEveryIndexUnset) {
  const ConfigureFoundData record(ConfigureFoundDataTypeProceduralFeature, 7, false, 2);
  EXPECT_EQ(record.GetEntityTag(), 7);
  EXPECT_EQ(record.GetFoundLevel(), 2);
  EXPECT_EQ(record.GetBehaviour(), ReferenceBehaviourModelling);
  EXPECT_EQ(record.GetPatternIndex(), -1);
  EXPECT_EQ(record.GetAuxiliaryIndex(), -1);
  EXPECT_EQ(record.GetContourFlangeIndex(), -1);
  EXPECT_EQ(record.GetIndexPair(), std::make_pair(-1, -1));
  // This constructor is given no type: the two tags alone make a contour flange edit, and they
  // come back as its entity list in the order given.
  const ConfigureFoundData edit(nullptr, 3, 4, 1);
  EXPECT_EQ(edit.GetType(), ConfigureFoundDataTypeContourFlangeEdit);
  EXPECT_EQ(edit.GetEntityData(), (Tags{3, 4}));
  const ConfigureFoundData star({5, nullptr}, ReferenceBehaviourPositioning);
  EXPECT_EQ(star.GetType(), ConfigureFoundDataTypeBodyStar);
  EXPECT_EQ(star.GetBehaviour(), ReferenceBehaviourPositioning);
}

TEST(ConfigureFoundDataArray, KeepsEveryRecordAndFindsTheLatest) {
  ConfigureFoundDataArray records(nullptr);
  const ConfigureFoundData reblend(ConfigureFoundDataTypeReblend, ReblendData(9, {1, 2}, 0.5, true),
                                   false, 0);
  // AddData returns the index of the new record. Adding an equal record again gives 1, not 0, so
  // duplicates are stored and not merged.
  EXPECT_EQ(records.AddData(reblend), 0);
  EXPECT_EQ(records.AddData(reblend), 1);
  EXPECT_EQ(records.GetDataVector().size(), 2u);
  EXPECT_EQ(records.FindReblendData(9), &records.GetDataVector()[1]);
  // Tag 1 is only in the reblend's list {1, 2}; the lookup goes by the first tag, 9.
  EXPECT_EQ(records.FindReblendData(1), nullptr);
}

TEST(ConfigureFoundDataArray, FindsOnlyPureOffsetsAndCoincidentFaces) {
  ConfigureFoundDataArray records(nullptr);
  records.AddData(Offset({1}, {2}, true));
  records.AddData(Offset({2}, {3}, true));
  records.AddData(Offset({2}, {4}, false));
  records.AddData(ConfigureFoundData(ConfigureFoundDataTypeCoincidentControl, CoincidentControlData({5, 6}),
                                     false, 0, false));
  std::vector<ConfigureFoundData*> found;
  // Tag 2 is on the second side of record 0 and the first side of record 1, so both sides are
  // searched. Record 2 also lists it but is not pure, which leaves two matches, in the order they
  // were added.
  EXPECT_TRUE(records.FindOffsetData(2, &found));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], &records.GetDataVector()[0]);
  EXPECT_EQ(found[1], &records.GetDataVector()[1]);
  EXPECT_FALSE(records.FindOffsetData(4));
  EXPECT_EQ(records.FindCoincidentControlData(5), nullptr);
}

// The record of an entity's list is the first that lists it, whatever its kind.
TEST(ConfigureFoundDataArray, GivesTheFirstRecordWhoseEntityListHoldsTheEntity) {
  ConfigureFoundDataArray records(nullptr);
  records.AddData(ConfigureFoundData(nullptr, 3, 4, 1));
  records.AddData(ConfigureFoundData(nullptr, 4, 5, 1));
  // Tag 4 is in both {3, 4} and {4, 5}. The earlier record wins here, whereas FindReblendData
  // gives the later one.
  EXPECT_EQ(records.GetEntityListDataForEntity(4), &records.GetDataVector()[0]);
  EXPECT_EQ(records.GetEntityListDataForEntity(5), &records.GetDataVector()[1]);
  EXPECT_EQ(records.GetEntityListDataForEntity(6), nullptr);
}

using ConfigureFoundDataInSolver = SessionTest;

TEST_F(ConfigureFoundDataInSolver, TellsWhatTheSolverHoldsByType) {
  Solver solver(session, nullptr, true, 0);
  ConfigureFoundData feature(ConfigureFoundDataTypeRPFUnder, top, false, 0);
  EXPECT_FALSE(feature.IsEffectivelyInSolver(&solver));
  // Set to true beforehand so that the false read afterwards proves the call wrote it. The return
  // value says whether the question was answered, the out parameter what the answer is.
  bool configured = true;
  EXPECT_TRUE(feature.IsConfigured(solver, configured));  // Not in the solver: answered.
  EXPECT_FALSE(configured);
  // Only the record's own flag changes; nothing is handed to the solver, yet the record now counts
  // as being in it.
  feature.SetAddedToSolver(true);
  EXPECT_TRUE(feature.IsEffectivelyInSolver(&solver));
  configured = true;
  EXPECT_FALSE(feature.IsConfigured(solver, configured));  // In it, but not a type it tells.
  EXPECT_FALSE(configured);
  const ConfigureFoundData loop(ConfigureFoundDataTypeLoop, nullptr, false, 0, kNullTag);
  EXPECT_FALSE(loop.IsEffectivelyInSolver(&solver));
  const ConfigureFoundData chamfers(ConfigureFoundDataTypeChamferChain,
                                    std::vector<ChamferDataUnit>(), false, 0, true, false);
  EXPECT_FALSE(chamfers.IsEffectivelyInSolver(&solver));
  EXPECT_FALSE(Offset({top}, {bottom}, true).IsEffectivelyInSolver(&solver));
}

TEST_F(ConfigureFoundDataInSolver, FindsAClassByItsTagUnlessOnlyItsHeadReferenceIsMeant) {
  EquivalenceClass* samePlane = EquivalenceClass::Create(session, Refs({top, bottom}), result);
  ASSERT_NE(samePlane, nullptr);
  ConfigureFoundDataArray records(session);
  records.AddData(ConfigureFoundData(ConfigureFoundDataTypeEquivalenceClass, samePlane,
                                     /*headReferenceOnly=*/true, false, 0));
  // The record is stored even though the lookup by tag passes over it, so the null below comes
  // from the head-reference flag and not from a refused add.
  EXPECT_EQ(records.GetDataVector().size(), 1u);
  EXPECT_EQ(records.FindObjectData(samePlane->GetTag()), nullptr);
  const int position = records.AddData(
      ConfigureFoundData(ConfigureFoundDataTypeEquivalenceClass, samePlane, false, false, 0));
  EXPECT_EQ(records.FindObjectData(samePlane->GetTag()), &records.GetDataVector()[position]);
}

}  // namespace
}  // namespace ZELMOUNIT017
