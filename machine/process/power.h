// The machine's power: a registry of its own, and at its end, by whatever path, the end of every
// resident program it started, as when a PC-9801 is switched off.
#pragma once
#include <sys/types.h>

#include <string>

struct MachineConfig;

// Once, for a machine started from the host, before its front starts: the registry becomes
// config.residency_dir (a fresh private folder, unless the setting names one this user alone
// can write), this machine is named to the programs it starts, and the power supply starts:
// a small process of its own that outlives the machine only to power it off.
void power_on(MachineConfig& config);
// The program `process_id` now runs in the foreground (0: it has ended); power-off ends it too.
void power_note_foreground(pid_t process_id);
// The machine ends: returns once every resident program it started has ended and a private
// registry is gone (about a second at most). Nothing when power_on was not called.
void power_off();

// What the power supply does once the machine has ended: end the foreground program
// `foreground` ("<pid>-<start>" or empty) and every live block of `registry` that belongs to
// `machine` (all of them when `owned`); then remove an owned registry.
void power_off_registry(const std::string& registry, bool owned, const std::string& machine,
                        const std::string& foreground);
