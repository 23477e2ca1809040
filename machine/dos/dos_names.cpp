#include "machine/dos/dos_names.h"

#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "machine/dos/short_names.h"
#include "machine/system/setting_names.h"

namespace {

bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

std::vector<std::string> split_components(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (is_separator(c)) {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

bool is_directory(const std::string& host_path)
{
    struct stat status;
    return ::stat(host_path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string result;
    for (const std::string& part : parts)
        result += (result.empty() ? "" : "/") + part;
    return result;
}

// The host name behind an alias shown earlier, when no entry has that exact name and it still exists.
std::string remembered_alias(const DriveCursor& cursor, const std::string& directory, const std::string& component)
{
    std::string upper = component;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    auto found = cursor.shown_aliases.find(join_host_path(directory, upper));
    struct stat status;
    if (found == cursor.shown_aliases.end() || ::lstat(join_host_path(directory, component).c_str(), &status) == 0 ||
        ::lstat(join_host_path(directory, found->second).c_str(), &status) != 0)
        return "";
    return found->second;
}

}

int drive_of_name(const char* name)
{
    if (name == nullptr || name[0] == '\0' || name[1] != ':')
        return -1;
    char letter = name[0];
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a';
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A';
    return -1;
}

std::optional<ResolvedName> resolve_dos_name(const DriveMap& map, const DriveCursor& cursor, const char* name)
{
    if (name == nullptr)
        return std::nullopt;
    int drive = drive_of_name(name);
    const char* rest = name;
    std::string below_holder;
    if (drive >= 0) {
        rest += 2;
    } else if (name[0] == '/' && locate_host_path(map, name, drive, below_holder)) {
        // A host path stands for itself: it is taken on the drive whose root holds it.
        below_holder = "/" + below_holder;
        rest = below_holder.c_str();
    } else {
        drive = cursor.current_drive;
    }
    if (!drive_is_mapped(map, drive))
        return std::nullopt;

    std::vector<std::string> resolved;
    if (!is_separator(rest[0]))
        resolved = split_components(cursor.directory[drive]);
    std::vector<std::string> wanted = split_components(rest);
    bool last_exists = true;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const std::string& component = wanted[i];
        if (component == ".")
            continue;
        if (component == "..") {
            if (!resolved.empty())
                resolved.pop_back();
            continue;
        }
        std::string directory = join_host_path(map.root[drive], joined(resolved));
        if (!is_directory(directory))
            return std::nullopt;
        std::string host_name = remembered_alias(cursor, directory, component);
        if (host_name.empty())
            host_name = find_host_name(directory, component);
        if (host_name.empty()) {
            if (i + 1 != wanted.size())
                return std::nullopt;
            host_name = component;
            last_exists = false;
        }
        resolved.push_back(host_name);
    }

    ResolvedName result;
    result.drive = drive;
    result.exists = last_exists;
    result.host_path = join_host_path(map.root[drive], joined(resolved));
    if (!resolved.empty())
        resolved.pop_back();
    result.directory_below_root = joined(resolved);
    if (last_exists) {
        struct stat status;
        result.exists = ::lstat(result.host_path.c_str(), &status) == 0;
    }
    return result;
}

std::optional<std::string> resolve_dos_name_here(const char* name)
{
    DriveMap map = parse_drive_map(drive_map_setting());
    DriveCursor cursor = cursor_for_host_directory(map, host_working_directory());
    std::optional<ResolvedName> resolved = resolve_dos_name(map, cursor, name);
    if (!resolved)
        return std::nullopt;
    return resolved->host_path;
}
