#pragma once

// The API's enumerations by name, in texts and in XML attributes.

#include "foundation/api_enums.h"
#include "zelmo/enum_names.h"

namespace ZELMOUNIT017 {

class SnapshotXMLIO;

using ZELMO::EnumFromString;
using ZELMO::EnumNames;
using ZELMO::EnumToString;

// Whether the value is one of the enumeration's own: an application may pass any number.
template <typename T>
bool IsNamedValue(T value) {
  return *EnumNames<T>::GetTable().NameOf(value) != '\0';
}

bool EnumAttributeIO(SnapshotXMLIO& io, const char* name, const ZELMO::EnumTable& table, int& value,
                     bool* wasEmpty);

// Writes the value's name as an attribute, or reads it. An absent attribute reads as the
// enumeration's default, like an unknown name; `wasEmpty` tells the two apart.
template <typename T>
bool EnumAttributeIO(SnapshotXMLIO& io, const char* name, T& value, bool* wasEmpty = nullptr) {
  int number = value;
  const bool done = EnumAttributeIO(io, name, EnumNames<T>::GetTable(), number, wasEmpty);
  value = static_cast<T>(number);
  return done;
}

}  // namespace ZELMOUNIT017
