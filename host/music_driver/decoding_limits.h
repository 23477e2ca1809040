// The limits a process that decodes songs puts on itself before it touches one: what a damaged
// file makes it do stays within them, and it ends with the process that started it.
#pragma once

// Ends this process with its parent, bounds its address space and turns off its core files.
void limit_decoding_process();
