// The solver's answers to the dimension system. Supports and direct conditions are timed into the
// interaction's profile, and every question first passes an abortable code position.

#include "solver/constructions/solver_dim_sys_extension.h"

#include <vector>

#include "io/info_collector.h"
#include "session/interaction.h"
#include "solver/constructions/rigid_group.h"
#include "solver/constructions/solver_construction.h"
#include "solver/core/solver.h"
#include "solver/graph/dim_sys_utils.h"
#include "solver/graph/geometry.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/graph/set.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// True to go on.
bool PassCheckpoint(CodePosition position) {
  // Starts out false, so work goes on unless the call sets it. The result is inverted, which lets
  // callers leave early with !PassCheckpoint.
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(position, abort);
  return !abort;
}

enum class Question { kSupports, kDirectConditions };

// Adds the seconds of one question to the interaction's profile on every way out.
class QuestionTimer {
 public:
  QuestionTimer(const Solver* solver, Question question) : solver_(solver), question_(question) {}
  // The interaction is looked up here rather than at construction, so a null solver or a solver
  // without an interaction just drops the measurement. The question chosen at construction decides
  // which of the two totals receives the seconds.
  ~QuestionTimer() {
    Interaction* interaction = solver_ ? solver_->GetInteraction() : nullptr;
    if (!interaction) return;
    InfoCollector& collector = interaction->GetInfoCollector();
    const double seconds = timer_.GetElapsedSeconds();
    if (question_ == Question::kSupports) {
      collector.IncrementAddSupportsTime(seconds);
    } else {
      collector.IncrementAddDirectConditionsTime(seconds);
    }
  }
  // A copy would run the destructor a second time and count the same seconds twice.
  QuestionTimer(const QuestionTimer&) = delete;
  QuestionTimer& operator=(const QuestionTimer&) = delete;

 private:
  const Solver* solver_;
  Question question_;
  Timer timer_;
};

// A copy: users that register while the question runs are not asked.
std::vector<DimSysGNodeUser*> UsersOf(const GNode* node) { return node->GetUsers(); }

}  // namespace

bool SolverDimSysExtension::AddSupportsForRTNode(RTNode* node) {
  // Built before the guard below, so even a question that is aborted or has no solver leaves
  // through the timer's destructor. That is why the timer has to accept a null solver.
  QuestionTimer timer(solver_, Question::kSupports);
  if (!solver_ || !PassCheckpoint(CodePositionBeforeSupports)) return false;
  bool answer = true;
  for (DimSysGNodeUser* user : UsersOf(node)) {
    // Star elements are the only users asked here; others are passed over, and a node without star
    // elements answers true.
    auto* element = dynamic_cast<StarElement*>(user);
    if (!element) continue;
    answer = element->AddRTNodeSupports();
    if (!answer) break;
  }
  return answer;
}

bool SolverDimSysExtension::AddSupportsForLoop(LoopGeometry* loop) {
  QuestionTimer timer(solver_, Question::kSupports);
  if (!solver_ || !PassCheckpoint(CodePositionBeforeSupports)) return false;
  return solver_->AddSupportsFromLoopNode(loop);
}

bool SolverDimSysExtension::AddSupportsForGeometry(Geometry* geometry) {
  QuestionTimer timer(solver_, Question::kSupports);
  if (!solver_ || !PassCheckpoint(CodePositionBeforeSupports)) return false;
  // Goes by the entity and instance behind the node, not by its users, so the geometry must not be
  // null once the checkpoint is passed.
  return solver_->AddSupportsFromRefDefPair(geometry->GetRefDefPair());
}

// Every user is asked, then every rigid group of the node's set that has not added its supports.
// One refusal fails the question, whichever user it came from.
bool SolverDimSysExtension::AddSupportsForGeometryBase(GeometryBase* geometry) {
  QuestionTimer timer(solver_, Question::kSupports);
  if (!solver_ || !PassCheckpoint(CodePositionBeforeSupports)) return false;
  bool answer = true;
  for (DimSysGNodeUser* user : UsersOf(geometry)) {
    // The call stands to the left of && so that it runs even after a refusal. With the operands
    // swapped, the first false would leave the remaining users unasked. Answers of true, false,
    // true give false with all three asked.
    answer = user->AddSupports(geometry) && answer;
  }
  Set* set = geometry->GetSet();
  if (!set) return answer;
  // This list is taken after the node's own users have answered, so a group that joined the set in
  // the meantime is included. The check below skips a group whose flag was set meanwhile, which
  // keeps it from being asked twice.
  for (DimSysGNodeUser* user : UsersOf(set)) {
    auto* group = dynamic_cast<RigidGroup*>(user);
    if (!group || group->HasCalledAddSupports()) continue;
    answer = group->AddSupports(set) && answer;
  }
  return answer;
}

bool SolverDimSysExtension::AddDirectConditionsForGeometry(Geometry* geometry) {
  QuestionTimer timer(solver_, Question::kDirectConditions);
  if (!solver_ || !PassCheckpoint(CodePositionBeforeDirectConditions)) return false;
  return solver_->AddDirectConditions(geometry->GetRefDefPair());
}

bool SolverDimSysExtension::AddDirectConditionsForGeometryBase(GeometryBase* geometry) {
  QuestionTimer timer(solver_, Question::kDirectConditions);
  if (!solver_ || !PassCheckpoint(CodePositionBeforeDirectConditions)) return false;
  bool answer = true;
  for (DimSysGNodeUser* user : UsersOf(geometry)) {
    // Unlike the supports of the same kind of node, the first refusal ends the walk: answers of
    // true, false, true leave the third user unasked. A node without users answers true.
    answer = user->AddDirectConditions(geometry);
    if (!answer) break;
  }
  return answer;
}

bool SolverDimSysExtension::NotifyGeometryAdded(GeometryBase* geometry) {
  return solver_->AddToQZHEmulator(geometry);
}

RuleNode* SolverDimSysExtension::NextRule() {
  // Counted before the checkpoint, so a request that is then aborted is in the total as well. A
  // missing interaction skips the count but not the rule.
  if (Interaction* interaction = solver_->GetInteraction()) {
    interaction->GetInfoCollector().IncrementNextRules();
  }
  if (!PassCheckpoint(CodePositionBeforeNextRule)) return nullptr;
  return solver_->NextRule();
}

void SolverDimSysExtension::RuleAssessmentStart() {
  // The method returns nothing, so the caller does not learn of an abort here; the solver is
  // simply not told that the assessment began.
  if (PassCheckpoint(CodePositionRuleAssessmentBegin)) solver_->RuleAssessmentBegin();
}

void SolverDimSysExtension::RuleAssessmentEnd() {
  if (PassCheckpoint(CodePositionRuleAssessmentEnd)) solver_->RuleAssessmentEnd();
}

bool SolverDimSysExtension::CheckAbort(DimSysAbortCode code) {
  // True means go on, as with PassCheckpoint. The abort code is translated first because
  // checkpoints are reported as code positions.
  return PassCheckpoint(DimSysUtils::DimSysAbortCodeToCodePosition(code));
}

GeometryBase* SolverDimSysExtension::FindGeometry(Tag entity, Instance* instance) {
  return solver_->FindGeometry(RefDefPair{entity, instance}, /*acceptShared=*/false);
}

void SolverDimSysExtension::CollectAdditionalCurveDataForGeometry(Geometry* geometry) {
  solver_->CollectAdditionalCurveDataForGeometry(geometry);
}

}  // namespace ZELMOUNIT017
