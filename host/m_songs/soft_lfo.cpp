// The driver's two software LFOs of each part: their waves, depth changes and restarts.
#include "host/m_songs/driver_work.h"

namespace m_songs {
namespace {

constexpr uint8_t triangle = 0, saw = 1, square = 2, random_wave = 3, rising_triangle = 4, steep_triangle = 5,
                  one_shot = 6;
// As a speed this value freezes the LFO; as a count it keeps the triangle, saw and one-shot waves
// moving with no turn or end.
constexpr uint8_t for_ever = 255;
constexpr int8_t deepest = 127;

// The depth change: every `depth_speed` cycles |step| grows by the (signed) depth change.
void change_depth(SoftLfo& lfo)
{
    // Only the call that brings the counter to 0 goes on; the others leave the step alone.
    if (--lfo.depth_speed != 0)
        return;
    lfo.depth_speed = lfo.depth_speed_set;
    if (lfo.depth_count == 0)
        return;
    // Counts of 128 and up are not used up, so their depth changes go on without end; smaller ones
    // run down to 0 and then stop the changes.
    if (lfo.depth_count < 128)
        --lfo.depth_count;
    auto step = static_cast<int8_t>(lfo.step);
    auto change = static_cast<int8_t>(lfo.depth_change);
    auto magnitude = static_cast<int8_t>(step < 0 ? -step : step);
    auto grown = static_cast<int8_t>(magnitude + change);
    // The sum is cut to a signed byte, so overflow shows as a negative number: 120 + 10 reads as
    // -126 and becomes 127, while 5 - 10 gives -5 and becomes 0.
    if (grown < 0)
        grown = change < 0 ? 0 : deepest;  // past zero it stops there; past 127 it holds
    // The change worked on the size alone, so the direction is put back here: step -20 with change
    // 5 becomes -25.
    lfo.step = static_cast<uint8_t>(step < 0 ? -grown : grown);
}

// Moves the wave once every `speed_set` calls; a speed of 1 means the move is due now.
void advance(Driver& driver, SoftLfo& lfo)
{
    if (lfo.speed != 1) {
        if (lfo.speed != for_ever)
            --lfo.speed;
        return;
    }
    lfo.speed = lfo.speed_set;
    auto step = static_cast<int8_t>(lfo.step);
    switch (lfo.wave) {
    case triangle:
    case rising_triangle:
    case steep_triangle: {
        int16_t delta = step;
        if (lfo.wave == steep_triangle) {
            auto magnitude = static_cast<int8_t>(step < 0 ? -step : step);  // -128 stays -128, as in bytes
            // The slope is the step times its own size, which keeps the sign: 12 moves by 144, -3
            // by -9.
            delta = static_cast<int16_t>(step * magnitude);
        }
        lfo.value = static_cast<int16_t>(lfo.value + delta);
        if (lfo.value == 0)
            change_depth(lfo);
        if (lfo.count == for_ever || --lfo.count != 0)
            return;
        // The first leg starts from 0, so a centred wave needs twice the count afterwards: step 3
        // and count 4 climb to 12, then 8 moves lead down to -12. The rising triangle keeps the
        // single count and returns to 0 instead. The doubled count is cut to a byte, so 200 gives
        // 144.
        lfo.count = lfo.wave == rising_triangle ? lfo.count_set : static_cast<uint8_t>(lfo.count_set * 2);
        lfo.step = static_cast<uint8_t>(-step);
        return;
    }
    case square:
        // The count is a multiplier here and is not run down; it is read as signed, so 255 counts
        // as -1. Step 5 and count 4 give 20, and the turned step gives -20 next time.
        lfo.value = static_cast<int16_t>(step * static_cast<int8_t>(lfo.count));
        change_depth(lfo);
        lfo.step = static_cast<uint8_t>(-step);
        return;
    case one_shot:
        // Once the count is used up, the value holds where it is until a restart.
        if (lfo.count == 0)
            return;
        if (lfo.count != for_ever)
            --lfo.count;
        lfo.value = static_cast<int16_t>(lfo.value + step);
        return;
    case saw:
        lfo.value = static_cast<int16_t>(lfo.value + step);
        if (lfo.count == for_ever || --lfo.count != 0)
            return;
        // The jump back mirrors the value: step 3 and count 4 reach 12, jump to -12, and the
        // doubled count then allows 8 moves back up to 12.
        lfo.value = static_cast<int16_t>(-lfo.value);
        change_depth(lfo);
        lfo.count = static_cast<uint8_t>(lfo.count_set * 2);
        return;
    default: {
        // Random, within +-|step| * count.
        auto magnitude = static_cast<uint8_t>(step < 0 ? -step : step);
        auto span = static_cast<uint16_t>(magnitude * lfo.count);
        uint16_t drawn = random_below(driver, static_cast<uint16_t>(span * 2));
        // Taking off the span centres the draw on zero: step -4 and count 10 give a span of 40 and
        // a draw limit of 80.
        lfo.value = static_cast<int16_t>(drawn - span);
        change_depth(lfo);
        return;
    }
    }
}

}  // namespace

// Puts the working values back to their set ones. `depth_speed` is not among them, so the wait for
// the next depth change runs on across restarts.
void restart_lfo(SoftLfo& lfo)
{
    lfo.value = 0;
    lfo.delay = lfo.delay_set;
    lfo.step = lfo.step_set;
    lfo.count = lfo.count_set;
    lfo.depth_count = lfo.depth_count_set;
    // Square and random waves sound right after the delay; the others one speed later.
    lfo.speed = lfo.wave == square || lfo.wave == random_wave ? 1 : static_cast<uint8_t>(lfo.speed_set + 1);
}

bool step_lfo(Driver& driver, Part& part, int which)
{
    SoftLfo& lfo = part.lfo[static_cast<size_t>(which)];
    // The delay loses one per call, even for an LFO that otherwise runs on timer A.
    if (lfo.delay) {
        --lfo.delay;
        return false;
    }
    int16_t before = lfo.value;
    if (lfo.on_timer_a) {
        // The byte subtraction stays right when the counter wraps: 2 - 254 gives 4. The LFO then
        // advances once for each of those counts.
        auto ticks = static_cast<uint8_t>(driver.timer_a_count - driver.timer_a_at_tick);
        if (ticks == 0)
            return false;
        while (ticks-- > 0)
            advance(driver, lfo);
    } else {
        advance(driver, lfo);
    }
    // Only the end values are compared, so several advances that come back to the start count as
    // no change.
    return lfo.value != before;
}

// Returns the switch bits whose effect has to be written again; portamento counts as changed
// whenever it is on.
uint8_t step_modulation(Driver& driver, Part& part)
{
    uint8_t switches = part.lfo_switch;
    auto changed = static_cast<uint8_t>(switches & portamento_on);
    // Pitch and volume share one LFO, so it is stepped once even when both use it.
    if ((switches & (lfo1_pitch | lfo1_volume)) && step_lfo(driver, part, 0))
        changed |= switches & (lfo1_pitch | lfo1_volume);
    if ((switches & (lfo2_pitch | lfo2_volume)) && step_lfo(driver, part, 1))
        changed |= part.lfo_switch & (lfo2_pitch | lfo2_volume);
    return changed;
}

void step_pitch_and_volume(Driver& driver, Part& part, void (*write_pitch)(Driver&, Part&),
                           void (*write_volume)(Driver&, Part&))
{
    uint8_t changed = step_modulation(driver, part);
    if (changed & (lfo1_pitch | portamento_on | lfo2_pitch)) {
        // Portamento must move before the pitch is written, or the write would use the previous
        // tick's offset.
        if (changed & portamento_on)
            step_portamento(part);
        write_pitch(driver, part);
    }
    // The envelope call stands first because `||` stops at the first true term; placed later, it
    // would miss its step whenever the LFO or a fade already asked for a write.
    if (step_envelope(driver, part) || (changed & (lfo1_volume | lfo2_volume)) || driver.fade_speed)
        write_volume(driver, part);
}

}  // namespace m_songs
