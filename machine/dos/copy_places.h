// Where the copies of a host file live: beside the file itself (symbolic links followed), under
// hidden names made from the file's name, so that no DOS search with attribute 0 lists them.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>

struct HostFilePlace {
    std::string directory;
    std::string name;
    std::string path() const { return directory + "/" + name; }
};

// The file `host_path` leads to; nullopt when it leads to none.
std::optional<HostFilePlace> real_place_of(const std::string& host_path);

// A new copy for `place`, created exclusively under a fresh name ".<name>.<six letters>.new",
// never through a link; its descriptor (-1 when none can be made) and its host path.
int create_fresh_copy(const HostFilePlace& place, std::string& copy_path);
// The complete copy that is being written into the file with `inode` in place.
std::string pending_copy_path(const HostFilePlace& place, ino_t inode);
// Removes copies of `place` that runs left unfinished, where they belong to this user.
void remove_unfinished_copies(const HostFilePlace& place);
// Makes renames and removals in `directory` last.
void sync_directory(const std::string& directory);
