// Small changes: the geometry of each entity before the update, compared with what it became.

#include "update/small_change_detector.h"

namespace ZELMOUNIT017 {

void SmallChangeDetector::Clear() {
  cache_.clear();
  recorded_.clear();
  changed_.clear();
  report_ = SmallChangeReportDataUnit();
}

}  // namespace ZELMOUNIT017
