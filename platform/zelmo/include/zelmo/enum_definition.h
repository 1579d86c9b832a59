#pragma once

namespace ZELMO {

// An enumeration as it was written down, from which its name table is made (zelmo/enum_names.h).
struct EnumDefinition {
  const char* typeName;
  const char* enumerators;  // "First = 0, Second = 1"
  int defaultValue;         // What an unknown name reads as.
};

}  // namespace ZELMO

// Declares an enumeration whose values have names in snapshots, journals and diagnostics. Each
// enumerator is written `Name = number`; its spelling is the stored name, so it cannot change.
// Where two share a number, both are read and the first is written.
#define ZELMO_ENUM(Type, defaultValue, ...)              \
  enum Type : int { __VA_ARGS__ };                       \
  constexpr ::ZELMO::EnumDefinition DefinitionOf(Type) { \
    return {#Type, #__VA_ARGS__, defaultValue};          \
  }                                                      \
  static_assert(sizeof(Type) == sizeof(int))
