// How the constraint solver's time grows with the size of the model. Each case should be linear,
// and an evaluation should not depend at all on how much the drive cannot reach. Each model sets
// its faces out on a grid of 100 columns 4 apart, from the origin along +x and +y, so that even the
// largest, of 10,000 faces, stays within 400 of the origin: inside the kernel's model space, as a
// model that the engine gives the solver must.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <limits>

#include "benchmark_main.h"
#include "platform/pexol/client.h"

namespace PEXOL160000::test {
namespace {

constexpr int kGridColumns = 100;
constexpr double kGridSpacing = 4;

// The place of the i-th rib on the grid, at the height.
Vec3 GridCorner(int i, double height) {
  return {i % kGridColumns * kGridSpacing, i / kGridColumns * kGridSpacing, height};
}

// A top face with coplanar partners, each rounded into a wall of its own by a tangent cylinder.
// Every face has the rules that the engine would give it.
class Ribs : public Client {
 public:
  // As the engine does, it looks at the excitation of each rule's face before it offers the rule.
  Ribs() : Client(SkewWorld()) {
    onNextRule = [this, next = size_t(0)]() mutable -> PEXOL_rule_node* {
      if (next == rules.size()) return nullptr;
      benchmark::DoNotOptimize(ExcitationOf(ruledFaces_[next]));
      return rules[next++];
    };
  }

  // The partners hang on the first face (a star), or each on the one before (a chain).
  Geo* AddRibs(int faceCount, double height, bool chain = false) {
    Geo *first = Plane({0, 0, height}, kZ), *hub = first;
    for (int i = 1; i <= faceCount / 3; ++i) {
      const Vec3 corner = GridCorner(i, height);
      Geo *top = Plane(corner, kZ), *wall = Plane(corner, kX);
      Geo* round = Cylinder(corner - kX - kZ, kY, 1);
      Join(DType::kCoincident, {hub, top});
      for (Geo* under : {top, wall}) Join(DType::kTangent, {round, under});
      AddRule(RuleType::kKeepRadius, round);
      AddRule(RuleType::kDoNotRotate, wall);
      for (Geo* face : {wall, top}) AddRule(RuleType::kDoNotMove, face);
      if (chain) hub = top;
    }
    return first;
  }

  Dim* AddDraggedRibs(int faceCount, bool chain = false) {
    return DragAlong(Set({AddRibs(faceCount, 10, chain)}), kZ);
  }

 private:
  void AddRule(RuleType type, Geo* face) {
    Rule(type, {face});
    ruledFaces_.push_back(face);
  }

  std::vector<Geo*> ruledFaces_;
};

template <class Decide>
void TimeDecisions(benchmark::State& state, bool chain, Decide decide) {
  std::optional<Ribs> model;
  for (auto _ : state) {
    state.PauseTiming();
    model.emplace().AddDraggedRibs(state.range(0), chain);
    state.ResumeTiming();
    if (!decide(model->solver)) state.SkipWithError("the rules could not be decided");
  }
}

void Configure(benchmark::State& state, bool chain) {
  TimeDecisions(state, chain, [](auto& solver) {
    return solver.configure_model() == PEXOL_QZH_configure_result::kSucceeded;
  });
}

// The application adds one link at a time, when asked, and looks at the excitation as it does.
void ConfigureOnRequest(benchmark::State& state) {
  for (auto _ : state) {
    Client model(SkewWorld());
    int count = 0;
    model.DragAlong(model.Set({model.Plane({}, kZ)}), kZ);
    model.onSupports = [&](Geo* geo) {
      if (model.ExcitationOf(geo) != 1 || ++count >= state.range(0)) return true;
      if (geo->shape.type != GType::kPlane) return true;
      const Vec3 corner = GridCorner(count, 0);
      model.Join(DType::kCoincident, {geo, model.Plane(corner, kZ)});
      model.Join(DType::kTangent, {geo, model.Cylinder(corner + kZ, kY, 1)});
      return model.Rule(RuleType::kDoNotMove, {geo}) != nullptr;
    };
    model.solver.configure_model();
    if (count < state.range(0)) state.SkipWithError("the model did not grow");
  }
}

void Autodefine(benchmark::State& state) {
  TimeDecisions(state, false, [](auto& solver) {
    return solver.autodefine() == PEXOL_QZH_autodefine_result::kSucceeded;
  });
}

void TimeSteps(benchmark::State& state, Ribs& model, Dim* driver) {
  if (!model.Solve(driver, 0.1)) state.SkipWithError("the drag failed");
  for (auto _ : state) {
    driver->value += 1e-5;
    model.Evaluate();
  }
}

void Evaluate(benchmark::State& state) {
  Ribs model;
  TimeSteps(state, model, model.AddDraggedRibs(state.range(0)));
}

void EvaluateRotation(benchmark::State& state) {
  Ribs model;
  Dim* driver = model.DragAbout(model.Set({model.AddRibs(state.range(0), 10)}), {}, kY);
  TimeSteps(state, model, driver);
}

// The argument counts the faces that have nothing to do with the 30 that move.
void EvaluateBesideOthers(benchmark::State& state) {
  Ribs model;
  model.AddRibs(state.range(0), 20);
  TimeSteps(state, model, model.AddDraggedRibs(30));
}

// On a virtual machine the first touch of a page can cost more than all the work done in it. The
// allocator would keep the pages of a small model between runs and return those of a large one,
// so both are timed warm: after some runs, with a heap that only grows.
constexpr double kWarmUpSeconds = 0.3;

void KeepFreedMemory() {
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  mallopt(M_MMAP_MAX, 0);
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinWarmUpTime(kWarmUpSeconds);
}

BENCHMARK_CAPTURE(Configure, star, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Configure, chain, true)->Apply(Sizes);
BENCHMARK(ConfigureOnRequest)->Apply(Sizes);
BENCHMARK(Autodefine)->Apply(Sizes);
BENCHMARK(Evaluate)->Apply(Sizes);
BENCHMARK(EvaluateRotation)->Apply(Sizes);
BENCHMARK(EvaluateBesideOthers)->Apply(Sizes);

}  // namespace
}  // namespace PEXOL160000::test

int main(int argc, char** argv) {
  PEXOL160000::test::KeepFreedMemory();
  CheckedReporter reporter;
  return RunBenchmarks(argc, argv, reporter);
}
