// Counts the player's wait_vsync_edge calls (the link wraps them) and can look at the screen on one.
#pragma once
#include <functional>

namespace vsync_hook {

extern long calls;
// Called (once) on the call numbered `call_number` (1 = the next call), before the wait.
void at_call(long call_number, std::function<void()> action);
void reset();

}
