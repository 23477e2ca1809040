// `m` (C0h 0/1): a part goes on silently, or plays again; and the C0h sub-commands for the
// level downs of each sound source.
#include "host/m_songs/driver_work.h"

#include "host/opn/register_map.h"

namespace m_songs {
namespace {

constexpr uint8_t first_sub_command = 0xF7;

// Set, or moved (+0 back to the driver's start value), saturating within 0-255.
void move_level_down(uint8_t& level, uint8_t start, uint8_t value)
{
    // The byte is signed: level 250 moved by 0Ah stops at 255, and level 10 moved by F0h (-16)
    // stops at 0.
    if (value == 0) {
        level = start;
        return;
    }
    int moved = level + static_cast<int8_t>(value);
    level = static_cast<uint8_t>(moved < 0 ? 0 : moved > 255 ? 255 : moved);
}

Flow level_down_command(Driver& driver, Part& part, uint8_t sub_command)
{
    // Unknown sub-commands end the part before an operand is read.
    if (sub_command < first_sub_command)
        return Flow::end_of_part;
    uint8_t value = next_byte(part, driver);
    // FFh, FDh, FBh and F9h set a level, while FEh, FCh, FAh and F8h move it. The levels belong to
    // the driver, so they act on every part of that sound source; for FM, fm_volume picks the new
    // one up at its next write.
    switch (sub_command) {
    case 0xFF:
        driver.fm_down = value;
        break;
    case 0xFE:
        move_level_down(driver.fm_down, driver.fm_down_start, value);
        break;
    case 0xFD:
        driver.ssg_down = value;
        break;
    case 0xFC:
        move_level_down(driver.ssg_down, driver.ssg_down_start, value);
        break;
    case 0xFB:
        driver.pcm_down = value;
        break;
    case 0xFA:
        move_level_down(driver.pcm_down, driver.pcm_down_start, value);
        break;
    case 0xF9:
        driver.rhythm_down = value;
        break;
    case 0xF8:
        move_level_down(driver.rhythm_down, driver.rhythm_down_start, value);
        break;
    default:  // F7h: the 86 board's PCM in its ADPCM-compatible mode, or not
        set_board_pcm_mode(driver, value & 1);
        break;
    }
    return Flow::next;
}

void silence(Driver& driver, Part& part)
{
    switch (part.kind) {
    case PartKind::fm:
        silence_fm_part(driver, part);
        break;
    case PartKind::ssg: {
        // A channel has its tone bit at its own number and its noise bit three higher, so channel
        // 1 gives 12h. A set bit turns the sound off. They are added to the current mixer value
        // because the channels share that register.
        auto bits = static_cast<uint8_t>((1u << part.channel) | (8u << part.channel));
        driver.out.write(0, opn::reg::ssg_mixer, static_cast<uint8_t>(driver.out.mixer() | bits));
        break;
    }
    case PartKind::adpcm:
        if (part.route != PcmRoute::adpcm_b) {
            device_silence(driver, part);
            break;
        }
        driver.out.write(1, opn::reg::adpcm_control2, 0x02);
        driver.out.write(1, opn::reg::adpcm_control1, 0x01);
        break;
    case PartKind::rhythm:
        break;
    }
}

}  // namespace

Flow mask_command(Driver& driver, Part& part)
{
    // 0 plays the part again, 1 masks it, and anything from 2 up is a sub-command.
    uint8_t value = next_byte(part, driver);
    if (value >= 2)
        return level_down_command(driver, part, value);
    if (value) {
        part.mask |= masked_by_song;
        // Silence only when the song's mask is the sole one. If an effect already holds the
        // channel, silencing here would cut the effect off.
        if (part.mask == masked_by_song)
            silence(driver, part);
        return part.kind == PartKind::rhythm ? Flow::next : Flow::masked;
    }
    part.mask &= static_cast<uint8_t>(~masked_by_song);
    if (part.kind == PartKind::rhythm)
        return Flow::next;
    // Another mask is still set, so the part stays silent until that one goes as well.
    if (part.mask)
        return Flow::masked;
    // silence_fm_part overwrote the operators' TL and release, so the voice has to be written
    // again before the next note.
    if (part.kind == PartKind::fm)
        reset_voice(driver, part);
    return Flow::playing;
}

}  // namespace m_songs
