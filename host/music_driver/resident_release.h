// Ending a resident part from a later run of its program.
#pragma once
#include <sys/types.h>

// Makes the live resident part `pid` end (it frees its block), forcing it when it does not
// answer, and makes sure its block is free afterwards; false when it could not be ended.
bool end_resident_process(pid_t pid);

// Blocks the ending signals in every thread the caller starts later, and gives a descriptor
// that becomes readable when one of them arrives.
int ending_signal_descriptor();
