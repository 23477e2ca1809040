// The playlist read as text (Shift-JIS, whatever the file is written in): the line that holds
// "[files]", and the names its section already lists.
#pragma once
#include <set>
#include <string>

#include "machine/dos/text_encoding.h"

struct PlaylistScan {
    long files_line = 0;  // the line holding "[files]", counted from 1; 0 when there is none
    DosTextEncoding encoding = DosTextEncoding::shift_jis;
    std::set<std::string> listed;  // file names of the section's lines, ASCII letters upper-cased
};

// Reads the playlist `name`; false when it cannot be read.
bool scan_playlist(const char* name, PlaylistScan& scan);
