#include "player/files/text_scan.h"

#include <cstring>

namespace {

constexpr long int16_largest = 32767;
constexpr long int16_smallest = -32768;

bool is_digit(char character)
{
    return character >= '0' && character <= '9';
}

char lower_ascii(char character)
{
    return (character >= 'A' && character <= 'Z') ? static_cast<char>(character - 'A' + 'a') : character;
}

}

std::size_t character_length(const char* text)
{
    if (is_shift_jis_lead(static_cast<unsigned char>(text[0])) && text[1] != '\0')
        return 2;
    return 1;
}

std::size_t boundary_before(const char* text, std::size_t length, std::size_t limit)
{
    std::size_t position = 0;
    while (position < length) {
        std::size_t step = character_length(text + position);
        if (position + step > length)
            step = length - position;
        if (position + step > limit)
            break;
        position += step;
    }
    return position;
}

void copy_text(char* target, std::size_t target_size, const char* source, std::size_t length)
{
    if (target_size == 0)
        return;
    std::size_t kept = length < target_size ? length : boundary_before(source, length, target_size - 1);
    std::memmove(target, source, kept);
    target[kept] = '\0';
}

const char* skip_blanks(const char* text)
{
    while (*text == blank)
        ++text;
    return text;
}

std::size_t span_until(const char* text, const char* stops)
{
    return std::strcspn(text, stops);
}

bool equal_ignoring_case(const char* text, std::size_t length, const char* name)
{
    if (std::strlen(name) != length)
        return false;
    for (std::size_t index = 0; index < length; ++index)
        if (lower_ascii(text[index]) != lower_ascii(name[index]))
            return false;
    return true;
}

int16 read_decimal(const char* text)
{
    while (*text == blank || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    long value = 0;
    for (; is_digit(*text); ++text)
        if (value <= int16_largest + 1)
            value = value * 10 + (*text - '0');
    if (negative)
        value = -value;
    if (value > int16_largest)
        value = int16_largest;
    if (value < int16_smallest)
        value = int16_smallest;
    return static_cast<int16>(value);
}

int16 read_digits(const char* text, std::size_t* digits)
{
    long value = 0;
    std::size_t count = 0;
    for (; is_digit(text[count]); ++count)
        if (value <= int16_largest)
            value = value * 10 + (text[count] - '0');
    *digits = count;
    return static_cast<int16>(value > int16_largest ? int16_largest : value);
}
