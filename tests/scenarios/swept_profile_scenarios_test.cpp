// Profiles whose edges are swept into faces while an edit changes them: a chamfer between two
// profile lines that follows a dragged line.

#include "scenarios/scenario_test.h"

namespace ZELMO {
namespace {

// The rectangle 10 x 6 in the xy plane with its corner at (10, 6) cut by a 1 x 1 chamfer line,
// from (10, 5) to (9, 6), as a profile. The top line at y = 6 is dragged out to y = 7. The chamfer
// that the find sees between the two lines is remade on the faces swept from them, on the side of
// those faces that the swept chamfer face looks away from; taken the other way, the change fails.
class ChamferedProfileTest : public ScenarioTest {
 protected:
  const int wire = MakePolygonWire({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {9, 6, 0}, {0, 6, 0}});
  const int profile = Ok(api.CreateProfile({wire}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
  const int topLine = EdgeAt(wire, {5, 6, 0});
  const int rightLine = EdgeAt(wire, {10, 2, 0});
  const int chamfer = EdgeAt(wire, {9.5, 5.5, 0});
};

TEST_F(ChamferedProfileTest, TheChamferFollowsTheDraggedLineAtItsSize) {
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  Ok(api.SetConfigureFindGeometricChamfers(true));
  Ok(api.AddSelectedReference(Ref(topLine)));
  Ok(api.OperationSetDragLinear({5, 6, 0}, {0, 1, 0}, {5, 6, 0}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({5, 7, 0})); }));
  EXPECT_EQ(EdgeAt(wire, {5, 7, 0}), topLine);
  EXPECT_EQ(EdgeAt(wire, {10, 5.5, 0}), rightLine);
  EXPECT_EQ(EdgeAt(wire, {9.5, 6.5, 0}), chamfer);
  EXPECT_NE(VertexAt(wire, {10, 6, 0}), 0);
  EXPECT_NE(VertexAt(wire, {9, 7, 0}), 0);
}

}  // namespace
}  // namespace ZELMO
