#include "model/selection_manager.h"

#include "io/snapshot_xml_io.h"
#include "model/parts/part.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;

class SelectionTest : public SessionTest {
 protected:
  SelectionManager& selection = session->GetSelectionManager();
};

TEST_F(SelectionTest, AdmitsOnePartOrElseOnlyInstances) {
  const ZELMOBody ball(MakeSphere(1));
  Reference* onBall = Ref(BodyFaces(ball.GetTag()).front());
  Reference* placed = Ref(side, Instance::Create(session, block));
  Select(top);
  Select(top);
  for (Reference* refused : {onBall, placed}) {
    EXPECT_FALSE(selection.AddSelectedReference(refused, &result));
    EXPECT_EQ(result, ResultTypeBadSelection);
  }
  Part::Create(session, {block, ball});
  EXPECT_TRUE(selection.AddSelectedReference(onBall));
  EXPECT_THAT(selection.GetFilteredSelectedReferences(), ElementsAre(Ref(top), onBall));

  selection.RemoveSelectedReference(Ref(top));
  EXPECT_THAT(selection.GetFilteredSelectedReferences(), ElementsAre(onBall));
  session->ClearSelections();
  EXPECT_TRUE(selection.AddSelectedReference(placed));
}

TEST_F(SelectionTest, IsReadBackInOrder) {
  Select(side);
  Select(top);
  SnapshotXMLIO writer("Root", false, false);
  ASSERT_TRUE(selection.DoIO(writer));
  std::string text;
  writer.GetXMLString(text);
  Select(bottom);

  SnapshotXMLIO reader("Root", false, false);
  ASSERT_TRUE(reader.LoadNodeFromString(text.c_str(), "SelectedReferences"));
  ASSERT_TRUE(selection.DoIO(reader));
  EXPECT_EQ(selection.GetSelectedReferences(), Refs({side, top}));
}

}  // namespace
}  // namespace ZELMOUNIT017
