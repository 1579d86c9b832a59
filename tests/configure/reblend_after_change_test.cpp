// Whether a single blend of a block can be remade after its supports change.

#include <gtest/gtest.h>

#include <cmath>

#include "configure/framework/configure_connection.h"
#include "foundation/geometry_change_bits.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

// The block's top and x = 10 meet in a blend of radius 1 about the line x = 9, z = 3.
class ReblendAfterChangeTest : public SessionTest {
 protected:
  ReblendAfterChangeTest() {
    ReblendChain single;
    single.AddFace(blend);
    connections.AddReblendChain(single);
    connections.AddDependentReblendChain(flat, single);
    connections.AddDependentReblendChain(wall, single);
    connections.SetEntityChanges(&changes);
  }

  // The side turned right-handed about the blend's axis.
  void TurnWall(double angle) {
    Rot turn;
    turn.SetAxisAngle(Dir::YAxis(), angle);
    const Vec axis(9, 0, 3);
    GeometryChangeForUpdate change;
    change.SetChange(kChangeTransform);
    change.SetTransform(Xform(turn, axis - turn * axis));
    changes[wall] = change;
  }

  const Tag body = MakeBlendedBlock(10, 6, 4, 1);
  const Tag blend = FaceAt(body, {9 + std::sqrt(0.5), 3, 3 + std::sqrt(0.5)});
  const Tag flat = FaceAt(body, {4, 3, 4});
  const Tag wall = FaceAt(body, {10, 3, 1});
  ConfigureConnectionArray connections;
  ConfigureConnectionArray::EntityChanges changes;
  ReblendChain chain;
};

TEST_F(ReblendAfterChangeTest, ABlendIsRemadeUnlessItsSupportsSwingThroughAHalfTurn) {
  EXPECT_FALSE(connections.CanReblendAfterChange(flat, chain));
  EXPECT_TRUE(connections.CanReblendAfterChange(blend, chain));  // No change at all.
  EXPECT_EQ(chain.GetFace(0), blend);
  changes[blend] = GeometryChangeForUpdate();
  for (const auto& [angle, remade] : {std::pair{0.5, true}, {-1.0, true}, {2.0, false}}) {
    SCOPED_TRACE(angle);
    TurnWall(angle);
    EXPECT_EQ(connections.CanReblendAfterChange(blend, chain), remade);
  }
}

TEST_F(ReblendAfterChangeTest, AScaledBlendIsNotRemade) {
  GeometryChangeForUpdate scaled;
  scaled.SetChange(kChangeTransform);
  TransformMatrix matrix = kIdentityMatrix;
  matrix[15] = 0.5;
  scaled.SetTransform(matrix);
  changes[blend] = scaled;
  EXPECT_FALSE(connections.CanReblendAfterChange(blend, chain));
}

}  // namespace
}  // namespace ZELMOUNIT017
