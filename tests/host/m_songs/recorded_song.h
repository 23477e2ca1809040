// A song run through the sequencer with every register write and its time recorded.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "host/m_songs/sequencer.h"

namespace song_test {

struct Write {
    uint64_t time = 0;  // master clocks
    int port = 0;
    uint8_t address = 0;
    uint8_t data = 0;
};

struct Recording {
    std::vector<Write> writes;
    size_t memory_bytes = 0;
    std::vector<uint64_t> loop_points;  // when the sink was told the loop point
    uint64_t end_time = 0;
    bool finished = false;
    uint8_t passes = 0;
    uint32_t clock = 0;

    // The writes to one register, in order.
    std::vector<Write> to(int port, uint8_t address) const;
    // The times of the timer-B ticks that wrote to the register (or any register when none).
    double seconds(uint64_t time) const { return static_cast<double>(time) / clock; }
};

// Runs the song for `seconds` of song time, or to its end.
Recording record(std::span<const uint8_t> song, m_songs::SequencerSetup setup, double seconds);
inline Recording record(const std::vector<uint8_t>& song, double seconds,
                        m_songs::Board board = m_songs::Board::standard, bool loop = true)
{
    m_songs::SequencerSetup setup;
    setup.board = board;
    setup.loop = loop;
    return record(song, setup, seconds);
}

}  // namespace song_test
