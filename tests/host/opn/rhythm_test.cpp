// The OPNA's rhythm section: six drums from the built-in image, their levels and pan, and a
// user's ROM in place of ours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/opn/rhythm.h"
#include "tests/host/opn/chip_fixture.h"

namespace opn::testing {
namespace {

constexpr const char* instrument_names[6] = {"bass drum", "snare", "top cymbal", "hi-hat", "tom", "rim shot"};

ChipUnderTest::Stereo hit(ChipUnderTest& chip, int instrument, int pan, int level = 31, int total = 63,
                          double seconds = 0.05)
{
    chip.write(0, 0x11, total);
    chip.write(0, 0x18 + instrument, pan | level);
    chip.write(0, 0x10, 1 << instrument);
    chip.skip_output_delay();
    return chip.render(seconds);
}

TEST(Rhythm, EveryInstrumentSoundsOnTheSidesItsPanChooses)
{
    struct {
        int pan;
        bool left, right;
    } pans[] = {{0xC0, true, true}, {0x80, true, false}, {0x40, false, true}};
    for (int instrument = 0; instrument < 6; ++instrument) {
        for (const auto& p : pans) {
            ChipUnderTest chip(ChipType::ym2608);
            auto out = hit(chip, instrument, p.pan, 31, 63, 0.01);
            EXPECT_EQ(rms(out.left) > 100, p.left) << instrument_names[instrument] << " pan " << std::hex << p.pan;
            EXPECT_EQ(rms(out.right) > 100, p.right) << instrument_names[instrument] << " pan " << std::hex << p.pan;
            EXPECT_EQ(rms(out.left) == 0, !p.left);
        }
    }
}

TEST(Rhythm, EveryDrumEndsInSilence)
{
    for (int instrument = 0; instrument < 6; ++instrument) {
        ChipUnderTest chip(ChipType::ym2608);
        auto out = hit(chip, instrument, 0xC0, 31, 63, 0.8);
        EXPECT_EQ(rms(out.left, out.left.size() - 1000), 0) << instrument_names[instrument];
    }
}

TEST(Rhythm, TotalAndInstrumentLevelsAttenuateInThreeQuarterDecibelSteps)
{
    struct {
        int level, total;
        double decibels;
    } cases[] = {{31, 63, 0}, {23, 63, -6}, {31, 55, -6}, {27, 59, -6}, {31, 43, -15}};
    ChipUnderTest reference_chip(ChipType::ym2608);
    double reference = rms(hit(reference_chip, 0, 0xC0).left);
    for (const auto& c : cases) {
        ChipUnderTest chip(ChipType::ym2608);
        double level = rms(hit(chip, 0, 0xC0, c.level, c.total).left);
        EXPECT_NEAR(decibels(level / reference), c.decibels, 0.2) << c.level << " " << c.total;
    }
}

// Each drum plays its ROM range at its own rate: the tom and rim shot hold each sample twice as
// long as the others. A ROM of steady rises keeps every drum's output above zero while it plays.
TEST(Rhythm, EachDrumPlaysItsRangeAtItsOwnRate)
{
    std::vector<uint8_t> rising(rhythm_rom_bytes, 0x11);
    const int samples_per_rom_sample[6] = {3, 3, 3, 3, 6, 6};
    for (int instrument = 0; instrument < 6; ++instrument) {
        ChipUnderTest chip(ChipType::ym2608);
        chip.chip().load_rhythm_rom(rising);
        auto out = hit(chip, instrument, 0xC0, 31, 63, 1.0);
        size_t sounding = std::count_if(out.left.begin(), out.left.end(), [](double value) { return value != 0; });
        const RhythmRange& range = rhythm_rom_ranges[instrument];
        size_t expected = (size_t{range.last} - range.first + 1) * 2 * samples_per_rom_sample[instrument];
        EXPECT_NEAR(static_cast<double>(sounding), static_cast<double>(expected), samples_per_rom_sample[instrument])
            << instrument_names[instrument];
    }
}

// A user's recording of a drum plays in its place at the recording's own pitch and length,
// resampled to the rate that drum plays at; the other drums keep the ROM's.
TEST(Rhythm, ARecordingReplacesItsDrumAtItsOwnPitchAndLength)
{
    constexpr double recording_rate = 44100, tone = 700, length = 0.1;
    std::vector<int16_t> recording(static_cast<size_t>(recording_rate * length));
    for (size_t i = 0; i < recording.size(); ++i)
        recording[i] = static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * tone * i / recording_rate)));
    for (int instrument : {0, 4}) {  // a drum at the full rate and one at half of it
        ChipUnderTest chip(ChipType::ym2608), plain(ChipType::ym2608);
        chip.chip().load_rhythm_recording(instrument, recording, recording_rate);
        auto out = hit(chip, instrument, 0xC0, 31, 63, 0.3);
        double sounding = chip.sample_rate() * length;
        std::vector<double> played(out.left.begin(), out.left.begin() + static_cast<long>(sounding * 0.9));
        EXPECT_NEAR(measured_frequency(played, chip.sample_rate()), tone, 2) << instrument_names[instrument];
        // It ends within two of the drum's samples (6 or 12 output samples): the first waits for the count.
        EXPECT_EQ(rms(out.left, static_cast<size_t>(sounding) + 12), 0) << instrument_names[instrument];
        EXPECT_GT(rms(out.left, static_cast<size_t>(sounding) - 60, 50), 0) << instrument_names[instrument];
        // Half of the recording's full scale is half of the drums' (12-bit values, times 15 at the
        // operators' scale, halved at the DAC).
        EXPECT_NEAR(rms(played), 16000.0 / 32768 * 2047 * 15 / 2 / std::sqrt(2.0), 60) << instrument_names[instrument];
        int other = instrument == 0 ? 1 : 0;
        double other_level = rms(hit(plain, other, 0xC0).left);
        EXPECT_NEAR(rms(hit(chip, other, 0xC0).left), other_level, other_level / 100);
    }
}

TEST(Rhythm, DumpStopsADrum)
{
    ChipUnderTest chip(ChipType::ym2608);
    hit(chip, 2, 0xC0, 31, 63, 0.02);  // the top cymbal rings for over half a second
    chip.write(0, 0x10, 0x80 | 1 << 2);
    chip.skip_output_delay();
    EXPECT_EQ(rms(chip.render_left(0.01)), 0);
}

TEST(Rhythm, AUsersRomReplacesOursAndAWrongSizeIsIgnored)
{
    // Nibbles 0 and 8 step up and down by the smallest step: next to silence.
    std::vector<uint8_t> quiet(rhythm_rom_bytes, 0x08);
    ChipUnderTest ours(ChipType::ym2608), wrong_size(ChipType::ym2608), users(ChipType::ym2608);
    wrong_size.chip().load_rhythm_rom(std::vector<uint8_t>(rhythm_rom_bytes - 1, 0x08));
    users.chip().load_rhythm_rom(quiet);
    double ours_level = rms(hit(ours, 0, 0xC0).left);
    EXPECT_EQ(rms(hit(wrong_size, 0, 0xC0).left), ours_level);
    EXPECT_LT(rms(hit(users, 0, 0xC0).left), ours_level / 100);
}

}  // namespace
}  // namespace opn::testing
