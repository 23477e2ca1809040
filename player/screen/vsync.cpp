// The only short-delay clock: edges of the graphic GDC's vertical-retrace bit.
#include "machine/base/pc98.h"
#include "player/screen/primitives.h"

namespace {

bool in_retrace()
{
    return (port_in(graphic_gdc_status_port) & gdc_vertical_retrace) != 0;
}

}

// Returns at the next change of the bit: the start or the end of a retrace.
void wait_vsync_edge()
{
    const bool started_in_retrace = in_retrace();
    while (in_retrace() == started_in_retrace) {
    }
}
