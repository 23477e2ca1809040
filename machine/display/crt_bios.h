// The CRT BIOS, int 18h.
#pragma once
#include "machine/base/registers.h"

struct Machine;

void crt_bios_interrupt_18h(Machine& machine, const DosRegs& in, DosRegs& out);
