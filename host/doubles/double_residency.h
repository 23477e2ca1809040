// The doubles' view of the machine's residency registry: find and drop their block.
#pragma once
#include <sys/types.h>

#include <string>

void drop_double_block();
// Process id of the live block registered for `program` (any letter case), or -1.
pid_t find_double_block(const std::string& program);
