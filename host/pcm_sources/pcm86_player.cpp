#include "host/pcm_sources/pcm86_player.h"

#include <algorithm>
#include <array>

#include "host/opn/opn_chip.h"
#include "host/pcm_sources/sample_pitch.h"

namespace pcm_sources {
namespace {

// The banks' own rate, 16537.5 Hz, and the rate we play at (the fixed-rate mode at 44.1 kHz).
constexpr uint32_t bank_rate_doubled = 33075;
constexpr uint32_t output_rate = 44100;
// The pitch word's step: 5 whole bits, 16 fraction bits.
constexpr uint32_t step_max = (32u << step_fraction_bits) - 1;
// 64 16-bit stereo frames at a time, written when the FIFO runs dry. A change drops what the
// board has not played yet and steps on from where it is, so it is heard from the frame its
// tick falls on.
constexpr size_t frame_bytes = 4;
constexpr size_t threshold_bytes = 0;
constexpr size_t chunk_frames = 64;
using opn::adpcm_unit_bytes;

int32_t repeat_offset(int32_t value, bool from_end_at_zero, uint32_t length)
{
    int64_t offset = value > 0 || (value == 0 && !from_end_at_zero) ? value : int64_t{length} + value;
    return static_cast<int32_t>(std::clamp<int64_t>(offset, 0, length));
}

}  // namespace

Pcm86Player::Pcm86Player(Pcm86& board) : board_(board)
{
    board_.set_format(true, true);
    board_.set_rate(pcm86_top_rate);
    board_.set_outputs(true, true);
    board_.set_threshold(threshold_bytes);
    board_.set_filler([this](Pcm86&) { fill(); });
    board_.start();
    apply_volume();
}

void Pcm86Player::catch_up()
{
    if (chunk_played_ == 0)
        return;
    size_t unplayed = std::min(board_.fifo_fill() / frame_bytes, chunk_played_);
    size_t played = chunk_played_ - unplayed;
    position_ = chunk_position_;
    sounding_ = chunk_sounding_;
    for (size_t frame = 0; frame < played && sounding_; ++frame)
        next_sample();
    board_.reset_fifo();
    chunk_played_ = 0;
}

void Pcm86Player::set_bank(std::shared_ptr<const P86Bank> bank)
{
    silence();
    bank_ = std::move(bank);
    sample_ = {};
}

void Pcm86Player::set_adpcm_compatible(bool on)
{
    catch_up();
    adpcm_compatible_ = on;
    apply_volume();
}

bool Pcm86Player::select_sample(int number)
{
    catch_up();
    sample_ = {};
    repeats_ = false;
    has_release_ = false;
    if (!bank_ || number < 0 || number >= p86_samples)
        return false;
    sample_ = bank_->samples[static_cast<size_t>(number)];
    return sample_.present();
}

void Pcm86Player::set_repeat(int16_t repeat_start, int16_t repeat_end, uint16_t release)
{
    catch_up();
    int32_t unit = adpcm_compatible_ ? adpcm_unit_bytes : 1;
    repeat_start_ = static_cast<uint32_t>(repeat_offset(repeat_start * unit, false, sample_.length));
    repeat_end_ = static_cast<uint32_t>(repeat_offset(repeat_end * unit, true, sample_.length));
    repeats_ = repeat_end_ > repeat_start_;
    has_release_ = release != no_release;
    if (has_release_)
        release_ = static_cast<uint32_t>(repeat_offset(static_cast<int16_t>(release) * unit, false, sample_.length));
}

void Pcm86Player::set_pitch(uint32_t delta_n)
{
    auto step = static_cast<uint32_t>(
        std::min<uint64_t>(sample_step(bank_rate_doubled, 2, delta_n, output_rate), step_max));
    if (step == step_)
        return;
    catch_up();
    step_ = step;
}

void Pcm86Player::set_volume(int volume)
{
    volume = std::clamp(volume, 0, 255);
    if (volume == volume_)
        return;
    catch_up();
    volume_ = volume;
    apply_volume();
}

void Pcm86Player::apply_volume()
{
    if (adpcm_compatible_) {
        board_.set_volume(pcm86_full_volume);
        sample_gain_ = volume_;
    } else {
        board_.set_volume(volume_ >> 4);
        sample_gain_ = 256;
    }
}

void Pcm86Player::set_pan(int pan, bool reverse_phase)
{
    pan = std::clamp(pan, -128, 128);
    int32_t left = pan < 0 ? 128 + pan : 128;
    int32_t right = (pan > 0 ? 128 - pan : 128) * (reverse_phase ? -1 : 1);
    if (left == left_gain_ && right == right_gain_)
        return;
    catch_up();
    left_gain_ = left;
    right_gain_ = right;
}

void Pcm86Player::key_on()
{
    if (!sample_.present()) {
        silence();
        return;
    }
    sounding_ = true;
    keyed_ = true;
    released_ = false;
    position_ = 0;
    chunk_played_ = 0;
    board_.reset_fifo();
    fill();
}

void Pcm86Player::key_off()
{
    catch_up();
    keyed_ = false;
    if (sounding_ && has_release_ && !released_) {
        released_ = true;
        position_ = uint64_t{release_} << step_fraction_bits;
    }
}

void Pcm86Player::silence()
{
    sounding_ = false;
    keyed_ = false;
    chunk_played_ = 0;
    board_.reset_fifo();
}

int32_t Pcm86Player::next_sample()
{
    // The stretch it plays now: the repeat while it lasts, else to the sample's end.
    bool looping = repeats_ && !released_;
    uint32_t end = looping ? repeat_end_ : sample_.length;
    auto whole = static_cast<uint32_t>(position_ >> step_fraction_bits);
    if (whole >= end && looping) {
        uint64_t span = uint64_t{repeat_end_ - repeat_start_} << step_fraction_bits;
        position_ = (uint64_t{repeat_start_} << step_fraction_bits) +
                    (position_ - (uint64_t{end} << step_fraction_bits)) % span;
        whole = static_cast<uint32_t>(position_ >> step_fraction_bits);
    }
    if (whole >= sample_.length) {
        sounding_ = false;
        return 0;
    }
    int32_t value = bank_->data[sample_.start + whole] * 256;
    position_ += step_;
    return value;
}

void Pcm86Player::fill()
{
    chunk_played_ = 0;
    if (!sounding_)
        return;
    chunk_position_ = position_;
    chunk_sounding_ = sounding_;
    std::array<uint8_t, chunk_frames * frame_bytes> frames;
    size_t count = 0;
    while (sounding_ && count < frames.size()) {
        int32_t value = next_sample() * sample_gain_ / 256;
        if (!sounding_)
            break;
        for (int32_t gain : {left_gain_, right_gain_}) {
            auto word = static_cast<uint16_t>(std::clamp(value * gain / 128, -32768, 32767));
            frames[count++] = static_cast<uint8_t>(word >> 8);
            frames[count++] = static_cast<uint8_t>(word);
        }
    }
    chunk_played_ = count / frame_bytes;
    board_.write_fifo(std::span(frames).first(count));
}

}  // namespace pcm_sources
