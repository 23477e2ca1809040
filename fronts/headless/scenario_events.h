// The events of a scenario line "at <time> <verb> ...": key, keys, click, press, release, move, snapshot.
#pragma once
#include <string>
#include <vector>

#include "fronts/headless/scenario.h"

// Appends the events of `words` ("at", the time, the verb and its words) at `time` to `events`;
// false with a reason in `error`.
bool parse_scenario_event(const std::vector<std::string>& words, MachineTime time, std::vector<ScenarioEvent>& events,
                          std::string& error);
