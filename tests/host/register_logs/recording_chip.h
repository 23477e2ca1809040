// A stand-in chip for the decoder tests: it records each write with the sample it arrived at,
// plays a constant level, and can change its rate on a register write as a prescaler does.
#pragma once
#include <algorithm>
#include <memory>
#include <vector>

#include "host/music_driver/register_log_decoder.h"

struct ChipRecord {
    struct Write {
        uint64_t sample;  // samples rendered since the chip was made
        int port;
        uint8_t address;
        uint8_t data;
        double placed = 0;  // where in the next sample the decoder said it was made
    };
    std::vector<Write> writes;
    std::vector<uint8_t> rhythm_rom;
    uint64_t rendered = 0;
    uint64_t write_count = 0;
};

struct RecordingChipSettings {
    uint32_t rate = 55466;         // the chip's rate, over clocks_per_sample
    int32_t level = 0;             // each sample's value, both sides
    uint8_t rate_register = 0xFF;  // a write here sets the rate to the data times 1000
    bool keep_writes = true;
    uint32_t clocks_per_sample = 1;
    size_t output_delay = 0;
};

class RecordingChip : public opn::Chip {
public:
    RecordingChip(RecordingChipSettings settings, std::shared_ptr<ChipRecord> record)
        : settings_(settings), record_(std::move(record))
    {
    }
    void write(int port, uint8_t address, uint8_t data) override
    {
        ++record_->write_count;
        if (settings_.keep_writes)
            record_->writes.push_back({record_->rendered, port, address, data, placed_});
        if (address == settings_.rate_register)
            settings_.rate = data * 1000u;
    }
    opn::SampleRate sample_rate() const override { return {settings_.rate, settings_.clocks_per_sample}; }
    void render(int32_t* stereo, size_t frames) override
    {
        std::fill(stereo, stereo + 2 * frames, settings_.level);
        record_->rendered += frames;
        placed_ = 0;
    }
    void place_writes(double into_next_sample) override { placed_ = into_next_sample; }
    size_t output_delay() const override { return settings_.output_delay; }
    void write_adpcm_memory(size_t, std::span<const uint8_t>) override { }
    void load_rhythm_rom(std::span<const uint8_t> rom) override { record_->rhythm_rom.assign(rom.begin(), rom.end()); }
    void load_rhythm_recording(int, std::span<const int16_t>, double) override { }
    uint8_t read_status(int) const override { return 0; }

private:
    RecordingChipSettings settings_;
    double placed_ = 0;
    std::shared_ptr<ChipRecord> record_;
};

// A chip maker handing out recording chips, one record per chip in the order the log names them.
struct RecordingChips {
    std::vector<RecordingChipSettings> settings;  // per chip; the last one for the rest
    std::vector<std::shared_ptr<ChipRecord>> records;
    ChipMaker maker()
    {
        return [this](opn::ChipType, uint32_t) -> std::unique_ptr<opn::Chip> {
            size_t index = records.size();
            records.push_back(std::make_shared<ChipRecord>());
            RecordingChipSettings chosen = settings.empty() ? RecordingChipSettings{}
                                                            : settings[std::min(index, settings.size() - 1)];
            return std::make_unique<RecordingChip>(chosen, records.back());
        };
    }
};
