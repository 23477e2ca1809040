// The end of the program for a playlist or mp.cfg that cannot be read, with the reason in its message.
#pragma once

enum class DosOpenFailure;

// Writes `file_kind` ("ＭＤＦファイル", "設定ファイル") and why it cannot be read to the error stream and
// ends the program with status 255: not found, not a regular file, or longer than a text file may be.
[[noreturn]] void end_for_unreadable_file(const char* file_kind, DosOpenFailure failure);
