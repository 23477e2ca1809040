// The title of an S98 file: a plain string in the early versions, a "title=" line of the tag in the third.
#include <algorithm>
#include <cctype>

#include "host/register_logs/log_text.h"
#include "host/register_logs/s98_format.h"
#include "host/register_logs/s98_layout.h"

namespace register_logs {

namespace {

constexpr size_t tag_identifier_bytes = sizeof s98::tag_identifier - 1;
constexpr size_t byte_order_mark_bytes = sizeof s98::utf8_byte_order_mark - 1;
constexpr size_t longest_title_block = 64 * 1024;

// The bytes from `offset` up to a NUL byte or the end of the file, at most a reasonable tag's length.
std::string text_at(const LogBytes& bytes, size_t offset)
{
    std::string text;
    for (size_t at = offset; at < bytes.size() && text.size() < longest_title_block; ++at) {
        char character = static_cast<char>(bytes.byte(at));
        if (character == '\0') break;
        text.push_back(character);
    }
    return text;
}

bool same_key(const std::string& key, const char* wanted)
{
    std::string lowered = key;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
    return lowered == wanted;
}

std::string tag_title(const std::string& tag, bool utf8)
{
    size_t line_start = 0;
    while (line_start < tag.size()) {
        size_t line_end = tag.find('\n', line_start);
        if (line_end == std::string::npos) line_end = tag.size();
        std::string line = tag.substr(line_start, line_end - line_start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t equals = line.find('=');
        if (equals != std::string::npos && same_key(line.substr(0, equals), s98::title_key)) {
            std::string value = line.substr(equals + 1);
            return utf8 ? value : shift_jis_to_utf8(value);
        }
        line_start = line_end + 1;
    }
    return {};
}

}  // namespace

std::string s98_title(const LogBytes& bytes, size_t offset, bool tagged)
{
    std::string text = text_at(bytes, offset);
    if (!tagged || text.compare(0, tag_identifier_bytes, s98::tag_identifier) != 0) return shift_jis_to_utf8(text);
    text.erase(0, tag_identifier_bytes);
    bool utf8 = text.compare(0, byte_order_mark_bytes, s98::utf8_byte_order_mark) == 0;
    if (utf8) text.erase(0, byte_order_mark_bytes);
    return tag_title(text, utf8);
}

}  // namespace register_logs
