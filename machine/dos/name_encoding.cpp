#include "machine/dos/name_encoding.h"

#include <iconv.h>

#include "machine/display/character_set.h"

namespace {

std::optional<std::string> convert(const char* to, const char* from, const std::string& text)
{
    iconv_t descriptor = ::iconv_open(to, from);
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string input = text;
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

}

bool has_non_ascii(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

std::optional<std::string> utf8_to_shift_jis(const std::string& text)
{
    return convert("CP932", "UTF-8", text);
}

std::optional<std::string> shift_jis_to_utf8(const std::string& text)
{
    return convert("UTF-8", "CP932", text);
}

std::string dos_upper(const std::string& text)
{
    std::string result = text;
    for (std::size_t i = 0; i < result.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(result[i]);
        if (is_shift_jis_lead(c))
            ++i;
        else if (c >= 'a' && c <= 'z')
            result[i] = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}
