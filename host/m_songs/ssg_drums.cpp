/*
 * Holds the SSG drums as constant step tables and hands out the one for a drum number. Each table
 * is a single 11-byte step followed by the end mark, which stands where the next step's tick count
 * would be.
 */
#include "host/m_songs/ssg_drums.h"

namespace m_songs {
namespace {

constexpr uint8_t end = 0xFF;
constexpr uint8_t tone_only = 0x08, noise_only = 0x01, tone_and_noise = 0x00;
// Bit 4 of an SSG volume register hands the level to the envelope generator.
constexpr uint8_t with_envelope = 0x10;
constexpr uint8_t decay = 0x00;  // envelope shape: down once, then silent

// Envelope periods count 256 SSG clocks a ramp: about 7.8 a millisecond.
constexpr uint8_t bass_drum[] = {8, 0x00, 0x02, 0, tone_only, with_envelope, 0x92, 0x04, decay, 0x50, 0, end};
// The positive tone sweep lengthens the period, so the pitch falls: from 192 it grows by 8 on each
// of the 9 ticks after the first, up to 264.
constexpr uint8_t snare_1[] = {10, 0xC0, 0x00, 6, tone_and_noise, with_envelope, 0x20, 0x03, decay, 0x08, 0, end};
constexpr uint8_t low_tom[] = {12, 0x80, 0x02, 0, tone_only, with_envelope, 0xD0, 0x04, decay, 0x10, 0, end};
constexpr uint8_t middle_tom[] = {11, 0xE0, 0x01, 0, tone_only, with_envelope, 0x10, 0x04, decay, 0x0C, 0, end};
constexpr uint8_t high_tom[] = {10, 0x60, 0x01, 0, tone_only, with_envelope, 0x80, 0x03, decay, 0x08, 0, end};
constexpr uint8_t rim_shot[] = {3, 0x50, 0x00, 2, tone_and_noise, with_envelope, 0xC0, 0x00, decay, 0, 0, end};
// Noise sweep 12h adds 1 every 2 ticks, so the noise period goes from 5 to 9 over the drum's 10
// ticks.
constexpr uint8_t snare_2[] = {10, 0x00, 0x00, 5, noise_only, with_envelope, 0x40, 0x03, decay, 0, 0x12, end};
constexpr uint8_t closed_hi_hat[] = {3, 0x00, 0x00, 1, noise_only, with_envelope, 0x80, 0x01, decay, 0, 0, end};
// The envelope period 0800h is 2048, a ramp of about 260 ms; the closed hi-hat's 0180h is 384,
// about 49 ms.
constexpr uint8_t open_hi_hat[] = {14, 0x00, 0x00, 1, noise_only, with_envelope, 0x00, 0x08, decay, 0, 0, end};
constexpr uint8_t crash_cymbal[] = {40, 0x00, 0x00, 3, noise_only, with_envelope, 0x00, 0x18, decay, 0, 0, end};
constexpr uint8_t ride_cymbal[] = {32, 0x38, 0x00, 1, tone_and_noise, with_envelope, 0x00, 0x10, decay, 0, 0, end};

// clang-format off
constexpr const uint8_t* drums[ssg_drum_count] = {
    bass_drum, snare_1,       low_tom,     middle_tom,   high_tom,    rim_shot,
    snare_2,   closed_hi_hat, open_hi_hat, crash_cymbal, ride_cymbal,
};
// clang-format on

}  // namespace

const uint8_t* ssg_drum_steps(int number)
{
    // A number outside the table, negative ones included, gives nullptr, which the caller must
    // check.
    return number >= 0 && number < ssg_drum_count ? drums[number] : nullptr;
}

}  // namespace m_songs
