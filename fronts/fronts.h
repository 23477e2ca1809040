// The fronts that can show the machine, one factory each, and the choice among them.
#pragma once
#include <memory>

#include "machine/system/front.h"
#include "machine/system/machine.h"

// The front `config.front` names (terminal when stdin and stdout are terminals and no scenario
// is set, else headless); a scenario's start line becomes `config.virtual_start`.
std::unique_ptr<Front> make_front(MachineConfig& config);

std::unique_ptr<Front> make_headless_front(const MachineConfig& config);
std::unique_ptr<Front> make_terminal_front();
// An SDL window; falls back to the terminal or headless front when no window or font can be had.
std::unique_ptr<Front> make_window_front(const MachineConfig& config);
