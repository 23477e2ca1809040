#include "machine/display/display_devices.h"
#include "machine/display/display_state.h"

void grcg_write_mode(DisplayState& display, std::uint8_t mode)
{
    display.grcg.mode = mode;
    display.grcg.next_tile = 0;
}

void grcg_write_tile(DisplayState& display, std::uint8_t tile)
{
    Grcg& grcg = display.grcg;
    grcg.tiles[grcg.next_tile] = tile;
    grcg.next_tile = (grcg.next_tile + 1) % graphic_plane_count;
}

void graphic_vram_write(DisplayState& display, int plane, int offset, std::uint8_t value)
{
    const Grcg& grcg = display.grcg;
    if (!(grcg.mode & grcg_enabled)) {
        display.graphic.planes[plane][offset] = value;
        return;
    }
    // Through the GRCG a write reaches every enabled plane, whichever plane's window was used.
    for (int target = 0; target < graphic_plane_count; ++target) {
        if (grcg.mode & (1 << target))
            continue;
        std::uint8_t& byte = display.graphic.planes[target][offset];
        if (grcg.mode & grcg_read_modify_write)
            byte = static_cast<std::uint8_t>((byte & ~value) | (grcg.tiles[target] & value));
        else
            byte = grcg.tiles[target];
    }
}
