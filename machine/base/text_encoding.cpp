#include "machine/base/text_encoding.h"

#include <iconv.h>

std::optional<std::string> convert_text(const char* to, const char* from, std::string_view text)
{
    iconv_t descriptor = ::iconv_open(to, from);
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string input(text);
    std::string output(text.size() * 4 + 4, '\0');
    char* in = input.data();
    std::size_t in_left = input.size();
    char* out = output.data();
    std::size_t out_left = output.size();
    std::size_t result = ::iconv(descriptor, &in, &in_left, &out, &out_left);
    ::iconv_close(descriptor);
    if (result == static_cast<std::size_t>(-1) || in_left != 0)
        return std::nullopt;
    output.resize(output.size() - out_left);
    return output;
}
