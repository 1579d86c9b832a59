// Random consistent systems. Each is made from a known solution, so that one is sure to exist.

#include <numeric>
#include <random>

#include "platform/pexol/solver_test.h"

namespace PEXOL160000::test {
namespace {

using enum DType;

class RandomModel : public Client {
 public:
  // Odd seeds work in the skewed world and even ones in the plain one. All draws come from the one
  // generator, so an extra draw anywhere changes the rest of that model.
  explicit RandomModel(unsigned seed) : Client(seed % 2 ? SkewWorld() : Frame()), random_(seed) {}

  double Between(double low, double high) {
    return std::uniform_real_distribution(low, high)(random_);
  }
  // From 0 to count - 1; count must not be 0.
  int Below(size_t count) { return static_cast<int>(random_() % count); }
  Vec3 AnyPoint() { return {Between(-10, 10), Between(-10, 10), Between(-10, 10)}; }

  Geo* AnyGeometry(bool squared) {
    // Planes and cylinders are listed twice, so each comes up in 2 of 7 draws.
    constexpr GType kTypes[] = {GType::kPoint,  GType::kLine,  GType::kPlane,   GType::kCylinder,
                                GType::kSphere, GType::kPlane, GType::kCylinder};
    const GType type = kTypes[Below(std::size(kTypes))];
    // Squared directions run along the axes, either way, so parallel and perpendicular pairs turn
    // up often by chance.
    const Vec3 direction =
        squared ? std::array{kX, kY, kZ}[Below(3)] * (Below(2) ? 1 : -1) : AnyPoint();
    return geometry.emplace_back(
        Add(type, AnyPoint(), direction, HasRadius(type) ? Between(1, 2) : 0));
  }

  // With the value that it has now. Null if the solver refuses the pair.
  Dim* Measured(DType type, const std::vector<Geo*>& ends) {
    Dim* dim = Join(type, ends);
    if (!dim->d && !dim->r) return nullptr;
    // The value is read while the variable still exists. Erasing the variable then turns the
    // measured number into a fixed one.
    if (PEXOL_v_node* variable = VariableOf(dim)) {
      dim->value = solver.value(variable);
      solver.erase(variable);
    }
    // A random pair is seldom parallel or perpendicular, and what does not hold now would spoil
    // the known solution. Short distances go too, since a distance near zero has no clear
    // direction.
    if (Satisfied(dim) == 3 && (type != kDistance || dim->value > 0.5))
      return dimensions.emplace_back(dim);
    solver.erase(dim->d);
    return nullptr;
  }

  // The count is a number of attempts: equal picks and pairs that Measured turns down add nothing.
  void TieAtRandom(const std::vector<Geo*>& among, int count) {
    constexpr DType kTypes[] = {kDistance, kDistance, kAngle, kParallel, kPerpendicular, kRadius};
    for (int i = 0; i < count; ++i) {
      Geo *a = among[Below(among.size())], *b = among[Below(among.size())];
      const DType type = kTypes[Below(std::size(kTypes))];
      if (a != b) Measured(type, type == kRadius ? std::vector{a} : std::vector{a, b});
    }
  }

  testing::AssertionResult HoldsOnceCommitted() {
    // The solved positions become the current ones first, as Satisfied is to judge the result and
    // not the start.
    Commit();
    for (Dim* dim : dimensions) {
      if (Satisfied(dim) != 3)
        return testing::AssertionFailure() << "type " << static_cast<int>(dim->type);
    }
    return testing::AssertionSuccess();
  }

  std::vector<Geo*> geometry;
  std::vector<Dim*> dimensions;

 private:
  std::mt19937 random_;
};

constexpr unsigned kModelCount = 500;

// The first seeds, and those beyond them that once showed a fault.
std::vector<unsigned> Seeds(std::initializer_list<unsigned> onceFailed) {
  std::vector<unsigned> seeds(kModelCount);
  std::iota(seeds.begin(), seeds.end(), 0);
  seeds.insert(seeds.end(), onceFailed);
  return seeds;
}

// The known solution is the whole model moved as one. Squared models are highly redundant.
TEST(RandomSystems, FollowADragAndLeaveTheRestExactlyStill) {
  for (unsigned seed : Seeds({7046, 7429})) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    RandomModel model(seed);
    std::vector<Geo*> tied, apart;
    // Nine geometries may be tied to each other and three only among themselves, so no dimension
    // links the two groups. Two seeds in three are squared.
    for (int i = 0; i < 12; ++i) (i < 9 ? tied : apart).push_back(model.AnyGeometry(seed % 3 != 0));
    model.TieAtRandom(tied, 10 + seed % 40);
    model.TieAtRandom(apart, 4);
    for (int i = 0; i < 6; ++i) {
      model.Rule(
          std::array{RuleType::kDoNotMove, RuleType::kDoNotRotate, RuleType::kKeepRadius}[i % 3],
          {tied[model.Below(tied.size())]});
    }
    Geo* set = model.Set({tied[0]});
    // Seeds 0 and 1 of every four turn, 2 and 3 slide, so both drags occur in both worlds.
    const bool turns = seed % 4 < 2;
    Dim* driver = turns ? model.DragAbout(set, model.AnyPoint(), model.AnyPoint())
                        : model.DragAlong(set, model.AnyPoint());
    ASSERT_TRUE(model.Solve(driver, turns ? 0.002 : 0.02));
    for (Geo* geo : apart) EXPECT_TRUE(IsStill(model, geo));
    // A rule may give way to the drag, but it must get a verdict.
    for (size_t i = 0; i < model.rules.size(); ++i) EXPECT_NE(model.StatusOf(model.rules[i]), 0);
    EXPECT_TRUE(model.HoldsOnceCommitted());
  }
}

// The values are measured at the solution, and the model is then knocked off it.
TEST(RandomSystems, ReturnToASolutionNearby) {
  for (unsigned seed = 0; seed < kModelCount; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    RandomModel model(seed);
    for (int i = 0; i < 10; ++i) model.AnyGeometry(false);
    model.TieAtRandom(model.geometry, 10 + seed % 50);
    // The values are fixed by now. An origin shifts by at most 0.01 along each axis and a
    // direction turns by 0.001, so the measured solution stays close by.
    for (Geo* geo : model.geometry) {
      geo->shape.origin = geo->shape.origin + model.AnyPoint() * 1e-3;
      geo->shape.Turn(Unit(model.AnyPoint()), 1e-3);
    }
    ASSERT_TRUE(model.Solve());
    EXPECT_TRUE(model.HoldsOnceCommitted());
  }
}

}  // namespace
}  // namespace PEXOL160000::test
