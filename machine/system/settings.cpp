// The settings of a run, read from the PC98_* environment variables (docs/machine.md).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/system/machine.h"

namespace {

constexpr int configuration_error_status = 64;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

[[noreturn]] void bad_setting(const char* name, const std::string& value, const char* expected)
{
    std::fprintf(stderr, "machine: %s=%s is not valid (%s)\n", name, value.c_str(), expected);
    std::exit(configuration_error_status);
}

}

MachineConfig config_from_environment()
{
    MachineConfig config;
    config.drive_map = environment("PC98_DRIVES");
    config.residency_dir = environment("PC98_RESIDENCY");
    config.event_log_path = environment("PC98_EVENT_LOG");
    config.scenario_path = environment("PC98_SCENARIO");
    config.snapshot_dir = environment("PC98_SNAPSHOT_DIR");
    config.virtual_start = environment("PC98_START");
    config.front = environment("PC98_FRONT");

    std::string clock = environment("PC98_CLOCK");
    if (clock.empty())
        config.clock_kind = config.scenario_path.empty() ? ClockKind::real : ClockKind::virtual_time;
    else if (clock == "real")
        config.clock_kind = ClockKind::real;
    else if (clock == "virtual")
        config.clock_kind = ClockKind::virtual_time;
    else
        bad_setting("PC98_CLOCK", clock, "real or virtual");

    if (!config.virtual_start.empty()) {
        Clock probe;
        if (!clock_start_from_text(probe, config.virtual_start.c_str()))
            bad_setting("PC98_START", config.virtual_start, "YYYY-MM-DD HH:MM:SS");
    }

    std::string idle = environment("PC98_IDLE");
    if (idle.empty() || idle == "on")
        config.idle = IdleMode::shortcuts;
    else if (idle == "off")
        config.idle = IdleMode::reference;
    else
        bad_setting("PC98_IDLE", idle, "on or off");

    std::string limit = environment("PC98_TIME_LIMIT");
    if (!limit.empty()) {
        char* end = nullptr;
        double seconds = std::strtod(limit.c_str(), &end);
        if (end == limit.c_str() || *end != '\0' || !(seconds > 0 && seconds <= longest_named_seconds))
            bad_setting("PC98_TIME_LIMIT", limit, "a positive number of seconds, at most 1e9");
        config.time_limit = static_cast<MachineTime>(seconds * 1e6);
    }
    return config;
}
