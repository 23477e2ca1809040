// The rules every front follows for a person's requests: the stop key, repeated, then the end;
// a quick click held until its press has been seen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "machine/input/user_requests.h"
#include "machine/system/machine.h"
#include "tests/support/scripted_front.h"

namespace {

constexpr int stopped_again_status = 130;

class UserRequests : public ::testing::Test {
protected:
    void SetUp() override { start_test_machine(&front); }

    std::string taken_keys()
    {
        std::string keys;
        while (std::optional<std::uint8_t> key = keyboard_take(machine.input))
            keys += static_cast<char>(*key);
        return keys;
    }

    ScriptedFront front;
    Machine& machine = the_machine();
};

TEST_F(UserRequests, StopGivesTheStopKeyAndAgainOnlyOnceItIsDue)
{
    EXPECT_FALSE(user_stop_asked(machine));
    EXPECT_EQ(user_rules_wait_us(machine, false), -1);
    user_asked_to_stop(machine, stopped_again_status, "stopped again");
    EXPECT_TRUE(user_stop_asked(machine));
    EXPECT_EQ(taken_keys(), std::string(1, static_cast<char>(user_stop_key)));
    repeat_stop_key(machine);
    EXPECT_EQ(taken_keys(), "") << "the repeat comes a second later, not at once";
    std::int64_t wait = user_rules_wait_us(machine, false);
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, stop_key_repeat_us);
    usleep(static_cast<useconds_t>(wait + 1000));
    repeat_stop_key(machine);
    EXPECT_EQ(taken_keys(), std::string(1, static_cast<char>(user_stop_key)));
}

TEST_F(UserRequests, SecondStopEndsTheRunAtOnce)
{
    user_asked_to_stop(machine, stopped_again_status, "stopped again");
    EXPECT_EXIT(user_asked_to_stop(machine, stopped_again_status, "stopped again"),
                ::testing::ExitedWithCode(stopped_again_status), "stopped again");
}

TEST_F(UserRequests, QuickReleaseWaitsUntilThePressHasBeenSeen)
{
    const Pointer& pointer = machine.input.pointer;
    ASSERT_TRUE(user_pointer_event(machine, PointerAction::press, PointerButtonName::left, 100, 50));
    EXPECT_FALSE(user_pointer_event(machine, PointerAction::release, PointerButtonName::left, 100, 50));
    EXPECT_TRUE(pointer.left.down) << "the held release reached the pointer";
    EXPECT_TRUE(user_pointer_event(machine, PointerAction::move, PointerButtonName::left, 110, 60))
        << "only a release is held";
    std::int64_t wait = user_rules_wait_us(machine, true);
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, minimum_press_us);
    usleep(static_cast<useconds_t>(wait + 1000));
    EXPECT_TRUE(user_pointer_event(machine, PointerAction::release, PointerButtonName::left, 110, 60));
    EXPECT_FALSE(pointer.left.down);
    EXPECT_EQ(pointer.left.press_count, 1);
}

}
