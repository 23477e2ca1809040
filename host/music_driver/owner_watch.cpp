// Reading process start times from /proc to tell a live owner from a reused pid.
#include "host/music_driver/owner_watch.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

unsigned long long start_time_of_process(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(in, text)) return 0;
    // The command name may hold blanks and parentheses: the fields start after the last ')'.
    size_t name_end = text.rfind(')');
    if (name_end == std::string::npos) return 0;
    std::istringstream fields(text.substr(name_end + 1));
    std::string field;
    constexpr int start_time_field_after_name = 20;  // field 22 of the stat line
    for (int index = 1; index <= start_time_field_after_name; ++index) {
        if (!(fields >> field)) return 0;
        if (index == 1 && (field == "Z" || field == "X")) return 0;  // a zombie owns nothing
    }
    return std::strtoull(field.c_str(), nullptr, 10);
}

OwnerIdentity owner_of_this_run()
{
    OwnerIdentity owner;
    owner.pid = getppid();
    owner.start_time = start_time_of_process(owner.pid);
    return owner;
}

bool owner_alive(const OwnerIdentity& owner)
{
    if (owner.pid <= 1) return true;  // started by init: nobody to outlive
    unsigned long long now = start_time_of_process(owner.pid);
    return now != 0 && now == owner.start_time;
}
