#include "machine/process/machine_identity.h"

#include <unistd.h>

#include <cstdlib>

#include "machine/process/residency.h"

std::string identity_of_this_process()
{
    return std::to_string(::getpid()) + "-" + std::to_string(process_start_time(::getpid()).value_or(0));
}

bool identity_alive(const std::string& identity)
{
    std::size_t dash = identity.find('-');
    if (dash == std::string::npos)
        return false;
    int process_id = std::atoi(identity.substr(0, dash).c_str());
    std::uint64_t start = std::strtoull(identity.c_str() + dash + 1, nullptr, 10);
    std::optional<std::uint64_t> now = process_start_time(process_id);
    return now && *now == start;
}

std::string machine_of_this_process()
{
    const char* named = std::getenv(setting_name::machine);
    return named ? named : "";
}

bool own_machine_running()
{
    std::string machine = machine_of_this_process();
    return machine.empty() || identity_alive(machine);
}
