// The tool's usage text.
#pragma once

[[noreturn]] void print_tool_usage();
