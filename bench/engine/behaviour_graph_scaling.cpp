// How the behaviour graph's depth search grows with the size of a class of faces. The search runs
// before every rule the solver asks for, so it must stay near linear however many faces one class,
// pattern or mirror holds: each member group is released once per weight, not once per arrival.
// The graph's nodes are bare tags: it builds no geometry, so nothing has to fit the model space.

#include <benchmark/benchmark.h>

#include <memory>

#include "benchmark_main.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/behaviour_graph_tester.h"
#include "configure/behaviour_graph/relation_objects.h"
#include "configure/behaviour_graph/structure_objects.h"

namespace ZELMOUNIT017 {
namespace {

using Tester = BehaviourGraphTester;

// One class over all the faces, each face also in a mirror pair and in a relation with the next.
std::unique_ptr<BehaviourGraph> MakeGraph(int faces) {
  std::unique_ptr<BehaviourGraph> graph(Tester::TestBehaviourGraph());
  std::vector<BehaviourNode*> nodes;
  for (Tag tag = 1; tag <= faces; ++tag)
    nodes.push_back(graph->FindOrCreateBehaviourNode({tag, nullptr}));
  Tester::TestAdoptObject(graph.get(),
                          std::make_unique<BehaviourGraphECObject>(graph.get(), nodes, nullptr));
  auto* mirror = Tester::TestAdoptObject(
      graph.get(),
      std::make_unique<BehaviourGraphMirror>(
          graph.get(), graph->FindOrCreateBehaviourNode({faces + 1, nullptr}), nullptr));
  for (int i = 0; i + 1 < faces; i += 2) mirror->AddSymmetricGroups({nodes[i]}, {nodes[i + 1]});
  for (int i = 0; i + 1 < faces; ++i)
    Tester::TestCreateBehaviourGraphRelation(graph.get(), nodes[i], nodes[i + 1]);
  return graph;
}

void DepthSearch(benchmark::State& state) {
  const int faces = static_cast<int>(state.range(0));
  const std::unique_ptr<BehaviourGraph> graph = MakeGraph(faces);
  const BehaviourNodeSet seeds{graph->FindBehaviourNode({1, nullptr})};
  Tester::TestBreadthFirstSearchFrom(graph.get(), seeds, true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Tester::TestBreadthFirstSearchFrom(graph.get(), seeds, false));
  }
  state.SetComplexityN(faces);
}

BENCHMARK(DepthSearch)->Arg(500)->Arg(5000)->Arg(50000)->Complexity();

}  // namespace
}  // namespace ZELMOUNIT017

ZELMO_BENCHMARK_MAIN()
