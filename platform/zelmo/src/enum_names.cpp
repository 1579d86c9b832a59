/*
 * Parses the text of an enumeration into rows of names and values, once, and looks them up in
 * either direction. The lookups scan the rows in order, so the first match wins.
 */
#include "zelmo/enum_names.h"

#include <strings.h>

#include <sstream>

namespace ZELMO {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace

EnumTable::EnumTable(const EnumDefinition& definition)
    : typeName_(definition.typeName), defaultValue_(definition.defaultValue) {
  std::istringstream enumerators(definition.enumerators);
  Row row;
  char punctuation = 0;
  // Each enumerator needs an explicit value and a space after its name: "Red = 0, Blue = 2" gives
  // two rows, and the missing last comma ends the loop.
  while (enumerators >> row.name >> punctuation >> row.value) {
    rows_.push_back(row);
    enumerators >> punctuation;
  }
}

const char* EnumTable::NameOf(int value) const {
  for (const Row& row : rows_) {
    if (row.value == value) return row.name.c_str();
  }
  return "";
}

int EnumTable::ValueOf(std::string_view text) const { return Find(text).value_or(defaultValue_); }

std::optional<int> EnumTable::Find(std::string_view text) const {
  // A few enumerations do not begin their names with the type's; those must be given in full.
  const bool lacksTypeName =
      !StartsWithNoCase(text, typeName_) && StartsWithNoCase(rows_.front().name, typeName_);
  // With the type name ResultType, "ok" becomes "ResultTypeok" and finds ResultTypeOk, since case
  // is ignored.
  const std::string name = std::string(lacksTypeName ? typeName_ : "").append(text);
  for (const Row& row : rows_) {
    if (row.name.size() == name.size() && StartsWithNoCase(row.name, name)) return row.value;
  }
  return std::nullopt;
}

}  // namespace ZELMO
