// Moving the first displayed text row, through the CRT BIOS.
#include "machine/base/pc98.h"
#include "player/screen/primitives.h"

void set_text_display_origin(int16 shifted)
{
    regs_in.h.ah = crt_function::set_display_area;
    regs_in.x.dx = shifted == 1 ? shifted_display_start : 0;
    call_interrupt(crt_bios_interrupt, regs_in, regs_out);
}
