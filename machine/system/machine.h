// The one emulated PC-9801 with MS-DOS: every device record, the clock and the link to the front.
#pragma once
#include <cstdint>
#include <string>

#include "machine/base/clock.h"
#include "machine/base/fault.h"
#include "machine/base/idle_state.h"
#include "machine/console/console_state.h"
#include "machine/display/display_state.h"
#include "machine/dos/dos_state.h"
#include "machine/events/event_log.h"
#include "machine/input/input_state.h"
#include "machine/process/process_state.h"

struct Front;

inline constexpr MachineTime default_time_limit_us = 86400LL * 1000000;

// How the machine is set up when it starts; read from the PC98_* environment variables
// by config_from_environment() (docs/machine.md).
struct MachineConfig {
    ClockKind clock_kind = ClockKind::real;
    std::string virtual_start;   // "YYYY-MM-DD HH:MM:SS[.cc]" for the virtual clock
    std::string drive_map;       // "A=/host/dir;B=/other"; C: is the host root unless given
    std::string residency_dir;   // where resident programs register their blocks
    std::string event_log_path;  // empty: no event log
    std::string scenario_path;   // headless input script; empty: none
    std::string snapshot_dir;    // where snapshots go; empty: the working directory
    std::string front;           // "terminal", "window" or "headless"; empty: chosen by the terminal
    MachineTime time_limit = default_time_limit_us;  // virtual clock: a run ends with 124 here
    IdleMode idle = IdleMode::shortcuts;             // PC98_IDLE
};

struct Machine {
    MachineConfig config;
    Clock clock;
    DisplayState display;
    ConsoleState console;
    InputState input;
    DosState dos;
    ProcessState process;
    EventLog event_log;
    IdleState idle;
    Front* front = nullptr;
    bool interrupts_enabled = true;
    bool front_shut_down = false;
    std::uint32_t random_seed = 1;
};

Machine& the_machine();

MachineConfig config_from_environment();
// Resets every device to its power-on state and applies `config`; `front` may be nullptr (none).
void start_machine(const MachineConfig& config, Front* front);

// Gives the terminal or window back once (idempotent), before a message or the exit.
void shut_down_front(Machine& machine);
// Ends the run: the diagnostic on stderr, an "end" event, exit with `status`.
[[noreturn]] void end_run(Machine& machine, int status, const char* diagnostic);
// Everything before the process exits with `status`: pending output, the "end" event, the front.
int machine_finish(Machine& machine, int status);
