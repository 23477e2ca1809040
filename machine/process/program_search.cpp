#include "machine/process/program_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include "machine/dos/dos_names.h"

namespace {

bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

bool is_regular_file(const std::string& host_path)
{
    struct stat status;
    return ::stat(host_path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string last_part(const std::string& name)
{
    std::size_t start = name.find_last_of("\\/:");
    return name.substr(start == std::string::npos ? 0 : start + 1);
}

bool ends_with_ignoring_case(const std::string& text, const char* ending)
{
    std::size_t length = std::strlen(ending);
    return text.size() >= length && strncasecmp(text.c_str() + text.size() - length, ending, length) == 0;
}

// DOS runs only these.
bool is_program_name(const std::string& name)
{
    return ends_with_ignoring_case(name, ".com") || ends_with_ignoring_case(name, ".exe");
}

std::optional<std::string> find_with_extensions(const DriveMap& map, const DriveCursor& cursor, const std::string& name)
{
    // A name with an extension is a program only as .COM or .EXE; a bare one is tried with both.
    std::vector<std::string> candidates;
    if (last_part(name).find('.') == std::string::npos) {
        candidates.push_back(name + ".com");
        candidates.push_back(name + ".exe");
    } else if (is_program_name(name)) {
        candidates.push_back(name);
    }
    for (const std::string& candidate : candidates) {
        std::optional<ResolvedName> resolved = resolve_dos_name(map, cursor, candidate.c_str());
        if (resolved && resolved->exists && is_regular_file(resolved->host_path))
            return resolved->host_path;
    }
    return std::nullopt;
}

std::string inside(std::string directory, const std::string& name)
{
    if (!is_separator(directory.back()))
        directory += '\\';
    return directory + name;
}

bool has_directory_part(const char* name)
{
    return std::strpbrk(name, "\\/:") != nullptr;
}

// A drive with its root ("A:\DRV") or a host path ("/opt/drv"): the same folder from any current directory.
bool is_rooted(const std::string& directory)
{
    if (!directory.empty() && directory[0] == '/')
        return true;
    return directory.size() >= 3 && std::isalpha(static_cast<unsigned char>(directory[0])) && directory[1] == ':' &&
           is_separator(directory[2]);
}

struct FolderIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderIdentity&) const = default;
};

std::optional<FolderIdentity> folder_identity(const std::string& host_path)
{
    struct stat status;
    if (::stat(host_path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return FolderIdentity{status.st_dev, status.st_ino};
}

std::optional<FolderIdentity> dos_folder_identity(const DriveMap& map, const DriveCursor& cursor,
                                                  const std::string& directory)
{
    std::optional<ResolvedName> resolved = resolve_dos_name(map, cursor, directory.c_str());
    if (!resolved || !resolved->exists)
        return std::nullopt;
    return folder_identity(resolved->host_path);
}

// The folder that holds the host file itself (not what a link in it points to).
std::optional<FolderIdentity> containing_folder_identity(const std::string& host_path)
{
    std::size_t slash = host_path.find_last_of('/');
    if (slash == std::string::npos)
        return folder_identity(".");
    return folder_identity(slash == 0 ? "/" : host_path.substr(0, slash));
}

}

std::vector<std::string> split_search_path(const char* path)
{
    std::vector<std::string> directories;
    if (path == nullptr)
        return directories;
    std::string current;
    auto finish = [&] {
        if (!current.empty())
            directories.push_back(current);
        current.clear();
    };
    for (const char* c = path; *c != '\0'; ++c) {
        bool drive_colon = *c == ':' && current.size() == 1 && std::isalpha(static_cast<unsigned char>(current[0])) &&
                           is_separator(c[1]);
        if (*c == ';' || (*c == ':' && !drive_colon))
            finish();
        else
            current += *c;
    }
    finish();
    return directories;
}

std::optional<std::string> find_program(const DriveMap& map, const DriveCursor& cursor, const char* name,
                                        const char* search_path)
{
    if (name == nullptr || name[0] == '\0')
        return std::nullopt;
    if (std::optional<std::string> found = find_with_extensions(map, cursor, name))
        return found;
    if (is_separator(name[0]))
        return std::nullopt;
    for (const std::string& directory : split_search_path(search_path))
        if (std::optional<std::string> found = find_with_extensions(map, cursor, inside(directory, name)))
            return found;
    return std::nullopt;
}

std::optional<std::string> find_installed_program(const DriveMap& map, const DriveCursor& cursor, const char* name,
                                                  const std::vector<std::string>& directories, const char* search_path)
{
    if (name == nullptr || name[0] == '\0')
        return std::nullopt;
    std::vector<std::string> folders;
    for (const std::vector<std::string>& list : {directories, split_search_path(search_path)})
        for (const std::string& directory : list)
            if (is_rooted(directory) && std::find(folders.begin(), folders.end(), directory) == folders.end())
                folders.push_back(directory);

    std::string last = last_part(name);
    if (!has_directory_part(name)) {
        for (const std::string& folder : folders)
            if (find_with_extensions(map, cursor, inside(folder, last)))
                return inside(folder, last);
        return std::nullopt;
    }
    // A name with a directory: the program it names is taken only when that folder is one of them.
    std::optional<std::string> host_path = find_with_extensions(map, cursor, name);
    if (!host_path)
        return std::nullopt;
    std::optional<FolderIdentity> holder = containing_folder_identity(*host_path);
    for (const std::string& folder : folders)
        if (holder && dos_folder_identity(map, cursor, folder) == holder)
            return inside(folder, last);
    return std::nullopt;
}
