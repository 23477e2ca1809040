// Carrying a started program's output to the console while waiting for it to end.
#pragma once
#include "machine/process/spawn.h"

struct Machine;

// Hands every chunk of the child's output to the console until the child has ended, then takes
// what is already there without blocking (a resident background process may hold the pipes open),
// closes the pipes and returns the wait status.
int pump_output_until_exit(Machine& machine, StartedProgram& program);
