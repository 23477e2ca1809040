// The idle rules: a busy poll that can observe nothing new blocks until something can change.
#pragma once
#include <optional>

#include "machine/base/clock.h"

struct Machine;

enum class IdlePoll { mouse = 0, keyboard = 1 };

// Hands waiting input from the front to the machine, without blocking.
void idle_deliver_input(Machine& machine);
// Blocks until input may be waiting or the clock reaches `deadline` (none: only input);
// ends the run (status 124) when nothing can ever arrive or the virtual time limit is reached.
void idle_wait(Machine& machine, std::optional<MachineTime> deadline);
// Waits until the clock reaches `time`, handing input that arrives meanwhile to the machine.
void idle_wait_until(Machine& machine, MachineTime time);

// An input poll: begin delivers input and says whether any arrived since this kind's last poll;
// end with found=false a second time since the last clock read blocks until the next input
// (and delivers it), so the caller computes its answer after end.
bool idle_input_poll_begin(Machine& machine, IdlePoll kind);
void idle_input_poll_end(Machine& machine, IdlePoll kind, bool found);
// The program read a clock (2Ch or the retrace bit): input polls start counting again.
void idle_clock_read(Machine& machine);
