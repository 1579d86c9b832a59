#pragma once

// The names of the enumerations declared with ZELMO_ENUM, as files and diagnostics spell them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelmo/enums.h"

namespace ZELMO {

// The values and names of one enumeration, in the order of their declaration.
class EnumTable {
 public:
  struct Row {
    int value;
    std::string name;
  };

  explicit EnumTable(const EnumDefinition& definition);

  const std::vector<Row>& GetRows() const { return rows_; }

  // The first name of the value; "" when it has none.
  const char* NameOf(int value) const;

  // Case is ignored, and the type's name may be left off the front: "aligned" reads as
  // AlignmentTypeAligned. A text that names nothing reads as the enumeration's default.
  int ValueOf(std::string_view text) const;
  // The same, with nothing for a text that names nothing.
  std::optional<int> Find(std::string_view text) const;

 private:
  std::string_view typeName_;
  int defaultValue_;
  std::vector<Row> rows_;
};

template <typename T>
struct EnumNames {
  static const EnumTable& GetTable() {
    static const EnumTable table(DefinitionOf(T{}));
    return table;
  }
  static constexpr const char* GetTypeName() { return DefinitionOf(T{}).typeName; }
};

// The enumerator's full name, such as "RuleTypeKeepRigid"; "" for a value that has none.
template <typename T>
const char* EnumToString(T value) {
  return EnumNames<T>::GetTable().NameOf(value);
}

template <typename T>
T EnumFromString(std::string_view text) {
  return static_cast<T>(EnumNames<T>::GetTable().ValueOf(text));
}

}  // namespace ZELMO
