// What each sound board gives the driver: its chip and clock, and which sound sources it has.
#pragma once
#include <cstdint>

namespace m_songs {

enum class Board { standard, pc9801_26k, pc9801_86, pc9801_73 };

struct BoardTraits {
    bool opna = true;  // YM2608: second bank, pan, hardware LFO, rhythm section
    uint32_t clock = 7987200;
    uint32_t clocks_per_sample = 144;
    bool adpcm_memory = true;   // ADPCM-B RAM for the J part
    uint8_t fm_level_down = 0;  // the driver's FM level down at the start
};

BoardTraits board_traits(Board board);
const char* board_name(Board board);

}  // namespace m_songs
