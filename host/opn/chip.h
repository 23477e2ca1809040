// The chip as the music driver sees it: register writes dispatched to the FM, SSG and (OPNA)
// ADPCM and rhythm parts, the prescaler, and their mix.
#pragma once
#include <array>
#include <memory>

#include "host/opn/adpcm_b.h"
#include "host/opn/fm_section.h"
#include "host/opn/opn_chip.h"
#include "host/opn/rhythm.h"
#include "host/opn/ssg_section.h"
#include "host/opn/timers.h"

namespace opn {

class OpnChip final : public Chip {
public:
    OpnChip(ChipType type, uint32_t clock);

    void write(int port, uint8_t address, uint8_t data) override;
    SampleRate sample_rate() const override;
    void render(int32_t* stereo, size_t frames) override;
    void write_adpcm_memory(size_t offset, std::span<const uint8_t> bytes) override;
    void load_rhythm_rom(std::span<const uint8_t> rom) override;
    void load_rhythm_recording(int drum, std::span<const int16_t> recording, double recording_rate) override;
    uint8_t read_status(int port) const override;
    size_t output_delay() const override { return digital_delay; }
    void place_writes(double into_next_sample) override { ssg_.place_writes(into_next_sample); }

private:
    void write_common(uint8_t address, uint8_t data);
    void set_prescaler(int fm_divider);

    ChipType type_;
    uint32_t clock_;
    int fm_prescaler_;  // 6, 3 or 2
    int output_shift_;
    bool composite_sine_ = false;
    FmSection fm_;
    SsgSection ssg_;
    Timers timers_;
    // The OPNA's parts; absent on the YM2203.
    std::unique_ptr<AdpcmB> adpcm_;
    std::unique_ptr<Rhythm> rhythm_;
    // FM, ADPCM and rhythm at the DAC, held back as long as the SSG's band-limited edges are: as
    // measured in music, an SSG edge sounds with the FM and rhythm of its moment.
    static constexpr size_t digital_delay = step_delay;
    std::array<std::array<int32_t, 2>, digital_delay> delayed_{};
    size_t delayed_at_ = 0;
};

}  // namespace opn
