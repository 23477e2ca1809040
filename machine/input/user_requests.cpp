#include "machine/input/user_requests.h"

#include <algorithm>

#include "machine/system/machine.h"

namespace {

std::int64_t earlier(std::int64_t wait, std::int64_t other)
{
    return wait < 0 ? other : std::min(wait, other);
}

void give_stop_key(Machine& machine)
{
    keyboard_feed(machine, user_stop_key);
    machine.input.user.last_stop_key_us = host_clock_us();
}

}

void user_asked_to_stop(Machine& machine, int again_status, const char* again_diagnostic)
{
    UserRequests& user = machine.input.user;
    if (++user.stop_requests > 1) {
        shut_down_front(machine);
        end_run(machine, again_status, again_diagnostic);
    }
    give_stop_key(machine);
}

bool user_stop_asked(const Machine& machine)
{
    return machine.input.user.stop_requests > 0;
}

void repeat_stop_key(Machine& machine)
{
    if (user_stop_asked(machine) && host_clock_us() - machine.input.user.last_stop_key_us >= stop_key_repeat_us)
        give_stop_key(machine);
}

bool user_pointer_event(Machine& machine, PointerAction action, PointerButtonName button, int x, int y)
{
    UserRequests& user = machine.input.user;
    std::int64_t now = host_clock_us();
    if (action == PointerAction::release && now - user.last_press_us < minimum_press_us)
        return false;
    if (action == PointerAction::press)
        user.last_press_us = now;
    mouse_feed(machine, action, button, x, y);
    return true;
}

std::int64_t user_rules_wait_us(const Machine& machine, bool release_held)
{
    const UserRequests& user = machine.input.user;
    std::int64_t now = host_clock_us();
    std::int64_t wait = -1;
    if (user_stop_asked(machine))
        wait = std::max<std::int64_t>(0, user.last_stop_key_us + stop_key_repeat_us - now);
    if (release_held)
        wait = earlier(wait, std::max<std::int64_t>(0, user.last_press_us + minimum_press_us - now));
    return wait;
}
