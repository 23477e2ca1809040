// The wrapper the test link puts around wait_vsync_edge.
#include "tests/player/screen/vsync_hook.h"

#include <utility>

extern "C" void __real__Z15wait_vsync_edgev();

namespace vsync_hook {

long calls = 0;
namespace {
long hook_call = -1;
std::function<void()> hook;
}

void at_call(long call_number, std::function<void()> action)
{
    hook_call = calls + call_number;
    hook = std::move(action);
}

void reset()
{
    calls = 0;
    hook_call = -1;
    hook = nullptr;
}

}

extern "C" void __wrap__Z15wait_vsync_edgev()
{
    ++vsync_hook::calls;
    if (vsync_hook::calls == vsync_hook::hook_call && vsync_hook::hook) {
        auto action = std::move(vsync_hook::hook);
        vsync_hook::hook = nullptr;
        action();
    }
    __real__Z15wait_vsync_edgev();
}
