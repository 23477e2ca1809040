// The S98 reader: headers of the three versions, the device list, commands and waits, the loop and the title.
#include <gtest/gtest.h>

#include <functional>

#include "host/register_logs/log_opening.h"
#include "host/register_logs/s98_layout.h"
#include "tests/host/register_logs/log_fixtures.h"

using register_logs::LogPlayer;
using register_logs::ReadResult;
namespace s98 = register_logs::s98;

namespace {

constexpr uint32_t type_psg = s98::device_psg, type_opn = s98::device_opn, type_opm = s98::device_opm,
                   type_opna = s98::device_opna;
constexpr size_t no_limit = 1 << 26;

register_logs::LogRead open_bytes(const Bytes& bytes)
{
    return register_logs::open_register_log(as_string(bytes), no_limit);
}

struct HeaderCase {
    const char* name;
    std::function<Bytes()> build;
    ReadResult result;
    std::vector<std::pair<opn::ChipType, uint32_t>> chips;
    uint64_t units_per_second = 0;
};

Bytes with_dump(Bytes bytes, std::initializer_list<uint8_t> dump)
{
    bytes.insert(bytes.end(), dump);
    return bytes;
}

TEST(S98Reader, HeadersOfEachVersionNameTheirChipsAndTimeBase)
{
    using opn::ChipType;
    // clang-format off
    const HeaderCase cases[] = {
        {"version 1: one OPNA, milliseconds", [] { return with_dump(s98_header('1', 0, 0), {0xFD}); },
         ReadResult::ok, {{ChipType::ym2608, 7987200}}, 1000},
        {"version 1 ignores the denominator field", [] { return with_dump(s98_header('1', 10, 60), {0xFD}); },
         ReadResult::ok, {{ChipType::ym2608, 7987200}}, 1000},
        {"version 2: a device list ended by type 0",
         [] {
             Bytes bytes = s98_header('2', 1, 60, 2);
             s98_device(bytes, 0, type_opn, 4000000);
             return with_dump(bytes, {0xFD});
         },
         ReadResult::ok, {{ChipType::ym2203, 4000000}}, 60},
        {"version 2 without devices: one OPNA", [] { return with_dump(s98_header('2', 1, 60), {0xFD}); },
         ReadResult::ok, {{ChipType::ym2608, 7987200}}, 60},
        {"version 3, no devices: one OPNA", [] { return with_dump(s98_header('3', 0, 0), {0xFD}); },
         ReadResult::ok, {{ChipType::ym2608, 7987200}}, 1000},
        {"version 3: OPN and OPNA, a clock of 0 is the default",
         [] {
             Bytes bytes = s98_header('3', 1, 44100, 2);
             s98_device(bytes, 0, type_opn, 3993600);
             s98_device(bytes, 1, type_opna, 0);
             return with_dump(bytes, {0xFD});
         },
         ReadResult::ok, {{ChipType::ym2203, 3993600}, {ChipType::ym2608, 7987200}}, 44100},
        {"a device of another kind is passed over",
         [] {
             Bytes bytes = s98_header('3', 1, 1000, 2);
             s98_device(bytes, 0, type_opm, 4000000);
             s98_device(bytes, 1, type_opna, 8000000);
             return with_dump(bytes, {0xFD});
         },
         ReadResult::ok, {{ChipType::ym2608, 8000000}}, 1000},
        {"no device of the OPN family",
         [] {
             Bytes bytes = s98_header('3', 1, 1000, 1);
             s98_device(bytes, 0, type_psg, 2000000);
             return with_dump(bytes, {0xFD});
         },
         ReadResult::damaged, {}},
        {"a clock no chip runs at",
         [] {
             Bytes bytes = s98_header('3', 1, 1000, 1);
             s98_device(bytes, 0, type_opna, 800000000);
             return with_dump(bytes, {0xFD});
         },
         ReadResult::damaged, {}},
        {"65 devices",
         [] {
             Bytes bytes = s98_header('3', 1, 1000, 65);
             for (int device = 0; device < 65; ++device) s98_device(bytes, device, type_opna, 0);
             return with_dump(bytes, {0xFD});
         },
         ReadResult::damaged, {}},
        {"a device count beyond the file",
         [] {
             Bytes bytes = with_dump(s98_header('3', 1, 1000), {0xFD});
             put_le32(bytes, s98::device_count_field, 0xFFFFFFFF);
             return bytes;
         },
         ReadResult::damaged, {}},
        {"the dump offset beyond the file",
         [] {
             Bytes bytes = with_dump(s98_header('3', 1, 1000), {0xFD});
             put_le32(bytes, s98::dump_field, 0x10000);
             return bytes;
         },
         ReadResult::damaged, {}},
        {"the dump offset inside the device list",
         [] {
             Bytes bytes = s98_header('3', 1, 1000, 1);
             s98_device(bytes, 0, type_opna, 0);
             put_le32(bytes, s98::dump_field, 0x24);
             return with_dump(bytes, {0xFD});
         },
         ReadResult::damaged, {}},
        {"a packed dump of version 1",
         [] {
             Bytes bytes = with_dump(s98_header('1', 10, 0), {0xFD});
             put_le32(bytes, s98::compressing_field, 100);
             return bytes;
         },
         ReadResult::damaged, {}},
        {"cut off inside the header", [] { return Bytes{'S', '9', '8', '3', 1, 0, 0}; }, ReadResult::not_this_format, {}},
        {"an unknown version", [] { return with_dump(s98_header('4', 1, 1000), {0xFD}); }, ReadResult::not_this_format, {}},
    };
    // clang-format on
    for (const HeaderCase& test : cases) {
        SCOPED_TRACE(test.name);
        register_logs::LogRead log = open_bytes(test.build());
        ASSERT_EQ(log.result, test.result);
        if (test.result != ReadResult::ok)
            continue;
        const register_logs::LogLayout& layout = log.format->layout();
        ASSERT_EQ(layout.chips.size(), test.chips.size());
        for (size_t chip = 0; chip < test.chips.size(); ++chip) {
            EXPECT_EQ(layout.chips[chip].type, test.chips[chip].first);
            EXPECT_EQ(layout.chips[chip].clock, test.chips[chip].second);
        }
        EXPECT_EQ(layout.units_per_second, test.units_per_second);
    }
}

std::vector<std::string> events_of(const Bytes& bytes, bool loop, uint64_t longest_units = 1 << 20)
{
    register_logs::LogRead log = open_bytes(bytes);
    EXPECT_EQ(log.result, ReadResult::ok);
    if (!log.format)
        return {};
    LogPlayer player(std::move(log.format), loop);
    RecordingSink sink;
    play_log(player, sink, longest_units);
    return sink.events;
}

TEST(S98Reader, WritesGoToTheirDeviceAndPortAndSyncsCountTheTimer)
{
    Bytes bytes = s98_header('3', 3, 1000, 2);
    s98_device(bytes, 0, type_opn, 0);
    s98_device(bytes, 1, type_opna, 0);
    bytes.insert(bytes.end(), {
                                  0x00, 0x28, 0x01,                    // OPN
                                  0x01, 0x30, 0x02,                    // OPN extend: it has no second bank
                                  0xFF,                                // one sync: 3 units
                                  0x02, 0x10, 0x03,                    // OPNA bank 0
                                  0x03, 0x11, 0x04,                    // OPNA bank 1
                                  0x04, 0x12, 0x05,                    // a third device the list does not have
                                  0xFE, 0x00,                          // two syncs
                                  0x02, 0x13, 0x06, 0xFE, 0x80, 0x01,  // 128 + 2 syncs
                                  0x02, 0x14, 0x07, 0xFD,
                              });
    std::vector<std::string> expected = {
        "w 0 0 28 01 @0", "w 1 0 10 03 @3", "w 1 1 11 04 @3", "w 1 0 13 06 @9", "w 1 0 14 07 @399",
    };
    EXPECT_EQ(events_of(bytes, false), expected);
}

TEST(S98Reader, TheLoopPointRepeatsOnlyWhenLooping)
{
    Bytes bytes = s98_header('3', 1, 100);
    bytes.insert(bytes.end(), {0x00, 0x01, 0x01, 0xFF});
    size_t loop = bytes.size();
    bytes.insert(bytes.end(), {0x00, 0x02, 0x02, 0xFF, 0xFD});
    put_le32(bytes, s98::loop_field, static_cast<uint32_t>(loop));
    // The loop point is told each time the log comes to it, its first pass included.
    std::vector<std::string> once = {"w 0 0 01 01 @0", "loop @1", "w 0 0 02 02 @1"};
    EXPECT_EQ(events_of(bytes, false), once);
    std::vector<std::string> looping = {"w 0 0 01 01 @0", "loop @1", "w 0 0 02 02 @1", "loop @2",
                                        "w 0 0 02 02 @2", "loop @3", "w 0 0 02 02 @3"};
    EXPECT_EQ(events_of(bytes, true, 4), looping);
    // A loop point outside the dump is no loop.
    put_le32(bytes, s98::loop_field, static_cast<uint32_t>(bytes.size() + 10));
    EXPECT_EQ(events_of(bytes, true), (std::vector<std::string>{"w 0 0 01 01 @0", "w 0 0 02 02 @1"}));
}

TEST(S98Reader, DamagedDumpsPlayUpToTheDamage)
{
    struct DumpCase {
        const char* name;
        Bytes dump;
        std::vector<std::string> events;
        uint64_t time;
    };
    // clang-format off
    const DumpCase cases[] = {
        {"a write cut off at the end", {0x00, 0x01, 0x01, 0xFF, 0x00, 0x02}, {"w 0 0 01 01 @0"}, 1},
        {"a reserved command", {0x00, 0x01, 0x01, 0xFF, 0x80, 0x00, 0x02, 0x02}, {"w 0 0 01 01 @0"}, 1},
        {"a sync count running to the end", {0x00, 0x01, 0x01, 0xFE, 0xFF, 0xFF, 0xFF}, {"w 0 0 01 01 @0"}, 0},
        // Ten bytes of count: far beyond 64 bits, taken as the longest wait (2^24 seconds).
        {"a sync count beyond 64 bits",
         {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x01, 0x01},
         {"w 0 0 01 01 @1677721600"},
         1677721600},
    };
    // clang-format on
    for (const DumpCase& test : cases) {
        SCOPED_TRACE(test.name);
        Bytes bytes = s98_header('3', 1, 100);
        bytes.insert(bytes.end(), test.dump.begin(), test.dump.end());
        register_logs::LogRead log = open_bytes(bytes);
        ASSERT_EQ(log.result, ReadResult::ok);
        LogPlayer player(std::move(log.format), true);
        RecordingSink sink;
        EXPECT_EQ(play_log(player, sink, UINT64_MAX / 4), test.time);
        EXPECT_EQ(sink.events, test.events);
    }
}

TEST(S98Reader, TheTitleAndTagsAreReadInEitherEncoding)
{
    struct TitleCase {
        const char* name;
        char version;
        std::string block;
        std::string title;
        std::vector<std::pair<std::string, std::string>> tags;
    };
    const std::string dawn = "\xE5\xA4\x9C\xE6\x98\x8E\xE3\x81\x91";
    // clang-format off
    const TitleCase cases[] = {
        {"a tag in UTF-8 after its mark", '3', "[S98]\xEF\xBB\xBFgame=x\ntitle=" + dawn + "\ncomment=y\n", dawn,
         {{"game", "x"}, {"comment", "y"}}},
        {"a tag in Shift-JIS", '3', "[S98]ARTIST=\x96\xE9\r\nTitle=\x96\xE9\x96\xBE\x82\xAF\n", dawn,
         {{"artist", "\xE5\xA4\x9C"}}},
        {"a tag without a title", '3', "[S98]artist=z\n", "", {{"artist", "z"}}},
        {"the plain title of version 1", '1', "\x96\xE9\x96\xBE\x82\xAF", dawn, {}},
    };
    // clang-format on
    for (const TitleCase& test : cases) {
        SCOPED_TRACE(test.name);
        Bytes bytes = s98_header(test.version, 1, 100);
        bytes.push_back(0xFD);
        put_le32(bytes, s98::title_field, static_cast<uint32_t>(bytes.size()));
        bytes.insert(bytes.end(), test.block.begin(), test.block.end());
        bytes.push_back(0);
        register_logs::LogRead log = open_bytes(bytes);
        ASSERT_EQ(log.result, ReadResult::ok);
        EXPECT_EQ(log.format->layout().title, test.title);
        EXPECT_EQ(log.format->layout().tags, test.tags);
    }
}

}  // namespace
