/*
 * Searches for the files a song needs and reads them, with limits on what counts as a match. Names
 * are split as DOS text, each part is matched to a host name in its folder, and the result must be
 * a regular file. find_companion_file tries the song's folder before it follows the path in the
 * name, while find_voice_file works from the song's own name and then from the folder's listing.
 * Nothing found and nothing readable both come back as an empty optional, and no state is kept
 * between calls.
 */
#include "host/m_songs/companions/companion_search.h"

#include <sys/stat.h>

#include <fstream>

#include "machine/dos/dos_names.h"
#include "machine/dos/short_names.h"

namespace m_songs {

namespace {

constexpr size_t largest_companion_bytes = 4 * 1024 * 1024;

bool is_file(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string folder_of(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string last_part(std::string_view name)
{
    size_t cut = name.find_last_of("\\/:");
    return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

std::string stem_of(const std::string& file_name)
{
    size_t dot = file_name.find_last_of('.');
    // A dot at the very start does not begin an extension, so such a name is its own stem.
    return dot == std::string::npos || dot == 0 ? file_name : file_name.substr(0, dot);
}

// `name` with its extension (after the last dot of its last part) replaced; empty keeps it.
std::string with_extension(std::string_view name, std::string_view extension)
{
    if (extension.empty())
        return std::string(name);
    size_t part_start = name.find_last_of("\\/:");
    part_start = part_start == std::string_view::npos ? 0 : part_start + 1;
    size_t dot = name.find_last_of('.');
    // The dot counts only inside the last part: BANKS.OLD\DRUMS gains the extension at its end,
    // and the folder's dot stays.
    std::string_view base = dot != std::string_view::npos && dot >= part_start ? name.substr(0, dot) : name;
    return std::string(base) + std::string(extension);
}

bool ends_with_ignoring_case(const std::string& text, std::string_view ending)
{
    if (text.size() < ending.size())
        return false;
    for (size_t index = 0; index < ending.size(); ++index) {
        // Both sides are raised to upper case, for the letters a to z alone; other bytes must
        // match exactly.
        char a = text[text.size() - ending.size() + index], b = ending[index];
        if (a >= 'a' && a <= 'z')
            a = static_cast<char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z')
            b = static_cast<char>(b - 'a' + 'A');
        if (a != b)
            return false;
    }
    return true;
}

// The file `component` names in `folder` by the DOS rules; nothing when there is no such file.
std::optional<std::string> file_in(const std::string& folder, const std::string& component)
{
    // Happens for a name that ends in a separator.
    if (component.empty())
        return std::nullopt;
    std::string host_name = find_host_name(folder, component);
    if (host_name.empty())
        return std::nullopt;
    std::string path = folder + (folder.back() == '/' ? "" : "/") + host_name;
    if (!is_file(path))
        return std::nullopt;
    return path;
}

// A relative DOS name ("PCM\DRUMS.PPC", "..\BANKS\A.PPC") followed from `folder` part by part.
std::optional<std::string> relative_file(std::string folder, std::string_view name)
{
    std::string part;
    // Runs one step past the last character, so the end of the name closes the final part as a
    // separator closes the others. From /songs, PCM\DRUMS.PPC first moves the folder to the host
    // name of PCM, then looks for DRUMS.PPC there.
    for (size_t index = 0; index <= name.size(); ++index) {
        if (index < name.size() && name[index] != '\\' && name[index] != '/') {
            part += name[index];
            continue;
        }
        // The last part must be a file; the parts before it are folders.
        if (index == name.size())
            return file_in(folder, part);
        if (part == "..") {
            // Going up from the root stays at the root, since folder_of gives / for it.
            folder = folder_of(folder);
        } else if (!part.empty() && part != ".") {
            // Empty parts, from doubled separators, and single dots leave the folder as it is; a
            // part with no match ends the search.
            std::string host_name = find_host_name(folder, part);
            if (host_name.empty())
                return std::nullopt;
            folder += (folder.back() == '/' ? "" : "/") + host_name;
        }
        part.clear();
    }
    return std::nullopt;
}

std::optional<std::string> whole_name_file(const std::string& folder, const std::string& name)
{
    // With neither a drive nor a leading separator the name is followed from the song's folder;
    // otherwise the DOS resolver decides where it points.
    if (drive_of_name(name.c_str()) < 0 && name[0] != '\\' && name[0] != '/')
        return relative_file(folder, name);
    std::optional<std::string> resolved = resolve_dos_name_here(name.c_str());
    if (!resolved || !is_file(*resolved))
        return std::nullopt;
    return resolved;
}

}  // namespace

std::optional<std::string> find_voice_file(const std::string& song_path)
{
    std::string folder = folder_of(song_path);
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is taken
    // as the name.
    std::string host_name = song_path.substr(song_path.find_last_of('/') + 1);
    // The host name goes first, then its DOS alias, whose stem can differ for a long name.
    for (const std::string& song_name : {host_name, dos_name_of(folder, host_name)})
        if (std::optional<std::string> found = file_in(folder, stem_of(song_name) + ".FF"))
            return found;
    std::optional<std::string> only;
    for (const DirectoryName& entry : list_directory_names(folder)) {
        std::string path = folder + (folder.back() == '/' ? "" : "/") + entry.host_name;
        // The regular-file test is made before counting, so a folder named like a voice file does
        // not make the choice ambiguous.
        if (!ends_with_ignoring_case(entry.dos_name, ".FF") || !is_file(path))
            continue;
        // With two candidates nothing tells which belongs to the song, so neither is taken.
        if (only)
            return std::nullopt;
        only = path;
    }
    return only;
}

std::optional<std::string> find_companion_file(const std::string& song_path, std::string_view name,
                                               const std::vector<std::string_view>& extensions)
{
    std::string folder = folder_of(song_path);
    // The order of the extensions is the order of preference, and all of them are tried in the
    // song's folder before the name's own path. DRUMS.P86 with the ADPCM list is looked up as
    // DRUMS.PPC, then as written.
    for (std::string_view extension : extensions)
        if (std::optional<std::string> found = file_in(folder, with_extension(last_part(name), extension)))
            return found;
    // Equal lengths mean the name has no drive or folder, so the second round would repeat the
    // first.
    if (last_part(name).size() == name.size())
        return std::nullopt;
    for (std::string_view extension : extensions)
        if (std::optional<std::string> found = whole_name_file(folder, with_extension(name, extension)))
            return found;
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> read_companion_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    char buffer[65536];
    // A short final read sets the stream's fail state but still delivers bytes, which gcount
    // reports; the read after it delivers none and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        // A file that passes the limit is given up as soon as a block crosses it, not cut to size.
        if (bytes.size() > largest_companion_bytes)
            return std::nullopt;
    }
    return bytes;
}

}  // namespace m_songs
