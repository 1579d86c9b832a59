/*
 * Lets a plain FeatureData carry the full record of a hole or clone: the base part is copied, and
 * a shared, read-only copy of the whole record is kept beside it.
 */
#include "zelmo/feature_records.h"

#include "zelmo/clone_records.h"
#include "zelmo/hole_records.h"

namespace ZELMO {

// The cast picks the copy constructor; without it this constructor would delegate to itself.
FeatureData::FeatureData(const HoleFeatureData& hole)
    : FeatureData(static_cast<const FeatureData&>(hole)) {
  hole_ = std::make_shared<const HoleFeatureData>(hole);
}

FeatureData::FeatureData(const CloneFeatureData& clone)
    : FeatureData(static_cast<const FeatureData&>(clone)) {
  clone_ = std::make_shared<const CloneFeatureData>(clone);
}

FeatureData::FeatureData(const AssemblyCloneFeatureData& clone)
    : FeatureData(static_cast<const FeatureData&>(clone)) {
  assemblyClone_ = std::make_shared<const AssemblyCloneFeatureData>(clone);
  // Readers of a plain clone get the same object, not a second copy.
  clone_ = assemblyClone_;
}

}  // namespace ZELMO
