#include "foundation/enum_names.h"

#include "io/snapshot_xml_io.h"

namespace ZELMOUNIT017 {

bool EnumAttributeIO(SnapshotXMLIO& io, const char* name, const ZELMO::EnumTable& table, int& value,
                     bool* wasEmpty) {
  if (io.IsWriting()) return io.DoIO(name, table.NameOf(value));
  std::string text;
  if (!io.DoIO(name, text)) return false;
  if (wasEmpty) *wasEmpty = text.empty();
  value = table.ValueOf(text);
  return true;
}

}  // namespace ZELMOUNIT017
