#include "solving/binding.h"

#include <algorithm>

#include "equations/contact.h"
#include "numerics/least_squares.h"

namespace PEXOL160000 {
namespace {

// Samples of each help parameter in a search, by the number of parameters searched together.
constexpr int kSamples[] = {0, 48, 20, 9, 6};

// The best sample may lie in the wrong hollow, so this many are followed down.
constexpr size_t kSearchStarts = 8;

constexpr int kMaxSettlingSteps = 40;
constexpr int kMaxHalvings = 8;

// Noise that help parameters cannot remove is better left in the lengths, which tolerate more.
constexpr double kAngleWeight = 1e3;

// Help parameters may pass the end of their range by this fraction of it.
constexpr double kRangeSlack = 1e-7;

// A plane and a cylinder that touch along a line are as tangent as that line is smooth: their
// directions may be out of square by the angle that one linear tolerance subtends at the
// cylinder's radius, as written files often have them. Within that the start is noise, which
// moves nothing.
Tolerance ToleranceFor(Relation relation, std::span<const Figure> figures, const Binding& binding) {
  Tolerance tolerance = binding.tolerance;
  if (relation != Relation::kTangent || !binding.demand.alongCurve || figures.size() != 2) {
    return tolerance;
  }
  const GType a = figures[0].type, b = figures[1].type;
  if (!((a == GType::kPlane && b == GType::kCylinder) ||
        (a == GType::kCylinder && b == GType::kPlane))) {
    return tolerance;
  }
  const double radius = (a == GType::kCylinder ? figures[0] : figures[1]).radius().value;
  if (radius > 0) tolerance.angular = std::max(tolerance.angular, tolerance.linear / radius);
  return tolerance;
}

class Binder {
 public:
  Binder(System& system, Constraint& constraint, const Binding& binding)
      : system_(system), constraint_(constraint), binding_(binding) {}

  bool Run() {
    for (const Operand& operand : constraint_.operands) {
      if (!IsSound(operand.element)) return false;
      figures_.push_back(system_.FigureOf(operand));
    }
    tolerance_ = ToleranceFor(relation(), figures_, binding_);
    const std::vector<Branch> branches = Candidates();
    if (branches.empty()) return false;
    condition().branch = branches[0];
    if (!figures_.empty()) Prepare();

    std::optional<Trial> best;
    for (const Branch& branch : branches) {
      const Trial trial = Try(branch);
      if (!best || trial.holds || trial.cost < best->cost - kLinearTolerance) best = trial;
      if (trial.holds) break;
    }
    Adopt(*best);
    return std::isfinite(best->cost);
  }

 private:
  struct Trial {
    Branch branch;
    double value = 0;
    bool holds = false;
    double cost = 0;
    std::vector<std::array<double, 2>> helps;
  };

  struct Help {
    int operand;
    int body;
    int count;
    bool placed = false;  // By the application's help data.
    bool fixed = false;
    bool slides = false;  // Its site may go anywhere along the line on which the pair touches.
  };

  Condition& condition() { return constraint_.condition; }
  Relation relation() const { return constraint_.condition.relation; }
  bool IsValued() const { return figures_.empty() || HasValue(relation()); }
  std::array<double, 2>& ParametersOf(const Help& help) {
    return system_.bodies[help.body].now.sizes;
  }

  bool IsSound(int index) const {
    const Element& element = system_.elements[index];
    return element.sound &&
           std::ranges::all_of(element.controlPoints, [&](int point) { return IsSound(point); });
  }

  std::vector<Branch> Candidates() const {
    if (binding_.branch) return {*binding_.branch};
    if (figures_.empty()) return {Branch()};
    Demand demand = binding_.demand;
    demand.value = system_.ValueOf(constraint_, constraint_.targetValue);
    return CandidateBranches(relation(), figures_, demand);
  }

  void Prepare() {
    if (figures_.size() < 2) return;
    if (NeedsAttachment(relation(), figures_)) {
      const Figure image = ImageOfFirst(relation(), figures_, system_.ValueOf(constraint_, 0));
      condition().attachment =
          std::make_shared<Frame>(ValueOf(image).Localise(ValueOf(figures_[1])));
    }
    const std::array<int, 2> counts = HelpCounts(condition(), figures_);
    for (int operand : {0, 1}) {
      if (counts[operand] > 0) AddHelp(operand, counts[operand]);
    }
    if (!helps_.empty()) PlaceHelps();
  }

  // ---- Help parameters ----

  Interval RangeOf(const Help& help, int index) const {
    return ParameterRange(figures_[help.operand], index, figures_[1 - help.operand]);
  }

  void AddHelp(int operand, int count) {
    const int body = system_.AddBody(MakeShape(GType::kSphere, {}),
                                     count == 1 ? kFirstSize : kSizes, Body::Kind::kFollower);
    constraint_.operands[operand].help = body;
    helps_.push_back(
        {.operand = operand, .body = body, .count = count, .slides = TouchesAlongARuling(operand)});
  }

  // A cone whose axis is parallel to that of another cone of its half angle has rulings parallel
  // to those of the other: where the two touch, they do so along a whole ruling of each, and the
  // height of the site on that ruling is any.
  bool TouchesAlongARuling(int operand) const {
    const Figure &cone = figures_[operand], &other = figures_[1 - operand];
    if (cone.type != GType::kCone || other.type != GType::kCone) return false;
    return Norm(Cross(ValueOf(cone.z), ValueOf(other.z))) < kSpecialPosition &&
           std::abs(cone.halfAngle().value - other.halfAngle().value) < kSpecialPosition;
  }

  // An end without help data takes the place nearest to the other end's.
  void PlaceHelps() {
    std::optional<Vec3> known;
    for (Help& help : helps_) {
      const HelpData data = binding_.help ? binding_.help(help.operand) : HelpData();
      if (data.parameters) ParametersOf(help) = *data.parameters;
      if (data.point) PlaceNear(help, system_.AddFixedElement(MakeShape({}, {*data.point})));
      help.placed = data.parameters || data.point;
      help.fixed = help.placed && binding_.helpFixed[help.operand];
      if (help.placed) known = ValueOf(SiteOn(help.operand).point);
    }
    for (Help& help : helps_) {
      if (help.placed || !known) continue;
      PlaceNear(help, system_.AddFixedElement(MakeShape({}, {*known})));
      help.placed = true;
    }
    if (!known && IsContinuity(relation())) Meet(constraint_.operands, helps_);
  }

  Site SiteOn(int operand) { return SiteOf(system_.FigureOf(constraint_.operands[operand])); }

  void PlaceNear(const Help& help, int point) {
    Meet({constraint_.operands[help.operand], {point}}, {help});
  }

  // Brings the sites of two operands as near together as they go.
  void Meet(const Operands& operands, const std::vector<Help>& helps) {
    Constraint meeting{.condition = {Relation::kDistance, {Form::kTouching}}, .operands = operands};
    Search(meeting, helps, false);
  }

  // Settles from the best places of a grid, and leaves the outcome with the least gap.
  void Search(Constraint& constraint, const std::vector<Help>& helps, bool freeValue) {
    std::vector<std::pair<double*, Interval>> parameters;
    for (const Help& help : helps) {
      for (int i = 0; i < help.count; ++i) {
        parameters.emplace_back(&ParametersOf(help)[i], RangeOf(help, i));
      }
    }
    const int samples = kSamples[parameters.size()];
    const auto visit = [&](int code) {
      for (auto& [parameter, range] : parameters) {
        *parameter = range.At((code % samples) / (samples - (range.periodic ? 0.0 : 1.0)));
        code /= samples;
      }
    };
    const double guess = constraint.goalValue;
    const auto settleFrom = [&](int code) {
      visit(code);
      constraint.goalValue = guess;
      Settle(constraint, helps, freeValue, 1);
      return Misfit(constraint, kAngleWeight) + std::abs(constraint.goalValue - guess);
    };

    // Near a close contact the angles change too fast for the grid, and the best samples all lie
    // somewhere else. So a second round goes by the lengths alone.
    std::pair best(Body::kUnbounded, 0);
    for (double angleWeight : {1, 0}) {
      std::vector<std::pair<double, int>> starts;
      for (int code = 0; code < std::pow(samples, parameters.size()); ++code) {
        visit(code);
        constraint.goalValue = guess;
        const double misfit = Misfit(constraint, angleWeight);
        starts.emplace_back(std::isfinite(misfit) ? misfit : Body::kUnbounded, code);
      }
      std::ranges::sort(starts);
      for (const auto& [misfit, code] : std::span(starts).first(kSearchStarts)) {
        const double cost = settleFrom(code);
        if (cost < binding_.tolerance.linear) return;
        if (cost < best.first - kLinearTolerance) best = {cost, code};
      }
      if (std::ranges::none_of(rows_.rows, &Rows::Row::angular)) break;
    }
    settleFrom(best.second);
  }

  // ---- Measuring ----

  double Misfit(const Constraint& constraint, double angleWeight) {
    rows_.Clear();
    system_.Evaluate(constraint, 1, nullptr, rows_);
    double sum = 0;
    for (const Rows::Row& row : rows_.rows) {
      sum += std::pow(row.value * (row.angular ? angleWeight : 1), 2);
    }
    return std::sqrt(sum);
  }

  bool HoldsAt(double value) {
    constraint_.goalValue = value;
    Misfit(constraint_, 1);
    return std::ranges::all_of(
        rows_.rows, [&](const Rows::Row& row) { return system_.IsWithin(row, tolerance_); });
  }

  // The Gauss-Newton step in the columns and, last, in the value. Held columns do not move.
  std::vector<double> Step(const Constraint& constraint, const Columns& columns,
                           const std::vector<int>& held, bool freeValue, double angleWeight) {
    rows_.Clear();
    system_.Evaluate(constraint, 1, &columns, rows_);
    const int width = columns.size() + 1;
    std::vector<double> matrix(rows_.rows.size() * width), right;
    for (const Rows::Row& row : rows_.rows) {
      const double weight = row.angular ? angleWeight : 1;
      double* entries = &matrix[right.size() * width];
      for (const Term& term : rows_.TermsOf(row)) {
        if (std::ranges::count(held, term.column)) continue;
        entries[term.column] += weight * term.coefficient;
      }
      if (freeValue) entries[width - 1] = weight * row.byValue;
      right.push_back(-weight * row.value);
    }
    return SolveDense(matrix, right);
  }

  // Makes the residuals as small as the help parameters, and perhaps the value, can.
  void Settle(Constraint& constraint, const std::vector<Help>& helps, bool freeValue,
              double angleWeight) {
    Columns columns(helps.empty() ? 0 : helps[0].body);
    for (const Help& help : helps) columns.Add(help.body, help.fixed ? 0 : help.count);
    // A site that slides along a ruling keeps its height on it. The misfit that a file's rounding
    // leaves, which the offsets keep, falls ever more slowly as the site goes out along the
    // ruling, and the settling would follow it kilometres off the shapes, where no solve can move
    // the pair.
    std::vector<int> held;
    for (const Help& help : helps) {
      if (help.slides && !help.fixed) held.push_back(columns.FirstOf(help.body) + 1);
    }
    const auto advance = [&](const std::vector<double>& step, double scale) {
      for (const Help& help : helps) {
        if (!help.fixed) system_.Advance(help.body, &step[columns.FirstOf(help.body)], scale);
      }
      constraint.goalValue += step.back() * scale;
    };

    double misfit = Misfit(constraint, angleWeight);
    for (int i = 0; i < kMaxSettlingSteps && misfit > kConvergence * system_.size; ++i) {
      const std::vector<double> step = Step(constraint, columns, held, freeValue, angleWeight);
      if (!std::ranges::all_of(step, [](double x) { return std::isfinite(x); })) return;
      double scale = 1, tried = 0;
      advance(step, scale);
      for (int halvings = 0; !((tried = Misfit(constraint, angleWeight)) < misfit); ++halvings) {
        if (halvings == kMaxHalvings) return advance(step, -scale);
        advance(step, -(scale /= 2));
      }
      misfit = tried;
    }
  }

  // How much farther about the axis b lies than the image of a. Half a turn is taken backwards.
  double PhaseOfRevolution() const {
    const double amount = system_.ValueOf(constraint_, 0);
    const Figure image = ImageOfFirst(relation(), figures_, amount);
    const Frame axis = ValueOf(figures_[2]);
    Vec3 from = axis.LocalDirection(ValueOf(image.z));
    Vec3 to = axis.LocalDirection(ValueOf(figures_[1].z));
    if (!HasDirection(image.type) || std::hypot(from.x, from.y) < kRankTolerance) {
      from = axis.LocalPoint(ValueOf(image.origin));
      to = axis.LocalPoint(ValueOf(figures_[1].origin));
    }
    const double phase = std::atan2(Cross(from, to).z, from.x * to.x + from.y * to.y);
    return kPi - std::abs(phase) < kRankTolerance ? std::copysign(kPi, -amount) : phase;
  }

  double FirstGuess() const {
    if (figures_.empty()) return constraint_.targetValue;
    if (relation() == Relation::kRevolved) return PhaseOfRevolution();
    if (relation() == Relation::kShifted) return 0;
    double whole = 0;
    if (relation() == Relation::kAngle) whole = kPi / 2;
    if (relation() == Relation::kPlanarAngle) whole = binding_.nearValue.value_or(kPi);
    return whole - system_.ValueOf(constraint_, 0);
  }

  // Leaves the help parameters and `goalValue` where the residuals are least.
  void Measure() {
    constraint_.goalValue = IsValued() ? FirstGuess() : 0;
    if (IsContinuity(relation())) return;
    if (!helps_.empty() && !helps_[0].placed) Search(constraint_, helps_, IsValued());
    if (IsValued() || !helps_.empty()) Settle(constraint_, helps_, IsValued(), 1);
    if (!helps_.empty()) Settle(constraint_, helps_, IsValued(), kAngleWeight);
  }

  void ChooseBinormal() {
    if (figures_.size() < 2 || !figures_[0].spline || !figures_[1].spline || helps_.empty()) return;
    condition().branch.binormal = CommonBinormal(system_.FigureOf(constraint_.operands[0]),
                                                 system_.FigureOf(constraint_.operands[1]));
  }

  Trial Try(const Branch& branch) {
    condition().branch = branch;
    const double target = constraint_.targetValue;
    const bool aims = !binding_.demand.keepsStart;

    // An unbounded angle may hold at its target and yet be whole turns away from it.
    const bool winds = relation() == Relation::kPlanarAngle && binding_.nearValue &&
                       std::abs(target - *binding_.nearValue) > kPi;
    Trial trial{.value = target, .holds = aims && !winds && helps_.empty() && HoldsAt(target)};
    if (!trial.holds) {
      // Splines need a binormal to be measured, and their sites to choose a good one.
      if (!helps_.empty() && !helps_[0].placed && figures_[0].spline && figures_[1].spline) {
        Meet(constraint_.operands, helps_);
      }
      ChooseBinormal();
      Measure();
      const double measured = constraint_.goalValue;
      trial.holds = aims && !winds && HoldsAt(target);
      if (!trial.holds) trial.value = measured;

      // Of the branches that fit, the one with the smallest gap is meant, a positive one first.
      const double gap = system_.ValueOf(constraint_, trial.value);
      constraint_.goalValue = trial.value;
      trial.cost = Misfit(constraint_, 1) + std::abs(gap) + (gap < 0 ? 2 * kLinearTolerance : 0);
    }
    trial.branch = condition().branch;
    for (const Help& help : helps_) trial.helps.push_back(ParametersOf(help));
    return trial;
  }

  // ---- The result ----

  void FinishHelp(const Help& help) {
    const Site site = SiteOn(help.operand);
    Body& body = system_.bodies[help.body];
    body.start = system_.elements[body.element].start = body.now;
    if (binding_.helpFixed[help.operand]) body.freedoms = 0;
    for (int i = 0; i < help.count; ++i) {
      const double speed = Norm(site.derivatives[i]).value;
      if (speed > kLinearTolerance) body.sizeScales[i] = speed;
      const Interval range = RangeOf(help, i);
      if (range.periodic || !range.bounded) continue;
      body.lowest[i] = range.At(-kRangeSlack);
      body.highest[i] = range.At(1 + kRangeSlack);
    }
  }

  void Adopt(const Trial& trial) {
    condition().branch = trial.branch;
    for (size_t i = 0; i < helps_.size(); ++i) ParametersOf(helps_[i]) = trial.helps[i];
    for (const Help& help : helps_) FinishHelp(help);
    if (!helps_.empty() && IsContinuity(relation())) {
      condition().curveScale = std::pow(system_.bodies[helps_[0].body].sizeScales[0], 2);
    }

    constraint_.fades = !HoldsAt(trial.value);
    for (const Rows::Row& row : rows_.rows) constraint_.offsets.push_back(row.value);
    constraint_.startValue = trial.value;
    constraint_.goalValue = constraint_.targetValue;
  }

  System& system_;
  Constraint& constraint_;
  const Binding& binding_;
  Tolerance tolerance_;  // That of the binding, unless the pair allows more.
  std::vector<Figure> figures_;
  std::vector<Help> helps_;
  Rows rows_;
};

}  // namespace

bool Bind(System& system, Constraint& constraint, const Binding& binding) {
  return std::isfinite(constraint.targetValue) && Binder(system, constraint, binding).Run();
}

}  // namespace PEXOL160000
