// The vertical sync on port A0h, the DOS clock (2Ch) and the idle rules that make waits jump ahead.
#include <gtest/gtest.h>

#include "machine/base/pc98.h"
#include "machine/display/display_devices.h"
#include "machine/input/input.h"
#include "machine/system/machine.h"
#include "tests/support/machine_calls.h"
#include "tests/support/scripted_front.h"

namespace {

struct TimeOfDayRegisters {
    int hour, minute, second, hundredths;
};

TimeOfDayRegisters dos_time()
{
    DosRegs out = interrupt(dos_interrupt, {.ax = 0x2C00});
    return {out.h.ch, out.h.cl, out.h.dh, out.h.dl};
}

class Timing : public ::testing::Test {
protected:
    ScriptedFront front;
};

TEST_F(Timing, HundredFourteenEdgesTakeFiftySevenFrames)
{
    Machine& machine = start_test_machine(&front);
    MachineTime before = clock_now(machine.clock);
    for (int edge = 0; edge < 114; ++edge)
        wait_vsync_edge();
    double frames = static_cast<double>(clock_now(machine.clock) - before) / frame_length_us();
    EXPECT_NEAR(frames, 57.0, 0.5);
    EXPECT_GT(front.presents, 0);  // the front may draw before each wait
}

TEST_F(Timing, EdgesAlternateBetweenStartAndEndOfRetrace)
{
    Machine& machine = start_test_machine(&front);
    bool previous = (port_in(graphic_gdc_status_port) & gdc_vertical_retrace) != 0;
    for (int edge = 0; edge < 6; ++edge) {
        wait_vsync_edge();
        bool now = retrace_at(clock_now(machine.clock));
        EXPECT_NE(now, previous) << "edge " << edge;
        previous = now;
    }
}

TEST_F(Timing, RetraceIsTheLastMillisecondOfEachFrame)
{
    double frame = frame_length_us();
    EXPECT_NEAR(1e6 / frame, 56.42, 0.01);
    EXPECT_FALSE(retrace_at(0));
    EXPECT_FALSE(retrace_at(static_cast<MachineTime>(frame) - 1200));
    EXPECT_TRUE(retrace_at(static_cast<MachineTime>(frame) - 1000));
    EXPECT_FALSE(retrace_at(static_cast<MachineTime>(frame) + 10));
}

TEST_F(Timing, DosClockRollsOverTheHour)
{
    Machine& machine = start_test_machine(&front, "2026-12-20 03:59:59");
    TimeOfDayRegisters first = dos_time();
    EXPECT_EQ(first.hour, 3);
    EXPECT_EQ(first.minute, 59);
    EXPECT_EQ(first.second, 59);
    // A loop waiting for the next second sees it at the very moment it begins: 04:00:00.00.
    TimeOfDayRegisters next = first;
    int reads = 0;
    while (next.second == 59 && ++reads < 10000)
        next = dos_time();
    EXPECT_EQ(next.hour, 4);
    EXPECT_EQ(next.minute, 0);
    EXPECT_EQ(next.second, 0);
    EXPECT_EQ(next.hundredths, 0);
    EXPECT_EQ(clock_now(machine.clock), 1000000);
}

TEST_F(Timing, AClockLoopSeesEverySecondWithNoHundredths)
{
    Machine& machine = start_test_machine(&front, "2026-12-20 10:00:00.50");
    // The calendar clock counts whole seconds: a loop on it sees each second at its start, DL 0.
    int previous = dos_time().second;
    for (int step = 1; step <= 70; ++step) {
        TimeOfDayRegisters now = dos_time();
        while (now.second == previous)
            now = dos_time();
        EXPECT_EQ(now.second, step % 60) << "step " << step;
        EXPECT_EQ(now.hundredths, 0) << "step " << step;
        EXPECT_EQ(clock_now(machine.clock), step * 1000000 - 500000) << "step " << step;
        previous = now.second;
    }
}

TEST_F(Timing, KeyArrivingWhileALoopWaitsOnTheClockIsSeenAtItsTime)
{
    Machine& machine = start_test_machine(&front, "2026-12-20 10:00:00");
    front.at(305000, [](Machine& m) { keyboard_feed(m, 'x'); });
    // The player's polling turn: key, then the DOS time, until a key comes.
    int turns = 0;
    while (interrupt(dos_interrupt, {.ax = 0x0600, .dx = 0x00FF}).h.al == 0 && ++turns < 100000)
        dos_time();
    EXPECT_EQ(clock_now(machine.clock), 305000);
}

TEST_F(Timing, VirtualStartTimes)
{
    struct Case {
        const char* text;
        bool valid;
        int hour, minute, second, hundredths;
    };
    // clang-format off
    const Case cases[] = {
        {"2026-12-20 10:00:00", true, 10, 0, 0, 0},
        {"2000-02-29 23:59:58.75", true, 23, 59, 58, 75},
        {"2026-12-20 24:00:00", false, 0, 0, 0, 0},
        {"2026-13-01 10:00:00", false, 0, 0, 0, 0},
        {"tomorrow", false, 0, 0, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        Clock clock;
        ASSERT_EQ(clock_start_from_text(clock, c.text), c.valid) << c.text;
        if (!c.valid)
            continue;
        TimeOfDay time = clock_time_of_day(clock);
        EXPECT_EQ(time.hour, c.hour) << c.text;
        EXPECT_EQ(time.minute, c.minute) << c.text;
        EXPECT_EQ(time.second, c.second) << c.text;
        EXPECT_EQ(time.hundredths, c.hundredths) << c.text;
        EXPECT_EQ(clock_next_second(clock), (100 - c.hundredths) * 10000) << c.text;
    }
}

TEST_F(Timing, RealClockWaitsForTheNextEdge)
{
    MachineConfig config;
    config.clock_kind = ClockKind::real;
    start_machine(config, nullptr);
    Machine& machine = the_machine();
    for (int edge = 0; edge < 4; ++edge)
        wait_vsync_edge();
    // Four edges are two frames: the machine slept through them rather than returning at once.
    EXPECT_GE(clock_now(machine.clock), static_cast<MachineTime>(frame_length_us()));
}

}
