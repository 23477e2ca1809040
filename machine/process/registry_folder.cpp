#include "machine/process/registry_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "machine/process/machine_identity.h"
#include "machine/process/residency.h"
#include "machine/system/machine.h"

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

namespace {

// Said once a process: the registry named is not used.
void report_untrusted(const std::string& directory)
{
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    std::fprintf(stderr, "%s is not a private directory of this user; no resident program registers there\n",
                 directory.c_str());
}

std::string trusted_or_none(const std::string& directory, bool follow_link)
{
    if (registry_folder_trusted(directory, follow_link))
        return directory;
    report_untrusted(directory);
    return "";
}

std::string default_residency_directory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string directory = runtime != nullptr && runtime[0] == '/'
                                ? std::string(runtime) + "/pc98-residency"
                                : "/tmp/pc98-residency-" + std::to_string(::getuid());
    ::mkdir(directory.c_str(), private_folder_mode);
    return trusted_or_none(directory, false);
}

}

std::string residency_directory()
{
    const char* configured = std::getenv(setting_name::residency);
    if (configured == nullptr || configured[0] == '\0')
        return default_residency_directory();
    std::string directory = configured;
    // A machine makes its registry itself; once the machine is gone, so is the folder.
    if (machine_of_this_process().empty())
        make_private_directories(directory);
    else if (::access(directory.c_str(), F_OK) != 0)
        return directory;
    return trusted_or_none(directory, true);
}

std::string machine_residency_directory(Machine& machine)
{
    if (machine.config.residency_dir.empty())
        return residency_directory();
    return machine.config.residency_dir;
}
