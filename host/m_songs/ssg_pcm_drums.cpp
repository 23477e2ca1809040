// The rhythm part's SSG-PCM drums (docs/m-song-pcm.md): with a .PPS bank, a hit plays its sound
// on SSG channel 3 in place of the SSG drum, taking the channel from part I as an SSG drum does.
#include "host/m_songs/driver_work.h"

#include "host/m_songs/pcm_devices.h"
#include "host/m_songs/ssg_drums.h"
#include "host/opn/register_map.h"

namespace m_songs {
namespace {

constexpr uint8_t mode_switch = 0xF1;  // `*n` in the rhythm part
constexpr uint8_t double_or_single = 0, sixteen_or_eight_khz = 1;

pcm_sources::SsgPcmDrums* drums_of(const Driver& driver)
{
    return driver.devices ? driver.devices->drums.get() : nullptr;
}

}  // namespace

bool sampled_drums(const Driver& driver)
{
    const pcm_sources::SsgPcmDrums* drums = drums_of(driver);
    return drums && drums->has_bank();
}

void start_sampled_drum(Driver& driver, const Part& rhythm, uint16_t sounds)
{
    pcm_sources::SsgPcmDrums& drums = *drums_of(driver);
    if (driver.effect.priority > ssg_drum_priority)
        return;  // an effect of its own holds the channel
    unsigned volume = rhythm.volume > 15 ? 15u : rhythm.volume;
    drums.set_volume(static_cast<int>((volume * (256u - driver.fade_volume)) >> 8));
    uint32_t frames = drums.hit_frames(sounds);
    if (!drums.hit(sounds))
        return;
    // Part I gives the channel up; its tone and noise stop and the drum's levels take its place.
    if (driver.ssg3 >= 0)
        driver.parts[static_cast<size_t>(driver.ssg3)].mask |= masked_by_effect;
    driver.out.write(0, channel3_volume, 0);
    driver.out.write(0, opn::reg::ssg_mixer, static_cast<uint8_t>(driver.out.mixer() | channel3_mixer_bits));
    driver.effect.priority = ssg_drum_priority;
    driver.effect.step = nullptr;
    // Until it has played out, counted in timer-A ticks from the drum's length.
    uint64_t clocks = uint64_t{frames} * drums.clocks_per_frame() * driver.board.clock / drums.clock();
    uint64_t period = driver.timers.a_period();
    uint64_t ticks = period ? (clocks + period - 1) / period : 1;
    driver.effect.sampled_ticks = static_cast<uint16_t>(ticks < 1 ? 1 : ticks > 0xFFFF ? 0xFFFF : ticks);
}

bool sampled_drum_command(Driver& driver, Part& part, uint8_t command)
{
    pcm_sources::SsgPcmDrums* drums = drums_of(driver);
    if (command != mode_switch || !drums)
        return false;
    uint8_t value = next_byte(part, driver);
    bool second = value & 1;
    switch (value >> 1) {
    case double_or_single:
        drums->set_double(!second);
        break;
    case sixteen_or_eight_khz:
        drums->set_eight_khz(second);
        break;
    default:
        break;  // interrupts allowed or not while it plays: nothing to us
    }
    return true;
}

}  // namespace m_songs
