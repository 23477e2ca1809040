#include "tests/support/waiting.h"

#include <chrono>
#include <thread>

bool wait_until(const std::function<bool()>& condition, double seconds)
{
    auto give_up = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > give_up)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
