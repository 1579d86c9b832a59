// Where a configure meets an abort, under either algorithm, and what it says of it: the steps of
// the configure itself fail it as aborted, and the operation's configure is refused as aborted
// wherever the abort came, in those steps, in the solver's or after them.

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <numbers>
#include <ostream>
#include <set>
#include <vector>

#include "configure/framework/configure_manager_base.h"
#include "configure/framework/configure_options.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "support/engine/session_test.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// A drag of the top of a block with one rounded edge, with every relation searched for by
// classes. The top is tangent to the round, so the second algorithm seeks a point for it to tip
// about. Each case asks for an abort the first time the configure reaches its position.
// The edits: the top dragged up, or the round's radius changed with its unders following.
enum class Edit { kDragTop, kRadius };

struct AbortCase {
  ConfigureAlgorithm algorithm;
  CodePosition position;
  GeometricFindAlgorithm find = GeometricFindAlgorithmEquivalenceClassBased;
  Edit edit = Edit::kDragTop;
};

void PrintTo(const AbortCase& abort, std::ostream* out) {
  *out << "algorithm " << abort.algorithm << " position " << abort.position << " find "
       << abort.find;
}

class ConfigureAbortTest : public SessionTest, public testing::WithParamInterface<AbortCase> {
 protected:
  ~ConfigureAbortTest() override {
    if (UpdateManager* update = session->GetUpdateManager()) update->SetConfigureManager(nullptr);
  }

  void SetUp() override {
    session->GetConfigureOptions()->SetConfigureAlgorithm(GetParam().algorithm);
    GeometricFindOptions& find = *session->GetGeometricFindOptions();
    find.SetGeometricFindAlgorithm(GetParam().find);
    SearchEverything(find);
    if (GetParam().find == GeometricFindAlgorithmRelationBased) {
      for (int type = 0; type < FindRelationTypeMax; ++type) {
        for (int geometry = 0; geometry < FindGeometryTypeMax; ++geometry) {
          find.SetRelationGeometryOption(static_cast<FindRelationType>(type),
                                         static_cast<FindGeometryType>(geometry),
                                         static_cast<FindGeometryType>(geometry), 1);
        }
      }
    }
    if (GetParam().edit == Edit::kRadius) {
      session->SetUseBlendRadiusChangeBehaviourControl(true);
      ASSERT_EQ(session->OperationSetDragBlendRadius({round}), ResultTypeOk);
    } else {
      Select(roundedTop);
      ASSERT_EQ(session->OperationSetDragLinear({4, 3, 4}, {0, 0, 1}, {4, 3, 4}), ResultTypeOk);
    }
    ZELMO::StaticData::Settings().codePositionObserver = [this](CodePosition position) {
      reached.push_back(position);
      if (position == GetParam().position) ZELMO::StaticData::RequestAbort();
    };
  }

  // Runs the configure manager alone, as an update runs it, and keeps it.
  bool ConfigureByManager() {
    session->CreateUpdateManager();
    UpdateManager* update = session->GetUpdateManager();
    update->CreateSolver();
    OperationsManager& operations = *session->GetOperationsManager();
    manager.reset(ConfigureManagerFactory::CreateConfigureManager(
        session, update, &operations, GetParam().algorithm, &update->GetConfigureConnections()));
    update->SetConfigureManager(manager.get());
    return update->ConstructReplacementLookup(operations) &&
           update->InitialiseProfileData(result) && update->InitialiseSketchData(result) &&
           manager->Configure();
  }

  // The positions met from the abort on.
  std::vector<CodePosition> ReachedFromTheAbort() const {
    const auto at = std::ranges::find(reached, GetParam().position);
    return {at, reached.end()};
  }

  const ZELMOBody rounded{MakeBlendedBlock(10, 6, 4, 0.5)};
  const Tag roundedTop = FaceAt(rounded.GetTag(), {4, 3, 4});
  // Half way round the round, whose axis lies 0.5 below the top and inside the end.
  const Tag round = FaceAt(rounded.GetTag(),
                           {9.5 + 0.25 * std::numbers::sqrt2, 3, 3.5 + 0.25 * std::numbers::sqrt2});
  std::vector<CodePosition> reached;
  std::unique_ptr<ConfigureManagerBase> manager;
};

// Under the second algorithm, and in the first algorithm's own steps, the configure fails and
// says it was aborted. An abort before the solver's own configure keeps that from starting.
using ConfigureStepAbortTest = ConfigureAbortTest;

TEST_P(ConfigureStepAbortTest, FailsTheConfigureAsAborted) {
  EXPECT_FALSE(ConfigureByManager());
  const std::vector<CodePosition> after = ReachedFromTheAbort();
  ASSERT_FALSE(after.empty()) << "the edit never reaches the position";
  EXPECT_EQ(manager->GetConfigureResult(), ResultTypeAborted);
  const std::vector<CodePosition> before(reached.begin(), reached.end() - after.size());
  const bool beforeTheSolver =
      GetParam().position != CodePositionBeforeSolverConfigure &&
      std::ranges::find(before, CodePositionBeforeSolverConfigure) == before.end();
  if (GetParam().algorithm == ConfigureAlgorithm2 && beforeTheSolver) {
    EXPECT_THAT(after, testing::Not(testing::Contains(CodePositionBeforeSolverConfigure)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, ConfigureStepAbortTest,
    testing::Values(AbortCase{ConfigureAlgorithm2, CodePositionPivotPoints},
                    AbortCase{ConfigureAlgorithm2, CodePositionFindEquivalenceClasses},
                    AbortCase{ConfigureAlgorithm2, CodePositionAddFoundRelations},
                    AbortCase{ConfigureAlgorithm2, CodePositionExpansion},
                    AbortCase{ConfigureAlgorithm2, CodePositionBehaviourGroupSearch,
                              GeometricFindAlgorithmEquivalenceClassBased, Edit::kRadius},
                    AbortCase{ConfigureAlgorithm2, CodePositionBeforeSolverConfigure},
                    AbortCase{ConfigureAlgorithm2, CodePositionSolverManager},
                    AbortCase{ConfigureAlgorithm2, CodePositionBeforeDirectConditions},
                    AbortCase{ConfigureAlgorithm2, CodePositionBeforeSupports},
                    AbortCase{ConfigureAlgorithm2, CodePositionNumericSolver},
                    AbortCase{ConfigureAlgorithm2, CodePositionRuleAssessmentBegin},
                    AbortCase{ConfigureAlgorithm2, CodePositionBeforeNextRule},
                    AbortCase{ConfigureAlgorithm2, CodePositionBehaviourGraphSearch},
                    AbortCase{ConfigureAlgorithm2, CodePositionRuleAssessmentEnd},
                    AbortCase{ConfigureAlgorithm2, CodePositionAfterSolverConfigure},
                    AbortCase{ConfigureAlgorithm1, CodePositionCollectionPair},
                    AbortCase{ConfigureAlgorithm1, CodePositionCoincidentControl},
                    AbortCase{ConfigureAlgorithm1, CodePositionFindEquivalenceClasses},
                    AbortCase{ConfigureAlgorithm1, CodePositionAddFoundRelations},
                    AbortCase{ConfigureAlgorithm1, CodePositionAddFoundRelations,
                              GeometricFindAlgorithmEquivalenceClassBased, Edit::kRadius},
                    AbortCase{ConfigureAlgorithm1, CodePositionPivotPoints,
                              GeometricFindAlgorithmEquivalenceClassBased, Edit::kRadius},
                    AbortCase{ConfigureAlgorithm1, CodePositionBehaviourGroupSearch,
                              GeometricFindAlgorithmEquivalenceClassBased, Edit::kRadius}));

// Wherever the configure of an operation meets an abort, the operation's configure is refused as
// aborted: also where the first algorithm's configure only fails, in the solver's autodefine or
// in the relation finder, and after the configure itself.
using OperationConfigureAbortTest = ConfigureAbortTest;

TEST_P(OperationConfigureAbortTest, RefusesTheConfigureAsAborted) {
  EXPECT_FALSE(session->OperationConfigure(result));
  ASSERT_FALSE(ReachedFromTheAbort().empty()) << "the edit never reaches the position";
  EXPECT_EQ(result, ResultTypeAborted);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, OperationConfigureAbortTest,
    testing::Values(AbortCase{ConfigureAlgorithm2, CodePositionAfterConfigure},
                    AbortCase{ConfigureAlgorithm1, CodePositionNumericSolver},
                    AbortCase{ConfigureAlgorithm1, CodePositionSolverManager},
                    AbortCase{ConfigureAlgorithm1, CodePositionBeforeAutodefine},
                    AbortCase{ConfigureAlgorithm1, CodePositionAfterAutodefine},
                    AbortCase{ConfigureAlgorithm1, CodePositionAfterConfigure},
                    AbortCase{ConfigureAlgorithm1, CodePositionAcceptFoundRelation,
                              GeometricFindAlgorithmRelationBased},
                    AbortCase{ConfigureAlgorithm1, CodePositionTangentRelation,
                              GeometricFindAlgorithmRelationBased},
                    AbortCase{ConfigureAlgorithm1, CodePositionCoplanarClass,
                              GeometricFindAlgorithmRelationBased}));

}  // namespace
}  // namespace ZELMOUNIT017
