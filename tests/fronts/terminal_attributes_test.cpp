// PC-9801 attribute bytes shown as terminal colours and styles.
#include <gtest/gtest.h>

#include "fronts/terminal/terminal_attributes.h"

namespace {

struct StyleCase {
    std::uint8_t attribute;
    TerminalColor color;
    bool reverse, underline, blink, hidden;
};

TEST(TerminalAttributes, EveryColourAndStyleBit)
{
    // clang-format off
    const StyleCase cases[] = {
        {0xE1, TerminalColor::white, false, false, false, false},
        {0x01, TerminalColor::black, false, false, false, false},
        {0x21, TerminalColor::blue, false, false, false, false},
        {0x41, TerminalColor::red, false, false, false, false},
        {0x61, TerminalColor::magenta, false, false, false, false},
        {0x81, TerminalColor::green, false, false, false, false},
        {0xA1, TerminalColor::cyan, false, false, false, false},
        {0xC3, TerminalColor::yellow, false, false, true, false},
        {0xE5, TerminalColor::white, true, false, false, false},
        {0x49, TerminalColor::red, false, true, false, false},
        {0xE0, TerminalColor::white, false, false, false, true},
    };
    // clang-format on
    for (const StyleCase& expected : cases) {
        CellStyle style = style_of_attribute(expected.attribute);
        SCOPED_TRACE(testing::Message() << "attribute 0x" << std::hex << int(expected.attribute));
        EXPECT_EQ(style.color, expected.color);
        EXPECT_EQ(style.reverse, expected.reverse);
        EXPECT_EQ(style.underline, expected.underline);
        EXPECT_EQ(style.blink, expected.blink);
        EXPECT_EQ(style.hidden, expected.hidden);
    }
}

}
