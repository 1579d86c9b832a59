// The bookkeeping of the managers: adds, erasures, lists and the journal.

#include <gmock/gmock.h>

#include "platform/pexol/client.h"

namespace PEXOL160000::test {
namespace {

using enum DType;
using testing::ElementsAre;
using testing::HasSubstr;

TEST(Manager, RefusesWhatItHasNoEquationsFor) {
  Client model;
  Geo *point = model.Point({}), *plane = model.Plane({}, kZ), *set = model.Set({});
  EXPECT_FALSE(model.Join(kParallel, {point, plane})->d);
  EXPECT_FALSE(model.Join(kRadius, {plane})->r);
  EXPECT_FALSE(model.Join(kDistance, {set, plane})->d);
  EXPECT_FALSE(model.Join(kSymmetric, {point, plane, plane})->d);
  EXPECT_FALSE(model.VariableOf(model.Join(kCoincident, {point, plane})));
  EXPECT_FALSE(model.solver.add_d(&model, point->node, nullptr));
  EXPECT_EQ(model.solver.move_to_set(set->node, set->node), 0);
  EXPECT_FALSE(model.Add(GType::kParametricCurve, {})->node);

  double knots[] = {1, 1, 0, 0}, points[6] = {};
  const PEXOL_GLR3_bs_data data{.mask = ~kBsRationality,
                                .degree = 1,
                                .n_control_points = 2,
                                .knots = knots,
                                .control_points = points};
  PEXOL_GLR3_bs_status status;
  EXPECT_FALSE(model.solver.add_spline_g(&model, &data, &status));
  EXPECT_EQ(status, PEXOL_GLR3_bs_status::kBadData);
}

TEST(Manager, ErasesWhatDependsOnANodeAndKeepsItsHandlesSafe) {
  Client model;
  Geo *a = model.Point({}), *b = model.Point(kX), *c = model.Point(kY);
  Dim *ab = model.Join(kDistance, {a, b}, 1), *bc = model.Driver(kDistance, {b, c}, 9);
  auto* variable = model.VariableOf(ab);
  auto* rule = model.Rule(RuleType::kDoNotMove, {a});
  ASSERT_TRUE(model.Solve());
  model.solver.erase(a->node);

  void* pointers[4] = {};
  EXPECT_EQ(model.solver.list_g_nodes(1, nullptr, pointers), 2);
  EXPECT_EQ(model.solver.get_d_of_g(b->node, 3, nullptr, pointers + 1), 1);
  EXPECT_THAT(pointers, ElementsAre(b, bc, nullptr, nullptr));
  EXPECT_EQ(model.solver.list_v_nodes(0, nullptr, nullptr) +
                model.solver.list_rule_nodes(0, nullptr, nullptr),
            0);
  model.solver.erase(variable);
  model.solver.erase(ab->d);
  EXPECT_EQ(model.StatusOf(ab) + model.StatusOf(rule), 0);
  ASSERT_TRUE(model.Solve());
  EXPECT_NEAR(Norm(model.After(b).origin - model.After(c).origin), 9, 1e-9);
}

TEST(Manager, JournalsCallsAndDataUntilItIsToldToStop) {
  char* text = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&text, &size);
  const PEXOL_file file = PEXOL_file_construct_full(stream, fwrite, fflush);
  Client model;
  model.solver.journal_by_ptr(&file, 7, 20);
  model.relationships.journal_by_ptr(&file, 12, 0);
  Geo* point = model.Point({0.1, 0, 0});
  model.solver.set_label(point->node, "two\nlines");
  model.Solve(model.DragAlong(point, kX), 2);
  model.solver.journal_by_ptr(&file, 16, 20);
  model.relationships.journal_by_ptr(&file, 0, 0);
  model.DragAlong(model.Point({}), kX);
  fclose(stream);
  const std::string journal(text, size);
  free(text);

  EXPECT_THAT(
      journal,
      HasSubstr("add_g 0 -> g0\nset_label g0 two lines\nadd_desired_translation g0 -> 0\n"));
  EXPECT_THAT(journal, HasSubstr("geometry g0 (0.10000000000000001 0 0)"));
  EXPECT_THAT(journal, HasSubstr(" 2 driving "));
  EXPECT_THAT(journal, testing::EndsWith("re_evaluate 0 2\nend dimension_system\n"));
}

}  // namespace
}  // namespace PEXOL160000::test
