/*
 * Checks that the ids recorded for a body's construction bodies lead to the right bodies in a copy
 * of their parent. One cursor makes the crefs and records the ids, the parent is contracted and
 * copied, and a second cursor with a table of its own records them again from the copy. Only the
 * two id numbers pass between the cursors.
 */
#include "corvane/entity.h"
#include "foundation/xml_io_base.h"
#include "support/engine/session_test.h"
#include "toolkit/bodies.h"
#include "toolkit/items.h"

namespace ZELMOUNIT017 {
namespace {

struct Cursor : ZELMO::XMLIOBase {
  // The base class works on the table given here, so each cursor resolves ids through its own.
  ZELMO::TagTable* GetTagTable() override { return &table; }

  // The id of a body that has been entered.
  int IdOf(ZELMOBody body) {
    int bodyId = 0, entityId = 0;
    EXPECT_TRUE(GetIdsFromTag(body.GetTag(), bodyId, entityId));
    return bodyId;
  }

  ZELMO::TagTable table;
};

using ConstructionBodyIds = SessionTest;

TEST_F(ConstructionBodyIds, TravelWithTheirParentToItsCopy) {
  constexpr int kVersion = Version_17_03;
  // The volumes, 1 and 2 * 2 * 2 = 8, tell the two bodies apart once they are copied and have
  // other tags.
  const ZELMOBody small(MakeBlock(1, 1, 1, {20, 0, 0})), large(MakeBlock(2, 2, 2, {30, 0, 0}));
  for (ZELMOBody construction : {small, large}) {
    MustSucceed(ToolkitBodyAddConstruction(kVersion, block.GetTag(), construction.GetTag()));
  }
  Cursor writer;
  writer.CreateConstructionBodyCrefs(kVersion, block);
  writer.DeleteSingleEntityCrefs(kVersion, block);
  writer.RecordConstructionBodyIds(kVersion, block);
  const int smallId = writer.IdOf(small), largeId = writer.IdOf(large);
  EXPECT_NE(smallId, largeId);

  // Packed and copied, as a part file carries it.
  Tag copy = kNullTag;
  MustSucceed(ToolkitBodyContractConstruction(kVersion, block.GetTag()));
  MustSucceed(SLB_ENTITY_copy(block.GetTag(), &copy));
  Cursor reader;
  reader.RecordConstructionBodyIds(kVersion, ZELMOBody(copy));
  reader.ReduceConstructionBodyCrefs(kVersion, ZELMOBody(copy));
  EXPECT_TRUE(IsValidSolid(reader.GetTagFromIds(smallId, 0), 1));
  EXPECT_TRUE(IsValidSolid(reader.GetTagFromIds(largeId, 0), 8));

  // The id stays on the construction body alone.
  std::vector<Tag> crefs;
  ASSERT_EQ(ToolkitBodyFindCrefsById(kVersion, reader.GetTagFromIds(smallId, 0), smallId, &crefs),
            1);
  EXPECT_EQ(ToolkitCrefAskEntities(kVersion, crefs.front(), nullptr), 1);
}

}  // namespace
}  // namespace ZELMOUNIT017
