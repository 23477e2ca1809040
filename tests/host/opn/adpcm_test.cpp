// The OPNA's ADPCM-B channel: memory written through its registers plays back what was
// written, at the delta-N rate, to the stop address.
#include <gtest/gtest.h>

#include <vector>

#include "tests/host/opn/chip_fixture.h"

namespace opn::testing {
namespace {

constexpr uint8_t flag_end = 0x04;
constexpr uint8_t flag_playing = 0x20;

std::vector<uint8_t> changing_nibbles(size_t count)
{
    std::vector<uint8_t> bytes(count);
    uint32_t state = 12345;
    for (uint8_t& b : bytes) {
        state = state * 1103515245 + 12345;
        b = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

struct Layout {
    bool eight_bit_memory;  // start and stop in 32-byte units; else 4-byte units
    uint32_t start_byte;
    size_t bytes;
};

int unit_of(const Layout& l)
{
    return l.eight_bit_memory ? 32 : 4;
}

void set_addresses(ChipUnderTest& chip, const Layout& l)
{
    int start = l.start_byte / unit_of(l), stop = (l.start_byte + l.bytes) / unit_of(l) - 1;
    chip.write(1, 0x01, 0xC0 | (l.eight_bit_memory ? 0x02 : 0x00));
    chip.write(1, 0x02, start & 0xFF);
    chip.write(1, 0x03, start >> 8);
    chip.write(1, 0x04, stop & 0xFF);
    chip.write(1, 0x05, stop >> 8);
    chip.write(1, 0x0C, 0xFF);
    chip.write(1, 0x0D, 0xFF);
}

void upload_through_registers(ChipUnderTest& chip, const Layout& l, const std::vector<uint8_t>& data)
{
    chip.write(1, 0x00, 0x01);
    chip.write(1, 0x00, 0x60);  // memory write
    set_addresses(chip, l);
    for (uint8_t b : data)
        chip.write(1, 0x08, b);
    chip.write(1, 0x00, 0x00);
}

constexpr int delta_n = 0x4000;  // a quarter of the output rate

void play(ChipUnderTest& chip, const Layout& l, bool repeat)
{
    set_addresses(chip, l);
    chip.write(1, 0x09, delta_n & 0xFF);
    chip.write(1, 0x0A, delta_n >> 8);
    chip.write(1, 0x0B, 0xFF);
    chip.write(1, 0x00, repeat ? 0xB0 : 0xA0);
}

class AdpcmUpload : public ::testing::TestWithParam<Layout> { };

TEST_P(AdpcmUpload, MemoryWrittenThroughTheRegistersPlaysAsADataBlockDoes)
{
    const Layout& l = GetParam();
    std::vector<uint8_t> data = changing_nibbles(l.bytes);
    ChipUnderTest uploaded(ChipType::ym2608), direct(ChipType::ym2608);
    upload_through_registers(uploaded, l, data);
    EXPECT_TRUE(uploaded.chip().read_status(1) & flag_end) << "the write reached the stop address";
    uploaded.write(1, 0x10, 0x80);  // clear the flags
    direct.chip().write_adpcm_memory(l.start_byte, data);
    play(uploaded, l, false);
    play(direct, l, false);
    uploaded.skip_output_delay();
    direct.skip_output_delay();
    EXPECT_TRUE(uploaded.chip().read_status(1) & flag_playing);

    // Two nibbles a byte, one nibble every 65536 / delta-N samples.
    double seconds = 2.0 * l.bytes * 0x10000 / delta_n / uploaded.sample_rate();
    std::vector<double> a = uploaded.render_left(seconds * 0.98), b = direct.render_left(seconds * 0.98);
    EXPECT_EQ(a, b);
    EXPECT_GT(rms(a), 1000);
    EXPECT_FALSE(uploaded.chip().read_status(1) & flag_end);

    std::vector<double> after = uploaded.render_left(seconds * 0.04);
    EXPECT_TRUE(uploaded.chip().read_status(1) & flag_end);
    EXPECT_FALSE(uploaded.chip().read_status(1) & flag_playing);
    EXPECT_EQ(rms(after, after.size() / 2), 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Layouts, AdpcmUpload, ::testing::Values(
    Layout{true, 0, 2048}, Layout{true, 0x20000, 4096}, Layout{false, 0x1000, 1024}));
// clang-format on

TEST(AdpcmPlayback, RepeatStartsOverAtTheStopAddress)
{
    Layout l{true, 0x800, 512};
    ChipUnderTest chip(ChipType::ym2608);
    chip.chip().write_adpcm_memory(l.start_byte, changing_nibbles(l.bytes));
    play(chip, l, true);
    double seconds = 2.0 * l.bytes * 0x10000 / delta_n / chip.sample_rate();
    std::vector<double> first = chip.render_left(seconds * 3);
    EXPECT_TRUE(chip.chip().read_status(1) & flag_playing);
    EXPECT_GT(rms(first, first.size() - 1000), 1000);
}

TEST(AdpcmPlayback, LevelAndPanShapeTheOutput)
{
    Layout l{true, 0, 2048};
    auto render = [&](int level, int pan) {
        ChipUnderTest chip(ChipType::ym2608);
        chip.chip().write_adpcm_memory(0, changing_nibbles(l.bytes));
        play(chip, l, false);
        chip.write(1, 0x0B, level);
        chip.write(1, 0x01, pan | 0x02);
        return chip.render(0.05);
    };
    auto full = render(0xFF, 0xC0), half = render(0x80, 0xC0), left = render(0xFF, 0x80);
    EXPECT_NEAR(decibels(rms(half.left) / rms(full.left)), -6, 0.2);
    EXPECT_EQ(rms(left.right), 0);
    EXPECT_EQ(left.left, full.left);
}

TEST(AdpcmPlayback, TheOpnHasNoAdpcm)
{
    ChipUnderTest chip(ChipType::ym2203);
    chip.chip().write_adpcm_memory(0, changing_nibbles(64));
    Layout l{true, 0, 64};
    play(chip, l, false);
    EXPECT_EQ(rms(chip.render_left(0.01)), 0);
}

}  // namespace
}  // namespace opn::testing
