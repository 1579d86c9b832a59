// Equivalence classes in the solver: each further member is tied to the first by one bond of the
// kind the class type asks for, on separate solids that share a part.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "model/equivalence/equivalence_class.h"
#include "model/parts/part.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "solver/core/solver.h"
#include "solver/core/solver_equivalence_class.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/typed_bond.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

constexpr int kSolverVersion = 530002;

class SolverEquivalenceClassTest : public SessionTest {
 protected:
  // A class of the type over the face at the point of each solid, the solids joined in a part.
  EquivalenceClass* ClassOf(EquivalenceClassType type, const std::vector<Tag>& bodies,
                            const std::vector<SLB_vector_s>& at) {
    std::vector<ZELMOBody> part;
    std::vector<Object*> members;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      part.emplace_back(bodies[i]);
      members.push_back(Ref(FaceAt(bodies[i], at[i])));
    }
    if (!Part::Create(session, part)) throw std::runtime_error("No part.");
    EquivalenceClass* made = EquivalenceClass::Create(session, type, members, result);
    if (!made) throw std::runtime_error("No class: " + std::to_string(result));
    return made;
  }

  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
};

TEST_F(SolverEquivalenceClassTest, EachFurtherMemberIsTiedToTheFirstByTheBondOfItsType) {
  const struct Case {
    const char* what;
    EquivalenceClassType type;
    std::vector<Tag> bodies;
    std::vector<SLB_vector_s> at;  // A point of the member face of each solid.
    DimSysDType bond;
    int minorRadiusBonds;
  } cases[] = {
      {"planes",
       EquivalenceClassTypeSamePlane,
       {MakeBlock(10, 6, 4), MakeBlock(10, 6, 4, {20, 0, 0}), MakeBlock(10, 6, 4, {40, 0, 0})},
       {{5, 3, 4}, {25, 3, 4}, {45, 3, 4}},
       DimSysDTypeCoincident,
       0},
      {"axes",
       EquivalenceClassTypeSameAxis,
       {MakeCylinder(1, 4), MakeCylinder(2, 4, {0, 0, 10})},
       {{1, 0, 2}, {2, 0, 12}},
       DimSysDTypeConcentric,
       0},
      {"centres",
       EquivalenceClassTypeSameCentre,
       {MakeSphere(1), MakeSphere(2)},
       {{1, 0, 0}, {2, 0, 0}},
       DimSysDTypeConcentric,
       0},
      {"directions",
       EquivalenceClassTypeSameDirection,
       {MakeBlock(10, 6, 4), MakeBlock(10, 6, 4, {20, 0, 3})},
       {{5, 3, 4}, {25, 3, 7}},
       DimSysDTypeParallel,
       0},
      {"cylinders",
       EquivalenceClassTypeSameShape,
       {MakeCylinder(1, 4), MakeCylinder(1, 4, {20, 0, 0})},
       {{1, 0, 2}, {21, 0, 2}},
       DimSysDTypeEqualRadius,
       0},
      {"cones",
       EquivalenceClassTypeSameShape,
       {MakeCone(2, 1, 1), MakeCone(2, 1, 1, {20, 0, 0})},
       {{1.5, 0, 0.5}, {21.5, 0, 0.5}},
       DimSysDTypeEqualHalfAngle,
       0},
      {"tori",
       EquivalenceClassTypeSameShape,
       {MakeTorus(5, 0.5), MakeTorus(5, 0.5, {20, 0, 0}), MakeTorus(5, 0.5, {40, 0, 0})},
       {{5.5, 0, 0}, {25.5, 0, 0}, {45.5, 0, 0}},
       DimSysDTypeEqualRadius,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EquivalenceClass* made = ClassOf(c.type, c.bodies, c.at);
    ASSERT_TRUE(solver.AddEquivalenceClass(made, /*headReferenceOnly=*/false));
    const SolverEquivalenceClass* record = solver.FindSolverEquivalenceClass(made);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->GetMemberGeometries().size(), c.bodies.size());
    GeometryBase* first = record->GetMemberGeometries().front();

    // A torus holds both radii of each further member, so it has two bonds for each.
    const std::size_t perMember = c.minorRadiusBonds > 0 ? 2 : 1;
    ASSERT_EQ(record->GetBonds().size(), perMember * (c.bodies.size() - 1));
    int minorRadii = 0;
    for (Bond* bond : record->GetBonds()) {
      EXPECT_TRUE(bond->IsOfDType(c.bond));
      EXPECT_TRUE(bond->DoesGaltorNodeExist());
      EXPECT_EQ(bond->GetGeom(0), first);
      const auto* typed = dynamic_cast<const TypedBond*>(bond);
      if (typed && typed->GetEqualRadiusMinorRadiusForGeom(0) &&
          typed->GetEqualRadiusMinorRadiusForGeom(1)) {
        ++minorRadii;
      }
    }
    EXPECT_EQ(minorRadii, c.minorRadiusBonds);

    // A second add finds the record and builds nothing more.
    ASSERT_TRUE(solver.AddEquivalenceClass(made, false));
    EXPECT_EQ(solver.FindSolverEquivalenceClass(made), record);
    EXPECT_EQ(record->GetBonds().size(), perMember * (c.bodies.size() - 1));
  }
}

TEST_F(SolverEquivalenceClassTest, AClassOfOneMemberHasItsGeometryAndNoBond) {
  EquivalenceClass* alone =
      ClassOf(EquivalenceClassTypeSamePlane, {MakeBlock(10, 6, 4)}, {{5, 3, 4}});
  ASSERT_TRUE(solver.AddEquivalenceClass(alone, false));
  const SolverEquivalenceClass* record = solver.FindSolverEquivalenceClass(alone);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetMemberGeometries().size(), 1u);
  EXPECT_TRUE(record->GetBonds().empty());
  EXPECT_EQ(solver.GetSolverResult(), ResultTypeOk);
}

// After a solve a class of one member has no bond to fold, and one whose members are all held by
// Fixed relations counts as held whatever its bonds say.
TEST_F(SolverEquivalenceClassTest, AClassOfOneOrOfFixedMembersTellsItsSolveStatusWithoutBonds) {
  const std::vector<Tag> fixed = {MakeBlock(10, 6, 4), MakeBlock(10, 6, 4, {20, 0, 0})};
  const std::vector<SLB_vector_s> tops = {{5, 3, 4}, {25, 3, 4}};
  EquivalenceClass* held = ClassOf(EquivalenceClassTypeSamePlane, fixed, tops);
  for (std::size_t i = 0; i < fixed.size(); ++i) {
    ASSERT_NE(Relation::CreateUnary(session, RelationTypeFixed, Ref(FaceAt(fixed[i], tops[i]))),
              nullptr);
  }
  EquivalenceClass* single =
      ClassOf(EquivalenceClassTypeSamePlane, {MakeBlock(10, 6, 4, {40, 0, 0})}, {{45, 3, 4}});
  for (EquivalenceClass* made : {held, single}) {
    ASSERT_TRUE(solver.AddEquivalenceClass(made, false));
  }
  ASSERT_EQ(solver.SolveSystem(/*isOperationStep=*/false), SolvedStatusSolved);

  const struct {
    EquivalenceClass* of;
    SolveStatus expected;
  } cases[] = {{held, SolveStatusRigidOrFixed}, {single, SolveStatusUndecided}};
  for (const auto& [of, expected] : cases) {
    SolveStatus status = SolveStatusSolved;
    EXPECT_TRUE(solver.FindSolverEquivalenceClass(of)->ComputeSolveStatus(status));
    EXPECT_EQ(status, expected) << of->GetMemberCount();
  }
}

// Asked by the class's own tag, the movability queries answer for the node that stands for the
// class, and leave a configured flag as the caller set it.
TEST_F(SolverEquivalenceClassTest, AClassAskedByItsTagMovesWithTheNodeThatStandsForIt) {
  const std::vector<Tag> blocks = {MakeBlock(10, 6, 4), MakeBlock(10, 6, 4, {20, 0, 0})};
  EquivalenceClass* tops = ClassOf(EquivalenceClassTypeSamePlane, blocks, {{5, 3, 4}, {25, 3, 4}});
  ASSERT_TRUE(solver.AddEquivalenceClass(tops, false));
  const RefDefPair byTag{tops->GetTag(), nullptr};
  bool able = true;
  ASSERT_TRUE(solver.IsAbleToMove(byTag, able));
  EXPECT_FALSE(able);

  GeometryBase* first = solver.FindSolverEquivalenceClass(tops)->GetMemberGeometries().front();
  DimSys::Bonds drivers;
  ASSERT_TRUE(solver.GetDimSys()->AddDesiredTranslation(first, Vec(0, 0, 1), drivers));
  ASSERT_EQ(drivers.size(), 1u);
  double value = 0.0;
  drivers.front()->GetValue(value);
  drivers.front()->SetValue(value + 1.0);
  solver.GetDimSys()->Evaluate(/*drag=*/nullptr, /*reEvaluateAll=*/false);

  bool configured = false;
  ASSERT_TRUE(solver.IsAbleToMove(byTag, able, &configured));
  EXPECT_TRUE(able);
  EXPECT_FALSE(configured);
  ASSERT_TRUE(solver.IsConfigured(byTag, configured));
  EXPECT_TRUE(configured);
}

}  // namespace
}  // namespace ZELMOUNIT017
