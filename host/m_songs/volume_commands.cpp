// Volume steps up and down, the one-note accents, and the level downs of each sound source.
#include "host/m_songs/driver_work.h"

namespace m_songs {
namespace {

constexpr uint8_t fm_volume_top = 127;
constexpr uint8_t ssg_volume_top = 15;
constexpr uint8_t fm_step = 4;
constexpr uint8_t adpcm_step = 16;

uint8_t volume_top(const Part& part)
{
    switch (part.kind) {
    case PartKind::fm:
        return fm_volume_top;
    case PartKind::adpcm:
        return 255;
    default:
        return ssg_volume_top;
    }
}

// Up by `amount` as the driver adds: the FM and SSG byte sums wrap before they are held.
void volume_up(Part& part, uint8_t amount)
{
    if (part.kind == PartKind::adpcm) {
        // Summed in an unsigned int, so nothing wraps: 250 plus 16 is 266, held at 255.
        unsigned sum = part.volume + amount;
        part.volume = sum > 255 ? 255 : static_cast<uint8_t>(sum);
        return;
    }
    // The cut to a byte comes before the limit. An FM part at 100 raised by 50 gives 150, held at
    // 127; raised by 200 it gives 300, which wraps to 44 and stays there.
    auto sum = static_cast<uint8_t>(part.volume + amount);
    part.volume = sum > volume_top(part) ? volume_top(part) : sum;
}

void volume_down(Part& part, uint8_t amount)
{
    // Stops at 0 instead of wrapping: volume 3 less a step of 4 gives 0.
    part.volume = part.volume >= amount ? static_cast<uint8_t>(part.volume - amount) : 0;
}

uint8_t step_of(const Part& part)
{
    switch (part.kind) {
    case PartKind::fm:
        return fm_step;
    case PartKind::adpcm:
        return adpcm_step;
    default:
        return 1;
    }
}

// The accent of the next note, kept as volume + 1.
void push_volume(Driver& driver, Part& part, uint8_t volume)
{
    // The volume must be 254 or less, since 255 plus 1 would wrap to 0; both accent functions hold
    // it there.
    part.volume_push = static_cast<uint8_t>(volume + 1);
    driver.accent_fresh = 1;
}

// Unlike volume_up, this leaves the part's own volume alone and only stores the accent.
void accent_up(Driver& driver, Part& part, uint8_t amount)
{
    if (part.kind == PartKind::adpcm) {
        unsigned sum = part.volume + amount;
        push_volume(driver, part, sum >= 255 ? 254 : static_cast<uint8_t>(sum));
        return;
    }
    auto sum = static_cast<uint8_t>(part.volume + amount);
    push_volume(driver, part, sum > volume_top(part) ? volume_top(part) : sum);
}

void accent_down(Driver& driver, Part& part, uint8_t amount)
{
    uint8_t volume = part.volume >= amount ? static_cast<uint8_t>(part.volume - amount) : 0;
    // 255 is reached only when the volume is 255 and the amount 0.
    push_volume(driver, part, volume == 255 ? 254 : volume);
}

}  // namespace

// F4h and F3h move by the fixed step of the part's kind and read nothing more; the other four take
// their amount from the part's next byte. An unknown command clears handled and reads no byte, so
// the part's position is as it was.
Flow volume_command(Driver& driver, Part& part, uint8_t command, bool& handled)
{
    handled = true;
    switch (command) {
    case 0xF4:
        volume_up(part, step_of(part));
        break;
    case 0xF3:
        volume_down(part, step_of(part));
        break;
    case 0xE3:
        volume_up(part, next_byte(part, driver));
        break;
    case 0xE2:
        volume_down(part, next_byte(part, driver));
        break;
    case 0xDE:
        accent_up(driver, part, next_byte(part, driver));
        break;
    case 0xDD:
        accent_down(driver, part, next_byte(part, driver));
        break;
    default:
        handled = false;
        break;
    }
    return Flow::next;
}

}  // namespace m_songs
