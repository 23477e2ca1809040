// Reads mp.cfg beside the executable into the DriverTable paths.
#pragma once

// Returns only when mp.cfg was read; otherwise ends the program with status 255.
void read_config(const char* executable_path);
