// Reading the seconds of the DOS time of day.
#include "player/control/dos_clock.h"

#include "machine/base/pc98.h"

int16 dos_clock_seconds()
{
    regs_in.h.ah = dos_function::get_time;
    call_interrupt(dos_interrupt, regs_in, regs_out);
    return regs_out.h.dh;
}
