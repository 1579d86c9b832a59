// Whether a single blend of a block can be remade after its supports change.

#include <gtest/gtest.h>

#include <cmath>

#include "cache/offset_data_units.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/reblend_chain.h"
#include "foundation/geometry_change_bits.h"
#include "support/engine/session_test.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"
#include "update/geometry_change.h"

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

// A chain is remade with the radius that the change of its blend asks for, and hands that radius
// on to its additional faces; without a radius change it is remade as it is, and alone.
TEST_F(ReblendAfterChangeTest, AChainIsRemadeWithTheRadiusItsChangeAsksFor) {
  session->CreateUpdateManager();
  const LaminarEdgeControlDataUnitArray noControls;
  FaceChanger changer(session, {ZELMOBody(body)}, connections, noControls, FaceChanger::Settings{});
  FaceChanger::GeometryChanges none;
  ASSERT_TRUE(changer.Setup(none, nullptr, session->GetUpdateManager()));
  connections.SetEntityChanges(&changes);
  const ReblendChain remade(blend, {flat}, 1.0);
  struct Case {
    double radiusChange;
    std::vector<Tag> faces;
    double newRadius;
  };
  for (const Case& each : {Case{0.5, {blend, flat}, 1.5}, Case{0.0, {blend}, 0.0}}) {
    SCOPED_TRACE(each.radiusChange);
    GeometryChangeForUpdate change;
    change.SetRadius(each.radiusChange);
    changes[blend] = change;
    std::vector<Tag> faces;
    std::vector<GYXFaceChangeOperationData*> operations;
    FaceGroups equivalent, dependent;
    remade.ConfigureConnectionGYXPropagationWithoutDependentOperations(
        changer, blend, nullptr, faces, operations, connections, equivalent, dependent);
    EXPECT_EQ(faces, each.faces);
    ASSERT_EQ(operations.size(), each.faces.size());
    for (const GYXFaceChangeOperationData* operation : operations) {
      EXPECT_EQ(operation->GetFaceChangeType(), GYXFaceChangeTypeBlend);
      const auto* rebuilt = operation->GetChange().As<GYX_FACE_change_blend_s>();
      ASSERT_NE(rebuilt, nullptr);
      EXPECT_DOUBLE_EQ(rebuilt->options.radius, each.newRadius);
    }
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
