// Attribute letters to the text attribute byte.
#include "player/screen/primitives.h"

namespace {

struct AttributeLetter {
    char letter;
    std::uint8_t bits;
};

// clang-format off
constexpr AttributeLetter attribute_letters[] = {
    {'B', attribute_blue},      {'R', attribute_red},       {'M', attribute_colour_magenta},
    {'G', attribute_green},     {'C', attribute_colour_cyan},      {'Y', attribute_colour_yellow},
    {'W', attribute_colour_white},     {'K', 0},                   {'N', attribute_blink},
    {'V', attribute_reverse},   {'U', attribute_underline}, {'T', attribute_vertical_line},
};
// clang-format on

}

std::uint8_t parse_text_attribute(const char* letters)
{
    if (letters[0] == '\0')
        return attribute_default;
    std::uint8_t attribute = attribute_shown;
    for (const char* letter = letters; *letter != '\0'; ++letter)
        for (const AttributeLetter& entry : attribute_letters)
            if (entry.letter == *letter)
                attribute |= entry.bits;
    return attribute;
}
