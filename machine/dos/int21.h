// The DOS int 21h dispatcher: one labelled case per function the machine answers.
#pragma once
#include "machine/base/registers.h"

struct Machine;

void dos_interrupt_21h(Machine& machine, const DosRegs& in, DosRegs& out, SegmentRegs& segments);
