// A compiled song played as the driver plays it: register writes on the chip's own timers,
// a source of timed writes for the chips' decoder and the log export.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/m_songs/board_traits.h"
#include "host/m_songs/driver_state.h"
#include "host/m_songs/pcm_devices.h"
#include "host/register_logs/timed_writes.h"

namespace m_songs {

// A `.PPC` bank as the loader leaves it: the samples' addresses, and ADPCM memory from address 0.
struct BankInMemory {
    AdpcmSamples samples{};
    std::vector<uint8_t> memory;
};

struct SequencerSetup {
    Board board = Board::standard;
    bool loop = true;                    // false: the song ends after its first pass
    std::optional<VoiceRecords> voices;  // for a song compiled without its voices
    std::optional<BankInMemory> bank;    // for the ADPCM part; without it the part is silent
    PcmBanks pcm;                        // the PCM sources beside the chip, and where J plays
};

class Sequencer : public register_logs::TimedWrites {
public:
    // nullptr when the bytes are no playable song.
    static std::unique_ptr<Sequencer> create(std::span<const uint8_t> file, SequencerSetup setup);

    const register_logs::LogLayout& layout() const override { return layout_; }
    void set_title(std::string title) { layout_.title = std::move(title); }
    uint64_t run_to_wait(register_logs::LogSink& sink) override;
    std::vector<register_logs::SideDevice*> side_devices() override;

    // Passes completed (255: the song has ended), and the song time in master clocks. The sink
    // is told the loop point (mark_loop) where each pass after the first begins.
    uint8_t passes() const { return driver_.passes; }
    uint64_t now() const { return now_; }
    bool finished() const { return finished_; }
    const Driver& driver() const { return driver_; }

private:
    Sequencer(const BoardTraits& traits, SequencerSetup setup);
    void start();
    void silence();
    void timer_b_tick();
    void timer_a_tick();
    void count_loops();
    void wind_down();
    uint64_t wait_for_next();
    void pass_on(register_logs::LogSink& sink, bool loop_point);

    // The writes of one moment, held until it is known whether the loop point comes first.
    struct HeldWrite {
        int port = 0;
        uint8_t address = 0, data = 0;
        std::span<const uint8_t> memory;  // a memory write when not empty
    };
    struct HoldingSink : register_logs::LogSink {
        std::vector<HeldWrite> held;
        void write_register(int, int port, uint8_t address, uint8_t data) override
        {
            held.push_back({port, address, data, {}});
        }
        void write_memory(int, size_t, std::span<const uint8_t> bytes) override { held.push_back({0, 0, 0, bytes}); }
    };
    HoldingSink holding_;

    SequencerSetup setup_;
    std::unique_ptr<PcmDevices> devices_;
    Driver driver_;
    register_logs::LogLayout layout_;
    std::vector<int> order_;  // the parts each tick runs, in order
    uint64_t now_ = 0;
    bool started_ = false;
    bool finished_ = false;
    std::optional<uint64_t> end_time_;
};

}  // namespace m_songs
