/*
 * Checks the lookup between enum values and their names in both directions: reading falls back to
 * a default of the type when a name is unknown, and writing gives an empty string for an unlisted
 * value.
 */
#include "zelmo/enum_names.h"

#include <gtest/gtest.h>

namespace ZELMO {
namespace {

TEST(EnumNames, ReadInAnyCaseWithOrWithoutTheTypeName) {
  for (const char* text : {"Aligned", "aligned", "AlignmentTypeAligned", "ALIGNMENTTYPEALIGNED"}) {
    EXPECT_EQ(EnumFromString<AlignmentType>(text), 1) << text;
  }
  // The value comes with the name and is not worked out from its digits: _08_10 is 810, but _02_00
  // is 2.
  EXPECT_EQ(EnumFromString<Version>("_08_10"), 810);
  EXPECT_EQ(EnumFromString<Version>("Version_02_00"), 2);
  EXPECT_EQ(EnumNames<Version>::GetTable().GetRows().size(), 103u);
}

TEST(EnumNames, UnknownNamesReadAsTheDefault) {
  EXPECT_EQ(EnumFromString<RelationType>(""), RelationTypeFixed);
  EXPECT_EQ(EnumFromString<RelationType>("Dist"), RelationTypeFixed);
  EXPECT_EQ(EnumFromString<OrthoLockingMode>("sideways"), 3);
  // The underscore belongs to the name, so without it the text is unknown.
  EXPECT_EQ(EnumFromString<Version>("16_01"), Version_17_03);
}

TEST(EnumNames, NamesWithAShorterPrefixAreReadOnlyInFull) {
  // These names start with StepFace, not with the full type name StepFaceType, so the short form
  // is not recognised.
  EXPECT_EQ(EnumFromString<StepFaceType>("OnAllEdges"), StepFaceOff);
  EXPECT_EQ(EnumFromString<StepFaceType>("StepFaceOnAllEdges"), StepFaceOnAllEdges);
}

TEST(EnumNames, TheFirstOfTwoNamesIsWrittenAndAnUnlistedValueHasNone) {
  // Two names share this value, so reading one and writing it back can change the text.
  EXPECT_STREQ(EnumToString(EnumFromString<ObjectType>("RectangularFacePattern")),
               "ObjectTypeRectangularPattern");
  EXPECT_STREQ(EnumToString(static_cast<ConnectorAxisType>(7)), "");
}

// A refusal is told by name: every result code has one, to the last, and so has every status.
TEST(EnumNames, ResultCodesAndUpdateStatusesHaveTheirNames) {
  EXPECT_STREQ(EnumToString(ResultTypeOk), "ResultTypeOk");
  EXPECT_STREQ(EnumToString(ResultTypeFaceChangeFailed), "ResultTypeFaceChangeFailed");
  EXPECT_STREQ(EnumToString(ResultTypeRelationsExtracted), "ResultTypeRelationsExtracted");
  EXPECT_EQ(EnumFromString<ResultType>("ModellingFailed"), ResultTypeModellingFailed);
  EXPECT_STREQ(EnumToString(UpdateStatusUpdateFailed), "UpdateStatusUpdateFailed");
  EXPECT_STREQ(EnumToString(UpdateStatusUpdated), "UpdateStatusUpdated");
}

}  // namespace
}  // namespace ZELMO
