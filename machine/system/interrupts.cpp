#include "machine/base/pc98.h"
#include "machine/console/console_services.h"
#include "machine/display/crt_bios.h"
#include "machine/dos/int21.h"
#include "machine/input/mouse_services.h"
#include "machine/system/idle.h"
#include "machine/system/machine.h"

namespace {

bool is_direct_console_output(int vector, const DosRegs& in)
{
    return vector == dos_interrupt && in.h.ah == dos_function::direct_console && in.h.dl != direct_console_input;
}

// The calls that only read what time or input can change; every other call is an effect.
bool is_poll(int vector, const DosRegs& in)
{
    if (vector == dos_interrupt)
        return in.h.ah == dos_function::get_time ||
               (in.h.ah == dos_function::direct_console && in.h.dl == direct_console_input);
    return vector == mouse_interrupt && in.x.ax == mouse_function::press_information;
}

}

void call_interrupt(int vector, const DosRegs& in, DosRegs& out, SegmentRegs& segments)
{
    Machine& machine = the_machine();
    DosRegs given = in;  // `in` and `out` may be the same block
    out = given;
    idle_service_call(machine);
    if (!is_poll(vector, given))
        idle_effect(machine);
    if (!is_direct_console_output(vector, given))
        console_flush_event_log(machine);
    switch (vector) {
    case crt_bios_interrupt:
        crt_bios_interrupt_18h(machine, given, out);
        break;
    case dos_interrupt:
        dos_interrupt_21h(machine, given, out, segments);
        break;
    case mouse_interrupt:
        mouse_interrupt_33h(machine, given, out);
        break;
    default:
        machine_fault("int %02Xh is not implemented by this machine (AX=%04X)", vector, given.x.ax);
    }
}

void call_interrupt(int vector, const DosRegs& in, DosRegs& out)
{
    SegmentRegs none;
    call_interrupt(vector, in, out, none);
}
