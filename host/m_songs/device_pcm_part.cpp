// The PCM parts on the devices beside the chip (docs/m-song-pcm.md): part J on the 86 board's
// PCM or emulated on the 8-channel mixer, and the eight 8-channel parts that J's B4h starts. They
// read the ADPCM part's commands; these are what their notes and settings do on each device.
#include "host/m_songs/driver_work.h"

#include <algorithm>

#include "host/m_songs/pcm_devices.h"

namespace m_songs {
namespace {

constexpr uint8_t starting_pcm_volume = 128;

bool emulated(const Part& part)
{
    return part.channel == pcm_sources::emulated_adpcm_channel;
}

pcm_sources::Pcm86Player* board_player(Driver& driver, const Part& part)
{
    if (part.route != PcmRoute::board_pcm || !driver.devices)
        return nullptr;
    return driver.devices->board_player.get();
}

pcm_sources::EightChannelPcm* mixer(Driver& driver, const Part& part)
{
    if (part.route != PcmRoute::mixer || !driver.devices)
        return nullptr;
    return driver.devices->mixer.get();
}

// The mixer's pan place of `p`: 1 right, 2 left, 3 (or anything else) the centre.
int mixer_place(uint8_t value)
{
    switch (value) {
    case 1:
        return pcm_sources::pan_places;
    case 2:
        return 1;
    default:
        return pcm_sources::pan_centre;
    }
}

}  // namespace

void device_select(Driver& driver, Part& part, uint8_t number)
{
    if (auto* player = board_player(driver, part))
        player->select_sample(number);
    else if (auto* pcm = mixer(driver, part))
        pcm->select(part.channel, number);
}

void device_repeat(Driver& driver, Part& part, int16_t start, int16_t end, uint16_t release)
{
    if (auto* player = board_player(driver, part)) {
        player->set_repeat(start, end, release);
    } else if (auto* pcm = mixer(driver, part)) {
        // The emulated ADPCM counts in the ADPCM's 32-byte units, the 8-channel parts in bytes.
        int unit = emulated(part) ? static_cast<int>(adpcm_unit_bytes) : 1;
        pcm->set_loop(part.channel, start * unit, end * unit);
    }
}

void device_pan(Driver& driver, Part& part, uint8_t value)
{
    if (auto* player = board_player(driver, part)) {
        switch (value) {
        case 1:
            player->set_pan(-128, false);
            break;
        case 2:
            player->set_pan(128, false);
            break;
        default:
            player->set_pan(0, value == 0);
            break;
        }
    } else if (auto* pcm = mixer(driver, part)) {
        pcm->set_pan(part.channel, mixer_place(value));
    }
}

void device_pan_ex(Driver& driver, Part& part, int8_t value, uint8_t flag)
{
    if (auto* player = board_player(driver, part)) {
        player->set_pan(value, flag & 1);
    } else if (auto* pcm = mixer(driver, part)) {
        int place;
        if (emulated(part))  // as the ADPCM: negative right, positive left
            place = value < 0 ? pcm_sources::pan_places : value > 0 ? 1 : pcm_sources::pan_centre;
        else  // the 8-channel parts: negative left, positive right, four steps each way
            place = pcm_sources::pan_centre + std::clamp<int>(value, -4, 4);
        pcm->set_pan(part.channel, place);
    }
}

void device_pitch(Driver& driver, Part& part, int move)
{
    if (part.wide_frequency == 0)
        return;
    if (auto* player = board_player(driver, part)) {
        // No portamento or pitch LFO on the 86 board's PCM; no detune in its ADPCM-compatible mode.
        int detune = driver.board_pcm_adpcm_compatible ? 0 : part.detune;
        player->set_pitch(static_cast<uint32_t>(std::max<int64_t>(0, int64_t{part.wide_frequency} + detune)));
    } else if (auto* pcm = mixer(driver, part)) {
        int64_t delta_n = int64_t{part.wide_frequency} + part.portamento + move;
        pcm->set_pitch(part.channel, static_cast<uint32_t>(std::max<int64_t>(0, delta_n)));
    }
}

void device_volume(Driver& driver, Part& part, int level)
{
    if (auto* player = board_player(driver, part)) {
        player->set_volume(level);
    } else if (auto* pcm = mixer(driver, part)) {
        if (emulated(part))
            pcm->set_linear_volume(part.channel, level);
        else
            pcm->set_volume(part.channel, level >> 4);
    }
}

void device_key_on(Driver& driver, Part& part)
{
    if (auto* player = board_player(driver, part))
        player->key_on();
    else if (auto* pcm = mixer(driver, part))
        pcm->key_on(part.channel);
}

void device_key_off(Driver& driver, Part& part)
{
    // The 8-channel parts have no release: their sample plays on, as an ADPCM one does.
    if (auto* player = board_player(driver, part))
        player->key_off();
}

void device_silence(Driver& driver, Part& part)
{
    if (auto* player = board_player(driver, part))
        player->silence();
    else if (auto* pcm = mixer(driver, part))
        pcm->stop(part.channel);
}

void set_board_pcm_mode(Driver& driver, bool adpcm_compatible)
{
    driver.board_pcm_adpcm_compatible = adpcm_compatible;
    if (driver.devices && driver.devices->board_player)
        driver.devices->board_player->set_adpcm_compatible(adpcm_compatible);
}

void start_mixer_parts(Driver& driver, Part& part)
{
    for (int channel = 0; channel < pcm_sources::mixer_channels; ++channel) {
        uint16_t start = next_word(part, driver);
        int index = driver.mixer_parts[static_cast<size_t>(channel)];
        if (start == 0 || index < 0)
            continue;
        Part& other = driver.parts[static_cast<size_t>(index)];
        start_part_at(other, start, starting_pcm_volume);
        // Without the mixer (no bank found) the part keeps time silently.
        if (!mixer(driver, other))
            other.mask |= masked_no_memory;
    }
}

}  // namespace m_songs
