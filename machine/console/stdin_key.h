// One key from the host's standard input, for DOS 01h when no front feeds keys.
#pragma once
#include <cstdint>

// A terminal gives one key without Enter; a pipe one byte. LF counts as RETURN, end of input as ESC.
std::uint8_t read_key_from_stdin();
