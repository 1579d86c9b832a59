// The way from the start model to the goal, on small systems built by hand.

#include "solving/continuation.h"

#include <gtest/gtest.h>

#include "platform/pexol/client.h"

namespace PEXOL160000::test {
namespace {

Shape At(GType type, const Vec3& at, const Vec3& z = kZ) {
  return MakeShape(type, FrameAbout(at, z));
}

// A ledge turns about a fixed pin and rests on a prop that is held where it is, `gap` from the pin.
// A rider on the ledge is lifted by `lift`. Held exactly, the prop leaves the ledge no way to turn,
// and the lift none to go; within the linear tolerance of the hold the ledge may still turn by
// about 1e-8 / gap, and the rider could rise by the lift by going as far out along it as that
// takes. A stray point off the ground has to come onto it, so the rows are not all checked on the
// way. Those further out than the model can reach are no solution.
struct LedgeCase {
  double lift, gap;
  bool solution;  // Whether what the solve finds may stand.
};

class LedgeTest : public testing::TestWithParam<LedgeCase> {};

TEST_P(LedgeTest, ASolutionThatOnlyAFarRunOffMeetsIsNone) {
  const auto [lift, gap, solution] = GetParam();
  System system;
  const int ledge = system.AddBody(At(GType::kPlane, {}), FreedomsOf(GType::kPlane));
  const int rider = system.AddBody(At(GType::kPoint, {}), FreedomsOf(GType::kPoint));
  const int prop = system.AddBody(At(GType::kPoint, {-1 - gap, 0, 0}), FreedomsOf(GType::kPoint));
  const int stray = system.AddBody(At(GType::kPoint, {3, 0, 0.5}), FreedomsOf(GType::kPoint));
  const int pin = system.AddFixedElement(At(GType::kPoint, {-1, 0, 0}));
  const int ground = system.AddFixedElement(At(GType::kPlane, {0, 0, -1}));
  const auto element = [&](int body) { return system.bodies[body].element; };

  system.AddConstraint({.operands = {{element(ledge)}, {pin}}});
  system.AddConstraint({.operands = {{element(rider)}, {element(ledge)}}});
  system.AddConstraint({.operands = {{element(prop)}, {element(ledge)}}});
  system.AddConstraint({.condition = {.relation = Relation::kDistance},
                        .operands = {{element(rider)}, {ground}},
                        .startValue = 1,
                        .targetValue = 1 + lift,
                        .goalValue = 1 + lift,
                        .driver = true});
  Constraint mend{.operands = {{element(stray)}, {ground}}, .fades = true, .unsatisfied = true};
  Rows start;
  system.Evaluate(mend, 0, nullptr, start);
  for (const Rows::Row& row : start.rows) mend.offsets.push_back(row.value);
  system.AddConstraint(mend);
  system.AddConstraint({.condition = {.relation = Relation::kStays, .freedoms = kSlides},
                        .operands = {{element(prop)}, {.element = element(prop), .atStart = true}},
                        .strength = Strength::kHold});

  Region region;
  for (int body : {ledge, rider, prop, stray}) {
    region.bodies.push_back(body);
    region.depths.push_back(0);
    region.columns.Add(body, system.bodies[body].ColumnCount());
  }
  for (Constraint& constraint : system.constraints) region.constraints.push_back(&constraint);
  Interrupt interrupt;
  Continuation continuation(system, region, region.constraints, {}, interrupt);
  const bool solved = continuation.Solve().solved && continuation.Holds();
  EXPECT_EQ(solved, solution);
  if (solved) {
    EXPECT_LT(Norm(system.bodies[rider].now.origin), 10 * lift);
  }
}

// Without the check of how far the bodies went, the solve runs off by about 600 and 500 in the
// first two.
INSTANTIATE_TEST_SUITE_P(Continuation, LedgeTest,
                         testing::Values(LedgeCase{1e-5, 0.5, false}, LedgeCase{1e-6, 2, false},
                                         LedgeCase{1e-7, 0.05, true}));

}  // namespace
}  // namespace PEXOL160000::test
