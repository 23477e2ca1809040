// Clearing the graphic planes to colour 0 through the GRCG, behind the text screen.
#include "machine/base/pc98.h"
#include "player/screen/primitives.h"

void clear_graphic_screen()
{
    disable_interrupts();
    port_out(grcg_mode_port, grcg_tile_write_all_planes);
    for (int plane = 0; plane < graphic_plane_count; ++plane)
        port_out(grcg_tile_port, 0);
    // Byte steps with word writes: the writes overlap and cover the whole plane.
    for (unsigned offset = 0; offset < static_cast<unsigned>(graphic_plane_bytes); ++offset)
        poke_word(graphic_blue_segment, static_cast<std::uint16_t>(offset), 0);
    port_out(grcg_mode_port, grcg_off);
    enable_interrupts();
}
