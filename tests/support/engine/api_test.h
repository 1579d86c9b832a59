#pragma once

// An interaction as an application holds it, with a block to work on.

#include <gmock/gmock.h>

#include "support/solids.h"
#include "zelmo/zelmo.h"

class ApiTest : public KernelTest {
 protected:
  // Ends the interaction, if the test has not, and puts the API library's settings back.
  ~ApiTest() override {
    api.Destroy();
    ZELMO::StaticData::Reset();
  }

  // The value of a call that must succeed.
  template <typename T>
  static T Ok(ZELMO::Result<T> result) {
    if (result.code) throw std::runtime_error("The call failed: " + std::to_string(result.code));
    if constexpr (!std::is_void_v<T>) return result.value;
  }

  static ZELMO::Interface& Open() {
    if (const ZELMO::LoadResult loaded = ZELMO::LoadUnit(); loaded.code) {
      throw std::runtime_error(loaded.message);
    }
    return *Ok(ZELMO::CreateInteraction());
  }

  int Ref(int entity, int instance = 0) { return Ok(api.CreateReference(entity, instance)); }

  ZELMO::Interface& api = Open();

  // From the origin to (10, 6, 4). The interaction has not seen it yet.
  const int block = MakeBlock(10, 6, 4);
  const int top = FaceAt(block, {5, 3, 4});
  const int bottom = FaceAt(block, {5, 3, 0});
  const int side = FaceAt(block, {10, 3, 2});
};
