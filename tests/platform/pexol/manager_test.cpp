// The bookkeeping of the managers: adds, erasures, lists and the journal.

#include <gmock/gmock.h>

#include "platform/pexol/client.h"

namespace PEXOL160000::test {
namespace {

using enum DType;
using testing::ElementsAre;
using testing::HasSubstr;

// A refusal shows as a null node in the Dim that comes back, d for most conditions and r for a
// radius, or as a count of 0.
TEST(Manager, RefusesWhatItHasNoEquationsFor) {
  Client model;
  Geo *point = model.Point({}), *plane = model.Plane({}, kZ), *set = model.Set({});
  EXPECT_FALSE(model.Join(kParallel, {point, plane})->d);
  EXPECT_FALSE(model.Join(kRadius, {plane})->r);
  EXPECT_FALSE(model.Join(kDistance, {set, plane})->d);
  EXPECT_FALSE(model.Join(kSymmetric, {point, plane, plane})->d);
  // A point on a plane is a condition without a value, so there is no variable to get from it.
  EXPECT_FALSE(model.VariableOf(model.Join(kCoincident, {point, plane})));
  EXPECT_FALSE(model.solver.add_d(&model, point->node, nullptr));
  EXPECT_EQ(model.solver.move_to_set(set->node, set->node), 0);
  EXPECT_FALSE(model.Add(GType::kParametricCurve, {})->node);

  // Two control points of degree 1 need 2 + 1 + 1 = 4 knots, so the count is right, but the knots
  // run down from 1 to 0.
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

// Erasing a geometry takes the dimension, the variable and the rule that hang on it along. The
// handles to them may still be passed in afterwards.
TEST(Manager, ErasesWhatDependsOnANodeAndKeepsItsHandlesSafe) {
  Client model;
  Geo *a = model.Point({}), *b = model.Point(kX), *c = model.Point(kY);
  Dim *ab = model.Join(kDistance, {a, b}, 1), *bc = model.Driver(kDistance, {b, c}, 9);
  auto* variable = model.VariableOf(ab);
  auto* rule = model.Rule(RuleType::kDoNotMove, {a});
  ASSERT_TRUE(model.Solve());
  model.solver.erase(a->node);

  void* pointers[4] = {};
  // The result counts what there is, not what was written: two geometries are left, although there
  // is room for one pointer.
  EXPECT_EQ(model.solver.list_g_nodes(1, nullptr, pointers), 2);
  // Filling goes on in the second slot, behind b. Only bc still touches b, so the last two slots
  // stay null.
  EXPECT_EQ(model.solver.get_d_of_g(b->node, 3, nullptr, pointers + 1), 1);
  EXPECT_THAT(pointers, ElementsAre(b, bc, nullptr, nullptr));
  EXPECT_EQ(model.solver.list_v_nodes(0, nullptr, nullptr) +
                model.solver.list_rule_nodes(0, nullptr, nullptr),
            0);
  // Both nodes went when a was erased, so these are second erasures and must change nothing.
  model.solver.erase(variable);
  model.solver.erase(ab->d);
  EXPECT_EQ(model.StatusOf(ab) + model.StatusOf(rule), 0);
  ASSERT_TRUE(model.Solve());
  // The driver between b and c has outlived all this: it takes them from a distance of sqrt(2) to
  // 9.
  EXPECT_NEAR(Norm(model.After(b).origin - model.After(c).origin), 9, 1e-9);
}

TEST(Manager, ListsEachKindOfNodeAndItsNeighbours) {
  Client model;
  auto& solver = model.solver;
  Geo *circle = model.Circle({}, kZ, 1), *point = model.Point(kX), *idle = model.Point(kY);
  Geo* set = model.Set({point});
  Dim *on = model.Join(kCoincident, {point, circle}), *radius = model.Driver(kRadius, {circle}, 2);
  int equation = 0, parameter = 0;
  solver.add_e(&equation, 0);
  Geo* ellipse = model.Fixed(model.Add(GType::kEllipse, Frame(), 2, 1));
  Dim* bead = model.Join(kCoincident, {idle, ellipse});
  solver.parameter_node(&parameter, ellipse->node, bead->d);
  ASSERT_TRUE(model.Solve());

  // Count first, then fill.
  const auto list = [&](auto call, auto... node) {
    // With no room and no buffers the call only returns the count, which sizes the vector for the
    // second call. A node, where there is one, comes before the count.
    std::vector<void*> pointers((solver.*call)(node..., 0, nullptr, nullptr));
    (solver.*call)(node..., pointers.size(), nullptr, pointers.data());
    return pointers;
  };
  using Manager = PEXOL_QZH_dimension_system_manager;
  EXPECT_THAT(list(&Manager::list_d_nodes), ElementsAre(on, bead));
  // A radius has a list of its own and does not appear among the dimensions above.
  EXPECT_THAT(list(&Manager::list_r_nodes), ElementsAre(radius));
  EXPECT_THAT(list(&Manager::list_e_nodes), ElementsAre(&equation));
  EXPECT_THAT(list(&Manager::list_p_nodes), ElementsAre(&parameter));
  EXPECT_THAT(list(&Manager::list_passive_g_nodes), ElementsAre(idle, ellipse));
  EXPECT_THAT(list(&Manager::get_r_of_g, circle->node), ElementsAre(radius));
  // The ends come back in the order in which they were given to Join.
  EXPECT_THAT(list(&Manager::get_g_of_d, on->d), ElementsAre(point, circle));
  EXPECT_THAT(list(&Manager::get_g_of_g, set->node), ElementsAre(point));

  void *ofPoint = nullptr, *ofRadius = nullptr;
  // No count is passed here. The result is 0 for the circle, which is in no set, and 1 for the
  // point.
  EXPECT_EQ(solver.get_s_of_g(circle->node, nullptr, nullptr), 0);
  EXPECT_EQ(solver.get_s_of_g(point->node, nullptr, &ofPoint), 1);
  EXPECT_EQ(solver.get_g_of_r(radius->r, nullptr, &ofRadius), 1);
  EXPECT_EQ(ofPoint, set);
  EXPECT_EQ(ofRadius, circle);
}

TEST(Manager, SplitsItsBehaviourVersion) {
  Client model;
  PEXOL_GLR3_version_info version;
  EXPECT_EQ(model.solver.get_version(&version), 1);
  EXPECT_GT(model.solver.get_all_behaviour_versions(0, nullptr), 0);
  // This overwrites what get_version left in the same struct, so the numbers below are those of
  // the behaviour version.
  model.solver.get_behaviour_version(&version);
  EXPECT_EQ(std::tuple(version.major_version, version.minor_version, version.build),
            std::tuple(53, 0, 2));
}

// The second bond of the batch lacks an entity. The whole call then fails, and the first bond,
// good in itself, must leave no trace.
TEST(Manager, AsksForTheNodesOfEntitiesAndTakesBackAHalfMadeBatch) {
  Client model;
  PEXOL_ZOB_frustum_functions table;
  table.gnode_of_entity = [](int, void* geo) {
    return geo ? static_cast<Geo*>(geo)->node : nullptr;
  };
  model.relationships.register_frustum_functions(&table);
  Geo *floor = model.Fixed(model.Plane({}, kZ)), *lid = model.Plane(kZ, kZ);
  const auto coplanar = [](Geo* a, Geo* b) {
    return PEXOL_ZOB_dnode_data_s{
        PEXOL_ZOB_relation_type::kCoplanar,
        {{.entity_pointer = a, .entity_tag = 1}, {.entity_pointer = b, .entity_tag = 2}}};
  };
  const PEXOL_ZOB_dnode_data_s batch[] = {coplanar(floor, lid), coplanar(floor, nullptr)};

  EXPECT_EQ(model.relationships.add_bonds(batch, 2, nullptr, 0), PEXOL_ZOB_result::kBadArgument);
  ASSERT_TRUE(model.Solve());
  // The lid still lies at z = 1; had the first bond stayed, it would have come down to the floor.
  EXPECT_EQ(model.MotionOf(lid).bits, 0);
  EXPECT_EQ(model.relationships.add_bonds(batch, 1, nullptr, 0), PEXOL_ZOB_result::kOk);
  ASSERT_TRUE(model.Solve());
  EXPECT_NEAR(model.After(lid).origin.z, 0, 1e-9);
}

TEST(Manager, JournalsCallsAndDataUntilItIsToldToStop) {
  char* text = nullptr;
  size_t size = 0;
  // The text and its size can be relied on only after a flush or a close, and the buffer is the
  // caller's to free.
  FILE* stream = open_memstream(&text, &size);
  const PEXOL_file file = PEXOL_file_construct_full(stream, fwrite, fflush);
  Client model;
  model.solver.journal_by_ptr(&file, 7, 20);
  model.relationships.journal_by_ptr(&file, 12, 0);
  Geo* point = model.Point({0.1, 0, 0});
  // A line break in a label becomes a space, so that one call stays one line of the journal.
  model.solver.set_label(point->node, "two\nlines");
  model.Solve(model.DragAlong(point, kX), 2);
  // From here on nothing more is written: the point and the drag added below must not show up.
  model.solver.journal_by_ptr(&file, 16, 20);
  model.relationships.journal_by_ptr(&file, 0, 0);
  model.DragAlong(model.Point({}), kX);
  // The model outlives the stream, so its journals have to be stopped before this.
  fclose(stream);
  const std::string journal(text, size);
  free(text);

  EXPECT_THAT(
      journal,
      HasSubstr("add_g 0 -> g0\nset_label g0 two lines\nadd_desired_translation g0 -> 0\n"));
  // 17 significant digits bring back the very same double, which is why 0.1 looks like this.
  EXPECT_THAT(journal, HasSubstr("geometry g0 (0.10000000000000001 0 0)"));
  EXPECT_THAT(journal, HasSubstr(" 2 driving "));
  EXPECT_THAT(journal, testing::EndsWith("re_evaluate 0 2\nend dimension_system\n"));
}

}  // namespace
}  // namespace PEXOL160000::test
