// The one clock source of the machine: the DOS time of day and the vertical sync both come from it.
#pragma once
#include <cstdint>

enum class ClockKind { real, virtual_time };

// Microseconds since the machine started.
using MachineTime = std::int64_t;
// The longest time a setting or a scenario may name: far beyond any run, far inside MachineTime.
inline constexpr double longest_named_seconds = 1e9;

struct Clock {
    ClockKind kind = ClockKind::real;
    MachineTime virtual_now = 0;          // virtual clock: advances only when the machine waits
    std::int64_t start_monotonic_us = 0;  // real clock: monotonic reading at start
    std::int64_t start_of_day_us = 0;     // time of day at machine time 0, microseconds after midnight
    std::int32_t start_day = 0;           // days since 1970-01-01 at machine time 0
};

MachineTime clock_now(const Clock& clock);
// The host's monotonic clock in microseconds, for rules that run on the person's time.
std::int64_t host_clock_us();
// Virtual clock: moves the time forward to `time` (never back). Real clock: sleeps until then.
void clock_advance_to(Clock& clock, MachineTime time);

struct TimeOfDay {
    int hour, minute, second, hundredths;
};
TimeOfDay clock_time_of_day(const Clock& clock);
// The machine time at which the DOS clock's seconds value next changes.
MachineTime clock_next_second(const Clock& clock);

// Starts the clock at machine time 0.
void clock_start_real(Clock& clock);
// Virtual clock at "YYYY-MM-DD HH:MM:SS[.cc]"; false (clock unchanged) when the text is not such a time.
bool clock_start_from_text(Clock& clock, const char* text);
// Virtual clock at 12:00:00 of today's date.
void clock_start_virtual_today_noon(Clock& clock);
