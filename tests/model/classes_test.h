#pragma once

// A session with a slotted block, one-line equivalence classes, and a snapshot text to go through.

#include <string>
#include <vector>

#include "io/snapshot_xml_io.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "support/vec_matchers.h"

namespace ZELMOUNIT017 {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// Writes the objects, in order, and destroys them. Entities are written as lying in `body`.
inline std::string WriteAndDestroy(const std::vector<SerializableObject*>& objects,
                                   Tag body = kNullTag) {
  SnapshotXMLIO io("Objects", false, false);
  if (body != kNullTag) io.AddTagEntry(body, 1, 0, false);
  for (SerializableObject* object : objects) EXPECT_TRUE(object->DoIO(io));
  for (SerializableObject* object : objects) object->Destroy();
  std::string text;
  io.GetXMLString(text);
  return text;
}

// A cursor that stands in the element "Objects" of the text, reading entities into `body`.
struct ObjectReader : SnapshotXMLIO {
  explicit ObjectReader(const std::string& text, Tag body = kNullTag)
      : SnapshotXMLIO("Root", false, false) {
    if (body != kNullTag) AddTagEntry(body, 1, 0, false);
    EXPECT_TRUE(LoadNodeFromString(text.c_str(), "Objects") && BeginElement("Objects"));
  }
};

class ClassesTest : public SessionTest {
 protected:
  EquivalenceClass* Identical(const std::vector<Tag>& entities) {
    return EquivalenceClass::Create(session, Refs(entities), result);
  }
  EquivalenceClass* Over(EquivalenceClassType type, const std::vector<Object*>& members) {
    return EquivalenceClass::Create(session, type, members, result);
  }
  EquivalenceClass* SamePlane(const std::vector<Object*>& members) {
    return Over(EquivalenceClassTypeSamePlane, members);
  }
  EquivalenceClass* SameDirection(const std::vector<Object*>& members) {
    return Over(EquivalenceClassTypeSameDirection, members);
  }

  // Construction geometry in the slotted block: the mouth of the near hole.
  Tag MakeRim() { return utils.CircleCreate({10, 10, 20}, Dir::ZAxis(), 3, nullptr, slotted); }

  // 60 by 40 by 20, with a slot 8 wide and 5 deep right across its top, and two holes in the left.
  const ZELMOBody slotted{DrillHole(
      DrillHole(CutPocket(MakeBlock(60, 40, 20), {26, -1, 15}, {34, 41, 21}), {10, 10, 20}, 3, 25),
      {10, 30, 20}, 3, 25)};
  const Tag leftTop = FaceAt(slotted.GetTag(), {20, 20, 20});
  const Tag rightTop = FaceAt(slotted.GetTag(), {50, 20, 20});
  const Tag floor = FaceAt(slotted.GetTag(), {30, 20, 15});
  const Tag underside = FaceAt(slotted.GetTag(), {30, 20, 0});
  const Tag end = FaceAt(slotted.GetTag(), {60, 20, 10});
  const Tag nearHole = FaceAt(slotted.GetTag(), {13, 10, 10});
  const Tag farHole = FaceAt(slotted.GetTag(), {13, 30, 10});
};

}  // namespace ZELMOUNIT017
