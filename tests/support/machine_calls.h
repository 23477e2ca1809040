// Small helpers the machine tests share: an interrupt call from register values, the vertical-sync wait.
#pragma once
#include <cstdint>

#include "machine/base/pc98.h"

struct RegisterValues {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

inline DosRegs interrupt(int vector, RegisterValues values)
{
    DosRegs in{};
    in.x.ax = values.ax;
    in.x.bx = values.bx;
    in.x.cx = values.cx;
    in.x.dx = values.dx;
    DosRegs out{};
    call_interrupt(vector, in, out);
    return out;
}

// The program's own wait: at the next change of the retrace bit.
inline void wait_vsync_edge()
{
    if (port_in(graphic_gdc_status_port) & gdc_vertical_retrace) {
        while (!(port_in(graphic_gdc_status_port) & gdc_vertical_retrace)) {
        }
        while (port_in(graphic_gdc_status_port) & gdc_vertical_retrace) {
        }
    } else {
        while (port_in(graphic_gdc_status_port) & gdc_vertical_retrace) {
        }
        while (!(port_in(graphic_gdc_status_port) & gdc_vertical_retrace)) {
        }
    }
}
