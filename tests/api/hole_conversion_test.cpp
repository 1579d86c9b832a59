// Holes between the API's records and the engine's.

#include <memory>

#include "api/implementation.h"
#include "features/hole_feature_data_unit.h"
#include "support/engine/api_test.h"

namespace ZELMOUNIT017 {
namespace {

using ZELMO::Array;
using ZELMO::HoleFeatureData;
using ZELMO::HoleSignature;
using ZELMO::HoleSignatureComponent;

// Builds a through or blind hole of three sections whose depths, 2, 5 and 9, are counted from the
// start of the hole. The defaults give a hole that converts both ways; tests replace the axis or
// the unders to get one that does not. The list 41 to 44 names the sections' own entries in their
// order.
HoleFeatureData Hole(HoleFeatureType type, Array<double> zAxis = {0, 0, 1},
                     Array<int> unders = {12}) {
  const Array<HoleSignatureComponent> components{
      {HoleSignatureComponentType(0), 2.0, 1.0, 0.0, 31, {41}},
      {HoleSignatureComponentType(1), 5.0, 0.8, 0.5, 32, {42, 43}},
      {HoleSignatureComponentType(0), 9.0, 0.5, 0.0, 33, {44}},
  };
  return HoleFeatureData(type, {1, 2, 3}, std::move(zAxis), {1, 0, 0}, std::move(unders),
                         {41, 42, 43, 44}, 77, HoleSignature(components), 0.25, 0.125, {1, 2, -6},
                         13);
}

// Takes ownership of the unit that the conversion allocates, and gives null when the record is
// refused.
std::unique_ptr<HoleFeatureDataUnit> FromAPI(const HoleFeatureData& data) {
  HoleFeatureDataUnit* unit = nullptr;
  if (!Implementation::HoleFeatureDataFromAPI(&data, &unit)) return nullptr;
  return std::unique_ptr<HoleFeatureDataUnit>(unit);
}

TEST(HoleConversion, SectionsGetTheirLengthsAndEnds) {
  struct Row {
    HoleFeatureType type;
    bool lastEnds;
  };
  for (const Row row : {Row{HoleFeatureTypeThrough, true}, Row{HoleFeatureTypeBlind, false}}) {
    const auto hole = FromAPI(Hole(row.type));
    ASSERT_TRUE(hole);
    const auto& components = hole->GetHoleSignature().GetHoleSignatureComponentArray();
    ASSERT_EQ(components.size(), 3u);
    // A length is the depth less the depth of the section before: 2 - 0, 5 - 2 and 9 - 5.
    EXPECT_EQ(components[0].GetLength(), 2.0);
    EXPECT_EQ(components[1].GetLength(), 3.0);
    EXPECT_EQ(components[2].GetLength(), 4.0);
    EXPECT_TRUE(components[0].GetIsEndingComponent());
    EXPECT_FALSE(components[1].GetIsEndingComponent());
    // Only the last section's end depends on the type of the hole: it ends in a through hole and
    // not in a blind one.
    EXPECT_EQ(components[2].GetIsEndingComponent(), row.lastEnds);
  }
}

TEST(HoleConversion, AHoleComesBackAsItWent) {
  const HoleFeatureData given = Hole(HoleFeatureTypeThrough);
  const auto hole = FromAPI(given);
  ASSERT_TRUE(hole);
  HoleFeatureData back;
  EXPECT_TRUE(Implementation::HoleFeatureDataToAPI(*hole, back));
  // The depths must come back as 2, 5 and 9 although the unit's sections tell lengths of 2, 3 and
  // 4.
  EXPECT_EQ(back, given);
}

TEST(HoleConversion, OnlyOneUnderAndRealAxesAreAccepted) {
  HoleFeatureDataUnit* unit = nullptr;
  EXPECT_FALSE(Implementation::HoleFeatureDataFromAPI(nullptr, &unit));
  EXPECT_FALSE(FromAPI(Hole(HoleFeatureTypeBlind, {0, 0, 0})));
  // This looks at the call with the null record alone, as FromAPI has a pointer of its own.
  EXPECT_EQ(unit, nullptr);

  // Two unders or none are accepted on the way in and refused only on the way back.
  for (const Array<int>& unders : {Array<int>{12, 14}, Array<int>{}}) {
    const auto hole = FromAPI(Hole(HoleFeatureTypeBlind, {0, 0, 1}, unders));
    ASSERT_TRUE(hole);
    HoleFeatureData back;
    EXPECT_FALSE(Implementation::HoleFeatureDataToAPI(*hole, back));
    // The record is filled in spite of the refusal: a single 0 stands for the unders, and the
    // profile is still carried over.
    EXPECT_EQ(back.GetUnders(), (Array<int>{0}));
    EXPECT_EQ(back.GetProfile(), 77);
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
