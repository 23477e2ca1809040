#include "machine/base/clock.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace {

constexpr std::int64_t microseconds_per_second = 1000000;
constexpr std::int64_t microseconds_per_day = 86400 * microseconds_per_second;

std::int64_t time_of_day_us(const Clock& clock)
{
    std::int64_t since_midnight = clock.start_of_day_us + clock_now(clock);
    return since_midnight % microseconds_per_day;
}

}

std::int64_t host_clock_us()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * microseconds_per_second + now.tv_nsec / 1000;
}

MachineTime clock_now(const Clock& clock)
{
    if (clock.kind == ClockKind::virtual_time)
        return clock.virtual_now;
    return host_clock_us() - clock.start_monotonic_us;
}

void clock_advance_to(Clock& clock, MachineTime time)
{
    if (clock.kind == ClockKind::virtual_time) {
        if (time > clock.virtual_now)
            clock.virtual_now = time;
        return;
    }
    std::int64_t target = clock.start_monotonic_us + time;
    timespec until{};
    until.tv_sec = static_cast<time_t>(target / microseconds_per_second);
    until.tv_nsec = static_cast<long>((target % microseconds_per_second) * 1000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

TimeOfDay clock_time_of_day(const Clock& clock)
{
    std::int64_t us = time_of_day_us(clock);
    std::int64_t seconds = us / microseconds_per_second;
    return TimeOfDay{static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                     static_cast<int>(seconds % 60), static_cast<int>(us % microseconds_per_second / 10000)};
}

MachineTime clock_next_second(const Clock& clock)
{
    std::int64_t us = time_of_day_us(clock);
    return clock_now(clock) + (microseconds_per_second - us % microseconds_per_second);
}

void clock_start(Clock& clock, ClockKind kind, std::int32_t start_day, std::int64_t start_of_day_us)
{
    clock.kind = kind;
    clock.virtual_now = 0;
    clock.start_monotonic_us = host_clock_us();
    clock.start_day = start_day;
    clock.start_of_day_us = start_of_day_us;
}

bool clock_start_from_text(Clock& clock, const char* text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
    int fields = std::sscanf(text, "%d-%d-%d %d:%d:%d.%d", &year, &month, &day, &hour, &minute, &second, &hundredths);
    if (fields < 6 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59 || hundredths < 0 || hundredths > 99)
        return false;
    tm calendar{};
    calendar.tm_year = year - 1900;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = day;
    std::int64_t days = static_cast<std::int64_t>(timegm(&calendar)) / 86400;
    clock_start(clock, ClockKind::virtual_time, static_cast<std::int32_t>(days),
                ((hour * 60 + minute) * 60 + second) * microseconds_per_second + hundredths * 10000LL);
    return true;
}

void clock_start_real(Clock& clock)
{
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    time_t seconds = wall.tv_sec;
    tm local{};
    localtime_r(&seconds, &local);
    std::int64_t of_day = ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * microseconds_per_second +
                          wall.tv_nsec / 1000;
    tm as_utc = local;
    std::int64_t days = static_cast<std::int64_t>(timegm(&as_utc)) / 86400;
    clock_start(clock, ClockKind::real, static_cast<std::int32_t>(days), of_day);
}

void clock_start_virtual_today_noon(Clock& clock)
{
    time_t seconds = std::time(nullptr);
    tm local{};
    localtime_r(&seconds, &local);
    local.tm_hour = 12;
    local.tm_min = 0;
    local.tm_sec = 0;
    std::int64_t days = static_cast<std::int64_t>(timegm(&local)) / 86400;
    clock_start(clock, ClockKind::virtual_time, static_cast<std::int32_t>(days), 12LL * 3600 * microseconds_per_second);
}
