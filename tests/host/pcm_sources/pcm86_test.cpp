// The 86 board's PCM as a device: its eight rates, its sample formats, its volume steps and
// output switches, and its FIFO with the interrupt that keeps it filled.
#include <gtest/gtest.h>

#include <cmath>

#include "host/pcm_sources/pcm86.h"

namespace {

using pcm_sources::Pcm86;

std::vector<int32_t> render(Pcm86& board, size_t frames)
{
    // Two values a frame, left then right, so frame n is at 2n and 2n + 1.
    std::vector<int32_t> out(frames * 2);
    board.render(out.data(), frames);
    return out;
}

TEST(Pcm86, EightRatesExactly)
{
    const double rates[] = {4134.375, 5512.5, 8268.75, 11025, 16537.5, 22050, 33075, 44100};
    Pcm86 board;
    for (int code = 0; code < pcm_sources::pcm86_rates; ++code) {
        board.set_rate(code);
        // Exact equality holds because every rate is a multiple of 1/8, which a double stores
        // without rounding.
        EXPECT_EQ(double(board.clock()) / board.clocks_per_frame(), rates[code]) << code;
    }
    // A code past the last is held at 7; masking to three bits would turn 9 into 1.
    board.set_rate(9);
    EXPECT_EQ(board.rate_code(), 7);
}

TEST(Pcm86, SampleFormats)
{
    struct Case {
        const char* what;
        bool sixteen, stereo;
        std::vector<uint8_t> fifo;
        // Interleaved left and right, so half its size is the number of frames to render.
        std::vector<int32_t> frames;
    };
    // clang-format off
    const Case cases[] = {
        {"8-bit mono to both sides", false, false, {0x80, 0x7F}, {-32768, -32768, 127 * 256, 127 * 256}},
        {"8-bit stereo, left first", false, true, {0x01, 0xFF}, {256, -256}},
        {"16-bit mono, high byte first", true, false, {0x12, 0x34}, {0x1234, 0x1234}},
        {"16-bit stereo", true, true, {0x80, 0x00, 0x7F, 0xFF}, {-32768, 32767}},
    };
    // clang-format on
    for (const Case& c : cases) {
        Pcm86 board;
        board.set_format(c.sixteen, c.stereo);
        board.write_fifo(c.fifo);
        board.start();
        EXPECT_EQ(render(board, c.frames.size() / 2), c.frames) << c.what;
        // Only as many frames were rendered as the bytes should make, so an empty FIFO proves the
        // frame size: 1, 2, 2 and 4 bytes in turn.
        EXPECT_EQ(board.fifo_fill(), 0u) << c.what;
    }
}

TEST(Pcm86, VolumeStepsAndOutputSwitches)
{
    // Plays a single 16-bit mono frame of 0x4000 on a fresh board, so no setting carries over
    // between calls.
    auto level_at = [](int volume, bool left, bool right) {
        Pcm86 board;
        board.set_format(true, false);
        board.set_volume(volume);
        board.set_outputs(left, right);
        board.write_fifo(std::vector<uint8_t>{0x40, 0x00});
        board.start();
        return render(board, 1);
    };
    EXPECT_EQ(level_at(15, true, true), (std::vector<int32_t>{0x4000, 0x4000}));
    for (int volume = 1; volume < 15; ++volume) {
        // Each step below 15 takes off 3 dB: volume 13 is 6 dB down, about 8211 of 16384. Volume 0
        // stays out of the loop because it is silence, where the formula would still give about
        // 92.
        double expected = 0x4000 * std::pow(10.0, -3.0 * (15 - volume) / 20);
        EXPECT_NEAR(level_at(volume, true, true)[0], expected, 1.0) << volume;
    }
    EXPECT_EQ(level_at(0, true, true), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(level_at(15, false, true), (std::vector<int32_t>{0, 0x4000}));
    EXPECT_EQ(level_at(15, true, false), (std::vector<int32_t>{0x4000, 0}));
}

TEST(Pcm86, FifoHolds32KiloBytesAndDropsThePast)
{
    Pcm86 board;
    // The return value counts only the bytes taken; the other 7232 show up in the dropped count.
    EXPECT_EQ(board.write_fifo(std::vector<uint8_t>(40000, 1)), 32768u);
    EXPECT_EQ(board.fifo_fill(), 32768u);
    EXPECT_EQ(board.dropped_bytes(), 40000u - 32768u);
    // Stopped, it plays nothing and keeps its data.
    EXPECT_EQ(render(board, 4), std::vector<int32_t>(8, 0));
    EXPECT_EQ(board.fifo_fill(), 32768u);
    board.reset_fifo();
    EXPECT_EQ(board.fifo_fill(), 0u);
}

TEST(Pcm86, InterruptTopsUpAndUnderrunsPlaySilence)
{
    Pcm86 board;
    board.set_format(false, false);
    board.set_threshold(2);
    int calls = 0;
    int feeds = 3;
    board.set_filler([&](Pcm86& self) {
        ++calls;
        // The call comes only once the fill is down to the threshold, before anything new is
        // written.
        EXPECT_LE(self.fifo_fill(), 2u);
        // Each feed is four 8-bit mono frames. The first lifts the fill from 0 to 4, the next two
        // from 2 to 6; later calls add nothing, so the FIFO runs dry.
        if (feeds-- > 0)
            self.write_fifo(std::vector<uint8_t>(4, 0x10));
    });
    board.start();
    // Twelve frames of data and four more to underrun.
    std::vector<int32_t> out = render(board, 16);
    // Three feeds of four frames keep it playing; then it underruns, asking at every frame.
    for (size_t frame = 0; frame < 12; ++frame)
        EXPECT_EQ(out[2 * frame], 0x1000) << frame;
    for (size_t frame = 12; frame < 16; ++frame)
        EXPECT_EQ(out[2 * frame], 0) << frame;
    // One underrun for each frame that finds the FIFO empty, 12 to 15.
    EXPECT_EQ(board.underruns(), 4u);
    // At frames 0, 2, 6 and 10 (the fill down to the threshold), 11 (one byte left) and 12-15.
    EXPECT_EQ(calls, 9);
}

}  // namespace
