// The writers and the readers share one layout per format: what the writer puts in a log, the
// reader gives back, field by field and command by command.
#include <gtest/gtest.h>

#include "host/register_logs/log_opening.h"
#include "host/register_logs/s98_layout.h"
#include "host/register_logs/s98_writer.h"
#include "host/register_logs/vgm_writer.h"
#include "tests/host/register_logs/log_fixtures.h"

using opn::ChipType;
using register_logs::LogLayout;
using register_logs::LogPlayer;
using register_logs::ReadResult;

namespace {

constexpr size_t no_limit = 1 << 26;
const std::string japanese_title = "\xE5\xA4\x9C\xE6\x98\x8E\xE3\x81\x91 (dawn)";
// clang-format off
const std::vector<std::pair<std::string, std::string>> tags = {
    {"artist", "\xE4\xBD\x9C\xE6\x9B\xB2"}, {"game", "Night Pass"}, {"year", "1991"}, {"comment", "a memo"}};

struct ReadBack {
    LogLayout layout;
    std::vector<std::string> events;
};
// clang-format on

// Reads the log and plays it once, past its loop point until the loop has repeated once.
ReadBack read_back(const std::vector<uint8_t>& bytes, uint64_t longest_units)
{
    register_logs::LogRead log = register_logs::open_register_log(as_string(bytes), no_limit);
    // EXPECT does not stop the helper, so a log that failed to open still has to be caught by the
    // check below.
    EXPECT_EQ(log.result, ReadResult::ok);
    if (!log.format)
        return {};
    ReadBack back;
    // Copied out before the format is moved into the player, after which log.format can no longer
    // be used here.
    back.layout = log.format->layout();
    LogPlayer player(std::move(log.format), true);
    RecordingSink sink;
    play_log(player, sink, longest_units);
    back.events = sink.events;
    return back;
}

TEST(LogRoundTrip, AnS98LogReadsBackAsItWasWritten)
{
    // Numerator 3 over denominator 1000: one sync is 3 units of a millisecond. The waits below
    // count syncs, so the expected times are three times as large.
    register_logs::S98Writer writer(
        3, 1000, {{ChipType::ym2203, 3993600, register_logs::s98::panning_all_right}, {ChipType::ym2608, 8000000, 0}});
    writer.set_title(japanese_title);
    writer.set_tags(tags);
    writer.write(0, 0, 0x28, 0xF0);
    writer.wait(1);
    writer.write(1, 1, 0x10, 0x80);
    writer.wait(2);
    writer.mark_loop();
    writer.write(1, 0, 0x29, 0x80);
    writer.wait(300);  // a sync count of more than one byte
    writer.write(0, 0, 0x28, 0x00);
    // This count does not fit in 32 bits, so the test fails if either side narrows a long wait.
    writer.wait(uint64_t{1} << 32);
    std::vector<uint8_t> bytes = writer.bytes();
    EXPECT_EQ(writer.size(), bytes.size());
    // One pass takes 9 + 900 + 3 * 2^32 units. The limit lies 2091 units beyond that, enough to
    // play both writes of the repeat, which are 900 units apart.
    ReadBack back = read_back(bytes, 3 * ((uint64_t{1} << 32) + 1000));
    ASSERT_EQ(back.layout.chips.size(), 2u);
    EXPECT_EQ(back.layout.chips[0].type, ChipType::ym2203);
    EXPECT_EQ(back.layout.chips[0].clock, 3993600u);
    // The panning value passed for this device comes back as the right side muted and the left
    // side open.
    EXPECT_TRUE(back.layout.chips[0].right_muted);
    EXPECT_FALSE(back.layout.chips[0].left_muted);
    EXPECT_EQ(back.layout.chips[1].type, ChipType::ym2608);
    EXPECT_EQ(back.layout.chips[1].clock, 8000000u);
    EXPECT_EQ(back.layout.units_per_second, 1000u);
    EXPECT_EQ(back.layout.title, japanese_title);
    EXPECT_EQ(back.layout.tags, tags);
    ASSERT_TRUE(back.layout.loop_start.has_value());
    uint64_t loop_time = 9;  // three syncs of three units
    // The loop point is met again after the 300-sync and the 2^32-sync waits; the repeat has the
    // events of the first pass, moved from 9 to this time.
    uint64_t pass = loop_time + 3 * (300 + (uint64_t{1} << 32));
    std::vector<std::string> expected = {"w 0 0 28 F0 @0",
                                         "w 1 1 10 80 @3",
                                         "loop @9",
                                         "w 1 0 29 80 @9",
                                         "w 0 0 28 00 @909",
                                         "loop @" + std::to_string(pass),
                                         "w 1 0 29 80 @" + std::to_string(pass),
                                         "w 0 0 28 00 @" + std::to_string(pass + 900)};
    // Checked before the resize, which would pad a short list with empty strings; anything
    // recorded after the eighth event is not compared.
    ASSERT_GE(back.events.size(), expected.size());
    back.events.resize(expected.size());
    EXPECT_EQ(back.events, expected);
}

TEST(LogRoundTrip, AVgmLogReadsBackAsItWasWritten)
{
    // The reader numbers the two YM2203 as chips 0 and 1 and the YM2608 as chip 2, which is why
    // the events below name chip 2 for writes made with YM2608 index 0.
    register_logs::VgmChips chips;
    chips.ym2203_clock = 3993600;
    chips.two_ym2203 = true;
    chips.second_ym2203_clock = 4000000;
    chips.ym2608_clock = 7987200;
    register_logs::VgmWriter writer(chips);
    writer.set_title(japanese_title);
    writer.set_tags(tags);
    // In VGM the gain is 2 to the power of modifier / 32, so 32 doubles the level and the layout
    // reports 2.0.
    writer.set_volume_modifier(32);
    std::vector<uint8_t> samples(100, 0x77);
    writer.adpcm_block(0, 0x40, samples);
    writer.write_ym2203(1, 0x28, 0x01);
    writer.write_ym2608(0, 1, 0x10, 0x80);
    writer.wait(70000);  // more than one wait command holds
    writer.mark_loop();
    writer.write_ym2203(0, 0x28, 0xF0);
    writer.write_ym2608(0, 0, 0x29, 0x80);
    writer.wait(10);
    std::vector<uint8_t> bytes = writer.bytes();
    EXPECT_EQ(writer.size(), bytes.size());
    // The loop is 10 units long. Its passes start at 70000, 70010 and 70020, and playback stops at
    // 70030 before a fourth, so the whole event list can be compared.
    ReadBack back = read_back(bytes, 70030);
    ASSERT_EQ(back.layout.chips.size(), 3u);
    EXPECT_EQ(back.layout.chips[0].clock, 3993600u);
    EXPECT_EQ(back.layout.chips[1].clock, 4000000u);
    EXPECT_EQ(back.layout.chips[2].type, ChipType::ym2608);
    EXPECT_EQ(back.layout.units_per_second, 44100u);
    EXPECT_EQ(back.layout.title, japanese_title);
    EXPECT_EQ(back.layout.tags, tags);  // in the order of the tag's fields
    EXPECT_DOUBLE_EQ(back.layout.gain, 2.0);
    std::vector<std::string> expected = {"m 2 64 100 @0", "w 1 0 28 01 @0",     "w 2 1 10 80 @0",
                                         "loop @70000",   "w 0 0 28 F0 @70000", "w 2 0 29 80 @70000",
                                         "loop @70010",   "w 0 0 28 F0 @70010", "w 2 0 29 80 @70010",
                                         "loop @70020",   "w 0 0 28 F0 @70020", "w 2 0 29 80 @70020"};
    EXPECT_EQ(back.events, expected);
}

}  // namespace
