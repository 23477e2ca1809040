// The SSG-PCM drums: 4-bit levels of a .PPS bank played on SSG channel 3 through the SSG's own
// volume steps at 16 kHz (or 8 kHz), one sound at a time or two added (docs/m-song-pcm.md).
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "host/pcm_sources/pps_bank.h"
#include "host/register_logs/timed_writes.h"

namespace pcm_sources {

constexpr uint32_t ssg_pcm_rate = 16000;
constexpr int ssg_pcm_full_volume = 15;

class SsgPcmDrums : public register_logs::SideDevice {
public:
    // `full_scale`: one SSG channel's peak on the chip it borrows (8190 on the YM2608).
    explicit SsgPcmDrums(int32_t full_scale);

    void set_bank(std::shared_ptr<const PpsBank> bank);
    bool has_bank() const { return bank_ != nullptr; }
    void set_eight_khz(bool on) { eight_khz_ = on; }
    void set_double(bool on) { double_ = on; }
    void set_volume(int volume) { attenuation_ = ssg_pcm_full_volume - std::clamp(volume, 0, ssg_pcm_full_volume); }
    // A hit of the rhythm part: bit n names the bank's sound n; the lowest one plays (in the
    // double mode the two lowest). False when none of them is in the bank.
    bool hit(uint16_t sounds);
    void stop();
    bool sounding() const { return voices_[0].left != 0 || voices_[1].left != 0; }
    // How many frames at the present rate the hit lasts (the longer of its sounds).
    uint32_t hit_frames(uint16_t sounds) const;

    uint32_t clock() const override { return ssg_pcm_rate; }
    uint32_t clocks_per_frame() const override { return eight_khz_ ? 2 : 1; }
    void render(int32_t* stereo, size_t frames) override;

private:
    struct Voice {
        uint32_t next = 0;  // nibble in the file, counted from its first byte's high half
        uint32_t left = 0;  // nibbles still to play
    };

    int lowest_sounds(uint16_t sounds, std::array<int, 2>& found) const;
    int next_level(Voice& voice);

    int32_t full_scale_;
    std::shared_ptr<const PpsBank> bank_;
    bool eight_khz_ = false;
    bool double_ = false;
    int attenuation_ = 0;
    std::array<Voice, 2> voices_{};
};

}  // namespace pcm_sources
