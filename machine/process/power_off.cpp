// Power-off: the machine's programs end, politely first, and a registry of its own goes away.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "machine/process/machine_identity.h"
#include "machine/process/power.h"
#include "machine/process/residency.h"

namespace {

constexpr long look_interval_ns = 10'000'000;
constexpr double grace_seconds = 0.5;    // after SIGTERM, before SIGKILL
constexpr double longest_seconds = 2.0;  // after that the supply gives up

double seconds_now()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void pause_a_moment()
{
    timespec step{0, look_interval_ns};
    ::nanosleep(&step, nullptr);
}

int process_of(const std::string& identity)
{
    return std::atoi(identity.c_str());
}

// Removes every entry (a resident's socket, a half-written entry) and the folder; false while
// something is still being added.
bool remove_registry(const std::string& registry)
{
    if (DIR* listing = ::opendir(registry.c_str())) {
        while (dirent* entry = ::readdir(listing)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                ::unlink((registry + "/" + name).c_str());
        }
        ::closedir(listing);
    }
    return ::rmdir(registry.c_str()) == 0 || errno == ENOENT;
}

}

void power_off_registry(const std::string& registry, bool owned, const std::string& machine,
                        const std::string& foreground)
{
    // The program running when the machine ended goes at once, before it can stay resident.
    if (!foreground.empty() && identity_alive(foreground))
        ::kill(process_of(foreground), SIGKILL);
    std::map<std::string, double> asked;  // identity of a resident -> when SIGTERM went
    double start = seconds_now();
    for (;;) {
        double now = seconds_now();
        bool left = !foreground.empty() && identity_alive(foreground);
        // A shared registry holds other machines' programs too: only those proven this machine's go.
        for (const ResidentBlock& block :
             owned ? list_resident_blocks(registry) : list_machine_blocks(registry, machine)) {
            left = true;
            std::string identity = std::to_string(block.process_id) + "-" + std::to_string(block.start_time);
            auto sent = asked.find(identity);
            if (sent == asked.end()) {
                ::kill(block.process_id, SIGTERM);
                asked[identity] = now;
            } else if (now - sent->second >= grace_seconds) {
                ::kill(block.process_id, SIGKILL);
            }
        }
        if (!left && (!owned || remove_registry(registry)))
            return;
        if (now - start >= longest_seconds) {
            if (owned)
                remove_registry(registry);
            return;
        }
        pause_a_moment();
    }
}
