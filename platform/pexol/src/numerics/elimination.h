// Incremental sparse Gauss-Jordan elimination. It is the solver's one tool for ranks, reach and
// Newton steps.
//
// Rows come one at a time, and an earlier row always wins over a later one. Each independent row
// makes one unknown a *pivot*, which is kept as an expression in the *free* unknowns and in the
// *drive* columns. A drive column stands for a quantity that must be able to change, so it never
// becomes a pivot.

#pragma once

#include <optional>
#include <span>
#include <vector>

#include "numerics/short_list.h"
#include "numerics/tolerances.h"

namespace PEXOL160000 {

struct Term {
  int column;
  double coefficient;
};

class Elimination {
 public:
  enum class Verdict { kIndependent, kRedundant, kBlocking };

  struct Trial {
    bool addsRank = false;
    std::vector<int> blockedDrives;  // The drive columns that the rows would tie.
  };

  // Makes room for this many columns in all.
  void Reserve(int count) { columns_.reserve(count); }

  // Both answer the first new column.
  int AddUnknowns(int count);
  int AddDrive();

  // Takes the row "terms + constant = 0", unless no unknown is left in it after substitution.
  Verdict Add(std::span<const Term> terms, double constant = 0, double tolerance = kRankTolerance);

  // What was left of the constant of the last row given to Add.
  double remainder() const { return remainder_; }

  // What these rows would do together, without taking them.
  Trial Try(const std::vector<std::vector<Term>>& rows);

  int columnCount() const { return static_cast<int>(columns_.size()); }
  int rank() const { return rank_; }
  bool IsPivot(int column) const { return columns_[column].pivot; }
  bool IsDrive(int column) const { return columns_[column].drive; }
  std::span<const Term> Expression(int pivot) const { return columns_[pivot].expression; }
  double Constant(int pivot) const { return columns_[pivot].constant; }

  // Whether the column depends on no free unknown.
  bool IsDetermined(int column) const;

  // Marks all that is joined to the marked ones among `seeds` through the expressions, and answers
  // the columns that were not marked before. A seed that is a pivot also counts if its expression
  // holds a marked column.
  std::vector<int> Spread(std::vector<int> seeds, std::vector<char>& marks) const;

  // Whether one of `count` columns is joined to a drive column, as Spread would find. It looks only
  // close by, and answers nothing if that does not settle it.
  std::optional<bool> IsNearDrive(int first, int count) const;

  // The pivots whose expressions were made or changed since the last call.
  std::vector<int> TakeChanged();

 private:
  struct Column {
    ShortList<Term, 2> expression;
    ShortList<int, 2> users;  // Pivots whose expressions hold this column, or once did.
    double constant = 0;
    bool pivot = false;
    bool drive = false;
    bool changed = false;
  };

  // A row in free and drive columns only, with the largest products that went into it.
  struct Reduced {
    std::vector<Term> terms;
    double constant = 0;
    double unknownScale = 1;
    double driveScale = 1;
  };

  void Reduce(std::span<const Term> terms, double constant, Reduced& row);
  void Accumulate(int column, double amount, Reduced& row);
  const Term* ChoosePivot(const Reduced& row, double tolerance) const;
  bool Blocks(const Reduced& row, const Term& term) const;
  void Substitute(int pivot, int user);
  void NoteChange(int pivot);

  std::vector<Column> columns_;
  std::vector<int> places_;  // Where each column stands in the row at hand, or -1.
  std::vector<int> changed_;
  Reduced row_;
  double remainder_ = 0;
  int rank_ = 0;
};

}  // namespace PEXOL160000
