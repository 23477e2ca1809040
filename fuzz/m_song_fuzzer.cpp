// Feeds arbitrary bytes to the reader and sequencer of the .M compiled songs, seeded with
// songs of our own writer: the layout and memo strings are read, and a song that opens runs
// on every board, looping and once, for a bounded number of events whose writes must name
// the chip and a bank it has; then it plays a sixteenth of a second on the real chips.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "host/m_songs/sequencer.h"
#include "host/m_songs/song_memos.h"
#include "host/music_driver/register_log_decoder.h"

namespace {

constexpr int checked_events = 1 << 12;
constexpr int played_frames = output_sample_rate / 16;

struct CheckingSink : register_logs::LogSink {
    int banks = 1;
    void write_register(int chip, int port, uint8_t, uint8_t) override
    {
        if (chip != 0 || port < 0 || port >= banks)
            std::abort();
    }
    void write_memory(int chip, size_t offset, std::span<const uint8_t> bytes) override
    {
        if (chip != 0 || offset + bytes.size() > opn::adpcm_memory_bytes)
            std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const uint8_t> file(data, size);
    m_songs::LayoutReading reading = m_songs::read_song_layout(file);
    if (reading.result != m_songs::LayoutResult::ok)
        return 0;
    m_songs::read_song_memos(m_songs::SongBytes(file), reading.layout);
    for (m_songs::Board board : {m_songs::Board::standard, m_songs::Board::pc9801_26k, m_songs::Board::pc9801_86}) {
        for (bool loop : {true, false}) {
            m_songs::SequencerSetup setup;
            setup.board = board;
            setup.loop = loop;
            std::unique_ptr<m_songs::Sequencer> sequencer = m_songs::Sequencer::create(file, setup);
            if (!sequencer)
                return 0;
            CheckingSink sink;
            sink.banks = sequencer->layout().chips[0].type == opn::ChipType::ym2608 ? 2 : 1;
            uint64_t before = 0;
            for (int event = 0; event < checked_events && sequencer->run_to_wait(sink) != 0; ++event) {
                if (sequencer->now() <= before && event > 0)
                    std::abort();  // time must move on
                before = sequencer->now();
            }
        }
    }
    std::unique_ptr<m_songs::Sequencer> sequencer = m_songs::Sequencer::create(file, {});
    std::unique_ptr<SongDecoder> decoder = make_timed_writes_decoder(std::move(sequencer), opn::make_chip);
    std::vector<int16_t> stereo(static_cast<size_t>(played_frames) * 2);
    int produced = decoder->render(stereo.data(), played_frames);
    if (produced < 0 || produced > played_frames)
        std::abort();
    return 0;
}
