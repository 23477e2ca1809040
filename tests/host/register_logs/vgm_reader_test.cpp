// The VGM reader: which files are ours, the chips and their clocks, every command's length, data
// blocks for the ADPCM memory, the loop, and packed VGZ files.
#include <gtest/gtest.h>

#include "host/demo_music/gzip_stored.h"
#include "host/register_logs/log_opening.h"
#include "host/register_logs/vgm_layout.h"
#include "tests/host/register_logs/log_fixtures.h"

using register_logs::LogPlayer;
using register_logs::ReadResult;
namespace vgm = register_logs::vgm;

namespace {

constexpr size_t no_limit = 1 << 26;
constexpr uint32_t dual = vgm::dual_chip_bit;

register_logs::LogRead open_bytes(const Bytes& bytes, size_t limit = no_limit)
{
    return register_logs::open_register_log(as_string(bytes), limit);
}

std::vector<std::string> events_of(const Bytes& bytes, bool loop, uint64_t longest = 1 << 20)
{
    register_logs::LogRead log = open_bytes(bytes);
    EXPECT_EQ(log.result, ReadResult::ok);
    if (!log.format)
        return {};
    LogPlayer player(std::move(log.format), loop);
    RecordingSink sink;
    play_log(player, sink, longest);
    return sink.events;
}

TEST(VgmReader, OnlyFilesUsingTheOpnFamilyAreOurs)
{
    using opn::ChipType;
    struct ChipCase {
        const char* name;
        Bytes bytes;
        ReadResult result;
        std::vector<std::pair<ChipType, uint32_t>> chips;
    };
    Bytes psg_only = vgm_header(0, 0);
    put_le32(psg_only, vgm::sn76489_clock_field, 3579545);
    Bytes old_version = vgm_header(3993600, 0);
    put_le32(old_version, vgm::version_field, vgm::version_150);
    Bytes short_header = vgm_header(3993600, 7987200);
    put_le32(short_header, vgm::data_field,
             vgm::ym2608_clock_field - vgm::data_field);  // the commands start on the YM2608's clock field
    Bytes second_clock = vgm_header(3993600 | dual, 0);
    put_le32(second_clock, vgm::extra_header_field,
             0xC0 - vgm::extra_header_field);  // extra header at C0h: size, clock list at C8h
    put_le32(second_clock, 0xC0, 12);
    put_le32(second_clock, 0xC4, 0xC8 - 0xC4);
    second_clock[0xC8] = 1;
    second_clock[0xC9] = vgm::chip_number_ym2203;
    put_le32(second_clock, 0xCA, 4000000);
    Bytes huge_second_clock = second_clock;
    put_le32(huge_second_clock, 0xCA, 900000000);
    // clang-format off
    const ChipCase cases[] = {
        {"a PSG tune is for the other player", psg_only, ReadResult::not_this_format, {}},
        {"a clock of 1 Hz", vgm_header(0, 1), ReadResult::damaged, {}},
        {"a second chip at 900 MHz", huge_second_clock, ReadResult::damaged, {}},
        {"before 1.51 there are no OPN clocks", old_version, ReadResult::not_this_format, {}},
        {"one YM2203", vgm_header(3993600, 0), ReadResult::ok, {{ChipType::ym2203, 3993600}}},
        {"two YM2608 by the dual-chip bit", vgm_header(0, 7987200 | dual), ReadResult::ok,
         {{ChipType::ym2608, 7987200}, {ChipType::ym2608, 7987200}}},
        {"both types", vgm_header(3993600, 7987200), ReadResult::ok,
         {{ChipType::ym2203, 3993600}, {ChipType::ym2608, 7987200}}},
        {"header fields the commands overlap read as zero", short_header, ReadResult::ok,
         {{ChipType::ym2203, 3993600}}},
        {"the second chip's clock from the extra header", second_clock, ReadResult::ok,
         {{ChipType::ym2203, 3993600}, {ChipType::ym2203, 4000000}}},
    };
    // clang-format on
    for (const ChipCase& test : cases) {
        SCOPED_TRACE(test.name);
        Bytes bytes = test.bytes;
        bytes.push_back(0x66);
        register_logs::LogRead log = open_bytes(bytes);
        ASSERT_EQ(log.result, test.result);
        if (test.result != ReadResult::ok)
            continue;
        const auto& chips = log.format->layout().chips;
        ASSERT_EQ(chips.size(), test.chips.size());
        for (size_t chip = 0; chip < chips.size(); ++chip) {
            EXPECT_EQ(chips[chip].type, test.chips[chip].first);
            EXPECT_EQ(chips[chip].clock, test.chips[chip].second);
        }
    }
}

TEST(VgmReader, CommandsReachTheirChipAndOthersAreSkippedByTheirLength)
{
    Bytes bytes = vgm_header(3993600 | dual, 7987200 | dual);
    bytes.insert(bytes.end(), {
                                  0x55, 0x28, 0x01,                    // first YM2203
                                  0xA5, 0x28, 0x02,                    // second YM2203
                                  0x56, 0x10, 0x03,                    // first YM2608, both banks
                                  0x57, 0x11, 0x04, 0xA6, 0x12, 0x05,  // second YM2608
                                  0xA7, 0x13, 0x06, 0x61, 0x10, 0x00,  // 16 samples
                                  0x50, 0x9F,                          // PSG
                                  0x52, 0x2A, 0x80,                    // YM2612
                                  0x4F, 0x00, 0x30, 0x00, 0x41, 0x00, 0x00, 0xB4, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00,
                                  0xE0, 0x00, 0x00, 0x00, 0x00, 0x90, 0x00, 0x02, 0x00, 0x2A, 0x92, 0x00, 0x44, 0xAC,
                                  0x00, 0x00, 0x93, 0x00, 0,    0,    0,    0,    0x01, 0,    0,    0,    0,    0x94,
                                  0x00, 0x68, 0x66, 0x00, 0,    0,    0,    0,    0,    0,    1,    0,    0,
                                  0x62,  // 735
                                  0x63,  // 882
                                  0x75,  // 6
                                  0x83,  // 3, after a YM2612 sample
                                  0x55, 0x29, 0x07, 0x66,
                              });
    std::vector<std::string> expected = {
        "w 0 0 28 01 @0", "w 1 0 28 02 @0", "w 2 0 10 03 @0",    "w 2 1 11 04 @0",
        "w 3 0 12 05 @0", "w 3 1 13 06 @0", "w 0 0 29 07 @1642",
    };
    EXPECT_EQ(events_of(bytes, false), expected);
}

TEST(VgmReader, AdpcmDataBlocksFillTheMemoryOfTheirChip)
{
    Bytes bytes = vgm_header(0, 7987200 | dual);
    auto block = [&bytes](uint8_t type, uint32_t size_word, uint32_t start, size_t data) {
        bytes.insert(bytes.end(), {0x67, 0x66, type});
        append_le32(bytes, size_word);
        append_le32(bytes, 0x40000);
        append_le32(bytes, start);
        bytes.insert(bytes.end(), data, 0x88);
    };
    block(0x81, 8 + 100, 0x200, 100);
    block(0x82, 8 + 10, 0, 10);                    // another chip's ROM
    block(0x81, (8 + 20) | 0x80000000, 0x20, 20);  // the second chip's
    bytes.push_back(0x66);
    std::vector<std::string> expected = {"m 0 512 100 @0", "m 1 32 20 @0"};
    EXPECT_EQ(events_of(bytes, false), expected);
}

TEST(VgmReader, DamagedCommandsEndTheSongWhereTheyStart)
{
    struct CommandCase {
        const char* name;
        Bytes commands;
    };
    // clang-format off
    const CommandCase cases[] = {
        {"a code without meaning", {0x2F, 0x55, 0x28, 0x02}},
        {"a write cut off by the end of the file", {0x55, 0x28}},
        {"a data block without its marker", {0x67, 0x00, 0x81, 0x08, 0, 0, 0}},
        {"a data block longer than the file", {0x67, 0x66, 0x81, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0}},
        {"a wait cut off", {0x61, 0x10}},
    };
    // clang-format on
    for (const CommandCase& test : cases) {
        SCOPED_TRACE(test.name);
        Bytes bytes = vgm_header(3993600, 0);
        bytes.insert(bytes.end(), {0x55, 0x28, 0x01, 0x61, 0x05, 0x00});
        bytes.insert(bytes.end(), test.commands.begin(), test.commands.end());
        std::vector<std::string> expected = {"w 0 0 28 01 @0"};
        EXPECT_EQ(events_of(bytes, true), expected);
    }
}

TEST(VgmReader, TheLoopOffsetRepeatsFromItsCommand)
{
    Bytes bytes = vgm_header(3993600, 0);
    bytes.insert(bytes.end(), {0x55, 0x01, 0x01, 0x61, 0x10, 0x00});
    size_t loop = bytes.size();
    bytes.insert(bytes.end(), {0x55, 0x02, 0x02, 0x62, 0x66});
    vgm_set_loop(bytes, loop);
    std::vector<std::string> looping = {"w 0 0 01 01 @0",   "loop @16",   "w 0 0 02 02 @16",  "loop @751",
                                        "w 0 0 02 02 @751", "loop @1486", "w 0 0 02 02 @1486"};
    EXPECT_EQ(events_of(bytes, true, 1487), looping);
    std::vector<std::string> once = {"w 0 0 01 01 @0", "loop @16", "w 0 0 02 02 @16"};
    EXPECT_EQ(events_of(bytes, false), once);
    // The loop offset counts from its own field: one pointing into the header is no loop.
    put_le32(bytes, vgm::loop_field, 4);
    EXPECT_EQ(events_of(bytes, true), (std::vector<std::string>{"w 0 0 01 01 @0", "w 0 0 02 02 @16"}));
}

TEST(VgmReader, PackedFilesAreUnpackedWithinTheLimit)
{
    Bytes bytes = vgm_header(3993600, 0);
    bytes.insert(bytes.end(), {0x55, 0x28, 0x01, 0x66});
    Bytes packed = gzip_stored(bytes);
    EXPECT_EQ(open_bytes(packed).result, ReadResult::ok);
    EXPECT_EQ(open_bytes(packed, 0x100).result, ReadResult::too_large);
    // Cut off inside the stream: what was unpacked still plays.
    Bytes cut(packed.begin(), packed.end() - 9);  // the trailer and the end command
    EXPECT_EQ(open_bytes(cut).result, ReadResult::ok);
    // A packed file of another chip is left for the other player, whatever its size.
    Bytes psg = vgm_header(0, 0);
    put_le32(psg, vgm::sn76489_clock_field, 3579545);
    psg.push_back(0x66);
    EXPECT_EQ(open_bytes(gzip_stored(psg), 0x80).result, ReadResult::not_this_format);
    Bytes garbage = {0x1F, 0x8B, 0x08, 0x00, 0x01, 0x02};
    EXPECT_EQ(open_bytes(garbage).result, ReadResult::not_this_format);
}

TEST(VgmReader, TheVolumeModifierTitleAndTagsAreRead)
{
    Bytes bytes = vgm_header(3993600, 0);
    bytes[vgm::volume_modifier_field] = 0x20;  // one doubling
    bytes.push_back(0x66);
    put_le32(bytes, vgm::tag_field, static_cast<uint32_t>(bytes.size() - vgm::tag_field));
    // Track "No" (English), none in Japanese, the game only in Japanese, no system, the author in
    // both, then the date; the strings end there.
    Bytes strings = {'N', 0, 'o', 0, 0, 0, 0,   0, 0, 0, 0x1C, 0x59, 0,   0, 0, 0,
                     0,   0, 'A', 0, 0, 0, 'B', 0, 0, 0, '1',  0,    '9', 0, 0, 0};
    bytes.insert(bytes.end(), {'G', 'd', '3', ' ', 0, 1, 0, 0});
    append_le32(bytes, static_cast<uint32_t>(strings.size()));
    bytes.insert(bytes.end(), strings.begin(), strings.end());
    register_logs::LogRead log = open_bytes(bytes);
    ASSERT_EQ(log.result, ReadResult::ok);
    EXPECT_DOUBLE_EQ(log.format->layout().gain, 2.0);
    EXPECT_EQ(log.format->layout().title, "No");
    std::vector<std::pair<std::string, std::string>> tags = {{"artist", "A"}, {"game", "\xE5\xA4\x9C"}, {"year", "19"}};
    EXPECT_EQ(log.format->layout().tags, tags);
    bytes[vgm::volume_modifier_field] = 0xC1;  // -63, taken as -64: a quarter
    EXPECT_DOUBLE_EQ(open_bytes(bytes).format->layout().gain, 0.25);
}

}  // namespace
