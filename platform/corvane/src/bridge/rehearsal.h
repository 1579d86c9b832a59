// Trying out code that may crash or never return, at no risk to this process.
#pragma once

#include <chrono>
#include <functional>

namespace corvane::bridge {

// Runs `work()` in a forked copy of the process, so that nothing it does is kept. Tells whether it
// came to an end, by returning or by throwing, within that much processor time. Where no process
// can be forked nothing speaks against the work, and the answer is true.
bool SurvivesRehearsal(const std::function<void()>& work, std::chrono::seconds allowance);

}  // namespace corvane::bridge
