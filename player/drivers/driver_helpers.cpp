// Direct console output, program runs and the text display switches that start-up and shutdown share.
#include <cstdint>

#include "machine/base/pc98.h"
#include "machine/system/runtime.h"
#include "player/drivers/driver_session.h"
#include "player/screen/primitives.h"

DriverSession driver_session;

namespace {

constexpr std::uint8_t blank_character = 0x20;
constexpr char console_home[] = "\x1b[1;H";

}

void write_console_sequence(const char* text)
{
    for (const char* character = text; *character != '\0'; ++character) {
        regs_in.h.ah = dos_function::direct_console;
        regs_in.h.dl = static_cast<std::uint8_t>(*character);
        call_interrupt(dos_interrupt, regs_in, regs_out);
    }
}

void home_console_cursor()
{
    write_console_sequence(console_home);
}

int run_without_arguments(const char* path)
{
    const char* arguments[] = {path, nullptr};
    return run_program(path, arguments);
}

int run_with_argument(const char* path, const char* argument)
{
    const char* arguments[] = {path, argument, nullptr};
    return run_program(path, arguments);
}

void set_text_display(bool on)
{
    port_out(text_gdc_command_port, on ? gdc_display_on : gdc_display_off);
}

void clear_text_screen()
{
    regs_in.h.ah = crt_function::fill_text;
    regs_in.h.dh = attribute_default;
    regs_in.h.dl = blank_character;
    call_interrupt(crt_bios_interrupt, regs_in, regs_out);
}
