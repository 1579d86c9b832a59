// Whole edits through the API, on solids whose answers are known in closed form.

#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

using DragScenarioTest = ApiTest;

TEST_F(DragScenarioTest, AConfigureWithoutASelectionFails) {
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  const Result<bool> configured = api.OperationConfigure();
  EXPECT_FALSE(configured.value);
  EXPECT_EQ(configured.code, ResultTypeEmptySelection);
}

}  // namespace
}  // namespace ZELMO
