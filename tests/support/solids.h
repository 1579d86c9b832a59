#pragma once

// A kernel session for a test, solids in one line each, and ways to pick and judge their topology.
// Every solid is exact and built directly. A builder or picker that fails throws.
//
//   using MoveTest = KernelTest;
//   TEST_F(MoveTest, RaisesTheTop) {
//     const SLB_tag block = MakeBlock(100, 60, 40);
//     const SLB_tag top = FaceAt(block, {50, 30, 40});
//     ...
//     EXPECT_TRUE(IsValidSolid(block, 300000));
//   }

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "corvane/primitive.h"
#include "corvane/types.h"

// Runs a session for as long as it lives.
class KernelSession {
 public:
  KernelSession();
  ~KernelSession();
  KernelSession(const KernelSession&) = delete;
  KernelSession& operator=(const KernelSession&) = delete;
};

class KernelTest : public testing::Test {
  KernelSession session_;
};

// Throws unless a kernel call succeeded.
void MustSucceed(SLB_error error);

// --- Primitives ---

SLB_tag MakeBlock(double x, double y, double z, const SLB_vector_s& corner = {});
SLB_tag MakeCylinder(double radius, double height, const SLB_vector_s& base = {},
                     const SLB_vector_s& axis = {0, 0, 1});
SLB_tag MakeCone(double baseRadius, double topRadius, double height, const SLB_vector_s& base = {},
                 const SLB_vector_s& axis = {0, 0, 1});
SLB_tag MakeSphere(double radius, const SLB_vector_s& centre = {});
SLB_tag MakeTorus(double majorRadius, double minorRadius, const SLB_vector_s& centre = {},
                  const SLB_vector_s& axis = {0, 0, 1});

// --- Extrusions ---

using Corners = std::vector<SLB_outline_corner_s>;

// A hole, pocket or boss in the top of an extrusion. `level` is the z of its end face, and 0 for a
// hole right through.
struct Inset {
  Corners corners;
  double x = 0;
  double y = 0;
  double radius = 0;
  double level = 0;
};

Inset RoundInset(double x, double y, double radius, double level = 0);
Inset RectangularInset(double x0, double y0, double x1, double y1, double level = 0);

// With round ends about (x0, y) and (x1, y).
Inset SlotInset(double x0, double x1, double y, double radius, double level = 0);

// The outline in the xy plane, from z = 0 to `height`.
SLB_tag MakePrism(const Corners& outline, double height, const std::vector<Inset>& insets = {});

// The outline in the xz plane, from y = 0 to `depth`: for steps, grooves and ribs.
SLB_tag MakeProfiledBar(const Corners& outline, double depth);

// A block from the origin: MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10)}) is drilled.
SLB_tag MakeBlockWith(double x, double y, double z, const std::vector<Inset>& insets);

// A spur gear about the z axis, from z = 0 to `width`, on a pressure angle of 20 degrees: involute
// flanks, swept from splines as they are drawn, or B-surfaces as an exporter may write them; tips
// on the tip circle; and a bore. Without a root fillet the root is one round, which leaves the
// flanks smoothly where these meet the base circle; with one, the flanks run straight in below
// the base circle, to fillets of that radius on the root circle.
struct SpurGear {
  int teeth = 12;
  double module = 1e-3;
  double width = 5e-3;
  double bore = 2e-3;  // Its radius.
  double rootFillet = 0;
  bool splineFlanks = false;
};
SLB_tag MakeSpurGear(const SpurGear& gear);

// A block from the origin whose top edge at the far x is replaced.
SLB_tag MakeBlendedBlock(double x, double y, double z, double radius);
SLB_tag MakeChamferedBlock(double x, double y, double z, double range);

// Plates of square cells, each with one inset in its middle.
inline constexpr double kPlateCell = 10;
inline constexpr double kPlateThickness = 5;
inline constexpr double kPlateHoleRadius = 2;
inline constexpr double kPlatePocketSide = 4;
inline constexpr double kPlatePocketFloor = 3;

SLB_tag MakePlateWithHoles(int columns, int rows);    // 6 faces, and 1 for each hole.
SLB_tag MakePlateWithPockets(int columns, int rows);  // 6 faces, and 5 for each pocket.

// --- Wires ---

// The outline of the rectangle [0, x] by [0, y] in the xy plane, one line for each side, run
// anticlockwise from the origin: a wire body as a profile holds.
SLB_tag MakeRectangleWire(double x, double y);
// The closed outline through the corners in turn, one line for each side.
SLB_tag MakePolygonWire(const std::vector<SLB_vector_s>& corners);

// --- Placing ---

void MoveBody(SLB_tag body, const SLB_vector_s& displacement);
void TurnBody(SLB_tag body, const SLB_vector_s& position, const SLB_vector_s& axis, double angle);

// --- Picking: the one entity at a point ---

SLB_tag FaceAt(SLB_tag body, const SLB_vector_s& point);
SLB_tag EdgeAt(SLB_tag body, const SLB_vector_s& point);
SLB_tag VertexAt(SLB_tag body, const SLB_vector_s& point);

std::vector<SLB_tag> BodyFaces(SLB_tag body);
std::vector<SLB_tag> BodyEdges(SLB_tag body);
std::vector<SLB_tag> BodyVertices(SLB_tag body);
// The sets of faces that hang on the rest only by inner loops: holes, bosses and pockets.
std::vector<std::vector<SLB_tag>> InsetFeaturesOf(SLB_tag body);

// --- Judging ---

double BodyVolume(SLB_tag body);

// Passes the body check.
testing::AssertionResult IsValidBody(SLB_tag body);

// A solid that passes the body check and Open CASCADE's, and has this volume to nine digits.
// The latter takes seconds on a face with a thousand loops: use IsValidBody for such plates.
testing::AssertionResult IsValidSolid(SLB_tag body, double volume);
