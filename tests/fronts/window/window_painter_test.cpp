// The cell painter: glyph pixels, full-width halves, colours and marks of each attribute, what is redrawn.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "fronts/window/window_painter.h"
#include "fronts/window/window_style.h"
#include "machine/display/display_state.h"
#include "tests/fronts/window/window_test_font.h"

namespace {

constexpr std::uint8_t white = 0xE1;  // white, shown
constexpr PixelColour black_pixel = {0, 0, 0};
constexpr PixelColour white_pixel = {255, 255, 255};

class WindowPainterTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(parse_hex_font(test_font_text(), font, error)) << error;
        surface = SDL_CreateRGBSurfaceWithFormat(0, screen_width_pixels, screen_height_pixels, 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 1, 2, 3));
    }
    void TearDown() override { SDL_FreeSurface(surface); }

    PixelColour pixel(int x, int y) const
    {
        auto* line = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        PixelColour colour;
        SDL_GetRGB(line[x], surface->format, &colour.red, &colour.green, &colour.blue);
        return colour;
    }
    PixelColour cell_pixel(int column, int row, int x, int y) const
    {
        return pixel(column * cell_width_pixels + x, row * cell_height_pixels + y);
    }
    void draw(const WindowCell& cell, int column = 3, int row = 2, bool blink_on = true)
    {
        draw_cell(surface, font, cell, column, row, blink_on);
    }
    // Every pixel of the cell is `colour`.
    bool cell_is(int column, int row, PixelColour colour) const
    {
        for (int y = 0; y < cell_height_pixels; ++y)
            for (int x = 0; x < cell_width_pixels; ++x)
                if (!(cell_pixel(column, row, x, y) == colour))
                    return false;
        return true;
    }

    GlyphFont font;
    SDL_Surface* surface = nullptr;
};

TEST_F(WindowPainterTest, HalfWidthGlyphIsInkedWhereItsBitsAreSetAndPaperElsewhere)
{
    draw({U'A', white, WindowHalf::single});
    for (int y = 0; y < cell_height_pixels; ++y)
        for (int x = 0; x < cell_width_pixels; ++x)
            EXPECT_EQ(cell_pixel(3, 2, x, y), x == y % 8 ? white_pixel : black_pixel) << x << "," << y;
    // The neighbours are not touched.
    EXPECT_EQ(cell_pixel(2, 2, 7, 0), (PixelColour{1, 2, 3}));
    EXPECT_EQ(cell_pixel(4, 2, 0, 0), (PixelColour{1, 2, 3}));
}

TEST_F(WindowPainterTest, FullWidthGlyphSpansItsTwoCells)
{
    draw({U'０', white, WindowHalf::left}, 10, 4);
    draw({U'０', white, WindowHalf::right}, 11, 4);
    for (int y = 0; y < cell_height_pixels; ++y) {
        EXPECT_EQ(cell_pixel(10, 4, 0, y), white_pixel) << y;
        EXPECT_EQ(cell_pixel(11, 4, 7, y), y == 0 ? white_pixel : black_pixel) << y;
        for (int x = 1; x < cell_width_pixels; ++x)
            EXPECT_EQ(cell_pixel(10, 4, x, y), black_pixel) << x << "," << y;
        for (int x = 0; x < cell_width_pixels - 1; ++x)
            EXPECT_EQ(cell_pixel(11, 4, x, y), black_pixel) << x << "," << y;
    }
}

TEST_F(WindowPainterTest, NarrowGlyphAsFullWidthIsCentredAndWideGlyphInOneCellIsFolded)
{
    // U+2460 has pixel column 0 set: centred in 16 pixels it lands at pixel 4 of the left cell.
    draw({U'①', white, WindowHalf::left}, 0, 0);
    draw({U'①', white, WindowHalf::right}, 1, 0);
    for (int x = 0; x < cell_width_pixels; ++x) {
        EXPECT_EQ(cell_pixel(0, 0, x, 7), x == 4 ? white_pixel : black_pixel) << x;
        EXPECT_EQ(cell_pixel(1, 0, x, 7), black_pixel) << x;
    }
    // U+5186 has pixel columns 2 and 3 set: folded into eight it is pixel 1.
    draw({U'円', white, WindowHalf::single}, 5, 0);
    for (int x = 0; x < cell_width_pixels; ++x)
        EXPECT_EQ(cell_pixel(5, 0, x, 9), x == 1 ? white_pixel : black_pixel) << x;
}

TEST_F(WindowPainterTest, MissingCharactersShowTheirStandIns)
{
    draw({U'漢', white, WindowHalf::left}, 0, 0);
    EXPECT_TRUE(cell_is(0, 0, white_pixel));  // the full-width stand-in has every pixel set
    draw({U'Z', white, WindowHalf::single}, 2, 0);
    EXPECT_EQ(cell_pixel(2, 0, 0, 0), white_pixel);
    EXPECT_EQ(cell_pixel(2, 0, 1, 0), black_pixel);
    // A blank or control code draws only paper.
    draw({U' ', white, WindowHalf::single}, 4, 0);
    EXPECT_TRUE(cell_is(4, 0, black_pixel));
}

TEST_F(WindowPainterTest, EachColourBitPatternGivesItsDigitalColour)
{
    struct Case {
        std::uint8_t attribute;
        PixelColour colour;
    };
    // clang-format off
    const Case cases[] = {
        {0x01, {0, 0, 0}},       {0x21, {0, 0, 255}},   {0x41, {255, 0, 0}},     {0x61, {255, 0, 255}},
        {0x81, {0, 255, 0}},     {0xA1, {0, 255, 255}}, {0xC1, {255, 255, 0}},   {0xE1, {255, 255, 255}},
    };
    // clang-format on
    for (const Case& test : cases) {
        draw({U'A', test.attribute, WindowHalf::single});
        EXPECT_EQ(cell_pixel(3, 2, 0, 0), test.colour) << std::hex << int(test.attribute);
        EXPECT_EQ(cell_pixel(3, 2, 1, 0), black_pixel) << std::hex << int(test.attribute);
    }
}

TEST_F(WindowPainterTest, ReverseSwapsInkAndPaper)
{
    std::uint8_t reverse_yellow = static_cast<std::uint8_t>(0xC1 | attribute_reverse);
    draw({U'A', reverse_yellow, WindowHalf::single});
    EXPECT_EQ(cell_pixel(3, 2, 0, 0), black_pixel);
    EXPECT_EQ(cell_pixel(3, 2, 1, 0), (PixelColour{255, 255, 0}));
}

TEST_F(WindowPainterTest, SecretCellsShowOnlyBlack)
{
    const std::uint8_t secrets[] = {0xE0, 0xE0 | attribute_reverse,
                                    0xE0 | attribute_underline | attribute_vertical_line};
    for (std::uint8_t attribute : secrets) {
        draw({U'A', attribute, WindowHalf::single});
        EXPECT_TRUE(cell_is(3, 2, black_pixel)) << std::hex << int(attribute);
    }
}

TEST_F(WindowPainterTest, UnderlineInksTheBottomRowAndVerticalLineTheLeftColumn)
{
    draw({U' ', 0x41 | attribute_underline, WindowHalf::single});
    for (int x = 0; x < cell_width_pixels; ++x) {
        EXPECT_EQ(cell_pixel(3, 2, x, cell_height_pixels - 1), (PixelColour{255, 0, 0})) << x;
        EXPECT_EQ(cell_pixel(3, 2, x, cell_height_pixels - 2), black_pixel) << x;
    }
    draw({U' ', 0x81 | attribute_vertical_line, WindowHalf::single});
    for (int y = 0; y < cell_height_pixels; ++y) {
        EXPECT_EQ(cell_pixel(3, 2, 0, y), (PixelColour{0, 255, 0})) << y;
        EXPECT_EQ(cell_pixel(3, 2, 1, y), black_pixel) << y;
    }
}

TEST_F(WindowPainterTest, BlinkingCellLosesGlyphAndMarksInItsOffPhaseButKeepsItsPaper)
{
    std::uint8_t blinking = static_cast<std::uint8_t>(white | attribute_blink | attribute_underline);
    draw({U'A', blinking, WindowHalf::single}, 3, 2, true);
    EXPECT_EQ(cell_pixel(3, 2, 0, 0), white_pixel);
    draw({U'A', blinking, WindowHalf::single}, 3, 2, false);
    EXPECT_TRUE(cell_is(3, 2, black_pixel));
    draw({U'A', static_cast<std::uint8_t>(blinking | attribute_reverse), WindowHalf::single}, 3, 2, false);
    EXPECT_TRUE(cell_is(3, 2, white_pixel));
}

class WindowGridPaintTest : public WindowPainterTest {
protected:
    void SetUp() override
    {
        WindowPainterTest::SetUp();
        for (auto& row : grid->cells)
            for (WindowCell& cell : row)
                cell = {U' ', white, WindowHalf::single};
    }
    // Marks a pixel the painter would overwrite if it drew that cell again.
    void smudge(int column, int row)
    {
        auto* line = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                               row * cell_height_pixels * surface->pitch);
        line[column * cell_width_pixels + 5] = SDL_MapRGB(surface->format, 9, 9, 9);
    }
    bool smudged(int column, int row) const { return cell_pixel(column, row, 5, 0) == PixelColour{9, 9, 9}; }

    std::unique_ptr<WindowGrid> grid = std::make_unique<WindowGrid>();
    std::unique_ptr<WindowPainter> painter = std::make_unique<WindowPainter>();
};

TEST_F(WindowGridPaintTest, OnlyChangedCellsAreDrawnAgain)
{
    EXPECT_TRUE(paint_grid(*painter, surface, font, *grid, true));
    EXPECT_TRUE(cell_is(79, 24, black_pixel));
    smudge(0, 0);
    smudge(40, 12);
    EXPECT_FALSE(paint_grid(*painter, surface, font, *grid, true));
    EXPECT_TRUE(smudged(0, 0));
    grid->cells[12][40].attribute = 0xE5;  // reverse now
    EXPECT_TRUE(paint_grid(*painter, surface, font, *grid, true));
    EXPECT_TRUE(smudged(0, 0));
    EXPECT_TRUE(cell_is(40, 12, white_pixel));
    painter->shadow_valid = false;
    EXPECT_TRUE(paint_grid(*painter, surface, font, *grid, true));
    EXPECT_FALSE(smudged(0, 0));
}

TEST_F(WindowGridPaintTest, TurnOfTheBlinkRedrawsOnlyBlinkingCells)
{
    grid->cells[5][6] = {U'A', white | attribute_blink, WindowHalf::single};
    EXPECT_TRUE(grid_blinks(*grid));
    ASSERT_TRUE(paint_grid(*painter, surface, font, *grid, true));
    smudge(0, 0);
    EXPECT_TRUE(paint_grid(*painter, surface, font, *grid, false));
    EXPECT_TRUE(cell_is(6, 5, black_pixel));
    EXPECT_TRUE(smudged(0, 0));
    EXPECT_FALSE(paint_grid(*painter, surface, font, *grid, false));
    EXPECT_TRUE(paint_grid(*painter, surface, font, *grid, true));
    EXPECT_EQ(cell_pixel(6, 5, 0, 0), white_pixel);
}

TEST_F(WindowGridPaintTest, SecretBlinkingCellsDoNotCountAsBlinking)
{
    grid->cells[5][6] = {U'A', 0xE0 | attribute_blink, WindowHalf::single};
    EXPECT_FALSE(grid_blinks(*grid));
}

}
