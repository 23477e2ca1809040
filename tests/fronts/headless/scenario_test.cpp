// Reading scenario files: times, keys, pointer events and snapshots, in time order.
#include <gtest/gtest.h>

#include <string>

#include "fronts/headless/scenario.h"

namespace {

struct ParsedCase {
    const char* line;
    MachineTime time;
    ScenarioAction action;
    std::uint8_t key;
    const char* description;
};

TEST(Scenario, EventLines)
{
    // clang-format off
    const ParsedCase cases[] = {
        {"at 5 key Enter", 5000000, ScenarioAction::key, 0x0D, "key Enter"},
        {"at 1.25 key Esc", 1250000, ScenarioAction::key, 0x1B, "key Esc"},
        {"at 2:03.5 key 1", 123500000, ScenarioAction::key, '1', "key 1"},
        {"at 0 key 0x1a", 0, ScenarioAction::key, 0x1A, "key 0x1a"},
        {"at 3 key Up   # cursor up", 3000000, ScenarioAction::key, 0x0B, "key Up"},
        {"at 3 key Right", 3000000, ScenarioAction::key, 0x0C, "key Right"},
        {"at 3 key CtrlZ", 3000000, ScenarioAction::key, 0x1A, "key CtrlZ"},
        {"at 4 key Space", 4000000, ScenarioAction::key, 0x20, "key Space"},
        {"at 9 press 540 200 right", 9000000, ScenarioAction::press, 0, "press 540 200 right"},
        {"at 9.5 release", 9500000, ScenarioAction::release, 0, "release left"},
        {"at 10 move 300 100", 10000000, ScenarioAction::move, 0, "move 300 100"},
        {"at 11 snapshot panel", 11000000, ScenarioAction::snapshot, 0, "snapshot panel"},
    };
    // clang-format on
    for (const ParsedCase& c : cases) {
        Scenario scenario;
        std::string error;
        ASSERT_TRUE(parse_scenario(c.line, scenario, error)) << c.line << ": " << error;
        ASSERT_EQ(scenario.events.size(), 1u) << c.line;
        const ScenarioEvent& event = scenario.events[0];
        EXPECT_EQ(event.time, c.time) << c.line;
        EXPECT_EQ(event.action, c.action) << c.line;
        if (c.action == ScenarioAction::key) {
            EXPECT_EQ(event.key, c.key) << c.line;
        }
        EXPECT_EQ(event.description, c.description) << c.line;
    }
}

TEST(Scenario, ClicksAndKeyTextsExpandInOrder)
{
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(parse_scenario("start 2026-12-20 10:00:00\n"
                               "at 8 click 540 200\n"
                               "at 7 keys \"+5 #\"\n"
                               "at 8.05 key x\n",
                               scenario, error))
        << error;
    EXPECT_EQ(scenario.start, "2026-12-20 10:00:00");
    std::vector<std::string> descriptions;
    for (const ScenarioEvent& event : scenario.events)
        descriptions.push_back(std::to_string(event.time) + " " + event.description);
    EXPECT_EQ(descriptions, (std::vector<std::string>{"7000000 key +", "7000000 key 5", "7000000 key  ",
                                                      "7000000 key #", "8000000 press 540 200 left", "8050000 key x",
                                                      "8100000 release 540 200 left"}));
}

TEST(Scenario, KeyTextsAreTypedInShiftJis)
{
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(parse_scenario("at 1 keys \"aあ\"\n", scenario, error)) << error;
    std::vector<int> codes;
    for (const ScenarioEvent& event : scenario.events)
        codes.push_back(event.key);
    EXPECT_EQ(codes, (std::vector<int>{'a', 0x82, 0xA0}));
    EXPECT_EQ(scenario.events[1].description, "key 0x82");
}

TEST(Scenario, ErrorsNameTheirLine)
{
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"at 1 key a\n\nat -1 key b", "line 3"},
        {"at 1:75 key a", "line 1"},
        {"at inf key a", "at takes a time"},
        {"at 1e300 key a", "at takes a time"},
        {"at 1e300:0 key a", "at takes a time"},
        {"at 1 keys abc", "quoted"},
        {"at 1 press 10", "x y"},
        {"at 1 move 10 400", "y 0..399"},
        {"wait 5", "at <time>"},
        {"at 2 snapshot", "file name"},
        {"at 2 keys \"\xF0\x9F\x8E\xB5\"", "Shift-JIS"},
    };
    // clang-format on
    for (const auto& [text, message] : cases) {
        Scenario scenario;
        std::string error;
        EXPECT_FALSE(parse_scenario(text, scenario, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " -> " << error;
    }
}

}
