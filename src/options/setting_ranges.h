#pragma once

// The values that the real-valued settings may take, the interaction's and those of the option
// objects. A setter refuses a value outside its setting's range, and so does a snapshot that holds
// one. Every bound is finite and inclusive, so no range holds a NaN or an infinity.

#include <limits>

#include "corvane/types.h"
#include "foundation/tolerance.h"

namespace ZELMOUNIT017 {

class SnapshotXMLIO;

struct SettingRange {
  double lowest;
  double highest;

  constexpr bool Contains(double value) const { return lowest <= value && value <= highest; }
};

// A tolerance is a length above nothing that fits in the model space.
inline constexpr SettingRange kToleranceRange{std::numeric_limits<double>::min(), SLB_size_box};

// A ratio of two lengths that the model can hold, each at least the linear tolerance and at most
// the side of the model space: from about 1e-11 to 1e11.
inline constexpr SettingRange kLengthRatioRange{LinearTolerance / SLB_size_box,
                                                SLB_size_box / LinearTolerance};

// Any number at all, for a setting that nothing bounds further.
inline constexpr SettingRange kAnyNumber{std::numeric_limits<double>::lowest(),
                                         std::numeric_limits<double>::max()};

// Each real-valued setting's own, for its setter and for the snapshot reader alike.
inline constexpr SettingRange kModellingToleranceRange = kToleranceRange;
inline constexpr SettingRange kAutomaticBlendRadiusRatioRange = kLengthRatioRange;
inline constexpr SettingRange kChamferMinUnderRatioRange = kLengthRatioRange;
inline constexpr SettingRange kMinimumOffsetSizeRatioRange = kLengthRatioRange;

// The option objects' settings. Their finders and edits read any number, a negative one too: -1
// is the chamfer finder's limit that does not apply.
inline constexpr SettingRange kChamferFindOffsetRange = kAnyNumber;
inline constexpr SettingRange kChamferFindUnderAngleRange = kAnyNumber;
inline constexpr SettingRange kChamferFindUnderRatioRange = kAnyNumber;
inline constexpr SettingRange kHoleFindToleranceRange = kAnyNumber;
inline constexpr SettingRange kHoleFindAngularToleranceRange = kAnyNumber;
inline constexpr SettingRange kOffsetMaxDeviationRange = kAnyNumber;
inline constexpr SettingRange kConnectorAxisOffsetRange = kAnyNumber;
inline constexpr SettingRange kShellFaceOffsetRange = kAnyNumber;
inline constexpr SettingRange kTaperFaceAngleRange = kAnyNumber;

// Writes the setting, or reads it: an absent one as `ifMissing`. A value read outside the range is
// refused: the document is marked as holding one, `value` keeps what it held, and the answer is
// false.
bool DoIOSetting(SnapshotXMLIO& io, const char* key, double& value, double ifMissing,
                 const SettingRange& range);

}  // namespace ZELMOUNIT017
