#include "machine/dos/copy_places.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>

namespace {

constexpr char fresh_letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t fresh_length = 6;
constexpr int fresh_tries = 100;
constexpr char copy_suffix[] = ".new";
constexpr char pending_suffix[] = ".pending";
// Room for the dots, the letters or the inode number and the suffix within a host name.
constexpr std::size_t name_part_limit = 200;

std::string stem_of(const HostFilePlace& place)
{
    return "." + place.name.substr(0, name_part_limit) + ".";
}

std::string fresh_part()
{
    unsigned char random[fresh_length];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        for (std::size_t index = 0; index < fresh_length; ++index)
            random[index] = static_cast<unsigned char>(::random());
    std::string part;
    for (unsigned char byte : random)
        part += fresh_letters[byte % (sizeof fresh_letters - 1)];
    return part;
}

bool is_copy_name(const std::string& entry, const std::string& stem)
{
    std::size_t suffix_length = sizeof copy_suffix - 1;
    if (entry.size() != stem.size() + fresh_length + suffix_length || entry.compare(0, stem.size(), stem) != 0 ||
        entry.compare(entry.size() - suffix_length, suffix_length, copy_suffix) != 0)
        return false;
    for (std::size_t index = stem.size(); index < stem.size() + fresh_length; ++index)
        if (std::string_view(fresh_letters).find(entry[index]) == std::string_view::npos)
            return false;
    return true;
}

}

std::optional<HostFilePlace> real_place_of(const std::string& host_path)
{
    char resolved[PATH_MAX];
    if (::realpath(host_path.c_str(), resolved) == nullptr)
        return std::nullopt;
    std::string path = resolved;
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size())
        return std::nullopt;
    return HostFilePlace{slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

int create_fresh_copy(const HostFilePlace& place, std::string& copy_path)
{
    std::string directory = place.directory == "/" ? "" : place.directory;
    for (int attempt = 0; attempt < fresh_tries; ++attempt) {
        copy_path = directory + "/" + stem_of(place) + fresh_part() + copy_suffix;
        int descriptor = ::open(copy_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

std::string pending_copy_path(const HostFilePlace& place, ino_t inode)
{
    std::string directory = place.directory == "/" ? "" : place.directory;
    return directory + "/" + stem_of(place) + std::to_string(static_cast<unsigned long long>(inode)) + pending_suffix;
}

void remove_unfinished_copies(const HostFilePlace& place)
{
    DIR* listing = ::opendir(place.directory.c_str());
    if (listing == nullptr)
        return;
    std::string stem = stem_of(place);
    while (dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        struct stat status;
        if (!is_copy_name(name, stem) || ::fstatat(::dirfd(listing), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
            ::unlinkat(::dirfd(listing), name.c_str(), 0);
    }
    ::closedir(listing);
}

void sync_directory(const std::string& directory)
{
    int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}
