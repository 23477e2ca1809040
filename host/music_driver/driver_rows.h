// The rows of the player's driver table this one program can act as, chosen by its own name.
#pragma once

struct DriverRow {
    const char* executable;          // the name it is installed under
    int resident_paragraphs;         // size of its resident block
    bool release_without_arguments;  // a run without arguments while resident releases it
    bool needs_companion;            // songs play only while the companion program is resident
};

// The row named by the last component of `program_path` (split at "\" or "/", any letter case);
// nullptr when it names none.
const DriverRow* driver_row_for(const char* program_path);

// Registry name of the companion program that row 1 needs.
constexpr const char* companion_block_name = "RAZEVA3RU.EXE";
