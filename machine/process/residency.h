// The residency registry: resident host programs register their memory block in a shared directory,
// so the machine's memory model, int 33h and later runs of the same program can find them.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/system/setting_names.h"

struct Machine;

struct ResidentBlock {
    int process_id = 0;
    std::uint64_t start_time = 0;  // the process's start time in clock ticks since boot, so a reused pid is told apart
    std::uint16_t paragraphs = 0;
    std::string program;     // the program's name as it registered ("KIVRA.COM")
    std::string services;    // comma-separated services it provides ("int33h")
    std::string machine;     // the machine whose program registered it ("<pid>-<start time>"), or empty
    std::string entry_name;  // its file in the registry directory
};

// PC98_RESIDENCY (created when missing, unless a machine made it and has removed it since), or
// $XDG_RUNTIME_DIR/pc98-residency (/tmp/pc98-residency-<uid>). Empty when that folder is no
// private directory of this user: then nothing registers.
std::string residency_directory();
// The registry of a machine: its configured directory, else residency_directory().
std::string machine_residency_directory(Machine& machine);

// Registers a block for a live process; replaces an earlier entry of the same process. False on
// failure, and when the machine that started this process has ended.
bool register_resident_block(const std::string& directory, int process_id, std::uint16_t paragraphs,
                             const char* program, const char* services);
// The same for the calling process, in the registry residency_directory() names.
bool register_this_process(std::uint16_t paragraphs, const char* program, const char* services);
// Removes the entry of a process; true when there was one.
bool release_resident_block(const std::string& directory, int process_id);
// Live blocks of this user's processes, oldest first, from entries this user wrote; entries of
// ended processes are removed on the way.
std::vector<ResidentBlock> list_resident_blocks(const std::string& directory);
// The live blocks of one machine's programs ("<pid>-<start time>"; empty: programs started outside
// any machine): their entries name it, and their processes were started inside it. On a shared
// registry this is what tells the machines' programs apart.
std::vector<ResidentBlock> list_machine_blocks(const std::string& directory, const std::string& machine);
// The live block of a program of this process's machine (compared without directory and letter
// case), if any: another machine's driver, or an entry that only says it is one, is never it.
std::optional<ResidentBlock> find_resident_block(const std::string& directory, const char* program);
// True while a live resident block of this machine lists `service`.
bool residency_provides_service(Machine& machine, const char* service);

// Leaves a resident process behind: forks, the child registers itself and detaches from the
// standard streams (so it never holds its starter's pipes), and only then does the parent go on.
// Returns the child's pid in the parent, 0 in the resident child, -1 when it failed.
pid_t stay_resident(std::uint16_t paragraphs, const char* program, const char* services);

// Start time of a live process (clock ticks since boot), nullopt when it has ended or is a zombie.
std::optional<std::uint64_t> process_start_time(int process_id);
