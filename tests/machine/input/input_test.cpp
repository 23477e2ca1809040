// The mouse driver's int 33h functions and the DOS keyboard functions 01h and 06h.
#include <gtest/gtest.h>

#include <vector>

#include "machine/base/pc98.h"
#include "machine/input/input.h"
#include "machine/system/machine.h"
#include "tests/support/machine_calls.h"
#include "tests/support/resident_mouse.h"
#include "tests/support/scripted_front.h"

namespace {

constexpr auto press = PointerAction::press;
constexpr auto release = PointerAction::release;
constexpr auto move = PointerAction::move;
constexpr auto left = PointerButtonName::left;
constexpr auto right = PointerButtonName::right;

struct PointerStep {
    PointerAction action;
    PointerButtonName button;
    int x, y;
};

struct PressInfoCase {
    const char* name;
    std::vector<PointerStep> steps;
    std::uint16_t button;  // BX of function 5
    std::uint16_t ax, bx, cx, dx;
};

class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        mouse = std::make_unique<ResidentMouse>(0x100);
        start_test_machine(&front, "2026-12-20 12:00:00", mouse->directory);
    }
    ScriptedFront front;
    Machine& machine = the_machine();
    std::unique_ptr<ResidentMouse> mouse;
};

TEST_F(Input, ButtonPressInformation)
{
    // clang-format off
    const PressInfoCase cases[] = {
        {"nothing yet", {}, 0, 0, 0, 0, 0},
        {"left held", {{press, left, 540, 200}}, 0, 1, 1, 540, 200},
        {"click between calls: count but state up", {{press, left, 540, 200}, {release, left, 541, 201}}, 0, 0, 1, 540,
         200},
        {"two clicks: last press", {{press, left, 10, 20}, {release, left, 10, 20}, {press, left, 30, 40}}, 0, 1, 2,
         30, 40},
        {"right while left held", {{press, left, 100, 150}, {press, right, 300, 350}}, 0, 3, 1, 100, 150},
        {"right button info", {{press, right, 300, 350}}, 1, 2, 1, 300, 350},
        {"move keeps the press position", {{press, left, 5, 6}, {move, left, 400, 300}}, 0, 1, 1, 5, 6},
        {"outside the screen is clipped", {{press, left, 900, 500}}, 0, 1, 1, 639, 399},
    };
    // clang-format on
    for (const PressInfoCase& c : cases) {
        start_test_machine(&front);
        machine.config.residency_dir = mouse->directory;
        interrupt(mouse_interrupt, {.ax = 0});
        for (const PointerStep& step : c.steps)
            mouse_feed(machine, step.action, step.button, step.x, step.y);
        DosRegs out = interrupt(mouse_interrupt, {.ax = 5, .bx = c.button});
        EXPECT_EQ(out.x.ax, c.ax) << c.name;
        EXPECT_EQ(out.x.bx, c.bx) << c.name;
        EXPECT_EQ(out.x.cx, c.cx) << c.name;
        EXPECT_EQ(out.x.dx, c.dx) << c.name;
        interrupt(dos_interrupt, {.ax = 0x2C00});  // a clock read, as the program's loop makes
        DosRegs again = interrupt(mouse_interrupt, {.ax = 5, .bx = c.button});
        EXPECT_EQ(again.x.bx, 0) << c.name << ": the count is cleared by the call";
        EXPECT_EQ(again.x.ax, c.ax) << c.name << ": the state stays";
    }
}

TEST_F(Input, ResetAndRanges)
{
    DosRegs reset = interrupt(mouse_interrupt, {.ax = 0});
    EXPECT_EQ(reset.x.ax, 0xFFFF);
    EXPECT_EQ(reset.x.bx, 2);
    interrupt(mouse_interrupt, {.ax = 7, .cx = 16, .dx = 623});
    interrupt(mouse_interrupt, {.ax = 8, .cx = 399, .dx = 32});  // given high to low
    mouse_feed(machine, press, left, 0, 0);
    DosRegs low = interrupt(mouse_interrupt, {.ax = 5});
    EXPECT_EQ(low.x.cx, 16);
    EXPECT_EQ(low.x.dx, 32);
    mouse_feed(machine, release, left, 0, 0);
    mouse_feed(machine, press, left, 639, 399);
    DosRegs high = interrupt(mouse_interrupt, {.ax = 5});
    EXPECT_EQ(high.x.cx, 623);
    EXPECT_EQ(high.x.dx, 399);

    interrupt(mouse_interrupt, {.ax = 1});
    EXPECT_TRUE(machine.input.pointer.cursor_shown);
    interrupt(mouse_interrupt, {.ax = 2});
    EXPECT_FALSE(machine.input.pointer.cursor_shown);
}

TEST_F(Input, NoResidentDriverLeavesTheRegistersAlone)
{
    release_resident_block(mouse->directory, getpid());
    DosRegs out = interrupt(mouse_interrupt, {.ax = 0, .bx = 0x1234});
    EXPECT_EQ(out.x.ax, 0);
    EXPECT_EQ(out.x.bx, 0x1234);
}

TEST_F(Input, HeldButtonWaitsForTheRelease)
{
    front.at(1000000, [](Machine& m) { mouse_feed(m, press, left, 540, 200); });
    front.at(1100000, [](Machine& m) { mouse_feed(m, release, left, 540, 200); });
    // The program's click loop: poll until pressed, then repeat while the state is exactly 1.
    DosRegs out{};
    int polls = 0;
    do {
        out = interrupt(mouse_interrupt, {.ax = 5});
        ++polls;
    } while (out.x.ax != 1);
    EXPECT_EQ(clock_now(machine.clock), 1000000);
    while (out.x.ax == 1)
        out = interrupt(mouse_interrupt, {.ax = 5});
    EXPECT_EQ(clock_now(machine.clock), 1100000);
    EXPECT_LE(polls, 3);  // empty polls block instead of spinning
}

TEST_F(Input, DirectConsoleInputTakesQueuedKeysInOrder)
{
    keyboard_feed_text(machine, "\x1b"
                                "5");
    const std::uint8_t expected[] = {0x1B, '5', 0};
    for (std::uint8_t key : expected) {
        DosRegs out = interrupt(dos_interrupt, {.ax = 0x0600, .dx = 0x00FF});
        EXPECT_EQ(out.h.al, key);
    }
}

TEST_F(Input, EmptyKeyPollsWaitForTheNextKey)
{
    front.at(2500000, [](Machine& m) { keyboard_feed(m, 0x0D); });
    DosRegs out{};
    do
        out = interrupt(dos_interrupt, {.ax = 0x0600, .dx = 0x00FF});
    while (out.h.al == 0);
    EXPECT_EQ(out.h.al, 0x0D);
    EXPECT_EQ(clock_now(machine.clock), 2500000);
}

TEST_F(Input, MouseAndKeyPollsWithAClockReadBetweenDoNotBlock)
{
    front.at(5000000, [](Machine& m) { keyboard_feed(m, 'q'); });
    // The player's turn: mouse, key, DOS clock. Only the clock call may wait, a second at most.
    MachineTime before = clock_now(machine.clock);
    for (int turn = 0; turn < 3; ++turn) {
        interrupt(mouse_interrupt, {.ax = 5});
        EXPECT_EQ(interrupt(dos_interrupt, {.ax = 0x0600, .dx = 0x00FF}).h.al, 0);
        interrupt(dos_interrupt, {.ax = 0x2C00});
    }
    EXPECT_LE(clock_now(machine.clock) - before, 2000000);
}

TEST_F(Input, ReadKeyWithEchoWaitsAndEchoes)
{
    front.at(3000000, [](Machine& m) { keyboard_feed(m, 'y'); });
    DosRegs out = interrupt(dos_interrupt, {.ax = 0x0100});
    EXPECT_EQ(out.h.al, 'y');
    EXPECT_EQ(clock_now(machine.clock), 3000000);
    EXPECT_EQ(front.streams[1], "y");
}

TEST_F(Input, WaitingWhenNoInputCanComeEndsTheRun)
{
    EXPECT_EXIT(
        {
            for (;;)
                interrupt(dos_interrupt, {.ax = 0x0600, .dx = 0x00FF});
        },
        ::testing::ExitedWithCode(124), "no more input");
}

TEST_F(Input, TypeAheadBufferKeepsItsCapacity)
{
    for (int key = 0; key < key_queue_capacity + 10; ++key)
        keyboard_feed(machine, static_cast<std::uint8_t>('a' + key % 26));
    EXPECT_EQ(machine.input.keys.count, key_queue_capacity);
    EXPECT_EQ(keyboard_take(machine.input).value(), 'a');
}

}
