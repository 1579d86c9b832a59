#pragma once

// The timers of pure expansion. Each step adds its seconds to its own counter of the interaction's
// info collector, and to the twin counter of the solver's supports while the solver holds its
// constraint system.

#include <type_traits>

#include "foundation/timer.h"
#include "io/info_collector.h"

namespace ZELMOUNIT017 {

using ExpandTimeCounter = bool (InfoCollector::*)(double seconds, bool inSupports);

// Runs `step` and adds its time to `counter`; answers what the step answers.
template <typename Step>
auto TimeExpandStep(InfoCollector& collector, ExpandTimeCounter counter, bool inSupports,
                    Step&& step) {
  const Timer timer;
  if constexpr (std::is_void_v<decltype(step())>) {
    step();
    (collector.*counter)(timer.GetElapsedSeconds(), inSupports);
  } else {
    auto result = step();
    (collector.*counter)(timer.GetElapsedSeconds(), inSupports);
    return result;
  }
}

}  // namespace ZELMOUNIT017
