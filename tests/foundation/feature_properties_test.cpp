/*
 * Checks the record of feature properties that is kept in an attribute of an entity. The fixture
 * makes the definition and one face as owner; the tests then write through the record or straight
 * into the attribute and read back through a new record. They cover the default value, the raising
 * of old versions and the handling of refused or duplicate attributes.
 */
#include "foundation/feature_properties.h"

#include "corvane/attribute.h"
#include "foundation/api_enums.h"
#include "kernel/slb_utils.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

using enum FeatureFindInclusion;

// The record does not care what owns the attribute, so a face stands in for the feature.
class FeatureProperties : public KernelTest {
 protected:
  FeatureProperties() {
    SLB_ATTDEF_sf_s form;
    MakeFeaturePropertiesAttDefForm(form);
    // This replaces the owner classes of the form and must come before the definition is made from
    // it.
    form.owner_classes = {SLB_CLASS_face};
    definition = utils.AttDefCreate(form);
  }

  // A new record for each call makes every answer come from the attribute and not from an earlier
  // record.
  FeaturePropertiesAttribData Read() const { return {definition, Version_17_03, owner}; }

  SLBUtils utils;
  Tag definition = kNullTag;
  const Tag owner = BodyFaces(MakeSphere(1)).front();
};

TEST_F(FeatureProperties, StoreNothingForTheDefaultInclusion) {
  EXPECT_TRUE(Read().SetFindInclusion(kAsOptionsSay));
  EXPECT_EQ(utils.EntityGetFirstAttrib(owner, definition), kNullTag);
  EXPECT_EQ(Read().GetVersion(), 0);
}

TEST_F(FeatureProperties, OfAnOldVersionAreRaisedOnlyAsFarAsAValueNeeds) {
  Tag attribute = kNullTag;
  ASSERT_TRUE(utils.AttribCreateEmpty(owner, definition, attribute));
  utils.AttribSetInts(attribute, 0, {1});
  // The last value is 1, yet the third flag reads false, because version 1 does not include it.
  utils.AttribSetInts(attribute, 1, {1, 2, 1});
  EXPECT_TRUE(Read().GetFirstFlag());
  EXPECT_EQ(Read().GetFindInclusion(), kAsOptionsSay);
  EXPECT_FALSE(Read().GetThirdFlag());

  // The inclusion needs version 2 and the third flag version 3. The first flag must survive both
  // steps.
  EXPECT_TRUE(Read().SetFindInclusion(kInclude));
  EXPECT_EQ(Read().GetVersion(), 2);
  EXPECT_TRUE(Read().SetThirdFlag(true));

  const auto data =
      FeaturePropertiesAttribData::FromAttribute(Version_17_03, definition, attribute);
  EXPECT_EQ(data.GetVersion(), 3);
  EXPECT_TRUE(data.GetFirstFlag() && data.GetThirdFlag());
  EXPECT_EQ(data.GetFindInclusion(), kInclude);
}

TEST_F(FeatureProperties, ReportAnAttributeThatCannotBeMadeAndDropDuplicates) {
  // The definition admits faces only, so an edge can carry none.
  const Tag edge = BodyEdges(MakeBlock(1, 2, 3)).front();
  FeaturePropertiesAttribData onEdge(definition, Version_17_03, edge);
  EXPECT_FALSE(onEdge.SetFindInclusion(kInclude));
  EXPECT_FALSE(onEdge.SetThirdFlag(true));
  EXPECT_EQ(utils.EntityGetFirstAttrib(edge, definition), kNullTag);

  Tag first = kNullTag, second = kNullTag;
  ASSERT_TRUE(utils.AttribCreateEmpty(owner, definition, first));
  ASSERT_TRUE(utils.AttribCreateEmpty(owner, definition, second));
  utils.AttribSetInts(first, 1, {1});
  // The flag was set on one of the two, but both are deleted on reading, so the answer is the
  // default.
  EXPECT_FALSE(Read().GetFirstFlag());
  EXPECT_EQ(utils.EntityGetFirstAttrib(owner, definition), kNullTag);
}

}  // namespace
}  // namespace ZELMOUNIT017
