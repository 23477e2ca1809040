// The doubles' view of the machine's residency registry: register, find and drop their block.
#pragma once
#include <sys/types.h>

#include <string>

// Registers the calling process's block of `paragraphs` for `program` with `services`; false when it cannot.
bool register_double_block(const std::string& program, int paragraphs, const std::string& services);
void drop_double_block();
// Process id of the live block registered for `program` (any letter case), or -1.
pid_t find_double_block(const std::string& program);
