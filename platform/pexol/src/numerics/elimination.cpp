/*
 * Turns rows into expressions for pivot columns, one row at a time, and answers questions about
 * rank and reach from them. Add rewrites a row in columns that are not pivots, solves it for one
 * unknown and puts the result into the expressions that used that unknown, so no expression holds
 * a pivot. User lists lead from a column back to those expressions. They may hold outdated
 * entries, so code that follows them checks the expression itself. Between calls places_ is all
 * -1, and Add and Try share row_ as scratch space.
 */
#include "numerics/elimination.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace PEXOL160000 {
namespace {

// Coefficients below this are what rounding leaves of a cancellation.
constexpr double kNegligible = 1e-12;

// A pivot may be this much smaller than the largest coefficient, for the sake of sparsity.
constexpr double kPivotSlack = 10;

// How many links a look for a nearby drive column may follow.
constexpr int kNearbyLinks = 128;

bool IsSignificant(const Term& term) { return std::abs(term.coefficient) > kRankTolerance; }

// row += factor * other, for the short rows of a trial.
void AddMultiple(std::vector<Term>& row, double factor, const std::vector<Term>& other) {
  for (const Term& term : other) {
    const auto place = std::ranges::find(row, term.column, &Term::column);
    if (place == row.end()) {
      row.push_back({term.column, factor * term.coefficient});
    } else {
      place->coefficient += factor * term.coefficient;
    }
  }
}

}  // namespace

int Elimination::AddUnknowns(int count) {
  const int first = columnCount();
  columns_.resize(first + count);
  places_.resize(first + count, -1);
  return first;
}

int Elimination::AddDrive() {
  const int column = AddUnknowns(1);
  columns_[column].drive = true;
  return column;
}

void Elimination::Accumulate(int column, double amount, Reduced& row) {
  double& scale = columns_[column].drive ? row.driveScale : row.unknownScale;
  // Keeps the largest product rather than the sum, so that what a cancellation leaves can be
  // judged against the numbers that went into it.
  scale = std::max(scale, std::abs(amount));
  int& place = places_[column];
  if (place < 0) {
    place = static_cast<int>(row.terms.size());
    row.terms.push_back({column, amount});
  } else {
    row.terms[place].coefficient += amount;
  }
}

// With a pivot p = 2y + 3, the row p - 2y + 1 gets the constant 1 + 3 = 4 and a y term of 2 - 2 =
// 0, which is dropped.
void Elimination::Reduce(std::span<const Term> terms, double constant, Reduced& row) {
  row.terms.clear();
  row.constant = constant;
  row.unknownScale = row.driveScale = 1;
  for (const Term& term : terms) {
    const Column& column = columns_[term.column];
    if (!column.pivot) {
      Accumulate(term.column, term.coefficient, row);
      continue;
    }
    row.constant += term.coefficient * column.constant;
    for (const Term& inner : column.expression) {
      Accumulate(inner.column, term.coefficient * inner.coefficient, row);
    }
  }
  // Must come before the erasure. A dropped term could no longer reset its place, and the next row
  // would then write to a wrong position.
  for (const Term& term : row.terms) places_[term.column] = -1;
  std::erase_if(row.terms, [&](const Term& term) {
    return std::abs(term.coefficient) <= kNegligible * row.unknownScale;
  });
}

// The least used unknown of those that are large enough; then the largest; then the newest.
const Term* Elimination::ChoosePivot(const Reduced& row, double tolerance) const {
  double largest = 0;
  for (const Term& term : row.terms) {
    if (!IsDrive(term.column)) largest = std::max(largest, std::abs(term.coefficient));
  }
  if (!(largest > tolerance * row.unknownScale)) return nullptr;

  // Tuples compare from left to right. Among equally used unknowns with coefficients 1, 0.6 and
  // 0.3, the first two tie on size and the higher column number wins. A coefficient of 0.05 is not
  // considered, as ten times it is below 1.
  const auto merit = [&](const Term& term) {
    return std::tuple(-std::ssize(columns_[term.column].users),
                      std::abs(term.coefficient) * 2 > largest, term.column);
  };
  const Term* best = nullptr;
  for (const Term& term : row.terms) {
    if (IsDrive(term.column) || std::abs(term.coefficient) * kPivotSlack < largest) continue;
    if (!best || merit(term) > merit(*best)) best = &term;
  }
  return best;
}

bool Elimination::Blocks(const Reduced& row, const Term& term) const {
  return IsDrive(term.column) && std::abs(term.coefficient) > kRankTolerance * row.driveScale;
}

Elimination::Verdict Elimination::Add(std::span<const Term> terms, double constant,
                                      double tolerance) {
  Reduce(terms, constant, row_);
  // Set whatever the verdict. After kRedundant, a remainder far from zero means that the row
  // contradicts the earlier ones instead of repeating them.
  remainder_ = row_.constant;
  const Term* chosen = ChoosePivot(row_, tolerance);
  if (!chosen) {
    const auto blocks = [&](const Term& term) { return Blocks(row_, term); };
    return std::ranges::any_of(row_.terms, blocks) ? Verdict::kBlocking : Verdict::kRedundant;
  }

  // Solves the row for the pivot: 4x + 2y + 8 = 0 gives the factor -0.25 and x = -0.5y - 2.
  const int pivot = chosen->column;
  const double factor = -1 / chosen->coefficient;
  Column& column = columns_[pivot];
  column.pivot = true;
  column.constant = factor * row_.constant;
  column.expression.reserve(row_.terms.size() - 1);
  for (const Term& term : row_.terms) {
    if (term.column == pivot) continue;
    column.expression.push_back({term.column, factor * term.coefficient});
    columns_[term.column].users.push_back(pivot);
  }
  NoteChange(pivot);
  // The pivot's own expression must be complete by now, because Substitute reads it. The user list
  // is emptied, since no expression holds the pivot afterwards.
  for (int user : std::exchange(column.users, {})) Substitute(pivot, user);
  ++rank_;
  return Verdict::kIndependent;
}

// With u = 3p + 1 and p = -0.5y - 2, this turns u into -1.5y - 5.
void Elimination::Substitute(int pivot, int user) {
  auto& expression = columns_[user].expression;
  const auto place = std::ranges::find(expression, pivot, &Term::column);
  // The list may name a user that has dropped this column since, or name one twice. The second
  // visit then finds nothing to do.
  if (place == expression.end()) return;
  const double factor = place->coefficient;
  *place = expression.back();
  expression.pop_back();

  columns_[user].constant += factor * columns_[pivot].constant;
  for (int i = 0; i < std::ssize(expression); ++i) places_[expression[i].column] = i;
  for (const Term& term : columns_[pivot].expression) {
    const double amount = factor * term.coefficient;
    if (places_[term.column] >= 0) {
      expression[places_[term.column]].coefficient += amount;
    } else if (std::abs(amount) > kNegligible) {
      expression.push_back({term.column, amount});
      columns_[term.column].users.push_back(user);
    }
  }
  for (const Term& term : expression) places_[term.column] = -1;
  // A dropped term leaves this user in the column's list, which is how outdated entries arise.
  expression.EraseIf([](const Term& t) { return std::abs(t.coefficient) <= kNegligible; });
  NoteChange(user);
}

// The rows are reduced here and then by each other, off to the side. Taking them and undoing it
// would cost as much as the model is large whenever one of them pivots on a much used unknown.
Elimination::Trial Elimination::Try(const std::vector<std::vector<Term>>& rows) {
  Trial trial;
  std::vector<std::vector<Term>> taken;  // Each scaled so that its pivot has coefficient 1.
  std::unordered_map<int, int> rowOfPivot;
  for (const std::vector<Term>& terms : rows) {
    // The constant has no bearing on rank, so zero will do. This overwrites row_, but remainder_
    // still belongs to the last Add.
    Reduce(terms, 0, row_);
    for (;;) {
      // Earliest first, since a taken row holds only the pivots of later ones.
      int earliest = static_cast<int>(taken.size());
      Term pivot{};
      for (const Term& term : row_.terms) {
        const auto found = rowOfPivot.find(term.column);
        if (found == rowOfPivot.end() || found->second >= earliest) continue;
        earliest = found->second;
        pivot = term;
      }
      if (earliest == std::ssize(taken)) break;
      // The taken row has 1 at its pivot, so this cancels the term up to rounding. Erasing it by
      // column keeps the loop from picking up the residue again.
      AddMultiple(row_.terms, -pivot.coefficient, taken[earliest]);
      std::erase_if(row_.terms, [&](const Term& term) { return term.column == pivot.column; });
    }

    if (const Term* chosen = ChoosePivot(row_, kRankTolerance)) {
      rowOfPivot.emplace(chosen->column, static_cast<int>(taken.size()));
      AddMultiple(taken.emplace_back(), 1 / chosen->coefficient, row_.terms);
      continue;
    }
    for (const Term& term : row_.terms) {
      if (Blocks(row_, term)) trial.blockedDrives.push_back(term.column);
    }
  }
  trial.addsRank = !taken.empty();
  return trial;
}

bool Elimination::IsDetermined(int column) const {
  return IsPivot(column) && std::ranges::none_of(Expression(column), [&](const Term& term) {
           return !IsDrive(term.column) && IsSignificant(term);
         });
}

std::vector<int> Elimination::Spread(std::vector<int> seeds, std::vector<char>& marks) const {
  marks.resize(columns_.size());
  std::vector<int> marked;
  const auto mark = [&](int column) {
    if (std::exchange(marks[column], true)) return;
    marked.push_back(column);
    // A pivot needs no place on the stack, since visit marks its terms right after it.
    if (!IsPivot(column)) seeds.push_back(column);
  };
  const auto visit = [&](int pivot) {
    const auto isLive = [&](const Term& term) { return marks[term.column] && IsSignificant(term); };
    // A pivot that was marked beforehand spreads to its terms even if none of them is marked.
    if (!marks[pivot] && std::ranges::none_of(Expression(pivot), isLive)) return;
    mark(pivot);
    for (const Term& term : Expression(pivot)) {
      if (IsSignificant(term)) mark(term.column);
    }
  };

  while (!seeds.empty()) {
    const int column = seeds.back();
    seeds.pop_back();
    if (IsPivot(column)) {
      visit(column);
    } else if (marks[column]) {
      for (int user : columns_[column].users) {
        if (!marks[user]) visit(user);
      }
    }
  }
  return marked;
}

std::optional<bool> Elimination::IsNearDrive(int first, int count) const {
  // Serves as both queue and record of what was seen. It holds at most count + 128 columns, so a
  // linear search is enough.
  std::vector<int> joined;
  bool found = false;
  int links = 0;
  const auto join = [&](int column) {
    found = found || IsDrive(column);
    if (std::ranges::find(joined, column) == joined.end()) joined.push_back(column);
  };
  const auto joinTermsOf = [&](int pivot) {
    for (const Term& term : Expression(pivot)) {
      if (++links <= kNearbyLinks && IsSignificant(term)) join(term.column);
    }
  };

  for (int column = first; column < first + count; ++column) join(column);
  // Goes by index, because join appends to the list while it is being walked.
  for (size_t i = 0; i < joined.size() && !found && links <= kNearbyLinks; ++i) {
    const int column = joined[i];
    joinTermsOf(column);
    const auto isThis = [&](const Term& t) { return t.column == column && IsSignificant(t); };
    for (int user : columns_[column].users) {
      if (found || ++links > kNearbyLinks) break;
      if (std::ranges::any_of(Expression(user), isThis)) joinTermsOf(user);
    }
  }
  // False is certain only when all links were followed. Exactly 128 links without a drive column
  // still give false, while one more gives no answer.
  return found || links <= kNearbyLinks ? std::optional(found) : std::nullopt;
}

void Elimination::NoteChange(int pivot) {
  if (!std::exchange(columns_[pivot].changed, true)) changed_.push_back(pivot);
}

std::vector<int> Elimination::TakeChanged() {
  // Without this reset, NoteChange would pass over these pivots from now on.
  for (int pivot : changed_) columns_[pivot].changed = false;
  return std::exchange(changed_, {});
}

}  // namespace PEXOL160000
