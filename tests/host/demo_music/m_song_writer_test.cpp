// The .M writer and its song text: a whole small song byte for byte, each command's bytes, the
// loops' pointers and counters, the lengths, rhythm patterns, and a song without voices.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/demo_music/m_song_text.h"

using m_song_writer::read_song_text;
using m_song_writer::song_bytes;

namespace {

using Bytes = std::vector<uint8_t>;

// The song text compiled, carrying its voices unless told otherwise.
Bytes compiled(const std::string& text, bool voices = true)
{
    return song_bytes(read_song_text((voices ? "#Option\t/V\n" : "") + text));
}

size_t word_at(const Bytes& file, size_t offset)
{
    return file[offset] | file[offset + 1] << 8;
}

// The bytes of part `part` (0 = A), its end included: from its pointer to the next one.
Bytes part_bytes(const Bytes& file, int part)
{
    size_t start = word_at(file, 1 + 2 * part) + 1, end = word_at(file, 3 + 2 * part) + 1;
    return Bytes(file.begin() + static_cast<long>(start), file.begin() + static_cast<long>(end));
}

// The two lengths the song notes, the longest part and the longest looped stretch: 12 bytes
// before the voices (after them the memo table pointer, 48h and FEh).
std::pair<uint32_t, uint32_t> lengths_of(const Bytes& file)
{
    size_t at = word_at(file, 25) + 1 - 12;
    auto long_at = [&](size_t offset) {
        return static_cast<uint32_t>(file[offset] | file[offset + 1] << 8 | file[offset + 2] << 16 |
                                     file[offset + 3] << 24);
    };
    return {long_at(at), long_at(at + 4)};
}

}  // namespace

TEST(MSongWriter, ASmallSongByteForByte)
{
    const std::string text = "#Title\tT\n#Composer\tC\n#PCMFile\tP.PPC\n#Memo\tM\n"
                             "@3 4 7\n"
                             " 31 5 2 6 2 35 0 1 3 0\n"
                             " 30 5 2 6 2 10 0 2 3 0\n"
                             " 29 5 2 6 2 36 1 1 3 0\n"
                             " 28 5 2 6 2 11 0 1 3 1\n"
                             "A\t@3 v12 o4 l8 c L d4\n";
    // clang-format off
    const Bytes expected = {
        0x00,                                                                    // a PC-9801 song
        0x1A, 0x00, 0x24, 0x00, 0x25, 0x00, 0x26, 0x00, 0x27, 0x00, 0x28, 0x00,  // A-F
        0x29, 0x00, 0x2A, 0x00, 0x2B, 0x00, 0x2C, 0x00, 0x2D, 0x00,              // G-K
        0x2E, 0x00,                                                              // the pattern table: empty
        0x3A, 0x00,                                                              // the voices
        0xFF, 0x03, 0xFD, 0x75, 0x30, 0x0C, 0xF6, 0x32, 0x18, 0x80,              // @3 V117 c8 L d4, end
        0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,              // B-K: empty
        0x24, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00,                          // 36 ticks, 24 of them looped
        0x65, 0x00, 0x48, 0xFE,                                                  // memo table pointer, 48h FEh
        0x03,                                                                    // voice 3: operators 1, 3, 2, 4
        0x31, 0x31, 0x32, 0x31, 0x23, 0x24, 0x0A, 0x0B, 0x1F, 0x5D, 0x1E, 0x1C, 0x05, 0x05, 0x05, 0x85,
        0x02, 0x02, 0x02, 0x02, 0x26, 0x26, 0x26, 0x26, 0x3C, 0x00, 0xFF,  // end of the voices
        0x00, 0x00, 'P',  '.',  'P',  'P',  'C',  0x00, 'T',  0x00, 'C',  0x00, 0x00, 'M',  0x00, 0x56,
        0x00, 0x57, 0x00, 0x58, 0x00, 0x5E, 0x00, 0x60, 0x00, 0x62, 0x00, 0x63, 0x00, 0x00, 0x00,
    };
    // clang-format on
    EXPECT_EQ(compiled(text), expected);
}

TEST(MSongWriter, CommandsGiveTheBytesOfTheFormat)
{
    struct Case {
        const char* what;
        const char* line;  // the commands of one part
        int part;          // 0 = A ... 10 = K
        Bytes bytes;       // the part's bytes without its end
    };
    // clang-format off
    const Case cases[] = {
        {"notes, octaves, sharps, flats, dots, ticks",
         "o4 c c+ d- b8. o8 b b%7",
         0,
         {0x30, 0x18, 0x31, 0x18, 0x31, 0x18, 0x3B, 0x12, 0x7B, 0x18, 0x7B, 0x07}},
        {"a tie to the same note is one note, split at 255 ticks",
         "o4 c1&c1&c1 d4&e4",
         0,
         {0x30, 0xFF, 0xFB, 0x30, 0x21, 0x32, 0x18, 0xFB, 0x34, 0x18}},
        {"rests run together", "r r8 r8. r1r1r1", 0, {0x0F, 0xFF, 0x0F, 0x57}},
        {"a slur", "o4 c&&c", 0, {0x30, 0x18, 0xC1, 0x30, 0x18}},
        {"FM volume by the table, and as it is", "v0 v16 V100", 0, {0xFD, 85, 0xFD, 127, 0xFD, 100}},
        {"SSG volume as it is", "v10", 6, {0xFD, 10}},
        {"ADPCM volume sixteen times", "v8 v16 @2", 9, {0xFD, 128, 0xFD, 255, 0xFF, 2}},
        {"tempo both ways, gate, pan, detune, LFO",
         "t120 T200 q2 p1 D-3 M1,2,-3,4 *1",
         0,
         {0xFC, 0xFF, 120, 0xFC, 200, 0xFE, 2, 0xEC, 1, 0xFA, 0xFD, 0xFF, 0xF2, 1, 2, 0xFD, 4, 0xF1, 1}},
        {"SSG envelopes, mixer and noise",
         "E1,-1,2,1 E31,16,8,6,4,2 P2 w10",
         6,
         {0xF0, 1, 0xFF, 2, 1, 0xCD, 31, 16, 8, 0x46, 2, 0xED, 0x38, 0xEE, 10}},
        {"rhythm shots in a row are one write, dumps each their own",
         "\\b\\s r \\cp\\hp \\V40 \\vb20 \\lh \\rh \\mb",
         0,
         {0xEB, 0x03, 0x0F, 0x18, 0xEB, 0x84, 0xEB, 0x88, 0xE8, 40, 0xEA, 0x34, 0xE9, 0x82, 0xE9, 0x81, 0xE9, 0x23}},
    };
    // clang-format on
    for (const Case& test : cases) {
        std::string text = std::string(1, static_cast<char>('A' + test.part)) + "\t" + test.line + "\n";
        Bytes part = part_bytes(compiled(text), test.part);
        ASSERT_FALSE(part.empty()) << test.what;
        EXPECT_EQ(part.back(), 0x80) << test.what;
        part.pop_back();
        EXPECT_EQ(part, test.bytes) << test.what;
    }
}

TEST(MSongWriter, LoopsPointAtTheirCountAndCountAsTheyPlay)
{
    // A at 001Ah: F9h at 1Ah (its pointer at 1Bh), c, F7h at 1Fh, d, F8h at 24h (its count at
    // 25h), e, F6h, the outer F9h at 2Ch, the inner at 2Fh, f, the inner F8h at 34h, g, the outer at 3Bh.
    Bytes file = compiled("A\to4 l8 [c : d]3 e L [[f]2 g]2\n");
    Bytes part = part_bytes(file, 0);
    // clang-format off
    const Bytes expected = {
        0xF9,
        0x25,
        0x00,
        0x30,
        0x0C,
        0xF7,
        0x25,
        0x00,
        0x32,
        0x0C,
        0xF8,
        0x03,
        0x02,
        0x1B,
        0x00,  // count 3, the
               // counter one less
               // for the exit, back
               // to F9h's pointer
        0x34,
        0x0C,
        0xF6,
        0xF9,
        0x3C,
        0x00,
        0xF9,
        0x35,
        0x00,
        0x35,
        0x0C,
        0xF8,
        0x02,
        0x02,
        0x30,
        0x00,
        0x37,
        0x0C,
        0xF8,
        0x02,
        0x02,
        0x2D,
        0x00,
        0x80,
    };
    // clang-format on
    EXPECT_EQ(part, expected);
    // c d c d c, e: 72 ticks; then (f f g) twice: 72 looped.
    EXPECT_EQ(lengths_of(file), std::make_pair(144u, 72u));
}

TEST(MSongWriter, LengthsAreTheLongestPartAndTheLongestLoopedStretch)
{
    Bytes file = compiled("A\tc4 L c4\nB\tc2 c2 L c1\nC\tc1 c1 c1 L c4\n");
    EXPECT_EQ(lengths_of(file), std::make_pair(312u, 96u));
    EXPECT_EQ(lengths_of(compiled("A\tc1 c1\n")), std::make_pair(192u, 0u));
}

TEST(MSongWriter, RhythmPatternsAndThePartThatPlaysThem)
{
    Bytes file = compiled("K\t\\V40 R0 L [R1]2\nR0\tl8 @1c @128r @2c r\nR1\tl8 \\b r \\s\\h @128c16 r16 @130c\n");
    EXPECT_EQ(part_bytes(file, 10),
              (Bytes{0xE8, 40, 0x00, 0xF6, 0xF9, 0x2D, 0x00, 0x01, 0xF8, 0x02, 0x02, 0x29, 0x00, 0x80}));
    size_t table = word_at(file, 23) + 1;
    ASSERT_EQ(word_at(file, table), table + 4 - 1);
    // Rests after a hit lengthen it; shots go between.
    const Bytes r0 = {0x80, 0x01, 0x18, 0x80, 0x02, 0x18, 0xFF};
    const Bytes r1 = {0xEB, 0x01, 0x0F, 0x0C, 0xEB, 0x0A, 0x80, 0x80, 0x0C, 0x80, 0x82, 0x0C, 0xFF};
    EXPECT_EQ(
        Bytes(file.begin() + static_cast<long>(table + 4), file.begin() + static_cast<long>(table + 4 + r0.size())),
        r0);
    EXPECT_EQ(word_at(file, table + 2), table + 4 + r0.size() - 1);
    EXPECT_EQ(Bytes(file.begin() + static_cast<long>(table + 4 + r0.size()),
                    file.begin() + static_cast<long>(table + 4 + r0.size() + r1.size())),
              r1);
    // 48 ticks of R0, then R1 (36) twice.
    EXPECT_EQ(lengths_of(file), std::make_pair(120u, 72u));
}

TEST(MSongWriter, WithoutVoicesTheHeaderHasNoVoicePointerAndNoVoicesFollow)
{
    const std::string text = "@1 4 7\n 31 5 2 6 2 35 0 1 3 0\n 31 5 2 6 2 10 0 1 3 0\n 31 5 2 6 2 35 0 1 3 0\n"
                             " 31 5 2 6 2 10 0 1 3 0\nA\t@1 c\n";
    Bytes without = compiled(text, false);
    EXPECT_EQ(word_at(without, 1), 0x18u);
    EXPECT_EQ(without[0x19], 0xFF);  // part A right after the shorter header
    Bytes with = compiled(text, true);
    EXPECT_EQ(word_at(with, 1), 0x1Au);
    // The song with voices is the one without plus the voice pointer and 26 + 2 bytes of voices.
    EXPECT_EQ(with.size(), without.size() + 2 + 26 + 2);
    // The voice only a part that is no FM part names is not carried.
    EXPECT_EQ(compiled(text.substr(0, text.find("A\t")) + "J\t@1 c\n").size(), without.size() + 2 + 2);
}

TEST(MSongWriter, TextItCannotReadIsRefusedWithItsLine)
{
    // clang-format off
    const char* texts[] = {
        "A\tc4 x\n", "A\to9 c\n", "A\tc5\n",     "A\t[c4\n", "A\tc4]2\n",
        "K\tR0\n",   "R0\tc\n",   "#Tempo 60\n", "Z\tc\n",   "#Option\t/V/S\n",
    };
    // clang-format on
    for (const char* text : texts)
        EXPECT_THROW(compiled(text), std::exception) << text;
    try {
        compiled("A\tc4\nB\tc4 x\n", false);
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("line 2"), std::string::npos) << error.what();
    }
}

TEST(MSongWriter, VoiceValuesAreDecimalEvenWithALeadingZeroOrHexAfterADollar)
{
    const std::string text = "@0 $4 07\n"
                             " 08 $1 0 0 0 0 0 0 0 0\n"
                             " 31 0 0 0 0 0 0 0 0 0\n"
                             " 31 0 0 0 0 0 0 0 0 0\n"
                             " 31 0 0 0 0 0 0 0 0 0\n"
                             "A\t@0 c\n";
    Bytes file = compiled(text);
    size_t voice = word_at(file, 25) + 1;
    ASSERT_EQ(file[voice], 0);
    EXPECT_EQ(file[voice + 1 + 8], 0x08);   // operator 1's attack rate
    EXPECT_EQ(file[voice + 1 + 12], 0x01);  // its decay rate
    EXPECT_EQ(file[voice + 1 + 24], 7 << 3 | 4);
    EXPECT_THROW(compiled("@0 4 x\n"), std::runtime_error);
}

TEST(MSongWriter, EightChannelPartsStartFromTheHeadOfPartJ)
{
    // The caller names the 8-channel parts' letters: here "a" is the first and "b" the third.
    m_song_writer::Song song = read_song_text("J\t@1 c4\na\tv12 c8\nb\t@2 d8\n", "axb");
    song.mixer_files = "BASE.PZI";
    song.drum_file = "KIT.PPS";
    song.embed_voices = false;
    Bytes file = song_bytes(song);
    size_t j = word_at(file, 1 + 2 * 9) + 1;
    ASSERT_EQ(file[j], 0xB4);
    size_t first = word_at(file, j + 1) + 1, third = word_at(file, j + 5) + 1;
    EXPECT_EQ(word_at(file, j + 3), 0u);  // no second part
    for (int part = 3; part < 8; ++part)
        EXPECT_EQ(word_at(file, j + 1 + 2 * static_cast<size_t>(part)), 0u);
    // J's own commands after the pointers; the parts after K, in order; `v` is 16 times in them.
    EXPECT_EQ(Bytes(file.begin() + static_cast<long>(j + 17), file.begin() + static_cast<long>(j + 21)),
              (Bytes{0xFF, 1, 0x30, 24}));
    size_t k_end = word_at(file, 1 + 2 * 11) + 1;  // the pattern table follows the parts
    EXPECT_GT(first, word_at(file, 1 + 2 * 10) + 1);
    EXPECT_EQ(Bytes(file.begin() + static_cast<long>(first), file.begin() + static_cast<long>(first + 5)),
              (Bytes{0xFD, 192, 0x30, 12, 0x80}));
    EXPECT_EQ(third, first + 5);
    EXPECT_EQ(Bytes(file.begin() + static_cast<long>(third), file.begin() + static_cast<long>(third + 5)),
              (Bytes{0xFF, 2, 0x32, 12, 0x80}));
    EXPECT_EQ(k_end, third + 5);
    // The memo table starts with the 8-channel banks and the SSG-PCM bank.
    std::string text(file.begin(), file.end());
    EXPECT_NE(text.find(std::string("BASE.PZI\0KIT.PPS\0", 17)), std::string::npos);
}
