/*
 * Checks on which side of each other the solver puts two faces when it ties them by a distance.
 * The fixture places the top and bottom of a block, seen through an instance, in one solver as
 * nodes. The tests then have the solver make a wall thickness, compute plain half spaces or make
 * an equal distance, and read back the side given to each face. Only the wall thickness test goes
 * on to a solve: it fixes one node, makes the bond, adds it, solves and reads the resulting
 * shifts. The sphere test brings its own solids into the same solver.
 */
#include <vector>

#include "foundation/xform.h"
#include "gyx/types.h"
#include "model/references/instance.h"
#include "solver/core/solver.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/equal_distance.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"
#include "solver/graph_test.h"
#include "support/engine/session_test.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {
namespace {

// The block's top and bottom faces in an instance, with the bottom held where it is.
class SolverDistanceBondsTest : public SessionTest {
 protected:
  // Throws instead of asserting because it returns a value and runs while the fixture's members
  // are initialised, where a fatal assertion cannot be used.
  Geometry* NodeOf(Tag face) {
    Geometry* node = solver.GetOrMakeGeometry({face, instance}, /*addOffsetConstruction=*/true,
                                              /*acceptAnyClass=*/true);
    if (!node || !node->AddToGaltor()) throw std::runtime_error("The solver refused a face.");
    return node;
  }

  // Gives only the translation of the change the solver reports; a rotation would go unnoticed
  // here.
  Vec ShiftOf(GNode* node) {
    GeometryChangeForUpdate change;
    solver.GetDimSysTransform(node, &change);
    return Xform(change.GetTransform()).translation;
  }

  // Starts from None, so a bond that sets no side cannot pass for either side. The index is the
  // place of the geometry in the bond.
  static DimSysHalfSpace HalfSpaceOf(TypedBond* bond, int index) {
    DimSysHalfSpace halfSpace = DimSysHalfSpaceNone;
    bond->GetHalfSpaceForGeom(index, halfSpace);
    return halfSpace;
  }

  // The order of these members matters: NodeOf uses both the instance and the solver, so the two
  // nodes must come last.
  Instance* instance = Instance::Create(session, block);
  Solver solver{session, nullptr, /*noJournal=*/true, 530002};
  Geometry* topNode = NodeOf(top);
  Geometry* bottomNode = NodeOf(bottom);
};

TEST_F(SolverDistanceBondsTest, AWallThicknessBetweenTwoFacesSolvesToItsValueOnTheSameSide) {
  bottomNode->Fix(true);
  std::vector<Bond*> companions;
  Bond* main =
      solver.MakeThinWallBonds(topNode, bottomNode, 7.0, GYX_offset_opposed_c,
                               /*computeHalfSpaces=*/true, /*useRelationSenses=*/false, companions);
  auto* thickness = dynamic_cast<TypedBond*>(main);
  ASSERT_NE(thickness, nullptr);
  EXPECT_TRUE(companions.empty());  // Two planes need no companion without an equal distance.
  // Opposed faces that are not reversed: each lies behind the other's normal.
  EXPECT_EQ(HalfSpaceOf(thickness, 0), DimSysHalfSpaceNegative);
  EXPECT_EQ(HalfSpaceOf(thickness, 1), DimSysHalfSpaceNegative);
  // Making the bond does not put it into the system; it must be added before the solve can take
  // account of it.
  ASSERT_TRUE(solver.AddBondToGLR(thickness));
  ASSERT_EQ(solver.SolveSystem(/*isOperationStep=*/true), SolvedStatusSolved);
  // The faces start 4 apart and the wall asks for 7, so the free top rises by 7 - 4 = 3. On the
  // other side of the bottom it would have to move by -11, which the half spaces rule out.
  EXPECT_THAT(ShiftOf(topNode), IsAt(Vec(0, 0, 3)));
  EXPECT_THAT(ShiftOf(bottomNode), IsAt(Vec(0, 0, 0)));
}

TEST_F(SolverDistanceBondsTest, AlignedPlaneHalfSpacesFollowWhichFaceLiesInFront) {
  // Swapping the faces at 4.0 leaves the flags unchanged, so they belong to the place in the call
  // and not to a particular face. A value of zero turns both.
  struct Case {
    Geometry* first;
    Geometry* second;
    double value;
    bool firstHalf;
    bool secondHalf;
  };
  // The bottom's oriented normal points down, away from the top; the top's points up.
  for (const Case& c :
       {Case{bottomNode, topNode, 4.0, false, true}, Case{topNode, bottomNode, 4.0, false, true},
        Case{topNode, bottomNode, 0.0, true, false}}) {
    // Both start as the opposite of what is expected, so the call has to write each of them to
    // pass.
    bool firstHalf = !c.firstHalf;
    bool secondHalf = !c.secondHalf;
    ASSERT_TRUE(solver.ComputeHalfSpacesFromGeometry(c.first, c.second, EntityClass::kPlane,
                                                     GYX_offset_aligned_c, c.value, firstHalf,
                                                     secondHalf));
    EXPECT_EQ(firstHalf, c.firstHalf);
    EXPECT_EQ(secondHalf, c.secondHalf);
  }
}

TEST_F(SolverDistanceBondsTest, AnEqualDistanceBetweenOpposedFacesKeepsEachBehindTheOther) {
  EqualDistanceNode* node = EqualDistanceNode::Create(solver.GetDimSys(), 4.0);
  ASSERT_NE(node, nullptr);
  EqualDistanceConstraint* constraint = solver.MakeEqualDistanceConstraint(
      topNode, bottomNode, EntityClass::kPlane, GYX_offset_opposed_c, node,
      /*computeHalfSpaces=*/true);
  ASSERT_NE(constraint, nullptr);
  for (GeometryBase* face : std::vector<GeometryBase*>{topNode, bottomNode}) {
    DimSysHalfSpace halfSpace = DimSysHalfSpaceNone;
    EXPECT_TRUE(constraint->GetHalfSpaceForGeom(face, halfSpace));
    EXPECT_EQ(halfSpace, DimSysHalfSpaceNegative);
  }
}

// Two concentric spheres: the side flag goes to the first when the second is the larger, else to
// the second, and a value of zero turns both. The wall also keeps them concentric.
TEST_F(SolverDistanceBondsTest, ConcentricSpheresTakeTheirSidesFromTheirRadii) {
  // Each point lies on its sphere at centre plus radius, 50 + 2 and 50 + 5, which picks out the
  // face.
  const Tag inner = FaceAt(MakeSphere(2, {50, 0, 0}), {52, 0, 0});
  const Tag outer = FaceAt(MakeSphere(5, {50, 0, 0}), {55, 0, 0});
  Geometry* innerNode = solver.GetOrMakeGeometry({inner, nullptr}, true, true);
  Geometry* outerNode = solver.GetOrMakeGeometry({outer, nullptr}, true, true);
  ASSERT_TRUE(innerNode && outerNode);
  struct Case {
    Geometry* first;
    Geometry* second;
    double value;
    DimSysHalfSpace firstHalf;
    DimSysHalfSpace secondHalf;
  };
  // The value 3 is the gap between the radii, 5 - 2. The bonds are neither added nor solved, so
  // zero can be asked for although the radii differ.
  for (const Case& c :
       {Case{innerNode, outerNode, 3, DimSysHalfSpacePositive, DimSysHalfSpaceNegative},
        Case{outerNode, innerNode, 3, DimSysHalfSpaceNegative, DimSysHalfSpacePositive},
        Case{innerNode, outerNode, 0, DimSysHalfSpaceNegative, DimSysHalfSpacePositive}}) {
    // A fresh list for each case, so that the single companion counted below belongs to this wall.
    std::vector<Bond*> companions;
    auto* wall = dynamic_cast<TypedBond*>(solver.MakeThinWallBonds(
        c.first, c.second, c.value, GYX_offset_opposed_c, /*computeHalfSpaces=*/true,
        /*useRelationSenses=*/false, companions));
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(HalfSpaceOf(wall, 0), c.firstHalf);
    EXPECT_EQ(HalfSpaceOf(wall, 1), c.secondHalf);
    ASSERT_EQ(companions.size(), 1u);
    EXPECT_TRUE(companions.front()->IsOfDType(DimSysDTypeConcentric));
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
