#pragma once

#include <gmock/gmock.h>

#include <numbers>

#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"
#include "support/solids.h"
#include "support/vec_matchers.h"

namespace ZELMOUNIT017 {

inline constexpr int kVersion = 1703;
inline constexpr double kPi = std::numbers::pi;

// A session and a helper.
class KernelAccessTest : public KernelTest {
 protected:
  static int PartCount() {
    std::vector<Tag> parts;
    return GetSessionParts(kVersion, parts);
  }

  Vec PointAt(Tag curve, double parameter) const {
    Vec point;
    EXPECT_TRUE(utils.CurveEvalWithCurvature(curve, parameter, &point));
    return point;
  }

  const SLBUtils utils;
  const Dir x = Dir::XAxis();
  const Dir y = Dir::YAxis();
  const Dir z = Dir::ZAxis();
};

}  // namespace ZELMOUNIT017
