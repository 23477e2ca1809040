// The one emulated PC-9801 with MS-DOS: every device record, the clock and the link to the front.
#pragma once
#include <cstdint>
#include <string>

#include "machine/console/console_state.h"
#include "machine/core/clock.h"
#include "machine/display/display_state.h"
#include "machine/dos/dos_state.h"
#include "machine/headless/event_log.h"
#include "machine/input/input_state.h"
#include "machine/process/process_state.h"

struct HostLink;

// How the machine is set up when it starts; read from the PC98_* environment variables
// by config_from_environment() (README: "The emulated machine").
struct MachineConfig {
    ClockKind clock_kind = ClockKind::real;
    std::string virtual_start;   // "YYYY-MM-DD HH:MM:SS[.cc]" for the virtual clock
    std::string drive_map;       // "A=/host/dir;B=/other"; C: is the host root unless given
    std::string residency_dir;   // where resident programs register their blocks
    std::string event_log_path;  // empty: no event log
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
    HostLink* host = nullptr;
    bool interrupts_enabled = true;
};

Machine& the_machine();

MachineConfig config_from_environment();
// Resets every device to its power-on state and applies `config`; `host` may be nullptr (no front).
void start_machine(const MachineConfig& config, HostLink* host);

// A service or port the machine does not implement: a programming error, never ignored.
[[noreturn]] void machine_fault(const char* format, ...) __attribute__((format(printf, 1, 2)));
