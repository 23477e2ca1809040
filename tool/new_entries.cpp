#include "tool/new_entries.h"

#include <cstring>

#include "machine/dos/shared_files.h"
#include "tool/directory_search.h"
#include "tool/playlist_scan.h"
#include "tool/shift_jis_text.h"

std::vector<std::string> new_entry_names(DiskTransferArea& area, const char* pattern, DosFile* playlist,
                                         const PlaylistScan& scan)
{
    std::vector<std::string> names;
    std::string directory(pattern, directory_part_length(pattern));
    char name[found_name_size];
    do {
        found_name(area, name);
        if (scan.listed.count(folded_name(name, std::strlen(name))) != 0)
            continue;
        // The playlist is no song of its own, under whatever name or link the search finds it.
        if (dos_same_file(playlist, (directory + name).c_str()) == 1)
            continue;
        names.push_back(name);
    } while (find_next_match() == 0);
    return names;
}
