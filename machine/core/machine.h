// The one emulated PC-9801 with MS-DOS: every device record, the clock and the link to the front.
#pragma once
#include <cstdint>
#include <string>

#include "machine/console/console_state.h"
#include "machine/core/clock.h"
#include "machine/core/idle_state.h"
#include "machine/display/display_state.h"
#include "machine/dos/dos_state.h"
#include "machine/headless/event_log.h"
#include "machine/input/input_state.h"
#include "machine/process/process_state.h"

struct HostLink;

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
    MachineTime time_limit = default_time_limit_us;  // virtual clock: a run ends with 124 here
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
    HostLink* host = nullptr;
    bool interrupts_enabled = true;
    bool host_shut_down = false;
    std::uint32_t random_seed = 1;
};

Machine& the_machine();

MachineConfig config_from_environment();
// Resets every device to its power-on state and applies `config`; `host` may be nullptr (no front).
void start_machine(const MachineConfig& config, HostLink* host);

// A service or port the machine does not implement: a programming error, never ignored.
[[noreturn]] void machine_fault(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Gives the terminal or window back once (idempotent), before a message or the exit.
void shut_down_host(Machine& machine);
// Ends the run: the diagnostic on stderr, an "end" event, exit with `status`.
[[noreturn]] void end_run(Machine& machine, int status, const char* diagnostic);
// Everything before the process exits with `status`: pending output, the "end" event, the front.
int machine_finish(Machine& machine, int status);
