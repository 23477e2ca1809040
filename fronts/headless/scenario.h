// Scripted input for headless runs: one event per line at a machine time (docs/headless.md).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/base/clock.h"
#include "machine/input/input.h"
#include "machine/input/input_state.h"

enum class ScenarioAction { key, press, release, move, snapshot };

struct ScenarioEvent {
    MachineTime time = 0;
    ScenarioAction action = ScenarioAction::key;
    std::uint8_t key = 0;
    PointerButtonName button = PointerButtonName::left;
    bool has_position = false;
    int x = 0;
    int y = 0;
    std::string name;         // snapshot file name without ".txt"
    std::string description;  // what the "input" event logs
};

struct Scenario {
    std::string start;                  // virtual start time, empty when not given
    std::vector<ScenarioEvent> events;  // in time order; same times keep the file order
    std::size_t next = 0;
};

// false with `error` ("line N: ...") when the text is not a scenario.
bool parse_scenario(std::string_view text, Scenario& scenario, std::string& error);
bool load_scenario(const std::string& path, Scenario& scenario, std::string& error);
// The "start" line of the scenario file at `path`, or empty.
std::string scenario_start_time(const std::string& path);
