#include "solving/analysis.h"

#include <algorithm>

namespace PEXOL160000 {
namespace {

// How far a probe moves a driver, as a fraction of the model's size. Effects of second order are
// then still well above the tolerances, which are those of an evaluation: a probe that let a row
// go slack could step off the solutions near a singular start and land on a branch that no
// evaluation reaches.
constexpr double kProbeDistance = 2e-3;

// A probe also keeps to this share of the room that each size has before its bound, so that a
// small radius in a large model is not turned inside out. It goes on far enough for an effect of
// second order over the model's size to stand this many times above the linear tolerance.
constexpr double kShareOfRoom = 0.25;
constexpr double kSecondOrderMargin = 100;

// A body has moved in a probe if it has gone this far.
constexpr double kProbedMotion = 1e-9;

// A rule may be violated only because an earlier one is, so culprits are rejected one by one.
// After this many they go all at once, lest the time grow with the square of their number.
constexpr int kCarefulRejections = 8;

// How many constraints, summed over all its probes, an analysis may spend on second chances.
constexpr long kSecondChanceBudget = 20000;

// Room for this many drive columns is made along with the unknowns.
constexpr int kUsualDriveCount = 16;

constexpr double kDragWeight = 1e3;
constexpr int kMaxApproachSteps = 100;

// Unequal, so that no symmetry of the model hides a conflict.
double ProbeFactor(int index) { return 1 + std::fmod(index * std::numbers::phi, 1.0) / 2; }

}  // namespace

Analysis::Analysis(Graph& graph, const Reader& reader, Interrupt& interrupt)
    : graph_(graph),
      interrupt_(interrupt),
      builder_(reader, system_, Builder::Purpose::kSolving),
      reworkCount_(graph.reworkCount()),
      secondChanceBudget_(kSecondChanceBudget) {
  Absorb();
}

bool Analysis::IsOutdated() const {
  return graph_.reworkCount() != reworkCount_ || builder_.HasOutgrownSize();
}

void Analysis::Absorb() {
  std::vector<Node*> nodes;
  for (; absorbedNodes_ < graph_.size(); ++absorbedNodes_) {
    Node& node = graph_[absorbedNodes_];
    if (!node.erased && node.kind != NodeKind::kRuleNode) nodes.push_back(&node);
  }
  graph_.NoteAbsorbed(absorbedNodes_);
  builder_.Add(nodes);
  for (; blamedFaulty_ < builder_.faulty().size(); ++blamedFaulty_) {
    diagnosis_.BlameUnsupported(*builder_.faulty()[blamedFaulty_]);
  }

  const auto isReached = [&](int body) { return IsReached(body); };
  for (Node* node : nodes) {
    if (std::ranges::any_of(BodiesOf(*node), isReached)) newlyReached_.push_back(node);
  }
  // A hard row outranks the rules that came before it.
  const bool displacesRules = !TakeHardRows() && !trials_.empty();
  SpreadReach();
  if (displacesRules || unshielded_) Replay();
}

void Analysis::AddDrag(const Drag& drag) {
  builder_.AddDrag(drag);
  Absorb();
}

// ---- Ranks ----

void Analysis::NumberNewBodies() {
  if (ranks_.numberedBodies == 0) {
    int count = kUsualDriveCount;
    for (const Body& body : system_.bodies) count += body.ColumnCount();
    ranks_.elimination.Reserve(count);
  }
  for (int& body = ranks_.numberedBodies; body < std::ssize(system_.bodies); ++body) {
    ranks_.columns.Add(body, system_.bodies[body].ColumnCount());
    ranks_.elimination.AddUnknowns(system_.bodies[body].ColumnCount());
  }
  if (ranks_.liveMarks) ranks_.liveMarks->resize(ranks_.columns.size());
  reached_.resize(system_.bodies.size());
  probed_.resize(system_.bodies.size());
}

int Analysis::AddDriveColumn() {
  const int column = ranks_.elimination.AddDrive();
  ranks_.columns.Add(kNone, 1);
  ranks_.driveColumns.push_back(column);
  ranks_.marks.resize(column + 1);
  ranks_.marks[column] = true;
  ranks_.liveMarks.reset();
  return column;
}

void Analysis::AppendRows(Constraint& constraint, RowList& list) {
  constraint.goalValue = constraint.driver ? constraint.startValue : constraint.targetValue;
  rows_.Clear();
  system_.Evaluate(constraint, 0, &ranks_.columns, rows_);
  const int own = constraint.driver ? AddDriveColumn() : kNone;
  const double leverage = rows_.Largest(&Rows::Row::byValue);
  if (constraint.unsatisfied && ranks_.mendingColumn == kNone) {
    ranks_.mendingColumn = AddDriveColumn();
  }
  if (constraint.unsatisfied && ranks_.mendingScale == 0) {
    ranks_.mendingScale = rows_.Largest(&Rows::Row::rate);
  }

  for (const Rows::Row& row : rows_.rows) {
    const std::span<const Term> unknowns = rows_.TermsOf(row);
    std::vector<Term>& terms = list.emplace_back(unknowns.begin(), unknowns.end());
    if (own != kNone && row.byValue != 0) terms.push_back({own, row.byValue / leverage});
    if (constraint.unsatisfied && row.rate != 0) {
      terms.push_back({ranks_.mendingColumn, row.rate / ranks_.mendingScale});
    }
  }
}

// False if one of the new rows is blocked.
bool Analysis::TakeHardRows() {
  NumberNewBodies();
  bool free = true;
  RowList list;
  for (int& index = ranks_.takenConstraints; index < std::ssize(system_.constraints); ++index) {
    Constraint& constraint = system_.constraints[index];
    if (!constraint.active || constraint.strength != Strength::kHard) continue;
    if (constraint.shielded != kNone && reached_[constraint.shielded]) constraint.shielded = kNone;
    if (constraint.IsSource()) {
      sources_.push_back(&constraint);
      sourceIndices_.push_back(index);
    }
    list.clear();
    AppendRows(constraint, list);
    for (const std::vector<Term>& row : list) {
      free = ranks_.elimination.Add(row) != Elimination::Verdict::kBlocking && free;
    }
  }
  ranks_.blocked = ranks_.blocked || !free;
  return free;
}

void Analysis::Try(Rule& rule, bool rejectOutright) {
  trials_.push_back({&rule, builder_.AddRule(rule), rejectOutright});
  const int index = static_cast<int>(trials_.size()) - 1;
  for (int constraint : trials_[index].constraints) system_.constraints[constraint].rule = index;
  NumberNewBodies();
  Decide(index);
  if (unshielded_) Replay();
}

void Analysis::Decide(int index) {
  Trial& trial = trials_[index];
  trial.rule->status = RuleStatus::kNotImposedOverDefining;
  if (trial.rejected) return;

  RowList list;
  for (int constraint : trial.constraints) AppendRows(system_.constraints[constraint], list);
  const Elimination::Trial verdict = ranks_.elimination.Try(list);
  const auto isMending = [&](int column) { return column == ranks_.mendingColumn; };
  if (!std::ranges::all_of(verdict.blockedDrives, isMending)) return;
  if (!verdict.blockedDrives.empty() && !HoldsDespiteItsRows(trial)) return;

  for (const std::vector<Term>& row : list) ranks_.elimination.Add(row);
  for (int constraint : trial.constraints) system_.constraints[constraint].active = true;
  trial.rule->status = verdict.addsRank ? RuleStatus::kImposed : RuleStatus::kNotImposedRedundant;
  SpreadReach();
}

// The straight way to mend what is unsatisfied may be barred by a rule while a curved one, such
// as a turn about a held edge, is open.
bool Analysis::HoldsDespiteItsRows(Trial& trial) {
  if (trial.proven || secondChanceBudget_ <= 0 || !diagnosis_.IsSound()) return trial.proven;
  for (int constraint : trial.constraints) system_.constraints[constraint].active = true;
  const Region region = Component();
  secondChanceBudget_ -= std::ssize(region.constraints);
  trial.proven = Probe(region, static_cast<int>(trials_.size())).solved;
  system_.Rewind(region.bodies);
  for (int constraint : trial.constraints) system_.constraints[constraint].active = false;
  return trial.proven;
}

void Analysis::Replay() {
  do {
    unshielded_ = false;
    ranks_ = Ranks();
    sources_.clear();
    sourceIndices_.clear();
    for (Constraint& constraint : system_.constraints) {
      if (constraint.strength == Strength::kRule) constraint.active = false;
    }
    TakeHardRows();
    SpreadReach();
    for (int index = 0; index < std::ssize(trials_) && !unshielded_; ++index) Decide(index);
  } while (unshielded_);
}

// ---- Reach ----

// New rows that leave all live columns as they were can only add to them.
void Analysis::SpreadReach() {
  movingRegion_.reset();
  const std::vector<int> changed = ranks_.elimination.TakeChanged();
  if (std::optional<std::vector<char>>& live = ranks_.liveMarks) {
    if (std::ranges::any_of(changed, [&](int pivot) { return (*live)[pivot]; })) {
      live.reset();
    } else {
      ranks_.elimination.Spread(changed, *live);
    }
  }
  for (int column : ranks_.elimination.Spread(changed, ranks_.marks)) {
    Reach(ranks_.columns.BodyOf(column));
  }
}

void Analysis::Reach(int index) {
  if (std::exchange(reached_[index], true)) return;
  const Body& body = system_.bodies[index];
  newlyReached_.insert(newlyReached_.end(), body.nodes.begin(), body.nodes.end());
  for (int constraint : body.constraints) {
    int& shielded = system_.constraints[constraint].shielded;
    if (shielded != index) continue;
    shielded = kNone;
    unshielded_ = true;
  }
}

// An application may ask after every rule, so a walk through the whole model is the last resort.
bool Analysis::IsDriven(int body) {
  const int first = ranks_.columns.FirstOf(body), count = system_.bodies[body].ColumnCount();
  if (count == 0) return false;
  if (!ranks_.liveMarks) {
    if (const std::optional<bool> near = ranks_.elimination.IsNearDrive(first, count)) return *near;
    std::vector<char>& marks = ranks_.liveMarks.emplace(ranks_.columns.size());
    for (int column : ranks_.driveColumns) marks[column] = true;
    ranks_.elimination.Spread(ranks_.driveColumns, marks);
  }
  return std::ranges::any_of(std::span(*ranks_.liveMarks).subspan(first, count), std::identity());
}

bool Analysis::CanMove(int body) { return IsReached(body) && (probed_[body] || IsDriven(body)); }

bool Analysis::IsDetermined(int body) const {
  const int first = ranks_.columns.FirstOf(body);
  for (int i = 0; i < system_.bodies[body].ColumnCount(); ++i) {
    if (first == kNone || !ranks_.elimination.IsDetermined(first + i)) return false;
  }
  return true;
}

BodyList Analysis::BodiesOf(const Node& node) const {
  const int element = builder_.ElementOf(node);
  if (element != kNone) return system_.BodiesOf(element);
  const GNode* set = node.kind == NodeKind::kGNode ? static_cast<const GNode&>(node).set : nullptr;
  return set ? BodiesOf(*set) : BodyList();
}

// ---- Regions ----

// Walks out from the sources and the seeds through the bodies that are admitted. The walk stays
// inside what it reaches, so a region costs what it holds and not what the model holds.
template <class Admit>
Region Analysis::Gather(const std::vector<int>& seeds, Admit admit) const {
  Region region;
  std::vector<int> taken;  // Constraints, by index.
  gathered_.resize(system_.constraints.size());
  const auto take = [&](int index) {
    if (!std::exchange(gathered_[index], true)) taken.push_back(index);
  };
  const auto enter = [&](int body, int depth) {
    if (region.columns.FirstOf(body) != kNone || system_.bodies[body].freedoms == 0) return;
    region.columns.Add(body, system_.bodies[body].ColumnCount());
    region.bodies.push_back(body);
    region.depths.push_back(depth);
  };
  const auto follow = [&](const Constraint& constraint, int depth) {
    for (int body : constraint.bodies) {
      if (body != constraint.shielded && (constraint.unsatisfied || admit(body)))
        enter(body, depth);
    }
  };

  for (const Constraint* source : sources_) follow(*source, 0);
  for (int body : seeds) enter(body, 0);
  for (size_t i = 0; i < region.bodies.size(); ++i) {
    for (int index : system_.bodies[region.bodies[i]].constraints) {
      const Constraint& constraint = system_.constraints[index];
      if (constraint.active && !gathered_[index]) {
        take(index);
        follow(constraint, region.depths[i] + 1);
      }
    }
  }
  // The sources are in, reached or not. A rule only keeps what is there, so the others are hard
  // constraints that have come with a rule and are not yet taken.
  for (int index : sourceIndices_) take(index);
  for (int index = ranks_.takenConstraints; index < std::ssize(system_.constraints); ++index) {
    if (system_.constraints[index].IsSource()) take(index);
  }

  // In the order of the constraints, except that what is unsatisfied comes last of the hard rows:
  // on the way it is the one to give in.
  std::ranges::sort(taken);
  region.constraints.reserve(taken.size());
  for (int index : taken) {
    gathered_[index] = false;
    region.constraints.push_back(&system_.constraints[index]);
  }
  std::ranges::stable_sort(region.constraints, {}, [](const Constraint* constraint) {
    return std::pair(constraint->strength, constraint->unsatisfied);
  });
  return region;
}

Region Analysis::Component() const {
  return Gather({}, [](int) { return true; });
}

const Region& Analysis::MovingRegion() {
  if (!movingRegion_) movingRegion_ = Gather({}, [&](int body) { return CanMove(body); });
  return *movingRegion_;
}

Region Analysis::MovingRegionAndBorder() {
  const Region& moving = MovingRegion();
  std::vector<char> admitted(system_.bodies.size());
  for (const Constraint* constraint : moving.constraints) {
    for (int body : constraint->bodies) admitted[body] = true;
  }
  for (int body : moving.bodies) admitted[body] = true;
  return Gather({}, [&](int body) { return admitted[body] != 0; });
}

// ---- Probes ----

// Takes only the first `ruleCount` rules. At rest the drivers may go either way, all of them
// alike. Once new values are asked for, each driver goes towards its own and the others stay: a
// rule that lets the drive go only the other way is in its way all the same. After a success the
// bodies are where it left them, each within the bounds of its sizes.
Outcome Analysis::Probe(const Region& region, int ruleCount) {
  std::vector<const Constraint*> constraints = region.constraints;
  std::erase_if(constraints, [&](const Constraint* c) { return c->rule >= ruleCount; });
  Continuation continuation(system_, region, std::move(constraints), {}, interrupt_);
  const auto wanted = [](const Constraint* source) {
    return source->driver ? source->targetValue - source->startValue : 0.0;
  };
  const bool heading =
      std::ranges::any_of(sources_, [&](const Constraint* source) { return wanted(source) != 0; });

  const double reach = ProbeReach(region);
  Outcome outcome;
  for (int sign : {1, -1}) {
    int driverCount = 0;
    for (Constraint* source : sources_) {
      source->goalValue = source->driver ? source->startValue : source->targetValue;
      if (!source->driver || (heading && wanted(source) == 0)) continue;
      rows_.Clear();
      system_.Evaluate(*source, 0, &region.columns, rows_);
      const double leverage = rows_.Largest(&Rows::Row::byValue);
      const int way = heading ? (wanted(source) > 0 ? 1 : -1) : sign;
      const double distance = way * reach * ProbeFactor(driverCount++);
      if (leverage > 0) source->goalValue += distance / leverage;
    }
    Outcome tried = continuation.Solve();
    // A solution with a size out of bounds (a radius turned inside out, a point off its curve) is
    // none.
    if (tried.solved && continuation.Holds()) return tried;
    if (tried.solved) {
      continuation.Rewind();
      tried.solved = false;
    }
    if (outcome.violated.empty()) outcome = std::move(tried);
    if (driverCount == 0 || heading) break;
  }
  return outcome;
}

// A length, which each driver's share then scales.
double Analysis::ProbeReach(const Region& region) const {
  const double most = kProbeDistance * system_.size;
  double reach = most;
  for (int index : region.bodies) {
    const Body& body = system_.bodies[index];
    for (int i : {0, 1}) {
      if (!(body.freedoms & (kFirstSize << i))) continue;
      const double size = body.start.sizes[i];
      const double room = std::min(size - body.lowest[i], body.highest[i] - size);
      reach = std::min(reach, kShareOfRoom * room * body.sizeScales[i]);
    }
  }
  const double least = std::sqrt(kSecondOrderMargin * kLinearTolerance * system_.size);
  return std::max(reach, std::min(least, most));
}

void Analysis::NoteProbedMotion(const Region& region) {
  std::ranges::fill(probed_, false);
  for (int index : region.bodies) {
    Body& body = system_.bodies[index];
    double steps[kFreedomCount] = {};
    system_.StepsTowards(index, body.start, steps);
    body.now = body.start;
    if (std::ranges::all_of(steps, [](double step) { return std::abs(step) < kProbedMotion; })) {
      continue;
    }
    probed_[index] = !IsDriven(index);
    Reach(index);
  }
  movingRegion_.reset();
}

void Analysis::Blame(const Region& region, const Outcome& outcome) {
  if (outcome.violated.empty()) return diagnosis_.BlameAll(system_, region);
  diagnosis_.BlameConflicts(system_, region, outcome.violated);
}

void Analysis::CheckHardConstraints(bool always) {
  if (!diagnosis_.IsSound() || !(always || ranks_.blocked)) return;
  const Region region = Component();
  const Outcome outcome = Probe(region, 0);
  if (outcome.solved) {
    NoteProbedMotion(region);
    if (unshielded_) Replay();
  } else if (ranks_.blocked || !outcome.violated.empty()) {
    Blame(region, outcome);
  }
}

// The hard constraints can be probed, and all the rules together cannot.
int Analysis::FirstRuleInTheWay(const Region& region) {
  int good = 0, bad = static_cast<int>(trials_.size());
  while (bad - good > 1) {
    const int middle = (good + bad) / 2;
    (Probe(region, middle).solved ? good : bad) = middle;
    system_.Rewind(region.bodies);
  }
  return good;
}

void Analysis::CheckRules() {
  for (int round = 0; diagnosis_.IsSound() && !interrupt_.raised(); ++round) {
    const Region region = Component();
    const Outcome outcome = Probe(region, static_cast<int>(trials_.size()));
    if (outcome.solved) {
      NoteProbedMotion(region);
      if (!unshielded_) return;
    } else if (!outcome.violated.empty() && outcome.violated[0]->strength == Strength::kRule) {
      for (const Constraint* constraint : outcome.violated) {
        trials_[constraint->rule].rejected = true;
        if (round < kCarefulRejections) break;
      }
    } else {
      const Outcome alone = trials_.empty() ? outcome : Probe(region, 0);
      if (!alone.solved) return Blame(region, alone);
      system_.Rewind(region.bodies);
      trials_[FirstRuleInTheWay(region)].rejected = true;
    }
    Replay();
  }
}

std::vector<Drag> Analysis::Attainable(std::vector<Drag> drags) {
  std::vector<int> seeds;
  std::vector<Continuation::Goal> goals;
  for (const Drag& drag : drags) {
    for (int index : BodiesOf(*drag.node)) {
      const Body& body = system_.bodies[index];
      if (body.freedoms == 0) continue;
      Shape goal{drag.motion.Place(body.start), body.start.type, body.start.sizes};
      if (drag.sizeIndex) goal.sizes[*drag.sizeIndex] += drag.sizeChange;
      seeds.push_back(index);
      goals.push_back({index, goal, kDragWeight});
    }
  }

  const Region region = Gather(seeds, [](int) { return true; });
  for (Constraint* source : sources_) source->goalValue = source->targetValue;
  Continuation continuation(system_, region, region.constraints, {}, interrupt_);
  if (!continuation.Solve().solved) return drags;
  continuation.Approach(goals, kMaxApproachSteps);
  for (Drag& drag : drags) {
    const Body& body = system_.bodies[BodiesOf(*drag.node)[0]];
    drag.motion = body.now == body.start ? Frame() : MotionBetween(body.start, body.now);
    if (drag.sizeIndex) {
      drag.sizeChange = body.now.sizes[*drag.sizeIndex] - body.start.sizes[*drag.sizeIndex];
    }
  }
  continuation.Rewind();
  return drags;
}

}  // namespace PEXOL160000
