/*
 * Passes a bounded number through a snapshot in a local copy, so a refused value never reaches the
 * caller; writing skips the range check.
 */
#include "options/setting_ranges.h"

#include "io/snapshot_xml_io.h"

namespace ZELMOUNIT017 {

bool DoIOSetting(SnapshotXMLIO& io, const char* key, double& value, double ifMissing,
                 const SettingRange& range) {
  double read = value;
  if (!io.DoIO(key, read, ifMissing, SnapshotXMLIO::kPrecision)) return false;
  if (io.IsReading() && !range.Contains(read)) {
    io.SetError(0, SnapshotXMLErrorCode::kSettingOutOfRange);
    return false;
  }
  value = read;
  return true;
}

}  // namespace ZELMOUNIT017
