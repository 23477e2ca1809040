// The cells the terminal front draws, read from the machine's text VRAM and display state.
#include <gtest/gtest.h>

#include "fronts/terminal/terminal_machine.h"
#include "machine/base/pc98.h"
#include "machine/system/machine.h"
#include "tests/support/scripted_front.h"

namespace {

constexpr std::uint16_t bytes_per_row = 160;
constexpr std::uint16_t panel_origin = 0x0C80;  // row 20 of text VRAM

class TerminalScreen : public testing::Test {
protected:
    void SetUp() override { start_test_machine(&front); }

    void put(int vram_row, int column, std::uint16_t code, std::uint8_t attribute)
    {
        auto offset = static_cast<std::uint16_t>(vram_row * bytes_per_row + column * 2);
        poke_word(text_code_segment, offset, code);
        poke_byte(text_attribute_segment, offset, attribute);
    }

    const TerminalCell& cell(int row, int column)
    {
        read_machine_screen(the_machine(), reader);
        return reader.grid.cells[row][column];
    }

    void set_origin(std::uint16_t address)
    {
        DosRegs in{};
        in.h.ah = 0x0E;
        in.x.dx = address;
        DosRegs out{};
        call_interrupt(crt_bios_interrupt, in, out);
    }

    ScriptedFront front;
    ScreenReader reader;
};

TEST_F(TerminalScreen, CharactersHalvesAndAttributes)
{
    put(0, 0, 'A', 0x41);
    put(0, 1, 0x9C, 0xC1);    // frame corner
    put(0, 2, 0x3003, 0xE1);  // "０", left half
    put(0, 3, 0xB003, 0xE1);  // "０", right half
    put(0, 4, 0xB1, 0xE1);    // half-width katakana
    struct Expected {
        int column;
        char32_t character;
        TerminalHalf half;
        std::uint8_t attribute;
    };
    // clang-format off
    const Expected cells[] = {
        {0, U'A', TerminalHalf::single, 0x41},
        {1, U'╭', TerminalHalf::single, 0xC1},
        {2, U'０', TerminalHalf::left, 0xE1},
        {4, U'ｱ', TerminalHalf::single, 0xE1},
    };
    // clang-format on
    for (const Expected& expected : cells) {
        SCOPED_TRACE(expected.column);
        EXPECT_EQ(cell(0, expected.column).character, expected.character);
        EXPECT_EQ(cell(0, expected.column).half, expected.half);
        EXPECT_EQ(cell(0, expected.column).attribute, expected.attribute);
    }
    EXPECT_EQ(cell(0, 3).half, TerminalHalf::right);
}

TEST_F(TerminalScreen, ChangedCellsAreReadAgain)
{
    put(0, 10, 'A', 0xE1);
    EXPECT_EQ(cell(0, 10).character, U'A');
    put(0, 10, 'B', 0xE1);
    EXPECT_EQ(cell(0, 10).character, U'B');
    put(0, 10, 'B', 0x45);  // only the attribute changes
    EXPECT_EQ(cell(0, 10).attribute, 0x45);
    // A right half whose left half goes away stands alone.
    put(0, 20, 0x3003, 0xE1);
    put(0, 21, 0xB003, 0xE1);
    EXPECT_EQ(cell(0, 20).half, TerminalHalf::left);
    put(0, 20, 'x', 0xE1);
    EXPECT_EQ(cell(0, 20).character, U'x');
    EXPECT_EQ(cell(0, 21).half, TerminalHalf::right);
}

TEST_F(TerminalScreen, FollowsTheDisplayOriginAndBlanking)
{
    put(20, 0, 'P', 0xE1);
    set_origin(panel_origin);
    EXPECT_EQ(cell(0, 0).character, U'P');
    port_out(text_gdc_command_port, gdc_display_off);
    const TerminalCell& blank = cell(0, 0);
    EXPECT_EQ(blank.character, U' ');
    EXPECT_EQ(blank.attribute & attribute_shown, 0) << "a blanked display shows nothing";
    port_out(text_gdc_command_port, gdc_display_on);
    EXPECT_EQ(cell(0, 0).character, U'P') << "the same codes come back with the display";
}

TEST_F(TerminalScreen, TellsWhetherAnythingChanged)
{
    read_machine_screen(the_machine(), reader);
    EXPECT_FALSE(read_machine_screen(the_machine(), reader));
    put(3, 3, 'Z', 0xE1);
    EXPECT_TRUE(read_machine_screen(the_machine(), reader));
    EXPECT_FALSE(read_machine_screen(the_machine(), reader));
    set_origin(panel_origin);
    EXPECT_TRUE(read_machine_screen(the_machine(), reader));
}

}
