#include "solving/evaluation.h"

#include <algorithm>
#include <map>

namespace PEXOL160000 {
namespace {

// How often holds that turn out to be in the way are released, before a whole kind is dropped.
constexpr int kMaxReleases = 8;

// As in the analysis, but spent at every evaluation.
constexpr long kSecondChanceBudget = 4000;

// Nearer to a reversal than this, the least rotation is ill-defined and the one made is reported.
constexpr double kReversalCosine = -0.99;

// The rotation to report for a body, with its spin about its own axis taken out.
Frame RotationOf(const Body& body) {
  Frame rotation;
  if (!(body.freedoms & kTurns)) return rotation;
  const bool whole = (body.freedoms & kTurnZ) || Dot(body.start.z, body.now.z) < kReversalCosine;
  const Vec3 turn = whole ? RotationVector(MotionBetween(body.start, body.now))
                          : RotationVector(body.start.z, body.now.z);
  if (Norm(turn) > kAngularResolution) rotation.Turn(Unit(turn), Norm(turn));
  return rotation;
}

double Cleaned(double number, double noise) { return std::abs(number) > noise ? number : 0; }

Change Describe(const Body& body, double roundingError) {
  Change change{.motion = RotationOf(body)};
  Vec3 shift = ShiftOf(body);
  if (Norm(shift) <= kLinearResolution) shift = {};
  const Vec3 origin = shift + (body.start.origin - change.motion.Direction(body.start.origin));
  const double noise = std::min(roundingError, kLinearResolution / 2);
  change.motion.origin = {Cleaned(origin.x, noise), Cleaned(origin.y, noise),
                          Cleaned(origin.z, noise)};
  if (!(change.motion == Frame())) change.bits |= kChangeMoved;

  const double first = body.now.sizes[0] - body.start.sizes[0];
  const double second = body.now.sizes[1] - body.start.sizes[1];
  if (body.now.type == GType::kCone) {
    change.first = Cleaned(second, kAngularResolution);
    if (change.first != 0) change.bits |= kChangeHalfAngle;
    return change;
  }
  change.first = Cleaned(first, kLinearResolution);
  change.second = Cleaned(second, kLinearResolution);
  if (change.first != 0) change.bits |= kChangeRadius;
  if (change.second != 0) change.bits |= kChangeMinorRadius;
  return change;
}

// Gives motions that differ only by rounding the very same numbers.
class MotionPool {
 public:
  Frame Share(const Frame& motion) {
    // Any mix of the entries will do as a key, if unlike motions seldom agree in it.
    const double key = Dot(motion.origin, Vec3(0.53, 0.31, 0.11)) +
                       Dot(motion.x + motion.y * 0.7 + motion.z * 0.3, Vec3(0.07, 0.19, 0.23));
    const double slack = 2 * kLinearResolution;
    for (auto near = pool_.lower_bound(key - slack);
         near != pool_.end() && near->first <= key + slack; ++near) {
      const Frame& known = near->second;
      if (Norm(known.origin - motion.origin) <= kLinearResolution &&
          Norm(known.x - motion.x) + Norm(known.y - motion.y) <= kAngularResolution) {
        return known;
      }
    }
    pool_.emplace(key, motion);
    return motion;
  }

 private:
  std::multimap<double, Frame> pool_;
};

}  // namespace

Evaluation::Evaluation(Analysis& analysis, Interrupt& interrupt)
    : system_(analysis.system()), interrupt_(interrupt), secondChanceBudget_(kSecondChanceBudget) {
  if (!analysis.diagnosis().IsSound()) return;
  bool atRest = true, finite = true;
  for (Constraint* source : analysis.sources()) {
    source->goalValue = source->targetValue;
    atRest = atRest && !source->fades && source->targetValue == source->startValue;
    finite = finite && std::isfinite(source->targetValue);
  }
  solved_ = atRest;
  if (atRest) return;

  region_ = &analysis.MovingRegion();
  touched_ = region_->bodies;
  solved_ = finite && (Solve() || SolveWithBorder(analysis));
  if (solved_) {
    RecordChanges();
  } else {
    diagnosis_.BlameAll(system_, *region_);
  }
}

Evaluation::~Evaluation() {
  system_.Rewind(touched_);
  for (const auto& [rule, status] : givenWay_) rule->status = status;
}

Change Evaluation::ChangeOf(int body) const {
  const auto found = changes_.find(body);
  return found == changes_.end() ? Change() : found->second;
}

// A hold that lets the motion begin may still keep it from going all the way.
bool Evaluation::Solve() {
  ListHolds();
  for (auto end = stageEnds_.rbegin(); end != stageEnds_.rend() && !interrupt_.raised(); ++end) {
    if (SolveWith(*end)) return true;
  }
  return false;
}

bool Evaluation::SolveWithBorder(Analysis& analysis) {
  if (interrupt_.raised()) return false;
  Region wider = analysis.MovingRegionAndBorder();
  if (wider.bodies.size() <= region_->bodies.size()) return false;

  std::vector<char> reached(system_.bodies.size());
  for (int body : region_->bodies) reached[body] = true;
  std::vector<Rule*> givingWay;
  std::erase_if(wider.constraints, [&](const Constraint* constraint) {
    if (constraint->strength != Strength::kRule) return false;
    const bool onBorder =
        std::ranges::any_of(constraint->bodies, [&](int body) { return !reached[body]; });
    Rule* rule = static_cast<Rule*>(constraint->node);
    if (onBorder && std::ranges::find(givingWay, rule) == givingWay.end()) {
      givingWay.push_back(rule);
    }
    return onBorder;
  });

  const Region* moving = region_;
  widened_ = std::move(wider);
  region_ = &*widened_;
  touched_ = region_->bodies;
  holds_.clear();
  // A failure is told of the region that the analysis found, as it would be without the border.
  if (!Solve()) {
    region_ = moving;
    return false;
  }
  for (Rule* rule : givingWay) {
    givenWay_.emplace_back(rule, rule->status);
    rule->status = RuleStatus::kNotImposedOverDefining;
  }
  return true;
}

void Evaluation::ListHolds() {
  std::vector<std::pair<int, int>> order;
  for (size_t i = 0; i < region_->bodies.size(); ++i) {
    order.emplace_back(-region_->depths[i], region_->bodies[i]);
  }
  std::ranges::sort(order);

  stageEnds_ = {0};
  holds_.reserve(3 * order.size());
  for (const std::vector<unsigned>& stage :
       {std::vector<unsigned>{kFirstSize, kSecondSize}, {kTurns}, {kEverything}}) {
    for (const auto& [depth, index] : order) {
      const Body& body = system_.bodies[index];
      if (body.kind == Body::Kind::kFollower) continue;
      for (unsigned freedoms : stage) {
        const bool isNew = freedoms != kEverything || (body.freedoms & kSlides);
        if (!(body.freedoms & freedoms) || !isNew) continue;
        holds_.push_back({.condition = {.relation = Relation::kStays, .freedoms = freedoms},
                          .operands = {{body.element}, {.element = body.element, .atStart = true}},
                          .strength = Strength::kHold});
      }
    }
    if (holds_.size() > stageEnds_.back()) stageEnds_.push_back(holds_.size());
  }
}

bool Evaluation::SolveWith(size_t holdCount) {
  std::set<const Constraint*> released;
  for (int round = 0; round < kMaxReleases; ++round) {
    const std::vector<const Constraint*> holds = ChooseHolds(holdCount, released);
    Continuation continuation = Under(holds);
    const Outcome outcome = continuation.Solve();
    if (outcome.solved) {
      continuation.TakeBackNeedlessMotion();
      MakeExact(holds, continuation);
      if (continuation.Holds()) return true;
      continuation.Rewind();
    }
    if (outcome.violated.empty() || outcome.violated[0]->strength != Strength::kHold) return false;
    released.insert(outcome.violated.begin(), outcome.violated.end());
  }
  return false;
}

std::vector<const Constraint*> Evaluation::ChooseHolds(
    size_t holdCount, const std::set<const Constraint*>& released) {
  // Only a source has a rate.
  Rows rows;
  for (const Constraint* constraint : region_->constraints) {
    if (constraint->IsSource()) system_.Evaluate(*constraint, 0, &region_->columns, rows);
  }
  const double fastest = rows.Largest(&Rows::Row::rate);

  Elimination elimination;
  elimination.Reserve(region_->columns.size() + 1);
  elimination.AddUnknowns(region_->columns.size());
  const int drive = elimination.AddDrive();
  std::vector<std::vector<Term>> list;
  const auto listRows = [&](const Constraint& constraint) {
    rows.Clear();
    system_.Evaluate(constraint, 0, &region_->columns, rows);
    list.resize(rows.rows.size());
    for (size_t i = 0; i < list.size(); ++i) {
      const Rows::Row& row = rows.rows[i];
      list[i].assign(rows.TermsOf(row).begin(), rows.TermsOf(row).end());
      if (row.rate != 0) list[i].push_back({drive, row.rate / fastest});
    }
  };
  for (size_t i = 0; i < region_->constraints.size(); ++i) {
    system_.LookAhead(region_->constraints, i);
    listRows(*region_->constraints[i]);
    for (const std::vector<Term>& row : list) elimination.Add(row);
  }

  // The way to mend what is unsatisfied may be curved, which only a solve can show. A hold only
  // narrows the ways there are, so once the holds chosen before a candidate have lost the way to
  // the goal, no solve under more of them can find it, and none is run. Each is charged all the
  // same, so that what the later kinds of hold and the border are left does not depend on it.
  const bool mends = std::ranges::any_of(region_->constraints, &Constraint::fades);
  std::vector<const Constraint*> chosen;
  // How many were chosen, the candidate with them, when those before it were last tried alone.
  size_t checkedBefore = 0;
  bool chosenLost = false;
  const auto solves = [&] {
    if (!mends || secondChanceBudget_ <= 0) return false;
    secondChanceBudget_ -= std::ssize(region_->constraints) + std::ssize(chosen);
    if (chosenLost) return false;
    const Attempt attempt = TrySolve(chosen);
    if (attempt.solved || !attempt.lost || checkedBefore == chosen.size()) return attempt.solved;
    // Lost, rather than stopped by the candidate: perhaps the holds before it already are.
    checkedBefore = chosen.size();
    chosenLost = TrySolve(std::span(chosen).first(chosen.size() - 1)).lost;
    return false;
  };

  std::vector<const Constraint*> candidates;
  for (const Constraint& hold : std::span(holds_).first(holdCount)) {
    if (!released.contains(&hold)) candidates.push_back(&hold);
  }
  for (size_t i = 0; i < candidates.size(); ++i) {
    system_.LookAhead(candidates, i);
    listRows(*candidates[i]);
    chosen.push_back(candidates[i]);
    if (!elimination.Try(list).blockedDrives.empty() && !solves()) {
      chosen.pop_back();
      continue;
    }
    for (const std::vector<Term>& row : list) elimination.Add(row);
  }
  return chosen;
}

Evaluation::Attempt Evaluation::TrySolve(std::span<const Constraint* const> holds) const {
  Continuation continuation = Under(holds);
  const Outcome outcome = continuation.Solve();
  const Attempt attempt{.solved = outcome.solved && continuation.Holds(),
                        .lost = !outcome.solved && outcome.violated.empty()};
  continuation.Rewind();
  return attempt;
}

Continuation Evaluation::Under(std::span<const Constraint* const> holds) const {
  std::vector<const Constraint*> constraints = region_->constraints;
  constraints.insert(constraints.end(), holds.begin(), holds.end());
  return Continuation(system_, *region_, std::move(constraints), {}, interrupt_);
}

// A hold that earlier rows imply is met only as well as the model's noise allows.
void Evaluation::MakeExact(const std::vector<const Constraint*>& holds,
                           Continuation& continuation) {
  std::vector<Shape> solution;
  solution.reserve(region_->bodies.size());
  for (int body : region_->bodies) solution.push_back(system_.bodies[body].now);
  for (const Constraint* hold : holds) {
    Body& body = system_.bodies[system_.elements[hold->operands[0].element].body];
    const unsigned freedoms = hold->condition.freedoms;
    if (freedoms & kSlides) body.now.origin = body.start.origin;
    if (freedoms & kFirstSize) body.now.sizes[0] = body.start.sizes[0];
    if (freedoms & kSecondSize) body.now.sizes[1] = body.start.sizes[1];
    if (freedoms & kTurns) {
      static_cast<Frame&>(body.now) = {body.now.origin, body.start.x, body.start.y, body.start.z};
    }
  }
  if (continuation.Holds()) return;
  for (size_t i = 0; i < solution.size(); ++i) system_.bodies[region_->bodies[i]].now = solution[i];
}

void Evaluation::RecordChanges() {
  MotionPool pool;
  for (int index : region_->bodies) {
    const Body& body = system_.bodies[index];
    if (body.kind != Body::Kind::kGeometry || body.now == body.start) continue;
    Change change = Describe(body, kConvergence * system_.reach);
    if (change.bits & kChangeMoved) change.motion = pool.Share(change.motion);
    if (change.bits != kChangeNone) changes_.emplace(index, change);
  }
}

}  // namespace PEXOL160000
