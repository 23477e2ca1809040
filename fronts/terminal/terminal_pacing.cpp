#include "fronts/terminal/terminal_pacing.h"

#include <algorithm>

bool pacing_change(PaintPacing& pacing, std::int64_t now_us)
{
    bool lone = !pacing.pending && !pacing.first_screen && now_us - pacing.last_change_us >= quiet_before_change_us;
    if (!pacing.pending && !lone)
        pacing.pending_since_us = now_us;
    pacing.pending = pacing.pending || !lone;
    pacing.last_change_us = now_us;
    return lone;
}

bool pacing_due(const PaintPacing& pacing, std::int64_t now_us)
{
    return pacing.pending && pacing_wait_us(pacing, now_us) == 0;
}

std::int64_t pacing_wait_us(const PaintPacing& pacing, std::int64_t now_us)
{
    if (!pacing.pending)
        return -1;
    std::int64_t due = std::min(pacing.last_change_us + burst_settle_us, pacing.pending_since_us + burst_limit_us);
    return std::max<std::int64_t>(0, due - now_us);
}

void pacing_sent(PaintPacing& pacing)
{
    pacing.pending = false;
    pacing.first_screen = false;
}
