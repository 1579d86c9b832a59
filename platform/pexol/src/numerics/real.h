// Numbers that remember how they were computed, so that residuals need no hand-written
// derivatives. Each operation on a variable is noted on a tape, which is then read backwards.
// Operations on constants leave no trace, so the same code also gives plain values cheaply.

#pragma once

#include <cmath>
#include <numbers>
#include <vector>

namespace PEXOL160000 {

inline constexpr double kPi = std::numbers::pi;

class Tape;

struct Real {
  Real(double constant = 0) : value(constant) {}  // NOLINT: constants mix freely with variables.
  Real(double value, Tape* tape, int slot) : value(value), tape(tape), slot(slot) {}

  double value;
  Tape* tape = nullptr;  // Null for a constant.
  int slot = -1;
};

class Tape {
 public:
  void Clear() { entries_.clear(); }
  Real Variable(double value) { return Note(value, -1, 0, -1, 0); }

  Real Note(double value, int first, double byFirst, int second, double bySecond) {
    entries_.push_back({first, second, byFirst, bySecond});
    return Real(value, this, static_cast<int>(entries_.size()) - 1);
  }

  // The derivatives of `result`, by slot. They are valid until the next call.
  const std::vector<double>& Gradient(const Real& result) {
    gradient_.assign(entries_.size(), 0);
    if (!result.tape) return gradient_;
    double* gradient = gradient_.data();
    const Entry* entries = entries_.data();
    gradient[result.slot] = 1;
    for (int slot = result.slot; slot >= 0; --slot) {
      const double weight = gradient[slot];
      if (weight == 0) continue;
      const Entry& entry = entries[slot];
      if (entry.first >= 0) gradient[entry.first] += weight * entry.byFirst;
      if (entry.second >= 0) gradient[entry.second] += weight * entry.bySecond;
    }
    return gradient_;
  }

 private:
  struct Entry {
    int first, second;
    double byFirst, bySecond;
  };

  std::vector<Entry> entries_;
  std::vector<double> gradient_;
};

inline Real Derived(double value, const Real& a, double byA, const Real& b = {}, double byB = 0) {
  Tape* tape = a.tape ? a.tape : b.tape;
  return tape ? tape->Note(value, a.slot, byA, b.slot, byB) : Real(value);
}

inline Real operator-(const Real& a) { return Derived(-a.value, a, -1); }
inline Real operator+(const Real& a, const Real& b) {
  return Derived(a.value + b.value, a, 1, b, 1);
}
inline Real operator-(const Real& a, const Real& b) {
  return Derived(a.value - b.value, a, 1, b, -1);
}
inline Real operator*(const Real& a, const Real& b) {
  return Derived(a.value * b.value, a, b.value, b, a.value);
}
inline Real operator/(const Real& a, const Real& b) {
  const double quotient = a.value / b.value;
  return Derived(quotient, a, 1 / b.value, b, -quotient / b.value);
}

inline double ValueOf(double number) { return number; }
inline double ValueOf(const Real& number) { return number.value; }

inline double Sin(double angle) { return std::sin(angle); }
inline double Cos(double angle) { return std::cos(angle); }
inline Real Sin(const Real& a) { return Derived(std::sin(a.value), a, std::cos(a.value)); }
inline Real Cos(const Real& a) { return Derived(std::cos(a.value), a, -std::sin(a.value)); }
inline Real Abs(const Real& a) { return a.value < 0 ? -a : a; }

// A length below this is rounding noise. Its direction means nothing, so it has no slope.
inline constexpr double kNoiseLength = 1e-11;

inline double Sqrt(double square) { return std::sqrt(square); }
inline Real Sqrt(const Real& square) {
  const double root = std::sqrt(square.value);
  return Derived(root, square, root > kNoiseLength ? 0.5 / root : 0);
}

inline Real Atan2(const Real& y, const Real& x) {
  const double square = x.value * x.value + y.value * y.value;
  if (square == 0) return 0;
  return Derived(std::atan2(y.value, x.value), y, x.value / square, x, -y.value / square);
}

// The same angle within [-pi, pi].
inline Real Wrapped(const Real& angle) {
  return Derived(std::remainder(angle.value, 2 * kPi), angle, 1);
}

}  // namespace PEXOL160000
