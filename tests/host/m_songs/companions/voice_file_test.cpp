// The .FF voice file: voice n in record n, its 25 register bytes and its label; damaged sizes refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/m_songs/companions/voice_file.h"

using m_songs::read_voice_file;

namespace {

using Bytes = std::vector<uint8_t>;

// A record whose register bytes count up from `first`, then a 7-byte label.
Bytes record(uint8_t first, const std::string& label)
{
    // 25 register bytes and 7 label bytes make a record of 32. A shorter label is padded with
    // NULs, a longer one is cut at seven.
    Bytes bytes;
    for (uint8_t index = 0; index < 25; ++index)
        bytes.push_back(static_cast<uint8_t>(first + index));
    for (size_t index = 0; index < 7; ++index)
        bytes.push_back(index < label.size() ? label[index] : 0);
    return bytes;
}

Bytes records(int count)
{
    Bytes bytes;
    // The first register byte is the record's number modulo 256, so record 256 starts at 0 again.
    for (int number = 0; number < count; ++number) {
        Bytes one = record(static_cast<uint8_t>(number), "V" + std::to_string(number));
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

}  // namespace

TEST(VoiceFile, EachRecordIsTheVoiceOfItsNumberWithRegistersInFileOrder)
{
    // This label fills all seven bytes, so it has no NUL to end it, and its trailing spaces must
    // be dropped. "Bass" below ends at a NUL instead.
    Bytes bytes = record(0x10, "Piano  ");
    Bytes second = record(0x40, "Bass");
    bytes.insert(bytes.end(), second.begin(), second.end());
    auto file = read_voice_file(bytes);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->voices.size(), 2u);
    for (int number = 0; number < 2; ++number) {
        const m_songs::FmVoice* voice = file->voice(number);
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->number, number);
        // The two records run from 10h to 28h and from 40h to 58h. They do not overlap, so a byte
        // taken from the wrong record shows.
        uint8_t first = number == 0 ? 0x10 : 0x40;
        for (size_t index = 0; index < 25; ++index)
            EXPECT_EQ(voice->registers[index], first + index) << index;
    }
    EXPECT_EQ(file->voice(0)->name, "Piano");
    EXPECT_EQ(file->voice(1)->name, "Bass");
    // Numbers outside the file, above or below, give a null pointer and not a neighbouring voice.
    EXPECT_EQ(file->voice(2), nullptr);
    EXPECT_EQ(file->voice(-1), nullptr);
}

TEST(VoiceFile, LabelEndsAtItsFirstNulAndKeepsShiftJis)
{
    Bytes bytes = record(0, "");
    const uint8_t label[7] = {0x83, 0x73, 0x83, 0x41, 0x00, 'x', 'y'};  // "ピア", then leftovers after the NUL
    // The label starts at byte 25, right after the registers.
    std::copy(std::begin(label), std::end(label), bytes.begin() + 25);
    auto file = read_voice_file(bytes);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->voice(0)->name, "\x83\x73\x83\x41");
}

TEST(VoiceFile, WholeRecordsUpTo256AreTakenAnythingElseIsDamaged)
{
    struct Case {
        const char* what;
        Bytes bytes;
        bool taken;
        size_t voices;
    };
    // 256 records of 32 bytes are 8192 bytes, the largest size taken.
    Bytes full = records(256);
    Bytes cut = full;
    // 8191 bytes still hold 255 whole records, yet the file is refused as a whole rather than read
    // in part.
    cut.pop_back();
    Bytes longer = records(257);
    Bytes odd = records(3);
    odd.push_back(0);
    // clang-format off
    const Case cases[] = {
        {"a full buffer of 8 KB", full, true, 256},
        {"one record", records(1), true, 1},
        {"empty", {}, false, 0},
        {"cut inside the last record", cut, false, 0},
        {"a byte past a whole record", odd, false, 0},
        {"more than 256 records", longer, false, 0},
    };
    // clang-format on
    for (const Case& test : cases) {
        auto file = read_voice_file(test.bytes);
        EXPECT_EQ(file.has_value(), test.taken) << test.what;
        // A refused file has no voices to count, so the 0 in those cases is never compared.
        if (file) {
            EXPECT_EQ(file->voices.size(), test.voices) << test.what;
        }
    }
}
