/*
 * Encodes register writes and waits into an S98 version 3 log held in memory. Each call appends to
 * the dump at once, so the order of the calls is the order of playback. The header and its offsets
 * are put together only when the whole file is asked for, which leaves the writer unchanged, so
 * more commands may follow.
 */
#include "host/register_logs/s98_writer.h"

#include <cstring>

#include "host/register_logs/little_endian.h"
#include "host/register_logs/s98_layout.h"

namespace register_logs {

namespace {

constexpr char version_3 = '3';

std::string tag_of(const std::string& title, const std::vector<std::pair<std::string, std::string>>& tags)
{
    std::string tag = std::string(s98::tag_identifier) + s98::utf8_byte_order_mark;
    if (!title.empty())
        tag += std::string(s98::title_key) + "=" + title + "\n";
    for (const auto& [key, value] : tags)
        tag += key + "=" + value + "\n";
    return tag;
}

}  // namespace

S98Writer::S98Writer(uint32_t numerator, uint32_t denominator, std::vector<S98Device> devices)
    : numerator_(numerator), denominator_(denominator), devices_(std::move(devices))
{
}

// The caller keeps device * 2 + port within 00h-7Fh, as higher codes are not device writes; device
// 1, port 1 gives 03h.
void S98Writer::write(int device, int port, uint8_t address, uint8_t data)
{
    dump_.push_back(static_cast<uint8_t>(device * 2 + port));
    dump_.push_back(address);
    dump_.push_back(data);
}

void S98Writer::wait(uint64_t syncs)
{
    if (syncs == 1)
        dump_.push_back(s98::command_one_sync);
    if (syncs < 2)
        return;
    // The count less 2 goes out in 7-bit pieces, lowest first, the top bit marking that more
    // follow: 300 syncs leave 298, written FEh AAh 02h.
    dump_.push_back(s98::command_n_sync);
    uint64_t value = syncs - s98::n_sync_bias;
    do {
        uint8_t piece = value & (s98::continuation_bit - 1);
        value >>= s98::value_bits_per_byte;
        dump_.push_back(value != 0 ? piece | s98::continuation_bit : piece);
    } while (value != 0);
}

void S98Writer::mark_loop()
{
    // Relative to the dump; bytes() adds the dump's place in the file. 0 is a valid loop point,
    // hence -1 for none.
    loop_ = static_cast<long>(dump_.size());
}

void S98Writer::clear_loop()
{
    loop_ = -1;
}

size_t S98Writer::size() const
{
    // Must match what bytes() appends: the 1 here is the tag's NUL byte, the one below the end
    // command.
    size_t tag = title_.empty() && tags_.empty() ? 0 : tag_of(title_, tags_).size() + 1;
    return s98::header_bytes + devices_.size() * s98::device_info_bytes + dump_.size() + 1 + tag;
}

std::vector<uint8_t> S98Writer::bytes() const
{
    std::vector<uint8_t> out(s98::header_bytes, 0);
    std::memcpy(out.data(), s98::magic, s98::magic_bytes);
    out[s98::version_field] = version_3;
    put_le32(out, s98::timer_numerator_field, numerator_);
    put_le32(out, s98::timer_denominator_field, denominator_);
    put_le32(out, s98::device_count_field, static_cast<uint32_t>(devices_.size()));
    for (const S98Device& device : devices_) {
        append_le32(out, device.type == opn::ChipType::ym2203 ? s98::device_opn : s98::device_opna);
        append_le32(out, device.clock);
        append_le32(out, device.panning);
        append_le32(out, 0);
    }
    size_t dump_start = out.size();
    put_le32(out, s98::dump_field, static_cast<uint32_t>(dump_start));
    if (loop_ >= 0)
        put_le32(out, s98::loop_field, static_cast<uint32_t>(dump_start + loop_));
    out.insert(out.end(), dump_.begin(), dump_.end());
    out.push_back(s98::command_end);
    // Without a tag the title field keeps its zero.
    if (!title_.empty() || !tags_.empty()) {
        put_le32(out, s98::title_field, static_cast<uint32_t>(out.size()));
        std::string tag = tag_of(title_, tags_);
        out.insert(out.end(), tag.begin(), tag.end());
        out.push_back(0);
    }
    return out;
}

}  // namespace register_logs
