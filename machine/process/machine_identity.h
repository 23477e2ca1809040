// A running machine named for the programs it starts, so they can tell whether its power is on.
#pragma once
#include <string>

#include "machine/system/setting_names.h"

// "<pid>-<start time>" of the calling process: the name of the machine it runs.
std::string identity_of_this_process();
// True while the process `identity` names runs (a reused pid is someone else).
bool identity_alive(const std::string& identity);
// The machine PC98_MACHINE names, empty when this process was not started by a machine.
std::string machine_of_this_process();
// False once the machine that started this process has ended: its power is off.
bool own_machine_running();
