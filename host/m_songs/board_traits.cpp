/*
 * Turns a board choice into the settings the driver runs with and into a name to show; both are
 * plain switches that keep no state.
 */
#include "host/m_songs/board_traits.h"

namespace m_songs {
namespace {

constexpr uint32_t opn_clock = 3993600;
// Half the YM2608's clock with half its clocks per sample gives the same sample rate: 3993600 / 72
// and 7987200 / 144 are both about 55467 Hz.
constexpr uint32_t opn_clocks_per_sample = 72;
// On the 26K the driver sounds FM quieter beside the SSG.
constexpr uint8_t opn_fm_level_down = 16;

}  // namespace

BoardTraits board_traits(Board board)
{
    // Starts from the struct's defaults, so a case sets just what differs from them.
    BoardTraits traits;
    switch (board) {
    case Board::pc9801_26k:
        traits.opna = false;
        traits.clock = opn_clock;
        traits.clocks_per_sample = opn_clocks_per_sample;
        traits.adpcm_memory = false;
        traits.fm_level_down = opn_fm_level_down;
        break;
    case Board::pc9801_86:
        traits.adpcm_memory = false;
        break;
    case Board::pc9801_73:
    case Board::standard:
        break;
    }
    return traits;
}

const char* board_name(Board board)
{
    switch (board) {
    case Board::pc9801_26k:
        return "PC-9801-26K";
    case Board::pc9801_86:
        return "PC-9801-86";
    case Board::pc9801_73:
        return "PC-9801-73";
    case Board::standard:
        break;
    }
    return "YM2608 with ADPCM RAM";
}

}  // namespace m_songs
