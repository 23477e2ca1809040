// The user's own rhythm ROM dump, named by the PC98_RHYTHM_ROM setting.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr char rhythm_rom_variable[] = "PC98_RHYTHM_ROM";

enum class RhythmRomState { not_set, loaded, unreadable, wrong_size };

struct RhythmRom {
    RhythmRomState state = RhythmRomState::not_set;
    std::string path;
    std::vector<uint8_t> bytes;  // exactly the ROM's size when loaded
};

// Reads the dump the setting names; the chips keep their built-in drums unless it is loaded.
RhythmRom read_rhythm_rom_setting();
