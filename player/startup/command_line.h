// The command line: playlist names and the play-time option.
#pragma once

// Reads every playlist named, settles the play time; returns only when start-up may go on.
void handle_command_line(int argc, char* argv[]);
[[noreturn]] void show_usage();
