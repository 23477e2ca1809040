/*
 * Finds a song's companion files on the host and reads them into memory. A lookup cuts the name
 * down to its last part, has find_host_name match it against a directory, and accepts the result
 * when it is a regular file. The path found can then go to read_companion, which bounds the size.
 * No state is kept between calls, so each lookup consults the file system again.
 */
#include "host/m_songs/companion_lookup.h"

#include <sys/stat.h>

#include <fstream>

#include "machine/dos/short_names.h"

namespace m_songs {
namespace {

std::string directory_of(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // For a file in the root the text before the slash is empty, so the root is named outright.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string last_part(const std::string& name)
{
    // The colon counts too, so a name with a drive and no folder, such as A:DRUMS.PPC, also loses
    // its drive.
    size_t separator = name.find_last_of("\\/:");
    return separator == std::string::npos ? name : name.substr(separator + 1);
}

bool is_file(const std::string& path)
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> find_in(const std::string& directory, const std::string& component)
{
    std::string host_name = find_host_name(directory, component);
    if (host_name.empty())
        return std::nullopt;
    // The root already ends in a slash; other directories need one added.
    std::string path = directory == "/" ? "/" + host_name : directory + "/" + host_name;
    return is_file(path) ? std::optional(path) : std::nullopt;
}

bool has_extension(const std::string& name, const std::string& extension)
{
    // A name that is nothing but the extension does not count.
    if (name.size() <= extension.size())
        return false;
    for (size_t index = 0; index < extension.size(); ++index) {
        char c = name[name.size() - extension.size() + index];
        // The name's letters are raised but not the extension's, so callers must pass the
        // extension in upper case.
        char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper != extension[index])
            return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> find_companion(const std::string& song_path, const std::string& name)
{
    std::string component = last_part(name);
    // A name that ends in a separator has no last part and names no file.
    if (component.empty())
        return std::nullopt;
    if (auto beside = find_in(directory_of(song_path), component))
        return beside;
    return find_in(".", component);
}

std::optional<std::string> find_voice_file(const std::string& song_path)
{
    std::string own = with_extension(last_part(song_path), ".FF");
    if (auto found = find_in(directory_of(song_path), own))
        return found;
    std::optional<std::string> only;
    for (const DirectoryName& entry : list_directory_names(directory_of(song_path))) {
        // Compares the DOS name, while the lookup below goes by the host name.
        if (!has_extension(entry.dos_name, ".FF"))
            continue;
        if (only)
            return std::nullopt;  // more than one: none is the song's
        // Stays empty when the entry is not a regular file, so a directory with such a name does
        // not count as a candidate.
        only = find_in(directory_of(song_path), entry.host_name);
    }
    return only;
}

std::optional<std::vector<uint8_t>> read_companion(const std::string& path)
{
    constexpr size_t largest_companion_bytes = 4 * 1024 * 1024;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    char buffer[65536];
    // The last read usually falls short and fails, yet gcount still tells how many bytes came in;
    // without that test the tail of the file would be lost.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        // Tested after each block, so at most one buffer beyond the limit is held; exactly 4 MB
        // still passes.
        if (bytes.size() > largest_companion_bytes)
            return std::nullopt;
    }
    return bytes;
}

std::string with_extension(const std::string& name, const std::string& extension)
{
    size_t dot = name.find_last_of('.');
    size_t separator = name.find_last_of("\\/:");
    // A dot before the last separator belongs to a folder: A.B/SONG becomes A.B/SONG.FF, not A.FF.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return name + extension;
    return name.substr(0, dot) + extension;
}

}  // namespace m_songs
