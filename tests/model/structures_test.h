#pragma once

// What the tests of patterns and mirrors share.

#include "io/snapshot_xml_io.h"
#include "model/references/reference.h"
#include "model/structures/structure_object.h"
#include "support/engine/session_test.h"
#include "support/vec_matchers.h"

namespace ZELMOUNIT017 {

class StructuresTest : public SessionTest {
 protected:
  using Members = StructureObject::Members;
  using Occurrences = StructureObject::Occurrences;

  Reference* Line(const Vec& point, const Dir& direction) {
    return Ref(session->CreateLine(point, direction, result));
  }
  Reference* Plane(const Vec& point, const Dir& normal) {
    return Ref(session->CreatePlane(point, normal, result));
  }
  // The hole in a cell of the plate, counted row by row.
  Reference* Hole(int cell) {
    const double x = (cell % kColumns + 0.5) * kPlateCell;
    const double y = (cell / kColumns + 0.5) * kPlateCell;
    return Ref(FaceAt(plate, {x + kPlateHoleRadius, y, 1}));
  }
  Tag HoleFace(int cell) { return Hole(cell)->GetEntityTag(); }

  static std::string Written(SerializableObject* object) {
    SnapshotXMLIO io("Root", false, false);
    EXPECT_TRUE(object->DoIO(io));
    std::string text;
    io.GetXMLString(text);
    return text;
  }

  // All of a test's readings go through one cursor, as those of a snapshot do.
  template <typename T>
  T* Read(const std::string& text, const char* element) {
    EXPECT_TRUE(reader.LoadNodeFromString(text.c_str(), element));
    return T::CreateFromXML(session, reader);
  }

  static constexpr int kColumns = 4;
  const Tag plate = MakePlateWithHoles(kColumns, 3);
  SnapshotXMLIO reader{"Root", /*journal=*/true, false};
};

}  // namespace ZELMOUNIT017
