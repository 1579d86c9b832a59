// All that one dimension-system manager holds: the graph, the last analysis of it, and the last
// evaluation on that. It decides when each must be made anew, and turns them into statuses.

#pragma once

#include "journal.h"
#include "solving/evaluation.h"

namespace PEXOL160000 {

using ConfigureResult = PEXOL_QZH_configure_result;
using Excitation = PEXOL_QZH_freedom_excitation_status;

class Session {
 public:
  Session(void* system, int behaviourVersion)
      : system(system), behaviourVersion(behaviourVersion) {}

  // ---- Solving. Called from inside a callback, these fail and change nothing. ----

  PEXOL_QZH_autodefine_result Autodefine();
  ConfigureResult Configure();
  void ForgetDecisions();
  void Evaluate(bool readAll);
  bool EvaluateDrags(const std::vector<Drag>& drags, bool mayFallShort);
  void DropResults(bool readAllNext);

  // ---- Results ----

  PEXOL_GLR3_g_node_status FreedomStatus(const Node& node, bool fixed) const;
  PEXOL_GLR3_d_node_status SolveStatus(const Node& node) const;
  Excitation ExcitationOf(const Node& node);
  bool IsReached(const Node& node) const;
  Change ChangeOf(const GNode& node) const;

  // Null before any analysis.
  const Diagnosis* diagnosis() const { return analysis_ ? &analysis_->diagnosis() : nullptr; }
  const std::vector<PEXOL_QZH_configure_failure>& failures() const { return failures_; }

  // Calls `read` with a system that holds the node: the solved one if there is one, else one made
  // from the application's model as it is.
  template <class Read>
  auto Inspect(Node& node, Read read) const {
    if (evaluation_ && node.id < analysedNodes_) {
      return read(analysis_->system(), analysis_->builder());
    }
    System scratch;
    Builder builder(reader, scratch, Builder::Purpose::kMeasuring);
    builder.Add({&node});
    return read(scratch, builder);
  }

  PEXOL_GLR3_satisfied_status Check(Node& node, const Tolerance& tolerance) const;

  void* const system;
  const int behaviourVersion;
  PEXOL_frustum_functions generalFunctions;
  Reader reader;
  Graph graph;
  Journal journal;

 private:
  class Run;

  void NoteModel() const;
  void StartAnalysis();
  void Decide(const std::vector<Drag>& drags);
  bool IsAnalysisCurrent(bool readAll);
  bool IsToldToStop(PEXOL_QZH_abort_code code) const;
  std::optional<Fault> FaultOf(const Node& node) const;

  // The steps of configure. Each answers a result only if configure is to end with it.
  using Ending = std::optional<ConfigureResult>;
  ConfigureResult GrowAndDecide();
  void CatchUp();
  Ending Expand();
  Ending Consult(GNode& node);
  Ending AssessRules();
  Ending Verdict();
  ConfigureResult Fail(ConfigureResult reason, const Node* node);

  Interrupt interrupt_;
  std::unique_ptr<Analysis> analysis_;
  std::unique_ptr<Evaluation> evaluation_;  // Declared later, since it must go first.
  long analysedRevision_ = -1;              // Of the graph. -1 if the analysis was for a drag.
  int analysedNodes_ = 0;
  bool readAllNext_ = true;
  bool running_ = false;

  bool configured_ = false;
  std::vector<Rule*> offered_;
  std::vector<PEXOL_QZH_configure_failure> failures_;
};

// Marks the session as running for as long as it lives, and listens for the call to abort.
class Session::Run {
 public:
  explicit Run(Session& session);
  ~Run() { session_.running_ = false; }

 private:
  Session& session_;
};

}  // namespace PEXOL160000
