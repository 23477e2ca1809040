// The title in a VGM file's tag: its English track name, else its Japanese one.
#include <algorithm>

#include "host/register_logs/log_text.h"
#include "host/register_logs/vgm_format.h"
#include "host/register_logs/vgm_layout.h"

namespace register_logs {

namespace {

constexpr size_t longest_tag_string = 4096;  // UTF-16 code units

// The NUL-terminated UTF-16LE string at `offset`, not past `end`; `offset` moves past it.
std::string next_string(const LogBytes& bytes, size_t& offset, size_t end)
{
    std::string units;
    while (offset + 2 <= end) {
        uint16_t unit = bytes.le16(offset);
        offset += 2;
        if (unit == 0) break;
        if (units.size() < 2 * longest_tag_string) {
            units.push_back(static_cast<char>(unit & 0xFF));
            units.push_back(static_cast<char>(unit >> 8));
        }
    }
    return utf16le_to_utf8(units);
}

}  // namespace

std::string vgm_title(const LogBytes& bytes, size_t offset)
{
    if (!bytes.holds(offset, vgm::tag_strings_at)) return {};
    auto magic = bytes.span(offset, vgm::magic_bytes);
    if (!std::equal(magic.begin(), magic.end(), vgm::tag_magic)) return {};
    size_t start = offset + vgm::tag_strings_at;
    size_t length = bytes.le32(offset + vgm::tag_length_at);
    size_t end = length <= bytes.size() - start ? start + length : bytes.size();
    size_t at = start;
    std::string english = next_string(bytes, at, end);
    std::string japanese = next_string(bytes, at, end);
    return english.empty() ? japanese : english;
}

}  // namespace register_logs
