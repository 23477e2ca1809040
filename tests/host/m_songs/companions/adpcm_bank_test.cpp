// The .PPC ADPCM bank: header, sample table and data from hand-made bytes, the memory image the
// loader leaves, and every kind of damage refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "host/m_songs/companions/adpcm_bank.h"

using m_songs::adpcm_memory_image;
using m_songs::read_adpcm_bank;

namespace {

using Bytes = std::vector<uint8_t>;

// Stores a word low byte first, the order the bank's header and table are read in. The two bytes
// must already exist, because the vector's operator[] neither grows nor checks.
void put_word(Bytes& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// A bank ending at `end_unit`: each sample [start, stop], data bytes numbered by their unit.
Bytes bank_bytes(uint16_t end_unit, const std::vector<std::pair<uint16_t, uint16_t>>& samples)
{
    // 20h bytes of header and 256 table entries of 4 bytes make 420h. Starting from zeros leaves
    // every sample not listed as 0, 0, which reads as absent.
    Bytes bytes(0x420, 0);
    // The text is exactly 30 bytes, so it fills 0 to 1Dh without its NUL and stops right before
    // the end word at 1Eh.
    std::memcpy(bytes.data(), "ADPCM DATA for our own tests  ", 30);
    put_word(bytes, 0x1E, end_unit);
    // Sample n has its start at 20h + 4n and its stop two bytes later: sample 2 lies at 28h and
    // 2Ah.
    for (size_t number = 0; number < samples.size(); ++number) {
        put_word(bytes, 0x20 + number * 4, samples[number].first);
        put_word(bytes, 0x22 + number * 4, samples[number].second);
    }
    // `end_unit` is exclusive, so an end of 25h or 26h appends no data. The fill value is the
    // unit's low byte, so from unit 100h on the values repeat.
    for (uint32_t unit = 0x26; unit < end_unit; ++unit)
        for (int byte = 0; byte < 32; ++byte)
            bytes.push_back(static_cast<uint8_t>(unit));
    return bytes;
}

}  // namespace

TEST(AdpcmBank, TableAndDataComeAsTheFileHoldsThem)
{
    // Stops are inclusive and the end is not: the last sample stops at 2Fh in a bank ending at
    // 30h. That leaves 10 units, 320 bytes.
    Bytes bytes = bank_bytes(0x30, {{0x26, 0x29}, {0, 0}, {0x2A, 0x2F}});
    auto bank = read_adpcm_bank(bytes);
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->end_unit, 0x30);
    EXPECT_TRUE(bank->samples[0].present());
    EXPECT_EQ(bank->samples[0].start_unit, 0x26);
    EXPECT_EQ(bank->samples[0].stop_unit, 0x29);
    EXPECT_FALSE(bank->samples[1].present());
    EXPECT_EQ(bank->samples[2].start_unit, 0x2A);
    EXPECT_EQ(bank->samples[2].stop_unit, 0x2F);
    // The last table entry, which the builder left at zero.
    EXPECT_FALSE(bank->samples[255].present());
    ASSERT_EQ(bank->data.size(), (0x30 - 0x26) * 32u);
    // File offset (unit - 26h) x 32 + 420h holds unit `unit`.
    EXPECT_EQ(bank->data[(0x2A - 0x26) * 32], 0x2A);
    EXPECT_EQ(bank->data.back(), 0x2F);
}

TEST(AdpcmBank, MemoryImageHoldsTheWorkAreaThenTheDataFromUnit26h)
{
    auto bank = read_adpcm_bank(bank_bytes(0x28, {{0x26, 0x27}}));
    ASSERT_TRUE(bank);
    std::vector<uint8_t> image = adpcm_memory_image(*bank, "A:\\PCM\\drums.ppc");
    // The image counts from unit 0 while `bank->data` counts from unit 26h, so here unit n lies at
    // n x 32 and the 26h units of work area add to the size.
    ASSERT_EQ(image.size(), 0x28 * 32u);
    EXPECT_EQ(std::memcmp(image.data(), "ADPCM ", 6), 0);
    EXPECT_EQ(image[0x1E] | image[0x1F] << 8, 0x28);
    EXPECT_EQ(image[0x20] | image[0x21] << 8, 0x26);  // sample 0 start
    EXPECT_EQ(image[0x22] | image[0x23] << 8, 0x27);  // sample 0 stop
    // The name after the table, without its path, in upper case, NUL-padded up to unit 26h.
    EXPECT_STREQ(reinterpret_cast<const char*>(image.data() + 0x420), "DRUMS.PPC");
    // The name takes 9 bytes, so the loop starts at its terminating NUL and runs to 4C0h, the
    // first data byte.
    for (size_t offset = 0x420 + 9; offset < 0x26 * 32; ++offset)
        ASSERT_EQ(image[offset], 0) << offset;
    EXPECT_EQ(image[0x26 * 32], 0x26);
    EXPECT_EQ(image[0x27 * 32 + 31], 0x27);
}

TEST(AdpcmBank, ShiftJisNamesKeepTheirSecondBytes)
{
    // An end of 26h is the lowest one taken: a bank with a work area and no data.
    auto bank = read_adpcm_bank(bank_bytes(0x26, {}));
    ASSERT_TRUE(bank);
    // "ファ" is 83h 74h 83h 40h: 74h is "t" and must not become "T".
    std::vector<uint8_t> image = adpcm_memory_image(*bank, "\x83\x74\x83\x40"
                                                           "a.ppc");
    // The literal is split because a hex escape swallows every hex digit after it: unsplit, 40h
    // and the "A" would be read as one number.
    EXPECT_STREQ(reinterpret_cast<const char*>(image.data() + 0x420), "\x83\x74\x83\x40"
                                                                      "A.PPC");
}

TEST(AdpcmBank, ABankUpTo256KBIsTakenBytesAfterItsDataAreIgnored)
{
    // 2000h units of 32 bytes are 256 KB counted from unit 0, so the file itself holds 26h units
    // less data than that.
    Bytes full = bank_bytes(0x2000, {{0x26, 0x1FFF}});
    auto bank = read_adpcm_bank(full);
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->data.size(), (0x2000 - 0x26) * 32u);
    EXPECT_EQ(adpcm_memory_image(*bank, "BIG.PPC").size(), 256u * 1024);

    Bytes longer = bank_bytes(0x27, {{0x26, 0x26}});
    // The data size has to come from the end word and not from the file's length: one unit is
    // kept, and the 100 bytes of EEh are dropped.
    longer.resize(longer.size() + 100, 0xEE);
    bank = read_adpcm_bank(longer);
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->data.size(), 32u);
}

TEST(AdpcmBank, DamagedBanksGiveNothing)
{
    struct Case {
        const char* what;
        std::function<Bytes()> build;
    };
    // clang-format off
    const Case cases[] = {
        {"shorter than its header", [] { return Bytes(0x41F, 0); }},
        {"another identity",
         [] {
             // Byte 5 is the space after "ADPCM", so the identity check has to cover six bytes.
             Bytes bytes = bank_bytes(0x27, {{0x26, 0x26}});
             bytes[5] = 'X';
             return bytes;
         }},
        {"the end below the data's first unit", [] { return bank_bytes(0x25, {}); }},
        {"the end past 256 KB",
         [] {
             // One more unit is appended to match the raised end word. Without it the bank would
             // also be cut short, and the 256 KB limit would not be tested by itself.
             Bytes bytes = bank_bytes(0x2000, {});
             put_word(bytes, 0x1E, 0x2001);
             bytes.resize(bytes.size() + 32);
             return bytes;
         }},
        {"data cut short",
         [] {
             Bytes bytes = bank_bytes(0x30, {{0x26, 0x2F}});
             bytes.pop_back();
             return bytes;
         }},
        {"a sample starting in the work area",
         [] {
             return bank_bytes(0x30, {{0x25, 0x2F}});
         }},
        {"a sample stopping before its start",
         [] {
             // Both units lie inside the data, so only their order is wrong.
             return bank_bytes(0x30, {{0x29, 0x28}});
         }},
        {"a sample reaching past the data",
         [] {
             // 30h equals the end, one past the last unit 2Fh. The first sample is good, so the
             // check must go beyond sample 0.
             return bank_bytes(0x30, {{0x26, 0x29}, {0x2A, 0x30}});
         }},
        {"a sample past 256 KB",
         [] {
             return bank_bytes(0x30, {{0x26, 0xFFFF}});
         }},
    };
    // clang-format on
    for (const Case& test : cases)
        EXPECT_FALSE(read_adpcm_bank(test.build())) << test.what;
}
