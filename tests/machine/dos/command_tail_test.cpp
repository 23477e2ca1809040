// The command tail DOS builds from a program's arguments and the words its C run-time makes of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/process/command_tail.h"

namespace {

using Words = std::vector<std::string>;

TEST(CommandTail, ArgumentsAreJoinedByBlanksUpToWhatDosHolds)
{
    const char* none[] = {"PROGRAM.COM", nullptr};
    EXPECT_EQ(command_tail_of(none), "");
    const char* several[] = {"PROGRAM.COM", "BOSS.M ", "", "12", nullptr};
    EXPECT_EQ(command_tail_of(several), "BOSS.M   12");
    std::string full(126, 'x'), over(127, 'x');
    const char* fits[] = {"P", full.c_str(), nullptr};
    const char* too_long[] = {"P", over.c_str(), nullptr};
    EXPECT_EQ(command_tail_of(fits), full);
    EXPECT_EQ(command_tail_of(too_long), std::nullopt);
    std::string half(63, 'y');
    const char* two_halves[] = {"P", half.c_str(), half.c_str(), nullptr};  // 63 + blank + 63
    EXPECT_EQ(command_tail_of(two_halves), std::nullopt);
}

TEST(CommandTail, TheRunTimeSplitsTheTailIntoWords)
{
    struct Case {
        const char* tail;
        Words words;
    };
    // clang-format off
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"FOREST.MOD  ", {"FOREST.MOD"}},
        {"  /V50\t/L  ", {"/V50", "/L"}},
        {"ALL.M 7", {"ALL.M", "7"}},
        {"\"two words\" three", {"two words", "three"}},
        {"a\"b c\"d", {"ab cd"}},
        {"say \\\"hi\\\"", {"say", "\"hi\""}},
        {"C:\\DIR\\FILE.M", {"C:\\DIR\\FILE.M"}},
        {"\"open to the end", {"open to the end"}},
        // 表 is 95h 5Ch in Shift-JIS: its second byte is no backslash before the quote.
        {"\x95\x5C\"x y\"", {"\x95\x5Cx y"}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(command_tail_words(c.tail), c.words) << "[" << c.tail << "]";
}

}
