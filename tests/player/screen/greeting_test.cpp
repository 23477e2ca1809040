// The greeting by the hour, the farewell and the error box.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "machine/input/input.h"
#include "player/screen/status_display.h"
#include "tests/player/screen/screen_fixture.h"

namespace {

using screen_reader::attribute_at;
using screen_reader::text_at;

int cells(const char* text)
{
    return static_cast<int>(std::strlen(text));
}

struct GreetingCase {
    const char* time;
    const char* greeting;
};

class Greeting : public ScreenFixture, public ::testing::WithParamInterface<GreetingCase> {
protected:
    void SetUp() override { start(GetParam().time); }
};

TEST_P(Greeting, ByTheHourForAboutOneSecond)
{
    std::string first_line, second_line;
    vsync_hook::at_call(1, [&] {
        first_line = text_at(23, 10, cells(GetParam().greeting));
        second_line = text_at(23, 11, cells("Ｈａｖｅ ａ ｇｏｏｄ ｔｉｍｅ！"));
        EXPECT_EQ(attribute_at(23, 10), 0x81);
        EXPECT_EQ(attribute_at(23, 11), 0xC1);
    });
    show_greeting();
    EXPECT_EQ(first_line, GetParam().greeting);
    EXPECT_EQ(second_line, "Ｈａｖｅ ａ ｇｏｏｄ ｔｉｍｅ！");
    EXPECT_EQ(vsync_hook::calls, 114);
    std::string eraser;
    for (int i = 0; i < 16; ++i)
        eraser += "　";
    EXPECT_EQ(text_at(23, 10, 32), eraser);
    EXPECT_EQ(text_at(23, 11, 32), eraser);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Hours, Greeting,
    ::testing::Values(GreetingCase{"2026-12-20 03:59:00", "　　　ＭＩＤ ＮＩＧＨＴ！"},
                      GreetingCase{"2026-12-20 04:00:00", "　 Ｇｏｏｄ Ｍｏｒｎｉｎｇ！　"},
                      GreetingCase{"2026-12-20 10:59:00", "　 Ｇｏｏｄ Ｍｏｒｎｉｎｇ！　"},
                      GreetingCase{"2026-12-20 11:00:00", "　　　　 ＨＥＬＬＯ！"},
                      GreetingCase{"2026-12-20 14:00:00", " Ｇｏｏｄ Ａｆｔｅｒｎｏｏｎ！"},
                      GreetingCase{"2026-12-20 18:00:00", "　 Ｇｏｏｄ Ｅｖｅｎｉｎｇ！"},
                      GreetingCase{"2026-12-20 23:00:00", "　　　ＭＩＤ ＮＩＧＨＴ！"}));
// clang-format on

TEST_F(ScreenFixture, FarewellClearsTheFrameAndStays)
{
    for (int y = 7; y <= 14; ++y)
        put_ascii_text(20, static_cast<int16>(y), "########################################", "");
    show_farewell();
    EXPECT_EQ(vsync_hook::calls, 114);
    EXPECT_EQ(text_at(23, 10, cells("Ｓｅｅ Ｙｏｕ Ｎｅｘｔ Ｔｉｍｅ．")), "Ｓｅｅ Ｙｏｕ Ｎｅｘｔ Ｔｉｍｅ．");
    EXPECT_EQ(attribute_at(23, 10), 0x61);
    EXPECT_EQ(text_at(29, 11, cells("Ｇｏｏｄ－Ｂｙｅ！")), "Ｇｏｏｄ－Ｂｙｅ！");
    EXPECT_EQ(attribute_at(29, 11), 0xC1);
    for (int y = 7; y <= 14; ++y) {
        EXPECT_EQ(text_at(20, y, 1), "#") << "column 20 is the frame's, not cleared";
        EXPECT_EQ(text_at(56, y, 4), "####") << "cleared only up to column 55";
        if (y != 10 && y != 11) {
            EXPECT_EQ(text_at(21, y, 35), std::string(35, ' ')) << "row " << y;
        }
    }
}

struct ErrorCase {
    int status;
    const char* message;
};

class PlayerError : public ScreenFixture, public ::testing::WithParamInterface<ErrorCase> { };

TEST_P(PlayerError, ShowsTheMessageUntilAKeyThenErases)
{
    std::string title, message;
    front.on_wait = [&] {
        if (title.empty()) {
            title = text_at(33, 10, 10);
            message = text_at(22, 11, cells(GetParam().message));
        }
    };
    front.key_at(clock_now(the_machine().clock) + 2 * one_second, 'x');
    show_player_error(static_cast<int16>(GetParam().status));
    EXPECT_EQ(title, "ＥＲＲＯＲ");
    EXPECT_EQ(message, GetParam().message);
    EXPECT_FALSE(keyboard_waiting(the_machine().input)) << "the key is consumed";
    EXPECT_EQ(text_at(33, 10, 10), std::string(10, ' '));
    EXPECT_EQ(text_at(22, 11, 35), std::string(35, ' '));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Statuses, PlayerError,
                         ::testing::Values(ErrorCase{1, " 演奏可能なファイルではありません"},
                                           ErrorCase{3, "   RAZEVA3RUが常駐していません"},
                                           ErrorCase{6, "     ファイルが見つかりません"},
                                           ErrorCase{10, " LUMA/TESSEL.COMが動作していません"},
                                           ErrorCase{0, "       未定義のエラーです"},
                                           ErrorCase{11, "       未定義のエラーです"},
                                           ErrorCase{-1, "       未定義のエラーです"}));
// clang-format on

TEST_F(ScreenFixture, AKeyAlreadyWaitingEndsTheErrorBoxAtOnce)
{
    keyboard_feed(the_machine(), 'q');
    bool waited = false;
    front.on_wait = [&] { waited = true; };
    show_player_error(2);
    EXPECT_FALSE(waited);
    EXPECT_FALSE(keyboard_waiting(the_machine().input));
}

}

namespace {

TEST_F(ScreenFixture, TheLeftButtonHeldDownEndsTheErrorBox)
{
    player_state.mouse_available = 1;
    const MachineTime start = clock_now(the_machine().clock);
    front.press_at(start + one_second, 300, 200);
    front.release_at(start + 5 * one_second, 300, 200);
    show_player_error(5);
    const MachineTime ended = clock_now(the_machine().clock);
    EXPECT_GE(ended, start + one_second);
    EXPECT_LT(ended, start + 2 * one_second) << "ends while the button is down, not at its release";
}

}
