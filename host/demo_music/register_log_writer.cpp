#include "host/demo_music/register_log_writer.h"

#include <cstring>

namespace {

void put_le32(std::vector<uint8_t>& out, size_t offset, uint32_t value)
{
    for (int byte = 0; byte < 4; ++byte) out[offset + byte] = static_cast<uint8_t>(value >> (8 * byte));
}

void append_le32(std::vector<uint8_t>& out, uint32_t value)
{
    out.resize(out.size() + 4);
    put_le32(out, out.size() - 4, value);
}

// --- S98 version 3 ---
constexpr size_t s98_header_bytes = 0x20;
constexpr uint8_t s98_one_sync = 0xFF;
constexpr uint8_t s98_n_sync = 0xFE;
constexpr uint8_t s98_end = 0xFD;
constexpr uint32_t s98_device_opn = 2;
constexpr uint32_t s98_device_opna = 4;
constexpr int n_sync_bias = 2;
constexpr uint8_t sync_continuation = 0x80;
constexpr int sync_bits_per_byte = 7;
constexpr size_t s98_numerator_field = 0x04;
constexpr size_t s98_denominator_field = 0x08;
constexpr size_t s98_tag_field = 0x10;
constexpr size_t s98_dump_field = 0x14;
constexpr size_t s98_loop_field = 0x18;
constexpr size_t s98_device_count_field = 0x1C;

// --- VGM 1.71 ---
constexpr size_t vgm_header_bytes = 0x100;
constexpr uint32_t vgm_version_171 = 0x171;
constexpr uint8_t vgm_ym2203 = 0x55;
constexpr uint8_t vgm_ym2608_port0 = 0x56;
constexpr uint8_t vgm_second_chip = 0x50;
constexpr uint8_t vgm_wait = 0x61;
constexpr uint8_t vgm_end = 0x66;
constexpr uint8_t vgm_data_block = 0x67;
constexpr uint8_t vgm_block_ym2608_adpcm = 0x81;
constexpr uint32_t vgm_block_second_chip = 0x80000000;
constexpr uint32_t vgm_dual_chip_bit = 0x40000000;
constexpr uint64_t vgm_longest_wait = 0xFFFF;
constexpr uint32_t ym2608_memory_bytes = opn::adpcm_memory_bytes;
constexpr size_t vgm_rom_block_header = 8;
// Header fields; the offsets stored count from their own field.
constexpr size_t vgm_end_of_file_field = 0x04;
constexpr size_t vgm_version_field = 0x08;
constexpr size_t vgm_tag_field = 0x14;
constexpr size_t vgm_total_samples_field = 0x18;
constexpr size_t vgm_loop_field = 0x1C;
constexpr size_t vgm_loop_samples_field = 0x20;
constexpr size_t vgm_data_field = 0x34;
constexpr size_t vgm_ym2203_field = 0x44;
constexpr size_t vgm_ym2608_field = 0x48;
constexpr uint32_t gd3_version = 0x100;
constexpr int gd3_fields = 11;  // names of track, game, system, author (English, Japanese), date, ripper, notes

}  // namespace

S98Writer::S98Writer(uint32_t numerator, uint32_t denominator, std::vector<S98Device> devices)
    : numerator_(numerator), denominator_(denominator), devices_(std::move(devices))
{
}

void S98Writer::write(int device, int port, uint8_t address, uint8_t data)
{
    dump_.push_back(static_cast<uint8_t>(device * 2 + port));
    dump_.push_back(address);
    dump_.push_back(data);
}

void S98Writer::wait(uint64_t syncs)
{
    if (syncs == 1) dump_.push_back(s98_one_sync);
    if (syncs < 2) return;
    dump_.push_back(s98_n_sync);
    uint64_t value = syncs - n_sync_bias;
    do {
        uint8_t piece = value & (sync_continuation - 1);
        value >>= sync_bits_per_byte;
        dump_.push_back(value != 0 ? piece | sync_continuation : piece);
    } while (value != 0);
}

void S98Writer::mark_loop() { loop_ = static_cast<long>(dump_.size()); }

std::vector<uint8_t> S98Writer::bytes() const
{
    std::vector<uint8_t> out(s98_header_bytes, 0);
    std::memcpy(out.data(), "S983", 4);
    put_le32(out, s98_numerator_field, numerator_);
    put_le32(out, s98_denominator_field, denominator_);
    put_le32(out, s98_device_count_field, static_cast<uint32_t>(devices_.size()));
    for (const S98Device& device : devices_) {
        append_le32(out, device.type == opn::ChipType::ym2203 ? s98_device_opn : s98_device_opna);
        append_le32(out, device.clock);
        append_le32(out, 0);  // panning: both sides
        append_le32(out, 0);
    }
    size_t dump_start = out.size();
    put_le32(out, s98_dump_field, static_cast<uint32_t>(dump_start));
    if (loop_ >= 0) put_le32(out, s98_loop_field, static_cast<uint32_t>(dump_start + loop_));
    out.insert(out.end(), dump_.begin(), dump_.end());
    out.push_back(s98_end);
    if (!title_.empty()) {
        put_le32(out, s98_tag_field, static_cast<uint32_t>(out.size()));
        std::string tag = "[S98]\xEF\xBB\xBFtitle=" + title_ + "\n";
        out.insert(out.end(), tag.begin(), tag.end());
        out.push_back(0);
    }
    return out;
}

VgmWriter::VgmWriter(VgmChips chips) : chips_(chips) {}

void VgmWriter::write_ym2203(int chip, uint8_t address, uint8_t data)
{
    commands_.push_back(static_cast<uint8_t>(vgm_ym2203 + (chip ? vgm_second_chip : 0)));
    commands_.push_back(address);
    commands_.push_back(data);
}

void VgmWriter::write_ym2608(int chip, int port, uint8_t address, uint8_t data)
{
    commands_.push_back(static_cast<uint8_t>(vgm_ym2608_port0 + port + (chip ? vgm_second_chip : 0)));
    commands_.push_back(address);
    commands_.push_back(data);
}

void VgmWriter::adpcm_block(int chip, uint32_t address, const std::vector<uint8_t>& data)
{
    commands_.push_back(vgm_data_block);
    commands_.push_back(vgm_end);
    commands_.push_back(vgm_block_ym2608_adpcm);
    append_le32(commands_, static_cast<uint32_t>(vgm_rom_block_header + data.size()) | (chip ? vgm_block_second_chip : 0));
    append_le32(commands_, ym2608_memory_bytes);
    append_le32(commands_, address);
    commands_.insert(commands_.end(), data.begin(), data.end());
}

void VgmWriter::wait(uint64_t samples)
{
    total_samples_ += samples;
    while (samples > 0) {
        uint64_t piece = samples < vgm_longest_wait ? samples : vgm_longest_wait;
        commands_.push_back(vgm_wait);
        commands_.push_back(static_cast<uint8_t>(piece & 0xFF));
        commands_.push_back(static_cast<uint8_t>(piece >> 8));
        samples -= piece;
    }
}

void VgmWriter::mark_loop()
{
    loop_ = static_cast<long>(commands_.size());
    loop_samples_from_ = total_samples_;
}

std::vector<uint8_t> VgmWriter::bytes() const
{
    std::vector<uint8_t> out(vgm_header_bytes, 0);
    std::memcpy(out.data(), "Vgm ", 4);
    put_le32(out, vgm_version_field, vgm_version_171);
    put_le32(out, vgm_data_field, static_cast<uint32_t>(vgm_header_bytes - vgm_data_field));
    put_le32(out, vgm_ym2203_field, chips_.ym2203_clock | (chips_.two_ym2203 ? vgm_dual_chip_bit : 0));
    put_le32(out, vgm_ym2608_field, chips_.ym2608_clock | (chips_.two_ym2608 ? vgm_dual_chip_bit : 0));
    put_le32(out, vgm_total_samples_field, static_cast<uint32_t>(total_samples_));
    if (loop_ >= 0) {
        put_le32(out, vgm_loop_field, static_cast<uint32_t>(vgm_header_bytes + loop_ - vgm_loop_field));
        put_le32(out, vgm_loop_samples_field, static_cast<uint32_t>(total_samples_ - loop_samples_from_));
    }
    out.insert(out.end(), commands_.begin(), commands_.end());
    out.push_back(vgm_end);
    if (!title_.empty()) {
        // The tag: English and Japanese track names (the same), then empty fields.
        size_t tag = out.size();
        put_le32(out, vgm_tag_field, static_cast<uint32_t>(tag - vgm_tag_field));
        std::vector<uint8_t> strings;
        for (int name = 0; name < 2; ++name) {
            for (unsigned char letter : title_) {  // the titles written here are ASCII
                strings.push_back(letter);
                strings.push_back(0);
            }
            strings.push_back(0);
            strings.push_back(0);
        }
        for (int field = 2; field < gd3_fields; ++field) {
            strings.push_back(0);
            strings.push_back(0);
        }
        out.insert(out.end(), {'G', 'd', '3', ' '});
        append_le32(out, gd3_version);
        append_le32(out, static_cast<uint32_t>(strings.size()));
        out.insert(out.end(), strings.begin(), strings.end());
    }
    put_le32(out, vgm_end_of_file_field, static_cast<uint32_t>(out.size() - vgm_end_of_file_field));
    return out;
}
