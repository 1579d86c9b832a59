#pragma once

namespace ZELMOUNIT017 {

// A fact that may not have been asked for yet.
enum class BooleanDataType { kFalse = 0, kTrue = 1, kUnknown = 2 };

constexpr bool IsKnown(BooleanDataType fact) { return fact != BooleanDataType::kUnknown; }
constexpr bool IsTrue(BooleanDataType fact) { return fact == BooleanDataType::kTrue; }
constexpr bool IsFalse(BooleanDataType fact) { return fact == BooleanDataType::kFalse; }
constexpr BooleanDataType ToFact(bool value) {
  return value ? BooleanDataType::kTrue : BooleanDataType::kFalse;
}

// Stores the value unless the fact is known, and tells whether it did.
constexpr bool SetIfUnknown(BooleanDataType& fact, bool value) {
  if (IsKnown(fact)) return false;
  fact = ToFact(value);
  return true;
}

// The fact, for which `ask` is called the first time only.
template <typename Ask>
bool AskOnce(BooleanDataType& fact, Ask ask) {
  if (!IsKnown(fact)) fact = ToFact(ask());
  return IsTrue(fact);
}

}  // namespace ZELMOUNIT017
