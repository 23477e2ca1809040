// The settings of a run, read from the PC98_* environment variables (docs/machine.md).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/system/machine.h"
#include "machine/system/setting_names.h"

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

const char* drive_map_setting()
{
    const char* value = std::getenv(setting_name::drives);
    return value ? value : "";
}

MachineConfig config_from_environment()
{
    MachineConfig config;
    config.drive_map = drive_map_setting();
    config.residency_dir = environment(setting_name::residency);
    config.event_log_path = environment(setting_name::event_log);
    config.scenario_path = environment(setting_name::scenario);
    config.snapshot_dir = environment(setting_name::snapshot_directory);
    config.virtual_start = environment(setting_name::virtual_start);
    config.front = environment(setting_name::front);

    std::string clock = environment(setting_name::clock_kind);
    if (clock.empty())
        config.clock_kind = config.scenario_path.empty() ? ClockKind::real : ClockKind::virtual_time;
    else if (clock == "real")
        config.clock_kind = ClockKind::real;
    else if (clock == "virtual")
        config.clock_kind = ClockKind::virtual_time;
    else
        bad_setting(setting_name::clock_kind, clock, "real or virtual");

    if (!config.virtual_start.empty()) {
        Clock probe;
        if (!clock_start_from_text(probe, config.virtual_start.c_str()))
            bad_setting(setting_name::virtual_start, config.virtual_start, "YYYY-MM-DD HH:MM:SS");
    }

    std::string idle = environment(setting_name::idle);
    if (idle.empty() || idle == "on")
        config.idle = IdleMode::shortcuts;
    else if (idle == "off")
        config.idle = IdleMode::reference;
    else
        bad_setting(setting_name::idle, idle, "on or off");

    std::string limit = environment(setting_name::time_limit);
    if (!limit.empty()) {
        char* end = nullptr;
        double seconds = std::strtod(limit.c_str(), &end);
        if (end == limit.c_str() || *end != '\0' || !(seconds > 0 && seconds <= longest_named_seconds))
            bad_setting(setting_name::time_limit, limit, "a positive number of seconds, at most 1e9");
        config.time_limit = static_cast<MachineTime>(seconds * 1e6);
    }
    return config;
}
