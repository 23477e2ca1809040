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
    constexpr std::uint64_t key_found = 0x100;
    std::uint64_t answer = idle_poll(machine, PollKind::key, [&] {
        std::optional<std::uint8_t> key = keyboard_peek(machine.input);
        return key ? key_found | *key : 0;
    });
    if (answer & key_found) {
        keyboard_take(machine.input);
        idle_effect(machine);  // the key is gone: the next poll sees the queue without it
    }
    out.h.al = static_cast<std::uint8_t>(answer);  // AL=0 (ZF set on the machine): no character waiting
}

void dos_get_time(Machine& machine, const DosRegs& in, DosRegs& out)
{
    (void)in;
    // A PC-9801's calendar clock counts whole seconds: DL, the hundredths, is always 0.
    std::uint64_t packed = idle_poll(machine, PollKind::dos_time, [&] {
        TimeOfDay time = clock_time_of_day(machine.clock);
        return static_cast<std::uint64_t>(time.hour) << 24 | static_cast<std::uint64_t>(time.minute) << 16 |
               static_cast<std::uint64_t>(time.second) << 8;
    });
    out.h.ch = static_cast<std::uint8_t>(packed >> 24);
    out.h.cl = static_cast<std::uint8_t>(packed >> 16);
    out.h.dh = static_cast<std::uint8_t>(packed >> 8);
    out.h.dl = static_cast<std::uint8_t>(packed);
    out.h.al = 0;
}

void console_write_program_output(Machine& machine, int fd, std::string_view sjis)
{
    idle_effect(machine);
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
