// The rules for what a person does through a front, the same in every front: asking the program
// to stop, and a quick click held long enough for a program that polls the buttons to see it.
#pragma once
#include <cstdint>

#include "machine/base/pc98.h"
#include "machine/input/input.h"

struct Machine;

// The key the programs end on (the POWER key of the panel).
inline constexpr std::uint8_t user_stop_key = key_escape;
// After a stop request the stop key is given again this often, in case a wait swallowed it.
inline constexpr std::int64_t stop_key_repeat_us = 1'000'000;
// The shortest time a pointer button is seen held.
inline constexpr std::int64_t minimum_press_us = 50'000;

// The person asked the program to stop (a stop signal, a closed window, a front that cannot show
// anything): the stop key now, and again every stop_key_repeat_us until the program ends.
// Asked a second time, the run ends at once with `again_status`, `again_diagnostic` on stderr.
void user_asked_to_stop(Machine& machine, int again_status, const char* again_diagnostic);
bool user_stop_asked(const Machine& machine);
// Gives the stop key again when it is due; fronts call it whenever they deliver input.
void repeat_stop_key(Machine& machine);

// Feeds a pointer event; false, with nothing fed, for a release sooner than minimum_press_us
// after its press: the front keeps it, and the events after it, and offers it again.
bool user_pointer_event(Machine& machine, PointerAction action, PointerButtonName button, int x, int y);

// Host microseconds until a rule has something to do: the stop key's repeat, or a held release
// when the front holds one; -1 when neither.
std::int64_t user_rules_wait_us(const Machine& machine, bool release_held);
