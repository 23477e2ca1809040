// Clicks where the panel shows each control and at its bounds, the button rules, keys and the keypad.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "machine/input/input.h"
#include "player/control/input.h"
#include "player/screen/control_panel.h"
#include "player/screen/panel_controls.h"
#include "tests/player/control/control_fixture.h"

namespace {

// The controls as the user sees them: a label, and what a click on it gives.
struct Control {
    const char* label;
    int code;
    int digit;  // 0..9 for the keypad, -1 otherwise
};

// clang-format off
const Control controls[] = {
    {"Random", cmd_random, -1}, {"Prev", cmd_prev, -1}, {"Next", cmd_next, -1},   {"Repeat", cmd_repeat, -1},
    {"STOP", cmd_stop, -1},     {"PLAY", cmd_play, -1}, {"POWER", cmd_power, -1}, {"１", cmd_number, 1},
    {"２", cmd_number, 2},      {"３", cmd_number, 3},  {"４", cmd_number, 4},    {"５", cmd_number, 5},
    {"６", cmd_number, 6},      {"７", cmd_number, 7},  {"８", cmd_number, 8},    {"９", cmd_number, 9},
    {"０", cmd_number, 0},      {"＋", cmd_tens, -1},   {"ＣＬ", cmd_clear, -1},
};
// clang-format on

constexpr int cell_width = 8;  // pixels of a text cell
constexpr int cell_height = 16;
constexpr int screen_rows = 25;

struct Point {
    int x, y;
};

// Where the drawn panel shows `text`, the lowest such place: the middle of its cells, in pixels.
std::optional<Point> shown_at(const char* text)
{
    const int cells = static_cast<int>(std::strlen(text));
    for (int row = screen_rows - 1; row >= 0; --row)
        for (int column = 0; column + cells <= 80; ++column)
            if (screen_reader::text_at(column, row, cells) == text)
                return Point{column * cell_width + cells * cell_width / 2, row * cell_height + cell_height / 2};
    return std::nullopt;
}

// Where the user clicks a control: the lamp shown under its label, or else the label itself.
std::optional<Point> click_point(const char* label)
{
    std::optional<Point> at = shown_at(label);
    if (!at)
        return std::nullopt;
    const int label_column = at->x / cell_width - static_cast<int>(std::strlen(label)) / 2;
    const int lamp_row = at->y / cell_height + 1;
    for (int column = label_column; column < label_column + static_cast<int>(std::strlen(label)); ++column)
        if (screen_reader::text_at(column, lamp_row, 2) == std::string(button_lamp))
            return Point{column * cell_width + cell_width, lamp_row * cell_height + cell_height / 2};
    return at;
}

class Input : public ControlFixture {
protected:
    // Clicks at (x, y) and reads one command; -1 when none came.
    int click(int x, int y)
    {
        front.click_at(now(), x, y);
        player_state.command_pending = 0;
        if (read_command() != 1)
            return -1;
        return player_state.command_code;
    }
    int key(std::uint8_t code)
    {
        keyboard_feed(the_machine(), code);
        player_state.command_pending = 0;
        if (read_command() != 1)
            return -1;
        return player_state.command_code;
    }
};

TEST_F(Input, AClickWhereThePanelShowsAControlGivesItsCommand)
{
    draw_control_panel();
    for (const Control& control : controls) {
        std::optional<Point> point = click_point(control.label);
        ASSERT_TRUE(point) << control.label << " is not on the panel";
        player_state.current_song = 50;
        player_state.tens_entry_pending = control.digit == 0 ? 1 : 0;  // "0" answers only in a tens entry
        EXPECT_EQ(click(point->x, point->y), control.code) << control.label << " at " << point->x << "," << point->y;
        if (control.digit > 0) {
            EXPECT_EQ(player_state.current_song, control.digit) << control.label;
        }
    }
}

TEST_F(Input, EveryControlAnswersToItsWholeRangeAndNotJustOutside)
{
    for (const PanelControl& control : panel_controls) {
        const PixelRange x = control.click_x, y = control.click_y;
        const int x_middle = (x.low + x.high) / 2;
        const int y_middle = (y.low + y.high) / 2;
        struct Probe {
            int x, y;
            bool inside;
        };
        // clang-format off
        const Probe probes[] = {
            {x.low, y_middle, true},       {x.high, y_middle, true},      {x.low - 1, y_middle, false},
            {x.high + 1, y_middle, false}, {x_middle, y.low, true},       {x_middle, y.high, true},
            {x_middle, y.low - 1, false},  {x_middle, y.high + 1, false},
        };
        // clang-format on
        for (const Probe& probe : probes) {
            player_state.current_song = 50;
            player_state.tens_entry_pending = control.digit == 0 ? 1 : 0;
            const int code = click(probe.x, probe.y);
            if (probe.inside) {
                EXPECT_EQ(code, control.code) << control.code << " at " << probe.x << "," << probe.y;
            } else {
                EXPECT_EQ(code, -1) << control.code << " just outside at " << probe.x << "," << probe.y;
            }
        }
    }
}

TEST_F(Input, ZeroButtonOnlyEndsATensEntry)
{
    draw_control_panel();
    const Point zero = *click_point("０");
    const Point tens = *click_point("＋");
    player_state.current_song = 3;
    EXPECT_EQ(click(zero.x, zero.y), -1);
    EXPECT_EQ(player_state.current_song, 3);

    EXPECT_EQ(click(tens.x, tens.y), cmd_tens);
    EXPECT_EQ(player_state.current_song, 10);
    EXPECT_EQ(click(zero.x, zero.y), cmd_number);
    EXPECT_EQ(player_state.current_song, 10);
    EXPECT_EQ(player_state.tens_entry_pending, 0);
    EXPECT_EQ(player_state.redraw_requested, 1);
}

TEST_F(Input, BandOneTakesItsRowEvenWhereAnotherBandWouldMatch)
{
    EXPECT_EQ(click(60, 150), -1) << "POWER's x in the knob row";
    EXPECT_EQ(click(500, 200), cmd_stop) << "STOP's band holds the Repeat band's rows";
}

TEST_F(Input, KeyWaitingBehindAClickIsLeftForTheNextCall)
{
    keyboard_feed(the_machine(), 0x1B);
    EXPECT_EQ(click(560, 150), cmd_next);
    EXPECT_TRUE(keyboard_waiting(the_machine().input));
    player_state.command_pending = 0;
    EXPECT_EQ(read_command(), 1);
    EXPECT_EQ(player_state.command_code, cmd_power);
}

TEST_F(Input, ClickOutsideEveryAreaReadsTheWaitingKey)
{
    keyboard_feed(the_machine(), 0x0D);
    EXPECT_EQ(click(300, 50), cmd_play);
}

TEST_F(Input, BothButtonsDownIgnoresTheClick)
{
    mouse_feed(the_machine(), PointerAction::press, PointerButtonName::left, 560, 150);
    mouse_feed(the_machine(), PointerAction::press, PointerButtonName::right, 560, 150);
    EXPECT_EQ(read_command(), 0);
}

TEST_F(Input, RightButtonWhileLeftHeldEndsTheWaitAtTheLeftPress)
{
    const MachineTime start = now();
    front.press_at(start, 560, 150);
    front.press_at(start + 100000, 300, 300, PointerButtonName::right);
    EXPECT_EQ(read_command(), 1);
    EXPECT_EQ(player_state.command_code, cmd_next);
    EXPECT_LT(now(), start + 200000);
}

TEST_F(Input, PressAndReleaseBetweenCallsIsNotSeen)
{
    mouse_feed(the_machine(), PointerAction::press, PointerButtonName::left, 560, 150);
    mouse_feed(the_machine(), PointerAction::release, PointerButtonName::left, 560, 150);
    EXPECT_EQ(read_command(), 0);
}

TEST_F(Input, WithoutMouseOnlyTheKeyboardIsRead)
{
    player_state.mouse_available = 0;
    keyboard_feed(the_machine(), ',');
    front.click_at(now(), 560, 150);
    EXPECT_EQ(read_command(), 1);
    EXPECT_EQ(player_state.command_code, cmd_random);
}

struct KeyCase {
    std::uint8_t key;
    int code;  // -1: ignored
};

TEST_F(Input, KeyTable)
{
    // clang-format off
    const KeyCase keys[] = {
        {0x1A, cmd_clear}, {0x1B, cmd_power}, {0x0A, cmd_stop},  {' ', cmd_stop},     {0x0B, cmd_play},
        {0x0D, cmd_play},  {0x08, cmd_prev},  {0x0C, cmd_next},  {',', cmd_random},   {'.', cmd_repeat},
        {'5', cmd_number}, {'0', cmd_number}, {'+', cmd_tens},   {'a', -1},           {0x7F, -1},
    };
    // clang-format on
    for (const KeyCase& entry : keys) {
        player_state.tens_entry_pending = 0;
        EXPECT_EQ(key(entry.key), entry.code) << "key " << int(entry.key);
        EXPECT_FALSE(keyboard_waiting(the_machine().input)) << "key " << int(entry.key) << " consumed";
    }
}

TEST_F(Input, EscapeActsAsPowerAndTheRestFollowsAsKeys)
{
    keyboard_feed_text(the_machine(), "\x1B[A");
    std::vector<int> codes;
    for (int call = 0; call < 3; ++call) {
        player_state.command_pending = 0;
        codes.push_back(read_command() == 1 ? player_state.command_code : -1);
    }
    EXPECT_EQ(codes, (std::vector<int>{cmd_power, -1, -1}));
}

struct KeypadCase {
    const char* keys;
    int start_song;
    int song;
    int tens_pending;
    int last_code;
};

TEST_F(Input, KeypadSequences)
{
    // clang-format off
    const KeypadCase cases[] = {
        {"++5", 3, 25, 0, cmd_number}, {"+0", 3, 10, 0, cmd_number}, {"+", 3, 10, 1, cmd_tens},
        {"0", 7, 7, 0, cmd_number},     {"7", 2, 7, 0, cmd_number},   {"+++", 1, 30, 1, cmd_tens},
        {"+9", 1, 19, 0, cmd_number},   {"1+", 1, 10, 1, cmd_tens},
    };
    // clang-format on
    for (const KeypadCase& c : cases) {
        player_state.current_song = static_cast<int16>(c.start_song);
        player_state.tens_entry_pending = 0;
        int code = -1;
        for (const char* k = c.keys; *k != '\0'; ++k)
            code = key(static_cast<std::uint8_t>(*k));
        EXPECT_EQ(player_state.current_song, c.song) << c.keys;
        EXPECT_EQ(player_state.tens_entry_pending, c.tens_pending) << c.keys;
        EXPECT_EQ(code, c.last_code) << c.keys;
    }
}

}
