// The C run-time library of the DOS compiler the programs are written for: files in text or
// binary mode, the standard streams, program execution, process exit and the pseudo-random generator.
// Every text is Shift-JIS; every file name is a DOS name (drive, colon, backslashes, any case)
// or a host path, resolved through the machine's drive map.
#pragma once
#include <cstdarg>

struct DosFile;

enum class DosStream { standard_output, standard_error };

// fopen(): "r", "w", "a", "r+" (also "w+", "a+"), text mode unless the mode holds "b" ("rt" and
// "rb", "r+b", ...). nullptr when it cannot be opened. A mode that reads opens only a regular host
// file: a FIFO, a device or a socket is refused at once, never waited on.
DosFile* dos_open(const char* name, const char* mode);
// Why the last dos_open (or dos_open_text) gave nullptr, as errno says after fopen().
enum class DosOpenFailure {
    none,
    cannot_open,  // not found, or any other reason
    not_a_file,   // a FIFO, a device, a socket
    too_large,    // longer than a text file may be (dos_open_text)
    denied,       // the host's permissions refuse the mode
    read_only,    // for writing, on a read-only file system
};
DosOpenFailure dos_open_failure();
// filelength(): the bytes in the file, -1 when unknown.
long dos_file_length(DosFile* file);
// fgets(): at most size - 1 bytes, up to and including a line feed. In text mode a CR before LF
// is dropped and Ctrl-Z ends the file. nullptr at the end of the file.
char* dos_read_line(char* buffer, int size, DosFile* file);
// fputs(): in text mode a line feed is written as CR LF. 0 on success, -1 when the write failed.
int dos_write(const char* text, DosFile* file);
// fseek() with SEEK_SET / SEEK_CUR / SEEK_END; 0 on success.
int dos_seek(DosFile* file, long offset, int whence);
// fclose(): 0, or -1 when flushing or closing failed.
int dos_close(DosFile* file);
int dos_rename(const char* from, const char* to);
int dos_remove(const char* name);

// Writes to the program's standard output or error stream.
void dos_print(DosStream stream, const char* text);
void dos_printf(DosStream stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// getcwd(): "A:\DIR\SUB" of the current drive into buffer (size bytes); nullptr when it does not fit.
char* dos_get_current_directory(char* buffer, int size);
// chdir() on the current drive: 0 on success, -1 when it does not exist.
int dos_change_directory(const char* path);

// Starts `path` with argument vector `arguments` (element 0 the path itself, ended by nullptr)
// and waits for it. The DOS termination word: exit code in the low byte, termination type in
// the high byte (0 normal, 1 break key, 2 critical error, 3 stayed resident); -1 when it
// cannot be started.
int run_program(const char* path, const char* const arguments[]);
// Where the installed program `name` is: looked for in `directories` (ended by nullptr), then along
// PATH, never in the current directory; only folders written with their drive and root ("A:\DRV") or
// as host paths count, and a name with a directory of its own only when it is one of them. The name
// that starts it goes to `found` (size bytes); false when no such folder holds it or it does not fit.
bool dos_find_installed_program(const char* name, const char* const directories[], char* found, int size);

// Ends the program with `status`, giving the machine back in order.
[[noreturn]] void dos_exit(int status);

// srand() / rand(): values 0..32767.
void dos_seed_random(unsigned seed);
int dos_random();
