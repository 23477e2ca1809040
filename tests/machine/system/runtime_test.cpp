// The run-time pieces: the pseudo-random generator, the standard streams and the settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "machine/system/machine.h"
#include "machine/system/runtime.h"
#include "tests/support/scripted_front.h"

namespace {

TEST(Runtime, RandomIsTheClassicGenerator)
{
    ScriptedFront front;
    start_test_machine(&front);
    const int from_one[] = {16838, 5758, 10113, 17515, 31051};
    for (int expected : from_one)
        EXPECT_EQ(dos_random(), expected);
    dos_seed_random(12345);
    int first = dos_random();
    dos_seed_random(12345);
    EXPECT_EQ(dos_random(), first);
    for (int draw = 0; draw < 1000; ++draw) {
        int value = dos_random();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
}

TEST(Runtime, PrintGoesToTheChosenHostStream)
{
    ScriptedFront front;
    start_test_machine(&front);
    dos_print(DosStream::standard_output, "out\n");
    dos_printf(DosStream::standard_error, "%s %d\n", "error", 255);
    std::string long_text(3000, 'x');
    dos_printf(DosStream::standard_output, "%s|", long_text.c_str());
    EXPECT_EQ(front.streams[1], "out\n" + long_text + "|");
    EXPECT_EQ(front.streams[2], "error 255\n");
}

class Settings : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const char* name : {"PC98_CLOCK", "PC98_SCENARIO", "PC98_START", "PC98_TIME_LIMIT", "PC98_IDLE"})
            unsetenv(name);
    }
};

TEST_F(Settings, ClockKindAndLimits)
{
    struct Case {
        const char* clock;
        const char* scenario;
        const char* limit;
        ClockKind kind;
        MachineTime time_limit;
    };
    // clang-format off
    const Case cases[] = {
        {nullptr, nullptr, nullptr, ClockKind::real, 86400LL * 1000000},
        {"virtual", nullptr, "90", ClockKind::virtual_time, 90LL * 1000000},
        {nullptr, "/nonexistent/scenario", "0.5", ClockKind::virtual_time, 500000},
        {"real", "/nonexistent/scenario", nullptr, ClockKind::real, 86400LL * 1000000},
    };
    // clang-format on
    for (const Case& c : cases) {
        TearDown();
        if (c.clock)
            setenv("PC98_CLOCK", c.clock, 1);
        if (c.scenario)
            setenv("PC98_SCENARIO", c.scenario, 1);
        if (c.limit)
            setenv("PC98_TIME_LIMIT", c.limit, 1);
        MachineConfig config = config_from_environment();
        EXPECT_EQ(config.clock_kind, c.kind) << (c.clock ? c.clock : "-");
        EXPECT_EQ(config.time_limit, c.time_limit) << (c.limit ? c.limit : "-");
    }
}

TEST_F(Settings, IdleShortcutsOnUnlessTheReferenceModeIsAsked)
{
    // clang-format off
    const std::pair<const char*, IdleMode> cases[] = {
        {nullptr, IdleMode::shortcuts}, {"on", IdleMode::shortcuts}, {"off", IdleMode::reference}};
    for (const auto& [value, mode] : cases) {
        TearDown();
        if (value)
            setenv("PC98_IDLE", value, 1);
        EXPECT_EQ(config_from_environment().idle, mode) << (value ? value : "-");
    }
}

TEST_F(Settings, InvalidValuesEndBeforeTheProgramStarts)
{
    struct Case {
        const char* name;
        const char* value;
    };
    // clang-format on
    // clang-format off
    const Case cases[] = {
        {"PC98_CLOCK", "fast"},
        {"PC98_START", "2026-12-20"},
        {"PC98_TIME_LIMIT", "-5"},
        {"PC98_TIME_LIMIT", "ten"},
        {"PC98_TIME_LIMIT", "inf"},
        {"PC98_TIME_LIMIT", "1e300"},
        {"PC98_IDLE", "sometimes"},
    };
    // clang-format on
    for (const Case& c : cases) {
        TearDown();
        setenv(c.name, c.value, 1);
        EXPECT_EXIT(config_from_environment(), ::testing::ExitedWithCode(64), c.name) << c.value;
    }
}

}
