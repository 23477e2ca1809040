// The register-log decoder on recording chips: writes land on the chip sample their time gives,
// exactly, over an hour; loops, ends, held-back floods, rate changes and the mix.
#include <gtest/gtest.h>

#include <cmath>

#include "host/register_logs/log_opening.h"
#include "host/register_logs/s98_layout.h"
#include "host/register_logs/s98_writer.h"
#include "host/register_logs/vgm_writer.h"
#include "tests/host/register_logs/log_fixtures.h"
#include "tests/host/register_logs/recording_chip.h"

using register_logs::S98Device;
using register_logs::S98Writer;
using register_logs::VgmChips;
using register_logs::VgmWriter;

namespace {

constexpr int seconds_per_hour = 3600;
constexpr size_t no_limit = 1 << 26;

std::unique_ptr<SongDecoder> decoder_for(const std::vector<uint8_t>& bytes, bool loop, RecordingChips& chips)
{
    register_logs::LogRead log = register_logs::open_register_log(std::string(bytes.begin(), bytes.end()), no_limit);
    EXPECT_EQ(log.result, register_logs::ReadResult::ok);
    if (!log.format)
        return nullptr;
    return make_register_log_decoder(std::move(log.format), loop, chips.maker());
}

// Renders until the song ends or `longest` frames are out; returns the frames rendered.
uint64_t render_frames(SongDecoder& decoder, uint64_t longest, std::vector<int16_t>* keep = nullptr)
{
    constexpr int piece = 8192;
    std::vector<int16_t> buffer(piece * 2);
    uint64_t total = 0;
    while (total < longest) {
        int wanted = static_cast<int>(std::min<uint64_t>(piece, longest - total));
        int produced = decoder.render(buffer.data(), wanted);
        if (keep != nullptr)
            keep->insert(keep->end(), buffer.begin(), buffer.begin() + produced * 2);
        total += static_cast<uint64_t>(produced);
        if (produced < wanted)
            break;
    }
    return total;
}

TEST(LogDecoder, S98SyncsLandOnTheirChipSampleForAnHour)
{
    // A sixtieth of a second is no whole number of chip samples: rounding each sync would drift.
    constexpr uint32_t syncs_per_second = 60;
    S98Writer s98(1, syncs_per_second, {S98Device{}});
    for (int sync = 0; sync < seconds_per_hour * static_cast<int>(syncs_per_second); ++sync) {
        if (sync % syncs_per_second == 0)
            s98.write(0, 0, 0x28, static_cast<uint8_t>(sync / syncs_per_second));
        s98.wait(1);
    }
    // A low chip rate keeps the hour cheap to resample; the arithmetic is the same at any rate.
    constexpr uint64_t rate = 1001;
    RecordingChips chips;
    chips.settings = {{rate}};
    auto decoder = decoder_for(s98.bytes(), false, chips);
    uint64_t frames = render_frames(*decoder, uint64_t{seconds_per_hour + 1} * output_sample_rate);
    const auto& writes = chips.records[0]->writes;
    ASSERT_EQ(writes.size(), static_cast<size_t>(seconds_per_hour));
    for (size_t second = 0; second < writes.size(); ++second)
        ASSERT_EQ(writes[second].sample, second * rate) << second;
    EXPECT_EQ(chips.records[0]->rendered, uint64_t{seconds_per_hour} * rate);
    EXPECT_NEAR(static_cast<double>(frames), double{seconds_per_hour} * output_sample_rate, 2.0);
}

TEST(LogDecoder, VgmWaitsLandOnTheirSampleOnChipsOfDifferentRatesForAnHour)
{
    VgmWriter vgm(VgmChips{3993600, 0, true, false});
    uint64_t samples = 0;
    std::vector<uint64_t> write_times;
    // A frame wait and a short one, over and over: 751 samples, again no whole number of chip samples.
    for (uint64_t step = 0; samples + 751 <= 44100ull * seconds_per_hour; ++step) {
        if (step % 4096 == 0) {
            vgm.write_ym2203(0, 0x28, 0);
            vgm.write_ym2203(1, 0x28, 0);
            write_times.push_back(samples);
        }
        vgm.wait(735);
        vgm.wait(16);
        samples += 751;
    }
    RecordingChips chips;
    // The second chip's rate is no whole number of hertz (2993 / 3), as a chip's clock / 144 seldom is.
    chips.settings = {{1001}, {2993, 0, 0xFF, true, 3}};
    auto decoder = decoder_for(vgm.bytes(), false, chips);
    uint64_t frames = render_frames(*decoder, uint64_t{seconds_per_hour + 1} * output_sample_rate);
    for (int chip = 0; chip < 2; ++chip) {
        uint64_t clock = chips.settings[chip].rate;
        uint64_t clocks_per_sample = chips.settings[chip].clocks_per_sample;
        auto sample_at = [&](uint64_t time) { return time * clock / (clocks_per_sample * 44100); };
        const auto& writes = chips.records[chip]->writes;
        ASSERT_EQ(writes.size(), write_times.size());
        for (size_t index = 0; index < writes.size(); ++index)
            ASSERT_EQ(writes[index].sample, sample_at(write_times[index])) << chip << " " << index;
        EXPECT_EQ(chips.records[chip]->rendered, sample_at(samples));
    }
    // The song ends on a whole sample of each chip: within one sample of the slower one.
    EXPECT_NEAR(static_cast<double>(frames), samples * double{output_sample_rate} / 44100,
                output_sample_rate / 997.0 + 2);
}

// A write between two chip samples is placed where it falls, and a chip whose output comes some
// samples late has those samples taken off its start and rendered on at the end.
TEST(LogDecoder, WritesArePlacedWithinTheirSampleAndAChipsDelayIsTakenOff)
{
    VgmWriter vgm(VgmChips{3993600, 0, false, false});
    for (int write = 0; write < 50; ++write) {
        vgm.write_ym2203(0, 0x28, static_cast<uint8_t>(write));
        vgm.wait(7);
    }
    constexpr uint64_t rate = 10007;
    constexpr size_t delay = 300;
    RecordingChips plain, delayed;
    plain.settings = {{rate}};
    delayed.settings = {{rate, 1000, 0xFF, true, 1, delay}};
    std::vector<int16_t> plain_output, delayed_output;
    auto plain_decoder = decoder_for(vgm.bytes(), false, plain);
    auto delayed_decoder = decoder_for(vgm.bytes(), false, delayed);
    render_frames(*plain_decoder, no_limit, &plain_output);
    render_frames(*delayed_decoder, no_limit, &delayed_output);
    const auto& writes = delayed.records[0]->writes;
    ASSERT_EQ(writes.size(), 50u);
    for (size_t index = 0; index < writes.size(); ++index) {
        double exact = 7.0 * index * rate / 44100;
        EXPECT_EQ(writes[index].sample, static_cast<uint64_t>(exact)) << index;
        EXPECT_NEAR(writes[index].placed, exact - std::floor(exact), 1e-9) << index;
    }
    EXPECT_EQ(delayed.records[0]->rendered, plain.records[0]->rendered + delay);
    EXPECT_EQ(delayed_output.size(), plain_output.size());
}

std::vector<uint8_t> looping_s98(int intro_syncs, int loop_syncs, int loop_writes = 1)
{
    S98Writer s98(1, 100, {S98Device{}});
    s98.write(0, 0, 0x01, 0);
    s98.wait(static_cast<uint64_t>(intro_syncs));
    s98.mark_loop();
    for (int write = 0; write < loop_writes; ++write)
        s98.write(0, 0, 0x02, static_cast<uint8_t>(write));
    s98.wait(static_cast<uint64_t>(loop_syncs));
    return s98.bytes();
}

TEST(LogDecoder, ALoopPlaysOnUntilStoppedAndOnceWithoutLooping)
{
    RecordingChips chips;
    auto looping = decoder_for(looping_s98(50, 100), true, chips);
    EXPECT_EQ(render_frames(*looping, 20 * output_sample_rate), 20u * output_sample_rate);
    // Half a second of intro, then a pass a second long starting at every whole second after it.
    size_t passes = 0;
    for (const ChipRecord::Write& write : chips.records[0]->writes) {
        if (write.address != 0x02)
            continue;
        EXPECT_EQ(write.sample, 55466 / 2 + passes * 55466);
        ++passes;
    }
    EXPECT_EQ(passes, 20u);
    auto once = decoder_for(looping_s98(50, 100), false, chips);
    EXPECT_NEAR(static_cast<double>(render_frames(*once, 20 * output_sample_rate)), 1.5 * output_sample_rate, 2.0);
}

TEST(LogDecoder, ALoopThatTakesNoTimeEndsTheSong)
{
    RecordingChips chips;
    auto decoder = decoder_for(looping_s98(50, 0), true, chips);
    EXPECT_NEAR(static_cast<double>(render_frames(*decoder, 10 * output_sample_rate)), 0.5 * output_sample_rate, 2.0);
}

TEST(LogDecoder, AFloodOfCommandsIsHeldBackNotPlayedAllAtOnce)
{
    // Fifty thousand writes every hundredth of a second, five million a second: no chip's bus takes
    // that, and running them all would cost the player far more than the sound is worth.
    RecordingChips chips;
    chips.settings = {{55466, 0, 0xFF, false}};
    auto decoder = decoder_for(looping_s98(1, 1, 50000), true, chips);
    EXPECT_EQ(render_frames(*decoder, 4 * output_sample_rate), 4u * output_sample_rate);
    // The chip runs a little ahead of the output; what it has played bounds the commands.
    double song_seconds = chips.records[0]->rendered / 55466.0;
    EXPECT_LT(song_seconds, 4.1);
    double allowed = song_seconds * register_logs::commands_per_second + register_logs::largest_command_burst;
    EXPECT_LE(static_cast<double>(chips.records[0]->write_count), allowed);
    EXPECT_GT(chips.records[0]->write_count, 3 * register_logs::commands_per_second);
}

TEST(LogDecoder, APrescalerChangeStartsTheNewRateWhereItHappens)
{
    // Register 2Dh set to 40: the stand-in chip then runs at 40000 samples a second.
    S98Writer s98(1, 10, {S98Device{}});
    s98.wait(5);  // half a second at 55466
    s98.write(0, 0, 0x2D, 40);
    s98.wait(5);  // half a second at 40000
    s98.write(0, 0, 0x01, 0);
    s98.wait(10);
    RecordingChips chips;
    chips.settings = {{55466, 0, 0x2D}};
    auto decoder = decoder_for(s98.bytes(), false, chips);
    uint64_t frames = render_frames(*decoder, 10 * output_sample_rate);
    const auto& writes = chips.records[0]->writes;
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].sample, 55466u / 2);
    EXPECT_EQ(writes[1].sample, 55466u / 2 + 20000);
    EXPECT_EQ(chips.records[0]->rendered, 55466u / 2 + 60000);
    EXPECT_NEAR(static_cast<double>(frames), 2.0 * output_sample_rate, 64.0);
}

TEST(LogDecoder, TheMixHasNoDcAndNeverWraps)
{
    // Two chips far above full scale, a mono one panned to the right only.
    S98Writer s98(1, 10,
                  {S98Device{opn::ChipType::ym2203, 3993600},
                   S98Device{opn::ChipType::ym2203, 3993600, register_logs::s98::panning_all_left}});
    s98.wait(20);
    std::vector<uint8_t> bytes = s98.bytes();
    RecordingChips chips;
    chips.settings = {{55466, 30000}, {55466, 30000}};
    auto decoder = decoder_for(bytes, false, chips);
    std::vector<int16_t> samples;
    render_frames(*decoder, 2 * output_sample_rate, &samples);
    ASSERT_GE(samples.size(), 2u * output_sample_rate * 2);
    // Right holds both chips: pinned at the top at first, never wrapped below zero.
    int16_t lowest_right = INT16_MAX;
    for (size_t frame = 0; frame < 100; ++frame)
        lowest_right = std::min(lowest_right, samples[2 * frame + 1]);
    EXPECT_EQ(samples[2 * 50 + 1], INT16_MAX);
    EXPECT_GT(lowest_right, 0);
    // The left, one chip, starts below the right; both decay to nothing as the constant is removed.
    EXPECT_LT(samples[2 * 400], samples[2 * 400 + 1]);
    size_t late = static_cast<size_t>(output_sample_rate) * 3 / 2;
    EXPECT_LT(std::abs(samples[2 * late]), 200);
    EXPECT_LT(std::abs(samples[2 * late + 1]), 400);
}

}  // namespace
