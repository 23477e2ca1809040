// The host programs' view of the machine's residency registry.
#pragma once
#include <string>
#include <sys/types.h>

// Registers the calling process's block of `paragraphs` under `name`, providing `service`
// (empty: none); false when it cannot.
bool register_own_block(const std::string& name, int paragraphs, const std::string& service);
// Frees the block registered for `pid`.
void release_block_of(pid_t pid);
// Process id of the live block registered under `name`, or -1.
pid_t find_live_block(const std::string& name);
// The registry directory (created when missing); other files of a resident program live there too.
std::string registry_directory();
