// Where mp.cfg lies: beside the running executable.
#pragma once
#include <cstddef>

// Writes the name of mp.cfg for `executable_path` into `target`; false when it does not fit.
bool make_config_path(const char* executable_path, char* target, std::size_t target_size);
