// The title of an S98 file: a plain string in the early versions; in the third, the "key=value"
// lines of its tag, the title among them.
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
        if (character == '\0')
            break;
        text.push_back(character);
    }
    return text;
}

std::string lowered(std::string key)
{
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
    return key;
}

void read_tag_lines(const std::string& tag, bool utf8, LogLayout& layout)
{
    size_t line_start = 0;
    while (line_start < tag.size()) {
        size_t line_end = tag.find('\n', line_start);
        if (line_end == std::string::npos)
            line_end = tag.size();
        std::string line = tag.substr(line_start, line_end - line_start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t equals = line.find('=');
        if (equals != std::string::npos) {
            std::string key = lowered(line.substr(0, equals));
            std::string value = utf8 ? line.substr(equals + 1) : shift_jis_to_utf8(line.substr(equals + 1));
            if (key == s98::title_key) {
                if (layout.title.empty())
                    layout.title = value;
            } else if (!value.empty()) {
                layout.tags.emplace_back(key, value);
            }
        }
        line_start = line_end + 1;
    }
}

}  // namespace

void read_s98_tag(const LogBytes& bytes, size_t offset, bool tagged, LogLayout& layout)
{
    std::string text = text_at(bytes, offset);
    if (!tagged || text.compare(0, tag_identifier_bytes, s98::tag_identifier) != 0) {
        layout.title = shift_jis_to_utf8(text);
        return;
    }
    text.erase(0, tag_identifier_bytes);
    bool utf8 = text.compare(0, byte_order_mark_bytes, s98::utf8_byte_order_mark) == 0;
    if (utf8)
        text.erase(0, byte_order_mark_bytes);
    read_tag_lines(text, utf8, layout);
}

}  // namespace register_logs
