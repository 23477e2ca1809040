// The idle rules: which sequences of calls make the machine wait, and until when.
#include <gtest/gtest.h>

#include <string>

#include "machine/base/pc98.h"
#include "machine/display/display_devices.h"
#include "machine/input/input.h"
#include "machine/system/machine.h"
#include "tests/support/machine_calls.h"
#include "tests/support/resident_mouse.h"
#include "tests/support/scripted_front.h"

namespace {

constexpr MachineTime key_time = 2500000;
constexpr MachineTime next_second = 1000000;

// One letter per call: T DOS time, K key poll, M mouse press information, R retrace bit,
// W a text VRAM write, O a direct console character, P a text VRAM read (P, Q, S at three places).
void call(char letter)
{
    switch (letter) {
    case 'T':
        interrupt(dos_interrupt, {.ax = 0x2C00});
        break;
    case 'K':
        interrupt(dos_interrupt, {.ax = 0x0600, .dx = 0x00FF});
        break;
    case 'M':
        interrupt(mouse_interrupt, {.ax = 5});
        break;
    case 'R':
        port_in(graphic_gdc_status_port);
        break;
    case 'W':
        poke_byte(text_code_segment, 0, 'A');
        break;
    case 'O':
        interrupt(dos_interrupt, {.ax = 0x0600, .dx = 'a'});
        break;
    case 'P':
    case 'Q':
    case 'S':
        peek_byte(text_code_segment, static_cast<std::uint16_t>(2 * (letter - 'P')));
        break;
    default:
        FAIL() << "no call " << letter;
    }
}

struct IdleCase {
    const char* name;
    const char* calls;
    MachineTime clock_after;  // the machine time once the last call has answered
};

class Idle : public ::testing::Test {
protected:
    ScriptedFront front;
};

TEST_F(Idle, WaitsOnlyWhereTheSamePollsComeBackThreeTimes)
{
    const MachineTime retrace_start = next_retrace_edge(0);
    const MachineTime retrace_end = next_retrace_edge(retrace_start);
    // clang-format off
    const IdleCase cases[] = {
        {"a read of the time right after another answers at once", "TT", 0},
        {"the third read in a row waits for the next second", "TTT", next_second},
        {"writes between the reads keep every read immediate", "TWTWTWT", 0},
        {"console output between the reads too", "TOTOTOT", 0},
        {"a key poll and the time: the third turn waits", "KTKTKT", next_second},
        {"two turns of the player's polls answer at once", "MKTMKT", 0},
        {"the third turn of the player's polls waits", "MKTMKTMKT", next_second},
        {"reads of one memory place keep the loop", "TPTPTPT", next_second},
        {"reads that walk through memory are no loop", "TPTQTST", 0},
        {"polls in no repeating order are no loop", "TKKTTK", 0},
        {"key polls alone wait for the key", "KKK", key_time},
        {"the third retrace read waits for the edge", "RRR", retrace_start},
        {"the read that shows the edge ends the wait; two more answer at once", "RRRRR", retrace_start},
        {"then the third again waits", "RRRRRR", retrace_end},
        {"a wait ended by a change starts the count afresh", "TTTTT", next_second},
    };
    // clang-format on
    for (const IdleCase& c : cases) {
        front = ScriptedFront{};
        ResidentMouse mouse(0x100);
        Machine& machine = start_test_machine(&front, "2026-12-20 10:00:00", mouse.directory);
        front.at(key_time, [](Machine& m) { keyboard_feed(m, 'x'); });
        for (const char* letter = c.calls; *letter != '\0'; ++letter)
            call(*letter);
        EXPECT_EQ(clock_now(machine.clock), c.clock_after) << c.name;
    }
}

TEST_F(Idle, InputEndsTheLoopForEveryPollOfIt)
{
    ResidentMouse mouse(0x100);
    Machine& machine = start_test_machine(&front, "2026-12-20 10:00:00", mouse.directory);
    // Between two seconds, while the loop waits at its time read.
    constexpr MachineTime between = 2505000;
    front.at(between, [](Machine& m) { keyboard_feed(m, 'x'); });
    // The player's polling turn: the mouse, which the key leaves as it was, then the key.
    for (int turn = 0; turn < 1000000; ++turn) {
        call('M');
        if (interrupt(dos_interrupt, {.ax = 0x0600, .dx = 0x00FF}).h.al != 0)
            break;
        call('T');
    }
    EXPECT_EQ(clock_now(machine.clock), between);
}

TEST_F(Idle, AnEventThatOnlyObservesDoesNotEndAWait)
{
    Machine& machine = start_test_machine(&front, "2026-12-20 10:00:00");
    int looks = 0;
    // Like a snapshot: the front wakes the machine, and nothing a program can see has changed.
    front.at(4000, [&](Machine&) { ++looks; });
    front.at(key_time, [](Machine& m) { keyboard_feed(m, 'x'); });
    for (int poll = 0; poll < 3; ++poll)
        call('K');
    EXPECT_EQ(looks, 1);
    EXPECT_EQ(clock_now(machine.clock), key_time);
}

TEST_F(Idle, TheReferenceModeAnswersEveryCallAtOnceAndStepsTheClock)
{
    MachineConfig config;
    config.clock_kind = ClockKind::virtual_time;
    config.virtual_start = "2026-12-20 10:00:00";
    config.idle = IdleMode::reference;
    start_machine(config, &front);
    Machine& machine = the_machine();
    for (int poll = 0; poll < 10; ++poll)
        call('T');
    EXPECT_EQ(clock_now(machine.clock), 10 * service_call_step_us);
    // A loop for the next second spins through it call by call and sees it at the first call after.
    while (interrupt(dos_interrupt, {.ax = 0x2C00}).h.dh == 0) {
    }
    EXPECT_GE(clock_now(machine.clock), 1000000);
    EXPECT_LT(clock_now(machine.clock), 1000000 + service_call_step_us);
}

TEST_F(Idle, ABusyLoopWithoutPollsStillSeesTimePass)
{
    Machine& machine = start_test_machine(&front, "2026-12-20 10:00:00");
    // A clock on the screen: read the time, write it, again and again; it never polls in a loop.
    int turns = 0;
    while (interrupt(dos_interrupt, {.ax = 0x2C00}).h.dh == 0 && ++turns < 10000000)
        poke_byte(text_code_segment, 0, 'A');
    EXPECT_GE(clock_now(machine.clock), 1000000);
    EXPECT_LT(turns, 10000000);
}

}
