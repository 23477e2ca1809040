// Which host directory each DOS drive letter names, and where each drive currently stands.
#pragma once
#include <map>
#include <string>

inline constexpr int drive_count = 26;
inline constexpr int default_drive = 2;      // C:
inline constexpr int first_added_drive = 3;  // D:, the first a machine may add itself

struct DriveMap {
    std::string
        root[drive_count];  // absolute host directory without trailing "/" ("/" for the host root); empty: unmapped
};

// DOS's current drive and, per drive, the current directory below its root in host names ("" the root,
// else "DIR/SUB" with the host's own spelling of each component).
struct DriveCursor {
    int current_drive = default_drive;
    std::string directory[drive_count];
    // Aliases this machine has shown ("<host dir>/<ALIAS>" to the host name), so a directory text
    // handed out earlier still leads back to the same place when its siblings have changed since.
    std::map<std::string, std::string> shown_aliases;
};

// "A=/host/dir;B=/other" (letters in any case, "A:=" also accepted, relative roots taken from
// the host working directory); C: is the host root unless the text maps it.
DriveMap parse_drive_map(const char* text);
bool drive_is_mapped(const DriveMap& map, int drive);
// The drive whose root holds `host_directory` most closely and the rest of the path below it;
// C: at its root when no drive holds it.
DriveCursor cursor_for_host_directory(const DriveMap& map, const std::string& host_directory);
// The drive whose root holds a host path (the closest root) and the path below that root.
bool locate_host_path(const DriveMap& map, const std::string& host_path, int& drive, std::string& below);
// Host path of a drive's current directory.
std::string host_directory_of(const DriveMap& map, const DriveCursor& cursor, int drive);
// Joins a host directory and a name with exactly one "/".
std::string join_host_path(const std::string& directory, const std::string& name);
// The host working directory, "/" when it cannot be read.
std::string host_working_directory();
