// The mouse driver's int 33h functions.
#pragma once
#include "machine/base/registers.h"

struct Machine;

void mouse_interrupt_33h(Machine& machine, const DosRegs& in, DosRegs& out);
