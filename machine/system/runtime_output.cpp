// The run-time library's standard streams, process exit and pseudo-random generator.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/console/console_services.h"
#include "machine/system/idle.h"
#include "machine/system/machine.h"
#include "machine/system/runtime.h"

namespace {

int stream_fd(DosStream stream)
{
    return stream == DosStream::standard_error ? 2 : 1;
}

// The classic generator of the C library: seed * 1103515245 + 12345, bits 16..30 out.
constexpr std::uint32_t random_multiplier = 1103515245u;
constexpr std::uint32_t random_increment = 12345u;
constexpr int random_shift = 16;
constexpr int random_mask = 0x7FFF;

}

void dos_print(DosStream stream, const char* text)
{
    console_write_program_output(the_machine(), stream_fd(stream), text);
}

void dos_printf(DosStream stream, const char* format, ...)
{
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    if (static_cast<std::size_t>(length) < sizeof buffer) {
        console_write_program_output(the_machine(), stream_fd(stream), std::string_view(buffer, length));
        return;
    }
    std::string longer(static_cast<std::size_t>(length) + 1, '\0');
    va_start(arguments, format);
    std::vsnprintf(longer.data(), longer.size(), format, arguments);
    va_end(arguments);
    longer.resize(static_cast<std::size_t>(length));
    console_write_program_output(the_machine(), stream_fd(stream), longer);
}

void dos_exit(int status)
{
    std::exit(machine_finish(the_machine(), status));
}

void dos_seed_random(unsigned seed)
{
    idle_effect(the_machine());
    the_machine().random_seed = seed;
}

int dos_random()
{
    idle_effect(the_machine());
    std::uint32_t& seed = the_machine().random_seed;
    seed = seed * random_multiplier + random_increment;
    return static_cast<int>((seed >> random_shift) & random_mask);
}
