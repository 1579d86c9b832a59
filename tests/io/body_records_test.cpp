// Bodies and free geometries carried as part data, the part records that hold them, and the header
// that opens a new document.

#include "corvane/entity.h"
#include "corvane/geometry.h"
#include "corvane/memory.h"
#include "corvane/partition.h"
#include "corvane/session.h"
#include "io/snapshots_test.h"
#include "io/xml_part_record.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {
namespace {

using testing::HasSubstr;
using testing::Not;

// Lets a test notice a body left behind in the current partition by comparing the count before and
// after. The kernel allocates the array, which therefore has to go back through its own free
// function.
int BodiesInCurrentPartition() {
  SLB_tag partition = 0;
  MustSucceed(SLB_SESSION_ask_curr_partition(&partition));
  int count = 0;
  SLB_tag* bodies = nullptr;
  MustSucceed(SLB_PARTITION_ask_bodies(partition, &count, &bodies));
  SLB_MEMORY_free(bodies);
  return count;
}

class BodyRecordsTest : public SnapshotsTest {
 protected:
  // The "Objects" element that the body, written under `id`, makes.
  static std::string Written(Tag item, int id) {
    SnapshotXMLIO io("Objects", false, false);
    bool isFree = false;
    EXPECT_TRUE(io.DoIOBody(Version_17_03, item, id, isFree, nullptr));
    std::string text;
    io.GetXMLString(text);
    return text;
  }
};

TEST_F(BodyRecordsTest, ABodyAndAFreeCurveComeBackAsTheyWere) {
  const std::string plain = Written(block.GetTag(), 0);
  // An id of 0 means none and is not written, and an ordinary body carries no mark of a free
  // geometry.
  EXPECT_THAT(plain, AllOf(Not(HasSubstr(" id=")), Not(HasSubstr("isVirtualGeomPart"))));
  {
    ObjectReader reader(plain);
    Tag body = kNullTag;
    int id = 0;
    bool isFree = false;
    ASSERT_TRUE(reader.DoIOBody(Version_17_03, body, id, isFree, nullptr));
    EXPECT_TRUE(ZELMOBody(body).IsBody());
    // Without an id there is nothing to map, so reading adds no entry to the tag table.
    EXPECT_TRUE(reader.GetTagTable()->GetEntries().empty());
  }

  SLB_LINE_sf_s form;
  form.axis = {{1, 2, 3}, {0, 0, 1}};
  SLB_tag line = 0;
  MustSucceed(SLB_LINE_create(form, &line));
  const std::string free = Written(line, 5);
  // The attribute tells the reader that the part data is only a wrapping for a single geometry.
  EXPECT_THAT(free, AllOf(HasSubstr(" id=\"5\""), HasSubstr("isVirtualGeomPart=\"true\"")));

  // Counted before reading, because the curve arrives on a carrier body that must be gone again
  // afterwards.
  const int bodies = BodiesInCurrentPartition();
  ObjectReader reader(free);
  Tag curve = kNullTag;
  int id = 0;
  bool isFree = false;
  ASSERT_TRUE(reader.DoIOBody(Version_17_03, curve, id, isFree, nullptr));
  EXPECT_EQ(id, 5);
  EXPECT_TRUE(isFree);
  // The original line still exists, so the curve read must be a separate one.
  EXPECT_NE(curve, line);
  EXPECT_TRUE(SLBUtils().IsGeom(curve));
  // Starts at 1 so that the 0 expected below can only come from the call.
  SLB_tag owner = 1;
  MustSucceed(SLB_CURVE_ask_part(curve, &owner));
  EXPECT_EQ(owner, 0) << "the curve is left on its carrier";
  EXPECT_EQ(BodiesInCurrentPartition(), bodies) << "a carrier body is left behind";
  ASSERT_EQ(reader.GetTagTable()->GetEntries().size(), 1u);
  // The id 5 is mapped to the curve itself and not to the body that carried it.
  EXPECT_EQ(reader.GetTagTable()->GetEntries().front().tag, curve);
}

TEST_F(BodyRecordsTest, BadPartDataFailsAndLeavesTheModelAlone) {
  const int bodies = BodiesInCurrentPartition();
  ObjectReader reader("<Objects><Body partitionTag=\"0\">not base 64!</Body></Objects>");
  Tag body = kNullTag;
  bool isFree = false;
  EXPECT_FALSE(reader.DoIOBody(Version_17_03, body, isFree));
  // A failed read must leave the output tag null, and no half-made body may stay in the partition.
  EXPECT_EQ(body, kNullTag);
  EXPECT_EQ(BodiesInCurrentPartition(), bodies);
}

TEST_F(BodyRecordsTest, APartKeptInItsOwnFileHoldsNoBody) {
  XMLPartRecord written;
  written.id = 4;
  // With a name the record refers to a file, so the body listed below is left out of the text.
  written.name = "bracket.cv_t";
  written.bodies = {block.GetTag()};
  SnapshotXMLIO io("Objects", false, false);
  ASSERT_TRUE(written.DoIO(Version_17_03, io));
  std::string text;
  io.GetXMLString(text);
  EXPECT_THAT(text, AllOf(HasSubstr("name=\"bracket.cv_t\""), Not(HasSubstr("<Body"))));

  ObjectReader reader(text);
  XMLPartRecord read;
  // Filled beforehand to show that reading clears the list and does not merely add nothing to it.
  read.bodies = {block.GetTag()};
  ASSERT_TRUE(read.DoIO(Version_17_03, reader));
  EXPECT_EQ(read.id, 4);
  EXPECT_EQ(read.name, "bracket.cv_t");
  EXPECT_TRUE(read.bodies.empty());
}

TEST_F(BodyRecordsTest, EndingAnIdContextOnAnEmptyStackDoesNothing) {
  SnapshotXMLIO io("Objects", false, false);
  // No context was begun, so there is nothing to take off the stack; the tag table must still be
  // there and empty.
  io.EndBodyIdContext();
  ASSERT_NE(io.GetTagTable(), nullptr);
  EXPECT_TRUE(io.GetTagTable()->GetEntries().empty());
}

TEST_F(BodyRecordsTest, ANewDocumentSaysWithWhatItWasWritten) {
  const SnapshotXMLIO io;
  std::string text;
  io.GetXMLString(text);
  std::vector<std::size_t> places;
  for (const char* item :
       {"<Info dateTime=", "<ZELMOVersion major=\"17\" minor=\"3\" build=\"20\"",
        "buildType=\"RELEASE\" platform=\"Win64\"", "<ComponentVersion name=\"Corvane\"",
        "<ComponentVersion name=\"GYX\"",
        "<ComponentVersion name=\"PEXOL\" major=\"16\" minor=\"0\" build=\"0\"",
        "<ZELMOOptions allowMultipleInteractions="}) {
    // Each search starts at the beginning of the text, so positions that come out sorted prove the
    // order of the elements. A missing item is reported by itself, together with the text.
    places.push_back(text.find(item));
    EXPECT_NE(places.back(), std::string::npos) << item << " is missing from\n" << text;
  }
  EXPECT_TRUE(std::ranges::is_sorted(places)) << text;
}

}  // namespace
}  // namespace ZELMOUNIT017
