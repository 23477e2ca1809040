// A tiny PC-9801 program for the headless tests: draws, reads keys, ends on 'q' or by a chosen mode.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/base/pc98.h"
#include "machine/system/program.h"
#include "machine/system/runtime.h"
#include "tests/support/machine_calls.h"

namespace {

constexpr std::uint16_t panel_offset = 20 * 160;
constexpr int quit_status = 3;

void direct_output(const char* text)
{
    for (; *text; ++text) {
        DosRegs regs{};
        regs.h.ah = 0x06;
        regs.h.dl = static_cast<std::uint8_t>(*text);
        call_interrupt(dos_interrupt, regs, regs);
    }
}

void crt(std::uint8_t function, std::uint16_t dx)
{
    DosRegs regs{};
    regs.h.ah = function;
    regs.x.dx = dx;
    call_interrupt(crt_bios_interrupt, regs, regs);
}

void put_text(std::uint16_t offset, const char* text, std::uint8_t attribute)
{
    for (; *text; ++text, offset += 2) {
        poke_word(text_code_segment, offset, static_cast<std::uint8_t>(*text));
        poke_byte(text_attribute_segment, offset, attribute);
    }
}

std::uint8_t poll_key()
{
    DosRegs regs{};
    regs.h.ah = 0x06;
    regs.h.dl = 0xFF;
    call_interrupt(dos_interrupt, regs, regs);
    return regs.h.al;
}

void read_time()
{
    DosRegs regs{};
    regs.h.ah = 0x2C;
    call_interrupt(dos_interrupt, regs, regs);
}

int run_panel()
{
    dos_print(DosStream::standard_output, "probe: started\n");
    direct_output("\x1b[>5h\x1b[>1h");
    port_out(text_gdc_command_port, gdc_display_off);
    crt(0x16, 0xE120);
    crt(0x0E, 0x0C80);
    put_text(panel_offset, "READY", 0x41);
    port_out(text_gdc_command_port, gdc_display_on);
    char typed[2] = {};
    std::uint16_t column = 0;
    for (;;) {
        std::uint8_t key = poll_key();
        read_time();
        if (key == 0)
            continue;
        if (key == 'q')
            break;
        typed[0] = static_cast<char>(key);
        put_text(static_cast<std::uint16_t>(panel_offset + 160 + column * 2), typed, 0xE1);
        ++column;
    }
    crt(0x0E, 0);
    direct_output("\x1b[>1l\x1b[>5l");
    dos_print(DosStream::standard_output, "probe: done\n");
    return quit_status;
}

int run_keys_with_echo()
{
    char line[32] = "keys";
    for (int key = 0; key < 3; ++key) {
        DosRegs regs{};
        regs.h.ah = 0x01;
        call_interrupt(dos_interrupt, regs, regs);
        std::snprintf(line + std::strlen(line), sizeof line - std::strlen(line), " %02X", regs.h.al);
    }
    dos_printf(DosStream::standard_output, "\n%s\n", line);
    return 0;
}

}

int dos_main(int argc, char* argv[])
{
    const char* mode = argc > 1 ? argv[1] : "panel";
    if (std::strcmp(mode, "fault") == 0) {
        // "fault PROGRAM ARGUMENT..." starts that program first (one that stays resident, say).
        if (argc > 2)
            run_program(argv[2], argv + 2);
        DosRegs regs{};
        call_interrupt(0x10, regs, regs);
        return 0;
    }
    if (std::strcmp(mode, "keys") == 0)
        return run_keys_with_echo();
    if (std::strcmp(mode, "edges") == 0) {
        int count = argc > 2 ? std::atoi(argv[2]) : 0;
        for (int edge = 0; edge < count; ++edge)
            wait_vsync_edge();
        return 0;
    }
    if (std::strcmp(mode, "poll") == 0) {
        while (poll_key() != 'q') {
        }
        return 0;
    }
    if (std::strcmp(mode, "clock") == 0) {
        for (;;)
            read_time();
    }
    return run_panel();
}
