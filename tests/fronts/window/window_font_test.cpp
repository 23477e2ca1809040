// The .hex glyph parser and the installed font files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "fronts/window/window_font.h"
#include "tests/fronts/window/window_test_font.h"

namespace {

TEST(WindowFont, ParsesNarrowAndWideGlyphsSkippingCommentsAndBlankLines)
{
    GlyphFont font;
    std::string error;
    ASSERT_TRUE(parse_hex_font(test_font_text(), font, error)) << error;
    EXPECT_EQ(font.glyph_count, 6);

    const Glyph* letter = find_glyph(font, U'A');
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->width, narrow_glyph_width);
    for (int row = 0; row < glyph_height; ++row)
        for (int x = 0; x < narrow_glyph_width; ++x)
            EXPECT_EQ(glyph_pixel(*letter, x, row), x == row % 8) << "row " << row << " x " << x;

    const Glyph* digit = find_glyph(font, U'０');
    ASSERT_NE(digit, nullptr);
    EXPECT_EQ(digit->width, wide_glyph_width);
    EXPECT_TRUE(glyph_pixel(*digit, 0, 5));
    EXPECT_TRUE(glyph_pixel(*digit, 15, 0));
    EXPECT_FALSE(glyph_pixel(*digit, 15, 1));
    EXPECT_FALSE(glyph_pixel(*digit, 8, 0));

    EXPECT_EQ(find_glyph(font, U'B'), nullptr);
    EXPECT_EQ(find_glyph(font, U'\U0001F600'), nullptr);
}

TEST(WindowFont, LaterLineOfTheSameCodeWinsAndOtherPlanesAreSkipped)
{
    GlyphFont font;
    std::string error;
    std::string text = "0041:" + std::string(32, '0') + "\n0041:" + std::string(32, 'F') +
                       "\n1F600:" + std::string(64, 'F') + "\n";
    ASSERT_TRUE(parse_hex_font(text, font, error)) << error;
    EXPECT_EQ(font.glyph_count, 1);
    EXPECT_TRUE(glyph_pixel(*find_glyph(font, U'A'), 7, 15));
}

TEST(WindowFont, RejectsMalformedLinesNamingTheLine)
{
    struct Case {
        const char* name;
        std::string text;
        std::string error_part;
    };
    // clang-format off
    const Case cases[] = {
        {"no colon", "0041" + std::string(32, '0') + "\n", "line 1"},
        {"short bitmap", "0041:" + std::string(31, '0') + "\n", "line 1"},
        {"bitmap between the sizes", "0041:" + std::string(48, '0') + "\n", "line 1"},
        {"not hex", "0041:" + std::string(31, '0') + "G\n", "line 1"},
        {"bad code", "00X1:" + std::string(32, '0') + "\n", "line 1"},
        {"code too long", "0000041:" + std::string(32, '0') + "\n", "line 1"},
        {"second line bad", "0041:" + std::string(32, '0') + "\nxyz\n", "line 2"},
        {"empty", "", "no glyph"},
        {"only comments", "# nothing\n\n", "no glyph"},
    };
    // clang-format on
    for (const Case& test : cases) {
        GlyphFont font;
        std::string error;
        EXPECT_FALSE(parse_hex_font(test.text, font, error)) << test.name;
        EXPECT_NE(error.find(test.error_part), std::string::npos) << test.name << ": " << error;
        EXPECT_EQ(find_glyph(font, U'A'), nullptr) << test.name;
    }
}

TEST(WindowFont, MissingFileIsNamedInTheError)
{
    GlyphFont font;
    std::string error;
    EXPECT_FALSE(load_hex_font("/nonexistent/font.hex", font, error));
    EXPECT_NE(error.find("/nonexistent/font.hex"), std::string::npos) << error;
}

TEST(WindowFont, ChosenFileComesFromTheEnvironment)
{
    char path[] = "/tmp/window-font-XXXXXX";
    int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    close(descriptor);
    std::ofstream(path) << test_font_text();
    setenv("PC98_WINDOW_FONT", path, 1);
    GlyphFont font;
    std::string error, used;
    EXPECT_TRUE(load_window_font(font, error, used)) << error;
    EXPECT_EQ(used, path);
    setenv("PC98_WINDOW_FONT", "/nonexistent/chosen.hex", 1);
    EXPECT_FALSE(load_window_font(font, error, used));
    EXPECT_NE(error.find("/nonexistent/chosen.hex"), std::string::npos) << error;
    unsetenv("PC98_WINDOW_FONT");
    unlink(path);
}

TEST(WindowFont, InstalledJapaneseFontHasTheScreensCharacters)
{
    if (access(japanese_font_path, R_OK) != 0)
        GTEST_SKIP() << "the unifont package is not installed (" << japanese_font_path << ")";
    GlyphFont font;
    std::string error;
    ASSERT_TRUE(load_hex_font(japanese_font_path, font, error)) << error;
    struct Case {
        char32_t character;
        int width;
    };
    // ASCII, frame pieces, half-width katakana, full-width digits and letters, kana, kanji, the stand-in.
    const Case cases[] = {{U'A', 8},   {U'─', 8},   {U'╭', 8},   {U'ｱ', 8},   {U'０', 16},
                          {U'Ｏ', 16}, {U'あ', 16}, {U'曲', 16}, {U'〓', 16}, {U'　', 16}};
    for (const Case& test : cases) {
        const Glyph* glyph = find_glyph(font, test.character);
        ASSERT_NE(glyph, nullptr) << static_cast<unsigned>(test.character);
        EXPECT_EQ(glyph->width, test.width) << static_cast<unsigned>(test.character);
    }
}

}
