#include "machine/base/pc98.h"
#include "machine/display/display_devices.h"
#include "machine/system/machine.h"

void text_gdc_command(Machine& machine, std::uint8_t command)
{
    switch (command) {
    case gdc_display_off:
        machine.display.text_gdc.display_on = false;
        log_event(machine, "display", "off");
        break;
    case gdc_display_on:
        machine.display.text_gdc.display_on = true;
        log_event(machine, "display", "on");
        break;
    default:
        machine_fault("text GDC command %02Xh on port 62h is not implemented", command);
    }
}
