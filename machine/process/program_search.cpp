#include "machine/process/program_search.h"

#include <sys/stat.h>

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
    for (const std::string& directory : split_search_path(search_path)) {
        std::string candidate = directory;
        if (!is_separator(candidate.back()))
            candidate += '\\';
        candidate += name;
        if (std::optional<std::string> found = find_with_extensions(map, cursor, candidate))
            return found;
    }
    return std::nullopt;
}
