#include "machine/system/machine.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "machine/console/console_driver.h"
#include "machine/console/console_services.h"
#include "machine/input/input.h"
#include "machine/process/power.h"
#include "machine/system/front.h"

Machine& the_machine()
{
    static Machine machine;
    return machine;
}

void start_machine(const MachineConfig& config, Front* front)
{
    std::setlocale(LC_CTYPE, "");
    Machine& machine = the_machine();
    close_event_log(machine.event_log);
    machine.config = config;
    machine.front = front;
    machine.front_shut_down = false;
    machine.interrupts_enabled = true;
    machine.random_seed = 1;
    machine.event_log = EventLog{};
    machine.event_log.path = config.event_log_path;
    machine.idle = IdleState{};
    reset_display(machine.display);
    reset_console(machine.console);
    reset_input(machine.input);
    machine.dos = DosState{};
    machine.process = ProcessState{};
    if (config.clock_kind == ClockKind::real)
        clock_start_real(machine.clock);
    else if (config.virtual_start.empty() || !clock_start_from_text(machine.clock, config.virtual_start.c_str()))
        clock_start_virtual_today_noon(machine.clock);
}

void shut_down_front(Machine& machine)
{
    if (machine.front_shut_down)
        return;
    machine.front_shut_down = true;
    if (machine.front)
        machine.front->shut_down(machine);
}

void end_run(Machine& machine, int status, const char* diagnostic)
{
    console_flush_event_log(machine);
    shut_down_front(machine);
    std::fprintf(stderr, "%s\n", diagnostic);
    std::fflush(stderr);
    std::exit(machine_finish(machine, status));
}

int machine_finish(Machine& machine, int status)
{
    console_flush_event_log(machine);
    console_finish_host_streams(machine);
    char detail[16];
    std::snprintf(detail, sizeof detail, "%d", status);
    log_event(machine, "end", detail);
    shut_down_front(machine);
    std::fflush(stdout);
    std::fflush(stderr);
    close_event_log(machine.event_log);
    // As at power-off, nothing the machine started outlives it.
    power_off();
    return status;
}
