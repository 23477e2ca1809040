// Text VRAM, the CRT BIOS, the GRCG and the display view, driven through interrupts, ports and memory.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "machine/base/pc98.h"
#include "machine/display/screen_view.h"
#include "machine/system/machine.h"
#include "tests/support/machine_calls.h"
#include "tests/support/resident_mouse.h"
#include "tests/support/scripted_front.h"

namespace {

class Display : public ::testing::Test {
protected:
    void SetUp() override { start_test_machine(&front); }
    ScriptedFront front;
    Machine& machine = the_machine();
    ScreenView view;
};

TEST_F(Display, GrcgClearZeroesEveryPlaneAndLeavesTheGrcgOff)
{
    const std::uint16_t planes[] = {graphic_blue_segment, graphic_red_segment, graphic_green_segment,
                                    graphic_fourth_segment};
    for (std::uint16_t segment : planes)
        for (std::uint16_t offset : {0x0000, 0x1234, 0x7CFF, 0x7FFF})
            poke_byte(segment, offset, 0xA5);

    disable_interrupts();
    port_out(grcg_mode_port, 0x80);
    for (int tile = 0; tile < 4; ++tile)
        port_out(grcg_tile_port, 0x00);
    for (std::uint32_t offset = 0; offset <= 0x7FFF; ++offset)
        poke_word(graphic_blue_segment, static_cast<std::uint16_t>(offset), 0xFFFF);  // the byte written is ignored
    port_out(grcg_mode_port, 0x00);
    enable_interrupts();

    for (int plane = 0; plane < graphic_plane_count; ++plane)
        for (int offset = 0; offset < graphic_plane_bytes; ++offset)
            ASSERT_EQ(machine.display.graphic.planes[plane][offset], 0) << "plane " << plane << " offset " << offset;
    EXPECT_EQ(machine.display.grcg.mode, 0);
    EXPECT_TRUE(machine.interrupts_enabled);
    // Off again: a CPU write reaches only its own plane.
    poke_byte(graphic_red_segment, 10, 0x3C);
    EXPECT_EQ(machine.display.graphic.planes[1][10], 0x3C);
    EXPECT_EQ(machine.display.graphic.planes[0][10], 0);
}

TEST_F(Display, GrcgTilesGoToTheirPlanesInOrder)
{
    port_out(grcg_mode_port, 0x80);
    for (std::uint8_t tile : {0x11, 0x22, 0x33, 0x44})
        port_out(grcg_tile_port, tile);
    poke_byte(graphic_green_segment, 0x100, 0x00);
    const std::uint8_t expected[] = {0x11, 0x22, 0x33, 0x44};
    for (int plane = 0; plane < graphic_plane_count; ++plane)
        EXPECT_EQ(machine.display.graphic.planes[plane][0x100], expected[plane]) << plane;
}

TEST_F(Display, GrcgModesAndPlaneMasks)
{
    struct Case {
        const char* name;
        std::uint8_t mode;
        std::uint8_t written;
        std::uint8_t planes[4];  // before: every plane holds F0h
    };
    // clang-format off
    const Case cases[] = {
        {"off: only the window's own plane", 0x00, 0x5A, {0xF0, 0x5A, 0xF0, 0xF0}},
        {"tile write, all planes", 0x80, 0x00, {0x11, 0x22, 0x33, 0x44}},
        {"tile write, blue and green masked", 0x85, 0xFF, {0xF0, 0x22, 0xF0, 0x44}},
        {"read-modify-write under the written bits", 0xC0, 0x0F, {0xF1, 0xF2, 0xF3, 0xF4}},
    };
    // clang-format on
    for (const Case& c : cases) {
        port_out(grcg_mode_port, 0x00);
        for (int plane = 0; plane < graphic_plane_count; ++plane)
            machine.display.graphic.planes[plane][0x40] = 0xF0;
        port_out(grcg_mode_port, c.mode);
        for (std::uint8_t tile : {0x11, 0x22, 0x33, 0x44})
            port_out(grcg_tile_port, tile);
        poke_byte(graphic_red_segment, 0x40, c.written);
        for (int plane = 0; plane < graphic_plane_count; ++plane)
            EXPECT_EQ(machine.display.graphic.planes[plane][0x40], c.planes[plane]) << c.name << ", plane " << plane;
    }
}

TEST_F(Display, FillSetsEveryOneOfTheCells)
{
    poke_word(text_code_segment, 0x1FFE, 0x3003);
    interrupt(crt_bios_interrupt, {.ax = 0x1600, .dx = 0xE120});
    for (int cell = 0; cell < text_vram_cells; ++cell) {
        ASSERT_EQ(peek_word(text_code_segment, static_cast<std::uint16_t>(cell * 2)), 0x0020) << cell;
        ASSERT_EQ(peek_byte(text_attribute_segment, static_cast<std::uint16_t>(cell * 2)), 0xE1) << cell;
    }
    interrupt(crt_bios_interrupt, {.ax = 0x1600, .dx = 0x4141});
    EXPECT_EQ(peek_word(text_code_segment, 0x1FFE), 0x0041);
    EXPECT_EQ(peek_byte(text_attribute_segment, 0x1FFE), 0x41);
}

TEST_F(Display, OriginMakesRowTwentyTheTopOfTheScreen)
{
    poke_word(text_code_segment, 20 * 160, 'T');
    poke_byte(text_attribute_segment, 20 * 160, 0x41);
    poke_word(text_code_segment, 44 * 160 + 79 * 2, 'E');
    poke_word(text_code_segment, 0, 'X');

    interrupt(crt_bios_interrupt, {.ax = 0x0E00, .dx = 0x0C80});
    build_screen_view(machine.display, view);
    EXPECT_STREQ(view.cells[0][0].text, "T");
    EXPECT_EQ(view.cells[0][0].attribute, 0x41);
    EXPECT_STREQ(view.cells[24][79].text, "E");

    interrupt(crt_bios_interrupt, {.ax = 0x0E00, .dx = 0});
    build_screen_view(machine.display, view);
    EXPECT_STREQ(view.cells[0][0].text, "X");
}

TEST_F(Display, DisplayOffShowsNothingUntilOnAgain)
{
    poke_word(text_code_segment, 0, 'A');
    port_out(text_gdc_command_port, gdc_display_off);
    build_screen_view(machine.display, view);
    EXPECT_STREQ(view.cells[0][0].text, " ");
    EXPECT_EQ(view.cells[0][0].attribute, 0);
    port_out(text_gdc_command_port, gdc_display_on);
    build_screen_view(machine.display, view);
    EXPECT_STREQ(view.cells[0][0].text, "A");
}

TEST_F(Display, SecretCellsShowBlank)
{
    poke_word(text_code_segment, 2, 'S');
    poke_byte(text_attribute_segment, 2, 0xE0);
    build_screen_view(machine.display, view);
    EXPECT_STREQ(view.cells[0][1].text, " ");
    EXPECT_EQ(view.cells[0][1].attribute, 0xE0);
}

struct FaultCase {
    const char* what;
    std::function<void()> action;
    const char* named;
};

TEST_F(Display, UnimplementedServicesAreFaultsNamingThem)
{
    // clang-format off
    const FaultCase cases[] = {
        {"int 10h", [] { interrupt(0x10, {.ax = 0x0003}); }, "int 10h"},
        {"int 18h 0Ah", [] { interrupt(crt_bios_interrupt, {.ax = 0x0A00}); }, "int 18h function 0Ah"},
        {"int 33h 3", [] { interrupt(mouse_interrupt, {.ax = 0x0003}); }, "int 33h function 0003h"},
        {"port in 60h", [] { port_in(0x60); }, "port 60h"},
        {"port out 68h", [] { port_out(0x68, 1); }, "port 68h"},
        {"text GDC 47h", [] { port_out(text_gdc_command_port, 0x47); }, "command 47h"},
        {"memory E000:8000", [] { peek_byte(0xE000, 0x8000); }, "E000:8000"},
        {"memory 0000:0400", [] { poke_byte(0x0000, 0x0400, 1); }, "0000:0400"},
    };
    // clang-format on
    ResidentMouse mouse(0x100);
    the_machine().config.residency_dir = mouse.directory;
    for (const FaultCase& fault : cases) {
        try {
            fault.action();
            ADD_FAILURE() << fault.what << " did not fault";
        } catch (const std::logic_error& error) {
            EXPECT_NE(std::string(error.what()).find(fault.named), std::string::npos)
                << fault.what << ": " << error.what();
        }
    }
}

}
