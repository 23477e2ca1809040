#include "machine/base/pc98.h"
#include "machine/display/display_devices.h"
#include "machine/system/idle.h"
#include "machine/system/machine.h"

std::uint8_t port_in(std::uint16_t port)
{
    Machine& machine = the_machine();
    idle_service_call(machine);
    switch (port) {
    case graphic_gdc_status_port:
        return graphic_gdc_status(machine);
    default:
        machine_fault("read from I/O port %02Xh is not implemented", port);
    }
}

void port_out(std::uint16_t port, std::uint8_t value)
{
    Machine& machine = the_machine();
    idle_service_call(machine);
    idle_effect(machine);
    switch (port) {
    case text_gdc_command_port:
        text_gdc_command(machine, value);
        break;
    case grcg_mode_port:
        grcg_write_mode(machine.display, value);
        break;
    case grcg_tile_port:
        grcg_write_tile(machine.display, value);
        break;
    default:
        machine_fault("write of %02Xh to I/O port %02Xh is not implemented", value, port);
    }
}

void disable_interrupts()
{
    idle_effect(the_machine());
    the_machine().interrupts_enabled = false;
}

void enable_interrupts()
{
    idle_effect(the_machine());
    the_machine().interrupts_enabled = true;
}
