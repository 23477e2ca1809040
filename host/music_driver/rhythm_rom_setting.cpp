#include "host/music_driver/rhythm_rom_setting.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "host/opn/opn_chip.h"

RhythmRom read_rhythm_rom_setting()
{
    RhythmRom rom;
    const char* path = std::getenv(rhythm_rom_variable);
    if (path == nullptr || *path == '\0') return rom;
    rom.path = path;
    std::ifstream in(rom.path, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (in) {
        // One byte more than the ROM is enough to tell a wrong size.
        bytes.resize(opn::rhythm_rom_bytes + 1);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<size_t>(in.gcount()));
    }
    if (!in && !in.eof()) {
        rom.state = RhythmRomState::unreadable;
        return rom;
    }
    if (bytes.size() != opn::rhythm_rom_bytes) {
        rom.state = RhythmRomState::wrong_size;
        return rom;
    }
    rom.state = RhythmRomState::loaded;
    rom.bytes = std::move(bytes);
    return rom;
}
