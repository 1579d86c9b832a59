// Blends of a changed radius, and blends made again: the radius dimension, the equal radii that tie
// later blends to the first, and the tangencies with their neighbours.

#include <gmock/gmock.h>

#include <vector>

#include "configure/framework/reblend_data.h"
#include "model/structures_test.h"
#include "solver/core/solver.h"
#include "solver/graph/bond.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {
namespace {

class SolverBlendTest : public StructuresTest {
 protected:
  static constexpr int kSolverVersion = 530002;

  // The bonds of one type in the solver, in the order that it lists them.
  std::vector<Bond*> BondsOf(DimSysDType wanted) const {
    std::vector<Bond*> bonds;
    for (Bond* bond : solver.GetBondsFromGLR()) {
      DimSysDType type;
      if (bond->GetDType(type) && type == wanted) bonds.push_back(bond);
    }
    return bonds;
  }

  GeometryBase* NodeOf(Tag entity) const { return solver.FindGeometry(RefDefPair{entity}); }

  double ValueOf(Bond* bond) const {
    double value = 0.0;
    EXPECT_TRUE(bond->GetValue(value));
    return value;
  }

  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
  const Tag top = FaceAt(plate, {1, 1, kPlateThickness});
};

// The first blend of an operation carries the radius that drives them all; each later one is held
// at that radius, and a torus by its minor radius.
TEST_F(SolverBlendTest, BlendsOfOneChangeShareTheFirstBlendsRadius) {
  const std::vector<Tag> tori = BodyFaces(MakeTorus(5, 2, {0, 0, 20}));
  ASSERT_EQ(tori.size(), 1u);
  Bond* radius = nullptr;
  for (Tag blend : {HoleFace(0), HoleFace(1), tori.front()}) {
    solver.AddBlendRadiusOpData(nullptr, {blend, top}, 3.0, radius);
    ASSERT_NE(radius, nullptr);
  }

  ASSERT_THAT(BondsOf(DimSysDTypeRadius), testing::ElementsAre(radius));
  EXPECT_EQ(radius->GetGeoms(), Bond::Geometries{NodeOf(HoleFace(0))});
  EXPECT_EQ(ValueOf(radius), 3.0);
  bool rigid = true;
  ASSERT_TRUE(radius->GetRigid(rigid));
  EXPECT_FALSE(rigid);
  const std::vector<Bond*> equal = BondsOf(DimSysDTypeEqualRadius);
  ASSERT_EQ(equal.size(), 2u);
  for (std::size_t i = 0; i < equal.size(); ++i) {
    const Tag later = i == 0 ? HoleFace(1) : tori.front();
    EXPECT_EQ(equal[i]->GetGeoms(), (Bond::Geometries{NodeOf(HoleFace(0)), NodeOf(later)})) << i;
    const auto* typed = static_cast<const TypedBond*>(equal[i]);
    EXPECT_FALSE(typed->GetEqualRadiusMinorRadiusForGeom(0)) << i;
    EXPECT_EQ(typed->GetEqualRadiusMinorRadiusForGeom(1), later == tori.front()) << i;
  }

  // A torus that starts the change is held by its minor radius.
  Bond* minor = nullptr;
  solver.AddBlendRadiusOpData(nullptr, {tori.front()}, 2.0, minor);
  ASSERT_NE(minor, nullptr);
  DimSysDType type;
  ASSERT_TRUE(minor->GetDType(type));
  EXPECT_EQ(type, DimSysDTypeMinorRadius);
}

// A blend made again is held at its radius only when the data ask for it.
TEST_F(SolverBlendTest, AReblendHoldsItsRadiusOnlyWhenAsked) {
  ResultType result = ResultTypeFailure;
  EXPECT_TRUE(solver.AddReblend(ReblendData(HoleFace(0), {top}, 3.0, false), &result));
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_THAT(BondsOf(DimSysDTypeRadius), testing::IsEmpty());
  ASSERT_NE(NodeOf(HoleFace(0)), nullptr);

  EXPECT_TRUE(solver.AddReblend(ReblendData(HoleFace(1), {top}, 3.0, true), &result));
  const std::vector<Bond*> radii = BondsOf(DimSysDTypeRadius);
  ASSERT_EQ(radii.size(), 1u);
  EXPECT_EQ(radii.front()->GetGeoms(), Bond::Geometries{NodeOf(HoleFace(1))});
  EXPECT_EQ(ValueOf(radii.front()), 3.0);
}

}  // namespace
}  // namespace ZELMOUNIT017
