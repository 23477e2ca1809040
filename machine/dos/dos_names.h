// DOS names ("C:\DIR\FILE.TXT", "sub/file.txt", "/host/path") resolved to host paths through the drive map.
#pragma once
#include <optional>
#include <string>

#include "machine/dos/drive_map.h"

struct ResolvedName {
    std::string host_path;
    bool exists = false;  // false: the directory exists but its last component does not (yet)
    int drive = default_drive;
    std::string directory_below_root;  // the host path of the containing directory below the drive root
};

// Resolves `name` relative to the cursor's current drive and directory. Each component is
// looked up case-insensitively (an exact match first, then aliases); "." and ".." are taken
// as DOS does, never above the drive root. nullopt when the drive is unmapped or a directory
// on the way does not exist.
std::optional<ResolvedName> resolve_dos_name(const DriveMap& map, const DriveCursor& cursor, const char* name);
// The same for a host program: the map from PC98_DRIVES, the position from the host working directory.
std::optional<std::string> resolve_dos_name_here(const char* name);
// Splits "X:" off a name: the drive (0 = A:) or -1 when the name carries none.
int drive_of_name(const char* name);
