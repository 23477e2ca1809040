// FM voices: setting a part's operators from a voice record, silencing them, and bringing a
// voice back after a mask or an effect.
#include "host/m_songs/driver_work.h"

#include "host/m_songs/driver_tables.h"
#include "host/opn/register_map.h"

namespace m_songs {
namespace {

constexpr uint8_t silent_level = 0x7F;  // TL 127, and SL 7 RR 15 in 80h
constexpr uint8_t feedback_bits = 0x38;
constexpr uint8_t algorithm_bits = 0x07;
constexpr int register_groups = 6;  // 30h, 40h, 50h, 60h, 70h, 80h

bool writes_operator(uint8_t mask, int op)
{
    return mask & (0x80 >> op);
}

void keep_tl(Part& part, const VoiceRecord& voice)
{
    for (int op = 0; op < 4; ++op)
        part.slot_tl[static_cast<size_t>(op)] = voice[static_cast<size_t>(voice_tl_bytes + op)];
}

void write_voice(Driver& driver, Part& part, const VoiceRecord& voice)
{
    uint8_t algorithm_feedback = driver.keep_algorithm ? part.algorithm_feedback : voice[voice_algorithm_byte];
    if (part.channel3_bit) {
        // Channel 3 shares one algorithm; its feedback comes with operator 1.
        if (driver.keep_algorithm) {
            algorithm_feedback = driver.channel3_algorithm;
        } else {
            if (!(part.slot_mask & operator1_slot))
                algorithm_feedback = static_cast<uint8_t>((driver.channel3_algorithm & feedback_bits) |
                                                          (algorithm_feedback & algorithm_bits));
            driver.channel3_algorithm = algorithm_feedback;
        }
    }
    write_fm(driver, part, opn::reg::feedback_algorithm, algorithm_feedback);
    part.algorithm_feedback = algorithm_feedback;
    uint8_t algorithm = algorithm_feedback & algorithm_bits;
    uint8_t carriers = carrier_slots[algorithm];
    for (SoftLfo& lfo : part.lfo)
        if (!(lfo.operators & 0x0F))
            lfo.operators = carriers;
    part.carrier = carriers;
    uint8_t modulators = modulator_registers[algorithm] & part.voice_mask;
    // Register order: operators 1, 3, 2, 4 at +0, +4, +8, +12 of each group; TL only for modulators.
    for (int group = 0; group < register_groups; ++group) {
        uint8_t mask = group == 1 ? modulators : part.voice_mask;
        for (int op = 0; op < 4; ++op) {
            if (!writes_operator(mask, op))
                continue;
            auto address = static_cast<uint8_t>(opn::reg::detune_multiple + 0x10 * group + 4 * op);
            write_fm(driver, part, address, voice[static_cast<size_t>(4 * group + op)]);
        }
    }
    keep_tl(part, voice);
}

// TL 127 and the fastest release on the part's operators, and their key-off; false when the
// part has no operators to set.
bool silence_fm_operators(Driver& driver, Part& part)
{
    if (part.voice_mask == 0)
        return false;
    for (int op = 0; op < 4; ++op) {
        if (!writes_operator(part.voice_mask, op))
            continue;
        write_fm(driver, part, static_cast<uint8_t>(opn::reg::total_level + 4 * op), silent_level);
        write_fm(driver, part, static_cast<uint8_t>(opn::reg::sustain_level_release + 4 * op), silent_level);
    }
    uint8_t& keys = driver.key_slots[static_cast<size_t>(part.port)][static_cast<size_t>(part.channel)];
    keys = static_cast<uint8_t>(keys & ~part.slot_mask);
    driver.out.write(0, opn::reg::key_on, static_cast<uint8_t>(part.channel | (part.port ? 4 : 0) | keys));
    return true;
}

// The voice on the part's operators, after silencing them.
void load_voice(Driver& driver, Part& part)
{
    const VoiceRecord& voice = driver.voices.voice(part.voice);
    if (!silence_fm_operators(driver, part)) {
        keep_tl(part, voice);
        return;
    }
    write_voice(driver, part, voice);
}

}  // namespace

void silence_fm_part(Driver& driver, Part& part)
{
    silence_fm_operators(driver, part);
}

void set_voice(Driver& driver, Part& part, uint8_t number)
{
    part.voice = number;
    const VoiceRecord& voice = driver.voices.voice(number);
    if (part.mask) {
        // A masked part only keeps the voice's levels (and channel 3's shared algorithm).
        part.algorithm_feedback = voice[voice_algorithm_byte];
        keep_tl(part, voice);
        if (part.channel3_bit && part.voice_mask) {
            uint8_t algorithm_feedback = voice[voice_algorithm_byte];
            if (!(part.slot_mask & operator1_slot))
                algorithm_feedback = static_cast<uint8_t>((driver.channel3_algorithm & feedback_bits) |
                                                          (algorithm_feedback & algorithm_bits));
            driver.channel3_algorithm = algorithm_feedback;
        }
        return;
    }
    load_voice(driver, part);
}

void reset_voice(Driver& driver, Part& part)
{
    if (part.voice_mask == 0)
        return;
    std::array<uint8_t, 4> levels = part.slot_tl;
    driver.keep_algorithm = true;
    load_voice(driver, part);
    driver.keep_algorithm = false;
    part.slot_tl = levels;
    // The modulators' levels as the part last set them (`O` may have moved them).
    static constexpr uint8_t registers[4] = {0x4C, 0x44, 0x48, 0x40};
    static constexpr int voice_tl[4] = {3, 1, 2, 0};
    auto modulators = static_cast<uint8_t>(~part.carrier & part.slot_mask);
    for (int op = 0; op < 4; ++op)
        if (modulators & (0x80 >> op))
            write_fm(driver, part, registers[op], levels[static_cast<size_t>(voice_tl[op])]);
    if (driver.board.opna)
        write_fm(driver, part, opn::reg::pan_lfo_sensitivity, part.hardware_lfo_count ? part.pan & 0xC0 : part.pan);
}

}  // namespace m_songs
