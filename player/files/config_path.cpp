#include "player/files/config_path.h"

#include <cstring>

#include "player/files/text_scan.h"

namespace {

constexpr char executable_name[] = "tavrix.exe";
constexpr char config_name[] = "mp.cfg";

// Offset of the first "tavrix.exe" in any ASCII letter case, or the length when there is none.
std::size_t find_executable_name(const char* path)
{
    std::size_t length = std::strlen(path);
    std::size_t name_length = sizeof executable_name - 1;
    for (std::size_t start = 0; start + name_length <= length; ++start)
        if (equal_ignoring_case(path + start, name_length, executable_name))
            return start;
    return length;
}

// Offset just after the last directory separator, 0 when there is none.
std::size_t directory_length(const char* path)
{
    std::size_t kept = 0;
    for (std::size_t index = 0; path[index] != '\0'; index += character_length(path + index))
        if (path[index] == '/' || path[index] == '\\')
            kept = index + 1;
    return kept;
}

}

bool make_config_path(const char* executable_path, char* target, std::size_t target_size)
{
    std::size_t kept = find_executable_name(executable_path);
    // Without the DOS name (a host executable is called "tavrix"), the file lies in its directory.
    if (executable_path[kept] == '\0')
        kept = directory_length(executable_path);
    if (kept + sizeof config_name > target_size)
        return false;
    std::memcpy(target, executable_path, kept);
    std::memcpy(target + kept, config_name, sizeof config_name);
    return true;
}
