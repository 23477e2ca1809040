// Waiting for something a test knows will happen: the event itself, never a fixed time.
#pragma once
#include <functional>

// Long enough for a machine whose every core is busy; a condition that holds ends the wait at once,
// so only a failing test ever waits this long.
inline constexpr double generous_wait_seconds = 120;

// Looks at `condition` every few milliseconds until it holds or `seconds` have passed; its last answer.
bool wait_until(const std::function<bool()>& condition, double seconds = generous_wait_seconds);
