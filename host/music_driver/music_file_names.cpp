// DOS name resolution (drive map, any letter case, short aliases) and then the real path.
#include "host/music_driver/music_file_names.h"

#include <climits>
#include <cstdlib>

#include "machine/dos/dos_names.h"

std::optional<std::string> find_music_file(const std::string& name)
{
    std::optional<std::string> host_path = resolve_dos_name_here(name.c_str());
    if (!host_path)
        return std::nullopt;
    char resolved[PATH_MAX];
    if (realpath(host_path->c_str(), resolved) == nullptr)
        return std::nullopt;
    return std::string(resolved);
}
