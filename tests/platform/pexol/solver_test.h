// A fixture that runs each test on the model as given and turned about a skew axis.

#pragma once

#include <gtest/gtest.h>

#include "platform/pexol/client.h"

namespace PEXOL160000::test {

// Each test is itself a client, so it can call the model-building helpers and set the callbacks
// directly.
class SolverTest : public testing::TestWithParam<bool>, public Client {
 protected:
  // GoogleTest sets the parameter before it constructs the fixture, so GetParam may be used here.
  SolverTest() : Client(GetParam() ? SkewWorld() : Frame()) {}
};

// The alias gives each suite its own name over one fixture. The macro must stand before the first
// TEST_P of that suite, which needs the name.
#define IN_BOTH_WORLDS(Suite)                             \
  using Suite = SolverTest;                               \
  INSTANTIATE_TEST_SUITE_P(World, Suite, testing::Bool(), \
                           [](const auto& info) { return info.param ? "Skew" : "AsGiven"; })

inline constexpr double kNear = 1e-9;

inline testing::AssertionResult IsNear(const Vec3& v, const Vec3& wanted, double slack = kNear) {
  // A NaN fails this comparison and so counts as not near.
  if (Norm(v - wanted) <= slack) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "it is (" << v.x << ", " << v.y << ", " << v.z << "), off by " << Norm(v - wanted);
}

inline testing::AssertionResult IsNear(const Frame& frame, const Frame& wanted) {
  for (Vec3 Frame::*member : {&Frame::origin, &Frame::x, &Frame::y, &Frame::z}) {
    if (auto result = IsNear(frame.*member, wanted.*member); !result) return result;
  }
  return testing::AssertionSuccess();
}

// Moved by this and changed in no other way, with a rotation that is exactly none.
inline testing::AssertionResult IsShifted(const Client& client, Geo* geo, const Vec3& shift) {
  const Moved moved = client.MotionOf(geo);
  if (moved.bits != kChangeMoved) return testing::AssertionFailure() << "bits " << moved.bits;
  // The frame built from the origin alone has default axes, so this exact comparison concerns the
  // rotation.
  if (!(moved.motion == Frame{moved.motion.origin}))
    return testing::AssertionFailure() << "it turned";
  // The shift is compared in local axes, so one expected value serves both worlds.
  return IsNear(client.LocalMotionOf(geo).origin, shift);
}

inline testing::AssertionResult IsStill(const Client& client, Geo* geo) {
  // No tolerance is allowed here: even a tiny shift or size change counts as motion.
  const Moved moved = client.MotionOf(geo);
  if (moved.bits == 0 && moved.motion == Frame() && moved.first == 0 && moved.second == 0) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "bits " << moved.bits << ", shift " << Norm(moved.motion.origin);
}

}  // namespace PEXOL160000::test
