// Text files written in UTF-8 (as modern editors write them), read by the programs as Shift-JIS.
#pragma once

struct DosFile;

enum class DosTextEncoding { shift_jis, utf8, utf8_with_mark };

// The longest text file the programs read: 4 MB, far beyond any playlist or configuration, so a
// huge or endless file is refused before it is read.
inline constexpr long longest_text_file = 4L * 1024 * 1024;

// dos_open(name, "rt") that reads a UTF-8 text as Shift-JIS, and refuses a file longer than
// longest_text_file (dos_open_failure() too_large) before reading any of it. The text is read whole
// when the file is opened, as a rewrite leaves it whole: while a write in place is under way or
// after one was cut off, from the complete copy beside the file (machine/dos/shared_files.h),
// otherwise from the file, read again when it changed meanwhile. A file read as UTF-8 either starts
// with the UTF-8 byte-order mark (left out of what is read), or is valid UTF-8 beyond ASCII that
// holds kana or kanji or is not valid Shift-JIS. A character that Shift-JIS cannot spell, and a byte
// that is no UTF-8, read as "〓". Every other file reads exactly as with dos_open. `encoding`
// (may be nullptr) receives what the file is written in. nullptr when it cannot be opened.
DosFile* dos_open_text(const char* name, DosTextEncoding* encoding);

// Shift-JIS `text` as a file written in `encoding` spells it (UTF-8 for both UTF-8 kinds), into
// `buffer` of `size` bytes; nullptr when it does not convert or does not fit.
char* dos_encode_text(const char* text, DosTextEncoding encoding, char* buffer, int size);
