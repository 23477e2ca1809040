/*
 * Builds a demo song's companion files in memory and returns their bytes: three kinds of sample
 * bank and a voice file. Each bank function lays down a zeroed header of fixed size, then walks
 * its samples in order, filling a table entry and appending the data, so a sample's place in the
 * input is its number in the file. Totals known only at the end go into the header last. More
 * samples than the table holds throws. The functions share no state.
 */
#include "host/demo_music/m_song_companion_writer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "host/demo_music/adpcm_b_encoder.h"
#include "host/register_logs/little_endian.h"

namespace m_song_writer {

namespace {

constexpr size_t unit_bytes = 32;
constexpr uint32_t first_unit = 0x26;
constexpr uint32_t memory_units = 0x2000;
// 0x20 bytes before the table, then 256 entries of four bytes: 0x20 + 256 * 4 = 0x420.
constexpr size_t header_bytes = 0x420;
constexpr size_t most_samples = 256;
constexpr char identity[31] = "ADPCM DATA                    ";
// Filler after a sample's last nibble: up a step's eighth, then down one, so it stays silent.
constexpr uint8_t quiet_filler = 0x08;
constexpr size_t voice_record_bytes = 32;
constexpr size_t label_bytes = 7;

void put_word(std::vector<uint8_t>& bytes, size_t place, uint32_t value)
{
    register_logs::put_le16(bytes, place, static_cast<uint16_t>(value));
}

}  // namespace

std::vector<uint8_t> adpcm_bank_bytes(const std::vector<std::vector<int16_t>>& samples)
{
    if (samples.size() > most_samples)
        throw std::invalid_argument("a bank holds 256 samples");
    std::vector<uint8_t> bank(header_bytes, 0);
    std::memcpy(bank.data(), identity, 30);
    uint32_t unit = first_unit;
    for (size_t number = 0; number < samples.size(); ++number) {
        std::vector<uint8_t> data = encode_adpcm_b(samples[number]);
        // A sample without data keeps its zeroed entry and takes no memory, and the ones after it
        // keep their numbers.
        if (data.empty())
            continue;
        // The table counts whole units, so 33 bytes are padded to (33 + 31) / 32 * 32 = 64.
        data.resize((data.size() + unit_bytes - 1) / unit_bytes * unit_bytes, quiet_filler);
        uint32_t units = static_cast<uint32_t>(data.size() / unit_bytes);
        if (unit + units > memory_units)
            throw std::length_error("the samples do not fit in 256 KB");
        put_word(bank, 0x20 + number * 4, unit);
        // The end is the sample's last unit, not the one after: two units from 0x26 give 0x26 and
        // 0x27.
        put_word(bank, 0x22 + number * 4, unit + units - 1);
        bank.insert(bank.end(), data.begin(), data.end());
        unit += units;
    }
    put_word(bank, 0x1E, unit);
    return bank;
}

std::vector<uint8_t> voice_file_bytes(const std::vector<std::pair<Voice, std::string>>& voices)
{
    // The highest number sets the size: voices 0 and 3 make four records, 128 bytes, and no voices
    // an empty file.
    int records = 0;
    for (const auto& [voice, label] : voices)
        records = std::max(records, voice.number + 1);
    std::vector<uint8_t> file(static_cast<size_t>(records) * voice_record_bytes, 0);
    for (const auto& [voice, label] : voices) {
        uint8_t* record = file.data() + static_cast<size_t>(voice.number) * voice_record_bytes;
        std::copy(voice.registers.begin(), voice.registers.end(), record);
        std::memcpy(record + voice.registers.size(), label.data(), std::min(label.size(), label_bytes));
    }
    return file;
}

namespace {

constexpr size_t p86_table = 0x10;
constexpr size_t p86_header = 0x610;
constexpr size_t pzi_table = 0x20;
constexpr size_t pzi_header = 0x920;
constexpr uint32_t pzi_no_loop = 0xFFFFFFFF;

void put_little_endian(std::vector<uint8_t>& bytes, size_t offset, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// The top eight bits, rounded, as a signed byte.
uint8_t eight_bits(int16_t sample)
{
    // Adding 128 rounds to the nearest step: 127 gives 0 and 128 gives 1. 32767 would come to 128,
    // so it is clamped to 127.
    int rounded = std::clamp((sample + 128) >> 8, -128, 127);
    return static_cast<uint8_t>(rounded);
}

}  // namespace

std::vector<uint8_t> p86_bank_bytes(const std::vector<std::vector<int16_t>>& samples)
{
    if (samples.size() > 256)
        throw std::length_error("a .P86 bank holds 256 samples");
    static constexpr char p86_identity[] = "PCM86 DATA\n";
    std::vector<uint8_t> bytes(p86_header, 0);
    std::copy(p86_identity, p86_identity + 11, bytes.begin());  // the NUL after the LF stays
    bytes[0x0C] = 0x11;                                         // made for the 86 board's driver 1.1
    for (size_t number = 0; number < samples.size(); ++number) {
        put_little_endian(bytes, p86_table + 6 * number, static_cast<uint32_t>(bytes.size() - p86_header), 3);
        put_little_endian(bytes, p86_table + 6 * number + 3, static_cast<uint32_t>(samples[number].size()), 3);
        for (int16_t sample : samples[number])
            bytes.push_back(eight_bits(sample));
    }
    // One check at the end is enough: each offset and length in the table is smaller than the
    // whole, so they fit their three bytes if it does.
    if (bytes.size() > 0xFFFFFF)
        throw std::length_error("a .P86 bank is under 16 MB");
    put_little_endian(bytes, 0x0D, static_cast<uint32_t>(bytes.size()), 3);
    return bytes;
}

std::vector<uint8_t> pzi_bank_bytes(const std::vector<PziSample>& samples)
{
    if (samples.size() > 128)
        throw std::length_error("a .PZI bank holds 128 samples");
    std::vector<uint8_t> bytes(pzi_header, 0);
    std::copy_n("PZI1", 4, bytes.begin());
    for (size_t number = 0; number < samples.size(); ++number) {
        const PziSample& sample = samples[number];
        size_t entry = pzi_table + 18 * number;
        // Equal ends, such as the default 0 and 0, mean no loop, and both fields then take the
        // no-loop mark.
        bool loops = sample.loop_end > sample.loop_start;
        put_little_endian(bytes, entry, static_cast<uint32_t>(bytes.size() - pzi_header), 4);
        put_little_endian(bytes, entry + 4, static_cast<uint32_t>(sample.samples.size()), 4);
        put_little_endian(bytes, entry + 8, loops ? sample.loop_start : pzi_no_loop, 4);
        put_little_endian(bytes, entry + 12, loops ? sample.loop_end : pzi_no_loop, 4);
        put_little_endian(bytes, entry + 16, sample.rate, 2);
        // Flipping the top bit moves silence from 0 to 0x80, -128 to 0 and 127 to 0xFF.
        for (int16_t value : sample.samples)
            bytes.push_back(static_cast<uint8_t>(eight_bits(value) ^ 0x80));  // unsigned
    }
    return bytes;
}

}  // namespace m_song_writer
