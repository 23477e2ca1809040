#include "machine/dos/name_encoding.h"

#include "machine/base/text_encoding.h"
#include "machine/display/character_set.h"

bool has_non_ascii(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

std::optional<std::string> utf8_to_shift_jis(const std::string& text)
{
    return convert_text("CP932", "UTF-8", text);
}

std::optional<std::string> shift_jis_to_utf8(const std::string& text)
{
    return convert_text("UTF-8", "CP932", text);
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
