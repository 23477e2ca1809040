#include "machine/dos/encoding_detection.h"

#include <iconv.h>

#include <cerrno>

namespace {

constexpr char shift_jis_name[] = "CP932";
constexpr char utf8_name[] = "UTF-8";
constexpr std::string_view geta_mark = "\x81\xAC";  // 〓, the mark for a character that has no spelling
constexpr std::size_t output_chunk = 4096;

// Bytes of the UTF-8 sequence that `lead` opens; 0 when it opens none.
int sequence_length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Length of the well-formed sequence at the start of `text` (no overlong form, surrogate or
// value beyond U+10FFFF); 0 when it is not one.
std::size_t valid_sequence_at(std::string_view text)
{
    unsigned char lead = static_cast<unsigned char>(text[0]);
    int length = sequence_length(lead);
    if (length == 0 || text.size() < static_cast<std::size_t>(length))
        return 0;
    for (int index = 1; index < length; ++index)
        if ((static_cast<unsigned char>(text[index]) & 0xC0) != 0x80)
            return 0;
    unsigned char second = length > 1 ? static_cast<unsigned char>(text[1]) : 0;
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return static_cast<std::size_t>(length);
}

bool has_non_ascii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// A UTF-8 lead byte of three or four bytes: every kana and kanji is spelled so.
bool has_long_sequence(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0xE0)
            return true;
    return false;
}

}

bool is_valid_utf8(std::string_view text)
{
    while (!text.empty()) {
        std::size_t length = valid_sequence_at(text);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

bool is_valid_shift_jis(std::string_view text)
{
    iconv_t descriptor = ::iconv_open(utf8_name, shift_jis_name);
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string input(text);
    char* in = input.data();
    std::size_t in_left = input.size();
    char output[output_chunk];
    bool valid = true;
    while (in_left > 0 && valid) {
        char* out = output;
        std::size_t out_left = sizeof output;
        if (::iconv(descriptor, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) && errno != E2BIG)
            valid = false;
    }
    ::iconv_close(descriptor);
    return valid;
}

DosTextEncoding detect_text_encoding(std::string_view bytes)
{
    if (bytes.substr(0, utf8_byte_order_mark.size()) == utf8_byte_order_mark)
        return DosTextEncoding::utf8_with_mark;
    std::string_view text = bytes.substr(0, bytes.find('\x1A'));
    if (!has_non_ascii(text) || !is_valid_utf8(text))
        return DosTextEncoding::shift_jis;
    // Japanese UTF-8 often happens to be valid Shift-JIS too ("オープニング" is), while a Shift-JIS
    // text that is valid UTF-8 with kana or kanji sequences in it is next to impossible.
    if (has_long_sequence(text) || !is_valid_shift_jis(text))
        return DosTextEncoding::utf8;
    return DosTextEncoding::shift_jis;
}

std::string utf8_as_shift_jis(std::string_view utf8)
{
    std::string result;
    iconv_t descriptor = ::iconv_open(shift_jis_name, utf8_name);
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        return result;
    result.reserve(utf8.size());
    while (!utf8.empty()) {
        std::size_t length = valid_sequence_at(utf8);
        if (length == 0) {
            result += geta_mark;
            utf8.remove_prefix(1);
            continue;
        }
        if (length == 1) {
            result += utf8[0];
            utf8.remove_prefix(1);
            continue;
        }
        char input[4];
        utf8.copy(input, length);
        char output[8];
        char* in = input;
        std::size_t in_left = length;
        char* out = output;
        std::size_t out_left = sizeof output;
        if (::iconv(descriptor, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1)) {
            result += geta_mark;
            ::iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
        } else {
            result.append(output, sizeof output - out_left);
        }
        utf8.remove_prefix(length);
    }
    ::iconv_close(descriptor);
    return result;
}
