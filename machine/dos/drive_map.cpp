#include "machine/dos/drive_map.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

int drive_of_letter(char letter)
{
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a';
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A';
    return -1;
}

// Absolute, without "." / ".." / empty components and without a trailing "/".
std::string normal_host_directory(std::string path)
{
    if (path.empty() || path[0] != '/')
        path = join_host_path(host_working_directory(), path);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    return result.empty() ? "/" : result;
}

}

std::string join_host_path(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name;
    if (name.empty())
        return directory;
    if (directory.back() == '/')
        return directory + name;
    return directory + "/" + name;
}

std::string host_working_directory()
{
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

DriveMap parse_drive_map(const char* text)
{
    DriveMap map;
    map.root[default_drive].assign(1, '/');  // the host root
    if (text == nullptr)
        return map;
    const char* cursor = text;
    while (*cursor != '\0') {
        const char* end = std::strchr(cursor, ';');
        std::size_t length = end ? static_cast<std::size_t>(end - cursor) : std::strlen(cursor);
        std::string entry(cursor, length);
        cursor += length;
        if (*cursor == ';')
            ++cursor;
        std::size_t equals = entry.find('=');
        if (equals == std::string::npos || equals == 0 || equals > 2)
            continue;
        if (equals == 2 && entry[1] != ':')
            continue;
        int drive = drive_of_letter(entry[0]);
        std::string directory = entry.substr(equals + 1);
        if (drive < 0 || directory.empty())
            continue;
        map.root[drive] = normal_host_directory(directory);
    }
    return map;
}

bool drive_is_mapped(const DriveMap& map, int drive)
{
    return drive >= 0 && drive < drive_count && !map.root[drive].empty();
}

namespace {

// The rest of `here` below `root` when the root holds it.
std::optional<std::string> below_root(const std::string& here, const std::string& root)
{
    if (root == "/")
        return here.size() > 1 ? here.substr(1) : "";
    if (here == root)
        return "";
    if (here.size() > root.size() && here.compare(0, root.size(), root) == 0 && here[root.size()] == '/')
        return here.substr(root.size() + 1);
    return std::nullopt;
}

std::string real_path_of(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? resolved : path;
}

}

bool locate_host_path(const DriveMap& map, const std::string& host_path, int& drive_found, std::string& below_found)
{
    std::string here = normal_host_directory(host_path);
    std::string real_here = real_path_of(here);
    std::size_t best_length = 0;
    int best_drive = -1;
    std::string best_below;
    for (int drive = 0; drive < drive_count; ++drive) {
        const std::string& root = map.root[drive];
        if (root.empty())
            continue;
        // A root given through a symbolic link still holds the directories below its target.
        std::optional<std::string> below = below_root(here, root);
        std::size_t length = root.size();
        if (!below) {
            std::string real_root = real_path_of(root);
            below = below_root(real_here, real_root);
            length = real_root.size();
        }
        if (!below)
            continue;
        // The closest root wins; among equal roots C: first, then the lowest letter.
        if (best_drive < 0 || length > best_length || (length == best_length && drive == default_drive)) {
            best_drive = drive;
            best_length = length;
            best_below = *below;
        }
    }
    if (best_drive < 0)
        return false;
    drive_found = best_drive;
    below_found = best_below;
    return true;
}

DriveCursor cursor_for_host_directory(const DriveMap& map, const std::string& host_directory)
{
    DriveCursor cursor;
    int drive = 0;
    std::string below;
    if (!locate_host_path(map, host_directory, drive, below))
        return cursor;
    cursor.current_drive = drive;
    cursor.directory[drive] = below;
    return cursor;
}

std::string host_directory_of(const DriveMap& map, const DriveCursor& cursor, int drive)
{
    return join_host_path(map.root[drive], cursor.directory[drive]);
}
