#include "machine/process/registry_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

constexpr mode_t private_folder_mode = 0700;
constexpr const char* private_registry_pattern = "/pc98-residency-XXXXXX";
constexpr const char* fallback_parent = "/tmp";

bool is_directory(const char* path)
{
    struct stat status;
    return path != nullptr && path[0] == '/' && ::stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

}

bool registry_folder_trusted(const std::string& directory, bool follow_link)
{
    struct stat status;
    int looked = follow_link ? ::stat(directory.c_str(), &status) : ::lstat(directory.c_str(), &status);
    return looked == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid() &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

void make_private_directories(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (!part.empty())
            ::mkdir(part.c_str(), private_folder_mode);
        if (slash == std::string::npos)
            break;
    }
}

std::string make_private_registry()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = std::string(is_directory(runtime) ? runtime : fallback_parent) + private_registry_pattern;
    if (::mkdtemp(folder.data()) == nullptr)
        return "";
    return folder;
}
