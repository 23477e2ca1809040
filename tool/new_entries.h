// The names the tool adds: every match of the pattern that the [files] section does not list yet,
// the playlist itself left out.
#pragma once
#include <string>
#include <vector>

struct DiskTransferArea;
struct DosFile;
struct PlaylistScan;

// `area` holds the pattern's first match; the names in the order DOS finds them.
std::vector<std::string> new_entry_names(DiskTransferArea& area, const char* pattern, DosFile* playlist,
                                         const PlaylistScan& scan);
