// The register fields both sides use: bytes built from them match the chips' documented register
// map, and what the demo writers write through them the chip decodes back to the same settings.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/demo_music/opn_voices.h"
#include "host/opn/adpcm_b.h"
#include "host/opn/fm_section.h"
#include "host/opn/register_map.h"
#include "tests/host/opn/chip_fixture.h"

namespace opn::testing {
namespace {

// Checks the register encoders in three ways: against literal bytes, by decoding addresses and
// key-on bytes back, and by sending demo-writer output into emulated parts and inspecting the
// result. The decode tests build a patch from per-operator numbers, send it through a write
// callback bound to an FM section, and compare the decoded channel with the same numbers. The
// later tests bind the callback to a whole chip or to the ADPCM part and judge by rendered sound
// or status flags. Each case builds its own part or chip, so state never carries over from one
// case to the next.
TEST(RegisterFields, BuildTheBytesOfTheDocumentedRegisterMap)
{
    struct Case {
        const char* what;
        // Both bytes are held as unsigned, so a failed comparison prints numbers and not
        // characters.
        unsigned built, documented;
    } cases[] = {
        {"28h operators 1-4 of channel 1", reg::key_on_value(0b1111, 0), 0xF0},
        {"28h operator 1 of channel 6", reg::key_on_value(0b0001, 5), 0x16},
        {"28h operators 2 and 4 of channel 4", reg::key_on_value(0b1010, 3), 0xA4},
        {"27h channel-3 special mode", reg::channel3_mode.put(reg::channel3_special), 0x40},
        {"27h composite sine, timer A run and flag",
         reg::channel3_mode.put(reg::channel3_composite_sine) | reg::timer_run_a | reg::timer_flag_enable_a, 0x85},
        {"27h reset both flags", reg::timer_reset_a | reg::timer_reset_b, 0x30},
        {"29h six channels", reg::six_channel_mode, 0x80},
        {"22h LFO on at rate 3", reg::lfo_enable | reg::lfo_rate.put(3), 0x0B},
        {"A4h block 4, F-number 1040", reg::frequency_high_value(4, 1040), 0x24},
        {"A0h F-number 1040", reg::frequency_low_value(1040), 0x10},
        {"B0h feedback 5, algorithm 4", reg::feedback_algorithm_value(5, 4), 0x2C},
        {"B4h both sides, AMS 3, PMS 7",
         reg::pan_left | reg::pan_right | reg::am_sensitivity.put(3) | reg::pm_sensitivity.put(7), 0xF7},
        {"B4h right only, AMS 1", reg::pan_right | reg::am_sensitivity.put(1), 0x50},
        {"30h detune 3, multiple 12", reg::detune.put(3) | reg::multiple.put(12), 0x3C},
        {"50h key scale 2, attack 31", reg::key_scale.put(2) | reg::attack_rate.put(31), 0x9F},
        {"60h AM on, decay 5", reg::am_on | reg::decay_rate.put(5), 0x85},
        {"80h sustain level 4, release 7", reg::sustain_level.put(4) | reg::release_rate.put(7), 0x47},
        {"90h SSG-type on, attack", reg::ssg_type_on | reg::ssg_type_attack, 0x0C},
        {"operator 2 of channel 2 (slot 2)", reg::operator_address(reg::detune_multiple, 1, 1), 0x39},
        {"operator 3 of channel 3 (slot 1)", reg::operator_address(reg::total_level, 2, 2), 0x46},
        {"operator 4 of channel 1 (slot 3)", reg::operator_address(reg::ssg_type_envelope, 0, 3), 0x9C},
        {"07h tones A and B, noise on C", reg::ssg_mixer_value(0b011, 0b100), 0x1C},
        {"07h tone A alone", reg::ssg_mixer_value(0b001, 0), 0x3E},
        {"08h envelope", reg::ssg_level_uses_envelope, 0x10},
        {"0Dh continue and alternate", reg::ssg_shape_continue | reg::ssg_shape_alternate, 0x0A},
        {"10h dump the bass drum", reg::rhythm_key_dump | reg::rhythm_key_instruments.put(0x01), 0x81},
        {"18h left, level 31", reg::rhythm_left | reg::rhythm_instrument_level.put(31), 0x9F},
        {"ADPCM control1 memory write", reg::adpcm_record | reg::adpcm_external_memory, 0x60},
        {"ADPCM control1 play, repeat", reg::adpcm_start | reg::adpcm_external_memory | reg::adpcm_repeat, 0xB0},
        {"ADPCM control2 both sides, 8-bit memory", reg::adpcm_left | reg::adpcm_right | reg::adpcm_eight_bit_memory,
         0xC2},
        {"ADPCM flag control reset", reg::adpcm_flag_reset, 0x80},
    };
    // Streaming the row's text names the failing entry, since the rows share one assertion.
    for (const Case& c : cases)
        EXPECT_EQ(c.built, c.documented) << c.what;
}

TEST(RegisterFields, AKeyOnByteNamesTheChannelItWasBuiltFor)
{
    // The low three bits skip a code between the banks: channels 0-2 are 0-2, but channels 3-5 are
    // 4-6. Channel 5 with operator 1 is therefore 0x16, not 0x15.
    for (int channel = 0; channel < 6; ++channel)
        EXPECT_EQ(reg::key_on_channel(reg::key_on_value(0b1111, channel)), channel);
    // Low bits 3 and 7 are the two codes that belong to no channel; the second byte shows that set
    // operator bits do not change that.
    EXPECT_EQ(reg::key_on_channel(0x03), -1);
    EXPECT_EQ(reg::key_on_channel(0xF7), -1);
    // The counter is a uint8_t, so the loop ends only while operator_last stays below 0xFF.
    for (uint8_t address = reg::detune_multiple; address <= reg::operator_last; ++address) {
        auto channel_in_bank = static_cast<int>(reg::register_channel_in_bank.get(address));
        // Addresses come in groups of four for three channels, so the fourth of each group belongs
        // to no channel and has nothing to round-trip.
        if (channel_in_bank == 3)
            continue;
        // The high nibble is the register's base and the low one holds slot and channel. For
        // example, 0x39 splits into base 0x30, channel index 1 and slot 2, which is operator index
        // 1, because operators 2 and 3 have their slots exchanged.
        EXPECT_EQ(reg::operator_address(address & 0xF0, channel_in_bank, reg::operator_of_address(address)), address);
    }
}

// An operator's settings, as numbers.
struct OperatorValues {
    // The order of the fields matters: values_of and the decoding test both fill this struct by
    // position.
    unsigned detune, multiple, total_level, key_scale, attack, am, decay, sustain_rate, sustain_level, release, ssg;
    bool operator==(const OperatorValues&) const = default;
};

// Different settings for each operator, so that one landing on another's registers shows.
OperatorValues values_of(int op)
{
    // Converted once here, because int values in the braces below would be a narrowing error.
    auto n = static_cast<unsigned>(op);
    // The values must fit their bit fields for op 0 to 3, or packing would lose bits. Operator
    // index 3 gives detune 4, multiple 8, total level 33, key scale 3 and attack 23, with AM on;
    // AM alternates, off for even indexes and on for odd ones.
    return {n + 1, n + 5, 10 * n + 3, n, 20 + n, n % 2, 10 + n, 5 + n, 8 + n, 2 + n, reg::ssg_type_on | n};
}

FmPatch patch_of(unsigned feedback, unsigned algorithm, uint8_t pan)
{
    FmPatch patch;
    patch.feedback_algorithm = reg::feedback_algorithm_value(feedback, algorithm);
    patch.pan_lfo_sensitivity = pan;
    for (int op = 0; op < 4; ++op) {
        OperatorValues v = values_of(op);
        // The initializers follow the register order from 30h to 90h. The casts are needed because
        // OR-ing bytes yields an int, which braces refuse to narrow.
        patch.operators[op] = {
            static_cast<uint8_t>(reg::detune.put(v.detune) | reg::multiple.put(v.multiple)),
            reg::total_level_bits.put(v.total_level),
            static_cast<uint8_t>(reg::key_scale.put(v.key_scale) | reg::attack_rate.put(v.attack)),
            static_cast<uint8_t>((v.am ? reg::am_on : 0) | reg::decay_rate.put(v.decay)),
            reg::sustain_rate_bits.put(v.sustain_rate),
            static_cast<uint8_t>(reg::sustain_level.put(v.sustain_level) | reg::release_rate.put(v.release)),
            reg::ssg_type.put(v.ssg),
        };
    }
    return patch;
}

// The demo writers' register writes, dispatched to the FM part as the chip does.
OpnRegisterWrite into(FmSection& fm)
{
    // The FM section takes key-on through its own function, and that register exists on port 0
    // alone, so the port is tested too. The section is captured by reference and must outlive the
    // returned callback.
    return [&fm](int port, uint8_t address, uint8_t data) {
        if (port == 0 && address == reg::key_on)
            fm.write_key_on(data);
        else
            fm.write(port, address, data);
    };
}

TEST(RegisterFields, APatchWrittenByTheDemoWritersIsWhatTheChipDecodes)
{
    for (int channel = 0; channel < 6; ++channel) {
        // A new section for each channel keeps an earlier channel's settings from passing as this
        // one's.
        FmSection fm(6, true);
        // Feedback runs 1 to 6 while algorithm runs 6 to 1. They add up to 7 and so are never
        // equal, which makes an exchange of the two fields visible.
        auto feedback = static_cast<unsigned>(channel + 1), algorithm = static_cast<unsigned>(6 - channel);
        // One side alone is enabled, so swapped or merged pan bits would fail the left and right
        // checks below.
        uint8_t pan = reg::pan_right | reg::am_sensitivity.put(static_cast<unsigned>(channel % 4)) |
                      reg::pm_sensitivity.put(static_cast<unsigned>(channel + 1));
        write_fm_patch(into(fm), channel, patch_of(feedback, algorithm, pan));
        // These F-numbers need more than eight bits, so both frequency registers count: 1500 is
        // 0x5DC, with 5 going to the high register beside the block and 0xDC to the low one.
        write_fm_frequency(into(fm), channel, {channel + 1, 1000 + 100 * channel});

        const Channel& decoded = fm.channel(channel);
        EXPECT_EQ(decoded.feedback, feedback) << channel;
        EXPECT_EQ(decoded.algorithm, algorithm) << channel;
        EXPECT_FALSE(decoded.left);
        EXPECT_TRUE(decoded.right);
        EXPECT_EQ(decoded.am_sensitivity, static_cast<unsigned>(channel % 4));
        EXPECT_EQ(decoded.pm_sensitivity, static_cast<unsigned>(channel + 1));
        EXPECT_EQ(decoded.block, channel + 1);
        EXPECT_EQ(decoded.f_number, 1000 + 100 * channel);
        // Decoded operators are indexed by operator number, not slot, so a writer and decoder that
        // disagreed about the exchange of operators 2 and 3 would show here.
        for (int op = 0; op < 4; ++op) {
            const Operator& o = decoded.operators[op];
            OperatorValues v = values_of(op);
            EXPECT_EQ((OperatorValues{o.detune, o.multiple, o.total_level, o.key_scale, o.attack_rate, o.am_on,
                                      o.decay_rate, o.sustain_rate, o.sustain_level, o.release_rate, o.ssg_type}),
                      v)
                << "channel " << channel << " operator " << op + 1;
        }
        // The other channels kept their power-on settings.
        for (int other = 0; other < 6; ++other)
            EXPECT_EQ(fm.channel(other).f_number, other == channel ? 1000 + 100 * channel : 0) << other;
    }
}

TEST(RegisterFields, AKeyOnWrittenByTheDemoWritersKeysTheOperatorsItNames)
{
    for (int channel = 0; channel < 6; ++channel) {
        // The masks cover the first operator, the middle pair whose slots are exchanged, the last
        // operator, and the full set.
        for (int slots : {0b0001, 0b0110, 0b1000, 0b1111}) {
            FmSection fm(6, true);
            write_fm_key(into(fm), channel, true, slots);
            // Walks the other channels as well, so a key-on that reached the wrong bank or a
            // neighbour fails. With slots 0b0110, operator indexes 1 and 2 of the keyed channel
            // must be on and the other 22 operators off.
            for (int c = 0; c < 6; ++c)
                for (int op = 0; op < 4; ++op)
                    EXPECT_EQ(fm.channel(c).operators[op].key_on, c == channel && (slots >> op & 1))
                        << "keyed channel " << channel << " slots " << slots << ": channel " << c << " operator " << op;
            write_fm_key(into(fm), channel, false, slots);
            for (int op = 0; op < 4; ++op)
                EXPECT_FALSE(fm.channel(channel).operators[op].key_on);
        }
    }
}

OpnRegisterWrite into(Chip& chip)
{
    // Here the chip sorts the writes itself, so timer, mode and rhythm registers take effect too.
    // The chip must outlive the callback.
    return [&chip](int port, uint8_t address, uint8_t data) { chip.write(port, address, data); };
}

// Rendering moves the chip forward, so some tests call this just to let time pass and drop the
// result.
double level_of(Chip& chip, size_t frames)
{
    std::vector<int32_t> stereo(2 * frames);
    chip.render(stereo.data(), frames);
    std::vector<double> left(frames);
    // Frames are interleaved left then right, so even positions are the left side.
    for (size_t i = 0; i < frames; ++i)
        left[i] = stereo[2 * i];
    return rms(left);
}

FmPatch sine_carrier()
{
    FmPatch patch;
    // Total level is an attenuation, so 0 is the loudest; the other settings keep the patch's
    // defaults.
    patch.operators[3].total_level = 0;
    return patch;
}

TEST(RegisterFields, TheSixChannelModeTheWritersSetSoundsTheSecondBank)
{
    // The run without the mode is the control: the same writes must then give silence.
    for (bool six : {false, true}) {
        auto chip = make_chip(ChipType::ym2608, ym2608_default_clock);
        if (six)
            enable_six_channels(into(*chip));
        // Channel index 4 lies in the second bank, which holds indexes 3 to 5.
        write_fm_patch(into(*chip), 4, sine_carrier());
        write_fm_frequency(into(*chip), 4, {4, 1040});
        write_fm_key(into(*chip), 4, true);
        EXPECT_EQ(level_of(*chip, 2000) > 0, six);
    }
}

TEST(RegisterFields, TheCompositeSineModeKeysChannelThreeAtTimerAsOverflow)
{
    // No key-on is ever written, so any sound must come from timer A. Special mode is the control,
    // with the same timer running but silence expected.
    for (unsigned mode : {reg::channel3_special, reg::channel3_composite_sine}) {
        auto chip = make_chip(ChipType::ym2203, ym2203_default_clock);
        write_fm_patch(into(*chip), 2, sine_carrier());
        write_fm_frequency(into(*chip), 2, {4, 1040});
        chip->write(0, reg::timer_a_high, 0xFF);
        // The ten-bit count is 0xFF * 4 + 0 = 1020, which overflows after 1024 - 1020 = 4 samples,
        // many times within the 2000 rendered.
        chip->write(0, reg::timer_a_low, reg::timer_a_low_bits.put(0));
        chip->write(0, reg::timer_control, reg::channel3_mode.put(mode) | reg::timer_run_a);
        EXPECT_EQ(level_of(*chip, 2000) > 0, mode == reg::channel3_composite_sine) << mode;
    }
}

TEST(RegisterFields, TheTimerBitsRaiseAndClearTheStatusFlags)
{
    auto chip = make_chip(ChipType::ym2608, ym2608_default_clock);
    chip->write(0, reg::timer_a_high, 0xFF);
    chip->write(0, reg::timer_a_low, reg::timer_a_low_bits.put(3));  // overflow every sample
    chip->write(0, reg::timer_b, 0xFF);                              // every 16 samples
    chip->write(0, reg::timer_control, reg::timer_run_a | reg::timer_flag_enable_a);
    // Twenty samples exceed timer B's period of 16, so its flag would be up by now if it counted
    // without its run bit.
    level_of(*chip, 20);
    EXPECT_EQ(chip->read_status(0), reg::status_timer_a);
    // Timer A keeps running but loses its flag enable as its flag is reset. Were the enable left
    // set, the next sample's overflow would raise the flag again and the exact comparison below
    // would fail.
    chip->write(0, reg::timer_control,
                reg::timer_run_a | reg::timer_run_b | reg::timer_flag_enable_b | reg::timer_reset_a);
    level_of(*chip, 20);
    EXPECT_EQ(chip->read_status(0), reg::status_timer_b);
}

TEST(RegisterFields, AdpcmMemoryTheWritersUploadIsTheChipsAndPlaysWithItsFlags)
{
    std::vector<uint8_t> bytes(3 * adpcm_unit_bytes);
    // An odd multiplier makes neighbouring bytes differ, starting 11, 48, 85, so shifted or
    // dropped bytes show up.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    // A start other than zero reveals a start address that is ignored or wrongly scaled.
    constexpr uint32_t first_unit = 5;
    AdpcmB adpcm;
    OpnRegisterWrite write = [&adpcm](int port, uint8_t address, uint8_t data) {
        // On failure this returns from the callback alone: the write is dropped and the test goes
        // on.
        ASSERT_EQ(port, 1);
        adpcm.write(address, data);
    };
    upload_adpcm_b(write, first_unit, bytes);
    std::span<const uint8_t> memory = adpcm.memory().subspan(first_unit * adpcm_unit_bytes, bytes.size());
    EXPECT_TRUE(std::equal(memory.begin(), memory.end(), bytes.begin()));
    EXPECT_EQ(adpcm.flags(), 0) << "the upload ends with the flags reset";

    // The end unit is inclusive, so units 5 to 7 are the three just uploaded.
    play_adpcm_b(write, first_unit, first_unit + 2, 16000, 55466, 0xFF);
    EXPECT_EQ(adpcm.flags(), reg::status_adpcm_busy);
    int32_t left = 0, right = 0;
    for (int i = 0; i < 200; ++i)
        adpcm.render(left, right);
    EXPECT_NE(left, 0);
    EXPECT_NE(right, 0);
    // The limit turns a busy flag that never drops into a failure instead of an endless loop.
    for (int i = 0; i < 20000 && (adpcm.flags() & reg::status_adpcm_busy); ++i)
        adpcm.render(left, right);
    EXPECT_EQ(adpcm.flags(), reg::status_adpcm_end);
    adpcm.write(reg::adpcm_flag_control, reg::adpcm_flag_mask.put(reg::status_adpcm_end));
    EXPECT_EQ(adpcm.flags(), 0) << "masked";
    adpcm.write(reg::adpcm_flag_control, reg::adpcm_flag_reset);
    // Lifts the mask after the reset, so a zero reading proves the end flag was cleared and not
    // merely hidden.
    adpcm.write(reg::adpcm_flag_control, 0);
    EXPECT_EQ(adpcm.flags(), 0) << "reset";
}

TEST(RegisterFields, RhythmTheWritersStrikeSoundsOnBothSidesUntilDumped)
{
    auto chip = make_chip(ChipType::ym2608, ym2608_default_clock);
    const uint8_t levels[6] = {31, 31, 31, 31, 31, 31};
    set_up_rhythm(into(*chip), 63, levels);
    strike_rhythm(into(*chip), top_cymbal);
    std::vector<int32_t> stereo(2 * 2000);
    chip->render(stereo.data(), 2000);
    // Both sides are collected here because level_of looks at the left one alone.
    std::vector<double> left, right;
    for (size_t i = 0; i < 2000; ++i) {
        left.push_back(stereo[2 * i]);
        right.push_back(stereo[2 * i + 1]);
    }
    EXPECT_GT(rms(left), 0);
    EXPECT_GT(rms(right), 0);
    // The dump takes the same instrument mask as the strike, with the dump bit added.
    chip->write(0, reg::rhythm_key, reg::rhythm_key_dump | reg::rhythm_key_instruments.put(top_cymbal));
    // What the chip made before the dump still leaves its output delay.
    level_of(*chip, 10 + chip->output_delay());
    // Exact zero is a fair demand, since the root mean square of silent samples has no rounding
    // error.
    EXPECT_EQ(level_of(*chip, 2000), 0);
}

}  // namespace
}  // namespace opn::testing
