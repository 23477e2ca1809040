// When the terminal front sends the screen: a lone change at once, a burst of changes (a screen
// being drawn) once it has held still, so that the terminal gets one write for it.
#pragma once
#include <cstdint>

// A change after this long without one is sent at once (a key's redraw).
inline constexpr std::int64_t quiet_before_change_us = 50'000;
// A burst is sent once the screen has not changed for this long, or has been changing this long.
inline constexpr std::int64_t burst_settle_us = 20'000;
inline constexpr std::int64_t burst_limit_us = 100'000;

struct PaintPacing {
    bool pending = false;       // changes not sent yet
    bool first_screen = false;  // the full screen was just entered: its first screen is a burst
    std::int64_t last_change_us = 0;
    std::int64_t pending_since_us = 0;
};

// The screen changed at `now_us`; true when it is to be sent at once.
bool pacing_change(PaintPacing& pacing, std::int64_t now_us);
// True when the pending changes are due at `now_us`.
bool pacing_due(const PaintPacing& pacing, std::int64_t now_us);
// Microseconds until the pending changes are due; -1 when none are pending.
std::int64_t pacing_wait_us(const PaintPacing& pacing, std::int64_t now_us);
void pacing_sent(PaintPacing& pacing);
