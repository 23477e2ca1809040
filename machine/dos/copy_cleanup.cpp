#include "machine/dos/copy_cleanup.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int slot_count = 8;
constexpr int ending_signals[] = {SIGINT, SIGHUP, SIGTERM};

struct Slot {
    volatile sig_atomic_t used;
    char path[PATH_MAX];
};

Slot slots[slot_count];
bool handlers_installed = false;

// Async-signal-safe: only unlink.
void remove_registered()
{
    for (Slot& slot : slots)
        if (slot.used) {
            ::unlink(slot.path);
            slot.used = 0;
        }
}

void on_ending_signal(int signal_number)
{
    remove_registered();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

// Only where the signal would end the program at once: a program that handles a signal itself
// ends in order, and its files go at the end like the rest.
void install_handlers()
{
    if (handlers_installed)
        return;
    handlers_installed = true;
    std::atexit(remove_registered);
    for (int signal_number : ending_signals) {
        struct sigaction current;
        if (::sigaction(signal_number, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) ||
            current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = on_ending_signal;
        sigemptyset(&action.sa_mask);
        for (int other : ending_signals)
            sigaddset(&action.sa_mask, other);
        ::sigaction(signal_number, &action, nullptr);
    }
}

}

int remove_at_end(const std::string& host_path)
{
    if (host_path.size() >= PATH_MAX)
        return -1;
    install_handlers();
    for (int index = 0; index < slot_count; ++index) {
        Slot& slot = slots[index];
        if (slot.used)
            continue;
        std::memcpy(slot.path, host_path.c_str(), host_path.size() + 1);
        slot.used = 1;
        return index;
    }
    return -1;
}

void keep_after_end(int slot)
{
    if (slot >= 0 && slot < slot_count)
        slots[slot].used = 0;
}

SignalHold::SignalHold()
{
    sigset_t held;
    sigemptyset(&held);
    for (int signal_number : ending_signals)
        sigaddset(&held, signal_number);
    ::sigprocmask(SIG_BLOCK, &held, &saved_);
}

SignalHold::~SignalHold()
{
    ::sigprocmask(SIG_SETMASK, &saved_, nullptr);
}
