#include "machine/console/console_services.h"

#include <cstdio>

#include "machine/base/pc98.h"
#include "machine/console/console_driver.h"
#include "machine/console/stdin_key.h"
#include "machine/input/input.h"
#include "machine/system/front.h"
#include "machine/system/idle.h"
#include "machine/system/machine.h"

namespace {

constexpr std::size_t log_flush_length = 256;

void note_direct_console_text(Machine& machine, std::uint8_t byte)
{
    if (machine.event_log.path.empty())
        return;
    std::string& pending = machine.console.pending_log;
    char escaped[8];
    if (byte == escape_character)
        pending += "\\e";
    else if (byte == '\\')
        pending += "\\\\";
    else if (byte < first_printable || byte >= delete_character) {
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        pending += escaped;
    } else {
        pending += static_cast<char>(byte);
    }
    if (pending.size() >= log_flush_length)
        console_flush_event_log(machine);
}

bool keys_come_from_stdin(Machine& machine)
{
    return !machine.console.full_screen && !(machine.front && machine.front->supplies_keys(machine));
}

}

void dos_read_key_with_echo(Machine& machine, const DosRegs& in, DosRegs& out)
{
    (void)in;
    std::uint8_t key = 0;
    for (;;) {
        idle_deliver_input(machine);
        if (auto queued = keyboard_take(machine.input)) {
            key = *queued;
            break;
        }
        if (keys_come_from_stdin(machine)) {
            key = read_key_from_stdin();
            break;
        }
        idle_wait(machine, std::nullopt);
    }
    // An echoed ESC would start an escape sequence and swallow the program's next output.
    if (key != escape_character) {
        char echo = static_cast<char>(key);
        console_output(machine, 1, std::string_view(&echo, 1));
    }
    out.h.al = key;
}

void dos_direct_console_io(Machine& machine, const DosRegs& in, DosRegs& out)
{
    if (in.h.dl != direct_console_input) {
        note_direct_console_text(machine, in.h.dl);
        char byte = static_cast<char>(in.h.dl);
        console_output(machine, 1, std::string_view(&byte, 1));
        out.h.al = in.h.dl;
        return;
    }
    bool arrived = idle_input_poll_begin(machine, IdlePoll::keyboard);
    idle_input_poll_end(machine, IdlePoll::keyboard, arrived || keyboard_waiting(machine.input));
    auto key = keyboard_take(machine.input);
    out.h.al = key ? *key : 0;  // AL=0 (ZF set on the machine): no character waiting
}

void dos_get_time(Machine& machine, const DosRegs& in, DosRegs& out)
{
    (void)in;
    idle_deliver_input(machine);
    TimeOfDay time = clock_time_of_day(machine.clock);
    IdleState& idle = machine.idle;
    bool input_seen = machine.input.events_delivered != idle.input_at_last_time ||
                      idle.polls_found != idle.found_at_last_time;
    bool waited = false;
    if (time.second == idle.last_dos_seconds && !input_seen) {
        // Nothing the program could see has changed: wait for the next second or the next input.
        idle_wait(machine, clock_next_second(machine.clock));
        idle_deliver_input(machine);
        time = clock_time_of_day(machine.clock);
        waited = true;
    }
    // The read after a wait is answered at once: a loop that waited for the change of second
    // hands it on, and the next reader sees the second that has just begun without losing it.
    idle.last_dos_seconds = waited ? -1 : time.second;
    idle.input_at_last_time = machine.input.events_delivered;
    idle.found_at_last_time = idle.polls_found;
    idle_clock_read(machine);
    out.h.ch = static_cast<std::uint8_t>(time.hour);
    out.h.cl = static_cast<std::uint8_t>(time.minute);
    out.h.dh = static_cast<std::uint8_t>(time.second);
    out.h.dl = static_cast<std::uint8_t>(time.hundredths);
    out.h.al = 0;
}

void console_write_program_output(Machine& machine, int fd, std::string_view sjis)
{
    console_output(machine, fd, sjis);
}

void console_flush_event_log(Machine& machine)
{
    std::string& pending = machine.console.pending_log;
    if (pending.empty())
        return;
    std::string text;
    text.swap(pending);
    log_event(machine, "console", text);
}
