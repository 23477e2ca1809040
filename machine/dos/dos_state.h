// The DOS half of the machine: drives, current directories, the disk transfer area, searches and memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "machine/dos/drive_map.h"

struct Machine;

// One directory search started by find first, continued by find next through the DTA.
struct FileSearch {
    std::uint32_t identity = 0;  // stamped into the DTA; 0: slot free
    struct Found {
        char dos_name[13];
        std::uint8_t attribute;
        std::uint16_t time, date;
        std::uint32_t size;
    };
    std::vector<Found> found;
};

inline constexpr int search_slot_count = 32;

// A block granted by function 48h.
struct MemoryGrant {
    std::uint16_t segment;
    std::uint16_t paragraphs;
};

struct DosState {
    bool started = false;
    DriveMap drives;
    DriveCursor cursor;
    std::string added_drive;  // "D=/host/dir": a drive the machine gave its start directory, or empty
    std::uint8_t default_transfer_area[128] = {};  // the DTA until a program sets its own
    std::uint8_t* transfer_area = nullptr;         // set by function 1Ah; the program's own 43-byte buffer
    FileSearch searches[search_slot_count];
    std::uint32_t next_search_identity = 1;
    std::vector<MemoryGrant> grants;
};

// Sets the DOS state up from the machine's configuration the first time DOS is used after a start.
DosState& dos_ready(Machine& machine);
