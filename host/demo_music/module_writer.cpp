// Writing the 31-sample, four-channel module layout: header, order list, patterns, sample data.
#include "host/demo_music/module_writer.h"

namespace {

constexpr int title_bytes = 20;
constexpr int sample_name_bytes = 22;
constexpr int order_slots = 128;
constexpr int no_restart = 127;
constexpr const char* four_channel_tag = "M.K.";

// Periods of C-1 .. B-3, the range every player of the format knows.
// clang-format off
constexpr int note_periods[36] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};
// clang-format on

void put_text(std::vector<uint8_t>& out, const std::string& text, size_t width)
{
    for (size_t index = 0; index < width; ++index)
        out.push_back(index < text.size() ? static_cast<uint8_t>(text[index]) : 0);
}

void put_word_big_endian(std::vector<uint8_t>& out, int value)
{
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(value & 0xFF));
}

}  // namespace

std::vector<uint8_t> module_bytes(const ModuleSong& song)
{
    std::vector<uint8_t> out;
    if (song.samples.size() > module_sample_slots || song.orders.empty() || song.orders.size() > order_slots)
        return out;
    put_text(out, song.title, title_bytes);
    for (int slot = 0; slot < module_sample_slots; ++slot) {
        ModuleSample empty;
        const ModuleSample& sample = slot < static_cast<int>(song.samples.size()) ? song.samples[slot] : empty;
        put_text(out, sample.name, sample_name_bytes);
        put_word_big_endian(out, static_cast<int>(sample.data.size() / 2));
        out.push_back(0);  // finetune
        out.push_back(static_cast<uint8_t>(sample.volume));
        put_word_big_endian(out, sample.loop_start / 2);
        put_word_big_endian(out, sample.loop_length > 0 ? sample.loop_length / 2 : 1);
    }
    out.push_back(static_cast<uint8_t>(song.orders.size()));
    out.push_back(no_restart);
    for (int slot = 0; slot < order_slots; ++slot)
        out.push_back(slot < static_cast<int>(song.orders.size()) ? static_cast<uint8_t>(song.orders[slot]) : 0);
    put_text(out, four_channel_tag, 4);
    for (const ModulePattern& pattern : song.patterns) {
        for (int row = 0; row < module_rows; ++row) {
            for (int channel = 0; channel < module_channels; ++channel) {
                const ModuleCell& cell = pattern.cells[row][channel];
                int period = cell.note >= 0 && cell.note < 36 ? note_periods[cell.note] : 0;
                out.push_back(static_cast<uint8_t>((cell.sample & 0xF0) | ((period >> 8) & 0x0F)));
                out.push_back(static_cast<uint8_t>(period & 0xFF));
                out.push_back(static_cast<uint8_t>(((cell.sample & 0x0F) << 4) | (cell.effect & 0x0F)));
                out.push_back(static_cast<uint8_t>(cell.parameter));
            }
        }
    }
    for (const ModuleSample& sample : song.samples)
        for (int8_t value : sample.data)
            out.push_back(static_cast<uint8_t>(value));
    return out;
}
