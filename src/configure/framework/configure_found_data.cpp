#include "configure/framework/configure_found_data.h"

#include "model/equivalence/equivalence_class.h"

namespace ZELMOUNIT017 {

ConfigureFoundData::ConfigureFoundData(ConfigureFoundDataType type,
                                       EquivalenceClass* equivalenceClass, bool headReferenceOnly,
                                       bool added, int level)
    : ConfigureFoundData(type, kNullTag, added, level) {
  object_ = equivalenceClass;
  headReferenceOnly_ = headReferenceOnly;
}

}  // namespace ZELMOUNIT017
