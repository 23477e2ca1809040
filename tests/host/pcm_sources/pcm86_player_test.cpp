// The PCM part on the 86 board: pitch from the note's delta-N (a sample at 16537.5 Hz sounds at
// its own pitch at o5 g), repeat and release, the two volume curves, and pan.
#include <gtest/gtest.h>

#include <cmath>

#include "host/pcm_sources/pcm86_player.h"
#include "tests/host/pcm_sources/bank_builders.h"
#include "tests/host/pcm_sources/measure.h"

namespace {

using namespace pcm_test;
using pcm_sources::Pcm86;
using pcm_sources::Pcm86Player;

constexpr uint32_t own_pitch = 0x49BB;     // o5 g
constexpr uint32_t one_byte_step = 50334;  // delta-N that steps one byte a frame at 44.1 kHz

struct Board {
    Pcm86 pcm;
    Pcm86Player player{pcm};

    explicit Board(const std::vector<uint8_t>& bank_bytes)
    {
        player.set_bank(std::make_shared<pcm_sources::P86Bank>(*pcm_sources::read_p86_bank(bank_bytes)));
    }
    std::vector<int32_t> render(size_t frames)
    {
        std::vector<int32_t> out(frames * 2);
        pcm.render(out.data(), frames);
        return out;
    }
};

// A ramp 1, 2, 3, ... so each output frame shows which byte it came from.
std::vector<uint8_t> ramp(size_t bytes)
{
    std::vector<uint8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i)
        data[i] = static_cast<uint8_t>(i + 1);
    return data;
}

std::vector<int> bytes_played(const std::vector<int32_t>& out)
{
    std::vector<int> played;
    for (size_t i = 0; i < out.size(); i += 2)
        played.push_back(out[i] / 256);
    return played;
}

TEST(Pcm86Player, PitchFollowsTheNote)
{
    // A 16-byte square at 16537.5 Hz is 1033.6 Hz at o5 g; an octave each way halves or doubles it.
    const struct {
        uint32_t delta_n;
        double hertz;
    } cases[] = {{own_pitch, 16537.5 / 16},
                 {own_pitch / 2, 16537.5 / 32},
                 {own_pitch * 2, 16537.5 / 8},
                 {0x835E / 2, 16537.5 / 16 * std::pow(2.0, -2 / 12.0)}};  // o5 f
    for (const auto& c : cases) {
        Board board(p86_bank({{0, 200000}}, signed_square(200000, 16, 100)));
        board.player.select_sample(0);
        board.player.set_volume(255);
        board.player.set_pitch(c.delta_n);
        board.player.key_on();
        int crossings = rising_crossings(board.render(44100), 0);
        EXPECT_NEAR(crossings, c.hertz, 1.5) << c.delta_n;
    }
    // The step is the pitch word's 5 + 16 bits: 3/8 of a byte at o5 g, never 32 bytes or more.
    Pcm86 pcm;
    Pcm86Player player(pcm);
    player.set_pitch(own_pitch);
    EXPECT_EQ(player.step(), 24576u);
    player.set_pitch(0xFFFFFF);
    EXPECT_EQ(player.step(), (32u << 16) - 1);
}

TEST(Pcm86Player, OneShotRepeatAndRelease)
{
    struct Case {
        const char* what;
        bool repeat;
        int16_t start, end;
        uint16_t release;
        size_t key_off_at;
        std::vector<int> expected;  // bytes played, 1-based as the ramp holds them
    };
    auto run = [](size_t from, size_t to) {
        std::vector<int> bytes;
        for (size_t i = from; i <= to; ++i)
            bytes.push_back(static_cast<int>(i));
        return bytes;
    };
    auto join = [](std::vector<std::vector<int>> parts) {
        std::vector<int> all;
        for (auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // clang-format off
    const Case cases[] = {
        {"once to the end", false, 0, 0, 0x8000, 5, join({run(1, 10), std::vector<int>(4, 0)})},
        {"repeat from 3 to the end, kept after key-off", true, 3, 0, 0x8000, 5,
         join({run(1, 10), run(4, 10), run(4, 7)})},
        {"repeat 2..7 from the end, release from 9", true, 2, -3, 8, 8,
         join({run(1, 7), run(3, 3), run(9, 10), std::vector<int>(3, 0)})},
    };
    // clang-format on
    for (const Case& c : cases) {
        Board board(p86_bank({{0, 10}}, ramp(10)));
        board.player.select_sample(0);
        if (c.repeat)
            board.player.set_repeat(c.start, c.end, c.release);
        board.player.set_volume(255);
        board.player.set_pitch(one_byte_step);
        board.player.key_on();
        std::vector<int> played = bytes_played(board.render(c.key_off_at));
        board.player.key_off();
        std::vector<int> after = bytes_played(board.render(c.expected.size() - c.key_off_at));
        played.insert(played.end(), after.begin(), after.end());
        EXPECT_EQ(played, c.expected) << c.what;
    }
}

TEST(Pcm86Player, RepeatCountsIn32ByteUnitsWhenAdpcmCompatible)
{
    Board board(p86_bank({{0, 100}}, ramp(100)));
    board.player.set_adpcm_compatible(true);
    board.player.select_sample(0);
    board.player.set_repeat(1, 2, 0x8000);  // bytes 32 up to 64
    board.player.set_volume(255);
    board.player.set_pitch(one_byte_step);
    board.player.key_on();
    std::vector<int> played = bytes_played(board.render(70));
    EXPECT_EQ(played[63], 64 * 255 / 256);
    EXPECT_EQ(played[64], 33 * 255 / 256);  // back to byte 32
}

TEST(Pcm86Player, TwoVolumeCurves)
{
    auto peak_at = [](int volume, bool adpcm_compatible) {
        Board board(p86_bank({{0, 4000}}, signed_square(4000, 16, 100)));
        board.player.set_adpcm_compatible(adpcm_compatible);
        board.player.select_sample(0);
        board.player.set_volume(volume);
        board.player.set_pitch(own_pitch);
        board.player.key_on();
        return peak(board.render(1000), 0);
    };
    const int full = 100 * 256;
    // On the board: the top four bits of the volume in 3 dB steps.
    EXPECT_EQ(peak_at(255, false), full);
    EXPECT_EQ(peak_at(240, false), full);
    EXPECT_NEAR(peak_at(239, false), full * std::pow(10.0, -3.0 / 20), 2);
    EXPECT_NEAR(peak_at(128, false), full * std::pow(10.0, -21.0 / 20), 2);
    EXPECT_EQ(peak_at(15, false), 0);
    // In the ADPCM-compatible mode: linear, volume / 256.
    EXPECT_EQ(peak_at(128, true), full / 2);
    EXPECT_EQ(peak_at(64, true), full / 4);
    EXPECT_EQ(peak_at(0, true), 0);
}

TEST(Pcm86Player, PanLeansAndReversesThePhase)
{
    auto sides_at = [](int pan, bool reverse) {
        Board board(p86_bank({{0, 100}}, std::vector<uint8_t>(100, 64)));
        board.player.select_sample(0);
        board.player.set_volume(255);
        board.player.set_pan(pan, reverse);
        board.player.set_pitch(own_pitch);
        board.player.key_on();
        std::vector<int32_t> out = board.render(1);
        return std::pair(out[0], out[1]);
    };
    const int full = 64 * 256;
    EXPECT_EQ(sides_at(0, false), std::pair(full, full));
    EXPECT_EQ(sides_at(-128, false), std::pair(0, full));  // right only
    EXPECT_EQ(sides_at(-64, false), std::pair(full / 2, full));
    EXPECT_EQ(sides_at(64, false), std::pair(full, full / 2));
    EXPECT_EQ(sides_at(0, true), std::pair(full, -full));
}

TEST(Pcm86Player, ChangesAreHeardFromTheFrameTheyComeAt)
{
    // The board holds a chunk written ahead; a change mid-chunk still steps on from the next frame.
    Board board(p86_bank({{0, 100}}, ramp(100)));
    board.player.set_adpcm_compatible(true);
    board.player.select_sample(0);
    board.player.set_volume(255);
    board.player.set_pitch(one_byte_step);
    board.player.key_on();
    std::vector<int32_t> before = board.render(10);
    board.player.set_volume(128);
    board.player.set_pan(-128, false);
    std::vector<int32_t> after = board.render(10);
    EXPECT_EQ(before[18], 10 * 256 * 255 / 256);
    for (size_t frame = 0; frame < 10; ++frame) {
        EXPECT_EQ(after[2 * frame], 0) << frame;  // the left side silenced at once
        EXPECT_EQ(after[2 * frame + 1], static_cast<int32_t>(frame + 11) * 256 * 128 / 256) << frame;
    }
    board.player.set_pitch(one_byte_step * 2);  // two bytes a frame from byte 21 on
    std::vector<int32_t> faster = board.render(3);
    EXPECT_EQ(faster[1], 21 * 128);
    EXPECT_EQ(faster[3], 23 * 128);
}

TEST(Pcm86Player, MissingSampleOrBankIsSilent)
{
    Pcm86 pcm;
    Pcm86Player player(pcm);
    EXPECT_FALSE(player.select_sample(0));  // no bank
    player.key_on();
    EXPECT_FALSE(player.sounding());
    Board board(p86_bank({{0, 10}}, ramp(10)));
    EXPECT_FALSE(board.player.select_sample(1));
    board.player.key_on();
    EXPECT_EQ(peak(board.render(100), 0), 0);
}

}  // namespace
