// Clicks on every control at its bounds and just outside, the button rules, keys and the keypad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/input/input.h"
#include "player/control/input.h"
#include "tests/player/control/control_fixture.h"

namespace {

// The clickable areas, inclusive pixel ranges.
struct Area {
    const char* name;
    int x_low, x_high, y_low, y_high;
    int code;
    int digit;  // 0..9 for the keypad, -1 otherwise
};

const Area areas[] = {
    {"Random", 106, 116, 145, 157, cmd_random, -1}, {"Prev", 498, 508, 145, 157, cmd_prev, -1},
    {"Next", 554, 564, 145, 157, cmd_next, -1},     {"Repeat", 106, 116, 193, 205, cmd_repeat, -1},
    {"STOP", 476, 529, 184, 214, cmd_stop, -1},     {"PLAY", 532, 587, 184, 214, cmd_play, -1},
    {"POWER", 44, 90, 280, 310, cmd_power, -1},     {"1", 100, 137, 280, 310, cmd_number, 1},
    {"2", 141, 177, 280, 310, cmd_number, 2},       {"3", 181, 217, 280, 310, cmd_number, 3},
    {"4", 221, 257, 280, 310, cmd_number, 4},       {"5", 261, 297, 280, 310, cmd_number, 5},
    {"6", 301, 337, 280, 310, cmd_number, 6},       {"7", 341, 377, 280, 310, cmd_number, 7},
    {"8", 381, 417, 280, 310, cmd_number, 8},       {"9", 421, 457, 280, 310, cmd_number, 9},
    {"+", 501, 537, 280, 310, cmd_tens, -1},        {"CL", 541, 577, 280, 310, cmd_clear, -1},
};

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

TEST_F(Input, EveryAreaAtItsBoundsAndJustOutside)
{
    for (const Area& area : areas) {
        const int x_middle = (area.x_low + area.x_high) / 2;
        const int y_middle = (area.y_low + area.y_high) / 2;
        struct Probe {
            int x, y;
            bool inside;
        };
        const Probe probes[] = {
            {area.x_low, y_middle, true},      {area.x_high, y_middle, true},     {area.x_low - 1, y_middle, false},
            {area.x_high + 1, y_middle, false}, {x_middle, area.y_low, true},      {x_middle, area.y_high, true},
            {x_middle, area.y_low - 1, false},  {x_middle, area.y_high + 1, false},
        };
        for (const Probe& probe : probes) {
            player_state.current_song = 50;
            player_state.tens_entry_pending = 0;
            const int code = click(probe.x, probe.y);
            if (probe.inside) {
                EXPECT_EQ(code, area.code) << area.name << " at " << probe.x << "," << probe.y;
                if (area.digit > 0) {
                    EXPECT_EQ(player_state.current_song, area.digit) << area.name;
                }
            } else {
                EXPECT_EQ(code, -1) << area.name << " just outside at " << probe.x << "," << probe.y;
            }
        }
    }
}

TEST_F(Input, ZeroButtonOnlyEndsATensEntry)
{
    player_state.current_song = 3;
    EXPECT_EQ(click(479, 295), -1);
    EXPECT_EQ(player_state.current_song, 3);

    EXPECT_EQ(click(519, 295), cmd_tens);
    EXPECT_EQ(player_state.current_song, 10);
    EXPECT_EQ(click(479, 295), cmd_number);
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
    const KeyCase keys[] = {
        {0x1A, cmd_clear}, {0x1B, cmd_power}, {0x0A, cmd_stop},  {' ', cmd_stop},     {0x0B, cmd_play},
        {0x0D, cmd_play},  {0x08, cmd_prev},  {0x0C, cmd_next},  {',', cmd_random},   {'.', cmd_repeat},
        {'5', cmd_number}, {'0', cmd_number}, {'+', cmd_tens},   {'a', -1},           {0x7F, -1},
    };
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
    const KeypadCase cases[] = {
        {"++5", 3, 25, 0, cmd_number}, {"+0", 3, 10, 0, cmd_number}, {"+", 3, 10, 1, cmd_tens},
        {"0", 7, 7, 0, cmd_number},     {"7", 2, 7, 0, cmd_number},   {"+++", 1, 30, 1, cmd_tens},
        {"+9", 1, 19, 0, cmd_number},   {"1+", 1, 10, 1, cmd_tens},
    };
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
