// FM parts: pitches through the driver's F-number table, volume through the carriers' TL, and
// the command groups that move them: detune, transposition, gate and ties, portamento, LFOs,
// pan and the hardware LFO, operator levels and feedback, channel 3 and key-on delay.
#include <gtest/gtest.h>

#include <cmath>

#include "host/m_songs/driver_tables.h"
#include "tests/host/m_songs/recorded_song.h"
#include "tests/host/m_songs/song_builder.h"

namespace {

using song_test::SongBuilder;
using song_test::Write;

constexpr uint64_t tick = 56 * 16 * 144;  // timer B at 200

// A song of part A with voice 0 (algorithm 7 unless given), `commands` before its notes.
std::vector<uint8_t> fm_song(std::initializer_list<uint8_t> commands, int slot = m_songs::part_a,
                             m_songs::VoiceRecord voice = song_test::plain_voice(10))
{
    SongBuilder song;
    song.voice(0, voice);
    song.part(slot).bytes({0xFF, 0}).bytes(commands);
    return song.build();
}

uint16_t frequency_at(const song_test::Recording& recording, uint64_t time, uint8_t channel = 0, int port = 0)
{
    int high = -1, low = -1;
    for (const Write& write : recording.writes) {
        if (write.time > time || write.port != port)
            continue;
        if (write.address == 0xA4 + channel)
            high = write.data;
        if (write.address == 0xA0 + channel)
            low = write.data;
    }
    return static_cast<uint16_t>((high << 8) | low);
}

// Key-ons, or the key-offs that follow a key-on (not those of the start and of a voice change).
std::vector<uint64_t> key_changes(const song_test::Recording& recording, bool on)
{
    std::vector<uint64_t> times;
    bool sounding = false;
    for (const Write& write : recording.to(0, 0x28)) {
        bool keyed = write.data & 0xF0;
        if (keyed == on && (on || sounding))
            times.push_back(write.time);
        sounding = keyed;
    }
    return times;
}

TEST(FmPart, NotesThroughTheFNumberTable)
{
    for (uint8_t block : {0, 3, 4, 7}) {
        for (uint8_t semitone = 0; semitone < 12; ++semitone) {
            auto note = static_cast<uint8_t>(block << 4 | semitone);
            song_test::Recording recording = song_test::record(fm_song({note, 4}), 0.1);
            uint16_t expected = static_cast<uint16_t>(block << 11 | m_songs::fm_f_numbers[semitone]);
            EXPECT_EQ(frequency_at(recording, tick), expected) << int(note);
        }
    }
    // The table is equal temperament with A at 440 Hz: F-number 410h sounds 440 Hz in block 4.
    double sample_rate = 7987200.0 / 144;
    double a = m_songs::fm_f_numbers[9] * sample_rate * 8 / (1 << 20);
    EXPECT_NEAR(a, 440.0, 0.5);
    for (int semitone = 1; semitone < 12; ++semitone)
        EXPECT_NEAR(m_songs::fm_f_numbers[static_cast<size_t>(semitone)] /
                        double(m_songs::fm_f_numbers[static_cast<size_t>(semitone) - 1]),
                    std::pow(2.0, 1.0 / 12), 0.0015)
            << semitone;
}

TEST(FmPart, DetuneAndTranspositionMoveThePitch)
{
    struct Case {
        const char* what;
        std::initializer_list<uint8_t> commands;
        uint16_t frequency;
    };
    // clang-format off
    const Case cases[] = {
        {"D+30 on o4 c", {0xFA, 30, 0, 0x30, 4}, 3 << 11 | 0x288},
        {"D-100 falls a block", {0xFA, 0x9C, 0xFF, 0x30, 4}, 2 << 11 | (0x26A - 100 + 0x26A)},
        {"DD adds to D", {0xFA, 10, 0, 0xD5, 20, 0, 0x30, 4}, 3 << 11 | 0x288},
        {"D+700 on b rises two blocks", {0xFA, 0xBC, 0x02, 0x3B, 4}, 5 << 11 | (0x48F + 700 - 2 * 0x26A)},
        {"_+3 on o4 b is o5 d", {0xF5, 3, 0x3B, 4}, 4 << 11 | 0x2B6},
        {"_M-1 and _-2 on o4 c", {0xB2, 0xFF, 0xF5, 0xFE, 0x30, 4}, 2 << 11 | 0x410},
        {"__ moves _", {0xF5, 1, 0xE7, 1, 0x30, 4}, 3 << 11 | 0x2B6},
        {"x repeats the note before", {0x35, 4, 0x0C, 4}, 3 << 11 | 0x339},
    };
    // clang-format on
    for (const Case& c : cases) {
        song_test::Recording recording = song_test::record(fm_song(c.commands), 0.2);
        uint64_t last_key_on = key_changes(recording, true).back();
        EXPECT_EQ(frequency_at(recording, last_key_on), c.frequency) << c.what;
    }
}

TEST(FmPart, VolumeSetsTheCarriersLevels)
{
    m_songs::VoiceRecord voice = song_test::plain_voice(10);
    voice[24] = 0x04;  // algorithm 4: operators 2 and 4 carry
    struct Case {
        const char* what;
        std::initializer_list<uint8_t> commands;
        uint8_t carrier_tl;
    };
    // clang-format off
    const Case cases[] = {
        {"starting volume 108", {0x30, 4}, 10 + 127 - 108},
        {"V100", {0xFD, 100, 0x30, 4}, 10 + 27},
        {"V0 holds at 127", {0xFD, 0, 0x30, 4}, 127},
        {"( lowers by 4", {0xFD, 100, 0xF3, 0x30, 4}, 10 + 31},
        {")3 raises by 3", {0xFD, 100, 0xE3, 3, 0x30, 4}, 10 + 24},
        {"level down 64", {0xC0, 0xFF, 64, 0xFD, 100, 0x30, 4}, 10 + 127 - 75},
        {"accent for one note", {0xFD, 100, 0xDE, 8, 0x30, 4}, 10 + 19},
    };
    // clang-format on
    for (const Case& c : cases) {
        song_test::Recording recording = song_test::record(fm_song(c.commands, m_songs::part_a, voice), 0.1);
        std::vector<Write> op2 = recording.to(0, 0x48), op4 = recording.to(0, 0x4C), op1 = recording.to(0, 0x40);
        ASSERT_FALSE(op2.empty()) << c.what;
        EXPECT_EQ(op2.back().data, c.carrier_tl) << c.what;
        EXPECT_EQ(op4.back().data, c.carrier_tl) << c.what;
        EXPECT_EQ(op1.back().data, 10) << c.what;  // a modulator keeps its voice level
    }
}

TEST(FmPart, GateTiesSlursAndPortamento)
{
    struct Case {
        const char* what;
        std::initializer_list<uint8_t> commands;
        std::vector<uint64_t> offs;  // key-off ticks after the first tick
    };
    // clang-format off
    const Case cases[] = {
        {"q2: two ticks early", {0xFE, 2, 0x30, 8, 0x30, 8}, {6, 14}},
        {"Q half", {0xC4, 0x80, 0x30, 8, 0x30, 8}, {4, 12}},
        {"q4 with at least 6 sounding", {0xFE, 4, 0xB3, 6, 0x30, 8, 0x30, 8}, {6, 14}},
        {"tie: no key-off between", {0x30, 8, 0xFB, 0x30, 8}, {16}},
        {"slur: key-off then on again", {0x30, 8, 0xC1, 0x30, 8}, {8, 16}},
    };
    // clang-format on
    for (const Case& c : cases) {
        song_test::Recording recording = song_test::record(fm_song(c.commands), 0.5);
        std::vector<uint64_t> offs;
        for (uint64_t time : key_changes(recording, false))
            offs.push_back((time - tick) / tick);
        offs.resize(std::min(offs.size(), c.offs.size()));
        EXPECT_EQ(offs, c.offs) << c.what;
    }
    // {cd}4: from 26Ah to 2B6h over 4 ticks, 19 a tick.
    song_test::Recording slide = song_test::record(fm_song({0xDA, 0x30, 0x32, 4, 0x0F, 4}), 0.2);
    for (uint64_t step = 0; step < 4; ++step)
        EXPECT_EQ(frequency_at(slide, tick * (1 + step)), 3 << 11 | (0x26A + 19 * step)) << step;
}

TEST(FmPart, SoftwareLfoMovesPitchAndVolume)
{
    // MA 0,1,2,2 *1: a triangle of step 2, two steps each way, the count doubling after the
    // first turn; restarted at key-on, it moves from the next tick.
    song_test::Recording pitch = song_test::record(fm_song({0xF2, 0, 1, 2, 2, 0xF1, 1, 0x30, 40}), 0.5);
    std::vector<int> offsets;
    for (uint64_t at = 1; at <= 10; ++at) {
        uint16_t frequency = frequency_at(pitch, tick * at);
        // Below the block's lowest F-number the note moves down a block: count blocks as 26Ah.
        offsets.push_back((frequency >> 11) * 0x26A + (frequency & 0x7FF) - 4 * 0x26A);
    }
    EXPECT_EQ(offsets, (std::vector<int>{0, 2, 4, 2, 0, -2, -4, -2, 0, 2}));
    // A volume LFO lowers the carriers' attenuation (*2), here by a square of +-8.
    song_test::Recording volume = song_test::record(fm_song({0xCB, 2, 0xF2, 0, 2, 8, 1, 0xF1, 2, 0xFD, 100, 0x30, 40}),
                                                    0.5);
    std::vector<Write> level = volume.to(0, 0x40);
    ASSERT_GE(level.size(), 4u);
    EXPECT_EQ(level[level.size() - 3].data, 37 - 8);
    EXPECT_EQ(level[level.size() - 2].data, 37 + 8);
}

TEST(FmPart, PanHardwareLfoLevelsFeedbackAndKeyDelay)
{
    struct Case {
        const char* what;
        std::initializer_list<uint8_t> commands;
        uint8_t address;
        uint8_t data;
    };
    // clang-format off
    const Case cases[] = {
        {"p1 right", {0xEC, 1, 0x30, 4}, 0xB4, 0x40},
        {"p2 left", {0xEC, 2, 0x30, 4}, 0xB4, 0x80},
        {"px- right", {0xC3, 0xF0, 0, 0x30, 4}, 0xB4, 0x40},
        {"H: sensitivities beside the pan", {0xE1, 0x32, 0x30, 4}, 0xB4, 0xF2},
        {"#: the LFO register", {0xE0, 0x0B, 0x30, 4}, 0x22, 0x0B},
        {"O1,20: operator 1's level, a carrier's under the volume", {0xB8, 0x01, 20, 0x30, 4}, 0x40, 20 + 127 - 108},
        {"FB5", {0xB6, 5, 0x30, 4}, 0xB0, 0x2F},
        {"FB+2 from 5", {0xB6, 5, 0xB6, 0x82, 0x30, 4}, 0xB0, 0x3F},
        {"y: a register as it stands", {0xEF, 0x58, 7, 0x30, 4}, 0x58, 7},
    };
    // clang-format on
    for (const Case& c : cases) {
        song_test::Recording recording = song_test::record(fm_song(c.commands), 0.1);
        std::vector<Write> writes = recording.to(0, c.address);
        ASSERT_FALSE(writes.empty()) << c.what;
        EXPECT_EQ(writes.back().data, c.data) << c.what;
    }
    // sk12,2: operators 3 and 4 key on two ticks after 1 and 2.
    song_test::Recording delayed = song_test::record(fm_song({0xB5, 0x0C, 2, 0x30, 8}), 0.2);
    std::vector<Write> keys;
    for (const Write& write : delayed.to(0, 0x28))
        if (write.data & 0xF0)
            keys.push_back(write);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].data, 0x30);
    EXPECT_EQ(keys[1].data, 0xF0);
    EXPECT_EQ(keys[1].time - keys[0].time, 2 * tick);
}

TEST(FmPart, ChannelThreeGivesOperatorsTheirOwnFrequencies)
{
    // C plays operators 1 and 2 (s3), an extra part operators 3 and 4 (s12).
    SongBuilder song;
    song.voice(0, song_test::plain_voice(10));
    song.part(m_songs::part_c).bytes({0xFF, 0, 0xCF, 0x30, 0x30, 8});
    song.extra_part(0).bytes({0xCF, 0xC0, 0xFF, 0, 0x34, 8});
    song_test::Recording recording = song_test::record(song.build(), 0.1);
    std::vector<Write> mode = recording.to(0, 0x27);
    ASSERT_FALSE(mode.empty());
    EXPECT_EQ(mode.back().data, 0x4F);  // channel-3 mode, the timers left running
    auto pair = [&](uint8_t high, uint8_t low) {
        return static_cast<uint16_t>(recording.to(0, high).back().data << 8 | recording.to(0, low).back().data);
    };
    EXPECT_EQ(pair(0xAD, 0xA9), 3 << 11 | 0x26A);        // operator 1: c
    EXPECT_EQ(pair(0xAE, 0xAA), 3 << 11 | 0x26A);        // operator 2
    EXPECT_EQ(pair(0xAC, 0xA8), 3 << 11 | 0x30B);        // operator 3: e
    EXPECT_EQ(pair(0xA6, 0xA2), 3 << 11 | 0x30B);        // operator 4
    EXPECT_EQ(recording.to(0, 0x28).back().data, 0xF2);  // both parts' operators keyed on channel 3
}

}  // namespace
