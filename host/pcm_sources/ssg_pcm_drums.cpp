/*
 * Plays one or two 4-bit sounds of a shared bank as a single level, written alike to left and
 * right. A hit picks its sounds from a bit mask and replaces both voices, and render then takes
 * one nibble from each voice per frame until they run out. hit and hit_frames choose through the
 * same search, so they agree while the bank and the double mode stay the same.
 */
#include "host/pcm_sources/ssg_pcm_drums.h"

#include <algorithm>

#include "host/opn/tables.h"

namespace pcm_sources {

SsgPcmDrums::SsgPcmDrums(int32_t full_scale) : full_scale_(full_scale)
{
}

void SsgPcmDrums::set_bank(std::shared_ptr<const PpsBank> bank)
{
    // The voices hold positions in the old bank's file, so they must be cleared before it is
    // replaced.
    stop();
    bank_ = std::move(bank);
}

int SsgPcmDrums::lowest_sounds(uint16_t sounds, std::array<int, 2>& found) const
{
    int count = 0;
    int most = double_ ? 2 : 1;
    // Bits naming absent sounds use up no place: mask 0110b without sound 1 yields sound 2.
    // Without a bank the loop never starts.
    for (int number = 0; bank_ && number < pps_sounds && count < most; ++number)
        if ((sounds >> number & 1) && bank_->sounds[static_cast<size_t>(number)].present())
            found[static_cast<size_t>(count++)] = number;
    return count;
}

bool SsgPcmDrums::hit(uint16_t sounds)
{
    std::array<int, 2> found{};
    int count = lowest_sounds(sounds, found);
    if (count == 0)
        return false;
    // Reached only when a sound was found, so a hit on absent sounds leaves the current one
    // playing.
    stop();
    for (int i = 0; i < count; ++i) {
        const PpsSound& sound = bank_->sounds[static_cast<size_t>(found[static_cast<size_t>(i)])];
        // From bytes to nibbles: start 100 and length 50 become nibble 200 with 100 to play.
        voices_[static_cast<size_t>(i)] = {uint32_t{sound.start} * 2, uint32_t{sound.length} * 2};
    }
    return true;
}

uint32_t SsgPcmDrums::hit_frames(uint16_t sounds) const
{
    std::array<int, 2> found{};
    int count = lowest_sounds(sounds, found);
    uint32_t longest = 0;
    for (int i = 0; i < count; ++i)
        longest = std::max<uint32_t>(longest,
                                     bank_->sounds[static_cast<size_t>(found[static_cast<size_t>(i)])].length * 2u);
    return longest;
}

void SsgPcmDrums::stop()
{
    voices_ = {};
}

int SsgPcmDrums::next_level(Voice& voice)
{
    if (voice.left == 0)
        return 0;
    uint8_t byte = bank_->file[voice.next / 2];
    // Even nibbles are the high half of their byte, odd ones the low half.
    int level = voice.next & 1 ? byte & 0x0F : byte >> 4;
    ++voice.next;
    --voice.left;
    // Volume 12 takes 3 off each level: 10 plays as 7, and 2 as silence.
    return std::max(0, level - attenuation_);
}

void SsgPcmDrums::render(int32_t* stereo, size_t frames)
{
    const auto& volume = opn::tables().ssg_volume;
    // The 15 audible levels use the odd table entries, from 3 for level 1 to 31 for level 15.
    auto amplitude = [&](int level) { return level == 0 ? 0 : volume[static_cast<size_t>(2 * level + 1)]; };
    int32_t peak = full_scale_;
    for (size_t frame = 0; frame < frames; ++frame) {
        int32_t sum = 0;
        for (Voice& voice : voices_)
            sum += amplitude(next_level(voice));
        // Two loud voices together are clipped at one channel's full scale before scaling.
        auto value = static_cast<int32_t>(int64_t{std::min(sum, opn::ssg_full_scale)} * peak / opn::ssg_full_scale);
        stereo[2 * frame] = value;
        stereo[2 * frame + 1] = value;
    }
}

}  // namespace pcm_sources
