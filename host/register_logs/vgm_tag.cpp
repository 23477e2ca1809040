// The strings of a VGM file's tag: each name in English, else in Japanese; the track name is the title.
#include <algorithm>

#include "host/register_logs/log_text.h"
#include "host/register_logs/s98_layout.h"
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
        if (unit == 0)
            break;
        if (units.size() < 2 * longest_tag_string) {
            units.push_back(static_cast<char>(unit & 0xFF));
            units.push_back(static_cast<char>(unit >> 8));
        }
    }
    return utf16le_to_utf8(units);
}

}  // namespace

void read_vgm_tag(const LogBytes& bytes, size_t offset, LogLayout& layout)
{
    if (!bytes.holds(offset, vgm::tag_strings_at))
        return;
    auto magic = bytes.span(offset, vgm::magic_bytes);
    if (!std::equal(magic.begin(), magic.end(), vgm::tag_magic))
        return;
    size_t start = offset + vgm::tag_strings_at;
    size_t length = bytes.le32(offset + vgm::tag_length_at);
    size_t end = length <= bytes.size() - start ? start + length : bytes.size();
    size_t at = start;
    std::string strings[vgm::tag_string_count];
    for (std::string& text : strings)
        text = next_string(bytes, at, end);
    auto either = [&strings](int english, int japanese) {
        return strings[english].empty() ? strings[japanese] : strings[english];
    };
    layout.title = either(vgm::tag_track_english, vgm::tag_track_japanese);
    // clang-format off
    const std::pair<const char*, std::string> named[] = {
        {s98::artist_key, either(vgm::tag_author_english, vgm::tag_author_japanese)},
        {s98::game_key, either(vgm::tag_game_english, vgm::tag_game_japanese)},
        {s98::system_key, either(vgm::tag_system_english, vgm::tag_system_japanese)},
        {s98::year_key, strings[vgm::tag_date]},
        {s98::dumper_key, strings[vgm::tag_ripper]},
        {s98::comment_key, strings[vgm::tag_notes]},
    };
    // clang-format on
    for (const auto& [key, value] : named)
        if (!value.empty())
            layout.tags.emplace_back(key, value);
}

}  // namespace register_logs
