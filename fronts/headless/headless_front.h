// The headless front with a scenario already in hand, for programs that drive the machine in process.
#pragma once
#include <memory>

#include "fronts/headless/scenario.h"
#include "machine/system/front.h"

// `scripted`: the front feeds the keys (DOS 01h does not read the host's standard input).
std::unique_ptr<Front> make_headless_front(Scenario scenario, bool scripted = true);
