/*
 * Runs analyses and evaluations of the graph and reads statuses and movements from them.
 * Autodefine, Evaluate and EvaluateDrags each hold a Run, whose running_ flag makes a nested call
 * return at once. Decide builds a new analysis and tries the rules on it, and the evaluation is
 * then made on that analysis, so it has to be dropped before the analysis is replaced. Evaluate
 * keeps the old analysis if IsAnalysisCurrent accepts it. FreedomStatus, SolveStatus and ChangeOf
 * read what the last run left, while Check builds a scratch system and needs neither.
 */
#include "session.h"

#include <algorithm>

namespace PEXOL160000 {

using GStatus = PEXOL_GLR3_g_node_status;
using DStatus = PEXOL_GLR3_d_node_status;

// Each run gets a new Interrupt, so an abort raised in an earlier run does not carry over. The old
// evaluation goes at once, and a run that ends early therefore leaves no results from before it.
Session::Run::Run(Session& session) : session_(session) {
  session.running_ = true;
  session.evaluation_.reset();
  session.interrupt_ = Interrupt([&session] {
    using enum PEXOL_GLR3_abort_response;
    return Ask(session.reader.geometry.abort_check, kContinue, session.system,
               PEXOL_GLR3_abort_code::kStartingNumericalSolving) == kAbort;
  });
  session.NoteModel();
}

void Session::NoteModel() const {
  // Reading every node goes through the application's reader, so it is done only if the journal
  // wants the data.
  if (!journal.Wants(kJournalData)) return;
  for (const GNode* node : graph.List<GNode>(NodeKind::kGNode)) {
    if (node->role == Role::kSet) continue;
    const Shape shape = reader.Read(*node).shape;
    journal.Note(kJournalData, "geometry", node, shape, shape.sizes[0], shape.sizes[1]);
  }
  for (NodeKind kind : {NodeKind::kDNode, NodeKind::kRNode}) {
    for (const Dimension* node : graph.List<Dimension>(kind)) {
      const DimensionData data = reader.Read(*node);
      journal.Note(kJournalData, "dimension", node, reader.ValueOf(*node),
                   data.rigid ? "rigid" : "driving", data.sides[0], data.sides[1]);
    }
  }
  for (const Equation* node : graph.List<Equation>(NodeKind::kENode)) {
    journal.Note(kJournalData, "equation", node, reader.ConstantOf(*node));
  }
}

// An interrupt already raised settles the answer without asking the application again.
bool Session::IsToldToStop(PEXOL_QZH_abort_code code) const {
  using enum PEXOL_QZH_abort_response;
  return interrupt_.raised() || Ask(reader.rules.abort_check, kContinue, system, code) == kAbort;
}

// ---- Deciding and solving ----

void Session::StartAnalysis() {
  // The evaluation was made on the analysis about to be destroyed, so it goes first. The old
  // analysis is then freed before the new one is built.
  evaluation_.reset();
  analysis_.reset();
  analysis_ = std::make_unique<Analysis>(graph, reader, interrupt_);
}

// What was rejected stays so unless the application's own drivers are there to decide it again.
// That is how decisions outlive the drivers that stood in for a drag.
void Session::Decide(const std::vector<Drag>& drags) {
  StartAnalysis();
  // Must be read before the drags are added below, while the sources are still those of the graph
  // alone.
  const bool afresh = !configured_ && drags.empty() && !analysis_->sources().empty();
  for (const Drag& drag : drags) analysis_->AddDrag(drag);

  // Erased rules have to leave the offered list before it is copied, or they would be tried again.
  std::erase_if(offered_, [](const Rule* rule) { return rule->erased; });
  std::vector<Rule*> rules = configured_ ? offered_ : graph.List<Rule>(NodeKind::kRuleNode);
  // The sort is stable, so rules of equal priority keep their order in the graph. Offered rules
  // are tried in the order they were offered.
  if (!configured_) std::ranges::stable_sort(rules, {}, &Rule::priority);

  analysis_->CheckHardConstraints(false);
  // Order matters here: hard constraints are checked before any rule is tried, and the rules are
  // checked together once all have been. Unless deciding afresh, a rule rejected earlier is passed
  // on as rejected.
  for (Rule* rule : rules) analysis_->Try(*rule, rule->rejected && !afresh);
  analysis_->CheckRules();

  const bool complete = !interrupt_.raised();
  for (Rule* rule : rules) {
    // An interrupted pass has not judged every rule, so its statuses must not overwrite the
    // lasting rejections.
    if (afresh && complete) rule->rejected = rule->status == RuleStatus::kNotImposedOverDefining;
  }
  // Only a complete analysis without drags can be used again. In other cases -1 matches no graph
  // revision, and the next Evaluate decides anew.
  analysedRevision_ = drags.empty() && complete ? graph.revision() : -1;
  analysedNodes_ = graph.size();
}

PEXOL_QZH_autodefine_result Session::Autodefine() {
  using enum PEXOL_QZH_autodefine_result;
  if (running_) return kFailed;
  // Has to come before the Run, since ForgetDecisions does nothing once running_ is set. Decisions
  // are therefore gone even if the application aborts right after.
  ForgetDecisions();
  const Run run(*this);
  if (IsToldToStop(PEXOL_QZH_abort_code::kAutodefineEvalStart)) return kAborted;
  Decide({});
  if (interrupt_.raised()) {
    // A half-made analysis is thrown away, so that no status is read from it.
    analysis_.reset();
    return kAborted;
  }
  return analysis_->diagnosis().IsSound() ? kSucceeded : kInitialModelFailed;
}

void Session::ForgetDecisions() {
  if (running_) return;
  DropResults(true);
  analysis_.reset();
  configured_ = false;
  offered_.clear();
  failures_.clear();
  for (GNode* node : graph.List<GNode>(NodeKind::kGNode)) node->consulted = false;
  for (Rule* rule : graph.List<Rule>(NodeKind::kRuleNode)) {
    rule->status = RuleStatus::kUnknown;
    rule->rejected = false;
  }
}

void Session::DropResults(bool readAllNext) {
  if (running_) return;
  evaluation_.reset();
  // The wish to read everything is kept until an Evaluate takes it up; a later call with false
  // does not cancel it.
  readAllNext_ = readAllNext_ || readAllNext;
}

// A changed graph or a failed reread of the values rules the analysis out. Otherwise the whole
// model is compared, unless there are sources and the diagnosis is sound; then only the
// constraints of the moving region are, as the rest cannot matter to the movement.
bool Session::IsAnalysisCurrent(bool readAll) {
  if (!analysis_ || analysedRevision_ != graph.revision()) return false;
  Builder& builder = analysis_->builder();
  if (!builder.RereadValues()) return false;
  if (readAll || analysis_->sources().empty() || !analysis_->diagnosis().IsSound()) {
    return builder.IsCurrent();
  }
  return builder.IsCurrent(analysis_->MovingRegion().constraints);
}

void Session::Evaluate(bool readAll) {
  if (running_) return;
  const Run run(*this);
  Tell(reader.geometry.evaluation_start, system);
  // The exchange stands on the left so that it always runs. Behind readAll it would be skipped
  // when that is true, and the flag would linger into the next call.
  if (!IsAnalysisCurrent(std::exchange(readAllNext_, false) || readAll)) Decide({});
  evaluation_ = std::make_unique<Evaluation>(*analysis_, interrupt_);
  Tell(reader.geometry.evaluation_end, system);
}

// Tries the drags as asked and, if that fails and falling short is allowed, once more with what
// Attainable makes of them. An abort prevents the second attempt.
bool Session::EvaluateDrags(const std::vector<Drag>& drags, bool mayFallShort) {
  if (running_) return false;
  const Run run(*this);
  const auto solve = [&](const std::vector<Drag>& wanted) {
    Decide(wanted);
    evaluation_ = std::make_unique<Evaluation>(*analysis_, interrupt_);
    return evaluation_->solved();
  };
  Tell(reader.geometry.evaluation_start, system);
  bool solved = solve(drags);
  if (!solved && mayFallShort && !interrupt_.raised()) {
    // Attainable is asked of a new analysis to which the failed drags were not added. Its answer
    // is worked out before solve replaces that analysis in turn.
    StartAnalysis();
    solved = solve(analysis_->Attainable(drags));
  }
  Tell(reader.geometry.evaluation_end, system);
  return solved;
}

// ---- Results ----

std::optional<Fault> Session::FaultOf(const Node& node) const {
  // Needs an analysis, which callers check first. A fault found in the analysis hides one from the
  // evaluation.
  if (const std::optional<Fault> fault = analysis_->diagnosis().FaultOf(node)) return fault;
  return evaluation_ ? evaluation_->diagnosis().FaultOf(node) : std::nullopt;
}

// A dimension or an equation is reached with any of its ends.
bool Session::IsReached(const Node& node) const {
  if (!analysis_) return false;
  // A consulted geometry node counts as reached even if none of its bodies is.
  if (node.kind == NodeKind::kGNode && static_cast<const GNode&>(node).consulted) return true;
  if (node.kind == NodeKind::kDNode || node.kind == NodeKind::kRNode ||
      node.kind == NodeKind::kENode) {
    return std::ranges::any_of(node.supports, [&](const Node* end) { return IsReached(*end); });
  }
  return std::ranges::any_of(analysis_->BodiesOf(node),
                             [&](int body) { return analysis_->IsReached(body); });
}

// The checks run from strongest to weakest: fixed, no analysis, fault, then freedom. Any fault
// other than over-defined or inconsistent is reported as no solution.
GStatus Session::FreedomStatus(const Node& node, bool fixed) const {
  if (fixed) return GStatus::kFixed;
  if (!analysis_) return GStatus::kUnknown;
  if (const std::optional<Fault> fault = FaultOf(node)) {
    if (fault == Fault::kOverDefined) return GStatus::kOverDefined;
    return fault == Fault::kInconsistent ? GStatus::kNotConsistent : GStatus::kNoSolution;
  }
  const BodyList bodies = analysis_->BodiesOf(node);
  // The empty list must be caught here, because all_of on no bodies is true and would report the
  // node as well defined.
  if (bodies.empty() || (configured_ && !IsReached(node))) return GStatus::kUnknown;
  const auto isDetermined = [&](int body) { return analysis_->IsDetermined(body); };
  return std::ranges::all_of(bodies, isDetermined) ? GStatus::kWellDefined : GStatus::kUnderDefined;
}

DStatus Session::SolveStatus(const Node& node) const {
  const std::optional<Fault> fault = analysis_ ? FaultOf(node) : std::nullopt;
  // Equations are kept out because the cast below is valid only for dimensions. A standing
  // outranks every fault but kUnsupported: an over-defined dimension within a set is reported as
  // within the set.
  if (node.kind != NodeKind::kENode && fault != Fault::kUnsupported) {
    const Standing standing = StandingOf(static_cast<const Dimension&>(node));
    if (standing == Standing::kWithinSet) return DStatus::kWithinSet;
    if (standing == Standing::kBetweenFixed) return DStatus::kBetweenFixed;
  }
  if (fault == Fault::kOverDefined) return DStatus::kOverDefined;
  if (fault) return fault == Fault::kInconsistent ? DStatus::kNotConsistent : DStatus::kNoSolution;
  if (!analysis_ || analysis_->builder().ConstraintsOf(node).empty()) return DStatus::kUnknown;
  return configured_ && !IsReached(node) ? DStatus::kUnknown : DStatus::kSolved;
}

Excitation Session::ExcitationOf(const Node& node) {
  if (IsReached(node)) {
    const auto canMove = [&](int body) { return analysis_->CanMove(body); };
    const bool pinned = node.kind == NodeKind::kGNode && static_cast<const GNode&>(node).IsPinned();
    // IsReached has answered true, so there is an analysis to ask. One movable body is enough to
    // excite the node, unless it is pinned.
    return !pinned && std::ranges::any_of(analysis_->BodiesOf(node), canMove) ? Excitation::kExcited
                                                                              : Excitation::kHeld;
  }
  const auto isActive = [&](const Node* other) {
    return other->kind == NodeKind::kDNode && IsReached(*other);
  };
  // A node that is not reached itself is still held if a reached dimension depends on it.
  return std::ranges::any_of(node.dependants, isActive) ? Excitation::kHeld
                                                        : Excitation::kNotExcited;
}

// For a transform the motion is its full position, for other nodes the move from where they
// started. If a body moves by 3 in x, a transform that started at x = 2 gets 5 and a point on that
// body gets 3. Without a solved element, a transform gets the position read from the application
// and others no motion.
Change Session::ChangeOf(const GNode& node) const {
  const int element = evaluation_ ? analysis_->builder().ElementOf(node) : kNone;
  if (element == kNone) {
    return {.motion = node.role == Role::kTransform ? Frame(reader.Read(node).shape) : Frame()};
  }
  const Element& found = analysis_->system().elements[element];
  Change change = evaluation_->ChangeOf(found.body);
  if (node.role == Role::kTransform) change.motion = change.motion.Place(found.start);
  return change;
}

PEXOL_GLR3_satisfied_status Session::Check(Node& node, const Tolerance& tolerance) const {
  using enum PEXOL_GLR3_satisfied_status;
  System scratch;
  Builder builder(reader, scratch, Builder::Purpose::kChecking, tolerance);
  builder.Add({&node});
  if (!builder.faulty().empty()) return kNotSupported;
  // The comparison is exact, as the tolerance has already gone to the builder. A constraint that
  // fades counts as not satisfied, and a node that yields no constraints and no fault counts as
  // satisfied.
  const auto holds = [&](int index) {
    const Constraint& constraint = scratch.constraints[index];
    return !constraint.fades && constraint.startValue == constraint.targetValue;
  };
  return std::ranges::all_of(builder.ConstraintsOf(node), holds) ? kSatisfied : kNotSatisfied;
}

}  // namespace PEXOL160000
