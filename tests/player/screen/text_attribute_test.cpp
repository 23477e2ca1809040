// Attribute letters to the attribute byte.
#include <gtest/gtest.h>

#include "player/screen/primitives.h"

namespace {

struct LetterCase {
    const char* letters;
    int attribute;
};

class TextAttribute : public ::testing::TestWithParam<LetterCase> { };

TEST_P(TextAttribute, GivesTheByte)
{
    EXPECT_EQ(parse_text_attribute(GetParam().letters), GetParam().attribute) << '"' << GetParam().letters << '"';
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Letters, TextAttribute,
                         ::testing::Values(LetterCase{"", 0xE1}, LetterCase{"B", 0x21}, LetterCase{"R", 0x41},
                                           LetterCase{"M", 0x61}, LetterCase{"G", 0x81}, LetterCase{"C", 0xA1},
                                           LetterCase{"Y", 0xC1}, LetterCase{"W", 0xE1}, LetterCase{"K", 0x01},
                                           LetterCase{"N", 0x03}, LetterCase{"V", 0x05}, LetterCase{"U", 0x09},
                                           LetterCase{"T", 0x11}, LetterCase{"RB", 0x61}, LetterCase{"r", 0x01},
                                           LetterCase{"YN", 0xC3}, LetterCase{"R x1", 0x41},
                                           LetterCase{"GVU", 0x8D}));
// clang-format on

}
