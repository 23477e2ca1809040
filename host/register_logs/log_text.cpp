#include "host/register_logs/log_text.h"

#include <cerrno>
#include <iconv.h>

namespace register_logs {

namespace {

std::string convert(const std::string& text, const char* from, const char* to = "UTF-8")
{
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string result;
    std::string input = text;
    char* in = input.data();
    size_t in_left = input.size();
    char buffer[256];
    while (in_left > 0) {
        char* out = buffer;
        size_t out_left = sizeof buffer;
        size_t converted = iconv(converter, &in, &in_left, &out, &out_left);
        result.append(buffer, static_cast<size_t>(out - buffer));
        if (converted == static_cast<size_t>(-1) && errno != E2BIG) {
            // An invalid or cut-off character: skip its first byte and go on.
            ++in;
            --in_left;
        }
    }
    iconv_close(converter);
    return result;
}

}  // namespace

std::string shift_jis_to_utf8(const std::string& text)
{
    return convert(text, "CP932");
}

std::string utf16le_to_utf8(const std::string& text)
{
    return convert(text, "UTF-16LE");
}

std::string utf8_to_utf16le(const std::string& text)
{
    return convert(text, "UTF-8", "UTF-16LE");
}

}  // namespace register_logs
