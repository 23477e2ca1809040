// The one title line that names the program and its version, on the usage text and on the panel.
#pragma once

extern const char program_title_line[];
