// Configure: the model grows outwards from the drivers, by the application's hand, and the
// application then offers its rules one by one.

#include <algorithm>

#include "session.h"

namespace PEXOL160000 {
namespace {

ConfigureResult ResultOf(Fault fault) {
  switch (fault) {
    case Fault::kUnsupported:
      return ConfigureResult::kFailedModelNotSupported;
    case Fault::kOverDefined:
      return ConfigureResult::kFailedOverDefined;
    case Fault::kInconsistent:
      return ConfigureResult::kFailedNotConsistent;
    default:
      return ConfigureResult::kFailedNoSolution;
  }
}

// A set is asked about through its members.
bool IsToBeConsulted(const Node* node) {
  if (node->kind != NodeKind::kGNode || node->erased || node->IsHidden()) return false;
  const auto& geometry = static_cast<const GNode&>(*node);
  return (geometry.role == Role::kGeometry || geometry.role == Role::kTransform) &&
         !geometry.consulted && !geometry.IsPinned();
}

}  // namespace

ConfigureResult Session::Configure() {
  if (running_) return ConfigureResult::kFailed;
  ForgetDecisions();
  const Run run(*this);
  configured_ = true;
  StartAnalysis();
  const ConfigureResult result = GrowAndDecide();

  for (Rule* rule : offered_) rule->rejected = rule->status == RuleStatus::kNotImposedOverDefining;
  if (result != ConfigureResult::kSucceeded) analysedRevision_ = -1;
  analysedNodes_ = graph.size();
  return result;
}

// The model grows as far as it will before the first rule, or a near rule would beat a far one
// that is stronger but not yet known.
ConfigureResult Session::GrowAndDecide() {
  for (long revision = -1; std::exchange(revision, graph.revision()) != graph.revision();) {
    if (const Ending ending = Expand()) return *ending;
    revision = graph.revision();
    analysis_->CheckHardConstraints(true);
    if (const Ending ending = Verdict()) return *ending;
    if (const Ending ending = Expand()) return *ending;
  }
  if (analysis_->sources().empty()) return ConfigureResult::kNoDrivingDimension;

  Tell(reader.rules.rule_assessment_start, system);
  const Ending ending = AssessRules();
  analysedRevision_ = graph.revision();
  Tell(reader.rules.rule_assessment_end, system);
  return ending.value_or(ConfigureResult::kSucceeded);
}

// Takes in what the callbacks have done to the graph.
void Session::CatchUp() {
  if (!analysis_->IsOutdated()) analysis_->Absorb();
  if (!analysis_->IsOutdated()) return;
  std::erase_if(offered_, [](const Rule* rule) { return rule->erased; });
  StartAnalysis();
  for (Rule* rule : offered_) {
    analysis_->Try(*rule, rule->status == RuleStatus::kNotImposedOverDefining);
  }
}

// A new analysis, if one is needed, waits for the end of the wave, which may need many.
Session::Ending Session::Expand() {
  for (;;) {
    CatchUp();
    std::vector<Node*> wave = analysis_->TakeReached();
    std::erase_if(wave, std::not_fn(IsToBeConsulted));
    if (wave.empty()) return std::nullopt;
    if (IsToldToStop(PEXOL_QZH_abort_code::kConfigure)) return Fail(ConfigureResult::kAborted, {});

    std::ranges::sort(wave, {}, &Node::id);
    for (Node* node : wave) {
      if (!IsToBeConsulted(node)) continue;
      if (const Ending ending = Consult(static_cast<GNode&>(*node))) return ending;
      if (!analysis_->IsOutdated()) analysis_->Absorb();
    }
  }
}

Session::Ending Session::Consult(GNode& node) {
  using enum PEXOL_QZH_add_supports_result;
  node.consulted = true;
  if (Ask(reader.rules.add_direct_conditions_g, kDone, node.pointer) != kDone) {
    return Fail(ConfigureResult::kFailedAddDirectConditions, &node);
  }
  if (node.erased || node.IsPinned()) return std::nullopt;
  if (Ask(reader.rules.add_supports_g, kDone, node.pointer) != kDone) {
    return Fail(ConfigureResult::kFailedAddSupports, &node);
  }
  return std::nullopt;
}

// The closing probe may reach further nodes, and those may bring further rules.
Session::Ending Session::AssessRules() {
  for (;;) {
    while (Rule* rule = Ask(reader.rules.next_rule, nullptr, system)) {
      if (rule->erased || rule->status != RuleStatus::kUnknown) {
        return Fail(ConfigureResult::kFailedInvalidNextRule, rule);
      }
      CatchUp();
      offered_.push_back(rule);
      analysis_->Try(*rule, false);
      if (const Ending ending = Expand()) return ending;
    }
    // Null is also how the application breaks off.
    if (IsToldToStop(PEXOL_QZH_abort_code::kConfigure)) return Fail(ConfigureResult::kAborted, {});
    if (const Ending ending = Expand()) return ending;

    analysis_->CheckRules();
    if (const Ending ending = Verdict()) return ending;
    const long revision = graph.revision();
    if (const Ending ending = Expand()) return ending;
    if (graph.revision() == revision) return std::nullopt;
  }
}

Session::Ending Session::Verdict() {
  if (interrupt_.raised()) return Fail(ConfigureResult::kAborted, nullptr);
  const std::vector<Diagnosis::Finding>& findings = analysis_->diagnosis().findings();
  if (findings.empty()) return std::nullopt;
  for (const auto& [fault, node] : findings) Fail(ResultOf(fault), node);
  return ResultOf(std::ranges::min(findings, {}, &Diagnosis::Finding::fault).fault);
}

ConfigureResult Session::Fail(ConfigureResult reason, const Node* node) {
  failures_.push_back({reason, node ? node->kind : NodeKind(), node ? node->pointer : nullptr});
  return reason;
}

}  // namespace PEXOL160000
