#include "machine/display/crt_bios.h"

#include <cstdio>

#include "machine/system/machine.h"

void crt_bios_interrupt_18h(Machine& machine, const DosRegs& in, DosRegs& out)
{
    (void)out;
    char detail[32];
    switch (in.h.ah) {
    case crt_function::set_display_area:  // one display area
        machine.display.text_gdc.start_address = in.x.dx;
        std::snprintf(detail, sizeof detail, "origin %04X", in.x.dx);
        log_event(machine, "crt", detail);
        break;
    case crt_function::fill_text:
        for (int cell = 0; cell < text_vram_cells; ++cell)
            set_text_cell(machine.display, cell, in.h.dl, in.h.dh);
        std::snprintf(detail, sizeof detail, "fill %04X", in.x.dx);
        log_event(machine, "crt", detail);
        break;
    default:
        machine_fault("int 18h function %02Xh is not implemented by the CRT BIOS", in.h.ah);
    }
}
