#include "host/register_logs/vgm_writer.h"

#include <cstring>

#include "host/opn/opn_chip.h"
#include "host/register_logs/little_endian.h"
#include "host/register_logs/log_text.h"
#include "host/register_logs/s98_layout.h"
#include "host/register_logs/vgm_layout.h"

namespace register_logs {

namespace {

// Where the extra header goes when a second chip has a clock of its own: right after the
// fields of 1.71, its clock list after it.
constexpr size_t extra_header_at = 0xC0;
constexpr size_t clock_list_at = extra_header_at + vgm::extra_header_bytes;

uint8_t volume_modifier_byte(int modifier)
{
    if (modifier < vgm::volume_modifier_floor)
        modifier = vgm::volume_modifier_floor;  // the floor reads as -64
    if (modifier > vgm::volume_modifier_top)
        modifier = vgm::volume_modifier_top;
    return static_cast<uint8_t>(modifier);
}

}  // namespace

VgmWriter::VgmWriter(VgmChips chips) : chips_(chips)
{
}

void VgmWriter::write_ym2203(int chip, uint8_t address, uint8_t data)
{
    commands_.push_back(static_cast<uint8_t>(vgm::command_ym2203 + (chip ? vgm::second_chip_offset : 0)));
    commands_.push_back(address);
    commands_.push_back(data);
}

void VgmWriter::write_ym2608(int chip, int port, uint8_t address, uint8_t data)
{
    commands_.push_back(static_cast<uint8_t>(vgm::command_ym2608_port0 + port + (chip ? vgm::second_chip_offset : 0)));
    commands_.push_back(address);
    commands_.push_back(data);
}

void VgmWriter::adpcm_block(int chip, uint32_t address, std::span<const uint8_t> data)
{
    commands_.push_back(vgm::command_data_block);
    commands_.push_back(vgm::command_end);
    commands_.push_back(vgm::block_type_ym2608_adpcm);
    uint32_t size = static_cast<uint32_t>(vgm::memory_block_header_bytes + data.size());
    append_le32(commands_, size | (chip ? vgm::block_second_chip_bit : 0));
    append_le32(commands_, opn::adpcm_memory_bytes);
    append_le32(commands_, address);
    commands_.insert(commands_.end(), data.begin(), data.end());
}

void VgmWriter::wait(uint64_t samples)
{
    total_samples_ += samples;
    while (samples > 0) {
        uint64_t piece = samples < vgm::longest_wait ? samples : vgm::longest_wait;
        commands_.push_back(vgm::command_wait);
        append_le16(commands_, static_cast<uint16_t>(piece));
        samples -= piece;
    }
}

void VgmWriter::mark_loop()
{
    loop_ = static_cast<long>(commands_.size());
    loop_samples_from_ = total_samples_;
}

void VgmWriter::clear_loop()
{
    loop_ = -1;
}

// The GD3 tag: each name in both its English and its Japanese string.
std::vector<uint8_t> VgmWriter::tag() const
{
    std::string strings[vgm::tag_string_count];
    auto both = [&strings](int english, int japanese, const std::string& text) {
        strings[english] = strings[japanese] = text;
    };
    both(vgm::tag_track_english, vgm::tag_track_japanese, title_);
    for (const auto& [key, value] : tags_) {
        if (key == s98::artist_key)
            both(vgm::tag_author_english, vgm::tag_author_japanese, value);
        if (key == s98::game_key)
            both(vgm::tag_game_english, vgm::tag_game_japanese, value);
        if (key == s98::system_key)
            both(vgm::tag_system_english, vgm::tag_system_japanese, value);
        if (key == s98::year_key)
            strings[vgm::tag_date] = value;
        if (key == s98::dumper_key)
            strings[vgm::tag_ripper] = value;
        if (key == s98::comment_key)
            strings[vgm::tag_notes] = value;
    }
    bool any = false;
    std::vector<uint8_t> units;
    for (const std::string& text : strings) {
        std::string utf16 = utf8_to_utf16le(text);
        units.insert(units.end(), utf16.begin(), utf16.end());
        append_le16(units, 0);
        any = any || !text.empty();
    }
    if (!any)
        return {};
    std::vector<uint8_t> out(vgm::tag_magic, vgm::tag_magic + vgm::magic_bytes);
    append_le32(out, vgm::tag_version);
    append_le32(out, static_cast<uint32_t>(units.size()));
    out.insert(out.end(), units.begin(), units.end());
    return out;
}

void VgmWriter::write_extra_header(std::vector<uint8_t>& out) const
{
    struct SecondClock {
        uint8_t chip_number;
        uint32_t clock;
    };
    std::vector<SecondClock> clocks;
    if (chips_.two_ym2203 && chips_.second_ym2203_clock != 0)
        clocks.push_back({vgm::chip_number_ym2203, chips_.second_ym2203_clock});
    if (chips_.two_ym2608 && chips_.second_ym2608_clock != 0)
        clocks.push_back({vgm::chip_number_ym2608, chips_.second_ym2608_clock});
    if (clocks.empty())
        return;
    put_le32(out, vgm::extra_header_field, static_cast<uint32_t>(extra_header_at - vgm::extra_header_field));
    put_le32(out, extra_header_at + vgm::extra_header_size_field, vgm::extra_header_bytes);
    size_t list_field = extra_header_at + vgm::extra_header_clock_list_field;
    put_le32(out, list_field, static_cast<uint32_t>(clock_list_at - list_field));
    out[clock_list_at] = static_cast<uint8_t>(clocks.size());
    for (size_t entry = 0; entry < clocks.size(); ++entry) {
        size_t at = clock_list_at + 1 + entry * vgm::clock_entry_bytes;
        out[at] = clocks[entry].chip_number;
        put_le32(out, at + 1, clocks[entry].clock);
    }
}

size_t VgmWriter::size() const
{
    return vgm::header_bytes + commands_.size() + 1 + tag().size();
}

std::vector<uint8_t> VgmWriter::bytes() const
{
    std::vector<uint8_t> out(vgm::header_bytes, 0);
    std::memcpy(out.data(), vgm::magic, vgm::magic_bytes);
    put_le32(out, vgm::version_field, vgm::version_171);
    put_le32(out, vgm::data_field, static_cast<uint32_t>(vgm::header_bytes - vgm::data_field));
    put_le32(out, vgm::ym2203_clock_field, chips_.ym2203_clock | (chips_.two_ym2203 ? vgm::dual_chip_bit : 0));
    put_le32(out, vgm::ym2608_clock_field, chips_.ym2608_clock | (chips_.two_ym2608 ? vgm::dual_chip_bit : 0));
    put_le32(out, vgm::total_samples_field, static_cast<uint32_t>(total_samples_));
    out[vgm::volume_modifier_field] = volume_modifier_byte(volume_modifier_);
    write_extra_header(out);
    if (loop_ >= 0) {
        put_le32(out, vgm::loop_field, static_cast<uint32_t>(vgm::header_bytes + loop_ - vgm::loop_field));
        put_le32(out, vgm::loop_samples_field, static_cast<uint32_t>(total_samples_ - loop_samples_from_));
    }
    out.insert(out.end(), commands_.begin(), commands_.end());
    out.push_back(vgm::command_end);
    std::vector<uint8_t> gd3 = tag();
    if (!gd3.empty()) {
        put_le32(out, vgm::tag_field, static_cast<uint32_t>(out.size() - vgm::tag_field));
        out.insert(out.end(), gd3.begin(), gd3.end());
    }
    put_le32(out, vgm::end_of_file_field, static_cast<uint32_t>(out.size() - vgm::end_of_file_field));
    return out;
}

}  // namespace register_logs
