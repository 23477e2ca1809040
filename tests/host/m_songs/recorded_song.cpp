/*
 * Steps a sequencer through a song and stamps each register write and loop point it sends out with
 * the time in master clocks. The sink is handed no time of its own, so the loop sets its clock
 * before every step. End time, passes and the finished flag are read once the loop stops.
 */
#include "tests/host/m_songs/recorded_song.h"

namespace song_test {
namespace {

struct RecordingSink : register_logs::LogSink {
    Recording* recording = nullptr;
    uint64_t now = 0;
    void write_register(int, int port, uint8_t address, uint8_t data) override
    {
        recording->writes.push_back({now, port, address, data});
    }
    void write_memory(int, size_t, std::span<const uint8_t> bytes) override { recording->memory_bytes += bytes.size(); }
    void mark_loop() override { recording->loop_points.push_back(now); }
};

}  // namespace

std::vector<Write> Recording::to(int port, uint8_t address) const
{
    std::vector<Write> found;
    for (const Write& write : writes)
        if (write.port == port && write.address == address)
            found.push_back(write);
    return found;
}

Recording record(std::span<const uint8_t> song, m_songs::SequencerSetup setup, double seconds)
{
    Recording recording;
    std::unique_ptr<m_songs::Sequencer> sequencer = m_songs::Sequencer::create(song, std::move(setup));
    // A song the sequencer refuses gives an empty recording whose clock stays 0.
    if (!sequencer)
        return recording;
    recording.clock = static_cast<uint32_t>(sequencer->layout().units_per_second);
    auto limit = static_cast<uint64_t>(seconds * recording.clock);
    RecordingSink sink;
    sink.recording = &recording;
    // A step that begins exactly at the limit still runs, so writes at that time are kept.
    while (sequencer->now() <= limit) {
        sink.now = sequencer->now();
        if (sequencer->run_to_wait(sink) == 0)
            break;
    }
    recording.finished = sequencer->finished();
    recording.end_time = sequencer->now();
    recording.passes = sequencer->passes();
    return recording;
}

}  // namespace song_test
