// The fixed panel: frames, captions, ten-key row, game title, song count, and nothing elsewhere.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "player/screen/control_panel.h"
#include "player/startup/program_title.h"
#include "tests/player/screen/screen_fixture.h"

namespace {

using screen_reader::attribute_at;
using screen_reader::code_at;
using screen_reader::text_at;

class ControlPanel : public ScreenFixture {
protected:
    void draw(int songs, const char* game_title)
    {
        playlist.song_count = static_cast<int16>(songs);
        std::strcpy(play_settings.game_title, game_title);
        draw_control_panel();
    }
};

struct Label {
    int x, y;
    const char* text;
    std::uint8_t attribute;
};

TEST_F(ControlPanel, LabelsAndKnobsWhereTheUserLooks)
{
    draw(12, "ＧＡＭＥ");
    // clang-format off
    const Label labels[] = {
        {11, 8, "Random", 0xE1},   {11, 11, "Repeat", 0xE1},     {61, 8, "Prev", 0xE1},
        {68, 8, "Next", 0xE1},     {61, 12, "STOP", 0xE1},       {68, 12, "PLAY", 0xE1},
        {6, 18, "POWER", 0xE1},    {13, 9, "Ｏ", 0x81},          {13, 12, "Ｏ", 0x81},
        {62, 9, "Ｏ", 0x81},       {69, 9, "Ｏ", 0x81},          {14, 18, "１", 0xE1},
        {19, 18, "２", 0xE1},      {54, 18, "９", 0xE1},         {59, 18, "０", 0xE1},
        {64, 18, "＋", 0xE1},      {68, 18, "ＣＬ", 0xE1},       {23, 7, "GameTitle  : ", 0xE1},
        {36, 7, "ＧＡＭＥ", 0xE1}, {23, 8, "FileName   : ", 0xE1}, {23, 9, "MusicTitle : ", 0xE1},
        {29, 12, "TR.", 0xE1},     {44, 12, "：", 0xE1},         {26, 14, "Total:", 0xE1},
        {32, 14, "１２", 0xE1},    {41, 14, "Rest:", 0xE1},
    };
    // clang-format on
    for (const Label& label : labels) {
        EXPECT_EQ(text_at(label.x, label.y, static_cast<int>(std::strlen(label.text))), label.text)
            << label.x << "," << label.y;
        EXPECT_EQ(attribute_at(label.x, label.y), label.attribute) << label.x << "," << label.y;
    }
    EXPECT_EQ(text_at(12, 4, static_cast<int>(std::strlen(program_title_line))), program_title_line);
}

TEST_F(ControlPanel, FramesInTheirColours)
{
    draw(3, "");
    struct Corner {
        int x, y;
        std::uint16_t code;
        std::uint8_t attribute;
    };
    // clang-format off
    const Corner corners[] = {
        {4, 2, 0x9C, 0x41},   {75, 20, 0x9F, 0x41}, {10, 3, 0x9C, 0x21}, {69, 5, 0x9F, 0x21},
        {20, 6, 0x9C, 0xA1},  {57, 15, 0x9F, 0xA1}, {59, 11, 0x9C, 0xC1}, {66, 13, 0x90, 0xC1},
        {5, 17, 0x9C, 0xE1},  {11, 19, 0x9F, 0xE1}, {12, 17, 0x9C, 0x61}, {72, 19, 0x9F, 0x61},
        {17, 17, 0x91, 0x61}, {67, 19, 0x90, 0x61}, {42, 18, 0x96, 0x61},
    };
    // clang-format on
    for (const Corner& corner : corners) {
        EXPECT_EQ(code_at(corner.x, corner.y), corner.code) << corner.x << "," << corner.y;
        EXPECT_EQ(attribute_at(corner.x, corner.y), corner.attribute) << corner.x << "," << corner.y;
    }
}

TEST_F(ControlPanel, NothingOutsideThePanelAndTheGreetingIsGone)
{
    draw(3, "");
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 80; ++x) {
            const bool inside = y >= 2 && y <= 20 && x >= 4 && x <= 75;
            if (!inside) {
                ASSERT_EQ(code_at(x, y), 0x20) << x << "," << y;
                ASSERT_EQ(attribute_at(x, y), 0xE1) << x << "," << y;
            }
        }
    // The greeting's eraser leaves ideographic spaces; no greeting letter remains.
    std::string eraser;
    for (int i = 0; i < 16; ++i)
        eraser += "　";
    EXPECT_EQ(text_at(23, 10, 32), eraser);
    EXPECT_EQ(text_at(23, 11, 32), eraser);
    EXPECT_EQ(text_at(36, 7, 21), std::string(21, ' ')) << "an empty game title leaves the field blank";
}

struct CountCase {
    int songs;
    const char* shown;
};

class SongCount : public ControlPanel, public ::testing::WithParamInterface<CountCase> { };

TEST_P(SongCount, ShownAfterTotal)
{
    draw(GetParam().songs, "");
    const std::string shown = GetParam().shown;
    EXPECT_EQ(text_at(32, 14, static_cast<int>(shown.size())), shown);
    EXPECT_EQ(text_at(32 + static_cast<int>(shown.size()), 14, 2), "  ");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Counts, SongCount,
                         ::testing::Values(CountCase{5, "０５"}, CountCase{10, "１０"}, CountCase{99, "９９"},
                                           CountCase{100, "１００"}, CountCase{120, "１２０"}));
// clang-format on

}
