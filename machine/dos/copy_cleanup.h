// Files a program must not leave behind: removed when it ends, and by the interrupt, hang-up and
// termination signals (where they would end the program at once).
#pragma once
#include <signal.h>

#include <string>

// Registers `host_path` for removal; the slot, or -1 when every slot is taken.
int remove_at_end(const std::string& host_path);
// The file is wanted after all (or removed already): it is no longer removed at the end.
void keep_after_end(int slot);

// Holds back the interrupt, hang-up and termination signals while it lives, so that what runs
// meanwhile is never cut off by them; a signal that came is delivered afterwards.
class SignalHold {
public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;

private:
    sigset_t saved_;
};
